#pragma once
// Skin values as the bar, its sections and items read them: per section style where the skin
// keeps one value for each style.
struct SKINDATA;

// The skin a holder points at, or null.
SKINDATA* SkinOf(SKINDATA** holder);
// values[style] for a style inside the skin's arrays, else values[0].
int SkinStyleValue(const int* values, int style);
// The style's ItemHeight, or the skin-wide one when that is below 1.
int SkinStyleItemHeight(const SKINDATA* skin, int style);
