// Mouse input of the bar window: the item under the pointer, tracking the item whose popup is
// open, the hover-delay popup, the right-button menus, and passing the rest to the sections.
// Moves, resizes and grip drags come first (bar_mouse_drag.cpp).
#include "bar/menu_object.h"

#include "app/app_services.h"
#include "bar/bar_link_menu.h"
#include "bar/bar_list.h"
#include "bar/drag_drop_object.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"

namespace {

void SetItemState(CVarnelMenuItem* item, int state)
{
    // Mouse moves arrive in quick succession, so an unchanged state must not cause another redraw.
    if (!item || item->State == state)
        return;
    item->SetState((unsigned)state, 0);
    item->RedrawItem(0);
}

}  // namespace


// Stores the end of the delay, not its start: at tick 1000 it becomes 1165, in milliseconds.
void CVarnelMenuObject::StartClickIgnoreDelay() { ClickIgnoreUntil = GetTickCount() + 165; }

int CVarnelMenuObject::StartTracking(CVarnelMenuItem* item, int bHold)
{
    if (!item)
        return 0;
    // The former item is let go first, so a bar tracks at most one item.
    if (TrackedItem)
        EndTracking(TrackedItem);
    TrackedItem = PopupOpenItem = item;
    item->SetState(ITEM_STATE_SELECTED, 0);
    HoverTracking = 0;
    TrackingHeld = bHold;
    return 1;
}

// Ends tracking only if the item is the tracked one, and otherwise returns 0. It runs a nested
// mouse move before returning, so the bar's hover state may have changed when the caller
// continues.
int CVarnelMenuObject::EndTracking(CVarnelMenuItem* item)
{
    if (!item || item != TrackedItem)
        return 0;
    // A held item may have a menu open; WM_CANCELMODE makes the window's default handling close
    // it.
    if (TrackingHeld && Window)
        SendMessageA(Window, WM_CANCELMODE, 0, 0);
    // Cleared before the nested move below, which would otherwise find the item still tracked and
    // try to end it again.
    TrackedItem = NULL;
    TrackingHeld = 0;
    item->SetState(item->IsMouseReallyOver() ? ITEM_STATE_MOUSEOVER : ITEM_STATE_NORMAL, 0);
    if (item->Bar)
        item->Bar->ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
    return 1;
}

// Returns the first visible volatile bar that was opened by, or is linked to, an item of the given
// bar; NULL when there is none.
CVarnelMenuObject* CVarnelMenuObject::FindOpenChildPopupBar(CVarnelMenuObject* bar)
{
    if (!bar)
        return NULL;
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        CVarnelMenuObject* other = GetBarFromWindow(window);
        if (!other || !other->Volatile || !IsWindowVisible(window))
            continue;
        if ((other->OpenerItem && other->OpenerItem->Bar == bar) ||
            (other->LinkedPopupItem && other->LinkedPopupItem->Bar == bar))
            return other;
    }
    return NULL;
}

void CALLBACK CVarnelMenuObject::ItemHoverDelayTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    // Windows timers repeat, so this one is stopped at its first tick.
    KillTimer(window, id);
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar)
        return;
    CVarnelMenuItem* item = bar->HoverDelayItem;
    bar->HoverDelayItem = NULL;
    // During an item drag the drag's own hover timer opens popups.
    if (GetDragDropObject()->IsInInternalDragDrop())
        return;
    // The item may have been removed during the delay, so IsLiveItemOfBar must stay ahead of the
    // tests that read from it. A negative delay means no hover popup.
    if (!item || !bar->IsLiveItemOfBar(item) || !item->Section || bar->Moving || item->GetPopupDelay() < 0)
        return;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(window, &pt);
    // Tests the pointer again, since another item or none may lie under it by now.
    if (item->Section->HitTestItems(pt) != item)
        return;
    // The item names the key that must be held for its hover popup (the left button for most).
    const int key = item->GetPopupRequiredKeys();
    // GetKeyState is negative while the key is down. The key isn't needed once a popup of this bar
    // is open, so the user can glide from one popup to the next.
    if (key && !FindOpenChildPopupBar(bar) && GetKeyState(key) >= 0)
        return;
    item->TrackPopupMenu(1);
}

// Finds the item under the pointer, moves or suspends tracking to match, then updates the
// highlight and the hover delay. Leaving the window counts as being over no item.
void CVarnelMenuObject::TrackHoveredItem(UINT message, POINT client)
{
    CVarnelMenuItem* old = HoveredItem;
    CVarnelMenuItem* hovered = NULL;
    if (message != WM_MOUSELEAVE) {
        for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i] && !hovered; i++)
            hovered = Sections[i]->HitTestItems(client);
    }
    // Stored before tracking changes, because the nested move run by EndTracking compares against
    // it.
    HoveredItem = hovered;
    const int leftDown = GetKeyState(VK_LBUTTON) < 0;
    if (TrackedItem) {
        if (hovered && hovered != TrackedItem && (leftDown || hovered->GetPopupMenu())) {
            CVarnelMenuItem* tracked = TrackedItem;
            EndTracking(tracked);
            tracked->RedrawItem(0);
            if (hovered->GetPopupMenu()) {
                // Its menu opens once this move is handled, from the bar's message.
                static const UINT delayed = RegisterWindowMessageA(BARSTR_STARTTRACKINGNEWITEMDELAY);
                PostMessageA(Window, delayed, (WPARAM)hovered, 0);
                // Leaves before the highlight step. HoveredItem already names the new item, so the
                // next move takes the "same item" path, which highlights it if it is still in the
                // normal state.
                return;
            }
            StartTracking(hovered, 0);
        } else if (!hovered && !TrackingHeld) {
            CVarnelMenuItem* tracked = TrackedItem;
            EndTracking(tracked);
            TrackedItem = NULL;
            // The pointer left the items during a press; this lets tracking resume if it enters
            // one with the button still down.
            HoverTracking = 1;
            tracked->RedrawItem(0);
        }
    } else if (HoverTracking) {
        if (!leftDown) {
            HoverTracking = 0;
        } else if (hovered) {
            StartTracking(hovered, hovered->GetPopupMenu() != NULL);
            hovered->RedrawItem(0);
        }
    }
    // Staying on the same item doesn't restart the hover delay, so the time counts from when the
    // pointer entered.
    if (hovered == old) {
        if (hovered && hovered->State == ITEM_STATE_NORMAL)
            SetItemState(hovered, ITEM_STATE_MOUSEOVER);
        return;
    }
    KillTimer(Window, HOVER_DELAY_TIMER_ID);
    HoverDelayItem = NULL;
    if (old && old != TrackedItem)
        SetItemState(old, ITEM_STATE_NORMAL);
    if (hovered && hovered != TrackedItem)
        SetItemState(hovered, ITEM_STATE_MOUSEOVER);
    if (hovered) {
        const int delay = hovered->GetPopupDelay();
        // A delay of 0 is valid and still goes through the timer, so the popup opens after this
        // message is done.
        if (delay >= 0) {
            HoverDelayItem = hovered;
            SetTimer(Window, HOVER_DELAY_TIMER_ID, (UINT)delay, ItemHoverDelayTimerProc);
        }
    }
}

void CVarnelMenuObject::OnRightButtonUp(POINT client)
{
    CVarnelMenuObject* source = LinkSourceBar;
    if (source == this)
        source = LinkSourceBar = NULL;
    CVarnelMenuSection* section = NULL;
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i] && !section; i++) {
        if (PtInRect(&Sections[i]->SectionRect, client))
            section = Sections[i];
    }
    CVarnelMenuItem* item = section ? section->HitTestItems(client) : NULL;
    // Pressing on one titled bar and releasing on another opens the link menu; a release on the
    // same bar, or a source without a title, opens the edit menu.
    if (!source || !source->Title[0]) {
        ShowBarEditMenu(this, section, item);
    } else {
        source->AddRef();
        ShowPopupItemLinkMenu(source, item);
        source->Release();
    }
}

// Takes the position from the cursor, not from the message, so the program can send a move with 0,
// 0 to refresh the hover state. Order matters: drags first, then tracking, then the sections, and
// the right-button menu last.
void CVarnelMenuObject::ProcessMouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsBarDragActive() || !Window)
        return;
    POINT screen;
    GetCursorPos(&screen);
    if (message == WM_MOUSEMOVE) {
        if (!IsDesktopHandlerBar(this))
            LastHoveredBar = this;
        // A bar that appears under a resting pointer ignores moves until the pointer leaves the
        // spot it had at that time.
        if (!MovedSinceShow) {
            if (screen.x == CursorAtShow.x && screen.y == CursorAtShow.y)
                return;
            MovedSinceShow = 1;
        }
        if (LinkDragActive)
            return;
        // The program's own moves carry 0, 0 and never reveal an autohidden bar.
        if (wParam || lParam) {
            AHMouseEntered = 1;
            if (AHHidden)
                AutoHide(0, 1);
        }
    }
    POINT client = screen;
    ScreenToClient(Window, &client);

    // Copied now because a release clears both flags inside the next call; comparing afterwards
    // shows that a drag has just ended.
    const int wasMoving = Moving, wasResizing = ResizeHandle;
    if (ProcessMouseMessage_Flexible(message, wParam, lParam)) {
        if (message == WM_LBUTTONUP)
            MouseMoveState = 0;
        return;
    }
    // The release that ended a move or a resize is no click: the sections see the drag running.
    const int moveEnded = wasMoving && !Moving;
    const int resizeEnded = wasResizing && !ResizeHandle;
    if (moveEnded)
        Moving = 1;
    // Any nonzero value will do as the flag; the zone that was dragged isn't restored.
    if (resizeEnded)
        ResizeHandle = 1;

    // A held item stays tracked through the release, so its popup isn't ended by it.
    if ((message == WM_LBUTTONUP || message == BarMessages.LButtonUpBad) && !HoverTracking) {
        if (TrackedItem && !TrackingHeld) {
            CVarnelMenuItem* item = TrackedItem;
            EndTracking(item);
            TrackedItem = NULL;
            item->RedrawItem(0);
        }
    } else if (message == WM_LBUTTONUP || message == BarMessages.LButtonUpBad) {
        HoverTracking = 0;
    }

    if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_MOUSELEAVE)
        TrackHoveredItem(message, client);

    if (message == WM_RBUTTONDOWN)
        LinkSourceBar = IsDesktopHandlerBar(this) ? NULL : this;

    if (message == WM_RBUTTONUP) {
        // Makes the moves that arrive while a menu is open return early, until it is cleared
        // below.
        LinkDragActive = 1;
        CursorChangeRequested = 1;
        SmartSetCursor(IDC_ARROW);
    }
    int menuAllowed = 1;
    // The sections share menuAllowed and can clear it to keep the bar's menu from opening.
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->ProcessMouseMessage(message, wParam, lParam, client, &menuAllowed);

    if (moveEnded)
        Moving = 0;
    if (resizeEnded) {
        ResizeHandle = 0;
        UpdatePos();
    }

    if (message == WM_RBUTTONUP) {
        // The bar may be closed by a command of its menu; it lives until this release is done.
        AddRef();
        if (menuAllowed)
            OnRightButtonUp(client);
        // Whatever took the release, the right-button gesture is over.
        LinkSourceBar = NULL;
        LinkDragActive = 0;
        // Refreshes the hover state after the menu; it must follow the clearing of LinkDragActive,
        // which would make this move return early.
        ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
        Release();
        return;
    }
    if (message == WM_LBUTTONUP)
        MouseMoveState = 0;
}

// Compares addresses and never reads through the pointer, so the item may already be deleted. Both
// lists end at their first NULL entry.
int CVarnelMenuObject::IsLiveItemOfBar(CVarnelMenuItem* item)
{
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        for (int j = 0; j < MAX_SECTION_ITEMS && Sections[i]->Items[j]; j++)
            if (Sections[i]->Items[j] == item)
                return 1;
    return 0;
}
