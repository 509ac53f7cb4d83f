// The bar's user and menu messages: requests of the program, of plug-ins and of other programs,
// the hot key and the Windows key, timers and tooltips. What the bar does not end here goes on
// to its sections.
#include "bar/bar_messages.h"
#include "bar/menu_object.h"

#include <commctrl.h>

#include "app/app_services.h"
#include "bar/bar_environment.h"
#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "bar/sent_message_check.h"
#include "editor/editor_services.h"
#include "skin/item_animator.h"
#include "state/state_messages.h"
#include "support/window_helpers.h"

namespace {

// The registered messages this file answers, registered once.
struct CUserMessages {
    // These numbers are known only at run time, so they are compared in if chains and cannot be
    // switch cases.
    UINT ThemeLoadingDone, ShouldEnableMousehook, HideBarExternal, ReloadSkin, DoAutoHide;
    UINT ShowLeft, ShowTop, ShowRight, ShowBottom;
    UINT MarkBarModified, SetItemState, RedrawItem, RefreshItemIconsBitmaps, RecalcAllItems;
    UINT MakePathRelative, MakePathAbsolute, ReserveCustomTimerID;
    UINT ThemeClosing, OnTopAppShownOrHidden, StatsUpdated, SkinChanging, TaskbarCreated;
    UINT PopupItemClosing, StartTrackingNewItemDelay, UpdateHiddenLayers;
};

// Fills the table on the first call and returns the same one afterwards. Windows gives equal texts
// equal numbers throughout the session, which is how plug-ins and other programs reach the bar
// with them.
const CUserMessages& UserMessages()
{
    static CUserMessages m;
    static int registered = 0;
    if (!registered) {
        registered = 1;
        // Pairs a field with its message text. A new message needs both a field and a row here: a
        // field without a row stays 0 and would match WM_NULL.
        struct Name {
            UINT CUserMessages::*slot;
            const char* text;
        };
        static const Name names[] = {
            {&CUserMessages::ThemeLoadingDone, BARSTR_THEMELOADINGDONE},
            {&CUserMessages::ShouldEnableMousehook, BARSTR_SHOULDENABLEMOUSEHOOK},
            {&CUserMessages::HideBarExternal, BARSTR_HIDEBAREXTERNAL},
            {&CUserMessages::ReloadSkin, BARSTR_RELOADSKIN},
            {&CUserMessages::DoAutoHide, BARSTR_DOAUTOHIDE},
            {&CUserMessages::ShowLeft, BARSTR_AUTOHIDESHOWLEFT},
            {&CUserMessages::ShowTop, BARSTR_AUTOHIDESHOWTOP},
            {&CUserMessages::ShowRight, BARSTR_AUTOHIDESHOWRIGHT},
            {&CUserMessages::ShowBottom, BARSTR_AUTOHIDESHOWBOTTOM},
            {&CUserMessages::MarkBarModified, BARSTR_PLUGIN_MARKBARMODIFIED},
            {&CUserMessages::SetItemState, BARSTR_PLUGIN_SETITEMSTATE},
            {&CUserMessages::RedrawItem, BARSTR_PLUGIN_REDRAWITEM},
            {&CUserMessages::RefreshItemIconsBitmaps, BARSTR_PLUGIN_REFRESHITEMICONSBITMAPS},
            {&CUserMessages::RecalcAllItems, BARSTR_PLUGIN_RECALCALLITEMS},
            {&CUserMessages::MakePathRelative, BARSTR_PLUGIN_MAKEPATHRELATIVE},
            {&CUserMessages::MakePathAbsolute, BARSTR_PLUGIN_MAKEPATHABSOLUTE},
            {&CUserMessages::ReserveCustomTimerID, BARSTR_PLUGIN_RESERVECUSTOMTIMERID},
            {&CUserMessages::ThemeClosing, BARSTR_THEMECLOSINGCHECKMODIFIED},
            {&CUserMessages::OnTopAppShownOrHidden, LVSTR_ONTOPAPPSHOWNORHIDDEN},
            {&CUserMessages::StatsUpdated, BARSTR_STATSUPDATED},
            {&CUserMessages::SkinChanging, BARSTR_SKINCHANGING},
            {&CUserMessages::TaskbarCreated, BARSTR_TASKBARCREATED},
            {&CUserMessages::PopupItemClosing, BARSTR_POPUPITEMCLOSING},
            {&CUserMessages::StartTrackingNewItemDelay, BARSTR_STARTTRACKINGNEWITEMDELAY},
            {&CUserMessages::UpdateHiddenLayers, BARSTR_UPDATEHIDDENLAYERS},
        };
        for (const Name& name : names)
            m.*name.slot = RegisterWindowMessageA(name.text);
        // Registered so that plug-ins get the same number; the bar has nothing to do for it.
        RegisterWindowMessageA(BARSTR_PLUGIN_CREATEFONT);
    }
    return m;
}

// Both ends count as inside: from 100 with length 50 accepts 100 through 150.
int Within(LONG value, LONG from, LONG length) { return value >= from && value <= from + length; }

// Plug-ins pass their output buffers without a size; they are MAX_PATH long by the protocol.
const size_t PLUGIN_PATH_BUFFER_SIZE = MAX_PATH;

// The tooltip takes a plain char pointer and reads it after the handler has returned, so the empty
// text needs static storage.
char EmptyTooltipText[1] = "";

}  // namespace

void CVarnelMenuObject::OnBarActivate()
{
    if (!Window)
        return;
    {
        // The link is held for this block only and ends before the bar is shown or brought out of
        // hiding.
        CForegroundInputLink link(1);
        SetForegroundWindow(Window);
    }
    // An undocked bar that reopens under the mouse gets its popup display first; the plain Show
    // below then runs only if the window is still not visible.
    if (DockToEdge < 0 && bReshowUnderMouse)
        ShowDesktopPopupFromBar(this, NULL);
    if (!IsWindowVisible(Window))
        Show(0);
    if (UseAutohide)
        AutoHide(0, 1);
}

// Brings the bar's topmost state in line with whether a full-screen program is active. Bars that
// are not set to stay on top are left alone.
void CVarnelMenuObject::OnTopAppShownOrHidden(WPARAM wParam)
{
    if (!AlwaysOnTop || !Window)
        return;
    const int fullScreen = BarFullScreenAppActive();
    const int topmost = (GetWindowLongA(Window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // Used when the topmost state already fits: the bar is then raised among its own kind and
    // IsTopmost stays as it is.
    HWND insertAfter = HWND_TOP;
    if (fullScreen && topmost) {
        insertAfter = HWND_NOTOPMOST;
        IsTopmost = 0;
    } else if (!fullScreen && !topmost) {
        insertAfter = HWND_TOPMOST;
        IsTopmost = 1;
    }
    // The change concerns the stacking order alone. SWP_NOSENDCHANGING also keeps
    // WM_WINDOWPOSCHANGING away, so the bar's own handler for it does not take part.
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING;
    // Remembered before the order changes, so that the user's window gets the foreground back
    // afterwards.
    HWND previous = GetForegroundWindow();
    {
        CForegroundInputLink link(1);
        SetWindowPos(Window, insertAfter, 0, 0, 0, 0, flags);
        SetWindowPos(Window, insertAfter, 0, 0, 0, 0, flags);
        // A nonzero wParam asks for more than losing topmost: while a full-screen program is
        // active the bar goes beneath all other windows.
        if (wParam && fullScreen)
            SetWindowPos(Window, HWND_BOTTOM, 0, 0, 0, 0, flags);
        if (previous)
            SetForegroundWindow(previous);
    }
    if (previous)
        SetForegroundWindow(previous);
}

// Animations are put to rest and the alpha is renewed before the sections hear of the change. The
// layout comes last, since it depends on their answers and on the corrected height.
void CVarnelMenuObject::OnSkinChangingMessage(UINT message)
{
    RestItemAnimations();
    UpdateAlpha();
    int needsLayout = 0;
    // The sections receive the address of needsLayout in place of the sender's wParam and can set
    // it. ProcessUserMessage returns right after this method, so they do not get the message a
    // second time with the original parameter.
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->ProcessUserMessage(message, (WPARAM)&needsLayout, 0);
    // The check works on a copy, so LastSize changes only when the height steps really give
    // another value.
    int height = LastSize.cy;
    if (CheckHeightByMultiple(&height, 1) && height != LastSize.cy) {
        LastSize.cy = height;
        UpdatePos();
    }
    if (needsLayout)
        RecalcRects(1, 1);
}

// Returns 1 when the request ends at the bar and 0 when the sections are to see it as well. A path
// request with usable pointers is answered here and still returns 0.
int CVarnelMenuObject::OnPluginRequest(UINT message, WPARAM wParam, LPARAM lParam, int sentHere)
{
    const CUserMessages& m = UserMessages();
    // Any process can send these: an item is only one of this bar's, and a pointer is written
    // through only for a send from this thread, as plug-ins make them.
    CVarnelMenuItem* item = IsAnimatableItem((CVarnelMenuItem*)wParam) ? (CVarnelMenuItem*)wParam : NULL;
    if (message == m.MarkBarModified) {
        SetModified();
    } else if (message == m.SetItemState) {
        // Only the item states: any other number would draw the item blank.
        if (item && lParam >= ITEM_STATE_NORMAL && lParam <= ITEM_STATE_CLICKED)
            item->SetState((unsigned)lParam, 0);
    } else if (message == m.RedrawItem) {
        if (item)
            item->RedrawItem(1);
    } else if (message == m.RefreshItemIconsBitmaps) {
        if (item) {
            // Both images are renewed before the redraw, which would otherwise show the old ones.
            item->RefreshBitmaps();
            item->RefreshIcon();
            item->RedrawItem(1);
        }
    } else if (message == m.RecalcAllItems) {
        RecalcRects(1, 1);
    } else if (message == m.MakePathRelative || message == m.MakePathAbsolute) {
        // Passed on to the plug-in items too, but never with pointers from elsewhere.
        if (!wParam || !lParam || !sentHere)
            return 1;
        if (message == m.MakePathRelative)
            MakePathRelative((const char*)wParam, (char*)lParam, PLUGIN_PATH_BUFFER_SIZE, NULL);
        else
            MakePathAbsolute((const char*)wParam, (char*)lParam, PLUGIN_PATH_BUFFER_SIZE, NULL);
        return 0;
    } else if (message == m.ReserveCustomTimerID) {
        // The new number goes back through the caller's pointer. When that pointer cannot be used,
        // no number is reserved and the request still ends here.
        if (wParam && sentHere)
            *(int*)wParam = ReserveTimerID();
    } else {
        return 0;
    }
    return 1;
}

void CVarnelMenuObject::OnTooltipNeedText(LPARAM lParam)
{
    NMTTDISPINFOA* info = (NMTTDISPINFOA*)lParam;
    // The tool's identifier is the item the tooltip was added for.
    CVarnelMenuItem* item = (CVarnelMenuItem*)info->hdr.idFrom;
    // The identifier is checked against the bar's items before it is read as one, since it is only
    // a number in the notice. The title is handed over without a copy, so it has to stay in place
    // while the tooltip shows it.
    if (item && IsAnimatableItem(item) && item->Title)
        info->lpszText = item->Title;
    else
        info->lpszText = EmptyTooltipText;
}

// Handles a message for the bar first and then lets it fall through to the sections at the end.
// Branches that return early keep it from them, so whether a branch returns decides who else sees
// the message.
LRESULT CVarnelMenuObject::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CUserMessages& m = UserMessages();
    // Taken for every message, so that no record outlives the send it was made for.
    const int sentHere = TakeSendFromThisThread(Window, message, wParam, lParam);

    // Posting lets the current message finish before the bar is activated. A HotkeyId of 0 means
    // there is no hot key and matches nothing.
    if (message == WM_HOTKEY && HotkeyId && wParam == HotkeyId && Window)
        PostMessageA(Window, WM_BARACTIVATE, (WPARAM)this, 0);
    if (message == WM_SHELLHOOK_WINKEY && RespondToWindowsKey && Window)
        PostMessageA(Window, WM_BARACTIVATE, 0, 0);
    // The hot key posts the bar's own address and the Windows key posts 0, which counts only for a
    // bar that responds to that key. The address is compared and not followed, so a foreign value
    // does no more than fail the test.
    if (message == WM_BARACTIVATE && ((CVarnelMenuObject*)wParam == this || (!wParam && RespondToWindowsKey)))
        OnBarActivate();

    if (message == m.ThemeLoadingDone) {
        // The flag is cleared even when a linked popup item keeps the bar hidden, so it acts once.
        if (bWasHiddenOnLastCloseByPopup) {
            bWasHiddenOnLastCloseByPopup = 0;
            if (!LinkedPopupItem)
                Show(0);
        }
        if (AlwaysOnTopOrder > 0) {
            LayoutDirty = 1;
            UpdateToDrawBitmap(NULL, NULL, NULL);
            if (Window)
                SetForegroundWindow(Window);
        }
    } else if (message == m.ShouldEnableMousehook) {
        // A bar without autohide leaves the int untouched and does not write 0, so an answer
        // already set by another bar survives.
        if (UseAutohide && wParam && sentHere)
            *(int*)wParam = 1;
        return 0;
    } else if (message == m.HideBarExternal) {
        HideAsSetting((int)wParam);
        return 0;
    } else if (message == m.ReloadSkin) {
        // The layout is marked dirty only after the new skin is in, so that the recalculation
        // measures with it.
        ReloadSkin(1);
        LayoutDirty = 1;
        RecalcRects(1, 1);
        if (IsDesktopHandlerBar(this))
            UpdateEditorSkinPreview();
    } else if (message == m.DoAutoHide) {
        AutoHide(UseAutohide, 1);
    } else if (message == m.ShowLeft || message == m.ShowTop || message == m.ShowRight || message == m.ShowBottom) {
        // Numbers the edges as AHEdge does: 0 left, 1 top, 2 right, 3 bottom.
        const int edge = message == m.ShowLeft ? 0 : message == m.ShowTop ? 1 : message == m.ShowRight ? 2 : 3;
        POINT cursor;
        GetCursorPos(&cursor);
        // The bar's place is kept relative to its monitor.
        cursor.x -= MonitorOrigin.x;
        cursor.y -= MonitorOrigin.y;
        // Only the position along the edge counts. On a monitor starting at x 1920, a cursor at
        // 2000 becomes 80, which lies along a top bar with LastPos.x 0 and width 400.
        const int along = (edge == 0 || edge == 2) ? Within(cursor.y, LastPos.y, LastSize.cy)
                                                   : Within(cursor.x, LastPos.x, LastSize.cx);
        if (UseAutohide && AHEdge == edge && along)
            AutoHide(0, 1);
    } else if (OnPluginRequest(message, wParam, lParam, sentHere)) {
        return 0;
    } else if (message == m.ThemeClosing) {
        // Grip changes and silent changes are counted as modifications only now, when the theme is
        // about to close.
        if (GripModified || ModifiedSilent)
            Modified = 1;
    } else if (message == m.OnTopAppShownOrHidden) {
        OnTopAppShownOrHidden(wParam);
    } else if (message == m.StatsUpdated) {
        if (bUseActiveWindowsTitle)
            RedrawVarnelWindow();
    } else if (message == m.SkinChanging) {
        OnSkinChangingMessage(message);
        return 0;
    } else if (message == m.TaskbarCreated) {
        // Explorer announces a new taskbar with this message, and appbar registrations with the
        // previous one are gone. The flag has to be cleared before the position is worked out
        // again.
        AppBarRegistered = 0;
        UpdatePos();
    } else if (message == WM_NOTIFY) {
        // The notice carries a pointer: only the bar's own tooltip, sending from this thread.
        if (!lParam || !sentHere)
            return 0;
        const NMHDR* header = (const NMHDR*)lParam;
        if (ToolTipWindow && header->hwndFrom == ToolTipWindow && header->code == TTN_NEEDTEXTA)
            OnTooltipNeedText(lParam);
    } else if (message == WM_TIMER) {
        if (Animator)
            Animator->OnTimer((UINT)wParam);
    } else if (message == m.PopupItemClosing) {
        // The address is only compared, so the closing item is not touched; forgetting it keeps
        // OpenerItem from pointing at an item that is going away.
        if ((CVarnelMenuItem*)wParam == OpenerItem)
            OpenerItem = NULL;
    } else if (message == m.StartTrackingNewItemDelay) {
        // The item may have been destroyed since the message was sent, so it is looked up among
        // the bar's live items before use. Tracking starts only when the item opens no menu of its
        // own.
        CVarnelMenuItem* item = (CVarnelMenuItem*)wParam;
        if (item && IsLiveItemOfBar(item)) {
            RedrawVarnelWindow();
            if (!item->TrackPopupMenu(0))
                StartTracking(item, 0);
        }
    } else if (message == m.UpdateHiddenLayers) {
        UpdateHiddenLayers();
    }

    // The sections fill the array from the front, so the first empty slot ends the loop.
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->ProcessUserMessage(message, wParam, lParam);
    return 0;
}

LRESULT CVarnelMenuObject::ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The hover display follows the pointer while a menu of the bar is open.
    if (message == WM_ENTERIDLE)
        ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
    // Every menu message reaches all sections, the idle notice included, after the bar has updated
    // its hover display.
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->ProcessMenuMessage(message, wParam, lParam);
    return 0;
}
