// The bars of one popup item resized together on real windows: glued edges follow, a sibling at
// its minimum limits the resize, Shift resizes the bar alone, and the table keeps to its size.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/popup_sibling_bars.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "test_support/test_env.h"

namespace {

const int ZONE_RIGHT = 4;

class PopupSiblingBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_opener = m_fixture.NewBar();
        CVarnelMenuSection* section = new CVarnelMenuSection(m_opener, -1, 0);
        m_opener->InsertSection(-1, section);
        m_item = new CVarnelMenuItem(m_opener, section, "Programs");
        section->InsertItem(-1, m_item);
    }
    // The opener and its item may go first: no bar may tell it of its closing then.
    void TearDown() override
    {
        for (CVarnelMenuObject* bar : m_siblings)
            bar->LinkedPopupItem = NULL;
        CollectPopupSiblingBars(NULL, NULL, NULL);
    }
    // A shown bar of the popup item at a screen rectangle; minWidth through its one section.
    CVarnelMenuObject* Sibling(int x, int y, int cx, int cy, int minWidth = 5)
    {
        CVarnelMenuObject* bar = m_fixture.NewBar();
        bar->InsertSection(-1, new lvtest::CSizedSection(bar, SIZE{minWidth, 5}, SIZE{-1, -1}));
        bar->FreeResizing = 1;
        bar->ShowOnTaskbar = 0;
        bar->LinkedPopupItem = m_item;
        bar->SetPos(x, y, cx, cy, NULL, 0, 1, 0);
        ShowWindow(bar->Window, SW_SHOWNOACTIVATE);
        m_siblings.push_back(bar);
        return bar;
    }
    static RECT WindowRect(CVarnelMenuObject* bar)
    {
        RECT r;
        GetWindowRect(bar->Window, &r);
        return r;
    }
    // The user drags the bar's right edge by dx.
    static void DragRightEdge(CVarnelMenuObject* bar, int dx)
    {
        bar->ResizeHandle = ZONE_RIGHT;
        CollectPopupSiblingBars(bar->Window, bar->LinkedPopupItem, NULL);
        bar->UserSetPos(bar->LastPos.x, bar->LastPos.y, bar->LastSize.cx + dx, bar->LastSize.cy, 1, 0);
        bar->ResizeHandle = 0;
    }

    lvtest::CBarWindowFixture m_fixture;
    CVarnelMenuObject* m_opener = nullptr;
    CVarnelMenuItem* m_item = nullptr;
    std::vector<CVarnelMenuObject*> m_siblings;
};

}  // namespace

TEST_F(PopupSiblingBarsTest, TheRightNeighbourMovesWithTheEdgeAndShiftLeavesItAlone)
{
    CVarnelMenuObject* left = Sibling(100, 100, 100, 60);
    CVarnelMenuObject* right = Sibling(200, 100, 100, 60);
    DragRightEdge(left, 20);
    EXPECT_EQ(120, left->LastSize.cx);
    RECT r = WindowRect(right);
    EXPECT_EQ(220, r.left) << "moved 20 pixels";
    EXPECT_EQ(100, r.right - r.left) << "at its width";
    EXPECT_EQ(100, r.top);
    EXPECT_EQ(nullptr, GetPropA(right->Window, "SWP_NOSENDCHANGING"));

    lvtest::CKeyState keys;
    keys.Set(VK_SHIFT, true);
    DragRightEdge(left, 20);
    EXPECT_EQ(140, left->LastSize.cx);
    r = WindowRect(right);
    EXPECT_EQ(220, r.left) << "with Shift the neighbour stays";
}

TEST_F(PopupSiblingBarsTest, SiblingsFollowByHowTheirEdgesAreLinked)
{
    // Stacked with equal left edges: the lower one's right edge is free, so moving the upper's
    // left edge moves it along; once a bar sits beside it, its right edge is held and it stretches.
    CVarnelMenuObject* upper = Sibling(100, 100, 100, 40);
    CVarnelMenuObject* lower = Sibling(100, 140, 80, 40);
    CollectPopupSiblingBars(upper->Window, m_item, NULL);
    EXPECT_EQ(2, GetPopupSiblingCount());
    RECT change = {-10, 0, 0, 0};
    ASSERT_EQ(1, ResizePopupSiblingBars(&change, 1));
    RECT r = WindowRect(lower);
    EXPECT_EQ(90, r.left);
    EXPECT_EQ(170, r.right) << "moved, not stretched";
    EXPECT_EQ(-10, change.left) << "nothing limited it";

    lower->SetPos(100, 140, 70, 40, NULL, 0, 1, 0);
    CVarnelMenuObject* beside = Sibling(170, 140, 50, 40);
    CollectPopupSiblingBars(upper->Window, m_item, NULL);
    change = RECT{-10, 0, 0, 0};
    ResizePopupSiblingBars(&change, 1);
    r = WindowRect(lower);
    EXPECT_EQ(90, r.left);
    EXPECT_EQ(170, r.right) << "its right edge is held by its neighbour: stretched";
    EXPECT_EQ(170, WindowRect(beside).left);
    CollectPopupSiblingBars(NULL, NULL, NULL);
}

TEST_F(PopupSiblingBarsTest, ASiblingAtItsMinimumLimitsTheResize)
{
    // left | middle | right: the middle bar, held on both sides, would shrink to 80 of its
    // minimum 90, so the left bar's edge goes only 10 pixels.
    CVarnelMenuObject* left = Sibling(100, 100, 100, 60);
    CVarnelMenuObject* middle = Sibling(200, 100, 100, 60, 90);
    CVarnelMenuObject* right = Sibling(300, 100, 100, 60);
    DragRightEdge(left, 20);
    EXPECT_EQ(110, left->LastSize.cx);
    const RECT m = WindowRect(middle);
    EXPECT_EQ(210, m.left);
    EXPECT_EQ(300, m.right);
    EXPECT_EQ(300, WindowRect(right).left);
}

TEST_F(PopupSiblingBarsTest, UnlinkedBarsAndAFullTableCollectNoMore)
{
    CVarnelMenuObject* alone = m_fixture.NewBar();
    EXPECT_EQ(0, CollectPopupSiblingBars(alone->Window, NULL, NULL));
    RECT change = {0, 0, 10, 0};
    EXPECT_EQ(0, ResizePopupSiblingBars(&change, 0)) << "nothing collected";

    std::vector<CVarnelMenuObject*> bars;
    for (int i = 0; i < POPUP_SIBLING_TABLE_SIZE + 1; i++)
        bars.push_back(Sibling(10 + 30 * (i % 20), 10 + 50 * (i / 20), 30, 40));
    EXPECT_EQ(1, CollectPopupSiblingBars(bars[0]->Window, m_item, NULL));
    EXPECT_EQ(POPUP_SIBLING_TABLE_SIZE, GetPopupSiblingCount()) << "the 26th bar is not collected";
    change = RECT{0, 0, 5, 0};
    EXPECT_EQ(1, ResizePopupSiblingBars(&change, 1));
    CollectPopupSiblingBars(NULL, NULL, NULL);
}
