// Where the popup item puts the bars it opens: its own child bar beside or below the item, and
// the block of bars it names moved as one next to the item.
#include "bar/item/menu_item_popup.h"

#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "skin/skin_data.h"

namespace {

// Works out where the bars opened by an item go on their monitor and moves them there.
// PlaceLayerNextToItem measures a group of bars in one walk, has ComputeLayerOffset choose a shift
// for the group, and applies it to the members in a second walk. CalcPopupPosition places the
// single child bar, through ComputeLayerOffset when PopupDirection is 1 to 9 and through
// ComputePopupPlacement otherwise. Both compute functions depend on their arguments alone and work
// in monitor coordinates, so bar rectangles are first shifted by the monitor's origin.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The bar's window rectangle in the coordinates of its monitor.
RECT BarRectOnMonitor(CVarnelMenuObject* bar)
{
    RECT rect = {0, 0, 0, 0};
    if (bar && bar->Window)
        GetWindowRect(bar->Window, &rect);
    // A window at x 2000 on a monitor that starts at 1920 gets left = 80.
    if (bar)
        OffsetRect(&rect, -bar->MonitorOrigin.x, -bar->MonitorOrigin.y);
    return rect;
}

RECT MonitorScreen(CVarnelMenuObject* bar)
{
    // The system is asked only when the bar knows no size of its monitor.
    if (bar && bar->MonitorSize.cx > 0 && bar->MonitorSize.cy > 0)
        return RECT{0, 0, bar->MonitorSize.cx, bar->MonitorSize.cy};
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The monitor's work area in the coordinates of that monitor.
RECT MonitorWorkArea(CVarnelMenuObject* bar)
{
    // The full screen stands in when the monitor cannot be queried. Otherwise rcWork is shifted:
    // 1920 to 3840 on a monitor starting at 1920 becomes 0 to 1920.
    RECT work = MonitorScreen(bar);
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (bar && bar->Monitor && GetMonitorInfoA(bar->Monitor, &info)) {
        work = info.rcWork;
        OffsetRect(&work, -info.rcMonitor.left, -info.rcMonitor.top);
    }
    return work;
}

// State shared by the two walks of PlaceLayerNextToItem: layer and item choose the members, the
// first walk fills rect and found, and the second reads offset. A layer of 0 or more selects by
// AlwaysOnTopOrder, a negative one by the item's associated bars.
struct LayerBlock {
    int layer;
    CVarnelMenuItem_Popup* item;
    RECT rect;
    int found;
    LayerOffset offset;
};

int BelongsToBlock(HWND window, LayerBlock* block)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar)
        return 0;
    if (block->layer >= 0)
        return bar->AlwaysOnTopOrder == block->layer;
    return block->item->IsAssociatedBar(window);
}

int LayerBoundsProc(HWND window, LPARAM param)
{
    LayerBlock* block = (LayerBlock*)param;
    if (!BelongsToBlock(window, block))
        return 1;
    const RECT r = BarRectOnMonitor(GetBarFromWindow(window));
    // The first member is taken as it is; merging it with the initial zero rectangle would stretch
    // the block to the origin. Bars from 100 to 200 and 210 to 300 give 100 to 300.
    if (!block->found) {
        block->rect = r;
    } else {
        block->rect.left = r.left < block->rect.left ? r.left : block->rect.left;
        block->rect.top = r.top < block->rect.top ? r.top : block->rect.top;
        block->rect.right = r.right > block->rect.right ? r.right : block->rect.right;
        block->rect.bottom = r.bottom > block->rect.bottom ? r.bottom : block->rect.bottom;
    }
    block->found = 1;
    return 1;
}

int MoveLayerBarProc(HWND window, LPARAM param)
{
    LayerBlock* block = (LayerBlock*)param;
    if (!BelongsToBlock(window, block))
        return 1;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    RECT r = BarRectOnMonitor(bar);
    // The growth flags are off while SetPos runs. Afterwards -1 in the offset keeps the bar's old
    // flag, and 0 or 1 replaces it.
    const int oldLeft = bar->ResizingMovingLeft, oldUp = bar->ResizingMovingUp;
    bar->ResizingMovingLeft = bar->ResizingMovingUp = 0;
    if (block->offset.dx || block->offset.dy) {
        OffsetRect(&r, block->offset.dx, block->offset.dy);
        bar->SetPos(r.left, r.top, Width(r), Height(r), NULL, 0, 0, 0);
    }
    bar->ResizingMovingLeft = block->offset.growsLeft >= 0 ? block->offset.growsLeft : oldLeft;
    bar->ResizingMovingUp = block->offset.growsUp >= 0 ? block->offset.growsUp : oldUp;
    return 1;
}

}  // namespace

LayerOffset ComputeLayerOffset(const RECT& I, const RECT& block, const RECT& S, int vertical, int direction)
{
    LayerOffset out = {0, 0, -1, -1};
    const int w = Width(block), h = Height(block);
    if (direction >= 1 && direction <= 4)
        vertical = 0;
    else if (direction >= 5 && direction <= 8)
        vertical = 1;
    if (direction == 9) {
        // On a 1920 by 1080 screen a 200 by 100 block gets its left at 860 and its top at 490; the
        // growth flags stay -1.
        out.dx = (Width(S) - w) / 2 - block.left;
        out.dy = (Height(S) - h) / 2 - block.top;
        return out;
    }
    const int itemCentreX = (I.left + I.right) / 2, itemCentreY = (I.top + I.bottom) / 2;
    const int screenCentreX = (S.left + S.right) / 2, screenCentreY = (S.top + S.bottom) / 2;
    if (vertical) {
        const int fitsLeft = I.left - w >= S.left, fitsRight = I.right + w <= S.right;
        int left;
        if (direction == 5 || direction == 6)
            left = fitsLeft;
        else if (direction == 7 || direction == 8)
            left = !fitsRight;
        else
            left = fitsRight ? 0 : fitsLeft ? 1 : itemCentreX > screenCentreX;
        out.dx = left ? I.left - block.right : I.right - block.left;
        out.growsLeft = left;
        const int fitsDown = I.top + h <= S.bottom, fitsUp = I.bottom - h >= S.top;
        int bottoms;
        if (direction == 5 || direction == 7)
            bottoms = !fitsDown;
        else if (direction == 6 || direction == 8)
            bottoms = fitsUp;
        else
            bottoms = fitsDown ? 0 : fitsUp ? 1 : itemCentreY <= screenCentreY;
        out.dy = bottoms ? I.bottom - block.bottom + 1 : I.top - block.top;
        out.growsUp = bottoms;
    } else {
        const int fitsAbove = I.top - h >= S.top, fitsBelow = I.bottom + h <= S.bottom;
        int above;
        if (direction == 1 || direction == 2)
            above = fitsAbove;
        else if (direction == 3 || direction == 4)
            above = !fitsBelow;
        else
            above = fitsBelow ? 0 : fitsAbove ? 1 : itemCentreY > screenCentreY;
        out.dy = above ? I.top - block.bottom : I.bottom - block.top;
        out.growsUp = above;
        const int fitsRightward = I.left + w <= S.right, fitsLeftward = I.right - w >= S.left;
        int rights;
        if (direction == 1 || direction == 3)
            rights = !fitsRightward;
        else if (direction == 2 || direction == 4)
            rights = fitsLeftward;
        else
            rights = fitsRightward ? 0 : fitsLeftward ? 1 : itemCentreX <= screenCentreX;
        out.dx = rights ? I.right - block.right : I.left - block.left;
        out.growsLeft = rights;
    }
    return out;
}

void CVarnelMenuItem::PlaceLayerNextToItem(int layer, int direction)
{
    // Only a popup item has associated bars and can align them with its bar.
    CVarnelMenuItem_Popup* popup = dynamic_cast<CVarnelMenuItem_Popup*>(this);
    // Without a popup item a negative layer cannot choose members, as BelongsToBlock would ask a
    // NULL item.
    if (!Bar || (layer < 0 && !popup))
        return;
    LayerBlock block = {};
    block.layer = layer;
    block.item = popup;
    EnumBarWindows(LayerBoundsProc, (LPARAM)&block);
    if (!block.found)
        return;
    RECT I;
    GetRealItemRect(&I);
    const RECT barRect = BarRectOnMonitor(Bar);
    OffsetRect(&I, barRect.left, barRect.top);
    I.top += 1;
    I.bottom -= 1;
    // The item's span is widened to its bar's, so the block clears the whole bar: for an item from
    // 10 to 90 in a vertical bar from 0 to 100, a block on the right starts at 100, not 90.
    if (popup && popup->AlignPopupNextToBar) {
        if (Bar->DisplayVertically) {
            I.left = barRect.left;
            I.right = barRect.right;
        } else {
            I.top = barRect.top;
            I.bottom = barRect.bottom;
        }
    }
    // One shift is worked out from the whole block before a bar moves, so the members keep their
    // places relative to each other.
    block.offset = ComputeLayerOffset(I, block.rect, MonitorScreen(Bar), Bar->DisplayVertically, direction);
    EnumBarWindowsSafe(MoveLayerBarProc, (LPARAM)&block);
}

void CVarnelMenuItem_Popup::CalcPopupPosition()
{
    CVarnelMenuObject* child = ChildBar;
    if (!child || !AutoReposition || !Bar)
        return;
    child->Monitor = Bar->Monitor;
    child->UpdateMonitorPoints(0);
    const RECT B = BarRectOnMonitor(Bar);
    RECT I;
    if (GroupPopup) {
        POINT cursor;
        GetCursorPos(&cursor);
        if (Bar->Window)
            ScreenToClient(Bar->Window, &cursor);
        // A group popup opens at the cursor, held as an empty rectangle relative to the bar, so it
        // can be added to B like an item rectangle.
        SetRect(&I, cursor.x, cursor.y, cursor.x, cursor.y);
    } else {
        GetRealItemRect(&I);
    }
    const RECT S = MonitorScreen(Bar);
    RECT W = MonitorWorkArea(Bar);
    // Set before measuring, because the size asked of SetPos depends on the orientation.
    if (DefaultKind)
        child->DisplayVertically = 1;

    SIZE size;
    if (PreserveSize) {
        const RECT own = BarRectOnMonitor(child);
        size.cx = Width(own);
        size.cy = Height(own);
    } else {
        RECT computed = {0, 0, 0, 0};
        const int ask = child->DisplayVertically ? 5000 : 10;
        child->SetPos(0, 0, ask, ask, &computed, 0, 0, 1);
        size.cx = Width(computed);
        size.cy = Height(computed);
    }

    const int direction = PopupDirection;
    if (direction >= 1 && direction <= 9) {
        RECT itemOnScreen = I;
        OffsetRect(&itemOnScreen, B.left, B.top);
        const RECT block = {0, 0, size.cx, size.cy};
        // Limits this wide make either side fit, so directions 1 to 8 keep the chosen side, while
        // 9 needs the real screen to find its centre. The block starts at 0,0, so the offset is
        // also the position.
        const RECT anywhere = {-100000, -100000, 100000, 100000};
        const LayerOffset offset =
            ComputeLayerOffset(itemOnScreen, block, direction == 9 ? S : anywhere, Bar->DisplayVertically, direction);
        child->SetPos(offset.dx, offset.dy, size.cx, size.cy, NULL, 0, 0, 0);
        return;
    }

    const PopupPlacement place = ComputePopupPlacement(B, I, S, W, size, Bar->DisplayVertically, PreserveSize, GroupPopup,
                                                       EdgeBufferTop());
    child->ResizingMovingUp = place.growsUp;
    child->ResizingMovingLeft = place.growsLeft;
    child->SetPos(place.rect.left, place.rect.top, Width(place.rect), Height(place.rect), NULL, 0, 0, 0);
}

int CVarnelMenuItem_Popup::EdgeBufferTop()
{
    if (GroupPopup)
        return 0;
    SKINDATA* skin = NULL;
    // A child that keeps its size is measured by its own skin; otherwise the held skin comes
    // first, then the bar's, and no skin gives 0.
    if (PreserveSize)
        skin = ChildBar ? ChildBar->Skin : NULL;
    else
        skin = (SkinHolder && *SkinHolder) ? *SkinHolder : (Bar ? Bar->Skin : NULL);
    return skin ? skin->EdgeBuffer_Top : 0;
}

PopupPlacement ComputePopupPlacement(const RECT& B, const RECT& I, const RECT& S, const RECT& workArea, SIZE size,
                                     int barVertical, int preserveSize, int groupPopup, int edgeBufferTop)
{
    PopupPlacement out = {{0, 0, 0, 0}, 0, 0};
    RECT W = workArea;
    RECT r;
    if (!barVertical) {
        if (preserveSize) {
            int top = B.bottom + size.cy <= W.bottom ? B.bottom : B.top - size.cy;
            SetRect(&r, B.left + I.left, top, B.left + I.left + size.cx, top + size.cy);
        } else {
            const int left = B.left + I.left;
            const int top = groupPopup ? B.top + I.top : B.bottom;
            SetRect(&r, left, top, left + size.cx, top + size.cy);
            // Past the screen's bottom it flips over the bar: with the bar from 1040 to 1080 and a
            // height of 300, 1080 to 1380 moves up by 340 to 740 to 1040. A group popup moves by
            // its own height, ending at the cursor.
            if (r.bottom > S.bottom) {
                OffsetRect(&r, 0, -(size.cy + (groupPopup ? 0 : Height(B))));
                out.growsUp = 1;
            }
            if (groupPopup)
                W = S;
        }
    } else {
        int left;
        if (groupPopup) {
            left = B.left + I.left;
            if (left + size.cx > S.right)
                left -= size.cx;
        } else if (preserveSize) {
            left = B.right + size.cx <= W.right ? B.right : B.left - size.cx;
        } else {
            left = B.right + size.cx <= S.right ? B.right : B.left - size.cx;
        }
        if (left < B.left && !groupPopup)
            out.growsLeft = 1;
        const int top = B.top + I.top - edgeBufferTop;
        SetRect(&r, left, top, left + size.cx, top + size.cy);
    }
    // Keep it inside the work area: start inside, then pull back from the far edges.
    if (r.left < W.left)
        OffsetRect(&r, W.left - r.left, 0);
    if (r.top < W.top)
        OffsetRect(&r, 0, W.top - r.top);
    if (r.right > W.right) {
        OffsetRect(&r, W.right - r.right, 0);
        out.growsLeft = 1;
    }
    if (r.bottom > W.bottom) {
        OffsetRect(&r, 0, W.bottom - r.bottom);
        out.growsUp = 1;
    }
    // Pulling back from the far edges can push a bar larger than the work area past the near ones:
    // width 2000 in 0 to 1920 gives left = -80, and this sets it to 0, so the near edges win.
    if (r.left < W.left)
        OffsetRect(&r, W.left - r.left, 0);
    if (r.top < W.top)
        OffsetRect(&r, 0, W.top - r.top);
    out.rect = r;
    return out;
}
