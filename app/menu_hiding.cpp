#include "app/menu_hiding.h"

namespace {

int g_hideMenusUsers;
int g_hideMenusDisabled;

} // namespace

int AddHideMenusUser()
{
    if (!g_hideMenusDisabled)
        ++g_hideMenusUsers;
    UpdateHideMenus();
    return g_hideMenusUsers;
}

void RemoveHideMenusUser()
{
    if (!g_hideMenusDisabled)
        --g_hideMenusUsers;
    UpdateHideMenus();
}

void SetHideMenusDisabled(int disabled)
{
    g_hideMenusDisabled = disabled ? 1 : 0;
}

int GetHideMenusDisabled()
{
    return g_hideMenusDisabled;
}

// Both menu-hiding options always answer 0 in this program, so no band is ever hidden and no
// hook installed: there is nothing to bring in line, to show again or to remove.
void UpdateHideMenus()
{
}

void EndMenuBandHiding()
{
}

void UpdateWindowMenuBand(HWND, int)
{
}
