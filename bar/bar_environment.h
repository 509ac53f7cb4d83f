#pragma once
// What the bar windows ask of the program around them: options, the global state and the
// plug-in host. Each answer comes from its component; where that component is not part of the
// program yet, the neutral answer is given.
#include <windows.h>

// The window remembered for a moment when the user starts to move a bar, or NULL.
HWND BarRecentlyActivatedWindow();
int BarFullScreenAppActive();
void BarHideVolatileLayers(int send);
int BarThemeEditorBusy();
int BarThemeLoading();
void BarSetSmartMenusExpanded(int expanded);
int BarDoubleClickingDisabled();
void BarSetWindowIcons(HWND window);
class CVarnelMenuObject;
// The bar becomes the first in the tab order.
void BarAddToTabOrder(CVarnelMenuObject* bar);
void BarBroadcastToPlugins(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
