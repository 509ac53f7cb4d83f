#pragma once
// Walks up from a window to the windows the bars judge it by.
#include <windows.h>

// The top-level window above a window (following GetParent), or the window itself.
HWND TopLevelWindowOf(HWND window);
// The top-level window, then its last owner, then that one's top-level window.
HWND RootWindowOf(HWND window);
