#include "app/app_messages.h"
#include "app/menu_hiding.h"
#include "app/stats_monitor.h"
#include "support/path_helpers.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kDesktopClickAtom[] = "LV-DeskRClk";

void RemoveAtomAll(const char* name)
{
    ATOM atom;
    while ((atom = GlobalFindAtomA(name)) != 0)
        GlobalDeleteAtom(atom);
}

int AtomCount(const char* name)
{
    int count = 0;
    ATOM atom;
    while ((atom = GlobalFindAtomA(name)) != 0 && count < 100) {
        GlobalDeleteAtom(atom);
        ++count;
    }
    for (int i = 0; i < count; ++i)
        GlobalAddAtomA(name);
    return count;
}

// A hidden top-level window that counts the desktop right-clicks posted to it.
class CClientWindow {
public:
    CClientWindow()
    {
        static ATOM cls = 0;
        if (!cls) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(NULL);
            wc.lpszClassName = "LunavexTestShellClient";
            cls = RegisterClassA(&wc);
        }
        m_window = CreateWindowExA(0, "LunavexTestShellClient", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL,
                                   GetModuleHandleA(NULL), this);
    }
    ~CClientWindow() { DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }
    int DesktopClicks() const { return m_desktopClicks; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        static const UINT desktopClick = RegisterWindowMessageA(LVSTR_DESKTOPRIGHTCLICK);
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        if (message == desktopClick) {
            CClientWindow* self = reinterpret_cast<CClientWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            if (self)
                ++self->m_desktopClicks;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND m_window = NULL;
    int m_desktopClicks = 0;
};

// Watches the release of the right button from a hook installed after the component's, so it
// is called first: once the rest of the chain has returned, the component has posted whatever
// it posts for that click.
bool g_releaseSeen;
LRESULT CALLBACK ReleaseWatchProc(int code, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallNextHookEx(NULL, code, wParam, lParam);
    if (code == HC_ACTION && wParam == WM_RBUTTONUP)
        g_releaseSeen = true;
    return result;
}

// A right click at the screen point, as if from the mouse. Returns once the click went through
// the hooks and the messages it caused were handled.
bool RightClickAt(POINT pt)
{
    HHOOK watch = SetWindowsHookExA(WH_MOUSE_LL, ReleaseWatchProc, GetModuleHandleA(NULL), 0);
    if (!watch)
        return false;
    g_releaseSeen = false;
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(pt.x, 65536, GetSystemMetrics(SM_CXSCREEN));
        input.mi.dy = MulDiv(pt.y, 65536, GetSystemMetrics(SM_CYSCREEN));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    inputs[1].mi.dwFlags |= MOUSEEVENTF_RIGHTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_RIGHTUP;
    SendInput(3, inputs, sizeof(INPUT));
    bool seen = lvtest::PumpUntil([] { return g_releaseSeen; });
    UnhookWindowsHookEx(watch);
    lvtest::PumpFor(0);
    return seen;
}

// An empty spot of the screen: nothing of ours or of anyone else's lies there.
POINT EmptyDesktopPoint()
{
    POINT pt = { GetSystemMetrics(SM_CXSCREEN) / 2 + 37, GetSystemMetrics(SM_CYSCREEN) / 2 + 41 };
    return pt;
}

class StatsMonitorTest : public testing::Test {
protected:
    void SetUp() override
    {
        RemoveAtomAll(kDesktopClickAtom);
        RemoveAtomAll(LV_WINTAB_ATOM);
        ASSERT_TRUE(m_client.Handle());
    }
    void TearDown() override
    {
        RemoveAtomAll(kDesktopClickAtom);
        RemoveAtomAll(LV_WINTAB_ATOM);
    }
    CClientWindow m_client;
};

TEST_F(StatsMonitorTest, WithoutWindowOnlyNameAndText)
{
    CStatsMonitor monitor(NULL);
    EXPECT_STREQ("Velmora", monitor.Name);
    EXPECT_STREQ("", monitor.Text);
    EXPECT_EQ(NULL, monitor.HookLibrary);
    EXPECT_EQ(NULL, monitor.MainWindow);
    for (HWND slot : monitor.TaskListWindows)
        EXPECT_EQ(NULL, slot);
}

TEST_F(StatsMonitorTest, LoadsComponentFromProgramFolderAndKeepsWindow)
{
    CStatsMonitor monitor(m_client.Handle());
    EXPECT_EQ(&monitor, GetPropA(m_client.Handle(), LV_STATSMONITOR_PROP));
    EXPECT_EQ(m_client.Handle(), monitor.MainWindow);
    EXPECT_EQ(GetCurrentThreadId(), monitor.MainThreadId);
    EXPECT_EQ(NULL, monitor.WidgetDesktop);
    ASSERT_TRUE(monitor.HookLibrary);

    char expected[MAX_PATH];
    ASSERT_TRUE(GetModuleDirectory(expected));
    char loaded[MAX_PATH] = {};
    GetModuleFileNameA(monitor.HookLibrary, loaded, MAX_PATH);
    EXPECT_EQ(0, lstrcmpiA((std::string(expected) + "ShellHook.dll").c_str(), loaded));
}

TEST_F(StatsMonitorTest, DestructionRemovesPropertyAndWinTabAtom)
{
    {
        CStatsMonitor monitor(m_client.Handle());
        SetWinTabEnabled(1);
        ASSERT_EQ(1, AtomCount(LV_WINTAB_ATOM));
    }
    EXPECT_EQ(NULL, GetPropA(m_client.Handle(), LV_STATSMONITOR_PROP));
    EXPECT_EQ(0, AtomCount(LV_WINTAB_ATOM));
    EXPECT_EQ(NULL, GetModuleHandleA("ShellHook.dll")) << "the component and its hook thread are gone";
}

// The registration is seen from the outside: a right click on the empty desktop reaches the
// main window while the atom asks for it, and no longer once the monitor is gone.
TEST_F(StatsMonitorTest, RegisteredWindowHearsDesktopRightClick)
{
    POINT pt = EmptyDesktopPoint();
    ASSERT_EQ(GetDesktopWindow(), WindowFromPoint(pt));
    GlobalAddAtomA(kDesktopClickAtom);
    {
        CStatsMonitor monitor(m_client.Handle());
        ASSERT_TRUE(RightClickAt(pt));
        EXPECT_TRUE(lvtest::PumpUntil([&] { return m_client.DesktopClicks() == 1; }));
    }
    ASSERT_TRUE(RightClickAt(pt));
    EXPECT_EQ(1, m_client.DesktopClicks());
}

TEST_F(StatsMonitorTest, TimerKeepsDesktopView)
{
    HWND progman = CreateWindowExA(0, "STATIC", "Program Manager", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(progman);
    CStatsMonitor monitor(m_client.Handle());
    EXPECT_EQ(NULL, monitor.FindDesktopView()) << "a window of another class is not the desktop";
    DestroyWindow(progman);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "Progman";
    RegisterClassA(&wc);
    progman = CreateWindowExA(0, "Progman", "Program Manager", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(progman);
    EXPECT_EQ(NULL, monitor.FindDesktopView()) << "no child yet";
    monitor.TaskListWindows[2] = reinterpret_cast<HWND>(1);
    EXPECT_EQ(NULL, monitor.FindDesktopView());
    EXPECT_EQ(reinterpret_cast<HWND>(1), monitor.TaskListWindows[2]) << "the slot stays without a view";
    monitor.TaskListWindows[2] = NULL;

    HWND view = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, progman, NULL, NULL, NULL);
    ASSERT_TRUE(view);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return monitor.TaskListWindows[2] == view; }));
    DestroyWindow(progman);
    UnregisterClassA("Progman", wc.hInstance);
}

TEST_F(StatsMonitorTest, WinTabAtomFollowsOption)
{
    SetWinTabEnabled(1);
    SetWinTabEnabled(1);
    EXPECT_EQ(2, AtomCount(LV_WINTAB_ATOM));
    SetWinTabEnabled(0);
    EXPECT_EQ(0, AtomCount(LV_WINTAB_ATOM));
}

TEST(StatsMonitorMessages, RecognisesEndExplorerHook)
{
    EXPECT_EQ(1, IsEndExplorerHookMessage(RegisterWindowMessageA(LVSTR_ENDEXPLORERHOOK), 0, 0));
    EXPECT_EQ(0, IsEndExplorerHookMessage(RegisterWindowMessageA(LVSTR_SHOULDENABLEMOUSEHOOK), 0, 0));
    EXPECT_EQ(0, IsEndExplorerHookMessage(WM_USER, 0, 0));
    EXPECT_EQ(0, IsEndExplorerHookMessage(0, 0, 0));
}

TEST(MenuHiding, CountsUsersUnlessDisabled)
{
    SetHideMenusDisabled(0);
    int start = AddHideMenusUser();
    EXPECT_EQ(start + 1, AddHideMenusUser());
    RemoveHideMenusUser();
    RemoveHideMenusUser();

    SetHideMenusDisabled(1);
    EXPECT_EQ(1, GetHideMenusDisabled());
    EXPECT_EQ(start - 1, AddHideMenusUser()) << "disabled: the count stays";
    RemoveHideMenusUser();
    SetHideMenusDisabled(0);
    EXPECT_EQ(0, GetHideMenusDisabled());
    EXPECT_EQ(start, AddHideMenusUser());
    RemoveHideMenusUser();
}

} // namespace
