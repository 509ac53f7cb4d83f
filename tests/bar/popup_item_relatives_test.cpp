// Keyboard moves between the bars a popup item shows side by side (the nearest bar in the
// direction and there the item closest to the current one), and copies of popup items.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "support/safe_string.h"

namespace {

// A shown vertical bar of the given title at x, 100 wide, with items at the given tops (20 high).
CVarnelMenuObject* MakeColumn(lvtest::CBarWindowFixture& f, const char* title, int x, const std::vector<int>& tops,
                              int vertical = 1)
{
    CVarnelMenuObject* bar = f.NewBar();
    SafeCopy(bar->Title, title);
    bar->DisplayVertically = vertical;
    CVarnelMenuSection* section = new CVarnelMenuSection(bar, -1, 0);
    bar->InsertSection(-1, section);
    SetRect(&section->InnerRect, 0, 0, 100, 300);
    for (int top : tops) {
        CVarnelMenuItem* item = new CVarnelMenuItem(bar, section, "entry");
        SetRect(&item->ItemRect, 0, top, 100, top + 20);
        section->InsertItem(-1, item);
    }
    SetWindowPos(bar->Window, HWND_TOPMOST, x, 100, 100, 300, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return bar;
}

// A popup item on a bar of its own.
CVarnelMenuItem_Popup* MakePopupItem(lvtest::CBarWindowFixture& f)
{
    CVarnelMenuObject* opener = f.NewBar();
    CVarnelMenuSection* section = new CVarnelMenuSection(opener, -1, 0);
    opener->InsertSection(-1, section);
    CVarnelMenuItem_Popup* popup = new CVarnelMenuItem_Popup(opener, section, -1, 0);
    section->InsertItem(-1, popup);
    return popup;
}

}  // namespace

TEST(PopupAdjacentBars, NearestLinkedBarAndClosestItemAcrossTheMove)
{
    lvtest::CBarWindowFixture f;
    CVarnelMenuItem_Popup* popup = MakePopupItem(f);

    CVarnelMenuObject* outer = MakeColumn(f, "Far", 0, {0, 40});
    CVarnelMenuObject* left = MakeColumn(f, "Left", 150, {0, 100, 200});
    CVarnelMenuObject* middle = MakeColumn(f, "Middle", 300, {0, 110});
    CVarnelMenuObject* right = MakeColumn(f, "Right", 450, {10, 60});
    // Between them, but not one of the item's bars.
    MakeColumn(f, "Stranger", 260, {110});
    for (const char* name : {"Far", "Left", "Middle", "Right"})
        popup->AddBarName(name);

    middle->KeyboardItem = middle->Sections[0]->Items[1];
    EXPECT_EQ(left->Sections[0]->Items[1], popup->FindAdjacentPopupBar(middle, 0));
    EXPECT_EQ(right->Sections[0]->Items[1], popup->FindAdjacentPopupBar(middle, 2));
    // Without a keyboard item the first item is where the move starts.
    middle->KeyboardItem = NULL;
    EXPECT_EQ(right->Sections[0]->Items[0], popup->FindAdjacentPopupBar(middle, 2));
    // Separators and items that are not shown are passed over.
    left->Sections[0]->Items[0]->Separator = 1;
    SetRectEmpty(&left->Sections[0]->Items[1]->ItemRect);
    EXPECT_EQ(left->Sections[0]->Items[2], popup->FindAdjacentPopupBar(middle, 0));
    // Nothing beyond the last bar, and columns do not move up or down.
    EXPECT_EQ(nullptr, popup->FindAdjacentPopupBar(right, 2));
    EXPECT_EQ(nullptr, popup->FindAdjacentPopupBar(middle, 1));
    EXPECT_EQ(nullptr, popup->FindAdjacentPopupBar(middle, 3));
    // A hidden bar is no place to go.
    ShowWindow(left->Window, SW_HIDE);
    EXPECT_EQ(outer->Sections[0]->Items[0], popup->FindAdjacentPopupBar(middle, 0));
}

TEST(PopupAdjacentBars, RowsMoveUpAndDown)
{
    lvtest::CBarWindowFixture f;
    CVarnelMenuItem_Popup* popup = MakePopupItem(f);
    CVarnelMenuObject* top = MakeColumn(f, "Top", 100, {0}, 0);
    CVarnelMenuObject* row = MakeColumn(f, "Row", 100, {0}, 0);
    SetWindowPos(top->Window, NULL, 100, 100, 300, 30, SWP_NOACTIVATE | SWP_NOZORDER);
    SetWindowPos(row->Window, NULL, 100, 200, 300, 30, SWP_NOACTIVATE | SWP_NOZORDER);
    popup->AddBarName("Top");
    popup->AddBarName("Row");
    EXPECT_EQ(top->Sections[0]->Items[0], popup->FindAdjacentPopupBar(row, 1));
    EXPECT_EQ(nullptr, popup->FindAdjacentPopupBar(row, 3));
    EXPECT_EQ(nullptr, popup->FindAdjacentPopupBar(row, 0));
}

TEST(PopupItemDuplicate, CopyKeepsItsSettingsAndOpensABarOfItsOwn)
{
    lvtest::CBarWindowFixture f;
    CVarnelMenuItem_Popup* popup = MakePopupItem(f);
    popup->SetItemTitle("Tools", 0);
    popup->AddBarName("Desktop Menu");
    popup->HideOnClose = 1;
    popup->PopupDirection = 3;
    popup->Toggle = 0;
    SafeCopy(popup->Popup, "C:\\menus\\tools.lvbar");
    CVarnelMenuItem_Popup* copy = dynamic_cast<CVarnelMenuItem_Popup*>(popup->Duplicate());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->HideOnClose);
    EXPECT_EQ(3, copy->PopupDirection);
    EXPECT_EQ(0, copy->Toggle);
    EXPECT_EQ(0, copy->DefaultKind);
    EXPECT_STREQ("C:\\menus\\tools.lvbar", copy->Popup);
    // Not the bars the original names: one new bar of its own.
    ASSERT_EQ(1, copy->nBarsToPopup);
    EXPECT_STREQ("Tools", copy->BarNames[0]);
    EXPECT_EQ(1, copy->SingleMenu);
    CVarnelMenuObject* own = copy->FindFirstAssociatedBar();
    ASSERT_NE(nullptr, own);
    EXPECT_STREQ("Tools", own->Title);
    own->NoSave = 1;
    delete copy;
    own->Release();
    EXPECT_STREQ("Desktop Menu", popup->BarNames[0]);
}
