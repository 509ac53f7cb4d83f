/*
 * Checks how a state index maps to its section name and how a styled state falls back to style
 * zero. No file or bitmap is needed: FakeSkin joins a SKINDATA to a zeroed state array, and a test
 * marks a state Present to make it eligible.
 */
#include "skin/skin_data.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct FakeSkin {
    SKINDATA skin{};
    SKINSTATE states[SKIN_MAX_STATE_COUNT]{};
    explicit FakeSkin(int styles)
    {
        skin.NumberOfSectionStyles = styles;
        skin.StateCount = SKIN_FIXED_STATE_COUNT + SKIN_STATES_PER_STYLE * styles;
        // This points into the object itself, so a copied FakeSkin would still refer to the states
        // of the first one.
        skin.States = states;
    }
};

TEST(SkinState, SectionNamesFollowTheStateNumbering)
{
    // States from 4 on repeat every six per style: 7 + 6 = 13 is the mouseover state of style 2.
    struct Row { int index; const char* name; } rows[] = {
        {0, "TaskbarBackgroundSkin"}, {1, "ArrowNormalItemSkin"}, {3, "ArrowSelectedItemSkin"},
        {4, "SectionSkin"}, {5, "SeparatorItemSkin"}, {9, "ClickedItemSkin"},
        {13, "MouseoverItemSkin_2"}, {18, "NormalItemSkin_3"}, {153, "ClickedItemSkin_25"},
    };
    for (const Row& row : rows) {
        char name[64];
        EXPECT_EQ(1, GetSkinStateSectionName(row.index, name, sizeof(name))) << row.index;
        EXPECT_STREQ(row.name, name);
    }
    char name[64];
    EXPECT_EQ(0, GetSkinStateSectionName(154, name, sizeof(name)));
    EXPECT_EQ(0, GetSkinStateSectionName(-1, name, sizeof(name)));
}

TEST(SkinState, StyleStateFallsBackToStyleZeroPerState)
{
    FakeSkin one(1);
    EXPECT_EQ(7, GetSectionStyleState(&one.skin, 7, 1));

    FakeSkin three(3);
    three.states[13].Present = 1;
    // Only state 13 is present, so base 6 with style 1 falls back.
    struct Row { int base, style, expected; } rows[] = {
        {7, 1, 13}, {6, 1, 6}, {7, 2, 7}, {7, 0, 7}, {0, 1, 0}, {7, -1, 7}, {7, 100000000, 7},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, GetSectionStyleState(&three.skin, row.base, row.style)) << row.base << "," << row.style;
    EXPECT_EQ(7, GetSectionStyleState(nullptr, 7, 1));
    EXPECT_EQ(&three.states[13], GetSkinState(&three.skin, 13));
    EXPECT_EQ(nullptr, GetSkinState(&three.skin, 22));
}

} // namespace
