// Mouse input of real bar windows: the hover state follows the pointer, a press on a popup item
// opens the bars it names and a press elsewhere on them closes the chain.
#include <gtest/gtest.h>

#include <windows.h>

#include "bar/bar_menu_track.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "state/global_options.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

#include <string>
#include <vector>

namespace {

// A 100 x 60 topmost bar with one section that fills it. The rectangles are set by hand, so a test
// can work out which item a screen point hits: with the bar at (300, 300), an item added at top 20
// covers screen y 320 to 339.
struct CMouseBar {
    CVarnelMenuObject* bar;
    CVarnelMenuSection* section;
    CMouseBar(lvtest::CBarWindowFixture& f, int x, int y) : bar(f.NewBar())
    {
        section = new CVarnelMenuSection(bar, -1, 0);
        bar->InsertSection(-1, section);
        SetRect(&section->SectionRect, 0, 0, 100, 60);
        SetRect(&section->InnerRect, 0, 0, 100, 60);
        SetWindowPos(bar->Window, HWND_TOPMOST, x, y, 100, 60, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        bar->MovedSinceShow = 1;
    }
    // The rectangle is set before the item goes into the section. Returning the item's own type
    // lets a test reach members of a derived item without a cast.
    template <class T> T* Add(T* item, int top)
    {
        SetRect(&item->ItemRect, 0, top, 100, top + 20);
        section->InsertItem(-1, item);
        return item;
    }
    // The real cursor has to move, because the message carries the same point (1, 1) each time.
    // The bar can only tell two moves apart by reading the cursor position.
    void Move(int x, int y)
    {
        SetCursorPos(x, y);
        bar->ProcessMouseMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    }
};

}  // namespace

TEST(BarMouseInput, HoverStateFollowsThePointer)
{
    lvtest::CBarWindowFixture f;
    CMouseBar b(f, 300, 300);
    CVarnelMenuItem* first = b.Add(new CVarnelMenuItem(b.bar, b.section, "first"), 0);
    CVarnelMenuItem* second = b.Add(new CVarnelMenuItem(b.bar, b.section, "second"), 20);
    // Both items start from the same state, 6. Hovering is expected to raise the hovered one to 7
    // and leaving it to bring back 6.
    first->State = second->State = 6;
    b.Move(310, 305);
    EXPECT_EQ(first, b.bar->HoveredItem);
    EXPECT_EQ(7, first->State);
    EXPECT_EQ(6, second->State);
    // Screen y 325 is 25 in the bar, inside the second item's 20 to 40. The first item must drop
    // its hover state in the same step.
    b.Move(310, 325);
    EXPECT_EQ(second, b.bar->HoveredItem);
    EXPECT_EQ(6, first->State);
    EXPECT_EQ(7, second->State);
    // The cursor still lies over the second item here, so the message alone has to clear the
    // hover.
    b.bar->ProcessMouseMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(nullptr, b.bar->HoveredItem);
    EXPECT_EQ(6, second->State);
}

TEST(BarMouseInput, PressOnPopupItemOpensItsBarAndAnotherPressClosesIt)
{
    lvtest::CBarWindowFixture f;
    CMouseBar b(f, 300, 300);
    CVarnelMenuObject* menu = f.NewBar();
    // The popup item refers to the bar by this title, so the text must equal the one given to
    // AddBarName below.
    SafeCopy(menu->Title, "Desktop Menu");
    CVarnelMenuItem_Popup* item = b.Add(new CVarnelMenuItem_Popup(b.bar, b.section, -1, 0), 0);
    item->AddBarName("Desktop Menu");
    item->State = 6;
    b.Move(310, 305);
    // The client point (10, 5) matches the cursor at (310, 305) on a bar placed at (300, 300), so
    // message and cursor agree on the item.
    b.bar->ProcessMouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    // Messages are pumped while waiting, as the menu need not be visible yet when the press
    // returns.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(menu->Window) != FALSE; }));
    EXPECT_EQ(item, b.bar->TrackedItem);
    EXPECT_EQ(8, item->State);
    b.bar->ProcessMouseMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    // The toggle: a second press hides what the first opened.
    b.bar->ClickIgnoreUntil = 0;
    b.bar->ProcessMouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindowVisible(menu->Window); }));
    b.bar->ProcessMouseMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    // The item is taken out while both bars still exist; the fixture is destroyed only after this
    // line.
    b.section->RemoveItem(item, 1);
}

namespace {

// Stands in for the modal menus: records what each menu offered and picks the test's command.
struct CMenuSeam {
    // The members are static because Track is installed as a plain function and has no object to
    // work on. Texts gets one entry per menu shown, so its size counts the menus, while Commands
    // describes only the latest menu.
    static std::vector<std::string> Texts;
    static std::vector<int> Commands;
    static UINT Pick;
    // Returns at once without showing anything, so no modal loop stops the test. Only the text of
    // the first entry is recorded.
    static UINT Track(HMENU menu, HWND, POINT)
    {
        char text[1200] = "";
        GetMenuStringA(menu, 0, text, sizeof(text), MF_BYPOSITION);
        Texts.push_back(text);
        // What the menu holds: each entry's command, or -1 for a submenu.
        Commands.clear();
        for (int i = 0; i < GetMenuItemCount(menu); i++)
            Commands.push_back(GetSubMenu(menu, i) ? -1 : (int)GetMenuItemID(menu, i));
        return Pick;
    }
    // Results of an earlier seam are cleared before the hook goes in. A pick of 0 means that no
    // command was chosen. Since the state is shared, two seams must not be alive at once.
    CMenuSeam(UINT pick)
    {
        Texts.clear();
        Commands.clear();
        Pick = pick;
        g_TrackBarMenu = Track;
    }
    // Puts the modal menu back at the end of the scope, also when a failed ASSERT leaves the test
    // early.
    ~CMenuSeam() { g_TrackBarMenu = TrackBarMenuModal; }
};
std::vector<std::string> CMenuSeam::Texts;
std::vector<int> CMenuSeam::Commands;
UINT CMenuSeam::Pick = 0;

int MessageBoxes = 0;
// Answers OK at once, so a refusal can be counted without a dialog waiting for the user.
int CountMessageBox(HWND, const char*, const char*, UINT)
{
    ++MessageBoxes;
    return IDOK;
}

// A right press on one bar and the release over a point of another (or the same) bar.
void RightDrag(CVarnelMenuObject* from, CVarnelMenuObject* to, int x, int y)
{
    // Both messages carry position 0. The cursor is moved between them, so the release finds its
    // item from the cursor.
    from->ProcessMouseMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    SetCursorPos(x, y);
    to->ProcessMouseMessage(WM_RBUTTONUP, 0, 0);
}

// Counts the requests for its properties and opens no window, which the NULL result reports.
class CPropertiesItem : public CVarnelMenuItem {
public:
    CPropertiesItem(CVarnelMenuObject* bar, CVarnelMenuSection* section) : CVarnelMenuItem(bar, section, "plain") {}
    HWND CallProperties() override
    {
        ++opened;
        return NULL;
    }
    int opened = 0;
};

// A titled bar and another bar whose first item is a popup item.
struct CLinkScene {
    // The order of these members matters: both bars are built from the fixture and the item from
    // the target, so the fixture must come first. It is then also destroyed last.
    lvtest::CBarWindowFixture f;
    CMouseBar source{f, 100, 100};
    CMouseBar target{f, 300, 300};
    CVarnelMenuItem_Popup* item;
    CLinkScene() : item(target.Add(new CVarnelMenuItem_Popup(target.bar, target.section, -1, 0), 0))
    {
        SafeCopy(source.bar->Title, "Source Bar");
        item->SetItemTitle("Apps", 0);
    }
};

}  // namespace

TEST(BarMouseInput, RightDragOntoAPopupItemLinksAndUnlinksTheBar)
{
    CLinkScene scene;
    CMouseBar& source = scene.source;
    CMouseBar& target = scene.target;
    CVarnelMenuItem_Popup* item = scene.item;
    target.Add(new CVarnelMenuItem(target.bar, target.section, "plain"), 20);

    // The steps run in order on one scene, as the second removes the link that the first made. An
    // empty firstName also stands for an expected count of 0.
    const struct {
        UINT pick;
        const char* offered;
        const char* firstName;
        CVarnelMenuItem* linkedTo;
    } steps[] = {
        {1, "Link the bar \"Source Bar\" to the popup item \"Apps\".", "Source Bar", item},
        // Unlinking the only name leaves none.
        {2, "Unlink the bar \"Source Bar\" from the popup item \"Apps\".", "", nullptr},
    };
    for (const auto& step : steps) {
        CMenuSeam seam(step.pick);
        RightDrag(source.bar, target.bar, 310, 305);
        // This must stop the test on failure, since the next line reads the first entry.
        ASSERT_EQ(1u, seam.Texts.size());
        EXPECT_EQ(step.offered, seam.Texts[0]);
        EXPECT_EQ(step.firstName[0] ? 1 : 0, item->nBarsToPopup);
        // After unlinking, the slot itself must be empty again, not just left out of the count.
        EXPECT_STREQ(step.firstName, item->BarNames[0]);
        EXPECT_EQ(step.linkedTo, source.bar->LinkedPopupItem);
        EXPECT_EQ(0, target.bar->LinkDragActive);
        EXPECT_EQ(nullptr, CVarnelMenuObject::LinkSourceBar);
    }
    {
        // Over an item that opens no bars nothing is offered.
        CMenuSeam seam(1);
        // Screen y 325 is 25 in the target bar, inside the plain item's 20 to 40. The seam would
        // pick command 1 if a menu came up, so a wrong offer would also show as a new link.
        RightDrag(source.bar, target.bar, 310, 325);
        EXPECT_TRUE(seam.Texts.empty());
        EXPECT_EQ(0, item->nBarsToPopup);
    }
}

TEST(BarMouseInput, LinkingAFullPopupItemIsRefusedWithTheItemsMessage)
{
    CLinkScene scene;
    CVarnelMenuItem_Popup* item = scene.item;
    // Fills every slot, with names from "Bar 0" to "Bar 19", which the check of the last slot
    // below relies on.
    for (int i = 0; i < MAX_POPUP_BARS; i++) {
        char name[32];
        SafeFormat(name, sizeof(name), "Bar %i", i);
        item->AddBarName(name);
    }
    MessageBoxes = 0;
    auto* keptMessageBox = g_PopupItemMessageBox;
    g_PopupItemMessageBox = CountMessageBox;
    CMenuSeam seam(1);
    RightDrag(scene.source.bar, scene.target.bar, 310, 305);
    // The link is still offered; the refusal comes only after the command is picked. The last slot
    // must keep its old name.
    EXPECT_EQ(1u, seam.Texts.size());
    EXPECT_EQ(1, MessageBoxes);
    EXPECT_EQ(MAX_POPUP_BARS, item->nBarsToPopup);
    EXPECT_STREQ("Bar 19", item->BarNames[MAX_POPUP_BARS - 1]);
    g_PopupItemMessageBox = keptMessageBox;
}

TEST(BarMouseInput, RightClickOnTheSameBarShowsTheEditMenu)
{
    struct Case {
        const char* name;
        int simpleMenus;
        int internal;
        int y;
        UINT pick;
        std::vector<int> commands;
        int propertiesOpened;
    };
    // Over a section no "Insert" is offered: every section is locked. The section covers the
    // bar's upper 40 pixels. The item's, the section's and the bar's titles come before
    // "Properties".
    const Case cases[] = {
        {"over an item of an ordinary bar", 0, 0, 305, 0, {40063, 40068, 40069, 40139}, 0},
        {"Properties opens the item's", 0, 0, 305, 40139, {40063, 40068, 40069, 40139}, 1},
        {"outside every section: Insert and Properties", 0, 0, 350, 0, {-1, 40069, 40139}, 0},
        {"simple menus", 1, 0, 305, 0, {40150, 0}, 0},
        {"the handler bar", 0, 1, 305, 0, {40150, 0}, 0},
    };
    // The setting is global to the program, so it is kept here and put back after the last case.
    const int keptSimple = GlobalOptions.UseSimpleMenus;
    for (const Case& c : cases) {
        // Each case gets a new bar, so the item's counter starts at 0 and no drag state carries
        // over.
        lvtest::CBarWindowFixture f;
        CMouseBar b(f, 300, 300);
        // The bar stays 60 high, so screen y 350, which is 50 in the bar, lies on the bar but
        // below the section.
        SetRect(&b.section->SectionRect, 0, 0, 100, 40);
        SetRect(&b.section->InnerRect, 0, 0, 100, 40);
        CPropertiesItem* item = b.Add(new CPropertiesItem(b.bar, b.section), 0);
        b.bar->IsInternalBar = c.internal;
        GlobalOptions.UseSimpleMenus = c.simpleMenus;
        CMenuSeam seam(c.pick);
        RightDrag(b.bar, b.bar, 310, c.y);
        ASSERT_EQ(1u, seam.Texts.size()) << c.name;
        EXPECT_EQ(c.commands, seam.Commands) << c.name;
        EXPECT_EQ(c.propertiesOpened, item->opened) << c.name;
        EXPECT_EQ(nullptr, CVarnelMenuObject::LinkSourceBar) << c.name;
        EXPECT_EQ(0, b.bar->LinkDragActive) << c.name;
    }
    GlobalOptions.UseSimpleMenus = keptSimple;
}

namespace {

// An item that opens without delay once the given key is down, and counts the openings instead of
// showing a menu. Key 0 asks for none.
class CKeyItem : public CVarnelMenuItem {
public:
    CKeyItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, int key)
        : CVarnelMenuItem(bar, section, "key"), m_key(key)
    {
    }
    int GetPopupDelay() override { return 0; }
    int GetPopupRequiredKeys() override { return m_key; }
    int TrackPopupMenu(int) override
    {
        ++opened;
        return 1;
    }
    int opened = 0;

private:
    int m_key;
};

// Changes the key table of this thread only, which GetKeyState reads; no real input is sent. The
// bit 0x80 marks a key as down, and the other keys keep their state.
void HoldKeys(int shift, int left)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_LBUTTON] = left ? 0x80 : 0;
    SetKeyboardState(keys);
}

}  // namespace

TEST(BarMouseInput, HoverPopupOpensOnlyWhileTheItemsKeyIsHeld)
{
    struct Case {
        const char* name;
        int key;
        int shift, left;
        int opened;
    };
    const Case cases[] = {
        {"no key needed", 0, 0, 0, 1},
        {"shift needed and held", VK_SHIFT, 1, 0, 1},
        {"shift needed, not held", VK_SHIFT, 0, 0, 0},
        {"shift needed, only the left button held", VK_SHIFT, 0, 1, 0},
        {"left button needed and held", VK_LBUTTON, 0, 1, 1},
    };
    lvtest::CBarWindowFixture f;
    CMouseBar b(f, 300, 300);
    for (const Case& c : cases) {
        CKeyItem* item = b.Add(new CKeyItem(b.bar, b.section, c.key), 0);
        SetCursorPos(310, 305);
        HoldKeys(c.shift, c.left);
        // Puts the bar in the state of a running hover delay, then calls the timer procedure
        // directly, so no case waits for a real timer.
        b.bar->HoverDelayItem = item;
        CVarnelMenuObject::ItemHoverDelayTimerProc(b.bar->Window, WM_TIMER, HOVER_DELAY_TIMER_ID, 0);
        HoldKeys(0, 0);
        EXPECT_EQ(c.opened, item->opened) << c.name;
        // The pending item must be cleared even when the missing key kept the popup closed.
        EXPECT_EQ(nullptr, b.bar->HoverDelayItem) << c.name;
        // The next case adds its item at the same place, so this one must not stay there to be hit
        // first.
        b.section->RemoveItem(item, 1);
    }
}
