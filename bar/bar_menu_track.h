#pragma once
// The one place where the bar's right-button menus (the link menu and the edit menu) are tracked.
// Tests replace the function to pick a command instead of running a modal menu.
#include <windows.h>

// Shows the menu at the screen point, owned by the window, and returns the chosen command (0 when
// the menu was dismissed).
typedef UINT (*BarMenuTrackFn)(HMENU menu, HWND owner, POINT at);
extern BarMenuTrackFn g_TrackBarMenu;

// The real tracking: TrackPopupMenu returning the command, without notifications.
UINT TrackBarMenuModal(HMENU menu, HWND owner, POINT at);
