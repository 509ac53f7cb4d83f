// What the bar window does itself with its messages: creation and destruction, closing,
// activation and the closing of volatile bars, showing and hiding, work-area changes, window
// moves and the bar's own timers.
#include "bar/menu_object.h"

#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"

#include "bar/bar_environment.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/bar_window.h"
#include "bar/plugin_message_record.h"
#include "bar/window_ancestry.h"
#include "editor/editor_services.h"
#include "support/file_dialogs.h"
#include "support/monitors.h"

#include <cstring>

namespace {

// The question goes by SendMessageA, so the owner has answered before this returns, and the result
// is read as a window handle. NULL stands both for a missing owner and for an answer of 0; the
// callers then leave the z-order as it is.
HWND AskWindowAfterTopmost(HWND owner, HWND window, int order)
{
    if (!owner)
        return NULL;
    return (HWND)SendMessageA(owner, BarMessages.GetAfterWindowOnTop, (WPARAM)window, (LPARAM)order);
}

} // namespace

// Undoes what hangs on the window while its handle is still valid. The app bar flag is cleared
// along with the registration, so a window that went through OnCloseWindow first is not
// unregistered a second time here.
void CVarnelMenuObject::OnDestroyWindow(HWND window)
{
    if (AppBarRegistered) {
        AppBarRegister(window, 0);
        AppBarRegistered = 0;
    }
    SendMessageA(window, WM_CANCELMODE, 0, 0);
    RemoveBarObjectOfWindow(window);
    RemoveBarWindow(window);
    RemovePropA(window, LV_ADDSHADOW_PROP);
    RemovePropA(window, LV_LTX_PROP);
    RemovePropA(window, LV_TOOLTIPS_PROP);
    DropPluginMessageRecords(window);
}

void CVarnelMenuObject::OnCloseWindow(HWND window)
{
    if (AppBarRegistered) {
        AppBarRegister(window, 0);
        AppBarRegistered = 0;
    }
    // The creator's reference; the message's own keeps the bar alive until the tail.
    Release();
    RemoveBarObjectOfWindow(window);
    SendMessageA(window, WM_CANCELMODE, 0, 0);
}

// Runs only for a bar that does not use screen sizes and has at least one position modifier of 2
// or more. The clamp below works on LastPos as it stands after the first UpdatePos.
void CVarnelMenuObject::OnWorkAreaChange()
{
    if (bUseScreenSizes)
        return;
    if (ptMINModifiers.x < 2 && ptMINModifiers.y < 2 && ptMAXModifiers.x < 2 && ptMAXModifiers.y < 2)
        return;
    UpdatePos();
    RECT area;
    GetMonitorWorkArea(Monitor, &area);
    POINT pos = LastPos;
    if (pos.x < area.left)
        pos.x = area.left;
    if (pos.y < area.top)
        pos.y = area.top;
    // With a work area from 0 to 1920, a bar 300 wide at x 1700 would end at 2000 and is moved to
    // 1620. A bar 2000 wide would get -80, so it falls back to the left edge and overhangs on the
    // right. The vertical case works the same way.
    if (pos.x + LastSize.cx > area.right)
        pos.x = area.right - LastSize.cx < area.left ? area.left : area.right - LastSize.cx;
    if (pos.y + LastSize.cy > area.bottom)
        pos.y = area.bottom - LastSize.cy < area.top ? area.top : area.bottom - LastSize.cy;
    if (pos.x != LastPos.x || pos.y != LastPos.y) {
        LastPos = pos;
        UpdatePos();
    }
    RecalcRects(1, 1);
}

void CVarnelMenuObject::OnProgramDeactivated()
{
    BarSetSmartMenusExpanded(0);
    if (KeyboardItem) {
        CVarnelMenuItem* item = KeyboardItem;
        // Cleared before the state change, so that whatever SetState sets off already finds no
        // keyboard item.
        KeyboardItem = NULL;
        item->SetState(6, 0);
        item->RedrawItem(1);
    }
}

void CVarnelMenuObject::PlaceBehindAlwaysOnTopNeighbour(HWND window)
{
    if (BarFullScreenAppActive())
        return;
    // SWP_NOSENDCHANGING keeps this call from raising WM_WINDOWPOSCHANGING, where
    // OnWindowPosChange would ask the owner the same question again.
    HWND after = AskWindowAfterTopmost(Owner, window, AlwaysOnTopOrder);
    if (after)
        SetWindowPos(window, after, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
}

void CVarnelMenuObject::OnActivate(HWND window, WPARAM wParam)
{
    HelperLinesBarHook();
    // Only the low word tells the activation state; the high word carries the minimized flag.
    const int deactivated = LOWORD(wParam) == WA_INACTIVE;
    if (deactivated && (IsFileDialogOpen() || BarThemeEditorBusy()))
        return;
    HWND recent = BarRecentlyActivatedWindow();
    if (deactivated) {
        // The bar keeps the activation while the user drags it.
        if (recent == window)
            SetActiveWindow(window);
        // Posted rather than sent: the volatile check reads the foreground window, which may still
        // be changing during this message.
        PostMessageA(Owner, BarMessages.VolitleClose, 0, 0);
        PostMessageA(window, BarMessages.VolitleLayerCheck, 0, 0);
    } else {
        if (!Volatile && !IsHiddenVolitle)
            BarSetSmartMenusExpanded(0);
        if (recent && recent != window)
            SetActiveWindow(recent);
        if (!BarThemeLoading())
            BarAddToTabOrder(this);
    }
    if (DockToEdge >= 0)
        SHAppBarMessage(ABM_ACTIVATE, &AppBarData);
    PlaceBehindAlwaysOnTopNeighbour(window);
}

// The proposed position is edited in place, which has an effect only during WM_WINDOWPOSCHANGING;
// for other messages the work ends after the plug-ins' call and the helper lines. MovingItself
// skips all of it.
void CVarnelMenuObject::OnWindowPosChange(HWND window, UINT message, WINDOWPOS* pos)
{
    if (MovingItself)
        return;
    ProcessUserMessage(message, 0, (LPARAM)pos);
    HelperLinesBarHook();
    if (BarFullScreenAppActive() || AHAnimating || !pos)
        return;
    if (message != WM_WINDOWPOSCHANGING)
        return;
    if (DockToEdge >= 0) {
        pos->x = AppBarData.rc.left;
        pos->y = AppBarData.rc.top;
        pos->cx = AppBarData.rc.right - AppBarData.rc.left;
        pos->cy = AppBarData.rc.bottom - AppBarData.rc.top;
    }
    HWND after = AskWindowAfterTopmost(Owner, window, AlwaysOnTopOrder);
    // A request for HWND_TOPMOST goes through untouched. In other cases SWP_NOZORDER must be
    // cleared too, or the system would ignore the new hwndInsertAfter.
    if (after && pos->hwndInsertAfter != HWND_TOPMOST) {
        pos->hwndInsertAfter = after;
        pos->flags &= ~SWP_NOZORDER;
    }
}

// The volatile timer keeps firing until the bar closes, is hidden or is no longer volatile. Its
// message carries 1, which tells ShouldVolatileBarStayOpen that this is the re-check. The hide
// timer is stopped at its first tick.
void CVarnelMenuObject::OnBarTimer(HWND window, WPARAM id)
{
    if (id == VOLATILE_CLOSE_TIMER_ID) {
        if (IsWindowVisible(window) && Volatile)
            PostMessageA(window, BarMessages.VolitleClose, 1, 0);
        else
            KillTimer(window, VOLATILE_CLOSE_TIMER_ID);
    } else if (id == BAR_HIDE_TIMER_ID) {
        Hide(0);
        KillTimer(window, BAR_HIDE_TIMER_ID);
    }
}

void CVarnelMenuObject::OnMyShowWindow(HWND window, WPARAM wParam, LPARAM lParam)
{
    GetCursorPos(&CursorAtShow);
    if (wParam) {
        ShowWindow(window, SW_SHOWNORMAL);
        // Posted, so it is handled after the owner and the linked popup item have been told below
        // by direct calls.
        PostMessageA(window, BarMessages.MyShowWindow2, wParam, lParam);
        SendMessageA(Owner, BarMessages.MenuObjectShowing, (WPARAM)this, 0);
        if (LinkedPopupItem)
            LinkedPopupItem->ProcessUserMessage(BarMessages.AssociatedPopupShowing, 0, 0);
    } else {
        ShowWindow(window, SW_HIDE);
        SendMessageA(Owner, BarMessages.MenuObjectHiding, (WPARAM)this, 0);
    }
    UpdateThemeTreeLabel(this, Title);
    RefreshEditorBarListStub();
}

int CVarnelMenuObject::HasSystemTraySection()
{
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; ++i) {
        char name[MAX_PATH] = "";
        Sections[i]->GetCustomSectionName(name, sizeof(name));
        if (strcmp(name, "System Tray") == 0)
            return 1;
    }
    return 0;
}

// Returns 1 to stay open and 0 to close. recheck is set only together with 1, when the answer may
// soon change without a new activation message; OnVolitleClose then starts the timer.
int CVarnelMenuObject::ShouldVolatileBarStayOpen(HWND foreground, WPARAM wParam, int* recheck)
{
    *recheck = 0;
    if (IsFileDialogOpen() || BarThemeEditorBusy())
        return 1;
    if (foreground && (GetPropA(foreground, LV_CONFIGDIALOG_PROP) || GetPropA(foreground, LV_NOCLOSEVOLITLE_PROP)))
        return 1;
    HWND root = RootWindowOf(foreground);
    if ((root && GetPropA(root, LV_QVWIDGET_PROP)) || (foreground && GetPropA(foreground, LV_QVWIDGET_PROP))) {
        *recheck = 1;
        return 1;
    }
    if (!foreground) {
        // The foreground is changing hands; the re-check decides.
        if (wParam == 0) {
            *recheck = 1;
            return 1;
        }
        return 0;
    }
    CVarnelMenuObject* front = GetBarFromWindow(foreground);
    if (!front)
        return 0;
    if (front == this)
        return 1;
    // A loop of openers ends the walk as surely as its top does.
    CVarnelMenuObject* b = front;
    // If this bar opened B and B opened C, with C in front, the walk goes from C to B to this bar,
    // which therefore stays open.
    for (int steps = 0; b && b->OpenerItem && steps < 64; ++steps) {
        b = b->OpenerItem->Common_GetBar();
        if (b == this)
            return 1;
    }
    // IsBarAncestorOf gives 0 for related bars, so the comparison turns "related" into "stay
    // open".
    return IsBarAncestorOf(this, front) == 0;
}

void CVarnelMenuObject::OnVolitleClose(HWND window, WPARAM wParam)
{
    if (!Volatile)
        return;
    int recheck = 0;
    if (ShouldVolatileBarStayOpen(GetForegroundWindow(), wParam, &recheck)) {
        if (recheck)
            SetTimer(window, VOLATILE_CLOSE_TIMER_ID, VOLATILE_CLOSE_TIMER_MS, NULL);
        return;
    }
    KillTimer(window, VOLATILE_CLOSE_TIMER_ID);
    if (!LinkedPopupItem && !HiddenUntilHotkey) {
        // A popup bar that an item made: it goes, and the closing goes on up the chain.
        HWND owner = Owner;
        // Owner and opener are copied before Release, because the members must not be read once
        // the reference is given back.
        CVarnelMenuItem* opener = OpenerItem;
        Release();
        RemoveBarObjectOfWindow(window);
        if (opener)
            opener->ProcessUserMessage(BarMessages.MenuObjectClosing, (WPARAM)this, 0);
        PostMessageA(owner, BarMessages.VolitleClose, 0, 0);
        DestroyWindow(window);
        return;
    }
    // A bar with the tray section is hidden later, by OnBarTimer; others are hidden at once. Both
    // keep their object and window for the next showing.
    if (HasSystemTraySection())
        SetTimer(window, BAR_HIDE_TIMER_ID, BAR_HIDE_TIMER_MS, NULL);
    else
        Hide(0);
}
