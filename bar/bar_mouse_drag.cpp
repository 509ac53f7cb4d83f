// Dragging with the left button on a bar: resizing by its borders and corners, moving it, the
// grips between flexible sections, and the repeat timer that scroll arrows follow while pressed.
#include "bar/menu_object.h"

#include "app/app_services.h"
#include "bar/item/menu_item.h"
#include "bar/popup_sibling_bars.h"
#include "bar/section/menu_section.h"
#include "skin/skin_data.h"
#include "support/monitors.h"

CVarnelMenuObject* CVarnelMenuObject::LinkSourceBar = NULL;
// Index into Sections of the section whose grip is being dragged, or -1 when none is. It is shared
// by all bars, like the points below, because one mouse runs one drag at a time.
int CVarnelMenuObject::GripDragSection = -1;
// In a move this is the cursor's screen position minus the bar's position on its monitor, so it
// contains the monitor's origin. In a resize it is the distance between the cursor and the dragged
// edge.
POINT CVarnelMenuObject::DragGrabOffset = {0, 0};
// The limits of a move, relative to the bar's monitor; a resize doesn't read them.
POINT CVarnelMenuObject::DragMinPos = {0, 0};
POINT CVarnelMenuObject::DragMaxPos = {0, 0};

namespace {

enum { ARROW_REPEAT_MS = 50 };
// The zones start at 1 so that 0 can mean "no border"; ResizeHandle holds one of them and doubles
// as the flag that a resize is running.
enum { ZONE_TOP = 1, ZONE_BOTTOM, ZONE_LEFT, ZONE_RIGHT, ZONE_TOP_LEFT, ZONE_TOP_RIGHT, ZONE_BOTTOM_LEFT,
       ZONE_BOTTOM_RIGHT };

void RequestCursor(const char* cursorId)
{
    CursorChangeRequested = 1;
    CVarnelMenuObject::SmartSetCursor(cursorId);
}

int MovesLeftEdge(int zone) { return zone == ZONE_LEFT || zone == ZONE_TOP_LEFT || zone == ZONE_BOTTOM_LEFT; }
int MovesRightEdge(int zone) { return zone == ZONE_RIGHT || zone == ZONE_TOP_RIGHT || zone == ZONE_BOTTOM_RIGHT; }
int MovesTopEdge(int zone) { return zone == ZONE_TOP || zone == ZONE_TOP_LEFT || zone == ZONE_TOP_RIGHT; }
int MovesBottomEdge(int zone)
{
    return zone == ZONE_BOTTOM || zone == ZONE_BOTTOM_LEFT || zone == ZONE_BOTTOM_RIGHT;
}

int IsLeftButtonDown()
{
    // Reads the button as it is now, not as of the message being handled, so a release that was
    // delivered to another window is noticed too.
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

int Along(const RECT& r, int vertical)
{
    return vertical ? r.bottom - r.top : r.right - r.left;
}

typedef BOOL(WINAPI* SwitchToThisWindowFn)(HWND, BOOL);

// Looks the function up at run time, so a user32.dll without it yields NULL and the caller skips
// the call. A failed lookup is remembered as well.
SwitchToThisWindowFn FindSwitchToThisWindow()
{
    static int looked = 0;
    static SwitchToThisWindowFn fn = NULL;
    if (!looked) {
        looked = 1;
        HMODULE user = GetModuleHandleA("user32.dll");
        if (user)
            fn = (SwitchToThisWindowFn)(void*)GetProcAddress(user, "SwitchToThisWindow");
    }
    return fn;
}

} // namespace

// The results are resource identifiers in pointer form, not text, and must not be read as strings.
// Opposite corners share one diagonal cursor; zone 0 gives NULL.
const char* CVarnelMenuObject::GetResizeCursor(int zone)
{
    switch (zone) {
    case ZONE_TOP:
    case ZONE_BOTTOM:
        return IDC_SIZENS;
    case ZONE_LEFT:
    case ZONE_RIGHT:
        return IDC_SIZEWE;
    case ZONE_TOP_LEFT:
    case ZONE_BOTTOM_RIGHT:
        return IDC_SIZENWSE;
    case ZONE_TOP_RIGHT:
    case ZONE_BOTTOM_LEFT:
        return IDC_SIZENESW;
    }
    return NULL;
}

char* CVarnelMenuObject::IsInMoveBoundry(POINT)
{
    return NULL;
}

// Returns the resize zone under a screen point, or 0. It flags the sides whose border holds the
// point, drops those the docking or the fixed sizes forbid, and turns what is left into a zone.
int CVarnelMenuObject::IsInResizeBoundry(POINT pt)
{
    if (!Window || !Skin)
        return 0;
    RECT r;
    GetWindowRectWithAHInternal(&r, 0);
    // The cursor comes in screen coordinates, the bar's rectangle in its monitor's.
    OffsetRect(&r, MonitorOrigin.x, MonitorOrigin.y);
    // A point off the bar lies on none of its borders (a captured mouse reports such points).
    if (pt.x < r.left || pt.x > r.right || pt.y < r.top || pt.y > r.bottom)
        return 0;
    const RECT& border = Skin->ResizeBorderSize;
    // With a bar from x 100 to 300 and borders of 4, x 100 to 103 is the left border and 296 to
    // 300 the right one.
    int left = pt.x < r.left + border.left;
    int top = pt.y < r.top + border.top;
    int right = pt.x >= r.right - border.right;
    int bottom = pt.y >= r.bottom - border.bottom;
    // A docked bar can be resized by one side alone: the right for 0, the bottom for 1, the left
    // for 2, the top for 3. Other values leave all four sides usable.
    switch (DockToEdge) {
    case 0: left = top = bottom = 0; break;
    case 1: left = top = right = 0; break;
    case 2: top = right = bottom = 0; break;
    case 3: left = right = bottom = 0; break;
    }
    if (!ResizableWidth)
        left = right = 0;
    if (!ResizableHeight)
        top = bottom = 0;
    // Corners come before sides, since a point in a corner has two flags set and a side test would
    // claim it first.
    if (top && left)
        return ZONE_TOP_LEFT;
    if (top && right)
        return ZONE_TOP_RIGHT;
    if (bottom && left)
        return ZONE_BOTTOM_LEFT;
    if (bottom && right)
        return ZONE_BOTTOM_RIGHT;
    if (top)
        return ZONE_TOP;
    if (bottom)
        return ZONE_BOTTOM;
    if (left)
        return ZONE_LEFT;
    if (right)
        return ZONE_RIGHT;
    return 0;
}

// Starts moving a bar from wherever the cursor is. The capture taken here brings the later mouse
// moves to the bar's window, where DragStep follows them until the button is up.
void CVarnelMenuObject::BeginMoveBar(CVarnelMenuObject* bar)
{
    if (!bar || !bar->Window)
        return;
    RECT r;
    bar->GetWindowRectWithAHInternal(&r, 0);
    POINT cursor;
    GetCursorPos(&cursor);
    DragGrabOffset.x = cursor.x - r.left;
    DragGrabOffset.y = cursor.y - r.top;
    DragMinPos.x = DragMinPos.y = 0;
    DragMaxPos.x = GetMonitorMetrics(bar->Monitor, 0) - (r.right - r.left);
    DragMaxPos.y = GetMonitorMetrics(bar->Monitor, 1) - (r.bottom - r.top);
    // Set before the activation and capture calls, because these send messages at once and their
    // handlers should already find the bar moving.
    bar->Moving = 1;
    if (SwitchToThisWindowFn switchTo = FindSwitchToThisWindow())
        switchTo(bar->Window, TRUE);
    SetActiveWindow(bar->Window);
    SetCapture(bar->Window);
    bar->MouseMoveState = 1;
}

void CVarnelMenuObject::EndDrag()
{
    ReleaseCapture();
    Moving = 0;
    // A finished resize needs one more UpdatePos, and ResizeHandle is cleared first so that this
    // pass no longer counts as part of the resize. A move needs no such pass.
    if (ResizeHandle) {
        ResizeHandle = 0;
        UpdatePos();
    }
}

// Carries out one mouse move of a running move or resize; the caller makes sure that Moving or
// ResizeHandle is set.
void CVarnelMenuObject::DragStep(POINT screen)
{
    if (!IsLeftButtonDown()) {
        // The release may reach another window once the capture is gone: the drag is over here.
        EndDrag();
        MouseMoveState = 0;
        return;
    }
    if (Moving) {
        // The result is relative to the monitor. With the monitor's origin at 1920, a bar at 100
        // grabbed at screen x 2030 has offset 1930, so a cursor at 2040 puts it at 110.
        POINT at = {screen.x - DragGrabOffset.x, screen.y - DragGrabOffset.y};
        // The upper limit is applied first so that the lower one wins: a bar 1200 wide on a
        // monitor 1000 wide has a maximum of -200 and ends at 0.
        if (at.x > DragMaxPos.x)
            at.x = DragMaxPos.x;
        if (at.y > DragMaxPos.y)
            at.y = DragMaxPos.y;
        if (at.x < DragMinPos.x)
            at.x = DragMinPos.x;
        if (at.y < DragMinPos.y)
            at.y = DragMinPos.y;
        const HMONITOR before = Monitor;
        const POINT oldOrigin = MonitorOrigin;
        UserSetPos(at.x, at.y, -1, -1, 0, 0);
        if (Monitor != before) {
            // Positions are kept relative to the bar's monitor: the grab follows the new origin.
            DragGrabOffset.x += MonitorOrigin.x - oldOrigin.x;
            DragGrabOffset.y += MonitorOrigin.y - oldOrigin.y;
            // The new monitor may have another size, so the upper limits are worked out again; the
            // lower ones stay 0 because positions are relative to the monitor.
            DragMaxPos.x = GetMonitorMetrics(Monitor, 0) - LastSize.cx;
            DragMaxPos.y = GetMonitorMetrics(Monitor, 1) - LastSize.cy;
        }
        return;
    }
    const int zone = ResizeHandle;
    const POINT cursor = {screen.x - MonitorOrigin.x, screen.y - MonitorOrigin.y};
    // Starts from the last placed rectangle, so the edges that the zone doesn't move stay where
    // they are.
    RECT r = {LastPos.x, LastPos.y, LastPos.x + LastSize.cx, LastPos.y + LastSize.cy};
    if (MovesTopEdge(zone))
        r.top = cursor.y - DragGrabOffset.y;
    if (MovesBottomEdge(zone))
        r.bottom = cursor.y + DragGrabOffset.y;
    if (MovesLeftEdge(zone))
        r.left = cursor.x - DragGrabOffset.x;
    if (MovesRightEdge(zone))
        r.right = cursor.x + DragGrabOffset.x;
    int height = r.bottom - r.top;
    // Example: when the top edge is dragged to 100 over a bottom at 200 and the height is changed
    // from 100 to 96, the top becomes 104.
    if (CheckHeightByMultiple(&height, 0)) {
        // The edge being dragged gives way to the skin's height steps; the other stays.
        if (MovesTopEdge(zone))
            r.top = r.bottom - height;
        else if (MovesBottomEdge(zone))
            r.bottom = r.top + height;
    }
    // Skips the layout when nothing changed, for example when the height step cancelled a small
    // movement.
    if (r.left != LastPos.x || r.top != LastPos.y || r.right - r.left != LastSize.cx ||
        r.bottom - r.top != LastSize.cy)
        UserSetPos(r.left, r.top, r.right - r.left, r.bottom - r.top, 1, 0);
}

void CVarnelMenuObject::StartArrowRepeat()
{
    // The timer number is reserved at the first press and reused from then on; 0 means none yet.
    // ArrowRepeat[1] tells whether the timer is running.
    if (!ArrowRepeat[0])
        ArrowRepeat[0] = ReserveTimerID();
    SetTimer(Window, (UINT_PTR)ArrowRepeat[0], ARROW_REPEAT_MS, NULL);
    ArrowRepeat[1] = 1;
}

void CVarnelMenuObject::StopArrowRepeat()
{
    if (!ArrowRepeat[1])
        return;
    KillTimer(Window, (UINT_PTR)ArrowRepeat[0]);
    ArrowRepeat[1] = 0;
}

// Tries to shift the grip by d, the old grip coordinate minus the cursor's, so a positive d moves
// it toward the left or top. A section before the grip changes size and the sections from the grip
// on take up the difference. Returns 1 when the first section still has its new size after the
// layout; on 0 DragGrip may try again.
int CVarnelMenuObject::TryGripAttempt(CVarnelMenuSection* grip, int gripIndex, int phase, int d, int c, int bLast)
{
    const int vertical = DisplayVertically;
    const RECT g = grip->SectionRect;
    const int nearEdge = vertical ? g.top : g.left;
    const int farEdge = vertical ? g.bottom : g.right;
    // The grip moves only when the cursor isn't still beyond it. With a grip from 200 to 206, a
    // cursor coming back toward the start does nothing at 250 and takes effect from 206 down. A d
    // of 0 does nothing.
    if (!((d >= 1 && c <= farEdge) || (d < 0 && c >= nearEdge)))
        return 0;

    CVarnelMenuSection* gave = NULL;
    int kept = 0, change = 0;
    // Walks back from the grip to the nearest visible, resizable section that accepts another
    // size; sections already at their limit are passed over.
    for (int i = gripIndex - 1; i >= 0 && !gave; i--) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden)
            continue;
        s->Phase(phase);
        if (!s->Properties.bResizable || (!vertical && c < s->SectionRect.left))
            continue;
        GripModified = 1;
        const int before = Along(s->SectionRect, vertical);
        // SetWidth returns the size it really took. With 80 before and d 10 it is asked for 70; if
        // it stops at 75, change is 5.
        kept = s->SetWidth(before - d);
        if (kept != before) {
            gave = s;
            change = before - kept;
        }
    }
    if (!gave)
        return 0;

    // Passes the difference along until it is used up. With change 5, a section that grows from 40
    // to 43 leaves 2 for the next one. A negative change shrinks them the same way.
    for (int i = gripIndex; i < MAX_BAR_SECTIONS && Sections[i] && change; i++) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden)
            continue;
        s->Phase(phase);
        if (!s->Properties.bResizable)
            continue;
        const int before = Along(s->SectionRect, vertical);
        change -= s->SetWidth(before + change) - before;
    }
    // Height that no section after the grip could take goes back to those before it, nearest
    // first, which can include the one that gave it.
    if (vertical && change >= 1) {
        for (int i = gripIndex - 1; i >= 0 && change >= 1; i--) {
            CVarnelMenuSection* s = Sections[i];
            if (s->Properties.IsHidden || !s->Properties.bResizable)
                continue;
            const int before = Along(s->SectionRect, vertical);
            change -= s->SetWidth(before + change) - before;
        }
    }

    if (vertical) {
        SizeChanging = 0;
        RecalcRects(1, 1);
    }
    // SizeChanging is raised just for the layout pass of the last attempt and is down again before
    // returning.
    SizeChanging = bLast ? 1 : 0;
    RecalcRects(1, 1);
    SizeChanging = 0;
    RequestCursor(vertical ? IDC_SIZENS : IDC_SIZEWE);
    return Along(gave->SectionRect, vertical) == kept;
}

void CVarnelMenuObject::DragGrip(POINT client)
{
    const int index = GripDragSection;
    // The index is checked again on each move, because it is kept between messages while the bar's
    // sections may change.
    CVarnelMenuSection* grip = index >= 0 && index < GetSectionCount() ? Sections[index] : NULL;
    if (!grip)
        return;
    const int vertical = DisplayVertically;
    POINT stored;
    grip->GetLastGripPoint(&stored);
    const int c = vertical ? client.y : client.x;
    // A stored grip point of 200 and a cursor at 190 give d = 10, a shift toward the start.
    const int d = (vertical ? stored.y : stored.x) - c;
    const int attempts = vertical ? 2 : 3;
    // The first attempt uses phase 20 and the others 21; the loop stops at the first attempt that
    // holds.
    for (int attempt = 1; attempt <= attempts; attempt++) {
        if (TryGripAttempt(grip, index, attempt == 1 ? 20 : 21, d, c, attempt == attempts))
            return;
    }
    RequestCursor(vertical ? IDC_SIZENS : IDC_SIZEWE);
}

// Handles resizes, moves and grip drags ahead of the sections. Returns 1 when the message is used
// up and 0 when the caller should go on, which includes the release that ends a drag.
int CVarnelMenuObject::ProcessMouseMessage_Flexible(UINT message, WPARAM, LPARAM)
{
    if (IsBarDragActive() || !Window)
        return 0;
    POINT screen;
    GetCursorPos(&screen);
    POINT client = screen;
    ScreenToClient(Window, &client);

    int wantArrow = 0;
    if (message == WM_MOUSEMOVE) {
        if (Moving || ResizeHandle) {
            DragStep(screen);
        } else if (const int zone = IsInResizeBoundry(screen)) {
            RequestCursor(GetResizeCursor(zone));
        } else {
            wantArrow = 1;
        }
    }
    if (message == WM_LBUTTONDOWN) {
        if (const int zone = IsInResizeBoundry(screen)) {
            RequestCursor(GetResizeCursor(zone));
            RECT r;
            GetWindowRectWithAHInternal(&r, 0);
            const POINT cursor = {screen.x - MonitorOrigin.x, screen.y - MonitorOrigin.y};
            // Measured from the edge being dragged, so that the edge doesn't jump to the cursor: a
            // right edge at 300 grabbed at 297 gives 3, which DragStep adds back. The offset along
            // an axis that the zone doesn't move is never read.
            DragGrabOffset.x = MovesRightEdge(zone) || zone == ZONE_BOTTOM ? r.right - cursor.x : cursor.x - r.left;
            DragGrabOffset.y = MovesBottomEdge(zone) || zone == ZONE_RIGHT ? r.bottom - cursor.y : cursor.y - r.top;
            ResizeHandle = zone;
            SetCapture(Window);
            MouseMoveState = 1;
            if (LinkedPopupItem)
                CollectPopupSiblingBars(Window, LinkedPopupItem, NULL);
        }
    }
    if (message == WM_LBUTTONUP && (Moving || ResizeHandle))
        EndDrag();
    if (Moving || ResizeHandle)
        return 1;

    if (message == WM_LBUTTONDOWN) {
        // Begun before the grips are searched, so it also runs during a grip drag; the release
        // below stops it. A press on a border returned earlier and never starts it.
        StartArrowRepeat();
        for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
            if (!Sections[i]->IsInGripSection(client))
                continue;
            Sections[i]->SetLastGripPoint(client);
            GripDragSection = i;
            MouseMoveState = 1;
            SetCapture(Window);
            RequestCursor(IDC_SIZEWE);
            return 1;
        }
    }
    if (message == WM_LBUTTONUP) {
        StopArrowRepeat();
        // The capture is released here only when a grip drag had taken it.
        if (GripDragSection >= 0) {
            GripDragSection = -1;
            ReleaseCapture();
        }
    }
    if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_MOUSELEAVE) && GripDragSection >= 0 &&
        !TrackedItem && !HoverTracking) {
        // A grip drag whose release went to another window has ended.
        if (GetCapture() != Window) {
            GripDragSection = -1;
        } else {
            DragGrip(client);
            return 1;
        }
    }
    if (wantArrow)
        RequestCursor(IDC_ARROW);
    return 0;
}
