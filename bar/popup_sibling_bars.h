#pragma once
// The bars a popup item shows side by side stay glued together while the user resizes one of
// them: siblings touching or lined up with the moving edge are moved or stretched with it, and
// the resize stops short where a sibling would fall below its minimum size.
#include <windows.h>

class CVarnelMenuItem;

enum { POPUP_SIBLING_TABLE_SIZE = 25 };

// Collects the bars linked to the item and how their edges meet, for a resize of the window's
// bar; with a change, resizes at once. 0 without an item or a window, else 1.
int CollectPopupSiblingBars(HWND window, CVarnelMenuItem* item, RECT* change);
// Moves the collected siblings for a change of the resized bar's four edges (left, top, right,
// bottom deltas); on return the change holds what the resized bar may really do. With reRead the
// siblings' rectangles are taken again first. 0 without a change or siblings, else 1.
int ResizePopupSiblingBars(RECT* change, int reRead);
// Bar-list callbacks; both return 1. ClearNoSendChangingProp ends the bar's own-move marker.
int CollectPopupSiblingProc(HWND window, LPARAM param);
int ClearNoSendChangingProp(HWND window, LPARAM param);
// 1 when the last collection was made for a resize of this window's bar among the item's bars.
int ArePopupSiblingsCollectedFor(HWND window, CVarnelMenuItem* item);
// How many bars the last collection holds (tests).
int GetPopupSiblingCount();
