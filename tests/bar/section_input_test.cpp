// Section input on real bar windows: presses, releases and double clicks, Shift-drags, the scroll
// arrows and their repeat timer, the overflow menu and the messages passed to the items.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/section/section_input_seams.h"
#include "bar_window_fixture.h"
#include "skin/skin_cache.h"
#include "test_support/test_env.h"

namespace {

// An item of a fixed size that counts what happens to it.
class CCountingItem : public CVarnelMenuItem {
public:
    CCountingItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, const char* title, SIZE size)
        : CVarnelMenuItem(bar, section, title), m_size(size)
    {
    }
    // Ignoring the limits passed in keeps the layout predictable: tests can work out from the
    // lengths alone what fits.
    SIZE CalcSize(int, int) override { return m_size; }
    void OnClick() override { clicks++; }
    void OnDblClick() override { doubleClicks++; }
    void OnRClick(int*) override { rightClicks++; }
    // The return value decides what follows: nonzero means a popup was opened and the item is not
    // clicked as well, 0 lets the click happen.
    int TrackPopupMenu(int) override
    {
        popups++;
        return opensPopup;
    }
    LRESULT ProcessMenuMessage(UINT, WPARAM, LPARAM) override
    {
        menuMessages++;
        return 0;
    }
    LRESULT ProcessUserMessage(UINT, WPARAM, LPARAM) override
    {
        userMessages++;
        return 0;
    }
    // With clickOnPress set, the section runs the click on the button press instead of waiting for
    // a release message.
    int TryNoAltDrag() override { return clickOnPress; }

    int clicks = 0, doubleClicks = 0, rightClicks = 0, popups = 0, menuMessages = 0, userMessages = 0;
    int opensPopup = 0;
    int clickOnPress = 0;

private:
    SIZE m_size;
};

using lvtest::CKeyState;

// What the test seams saw.
struct CSeamLog {
    // Traffic runs both ways: entries, menuObjectWhileOpen, drags and dragged are written by the
    // test functions, while choose and dragDetected are answers a test sets before it sends a
    // message.
    std::vector<std::string> entries;
    int menuObjectWhileOpen = 0;
    UINT choose = 0;
    int dragDetected = 0;
    int drags = 0;
    CVarnelMenuItem* dragged = nullptr;
};
// The seams are plain functions and carry no state, so they reach the running test's log through
// this pointer. It is valid only between SetUp and TearDown.
CSeamLog* g_log = nullptr;

// Takes the place of the menu's modal loop: it notes the captions and returns at once with the
// entry the test chose, so nothing waits for a user.
UINT TestTrackMenu(HMENU menu, UINT, int, int, HWND owner)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        char text[200] = "";
        GetMenuStringA(menu, (UINT)i, text, sizeof(text), MF_BYPOSITION);
        g_log->entries.push_back(text);
    }
    // Looked up here because the property is on the window only while the menu is open; the
    // overflow test checks that it is gone afterwards.
    g_log->menuObjectWhileOpen = GetPropA(owner, "lpCIconMenu!") != NULL;
    return g_log->choose;
}

int TestDetectDrag(HWND, POINT) { return g_log->dragDetected; }

int TestDragItem(CVarnelMenuObject*, CVarnelMenuItem* item)
{
    g_log->drags++;
    g_log->dragged = item;
    return 1;
}

// A section of a fixed size whatever it holds, with its own scroll steps open to the tests.
class CScrollingSection : public CVarnelMenuSection {
public:
    CScrollingSection(CVarnelMenuObject* bar, SIZE size) : CVarnelMenuSection(bar, 1, 0), m_size(size) {}
    // A fixed answer keeps a long list from growing the bar, so items stay out of view and the
    // arrows have something to scroll.
    SIZE CalcMinMaxSize(int) override { return m_size; }
    using CVarnelMenuSection::ArrowL;
    using CVarnelMenuSection::ArrowR;

private:
    SIZE m_size;
};

class SectionInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_skin = LoadSkin(lvtest::SampleSkinPath().c_str(), 0);
        ASSERT_NE(nullptr, m_skin);
        // Set before the seams are installed, since the test functions use the log without
        // checking it.
        g_log = &m_log;
        g_SectionInputSeams.TrackMenu = TestTrackMenu;
        g_SectionInputSeams.DetectDrag = TestDetectDrag;
        g_SectionInputSeams.DragItem = TestDragItem;
        // Items ask where the real pointer is: an earlier test on this screen may have left it
        // over the bars these tests make.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    void TearDown() override
    {
        // The default functions return first; after that no seam can reach the log through the
        // cleared pointer.
        g_SectionInputSeams = g_DefaultSectionInputSeams;
        g_log = nullptr;
        for (CVarnelMenuObject* bar : m_bars) {
            m_fixture.Forget(bar);
            // The bars only borrowed m_skin, which SetUp loaded once. Clearing the pointer keeps
            // the bar's release away from it, and the one ReleaseSkin below matches the one
            // LoadSkin.
            bar->Skin = NULL;
            bar->Release();
        }
        if (m_skin)
            ReleaseSkin(m_skin);
    }

    // A shown bar at (x, y) with one section of items of the given lengths, laid out. A scrolling
    // section keeps the bar at its size when the bar lays itself out again.
    CVarnelMenuSection* MakeSection(int vertical, SIZE barSize, const std::vector<int>& lengths, int x = 200,
                                    int y = 200, int scrolling = 0)
    {
        CVarnelMenuObject* bar = m_fixture.NewBar();
        m_bars.push_back(bar);
        bar->Skin = m_skin;
        bar->DisplayVertically = vertical;
        SIZE fixed = {barSize.cx - 10, barSize.cy - 10};
        CVarnelMenuSection* section =
            scrolling ? new CScrollingSection(bar, fixed) : new CVarnelMenuSection(bar, 1, 0);
        int n = 0;
        for (int length : lengths) {
            // A length runs along the bar: it is the height in a vertical bar, where items are 40
            // wide, and the width in a horizontal one, where they are 22 high.
            SIZE size = vertical ? SIZE{40, length} : SIZE{length, 22};
            // Titles count from 0 in item order, "item 0", "item 1" and so on; the overflow test
            // compares menu captions with them.
            std::string title = "item " + std::to_string(n++);
            section->InsertItem(-1, new CCountingItem(bar, section, title.c_str(), size));
        }
        bar->InsertSection(-1, section);
        bar->LastSize = barSize;
        bar->PositionApplied = 1;
        SetWindowPos(bar->Window, HWND_TOPMOST, x, y, barSize.cx, barSize.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        bar->MovedSinceShow = 1;
        LayOut(bar);
        return section;
    }
    static void LayOut(CVarnelMenuObject* bar)
    {
        // All sections finish a phase, and the rectangles are worked out again, before any section
        // starts the next one. Tests also call this to replace rectangles they have overwritten.
        for (int phase = 0; phase <= 2; phase++) {
            for (int i = 0; bar->Sections[i]; i++)
                bar->Sections[i]->Phase(phase);
            bar->RecalcRectsFlexible();
            bar->RecalcRectsFlexible();
        }
    }
    // The cast is unchecked and holds only for items MakeSection created. The transition tests
    // also insert plain CVarnelMenuItem objects, which must not be fetched through it.
    static CCountingItem* Item(CVarnelMenuSection* section, int i) { return (CCountingItem*)section->Items[i]; }
    static POINT CentreOf(CVarnelMenuItem* item)
    {
        // The rectangle is relative to the bar's window, as the section's mouse messages expect.
        // For SetCursorPos the window's screen position has to be added.
        RECT rect;
        item->GetRealItemRect(&rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static void Send(CVarnelMenuSection* section, UINT message, POINT pt)
    {
        // The section may write to result, but the tests judge by counters and state, so it is
        // dropped.
        int result = 1;
        section->ProcessMouseMessage(message, 0, 0, pt, &result);
    }

    lvtest::CBarWindowFixture m_fixture;
    std::vector<CVarnelMenuObject*> m_bars;
    SKINDATA* m_skin = nullptr;
    CSeamLog m_log;
};

// Valid only for sections made with scrolling set to 1; MakeSection returns the plain type for
// both kinds.
CScrollingSection* Scrolling(CVarnelMenuSection* section) { return static_cast<CScrollingSection*>(section); }

// Twelve items of 40 need 480 pixels, far more than the 200 pixel high bars they are used in, so
// the arrows are needed.
const int LONG_COLUMN = 12;
std::vector<int> LongColumn() { return std::vector<int>(LONG_COLUMN, 40); }

}  // namespace

TEST_F(SectionInputTest, DoubleClickRunsOnDblClickOnTheReleaseThatFollows)
{
    CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40, 40});
    CCountingItem* item = Item(section, 0);
    const POINT pt = CentreOf(item);
    Send(section, WM_LBUTTONDOWN, pt);
    Send(section, WM_LBUTTONUP, pt);
    EXPECT_EQ(1, item->clicks);
    Send(section, WM_LBUTTONDBLCLK, pt);
    Send(section, WM_LBUTTONUP, pt);
    // The release that ends a double click must not count as another click, so this stays at the 1
    // from the first press and release.
    EXPECT_EQ(1, item->clicks);
    EXPECT_EQ(1, item->doubleClicks);
    // The flag lasts for one release only.
    Send(section, WM_LBUTTONDOWN, pt);
    Send(section, WM_LBUTTONUP, pt);
    EXPECT_EQ(2, item->clicks);
    EXPECT_EQ(1, item->doubleClicks);
    EXPECT_EQ(ITEM_STATE_NORMAL, item->State);
}

TEST_F(SectionInputTest, PressesAreDroppedWhileTheBarMovesOrOutsideTheItems)
{
    CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40, 40});
    CCountingItem* item = Item(section, 0);
    const POINT pt = CentreOf(item);
    // The flag is up for both the press and the release, so the press does not even try the popup.
    section->Bar->Moving = 1;
    Send(section, WM_LBUTTONDOWN, pt);
    Send(section, WM_LBUTTONUP, pt);
    section->Bar->Moving = 0;
    EXPECT_EQ(0, item->popups);
    EXPECT_EQ(0, item->clicks);
    // Only x is outside, 5 pixels past the inner rectangle; y still lies on the item's row.
    Send(section, WM_LBUTTONUP, POINT{section->InnerRect.right + 5, pt.y});
    EXPECT_EQ(0, item->clicks);
    // The same point hits the item when the section is shown, so the hidden flag alone stops this
    // release.
    section->Properties.IsHidden = 1;
    Send(section, WM_LBUTTONUP, pt);
    EXPECT_EQ(0, item->clicks);
}

TEST_F(SectionInputTest, ShiftDragDragsTheItemAndShiftClickStaysAClick)
{
    CKeyState keys;
    CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40, 40});
    CCountingItem* item = Item(section, 1);
    const POINT pt = CentreOf(item);
    keys.Set(VK_SHIFT, true);
    // The seam now reports that the pointer moved far enough for a drag, without real mouse
    // movement.
    m_log.dragDetected = 1;
    Send(section, WM_LBUTTONDOWN, pt);
    EXPECT_EQ(1, m_log.drags);
    EXPECT_EQ(item, m_log.dragged);
    // The drag uses up the press: no popup is tried, and the item is not left looking pressed
    // although no release was sent.
    EXPECT_EQ(0, item->popups);
    EXPECT_EQ(ITEM_STATE_NORMAL, item->State);

    m_log.dragDetected = 0;
    Send(section, WM_LBUTTONDOWN, pt);
    Send(section, WM_LBUTTONUP, pt);
    EXPECT_EQ(1, m_log.drags);
    // A press that is no drag goes on as usual: the popup is tried on the press and, as it returns
    // 0, the release clicks.
    EXPECT_EQ(1, item->popups);
    EXPECT_EQ(1, item->clicks);

    // Without Shift a detected drag is no item drag.
    keys.Set(VK_SHIFT, false);
    m_log.dragDetected = 1;
    Send(section, WM_LBUTTONDOWN, pt);
    EXPECT_EQ(1, m_log.drags);
    // One try from the Shift-click and one from this press; the first press became a drag and
    // added none.
    EXPECT_EQ(2, item->popups);
}

TEST_F(SectionInputTest, ItemsThatPreferClicksRunOnThePress)
{
    CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40, 40});
    CCountingItem* item = Item(section, 0);
    item->clickOnPress = 1;
    // The bar takes the release from the cursor's place.
    RECT window;
    GetWindowRect(section->Bar->Window, &window);
    const POINT pt = CentreOf(item);
    SetCursorPos(window.left + pt.x, window.top + pt.y);
    section->Bar->ClickIgnoreUntil = (DWORD)-1;
    Send(section, WM_LBUTTONDOWN, pt);
    // No release message was sent, so the click can only come from the press.
    EXPECT_EQ(1, item->clicks);
}

TEST_F(SectionInputTest, ArrowsScrollOneItemAndStopAtTheEnds)
{
    CVarnelMenuSection* section = MakeSection(1, {80, 200}, LongColumn(), 200, 200, 1);
    CScrollingSection* s = Scrolling(section);
    ASSERT_EQ(0, section->FirstVisible);

    // Nothing to go back to: no step and no new layout.
    SetRect(&section->Items[0]->ItemRect, 1, 2, 3, 4);
    EXPECT_EQ(0, s->ArrowL(1));
    EXPECT_EQ(0, section->FirstVisible);
    // A new layout would have overwritten the planted 1, 2, 3, 4, so finding them untouched shows
    // that none ran. LayOut then puts real rectangles back for the presses below.
    EXPECT_EQ(1, section->Items[0]->ItemRect.left);
    EXPECT_EQ(4, section->Items[0]->ItemRect.bottom);
    LayOut(section->Bar);

    // An arrow that is not shown has an empty rectangle, and a press at its centre would prove
    // nothing.
    ASSERT_FALSE(IsRectEmpty(&section->RightArrowItem->ItemRect));
    Send(section, WM_LBUTTONDOWN, CentreOf(section->RightArrowItem));
    EXPECT_EQ(1, section->FirstVisible);
    // ArrowR and ArrowL return 1 when they moved and 0 when they did not, which tells a refused
    // step from a taken one.
    EXPECT_EQ(1, s->ArrowR(1));
    EXPECT_EQ(2, section->FirstVisible);

    // Releasing over the back arrow does nothing; pressing it goes back one item.
    ASSERT_FALSE(IsRectEmpty(&section->LeftArrowItem->ItemRect));
    // One point serves both messages: the release scrolls nothing, so the arrow is still there for
    // the press.
    const POINT back = CentreOf(section->LeftArrowItem);
    Send(section, WM_LBUTTONUP, back);
    EXPECT_EQ(2, section->FirstVisible);
    Send(section, WM_LBUTTONDOWN, back);
    EXPECT_EQ(1, section->FirstVisible);
    // Presses on the arrows must not reach the items as clicks or popup tries.
    for (int i = 0; i < LONG_COLUMN; i++)
        EXPECT_EQ(0, Item(section, i)->clicks + Item(section, i)->popups);

    // The last item is as far as it goes.
    section->FirstVisible = LONG_COLUMN - 1;
    // The arrow is enabled by hand so that the end of the list is the only reason left to refuse:
    // index 11 of 12 items has no successor.
    section->RightArrowItem->Disabled = 0;
    EXPECT_EQ(0, s->ArrowR(1));
    EXPECT_EQ(LONG_COLUMN - 1, section->FirstVisible);
    // A grayed arrow does not scroll either.
    section->FirstVisible = 3;
    section->RightArrowItem->Disabled = 1;
    EXPECT_EQ(0, s->ArrowR(1));
    EXPECT_EQ(3, section->FirstVisible);
}

TEST_F(SectionInputTest, RepeatTimerScrollsWhileTheButtonIsDownOverAnArrow)
{
    CKeyState keys;
    CVarnelMenuSection* section = MakeSection(1, {80, 200}, LongColumn(), 300, 300, 1);
    CVarnelMenuObject* bar = section->Bar;
    // ArrowRepeat[0] holds the timer's id and ArrowRepeat[1] tells whether the repeat runs. The
    // test sets both and delivers the ticks itself, so it does not depend on real time.
    bar->ArrowRepeat[0] = bar->ReserveTimerID();
    bar->ArrowRepeat[1] = 1;
    const WPARAM id = (WPARAM)bar->ArrowRepeat[0];
    keys.Set(VK_LBUTTON, true);
    int before = -1;
    // Starting from -1 lets the first tick run. The loop ends at the first tick that scrolls
    // nothing, and the tick limit keeps it finite.
    for (int tick = 0; tick < LONG_COLUMN && before != section->FirstVisible; tick++) {
        before = section->FirstVisible;
        RECT window;
        GetWindowRect(bar->Window, &window);
        // Worked out again for each tick, because scrolling lays the section out anew and the
        // arrow may have moved.
        const POINT pt = CentreOf(section->RightArrowItem);
        SetCursorPos(window.left + pt.x, window.top + pt.y);
        section->ProcessUserMessage(WM_TIMER, id, 0);
    }
    EXPECT_GT(section->FirstVisible, 1);
    // While the button is held, the repeat stays on even when there is nothing further to scroll.
    EXPECT_EQ(1, bar->ArrowRepeat[1]);
    // Let go anywhere: the next tick stops the repeat.
    keys.Set(VK_LBUTTON, false);
    // The cursor is still over the arrow, so only the button state can stop the repeat and keep
    // the position from changing.
    const int reached = section->FirstVisible;
    section->ProcessUserMessage(WM_TIMER, id, 0);
    EXPECT_EQ(0, bar->ArrowRepeat[1]);
    EXPECT_EQ(reached, section->FirstVisible);
}

TEST_F(SectionInputTest, OverflowMenuListsTheHiddenItemsAndRunsTheChosenOne)
{
    // Five items of 40 need 200 pixels in a bar 100 wide. Only item 0 stays visible; the other
    // four go to the overflow menu.
    CVarnelMenuSection* section = MakeSection(0, {100, 30}, {40, 40, 40, 40, 40});
    ASSERT_FALSE(IsRectEmpty(&section->OverflowItem->ItemRect));
    HWND window = section->Bar->Window;
    // Taken before the menu opens, to check that the window has the same procedure again once it
    // has closed.
    const LONG_PTR procBefore = GetWindowLongPtrA(window, GWLP_WNDPROC);
    const POINT pt = CentreOf(section->OverflowItem);

    struct Case {
        const char* name;
        // What the chosen item's TrackPopupMenu returns. The popup is tried in both cases, so
        // popups is 1 each time, and the click follows only after a 0.
        int opensPopup;
        int popups, clicks;
    } cases[] = {
        {"an item with a popup opens it", 1, 1, 0},
        {"an item without one is clicked", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.entries.clear();
        CCountingItem* chosen = Item(section, 3);
        chosen->opensPopup = c.opensPopup;
        chosen->popups = chosen->clicks = 0;
        // Entries are numbered from 1 in item order: the hidden items 1 to 4.
        m_log.choose = 3;
        Send(section, WM_LBUTTONDOWN, pt);
        const std::vector<std::string> expected = {"item 1", "item 2", "item 3", "item 4"};
        EXPECT_EQ(expected, m_log.entries);
        EXPECT_EQ(1, m_log.menuObjectWhileOpen);
        EXPECT_EQ(c.popups, chosen->popups);
        EXPECT_EQ(c.clicks, chosen->clicks);
        EXPECT_EQ(0, Item(section, 1)->popups + Item(section, 1)->clicks);
        // Nothing of the menu may outlive the press: the object, its handle and the window
        // property are gone again, so the next case starts afresh.
        EXPECT_EQ(nullptr, section->OverflowMenu);
        EXPECT_EQ(nullptr, section->OverflowMenuHandle);
        EXPECT_EQ(procBefore, GetWindowLongPtrA(window, GWLP_WNDPROC));
        EXPECT_EQ(nullptr, GetPropA(window, "lpCIconMenu!"));
    }
    // A cancelled menu does nothing.
    for (int i = 0; i < 5; i++)
        Item(section, i)->clicks = 0;
    // TrackPopupMenu returns 0 when the user leaves the menu without a choice, which is why
    // entries are numbered from 1.
    m_log.choose = 0;
    Send(section, WM_LBUTTONDOWN, pt);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(0, Item(section, i)->clicks) << i;
}

TEST_F(SectionInputTest, RightReleaseAndHitTestsLeaveTheBuiltInItemsOut)
{
    // Three items of 40 do not fit in 100 pixels, so the overflow item is shown and can be hit.
    CVarnelMenuSection* section = MakeSection(0, {100, 30}, {40, 40, 40});
    const POINT overflow = CentreOf(section->OverflowItem);
    // HitTestItems also finds the section's built-in items, while HitTestSection reports only the
    // items it holds.
    EXPECT_EQ(section->OverflowItem, section->HitTestItems(overflow));
    EXPECT_EQ(nullptr, section->HitTestSection(overflow));
    Send(section, WM_RBUTTONUP, overflow);
    CCountingItem* item = Item(section, 0);
    EXPECT_EQ(item, section->HitTestSection(CentreOf(item)));
    Send(section, WM_RBUTTONUP, CentreOf(item));
    // Exactly one: the right release over the overflow item, sent earlier, did not reach this
    // item.
    EXPECT_EQ(1, item->rightClicks);
}

TEST_F(SectionInputTest, MenuMessagesGoOnlyToTheItemWithTheOpenPopup)
{
    CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40, 40});
    // Set directly instead of opening a popup; the section decides by this pointer alone which
    // item gets the message.
    section->Bar->PopupOpenItem = section->Items[1];
    section->ProcessMenuMessage(WM_INITMENUPOPUP, 0, 0);
    EXPECT_EQ(0, Item(section, 0)->menuMessages);
    EXPECT_EQ(1, Item(section, 1)->menuMessages);
    section->Bar->PopupOpenItem = NULL;
    section->ProcessMenuMessage(WM_INITMENUPOPUP, 0, 0);
    // Still 1 from the first message: without an open popup no item is told.
    EXPECT_EQ(1, Item(section, 1)->menuMessages);
}

TEST_F(SectionInputTest, ChangedHiddenStateMarksTheBarModifiedWhenTheThemeCloses)
{
    // RegisterWindowMessage returns the same number for the same text throughout a Windows
    // session, so the text must match the one the section registers, character for character.
    const UINT closing = RegisterWindowMessageA("Theme is closing... check for modified!");
    struct Case {
        const char* name;
        // The flag is raised only when the two values differ, in either direction; being hidden is
        // no change in itself.
        int hiddenAtLoad, hidden;
        int modified;
    } cases[] = {
        {"unchanged shown", 0, 0, 0},
        {"unchanged hidden", 1, 1, 0},
        {"hidden since loading", 0, 1, 1},
        {"shown again since loading", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40});
        section->IsHiddenAtLoad = c.hiddenAtLoad;
        section->Properties.IsHidden = c.hidden;
        // Building and laying out the bar may already have touched the flag and the counter, so
        // both start from zero here.
        section->Bar->Modified = 0;
        Item(section, 0)->userMessages = 0;
        section->ProcessUserMessage(closing, 0, 0);
        EXPECT_EQ(c.modified, section->Bar->Modified);
        // Every item hears it, scrolled out or not.
        EXPECT_EQ(1, Item(section, 0)->userMessages);
    }
}

TEST_F(SectionInputTest, TransitionSlidesTheItemsInTenSteps)
{
    CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40, 40});
    CVarnelMenuItem* moving = section->Items[0];
    CVarnelMenuItem* staying = section->Items[1];
    // Rectangles set by hand replace the layout's, so that the slide's numbers can be worked out
    // exactly.
    SetRect(&moving->ItemRect, 0, 0, 10, 20);
    SetRect(&staying->ItemRect, 40, 0, 80, 20);
    // The marks bracket a layout change: the first keeps the current rectangles as the start,
    // MarkEndTransition takes the new ones as the end. An item added in between has no start of
    // its own and is given one.
    section->MarkStartTransition();
    SetRect(&moving->ItemRect, 15, 0, 25, 20);
    CVarnelMenuItem* added = new CVarnelMenuItem(section->Bar, section, "new");
    SetRect(&added->ItemRect, 100, 0, 140, 20);
    section->InsertItem(-1, added);
    section->MarkEndTransition();
    // A new last item grows from a sliver at the end of the one before it.
    EXPECT_EQ(80, added->StartRect.left);
    EXPECT_EQ(82, added->StartRect.right);

    section->StartTransition();
    EXPECT_EQ(1, section->TransitionRunning);
    // 1.5 pixels after the first step round up.
    EXPECT_EQ(2, moving->TransitionRect.left);
    EXPECT_EQ(12, moving->TransitionRect.right);
    RECT real;
    moving->GetRealItemRect(&real);
    // During the slide, hit tests and drawing coordinates follow the moving rectangle, offset by
    // the inner rectangle, and not the final place at 15.
    EXPECT_EQ(section->InnerRect.left + 2, real.left);
    for (int step = 2; step <= 5; step++)
        section->ProcessUserMessage(WM_TIMER, SECTION_TRANSITION_TIMER_ID, 0);
    // Half of 15 is 7.5, rounded up to 8. The item that starts and ends at 40 does not stir.
    EXPECT_EQ(8, moving->TransitionRect.left);
    EXPECT_EQ(40, staying->TransitionRect.left);
    for (int step = 6; step <= 10; step++)
        section->ProcessUserMessage(WM_TIMER, SECTION_TRANSITION_TIMER_ID, 0);
    // The tenth step ends the slide, and from then on the item's place comes from ItemRect again,
    // here 15.
    EXPECT_EQ(0, section->TransitionRunning);
    EXPECT_EQ(0, moving->Animated);
    moving->GetRealItemRect(&real);
    EXPECT_EQ(section->InnerRect.left + 15, real.left);
    // Ticks after the end change nothing.
    section->ProcessUserMessage(WM_TIMER, SECTION_TRANSITION_TIMER_ID, 0);
    EXPECT_EQ(0, moving->Animated);
}

TEST_F(SectionInputTest, TransitionStepsRoundHalvesOfForwardMovesOnly)
{
    struct Case {
        const char* name;
        LONG from, to;
        LONG afterStep1, afterStep5;
    };
    // Halves round up only for a forward move; a backward one truncates toward zero.
    const Case cases[] = {
        {"forward 15", 0, 15, 2, 8},
        {"backward 15", 15, 0, 14, 8},
        {"backward 5", 20, 15, 20, 18},
        {"forward 5", 15, 20, 16, 18},
    };
    for (const Case& c : cases) {
        CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40});
        CVarnelMenuItem* item = section->Items[0];
        SetRect(&item->ItemRect, c.from, 0, c.from + 10, 20);
        section->MarkStartTransition();
        SetRect(&item->ItemRect, c.to, 0, c.to + 10, 20);
        section->MarkEndTransition();
        section->StartTransition();
        EXPECT_EQ(c.afterStep1, item->TransitionRect.left) << c.name;
        // Step 1 was taken by StartTransition, so four ticks lead to step 5.
        for (int step = 2; step <= 5; step++)
            section->ProcessUserMessage(WM_TIMER, SECTION_TRANSITION_TIMER_ID, 0);
        EXPECT_EQ(c.afterStep5, item->TransitionRect.left) << c.name;
        for (int step = 6; step <= 10; step++)
            section->ProcessUserMessage(WM_TIMER, SECTION_TRANSITION_TIMER_ID, 0);
        EXPECT_EQ(0, section->TransitionRunning) << c.name;
        EXPECT_EQ(0, item->Animated) << c.name;
    }
}

TEST_F(SectionInputTest, NewItemsGrowFromSliversAndMarksWaitForTheRunningSlide)
{
    CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40});
    CVarnelMenuItem* old = section->Items[0];
    SetRect(&old->ItemRect, 50, 0, 90, 20);
    section->MarkStartTransition();
    // These three are created after the start mark, so MarkEndTransition has to make up a start
    // rectangle for each by its position in the list.
    CVarnelMenuItem* first = new CVarnelMenuItem(section->Bar, section, "first");
    CVarnelMenuItem* middle = new CVarnelMenuItem(section->Bar, section, "middle");
    section->InsertItem(0, first);
    // Index 2 is the end of the list at this moment; the item gets its place in the middle when
    // "last" is appended behind it.
    section->InsertItem(2, middle);
    CVarnelMenuItem* last = new CVarnelMenuItem(section->Bar, section, "last");
    section->InsertItem(-1, last);
    SetRect(&first->ItemRect, 0, 0, 40, 20);
    SetRect(&old->ItemRect, 40, 0, 80, 20);
    SetRect(&middle->ItemRect, 80, 0, 120, 20);
    SetRect(&last->ItemRect, 120, 0, 160, 20);
    section->MarkEndTransition();
    struct Case {
        const char* name;
        CVarnelMenuItem* item;
        LONG left, right;
    };
    // A new first item: right edge at its left + 2, then inverted two pixels past it; a new middle
    // item: an inverted sliver at its right edge; a new last item: a sliver after the previous
    // item's start.
    const Case cases[] = {
        {"new first", first, 4, 2},
        {"old", old, 50, 90},
        {"new middle", middle, 122, 120},
        {"new last", last, 120, 122},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left, c.item->StartRect.left) << c.name;
        EXPECT_EQ(c.right, c.item->StartRect.right) << c.name;
        // The end is the laid-out place for old and new items alike; only the start differs.
        EXPECT_EQ(c.item->ItemRect.left, c.item->EndRect.left) << c.name;
    }

    section->StartTransition();
    ASSERT_EQ(1, section->TransitionRunning);
    const RECT startBefore = old->StartRect, endBefore = old->EndRect;
    const int stepBefore = section->TransitionStep;
    // Marks and a second start change nothing while the slide runs.
    SetRect(&old->ItemRect, 200, 0, 240, 20);
    section->MarkStartTransition();
    section->MarkEndTransition();
    section->StartTransition();
    EXPECT_TRUE(EqualRect(&startBefore, &old->StartRect));
    EXPECT_TRUE(EqualRect(&endBefore, &old->EndRect));
    EXPECT_EQ(stepBefore, section->TransitionStep);
    // Nine ticks still finish it, which shows that the second StartTransition neither restarted
    // the slide nor took a step.
    for (int step = 2; step <= 10; step++)
        section->ProcessUserMessage(WM_TIMER, SECTION_TRANSITION_TIMER_ID, 0);
    EXPECT_EQ(0, section->TransitionRunning);
}

TEST_F(SectionInputTest, RepeatTimerOfABarWithoutArrowsStopsOnceTheButtonIsUp)
{
    CKeyState keys;
    // Two short items fit: the section shows no arrows.
    CVarnelMenuSection* section = MakeSection(0, {300, 30}, {40, 40});
    CVarnelMenuObject* bar = section->Bar;
    // Both rectangles are empty, so no cursor position can count as being over an arrow and the
    // ticks cannot scroll.
    ASSERT_TRUE(IsRectEmpty(&section->LeftArrowItem->ItemRect));
    ASSERT_TRUE(IsRectEmpty(&section->RightArrowItem->ItemRect));
    bar->ArrowRepeat[0] = bar->ReserveTimerID();
    bar->ArrowRepeat[1] = 1;
    keys.Set(VK_LBUTTON, true);
    section->ProcessUserMessage(WM_TIMER, (WPARAM)bar->ArrowRepeat[0], 0);
    EXPECT_EQ(1, bar->ArrowRepeat[1]) << "held: it waits";
    // The release went to another window.
    keys.Set(VK_LBUTTON, false);
    // The section received no button message. The tick itself has to look at the button state, or
    // the repeat would run on.
    section->ProcessUserMessage(WM_TIMER, (WPARAM)bar->ArrowRepeat[0], 0);
    EXPECT_EQ(0, bar->ArrowRepeat[1]);
    EXPECT_EQ(0, section->FirstVisible);
}
