// The two lookups from a state index to a drawable state, and the names of state sections.
#include "skin/skin_data.h"

#include "support/safe_string.h"

SKINSTATE* GetSkinState(SKINDATA* skin, int index)
{
    if (!skin || !skin->States || index < 0 || index >= skin->StateCount)
        return nullptr;
    // Points into the skin's own array, so it is valid only as long as that array is.
    return &skin->States[index];
}

int GetSectionStyleState(const SKINDATA* skin, int baseIndex, int styleIndex)
{
    // Index 0 has no variant per style, so it comes back unchanged, as does every index when the
    // skin has no states.
    if (!skin || baseIndex == 0 || styleIndex < 0 || !skin->States)
        return baseIndex;
    // A style that defines nothing for a state draws it as style index 0 does.
    long long index = (long long)baseIndex + (long long)SKIN_STATES_PER_STYLE * styleIndex;
    if (index < 0 || index >= skin->StateCount)
        return baseIndex;
    return skin->States[index].Present ? (int)index : baseIndex;
}

int GetSkinStateSectionName(int index, char* name, int size)
{
    static const char* const fixedNames[SKIN_FIXED_STATE_COUNT] = {
        "TaskbarBackgroundSkin", "ArrowNormalItemSkin", "ArrowMouseoverItemSkin", "ArrowSelectedItemSkin"};
    static const char* const styleNames[SKIN_STATES_PER_STYLE] = {
        "SectionSkin", "SeparatorItemSkin", "NormalItemSkin", "MouseoverItemSkin", "SelectedItemSkin", "ClickedItemSkin"};
    if (!name || size <= 0)
        return 0;
    // Emptied before the range check, so a bad index leaves an empty name, not old contents.
    name[0] = 0;
    if (index < 0 || index >= SKIN_MAX_STATE_COUNT)
        return 0;
    if (index < SKIN_FIXED_STATE_COUNT)
        return SafeCopy(name, size, fixedNames[index]);
    // With four fixed states and six per style, index 12 is 8 past the fixed ones: style 1, kind
    // 2, which gives "NormalItemSkin_2".
    int style = (index - SKIN_FIXED_STATE_COUNT) / SKIN_STATES_PER_STYLE;
    int kind = (index - SKIN_FIXED_STATE_COUNT) % SKIN_STATES_PER_STYLE;
    if (style == 0)
        return SafeCopy(name, size, styleNames[kind]);
    return SafeFormat(name, size, "%s_%d", styleNames[kind], style + 1);
}
