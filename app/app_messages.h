#pragma once
// The main window's private message numbers, command ids, timer and registered-message strings.
// Names the bars or the shared state use too are spelled in their headers, included here.
#include <windows.h>

#include "bar/bar_messages.h"
#include "kinds/kind_messages.h"
#include "resources/resource.h"
#include "state/state_messages.h"

// Private message numbers the main window handles (or relays).
#define WM_WIDGETCLOSE 0x40D
#define WM_TRAYICONSCHANGED 0x435
#define WM_SKINIMPORTERUPDATE 0x437
#define WM_DRAGBARMOVE 0x4F4
#define WM_DRAGBARDROP 0x4F5
#define WM_DRAGBARCANCEL 0x4F6
#define WM_TRAYICONNOTIFY 0x5AD
#define WM_HELPERLINESHOOK 0x7AA
#define WM_SHELLTRAYCOMMAND 0x7DF
#define WM_AFTERTHEMELOAD 0xBCE
#define WM_SHELLHOOK_ACTIVATED 0x2A7C
#define WM_SHELLHOOK_CREATED 0x2A7D
#define WM_SHELLHOOK_DESTROYED 0x2A7E

// Timer of the main window: the system colours settle before the skin importer looks again.
#define SYSCOLORCHANGE_TIMER_ID 9831
#define SYSCOLORCHANGE_TIMER_MS 500
// Timer of the shell-hook client on the main window: keeps the desktop's view window.
#define STATSMONITOR_TIMER_ID 845
#define STATSMONITOR_TIMER_MS 250

// Identifiers of the notification-area icon.
#define TRAY_ICON_ID 9938

// Window classes, titles, properties and atoms of the start and the main window.
#define LV_MAIN_CLASS "Velmora Main"
#define LV_MAIN_TITLE "Velmora"
#define LV_HELPERLINES_CLASS "LVHelperLines"
#define LV_START_ATOM "Velmora Starting"
#define LV_DEBUG_ATOM "LV2_DEBUG"
#define LV_MAIN_WINDOW_PROP "LVMainWindow"
#define LV_WINTAB_ATOM "LVWinTabEnabled"
#define LV_SHELLHOOK_DLL "ShellHook.dll"

// The maker's tray server shares the taskbar's class (LV_SHELL_TRAY_CLASS); it has a title.
#define LV_TRAYSERVER_TITLE "DOdozEdored"
// Messages to the tray server.
#define TSM_REFRESH 0x691
#define TSM_SETHIDDEN 0x696
#define TSM_CLEARHIDDEN 0x697
// Properties kept on the taskbar window, where a later process (the recovery) finds them.
#define LV_HIDECOUNT_PROP "LVHideCount"
#define LV_OLDHIDESTATE_PROP "uOldHideState"
#define LV_ALWAYSONTOPWAS_PROP "bAlwaysOnTopWasEnabled"
#define LV_AUTOHIDEWAS_PROP "bAutohideWasEnabled"
#define LV_ACTIONISSHOW_PROP "bActionIsShow"
// The invisible window that drives the taskbar's Properties dialog, and its step timer.
#define LV_TASKBAR_DRIVER_TITLE "HideTaskbarWindow"
#define TASKBAR_STEP_TIMER_ID 433
// The taskbar's command that opens its Properties dialog (413, accelerator code 1).
#define TASKBAR_PROPERTIES_COMMAND 65949
// The switch of a start that only shows the taskbar again (with a process id: after that process).
#define LV_RECOVER_SWITCH "-recover"

// Registered messages of the main window.
#define LVSTR_UPDATEVXSKINRUNNING "WM_UPDATEVXSKINRUNNING"
#define LVSTR_THEMESTATUS "NV_THEMESTATUS"
#define LVSTR_SHOULDENABLEMOUSEHOOK BARSTR_SHOULDENABLEMOUSEHOOK
#define LVSTR_CONFIGUREPLUGIN "LVConfigure Plugin"
#define LVSTR_HIDEMENUSISWNDALLOWED "HideMenus - IsWndAllowed"
#define LVSTR_EXITVXCONVERTER "ExitVXConverter"
#define LVSTR_ACTIVATETASKBAR "CMenuItem - ActivateTaskbar"
#define LVSTR_V13TEST "v1.3 Test"
#define LVSTR_INVOKESHORTCUTCOMMAND KINDSTR_INVOKESHORTCUTCOMMAND
#define LVSTR_FOLDERMENUEXEPIDL KINDSTR_FOLDERMENUEXEPIDL
#define LVSTR_SHOWTRAYICON "ShowTrayIcon"
#define LVSTR_REMOVETEMPNOCLOSEVOLITLE "LV - WM_REMOVE_TEMP_NOCLOSEVOLITLE"
#define LVSTR_SWAPITEMS "SwapItems (Behavior)"
#define LVSTR_HIDETASKBARINTERNAL "HideTaskbarInternal"
#define LVSTR_TASKBARCREATED BARSTR_TASKBARCREATED
#define LVSTR_GUISELECTITEMDELAY "GUI_SelectItem Delay"
#define LVSTR_UPDATEHIDDENTASKBARDELAY "Update Hidden Taskbar Special Delay"
// Sent from outside to the main window, which answers it without relaying it.
#define LVSTR_ENDEXPLORERHOOK "EndExplorerHook"

// The identifiers of the registered messages above, registered once at start.
struct CMainWindowMessages {
    UINT UpdateVxSkinRunning;
    UINT ThemeStatus;
    UINT ShouldEnableMousehook;
    UINT ConfigurePlugin;
    UINT HideMenusIsWndAllowed;
    UINT ExitVxConverter;
    UINT ActivateTaskbar;
    UINT DesktopRightClick;
    UINT V13Test;
    UINT InvokeShortcutCommand;
    UINT FolderMenuExePidl;
    UINT ShowTrayIcon;
    UINT VolitleClose;
    UINT VolitleLayerCheck;
    UINT RemoveTempNoCloseVolitle;
    UINT OnTopAppShownOrHidden;
    UINT ThemeClosingCheckModified;
    UINT SwapItems;
    UINT RemoveItemDelay;
    UINT RemoveSectionDelay;
    UINT CloseBarDelay;
    UINT CheckForUnassociatedToClose;
    UINT TimeFiltering;
    UINT HideTaskbarInternal;
    UINT UpdateHiddenLayers;
    UINT GetAfterWindowOnTop;
    UINT MenuObjectNewPopup;
    UINT MenuObjectThemeLoaded;
    UINT MenuObjectCreated;
    UINT MenuObjectClosing;
    UINT MenuObjectClosed;
    UINT MenuObjectShowing;
    UINT MenuObjectHiding;
    UINT CallRunDialog;
    UINT TaskbarCreated;
    UINT GuiSelectItemDelay;
    UINT UpdateHiddenTaskbarDelay;
};

extern CMainWindowMessages MainMessages;

// Registers every message of CMainWindowMessages; later calls do nothing.
void RegisterMainWindowMessages();
