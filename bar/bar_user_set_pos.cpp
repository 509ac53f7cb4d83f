// A position or size change the user asks for with the mouse or the editor: the bar follows the
// cursor to another monitor and goes through SetPos like every other move.
#include "bar/menu_object.h"

#include "bar/bar_docking.h"
#include "bar/popup_sibling_bars.h"
#include "skin/skin_data.h"
#include "support/monitors.h"

namespace {

// The high bit, which makes the value negative, means the key is held; the toggle state in the low
// bit is ignored.
int IsKeyDown(int key)
{
    return GetKeyState(key) < 0;
}

// A linked bar moved with its group snaps the group's rectangle and keeps its place in it.
void SnapToEdges(CVarnelMenuObject* bar, int* x, int* y, int* cx, int* cy, int bResize, int heightSteps, int groupMove)
{
    RECT rect = {*x, *y, *x + *cx, *y + *cy};
    if (groupMove) {
        // The group's rectangle is shifted by the move asked of this bar: going from x 100 to 130
        // shifts the whole group by 30 before edges are looked for.
        CVarnelMenuObject::GetLinkedBarsRect(bar->LinkedPopupItem, &rect);
        OffsetRect(&rect, *x - bar->LastPos.x, *y - bar->LastPos.y);
    }
    SnapInfo info;
    // With no edge near, the requested position and size stay as they were.
    if (!bar->FindSnapEdges(bar->Window, &info, &rect, bar->LinkedPopupItem))
        return;
    ApplySnap(&info, groupMove ? SNAP_GROUP_MOVE : bResize ? SNAP_RESIZE : SNAP_MOVE, &rect, heightSteps, x, y, cx,
              cy);
}

// The other bars of the popup item follow the bar's edges; the bar's rectangle becomes what they
// allow.
void GlueSiblingBarsToResize(CVarnelMenuObject* bar, int* x, int* y, int* cx, int* cy)
{
    // The collected siblings are reused while they belong to this same window and popup item, so a
    // drag does not gather them again at each step.
    if (!ArePopupSiblingsCollectedFor(bar->Window, bar->LinkedPopupItem))
        CollectPopupSiblingBars(bar->Window, bar->LinkedPopupItem, NULL);
    const POINT at = bar->LastPos;
    const SIZE size = bar->LastSize;
    // Holds how far each edge moves, not a place. From x 100 and width 200 to x 90 and width 230
    // gives left -10 and right 20; converting back gives 100 - 10 = 90 and 200 + 20 + 10 = 230.
    RECT change = {*x - at.x, *y - at.y, *x + *cx - (at.x + size.cx), *y + *cy - (at.y + size.cy)};
    if (!ResizePopupSiblingBars(&change, 1))
        return;
    *x = at.x + change.left;
    *y = at.y + change.top;
    *cx = size.cx + change.right - change.left;
    *cy = size.cy + change.bottom - change.top;
}

} // namespace

// A pair of -1 for the position or the size keeps the present one. Linked resizes, linked group
// moves and single bars take separate paths, and UserMoved is set on each of them.
int CVarnelMenuObject::UserSetPos(int x, int y, int cx, int cy, int bResize, int bForce)
{
    if (bResize) {
        const int along = DisplayVertically ? cy : cx;
        const int before = DisplayVertically ? LastSize.cy : LastSize.cx;
        // Set for the time of this call when the length along the bar changes or the change is
        // forced; it is cleared again before returning.
        SizeChanging = along != before || bForce ? 1 : 0;
    }
    if (cx == -1 && cy == -1) {
        cx = LastSize.cx;
        cy = LastSize.cy;
    }
    int monitorChanged = 0;
    // Only a move follows the cursor to another monitor; a resize stays on the one the bar is on.
    if (!bResize) {
        POINT cursor;
        GetCursorPos(&cursor);
        RECT screen = {MonitorOrigin.x, MonitorOrigin.y, MonitorOrigin.x + GetMonitorMetrics(Monitor, 0),
                       MonitorOrigin.y + GetMonitorMetrics(Monitor, 1)};
        if (!PtInRect(&screen, cursor)) {
            const POINT oldOrigin = MonitorOrigin;
            const HMONITOR oldMonitor = Monitor;
            UpdateCurrentMonitor(0);
            if (Monitor != oldMonitor) {
                monitorChanged = 1;
                // Positions are relative to the monitor, so a new origin changes the numbers for
                // the same spot: x 1930 with the origin going from 0 to 1920 becomes 10. A
                // position of -1, -1 is a request to stay and must not be shifted.
                if (x != -1 || y != -1) {
                    x += oldOrigin.x - MonitorOrigin.x;
                    y += oldOrigin.y - MonitorOrigin.y;
                    const int width = GetMonitorMetrics(Monitor, 0);
                    const int height = GetMonitorMetrics(Monitor, 1);
                    // Pulls the bar back when it would reach past the right or bottom of the new
                    // monitor, which may be smaller.
                    if (x + cx > width)
                        x = width - cx;
                    if (y + cy > height)
                        y = height - cy;
                }
            }
        }
    }
    if (x == -1 && y == -1) {
        x = LastPos.x;
        y = LastPos.y;
    }
    // Height steps apply to horizontal bars whose skin has a base of at least 0.
    const int heightSteps = !DisplayVertically && Skin && Skin->ResizeBase >= 0;

    int result;
    if (bResize && LinkedPopupItem) {
        UserMoved = 1;
        // The size change is applied to the rectangle the bar has now: x and y already carry it.
        SIZE size = {cx, cy};
        RECT rect;
        CorrectAutoSizeChange(&size, &rect, ResizeHandle, &LastPos, NULL, 1);
        x = rect.left;
        y = rect.top;
        cx = rect.right - rect.left;
        cy = rect.bottom - rect.top;
        // Holding Shift resizes this bar alone and leaves its siblings where they are.
        if (!IsKeyDown(VK_SHIFT))
            GlueSiblingBarsToResize(this, &x, &y, &cx, &cy);
        result = SetPos(x, y, cx, cy, NULL, !bForce, 1, 0);
    } else {
        // For a linked bar Shift already means moving without the group, so Alt turns snapping off
        // there; for other bars Shift does.
        const int skipSnap = LinkedPopupItem ? IsKeyDown(VK_MENU) : IsKeyDown(VK_SHIFT);
        const int groupMove = !bResize && LinkedPopupItem && !IsKeyDown(VK_SHIFT);
        if (!skipSnap)
            SnapToEdges(this, &x, &y, &cx, &cy, bResize, heightSteps, groupMove);
        UserMoved = 1;
        if (bResize) {
            // For a docked bar the drag does not decide the whole position: edge 2 passes on only
            // x, edge 3 only y, and the other edges neither.
            if (DockToEdge == 2)
                y = -1;
            else if (DockToEdge == 3)
                x = -1;
            else if (DockToEdge >= 0)
                x = y = -1;
            result = SetPos(x, y, cx, cy, NULL, !bForce, 0, 0);
            RecalcRects(1, 1);
        } else if (groupMove) {
            // Measured after snapping, so every linked bar moves by the snapped distance and the
            // group keeps its shape.
            POINT delta = {x - LastPos.x, y - LastPos.y};
            MoveLinkedBars(LinkedPopupItem, &delta);
            result = 1;
        } else {
            // Saved and put back, so that a value set by a caller further up survives this move.
            const int keptChanging = ChangingMonitor;
            if (monitorChanged)
                ChangingMonitor = 1;
            result = SetPos(x, y, cx, cy, NULL, 0, 0, 0);
            ChangingMonitor = keptChanging;
        }
    }
    if (monitorChanged) {
        UpdateToDrawBitmap(NULL, NULL, NULL);
        UpdateToDrawBitmap(NULL, NULL, NULL);
    }
    SizeChanging = 0;
    return result;
}
