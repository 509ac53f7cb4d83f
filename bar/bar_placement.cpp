// Where a bar sits and how big it is: its monitor, the size rules, the corrections while its
// content changes size, the z-order among always-on-top bars and the one move of the window.
#include "bar/menu_object.h"

#include "bar/section/menu_section.h"
#include "skin/skin_data.h"

#include "bar/bar_environment.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/bar_placement.h"
#include "bar/bar_size_rules.h"
#include "support/monitors.h"

#include <cstring>

namespace {

// Keeps a bar's position and size in line with its monitor and its content. LastPos and LastSize
// are the remembered geometry, which UpdateResolution shifts and UpdatePos passes to SetPos. A new
// size goes through CorrectAutoSizeChange: AdjustForMinimumSize first clamps it to the limits of
// the sections, from CalcMinMaxSize, and to the bar's own rules, from GetSize, and then the edges
// that have to move are chosen. The deferred-move handle is shared by all bars.
HDWP SharedDeferHandle = NULL;

enum { MIN_BAR_EXTENT = 10 };

int Smaller(int a, int b)
{
    return a < b ? a : b;
}

} // namespace

// DeferWindowPos may return a different handle from the one it was given, so the result has to be
// stored here again before the next window is added.
void SetSharedDeferHandle(HDWP handle)
{
    SharedDeferHandle = handle;
}

HDWP GetSharedDeferHandle()
{
    return SharedDeferHandle;
}

// Takes the monitor under the mouse cursor, not the one the bar is on. LastMonitor receives a
// device name only for a secondary monitor; empty stands for the primary one or for a failed
// query.
void CVarnelMenuObject::UpdateCurrentMonitor(int bUpdatePos)
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    HMONITOR monitor = MonitorFromPointSafe(cursor.x, cursor.y);
    if (monitor != Monitor) {
        Monitor = monitor;
        LastMonitor[0] = 0;
        MONITORINFO info;
        memset(&info, 0, sizeof(info));
        info.cbSize = MONITOR_INFO_SIZE;
        if (monitor && GetMonitorInfoSafe(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY))
            GetMonitorDeviceName(monitor, LastMonitor, sizeof(LastMonitor));
    }
    UpdateMonitorPoints(bUpdatePos);
}

// Recognises a change of monitor by its origin and does nothing if that is the same. With
// GeometryLocked the new values are stored but the window is not moved.
void CVarnelMenuObject::UpdateMonitorPoints(int bUpdatePos)
{
    POINT origin;
    GetMonitorOrigin(Monitor, &origin);
    if (origin.x == MonitorOrigin.x && origin.y == MonitorOrigin.y)
        return;
    MonitorOrigin = origin;
    MonitorSize.cx = GetMonitorMetrics(Monitor, SM_CXSCREEN);
    MonitorSize.cy = GetMonitorMetrics(Monitor, SM_CYSCREEN);
    if (bUpdatePos && !GeometryLocked)
        UpdatePos();
}

// Measures the bar's own window, whatever handle is passed, relative to its monitor: a left edge
// at 2000 on a monitor starting at 1920 gives 80.
int CVarnelMenuObject::GetWindowRectRel(HWND, RECT* out)
{
    if (!out)
        return 0;
    GetWindowRect(Window, out);
    OffsetRect(out, -MonitorOrigin.x, -MonitorOrigin.y);
    return 1;
}

// Adapts the remembered geometry to a new resolution and returns 1 if it changed; moving the
// window is left to the caller. From 1920 to 1280 wide the difference is -640, so with bAlignX a
// position of 1700 becomes 1060 and the distance to the right edge stays 220. A remembered size
// below 1 is replaced by the current one without shifting anything.
int CVarnelMenuObject::UpdateResolution()
{
    const int width = GetMonitorMetrics(Monitor, SM_CXSCREEN);
    const int height = GetMonitorMetrics(Monitor, SM_CYSCREEN);
    if (width < 1 || height < 1)
        return 0;
    if (LastScreenSize.cx < 1)
        LastScreenSize.cx = width;
    if (LastScreenSize.cy < 1)
        LastScreenSize.cy = height;
    if (LastScreenSize.cx == width && LastScreenSize.cy == height)
        return 0;
    const int dW = width - LastScreenSize.cx;
    const int dH = height - LastScreenSize.cy;
    if (bAlignX)
        LastPos.x += dW;
    if (bAlignY)
        LastPos.y += dH;
    if (bScaleCX)
        LastSize.cx += dW;
    if (bScaleCY)
        LastSize.cy += dH;
    if (bScaleX)
        LastPos.x += dW;
    if (bScaleY)
        LastPos.y += dH;
    LastScreenSize.cx = width;
    LastScreenSize.cy = height;
    return 1;
}

int CVarnelMenuObject::UpdatePos()
{
    return SetPos(LastPos.x, LastPos.y, LastSize.cx, LastSize.cy, NULL, 0, 0, 0);
}

// Adds up the sections along the bar and takes the largest across it, then adds the skin's edges.
// Two sections of 50 by 20 and 60 by 30 in a vertical bar with edges of 2 give 64 by 54. Without a
// skin the result is 0 by 0.
SIZE* CVarnelMenuObject::CalcMinMaxSize(SIZE* out, int bMinimum)
{
    if (!out)
        return out;
    out->cx = 0;
    out->cy = 0;
    if (!Skin)
        return out;
    int unlimited = 0;
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; ++i) {
        const SIZE part = Sections[i]->CalcMinMaxSize(bMinimum);
        if (!bMinimum && Sections[i]->Properties.bResizable && Sections[i]->Properties.MaxItems == -2)
            unlimited = 1;
        if (DisplayVertically) {
            out->cy += part.cy;
            if (part.cx > out->cx)
                out->cx = part.cx;
        } else {
            out->cx += part.cx;
            if (part.cy > out->cy)
                out->cy = part.cy;
        }
    }
    // A resizable section with MaxItems of -2 lifts the limit along the bar, and -1 stands for
    // that. The edges are not added to it below, as that would turn the mark into an ordinary
    // size.
    if (unlimited) {
        if (DisplayVertically)
            out->cy = -1;
        else
            out->cx = -1;
    }
    if (out->cx != -1)
        out->cx += Skin->EdgeBuffer_Left + Skin->EdgeBuffer_Right;
    if (out->cy != -1)
        out->cy += Skin->EdgeBuffer_Top + Skin->EdgeBuffer_Bottom;
    return out;
}

// With a text buffer it only writes the rule's wording and computes nothing. Otherwise the rule is
// applied to the monitor's full extent or, without bUseScreenSizes, to its work area.
int CVarnelMenuObject::GetSize(int rule, int value, int bSubtract, int bWidth, char* text)
{
    if (text)
        return SizeRuleText(rule, bWidth, text, MAX_PATH);
    int extent;
    if (bUseScreenSizes) {
        extent = bWidth ? MonitorSize.cx : MonitorSize.cy;
    } else {
        RECT area;
        GetMonitorWorkArea(Monitor, &area);
        extent = bWidth ? area.right - area.left : area.bottom - area.top;
    }
    return SizeRuleValue(rule, value, bSubtract, extent);
}

// Changes size in place and returns whether it differs from what came in; pos is only read.
int CVarnelMenuObject::AdjustForMinimumSize(SIZE* size, POINT* pos, int bApplyRules)
{
    if (!size)
        return 0;
    const SIZE old = *size;
    const int W = MonitorSize.cx;
    const int H = MonitorSize.cy;
    SIZE min;
    CalcMinMaxSize(&min, 1);
    if (min.cx == -1)
        min.cx = W;
    if (min.cy == -1)
        min.cy = H;
    if (min.cx < MIN_BAR_EXTENT)
        min.cx = 5;
    if (min.cy < MIN_BAR_EXTENT)
        min.cy = 5;
    const POINT at = pos ? *pos : LastPos;
    const SIZE room = {W - at.x, H - at.y};
    SIZE max;
    CalcMinMaxSize(&max, 0);
    // An unlimited bar may reach the monitor's far edge, and a limited one no further than that
    // either: at 1700 on a monitor 1920 wide, 220 remain.
    max.cx = max.cx == -1 ? room.cx : Smaller(max.cx, room.cx);
    max.cy = max.cy == -1 ? room.cy : Smaller(max.cy, room.cy);
    if (size->cx < min.cx)
        size->cx = min.cx;
    if (size->cy < min.cy)
        size->cy = min.cy;
    // The cap is never below the minimum, so a bar close to the screen edge keeps the size its
    // content needs.
    if (bRestrictMaximumSize) {
        const int capX = max.cx > min.cx ? max.cx : min.cx;
        const int capY = max.cy > min.cy ? max.cy : min.cy;
        if (size->cx > capX)
            size->cx = capX;
        if (size->cy > capY)
            size->cy = capY;
    }
    // The rules come last and can override the limits of the content; a rule value below 1 is off.
    // The maximum is tested after the minimum and wins a conflict: with a minimum of 300 and a
    // maximum of 200, a width of 250 ends at 200.
    if (bApplyRules) {
        const int minW = GetSize(ptMINModifiers.x, ptMINPixels.x, ptMINSubtract.x, 1, NULL);
        const int maxW = GetSize(ptMAXModifiers.x, ptMAXPixels.x, ptMAXSubtract.x, 1, NULL);
        const int minH = GetSize(ptMINModifiers.y, ptMINPixels.y, ptMINSubtract.y, 0, NULL);
        const int maxH = GetSize(ptMAXModifiers.y, ptMAXPixels.y, ptMAXSubtract.y, 0, NULL);
        if (minW >= 1 && size->cx < minW)
            size->cx = minW;
        if (maxW >= 1 && size->cx > maxW)
            size->cx = maxW;
        if (minH >= 1 && size->cy < minH)
            size->cy = minH;
        if (maxH >= 1 && size->cy > maxH)
            size->cy = maxH;
    }
    return size->cx != old.cx || size->cy != old.cy;
}

// Turns a wanted size into a rectangle by deciding which edges move. newSize is clamped in place,
// so the caller sees the size really used. A negative handle means the stored ResizeHandle, and 0
// leaves the choice to the flags and the autohide edge.
int CVarnelMenuObject::CorrectAutoSizeChange(SIZE* newSize, RECT* outRect, int handle, POINT* pos, SIZE* outDelta,
                                             int bApplyRules)
{
    if (!newSize || !outRect)
        return 0;
    const POINT at = pos ? *pos : LastPos;
    if (handle < 0)
        handle = ResizeHandle;
    int growLeft = ResizingMovingLeft;
    int growUp = ResizingMovingUp;
    // A bar that hides at an edge must stay against it, so it grows away from it: at edge 2 it
    // grows to the left, at edge 3 upwards.
    if (UseAutohide) {
        switch (AHEdge) {
        case 0: growLeft = 0; break;
        case 1: growUp = 0; break;
        case 2: growLeft = 1; break;
        case 3: growUp = 1; break;
        }
    }
    // The handle being dragged overrides both earlier choices. Handles 1 to 4 settle one direction
    // only, 5 to 8 are corners and settle both.
    switch (handle) {
    case 1: case 5: case 6: growUp = 1; break;
    case 2: case 7: case 8: growUp = 0; break;
    }
    switch (handle) {
    case 3: case 5: case 7: growLeft = 1; break;
    case 4: case 6: case 8: growLeft = 0; break;
    }
    POINT adjustAt = at;
    AdjustForMinimumSize(newSize, &adjustAt, bApplyRules);
    const int dx = newSize->cx - LastSize.cx;
    const int dy = newSize->cy - LastSize.cy;
    outRect->left = at.x;
    outRect->top = at.y;
    outRect->right = at.x + LastSize.cx;
    outRect->bottom = at.y + LastSize.cy;
    // The change is measured against LastSize. At x 100 and 200 wide, a new width of 240 gives 60
    // to 300 when growing left and 100 to 340 otherwise.
    if (growLeft)
        outRect->left -= dx;
    else
        outRect->right += dx;
    if (growUp)
        outRect->top -= dy;
    else
        outRect->bottom += dy;
    if (outDelta) {
        outDelta->cx = dx;
        outDelta->cy = dy;
    }
    return 1;
}

int CVarnelMenuObject::CorrectAutoSizeChange(int x, int y, int cx, int cy, RECT* outRect, int handle, SIZE* outDelta,
                                             int bApplyRules)
{
    SIZE size = {cx, cy};
    POINT pos = {x, y};
    return CorrectAutoSizeChange(&size, outRect, handle, &pos, outDelta, bApplyRules);
}

// Writes the four values back only on success; after a failure they are as the caller left them.
int CVarnelMenuObject::CorrectAutoSizeChange(int* x, int* y, int* cx, int* cy, int handle, SIZE* outDelta,
                                             int bApplyRules)
{
    if (!x || !y || !cx || !cy)
        return 0;
    RECT rect;
    if (!CorrectAutoSizeChange(*x, *y, *cx, *cy, &rect, handle, outDelta, bApplyRules))
        return 0;
    *x = rect.left;
    *y = rect.top;
    *cx = rect.right - rect.left;
    *cy = rect.bottom - rect.top;
    return 1;
}

// Applies to horizontal bars with a skin, since the steps come from the skin's ResizeBase and
// ResizeMultiple. Otherwise it returns 0 and leaves the height alone.
int CVarnelMenuObject::CheckHeightByMultiple(int* height, int bRoundDown)
{
    if (DisplayVertically || !Skin || !height)
        return 0;
    return HeightByMultiple(height, Skin->ResizeBase, Skin->ResizeMultiple, bRoundDown);
}
