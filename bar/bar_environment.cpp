/*
 * Forwards calls from the bar windows unchanged to the component that holds the answer or does the
 * work, such as the options, the layers or the theme services, and keeps no state of its own.
 */
#include "bar/bar_environment.h"

#include "app/app_services.h"
#include "bar/bar_layers.h"
#include "bar/tab_order.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "themes/theme_services.h"

HWND BarRecentlyActivatedWindow()
{
    return GetRecentlyActivatedWindow();
}

int BarFullScreenAppActive()
{
    return IsFullScreenAppActive();
}

void BarHideVolatileLayers(int send)
{
    HideVolatileLayers(send);
}

int BarThemeEditorBusy()
{
    return IsThemeEditorBusy();
}

int BarThemeLoading()
{
    return IsThemeLoading();
}

void BarSetSmartMenusExpanded(int expanded)
{
    SetSmartMenusExpanded(expanded);
}

int BarDoubleClickingDisabled()
{
    return GetDisableDoubleClicking();
}

void BarSetWindowIcons(HWND window)
{
    SetWindowIcons(window);
}

void BarAddToTabOrder(CVarnelMenuObject* bar) { AddBarToTabOrder(bar); }

// The body is empty, so a caller's message goes nowhere and nothing is reported back.
void BarBroadcastToPlugins(HWND, UINT, WPARAM, LPARAM) {}
