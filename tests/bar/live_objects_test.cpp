// Pointers that arrive in posted messages are used only once they are found among the live bars.
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"

#include <gtest/gtest.h>

TEST(LiveObjects, OnlySectionsAndItemsOfListedBarsAreLive)
{
    lvtest::CBarWindowFixture fixture;
    CVarnelMenuObject* bar = fixture.NewBar();
    ASSERT_TRUE(bar);
    char type[] = "Default";
    int slot = bar->AddSection(type, 0, 0);
    ASSERT_GE(slot, 0);
    CVarnelMenuSection* section = bar->Sections[slot];
    ASSERT_TRUE(section);
    int at = section->AddItem(type, 0, 0);
    ASSERT_GE(at, 0);
    CVarnelMenuItem* item = section->Items[at];
    ASSERT_TRUE(item);

    EXPECT_TRUE(IsLiveSection(section));
    EXPECT_TRUE(IsLiveItem(item));
    // A section is not an item and an item is not a section; strangers are neither.
    EXPECT_FALSE(IsLiveItem(section));
    EXPECT_FALSE(IsLiveSection(item));
    int stranger = 0;
    EXPECT_FALSE(IsLiveItem(&stranger));
    EXPECT_FALSE(IsLiveSection(&stranger));
    EXPECT_FALSE(IsLiveItem(NULL));

    // Once its bar leaves the list, nothing of it is taken any more.
    ASSERT_TRUE(RemoveBarWindow(bar->Window));
    EXPECT_FALSE(IsLiveSection(section));
    EXPECT_FALSE(IsLiveItem(item));
    AddBarWindow(bar->Window);
}
