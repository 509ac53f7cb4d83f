/*
 * Moves a bar with the mouse from messages that report the cursor's screen position. One static
 * record holds the drag: BeginBarDrag fills it, OnDragBarMove turns cursor positions into bar
 * positions, and a drop or a cancel clears it. A drop also looks for a bar under the point and
 * begins the next drag when the left button is down. The grab offset ties screen coordinates to
 * the bar's monitor-relative ones, so it has to change with the monitor.
 */
#include "app/bar_drag.h"
#include "bar/bar_messages.h"

#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "bar/bar_list.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "support/monitors.h"

#include <cstdlib>

namespace {

struct CDraggedBar {
    HWND window;
    int started;
    int suppress;
    int capture;
    POINT start;
    POINT grab;
};
CDraggedBar DraggedBar;

// Window walks stop here: parent and owner chains are short, and a cycle must not hang.
const int MaxWalk = 64;

bool IsLeftButtonDown()
{
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

bool HasFullCaption(HWND window)
{
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; a window with just a border must not
    // count as captioned.
    return (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

bool StopsDrag(HWND window, bool pluginCounts)
{
    return HasFullCaption(window) || GetPropA(window, LV_QVWIDGET_PROP) ||
           (pluginCounts && GetPropA(window, LV_PLUGINITEM_PROP));
}

HWND ParentOf(HWND window)
{
    return GetParent(window);
}

HWND OwnerOf(HWND window)
{
    return GetWindow(window, GW_OWNER);
}

// Follows next() up from *window; false as soon as a window on the way stops the drag.
bool WalkUp(HWND* window, HWND (*next)(HWND), bool pluginCounts)
{
    // After 64 steps the walk ends as if the top had been reached.
    for (int i = 0; i < MaxWalk; ++i) {
        HWND up = next(*window);
        if (!up)
            return true;
        if (StopsDrag(up, pluginCounts))
            return false;
        *window = up;
    }
    return true;
}

void EndCancelledDrag(CVarnelMenuObject* bar)
{
    PassMouseMoveToBar(bar, 0, 0);
    if (bar->TrackedItem)
        bar->TrackedItem->SetState(6, 0);
    if (bar->HoveredItem)
        bar->HoveredItem->SetState(6, 0);
    bar->RecalcRects(1, 1);
}

void ForgetDraggedBar()
{
    DraggedBar.window = NULL;
    DraggedBar.started = 0;
}

} // namespace

void BeginBarDrag(HWND barWindow, int capture)
{
    if (!IsLeftButtonDown())
        return;
    DraggedBar.window = barWindow;
    CVarnelMenuObject* bar = GetBarFromWindow(barWindow);
    if (bar) {
        POINT cursor = {0, 0}, position = {0, 0};
        GetCursorPos(&cursor);
        position = bar->LastPos;
        DraggedBar.start = cursor;
        // With the cursor at 500 and the bar at 450 the grab is 50, so a later cursor x of 530
        // puts the bar at 480.
        DraggedBar.grab.x = cursor.x - position.x;
        DraggedBar.grab.y = cursor.y - position.y;
    }
    DraggedBar.capture = capture;
    if (capture) {
        SetForegroundWindow(barWindow);
        SetCapture(barWindow);
    }
}

void SuppressBarDragEnd()
{
    DraggedBar.suppress = 1;
}

int IsBarDragActive()
{
    // The capture flag keeps its value after a drag ends, so the window has to be tested too.
    return DraggedBar.capture && DraggedBar.window;
}

HWND FindDraggableBarAt(POINT point)
{
    HWND window = WindowFromPoint(point);
    if (!window || GetPropA(window, "LV-VWM") || GetPropA(window, "NoCountBounds") || HasFullCaption(window))
        return NULL;
    // Climbs the parents, then the owners, then the parents of the last owner; plug-in windows
    // stop only the first climb.
    if (!WalkUp(&window, ParentOf, true) || !WalkUp(&window, OwnerOf, false) || !WalkUp(&window, ParentOf, false))
        return NULL;
    // WalkUp tests the windows above its start but not the start itself, so a bar with no parent
    // or owner is tested here.
    if (StopsDrag(window, true))
        return NULL;
    char className[64] = "";
    GetClassNameA(window, className, sizeof(className));
    HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(window, GCLP_HCURSOR));
    if (cursor != LoadCursorA(NULL, IDC_ARROW) || lstrcmpiA(className, LV_TOOLBAR_CLASS) != 0 ||
        !GetBarFromWindow(window))
        return NULL;
    return window;
}

LRESULT OnDragBarMove(int x, int y)
{
    CVarnelMenuObject* bar = GetBarFromWindow(DraggedBar.window);
    if (!bar || !IsLeftButtonDown())
        return 0;
    if (!DraggedBar.started) {
        // From a start at 100, a cursor at 105 moves nothing yet and 106 begins the move.
        if (abs(x - DraggedBar.start.x) <= 5 && abs(y - DraggedBar.start.y) <= 5)
            return 0;
        DraggedBar.started = 1;
        SetForegroundWindow(DraggedBar.window);
        SetCapture(DraggedBar.window);
    }
    RECT rect = {0, 0, 0, 0};
    GetBarRectWithAutohide(bar, &rect);
    HMONITOR before = bar->Monitor;
    int left = x - DraggedBar.grab.x;
    int top = y - DraggedBar.grab.y;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    // A bar wider than its monitor gives a negative limit: 1920 - 2000 puts its left edge at -80,
    // as this limit is applied after the one at 0.
    int maxLeft = GetMonitorMetrics(before, 0) - (rect.right - rect.left);
    int maxTop = GetMonitorMetrics(before, 1) - (rect.bottom - rect.top);
    if (left > maxLeft)
        left = maxLeft;
    if (top > maxTop)
        top = maxTop;
    UserSetBarPosition(bar, left, top);
    HMONITOR after = bar->Monitor;
    if (after != before) {
        // Positions are kept relative to the bar's monitor: the grab follows the new origin.
        POINT oldOrigin, newOrigin;
        GetMonitorOrigin(before, &oldOrigin);
        GetMonitorOrigin(after, &newOrigin);
        // Going from an origin of 0 to one of 1920 turns a grab of 50 into 1970, so a cursor x of
        // 2000 gives 30 on the new monitor.
        DraggedBar.grab.x += newOrigin.x - oldOrigin.x;
        DraggedBar.grab.y += newOrigin.y - oldOrigin.y;
    }
    return 0;
}

LRESULT OnDragBarDrop(int x, int y)
{
    if (DraggedBar.window)
        ReleaseCapture();
    ForgetDraggedBar();
    if (DraggedBar.suppress) {
        DraggedBar.suppress = 0;
        return 0;
    }
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000)
        return 0;
    POINT point = {x, y};
    HWND bar = FindDraggableBarAt(point);
    if (bar)
        BeginBarDrag(bar, 0);
    return 0;
}

LRESULT OnDragBarCancel()
{
    if (DraggedBar.window) {
        ReleaseCapture();
        CVarnelMenuObject* bar = GetBarFromWindow(DraggedBar.window);
        if (bar)
            EndCancelledDrag(bar);
    }
    ForgetDraggedBar();
    // A pending suppress must not outlive the cancelled drag and swallow a later drop.
    DraggedBar.suppress = 0;
    return 0;
}
