// Keyboard menus on real bar windows: arrows with wrap-around, key letters, Enter and space,
// Escape, the popup beside an item entered with Right and left with Left, a selection scrolled
// into view, and the clock item's hidden key sequence.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "bar/bar_keyboard.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/tab_order.h"
#include "bar_window_fixture.h"
#include "skin/skin_cache.h"
#include "test_support/test_env.h"

namespace {

// An item of a fixed size that counts its clicks; it may open a child bar as a popup item does.
class CKeyItem : public CVarnelMenuItem {
public:
    CKeyItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, const char* title, SIZE size)
        : CVarnelMenuItem(bar, section, title), m_size(size)
    {
    }
    SIZE CalcSize(int, int) override { return m_size; }
    void OnClick() override { clicks++; }
    int TrackPopupMenu(int) override
    {
        if (!child)
            return 0;
        child->OpenerItem = this;
        child->Volatile = 1;
        SetWindowPos(child->Window, HWND_TOPMOST, 400, 200, 120, 100, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return 1;
    }
    CVarnelMenuObject* GetChildObject() override { return child; }
    LRESULT ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == RegisterWindowMessageA(BARSTR_CLOCKEGG))
            clockEggs++;
        return CVarnelMenuItem::ProcessUserMessage(message, wParam, lParam);
    }
    int clicks = 0, clockEggs = 0;
    CVarnelMenuObject* child = nullptr;

private:
    SIZE m_size;
};

// A section of a fixed size whatever it holds, so that long columns scroll.
class CFixedSection : public CVarnelMenuSection {
public:
    CFixedSection(CVarnelMenuObject* bar, SIZE size) : CVarnelMenuSection(bar, 1, 0), m_size(size) {}
    SIZE CalcMinMaxSize(int) override { return m_size; }

private:
    SIZE m_size;
};

class BarKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_skin = LoadSkin(lvtest::SampleSkinPath().c_str(), 0);
        ASSERT_NE(nullptr, m_skin);
    }
    void TearDown() override
    {
        SetKeyboardState(m_keys);
        SetClockEggArmed(NULL, 0);
        // A child bar's opener goes with the parent bar.
        for (CVarnelMenuObject* bar : m_bars)
            bar->OpenerItem = NULL;
        for (CVarnelMenuObject* bar : m_bars) {
            m_fixture.Forget(bar);
            bar->Skin = NULL;
            bar->Release();
        }
        if (m_skin)
            ReleaseSkin(m_skin);
    }
    CVarnelMenuObject* MakeBar(int x, int y, SIZE size)
    {
        CVarnelMenuObject* bar = m_fixture.NewBar();
        m_bars.push_back(bar);
        bar->Skin = m_skin;
        bar->DisplayVertically = 1;
        bar->LastSize = size;
        bar->PositionApplied = 1;
        SetWindowPos(bar->Window, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        bar->MovedSinceShow = 1;
        return bar;
    }
    CVarnelMenuSection* AddSection(CVarnelMenuObject* bar, const std::vector<const char*>& titles, SIZE fixed = {0, 0})
    {
        CVarnelMenuSection* section = fixed.cx ? new CFixedSection(bar, fixed) : new CVarnelMenuSection(bar, 1, 0);
        for (const char* title : titles) {
            CKeyItem* item = new CKeyItem(bar, section, title[0] == '-' ? "" : title, SIZE{60, 20});
            item->Separator = title[0] == '-';
            section->InsertItem(-1, item);
        }
        bar->InsertSection(-1, section);
        return section;
    }
    static void LayOut(CVarnelMenuObject* bar)
    {
        for (int phase = 0; phase <= 2; phase++) {
            for (int i = 0; bar->Sections[i]; i++)
                bar->Sections[i]->Phase(phase);
            bar->RecalcRectsFlexible();
            bar->RecalcRectsFlexible();
        }
    }
    static CKeyItem* Item(CVarnelMenuSection* section, int i) { return static_cast<CKeyItem*>(section->Items[i]); }
    static std::string Selected(CVarnelMenuObject* bar)
    {
        return bar->KeyboardItem ? bar->KeyboardItem->Title : "(none)";
    }
    void HoldLeftButton(bool down)
    {
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_LBUTTON] = down ? 0x80 : 0;
        SetKeyboardState(state);
    }

    lvtest::CBarWindowFixture m_fixture;
    std::vector<CVarnelMenuObject*> m_bars;
    SKINDATA* m_skin = nullptr;
    BYTE m_keys[256] = {};

public:
    BarKeyboardTest() { GetKeyboardState(m_keys); }
};

}  // namespace

TEST_F(BarKeyboardTest, ArrowsAndLettersWalkTheItemsAndRunUniqueLetters)
{
    CVarnelMenuObject* bar = MakeBar(200, 200, SIZE{120, 240});
    CVarnelMenuSection* shown = AddSection(bar, {"Apple", "Banana", "-", "Zero", "Cherry", "Dat&es", "Apricot"});
    Item(shown, 3)->ZeroSize = 1;
    CVarnelMenuSection* hidden = AddSection(bar, {"Banjo"});
    hidden->Properties.IsHidden = 1;
    LayOut(bar);
    CKeyItem* banana = Item(shown, 1);
    CKeyItem* cherry = Item(shown, 4);
    CKeyItem* dates = Item(shown, 5);

    const struct {
        UINT message;
        WPARAM key;
        const char* selected;
        int bananaClicks, cherryClicks, datesClicks;
    } rows[] = {
        {WM_KEYDOWN, VK_DOWN, "Apple", 0, 0, 0},
        {WM_KEYDOWN, VK_DOWN, "Banana", 0, 0, 0},
        // The separator and the zero-size item are skipped.
        {WM_KEYDOWN, VK_DOWN, "Cherry", 0, 0, 0},
        {WM_KEYDOWN, VK_DOWN, "Dat&es", 0, 0, 0},
        {WM_KEYDOWN, VK_DOWN, "Apricot", 0, 0, 0},
        {WM_KEYDOWN, VK_DOWN, "Apple", 0, 0, 0},
        {WM_KEYDOWN, VK_UP, "Apricot", 0, 0, 0},
        {WM_KEYDOWN, VK_UP, "Dat&es", 0, 0, 0},
        // Left and Right do nothing in a vertical bar of its own.
        {WM_KEYDOWN, VK_LEFT, "Dat&es", 0, 0, 0},
        {WM_KEYDOWN, VK_RIGHT, "Dat&es", 0, 0, 0},
        // A shared letter moves on without running.
        {WM_CHAR, 'a', "Apricot", 0, 0, 0},
        {WM_CHAR, 'a', "Apple", 0, 0, 0},
        // A unique letter selects and runs; the letter after "&" counts.
        {WM_CHAR, 'c', "Cherry", 0, 1, 0},
        {WM_CHAR, 'E', "Dat&es", 0, 1, 1},
        // The hidden section's Banjo shares B: Banana is only selected.
        {WM_CHAR, 'b', "Banana", 0, 1, 1},
        // A letter of the current item runs it.
        {WM_CHAR, 'b', "Banana", 1, 1, 1},
        // The zero-size item cannot be reached by its letter.
        {WM_CHAR, 'z', "Banana", 1, 1, 1},
        {WM_CHAR, ' ', "Banana", 2, 1, 1},
        {WM_KEYDOWN, VK_RETURN, "Banana", 3, 1, 1},
        // Key-ups are not keys.
        {WM_KEYUP, VK_DOWN, "Banana", 3, 1, 1},
    };
    int n = 0;
    for (const auto& row : rows) {
        SendMessageA(bar->Window, row.message, row.key, 0);
        EXPECT_EQ(row.selected, Selected(bar)) << "row " << n;
        EXPECT_EQ(row.bananaClicks, banana->clicks) << "row " << n;
        EXPECT_EQ(row.cherryClicks, cherry->clicks) << "row " << n;
        EXPECT_EQ(row.datesClicks, dates->clicks) << "row " << n;
        n++;
    }
    EXPECT_EQ(ITEM_STATE_SELECTED, banana->State);
    EXPECT_EQ(ITEM_STATE_NORMAL, cherry->State);

    // Escape in a menu of its own tells the owner to close the menus and drops the selection.
    const int closes = lvtest::CBarWindowFixture::VolitleClosePosts;
    SendMessageA(bar->Window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(closes + 1, lvtest::CBarWindowFixture::VolitleClosePosts);
    EXPECT_EQ("(none)", Selected(bar));
    EXPECT_EQ(ITEM_STATE_NORMAL, banana->State);
}

TEST_F(BarKeyboardTest, HorizontalBarsWrapWithRightAndLeft)
{
    CVarnelMenuObject* bar = MakeBar(200, 200, SIZE{300, 40});
    bar->DisplayVertically = 0;
    AddSection(bar, {"File", "Edit", "View"});
    LayOut(bar);
    const struct {
        WPARAM key;
        const char* selected;
    } rows[] = {{VK_RIGHT, "File"}, {VK_RIGHT, "Edit"}, {VK_RIGHT, "View"}, {VK_RIGHT, "File"},
                {VK_LEFT, "View"},  {VK_UP, "View"},    {VK_LEFT, "Edit"}};
    for (const auto& row : rows) {
        SendMessageA(bar->Window, WM_KEYDOWN, row.key, 0);
        EXPECT_EQ(row.selected, Selected(bar));
    }
}

TEST_F(BarKeyboardTest, RightEntersTheChildMenuAndLeftComesBackToTheOpener)
{
    CVarnelMenuObject* parent = MakeBar(200, 200, SIZE{120, 120});
    CVarnelMenuSection* menu = AddSection(parent, {"Programs", "Documents"});
    LayOut(parent);
    CVarnelMenuObject* child = MakeBar(400, 200, SIZE{120, 100});
    AddSection(child, {"Accessories", "Games"});
    LayOut(child);
    ShowWindow(child->Window, SW_HIDE);
    Item(menu, 0)->child = child;

    SendMessageA(parent->Window, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ("Programs", Selected(parent));
    SendMessageA(parent->Window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(IsWindowVisible(child->Window));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return Selected(child) == "Accessories"; })) << Selected(child);
    EXPECT_EQ("Programs", Selected(parent));

    // Left closes the child through the owner and leaves the opener selected in the parent.
    const int closes = lvtest::CBarWindowFixture::VolitleClosePosts;
    SendMessageA(child->Window, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return lvtest::CBarWindowFixture::VolitleClosePosts > closes; }));
    EXPECT_EQ("Programs", Selected(parent));
    EXPECT_EQ(ITEM_STATE_SELECTED, Item(menu, 0)->State);

    // Escape in the child goes one level up: the parent handles it.
    SendMessageA(child->Window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ("(none)", Selected(child));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return Selected(parent) == "(none)"; }));
}

TEST_F(BarKeyboardTest, SelectionScrolledOutOfViewIsBroughtIntoView)
{
    CVarnelMenuObject* bar = MakeBar(200, 200, SIZE{100, 110});
    std::vector<const char*> titles = {"a0", "b1", "c2", "d3", "e4", "f5", "g6", "h7", "i8", "j9", "k10", "l11"};
    CVarnelMenuSection* section = AddSection(bar, titles, SIZE{80, 100});
    LayOut(bar);
    CVarnelMenuItem* last = section->Items[11];
    ASSERT_TRUE(IsRectEmpty(&last->ItemRect)) << "the column must not fit";

    // Up from nothing wraps to the last item, which the section scrolls to.
    SendMessageA(bar->Window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(last, bar->KeyboardItem);
    EXPECT_FALSE(IsRectEmpty(&last->ItemRect));
    // Down wraps to the first, scrolled back into view.
    SendMessageA(bar->Window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(section->Items[0], bar->KeyboardItem);
    EXPECT_FALSE(IsRectEmpty(&section->Items[0]->ItemRect));
    // A letter far down scrolls towards its item.
    SendMessageA(bar->Window, WM_CHAR, 'j', 0);
    EXPECT_EQ(section->Items[9], bar->KeyboardItem);
    EXPECT_FALSE(IsRectEmpty(&section->Items[9]->ItemRect));
}

TEST_F(BarKeyboardTest, ClockSequenceNeedsTheButtonHeldAndNoOtherKey)
{
    CVarnelMenuObject* bar = MakeBar(200, 200, SIZE{120, 60});
    CVarnelMenuSection* section = AddSection(bar, {"Clock"});
    LayOut(bar);
    CKeyItem* clock = Item(section, 0);
    auto type = [&](const char* keys) {
        for (const char* k = keys; *k; k++) {
            // A key press brings its key-down, its character and its key-up.
            SendMessageA(bar->Window, WM_KEYDOWN, (WPARAM)*k, 0);
            SendMessageA(bar->Window, WM_CHAR, (WPARAM)(*k - 'A' + 'a'), 0);
            SendMessageA(bar->Window, WM_KEYUP, (WPARAM)*k, 0);
        }
    };

    HoldLeftButton(true);
    SetClockEggArmed(clock, 1);
    EXPECT_EQ(0, GetClockEggState());
    type("FAST");
    EXPECT_TRUE(lvtest::PumpUntil([&] { return clock->clockEggs == 1; }));
    EXPECT_EQ(-1, GetClockEggState());

    // Another key in between cancels it.
    SetClockEggArmed(clock, 1);
    type("FAXST");
    lvtest::PumpFor(50);
    EXPECT_EQ(1, clock->clockEggs);

    // So does letting go of the button.
    SetClockEggArmed(clock, 1);
    type("FA");
    HoldLeftButton(false);
    type("ST");
    lvtest::PumpFor(50);
    EXPECT_EQ(1, clock->clockEggs);
    EXPECT_EQ(-1, GetClockEggState());
}

TEST_F(BarKeyboardTest, TabMovesTheSelectionToTheNextBarUnlessAMenuIgnoresIt)
{
    CVarnelMenuObject* first = MakeBar(200, 200, SIZE{120, 80});
    AddSection(first, {"One", "Two"});
    LayOut(first);
    CVarnelMenuObject* second = MakeBar(400, 200, SIZE{120, 80});
    AddSection(second, {"Three", "Four"});
    LayOut(second);
    first->IsATabStop = second->IsATabStop = 1;
    AddBarToTabOrder(first);
    AddBarToTabOrder(second);
    SendMessageA(second->Window, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ("Three", Selected(second));

    // A menu of its own (volatile, not shown by a popup item) keeps Tab to itself.
    second->Volatile = 1;
    TabCursor = 1;
    SendMessageA(second->Window, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ("Three", Selected(second));
    EXPECT_EQ("(none)", Selected(first));

    second->Volatile = 0;
    TabCursor = 1;
    SendMessageA(second->Window, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ("(none)", Selected(second));
    EXPECT_EQ("One", Selected(first));
    RemoveBarFromTabOrder(first);
    RemoveBarFromTabOrder(second);
}
