/*
 * Exercises what happens around a crash: parsing the recovery switch, telling widgets to quit,
 * starting a second process and showing a hidden taskbar again. The fixture swaps the taskbar
 * lookup and the process start for local functions, so starts are only recorded and the taskbar is
 * a small test window. Widgets are plain windows whose property names their host, and the tests
 * look for the posted close message in the queue. The last test covers the line appended to a
 * crash report.
 */
#include "app/app_messages.h"
#include "app/crash_recovery.h"
#include "app/taskbar_seams.h"
#include "state/global_state.h"
#include "support/os_version.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each recorded start is kept as "path|arguments". It lives outside the fixture because the seams
// are plain function pointers without a context.
std::vector<std::string> Starts;
HWND TestTaskbar;

// Reports success without launching anything, so callers carry on as if the process had started.
int RecordStart(const char* path, const char* arguments)
{
    Starts.push_back(std::string(path) + "|" + arguments);
    return 1;
}
HWND FindTestTaskbar() { return TestTaskbar; }

class CrashRecoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        Starts.clear();
        TestTaskbar = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        TASKBARSEAMS seams = {FindTestTaskbar, NULL, RecordStart};
        SetTaskbarSeams(&seams);
        // The watcher remembers that it was started. Without a reset here and in TearDown,
        // WatcherStartsOnce would depend on which tests ran before it.
        ResetRecoveryWatcher();
    }
    void TearDown() override
    {
        // The seams are withdrawn before the window is destroyed, so no lookup can hand out a dead
        // handle.
        SetTaskbarSeams(NULL);
        ResetRecoveryWatcher();
        DestroyWindow(TestTaskbar);
        TestTaskbar = NULL;
    }
};

std::string OwnPath()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, sizeof(path));
    return path;
}

TEST(RecoverSwitch, WatchedProcessIsTheNumberAfterTheSwitch)
{
    // The number must stand alone after the exact switch: "-recover 77 " gives 77 despite the
    // trailing space, while "-recover 12x" and "-recoverx 5" give 0, the answer for no process.
    struct {
        const char* commandLine;
        DWORD expected;
    } cases[] = {
        {"-recover", 0},          {"-recover 1234", 1234}, {" -recover   56", 56}, {"-recover x", 0},
        {"-recover 12x", 0},      {"-recoverx 5", 0},      {"", 0},              {"-recover 77 ", 77},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GetRecoverWatchedProcess(c.commandLine)) << c.commandLine;
    EXPECT_EQ(0u, GetRecoverWatchedProcess(NULL));
}

TEST_F(CrashRecoveryTest, CrashFilterStartsTheRecoveryAndLetsTheSystemGoOn)
{
    // A widget hosted by a window of this process is told to quit; the filter passes the crash on.
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    HWND widget = CreateWindowExA(0, "STATIC", "widget", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    SetPropA(widget, LV_QVWIDGET_PROP, host);
    // EXCEPTION_CONTINUE_SEARCH leaves the exception to the system's own handling. The filter also
    // has to cope with a null exception record.
    EXPECT_EQ(EXCEPTION_CONTINUE_SEARCH, CrashFilter(NULL));
    ASSERT_EQ(1u, Starts.size());
    EXPECT_EQ(OwnPath() + "| -recover", Starts[0]);
    MSG msg;
    // The message is posted, not sent, so it can be taken from the queue by window and number
    // without running a message loop.
    EXPECT_TRUE(PeekMessageA(&msg, widget, WM_WIDGETCLOSE, WM_WIDGETCLOSE, PM_REMOVE));
    RemovePropA(widget, LV_QVWIDGET_PROP);
    DestroyWindow(widget);
    DestroyWindow(host);
}

TEST_F(CrashRecoveryTest, WidgetsOfAnotherRunningHostStay)
{
    // Wine's own taskbar window belongs to another process.
    HWND otherHost = FindWindowA("Shell_TrayWnd", NULL);
    if (!otherHost)
        GTEST_SKIP() << "no window of another process";
    HWND widget = CreateWindowExA(0, "STATIC", "widget", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    HWND orphan = CreateWindowExA(0, "STATIC", "orphan", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    // Destroying this window at once yields a handle that was real but no longer names a window,
    // as a host that has died would leave behind.
    HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    DestroyWindow(gone);
    SetPropA(widget, LV_QVWIDGET_PROP, otherHost);
    SetPropA(orphan, LV_QVWIDGET_PROP, gone);
    // The callback visits all top-level windows in one pass, so the widget with a living foreign
    // host and the orphan are judged under the same conditions.
    EnumWindows(PostOwnWidgetsQuit, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, widget, WM_WIDGETCLOSE, WM_WIDGETCLOSE, PM_REMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, orphan, WM_WIDGETCLOSE, WM_WIDGETCLOSE, PM_REMOVE));
    RemovePropA(widget, LV_QVWIDGET_PROP);
    RemovePropA(orphan, LV_QVWIDGET_PROP);
    DestroyWindow(widget);
    DestroyWindow(orphan);
}

TEST_F(CrashRecoveryTest, WatcherShowsAHiddenTaskbarOnceTheProcessEnded)
{
    char command[] = "cmd.exe /c exit 0";
    int savedClass = OSVersionClass;
    OSVersionClass = OS_CLASS_XP;
    // The result tells whether the taskbar had to be shown: 0 in the first round, where it is
    // visible, and 1 in the second, where it is hidden. It must be visible after both.
    for (int hidden = 0; hidden <= 1; ++hidden) {
        ShowWindow(TestTaskbar, hidden ? SW_HIDE : SW_SHOWNA);
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(NULL, command, NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &startup, &process));
        CloseHandle(process.hThread);
        // The open process handle keeps the id from being reused, even if the process ends before
        // the watcher looks it up.
        EXPECT_EQ(hidden, WatchProcessForTaskbar(process.dwProcessId));
        // A zero timeout only polls, so WAIT_OBJECT_0 proves that the watcher returned after the
        // process ended.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 0)); // it had ended
        CloseHandle(process.hProcess);
        EXPECT_TRUE(IsWindowVisible(TestTaskbar));
        // Drops the hide count so that one round's bookkeeping cannot affect the next.
        RemovePropA(TestTaskbar, LV_HIDECOUNT_PROP);
    }
    EXPECT_EQ(0, WatchProcessForTaskbar(GetCurrentProcessId())); // never waits on itself
    OSVersionClass = savedClass;
}

TEST_F(CrashRecoveryTest, WatcherStartsOnce)
{
    EXPECT_EQ(1, StartRecoveryWatcher());
    // The repeated call still reports success, but the single entry in Starts shows that it
    // launched nothing more.
    EXPECT_EQ(1, StartRecoveryWatcher());
    ASSERT_EQ(1u, Starts.size());
    // The argument carries this process's id in the form GetRecoverWatchedProcess reads back, so
    // the started copy knows which process to wait for.
    EXPECT_EQ(OwnPath() + "| -recover " + std::to_string(GetCurrentProcessId()), Starts[0]);
}

TEST(NVSSaveState, AppendsOneLineWithOneLineEndEachCall)
{
    lvtest::CTempFolder folder;
    std::string report = folder.Write("report.txt", "crash\r\n");
    EXPECT_EQ(1, NVSSaveState(report.c_str()));
    EXPECT_EQ(1, NVSSaveState(report.c_str()));
    // The existing text stays in place and each call adds one line ending in CR LF, so two calls
    // leave three lines. A missing folder or a null path gives 0.
    EXPECT_EQ("crash\r\nAdditional crash information from Lunavex:\r\nAdditional crash information from Lunavex:\r\n",
              lvtest::ReadWholeFile(report));
    EXPECT_EQ(0, NVSSaveState(folder.File("missing\\report.txt").c_str()));
    EXPECT_EQ(0, NVSSaveState(NULL));
    // Outside reporters find it under its plain name.
    EXPECT_NE(nullptr, reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(NULL), "NVSSaveState")));
}

} // namespace
