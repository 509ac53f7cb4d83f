#include <gtest/gtest.h>

#include "support/monitors.h"

#include <cstring>
#include <vector>

namespace {

// Brings the looked-up functions back for the tests that follow.
struct MonitorApiGuard {
    ~MonitorApiGuard() { InitMonitorApi(); }
};

} // namespace

TEST(Monitors, WithoutTheMultiMonitorFunctionsTheScreenAnswers)
{
    // Declared before the reset, so the functions come back at the end of the scope whatever the
    // checks in between find.
    MonitorApiGuard guard;
    ResetMonitorApi();
    EXPECT_EQ(NULL, MonitorFromPointSafe(10, 10));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GetMonitorMetrics(NULL, SM_CXSCREEN));
    // The handle 1 names no real monitor. With the functions gone the screen size is still
    // expected, so the handle must not decide the answer.
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), GetMonitorMetrics((HMONITOR)1, SM_CYSCREEN));
    // Starts away from zero, so that reading 0, 0 afterwards proves the call wrote both fields.
    POINT origin = {5, 5};
    GetMonitorOrigin((HMONITOR)1, &origin);
    EXPECT_EQ(0, origin.x);
    EXPECT_EQ(0, origin.y);
    MONITORINFO info = {};
    EXPECT_EQ(0, GetMonitorInfoSafe((HMONITOR)1, &info));
    EXPECT_EQ(NULL, FindMonitorByName("\\\\.\\DISPLAY1"));
    RECT work = {};
    RECT primary = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &primary, 0);
    GetMonitorWorkArea(NULL, &work);
    EXPECT_TRUE(EqualRect(&primary, &work));
}

TEST(Monitors, PrimaryMonitorQueries)
{
    InitMonitorApi();
    // The remaining checks need the real functions, so the test stops here when they could not be
    // found.
    ASSERT_TRUE(HasMonitorApi());
    HMONITOR monitor = MonitorFromPointSafe(10, 10);
    ASSERT_NE((HMONITOR)NULL, monitor);
    // A point far outside every monitor falls back to the primary one.
    EXPECT_EQ(monitor, MonitorFromPointSafe(-100000, -100000));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GetMonitorMetrics(monitor, SM_CXSCREEN));
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), GetMonitorMetrics(monitor, SM_CYSCREEN));
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetMonitorMetrics(monitor, SM_CXVSCROLL));
    POINT origin = {5, 5};
    GetMonitorOrigin(monitor, &origin);
    EXPECT_EQ(0, origin.x);
    EXPECT_EQ(0, origin.y);

    MONITORINFO info;
    // cbSize stays zero on purpose: the check after the call expects the helper to have filled it
    // in.
    memset(&info, 0, sizeof(info));
    EXPECT_EQ(1, GetMonitorInfoSafe(monitor, &info));
    EXPECT_EQ((DWORD)MONITOR_INFO_SIZE, info.cbSize);
    EXPECT_EQ(0, GetMonitorInfoSafe(monitor, NULL));

    char name[32];
    ASSERT_EQ(1, GetMonitorDeviceName(monitor, name, sizeof(name)));
    EXPECT_EQ(monitor, FindMonitorByName(name));
    // The lookup by device name must ignore case, so the lower-cased name has to find the same
    // monitor.
    CharLowerA(name);
    EXPECT_EQ(monitor, FindMonitorByName(name));
    EXPECT_EQ(NULL, FindMonitorByName("\\\\.\\NO-SUCH-DISPLAY"));
    // name still holds the device name from above, so the empty string checked next shows that a
    // failed call clears the buffer.
    EXPECT_EQ(0, GetMonitorDeviceName(NULL, name, sizeof(name)));
    EXPECT_STREQ("", name);

    RECT work = {};
    GetMonitorWorkArea(monitor, &work);
    RECT expected;
    // Uses the rectangles that the successful query above left in info. The later failing call was
    // given NULL and could not touch them.
    WorkAreaRelativeToMonitor(&info.rcMonitor, &info.rcWork, &expected);
    EXPECT_TRUE(EqualRect(&expected, &work));
}

TEST(Monitors, WorkAreaKeepsWhereItStartsInsideTheMonitor)
{
    struct Row { RECT monitor; RECT work; RECT want; };
    // Each wanted rectangle is the work area minus the monitor's top left corner. In the last row
    // the top is -768 - (-768) = 0 and the bottom is -28 - (-768) = 740, so the 28 pixels of the
    // taskbar stay left out.
    const Row rows[] = {
        // A second monitor to the right of the first, without a taskbar.
        {{1024, 0, 2048, 768}, {1024, 0, 2048, 768}, {0, 0, 1024, 768}},
        // A taskbar along the top: bars must start below it.
        {{0, 0, 1280, 1024}, {0, 30, 1280, 1024}, {0, 30, 1280, 1024}},
        // A taskbar along the left edge of a second monitor.
        {{1024, 0, 2048, 768}, {1084, 0, 2048, 768}, {60, 0, 1024, 768}},
        // A taskbar at the bottom of a monitor above the primary one.
        {{0, -768, 1024, 0}, {0, -768, 1024, -28}, {0, 0, 1024, 740}},
    };
    for (const Row& r : rows) {
        RECT got = {};
        WorkAreaRelativeToMonitor(&r.monitor, &r.work, &got);
        EXPECT_TRUE(EqualRect(&r.want, &got)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

namespace {

// One message as FakeShell received it. The record is a copy, because the caller goes on changing
// its own between messages.
struct ShellCall {
    DWORD message;
    APPBARDATA record;
};
std::vector<ShellCall> g_calls;
// What FakeShell grants for the next ABM_QUERYPOS; a test sets it before the call.
RECT g_granted;

// Answers in place of the shell. For a position query the granted rectangle goes into the caller's
// record first, so the copy kept in g_calls shows the answer and not the question. Other messages
// leave the record as it came, and the result is 1 for all of them.
UINT_PTR WINAPI FakeShell(DWORD message, APPBARDATA* record)
{
    if (message == ABM_QUERYPOS)
        record->rc = g_granted;
    g_calls.push_back({message, *record});
    return 1;
}

// Empties the calls left by an earlier test and installs FakeShell. The destructor passes NULL to
// take it out again, so that it does not stay installed for later tests.
struct FakeShellGuard {
    FakeShellGuard() { g_calls.clear(); SetAppBarMessageFunction(FakeShell); }
    ~FakeShellGuard() { SetAppBarMessageFunction(NULL); }
};

} // namespace

TEST(AppBar, SetPosKeepsTheThicknessFromTheGrantedEdge)
{
    FakeShellGuard guard;
    struct Row { int edge; RECT asked; RECT granted; RECT want; };
    // The edge touching the screen side comes from the granted rectangle, and the opposite one is
    // measured from it by the asked thickness. For ABE_RIGHT the thickness is 1024 - 984 = 40 and
    // the granted right is 1000, so the left becomes 960. For ABE_BOTTOM it is 768 - 743 = 25,
    // which gives 740 - 25 = 715.
    const Row rows[] = {
        {ABE_LEFT, {0, 0, 40, 768}, {30, 0, 1024, 768}, {30, 0, 70, 768}},
        {ABE_TOP, {0, 0, 1024, 25}, {0, 20, 1024, 768}, {0, 20, 1024, 45}},
        {ABE_RIGHT, {984, 0, 1024, 768}, {0, 0, 1000, 768}, {960, 0, 1000, 768}},
        {ABE_BOTTOM, {0, 743, 1024, 768}, {0, 0, 1024, 740}, {0, 715, 1024, 740}},
    };
    for (const Row& r : rows) {
        // The guard clears the list just once, while the count of two below is meant for a single
        // row.
        g_calls.clear();
        g_granted = r.granted;
        APPBARDATA record;
        memset(&record, 0, sizeof(record));
        EXPECT_EQ(1, AppBarSetPos(r.edge, &r.asked, &record));
        EXPECT_TRUE(EqualRect(&r.want, &record.rc)) << r.edge;
        // Must stop the test on a wrong count, since the lines below index both entries.
        ASSERT_EQ(2u, g_calls.size());
        EXPECT_EQ((DWORD)ABM_QUERYPOS, g_calls[0].message);
        EXPECT_EQ((DWORD)ABM_SETPOS, g_calls[1].message);
        EXPECT_EQ((UINT)r.edge, g_calls[1].record.uEdge);
        EXPECT_EQ((DWORD)APPBAR_DATA_SIZE, g_calls[1].record.cbSize);
    }
}

TEST(AppBar, RegisterSendsTheWindowAndTheCallbackMessage)
{
    FakeShellGuard guard;
    // A made-up handle is enough: FakeShell stores it and never uses it as a window.
    HWND window = (HWND)0x1234;
    EXPECT_EQ(1, AppBarRegister(window, 1));
    EXPECT_EQ(1, AppBarRegister(window, 0));
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ((DWORD)ABM_NEW, g_calls[0].message);
    EXPECT_EQ(window, g_calls[0].record.hWnd);
    EXPECT_EQ((UINT)WM_APPBARNOTIFY, g_calls[0].record.uCallbackMessage);
    EXPECT_EQ((DWORD)ABM_REMOVE, g_calls[1].message);
}

TEST(AppBar, NotificationsOfTheShell)
{
    // The predefined STATIC class saves registering one. The window is created without
    // WS_EX_TOPMOST, so finding that style later shows that a notification set it.
    HWND window = CreateWindowExA(0, "STATIC", "appbar", WS_POPUP, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, window);
    APPBARDATA record;
    memset(&record, 0, sizeof(record));
    EXPECT_EQ(1, HandleAppBarNotify(window, ABN_POSCHANGED, 0, &record));
    // The parameter 1 tells that a full screen application opens, and the bar must not be topmost
    // then. Only the position change above is expected to return 1.
    EXPECT_EQ(0, HandleAppBarNotify(window, ABN_FULLSCREENAPP, 1, &record));
    EXPECT_EQ(0, GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(0, HandleAppBarNotify(window, ABN_STATECHANGE, 0, &record));
    EXPECT_NE(0, GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    DestroyWindow(window);
}

TEST(Monitors, AScopeKeepsTheAnswersItGaveAndGivesTheSystemsOwn)
{
    InitMonitorApi();
    HMONITOR monitor = MonitorFromPointSafe(0, 0);
    ASSERT_NE(nullptr, monitor);
    // Zeroed before the query, as kept is below, so that bytes the system leaves untouched compare
    // equal in memcmp.
    MONITORINFOEXA direct = {};
    direct.cbSize = sizeof(direct);
    ASSERT_TRUE(GetMonitorInfoSafe(monitor, &direct));
    {
        CMonitorInfoScope scope;
        // The second round asks for a monitor the scope has already met, and must get the same
        // bytes. Both rounds also ask with the smaller record, which has no device name but must
        // carry the same rectangles.
        for (int ask = 0; ask < 2; ask++) {
            MONITORINFOEXA kept = {};
            kept.cbSize = sizeof(kept);
            ASSERT_TRUE(GetMonitorInfoSafe(monitor, &kept)) << ask;
            EXPECT_EQ(0, memcmp(&direct, &kept, sizeof(kept))) << ask;
            MONITORINFO plain = {};
            plain.cbSize = MONITOR_INFO_SIZE;
            ASSERT_TRUE(GetMonitorInfoSafe(monitor, &plain)) << ask;
            EXPECT_TRUE(EqualRect(&direct.rcMonitor, &plain.rcMonitor)) << ask;
            EXPECT_TRUE(EqualRect(&direct.rcWork, &plain.rcWork)) << ask;
        }
        MONITORINFO none = {};
        none.cbSize = MONITOR_INFO_SIZE;
        EXPECT_FALSE(GetMonitorInfoSafe((HMONITOR)0x7777, &none)) << "an unknown monitor";
    }
}

TEST(Monitors, AScopeThatKeptThePrimaryMonitorAnswersTheScreenSizeFromIt)
{
    InitMonitorApi();
    HMONITOR primary = MonitorFromPointSafe(0, 0);
    ASSERT_NE(nullptr, primary);
    // Read from the system before the scope exists, so the expected values cannot come from what
    // it keeps.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    CMonitorInfoScope scope;
    EXPECT_EQ(width, GetMonitorMetrics(NULL, SM_CXSCREEN)) << "nothing kept yet";
    // The origin itself is not checked. The call is here to make the scope meet the primary
    // monitor, after which the NULL queries below must still give the screen's size.
    POINT origin;
    GetMonitorOrigin(primary, &origin);
    EXPECT_EQ(width, GetMonitorMetrics(NULL, SM_CXSCREEN));
    EXPECT_EQ(height, GetMonitorMetrics(NULL, SM_CYSCREEN));
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetMonitorMetrics(NULL, SM_CXVSCROLL)) << "other metrics ask the system";
}
