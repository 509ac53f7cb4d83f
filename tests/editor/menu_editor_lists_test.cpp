// The menu editor's element lists: which rows the Active list holds, how the two selections and
// the buttons follow each other, how rows are painted, and the registry of member lists.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/section/menu_section.h"
#include "editor/editor_fixture.h"
#include "editor/editor_services.h"
#include "editor/menu_editor.h"
#include "resources/menu_editor_ids.h"

using lvtest::CEditorFixture;
using lvtest::Text;

namespace {

int Enabled(CEditorFixture& f, int id) { return IsWindowEnabled(f.Control(id)) ? 1 : 0; }

// The colour of a row's pixel as the list paints it.
COLORREF RowPixel(HWND list, int row, int x)
{
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, row, (LPARAM)&r);
    InvalidateRect(list, NULL, TRUE);
    UpdateWindow(list);
    HDC dc = GetDC(list);
    COLORREF c = GetPixel(dc, r.left + x, r.top + 9);
    ReleaseDC(list, dc);
    return c;
}

HWND NewListBox(HWND parent)
{
    return CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_NOTIFY | LBS_OWNERDRAWFIXED, 0, 0, 100, 100, parent, (HMENU)1027, NULL, NULL);
}

} // namespace

TEST(MenuEditorLists, ActiveRowsAreTheBarsElements)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Rows", {{"", 1, {"a1", "-"}}, {"Folder", 0, {}}, {"Taskbar", 1, {}}, {"", 1, {"b1"}}});
    f.Open(bar);
    // Separators under their list title, sections that list no items as one row; the empty
    // spacer at the end has none.
    EXPECT_EQ((std::vector<std::string>{"a1", "-----Separator-----", "Folder", "Taskbar", "b1"}), f.ActiveNames());
    EXPECT_EQ(2, IndexOfActiveElement(bar->Sections[1]));
    EXPECT_EQ(-1, IndexOfActiveElement(NULL));
}

TEST(MenuEditorLists, TheTwoSelectionsExcludeEachOther)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Sel", {{"", 1, {"a1", "a2"}}});
    f.Open(bar);
    f.SelectActive(1);
    EXPECT_EQ(bar->Sections[0]->Items[1], GetSelectedElement(NULL, 0));
    EXPECT_EQ(1, Enabled(f, IDC_ME_CONFIGURE));
    EXPECT_EQ(1, Enabled(f, IDC_ME_REMOVE));
    EXPECT_EQ(1, Enabled(f, IDC_ME_UPDOWN));
    EXPECT_EQ(0, Enabled(f, IDC_ME_ADD));

    f.SelectAvailable(0);
    EXPECT_NE(nullptr, GetPropA(f.Control(IDC_ME_ACTIVE), "Inactive"));
    EXPECT_EQ(nullptr, GetSelectedElement(NULL, 0));
    EXPECT_EQ(bar->Sections[0]->Items[1], GetSelectedElement(NULL, 1));
    EXPECT_EQ(0, Enabled(f, IDC_ME_CONFIGURE));
    EXPECT_EQ(0, Enabled(f, IDC_ME_REMOVE));
    EXPECT_EQ(1, Enabled(f, IDC_ME_ADD));

    f.SelectActive(0);
    EXPECT_EQ(nullptr, GetPropA(f.Control(IDC_ME_ACTIVE), "Inactive"));
    EXPECT_EQ(-1, (int)SendMessageA(f.Control(IDC_ME_AVAILABLE), LB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, Enabled(f, IDC_ME_ADD));
}

TEST(MenuEditorLists, ASingleMenuPopupIsEditedAsASubmenu)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Pop", {{"", 1, {"plain"}}});
    char type[] = "Popup";
    CVarnelMenuSection* section = bar->Sections[0];
    const int slot = section->AddItem(type, -1, 0);
    static_cast<CVarnelMenuItem_Popup*>(section->Items[slot])->SingleMenu = 1;
    section->Items[slot]->SetItemTitle("Sub", 0);
    f.Open(bar);
    struct Case { int row; const char* label; };
    for (const Case& c : {Case{1, "Edit Submenu..."}, Case{0, "Configure..."}}) {
        f.SelectActive(c.row);
        EXPECT_EQ(c.label, Text(f.Control(IDC_ME_CONFIGURE))) << c.row;
    }
}

TEST(MenuEditorLists, TheSelectedRowIsPaintedByWhereTheUserWorks)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Paint", {{"", 1, {"a1", "a2"}}, {"", 1, {"h1"}}});
    f.Open(bar);
    HWND list = f.Control(IDC_ME_ACTIVE);
    f.SelectActive(0);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RowPixel(list, 0, 100));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RowPixel(list, 1, 100));
    f.SelectAvailable(3);
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF pale = RGB((GetRValue(h) + 1020) / 5, (GetGValue(h) + 1020) / 5, (GetBValue(h) + 1020) / 5);
    EXPECT_EQ(pale, RowPixel(list, 0, 100));
    // The group's bracket at the left edge: its first row starts with a line at y 6.
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, 0, (LPARAM)&r);
    HDC dc = GetDC(list);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, r.left + 1, r.top + 10));
    ReleaseDC(list, dc);

    // Rows of a hidden section are washed out toward white.
    bar->Sections[1]->Properties.IsHidden = 1;
    f.SelectActive(0);
    const COLORREF washed = RowPixel(list, 2, 60);
    EXPECT_GT(GetRValue(washed) + GetGValue(washed) + GetBValue(washed), 3 * 200);
}

TEST(MenuEditorLists, RegisteredListsShowTheirElementsGroupAndGoWithTheirWindow)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Reg", {{"", 1, {"a1", "a2"}}, {"", 1, {"b1", "b2", "b3"}}});
    f.Open(bar);
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    const int before = GetRegisteredElementListCount();
    HWND list = NewListBox(host);
    ASSERT_EQ(1, RegisterElementList(list, bar->Sections[1]->Items[1]));
    EXPECT_EQ(3, (int)SendMessageA(list, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(1, RegisterElementList(list, bar->Sections[1]->Items[1]));
    EXPECT_EQ(before + 1, GetRegisteredElementListCount());
    DestroyWindow(list);
    EXPECT_EQ(before, GetRegisteredElementListCount());

    // An element that goes leaves the rows of the other lists of its group.
    HWND member = NewListBox(host);
    ASSERT_EQ(1, RegisterElementList(member, bar->Sections[1]->Items[2]));
    EXPECT_EQ(3, (int)SendMessageA(member, LB_GETCOUNT, 0, 0));
    EditorElementDeleted(bar->Sections[1]->Items[1]);
    EXPECT_EQ(2, (int)SendMessageA(member, LB_GETCOUNT, 0, 0));
    EXPECT_EQ((LRESULT)bar->Sections[1]->Items[2], SendMessageA(member, LB_GETITEMDATA, 1, 0));
    DestroyWindow(member);

    // A window that takes a destroyed list's handle is no member.
    std::vector<HWND> lists;
    for (int i = before; i < 99; i++) {
        HWND l = NewListBox(host);
        ASSERT_EQ(1, RegisterElementList(l, bar->Sections[0]->Items[0])) << i;
        lists.push_back(l);
    }
    EXPECT_EQ(99, GetRegisteredElementListCount());
    HWND refused = NewListBox(host);
    EXPECT_EQ(0, RegisterElementList(refused, bar->Sections[0]->Items[0]));
    EXPECT_FALSE(IsWindow(refused));
    // A closed page frees its place.
    DestroyWindow(lists.back());
    lists.pop_back();
    HWND next = NewListBox(host);
    EXPECT_EQ(1, RegisterElementList(next, bar->Sections[1]->Items[0]));
    // A deleted element leaves the rows of the other lists; its own lists are forgotten and
    // never refilled from it.
    EditorElementDeleted(bar->Sections[1]->Items[0]);
    EXPECT_EQ(98, GetRegisteredElementListCount());
    SendMessageA(next, LB_RESETCONTENT, 0, 0);
    FillElementList(NULL, NULL);
    EXPECT_EQ(0, (int)SendMessageA(next, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(2, (int)SendMessageA(lists[0], LB_GETCOUNT, 0, 0));
    DestroyWindow(host);
    EXPECT_EQ(0, GetRegisteredElementListCount());
}

TEST(MenuEditorLists, ThePointerOnRemovePaintsTheSelectedRowRed)
{
    CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Hover", {{"", 1, {"a1", "a2"}}});
    f.Open(bar);
    f.SelectActive(1);
    HWND list = f.Control(IDC_ME_ACTIVE);
    RECT remove;
    GetWindowRect(f.Control(IDC_ME_REMOVE), &remove);
    struct Case { POINT at; COLORREF colour; };
    const Case cases[] = {{{(remove.left + remove.right) / 2, (remove.top + remove.bottom) / 2}, RGB(255, 0, 0)},
                          {{remove.left - 40, remove.top - 40}, GetSysColor(COLOR_HIGHLIGHT)}};
    for (const Case& c : cases) {
        SetCursorPos(c.at.x, c.at.y);
        PostMessageA(f.Editor(), WM_EDITORHOVERCHECK, 0, 0);
        lvtest::Settle();
        EXPECT_EQ(c.colour, RowPixel(list, 1, 100)) << c.at.x;
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), RowPixel(list, 0, 100)) << c.at.x;
    }
}
