#pragma once
// Requests to hide the menu bars of other windows while a section shows them instead. Menu
// hiding is off in this program: the requests are counted, and nothing of Explorer's or of other
// windows' menus is touched.
#include <windows.h>

// Each adds or takes away one user unless hiding is disabled, then applies the options.
// AddHideMenusUser returns the user count.
int AddHideMenusUser();
void RemoveHideMenusUser();
void SetHideMenusDisabled(int disabled);
int GetHideMenusDisabled();
// Brings the hidden menu bands in line with the menu-hiding options.
void UpdateHideMenus();
// The main window, when it is destroyed: shows every hidden menu band again and removes the
// hiding hook.
void EndMenuBandHiding();
// The main window, for a window the shell-hook component reports as created (1) or destroyed (0).
void UpdateWindowMenuBand(HWND window, int created);
