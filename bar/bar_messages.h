#pragma once
// The bar windows' private message numbers, fixed timer identifiers and registered-message
// strings, each named once here.
#include <windows.h>

// Private message numbers on bar windows.
#define WM_BARACTIVATE 0x2698
#define WM_SHELLHOOK_WINKEY 0x2A80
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

// Window properties of bar windows and of the windows bars look at.
#define LV_ADDSHADOW_PROP "ADDSHADOW"
#define LV_TOOLTIPS_PROP "hwndToolTips"
#define LV_LTX_PROP "LTX"
#define LV_NOSENDCHANGING_PROP "SWP_NOSENDCHANGING"
#define LV_CONFIGDIALOG_PROP "LVConfigDialog"
#define LV_NOCLOSEVOLITLE_PROP "LV-NOCLOSEVOLITLESTEMPLY"
#define LV_PLUGINITEM_PROP "PluginItem"
#define LV_QVWIDGET_PROP "QVWidget"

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
