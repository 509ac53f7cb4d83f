/*
 * Runs tables of inputs through the rules that size a bar from the screen, the texts naming those
 * rules, and the rounding of a height to whole steps. The functions are called directly, with no
 * bar or window.
 */
#include <gtest/gtest.h>

#include "bar/bar_size_rules.h"

TEST(BarSizeRules, ValuesOfEveryRule)
{
    // Rule 7 takes three quarters of the extent and then the value: 1024 gives 768, less 10 is
    // 758. An unknown rule gives -1, as rule 0 does.
    struct Row { int rule; int value; int subtract; int extent; int want; };
    const Row rows[] = {
        {0, 10, 0, 1024, -1},
        {1, 120, 0, 1024, 120},
        {1, 120, 1, 1024, 0},
        {2, 10, 0, 1024, 1034},
        {2, 10, 1, 1024, 1014},
        {3, 0, 0, 1024, 512},
        {4, 0, 0, 1024, 341},
        {5, 0, 0, 1024, 682},
        {6, 6, 1, 1024, 250},
        {7, 10, 1, 1024, 758},
        {7, 2000, 1, 1024, 0},  // never below 0
        {8, 10, 0, 1024, -1},
        {-1, 10, 0, 1024, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.want, SizeRuleValue(r.rule, r.value, r.subtract, r.extent)) << "rule " << r.rule;
}

TEST(BarSizeRules, Texts)
{
    struct Row { int rule; int width; int ret; const char* want; };
    const Row rows[] = {
        {0, 1, 1, "None"},
        {1, 0, 1, "Exactly"},
        {2, 1, 1, "Width of screen"},
        {2, 0, 1, "Height of screen"},
        {3, 1, 1, "1/2 width of screen"},
        {7, 0, 1, "3/4 height of screen"},
        {9, 0, -1, ""},
    };
    for (const Row& r : rows) {
        char text[64] = "x";
        EXPECT_EQ(r.ret, SizeRuleText(r.rule, r.width, text, sizeof(text)));
        EXPECT_STREQ(r.want, text);
    }
    // Room for five characters and the terminator: the text is cut to fit and the result is still
    // 1.
    char tiny[6];
    EXPECT_EQ(1, SizeRuleText(4, 1, tiny, sizeof(tiny)));
    EXPECT_STREQ("1/3 w", tiny);
}

TEST(BarSizeRules, HeightSteps)
{
    // From base 20 in steps of 18, height 50 lies between 38 and 56, and roundDown picks 38. A
    // base of -1 turns the rule off.
    struct Row { int height; int base; int step; int roundDown; int want; int changed; };
    const Row rows[] = {
        {50, 20, 18, 0, 56, 1},
        {50, 20, 18, 1, 38, 1},
        {10, 20, 18, 0, 20, 1},
        {38, 20, 18, 0, 38, 0},
        {50, -1, 18, 0, 50, 0},
        {50, 20, 0, 0, 50, 0},   // no step: nothing to divide by
        {10, 20, 0, 0, 20, 1},
    };
    for (const Row& r : rows) {
        int h = r.height;
        EXPECT_EQ(r.changed, HeightByMultiple(&h, r.base, r.step, r.roundDown));
        EXPECT_EQ(r.want, h) << r.height << " " << r.base << " " << r.step;
    }
    EXPECT_EQ(0, HeightByMultiple(NULL, 20, 18, 0));
}
