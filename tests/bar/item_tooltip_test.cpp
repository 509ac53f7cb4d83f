// Item tooltips on real bars: a tool joins the bar's tooltip when its item first wants a tip,
// follows the item to another bar and leaves with it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "test_support/test_env.h"

namespace {

int ToolCount(CVarnelMenuObject* bar) { return (int)SendMessageA(bar->ToolTipWindow, TTM_GETTOOLCOUNT, 0, 0); }

// The rectangle of the item's tool in the bar's tooltip; false when the item has no tool there.
bool ToolRect(CVarnelMenuObject* bar, CVarnelMenuItem* item, RECT* rect)
{
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = bar->Window;
    tool.uId = (UINT_PTR)item;
    if (!SendMessageA(bar->ToolTipWindow, TTM_GETTOOLINFOA, 0, (LPARAM)&tool))
        return false;
    *rect = tool.rect;
    return true;
}

class ItemTooltipTest : public ::testing::Test {
protected:
    CVarnelMenuSection* AddSection(CVarnelMenuObject* bar)
    {
        CVarnelMenuSection* section = new CVarnelMenuSection(bar, -1, 0);
        bar->InsertSection(-1, section);
        return section;
    }
    CVarnelMenuItem* AddItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, const char* title)
    {
        CVarnelMenuItem* item = new CVarnelMenuItem(bar, section, title);
        section->InsertItem(-1, item);
        return item;
    }
    void ShowLaidOut(CVarnelMenuObject* bar)
    {
        bar->PositionApplied = 1;
        bar->LayoutDirty = 1;
        bar->RecalcRects(1, 1);
        bar->Show(0);
        ASSERT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(bar->Window) != FALSE; }));
        bar->LayoutDirty = 1;
        bar->RecalcRects(1, 1);
        lvtest::PumpFor(30);
    }
    lvtest::CBarWindowFixture m_fixture;
};

TEST_F(ItemTooltipTest, OnlyItemsThatWantATipHaveAToolAndItFollowsTheItem)
{
    lvtest::CTempFolder folder;
    for (const char* name : {"images.lvbar", "normal.bmp", "hover.bmp", "two_sizes.ico"}) {
        const std::string source = lvtest::FixturePath((std::string("items\\") + name).c_str());
        ASSERT_TRUE(CopyFileA(source.c_str(), folder.File(name).c_str(), FALSE)) << name;
    }
    const std::string barPath = folder.File("images.lvbar");
    WritePrivateProfileStringA("Section1", "Item3.Title", "Plain", barPath.c_str());
    const std::string skinPath = lvtest::FixturePath("items\\skin\\items.lvskin");
    CVarnelMenuObject* bar = m_fixture.NewBar();
    bar->Skin = NULL;
    bar->LoadTheme(const_cast<char*>(barPath.c_str()), 1, const_cast<char*>(skinPath.c_str()));
    ASSERT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(bar->Window) != FALSE; }));
    lvtest::PumpFor(50);
    CVarnelMenuSection* section = bar->Sections[0];
    ASSERT_TRUE(section && section->Items[0] && section->Items[1] && section->Items[2]);
    CVarnelMenuItem* silent = section->Items[1];
    CVarnelMenuItem* plain = section->Items[2];

    // The picture and the icon without text want their tips; the plain item, whose whole title
    // shows, has no tool at all.
    ASSERT_TRUE(bar->ToolTipWindow);
    EXPECT_EQ(0, plain->TooltipWanted);
    EXPECT_EQ(1, silent->TooltipWanted);
    EXPECT_EQ(2, ToolCount(bar));
    RECT tool = {}, place = {};
    EXPECT_FALSE(ToolRect(bar, plain, &tool));
    ASSERT_TRUE(ToolRect(bar, silent, &tool));
    silent->GetRealItemRect(&place);
    EXPECT_TRUE(EqualRect(&place, &tool));

    // Moved to another bar, the item's tool leaves the first bar's tooltip and joins the other's.
    CVarnelMenuObject* other = m_fixture.NewBar();
    CVarnelMenuSection* otherSection = AddSection(other);
    AddItem(other, otherSection, "Other");
    section->RemoveItem(silent, 0);
    otherSection->InsertItem(-1, silent);
    silent->UpdateParents(other, otherSection);
    silent->ShowText = 0;  // the new section's defaults show text
    ShowLaidOut(other);
    bar->LayoutDirty = 1;
    bar->RecalcRects(1, 1);
    EXPECT_EQ(1, ToolCount(bar));
    EXPECT_FALSE(ToolRect(bar, silent, &tool));
    ASSERT_TRUE(ToolRect(other, silent, &tool));
    silent->GetRealItemRect(&place);
    EXPECT_TRUE(EqualRect(&place, &tool));
    EXPECT_EQ(1, ToolCount(other));

    // A deleted item takes its tool with it.
    otherSection->RemoveItem(silent, 1);
    EXPECT_EQ(0, ToolCount(other));
}

}  // namespace
