// Mouse, menu and user messages of a section: presses open popups, releases run items, the scroll
// arrows and the overflow menu, Shift-drags of items.
#include "bar/bar_messages.h"
#include "bar/section/menu_section.h"

#include "app/app_services.h"
#include "bar/bar_list.h"
#include "bar/item/item_drag_start.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/section_input_seams.h"
#include "kinds/icon_menu.h"

namespace {

// Set by a double click: the release that follows runs OnDblClick instead of OnClick. One for
// the whole process, as a double click reaches every section.
int DoubleClickPending = 0;

UINT TrackMenuForReal(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    // Without the foreground the menu would stay open when the user clicks elsewhere.
    if (owner)
        SetForegroundWindow(owner);
    const UINT command = (UINT)TrackPopupMenu(menu, flags, x, y, 0, owner, NULL);
    if (owner)
        PostMessageA(owner, WM_NULL, 0, 0);
    return command;
}

int DetectDragForReal(HWND window, POINT screen)
{
    // DragDetect waits for the next mouse message; with the button already up that could be
    // long after the press, so a released button is no drag.
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if (GetAsyncKeyState(button) >= 0)
        return 0;
    return DragDetect(window, screen) ? 1 : 0;
}

int AskUserForReal(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

int IsBusy(CVarnelMenuObject* bar) { return bar->Moving || bar->ResizeHandle || IsBarDragActive(); }

const char* ItemText(CVarnelMenuItem* item)
{
    if (item->DisplayTitle)
        return item->DisplayTitle;
    return item->Title ? item->Title : "";
}

// The icon an overflow entry shows: the item's own, loaded or asked for when it has none yet.
HICON OverflowEntryIcon(CVarnelMenuItem* item)
{
    if (!item->hIcon)
        item->RefreshIcon();
    if (!item->hIcon && item->IconByCallback)
        item->hIcon = item->IconCallback(1);
    return item->hIcon ? CopyIcon(item->hIcon) : NULL;
}

}  // namespace

const CSectionInputSeams g_DefaultSectionInputSeams = {TrackMenuForReal, DetectDragForReal, StartItemDragDrop,
                                                       AskUserForReal};
CSectionInputSeams g_SectionInputSeams = g_DefaultSectionInputSeams;

int CVarnelMenuSection::ProcessMouseMessage(UINT message, WPARAM, LPARAM, POINT pt, int* pResult)
{
    if (Properties.IsHidden || !Bar)
        return 0;
    CVarnelMenuObject* bar = Bar;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        DoubleClickPending = message == WM_LBUTTONDBLCLK;
        if (IsBusy(bar) || !PtInRect(&InnerRect, pt))
            return 0;
        CVarnelMenuItem* item = HitTestItems(pt);
        if (!item)
            return 0;
        if (item == LeftArrowItem) {
            ArrowL(1);
            return 1;
        }
        if (item == RightArrowItem) {
            ArrowR(1);
            return 1;
        }
        if (item == OverflowItem) {
            ShowOverflowMenu();
            return 1;
        }
        if (GetKeyState(VK_SHIFT) < 0 && DetectDragAtCursor(bar->Window, 0, 0)) {
            DragItem(item);
            return 1;
        }
        if (IsBarDragActive())
            return 1;
        int tracked = 0;
        if (!DoubleClickPending) {
            const int opened = item->TrackPopupMenu(0);
            if (!bar->IsLiveItemOfBar(item))
                return 1;
            if (opened) {
                SuppressBarDragEnd();
                bar->StartClickIgnoreDelay();
            }
            if (!DoubleClickPending) {
                bar->StartTracking(item, 0);
                RedrawSection();
                tracked = 1;
            }
        }
        if (!tracked && item->TrackPopupMenuDoubleClick()) {
            if (!bar->IsLiveItemOfBar(item))
                return 1;
            SuppressBarDragEnd();
            bar->StartClickIgnoreDelay();
            bar->StartTracking(item, 0);
            RedrawSection();
        }
        // Items that would rather be clicked than dragged run on the press itself.
        if (message == WM_LBUTTONDOWN && bar->IsLiveItemOfBar(item) && item->TryNoAltDrag() &&
            !DetectDragAtCursor(bar->Window, 0, 0) && !IsBarDragActive() && bar->Window)
            SendMessageA(bar->Window, WM_LBUTTONUP, 0, 0);
        return 1;
    }
    case WM_LBUTTONUP: {
        if (IsBusy(bar) || !PtInRect(&InnerRect, pt))
            return 0;
        CVarnelMenuItem* item = HitTestItems(pt);
        if (!item)
            return 0;
        const int wasDouble = DoubleClickPending;
        DoubleClickPending = 0;
        // The arrows and the overflow item act on the press; their release runs nothing.
        if (item == LeftArrowItem || item == RightArrowItem || item == OverflowItem)
            return 1;
        if (wasDouble)
            item->OnDblClick();
        else
            item->OnClick();
        if (!bar->IsLiveItemOfBar(item))
            return 1;
        item->SetState(ITEM_STATE_CLICKED, 0);
        item->SetState(item->IsMouseReallyOver() ? ITEM_STATE_MOUSEOVER : ITEM_STATE_NORMAL, 0);
        item->RedrawItem(0);
        bar->ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
        return 1;
    }
    case WM_RBUTTONUP: {
        if (!PtInRect(&InnerRect, pt))
            return 0;
        CVarnelMenuItem* item = HitTestSection(pt);
        if (!item)
            return 0;
        item->OnRClick(pResult);
        return 1;
    }
    case WM_CONTEXTMENU:
        if (OverflowMenu && OverflowMenuHandle)
            OnOverflowContextMenu();
        return 0;
    }
    return 0;
}

void CVarnelMenuSection::DragItem(CVarnelMenuItem* item)
{
    CVarnelMenuObject* bar = Bar;
    item->SetState(ITEM_STATE_SELECTED, 0);
    item->RedrawItem(0);
    g_SectionInputSeams.DragItem(bar, item);
    // A drop may have moved the item to another bar or removed it.
    const int alive = IsLiveItem(item);
    if (alive)
        item->SetState(ITEM_STATE_NORMAL, 0);
    if (GetBarFromWindow(bar->Window) == bar)
        bar->ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
    if (alive)
        item->RedrawItem(0);
}

void CVarnelMenuSection::ShowOverflowMenu()
{
    // One overflow menu at a time: the menu's modal loop lets further presses through.
    if (OverflowMenu || !Bar || !Bar->Window || !OverflowItem)
        return;
    CVarnelMenuObject* bar = Bar;
    CIconMenu* menu = new CIconMenu();
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        CVarnelMenuItem* item = Items[i];
        if (!item->IsItemHiddenNeedsScrolling())
            continue;
        IconMenuRecord record;
        record.ImageIndex = -1;
        record.Icon = OverflowEntryIcon(item);
        // Items with a menu of their own open it when chosen, so their entries stay choosable
        // (an entry with a submenu could never be chosen).
        record.Submenu = 0;
        record.Data = item;
        if (!menu->AppendItem(ItemText(item), &record) && record.Icon)
            DestroyIcon(record.Icon);
    }
    menu->AttachOwnerWindow(bar->Window);
    OverflowMenu = menu;
    OverflowMenuHandle = menu->GetMenu();
    RECT window, rect;
    GetWindowRect(bar->Window, &window);
    OverflowItem->GetRealItemRect(&rect);
    const UINT chosen = g_SectionInputSeams.TrackMenu(OverflowMenuHandle, TPM_RETURNCMD | TPM_NONOTIFY,
                                                      window.left + rect.right, window.top + rect.bottom,
                                                      bar->Window);
    CVarnelMenuItem* item = NULL;
    if (chosen) {
        if (IconMenuRecord* record = menu->FindItemData(OverflowMenuHandle, chosen, 0, 0))
            item = (CVarnelMenuItem*)record->Data;
    }
    menu->DetachOwnerWindow();
    delete menu;
    OverflowMenu = NULL;
    OverflowMenuHandle = NULL;
    // The item may have gone while the menu was open.
    if (!item || !bar->IsLiveItemOfBar(item))
        return;
    if (!item->TrackPopupMenu(0) && bar->IsLiveItemOfBar(item))
        item->OnClick();
}

void CVarnelMenuSection::OnOverflowContextMenu()
{
    POINT cursor;
    GetCursorPos(&cursor);
    const int count = GetMenuItemCount(OverflowMenuHandle);
    for (int i = 0; i < count; i++) {
        RECT rect;
        if (!GetMenuItemRect(Bar->Window, OverflowMenuHandle, (UINT)i, &rect) || !PtInRect(&rect, cursor))
            continue;
        IconMenuRecord* record = OverflowMenu->FindItemData(OverflowMenuHandle, (UINT_PTR)i, 1, 0);
        CVarnelMenuItem* item = record ? (CVarnelMenuItem*)record->Data : NULL;
        if (item && Bar->IsLiveItemOfBar(item)) {
            int result = 1;
            item->OnRClick(&result);
        }
        return;
    }
}

int CVarnelMenuSection::DetectDragAtCursor(HWND window, int, int)
{
    POINT cursor;
    GetCursorPos(&cursor);
    return g_SectionInputSeams.DetectDrag(window, cursor);
}

LRESULT CVarnelMenuSection::ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CVarnelMenuItem* open = Bar ? Bar->PopupOpenItem : NULL;
    if (!open)
        return 0;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        if (Items[i] == open)
            return Items[i]->ProcessMenuMessage(message, wParam, lParam);
    }
    return 0;
}

LRESULT CVarnelMenuSection::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT themeClosing = RegisterWindowMessageA(BARSTR_THEMECLOSINGCHECKMODIFIED);
    // Every item hears the notices, scrolled out or not: an item that missed "its bar closed"
    // would keep a pointer to a deleted bar.
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->ProcessUserMessage(message, wParam, lParam);
    if (!Bar)
        return 0;
    if (message == WM_TIMER) {
        if (wParam == (WPARAM)TransitionTimerId && TransitionRunning)
            UpdateTransitions();
        if (Bar->ArrowRepeat[0] && wParam == (WPARAM)Bar->ArrowRepeat[0] && Bar->ArrowRepeat[1] && !Bar->Moving)
            OnArrowRepeatTimer();
    } else if (message == themeClosing) {
        if (Properties.IsHidden != IsHiddenAtLoad)
            Bar->SetModified();
    }
    return 0;
}

CVarnelMenuItem* CVarnelMenuSection::HitTestSection(POINT pt)
{
    for (int i = FirstVisible > 0 ? FirstVisible : 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        RECT rect;
        Items[i]->GetRealItemRect(&rect);
        if (PtInRect(&rect, pt))
            return Items[i];
    }
    return NULL;
}

CVarnelMenuItem* CVarnelMenuSection::HitTestItems(POINT pt)
{
    if (CVarnelMenuItem* item = HitTestSection(pt))
        return item;
    CVarnelMenuItem* const builtIn[] = {LeftArrowItem, RightArrowItem, OverflowItem};
    for (CVarnelMenuItem* item : builtIn) {
        if (!item)
            continue;
        RECT rect;
        item->GetRealItemRect(&rect);
        if (PtInRect(&rect, pt))
            return item;
    }
    return NULL;
}
