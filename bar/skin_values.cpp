/*
 * Reads skin numbers by section style, falling back to entry 0 for a style out of range and to the
 * skin-wide height.
 */
#include "bar/skin_values.h"

#include "skin/skin_data.h"

SKINDATA* SkinOf(SKINDATA** holder) { return holder ? *holder : nullptr; }

int SkinStyleValue(const int* values, int style)
{
    return (style >= 0 && style < SKIN_MAX_SECTION_STYLES) ? values[style] : values[0];
}

int SkinStyleItemHeight(const SKINDATA* skin, int style)
{
    const int own = SkinStyleValue(skin->ItemHeightPerStyle, style);
    return own >= 1 ? own : skin->ItemHeight;
}
