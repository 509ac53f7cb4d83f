// The desktop right-click handler: its atom, its theme settings and its list of bars.
#include "app/desktop_handler.h"
#include "app/startup.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "state/global_options.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Counts the message boxes the popup item would have shown. CountMessage answers IDOK at once, so
// no dialog can block the run.
int g_messages = 0;
int CountMessage(HWND, const char*, const char*, UINT)
{
    g_messages++;
    return IDOK;
}

// Gives each test a fresh handler bar and puts back the two globals it touches, the option and the
// message box pointer.
class DesktopHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterWindowClasses(GetModuleHandleA(NULL));
        savedEnabled = GlobalOptions.bDesktopRClickingEnabled;
        savedBox = g_PopupItemMessageBox;
        g_PopupItemMessageBox = CountMessage;
        g_messages = 0;
        CreateDesktopHandlerBar(GetModuleHandleA(NULL));
    }
    void TearDown() override
    {
        // One test destroys the bar itself, so this call must also work when there is none. It
        // comes before UpdateDesktopClickAtom, which removes the atom when no handler exists, even
        // if the restored option is on.
        DestroyDesktopHandlerBar(0);
        GlobalOptions.bDesktopRClickingEnabled = savedEnabled;
        UpdateDesktopClickAtom();
        g_PopupItemMessageBox = savedBox;
    }
    // Global atoms are shared by the whole session, so the lookup sees what other programs would
    // see; 0 means absent.
    static bool AtomExists() { return GlobalFindAtomA(DESKTOP_CLICK_ATOM) != 0; }
    int savedEnabled;
    int (*savedBox)(HWND, const char*, const char*, UINT);
};

}  // namespace

// The bar is marked internal and unsaved, which keeps it apart from the user's own bars, and its
// one item carries the desktop popup settings the other tests change.
TEST_F(DesktopHandler, HandlerBarHoldsOneDesktopPopupItem)
{
    CVarnelMenuObject* bar = GetDesktopHandlerBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_STREQ(DESKTOP_HANDLER_BAR_TITLE, bar->Title);
    EXPECT_EQ(1, bar->IsInternalBar);
    EXPECT_EQ(1, bar->NoSave);
    CVarnelMenuItem_Popup* item = GetDesktopPopupItem();
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(1, item->DesktopPopup);
    EXPECT_EQ(1, item->HideOnClose);
    EXPECT_EQ(1, IsDesktopHandlerBar(bar));
}

// The atom requires both conditions, and the four rows cover each combination of option and list.
// An update must remove it as well as add it, because the row after the first expects it gone.
TEST_F(DesktopHandler, AtomExistsExactlyWhileEnabledAndABarIsListed)
{
    struct Case {
        int enabled;
        const char* title;
        bool atom;
    } cases[] = {
        {1, DESKTOP_MENU_TITLE, true},
        {0, DESKTOP_MENU_TITLE, false},
        {1, nullptr, false},
        {0, nullptr, false},
    };
    for (const Case& c : cases) {
        // Titles would otherwise pile up from round to round, and the rows without a title need an
        // empty list.
        ClearDesktopPopupBars();
        if (c.title)
            GetDesktopPopupItem()->AddBarName(c.title);
        GlobalOptions.bDesktopRClickingEnabled = c.enabled;
        UpdateDesktopClickAtom();
        EXPECT_EQ(c.atom, AtomExists()) << c.enabled << " " << (c.title ? c.title : "(none)");
    }
    // Added twice by someone else: every instance goes.
    GlobalAddAtomA(DESKTOP_CLICK_ATOM);
    // Global atoms are reference counted. After two additions a single delete would leave the atom
    // in place, so the update has to delete until none is left. The last row has left the option
    // off and the list empty.
    GlobalAddAtomA(DESKTOP_CLICK_ATOM);
    UpdateDesktopClickAtom();
    EXPECT_FALSE(AtomExists());
    // Without a handler there is nothing to report.
    GlobalOptions.bDesktopRClickingEnabled = 1;
    DestroyDesktopHandlerBar(0);
    UpdateDesktopClickAtom();
    EXPECT_FALSE(AtomExists());
}

TEST_F(DesktopHandler, SettingsSavedInOrderAndLoadedAsTheDesktopMenu)
{
    lvtest::CTempFolder folder;
    // The stale ninth entry shows whether saving clears the section first; writing only Bar#1 and
    // Bar#2 over it would leave Bar#9 behind.
    const std::string theme = folder.Write("theme.ini", "[DesktopVelmoraBars]\r\nBar#9=stale\r\n");
    CVarnelMenuItem_Popup* item = GetDesktopPopupItem();
    ClearDesktopPopupBars();
    ASSERT_EQ(1, AddDesktopPopupBar("First"));
    ASSERT_EQ(1, AddDesktopPopupBar("Second"));
    item->vkHotkey = 0;
    item->RespondToWindowsKey = 0;
    // The result is the number of bars written. With no hotkey and the Windows key off, their
    // entries are left out, so the reads below get the default "none" back.
    EXPECT_EQ(2, SaveDesktopPopupSettingsTo(theme.c_str()));
    char value[64];
    GetPrivateProfileStringA(DESKTOP_BARS_SECTION, "Bar#1", "", value, sizeof(value), theme.c_str());
    EXPECT_STREQ("First", value);
    GetPrivateProfileStringA(DESKTOP_BARS_SECTION, "Bar#2", "", value, sizeof(value), theme.c_str());
    EXPECT_STREQ("Second", value);
    GetPrivateProfileStringA(DESKTOP_BARS_SECTION, "Bar#9", "", value, sizeof(value), theme.c_str());
    EXPECT_STREQ("", value);
    GetPrivateProfileStringA(DESKTOP_BARS_SECTION, "vkHotkeyModifiers", "none", value, sizeof(value), theme.c_str());
    EXPECT_STREQ("none", value);
    GetPrivateProfileStringA(DESKTOP_BARS_SECTION, "UseWinkey", "none", value, sizeof(value), theme.c_str());
    EXPECT_STREQ("none", value);

    item->vkHotkey = 'M';
    item->vkHotkeyModifiers = MOD_CONTROL;
    item->RespondToWindowsKey = 1;
    SaveDesktopPopupSettingsTo(theme.c_str());
    // Zeroing the fields first ensures that the values checked next come from the file and not
    // from the earlier assignments.
    item->vkHotkey = item->vkHotkeyModifiers = item->RespondToWindowsKey = 0;
    LoadDesktopPopupSettingsFrom(theme.c_str());
    EXPECT_EQ('M', item->vkHotkey);
    EXPECT_EQ(MOD_CONTROL, item->vkHotkeyModifiers);
    EXPECT_EQ(1, item->RespondToWindowsKey);
    // Loading does not bring back "First" and "Second": the item ends up with the desktop menu's
    // title as its only bar.
    ASSERT_EQ(1, item->nBarsToPopup);
    EXPECT_STREQ(DESKTOP_MENU_TITLE, item->BarNames[0]);
    item->vkHotkey = 0;
    item->UpdateHotkey(1);
}

TEST_F(DesktopHandler, ListIsBoundedAndRemovesTheFirstMatchOnly)
{
    ClearDesktopPopupBars();
    for (int i = 0; i < MAX_POPUP_BARS; i++) {
        char title[32];
        // Even numbers give distinct titles and odd ones repeat, so the list runs "Bar 0", "Odd",
        // "Bar 2", "Odd" and so on. The unused argument for "Odd" does no harm.
        SafeFormat(title, sizeof(title), i % 2 ? "Odd" : "Bar %i", i);
        ASSERT_EQ(1, AddDesktopPopupBar(title));
    }
    // The full list refuses another title and tells the user once, which the counter shows.
    EXPECT_EQ(0, AddDesktopPopupBar("One too many"));
    EXPECT_EQ(1, g_messages);
    EXPECT_EQ(0, AddDesktopPopupBar(" ------------------ "));
    CVarnelMenuItem_Popup* item = GetDesktopPopupItem();
    EXPECT_EQ(MAX_POPUP_BARS, item->nBarsToPopup);
    // "odd" matches "Odd" regardless of case and only index 1 goes. The later titles move down
    // one, so "Bar 2" lands at 1 and the second "Odd", once at 3, at 2.
    ASSERT_EQ(1, RemoveDesktopPopupBar("odd"));
    EXPECT_EQ(MAX_POPUP_BARS - 1, item->nBarsToPopup);
    EXPECT_STREQ("Bar 2", item->BarNames[1]);
    EXPECT_STREQ("Odd", item->BarNames[2]);
    EXPECT_EQ(0, RemoveDesktopPopupBar("absent"));
}
