// The main window's delayed requests on real bars, sections and items.
#include "app/app_messages.h"
#include "app/global_options.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "app/posted_objects.h"
#include "bar/menu_item.h"
#include "bar/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/menu_section.h"
#include "support/text_helpers.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Gives each case a main window and one listed bar whose single section holds two items. A null
// pointer follows the last used entry of Items, and the cases read it to check the length.
class MainWindowBarsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetSettingsKeyPath(m_settings.SubKey().c_str());
        RegisterWindowClasses(GetModuleHandleA(NULL));
        m_main = CreateMainWindow(GetModuleHandleA(NULL));
        ASSERT_NE(m_main, (HWND)NULL);
        m_bar = new CVarnelMenuObject(m_main);
        ASSERT_NE(m_bar->Window, (HWND)NULL);
        m_bar->NoSave = 1;
        // Removals start the pass that closes bars no popup item uses: this one must stay.
        m_bar->IsInternalBar = 1;
        AddBarWindow(m_bar->Window);
        char type[MAX_PATH] = "Default";
        ASSERT_GE(m_bar->AddSection(type, -1, 0), 0);
        m_section = m_bar->Sections[0];
        ASSERT_NE(m_section, nullptr);
        for (int i = 0; i < 2; ++i)
            ASSERT_GE(m_section->AddItem(type, -1, 0), 0);
        ASSERT_NE(m_section->Items[1], nullptr);
    }
    void TearDown() override
    {
        // A failed assertion in SetUp still leads here, so m_bar may be null.
        if (m_bar) {
            // Taken off the list before the release, so the list does not keep the window of a bar
            // that is gone.
            RemoveBarWindow(m_bar->Window);
            m_bar->Release();
        }
        DestroyWindow(m_main);
        MSG msg;
        // Destroying the main window posts WM_QUIT; left in the queue, it would end the message
        // loop of a later case.
        while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // m_settings is destroyed after TearDown, so the settings path must stop naming its key
        // first.
        SetSettingsKeyPath(NULL);
    }
    lvtest::CScratchKey m_settings;
    HWND m_main = NULL;
    CVarnelMenuObject* m_bar = nullptr;
    CVarnelMenuSection* m_section = nullptr;
};

TEST_F(MainWindowBarsTest, LiveSectionsAndItemsAreFoundOnlyInListedBars)
{
    // Each check looks for its own kind: an item's address is no section and a section's address
    // is no item.
    CVarnelMenuItem* item = m_section->Items[0];
    EXPECT_EQ(IsLiveSection(m_section), 1);
    EXPECT_EQ(IsLiveItem(item), 1);
    EXPECT_EQ(IsLiveItem(m_section), 0);
    EXPECT_EQ(IsLiveSection(item), 0);
    EXPECT_EQ(IsLiveBar(m_bar), 1);
    // The bar and its parts still exist here; leaving the list is enough for them not to be found.
    RemoveBarWindow(m_bar->Window);
    EXPECT_EQ(IsLiveItem(item), 0);
    EXPECT_EQ(IsLiveSection(m_section), 0);
    // Put back because TearDown takes it off again.
    AddBarWindow(m_bar->Window);
}

TEST_F(MainWindowBarsTest, PostedRemovalsTakeItemsThenTheEmptySection)
{
    CVarnelMenuItem* first = m_section->Items[0];
    CVarnelMenuItem* second = m_section->Items[1];
    PostMessageA(m_main, MainMessages.RemoveItemDelay, (WPARAM)first, 0);
    // Once the first item is gone, the second moves down from index 1 to index 0 and leaves null
    // behind it.
    ASSERT_TRUE(lvtest::PumpUntil([&] { return m_section->Items[0] == second; }, 3000));
    EXPECT_EQ(m_section->Items[1], nullptr);
    EXPECT_EQ(IsLiveItem(first), 0);
    // The same pointer again names nothing of ours any more and is left alone.
    SendMessageA(m_main, MainMessages.RemoveItemDelay, (WPARAM)first, 0);
    EXPECT_EQ(m_section->Items[0], second);

    PostMessageA(m_main, MainMessages.RemoveItemDelay, (WPARAM)second, 0);
    // Removing the last item takes the section too. From here on m_section is just an address to
    // look up and must not be read through.
    ASSERT_TRUE(lvtest::PumpUntil([&] { return !IsLiveSection(m_section); }, 3000));
    EXPECT_EQ(m_bar->Modified, 1);
}

TEST_F(MainWindowBarsTest, PostedSectionRemovalTakesTheSection)
{
    PostMessageA(m_main, MainMessages.RemoveSectionDelay, (WPARAM)m_section, 0);
    ASSERT_TRUE(lvtest::PumpUntil([&] { return !IsLiveSection(m_section); }, 3000));
    EXPECT_EQ(m_bar->Modified, 1);
}

} // namespace

namespace {

TEST_F(MainWindowBarsTest, SwapPutsTheNamedNewItemInTheOldOnesPlace)
{
    CVarnelMenuItem* old = m_section->Items[0];
    CVarnelMenuItem* second = m_section->Items[1];
    CVarnelMenuItem* stranger = new CVarnelMenuItem_Popup(m_bar, m_section, -1, 0);
    // Not named by its poster: refused, and the caller keeps it.
    EXPECT_EQ(SendMessageA(m_main, MainMessages.SwapItems, (WPARAM)old, (LPARAM)stranger), 0);
    EXPECT_EQ(m_section->Items[0], old);
    delete stranger;

    CVarnelMenuItem* replacement = new CVarnelMenuItem_Popup(m_bar, m_section, -1, 0);
    // The announcement must come before the post: the handler refuses a replacement that was not
    // announced, as the stranger above shows.
    ASSERT_EQ(ExpectPostedObject(replacement), 1);
    PostMessageA(m_main, MainMessages.SwapItems, (WPARAM)old, (LPARAM)replacement);
    ASSERT_TRUE(lvtest::PumpUntil([&] { return m_section->Items[0] == replacement; }, 3000));
    // The neighbour still at index 1 and null at index 2 show a replacement in place, not an
    // append followed by a removal.
    EXPECT_EQ(m_section->Items[1], second);
    EXPECT_EQ(m_section->Items[2], nullptr);
    // old is compared as an address only, since the swap has taken it out of the section.
    EXPECT_EQ(IsLiveItem(old), 0);
    EXPECT_EQ(replacement->Bar, m_bar);
    EXPECT_EQ(replacement->Section, m_section);
    EXPECT_EQ(m_bar->Modified, 1);
}

} // namespace
