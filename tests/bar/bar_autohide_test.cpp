// Autohide: the edge, distance and steps as tables, the check timer's verdict, and real bar
// windows sliding off their edge and back without their stored place changing.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "bar/bar_autohide.h"
#include "bar/bar_messages.h"
#include "bar/bar_window_fixture.h"
#include "bar/menu_object.h"
#include "skin/skin_data.h"
#include "test_support/test_env.h"

using lvtest::CBarWindowFixture;

namespace {

// Gaps are measured from the bar's sides to the screen's sides, and the smallest gap wins. At {0,
// 300} with size {60, 200} they are 0 left, 300 top, 964 right and 268 bottom, so the answer is 0.
// When two neighbouring edges tie, the longer side of the bar decides. When three tie, the one
// whose opposite is not among them wins: a 1024 x 30 bar at the top touches left, top and right,
// so it hides upwards.
TEST(BarAutohide, EdgeAndTies)
{
    struct Row {
        const char* name;
        POINT pos;
        SIZE size;
        // Edges are numbered 0 left, 1 top, 2 right, 3 bottom, the same numbers AHEdge and
        // DockToEdge hold in the window tests.
        int edge;
    } rows[] = {
        {"left half, nearest the left", {0, 300}, {60, 200}, 0},
        {"nearest the right", {964, 300}, {60, 200}, 2},
        {"nearest the bottom", {400, 700}, {200, 30}, 3},
        {"top and left tie: longer along the top", {0, 0}, {300, 30}, 1},
        {"top and left tie: longer along the left", {0, 0}, {30, 300}, 0},
        {"equal lengths keep the first", {0, 0}, {30, 30}, 0},
        {"three ways: the odd one, top", {0, 0}, {1024, 30}, 1},
        {"three ways: the odd one, left", {0, 0}, {30, 768}, 0},
        {"three ways: the odd one, bottom", {0, 738}, {1024, 30}, 3},
        {"four ways: left", {0, 0}, {1024, 768}, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.edge, ChooseAutoHideEdge(r.pos, r.size, 1024, 768)) << r.name;
}

// The distance is how far the bar must travel until just the skin's visible pixels remain. At the
// top, y 2 plus height 30 less 5 visible pixels gives 27. The expected steps fit an eighth of
// that, rounded down but at least 1: 60 gives 7, 27 gives 3, and both 6 and 0 give 1.
TEST(BarAutohide, DistanceAndStep)
{
    struct Row {
        const char* name;
        int edge;
        POINT pos;
        SIZE size;
        // Indexed like the edges. The entry that counts belongs to the side opposite the hiding
        // edge, as that side is the last to leave the screen: [2] for a bar hiding to the left,
        // [3] for one hiding upwards.
        int visible[4];
        int distance, step;
    } rows[] = {
        {"60 wide at the left", 0, {0, 300}, {60, 200}, {0, 0, 0, 0}, 60, 7},
        {"skin keeps 4 px of the right side", 0, {0, 300}, {60, 200}, {0, 0, 4, 0}, 56, 7},
        {"only the opposite side counts", 0, {0, 300}, {60, 200}, {9, 9, 0, 9}, 60, 7},
        {"visible pixels beyond the distance", 0, {0, 300}, {60, 200}, {0, 0, 500, 0}, 0, 1},
        {"negative visible pixels", 0, {0, 300}, {60, 200}, {0, 0, -20, 0}, 60, 7},
        {"6 px bar: step 1", 0, {0, 300}, {6, 200}, {0, 0, 0, 0}, 6, 1},
        {"top", 1, {100, 2}, {300, 30}, {0, 0, 0, 5}, 27, 3},
        {"right", 2, {964, 300}, {60, 200}, {4, 0, 0, 0}, 56, 7},
        {"bottom", 3, {100, 738}, {300, 30}, {0, 3, 0, 0}, 27, 3},
    };
    for (const Row& r : rows) {
        const int d = AutoHideDistance(r.edge, r.pos, r.size, 1024, 768, r.visible);
        EXPECT_EQ(r.distance, d) << r.name;
        EXPECT_EQ(r.step, AutoHideStep(d)) << r.name;
    }
    // A null array means no visible pixels, so the result matches the row of four zeros.
    EXPECT_EQ(60, AutoHideDistance(0, POINT{0, 300}, SIZE{60, 200}, 1024, 768, NULL));
}

TEST(BarAutohide, KeepRectAndEdgeStrip)
{
    const RECT screen = {0, 0, 1024, 768};
    struct Row {
        int edge;
        POINT pos;
        SIZE size;
        // The kept rectangle is the bar grown by 10 px and cut at the screen: {0, 300, 60, 500}
        // becomes {-10, 290, 70, 510} and then {0, 290, 70, 510}. The strip has the same depth but
        // runs along the whole screen edge.
        RECT keep, strip;
    } rows[] = {
        {0, {0, 300}, {60, 200}, {0, 290, 70, 510}, {0, 0, 70, 768}},
        {1, {100, 0}, {300, 30}, {90, 0, 410, 40}, {0, 0, 1024, 40}},
        {2, {964, 300}, {60, 200}, {954, 290, 1024, 510}, {954, 0, 1024, 768}},
        {3, {100, 738}, {300, 30}, {90, 728, 410, 768}, {0, 728, 1024, 768}},
    };
    for (const Row& r : rows) {
        RECT keep, strip;
        BuildAutoHideRects(r.edge, r.pos, r.size, &screen, &keep, &strip);
        EXPECT_TRUE(EqualRect(&r.keep, &keep)) << r.edge;
        EXPECT_TRUE(EqualRect(&r.strip, &strip)) << r.edge;
    }
}

// Which rectangle matters depends on whether the cursor has been over the bar. Once entered, the
// kept rectangle decides and time plays no part, so 50000 ms still leaves the bar shown. Before
// that the cursor must be on the strip and less than 10000 ms may have passed.
TEST(BarAutohide, CheckVerdict)
{
    const RECT keep = {0, 290, 70, 510};
    const RECT strip = {0, 0, 70, 768};
    struct Row {
        const char* name;
        int entered;
        POINT cursor;
        DWORD now;
        int hide;
    } rows[] = {
        {"entered, inside the kept rectangle", 1, {65, 300}, 50000, 0},
        {"entered, 11 px beyond the bar", 1, {71, 300}, 0, 1},
        {"never entered, on the edge strip in time", 0, {2, 100}, 9999, 0},
        {"never entered, on the edge strip after 10 s", 0, {2, 100}, 10000, 1},
        {"never entered, off the strip", 0, {200, 100}, 10, 1},
        {"tick count wrapped", 0, {2, 100}, 500, 0},
    };
    for (const Row& r : rows) {
        // The row with now 500 starts 256 ticks before the counter wraps. Unsigned subtraction
        // gives 500 + 256 = 756 ms, well under the limit, whereas a plain comparison of the two
        // values would go wrong.
        const DWORD shownAt = r.now == 500 ? 0xFFFFFF00u : 0;
        EXPECT_EQ(r.hide, ShouldAutoHideNow(r.entered, r.cursor, &keep, &strip, r.now, shownAt)) << r.name;
    }
}

DWORD FakeNow;
DWORD FakeTicks()
{
    return FakeNow;
}

class BarAutohideWindows : public ::testing::Test {
protected:
    // Google Test runs this even after a failed ASSERT, so a test that stops halfway still hands
    // back the tick source and the skin value.
    void TearDown() override
    {
        SetAutoHideTickSource(NULL);
        m_fixture.Skin()->PixelsToShowOnThisEdgeOnAutohide_Right = 0;
    }
    // Shown without activation, so that placing a bar doesn't change the foreground window, which
    // the check timer looks at.
    CVarnelMenuObject* Shown(int x, int y, int cx, int cy)
    {
        CVarnelMenuObject* bar = m_fixture.NewBar();
        bar->FreeResizing = 1;
        bar->ShowOnTaskbar = 0;
        bar->SetPos(x, y, cx, cy, NULL, 0, 1, 0);
        ShowWindow(bar->Window, SW_SHOWNOACTIVATE);
        return bar;
    }
    // Where the window really is, slide offset included. LastPos, in contrast, keeps the bar's
    // place while it slides.
    static RECT WindowRect(CVarnelMenuObject* bar)
    {
        RECT r;
        GetWindowRect(bar->Window, &r);
        return r;
    }
    CBarWindowFixture m_fixture;
};

TEST_F(BarAutohideWindows, SlidesOffInStepsAndBackWithoutMovingItsPlace)
{
    CVarnelMenuObject* bar = Shown(0, 300, 60, 200);
    bar->UseAutohide = 1;
    // The first argument is the wanted state, 1 for hidden, and the second asks for a slide
    // instead of a jump. The result is 1 when the call had something to do.
    ASSERT_EQ(1, bar->AutoHide(1, 1));
    EXPECT_EQ(0, bar->AHEdge);
    EXPECT_EQ(-1, bar->AHDirection);
    EXPECT_EQ(7, bar->AHStep);
    EXPECT_EQ(60, bar->AHDistance);
    // AutoHide has already made the first step, so 7 is recorded before the timer procedure is
    // called for the first time.
    std::vector<int> offsets = {bar->AHOffset};
    // No messages are pumped here, so the real timer adds no steps of its own. The call that
    // reaches the end must still return nonzero, or the final 60 would be missing from the list.
    while (bar->AHTimerProcInternal())
        offsets.push_back(bar->AHOffset);
    // The last step is cut to fit: 56 + 7 would be 63, beyond the distance of 60.
    const std::vector<int> want = {7, 14, 21, 28, 35, 42, 49, 56, 60};
    EXPECT_EQ(want, offsets);
    EXPECT_EQ(-60, WindowRect(bar).left);
    EXPECT_EQ(0, bar->LastPos.x);
    EXPECT_EQ(300, bar->LastPos.y);
    RECT shown;
    // Passing 0 asks for the rectangle without the slide offset, which is the bar's place when
    // shown.
    bar->GetWindowRectWithAH(&shown, 0);
    EXPECT_EQ(0, shown.left);
    EXPECT_EQ(60, shown.right);
    // Nothing to do when the target state is already set.
    EXPECT_EQ(0, bar->AutoHide(1, 1));

    ASSERT_EQ(1, bar->AutoHide(0, 0));
    EXPECT_EQ(0, bar->AHOffset);
    EXPECT_EQ(0, WindowRect(bar).left);
    EXPECT_EQ(0, bar->AHAnimating);
    // Autohide off: hiding is refused.
    bar->UseAutohide = 0;
    EXPECT_EQ(0, bar->AutoHide(1, 1));
}

TEST_F(BarAutohideWindows, SkinPixelsStayOnTheScreenAndTheSlideTimerFinishes)
{
    m_fixture.Skin()->PixelsToShowOnThisEdgeOnAutohide_Right = 4;
    CVarnelMenuObject* bar = Shown(0, 300, 60, 200);
    bar->UseAutohide = 1;
    bar->AutoHide(1, 1);
    // This time the window's own timer drives the slide, so messages have to be pumped until the
    // animation flag drops.
    ASSERT_TRUE(lvtest::PumpUntil([&] { return bar->AHAnimating == 0; }, 3000));
    EXPECT_EQ(4 - 60, WindowRect(bar).left);
    bar->bIgnoreSkinAutohideSettings = 1;
    // The bar must be shown before it can be hidden again, since asking for the state it is in
    // does nothing. The new hide then works out its distance without the skin's 4 px.
    bar->AutoHide(0, 0);
    bar->AutoHide(1, 0);
    EXPECT_EQ(-60, WindowRect(bar).left);
}

TEST_F(BarAutohideWindows, ResizeDuringASlideRestartsIt)
{
    CVarnelMenuObject* bar = Shown(0, 300, 60, 200);
    bar->UseAutohide = 1;
    bar->AutoHide(1, 1);
    // With the timer gone, the direct calls below are the sole source of steps.
    KillTimer(bar->Window, AUTOHIDE_SLIDE_TIMER_ID);
    // The slide began with a width of 60. The next step finds a size other than the one in AHSize
    // and starts over with distance 80 and step 80 / 8 = 10, still heading for hidden.
    bar->LastSize.cx = 80;
    EXPECT_EQ(1, bar->AHTimerProcInternal());
    EXPECT_EQ(1, bar->AHHidden);
    EXPECT_EQ(80, bar->AHSize.cx);
    EXPECT_EQ(80, bar->AHDistance);
    EXPECT_EQ(10, bar->AHStep);
    while (bar->AHTimerProcInternal()) {
    }
    EXPECT_EQ(80, bar->AHOffset);
}

TEST_F(BarAutohideWindows, ForcedEdgeAndOutOfRangeValues)
{
    CVarnelMenuObject* bar = Shown(0, 300, 60, 200);
    bar->UseAutohide = 1;
    // A forced edge beats the nearest one, which would be the left for this bar.
    bar->ForcedAutoHideEdge = 3;
    bar->AutoHide(1, 0);
    EXPECT_EQ(3, bar->AHEdge);
    bar->AutoHide(0, 0);
    // 7 is no edge, so the choice falls back to the nearest.
    bar->ForcedAutoHideEdge = 7;
    bar->AutoHide(1, 0);
    EXPECT_EQ(0, bar->AHEdge);
    bar->AutoHide(0, 0);
    bar->DockToEdge = 2;
    // Set by hand so that showing has something to do. It proves that the edge is also chosen on
    // the way back, and that the docked side decides over the nearest.
    bar->AHHidden = 1;
    bar->AutoHide(0, 0);
    EXPECT_EQ(2, bar->AHEdge);
    bar->DockToEdge = -1;
}

TEST_F(BarAutohideWindows, CheckTimerHidesAnUntouchedBarAfterTenSeconds)
{
    CVarnelMenuObject* bar = Shown(0, 300, 60, 200);
    bar->UseAutohide = 1;
    // Marked hidden so that the AutoHide call below really shows the bar and notes the time, which
    // it takes from the fake clock.
    bar->AHHidden = 1;
    FakeNow = 1000;
    SetAutoHideTickSource(FakeTicks);
    ASSERT_EQ(1, bar->AutoHide(0, 0));
    EXPECT_EQ(1000u, bar->AHShowTime);
    POINT cursor;
    GetCursorPos(&cursor);
    // On the left edge strip but above the bar, which starts at y 300, so the bar counts as not
    // entered and the ten seconds apply.
    SetCursorPos(2, 100);
    // The foreground window decides first: keep ours out of the way.
    HWND plain = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "probe", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, NULL,
                                 NULL, GetModuleHandleA(NULL), NULL);
    SetForegroundWindow(plain);
    // 10999 - 1000 = 9999 ms, one short of the limit.
    FakeNow = 10999;
    CVarnelMenuObject::AutoHideCheckTimerProc(bar->Window, WM_TIMER, AUTOHIDE_CHECK_TIMER_ID, 0);
    EXPECT_EQ(0, bar->AHHidden);
    // The property marks a settings window. While such a window is in front, a bar whose time is
    // up stays out.
    SetPropA(plain, LV_CONFIGDIALOG_PROP, (HANDLE)1);
    FakeNow = 11000;
    // Windows may refuse SetForegroundWindow, so that check runs just when the probe really got to
    // the front.
    const int editorInFront = GetForegroundWindow() == plain;
    CVarnelMenuObject::AutoHideCheckTimerProc(bar->Window, WM_TIMER, AUTOHIDE_CHECK_TIMER_ID, 0);
    if (editorInFront)
        EXPECT_EQ(0, bar->AHHidden);
    RemovePropA(plain, LV_CONFIGDIALOG_PROP);
    CVarnelMenuObject::AutoHideCheckTimerProc(bar->Window, WM_TIMER, AUTOHIDE_CHECK_TIMER_ID, 0);
    EXPECT_EQ(1, bar->AHHidden);
    DestroyWindow(plain);
    SetCursorPos(cursor.x, cursor.y);
}

} // namespace
