#include "bar/bar_environment.h"

#include "app/component_hooks.h"
#include "app/global_state.h"
#include "app/startup.h"

HWND BarRecentlyActivatedWindow()
{
    return NULL;
}

int BarFullScreenAppActive()
{
    return IsFullScreenAppActive();
}

void BarHideVolatileLayers(int) {}

int BarThemeEditorBusy()
{
    return 0;
}

int BarThemeLoading()
{
    return 0;
}

void BarSetSmartMenusExpanded(int) {}

int BarDoubleClickingDisabled()
{
    return 0;
}

void BarSetWindowIcons(HWND window)
{
    SetWindowIcons(window);
}

void BarBroadcastToPlugins(HWND, UINT, WPARAM, LPARAM) {}
