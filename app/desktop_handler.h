#pragma once
// The hidden bar that pops the desktop menu up: one popup item listing the bars to show (normally
// "Desktop Menu"), placed at the cursor when the desktop is right-clicked or its hot key fires;
// the global atom that tells the shell hook whether to report desktop right-clicks; the theme's
// [DesktopVelmoraBars] settings and dialog 1108.
#include <windows.h>

#include "app/app_services.h"

class CVarnelMenuObject;
class CVarnelMenuItem_Popup;

#define DESKTOP_HANDLER_BAR_TITLE "DesktopVelmoraHandlerBar"
#define DESKTOP_CLICK_ATOM "LV-DeskRClk"
#define DESKTOP_BARS_SECTION "DesktopVelmoraBars"
#define DESKTOP_MENU_TITLE "Desktop Menu"

void CreateDesktopHandlerBar(HINSTANCE instance);
CVarnelMenuItem_Popup* GetDesktopPopupItem();
CVarnelMenuObject* GetDesktopHandlerBar();

// Pops the listed bars up at the point (screen coordinates), or at the cursor when point is null.
void ShowDesktopPopup(const POINT* point);
// 1 when ShowDesktopPopup would now open a listed bar, which then takes the foreground.
int DesktopPopupWillTakeForeground();
// Pops the given bar up under the point or the cursor as the handler item's popup.
void ShowDesktopPopupFromBar(CVarnelMenuObject* bar, const POINT* point);
void ClearDesktopPopupBars();
void LoadDesktopPopupSettingsFrom(const char* themePath);
// Rewrites [DesktopVelmoraBars]; returns the number of titles written.
int SaveDesktopPopupSettingsTo(const char* themePath);
// The atom exists exactly while desktop right-clicking is enabled and the handler lists a bar.
void UpdateDesktopClickAtom();
// Appends a title to the handler's list; refused (0, with a message) once the list is full.
int AddDesktopPopupBar(const char* title);
// Removes the first title equal to the given one ignoring case; 1 when one was removed.
int RemoveDesktopPopupBar(const char* title);

void ShowDesktopPopupDialog();
INT_PTR CALLBACK DesktopPopupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
