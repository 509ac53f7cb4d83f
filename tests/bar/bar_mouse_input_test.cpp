// Mouse input of real bar windows: the hover state follows the pointer, a press on a popup item
// opens the bars it names and a press elsewhere on them closes the chain.
#include <gtest/gtest.h>

#include <windows.h>

#include "bar/menu_item.h"
#include "bar/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/menu_section.h"
#include "bar_window_fixture.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

namespace {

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
    template <class T> T* Add(T* item, int top)
    {
        SetRect(&item->ItemRect, 0, top, 100, top + 20);
        section->InsertItem(-1, item);
        return item;
    }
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
    first->State = second->State = 6;
    b.Move(310, 305);
    EXPECT_EQ(first, b.bar->HoveredItem);
    EXPECT_EQ(7, first->State);
    EXPECT_EQ(6, second->State);
    b.Move(310, 325);
    EXPECT_EQ(second, b.bar->HoveredItem);
    EXPECT_EQ(6, first->State);
    EXPECT_EQ(7, second->State);
    b.bar->ProcessMouseMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(nullptr, b.bar->HoveredItem);
    EXPECT_EQ(6, second->State);
}

TEST(BarMouseInput, PressOnPopupItemOpensItsBarAndAnotherPressClosesIt)
{
    lvtest::CBarWindowFixture f;
    CMouseBar b(f, 300, 300);
    CVarnelMenuObject* menu = f.NewBar();
    SafeCopy(menu->Title, "Desktop Menu");
    CVarnelMenuItem_Popup* item = b.Add(new CVarnelMenuItem_Popup(b.bar, b.section, -1, 0), 0);
    item->AddBarName("Desktop Menu");
    item->State = 6;
    b.Move(310, 305);
    b.bar->ProcessMouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(menu->Window) != FALSE; }));
    EXPECT_EQ(item, b.bar->TrackedItem);
    EXPECT_EQ(8, item->State);
    b.bar->ProcessMouseMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    // The toggle: a second press hides what the first opened.
    b.bar->ClickIgnoreUntil = 0;
    b.bar->ProcessMouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindowVisible(menu->Window); }));
    b.bar->ProcessMouseMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    b.section->RemoveItem(item, 1);
}
