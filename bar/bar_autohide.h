#pragma once
// The rules of autohide, apart from the windows: the edge a bar slides off, how far and in what
// steps, the rectangles that keep a shown bar out, and when the check hides it again.
#include <windows.h>

enum {
    AUTOHIDE_SLIDE_MS = 5,
    AUTOHIDE_CHECK_MS = 100,
    AUTOHIDE_SLIDE_STEPS = 8,
    AUTOHIDE_KEEP_MARGIN = 10,
    // A bar the mouse never reached stays at most this long while the pointer is on its edge.
    AUTOHIDE_UNTOUCHED_MS = 10000,
};

// The nearest edge of a W x H monitor (0 left, 1 top, 2 right, 3 bottom); ties go to the edge the
// bar is longer along, to the odd one out of three, and to the left of four.
int ChooseAutoHideEdge(POINT pos, SIZE size, int W, int H);
// How far the bar slides off the edge; visible holds the pixels of the bar's left, top, right and
// bottom side that stay on the screen (NULL: none), kept to 0 .. the distance.
int AutoHideDistance(int edge, POINT pos, SIZE size, int W, int H, const int* visible);
// Pixels per step: an eighth of the distance, at least 1.
int AutoHideStep(int distance);
// The rectangle that keeps a shown bar out (grown by the margin, its edge side on the screen edge)
// and the strip along the whole edge; pos and screen in the same coordinates.
void BuildAutoHideRects(int edge, POINT pos, SIZE size, const RECT* screen, RECT* keep, RECT* strip);
// The check timer's verdict: 1 when the shown bar should hide now.
int ShouldAutoHideNow(int mouseEntered, POINT cursor, const RECT* keep, const RECT* strip, DWORD now, DWORD shownAt);

// The tick count autohide reads; tests replace it (NULL restores GetTickCount).
typedef DWORD (*AutoHideTickFn)();
void SetAutoHideTickSource(AutoHideTickFn fn);
DWORD AutoHideTicks();
