/*
 * Places real bar windows and compares what Windows reports with the bar's own records. Most tests
 * set a few fields of a fixture bar, such as its resizing mode, layer or stored screen size, then
 * call SetPos or UpdatePos and read back the window's rectangle, style or place in the z-order.
 * SetPos takes monitor-relative coordinates, applies the size limits and either moves the window
 * at once or adds the move to a shared batch. That batch is handed over through a global handle,
 * which has to be read back and cleared before the batch is ended. Several expectations are
 * computed from the real screen size, so they hold on different displays.
 */
#include <gtest/gtest.h>

#include "bar/bar_placement.h"
#include "bar/bar_window_fixture.h"
#include "bar/menu_object.h"
#include "skin/skin_data.h"
#include "support/monitors.h"
#include "test_support/test_env.h"

using lvtest::CBarWindowFixture;
using lvtest::CSizedSection;

namespace {

// Gives the bar a section with the stated minimum and maximum size, so the limits do not depend on
// real items or fonts.
void AddContent(CVarnelMenuObject* bar, SIZE min, SIZE max)
{
    bar->InsertSection(-1, new CSizedSection(bar, min, max));
}

} // namespace

TEST(BarPlacement, PositionsAreRelativeToTheMonitor)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    // Free resizing keeps the content limits out of the way, so that 200 x 40 is applied as asked.
    bar->FreeResizing = 1;
    ASSERT_EQ(1, bar->SetPos(100, 50, 200, 40, NULL, 0, 0, 0));
    RECT rect;
    GetWindowRect(bar->Window, &rect);
    EXPECT_EQ(100, rect.left);
    EXPECT_EQ(50, rect.top);
    EXPECT_EQ(300, rect.right);
    EXPECT_EQ(90, rect.bottom);
    RECT rel;
    ASSERT_EQ(1, bar->GetWindowRectRel(NULL, &rel));
    // The monitor origin is still (0, 0) here, so relative and screen coordinates are the same.
    EXPECT_TRUE(EqualRect(&rect, &rel));
    EXPECT_EQ(0, bar->GetWindowRectRel(NULL, NULL));
    EXPECT_EQ(1, bar->PositionApplied);

    // The same relative place on a monitor that starts elsewhere lands there on the screen.
    bar->MonitorOrigin.x = 30;
    bar->MonitorOrigin.y = 20;
    RECT out;
    ASSERT_EQ(1, bar->SetPos(100, 50, 200, 40, &out, 0, 0, 0));
    // The window is at 100 + 30 = 130 and 50 + 20 = 70 on the screen, while the rectangle handed
    // back stays relative at (100, 50). WindowPos holds the screen value.
    GetWindowRect(bar->Window, &rect);
    EXPECT_EQ(130, rect.left);
    EXPECT_EQ(70, rect.top);
    EXPECT_EQ(100, out.left);
    EXPECT_EQ(50, out.top);
    EXPECT_EQ(130, bar->WindowPos.x);
    // With the origin back at 0, the unchanged relative place 100 is also screen x 100, which the
    // next check expects.
    bar->MonitorOrigin.x = bar->MonitorOrigin.y = 0;

    // -1 everywhere keeps place and size.
    ASSERT_EQ(1, bar->SetPos(-1, -1, -1, -1, NULL, 0, 0, 0));
    GetWindowRect(bar->Window, &rect);
    EXPECT_EQ(100, rect.left);
    EXPECT_EQ(200, rect.right - rect.left);

    // A locked bar refuses the move and reports it with 0.
    bar->GeometryLocked = 1;
    EXPECT_EQ(0, bar->SetPos(0, 0, 50, 50, NULL, 0, 0, 0));
    bar->GeometryLocked = 0;
}

TEST(BarPlacement, SizeRules)
{
    const int W = GetSystemMetrics(SM_CXSCREEN);
    struct Row {
        const char* name;
        SIZE min, max;  // content needs
        int unlimited;  // a resizable section that takes any number of items
        int freeResizing;
        int cx, cy;     // asked
        int wantCx, wantCy;
    };
    // The floors win over a smaller content maximum: asking for 2000 x 300 with content of at most
    // 30 x 20 gives 80 x 25, not 30 x 20. Without free resizing, larger limits simply clamp, as
    // 600 x 500 becomes 400 x 300.
    const Row rows[] = {
        {"tiny content is still 10 x 10", {5, 5}, {5, 5}, 0, 0, 3, 3, 10, 10},
        {"small content maximum still allows 80 x 25", {5, 5}, {30, 20}, 0, 0, 2000, 300, 80, 25},
        {"content maximum caps the size", {20, 20}, {400, 300}, 0, 0, 600, 500, 400, 300},
        {"content minimum raises the size", {150, 40}, {400, 300}, 0, 0, 20, 20, 150, 40},
        {"content without a limit is capped by the monitor only", {20, 20}, {30, 300}, 1, 0, 2000, 60, W, 60},
        {"content without a limit keeps a width it was given", {20, 20}, {30, 300}, 1, 0, 500, 60, 500, 60},
        {"free resizing goes past the content", {5, 5}, {30, 20}, 0, 1, 500, 300, 500, 300},
        {"free resizing still keeps 10 x 10", {5, 5}, {30, 20}, 0, 1, 4, 4, 10, 10},
    };
    for (const Row& r : rows) {
        CBarWindowFixture f;
        CVarnelMenuObject* bar = f.NewBar();
        AddContent(bar, r.min, r.max);
        // A resizable section with MaxItems -2 has no upper width, so its maximum of 30 is
        // ignored. The height of 60 lies between 20 and 300 and is kept.
        if (r.unlimited) {
            bar->Sections[0]->Properties.bResizable = 1;
            bar->Sections[0]->Properties.MaxItems = -2;
        }
        bar->FreeResizing = r.freeResizing;
        ASSERT_EQ(1, bar->SetPos(10, 10, r.cx, r.cy, NULL, 0, 1, 0)) << r.name;
        EXPECT_EQ(r.wantCx, bar->LastSize.cx) << r.name;
        EXPECT_EQ(r.wantCy, bar->LastSize.cy) << r.name;
        RECT rect;
        // The recorded size alone could be right while the window was never resized, so the real
        // width is compared too.
        GetWindowRect(bar->Window, &rect);
        EXPECT_EQ(r.wantCx, rect.right - rect.left) << r.name;
    }
}

TEST(BarPlacement, GetSizeMeasuresTheMonitorOrItsWorkArea)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    // Made-up monitor sizes give fixed results: 768 - 10 = 758 for the full height less a margin,
    // 1024 / 3 = 341 rounded down, and 768 / 2 = 384.
    bar->MonitorSize.cx = 1024;
    bar->MonitorSize.cy = 768;
    bar->bUseScreenSizes = 1;
    EXPECT_EQ(758, bar->GetSize(7, 10, 1, 1, NULL));
    EXPECT_EQ(341, bar->GetSize(4, 0, 0, 1, NULL));
    EXPECT_EQ(384, bar->GetSize(3, 0, 0, 0, NULL));
    // Numbers outside the list of sizes give -1, at both ends.
    EXPECT_EQ(-1, bar->GetSize(0, 10, 0, 1, NULL));
    EXPECT_EQ(-1, bar->GetSize(9, 10, 0, 1, NULL));
    // With a text buffer the call describes the size instead of measuring it and returns 1. An
    // unknown number still gives -1.
    char text[MAX_PATH];
    EXPECT_EQ(1, bar->GetSize(5, 0, 0, 0, text));
    EXPECT_STREQ("2/3 height of screen", text);
    EXPECT_EQ(-1, bar->GetSize(12, 0, 0, 0, text));

    // The made-up monitor size no longer counts; the work area of the real monitor is measured,
    // which leaves out the taskbar.
    bar->bUseScreenSizes = 0;
    RECT area;
    GetMonitorWorkArea(bar->Monitor, &area);
    EXPECT_EQ(area.right - area.left, bar->GetSize(2, 0, 0, 1, NULL));
    EXPECT_EQ((area.bottom - area.top) / 2 - 5, bar->GetSize(3, 5, 1, 0, NULL));
}

TEST(BarPlacement, ResolutionChangesMoveAlignedBars)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    const int H = GetSystemMetrics(SM_CYSCREEN);
    const int W = GetSystemMetrics(SM_CXSCREEN);
    bar->LastPos.x = 100;
    bar->LastPos.y = 700;
    bar->LastSize.cx = 200;
    bar->LastSize.cy = 30;
    // The stored place belongs to a screen 768 high. On one 1080 high, the aligned bar moves down
    // by 312, from 700 to 1012; the width is unchanged, so x stays.
    bar->LastScreenSize.cx = W;
    bar->LastScreenSize.cy = 768;
    bar->bAlignY = 1;
    EXPECT_EQ(1, bar->UpdateResolution());
    EXPECT_EQ(700 + (H - 768), bar->LastPos.y);
    EXPECT_EQ(100, bar->LastPos.x);
    EXPECT_EQ(H, bar->LastScreenSize.cy);
    // The first call stored the new screen size, so a second one finds no difference and must not
    // move the bar again.
    EXPECT_EQ(0, bar->UpdateResolution());

    // A stored size of 0 counts as the current one: nothing moves.
    bar->LastScreenSize.cx = 0;
    bar->LastScreenSize.cy = 0;
    EXPECT_EQ(0, bar->UpdateResolution());

    bar->bAlignY = 0;
    // The screen is now 100 wider than the stored one. The width grows by 100 to 300, and with
    // both alignment and scaling on, x moves by twice that, from 100 to 300.
    bar->bAlignX = bar->bScaleX = bar->bScaleCX = 1;
    bar->LastScreenSize.cx = W - 100;
    bar->LastScreenSize.cy = H;
    EXPECT_EQ(1, bar->UpdateResolution());
    EXPECT_EQ(300, bar->LastPos.x);
    EXPECT_EQ(300, bar->LastSize.cx);
}

TEST(BarPlacement, HeightStepsOfTheSkin)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    // The allowed heights are 20 plus multiples of 18: 20, 38, 56 and so on. From 50, a last
    // argument of 0 goes up to 56 and 1 goes down to 38.
    f.Skin()->ResizeBase = 20;
    f.Skin()->ResizeMultiple = 18;
    int h = 50;
    EXPECT_EQ(1, bar->CheckHeightByMultiple(&h, 0));
    EXPECT_EQ(56, h);
    h = 50;
    EXPECT_EQ(1, bar->CheckHeightByMultiple(&h, 1));
    EXPECT_EQ(38, h);
    // A multiple of 0 means no steps: the result is 0 and the height is left alone, even the 10
    // below the base of 20 further down.
    f.Skin()->ResizeMultiple = 0;
    h = 50;
    EXPECT_EQ(0, bar->CheckHeightByMultiple(&h, 0));
    EXPECT_EQ(50, h);
    bar->DisplayVertically = 1;
    h = 10;
    EXPECT_EQ(0, bar->CheckHeightByMultiple(&h, 0));
    EXPECT_EQ(10, h);
}

TEST(BarPlacement, AlwaysOnTopLayersKeepTheirOrder)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bars[3];
    for (int i = 0; i < 3; ++i) {
        bars[i] = f.NewBar();
        bars[i]->AlwaysOnTop = 1;
        bars[i]->AlwaysOnTopOrder = i + 1;
        bars[i]->FreeResizing = 1;
        // The bars start 30 pixels apart and are 100 wide, so they overlap and their order matters
        // on the screen.
        ASSERT_EQ(1, bars[i]->SetPos(20 + 30 * i, 20, 100, 30, NULL, 0, 1, 0));
        ShowWindow(bars[i]->Window, SW_SHOWNOACTIVATE);
        EXPECT_NE(0, GetWindowLongA(bars[i]->Window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    }
    // From the top: layer 1, layer 3, layer 2.
    SetWindowPos(bars[1]->Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Each call puts its window on top of the others, so the last call decides which is highest.
    SetWindowPos(bars[2]->Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(bars[0]->Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A smaller index means nearer the top. This makes sure the order really is wrong before
    // UpdatePos has to repair it.
    ASSERT_LT(lvtest::ZOrderIndex(bars[2]->Window), lvtest::ZOrderIndex(bars[1]->Window));

    // The result is the window to be placed behind, here the bar in layer 1. Nothing ranks above
    // layer 1, so the next call gives NULL.
    EXPECT_EQ(bars[0]->Window, FindWindowAfterTopmost(bars[1]->Window, 2));
    EXPECT_EQ(NULL, FindWindowAfterTopmost(bars[0]->Window, 1));
    // Layer 2 goes right behind layer 1, above layer 3.
    ASSERT_EQ(1, bars[1]->UpdatePos());
    const int z1 = lvtest::ZOrderIndex(bars[0]->Window);
    const int z2 = lvtest::ZOrderIndex(bars[1]->Window);
    const int z3 = lvtest::ZOrderIndex(bars[2]->Window);
    EXPECT_LT(z1, z2);
    EXPECT_LT(z2, z3);

    // A hidden bar is no neighbour to sit behind.
    ShowWindow(bars[0]->Window, SW_HIDE);
    EXPECT_EQ(NULL, FindWindowAfterTopmost(bars[1]->Window, 2));

    // A bar that leaves the always-on-top layers loses the topmost style.
    bars[2]->AlwaysOnTop = 0;
    ASSERT_EQ(1, bars[2]->UpdatePos());
    EXPECT_EQ(0, GetWindowLongA(bars[2]->Window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(0, bars[2]->IsTopmost);
}

TEST(BarPlacement, TaskbarButtonOnlyForBarsOutsideTheLayers)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    bar->FreeResizing = 1;
    bar->AlwaysOnTop = 0;
    bar->ShowOnTaskbar = 1;
    ASSERT_EQ(1, bar->SetPos(0, 0, 100, 30, NULL, 0, 1, 0));
    LONG style = GetWindowLongA(bar->Window, GWL_EXSTYLE);
    EXPECT_NE(0, style & WS_EX_APPWINDOW);
    EXPECT_EQ(0, style & WS_EX_TOOLWINDOW);
    // ShowOnTaskbar stays on, so the layer alone takes the button away: the tool window style
    // keeps a window off the taskbar.
    bar->AlwaysOnTop = 1;
    ASSERT_EQ(1, bar->UpdatePos());
    style = GetWindowLongA(bar->Window, GWL_EXSTYLE);
    EXPECT_EQ(0, style & WS_EX_APPWINDOW);
    EXPECT_NE(0, style & WS_EX_TOOLWINDOW);
}

TEST(BarPlacement, SharedBatchMovesBarsTogether)
{
    CBarWindowFixture f;
    CVarnelMenuObject* a = f.NewBar();
    CVarnelMenuObject* b = f.NewBar();
    a->FreeResizing = b->FreeResizing = 1;
    ASSERT_EQ(1, a->SetPos(0, 0, 50, 20, NULL, 0, 1, 0));
    ASSERT_EQ(1, b->SetPos(0, 40, 50, 20, NULL, 0, 1, 0));
    HDWP batch = BeginDeferWindowPos(2);
    ASSERT_NE((HDWP)NULL, batch);
    // From here on SetPos adds its move to this batch instead of moving the window itself.
    SetSharedDeferHandle(batch);
    ASSERT_EQ(1, a->SetPos(200, 100, 50, 20, NULL, 0, 1, 0));
    ASSERT_EQ(1, b->SetPos(200, 140, 50, 20, NULL, 0, 1, 0));
    RECT rect;
    GetWindowRect(a->Window, &rect);
    EXPECT_EQ(0, rect.left);  // nothing moves before the batch ends
    // The handle must be read back, because each deferred move may return a different one and only
    // the newest is valid. NULL would mean that a move could not be added.
    batch = GetSharedDeferHandle();
    // Cleared before the batch ends, since ending it uses up the handle and a later SetPos must
    // not add to it.
    SetSharedDeferHandle(NULL);
    ASSERT_NE((HDWP)NULL, batch);
    EndDeferWindowPos(batch);
    GetWindowRect(a->Window, &rect);
    EXPECT_EQ(200, rect.left);
    GetWindowRect(b->Window, &rect);
    EXPECT_EQ(140, rect.top);
}

TEST(BarPlacement, AMoveToWhereTheWindowAlreadyIsLandsThereInAndOutOfABatch)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    bar->FreeResizing = 1;
    bar->AlwaysOnTop = 0;
    ASSERT_EQ(1, bar->SetPos(10, 10, 60, 20, NULL, 0, 1, 0));
    // Asks Windows for the rectangle rather than the bar, whose own record could be right while
    // the window is elsewhere.
    auto windowIs = [&](int x, int y, int cx, int cy) {
        RECT rect;
        GetWindowRect(bar->Window, &rect);
        return rect.left == x && rect.top == y && rect.right - rect.left == cx && rect.bottom - rect.top == cy;
    };
    struct Row {
        const char* name;
        int awayFirst;   // the window was moved behind the bar's back
        int batched;     // in a shared batch that first moves the bar elsewhere
    };
    // All rows use the same bar. Each one has to end at (10, 10), which is also where the next one
    // starts.
    const Row rows[] = {
        {"already there", 0, 0},
        {"moved away by someone else", 1, 0},
        {"back in the batch that moved it away", 0, 1},
    };
    for (const Row& r : rows) {
        if (r.awayFirst)
            SetWindowPos(bar->Window, NULL, 300, 300, 60, 20, SWP_NOZORDER | SWP_NOACTIVATE);
        HDWP batch = NULL;
        if (r.batched) {
            batch = BeginDeferWindowPos(2);
            ASSERT_NE((HDWP)NULL, batch) << r.name;
            SetSharedDeferHandle(batch);
            ASSERT_EQ(1, bar->SetPos(200, 100, 60, 20, NULL, 0, 1, 0)) << r.name;
        }
        // In the batched row the window still stands at (10, 10), as the move to (200, 100) is
        // only queued. Skipping this call as needless would let the batch carry the bar away.
        ASSERT_EQ(1, bar->SetPos(10, 10, 60, 20, NULL, 0, 1, 0)) << r.name;
        if (r.batched) {
            batch = GetSharedDeferHandle();
            SetSharedDeferHandle(NULL);
            ASSERT_NE((HDWP)NULL, batch) << r.name;
            EndDeferWindowPos(batch);
        }
        EXPECT_TRUE(windowIs(10, 10, 60, 20)) << r.name;
        EXPECT_EQ(0, bar->MovingItself) << r.name;
    }
}

TEST(BarPlacement, LostBarsComeBack)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    bar->FreeResizing = 1;
    ASSERT_EQ(1, bar->SetPos(10, 10, 100, 30, NULL, 0, 1, 0));
    const int W = GetSystemMetrics(SM_CXSCREEN);
    // At W - 40 a bar 100 wide would have 60 pixels beyond the right edge. It comes back just far
    // enough to fit, to W - 100.
    bar->LastPos.x = W - 40;
    CVarnelMenuObject::RetrieveLostBarProc(bar->Window, 0);
    EXPECT_EQ(W - 100, bar->LastPos.x);
    // A bar lost to the left is brought to the edge at 0. The height at which it sat is still on
    // the screen, so y keeps its 50.
    bar->LastPos.x = -300;
    bar->LastPos.y = 50;
    CVarnelMenuObject::RetrieveLostBarProc(bar->Window, 0);
    EXPECT_EQ(0, bar->LastPos.x);
    EXPECT_EQ(50, bar->LastPos.y);
}
