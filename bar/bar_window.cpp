// The window procedure of every bar window: the bar's reference for each message, the routing
// to the bar's input and message handlers, and the window's own life.
#include "bar/bar_painting.h"
#include "bar/menu_object.h"

#include "bar/item/menu_item_popup.h"
#include "bar/section/menu_section.h"

#include "bar/bar_environment.h"
#include "bar/bar_list.h"
#include "bar/bar_menu_titles.h"
#include "bar/bar_messages.h"
#include "bar/bar_window.h"
#include "bar/plugin_message_record.h"
#include "bar/sent_message_check.h"
#include "bar/window_ancestry.h"
#include "editor/editor_services.h"
#include "support/file_dialogs.h"
#include "support/monitors.h"

#include <cstring>

namespace {

// A message whose parameters carry our pointers may only come from this thread: another
// thread's send, or another process's post, could name any address.
int IsSentFromAnotherThread()
{
    return (InSendMessageEx(NULL) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
}

// The click-ignore window has passed once the message's time reaches its end.
int HasTimeReached(DWORD now, DWORD until)
{
    return (LONG)(now - until) >= 0;
}

// The bar is one of those the popup item shows by title: not the handler bar, not the item's own
// bar, and titled exactly like one of the item's names.
int IsAssociatedBarOf(CVarnelMenuItem* item, CVarnelMenuObject* bar)
{
    CVarnelMenuItem_Popup* popup = dynamic_cast<CVarnelMenuItem_Popup*>(item);
    if (!popup || !bar || bar->IsInternalBar || bar == item->Common_GetBar())
        return 0;
    for (int i = 0; i < popup->nBarsToPopup && i < MAX_POPUP_BARS; ++i)
        if (strcmp(popup->BarNames[i], bar->Title) == 0)
            return 1;
    return 0;
}

// The chains of openers and linked items are short; the depth limit only guards against a
// loop of links.
int IsBarAncestorWithin(CVarnelMenuObject* bar, CVarnelMenuObject* other, int depth)
{
    if (!other || depth > 64)
        return 1;
    if (other == bar)
        return 0;
    if (other->OpenerItem && !IsBarAncestorWithin(bar, other->OpenerItem->Common_GetBar(), depth + 1))
        return 0;
    if (!other->LinkedPopupItem)
        return 1;
    if (IsAssociatedBarOf(other->LinkedPopupItem, bar))
        return 0;
    return IsBarAncestorWithin(bar, other->LinkedPopupItem->Common_GetBar(), depth + 1);
}

} // namespace

int IsBarAncestorOf(CVarnelMenuObject* bar, CVarnelMenuObject* other)
{
    return IsBarAncestorWithin(bar, other, 0);
}

int ReleaseBarFromWindow(HWND window, CVarnelMenuObject* bar)
{
    if (!bar)
        return 0;
    if (bar->RefCount <= 1) {
        RemoveBarObjectOfWindow(window);
        bar->Release();
        return 0;
    }
    bar->Release();
    return 1;
}

BOOL CALLBACK ReparentPluginWindowProc(HWND child, LPARAM parent)
{
    if (!GetPropA(child, LV_PLUGINITEM_PROP))
        return TRUE;
    // Only the plug-in's own window or its direct child: deeper windows go with their parent.
    HWND root = GetAncestor(child, GA_ROOT);
    HWND up = GetParent(child);
    if (!up || (up != root && GetParent(up) != root))
        return TRUE;
    ShowWindow(child, SW_HIDE);
    SetParent(child, (HWND)parent);
    ShowWindow(child, SW_HIDE);
    return TRUE;
}

LRESULT CALLBACK CVarnelMenuObject::BarWindowProc_Static(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    RegisterBarMessages();
    const CBarMessages& m = BarMessages;
    MSG carried = {};
    int fromPlugin = 0;
    if (message == m.FormatedMsgFromPlugin) {
        // Only a record that this window's plug-in child made through us is read and freed;
        // any other number is ignored, whoever sent it.
        if (!wParam || !TakePluginMessageRecord(window, wParam, &carried))
            return 0;
        fromPlugin = 1;
    }
    if (message == WM_CREATE)
        return OnCreateWindow(window, (const CREATESTRUCTA*)lParam);

    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar) {
        BarBroadcastToPlugins(window, message, wParam, lParam);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    NoteBarDelivery(window, message, wParam, lParam);
    const LRESULT result = bar->BarWindowProc(window, message, wParam, lParam, fromPlugin ? &carried : NULL);
    EndBarDelivery();
    return result;
}

LRESULT CVarnelMenuObject::OnCreateWindow(HWND window, const CREATESTRUCTA* create)
{
    SetPropA(window, LV_ADDSHADOW_PROP, (HANDLE)1);
    BarSetWindowIcons(window);
    CVarnelMenuObject* bar = create ? (CVarnelMenuObject*)create->lpCreateParams : NULL;
    if (!bar) {
        // A bar window without a bar has nothing to show; failing the creation destroys it.
        RemovePropA(window, LV_ADDSHADOW_PROP);
        return -1;
    }
    SetBarObjectOfWindow(window, bar);
    return 0;
}

LRESULT CVarnelMenuObject::BarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const MSG* carried)
{
    const CBarMessages& m = BarMessages;

    // Click bookkeeping comes before anything else.
    switch (message) {
    case WM_MOUSEACTIVATE:
        if (LastLButtonDownTime && GetTickCount() - LastLButtonDownTime + 10 <= GetDoubleClickTime())
            return MA_NOACTIVATE;
        break;
    case WM_LBUTTONDOWN:
        LastLButtonDownTime = GetMessageTime();
        LastClickWasDouble = 0;
        break;
    case WM_LBUTTONDBLCLK:
        LastLButtonDownTime = 0;
        LastClickWasDouble = 1;
        if (BarDoubleClickingDisabled())
            return 0;
        break;
    case WM_LBUTTONUP:
        if (BarDoubleClickingDisabled() && LastClickWasDouble)
            return 0;
        break;
    case WM_MOUSELEAVE: {
        POINT cursor;
        GetCursorPos(&cursor);
        if (TopLevelWindowOf(WindowFromPoint(cursor)) == window)
            return 0;
        // Reaches the mouse code after the messages already queued for the window.
        PostMessageA(window, m.MyMouseLeave, wParam, lParam);
        return DefWindowProcA(window, WM_MOUSELEAVE, wParam, lParam);
    }
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintBarWindow(this, window, message, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_NCPAINT:
        // The bar paints all of itself in WM_PAINT; nothing is erased.
        UpdateWindow(window);
        return 0;
    }
    if (message == m.MyMouseLeave)
        message = WM_MOUSELEAVE;
    if (IsUntrustedPointerMessage(message, wParam))
        return 0;

    AddRef();
    if (message == WM_MOUSEMOVE) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
    }
    const int fromPlugin = carried != NULL;
    if (carried) {
        message = carried->message;
        wParam = carried->wParam;
        lParam = carried->lParam;
    }

    // Own handling before the routing.
    if (message == WM_DISPLAYCHANGE)
        OnDisplayChangeMonitor();

    RouteBarMessage(window, message, wParam, lParam);
    if (fromPlugin && message == WM_MOUSEMOVE) {
        ReleaseBarFromWindow(window, this);
        return 0;
    }

    LRESULT result = 0;
    if (OnBarWindowMessage(window, message, wParam, lParam, &result)) {
        ReleaseBarFromWindow(window, this);
        return result;
    }

    BarBroadcastToPlugins(window, message, wParam, lParam);
    if (!ReleaseBarFromWindow(window, this))
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

int CVarnelMenuObject::IsUntrustedPointerMessage(UINT message, WPARAM wParam)
{
    const CBarMessages& m = BarMessages;
    // The deferred-move batch is handed to the bar's sections directly by the bar itself; as a
    // window message it could only carry a forged handle slot.
    if (message == m.JoinTheDefer || message == m.JoinTheDeferDone)
        return 1;
    // Notices about a bar name it by address: only a bar of ours, told from this thread.
    if (message == m.MenuObjectShowing || message == m.MenuObjectHiding)
        return IsSentFromAnotherThread() || !IsLiveBar((CVarnelMenuObject*)wParam);
    // A path and a flag, or an order text or buffer, by address: sections give these to their
    // items themselves.
    static const UINT itemPointerMessages[] = {
        RegisterWindowMessageA(BARSTR_BLOCKCOPIES), RegisterWindowMessageA(BARSTR_UPDATESORTING),
        RegisterWindowMessageA(BARSTR_GETWRITEORDERLEN), RegisterWindowMessageA(BARSTR_WRITEORDERDATA)};
    for (UINT pointerMessage : itemPointerMessages)
        if (message == pointerMessage)
            return 1;
    return 0;
}

void CVarnelMenuObject::OnDisplayChangeMonitor()
{
    if (!Monitor)
        return;
    HMONITOR found = LastMonitor[0] ? FindMonitorByName(LastMonitor) : NULL;
    if (!found)
        LastMonitor[0] = 0;
    UpdateMonitorPoints(1);
    UpdatePos();
}

void CVarnelMenuObject::RouteBarMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam == VK_CONTROL)
            PostMessageA(window, WM_MOUSEMOVE, 0, 0);
        ProcessKeyboardMessage(message, wParam, lParam);
        return;
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        ProcessKeyboardMessage(message, wParam, lParam);
        return;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
    case WM_ENTERIDLE:
        ProcessMenuMessage(message, wParam, lParam);
        return;
    case WM_TIMER:
        ProcessMouseMessage(message, wParam, lParam);
        ProcessUserMessage(message, wParam, lParam);
        return;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        if (ClickIgnoreUntil != (DWORD)-1 && HasTimeReached(GetMessageTime(), ClickIgnoreUntil))
            ClickIgnoreUntil = (DWORD)-1;
        ProcessMouseMessage(message, wParam, lParam);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        if (ClickIgnoreUntil == (DWORD)-1 || HasTimeReached(GetMessageTime(), ClickIgnoreUntil)) {
            ClickIgnoreUntil = (DWORD)-1;
            ProcessMouseMessage(message, wParam, lParam);
        } else if (message == WM_LBUTTONUP) {
            // Ends the pressed item's tracking without running it.
            ProcessMouseMessage(BarMessages.LButtonUpBad, wParam, lParam);
        }
        return;
    case WM_CONTEXTMENU:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        ProcessMouseMessage(message, wParam, lParam);
        return;
    case WM_NOTIFY:
    case WM_ACTIVATEAPP:
    case WM_HOTKEY:
        ProcessUserMessage(message, wParam, lParam);
        return;
    }
    if (message >= WM_RBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
        ProcessMouseMessage(message, wParam, lParam);
    else if (message >= WM_USER)
        ProcessUserMessage(message, wParam, lParam);
}

int CVarnelMenuObject::OnBarWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const CBarMessages& m = BarMessages;
    switch (message) {
    case WM_DESTROY:
        OnDestroyWindow(window);
        return 0;
    case WM_CLOSE:
        OnCloseWindow(window);
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA || wParam == 0x30)
            OnWorkAreaChange();
        return 0;
    case WM_ACTIVATEAPP:
        if (!wParam)
            OnProgramDeactivated();
        return 0;
    case WM_ACTIVATE:
        OnActivate(window, wParam);
        return 0;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChange(window, message, (WINDOWPOS*)lParam);
        return 0;
    case WM_DISPLAYCHANGE:
        UpdatePos();
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) {
            // Alt+F4 never closes a bar.
            *result = 0;
            return 1;
        }
        return 0;
    case WM_TIMER:
        OnBarTimer(window, wParam);
        return 0;
    case WM_APPBARNOTIFY:
        if (HandleAppBarNotify(window, wParam, lParam, &AppBarData))
            UpdatePos();
        return 0;
    case WM_ENTERMENULOOP:
        OnMenuTitleLoopStart();
        return 0;
    case WM_EXITMENULOOP:
        OnMenuTitleLoopEnd();
        return 0;
    case WM_MEASUREITEM:
        // The pointer comes with the menu this thread shows; nothing else is measured here.
        if (lParam && !IsSentFromAnotherThread() && MeasureMenuTitle((MEASUREITEMSTRUCT*)lParam)) {
            *result = TRUE;
            return 1;
        }
        return 0;
    case WM_DRAWITEM:
        if (lParam && !IsSentFromAnotherThread() && DrawMenuTitle((const DRAWITEMSTRUCT*)lParam)) {
            *result = TRUE;
            return 1;
        }
        return 0;
    }
    if (message == m.SpeedUpdate || message == m.SpeedUpdateSection) {
        PaintBarWindow(this, window, message, 0, lParam);
        return 0;
    }
    if (message == m.MyShowWindow) {
        OnMyShowWindow(window, wParam, lParam);
        return 0;
    }
    if (message == m.MyShowWindow2) {
        int wanted = AlwaysOnTop && !BarFullScreenAppActive();
        int current = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        if (wanted != current)
            UpdatePos();
        return 0;
    }
    if (message == m.QueryIsDocked) {
        *result = DockToEdge >= 0 ? 1 : 0;
        return 1;
    }
    if (message == m.VolitleLayerCheck) {
        BarHideVolatileLayers(1);
        return 0;
    }
    if (message == m.VolitleClose) {
        OnVolitleClose(window, wParam);
        return 0;
    }
    return 0;
}
