#pragma once
// A shown bar of two sections ("one two three" and "other") for the drag-and-drop tests, with
// the points and orders they look at.
#include <gtest/gtest.h>

#include <string>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "test_support/test_env.h"

namespace lvtest {

inline const char* DropBarText()
{
    return "[Object]\r\nTitle=Drops\r\nLastPos.x=100\r\nLastPos.y=100\r\nLastSize.cx=600\r\n"
           "LastSize.cy=40\r\nAlwaysOnTop=1\r\n"
           "[Section1]\r\nProperties.ForceValid=1\r\nItem1.Title=one\r\nItem2.Title=two\r\n"
           "Item3.Title=three\r\n"
           "[Section2]\r\nProperties.ForceValid=1\r\nItem1.Title=other\r\n";
}

// A point of the item on the screen: at fraction along its width, in the middle of its height.
inline POINTL ItemPoint(CVarnelMenuItem* item, double fraction)
{
    RECT r;
    item->GetRealItemRect(&r);
    POINT p = {r.left + (LONG)((r.right - r.left) * fraction), (r.top + r.bottom) / 2};
    ClientToScreen(item->Bar->Window, &p);
    POINTL out = {p.x, p.y};
    return out;
}

// The titles of the section's items, blank-separated.
inline std::string Order(CVarnelMenuSection* section)
{
    std::string out;
    for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++)
        out += (i ? " " : "") + std::string(section->Items[i]->Title);
    return out;
}

class CDropBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bar = m_fixture.LoadBar(m_folder.Write("drops.lvbar", DropBarText()));
        m_bar->Show(0);
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_bar->Window) != FALSE; }));
        SetWindowPos(m_bar->Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpFor(50);
        m_section = m_bar->Sections[0];
        ASSERT_EQ("one two three", Order(m_section));
    }
    void TearDown() override
    {
        m_bar->Hide(0);
        m_bar->Release();
        PumpFor(0);
    }

    CBarWindowFixture m_fixture;
    CTempFolder m_folder;
    CVarnelMenuObject* m_bar = nullptr;
    CVarnelMenuSection* m_section = nullptr;
};

} // namespace lvtest
