/*
 * Checks how bars gain, keep and lose their place in the tab order and which bar Tab activates.
 * Each test makes real bars on one owner window; a bar joins the order at 0 through its
 * constructor and moves the earlier ones up. The tests then set fields directly and call the
 * ordering functions. The table and its count are global, so TearDown releases the bars before the
 * next test.
 */
#include "bar/tab_order.h"

#include "app/app_messages.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "skin/skin_data.h"
#include "state/global_state.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Real bars on a plain owner window, each in the bar list through its constructor.
class BarsOnOwner : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (CVarnelMenuObject* bar : m_bars) {
            bar->NoSave = 1;
            bar->Release();
        }
    }
    CVarnelMenuObject* MakeBar()
    {
        CVarnelMenuObject* bar = new CVarnelMenuObject(m_owner.Window());
        m_bars.push_back(bar);
        return bar;
    }
    void ShowNow(CVarnelMenuObject* bar) { ShowWindow(bar->Window, SW_SHOWNOACTIVATE); }

    lvtest::CBarTestOwner m_owner;
    std::vector<CVarnelMenuObject*> m_bars;
};

} // namespace

TEST_F(BarsOnOwner, NewBarsComeFirstAndNonTabStopsStayOut)
{
    CVarnelMenuObject* a = MakeBar();
    CVarnelMenuObject* b = MakeBar();
    EXPECT_EQ(0, b->LastTabOrder);
    EXPECT_EQ(1, a->LastTabOrder);
    CVarnelMenuObject* c = MakeBar();
    c->IsATabStop = 0;
    c->LastTabOrder = -1;
    EXPECT_EQ(0, AddBarToTabOrder(c));
    EXPECT_EQ(-1, c->LastTabOrder);
    RemoveBarFromTabOrder(b);
    EXPECT_EQ(-1, b->LastTabOrder);
    EXPECT_EQ(0, a->LastTabOrder);
    EXPECT_EQ(1, TabOrderCount);
}

TEST_F(BarsOnOwner, RebuildCloseGapsAndTheSeventySixthBarPushesTheLastOut)
{
    CVarnelMenuObject* a = MakeBar();
    CVarnelMenuObject* b = MakeBar();
    // Only the relative order counts: 4 and 9 become 0 and 1.
    a->LastTabOrder = 9;
    b->LastTabOrder = 4;
    RebuildTabOrder();
    EXPECT_EQ(0, b->LastTabOrder);
    EXPECT_EQ(1, a->LastTabOrder);

    // Together with a and b this fills the table exactly.
    for (int i = 0; i < TAB_ORDER_SIZE - 2; ++i)
        MakeBar();
    RebuildTabOrder();
    EXPECT_EQ(TAB_ORDER_SIZE, TabOrderCount);
    CVarnelMenuObject* last = TabOrderTable[TAB_ORDER_SIZE - 1];
    ASSERT_NE(nullptr, last);
    MakeBar();
    // One past the last valid index, TAB_ORDER_SIZE - 1, so the bar no longer has a slot.
    EXPECT_EQ(TAB_ORDER_SIZE, last->LastTabOrder);
    RebuildTabOrder();
    EXPECT_EQ(TAB_ORDER_SIZE, TabOrderCount);
}

TEST_F(BarsOnOwner, TabActivatesVisibleTabStopsOnly)
{
    CVarnelMenuObject* hidden = MakeBar();
    // The only bar has not been shown yet, so there is nothing to activate.
    EXPECT_EQ(nullptr, ActivateNextTabStopBar(0));

    CVarnelMenuObject* shown = MakeBar();
    CVarnelMenuObject* notStop = MakeBar();
    notStop->IsATabStop = 0;
    ShowNow(shown);
    ShowNow(notStop);
    EXPECT_EQ(shown, ActivateNextTabStopBar(0));
    EXPECT_EQ(nullptr, ActivateNextTabStopBar(1)); // none was shown by a popup item
    shown->ShownByPopupItem = 1;
    EXPECT_EQ(shown, ActivateNextTabStopBar(1));
    EXPECT_NE(hidden, ActivateNextTabStopBar(0));
}
