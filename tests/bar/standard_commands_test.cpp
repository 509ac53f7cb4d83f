// The built-in commands: names and classes for the editor's lists, and every command run against
// recording system actions and an owner window that logs what reaches it, in order.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/stats_monitor.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/item/standard_commands.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/section/section_input_seams.h"
#include "bar_window_fixture.h"
#include "state/global_state.h"
#include "test_support/test_env.h"
#include "themes/theme_services.h"

namespace {

// Points at the running test's m_log between SetUp and TearDown and is null otherwise, so a
// message that reaches a window outside that span is dropped by Log.
std::vector<std::string>* g_log = nullptr;
HWND g_taskbar = NULL;
// This and the next flag are what the recycle bin and shutdown dialog recorders return. SetUp puts
// both back to 1; a test sets one to 0 to drive the command into its error box.
int g_recycleBinPresent = 1;
int g_shutdownDialogPresent = 1;
// Follows the ShellExecute convention, where a result above 32 means the program opened. 42 is a
// plain success.
INT_PTR g_shellResult = 42;

void Log(const std::string& entry)
{
    if (g_log)
        g_log->push_back(entry);
}

// Upper case without padding, so 40008 becomes "9C48". An unsigned value needs at most eight
// digits, which leaves room in the buffer.
std::string Hex(unsigned value)
{
    char text[16];
    wsprintfA(text, "%X", value);
    return text;
}

// Returning TRUE lets the command carry on as if the session were ending, while only a log entry
// is made.
BOOL RecordExit(UINT flags, DWORD) { Log("exit " + std::to_string(flags)); return TRUE; }
void RecordSuspend(BOOLEAN hibernate, BOOLEAN, BOOLEAN) { Log("suspend " + std::to_string((int)hibernate)); }
int RecordShutdownDialog(HWND) { Log("shutdown dialog"); return g_shutdownDialogPresent; }
// Makes no log entry, so looking for the taskbar never shows up in an expected log. NULL stands
// for a desktop without one.
HWND RecordFindTaskbar() { return g_taskbar; }
// A null argument is written as "-" and an empty string as nothing, so the two can be told apart.
// "shell -|Clipbrd.exe|||10" therefore means a null verb, with parameters and folder both present
// but empty.
HINSTANCE RecordShell(HWND, const char* verb, const char* file, const char* parameters, const char* folder, int show)
{
    Log(std::string("shell ") + (verb ? verb : "-") + "|" + (file ? file : "-") + "|" + (parameters ? parameters : "-") +
        "|" + (folder ? folder : "-") + "|" + std::to_string(show));
    return (HINSTANCE)g_shellResult;
}
// Only the key and its direction are kept; the scan code and the extra value are dropped, so the
// tests say nothing about them.
void RecordKey(BYTE key, BYTE, DWORD flags, ULONG_PTR) { Log("key " + Hex(key) + ((flags & KEYEVENTF_KEYUP) ? " up" : " down")); }
int RecordRecycleBin(HWND) { Log("recycle bin"); return g_recycleBinPresent; }
void RecordMci(const char* command) { Log(std::string("mci ") + command); }
int RecordErrorBox(const char* text) { Log(std::string("error ") + text); return IDOK; }
// Only the test's own windows are walked, so nothing else on the test desktop changes.
BOOL ThreadWindowsOnly(WNDENUMPROC proc, LPARAM param) { return EnumThreadWindows(GetCurrentThreadId(), proc, param); }

// The entries are matched by position. RecordShutdownDialog and RecordRecycleBin have the same
// signature, so swapping those two would still compile and only show up as wrong log entries.
const CSystemActionSeams RecordingSeams = {RecordExit,       RecordSuspend, RecordShutdownDialog, RecordFindTaskbar,
                                           RecordShell,      RecordKey,     RecordRecycleBin,     RecordMci,
                                           RecordErrorBox,   ThreadWindowsOnly};

// The owner, the taskbar and the target window log what reaches them.
LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    char name[32] = "";
    GetWindowTextA(window, name, sizeof(name));
    const std::string who = name;
    if (message == BarMessages.VolitleClose)
        Log(who + " VolitleClose");
    else if (message == BarMessages.UpdateHiddenLayers)
        Log(who + " UpdateHiddenLayers");
    else if (message == RegisterWindowMessageA(LVSTR_CALLRUNDIALOG))
        Log(who + " CallRunDialog");
    else if (message == RegisterWindowMessageA(LVSTR_TIMEFILTERING))
        Log(who + " TimeFiltering");
    else if (message == WM_COMMAND)
        Log(who + " WM_COMMAND " + Hex((unsigned)wParam));
    else if (message == WM_CLOSE) {
        // DefWindowProcA would destroy the window here. Returning 0 keeps it alive for later
        // commands and for the DestroyWindow calls in TearDown.
        Log(who + " WM_CLOSE");
        return 0;
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        // Windows uses the low four bits of this wParam itself, hence the mask in the test above.
        // Default handling would turn SC_CLOSE into a WM_CLOSE and so add a second entry to the
        // log.
        Log(who + " SC_CLOSE");
        return 0;
    } else if (message == WM_LBUTTONDOWN)
        Log(who + " WM_LBUTTONDOWN");
    // Apart from the two close messages, logged or not, everything still gets its default
    // handling, so these windows can be minimised, restored and resized like ordinary ones.
    return DefWindowProcA(window, message, wParam, lParam);
}

// The class is registered on the first call and reused afterwards, since registering the same name
// twice fails. The window title doubles as the name in the log, so windows used in one test need
// different names. The default style gives an invisible window with no minimise box.
HWND MakeLoggingWindow(const char* name, DWORD style = WS_POPUP, HWND parent = NULL)
{
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = LoggingProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "LunavexTestLogging";
        atom = RegisterClassA(&wc);
    }
    return CreateWindowExA(0, "LunavexTestLogging", name, style, 50, 50, 120, 60, parent, NULL, GetModuleHandleA(NULL),
                           NULL);
}

// Each test gets one bar with one section and one item, and the commands are run through that
// item. The bar's owner is a logging window, so whatever a command sends to the owner ends up in
// m_log together with the recorded system actions, in order of arrival.
class StandardCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = &m_log;
        // Must be in place before a command runs; with the default seams the restart and log off
        // commands would act on the machine running the tests.
        g_SystemActionSeams = RecordingSeams;
        g_recycleBinPresent = g_shutdownDialogPresent = 1;
        g_shellResult = 42;
        // Saved because the session test overwrites this global to choose between two shutdown
        // paths.
        m_savedOsClass = OSVersionClass;
        m_owner = MakeLoggingWindow("owner");
        m_bar = m_fixture.NewBar();
        m_bar->Owner = m_owner;
        // The commands that act on a target window read it from this monitor, so tests can name a
        // target by writing into its TaskListWindows.
        m_monitor = new CStatsMonitor(NULL);
        m_bar->StatsMonitor = m_monitor;
        m_section = new CVarnelMenuSection(m_bar, -1, 0);
        m_bar->InsertSection(-1, m_section);
        m_item = new CVarnelMenuItem(m_bar, m_section, "command");
        m_section->InsertItem(-1, m_item);
    }
    void TearDown() override
    {
        // The seams and the log are detached first, so the messages caused by destroying the
        // windows below are not recorded.
        g_SystemActionSeams = g_DefaultSystemActionSeams;
        g_log = nullptr;
        g_taskbar = NULL;
        OSVersionClass = m_savedOsClass;
        // The bar is not released here, so its pointer is cleared before the monitor is deleted
        // and cannot be left dangling.
        m_bar->StatsMonitor = NULL;
        delete m_monitor;
        for (HWND window : m_windows)
            DestroyWindow(window);
        DestroyWindow(m_owner);
    }
    // Runs the command as a click without buffers does, then lets posted messages arrive.
    std::vector<std::string> Run(int action, int actionClass = -1)
    {
        // Clearing first makes each result stand for one command only, even when a test runs
        // several in a row.
        m_log.clear();
        // Commands that do nothing visible, such as 0 or 46, must return 1 as well. The action's
        // effect is judged from the log or from state, not from this value.
        EXPECT_EQ(1, m_item->ExecuteStandardCommand(actionClass, action, NULL, NULL));
        lvtest::PumpFor(30);
        return m_log;
    }
    // Hands the window to TearDown for destruction and returns it, so a window can be created and
    // registered in one expression.
    HWND Keep(HWND window)
    {
        m_windows.push_back(window);
        return window;
    }

    std::vector<std::string> m_log;
    lvtest::CBarWindowFixture m_fixture;
    HWND m_owner = NULL;
    CVarnelMenuObject* m_bar = nullptr;
    CStatsMonitor* m_monitor = nullptr;
    CVarnelMenuSection* m_section = nullptr;
    CVarnelMenuItem* m_item = nullptr;
    std::vector<HWND> m_windows;
    int m_savedOsClass = 0;
};

typedef std::vector<std::string> Log_t;

}  // namespace

TEST_F(StandardCommandTest, NamesClassesAndSetsAnswerTheEditorsQuestions)
{
    // The arguments decide what the call answers: class -2 asks for the action's class, a name
    // buffer asks for its name, and a set buffer asks for the name of the class itself. With both
    // buffers NULL and another class, as in Run, the command is executed.
    char name[STANDARD_COMMAND_NAME_SIZE];
    EXPECT_EQ(1, m_item->ExecuteStandardCommand(-2, 24, NULL, NULL));
    EXPECT_EQ(-1, m_item->ExecuteStandardCommand(-2, 6, NULL, NULL));
    EXPECT_EQ(0, m_item->ExecuteStandardCommand(-2, 51, NULL, NULL));
    EXPECT_EQ(2, m_item->ExecuteStandardCommand(-2, 0, NULL, NULL));
    // The old content shows that the buffer is really written: asking class 3 for an action of
    // class 1 still returns 1 but leaves an empty name.
    strcpy(name, "x");
    EXPECT_EQ(1, m_item->ExecuteStandardCommand(3, 24, name, NULL));
    EXPECT_STREQ("", name);
    EXPECT_EQ(1, m_item->ExecuteStandardCommand(1, 24, name, NULL));
    EXPECT_STREQ("Restart", name);
    EXPECT_EQ(1, m_item->ExecuteStandardCommand(0, 0, name, NULL));
    EXPECT_STREQ("(No Action)", name);
    EXPECT_EQ(1, m_item->ExecuteStandardCommand(-1, 39, name, NULL));
    EXPECT_STREQ("Hide/Show Layer", name);
    EXPECT_EQ(0, m_item->ExecuteStandardCommand(2, 51, name, NULL));
    // The text is compared letter by letter, so this spelling has to match the one in the command
    // table.
    EXPECT_STREQ("(not implimented)", name);
    EXPECT_EQ(0, m_item->ExecuteStandardCommand(2, -3, name, NULL));

    const struct {
        int actionClass;
        int result;
        const char* set;
    } sets[] = {{0, 1, "ZerothSet"}, {1, 1, "FirstSet"}, {2, 1, "SecondSet"}, {3, 1, "ThirdSet"}, {4, 0, ""}};
    // The buffer starts as "stale" so that class 4, which has no set, must be seen to empty it as
    // well as return 0.
    for (const auto& row : sets) {
        char set[STANDARD_COMMAND_NAME_SIZE] = "stale";
        EXPECT_EQ(row.result, m_item->ExecuteStandardCommand(row.actionClass, 0, NULL, set));
        EXPECT_STREQ(row.set, set);
    }

    // Every listed action belongs to its group's class, and each list ends with a 0.
    const int groupClass[] = {0, 1, 2, 3, 4};
    for (int group = 0; group <= 4; group++) {
        // Declared outside the loop because the number of entries is used after it. An entry of 0
        // ends the walk, so action 0 itself cannot be a list member.
        int i = 0;
        for (; GetStandardCommandOfGroup(group, i); i++)
            EXPECT_EQ(groupClass[group], m_item->ExecuteStandardCommand(-2, GetStandardCommandOfGroup(group, i), NULL, NULL));
        // Guards against a list that is empty or nearly so, for which the loop above would check
        // next to nothing.
        EXPECT_GT(i, 1);
        // An index well past the terminator must also give 0, which shows that the index is
        // checked and not just read from the table.
        EXPECT_EQ(0, GetStandardCommandOfGroup(group, i + 5));
    }
    EXPECT_EQ(0, GetStandardCommandOfGroup(5, 0));
    EXPECT_EQ(0, GetStandardCommandOfGroup(-1, 0));
    EXPECT_EQ(0, GetStandardCommandOfGroup(0, -1));
}

TEST_F(StandardCommandTest, EditorListsShowOnlyTheirOwnClass)
{
    // Collects the names the editor would show for one group under one class, in table order. The
    // buffer is not initialised, so this relies on the call writing an empty string when the class
    // does not match; such entries are skipped.
    auto list = [&](int group, int listClass) {
        std::vector<std::string> names;
        for (int i = 0; GetStandardCommandOfGroup(group, i); i++) {
            char name[STANDARD_COMMAND_NAME_SIZE];
            m_item->ExecuteStandardCommand(listClass, GetStandardCommandOfGroup(group, i), name, NULL);
            if (name[0])
                names.push_back(name);
        }
        return names;
    };
    EXPECT_EQ((Log_t{"Show Clipboard...", "Cut", "Copy", "Paste", "Clear", "Select All", "Duplicate", "Undo"}), list(3, 3));
    EXPECT_EQ((Log_t{"Unload Velmora", "Edit this menu..."}), list(2, 2));
    EXPECT_EQ((Log_t{"Shutdown", "Shutdown Dialog...", "Restart", "Log Off", "Log Off Dialog...", "Sleep/Suspend",
                     "Hibernate"}),
              list(1, 1));
    // Another class's list of the same actions is empty.
    EXPECT_TRUE(list(1, 3).empty());
}

TEST_F(StandardCommandTest, SessionCommandsCloseTheMenusFirstAndNeverReachTheSystem)
{
    // With 4, action 25 closes the taskbar window; with 3, further down, it calls the shell's
    // dialog function instead.
    OSVersionClass = 4;
    g_taskbar = Keep(MakeLoggingWindow("taskbar"));
    // The order inside a row matters: for 24, 29 and 44 the owner hears VolitleClose before the
    // exit call. The flags are compared exactly, so 24 must log "exit 2"; adding EWX_FORCE would
    // give "exit 6" and fail.
    const struct {
        int action;
        Log_t expected;
    } rows[] = {
        {24, {"owner VolitleClose", "exit " + std::to_string(EWX_REBOOT)}},
        {29, {"owner VolitleClose", "exit " + std::to_string(EWX_LOGOFF)}},
        {44, {"owner VolitleClose", "exit " + std::to_string(EWX_POWEROFF)}},
        {25, {"taskbar WM_CLOSE"}},
        {47, {"suspend 0"}},
        {48, {"suspend 1"}},
        {49, {"taskbar WM_COMMAND 192"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, Run(row.action, 0)) << "action " << row.action;

    // Before XP the shell's own dialog, after the menus were told to close.
    OSVersionClass = 3;
    EXPECT_EQ((Log_t{"owner VolitleClose", "shutdown dialog"}), Run(25));
    // A result of 0 from the dialog function must lead to the error box, logged after the attempt.
    g_shutdownDialogPresent = 0;
    EXPECT_EQ((Log_t{"owner VolitleClose", "shutdown dialog", "error ShutDownDialog Failed!"}), Run(25));
    // Without a taskbar the taskbar commands do nothing.
    g_taskbar = NULL;
    OSVersionClass = 4;
    EXPECT_TRUE(Run(25).empty());
    EXPECT_TRUE(Run(49).empty());
    EXPECT_NE(0, CVarnelMenuItem::EnableShutdownPrivilege());
}

TEST_F(StandardCommandTest, ProgramCommandsTellTheOwner)
{
    // An empty log means the command runs and returns 1 but neither the owner nor a recorded
    // system action hears of it. WM_COMMAND identifiers are in hexadecimal, so 9C48 is 40008. For
    // 10 the close notice has to arrive before the command.
    const struct {
        int action;
        Log_t expected;
    } rows[] = {
        {0, {}},
        {1, {}},
        {6, {}},
        {3, {"owner CallRunDialog"}},
        {10, {"owner VolitleClose", "owner WM_COMMAND 9C48"}},
        {18, {"owner WM_COMMAND 9C49"}},
        {28, {"owner WM_COMMAND 9C4A"}},
        {38, {"owner WM_COMMAND 9C55"}},
        {45, {"owner VolitleClose"}},
        {22, {"mci set cdaudio door open"}},
        {21, {"recycle bin"}},
        {46, {}},
        {50, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, Run(row.action)) << "action " << row.action;
    g_recycleBinPresent = 0;
    EXPECT_EQ((Log_t{"recycle bin", "error Empty Recycle Bin Failed!"}), Run(21));

    // 19 flips the taskbar hiding and 43 the bar's autohide.
    const int hidden = IsTaskbarHiddenByTheme();
    // Each switch is run twice: the first run proves that it flips, the second that it flips back.
    // The taskbar setting is global, so the second run also keeps it from leaking into other
    // tests.
    Run(19);
    EXPECT_NE(hidden, IsTaskbarHiddenByTheme());
    Run(19);
    EXPECT_EQ(hidden, IsTaskbarHiddenByTheme());
    const int autohide = m_bar->UseAutohide;
    Run(43);
    EXPECT_NE(autohide, m_bar->UseAutohide);
    Run(43);
    EXPECT_EQ(autohide, m_bar->UseAutohide);
}

TEST_F(StandardCommandTest, KeysGoDownInOrderAndTheModifierComesUpLast)
{
    // The modifier encloses the key. keys(VK_CONTROL, 'Z') gives "key 11 down", "key 5A down",
    // "key 5A up", "key 11 up". Were the modifier to come up earlier, the program receiving the
    // keys could see a plain letter.
    auto keys = [](BYTE modifier, BYTE key) {
        return Log_t{"key " + Hex(modifier) + " down", "key " + Hex(key) + " down", "key " + Hex(key) + " up",
                     "key " + Hex(modifier) + " up"};
    };
    EXPECT_EQ(keys(VK_LWIN, 'F'), Run(9));
    EXPECT_EQ(keys(VK_CONTROL, 'Z'), Run(11));
    EXPECT_EQ(keys(VK_CONTROL, 'X'), Run(12));
    EXPECT_EQ(keys(VK_CONTROL, 'C'), Run(13));
    EXPECT_EQ(keys(VK_CONTROL, VK_DELETE), Run(15));
    EXPECT_EQ(keys(VK_CONTROL, 'A'), Run(16));
    // Duplicate is a complete copy followed by a complete paste, eight events in all, with the
    // control key released and pressed again in between.
    Log_t duplicate = keys(VK_CONTROL, 'C');
    const Log_t paste = keys(VK_CONTROL, 'V');
    duplicate.insert(duplicate.end(), paste.begin(), paste.end());
    EXPECT_EQ(duplicate, Run(7));
}

TEST_F(StandardCommandTest, TargetWindowCommandsActOnTheShellMonitorsWindowOnly)
{
    // Without a target nothing is closed, pasted or minimised.
    EXPECT_TRUE(Run(4).empty());
    EXPECT_TRUE(Run(14).empty());
    EXPECT_TRUE(Run(31).empty());

    HWND target = Keep(MakeLoggingWindow("target", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    // Slot 2 is the one that commands 4, 14 and 31 act on. Writing it directly spares the test
    // from having to make the target the active window.
    m_monitor->TaskListWindows[2] = target;
    EXPECT_EQ((Log_t{"target SC_CLOSE"}), Run(4));
    // The log shows the whole wParam: the identifier 701A in the low word and 1 in the high word,
    // the value Windows uses for a command that comes from an accelerator.
    EXPECT_EQ((Log_t{"target WM_COMMAND 1701A"}), Run(14));
    // Minimising is checked on the window itself, as it leaves no entry that the test compares.
    Run(31);
    EXPECT_TRUE(IsIconic(target));
    ShowWindow(target, SW_RESTORE);

    // A window without a minimise box stays.
    HWND plain = Keep(MakeLoggingWindow("plain", WS_POPUP | WS_VISIBLE));
    m_monitor->TaskListWindows[2] = plain;
    // WS_OVERLAPPEDWINDOW includes WS_MINIMIZEBOX and WS_POPUP does not; that style is what
    // separates this window from the target above.
    Run(31);
    EXPECT_FALSE(IsIconic(plain));
}

TEST_F(StandardCommandTest, HideAndShowAllWindowsSpareTheTargetAndPutTheAnimationBack)
{
    // The structure's size has to be filled in before SPI_GETANIMATION will accept it. The setting
    // belongs to the user's whole desktop, so it is read before and after the commands and must be
    // the same.
    ANIMATIONINFO before = {sizeof(before), 0};
    SystemParametersInfoA(SPI_GETANIMATION, sizeof(before), &before, 0);
    HWND target = Keep(MakeLoggingWindow("target", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    HWND a = Keep(MakeLoggingWindow("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    HWND b = Keep(MakeLoggingWindow("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    // Created without WS_VISIBLE, to show that a window that was never shown is left out when the
    // others are minimised.
    HWND hidden = Keep(MakeLoggingWindow("hidden", WS_OVERLAPPEDWINDOW));
    m_monitor->TaskListWindows[2] = target;

    // The four commands build on one another and cannot be reordered. After 32 only a and b are
    // minimised; after 35 the target is too; 33 restores a and b but not the target; 34 then
    // restores the target.
    Run(32);
    EXPECT_TRUE(IsIconic(a) && IsIconic(b));
    EXPECT_FALSE(IsIconic(target));
    EXPECT_FALSE(IsIconic(hidden));
    Run(35);
    EXPECT_TRUE(IsIconic(target));
    Run(33);
    EXPECT_FALSE(IsIconic(a) || IsIconic(b));
    EXPECT_TRUE(IsIconic(target));
    Run(34);
    EXPECT_FALSE(IsIconic(target));

    ANIMATIONINFO after = {sizeof(after), 0};
    SystemParametersInfoA(SPI_GETANIMATION, sizeof(after), &after, 0);
    EXPECT_EQ(before.iMinAnimate, after.iMinAnimate);
}

TEST_F(StandardCommandTest, ShellCommandsOpenTheirProgramsWithSystemFolders)
{
    char common[MAX_PATH] = "";
    // The path differs between machines and languages, so it is asked from the system rather than
    // written out. Without it the expected text below would be wrong, so the test stops here on
    // failure.
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, common, CSIDL_PROGRAM_FILES_COMMON, FALSE));
    std::string info = std::string(common) + "\\Microsoft Shared\\MSinfo\\";
    // The item is valid: its bar's owner owns what the shell opens.
    EXPECT_EQ((Log_t{"shell -|" + info + "MSINFO32.EXE||" + info + "|" + std::to_string(SW_SHOWDEFAULT)}), Run(5));
    EXPECT_EQ((Log_t{"shell -|Clipbrd.exe|||" + std::to_string(SW_SHOWDEFAULT)}), Run(17));
    EXPECT_EQ((Log_t{"shell -|rundll32.exe|shell32.dll,Control_RunDLL desk.cpl,,0||" + std::to_string(SW_SHOWNORMAL)}),
              Run(20));
    EXPECT_EQ((Log_t{"shell -|rundll32.exe|shell32.dll,SHFormatDrive||" + std::to_string(SW_SHOWNORMAL)}), Run(23));
    // The rest of the parameters depends on the machine, so only the beginning is compared: find
    // must return 0, not merely find the text somewhere. The size is asserted first because the
    // entry is then read by index.
    const Log_t shortcut = Run(8);
    ASSERT_EQ(1u, shortcut.size());
    EXPECT_EQ(0u, shortcut[0].find("shell -|rundll32.exe|appwiz.cpl,NewLinkHere "));

    // The help commands try their files in order until one opens.
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof(windows));
    const std::string w = windows;
    const std::string show = "|-|-|" + std::to_string(SW_SHOWDEFAULT);
    // Any value up to 32 is a failure, so every file is refused and the log lists all candidates
    // in the order they are tried.
    g_shellResult = 2;
    EXPECT_EQ((Log_t{"shell open|Winhlp32.hlp" + show, "shell open|" + w + "\\HELP\\WINDOWS.CHM" + show,
                     "shell open|" + w + "\\WINDOWS.HLP" + show, "shell open|" + w + "\\HELP\\WINDOWS.HLP" + show}),
              Run(26));
    EXPECT_EQ(5u, Run(27).size());
    // The third of the five candidates for 27. Run clears the log each time, so calling it again
    // gives the full list afresh.
    EXPECT_EQ("shell open|" + w + "\\HELP\\Winhlp32.chm" + show, Run(27)[2]);
    // 33 is the smallest value that counts as success, so the search must stop after the first
    // file.
    g_shellResult = 33;
    EXPECT_EQ((Log_t{"shell open|Winhlp32.hlp" + show}), Run(27));
}

TEST_F(StandardCommandTest, LayerAndFilteringCommandsFlipTheirFlagsAndTellTheOwner)
{
    m_item->iLayerToActOn = 7;
    // The layer flags are global and not part of the bar. Each is flipped twice below and compared
    // with the value saved here, which also leaves layer 7 as it was found.
    const int hidden = IsLayerHidden(7), volatileFlag = IsLayerVolatile(7);
    EXPECT_EQ((Log_t{"owner UpdateHiddenLayers"}), Run(39));
    EXPECT_NE(hidden, IsLayerHidden(7));
    Run(39);
    EXPECT_EQ(hidden, IsLayerHidden(7));
    EXPECT_EQ((Log_t{"owner UpdateHiddenLayers"}), Run(40));
    EXPECT_NE(volatileFlag, IsLayerVolatile(7));
    Run(40);
    EXPECT_EQ(volatileFlag, IsLayerVolatile(7));

    // This switch is global too; the second run of 41 returns it to the saved value.
    const int filtering = GetDisableSystrayTimeFiltering();
    EXPECT_EQ((Log_t{"owner TimeFiltering"}), Run(41));
    EXPECT_NE(filtering, GetDisableSystrayTimeFiltering());
    Run(41);
    EXPECT_EQ(filtering, GetDisableSystrayTimeFiltering());
}

TEST_F(StandardCommandTest, GroupingCommandsToggleTheNeighbourAndSayWhatComesNext)
{
    CVarnelMenuSection* next = new CVarnelMenuSection(m_bar, -1, 0);
    // An empty section would go at the first layout (and the spacer put in its place).
    next->KeepWhileEmpty = 1;
    m_bar->InsertSection(-1, next);
    m_item->SetItemTitle("Hide the tools", 0);
    // Nothing before the first section.
    Run(36);
    // Command 36 looks at the section before the item's own. As there is none, nothing is toggled
    // and the title must not change either.
    EXPECT_STREQ("Hide the tools", m_item->Title);

    // The bar is laid out once, as a shown bar is.
    m_bar->UpdatePos();
    m_bar->RecalcRects(1, 1);
    // Asserted because the rest of the test reads the hidden flag of next, which only means
    // something if it is the neighbour that 37 acts on.
    ASSERT_EQ(next, m_bar->GetNextSection(m_section));
    Run(37);
    // The flag may change only after further messages have been handled, so the test pumps until
    // it does. The title names the next action: once the section is hidden, "Hide the tools" has
    // become "Show the tools".
    EXPECT_TRUE(lvtest::PumpUntil([&] { return next->Properties.IsHidden != 0; }));
    EXPECT_STREQ("Show the tools", m_item->Title);
    Run(37);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return next->Properties.IsHidden == 0; }));
    EXPECT_STREQ("Hide the tools", m_item->Title);
    // A title without the word stays.
    m_item->SetItemTitle("Tools", 0);
    Run(37);
    EXPECT_STREQ("Tools", m_item->Title);
}

TEST_F(StandardCommandTest, StartMenuCommandLendsTheStartButtonAndGivesItBack)
{
    HWND taskbar = Keep(MakeLoggingWindow("taskbar", WS_POPUP | WS_VISIBLE));
    // Uses the logging class so that the click is recorded. It is not passed to Keep because
    // destroying the taskbar, its parent, destroys it as well.
    HWND button = CreateWindowExA(0, "LunavexTestLogging", "button", WS_CHILD | WS_VISIBLE, 2, 3, 40, 18, taskbar, NULL,
                                  GetModuleHandleA(NULL), NULL);
    g_taskbar = taskbar;
    SetWindowPos(m_bar->Window, NULL, 100, 100, 120, 60, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The item measures 80 by 22 and the button 40 by 18, so a button that kept the item's size
    // would be caught by the checks below.
    SetRect(&m_item->ItemRect, 5, 5, 85, 27);

    const Log_t log = Run(42);
    EXPECT_EQ((Log_t{"button WM_LBUTTONDOWN"}), log);
    EXPECT_EQ(taskbar, GetParent(button));
    RECT rect;
    GetWindowRect(button, &rect);
    EXPECT_EQ(40, rect.right - rect.left);
    EXPECT_EQ(18, rect.bottom - rect.top);
    WNDCLASSA info;
    // The lookup has to fail: the temporary host window's class must be unregistered again once
    // the command is over.
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(NULL), LV_START_MENU_HOST_CLASS, &info));
    // Without a taskbar nothing is borrowed.
    g_taskbar = NULL;
    EXPECT_TRUE(Run(42).empty());
}

TEST_F(StandardCommandTest, CloseThisBarGivesBackTheBarsReference)
{
    // The extra reference is the one command 30 gives back. It keeps the bar alive, so that
    // RefCount can still be read afterwards.
    m_bar->AddRef();
    const int refs = m_bar->RefCount;
    Run(30);
    EXPECT_EQ(refs - 1, m_bar->RefCount);
}

TEST_F(StandardCommandTest, NewFolderIsMadeOnTheDesktop)
{
    char desktop[MAX_PATH] = "";
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, desktop, CSIDL_DESKTOPDIRECTORY, TRUE));
    const std::string folder = std::string(desktop) + "\\New Folder";
    // Remembered so that a folder that was already on the desktop is not removed at the end.
    const bool existed = GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
    Run(2);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
    if (!existed)
        RemoveDirectoryA(folder.c_str());
}

// --- Clicks, the simple popup menu, states ----------------------------------------------------

namespace {

// What the replacement menu was called with, plus one input: choose is the identifier to act as
// picked, and 0 means the menu was dismissed.
struct CMenuSeen {
    UINT flags = 0;
    POINT at = {0, 0};
    HWND owner = NULL;
    UINT choose = 0;
    int calls = 0;
};
// Points to an object on the test's stack. It must be set before ChooseFromMenu is installed,
// which uses it without a check, and cleared before that object goes.
CMenuSeen* g_menu = nullptr;

UINT ChooseFromMenu(HMENU, UINT flags, int x, int y, HWND owner)
{
    g_menu->calls++;
    g_menu->flags = flags;
    g_menu->at = POINT{x, y};
    g_menu->owner = owner;
    // As the real menu does without TPM_RETURNCMD: the choice arrives as WM_COMMAND.
    if (g_menu->choose)
        PostMessageA(owner, WM_COMMAND, g_menu->choose, 0);
    // The choice, if there is one, travels only in the posted message, so the result carries
    // nothing.
    return 0;
}

}  // namespace

TEST_F(StandardCommandTest, ClickRunsTheItemsCommandUnlessDisabledOrASeparator)
{
    // These tests go through OnClick, not Run, so they clear the log and pump messages themselves.
    m_item->Action = 3;
    m_item->ActionClass = 4;
    m_log.clear();
    m_item->OnClick();
    lvtest::PumpFor(30);
    EXPECT_EQ((Log_t{"owner CallRunDialog"}), m_log);
    m_item->Disabled = 1;
    m_log.clear();
    m_item->OnDblClick();
    // Pumping matters even though nothing is expected: a message posted by mistake would otherwise
    // arrive unseen.
    lvtest::PumpFor(30);
    EXPECT_TRUE(m_log.empty());
    m_item->Disabled = 0;
    m_item->Separator = 1;
    m_item->OnClick();
    lvtest::PumpFor(30);
    EXPECT_TRUE(m_log.empty());
    m_item->Separator = 0;
    // A double click is a click.
    m_item->OnDblClick();
    lvtest::PumpFor(30);
    EXPECT_EQ((Log_t{"owner CallRunDialog"}), m_log);
}

TEST_F(StandardCommandTest, SimplePopupMenuOpensBesideTheItemAndRunsTheChosenAction)
{
    CMenuSeen seen;
    g_menu = &seen;
    g_SectionInputSeams.TrackMenu = ChooseFromMenu;
    SetWindowPos(m_bar->Window, NULL, 100, 120, 120, 60, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetRect(&m_item->ItemRect, 5, 7, 85, 27);
    m_item->ActionClass = 4;
    // Without entries, or with another action, there is no menu.
    m_item->Action = 1;
    EXPECT_EQ(0, m_item->TrackPopupMenu(0));
    // The entry's identifier is the number of the action it runs. The menu now has something to
    // show, so the next refusal can only come from Action being 2.
    AppendMenuA(m_item->PopupMenu, MF_STRING, 3, "Run...");
    m_item->Action = 2;
    EXPECT_EQ(0, m_item->TrackPopupMenu(0));
    EXPECT_EQ(0, seen.calls);

    m_item->Action = 1;
    seen.choose = 3;
    // On a vertical bar the menu opens at the item's right edge, level with its top. With the bar
    // at 100,120 and the item at 5,7 to 85,27, that is 185,127.
    m_bar->DisplayVertically = 1;
    m_log.clear();
    EXPECT_EQ(1, m_item->TrackPopupMenu(0));
    EXPECT_EQ(0u, seen.flags);
    EXPECT_EQ(m_bar->Window, seen.owner);
    RECT bar;
    GetWindowRect(m_bar->Window, &bar);
    EXPECT_EQ(bar.left + 85, seen.at.x);
    EXPECT_EQ(bar.top + 7, seen.at.y);
    // The posted choice first reaches the bar's window, which runs action 3, and that in turn
    // notifies the owner; hence the wait.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !m_log.empty(); }));
    EXPECT_EQ((Log_t{"owner CallRunDialog"}), m_log);
    EXPECT_EQ(nullptr, m_bar->TrackedItem);

    // A control's notice that reaches the bar runs nothing, whatever its identifier.
    m_log.clear();
    // For a real menu choice lParam is 0. The second message has the same wParam as one, so only
    // its window handle in lParam shows that it comes from a control.
    SendMessageA(m_bar->Window, WM_COMMAND, MAKEWPARAM(3, EN_CHANGE), (LPARAM)m_owner);
    SendMessageA(m_bar->Window, WM_COMMAND, 3, (LPARAM)m_owner);
    lvtest::PumpFor(30);
    EXPECT_TRUE(m_log.empty());

    // A horizontal bar opens it below the item.
    m_bar->DisplayVertically = 0;
    seen.choose = 0;
    m_item->TrackPopupMenu(0);
    // Here the menu starts at the item's left edge and bottom, which for the same bar position is
    // 105,147.
    EXPECT_EQ(bar.left + 5, seen.at.x);
    EXPECT_EQ(bar.top + 27, seen.at.y);
    // Put back before seen goes out of scope, as the replacement would otherwise write through a
    // dead pointer.
    g_SectionInputSeams = g_DefaultSectionInputSeams;
    g_menu = nullptr;
}

TEST_F(StandardCommandTest, StateRulesKeepTheKeyboardItemSelected)
{
    m_item->SetState(ITEM_STATE_MOUSEOVER, 0);
    EXPECT_EQ(ITEM_STATE_MOUSEOVER, m_item->State);
    // Text only: the state stays.
    m_item->SetState(ITEM_STATE_CLICKED, 1);
    EXPECT_EQ(ITEM_STATE_MOUSEOVER, m_item->State);

    // While the bar names this item as its keyboard item, both normal and mouse-over requests end
    // as selected. Once the pointer is cleared, the normal state is accepted again.
    m_bar->KeyboardItem = m_item;
    m_item->SetState(ITEM_STATE_NORMAL, 0);
    EXPECT_EQ(ITEM_STATE_SELECTED, m_item->State);
    m_item->SetState(ITEM_STATE_MOUSEOVER, 0);
    EXPECT_EQ(ITEM_STATE_SELECTED, m_item->State);
    m_bar->KeyboardItem = NULL;
    m_item->SetState(ITEM_STATE_NORMAL, 0);
    EXPECT_EQ(ITEM_STATE_NORMAL, m_item->State);

    // The time-filtering item shows the filter switched off as selected.
    const int filtering = GetDisableSystrayTimeFiltering();
    // Action 41 in class 2 makes the item a display of the global filter switch: a request for the
    // normal state gives selected while the switch is 1 and normal while it is 0.
    m_item->Action = 41;
    m_item->ActionClass = 2;
    SetDisableSystrayTimeFiltering(1);
    m_item->SetState(ITEM_STATE_NORMAL, 0);
    EXPECT_EQ(ITEM_STATE_SELECTED, m_item->State);
    SetDisableSystrayTimeFiltering(0);
    m_item->SetState(ITEM_STATE_NORMAL, 0);
    EXPECT_EQ(ITEM_STATE_NORMAL, m_item->State);
    SetDisableSystrayTimeFiltering(filtering);
}

TEST_F(StandardCommandTest, PostedStateChangesOutsideTheFourStatesAreRefused)
{
    const UINT wait = RegisterWindowMessageA(BARSTR_WAITFORSTATECHANGE);
    // The rows depend on their order, because a refused value leaves the state of the row before.
    // Only 6 to 9 are accepted, with 5 and 10 as the nearest misses. 0x10008 has 8 in its low
    // word, so it would get through if the value were cut to 16 bits before the check.
    const struct {
        LPARAM state;
        int expected;
    } rows[] = {{7, 7}, {5, 7}, {10, 7}, {-1, 7}, {0x10008, 7}, {9, 9}, {6, 6}, {8, 8}};
    for (const auto& row : rows) {
        SendMessageA(m_bar->Window, wait, (WPARAM)m_item, row.state);
        EXPECT_EQ(row.expected, m_item->State) << "posted state " << row.state;
    }
    // Another item's notice is not this item's.
    SendMessageA(m_bar->Window, wait, (WPARAM)m_bar, 9);
    EXPECT_EQ(8, m_item->State);
}

TEST_F(StandardCommandTest, CopyFromABareItemKeepsARealItemReal)
{
    CVarnelMenuItem* real = new CVarnelMenuItem(m_bar, m_section, "real");
    m_section->InsertItem(-1, real);
    // The cast picks the constructor for a bare item, one without a bar or section.
    CVarnelMenuItem bare((void*)0);
    ASSERT_EQ(1, bare.Bare);
    // Copy fills its argument, so each check looks at the item passed in: whichever way the
    // content goes, the Bare mark stays with its own item.
    real->Copy(&bare, 0);
    EXPECT_EQ(1, bare.Bare);
    bare.Copy(real, 0);
    EXPECT_EQ(0, real->Bare);

    // A real item copied from the scratch item still lets go of its hot key and its bar.
    real->vkHotkey = VK_F8;
    real->vkHotkeyModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
    real->UpdateHotkey(0);
    // If the key had not been registered, the check at the end that it is free again would prove
    // nothing.
    ASSERT_NE(0, real->HotkeyId);
    m_bar->KeyboardItem = real;
    m_bar->HoverDelayItem = real;
    // Afterwards real must not be used again, and the bar's two pointers to it have to be null.
    m_section->RemoveItem(real, 1);
    EXPECT_EQ(nullptr, m_bar->KeyboardItem);
    EXPECT_EQ(nullptr, m_bar->HoverDelayItem);
    // Windows refuses a combination that is already registered, so success here shows that the
    // item released it. The registration is undone at once to leave the key free.
    EXPECT_TRUE(RegisterHotKey(NULL, 0x7002, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F8));
    UnregisterHotKey(NULL, 0x7002);
}
