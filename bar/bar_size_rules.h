#pragma once
// The arithmetic of a bar's size rules and size steps, apart from any bar.
#include <windows.h>

#include <cstddef>

enum { SIZE_RULE_COUNT = 8 };

// The pixel value of a rule (0 none .. 7 three quarters) against an extent (the monitor's or its
// work area's width or height): -1 for rule 0 and numbers outside 0-7, else at least 0.
int SizeRuleValue(int rule, int value, int bSubtract, int extent);
// The rule's text ("None", "Exactly", "Width of screen", "1/2 height of screen", ...).
// 1 for rules 0-7, -1 (and "") for any other number.
int SizeRuleText(int rule, int bWidth, char* text, size_t size);
// Moves height onto base + n x step (n rounded to the nearest step unless bRoundDown); a height
// below base becomes base. A negative base, or a step below 1, leaves the height above base as it
// is. Returns 1 when the height changed.
int HeightByMultiple(int* height, int base, int step, int bRoundDown);
