// The one place where a bar's window is moved: size limits, the taskbar button, the z-order among
// always-on-top bars and the deferred move shared with linked bars; and the walks over all bars
// that bring lost bars back and find a bar's place among the always-on-top layers.
#include "bar/menu_object.h"
#include "support/window_helpers.h"

#include "skin/skin_data.h"

#include "bar/bar_docking.h"
#include "bar/bar_environment.h"
#include "bar/bar_list.h"
#include "bar/bar_placement.h"
#include "bar/bar_messages.h"
#include "support/monitors.h"

namespace {

// Works out where a bar may be and how large, then moves its window. SetPos is the way in: it
// fills in kept values, applies the size limits or the docked strip, decides on topmost and
// z-order, stores the result in LastPos and LastSize and leaves the move to MoveBarWindow.
// Coordinates stay relative to the monitor until WindowPos adds MonitorOrigin and the autohide
// shift. GeometryLocked makes SetPos return at once while a docking registration runs. Two window
// callbacks bring lost bars back and find the bar another one should sit behind.
enum { MIN_BAR_EXTENT = 10, MIN_CAPPED_WIDTH = 80, MIN_CAPPED_HEIGHT = 25, DEFER_BATCH_SIZE = 20 };

// A content limit of -1 means "no limit": the monitor is then the only bound.
int CapByMonitor(int value, int monitor)
{
    // With a monitor of 1920, both -1 and 2500 give 1920, while 300 stays 300.
    return value < 0 || value > monitor ? monitor : value;
}

// The asking bar and what the walk over the z-order found for it.
struct TopmostSearch {
    HWND asking;
    // Layer of the asking bar; 0 ranks behind all numbered layers.
    int order;
    // Best candidate met so far above the asking window, with its layer in bestOrder.
    HWND best;
    int bestOrder;
    // Filled only when the walk reaches the asking window, so it stays NULL if that window is not
    // found.
    HWND answer;
    int done;
};

} // namespace

// Forces a wanted size between the content's minimum and maximum, both capped by the monitor, and
// shifts the position to match. It compares with LastPos to see which edge is being dragged, so it
// must run before SetPos stores the new position.
void CVarnelMenuObject::ApplySizeLimits(int* x, int* y, int* cx, int* cy)
{
    SIZE min, max;
    CalcMinMaxSize(&min, 1);
    CalcMinMaxSize(&max, 0);
    min.cx = CapByMonitor(min.cx, MonitorSize.cx);
    min.cy = CapByMonitor(min.cy, MonitorSize.cy);
    max.cx = CapByMonitor(max.cx, MonitorSize.cx);
    max.cy = CapByMonitor(max.cy, MonitorSize.cy);
    if (DisplayVertically) {
        if (min.cy > max.cy)
            min.cy = max.cy;
    } else if (min.cx > max.cx) {
        min.cx = max.cx;
    }
    if (min.cx < MIN_BAR_EXTENT)
        min.cx = MIN_BAR_EXTENT;
    if (min.cy < MIN_BAR_EXTENT)
        min.cy = MIN_BAR_EXTENT;
    if (min.cx > max.cx && max.cx >= MIN_BAR_EXTENT)
        min.cx = max.cx;
    if (min.cy > max.cy && max.cy >= MIN_BAR_EXTENT)
        min.cy = max.cy;
    // Growing to the minimum keeps the far edge where it was when the bar was moved there.
    if (*cy < min.cy) {
        // Example: the left edge is dragged from 80 to 100, leaving a width of 40 with a minimum
        // of 60. x goes back by 20 to 80 and the right edge stays at 140. If x had not changed,
        // the right edge would move out instead.
        if (*y != LastPos.y)
            *y -= min.cy - *cy;
        *cy = min.cy;
    }
    if (*cx < min.cx) {
        if (*x != LastPos.x)
            *x -= min.cx - *cx;
        *cx = min.cx;
    }
    // Free resizing lifts only the maximum; the minimum above still holds.
    if (FreeResizing)
        return;
    if (max.cx < MIN_CAPPED_WIDTH)
        max.cx = MIN_CAPPED_WIDTH;
    if (max.cy < MIN_CAPPED_HEIGHT)
        max.cy = MIN_CAPPED_HEIGHT;
    if (*cy > max.cy) {
        if (*y != LastPos.y)
            *y += *cy - max.cy;
        *cy = max.cy;
    }
    if (*cx > max.cx) {
        if (*x != LastPos.x)
            *x += *cx - max.cx;
        *cx = max.cx;
    }
}

// Adds the autohide slide to a position: sideways for edges 0 and 2, up or down for 1 and 3. With
// edge 0, offset 30 and direction -1, x = 0 becomes -30. LastPos keeps the unshifted place, so the
// slide is not added twice.
POINT CVarnelMenuObject::AutohideShifted(int x, int y)
{
    POINT at = {x, y};
    if (!UseAutohide)
        return at;
    if (AHEdge == 0 || AHEdge == 2)
        at.x += AHOffset * AHDirection;
    else if (AHEdge == 1 || AHEdge == 3)
        at.y += AHOffset * AHDirection;
    return at;
}

// Turns the wanted rectangle into the strip along the docked edge and writes back what was
// granted. Edges are 0 left, 1 top, 2 right and 3 bottom. Input and output are relative to the
// monitor; only the strip passed to AppBarSetPos is in screen coordinates.
void CVarnelMenuObject::ApplyDockedPlacement(int* x, int* y, int* cx, int* cy)
{
    const int W = MonitorSize.cx;
    const int H = MonitorSize.cy;
    // A closing bar takes no strip again: nothing would give it back.
    if (!AppBarRegistered && !Destroying) {
        // Registering can set off notifications that lead back to SetPos; the lock makes such
        // calls return without moving the bar.
        GeometryLocked = 1;
        AppBarRegistered = AppBarRegister(Window, 1);
        GeometryLocked = 0;
    }
    const int minW = GetSize(ptMINModifiers.x, ptMINPixels.x, ptMINSubtract.x, 1, NULL);
    const int maxW = GetSize(ptMAXModifiers.x, ptMAXPixels.x, ptMAXSubtract.x, 1, NULL);
    const int minH = GetSize(ptMINModifiers.y, ptMINPixels.y, ptMINSubtract.y, 0, NULL);
    const int maxH = GetSize(ptMAXModifiers.y, ptMAXPixels.y, ptMAXSubtract.y, 0, NULL);
    // Only the thickness is limited here, width for a vertical bar and height otherwise. A limit
    // below 1 does not apply.
    if (DisplayVertically) {
        if (minW >= 1 && *cx < minW)
            *cx = minW;
        if (maxW >= 1 && *cx > maxW)
            *cx = maxW;
    } else {
        if (minH >= 1 && *cy < minH)
            *cy = minH;
        if (maxH >= 1 && *cy > maxH)
            *cy = maxH;
    }
    AppBarData.cbSize = APPBAR_DATA_SIZE;
    AppBarData.hWnd = Window;
    // The overhang is the part of the bar that may lie over other windows. It is left out of the
    // reserved strip and added back to the result: with H = 1080, a height of 40 and an overhang
    // of 10 at the bottom, the strip starts at 1050 and the bar at 1040.
    const int overhang[4] = {Skin ? ClampOverhang(Skin->DockedOverhang_Left, *cx) : 0,
                             Skin ? ClampOverhang(Skin->DockedOverhang_Top, *cy) : 0,
                             Skin ? ClampOverhang(Skin->DockedOverhang_Right, *cx) : 0,
                             Skin ? ClampOverhang(Skin->DockedOverhang_Bottom, *cy) : 0};
    RECT strip;
    const int edge = DockToEdge;
    // An autohiding bar asks for a strip without thickness, so it reserves no room on the desktop.
    if (UseAutohide) {
        switch (edge) {
        case 0: SetRect(&strip, 0, 0, 0, H); break;
        case 1: SetRect(&strip, 0, 0, W, 0); break;
        case 2: SetRect(&strip, W, 0, W, H); break;
        default: SetRect(&strip, 0, H, W, H); break;
        }
    } else {
        switch (edge) {
        case 0: SetRect(&strip, 0, 0, *cx - overhang[0], H); break;
        case 1: SetRect(&strip, 0, 0, W, *cy - overhang[1]); break;
        case 2: SetRect(&strip, W - *cx + overhang[2], 0, W, H); break;
        default: SetRect(&strip, 0, H - *cy + overhang[3], W, H); break;
        }
    }
    OffsetRect(&strip, MonitorOrigin.x, MonitorOrigin.y);
    // During a resize the strip is used as computed, without going through AppBarSetPos.
    if (ResizeHandle)
        AppBarData.rc = strip;
    else
        AppBarSetPos(edge, &strip, &AppBarData);
    RECT result = AppBarData.rc;
    OffsetRect(&result, -MonitorOrigin.x, -MonitorOrigin.y);
    if (!UseAutohide) {
        switch (edge) {
        case 0: result.right += overhang[0]; break;
        case 1: result.bottom += overhang[1]; break;
        case 2: result.left -= overhang[2]; break;
        default: result.top -= overhang[3]; break;
        }
    }
    *x = result.left;
    *y = result.top;
    *cx = result.right - result.left;
    *cy = result.bottom - result.top;
}

// The taskbar looks at these styles when a window is shown, so a visible bar is hidden before the
// change and shown again after it. Nothing happens when the style already fits, which avoids a
// flicker on ordinary moves.
void CVarnelMenuObject::ApplyTaskbarButton(int docked)
{
    const LONG style = GetWindowLongA(Window, GWL_EXSTYLE);
    const int wanted = ShowOnTaskbar && !AlwaysOnTop && !docked;
    const int has = (style & WS_EX_APPWINDOW) != 0;
    if (wanted == has)
        return;
    const int visible = IsWindowVisible(Window);
    if (visible)
        ShowWindow(Window, SW_HIDE);
    LONG changed = wanted ? (style & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW : (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW;
    SetWindowLongA(Window, GWL_EXSTYLE, changed);
    if (visible)
        ShowWindow(Window, SW_SHOW);
}

// Position and size each count as not given only when both their values are -1; the last ones are
// then kept. Returns 0 when geometry is locked or bOnlyIfSizeChanged finds the same size. With
// bComputeOnly all fields are updated but the window is not moved.
int CVarnelMenuObject::SetPos(int x, int y, int cx, int cy, RECT* outRect, int bOnlyIfSizeChanged,
                              int bNoSizeCorrection, int bComputeOnly)
{
    if (GeometryLocked)
        return 0;
    // After a change of resolution the requested rectangle no longer fits the screen, so it is
    // dropped and the bar is placed afresh.
    if (UpdateResolution() && !ChangingMonitor) {
        UpdatePos();
        RecalcRects(1, 1);
        return 1;
    }
    if (x == -1 && y == -1) {
        x = LastPos.x;
        y = LastPos.y;
    }
    const int noSize = cx == -1 && cy == -1;
    if (noSize) {
        cx = LastSize.cx;
        cy = LastSize.cy;
    }
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;

    SIZE delta = {0, 0};
    if (!noSize) {
        if (!bOnlyIfSizeChanged && !bNoSizeCorrection)
            CorrectAutoSizeChange(&x, &y, &cx, &cy, -1, &delta, 1);
        ApplySizeLimits(&x, &y, &cx, &cy);
    }

    const int fullScreen = BarFullScreenAppActive();
    int topmost = AlwaysOnTop && !fullScreen;
    const int docked = DockToEdge >= 0;
    if (docked) {
        ApplyDockedPlacement(&x, &y, &cx, &cy);
        topmost = 1;
    } else {
        if (UseAutohide)
            topmost = 1;
        // A bar that is no longer docked gives its strip back, under the same lock as when
        // registering.
        if (AppBarRegistered) {
            GeometryLocked = 1;
            AppBarRegister(Window, 0);
            GeometryLocked = 0;
            AppBarRegistered = 0;
        }
    }
    // Comes last because docking and autohide have just forced topmost on; a full-screen program
    // overrides both.
    if (fullScreen)
        topmost = 0;

    // Read from the window itself, so the choice below rests on its real state and not on an
    // earlier record.
    IsTopmost = (GetWindowLongA(Window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    ApplyTaskbarButton(docked);

    UINT flags = SWP_NOACTIVATE | (noSize ? SWP_NOSIZE : 0);
    HWND insertAfter = NULL;
    int topmostChanges = 0;
    if (topmost && !IsTopmost) {
        insertAfter = HWND_TOPMOST;
        IsTopmost = IsTopmostCopy = 1;
        topmostChanges = 1;
    } else if (!topmost && IsTopmost) {
        insertAfter = HWND_NOTOPMOST;
        IsTopmost = IsTopmostCopy = 0;
        topmostChanges = 1;
    } else {
        flags |= SWP_NOOWNERZORDER;
        if (topmost && Owner)
            insertAfter = (HWND)SendMessageA(Owner, BarMessages.GetAfterWindowOnTop, (WPARAM)Window, AlwaysOnTopOrder);
        if (!insertAfter)
            flags |= SWP_NOZORDER;
    }

    // Tested only now because the limits and docking may have altered the size. LastPos and
    // LastSize are still untouched at this point.
    if (bOnlyIfSizeChanged && (noSize || (cx == LastSize.cx && cy == LastSize.cy)))
        return 0;
    LastPos.x = x;
    LastPos.y = y;
    if (!noSize) {
        const int changed = cx != LastSize.cx || cy != LastSize.cy;
        if (changed)
            LayoutDirty = SizeDirty = 1;
        // Stored before RecalcRects, so that layout code reading LastSize sees the new size.
        LastSize.cx = cx;
        LastSize.cy = cy;
        if (changed)
            RecalcRects(0, 0);
    }
    if (AHHidden)
        AHOffset += (AHEdge == 0 || AHEdge == 2) ? delta.cx : delta.cy;
    const POINT shifted = AutohideShifted(x, y);
    // The only step to screen coordinates: with a monitor starting at 1920, x = 100 and a shift of
    // -30 give 1990. IsWindowAlreadyAt and MoveBarWindow both rely on it.
    WindowPos.x = MonitorOrigin.x + shifted.x;
    WindowPos.y = MonitorOrigin.y + shifted.y;

    if (!bComputeOnly)
        MoveBarWindow(insertAfter, cx, cy, flags, topmostChanges);

    if (outRect)
        SetRect(outRect, x, y, x + cx, y + cy);
    PositionApplied = 1;
    return 1;
}

// A move that would leave the window where it is, at its size and place in the z-order, changes
// nothing on the screen; under Wine it still costs a dozen trips to the window server.
int CVarnelMenuObject::IsWindowAlreadyAt(int cx, int cy, UINT flags, int topmostChanges)
{
    // A move that may activate the window or change its frame, z-order or showing is made.
    if (topmostChanges || !(flags & SWP_NOZORDER) || !(flags & SWP_NOACTIVATE) ||
        (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)))
        return 0;
    RECT now;
    if (!Window || !GetWindowRect(Window, &now))
        return 0;
    if (now.left != WindowPos.x || now.top != WindowPos.y)
        return 0;
    return (flags & SWP_NOSIZE) || (now.right - now.left == cx && now.bottom - now.top == cy);
}

// Moves the window through the shared batch if one is set, else through a batch of its own, or
// directly when none can be created. In a shared batch the window moves only when whoever started
// the batch ends it.
void CVarnelMenuObject::MoveBarWindow(HWND insertAfter, int cx, int cy, UINT flags, int topmostChanges)
{
    CForegroundInputLink link(topmostChanges);
    const int shared = GetSharedDeferHandle() != NULL;
    // A shared batch may hold an earlier move of this window that this one undoes.
    const int stays = !shared && IsWindowAlreadyAt(cx, cy, flags, topmostChanges);
    HDWP batch = shared ? GetSharedDeferHandle() : BeginDeferWindowPos(DEFER_BATCH_SIZE);
    if (batch) {
        // Sections and items add their own windows and may hand back a new handle.
        ProcessUserMessage(BarMessages.JoinTheDefer, (WPARAM)this, (LPARAM)&batch);
        MovingItself = 1;
        // DeferWindowPos may return a different handle, or NULL on failure, so its result must
        // replace the old one.
        if (batch && !stays)
            batch = DeferWindowPos(batch, Window, insertAfter, WindowPos.x, WindowPos.y, cx, cy, flags);
        // Handed back because the handle may have changed. If it is now NULL, later bars find no
        // shared batch and move by themselves.
        if (shared)
            SetSharedDeferHandle(batch);
        else if (batch)
            EndDeferWindowPos(batch);
    } else {
        MovingItself = 1;
        if (!stays)
            SetWindowPos(Window, insertAfter, WindowPos.x, WindowPos.y, cx, cy, flags | SWP_NOSENDCHANGING);
    }
    MovingItself = 0;
    // The direct path sent no JoinTheDefer, so it sends no closing message either.
    if (batch || shared)
        ProcessUserMessage(BarMessages.JoinTheDeferDone, (WPARAM)this, 0);
}

BOOL CALLBACK CVarnelMenuObject::RetrieveLostBarProc(HWND window, LPARAM)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar)
        return 1;
    const POINT at = bar->AutohideShifted(bar->LastPos.x, bar->LastPos.y);
    RECT rect = {at.x, at.y, at.x + bar->LastSize.cx, at.y + bar->LastSize.cy};
    const int W = GetSystemMetrics(SM_CXSCREEN);
    const int H = GetSystemMetrics(SM_CYSCREEN);
    int dx = 0, dy = 0;
    // The left edge is checked last and wins, so a bar wider than the screen starts at 0. With W =
    // 1920, a 300 wide bar at 1800 gets dx = -180 and lands at 1620.
    if (rect.right > W)
        dx = W - rect.right;
    if (rect.left + dx < 0)
        dx = -rect.left;
    if (rect.bottom > H)
        dy = H - rect.bottom;
    if (rect.top + dy < 0)
        dy = -rect.top;
    // The correction is added to LastPos and not to the shifted place, since SetPos applies the
    // autohide shift itself.
    if (dx || dy)
        bar->SetPos(bar->LastPos.x + dx, bar->LastPos.y + dy, bar->LastSize.cx, bar->LastSize.cy, NULL, 0, 0, 0);
    return TRUE;
}

BOOL CALLBACK CVarnelMenuObject::GetWindowAfterTopmostProc(HWND window, LPARAM param)
{
    TopmostSearch* search = (TopmostSearch*)param;
    // Above the asking bar only shown bars count: hidden windows (tooltips among them) are passed
    // over before their property is read.
    const int asking = window == search->asking;
    CVarnelMenuObject* bar = asking ? GetBarFromWindow(window) : GetShownBarFromWindow(window);
    if (!bar)
        return TRUE;
    // EnumWindows runs from the top of the z-order down, so best holds only bars above the asking
    // one, and the walk can stop here.
    if (asking) {
        search->answer = search->best;
        search->done = 1;
        return FALSE;
    }
    const int order = bar->AlwaysOnTopOrder;
    // Lower layer numbers lie further in front. The highest number still below the asking layer
    // wins: layer 3 with 1, 2 and 5 above it picks 2, while layer 0 picks 5. Among equal layers
    // the topmost bar is kept.
    if (bar->AlwaysOnTop && order >= 1 && order != search->order &&
        (search->order == 0 || order < search->order) && order > search->bestOrder) {
        search->best = window;
        search->bestOrder = order;
    }
    return TRUE;
}

HWND FindWindowAfterTopmost(HWND asking, int order)
{
    if (BarFullScreenAppActive())
        return NULL;
    TopmostSearch search = {asking, order, NULL, 0, NULL, 0};
    EnumWindows(CVarnelMenuObject::GetWindowAfterTopmostProc, (LPARAM)&search);
    return search.answer;
}
