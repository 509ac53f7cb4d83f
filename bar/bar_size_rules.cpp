/*
 * Turns size rule numbers into pixel sizes and display text, and rounds heights onto a grid of
 * steps. The functions keep no state between calls and can be used in any order. SizeRuleValue and
 * SizeRuleText read the same rule numbers, so the cases of one and the text table of the other
 * must stay in step.
 */
#include "bar/bar_size_rules.h"

#include "support/safe_string.h"

int SizeRuleValue(int rule, int value, int bSubtract, int extent)
{
    int result;
    switch (rule) {
    case 1: result = bSubtract ? 0 : value; return result < 0 ? 0 : result;
    case 2: result = extent; break;
    case 3: result = extent / 2; break;
    case 4: result = extent / 3; break;
    // Multiplying first keeps the fraction: an extent of 1001 gives 2002 / 3 = 667, where 1001 / 3
    // * 2 would give 666.
    case 5: result = 2 * extent / 3; break;
    case 6: result = extent / 4; break;
    case 7: result = 3 * extent / 4; break;
    default: return -1;
    }
    result += bSubtract ? -value : value;
    return result < 0 ? 0 : result;
}

int SizeRuleText(int rule, int bWidth, char* text, size_t size)
{
    static const char* const Fractions[SIZE_RULE_COUNT] = {"", "", "", "1/2 ", "1/3 ", "2/3 ", "1/4 ", "3/4 "};
    // Without a buffer the call only tells whether the rule number is valid.
    if (!text || !size)
        return rule >= 0 && rule < SIZE_RULE_COUNT ? 1 : -1;
    text[0] = 0;
    if (rule < 0 || rule >= SIZE_RULE_COUNT)
        return -1;
    if (rule == 0)
        SafeCopy(text, size, "None");
    else if (rule == 1)
        SafeCopy(text, size, "Exactly");
    else if (rule == 2)
        SafeCopy(text, size, bWidth ? "Width of screen" : "Height of screen");
    else
        SafeFormat(text, size, "%s%s", Fractions[rule], bWidth ? "width of screen" : "height of screen");
    return 1;
}

int HeightByMultiple(int* height, int base, int step, int bRoundDown)
{
    if (!height || base < 0)
        return 0;
    int old = *height;
    if (*height < base) {
        *height = base;
    } else if (step >= 1) {
        int n = (*height - base) / step;
        // An exact half stays on the lower step. With base 20 and step 10, height 35 has remainder
        // 5 and becomes 30, while 36 becomes 40.
        if (!bRoundDown && (*height - base) % step > step / 2)
            ++n;
        *height = base + n * step;
    }
    return *height != old;
}
