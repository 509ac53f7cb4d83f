// The menu editor's commands on real bars: every Available row's add, removal with its question,
// moves, duplicates, renaming the bar with its checks, and the way back to the parent menu.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/section/menu_section.h"
#include "editor/editor_fixture.h"
#include "editor/editor_services.h"
#include "editor/menu_editor.h"
#include "kinds/shortcut_item.h"
#include "resources/menu_editor_ids.h"

using lvtest::CEditorFixture;
using lvtest::Text;

namespace {

// Items and sections give their names through different calls, so the cast is made only after
// Common_IsItem. The buffer starts empty, so a call that writes nothing gives "".
std::string Kind(CVarnelMenuProperties* element)
{
    char kind[64] = "";
    if (element->Common_IsItem())
        static_cast<CVarnelMenuItem*>(element)->GetCustomItemName(kind, sizeof(kind));
    else
        element->Common_GetSection()->GetCustomSectionName(kind, sizeof(kind));
    return kind;
}

// Sends the notification an arrow click would cause, with a negative delta for up, then runs what
// the editor posted so that the lists are current on return.
void UpDown(CEditorFixture& f, int delta)
{
    NMUPDOWN change = {};
    change.hdr.hwndFrom = f.Control(IDC_ME_UPDOWN);
    change.hdr.idFrom = IDC_ME_UPDOWN;
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    SendMessageA(f.Editor(), WM_NOTIFY, IDC_ME_UPDOWN, (LPARAM)&change);
    lvtest::Settle();
}

// Plays focus, text and update in the order a user causes them. EN_KILLFOCUS is left out on
// purpose: the edit stays open, and the caller chooses what ends it.
void Type(CEditorFixture& f, const char* text)
{
    SendMessageA(f.Editor(), WM_COMMAND, MAKEWPARAM(IDC_ME_TITLE, EN_SETFOCUS), (LPARAM)f.Control(IDC_ME_TITLE));
    SetWindowTextA(f.Control(IDC_ME_TITLE), text);
    SendMessageA(f.Editor(), WM_COMMAND, MAKEWPARAM(IDC_ME_TITLE, EN_UPDATE), (LPARAM)f.Control(IDC_ME_TITLE));
}

const char EmptyTitleMessage[] = "Please give this menu a title!\n(The title will now be reverted to before editing.)";
const char TakenTitleMessage[] = "The title you've specified is already in use by another menu.\nPlease give a unique "
                                 "title for this menu.\n(The title will now be reverted to before editing.)";

} // namespace

TEST(MenuEditorCommands, EveryAvailableRowAddsItsKindAndSelectsIt)
{
    struct Case { int row; const char* name; const char* kind; int section; };
    // An empty name means the row's text is not checked. Names and kinds differ: the Folder row
    // adds an item of kind Shortcut, while MFU List adds a section of kind Folder.
    const Case cases[] = {
        {0, "Shortcut", "Shortcut", 0},  {1, "Folder", "Shortcut", 0},
        {2, "Popup", "Popup Item", 0},        {3, "Command", "Default Item", 0},
        {4, "", "Clock", 0},                  {5, "Taskbar", "Taskbar", 1},
        {6, "MFU List", "Folder", 1},         {7, "System Tray", "System Tray", 1},
        {8, "Florimet Widget", "Widget", 0},  {9, "", "Plugin", 0},
        {10, "-----Separator-----", "Default Item", 0},
    };
    // A new fixture for each row keeps the start at one element, so the added one is always row 1
    // of 2.
    for (const Case& c : cases) {
        CEditorFixture f;
        CVarnelMenuObject* bar = f.Bar("Adds", {{"", 1, {"first"}}});
        f.Open(bar);
        f.SelectAvailable(c.row);
        f.Command(IDC_ME_ADD);
        const std::vector<std::string> names = f.ActiveNames();
        ASSERT_EQ(2u, names.size()) << c.row;
        if (c.name[0])
            EXPECT_EQ(c.name, names[1]) << c.row;
        EXPECT_EQ(1, f.ActiveSelection()) << c.row;
        CVarnelMenuProperties* added = GetSelectedElement(NULL, 0);
        ASSERT_NE(nullptr, added) << c.row;
        EXPECT_EQ(c.kind, Kind(added)) << c.row;
        EXPECT_EQ(c.section, added->Common_IsSection()) << c.row;
        // Adding does not switch bars, not even for a popup, which brings a bar of its own.
        EXPECT_EQ(bar, GetEditorCurrentBar()) << c.row;
        if (c.row == 1) {
            CVarnelMenuItem_Shortcut* folder = static_cast<CVarnelMenuItem_Shortcut*>(added);
            EXPECT_STREQ("Programs", folder->Target);
            EXPECT_EQ(1, folder->IsFolder);
        }
        if (c.row == 2) {
            CVarnelMenuItem_Popup* popup = static_cast<CVarnelMenuItem_Popup*>(added);
            EXPECT_EQ(1, popup->SingleMenu);
            CVarnelMenuObject* child = popup->FindFirstAssociatedBar();
            ASSERT_NE(nullptr, child);
            // The popup's bar was made by the editor and not by f.Bar, so the fixture has to be
            // told to let it go. The link must hold both ways: the popup finds the bar and the bar
            // names the popup.
            f.Adopt(child);
            EXPECT_EQ(popup, child->LinkedPopupItem);
            EXPECT_EQ("Edit Submenu...", Text(f.Control(IDC_ME_CONFIGURE)));
        }
        // Command and separator rows both report Default Item, so only this flag tells them apart.
        if (c.row == 10)
            EXPECT_EQ(1, static_cast<CVarnelMenuItem*>(added)->Separator);
    }
}

TEST(MenuEditorCommands, AnItemAfterASectionKindGoesIntoANewSection)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Tasks", {{"", 1, {"first"}}, {"Taskbar", 1, {}}});
    f.Open(bar);
    f.SelectAvailable(0);
    f.Command(IDC_ME_ADD);
    EXPECT_EQ((std::vector<std::string>{"first", "Taskbar", "Shortcut"}), f.ActiveNames());
    CVarnelMenuProperties* added = GetSelectedElement(NULL, 0);
    ASSERT_NE(nullptr, added);
    // The list names look the same whichever section holds the shortcut, so the section pointers
    // are compared. A Taskbar section shows as one row without items, and a shortcut put into it
    // would have no row.
    EXPECT_NE(bar->Sections[0], added->Common_GetSection());
    EXPECT_NE(bar->Sections[1], added->Common_GetSection());
}

TEST(MenuEditorCommands, RemoveAsksFirstAndNoKeepsTheElement)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Rm", {{"", 1, {"keep", "go"}}});
    char type[] = "Popup";
    // AddItem returns the index of the new item, which is the way to reach it for its title.
    const int slot = bar->Sections[0]->AddItem(type, -1, 0);
    bar->Sections[0]->Items[slot]->SetItemTitle("Sub", 0);
    f.Open(bar);
    struct Case { int row; int answer; const char* question; std::vector<std::string> after; };
    // The cases share one bar and build on each other. "go" survives the No, then goes with the
    // Yes, which moves "Sub" up to row 1 for the last case. That one is a popup and gets the
    // warning about submenus.
    const Case cases[] = {
        {1, IDNO, "Are you sure you want to remove the entry: \"go\"?", {"keep", "go", "Sub"}},
        {1, IDYES, "Are you sure you want to remove the entry: \"go\"?", {"keep", "Sub"}},
        {1, IDYES, "WARNING: all submenus associated with this entry will be lost!\r\n\r\nAre you sure you want to "
                   "remove the entry: \"Sub\"?\r\n", {"keep"}},
    };
    for (const Case& c : cases) {
        // The questions are static and outlive a case, so they are cleared to prove that one
        // removal asks exactly once. The answer is set before the command because the question is
        // asked while it runs.
        CEditorFixture::Questions.clear();
        CEditorFixture::Answer = c.answer;
        f.SelectActive(c.row);
        f.Command(IDC_ME_REMOVE);
        ASSERT_EQ(1u, CEditorFixture::Questions.size());
        EXPECT_EQ(c.question, CEditorFixture::Questions[0]);
        EXPECT_EQ("Confirm Remove Entry - Velmora", CEditorFixture::Captions.back());
        EXPECT_EQ(c.after, f.ActiveNames());
    }
}

TEST(MenuEditorCommands, MovesStayInsideTheirGroup)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Mv", {{"", 1, {"a", "b", "c"}}, {"", 1, {"d"}}});
    f.Open(bar);
    struct Case { int row; int delta; std::vector<std::string> after; int selected; };
    // Each move starts from the order the last one left: a b c becomes b a c, stays so for the two
    // refused moves, and the last swap restores a b c. The selection follows the moved item, or
    // stays put when nothing moves.
    const Case cases[] = {
        {1, -1, {"b", "a", "c", "d"}, 0},  // up swaps two items
        {0, -1, {"b", "a", "c", "d"}, 0},  // the first of a group stays
        {2, 1, {"b", "a", "c", "d"}, 2},   // the last of a group never crosses into the next
        {0, 1, {"a", "b", "c", "d"}, 1},
    };
    for (const Case& c : cases) {
        f.SelectActive(c.row);
        UpDown(f, c.delta);
        EXPECT_EQ(c.after, f.ActiveNames()) << c.row << " " << c.delta;
        EXPECT_EQ(c.selected, f.ActiveSelection()) << c.row << " " << c.delta;
    }
}

TEST(MenuEditorCommands, DuplicatePutsTheCopyBesideTheRow)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Dup", {{"", 1, {"a", "b"}}});
    f.Open(bar);
    f.SelectActive(0);
    // The choice must be set before the message is sent, since the menu is answered while the
    // editor handles it.
    CEditorFixture::MenuChoice = 2;
    RECT r;
    SendMessageA(f.Control(IDC_ME_ACTIVE), LB_GETITEMRECT, 0, (LPARAM)&r);
    POINT p = {r.left + 30, r.top + 5};
    // WM_CONTEXTMENU carries screen coordinates, while LB_GETITEMRECT gives client ones. The point
    // lies 30 px right and 5 px down from the corner of row 0, so the menu is for "a".
    ClientToScreen(f.Control(IDC_ME_ACTIVE), &p);
    SendMessageA(f.Editor(), WM_CONTEXTMENU, (WPARAM)f.Control(IDC_ME_ACTIVE), MAKELPARAM(p.x, p.y));
    lvtest::Settle();
    EXPECT_EQ((std::vector<std::string>{"a", "a", "b"}), f.ActiveNames());
    EXPECT_EQ(1, f.ActiveSelection());
}

TEST(MenuEditorCommands, ATypedTitleRenamesTheBarAndItsItemLive)
{
    CEditorFixture f;
    CVarnelMenuObject* quick = f.Bar("Quick Bar", {{"", 1, {"a"}}});
    f.Bar("Other Menu", {{"", 1, {"o"}}});
    f.Open(quick);
    f.SelectAvailable(2);
    f.Command(IDC_ME_ADD);
    CVarnelMenuItem_Popup* popup = static_cast<CVarnelMenuItem_Popup*>(GetSelectedElement(NULL, 0));
    ASSERT_NE(nullptr, popup);
    CVarnelMenuObject* child = popup->FindFirstAssociatedBar();
    ASSERT_NE(nullptr, child);
    f.Adopt(child);
    // For a popup item this button opens its own bar in the editor, so the titles typed below
    // belong to the child.
    f.Command(IDC_ME_CONFIGURE);
    ASSERT_EQ(child, GetEditorCurrentBar());

    Type(f, "Tools");
    // Both titles follow on the update alone, before the field loses the focus: the bar's own and
    // that of the item that opens it.
    EXPECT_STREQ("Tools", child->Title);
    EXPECT_STREQ("Tools", popup->Title);
    f.Command(IDC_ME_TITLE, EN_KILLFOCUS);
    EXPECT_EQ("Tools", Text(f.Control(IDC_ME_CURRENT_BAR)));
    EXPECT_TRUE(CEditorFixture::Questions.empty());

    // Rejected titles come back with their message, also when the bar changes or the editor
    // closes before the edit loses the focus.
    struct Case { const char* typed; const char* message; int how; };
    // how is the way the edit ends: 0 leaves the field, 1 goes to the parent menu, 2 closes the
    // editor and so must come last. "other MENU" and "QUICK bar" match existing titles only when
    // case is ignored.
    const Case cases[] = {{"", EmptyTitleMessage, 0}, {"other MENU", TakenTitleMessage, 0},
                          {"QUICK bar", TakenTitleMessage, 1}, {"", EmptyTitleMessage, 2}};
    for (const Case& c : cases) {
        CEditorFixture::Questions.clear();
        Type(f, c.typed);
        if (c.how == 0)
            f.Command(IDC_ME_TITLE, EN_KILLFOCUS);
        else if (c.how == 1)
            f.Command(IDC_ME_PARENT);
        else
            SendMessageA(f.Editor(), WM_COMMAND, IDOK, 0);
        ASSERT_EQ(1u, CEditorFixture::Questions.size()) << c.typed;
        EXPECT_EQ(c.message, CEditorFixture::Questions[0]);
        EXPECT_EQ("Velmora Theme Editor", CEditorFixture::Captions.back());
        EXPECT_STREQ("Tools", child->Title) << c.typed;
        EXPECT_STREQ("Tools", popup->Title) << c.typed;
        if (c.how == 1) {
            // "Edit Parent Menu..." went back to the Quick Bar with the item selected.
            EXPECT_EQ(quick, GetEditorCurrentBar());
            EXPECT_EQ(IndexOfActiveElement(popup), f.ActiveSelection());
            // The parent bar is now current with the popup selected, so this goes back into the
            // child for the next case.
            f.Command(IDC_ME_CONFIGURE);
        }
    }
    EXPECT_EQ(nullptr, f.Editor());
}

// No popup item links to this bar, so there is no parent to go to and the current bar must stay.
TEST(MenuEditorCommands, EditParentMenuDoesNothingForABarNoItemOpens)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Alone", {{"", 1, {"a"}}});
    f.Open(bar);
    f.Command(IDC_ME_PARENT);
    EXPECT_EQ(bar, GetEditorCurrentBar());
}

// Needs no open editor. The first section and its first item both count as first, but "c" does
// not: it leads its own section, not the bar. NULL gives 0.
TEST(MenuEditorCommands, IsFirstElementOfBar)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("First", {{"", 1, {"a", "b"}}, {"", 1, {"c"}}});
    EXPECT_EQ(1, IsFirstElementOfBar(bar->Sections[0]));
    EXPECT_EQ(1, IsFirstElementOfBar(bar->Sections[0]->Items[0]));
    EXPECT_EQ(0, IsFirstElementOfBar(bar->Sections[0]->Items[1]));
    EXPECT_EQ(0, IsFirstElementOfBar(bar->Sections[1]));
    EXPECT_EQ(0, IsFirstElementOfBar(bar->Sections[1]->Items[0]));
    EXPECT_EQ(0, IsFirstElementOfBar(NULL));
}
