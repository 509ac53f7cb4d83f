// An item's hot key, the Windows key and activation requests on a real bar window.
#include <gtest/gtest.h>

#include <windows.h>

#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "test_support/test_env.h"

namespace {

class CActivatedItem : public CVarnelMenuItem {
public:
    CActivatedItem(CVarnelMenuObject* bar, CVarnelMenuSection* section) : CVarnelMenuItem(bar, section, "hot") {}
    void OnClick() override { clicks++; }
    int TrackPopupMenu(int) override
    {
        popups++;
        return opensPopup;
    }
    int clicks = 0, popups = 0, opensPopup = 0;
};

// A key combination nothing else on the test desktop holds.
const UINT HOT_KEY = VK_F9, HOT_MODIFIERS = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

bool ComboIsFree()
{
    if (!RegisterHotKey(NULL, 0x7001, HOT_MODIFIERS, HOT_KEY))
        return false;
    UnregisterHotKey(NULL, 0x7001);
    return true;
}

struct CActivationFixture {
    lvtest::CBarWindowFixture fixture;
    CVarnelMenuObject* bar = fixture.NewBar();
    CVarnelMenuSection* section = new CVarnelMenuSection(bar, -1, 0);
    CActivatedItem* item = new CActivatedItem(bar, section);
    CActivationFixture()
    {
        bar->InsertSection(-1, section);
        section->InsertItem(-1, item);
    }
};

}  // namespace

TEST(ItemActivation, HotKeyIsHeldWhileSetAndActivatesTheItem)
{
    CActivationFixture f;
    ASSERT_TRUE(ComboIsFree());
    f.item->vkHotkey = HOT_KEY;
    f.item->vkHotkeyModifiers = HOT_MODIFIERS;
    f.item->UpdateHotkey(0);
    ASSERT_NE(0, f.item->HotkeyId);
    EXPECT_FALSE(ComboIsFree());

    // Another id does nothing; the item's own id opens its popup, or clicks it when it has none.
    SendMessageA(f.bar->Window, WM_HOTKEY, f.item->HotkeyId + 1, 0);
    lvtest::PumpFor(50);
    EXPECT_EQ(0, f.item->popups);
    SendMessageA(f.bar->Window, WM_HOTKEY, f.item->HotkeyId, 0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return f.item->clicks == 1; }));
    EXPECT_EQ(1, f.item->popups);
    f.item->opensPopup = 1;
    SendMessageA(f.bar->Window, WM_HOTKEY, f.item->HotkeyId, 0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return f.item->popups == 2; }));
    EXPECT_EQ(1, f.item->clicks);

    // Clearing the key gives it back.
    f.item->UpdateHotkey(1);
    EXPECT_EQ(0, f.item->HotkeyId);
    EXPECT_TRUE(ComboIsFree());
}

TEST(ItemActivation, WindowsKeyReachesOnlyItemsThatAskForIt)
{
    CActivationFixture f;
    SendMessageA(f.bar->Window, WM_SHELLHOOK_WINKEY, 0, 0);
    lvtest::PumpFor(50);
    EXPECT_EQ(0, f.item->popups);

    f.item->RespondToWindowsKey = 1;
    SendMessageA(f.bar->Window, WM_SHELLHOOK_WINKEY, 0, 0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return f.item->clicks == 1; }));
    // An activation naming another item is not this item's.
    SendMessageA(f.bar->Window, WM_BARACTIVATE, (WPARAM)f.bar, 0);
    lvtest::PumpFor(50);
    EXPECT_EQ(1, f.item->clicks);
}
