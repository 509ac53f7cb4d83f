/*
 * Checks the tray icon wrapper against a real owner window: the record it keeps for the shell,
 * showing and hiding, and the menu that opens on mouse messages. Tip and icon are stored first and
 * reach the shell with a show or an update. Because tracking a menu blocks until it closes, the
 * owner window closes each opened menu itself after a short time.
 */
#include "app/notify_icon.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <shellapi.h>

namespace {

// Shared between OwnerProc, which counts, and the cases; SetUp sets it back to 0.
int MenusOpened;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sent just before the menu appears. The menu's own loop dispatches the timer message, so
    // EndMenu can be called while TrackMenu is still blocked.
    if (message == WM_INITMENUPOPUP) {
        ++MenusOpened;
        SetTimer(window, 1, 50, NULL);
    }
    if (message == WM_TIMER && wParam == 1) {
        KillTimer(window, 1);
        EndMenu();
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class NotifyIconTest : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = "Lunavex Test Icon Owner";
        // Fails from the second case on, because the class stays registered; the window is then
        // made from the first registration.
        RegisterClassA(&windowClass);
        m_owner = CreateWindowExA(WS_EX_TOOLWINDOW, "Lunavex Test Icon Owner", "owner", WS_POPUP, 0, 0, 1, 1, NULL,
                                  NULL, windowClass.hInstance, NULL);
        MenusOpened = 0;
    }
    void TearDown() override { DestroyWindow(m_owner); }
    HWND m_owner = NULL;
};

TEST_F(NotifyIconTest, RecordHasTheOldSizeAndOnlyTheMessageAtFirst)
{
    CNotifyIcon icon(m_owner, 9938, 0x5AD);
    const NOTIFYICONRECORD& record = icon.GetRecord();
    EXPECT_EQ(504u, sizeof(record));
    // The shell tells by cbSize which fields the record has, so it must match the structure
    // exactly.
    EXPECT_EQ(504u, record.cbSize);
    EXPECT_EQ(m_owner, record.hWnd);
    EXPECT_EQ(9938u, record.uID);
    EXPECT_EQ(0x5ADu, record.uCallbackMessage);
    EXPECT_EQ((UINT)NIF_MESSAGE, record.uFlags);
    EXPECT_FALSE(icon.IsShown());
    EXPECT_NE((HMENU)NULL, icon.GetMenu());
    EXPECT_EQ(0, icon.MenuOnLeftButtonUp);
    EXPECT_EQ(1, icon.MenuOnRightButtonUp);
    EXPECT_EQ(0, icon.MenuOnLeftDoubleClick);
}

TEST_F(NotifyIconTest, TipAndIconSetAndClearTheirFlagsAndWaitForTheShow)
{
    CNotifyIcon icon(m_owner, 1, WM_APP);
    EXPECT_EQ(0, icon.Update()); // hidden: kept for the next show
    icon.SetTip("A tip that is much longer than the record can take: "
                "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890");
    EXPECT_EQ((UINT)(NIF_MESSAGE | NIF_TIP), icon.GetRecord().uFlags);
    // The text is cut to 127 characters, which leaves room for the terminating zero.
    EXPECT_EQ(127u, strlen(icon.GetRecord().szTip));
    // An empty tip removes the flag as well as the text, so the shell is not told to show an empty
    // one.
    icon.SetTip("");
    EXPECT_EQ((UINT)NIF_MESSAGE, icon.GetRecord().uFlags);
    EXPECT_STREQ("", icon.GetRecord().szTip);
    HICON image = LoadIconA(NULL, IDI_APPLICATION);
    icon.SetIcon(image);
    EXPECT_EQ((UINT)(NIF_MESSAGE | NIF_ICON), icon.GetRecord().uFlags);
    EXPECT_EQ(image, icon.GetRecord().hIcon);
    icon.SetIcon(NULL);
    EXPECT_EQ((UINT)NIF_MESSAGE, icon.GetRecord().uFlags);

    // Hide reports 0 when there is nothing to hide, and 1 below once the icon was shown.
    EXPECT_EQ(0, icon.Hide());
    EXPECT_EQ(1, icon.Show());
    EXPECT_TRUE(icon.IsShown());
    EXPECT_EQ(1, icon.Update());
    EXPECT_EQ(1, icon.Show()); // modify, then add again
    EXPECT_EQ(1, icon.Hide());
    EXPECT_FALSE(icon.IsShown());
    EXPECT_EQ(0, icon.SetMenu(NULL));
}

TEST_F(NotifyIconTest, RightButtonUpPopsTheFirstSubmenuAndLeftButtonUpDoesNot)
{
    CNotifyIcon icon(m_owner, 2, WM_APP);
    // The icon is given the outer menu; what it pops up is that menu's first submenu.
    HMENU menu = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 100, "Entry");
    AppendMenuA(menu, MF_POPUP, (UINT_PTR)popup, "Tray");
    EXPECT_EQ(1, icon.SetMenu(menu));
    // The number 2 is the icon's own from the constructor, and a left click opens nothing unless
    // MenuOnLeftButtonUp is set.
    EXPECT_EQ(0, icon.OnNotify(2, WM_LBUTTONUP));
    EXPECT_EQ(0, MenusOpened);
    EXPECT_EQ(0, icon.OnNotify(2, WM_RBUTTONUP));
    EXPECT_EQ(1, MenusOpened);
    EXPECT_EQ(0u, icon.TrackMenu()); // closed without a choice
    EXPECT_EQ(2, MenusOpened);
    MSG msg;
    // Tracking leaves a WM_NULL for the owner, the usual step after a tray menu so that it closes
    // properly when the user clicks elsewhere.
    EXPECT_TRUE(PeekMessageA(&msg, m_owner, WM_NULL, WM_NULL, PM_REMOVE));
}

} // namespace
