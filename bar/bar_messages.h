#pragma once
// The bar windows' private message numbers, fixed timer identifiers and registered-message
// strings, each named once here.
#include <windows.h>

// Private message numbers on bar windows.
#define WM_BARACTIVATE 0x2698
#define WM_SHELLHOOK_WINKEY 0x2A80
// Posted to the main window once a bar is gone, so the process gives memory back.
#define WM_TRIMWORKINGSET 0x736
// WM_APPBARNOTIFY (0x749) comes with the application desktop toolbar helpers.
#include "support/monitors.h"

// Fixed timers of a bar window; the numbers a bar hands out itself start at 1.
#define HOVER_DELAY_TIMER_ID 1562
#define BAR_HIDE_TIMER_ID 2053
#define BAR_HIDE_TIMER_MS 100
#define VOLATILE_CLOSE_TIMER_ID 23498
#define VOLATILE_CLOSE_TIMER_MS 100
#define AUTOHIDE_SLIDE_TIMER_ID 7535
#define AUTOHIDE_CHECK_TIMER_ID 7536
// A drag resting on an item lets it open its popup (on the hovered item's bar window).
#define DRAG_HOVER_TIMER_ID 3974
#define DRAG_HOVER_TIMER_MS 1500

// The bar window classes.
#define LV_TOOLBAR_CLASS "Velmora Toolbar"
#define LV_TOOLBAR_DESKTOP_CLASS "Velmora Toolbar DESKTOP"

// Window properties of bar windows and of the windows bars look at.
#define LV_ADDSHADOW_PROP "ADDSHADOW"
#define LV_TOOLTIPS_PROP "hwndToolTips"
#define LV_LTX_PROP "LTX"
#define LV_CONFIGDIALOG_PROP "LVConfigDialog"
#define LV_NOCLOSEVOLITLE_PROP "LV-NOCLOSEVOLITLESTEMPLY"
#define LV_PLUGINITEM_PROP "PluginItem"
#define LV_QVWIDGET_PROP "QVWidget"
// The main window's shell-hook client, which bars copy when they are made.
#define LV_STATSMONITOR_PROP "lpStatsMonitor"

// Atoms an item with RespondToWindowsKey keeps while it exists: the shell hook reports the
// Windows key only while one of them does.
#define LV_WINKEY_ATOM "Lunavex-RespondToWinKey"
#define LV_WINKEY2_ATOM "Lunavex-RespondToWinKey2"

// Registered messages of the bar windows.
#define BARSTR_FORMATEDMSGFROMPLUGIN "FormatedMsg From Plugin"
#define BARSTR_MYMOUSELEAVE "MyMouseLeave"
#define BARSTR_SPEEDUPDATE "SpeedUpdate!"
#define BARSTR_SPEEDUPDATESECTION "SpeedUpdate Section!"
#define BARSTR_MYSHOWWINDOW "MyShowWindow"
#define BARSTR_MYSHOWWINDOW2 "MyShowWindow2"
#define BARSTR_MENUOBJECTSHOWING "CMenuObject Showing"
#define BARSTR_MENUOBJECTHIDING "CMenuObject Hiding"
#define BARSTR_ASSOCIATEDPOPUPSHOWING "Associated Popup Showing"
#define BARSTR_MENUOBJECTCLOSING "CMenuObject Closing"
#define BARSTR_VOLITLECLOSE "VolitleClose"
#define BARSTR_VOLITLELAYERCHECK "VolitleLayerCheck"
#define BARSTR_GETAFTERWINDOWONTOP "Get After Window - Always On Top"
#define BARSTR_LBUTTONUPBAD "WM_LBUTTONUP_BAD (invalid)"
#define BARSTR_QUERYISDOCKED "LVQuery - IsDocked"
#define BARSTR_UPDATEHIDDENLAYERS "UpdateHiddenLayers"
#define BARSTR_JOINTHEDEFER "JoinTheDefer"
#define BARSTR_JOINTHEDEFERDONE "JoinTheDefer-Done"
#define BARSTR_MENUOBJECTCREATED "CMenuObject Created"
#define BARSTR_MENUOBJECTCLOSED "CMenuObject Closed"
#define BARSTR_MENUOBJECTNEWPOPUP "CMenuObject New Popup!"
#define BARSTR_MENUOBJECTTHEMELOADED "CMenuObject ThemeLoaded"
#define BARSTR_THEMECLOSINGCHECKMODIFIED "Theme is closing... check for modified!"
#define BARSTR_REMOVEITEMDELAY "Remove Item Delay"
#define BARSTR_REMOVESECTIONDELAY "Remove Section Delay"
#define BARSTR_DESKTOPRIGHTCLICK "LV Desktop Right Click"
#define BARSTR_RESETPOPUP "CMenuItem - ResetPopup"
#define BARSTR_THEMELOADINGALMOSTDONE "LV Theme Loading Almost Done"
#define BARSTR_CLOSEBARDELAY "Close Bar Delay"
#define BARSTR_CHECKFORUNASSOCIATEDTOCLOSE "CheckForUnassociatedToClose"
#define BARSTR_SKINCHANGING "This CMenuObject Skin Changing"
#define BARSTR_THEMELOADINGDONE "LV Theme Loading Done"
#define BARSTR_SHOULDENABLEMOUSEHOOK "ShouldEnableMousehook"
#define BARSTR_HIDEBAREXTERNAL "LVHideBar_External"
#define BARSTR_RELOADSKIN "WM_LVRELOADSKIN"
#define BARSTR_DOAUTOHIDE "WM_DOAUTOHIDE"
#define BARSTR_AUTOHIDESHOWLEFT "LVAutoHide - ShowLeft"
#define BARSTR_AUTOHIDESHOWTOP "LVAutoHide - ShowTop"
#define BARSTR_AUTOHIDESHOWRIGHT "LVAutoHide - ShowRight"
#define BARSTR_AUTOHIDESHOWBOTTOM "LVAutoHide - ShowBottom"
#define BARSTR_STATSUPDATED "Stats Updated"
#define BARSTR_TASKBARCREATED "TaskbarCreated"
#define BARSTR_POPUPITEMCLOSING "CMenuItem w/ Popup Closing"
#define BARSTR_STARTTRACKINGNEWITEMDELAY "CVarnelMenuObject: StartTrackingNewItemDelay"
#define BARSTR_AOTCHANGED "WM_AOTCHANGED"
#define BARSTR_BARCLOSINGFREECHILDREN "Bar closing... Free child windows!"
// Requests plug-ins send to their bar.
#define BARSTR_PLUGIN_MARKBARMODIFIED "LunavexPlugin - MarkBarModified"
#define BARSTR_PLUGIN_SETITEMSTATE "LunavexPlugin - SetItemState"
#define BARSTR_PLUGIN_REDRAWITEM "LunavexPlugin - RedrawItem"
#define BARSTR_PLUGIN_REFRESHITEMICONSBITMAPS "LunavexPlugin - RefreshItemIconsBitmaps"
#define BARSTR_PLUGIN_RECALCALLITEMS "LunavexPlugin - RecalcAllItems"
#define BARSTR_PLUGIN_MAKEPATHRELATIVE "LunavexPlugin - MakePathRelative"
#define BARSTR_PLUGIN_MAKEPATHABSOLUTE "LunavexPlugin - MakePathAbsolute"
#define BARSTR_PLUGIN_RESERVECUSTOMTIMERID "LunavexPlugin - ReserveCustomTimerID"
#define BARSTR_PLUGIN_CREATEFONT "LunavexPlugin - CreateFont"
#define BARSTR_TOGGLESECTIONVISIBILITY "WM_TOGGLESECTIONVISIBILITY"
#define BARSTR_WAITFORSTATECHANGE "WaitForStateChange!"
#define BARSTR_CLOCKEGG "LunavexWM_CLOCKEGG"
// Posted to the main window by the item commands.
#define LVSTR_TIMEFILTERING "TimeFiltering Dis/Enabled!"
#define LVSTR_CALLRUNDIALOG "CallRunDialog"

// Explorer's taskbar window, which some commands drive, and the class that lends its Start button.
#define LV_SHELL_TRAY_CLASS "Shell_TrayWnd"
#define LV_START_MENU_HOST_CLASS "NVSMHostWin"
// Carry pointers; sections hand them to their items directly, never as window messages.
#define BARSTR_BLOCKCOPIES "FolderMFU List - BlockCopies"
#define BARSTR_UPDATESORTING "FolderAdv - Update Sorting"
#define BARSTR_GETWRITEORDERLEN "FolderAdv - GetWriteOrderLen"
#define BARSTR_WRITEORDERDATA "FolderAdv - WriteOrderdata"

// Their identifiers, registered once.
struct CBarMessages {
    UINT FormatedMsgFromPlugin;
    UINT MyMouseLeave;
    UINT SpeedUpdate;
    UINT SpeedUpdateSection;
    UINT MyShowWindow;
    UINT MyShowWindow2;
    UINT MenuObjectShowing;
    UINT MenuObjectHiding;
    UINT AssociatedPopupShowing;
    UINT MenuObjectClosing;
    UINT VolitleClose;
    UINT VolitleLayerCheck;
    UINT GetAfterWindowOnTop;
    UINT LButtonUpBad;
    UINT QueryIsDocked;
    UINT UpdateHiddenLayers;
    UINT JoinTheDefer;
    UINT JoinTheDeferDone;
};

extern CBarMessages BarMessages;

// Registers every message of CBarMessages; later calls do nothing.
void RegisterBarMessages();
