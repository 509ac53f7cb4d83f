// Autohide: a bar slides off its edge of the monitor when it is not used and back when the pointer
// reaches the part that stays on the screen. The slide is an offset on top of the stored position,
// which never changes while the bar hides or shows.
#include "bar/bar_autohide.h"

#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/menu_object.h"
#include "editor/editor_services.h"
#include "skin/skin_data.h"

namespace {

// Slides a bar off a monitor edge and back by changing one offset, AHOffset, on two timers.
// AutoHide chooses the edge, sets the target offset AHDistance and the step, and starts the slide
// timer, whose ticks run AHTimerProcInternal until the target is reached. UpdateAHPos turns stored
// position plus offset into the window's place. While a bar is shown, the check timer compares the
// cursor with two rectangles built at showing time and calls AutoHide again to hide it. The pure
// calculations stand apart from the window code and take monitor-relative positions, except the
// rectangles and the cursor, which are in screen coordinates.
AutoHideTickFn TickSource = NULL;

int IsHorizontalEdge(int edge)
{
    return edge == 1 || edge == 3;
}

// The lower limit is applied last, so it wins if high is below low.
int Clamp(int value, int low, int high)
{
    if (value > high)
        value = high;
    return value < low ? low : value;
}

// A null rectangle contains nothing. As PtInRect counts, the right and bottom borders are outside.
int InRect(const RECT* r, POINT p)
{
    return r && PtInRect(r, p);
}

} // namespace

void SetAutoHideTickSource(AutoHideTickFn fn)
{
    TickSource = fn;
}

DWORD AutoHideTicks()
{
    return TickSource ? TickSource() : GetTickCount();
}

// Example on 1920 x 1080: a 1920 x 40 bar at 0,0 has distances 0, 0, 0 and 1040. Left, top and
// right tie, only the top is horizontal, so the result is 1.
int ChooseAutoHideEdge(POINT pos, SIZE size, int W, int H)
{
    const int distance[4] = {pos.x, pos.y, W - pos.x - size.cx, H - pos.y - size.cy};
    int best = distance[0];
    for (int e = 1; e < 4; ++e)
        if (distance[e] < best)
            best = distance[e];
    int tied[4];
    int count = 0;
    for (int e = 0; e < 4; ++e)
        if (distance[e] == best)
            tied[count++] = e;
    if (count == 1)
        return tied[0];
    // A 200 x 40 bar at 0,0 ties left and top: it is 40 long along the left and 200 along the top,
    // so the top wins. Equal lengths keep the lower edge number, as when left and right tie.
    if (count == 2) {
        const int first = IsHorizontalEdge(tied[0]) ? size.cx : size.cy;
        const int second = IsHorizontalEdge(tied[1]) ? size.cx : size.cy;
        return second > first ? tied[1] : tied[0];
    }
    if (count == 3) {
        int horizontal = 0;
        for (int i = 0; i < 3; ++i)
            horizontal += IsHorizontalEdge(tied[i]);
        // Three tied edges are two of one direction and one of the other, so a count of 1 means
        // that the odd one is horizontal and a count of 2 that it is vertical.
        const int oddIsHorizontal = horizontal == 1;
        for (int i = 0; i < 3; ++i)
            if (IsHorizontalEdge(tied[i]) == oddIsHorizontal)
                return tied[i];
    }
    return 0;
}

// What stays visible is the side facing the screen, hence the opposite index. A 200 wide bar at x
// 0 slides 200 to the left; with 4 pixels of its right side kept, the distance is 196.
int AutoHideDistance(int edge, POINT pos, SIZE size, int W, int H, const int* visible)
{
    int distance;
    int opposite;
    switch (edge) {
    case 0: distance = size.cx + pos.x; opposite = 2; break;
    case 1: distance = pos.y + size.cy; opposite = 3; break;
    case 2: distance = W - pos.x; opposite = 0; break;
    default: distance = H - pos.y; opposite = 1; break;
    }
    if (distance < 0)
        distance = 0;
    if (visible)
        distance -= Clamp(visible[opposite], 0, distance);
    return distance;
}

// The division drops the remainder, so a slide may need a further, shorter step: 196 gives steps
// of 24, which reach 192 after eight, and a ninth covers the last 4. The minimum of 1 keeps short
// slides moving.
int AutoHideStep(int distance)
{
    const int step = distance / AUTOHIDE_SLIDE_STEPS;
    return step < 1 ? 1 : step;
}

// A 400 x 40 bar at 100,0 on the top edge of a 1920 x 1080 screen gives keep 90,0 to 510,50 and
// strip 0,0 to 1920,50. Either output may be null.
void BuildAutoHideRects(int edge, POINT pos, SIZE size, const RECT* screen, RECT* keep, RECT* strip)
{
    RECT k = {pos.x - AUTOHIDE_KEEP_MARGIN, pos.y - AUTOHIDE_KEEP_MARGIN, pos.x + size.cx + AUTOHIDE_KEEP_MARGIN,
              pos.y + size.cy + AUTOHIDE_KEEP_MARGIN};
    switch (edge) {
    case 0: k.left = screen->left; break;
    case 1: k.top = screen->top; break;
    case 2: k.right = screen->right; break;
    default: k.bottom = screen->bottom; break;
    }
    RECT s = k;
    if (IsHorizontalEdge(edge)) {
        s.left = screen->left;
        s.right = screen->right;
    } else {
        s.top = screen->top;
        s.bottom = screen->bottom;
    }
    if (keep)
        *keep = k;
    if (strip)
        *strip = s;
}

// Once the mouse has been on the bar, leaving the keep rectangle hides it. Before that, it stays
// only while the pointer is on the strip and the time is not up. The unsigned subtraction survives
// the tick count's wrap: shown at 0xFFFFFF00 and checked at 0x100 gives 512 ms.
int ShouldAutoHideNow(int mouseEntered, POINT cursor, const RECT* keep, const RECT* strip, DWORD now, DWORD shownAt)
{
    if (mouseEntered)
        return !InRect(keep, cursor);
    return !(now - shownAt < AUTOHIDE_UNTOUCHED_MS && InRect(strip, cursor));
}

// bHide must be exactly 0 or 1, since it is compared with AHHidden. Returns 0 when nothing has to
// change. A bar without autohide can still be shown, which is how a hidden bar comes back after
// the option is switched off.
int CVarnelMenuObject::AutoHide(int bHide, int bAnimate)
{
    if (!UseAutohide || bHide == 1) {
        if (Window)
            KillTimer(Window, AUTOHIDE_CHECK_TIMER_ID);
        AHAnimating = 0;
        if (!UseAutohide && bHide == 1)
            return 0;
    }
    if (AHHidden == bHide)
        return 0;
    AHAnimating = 1;
    AHHidden = bHide;
    UpdateThemeTreeLabel(this, Title);
    RefreshEditorBarList();

    const int W = MonitorSize.cx;
    const int H = MonitorSize.cy;
    int edge;
    if (DockToEdge >= 0 && DockToEdge <= 3)
        edge = DockToEdge;
    else if (ForcedAutoHideEdge >= 0 && ForcedAutoHideEdge <= 3)
        edge = ForcedAutoHideEdge;
    else
        edge = ChooseAutoHideEdge(LastPos, LastSize, W, H);
    // The edge, size and direction are kept for the whole slide. AHTimerProcInternal compares
    // AHSize with the current size to notice a bar that was resized on the way.
    AHEdge = edge;
    AHSize = LastSize;
    AHDirection = edge == 0 || edge == 1 ? -1 : 1;
    AHMouseEntered = 0;

    if (UseAutohide && !bHide) {
        // The cursor is compared in screen coordinates.
        const POINT at = {LastPos.x + MonitorOrigin.x, LastPos.y + MonitorOrigin.y};
        const RECT screen = {MonitorOrigin.x, MonitorOrigin.y, MonitorOrigin.x + W, MonitorOrigin.y + H};
        BuildAutoHideRects(edge, at, LastSize, &screen, &AHKeepRect, &AHEdgeStrip);
        AHShowTime = AutoHideTicks();
        if (Window)
            SetTimer(Window, AUTOHIDE_CHECK_TIMER_ID, AUTOHIDE_CHECK_MS, AutoHideCheckTimerProc);
    }

    // The order matches the edge numbers, because AutoHideDistance indexes this array by edge.
    int visible[4] = {0, 0, 0, 0};
    if (Skin && !bIgnoreSkinAutohideSettings) {
        visible[0] = Skin->PixelsToShowOnThisEdgeOnAutohide_Left;
        visible[1] = Skin->PixelsToShowOnThisEdgeOnAutohide_Top;
        visible[2] = Skin->PixelsToShowOnThisEdgeOnAutohide_Right;
        visible[3] = Skin->PixelsToShowOnThisEdgeOnAutohide_Bottom;
    }
    // The full distance is needed for showing too: it sets the step, while the target offset is
    // then 0. AHOffset is not reset here, so a slide reversed halfway continues from where the bar
    // stands.
    const int distance = AutoHideDistance(edge, LastPos, LastSize, W, H, visible);
    AHStep = AutoHideStep(distance);
    AHDistance = bHide ? distance : 0;
    if (AHOffset == AHDistance)
        return 1;
    if (bAnimate) {
        AHTimerProcInternal();
        UpdateAHPos(0, 0, NULL, 1);
        if (Window)
            SetTimer(Window, AUTOHIDE_SLIDE_TIMER_ID, AUTOHIDE_SLIDE_MS, AutoHideSlideTimerProc);
        return 1;
    }
    AHOffset = AHDistance;
    UpdateAHPos(0, 0, NULL, 1);
    AHAnimating = 0;
    return 1;
}

// Moves one step towards the target and returns 1, or returns 0 when the bar is already there. The
// step that arrives still returns 1, so the timer stops on the following tick.
int CVarnelMenuObject::AHTimerProcInternal()
{
    if (LastSize.cx != AHSize.cx || LastSize.cy != AHSize.cy) {
        // Showing and hiding again sets the slide up for the new size.
        const int target = AHHidden;
        AutoHide(!target, 1);
        AutoHide(target, 1);
        return 1;
    }
    if (AHHidden) {
        // A new target can be smaller than the current offset, for instance when more pixels are
        // to stay visible. The bar then jumps back to the target.
        if (AHOffset > AHDistance) {
            AHOffset = AHDistance;
            UpdateAHPos(0, 0, NULL, 1);
        }
        if (AHOffset == AHDistance)
            return 0;
        AHOffset += AHStep;
        if (AHOffset > AHDistance)
            AHOffset = AHDistance;
    } else {
        if (AHOffset < 0) {
            AHOffset = 0;
            UpdateAHPos(0, 0, NULL, 1);
        }
        if (AHOffset == 0)
            return 0;
        AHOffset -= AHStep;
        if (AHOffset < 0)
            AHOffset = 0;
    }
    UpdateAHPos(0, 0, NULL, 1);
    return 1;
}

// With out, only calculates the slid position, relative to the monitor; without it, moves the
// window there. A bar stored at x 0 with offset 196 and direction -1 lands at x -196, and LastPos
// stays as it was.
int CVarnelMenuObject::UpdateAHPos(int x, int y, POINT* out, int bUseStored)
{
    POINT at = bUseStored ? LastPos : POINT{x, y};
    if (AHEdge == 0 || AHEdge == 2)
        at.x += AHOffset * AHDirection;
    else if (AHEdge == 1 || AHEdge == 3)
        at.y += AHOffset * AHDirection;
    if (out) {
        *out = at;
        return 1;
    }
    if (!Window)
        return 1;
    WindowPos.x = MonitorOrigin.x + at.x;
    WindowPos.y = MonitorOrigin.y + at.y;
    // Sliding never activates the bar nor changes its place in the z-order.
    MoveBarWindow(NULL, LastSize.cx, LastSize.cy, SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE, 0);
    return 1;
}

int CVarnelMenuObject::GetWindowRectWithAH(RECT* out, int bRelative)
{
    if (!out)
        return 0;
    if (!Window || !GetWindowRect(Window, out))
        SetRect(out, LastPos.x + MonitorOrigin.x, LastPos.y + MonitorOrigin.y, LastPos.x + MonitorOrigin.x + LastSize.cx,
                LastPos.y + MonitorOrigin.y + LastSize.cy);
    if (UseAutohide) {
        // The slide is taken out of the real window rectangle: offset 196 to the left gives a
        // shift of -196, and subtracting it brings a window at x -196 back to 0.
        const int shift = AHOffset * AHDirection;
        if (AHEdge == 0 || AHEdge == 2)
            OffsetRect(out, -shift, 0);
        else if (AHEdge == 1 || AHEdge == 3)
            OffsetRect(out, 0, -shift);
    }
    if (bRelative)
        OffsetRect(out, -MonitorOrigin.x, -MonitorOrigin.y);
    return 1;
}

// The stored position carries no slide offset: the shown rectangle is the stored one.
int CVarnelMenuObject::GetWindowRectWithAHInternal(RECT* out, int)
{
    if (!out)
        return 0;
    SetRect(out, LastPos.x, LastPos.y, LastPos.x + LastSize.cx, LastPos.y + LastSize.cy);
    return 1;
}

void CALLBACK CVarnelMenuObject::AutoHideSlideTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar) {
        KillTimer(window, id);
        return;
    }
    if (!bar->AHTimerProcInternal()) {
        KillTimer(window, id);
        bar->AHAnimating = 0;
    }
}

void CALLBACK CVarnelMenuObject::AutoHideCheckTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    // While a bar or an editor window is in front the user is working with the bars.
    HWND front = GetForegroundWindow();
    if (front && (GetPropA(front, LV_MENU_OBJECT_PROP) || GetPropA(front, LV_CONFIGDIALOG_PROP)))
        return;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar) {
        KillTimer(window, id);
        return;
    }
    POINT cursor;
    if (!GetCursorPos(&cursor))
        return;
    // Hiding stops this timer inside AutoHide, and the next showing starts it again.
    if (ShouldAutoHideNow(bar->AHMouseEntered, cursor, &bar->AHKeepRect, &bar->AHEdgeStrip, AutoHideTicks(),
                          bar->AHShowTime))
        bar->AutoHide(1, 1);
}
