// Docking, snapping and linked moves: the rules as tables, then real bar windows that dock, come
// back undocked, snap to each other and move as a group.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "bar/bar_docking.h"
#include "bar/bar_window_fixture.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "skin/skin_data.h"
#include "support/monitors.h"
#include "test_support/test_env.h"

using lvtest::CBarWindowFixture;
using lvtest::CKeyState;

namespace {

// A gap of up to 8 px snaps and 9 px does not, against the other bar as well as the work area. The
// first row's right edge is at 494, 6 px short of 500, so the bar moves to x 400 with its width
// unchanged. In a resize the same gap widens the bar from 94 to 100 instead.
TEST(BarDocking, SnapRules)
{
    const RECT work = {0, 0, 1280, 1004};
    // A made-up handle is enough, because the rectangle to snap to comes with it.
    const SnapTarget other = {(HWND)1, {500, 300, 700, 330}};
    struct Row {
        const char* name;
        int mode;
        RECT rect;  // the proposed rectangle
        RECT group; // group moves only
        // Nonzero stands for a skin that sizes bars in height steps. An edge is still found, but
        // the resize keeps the size asked for: 94 stays 94.
        int heightSteps;
        // What the search returns, not whether the rectangle changes. The height step row finds an
        // edge and yet ends where it began.
        int snapped;
        int x, y, cx, cy; // after the snap
    };
    const Row rows[] = {
        {"right edge 6 px short of the other's left", SNAP_MOVE, {394, 400, 494, 430}, {}, 0, 1, 400, 400, 100, 30},
        {"9 px short does not snap", SNAP_MOVE, {391, 400, 491, 430}, {}, 0, 0, 391, 400, 100, 30},
        {"left edge 6 px right of the other's right", SNAP_MOVE, {706, 400, 806, 430}, {}, 0, 1, 700, 400, 100, 30},
        {"beside the other and lined up with its top", SNAP_MOVE, {706, 303, 806, 333}, {}, 0, 1, 700, 300, 100, 30},
        {"6 px from the work area's left", SNAP_MOVE, {6, 600, 106, 630}, {}, 0, 1, 0, 600, 100, 30},
        {"8 px over the work area's bottom", SNAP_MOVE, {100, 982, 200, 1012}, {}, 0, 1, 100, 974, 100, 30},
        {"a resize stretches to the other's left", SNAP_RESIZE, {400, 400, 494, 430}, {}, 0, 1, 400, 400, 100, 30},
        {"a resize pulls the left edge to the work area", SNAP_RESIZE, {5, 600, 105, 630}, {}, 0, 1, 0, 600, 105, 30},
        {"height steps keep a resize as asked", SNAP_RESIZE, {400, 400, 494, 430}, {}, 1, 1, 400, 400, 94, 30},
        {"a group snaps as one and keeps the bar's place in it", SNAP_GROUP_MOVE, {394, 400, 494, 460},
         {394, 400, 494, 460}, 0, 1, 400, 430, 50, 30},
    };
    for (const Row& r : rows) {
        SnapInfo info;
        // A group looks for edges with its outer rectangle, so a bar inside it can't snap by
        // itself and pull the group apart.
        const RECT probe = r.mode == SNAP_GROUP_MOVE ? r.group : r.rect;
        EXPECT_EQ(r.snapped, FindSnapEdgesIn(&probe, &work, &other, 1, &info)) << r.name;
        int x = r.rect.left, y = r.rect.top, cx = r.rect.right - r.rect.left, cy = r.rect.bottom - r.rect.top;
        // The group's left edge goes from 394 to 400. The bar has to move by the same 6 px and
        // keep its offset of 30 px below the group's top, which gives {400, 430}.
        if (r.mode == SNAP_GROUP_MOVE) {
            // The bar is the group's lower half.
            y = 430;
            cx = 50;
            cy = 30;
        }
        // Without a found edge there is nothing to apply, and the proposed rectangle is compared
        // unchanged.
        if (r.snapped)
            ApplySnap(&info, r.mode, &r.group, r.heightSteps, &x, &y, &cx, &cy);
        EXPECT_EQ(r.x, x) << r.name;
        EXPECT_EQ(r.y, y) << r.name;
        EXPECT_EQ(r.cx, cx) << r.name;
        EXPECT_EQ(r.cy, cy) << r.name;
    }
}

// The centre of the bar decides. A 30 px high bar at y 496 has its centre at 511, in the upper
// half of 1024, and docks at the top; at 497 the centre is 512 and it docks at the bottom.
// Vertical bars choose between left and right the same way: x 624 gives 639 of 1280, still left,
// and 625 gives 640, right.
TEST(BarDocking, DocksByHalvesAndClampsOverhang)
{
    const SIZE screen = {1280, 1024};
    struct Row {
        int vertical;
        POINT pos;
        SIZE size;
        int side;
    } rows[] = {
        {0, {0, 0}, {300, 30}, 1},    {0, {0, 496}, {300, 30}, 1}, {0, {0, 497}, {300, 30}, 3},
        {0, {400, 900}, {300, 30}, 3}, {1, {0, 0}, {30, 300}, 0}, {1, {625, 0}, {30, 300}, 2},
        {1, {624, 0}, {30, 300}, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.side, NearestDockSide(r.vertical, r.pos, r.size, screen)) << r.pos.x << "," << r.pos.y;
    // The overhang is held between 0 and the bar's thickness, here 30, so a reserved strip can't
    // get a negative depth.
    EXPECT_EQ(4, ClampOverhang(4, 30));
    EXPECT_EQ(30, ClampOverhang(45, 30));
    EXPECT_EQ(0, ClampOverhang(-3, 30));
}

// A linked move whose batch fails partway: the repeated walk must not move the first bars again.
struct FakeWalk {
    // Counted from 0, so 1 makes the second batched move fail.
    int failAt;   // batched move number that loses the handle, -1 never
    int batchOk;  // the batch could be begun
    // Counts the repeated moves too, which is how the test sees that a second walk took place.
    int moves;
    int batchedMoves;
    // Set between begin and end. Moves outside a batch can't fail in this fake.
    int inBatch;
    int commits, drops;
    std::vector<POINT> at; // where each bar is
};

// Returning 0 tells the caller that it has to move the bars one at a time.
int FakeBegin(int, void* c)
{
    FakeWalk* w = (FakeWalk*)c;
    w->inBatch = w->batchOk;
    return w->batchOk;
}
// The bar pointer is really an index into the list of positions. The target is stored before the
// failure is reported, so a target worked out anew from an already moved bar would show up as a
// wrong final position.
int FakeMove(void* bar, POINT target, void* c)
{
    FakeWalk* w = (FakeWalk*)c;
    w->at[(size_t)(INT_PTR)bar] = target;
    ++w->moves;
    if (!w->inBatch)
        return 1;
    // The number is compared before it is counted up, and -1 matches no move at all.
    return w->batchedMoves++ != w->failAt;
}
// Tells a finished batch from an abandoned one, since a failed batch must be dropped and not
// committed.
void FakeEnd(int commit, void* c)
{
    FakeWalk* w = (FakeWalk*)c;
    w->inBatch = 0;
    ++(commit ? w->commits : w->drops);
}

// The result is 1 just for a committed batch. When the second move fails, two moves were tried in
// the batch and all three are repeated singly, 5 in total, with one drop and no commit. Each
// target is an absolute position, so bar 0 ends 10 px further and not 20. A single bar needs no
// batch.
TEST(BarDocking, LinkedBarsMoveOnceEvenWhenTheBatchFails)
{
    struct Row {
        const char* name;
        int failAt, batchOk, count;
        POINT delta;
        // A shift that would push the group off the screen is cut for all bars alike. The leftmost
        // starts at 100, so -500 becomes -100; the lower edges are at 300 + 60 = 360, so 900
        // becomes 1024 - 360 = 664.
        POINT want; // the delta every bar moves by
        int result, moves, commits, drops;
    } rows[] = {
        {"batched", -1, 1, 3, {10, 5}, {10, 5}, 1, 3, 1, 0},
        {"the second batched move fails", 1, 1, 3, {10, 5}, {10, 5}, 0, 5, 0, 1},
        {"no batch to be had", -1, 0, 3, {10, 5}, {10, 5}, 0, 3, 0, 0},
        {"one bar moves unbatched", -1, 1, 1, {10, 5}, {10, 5}, 0, 1, 0, 0},
        {"kept on the screen at the left", -1, 1, 3, {-500, 0}, {-100, 0}, 1, 3, 1, 0},
        {"kept on the screen at the bottom", -1, 1, 3, {0, 900}, {0, 664}, 1, 3, 1, 0},
    };
    for (const Row& r : rows) {
        std::vector<LinkedMove> bars;
        // The loop index serves as the bar pointer, which FakeMove turns back into an index. The
        // bars start at x 100, 300 and 500.
        for (int i = 0; i < r.count; ++i)
            bars.push_back(LinkedMove{(void*)(INT_PTR)i, {100 + 200 * i, 300}, {150, 60}, {1280, 1024}});
        FakeWalk walk = {r.failAt, r.batchOk, 0, 0, 0, 0, 0, std::vector<POINT>(r.count)};
        const LinkedMoveOps ops = {FakeBegin, FakeMove, FakeEnd, &walk};
        POINT delta = r.delta;
        EXPECT_EQ(r.result, MoveLinkedBarsWith(&bars[0], r.count, &delta, &ops)) << r.name;
        EXPECT_EQ(r.moves, walk.moves) << r.name;
        EXPECT_EQ(r.commits, walk.commits) << r.name;
        EXPECT_EQ(r.drops, walk.drops) << r.name;
        for (int i = 0; i < r.count; ++i) {
            EXPECT_EQ(bars[i].pos.x + r.want.x, walk.at[i].x) << r.name << " bar " << i;
            EXPECT_EQ(bars[i].pos.y + r.want.y, walk.at[i].y) << r.name << " bar " << i;
        }
    }
}

// The shell's side of docking, as a test sees it: every strip is granted as asked.
std::vector<RECT> SetPosStrips;
// The shell's view of the registration, kept apart from the bar's own AppBarRegistered so that
// tests can compare the two.
int Registered;
// The record is left as it came, so a strip is neither moved nor shrunk. The 1 returned for
// ABM_NEW counts as a successful registration.
UINT_PTR WINAPI FakeShell(DWORD message, APPBARDATA* record)
{
    if (message == ABM_NEW)
        Registered = 1;
    else if (message == ABM_REMOVE)
        Registered = 0;
    else if (message == ABM_SETPOS)
        SetPosStrips.push_back(record->rc);
    return 1;
}

class BarDockingWindows : public ::testing::Test {
protected:
    // The record and the flag are globals and would otherwise carry over from the test before. The
    // fake goes in before any bar can dock, so the desktop's real work area stays untouched.
    void SetUp() override
    {
        SetPosStrips.clear();
        Registered = 0;
        SetAppBarMessageFunction(FakeShell);
    }
    void TearDown() override { SetAppBarMessageFunction(NULL); }
    CVarnelMenuObject* Shown(int x, int y, int cx, int cy)
    {
        CVarnelMenuObject* bar = m_fixture.NewBar();
        bar->FreeResizing = 1;
        bar->ShowOnTaskbar = 0;
        bar->SetPos(x, y, cx, cy, NULL, 0, 1, 0);
        ShowWindow(bar->Window, SW_SHOWNOACTIVATE);
        return bar;
    }
    static RECT WindowRect(CVarnelMenuObject* bar)
    {
        RECT r;
        GetWindowRect(bar->Window, &r);
        return r;
    }
    CBarWindowFixture m_fixture;
};

// The strip is 30 - 4 = 26 px deep while the window keeps its full 30, so the skin's overhang
// covers the neighbouring windows instead of taking space from them. The strip and the window both
// span the screen's width.
TEST_F(BarDockingWindows, DockReservesTheStripLessTheOverhangAndUndockRestores)
{
    const int W = GetSystemMetrics(SM_CXSCREEN);
    CVarnelMenuObject* bar = Shown(0, 100, 200, 30);
    m_fixture.Skin()->DockedOverhang_Top = 4;
    // The result is the side docked to, 1 for the top.
    ASSERT_EQ(1, bar->DockToNearestSide());
    EXPECT_EQ(1, bar->DockToEdge);
    EXPECT_EQ(1, bar->AppBarRegistered);
    EXPECT_EQ(1, Registered);
    ASSERT_FALSE(SetPosStrips.empty());
    EXPECT_EQ(0, SetPosStrips.back().top);
    EXPECT_EQ(26, SetPosStrips.back().bottom);
    EXPECT_EQ(W, SetPosStrips.back().right);
    RECT r = WindowRect(bar);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(30, r.bottom);
    EXPECT_EQ(W, r.right - r.left);
    // Docking again to the same side changes nothing.
    EXPECT_EQ(1, bar->DockToNearestSide());

    // Flush with the left edge, where snapping puts bars: the bar still gets its place back.
    bar->UnDock();
    EXPECT_EQ(-1, bar->DockToEdge);
    EXPECT_EQ(0, bar->AppBarRegistered);
    EXPECT_EQ(0, Registered);
    r = WindowRect(bar);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(100, r.top);
    EXPECT_EQ(200, r.right);
    EXPECT_EQ(130, r.bottom);
    // An all-zero rectangle means that no undocked place is remembered; undocking uses it up.
    RECT none = {0, 0, 0, 0};
    EXPECT_TRUE(EqualRect(&none, &bar->UndockedRect));
    m_fixture.Skin()->DockedOverhang_Top = 0;
}

// An overhang of 50 on a 30 px bar is cut to 30, which leaves a strip of no depth. The window must
// not shrink with it.
TEST_F(BarDockingWindows, OverhangBeyondTheThicknessReservesNothing)
{
    CVarnelMenuObject* bar = Shown(300, 900, 200, 30);
    m_fixture.Skin()->DockedOverhang_Bottom = 50;
    ASSERT_EQ(3, bar->DockToNearestSide());
    ASSERT_FALSE(SetPosStrips.empty());
    EXPECT_EQ(SetPosStrips.back().top, SetPosStrips.back().bottom);
    const RECT r = WindowRect(bar);
    EXPECT_EQ(30, r.bottom - r.top);
    m_fixture.Skin()->DockedOverhang_Bottom = 0;
    bar->UnDock();
    EXPECT_EQ(300, WindowRect(bar).left);
    EXPECT_EQ(900, WindowRect(bar).top);
}

// A bar that slides away shouldn't hold space on the desktop. It still asks for a strip, but one
// whose top and bottom are equal.
TEST_F(BarDockingWindows, AutohideDockedBarReservesNoStrip)
{
    CVarnelMenuObject* bar = Shown(300, 40, 200, 30);
    bar->UseAutohide = 1;
    ASSERT_EQ(1, bar->DockToNearestSide());
    ASSERT_FALSE(SetPosStrips.empty());
    EXPECT_EQ(SetPosStrips.back().top, SetPosStrips.back().bottom);
    bar->UseAutohide = 0;
    bar->UnDock();
}

TEST_F(BarDockingWindows, ClosingADockedBarUnregistersIt)
{
    CVarnelMenuObject* bar = Shown(0, 100, 200, 30);
    ASSERT_EQ(1, bar->DockToNearestSide());
    ASSERT_EQ(1, Registered);
    // The window is destroyed without undocking first, so the removal has to come from the bar's
    // own handling of its end.
    DestroyWindow(bar->Window);
    EXPECT_EQ(0, Registered);
}

TEST_F(BarDockingWindows, AClosingBarTakesNoStripAgain)
{
    CVarnelMenuObject* bar = Shown(0, 100, 200, 30);
    ASSERT_EQ(1, bar->DockToNearestSide());
    // Both views are reset by hand, so the bar is docked but not registered, the state in which
    // UpdatePos would sign it up again.
    bar->AppBarRegistered = 0;
    Registered = 0;
    bar->Destroying = 1;
    bar->UpdatePos();
    EXPECT_EQ(0, Registered);
    EXPECT_EQ(0, bar->AppBarRegistered);
    // The counter-check: with the flag cleared the same call does register, so it was the flag
    // that held it back before.
    bar->Destroying = 0;
    bar->UpdatePos();
    EXPECT_EQ(1, Registered);
}

TEST_F(BarDockingWindows, MovesSnapToOtherBarsUnlessShiftIsHeld)
{
    CVarnelMenuObject* b = Shown(500, 300, 200, 30);
    CVarnelMenuObject* a = Shown(200, 500, 100, 30);
    CKeyState keys;
    // Shift and Alt are set as released first, so that keys held on the machine running the test
    // have no say.
    keys.Set(VK_SHIFT, false);
    keys.Set(VK_MENU, false);
    // The two -1 keep the present size. The right edge would be at 494, 6 px short of the other
    // bar's 500, so the bar lands at 400; from 391 the gap is 9 and it stays.
    a->UserSetPos(394, 500, -1, -1, 0, 0);
    EXPECT_EQ(400, WindowRect(a).left);
    a->UserSetPos(391, 500, -1, -1, 0, 0);
    EXPECT_EQ(391, WindowRect(a).left);
    keys.Set(VK_SHIFT, true);
    a->UserSetPos(394, 500, -1, -1, 0, 0);
    EXPECT_EQ(394, WindowRect(a).left);
    keys.Set(VK_SHIFT, false);
    // A skin with height steps keeps a resize as asked.
    m_fixture.Skin()->ResizeBase = 0;
    a->UserSetPos(300, 340, 194, 30, 1, 0);
    EXPECT_EQ(494, WindowRect(a).right);
    // Without them, the right border 6 px short of B stretches onto B, the top lines up with it.
    m_fixture.Skin()->ResizeBase = -1;
    a->UserSetPos(300, 305, 194, 30, 1, 0);
    EXPECT_EQ(500, WindowRect(a).right);
    EXPECT_EQ(300, WindowRect(a).top);
    EXPECT_EQ(500, WindowRect(b).left);
    m_fixture.Skin()->ResizeBase = 0;
}

TEST_F(BarDockingWindows, LinkedBarsMoveTogetherAndStayOnTheScreen)
{
    // This bar and its section exist to own the item, which is what links the two bars below.
    CVarnelMenuObject* opener = m_fixture.NewBar();
    CVarnelMenuSection* section = new CVarnelMenuSection(opener, -1, 0);
    opener->InsertSection(-1, section);
    CVarnelMenuItem* item = new CVarnelMenuItem(opener, section, "Programs");
    section->InsertItem(-1, item);
    CVarnelMenuObject* left = Shown(300, 400, 150, 200);
    CVarnelMenuObject* right = Shown(450, 400, 150, 200);
    // Bars that share the same item form a group. Its rectangle is the smallest one around both:
    // 300 to 600 across and 400 to 600 down.
    left->LinkedPopupItem = right->LinkedPopupItem = item;
    RECT group;
    CVarnelMenuObject::GetLinkedBarsRect(item, &group);
    const RECT want = {300, 400, 600, 600};
    EXPECT_TRUE(EqualRect(&want, &group));
    CKeyState keys;
    keys.Set(VK_SHIFT, false);
    keys.Set(VK_MENU, false);
    // Just the right bar is moved, by 30 px each way, and the left one has to follow by the same
    // amount.
    EXPECT_EQ(1, right->UserSetPos(480, 430, -1, -1, 0, 0));
    EXPECT_EQ(330, WindowRect(left).left);
    EXPECT_EQ(430, WindowRect(left).top);
    EXPECT_EQ(480, WindowRect(right).left);
    EXPECT_EQ(430, WindowRect(right).top);
    // Dropped 6 px from the work area's left edge the group snaps there as one.
    right->UserSetPos(156, 430, -1, -1, 0, 0);
    // The right bar went from 480 to 156, which is -324, and put the left one at 330 - 324 = 6.
    // The snap takes 6 px more off both.
    EXPECT_EQ(0, WindowRect(left).left);
    EXPECT_EQ(150, WindowRect(right).left);
    // Pulled far off the screen the group stops at its edge.
    right->UserSetPos(-400, 430, -1, -1, 0, 0);
    EXPECT_EQ(0, WindowRect(left).left);
    EXPECT_EQ(150, WindowRect(right).left);
    // Once the links are cut nobody belongs to the item, and the rectangle comes back as four
    // times -1.
    left->LinkedPopupItem = right->LinkedPopupItem = NULL;
    CVarnelMenuObject::GetLinkedBarsRect(item, &group);
    const RECT none = {-1, -1, -1, -1};
    EXPECT_TRUE(EqualRect(&none, &group));
}

} // namespace
