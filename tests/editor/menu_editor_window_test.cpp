// The menu editor's window on real bars: what it shows for the current bar, the tabs and their
// controls, the bar list and "Menus", and bars that close while it shows them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "editor/editor_fixture.h"
#include "editor/editor_services.h"
#include "editor/menu_editor.h"
#include "resources/menu_editor_ids.h"

using lvtest::CEditorFixture;
using lvtest::Text;
using lvtest::CEditorSection;

namespace {

// Returns 1 or 0 so that the result compares directly with the numbers in the case tables.
// IsWindowVisible looks at the parents too, so a 1 also means that the editor window itself is
// shown.
int Visible(CEditorFixture& f, int id) { return IsWindowVisible(f.Control(id)) ? 1 : 0; }

} // namespace

TEST(MenuEditorWindow, OpensOnTheBarWithItsControls)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Quick Bar", {{"", 1, {"Home", "Files"}}, {"", 0, {"Web"}}});
    HWND editor = f.Open(bar);
    ASSERT_NE(nullptr, editor);
    char className[32] = "";
    GetClassNameA(editor, className, sizeof(className));
    // "#32770" is the class Windows gives its dialogs, so this shows that the editor is a real
    // dialog window.
    EXPECT_STREQ("#32770", className);
    EXPECT_EQ("Velmora Menu Editor", Text(editor));
    // Window properties hold handles, so the mark is a plain 1 cast to HANDLE and has to be
    // compared in that form.
    EXPECT_EQ((HANDLE)1, GetPropA(editor, "LVConfigDialog"));
    EXPECT_EQ("Quick Bar", Text(f.Control(IDC_ME_CURRENT_BAR)));
    HWND tabs = f.Control(IDC_ME_TABS);
    EXPECT_EQ(3, TabCtrl_GetItemCount(tabs));
    // The tab control counts from 0, while MenuEditorSelectTab counts from 1: index 0 here is tab
    // 1, the one with the list of active items.
    EXPECT_EQ(0, TabCtrl_GetCurSel(tabs));
    EXPECT_EQ(11, (int)SendMessageA(f.Control(IDC_ME_AVAILABLE), LB_GETCOUNT, 0, 0));
    // The items of both sections come as one list in section order: Home and Files from the first,
    // then Web from the second.
    EXPECT_EQ((std::vector<std::string>{"Home", "Files", "Web"}), f.ActiveNames());
    EXPECT_EQ(1, Visible(f, IDC_ME_TITLE));
    EXPECT_EQ("Quick Bar", Text(f.Control(IDC_ME_TITLE)));
    EXPECT_EQ(1, Visible(f, IDC_ME_ACTIVE));
    EXPECT_EQ(0, Visible(f, IDC_ME_SKINS));
    EXPECT_EQ(0, Visible(f, IDC_ME_BAR_LIST));
    // Opening again brings the same window forward.
    EXPECT_EQ(editor, OpenMenuEditor(bar));
}

TEST(MenuEditorWindow, TitleControlsShowForEveryBarButTheDesktopMenu)
{
    struct Case { const char* title; int shown; };
    // The title is compared whole and without regard to case: "desktop MENU" hides the controls,
    // while "Desktop Menus", one letter longer, keeps them.
    const Case cases[] = {{"Desktop Menu", 0}, {"desktop MENU", 0}, {"Quick Bar", 1}, {"Desktop Menus", 1}};
    for (const Case& c : cases) {
        // A new fixture for each title makes the editor open afresh, so no visibility is carried
        // over from the case before.
        CEditorFixture f;
        f.Open(f.Bar(c.title, {{"", 1, {"a"}}}));
        EXPECT_EQ(c.shown, Visible(f, IDC_ME_TITLE_LABEL)) << c.title;
        EXPECT_EQ(c.shown, Visible(f, IDC_ME_TITLE)) << c.title;
        EXPECT_EQ(c.shown, Visible(f, IDC_ME_PARENT)) << c.title;
    }
}

TEST(MenuEditorWindow, TabsShowTheirOwnControls)
{
    CEditorFixture f;
    f.Open(f.Bar("Quick Bar", {{"", 1, {"a"}}}));
    struct Case { int tab; int content, skins, hotkey; };
    // The editor opens on tab 1, so the cases leave it first and come back to it last. That shows
    // that its controls return after being hidden, not just that they were there at the start.
    const Case cases[] = {{2, 0, 1, 0}, {3, 0, 0, 1}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        MenuEditorSelectTab(c.tab);
        EXPECT_EQ(c.content, Visible(f, IDC_ME_ACTIVE)) << c.tab;
        EXPECT_EQ(c.content, Visible(f, IDC_ME_ADD)) << c.tab;
        EXPECT_EQ(c.skins, Visible(f, IDC_ME_SKINS)) << c.tab;
        EXPECT_EQ(c.skins, Visible(f, IDC_ME_PREVIEW)) << c.tab;
        EXPECT_EQ(c.hotkey, Visible(f, IDC_ME_CHANGE_KEY)) << c.tab;
        // This control belongs to no single tab and has to stay visible through all three
        // switches.
        EXPECT_EQ(1, Visible(f, IDC_ME_HIDE_TASKBAR)) << c.tab;
    }
}

TEST(MenuEditorWindow, MenusListsBarsAlphabeticallyWithTheCurrentChecked)
{
    CEditorFixture f;
    CVarnelMenuObject* zeta = f.Bar("Zeta", {{"", 1, {"z"}}});
    CVarnelMenuObject* alpha = f.Bar("Alpha", {{"", 1, {"a1", "a2"}}});
    CVarnelMenuObject* hidden = f.Bar("Hidden For No Reason", {{"", 1, {"h"}}});
    // The hidden window is what keeps this bar out of the list; its section is made like the
    // others.
    ShowWindow(hidden->Window, SW_HIDE);
    f.Open(zeta);
    HMENU popup = GetSubMenu(GetMenu(f.Editor()), 1);
    ASSERT_NE(nullptr, popup);
    // The list is filled when the popup is about to open. No user opens it here, so the message is
    // sent by hand, with the popup in wParam and its position, 1, in lParam.
    SendMessageA(f.Editor(), WM_INITMENUPOPUP, (WPARAM)popup, 1);
    // One greyed heading and two visible bars; a third bar entry would mean that the hidden bar
    // was listed.
    ASSERT_EQ(3, GetMenuItemCount(popup));
    char text[64];
    GetMenuStringA(popup, 0, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ("Choose menu to edit:", text);
    EXPECT_TRUE(GetMenuState(popup, 0, MF_BYPOSITION) & MF_GRAYED);
    GetMenuStringA(popup, 1, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ("Alpha", text);
    GetMenuStringA(popup, 2, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ("Zeta", text);
    EXPECT_TRUE(GetMenuState(popup, 2, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_CHECKED);

    // An unlisted bar keeps the current one; the "Menus" entry chooses another.
    EditorSelectBar(hidden);
    EXPECT_EQ(zeta, GetEditorCurrentBar());
    // The command id is read from the entry instead of being assumed, because entry 1 is Alpha
    // only through the sorting. A high word of 0 in wParam is what a menu choice sends.
    SendMessageA(f.Editor(), WM_COMMAND, GetMenuItemID(popup, 1), 0);
    lvtest::Settle();
    EXPECT_EQ(alpha, GetEditorCurrentBar());
    EXPECT_EQ((std::vector<std::string>{"a1", "a2"}), f.ActiveNames());
}

TEST(MenuEditorWindow, ACurrentBarThatClosesLeavesNoRowsAndNoCurrentBar)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Going", {{"", 1, {"a", "b"}}});
    f.Open(bar);
    ASSERT_EQ(2u, f.ActiveNames().size());
    // Without this, releasing the bar could save it.
    bar->NoSave = 1;
    bar->Release();
    // The rows are gone as soon as the bar is released, before the editor is told that it closed.
    EXPECT_EQ(0u, f.ActiveNames().size());
    // The bar was released above, so its pointer serves here just to say which bar closed; the
    // test reads nothing through it.
    EditorBarClosed(bar);
    EXPECT_EQ(nullptr, GetEditorCurrentBar());
    EXPECT_EQ("", Text(f.Control(IDC_ME_CURRENT_BAR)));
}

TEST(MenuEditorWindow, ClosingWithoutSavingDestroysTheWindow)
{
    CEditorFixture f;
    f.Open(f.Bar("Quick Bar", {{"", 1, {"a"}}}));
    // Taken before closing, so that IsWindow can be asked about this very window afterwards.
    HWND editor = f.Editor();
    CloseMenuEditor(1);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(nullptr, GetMenuEditorWindow());
}

TEST(MenuEditorWindow, TheFileMenuIsTheNotificationAreaMenu)
{
    CEditorFixture f;
    f.Open(f.Bar("Quick Bar", {{"", 1, {"a"}}}));
    HMENU file = GetSubMenu(GetMenu(f.Editor()), 0);
    ASSERT_NE(nullptr, file);
    // GetMenuStringA returns the text with its mnemonic marks, so the ampersands belong to the
    // expected strings.
    const char* expected[] = {"Edit Desktop Menu...", "&General Options...", "", "&Unload Velmora"};
    ASSERT_EQ(4, GetMenuItemCount(file));
    for (int i = 0; i < 4; i++) {
        char text[64] = "";
        GetMenuStringA(file, i, text, sizeof(text), MF_BYPOSITION);
        EXPECT_STREQ(expected[i], text) << i;
    }
}

TEST(MenuEditorWindow, ASeparatorsPropertiesAreItsBarInTheEditor)
{
    CEditorFixture f;
    CVarnelMenuObject* other = f.Bar("Other", {{"", 1, {"o"}}});
    CVarnelMenuObject* bar = f.Bar("Separated", {{"", 1, {"a", "-"}}});
    f.Open(other);
    // Item 1 is the separator "-". The editor is showing the other bar at this point, so the
    // change can come only from this call.
    bar->Sections[0]->Items[1]->Common_Properties();
    lvtest::Settle();
    EXPECT_EQ(bar, GetEditorCurrentBar());
    // Asking for the properties of the ordinary item "a" must leave the editor on the same bar.
    bar->Sections[0]->Items[0]->Common_Properties();
    EXPECT_EQ(bar, GetEditorCurrentBar());
}
