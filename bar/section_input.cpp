// Mouse, menu and user messages of a section and its part of the context menu.
#include "bar/menu_section.h"

#include "app/bar_drag.h"
#include "bar/menu_item.h"
#include "bar/menu_object.h"

namespace {

// Set by a double click: the release that follows runs OnDblClick instead of OnClick.
int DoubleClickPending = 0;

}  // namespace

// Returns 1 when the section has used the message and 0 when it has not. The left button is
// ignored while the bar is moved, resized or dragged; the right button is not.
int CVarnelMenuSection::ProcessMouseMessage(UINT message, WPARAM, LPARAM, POINT pt, int* pResult)
{
    if (Properties.IsHidden || !Bar)
        return 0;
    const int busy = Bar->Moving || Bar->ResizeHandle || IsBarDragActive();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Set before the early returns, so each new press replaces a flag left by a release that
        // never reached an item.
        DoubleClickPending = message == WM_LBUTTONDBLCLK;
        if (busy || !PtInRect(&InnerRect, pt))
            return 0;
        CVarnelMenuItem* item = HitTestItems(pt);
        if (!item)
            return 0;
        // Opening a menu can run code that removes the item or this section, so the bar is kept in
        // a local and asked whether the item still lives before it is touched again.
        CVarnelMenuObject* bar = Bar;
        int opened = DoubleClickPending ? item->TrackPopupMenuDoubleClick() : item->TrackPopupMenu(0);
        if (!bar->IsLiveItemOfBar(item))
            return 1;
        if (opened) {
            SuppressBarDragEnd();
            bar->StartClickIgnoreDelay();
        }
        // A double click that opened nothing starts no tracking, leaving the release to run
        // OnDblClick.
        if (!DoubleClickPending || opened)
            bar->StartTracking(item, 0);
        return 1;
    }
    case WM_LBUTTONUP: {
        if (busy || !PtInRect(&InnerRect, pt))
            return 0;
        CVarnelMenuItem* item = HitTestItems(pt);
        if (!item)
            return 0;
        CVarnelMenuObject* bar = Bar;
        if (DoubleClickPending)
            item->OnDblClick();
        else
            item->OnClick();
        DoubleClickPending = 0;
        // The click may have removed the item too; the message still counts as used.
        if (!bar->IsLiveItemOfBar(item))
            return 1;
        item->SetState(9, 0);
        item->SetState(CVarnelMenuObject::IsCursorOverItem(item) ? 7 : 6, 0);
        item->RedrawItem(0);
        bar->ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
        return 1;
    }
    case WM_RBUTTONUP: {
        if (!PtInRect(&InnerRect, pt))
            return 0;
        if (CVarnelMenuItem* item = HitTestItems(pt))
            item->OnRClick(pResult);
        return 1;
    }
    }
    return 0;
}

LRESULT CVarnelMenuSection::ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->ProcessMenuMessage(message, wParam, lParam);
    return 0;
}

LRESULT CVarnelMenuSection::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->ProcessUserMessage(message, wParam, lParam);
    return 0;
}

HMENU CVarnelMenuSection::InitContextMenu(HMENU) { return NULL; }

// Clearing the handle makes a second call harmless.
void CVarnelMenuSection::UnInitContextMenu()
{
    if (ContextSubmenu)
        DestroyMenu(ContextSubmenu);
    ContextSubmenu = NULL;
}

int CVarnelMenuSection::DoContextMenuCommand(int) { return 0; }

// Returns the first match in item order. PtInRect leaves out the right and bottom edges, so with
// items at 0-50 and 50-90, x 50 belongs to the second.
CVarnelMenuItem* CVarnelMenuSection::HitTestItems(POINT pt)
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        RECT rect;
        Items[i]->GetRealItemRect(&rect);
        if (PtInRect(&rect, pt))
            return Items[i];
    }
    return NULL;
}
