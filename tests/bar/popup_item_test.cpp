// The popup item: its keys in bar files, the bound on the bars it names, where it places what it
// opens, and how it shows, toggles and lets go of the bars of the theme it names.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "bar/bar_messages.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "skin/skin_data.h"
#include "popup_test_messages.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

namespace {

// Gives null both when the bar has no first section and when its first item is of another kind,
// since dynamic_cast turns either a null or a wrong type into null. Callers assert on the result
// before they use it.
CVarnelMenuItem_Popup* FirstPopup(CVarnelMenuObject* bar)
{
    if (!bar->Sections[0])
        return nullptr;
    return dynamic_cast<CVarnelMenuItem_Popup*>(bar->Sections[0]->Items[0]);
}

// The first item writes 0 for Toggle, Volitle and AutoReposition, while the second leaves them out
// and is expected to read 1. A key that the loader skips therefore shows up as a wrong value and
// cannot pass by luck. The two items also name two bars and one bar, which decides what SingleMenu
// becomes when its key is absent.
const char* const POPUP_BAR_FILE =
    "[Object]\r\nTitle=Popups\r\n"
    "[Section1]\r\nProperties.ForceValid=1\r\n"
    "Item1.Type=Popup\r\nItem1.Title=p\r\n"
    "Item1.Popup=Sub\\child.lvbar\r\n"
    "Item1.Popup.Toggle=0\r\nItem1.Popup.Volitle=0\r\nItem1.Popup.AutoReposition=0\r\n"
    "Item1.Popup.ForceAssociatedPopupSkin=1\r\nItem1.Popup.PreserveSize=1\r\nItem1.Popup.HideOnClose=1\r\n"
    "Item1.Popup.PopupDirection=7\r\nItem1.Popup.AlignPopupNextToBar=1\r\n"
    "Item1.Popup.nBarsToPopup=2\r\nItem1.Popup.szBar0=Desktop Menu\r\nItem1.Popup.szBar1=Tools\r\n"
    "Item2.Type=Popup\r\nItem2.Title=q\r\nItem2.Popup.nBarsToPopup=1\r\nItem2.Popup.szBar0=Only\r\n";

// Compares field by field, so a failure names the key that was lost on the way through the file.
void ExpectSameKeys(CVarnelMenuItem_Popup* a, CVarnelMenuItem_Popup* b)
{
    EXPECT_STREQ(a->Popup, b->Popup);
    EXPECT_EQ(a->Toggle, b->Toggle);
    EXPECT_EQ(a->Volitle, b->Volitle);
    EXPECT_EQ(a->AutoReposition, b->AutoReposition);
    EXPECT_EQ(a->ForceAssociatedPopupSkin, b->ForceAssociatedPopupSkin);
    EXPECT_EQ(a->PreserveSize, b->PreserveSize);
    EXPECT_EQ(a->HideOnClose, b->HideOnClose);
    EXPECT_EQ(a->PopupDirection, b->PopupDirection);
    EXPECT_EQ(a->AlignPopupNextToBar, b->AlignPopupNextToBar);
    EXPECT_EQ(a->SingleMenu, b->SingleMenu);
    // Stops this helper when the counts differ, because the loop below uses a's count to index the
    // names of both items. The calling test goes on after such a failure.
    ASSERT_EQ(a->nBarsToPopup, b->nBarsToPopup);
    for (int i = 0; i < a->nBarsToPopup; i++)
        EXPECT_STREQ(a->BarNames[i], b->BarNames[i]);
}

}  // namespace

// Loads the text, checks the values against literals, saves, loads the saved file and compares the
// two bars. The literals are needed because a key that both loads miss would still compare equal
// between a and b.
TEST(PopupItem, KeysReadSavedAndReadBackAlike)
{
    lvtest::CTempFolder folder;
    const std::string source = folder.Write("popups.lvbar", POPUP_BAR_FILE);
    const std::string saved = folder.File("saved.lvbar");
    CVarnelMenuObject* first = new CVarnelMenuObject(NULL);
    first->LoadTheme(const_cast<char*>(source.c_str()), 0, NULL);
    CVarnelMenuItem_Popup* a = FirstPopup(first);
    ASSERT_NE(nullptr, a);
    // The file holds the relative path Sub\child.lvbar, and the item is expected to hold it joined
    // to the folder of the bar file.
    EXPECT_EQ(folder.File("Sub\\child.lvbar"), a->Popup);
    EXPECT_EQ(0, a->Toggle);
    EXPECT_EQ(0, a->Volitle);
    EXPECT_EQ(0, a->AutoReposition);
    EXPECT_EQ(1, a->ForceAssociatedPopupSkin);
    EXPECT_EQ(1, a->PreserveSize);
    EXPECT_EQ(1, a->HideOnClose);
    EXPECT_EQ(7, a->PopupDirection);
    EXPECT_EQ(1, a->AlignPopupNextToBar);
    EXPECT_EQ(0, a->SingleMenu);  // absent with two names
    EXPECT_STREQ("Tools", a->BarNames[1]);
    CVarnelMenuItem_Popup* one = dynamic_cast<CVarnelMenuItem_Popup*>(first->Sections[0]->Items[1]);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(1, one->SingleMenu);  // absent with one name
    EXPECT_EQ(1, one->Toggle);
    EXPECT_EQ(1, one->Volitle);
    EXPECT_EQ(1, one->AutoReposition);
    ASSERT_EQ(1, first->Save(const_cast<char*>(saved.c_str())));

    CVarnelMenuObject* second = new CVarnelMenuObject(NULL);
    second->LoadTheme(const_cast<char*>(saved.c_str()), 0, NULL);
    CVarnelMenuItem_Popup* b = FirstPopup(second);
    ASSERT_NE(nullptr, b);
    // Both bars stay alive until the comparisons are done, because a, b and one point to items
    // inside them. The releases come last for that reason.
    ExpectSameKeys(a, b);
    ExpectSameKeys(one, dynamic_cast<CVarnelMenuItem_Popup*>(second->Sections[0]->Items[1]));
    char value[64];
    // Reads the saved text directly, past the bar's own loader. A missing key would give the empty
    // default and fail the comparison.
    GetPrivateProfileStringA("Section1", "Item1.Type", "", value, sizeof(value), saved.c_str());
    EXPECT_STREQ("Popup", value);
    first->Release();
    second->Release();
}

// Fills the name table to its limit, then tries two more names. The one passed with 0 as second
// argument is refused with a message, the one without that argument is refused silently, so the
// count stays at 1.
TEST(PopupItem, TwentyFirstNameIsRefusedWithAMessage)
{
    // Has to be in place before the first refused name, otherwise a real message box would open
    // and hold up the test run. Its destructor puts the earlier function back.
    lvtest::CSilentPopupMessages silent;
    CVarnelMenuItem_Popup item(NULL, NULL, -1, 0);
    for (int i = 0; i < MAX_POPUP_BARS; i++) {
        char title[32];
        SafeFormat(title, sizeof(title), "Bar %i", i);
        ASSERT_EQ(1, item.AddBarName(title, 0));
    }
    EXPECT_EQ(0, item.AddBarName("Bar 20", 0));
    EXPECT_EQ(MAX_POPUP_BARS, item.nBarsToPopup);
    EXPECT_EQ(1, lvtest::CSilentPopupMessages::Count());
    EXPECT_EQ(0, item.AddBarName("quiet"));
    EXPECT_EQ(1, lvtest::CSilentPopupMessages::Count());
    // A title longer than a name holds is cut, not overrun.
    CVarnelMenuItem_Popup other(NULL, NULL, -1, 0);
    // Twice the size of a name, so the copy has to be cut. The expected length is one less than
    // the size, which leaves room for the terminating zero.
    const std::string longTitle(POPUP_BAR_NAME_SIZE * 2, 'x');
    ASSERT_EQ(1, other.AddBarName(longTitle.c_str()));
    EXPECT_EQ((size_t)POPUP_BAR_NAME_SIZE - 1, strlen(other.BarNames[0]));
}

// The item rectangles here are in screen coordinates. At the right edge, 990 + 200 passes 1000, so
// the block goes to the item's left at 850 - 200 = 650. Near the bottom, 700 + 300 passes 800, so
// its lower edge ends one pixel below the item's, at 721, and its top at 421. Under a horizontal
// bar at the right, the right edges meet instead: 980 - 200 = 780.
TEST(PopupItem, LayerOffsetTable)
{
    const RECT screen = {0, 0, 1000, 800};
    // Starts at the origin, so the expected left and top are also the offsets themselves. The
    // centred row follows from the sizes alone: (1000 - 200) / 2 = 400 and (800 - 300) / 2 = 250.
    const RECT block = {0, 0, 200, 300};  // width 200, height 300
    struct Case {
        const char* what;
        RECT item;
        int vertical, direction;
        int left, top, growsLeft, growsUp;  // where the block's top left corner ends up
    } cases[] = {
        {"vertical bar, room on the right", {100, 100, 180, 120}, 1, 0, 180, 100, 0, 0},
        {"vertical bar at the right edge", {850, 100, 990, 120}, 1, 0, 650, 100, 1, 0},
        {"vertical bar near the bottom", {100, 700, 180, 720}, 1, 0, 180, 421, 0, 1},
        {"horizontal bar, room below", {100, 10, 180, 40}, 0, 0, 100, 40, 0, 0},
        {"horizontal bar at the bottom", {100, 760, 180, 790}, 0, 0, 100, 460, 0, 1},
        {"horizontal bar at the right", {900, 10, 980, 40}, 0, 0, 780, 40, 1, 0},
        {"direction 2: above, right edges", {400, 400, 480, 420}, 0, 2, 280, 100, 1, 1},
        {"direction 7 with no room right", {900, 100, 990, 120}, 0, 7, 700, 100, 1, 0},
        {"direction 5: left, tops", {400, 100, 480, 120}, 0, 5, 200, 100, 1, 0},
        {"direction 9: centred", {10, 10, 20, 20}, 0, 9, 400, 250, -1, -1},
    };
    for (const Case& c : cases) {
        // The rows use EXPECT and carry their description, so one wrong row is named and the
        // others still run.
        const LayerOffset o = ComputeLayerOffset(c.item, block, screen, c.vertical, c.direction);
        EXPECT_EQ(c.left, block.left + o.dx) << c.what;
        EXPECT_EQ(c.top, block.top + o.dy) << c.what;
        EXPECT_EQ(c.growsLeft, o.growsLeft) << c.what;
        EXPECT_EQ(c.growsUp, o.growsUp) << c.what;
    }
}

// Unlike in the table above, the item rectangle is relative to its bar: bar top 100 plus item top
// 50 gives 150. An item at the right edge of a horizontal bar has its child pulled in to the
// screen's edge, 1000 - 200 = 800. The last two rows land on the same spot, 730 - 300 = 430, but
// with the size kept growsUp stays 0.
TEST(PopupItem, ChildPlacementTable)
{
    const RECT screen = {0, 0, 1000, 800};
    // Lower than the screen so that the two can be told apart: the low item's child would start at
    // 600 and end at 900, and is pulled up to 760 - 300 = 460. Measured against the screen it
    // would be 500.
    const RECT work = {0, 0, 1000, 760};  // a taskbar of 40 at the bottom
    const SIZE size = {200, 300};
    struct Case {
        const char* what;
        RECT bar, item;
        int vertical, preserve;
        int left, top, growsLeft, growsUp;
    } cases[] = {
        {"vertical bar: to the right, top at the item", {100, 100, 200, 500}, {0, 50, 100, 70}, 1, 0, 200, 150, 0, 0},
        {"vertical bar at the right edge: to the left", {850, 100, 950, 500}, {0, 50, 100, 70}, 1, 0, 650, 150, 1,
         0},
        {"vertical bar, item low: pulled up into the work area", {100, 100, 200, 700}, {0, 500, 100, 520}, 1, 0, 200,
         460, 0, 1},
        {"horizontal bar at the top: below, at the item's left", {0, 0, 1000, 30}, {300, 0, 380, 30}, 0, 0, 300, 30,
         0, 0},
        {"horizontal bar at the bottom: above the bar", {0, 730, 1000, 760}, {300, 0, 380, 30}, 0, 0, 300, 430, 0,
         1},
        {"horizontal bar, item at the right edge: pulled left", {0, 0, 1000, 30}, {900, 0, 980, 30}, 0, 0, 800, 30, 1,
         0},
        {"kept size below a bar at the bottom goes above", {0, 730, 1000, 760}, {300, 0, 380, 30}, 0, 1, 300, 430, 0,
         0},
    };
    for (const Case& c : cases) {
        const PopupPlacement p = ComputePopupPlacement(c.bar, c.item, screen, work, size, c.vertical, c.preserve, 0, 0);
        EXPECT_EQ(c.left, p.rect.left) << c.what;
        EXPECT_EQ(c.top, p.rect.top) << c.what;
        // The right edge is checked as well, so a child that is moved to fit must keep its full
        // width.
        EXPECT_EQ(c.left + size.cx, p.rect.right) << c.what;
        EXPECT_EQ(c.growsLeft, p.growsLeft) << c.what;
        EXPECT_EQ(c.growsUp, p.growsUp) << c.what;
    }
}

// Takes one item through open, close, open again and deletion. Each step relies on the state left
// by the one before, since the same call opens the bar or closes it depending on whether it is
// open.
TEST(PopupItem, ShowsTogglesAndLetsGoOfNamedBars)
{
    lvtest::CBarWindowFixture f;
    CVarnelMenuObject* root = f.NewBar();
    CVarnelMenuObject* menu = f.NewBar();
    CVarnelMenuObject* other = f.NewBar();
    SafeCopy(menu->Title, "Desktop Menu");
    SafeCopy(other->Title, "Desktop menu");  // names match with case
    CVarnelMenuSection* section = new CVarnelMenuSection(root, -1, 0);
    root->InsertSection(-1, section);
    CVarnelMenuItem_Popup* item = new CVarnelMenuItem_Popup(root, section, -1, 0);
    ASSERT_EQ(1, section->InsertItem(-1, item));
    item->AddBarName("Desktop Menu");
    item->AutoReposition = 0;

    EXPECT_EQ(menu, item->FindFirstAssociatedBar());
    EXPECT_EQ(1, item->TrackPopupMenu(0));
    // Messages are pumped while waiting, so a bar that only becomes visible through later window
    // messages still counts.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(menu->Window) != FALSE; }));
    EXPECT_FALSE(IsWindowVisible(other->Window));
    EXPECT_EQ(1, menu->Volatile);
    EXPECT_EQ(1, menu->ShownByPopupItem);
    // The bar now points back to the item that opened it. That pointer has to be cleared when the
    // item goes, which the end of this test checks.
    EXPECT_EQ(item, menu->LinkedPopupItem);
    EXPECT_EQ(8, item->State);
    EXPECT_EQ(-1, item->GetPopupDelay());

    // A second trigger closes what the first opened.
    EXPECT_EQ(1, item->TrackPopupMenu(0));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindowVisible(menu->Window); }));
    EXPECT_EQ(6, item->State);

    // Deleting the item lets the theme's bar go without destroying it.
    item->TrackPopupMenu(0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(menu->Window) != FALSE; }));
    // Removes the item while its bar is still open, which is the case where a stale link could
    // remain. The item pointer must not be used after this call; only the bar is examined.
    section->RemoveItem(item, 1);
    EXPECT_TRUE(IsWindow(menu->Window));
    EXPECT_EQ(nullptr, menu->LinkedPopupItem);
    EXPECT_EQ(0, menu->Volatile);
}

// Sends the rename in three ways and expects only the last, through SendBarRenamed, to change a
// name.
TEST(PopupItem, FollowsARenameOnlyWhileItIsAnnounced)
{
    lvtest::CBarWindowFixture f;
    CVarnelMenuObject* root = f.NewBar();
    CVarnelMenuSection* section = new CVarnelMenuSection(root, -1, 0);
    root->InsertSection(-1, section);
    CVarnelMenuItem_Popup* item = new CVarnelMenuItem_Popup(root, section, -1, 0);
    ASSERT_EQ(1, section->InsertItem(-1, item));
    item->AddBarName("Tools");
    item->AddBarName("Games");
    // Windows gives the same number for the same text, so this text must match the one the bar
    // registers. With another text the checks below would pass without testing anything.
    const UINT renamed = RegisterWindowMessageA("Bar name is changing! Update popups!");

    // Titles that arrive as bare pointers, posted or sent by anyone else, are never read.
    char oldTitle[] = "Tools", newTitle[] = "Kit";
    // These values are no valid string addresses, so a handler that read them would most likely
    // crash. The next call passes real strings with a matching old title, where a handler that
    // read them would visibly rename the entry.
    PostMessageA(root->Window, renamed, 0x1234, 0x5678);
    SendMessageA(root->Window, renamed, (WPARAM)oldTitle, (LPARAM)newTitle);
    // The posted message is handled only when the queue is pumped, so the check has to wait for
    // it. The sent one has already been handled.
    lvtest::PumpFor(50);
    EXPECT_STREQ("Tools", item->BarNames[0]);

    // The result is checked without pumping, so the rename must be complete when this call
    // returns. The second name differs from the old title and must stay as it is.
    SendBarRenamed(root->Window, oldTitle, newTitle);
    EXPECT_STREQ("Kit", item->BarNames[0]);
    EXPECT_STREQ("Games", item->BarNames[1]);
}

// A popup bar made in code (here an item's menu of further actions) has not applied its shaped
// skin's colour key before it shows: its first paint must still reach the screen.
TEST(PopupItem, AChildBarIsReadyToPaintWhenItShows)
{
    lvtest::CBarWindowFixture f;
    lvtest::CTempFolder folder;
    // No Type key is given: the nested Item1.Item1 and Item1.Item2 entries are what make the first
    // item a popup item with a child bar.
    const std::string path = folder.Write("menu.lvbar",
                                          "[Object]\r\nTitle=Menu\r\nDisplayVertically=1\r\n[Section1]\r\n"
                                          "Properties.ForceValid=1\r\nItem1.Title=More\r\nItem1.Action=1\r\n"
                                          "Item1.Item1.Title=First\r\nItem1.Item1.Action=3\r\n"
                                          "Item1.Item2.Title=Second\r\nItem1.Item2.Action=3\r\n");
    CVarnelMenuObject* root = f.LoadBar(path);
    ASSERT_NE(nullptr, root->Window);
    // Topmost and at a fixed place, because the test later reads pixels from the screen itself.
    SetWindowPos(root->Window, HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    CVarnelMenuItem_Popup* item = FirstPopup(root);
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(1, item->TrackPopupMenu(0));
    CVarnelMenuObject* child = item->ChildBar;
    ASSERT_NE(nullptr, child);
    ASSERT_NE(nullptr, child->Skin);
    // The colour key matters only for a shaped skin, so with any other skin the pixel check would
    // prove nothing.
    ASSERT_EQ(1, child->Skin->Shaped);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(child->Window) != FALSE; }));
    // A visible window need not have been painted yet, so the first paint gets time to reach the
    // screen.
    lvtest::PumpFor(300);
    RECT r;
    GetWindowRect(child->Window, &r);
    // The middle of the bar shows the skin's dark panel, not the black of a window never painted.
    HDC screen = GetDC(NULL);
    int black = 0, seen = 0;
    // Samples a grid and keeps 10 pixels away from the border. A bar 100 pixels wide gives 12
    // columns, from left + 10 to left + 87.
    for (int x = r.left + 10; x < r.right - 10; x += 7) {
        for (int y = r.top + 10; y < r.bottom - 10; y += 5) {
            const COLORREF c = GetPixel(screen, x, y);
            ++seen;
            black += c == RGB(0, 0, 0);
        }
    }
    ReleaseDC(NULL, screen);
    // Without this a tiny or empty rectangle would yield no samples, and the check for black
    // pixels would pass on nothing.
    EXPECT_GT(seen, 10);
    EXPECT_EQ(0, black) << "of " << seen << " pixels";
    item->ClosePopupBar();
    root->Release();
}
