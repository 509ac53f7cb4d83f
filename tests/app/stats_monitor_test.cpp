/*
 * Runs CStatsMonitor against real windows, global atoms and the ShellHook.dll component, and also
 * checks the menu hiding count. CClientWindow plays the main window: the component posts to it,
 * and its procedure keeps a click count and a list of notices that the tests wait for by pumping
 * messages. Two global atoms act as switches, and other programs in the session share them, so the
 * fixture clears them before and after each test. A monitor must be built while its client window
 * lives and must end before it, which scope in the test bodies ensures.
 */
#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "app/menu_hiding.h"
#include "app/stats_monitor.h"
#include "state/global_options.h"
#include "support/path_helpers.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const char kDesktopClickAtom[] = "LV-DeskRClk";

// A global atom is counted: each delete takes off one use, and the name is found until the last is
// gone. Hence the loop.
void RemoveAtomAll(const char* name)
{
    ATOM atom;
    while ((atom = GlobalFindAtomA(name)) != 0)
        GlobalDeleteAtom(atom);
}

// The use count cannot be read directly, so it is found by deleting until the name is gone, then
// adding as many back. With two uses: two deletes, a failed find, two adds, result 2. The limit of
// 100 ends the loop if deleting has no effect. While this runs the atom is missing for a moment,
// and its number may differ afterwards.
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

// What the shell-hook component posts about other windows, with the window in wParam.
const UINT kShellWindowNotices[] = { 0x2A7B /* redraw */, 0x2A7C /* activated */, 0x2A7D /* created */,
                                     0x2A7E /* destroyed */ };
const UINT kRedraw = 0x2A7B, kActivated = 0x2A7C, kCreated = 0x2A7D, kDestroyed = 0x2A7E;

// A hidden top-level window that counts the desktop right-clicks posted to it and keeps the
// window notices.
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
    bool HasNotice(UINT message, HWND about) const
    {
        for (const auto& notice : m_notices)
            if (notice.first == message && notice.second == about)
                return true;
        return false;
    }

private:
    // Static, so it gets the object from the window itself: the constructor passes this to
    // CreateWindowExA, and WM_NCCREATE stores it. A message that comes before that finds NULL and
    // is not counted. WM_NCCREATE goes on to DefWindowProcA, whose nonzero answer lets the
    // creation continue.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        static const UINT desktopClick = RegisterWindowMessageA(BARSTR_DESKTOPRIGHTCLICK);
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        if (message == desktopClick) {
            CClientWindow* self = reinterpret_cast<CClientWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            if (self)
                ++self->m_desktopClicks;
            return 0;
        }
        for (UINT notice : kShellWindowNotices) {
            if (message != notice)
                continue;
            CClientWindow* self = reinterpret_cast<CClientWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            if (self)
                self->m_notices.push_back(std::make_pair(message, reinterpret_cast<HWND>(wParam)));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND m_window = NULL;
    int m_desktopClicks = 0;
    // Only ever added to, so a wait for a notice also succeeds when it came earlier.
    std::vector<std::pair<UINT, HWND>> m_notices;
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
    // Low-level hooks are called newest first and on the thread that set them, so this must come
    // after the monitor is made, and the wait below must pump messages.
    HHOOK watch = SetWindowsHookExA(WH_MOUSE_LL, ReleaseWatchProc, GetModuleHandleA(NULL), 0);
    if (!watch)
        return false;
    g_releaseSeen = false;
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute mouse input divides the screen into 65536 steps. On a screen 1920 wide, x 997
        // gives 997 * 65536 / 1920, rounded to 34031.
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
    // On a screen of 1920 by 1080 this is (997, 581). Nothing is checked here; the caller asserts
    // that WindowFromPoint finds the desktop.
    POINT pt = { GetSystemMetrics(SM_CXSCREEN) / 2 + 37, GetSystemMetrics(SM_CYSCREEN) / 2 + 41 };
    return pt;
}

class StatsMonitorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Global atoms outlive the program that added them, so a run that was broken off can leave
        // some behind that would spoil the counts.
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
    // The atom is still there, so it is the end of the monitor that must keep this click from the
    // window. RightClickAt has handled the pending messages by the time it returns, so an unwanted
    // click would already be counted.
    ASSERT_TRUE(RightClickAt(pt));
    EXPECT_EQ(1, m_client.DesktopClicks());
}

TEST_F(StatsMonitorTest, RegisteredWindowHearsOfTaskWindows)
{
    CStatsMonitor monitor(m_client.Handle());
    HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "tool", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200,
                                100, NULL, NULL, NULL, NULL);
    HWND task = CreateWindowExA(0, "STATIC", "one", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 200, 100, NULL, NULL,
                                NULL, NULL);
    ASSERT_TRUE(tool && task);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return m_client.HasNotice(kCreated, task); }));
    SetWindowTextA(task, "two");
    EXPECT_TRUE(lvtest::PumpUntil([&] { return m_client.HasNotice(kRedraw, task); }));
    SetForegroundWindow(task);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return m_client.HasNotice(kActivated, task); }));
    DestroyWindow(task);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return m_client.HasNotice(kDestroyed, task); }));
    // The window watch has looked at least once since the tool window was made. Its activation
    // may be told: that is not about taskbar buttons.
    EXPECT_FALSE(m_client.HasNotice(kCreated, tool)) << "a tool window has no taskbar button";
    EXPECT_FALSE(m_client.HasNotice(kRedraw, tool));
    DestroyWindow(tool);
}

// A stand-in for Explorer's "Progman" window, with its view as the first child once asked for.
class CFakeProgman {
public:
    CFakeProgman()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "Progman";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "Progman", "Program Manager", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);
    }
    ~CFakeProgman()
    {
        // The window goes first: a class cannot be unregistered while a window of it exists.
        // Unregistering lets the next instance start afresh.
        DestroyWindow(m_window);
        UnregisterClassA("Progman", GetModuleHandleA(NULL));
    }
    HWND Handle() const { return m_window; }
    HWND AddView() { return CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, m_window, NULL, NULL, NULL); }

private:
    HWND m_window;
};

// The monitor's timer finds Explorer's desktop view once there is one.
void ExpectTimerFindsDesktopView(CStatsMonitor& monitor)
{
    // Created after the caller's monitor, so the view cannot have been found during the monitor's
    // construction and must come from a later look.
    CFakeProgman progman;
    ASSERT_TRUE(progman.Handle());
    HWND view = progman.AddView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return monitor.TaskListWindows[2] == view; }));
}

TEST_F(StatsMonitorTest, FindsDesktopView)
{
    HWND impostor = CreateWindowExA(0, "STATIC", "Program Manager", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(impostor);
    CStatsMonitor monitor(m_client.Handle());
    EXPECT_EQ(NULL, monitor.FindDesktopView()) << "a window of another class is not the desktop";
    DestroyWindow(impostor);

    CFakeProgman progman;
    ASSERT_TRUE(progman.Handle());
    // A marker that is no real window. Without a view the call must return NULL and also leave the
    // slot as it was.
    monitor.TaskListWindows[2] = reinterpret_cast<HWND>(1);
    EXPECT_EQ(NULL, monitor.FindDesktopView());
    EXPECT_EQ(reinterpret_cast<HWND>(1), monitor.TaskListWindows[2]) << "the slot stays without a view";
    HWND view = progman.AddView();
    EXPECT_EQ(view, monitor.FindDesktopView());
    EXPECT_EQ(view, monitor.TaskListWindows[2]);
}

TEST_F(StatsMonitorTest, TimerKeepsDesktopView)
{
    CStatsMonitor monitor(m_client.Handle());
    ExpectTimerFindsDesktopView(monitor);
}

// Run only by WithoutComponentStillRunsTimer, in a copy of this program in a folder of its own.
TEST_F(StatsMonitorTest, DISABLED_AloneInFolderWithoutComponent)
{
    // With the component beside the program HookLibrary would be set and this test would fail,
    // hence the DISABLED_ prefix, which keeps it out of ordinary runs.
    CStatsMonitor monitor(m_client.Handle());
    EXPECT_EQ(NULL, monitor.HookLibrary);
    ExpectTimerFindsDesktopView(monitor);
}

TEST_F(StatsMonitorTest, WithoutComponentStillRunsTimer)
{
    lvtest::CTempFolder folder;
    char self[MAX_PATH] = {};
    GetModuleFileNameA(NULL, self, MAX_PATH);
    std::string copy = folder.File("test_app.exe");
    ASSERT_TRUE(CopyFileA(self, copy.c_str(), FALSE));
    ASSERT_FALSE(lvtest::FileExists(folder.File("ShellHook.dll")));

    // The path is quoted because the temporary folder's name may contain blanks. The filter must
    // spell the disabled test's name exactly, as a name that matches nothing runs nothing.
    std::string command = "\"" + copy + "\" --gtest_also_run_disabled_tests"
                          " --gtest_filter=StatsMonitorTest.DISABLED_AloneInFolderWithoutComponent";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, folder.Path().c_str(), &startup,
                               &process));
    DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    // A hung child is ended and waited for, because the file of a running program cannot be
    // deleted, which would get in the way of clearing the temporary folder.
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    // Starts as a failure, so a failed query does not pass for success. gtest exits with 0 when no
    // test failed.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(WAIT_OBJECT_0, waited);
    EXPECT_EQ(0u, exitCode);
}

// The main window's start and stop of the client: the property, and the atom as the option says.
TEST_F(StatsMonitorTest, MainWindowStartsAndStopsClient)
{
    const int saved = GlobalOptions.bWinTabEnabled;
    // option doubles as the expected number of atom uses: 0 leaves none, 1 adds one. Each round
    // must end with none, or the next would count too many.
    for (int option : { 0, 1 }) {
        GlobalOptions.bWinTabEnabled = option;
        StartShellMonitor(m_client.Handle());
        EXPECT_TRUE(GetPropA(m_client.Handle(), LV_STATSMONITOR_PROP));
        EXPECT_EQ(option, AtomCount(LV_WINTAB_ATOM));
        StopShellMonitor();
        EXPECT_EQ(NULL, GetPropA(m_client.Handle(), LV_STATSMONITOR_PROP));
        EXPECT_EQ(0, AtomCount(LV_WINTAB_ATOM));
    }
    GlobalOptions.bWinTabEnabled = saved;
}

TEST_F(StatsMonitorTest, WinTabAtomFollowsOption)
{
    // Each enable adds a use, but one disable must remove both, or the option would still look
    // switched on to whoever searches for the atom.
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
    // 0 is what RegisterWindowMessageA returns on failure, so it must not count as a match.
    EXPECT_EQ(0, IsEndExplorerHookMessage(0, 0, 0));
}

TEST(MenuHiding, CountsUsersUnlessDisabled)
{
    SetHideMenusDisabled(0);
    // The add returns the new count. If nobody was counted before, start is 1, the second add
    // gives 2 and the two removes lead back to 0.
    int start = AddHideMenusUser();
    EXPECT_EQ(start + 1, AddHideMenusUser());
    RemoveHideMenusUser();
    RemoveHideMenusUser();

    SetHideMenusDisabled(1);
    EXPECT_EQ(1, GetHideMenusDisabled());
    EXPECT_EQ(start - 1, AddHideMenusUser()) << "disabled: the count stays";
    // Must change nothing while disabled, as the add after enabling has to give start again. In
    // the example above the count stays 0 here and then becomes 1.
    RemoveHideMenusUser();
    SetHideMenusDisabled(0);
    EXPECT_EQ(0, GetHideMenusDisabled());
    EXPECT_EQ(start, AddHideMenusUser());
    RemoveHideMenusUser();
}

} // namespace
