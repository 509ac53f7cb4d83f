#pragma once
// Turning a skin file into a SKINDATA record: every key with its default, clamp and fallback.
// The cache (skin_cache.h) chooses and clears the slot; the fill below does the rest.
#include <windows.h>

#include "skin/skin_data.h"

class CIniOverrides;

// Fills a cleared record from the skin file at the canonical path with the given file time,
// reference count and override table (which the record then owns). states, when not null, is
// the state array of the record's previous contents (from FreeSkinContents), used again so that
// pointers into it stay valid across a reload. Returns the record, or null when the path has no
// folder (the record is left cleared, and neither the table nor the array is taken).
SKINDATA* FillSkinFromFile(SKINDATA* skin, const char* path, FILETIME fileTime, int refCount,
                           CIniOverrides* overrides, SKINSTATE* states);

// Three blank-separated numbers red, green and blue, each cut to its low 8 bits; missing
// pieces are 0. A null text gives 0.
COLORREF ParseColor(const char* text);

// Sets Shaped, TransparentOnlyInMargins and TransparentMargins from the background state's
// image and its nine-grid borders. Returns Shaped.
int ScanSkinTransparency(SKINDATA* skin);

// Gives back every handle and heap block the record owns (not its companion references) and
// clears it to all zeros. With keepStates, the state array (room for every state a skin can
// have) is not freed but cleared and handed back for the next fill.
void FreeSkinContents(SKINDATA* skin, SKINSTATE** keepStates = nullptr);
