#include "app/app_messages.h"
#include "app/crash_recovery.h"
#include "app/stand_in_bar.h"
#include "app/taskbar_hiding.h"
#include "app/taskbar_seams.h"
#include "state/global_state.h"
#include "support/os_version.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lvtest::PumpUntil;

// The test's own taskbar, tray server and program starts, so that the session's taskbar is left
// alone and no second program starts.
HWND TestTaskbar;
// Made and destroyed with each case on the test's own thread, unlike the taskbar, so a message
// sent from that thread runs ServerProc directly.
HWND TestTrayServer;
// Message and wParam in order of arrival, so a case can check by index what the server was told
// first and next.
std::vector<std::pair<UINT, WPARAM>> ServerMessages;
// One "path|arguments" text for each start that was asked for; no process is behind it.
std::vector<std::string> Starts;
// How the test taskbar answers the command that opens its Properties dialog.
int OpensDialog;
// Keeps its value after the dialog is destroyed, so readers ask IsWindow before they use it. The
// taskbar's thread writes it.
HWND OpenedDialog;
int DialogOnTop, DialogAutoHide; // the check states the dialog starts with
// -1 stands for "never confirmed", which neither check state (0 or 1) can be mistaken for.
int ConfirmedOnTop = -1, ConfirmedAutoHide = -1;
WNDPROC DialogBaseProc;

// A missing property reads as 0, just like a stored 0, so a check against 0 does not prove that
// the property is there.
int Prop(HWND window, const char* name) { return (int)(INT_PTR)GetPropA(window, name); }

// Replaces the dialog's window procedure to catch the confirmation. The buttons are told apart by
// their order alone: the first one found counts as "on top", the second as "auto-hide".
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        HWND page = FindWindowExA(window, NULL, "#32770", NULL);
        HWND first = FindWindowExA(page, NULL, "Button", NULL);
        HWND second = FindWindowExA(page, first, "Button", NULL);
        ConfirmedOnTop = (int)SendMessageA(first, BM_GETCHECK, 0, 0);
        ConfirmedAutoHide = (int)SendMessageA(second, BM_GETCHECK, 0, 0);
        // The states must be read before this, because destroying the dialog takes its page and
        // buttons along.
        DestroyWindow(window);
        return 0;
    }
    // A procedure got from SetWindowLongPtrA may be a handle instead of an address, so it has to
    // go through CallWindowProcA.
    return CallWindowProcA(DialogBaseProc, window, message, wParam, lParam);
}

// A stand-in of the taskbar's Properties dialog: a page with the two check boxes.
void OpenTestPropertiesDialog()
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    // "#32770" is the window class of system dialogs. The outer window and the page both use it,
    // which gives the nesting of dialog, page and buttons that DialogProc walks down.
    OpenedDialog = CreateWindowExA(0, "#32770", "Taskbar Properties", WS_POPUP | WS_VISIBLE, 10, 10, 200, 120, NULL,
                                   NULL, instance, NULL);
    HWND page = CreateWindowExA(0, "#32770", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, OpenedDialog, NULL, instance, NULL);
    HWND onTop = CreateWindowExA(0, "Button", "Keep on top", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 5, 150, 20,
                                 page, NULL, instance, NULL);
    HWND autoHide = CreateWindowExA(0, "Button", "Auto-hide", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 30, 150, 20,
                                    page, NULL, instance, NULL);
    // The boxes get their start states before the procedure is replaced, so the dialog looks ready
    // as soon as it can be confirmed.
    SendMessageA(onTop, BM_SETCHECK, DialogOnTop, 0);
    SendMessageA(autoHide, BM_SETCHECK, DialogAutoHide, 0);
    // Until this line an IDOK would go to the class's own procedure and leave the Confirmed values
    // at -1.
    DialogBaseProc = (WNDPROC)SetWindowLongPtrA(OpenedDialog, GWLP_WNDPROC, (LONG_PTR)DialogProc);
}

LRESULT CALLBACK TaskbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // With OpensDialog at 0 the command falls through to DefWindowProcA, which plays a taskbar
    // that ignores it.
    if (message == WM_COMMAND && wParam == TASKBAR_PROPERTIES_COMMAND && OpensDialog) {
        OpenTestPropertiesDialog();
        return 0;
    }
    // The reset comes as a message because DestroyWindow works only on the thread that made the
    // window, and the dialog belongs to this one.
    if (message == WM_APP) {
        // Back to a shown taskbar without a dialog or properties, for the next case.
        if (OpenedDialog && IsWindow(OpenedDialog))
            DestroyWindow(OpenedDialog);
        OpenedDialog = NULL;
        // A NULL region gives the window its full shape back; after a hide it may still have an
        // empty one.
        SetWindowRgn(window, NULL, FALSE);
        ShowWindow(window, SW_SHOWNA);
        for (const char* name : {LV_HIDECOUNT_PROP, LV_OLDHIDESTATE_PROP, LV_ALWAYSONTOPWAS_PROP, LV_AUTOHIDEWAS_PROP,
                                 LV_ACTIONISSHOW_PROP})
            RemovePropA(window, name);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both ends of the range are recorded, and the message still goes on to DefWindowProcA.
    if (message >= TSM_REFRESH && message <= TSM_CLEARHIDDEN)
        ServerMessages.push_back({message, wParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// The taskbar and its dialog live on a thread of their own, as Explorer's do in its process:
// the driver's loop dispatches only its own window's messages. The thread stays for the whole
// run (a thread that ends takes Wine seconds).
DWORD WINAPI TaskbarThreadMain(LPVOID ready)
{
    // The handle is stored before the event is set, so the waiting thread finds it filled in.
    TestTaskbar = CreateWindowExA(WS_EX_TOOLWINDOW, "Lunavex Test Taskbar", "", WS_POPUP | WS_VISIBLE, 0, 1000, 300,
                                  20, NULL, NULL, GetModuleHandleA(NULL), NULL);
    SetEvent(static_cast<HANDLE>(ready));
    MSG msg;
    // GetMessageA returns 0 for a quit and -1 for an error; comparing with 0 ends the loop on
    // both.
    while (GetMessageA(&msg, NULL, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

// Does nothing once the taskbar exists, so each SetUp may call it. The taskbar's class must be
// registered first, since the new thread creates the window at once.
void StartTaskbarThread()
{
    if (TestTaskbar)
        return;
    HANDLE ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE thread = CreateThread(NULL, 0, TaskbarThreadMain, ready, 0, NULL);
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
    // Closing the handle does not end the thread; it goes on serving the taskbar.
    if (thread)
        CloseHandle(thread);
}

HWND FindTestTaskbar() { return TestTaskbar; }
HWND FindTestServer() { return TestTrayServer; }
int RecordStart(const char* path, const char* arguments)
{
    Starts.push_back(std::string(path) + "|" + arguments);
    return 1;
}

// Keeps the globals that the cases change and puts them back. A case only has to pick the system
// class and, for the dialog method, the dialog's behaviour.
class TaskbarHidingTest : public testing::Test {
protected:
    void SetUp() override
    {
        HINSTANCE instance = GetModuleHandleA(NULL);
        WNDCLASSA taskbarClass = {};
        taskbarClass.lpfnWndProc = TaskbarProc;
        taskbarClass.hInstance = instance;
        taskbarClass.lpszClassName = "Lunavex Test Taskbar";
        // From the second case on this fails because the class exists already, which does no harm:
        // the first registration stays in force.
        RegisterClassA(&taskbarClass);
        WNDCLASSA serverClass = taskbarClass;
        serverClass.lpfnWndProc = ServerProc;
        serverClass.lpszClassName = "Lunavex Test Tray Server";
        RegisterClassA(&serverClass);
        StartTaskbarThread();
        TestTrayServer = CreateWindowExA(WS_EX_TOOLWINDOW, "Lunavex Test Tray Server", "DOdozEdored", WS_POPUP, 0, 0,
                                         1, 1, NULL, NULL, instance, NULL);
        TASKBARSEAMS seams = {FindTestTaskbar, FindTestServer, RecordStart};
        SetTaskbarSeams(&seams);
        ServerMessages.clear();
        Starts.clear();
        OpensDialog = 0;
        OpenedDialog = NULL;
        ConfirmedOnTop = ConfirmedAutoHide = -1;
        m_savedClass = OSVersionClass;
        m_savedMain = MainWindowHandle;
        ResetTaskbarHidingState();
        ResetRecoveryWatcher();
        SetTaskbarPropertiesDeadline(0);
    }
    void TearDown() override
    {
        // The state is reset while the seams and both test windows are still in place.
        ResetTaskbarHidingState();
        ResetRecoveryWatcher();
        SetTaskbarPropertiesDeadline(0);
        SetTaskbarSeams(NULL);
        OSVersionClass = m_savedClass;
        MainWindowHandle = m_savedMain;
        // SendMessageA waits until the taskbar's thread has finished the reset, so the next case
        // cannot start on a half-restored taskbar.
        SendMessageA(TestTaskbar, WM_APP, 0, 0);
        DestroyWindow(TestTrayServer);
        TestTrayServer = NULL;
    }
    int m_savedClass = 0;
    HWND m_savedMain = NULL;
};

// Returns ERROR when the window has no region and NULLREGION when it has an empty one, so "never
// clipped" and "clipped to nothing" stay apart. GetWindowRgn copies into an existing region, hence
// the dummy.
int RegionKind(HWND window)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    int kind = GetWindowRgn(window, region);
    DeleteObject(region);
    return kind;
}

TEST_F(TaskbarHidingTest, XPMethodHidesTwiceAndShowsWithTheCounterAndTheOldState)
{
    OSVersionClass = OS_CLASS_XP;
    SetPropA(TestTaskbar, LV_HIDECOUNT_PROP, (HANDLE)1); // an earlier show
    EXPECT_EQ(1, HideTaskbar());
    EXPECT_EQ(2, Prop(TestTaskbar, LV_HIDECOUNT_PROP));
    EXPECT_FALSE(IsWindowVisible(TestTaskbar));
    EXPECT_EQ(NULLREGION, RegionKind(TestTaskbar));
    // The shell here always answers auto-hide and on top (3): stored toggled.
    EXPECT_EQ(1, Prop(TestTaskbar, LV_OLDHIDESTATE_PROP));
    EXPECT_EQ(1, HideTaskbar());
    EXPECT_EQ(3, Prop(TestTaskbar, LV_HIDECOUNT_PROP));

    // The counter went 1, 2, 3 with the two hides, and a single show takes it back to 1.
    EXPECT_EQ(1, ShowTaskbar());
    EXPECT_EQ(1, Prop(TestTaskbar, LV_HIDECOUNT_PROP));
    EXPECT_TRUE(IsWindowVisible(TestTaskbar));
    EXPECT_EQ(ERROR, RegionKind(TestTaskbar));
    EXPECT_EQ(NULL, GetPropA(TestTaskbar, LV_OLDHIDESTATE_PROP));
    RemovePropA(TestTaskbar, LV_HIDECOUNT_PROP);
}

TEST_F(TaskbarHidingTest, WithoutTheTaskbarNothingHappensAndNothingIsRecorded)
{
    OSVersionClass = OS_CLASS_XP;
    // A lambda without captures converts to the plain function pointer the seam needs. These seams
    // replace the fixture's until TearDown.
    TASKBARSEAMS seams = {[]() -> HWND { return NULL; }, FindTestServer, RecordStart};
    SetTaskbarSeams(&seams);
    EXPECT_EQ(0, SetTaskbarVisible(0));
    EXPECT_EQ(0, SetTaskbarHidden(1, 1));
    EXPECT_EQ(0, IsTaskbarHidden());
    EXPECT_TRUE(ServerMessages.empty());
    EXPECT_TRUE(Starts.empty());
}

TEST_F(TaskbarHidingTest, RequestTellsTheTrayServerStartsTheWatcherOnceAndRepeatsNothing)
{
    OSVersionClass = OS_CLASS_XP;
    EXPECT_EQ(1, SetTaskbarHidden(1, 0)); // XP applies at once
    EXPECT_FALSE(IsWindowVisible(TestTaskbar));
    ASSERT_EQ(1u, ServerMessages.size());
    EXPECT_EQ((UINT)TSM_SETHIDDEN, ServerMessages[0].first);
    EXPECT_NE(0u, ServerMessages[0].second);
    ASSERT_EQ(1u, Starts.size());
    char expected[64];
    // The leading bar is RecordStart's separator, so a match proves that the arguments begin here:
    // process 1234 gives "| -recover 1234". The program path is not checked.
    snprintf(expected, sizeof(expected), "| -recover %lu", GetCurrentProcessId());
    EXPECT_NE(std::string::npos, Starts[0].find(expected)) << Starts[0];

    EXPECT_EQ(1, SetTaskbarHidden(1, 1)); // the same request: no action at all
    EXPECT_EQ(1u, ServerMessages.size());

    EXPECT_EQ(0, SetTaskbarHidden(0, 1));
    EXPECT_TRUE(IsWindowVisible(TestTaskbar));
    ASSERT_EQ(2u, ServerMessages.size());
    EXPECT_EQ((UINT)TSM_CLEARHIDDEN, ServerMessages[1].first);
    EXPECT_EQ(1, SetTaskbarHidden(1, 1));
    EXPECT_EQ(1u, Starts.size()); // one watcher for the whole process
    SetTaskbarHidden(0, 1);
    RemovePropA(TestTaskbar, LV_HIDECOUNT_PROP);
}

TEST_F(TaskbarHidingTest, BeforeXPTheRequestWaitsForTheMainWindow)
{
    OSVersionClass = OS_CLASS_WIN2000;
    HWND main = CreateWindowExA(0, "STATIC", "main", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    MainWindowHandle = main;
    EXPECT_EQ(1, SetTaskbarHidden(1, 0));
    EXPECT_TRUE(IsWindowVisible(TestTaskbar));
    MSG msg;
    // With the same message as lower and upper bound, the peek finds just this one. Finding it in
    // the queue shows that the request was posted and not carried out yet.
    EXPECT_TRUE(PeekMessageA(&msg, main, RegisterWindowMessageA(LVSTR_HIDETASKBARINTERNAL),
                             RegisterWindowMessageA(LVSTR_HIDETASKBARINTERNAL), PM_REMOVE));
    EXPECT_TRUE(ServerMessages.empty());
    ResetTaskbarHidingState();
    DestroyWindow(main);
}

TEST_F(TaskbarHidingTest, HiddenOnlyWhileABarExists)
{
    OSVersionClass = OS_CLASS_XP;
    SetTaskbarHidden(1, 1);
    ASSERT_FALSE(IsWindowVisible(TestTaskbar));
    UpdateHiddenTaskbar(); // no bar: shown
    EXPECT_TRUE(IsWindowVisible(TestTaskbar));
    // The request outlives the missing bar: the taskbar is on screen, yet it still counts as
    // hidden and goes away when a bar appears.
    EXPECT_EQ(1, IsTaskbarHidden());
    {
        lvtest::CStandInBars bars(1);
        UpdateHiddenTaskbar();
        EXPECT_FALSE(IsWindowVisible(TestTaskbar));
        UpdateHiddenTaskbar(); // nothing changed
        EXPECT_FALSE(IsWindowVisible(TestTaskbar));
    }
    UpdateHiddenTaskbar();
    EXPECT_TRUE(IsWindowVisible(TestTaskbar));
    SetTaskbarHidden(0, 1);
    RemovePropA(TestTaskbar, LV_HIDECOUNT_PROP);
}

TEST_F(TaskbarHidingTest, PropertiesDialogMethodHidesAndShowsThroughTheCheckBoxes)
{
    OSVersionClass = OS_CLASS_WIN2000;
    SetTaskbarHelperInstance(GetModuleHandleA(NULL));
    OpensDialog = 1;
    DialogOnTop = 1;
    DialogAutoHide = 0;
    SetPropA(TestTaskbar, LV_HIDECOUNT_PROP, (HANDLE)1);
    // The dialog starts with 1 and 0, is confirmed with 0 and 1, and the old 1 and 0 are kept as
    // properties for the later show. The counter goes from 1 to 3.
    EXPECT_EQ(1, HideTaskbar());
    EXPECT_FALSE(IsWindow(OpenedDialog));
    EXPECT_EQ(0, ConfirmedOnTop);
    EXPECT_EQ(1, ConfirmedAutoHide);
    EXPECT_EQ(1, Prop(TestTaskbar, LV_ALWAYSONTOPWAS_PROP));
    EXPECT_EQ(0, Prop(TestTaskbar, LV_AUTOHIDEWAS_PROP));
    EXPECT_EQ(0, Prop(TestTaskbar, LV_ACTIONISSHOW_PROP));
    EXPECT_EQ(3, Prop(TestTaskbar, LV_HIDECOUNT_PROP));
    EXPECT_FALSE(IsWindowVisible(TestTaskbar));
    EXPECT_EQ(NULL, FindWindowA("#32770", LV_TASKBAR_DRIVER_TITLE));

    // Showing puts the boxes back as they were.
    DialogOnTop = 0;
    // The next dialog starts as the hide left it, 0 and 1, so confirming 1 and 0 can come only
    // from the stored properties.
    DialogAutoHide = 1;
    EXPECT_EQ(1, ShowTaskbar());
    EXPECT_EQ(1, ConfirmedOnTop);
    EXPECT_EQ(0, ConfirmedAutoHide);
    EXPECT_EQ(1, Prop(TestTaskbar, LV_ACTIONISSHOW_PROP));
    EXPECT_EQ(0, Prop(TestTaskbar, LV_HIDECOUNT_PROP));
    EXPECT_TRUE(IsWindowVisible(TestTaskbar));
    for (const char* name : {LV_HIDECOUNT_PROP, LV_ALWAYSONTOPWAS_PROP, LV_AUTOHIDEWAS_PROP, LV_ACTIONISSHOW_PROP})
        RemovePropA(TestTaskbar, name);
}

TEST_F(TaskbarHidingTest, PropertiesDialogThatNeverOpensEndsAtTheDeadlineWithoutSpinning)
{
    OSVersionClass = OS_CLASS_WIN2000;
    SetTaskbarHelperInstance(GetModuleHandleA(NULL));
    SetTaskbarPropertiesDeadline(1500);
    // A quit the loop takes must still reach the loop outside.
    PostQuitMessage(7);
    DWORD start = GetTickCount();
    EXPECT_EQ(1, SetTaskbarVisible(0));
    // Unsigned subtraction gives the right span even if the tick count wraps in between.
    DWORD took = GetTickCount() - start;
    EXPECT_LT(took, 10000u);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);

    // Without the quit, the loop runs to the deadline: hundreds of steps, not millions.
    start = GetTickCount();
    EXPECT_EQ(1, SetTaskbarVisible(0));
    took = GetTickCount() - start;
    // Slightly below the 1500 ms deadline, because the tick count moves in steps of several
    // milliseconds.
    EXPECT_GE(took, 1400u);
    EXPECT_LT(took, 10000u);
    int steps = GetTaskbarPropertiesStepCount();
    EXPECT_GT(steps, 20);
    // Over 1500 ms, 5000 steps would mean 0.3 ms a step, a loop that hardly waits.
    EXPECT_LT(steps, 5000);
    EXPECT_EQ(NULL, FindWindowA("#32770", LV_TASKBAR_DRIVER_TITLE));
    EXPECT_TRUE(IsWindowVisible(TestTaskbar)); // the dialog never came: nothing was hidden
    for (const char* name : {LV_HIDECOUNT_PROP, LV_ACTIONISSHOW_PROP})
        RemovePropA(TestTaskbar, name);
}

// The second call of each pair must answer 0. If a repeated unlock saved the value again, it would
// keep the lowered one and the user's setting would be lost.
TEST(ForegroundTimeout, LoweredOnceAndPutBack)
{
    DWORD before = 0;
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &before, 0);
    EXPECT_EQ(1, UnlockForegroundTimeout());
    EXPECT_EQ(0, UnlockForegroundTimeout());
    EXPECT_EQ(1, RestoreForegroundTimeout());
    EXPECT_EQ(0, RestoreForegroundTimeout());
    DWORD after = 0;
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &after, 0);
    EXPECT_EQ(before, after);
}

} // namespace
