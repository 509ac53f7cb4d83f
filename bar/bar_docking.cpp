// Docking a bar to an edge of its monitor and back, snapping moved and resized bars to the work
// area and to other bars, and moving the bars of one popup item as a group.
#include "bar/bar_docking.h"

#include <cstdlib>
#include <vector>

#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/bar_placement.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/popup_sibling_bars.h"
#include "editor/editor_services.h"
#include "support/monitors.h"

namespace {

// The limit is inclusive and works both ways: with SNAP_DISTANCE at 8, edges at 100 and 108 count
// as near, 100 and 109 do not.
int Near(int a, int b)
{
    return std::abs(a - b) <= SNAP_DISTANCE;
}

void SnapLeft(SnapInfo* s, int at)
{
    s->Left = 1;
    s->LeftAt = at;
}
void SnapTop(SnapInfo* s, int at)
{
    s->Top = 1;
    s->TopAt = at;
}
void SnapRight(SnapInfo* s, int at)
{
    s->Right = 1;
    s->RightAt = at;
}
void SnapBottom(SnapInfo* s, int at)
{
    s->Bottom = 1;
    s->BottomAt = at;
}

// Aligning with another bar replaces an earlier snap of the opposite side: a bar cannot be placed
// by both its sides at once.
void AlignTop(SnapInfo* s, int at)
{
    SnapTop(s, at);
    s->Bottom = 0;
}
void AlignBottom(SnapInfo* s, int at)
{
    SnapBottom(s, at);
    s->Top = 0;
}
void AlignLeft(SnapInfo* s, int at)
{
    SnapLeft(s, at);
    s->Right = 0;
}

// Works in two stages for one other bar: first edges that would touch, then edges that would line
// up. s carries over from the work area and from earlier bars, so the order of the calls matters.
// On return at most one side per axis is set, which ApplySnap relies on.
void SnapToOther(const RECT& r, const SnapTarget& o, SnapInfo* s)
{
    // Touching edges are tried only while the axis is still free, so the work area and earlier
    // bars win over a later bar here.
    if (!s->Left && !s->Right) {
        if (Near(r.left, o.rect.right)) {
            SnapLeft(s, o.rect.right);
            s->HorizontalWindow = o.window;
        } else if (Near(r.right, o.rect.left)) {
            SnapRight(s, o.rect.left);
            s->HorizontalWindow = o.window;
            if (Near(r.top, o.rect.top)) {
                SnapTop(s, o.rect.top);
                s->VerticalWindow = o.window;
            } else if (Near(r.bottom, o.rect.bottom)) {
                SnapBottom(s, o.rect.bottom);
                s->VerticalWindow = o.window;
            }
        }
    }
    if (!s->Top && !s->Bottom) {
        if (Near(r.top, o.rect.bottom)) {
            SnapTop(s, o.rect.bottom);
            s->VerticalWindow = o.window;
        } else if (Near(r.bottom, o.rect.top)) {
            SnapBottom(s, o.rect.top);
            s->VerticalWindow = o.window;
        }
    }
    // Lining up is tested even when the axis has already snapped, and it overrides the earlier
    // result. With r.top at 103 and the other top at 100, TopAt becomes 100 and an earlier bottom
    // snap is cleared.
    int aligned = 0;
    if (Near(r.top, o.rect.top)) {
        AlignTop(s, o.rect.top);
        aligned = 1;
    } else if (Near(r.bottom, o.rect.bottom)) {
        AlignBottom(s, o.rect.bottom);
        aligned = 1;
    }
    if (aligned) {
        s->VerticalWindow = o.window;
        if (Near(r.left, o.rect.left)) {
            AlignLeft(s, o.rect.left);
            s->HorizontalWindow = o.window;
        }
        // Returning here keeps a left or right snap found above, so a bar can touch its
        // neighbour's side and line up with its top or bottom at the same time.
        return;
    }
    if (Near(r.left, o.rect.left))
        AlignLeft(s, o.rect.left);
    else if (Near(r.right, o.rect.right)) {
        SnapRight(s, o.rect.right);
        s->Left = 0;
    }
}

// Passed through EnumBarWindows as the LPARAM. The union walk uses rect, the collecting walk uses
// moves and screen, and the fields a walk does not use stay NULL or zero.
struct LinkedWalk {
    CVarnelMenuItem* item;
    RECT* rect;
    std::vector<LinkedMove>* moves;
    SIZE screen;
};

int UnionLinkedProc(HWND window, LPARAM param)
{
    LinkedWalk* walk = (LinkedWalk*)param;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar || bar->LinkedPopupItem != walk->item)
        return 1;
    RECT own = {bar->LastPos.x, bar->LastPos.y, bar->LastPos.x + bar->LastSize.cx, bar->LastPos.y + bar->LastSize.cy};
    // All four sides at -1 is the mark GetLinkedBarsRect sets for "no bar yet"; the first matching
    // bar replaces it instead of being joined to it.
    if (walk->rect->left == -1 && walk->rect->top == -1 && walk->rect->right == -1 && walk->rect->bottom == -1)
        *walk->rect = own;
    else
        UnionRect(walk->rect, walk->rect, &own);
    return 1;
}

int CollectLinkedProc(HWND window, LPARAM param)
{
    LinkedWalk* walk = (LinkedWalk*)param;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar || bar->LinkedPopupItem != walk->item)
        return 1;
    // A zero width means that MoveLinkedBars found no live owner bar, so each bar is then held to
    // the size of its own monitor.
    const SIZE screen = walk->screen.cx > 0 ? walk->screen : bar->MonitorSize;
    walk->moves->push_back(LinkedMove{bar, bar->LastPos, bar->LastSize, screen});
    return 1;
}

// The handle is stored even when it is NULL, so a failed start leaves no older handle behind. The
// 0 then sends MoveLinkedBarsWith to its unbatched walk.
int BeginSharedBatch(int count, void*)
{
    HDWP batch = BeginDeferWindowPos(count);
    SetSharedDeferHandle(batch);
    return batch != NULL;
}

int MoveLinkedBar(void* object, POINT target, void*)
{
    CVarnelMenuObject* bar = (CVarnelMenuObject*)object;
    // Must be read before UpdatePos, because the shared handle can be gone afterwards. Only a
    // handle that was there and has vanished counts as a lost batch; an unbatched move reports
    // success.
    const int batched = GetSharedDeferHandle() != NULL;
    bar->LastPos = target;
    bar->UserMoved = 1;
    bar->UpdatePos();
    return !batched || GetSharedDeferHandle() != NULL;
}

void EndSharedBatch(int commit, void*)
{
    HDWP batch = GetSharedDeferHandle();
    // Cleared before the batch is ended, so that code run by the window messages of
    // EndDeferWindowPos finds no shared handle, and a repeated walk after a lost batch runs
    // unbatched.
    SetSharedDeferHandle(NULL);
    if (!commit)
        return;
    if (batch)
        EndDeferWindowPos(batch);
    EnumBarWindows(ClearNoSendChangingProp, 0);
}

} // namespace

int FindSnapEdgesIn(const RECT* rect, const RECT* workArea, const SnapTarget* others, int count, SnapInfo* out)
{
    if (!out)
        return 0;
    // Cleared before rect is checked, so a caller that passes no rectangle still gets a result
    // with no snaps in it.
    ZeroMemory(out, sizeof(*out));
    if (!rect)
        return 0;
    const RECT& r = *rect;
    if (workArea) {
        // The left edge goes first: for a work area from 0 to 1920, a bar from 3 to 1917 is near
        // both sides but snaps only to the left.
        if (Near(r.left, workArea->left))
            SnapLeft(out, workArea->left);
        else if (Near(r.right, workArea->right))
            SnapRight(out, workArea->right);
        if (Near(r.top, workArea->top))
            SnapTop(out, workArea->top);
        else if (Near(r.bottom, workArea->bottom))
            SnapBottom(out, workArea->bottom);
    }
    for (int i = 0; others && i < count; ++i)
        SnapToOther(r, others[i], out);
    return out->Left || out->Top || out->Right || out->Bottom;
}

void ApplySnap(const SnapInfo* s, int mode, const RECT* group, int heightSteps, int* x, int* y, int* cx, int* cy)
{
    if (!s)
        return;
    // Shifts the bar by the distance the group's edge has to travel, so the bars keep their
    // spacing. With the group's left at 103 and LeftAt at 100, a bar at x 150 goes to 147. In the
    // right and bottom cases the bar's own size cancels out. Without a group rectangle the move is
    // treated as a plain one.
    if (mode == SNAP_GROUP_MOVE && group) {
        if (s->Left)
            *x = *x - group->left + s->LeftAt;
        if (s->Right)
            *x = *x + *cx - group->right - *cx + s->RightAt;
        if (s->Top)
            *y = *y - group->top + s->TopAt;
        if (s->Bottom)
            *y = *y + *cy - group->bottom - *cy + s->BottomAt;
        return;
    }
    if (mode == SNAP_RESIZE) {
        // Non-zero heightSteps leaves the whole rectangle unsnapped, its width included.
        if (heightSteps)
            return;
        // Only the snapped edge moves; the opposite one stays. The size has to change before the
        // position, since it needs the old x: x 105, width 200 and LeftAt 100 give width 205, then
        // x 100, and the right edge remains at 305.
        if (s->Left) {
            *cx += *x - s->LeftAt;
            *x = s->LeftAt;
        }
        if (s->Right)
            *cx = s->RightAt - *x;
        if (s->Top) {
            *cy += *y - s->TopAt;
            *y = s->TopAt;
        }
        if (s->Bottom)
            *cy = s->BottomAt - *y;
        return;
    }
    if (s->Left)
        *x = s->LeftAt;
    // A plain move keeps the size, so the position is counted back from the edge: RightAt 1920 and
    // width 300 give x 1620.
    if (s->Right)
        *x = s->RightAt - *cx;
    if (s->Top)
        *y = s->TopAt;
    if (s->Bottom)
        *y = s->BottomAt - *cy;
}

// A centre exactly on the middle goes to the right or bottom edge. A vertical bar at x 800, 320
// wide on a 1920 screen, has its centre at 960, which is not less than 960, so the result is 2.
int NearestDockSide(int vertical, POINT pos, SIZE size, SIZE screen)
{
    if (vertical)
        return pos.x + size.cx / 2 < screen.cx / 2 ? 0 : 2;
    return pos.y + size.cy / 2 < screen.cy / 2 ? 1 : 3;
}

// The upper limit is applied first, so a negative thickness still ends at 0.
int ClampOverhang(int overhang, int thickness)
{
    if (overhang > thickness)
        overhang = thickness;
    return overhang < 0 ? 0 : overhang;
}

int MoveLinkedBarsWith(LinkedMove* bars, int count, POINT* delta, const LinkedMoveOps* ops)
{
    if (!bars || !delta || !ops || count <= 0)
        return 0;
    // All bars share one delta, narrowed in place, so the caller sees the distance really used. If
    // delta x is 50 and one bar's right edge is at 1900 on a 1920 screen, the whole group moves by
    // 20.
    for (int i = 0; i < count; ++i) {
        const LinkedMove& b = bars[i];
        if (b.pos.x + delta->x < 0)
            delta->x = -b.pos.x;
        if (b.pos.x + b.size.cx + delta->x > b.screen.cx)
            delta->x = b.screen.cx - b.pos.x - b.size.cx;
        if (b.pos.y + delta->y < 0)
            delta->y = -b.pos.y;
        if (b.pos.y + b.size.cy + delta->y > b.screen.cy)
            delta->y = b.screen.cy - b.pos.y - b.size.cy;
    }
    // Targets come from the places the bars had before the walk, so a repeated walk moves no bar twice.
    if (count > 1 && ops->begin(count, ops->context)) {
        int lost = 0;
        for (int i = 0; i < count && !lost; ++i) {
            const POINT target = {bars[i].pos.x + delta->x, bars[i].pos.y + delta->y};
            lost = !ops->move(bars[i].bar, target, ops->context);
        }
        // The batch is ended on both paths, but only a complete walk is committed. A begin that
        // returned 0 never gets here, so it must leave nothing to release.
        ops->end(!lost, ops->context);
        if (!lost)
            return 1;
    }
    // Reached for a single bar, for a batch that could not start and for one that was lost. The
    // bars do move, although the function returns 0.
    for (int i = 0; i < count; ++i) {
        const POINT target = {bars[i].pos.x + delta->x, bars[i].pos.y + delta->y};
        ops->move(bars[i].bar, target, ops->context);
    }
    return 0;
}

int CVarnelMenuObject::FindSnapEdges(HWND window, SnapInfo* out, RECT* rect, CVarnelMenuItem* item)
{
    if (!out)
        return 0;
    // Work area and other bars are in screen coordinates, the bar's rectangle in its monitor's.
    RECT r;
    if (rect) {
        r = *rect;
        OffsetRect(&r, MonitorOrigin.x, MonitorOrigin.y);
    } else if (!GetWindowRect(window, &r)) {
        ZeroMemory(out, sizeof(*out));
        return 0;
    }
    RECT work;
    MONITORINFO info;
    info.cbSize = MONITOR_INFO_SIZE;
    // Without usable monitor data the work area of the primary monitor is used instead.
    if (Monitor && GetMonitorInfoSafe(Monitor, &info))
        work = info.rcWork;
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    std::vector<SnapTarget> others;
    // The windows come in Z order from the top, and FindSnapEdgesIn tries them in that order, so
    // the upper of two touching candidates wins.
    for (HWND w = FindWindowExA(NULL, NULL, LV_TOOLBAR_CLASS, NULL); w; w = FindWindowExA(NULL, w, LV_TOOLBAR_CLASS, NULL)) {
        if (w == window || !IsWindowVisible(w))
            continue;
        // Bars of the same popup item travel with this one and would otherwise hold the group to
        // itself.
        if (item) {
            CVarnelMenuObject* bar = GetBarFromWindow(w);
            if (bar && bar->LinkedPopupItem == item)
                continue;
        }
        SnapTarget t;
        t.window = w;
        GetWindowRect(w, &t.rect);
        others.push_back(t);
    }
    const int snapped = FindSnapEdgesIn(&r, &work, others.empty() ? NULL : &others[0], (int)others.size(), out);
    // Edges that did not snap are shifted too, so each position means something only when its flag
    // is set.
    out->LeftAt -= MonitorOrigin.x;
    out->RightAt -= MonitorOrigin.x;
    out->TopAt -= MonitorOrigin.y;
    out->BottomAt -= MonitorOrigin.y;
    return snapped;
}

void CVarnelMenuObject::GetLinkedBarsRect(CVarnelMenuItem* item, RECT* out)
{
    if (!out)
        return;
    SetRect(out, -1, -1, -1, -1);
    if (!item)
        return;
    LinkedWalk walk = {item, out, NULL, {0, 0}};
    EnumBarWindows(UnionLinkedProc, (LPARAM)&walk);
}

void CVarnelMenuObject::MoveLinkedBars(CVarnelMenuItem* item, POINT* delta)
{
    if (!item || !delta)
        return;
    std::vector<LinkedMove> moves;
    LinkedWalk walk = {item, NULL, &moves, {0, 0}};
    // The item is checked before its Bar is read, and the bar before its MonitorSize.
    if (IsLiveItem(item) && IsLiveBar(item->Bar))
        walk.screen = item->Bar->MonitorSize;
    EnumBarWindows(CollectLinkedProc, (LPARAM)&walk);
    if (moves.empty())
        return;
    const LinkedMoveOps ops = {BeginSharedBatch, MoveLinkedBar, EndSharedBatch, NULL};
    MoveLinkedBarsWith(&moves[0], (int)moves.size(), delta, &ops);
}

int CVarnelMenuObject::DockToNearestSide()
{
    const SIZE screen = LastScreenSize.cx > 0 && LastScreenSize.cy > 0 ? LastScreenSize : MonitorSize;
    const int side = NearestDockSide(DisplayVertically, LastPos, LastSize, screen);
    if (side == DockToEdge)
        return side;
    // Saved only when the bar was free, so going from one edge straight to another keeps the place
    // UnDock returns to.
    if (DockToEdge < 0)
        SetRect(&UndockedRect, LastPos.x, LastPos.y, LastPos.x + LastSize.cx, LastPos.y + LastSize.cy);
    if (UseAutohide) {
        AHHidden = 0;
        AHOffset = 0;
    }
    DockToEdge = side;
    SetModifiedSilent();
    SortThemeTreeBars();
    UpdatePos();
    AutoHide(UseAutohide, 1);
    RecalcRects(1, 1);
    RecalcRects(1, 1);
    return side;
}

int CVarnelMenuObject::MoveToNearestSide()
{
    if (DockToEdge >= 0)
        return DockToEdge;
    const SIZE screen = LastScreenSize.cx > 0 && LastScreenSize.cy > 0 ? LastScreenSize : MonitorSize;
    const int side = NearestDockSide(DisplayVertically, LastPos, LastSize, screen);
    SetRect(&UndockedRect, LastPos.x, LastPos.y, LastPos.x + LastSize.cx, LastPos.y + LastSize.cy);
    POINT target = LastPos;
    switch (AHEdge) {
    case 0: target.x = 0; break;
    case 1: target.y = 0; break;
    case 2: target.x = MonitorSize.cx - LastSize.cx; break;
    case 3: target.y = MonitorSize.cy - LastSize.cy; break;
    default: break;
    }
    SetModifiedSilent();
    SetPos(target.x, target.y, LastSize.cx, LastSize.cy, NULL, 0, 0, 0);
    UpdatePos();
    RecalcRects(1, 1);
    return side;
}

void CVarnelMenuObject::UnDock()
{
    if (DockToEdge < 0)
        return;
    if (UseAutohide) {
        AHHidden = 0;
        AHOffset = 0;
    }
    DockToEdge = -1;
    SetModifiedSilent();
    SortThemeTreeBars();
    // Only a rectangle that is all zero was never set (a bar docked by its file); a bar flush with
    // the left or top edge has real zeros in it.
    const RECT r = UndockedRect;
    if (r.left || r.top || r.right || r.bottom) {
        UserSetPos(r.left, r.top, r.right - r.left, r.bottom - r.top, 1, 0);
        UserSetPos(r.left, r.top, -1, -1, 0, 0);
    }
    // Back to all zero, the mark for "never set", so this place is not used again by a later
    // undocking.
    SetRect(&UndockedRect, 0, 0, 0, 0);
    UpdatePos();
    AutoHide(UseAutohide, 1);
    RecalcRects(1, 1);
    RecalcRects(1, 1);
}

int CVarnelMenuObject::UpdatePosHard()
{
    return UserSetPos(LastPos.x, LastPos.y, LastSize.cx, LastSize.cy, 1, 0);
}
