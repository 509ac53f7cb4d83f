/*
 * Fills one shared table, BarMessages, with the numbers Windows assigns to the bars' registered
 * message strings. RegisterWindowMessageA gives the same number for the same string to every
 * program in the session, so other windows can recognise these messages too. RegisterBarMessages
 * has to run before a field is compared or sent: until then the fields are 0, which is WM_NULL.
 */
#include "bar/bar_messages.h"

CBarMessages BarMessages;

void RegisterBarMessages()
{
    static int registered = 0;
    if (registered)
        return;
    // Set before the calls, so a string whose registration failed keeps 0 and isn't tried again.
    registered = 1;
    CBarMessages& m = BarMessages;
    m.FormatedMsgFromPlugin = RegisterWindowMessageA(BARSTR_FORMATEDMSGFROMPLUGIN);
    m.MyMouseLeave = RegisterWindowMessageA(BARSTR_MYMOUSELEAVE);
    m.SpeedUpdate = RegisterWindowMessageA(BARSTR_SPEEDUPDATE);
    m.SpeedUpdateSection = RegisterWindowMessageA(BARSTR_SPEEDUPDATESECTION);
    m.MyShowWindow = RegisterWindowMessageA(BARSTR_MYSHOWWINDOW);
    m.MyShowWindow2 = RegisterWindowMessageA(BARSTR_MYSHOWWINDOW2);
    m.MenuObjectShowing = RegisterWindowMessageA(BARSTR_MENUOBJECTSHOWING);
    m.MenuObjectHiding = RegisterWindowMessageA(BARSTR_MENUOBJECTHIDING);
    m.AssociatedPopupShowing = RegisterWindowMessageA(BARSTR_ASSOCIATEDPOPUPSHOWING);
    m.MenuObjectClosing = RegisterWindowMessageA(BARSTR_MENUOBJECTCLOSING);
    m.VolitleClose = RegisterWindowMessageA(BARSTR_VOLITLECLOSE);
    m.VolitleLayerCheck = RegisterWindowMessageA(BARSTR_VOLITLELAYERCHECK);
    m.GetAfterWindowOnTop = RegisterWindowMessageA(BARSTR_GETAFTERWINDOWONTOP);
    m.LButtonUpBad = RegisterWindowMessageA(BARSTR_LBUTTONUPBAD);
    m.QueryIsDocked = RegisterWindowMessageA(BARSTR_QUERYISDOCKED);
    m.UpdateHiddenLayers = RegisterWindowMessageA(BARSTR_UPDATEHIDDENLAYERS);
    m.JoinTheDefer = RegisterWindowMessageA(BARSTR_JOINTHEDEFER);
    m.JoinTheDeferDone = RegisterWindowMessageA(BARSTR_JOINTHEDEFERDONE);
}
