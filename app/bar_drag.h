#pragma once
// Moving a bar by the drag messages another program sends the main window (the cursor's screen
// x and y in wParam and lParam), and the drag a section starts itself.
#include <windows.h>

#include "app/app_services.h"


// The bar window a drop at the point may start dragging, or NULL: a bar of ours under the point
// that does not sit inside a captioned window, a hosted widget or a plug-in's window.
HWND FindDraggableBarAt(POINT point);

LRESULT OnDragBarMove(int x, int y);
LRESULT OnDragBarDrop(int x, int y);
LRESULT OnDragBarCancel();
