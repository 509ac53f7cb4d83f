// Drives Lunavex.exe from the outside for the program tests: starts it, finds its windows, plays a
// running instance for a second start, sends and posts messages and waits, always with a deadline.
// Every process it starts is ended before it returns.
//
//   lvdriver second-start   two starts leave one instance; WM_CLOSE ends it cleanly
//   lvdriver handover       a second start's command line reaches the running instance
//   lvdriver still-starting a start while another one is on its way up gives way to it
//   lvdriver close          asks a running instance to end (WM_CLOSE to its main window)
//   lvdriver options        a start and close writes no option; a dialog change survives a restart
//   lvdriver desktop-menu   "LV Desktop Right Click" shows the Desktop Menu bar at the cursor
//   lvdriver bar-requests   requests with junk pointers posted to a bar from this process change
//                           nothing; "LVHideBar_External" hides and shows the bar
//   lvdriver desktop-click <file>  inside a Wine desktop, with the script that turns its "step"
//                           lines into real input: a right click on the desktop and then the hot
//                           key's message show the Desktop Menu at the pointer; hover, the popup
//                           item's child menu and a click elsewhere are checked on the screen
//   lvdriver desktop-keys <file>   likewise with real key presses: the hot key, the arrows, Escape
//                           and a key letter work the Desktop Menu
//   lvdriver menu-editor <file>    inside a Wine desktop, with the same script: a first run and
//                           second starts show the menu editor on the Desktop Menu; real clicks and
//                           keys choose the Quick Bar, add, remove, move, copy and rename elements
//                           and close the editor as a user would; the files it wrote are read back
//   lvdriver appbar <file> <tag> <edge> <action> [<bar title>]  inside a Wine desktop: after the
//                           action (query, close-bar: WM_CLOSE to the bar, close-main: WM_CLOSE
//                           to the main window, front / front-editor: a plain window, or one
//                           marked "LVConfigDialog", in front for 2 s with the pointer moved
//                           to 400, 500) registers an appbar of its own, asks the shell
//                           for a full strip at the edge (0 left .. 3 bottom), removes itself and
//                           writes "<tag> strip l t r b bar l t r b" (the bar's window, or none)
//   lvdriver theme-walk | theme-again <file> | theme-clean   the default theme with real input
//                           (lvdriver_theme_walk.cpp)
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lvdriver_shared.h"
#include "screen_pixels.h"

namespace lvdriver {

const DWORD Deadline = 30000;
const char* MainClass = "Velmora Main";
const char* MainTitle = "Velmora";
const char* StartAtom = "Velmora Starting";

int Failures = 0;

void Check(bool ok, const std::string& what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok)
        ++Failures;
}

// The driver's own folder, where the program and its theme are.
std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, sizeof(path));
    char* slash = std::strrchr(path, '\\');
    if (slash)
        slash[1] = '\0';
    return path;
}

std::string ProgramPath() { return ProgramFolder() + "Lunavex.exe"; }

// Lunavex processes started here; each is ended on the way out.
std::vector<PROCESS_INFORMATION> Started;

HANDLE StartLunavex(const std::string& arguments, DWORD* processId)
{
    std::string commandLine = "\"" + ProgramPath() + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        Check(false, "start Lunavex.exe " + arguments);
        return NULL;
    }
    CloseHandle(process.hThread);
    Started.push_back(process);
    if (processId)
        *processId = process.dwProcessId;
    return process.hProcess;
}

void EndAllStarted()
{
    for (PROCESS_INFORMATION& process : Started) {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
        }
        CloseHandle(process.hProcess);
    }
    Started.clear();
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Waits for the process to end while answering messages sent to this process's windows.
bool WaitForExit(HANDLE process, DWORD* exitCode)
{
    DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= Deadline)
            return false;
        const DWORD left = Deadline - elapsed;
        DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, left, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) {
            PumpPending();
            GetExitCodeProcess(process, exitCode);
            return true;
        }
        if (r != WAIT_OBJECT_0 + 1)
            return false;
    }
}

struct CFindMain {
    DWORD processId;
    HWND found;
    int count;
};

BOOL CALLBACK FindMainProc(HWND window, LPARAM param)
{
    CFindMain* find = reinterpret_cast<CFindMain*>(param);
    char className[64] = "", title[64] = "";
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, title, sizeof(title));
    if (std::strcmp(className, MainClass) != 0 || std::strcmp(title, MainTitle) != 0)
        return TRUE;
    ++find->count;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // The window counts once its creation ran (it marks itself then), not from its first moment.
    if ((!find->processId || owner == find->processId) && GetPropA(window, "LVMainWindow"))
        find->found = window;
    return TRUE;
}

int CountMainWindows()
{
    CFindMain find = {0, NULL, 0};
    EnumWindows(FindMainProc, reinterpret_cast<LPARAM>(&find));
    return find.count;
}

HWND WaitForMainWindow(DWORD processId, HANDLE process)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < Deadline) {
        CFindMain find = {processId, NULL, 0};
        EnumWindows(FindMainProc, reinterpret_cast<LPARAM>(&find));
        if (find.found)
            return find.found;
        if (WaitForSingleObject(process, 50) != WAIT_TIMEOUT)
            return NULL;
    }
    return NULL;
}

int SecondStart()
{
    Check(CountMainWindows() == 0, "no instance runs before the test");
    DWORD firstId = 0;
    HANDLE first = StartLunavex("", &firstId);
    if (!first)
        return 1;
    HWND main = WaitForMainWindow(firstId, first);
    Check(main != NULL, "the first start makes its main window");
    if (!main)
        return 1;
    Check(!IsWindowVisible(main), "the main window stays hidden");
    Check((GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0, "the main window is a tool window");
    Check(GlobalFindAtomA(StartAtom) == 0, "the start atom is gone once the main window exists");
    UINT test13 = RegisterWindowMessageA("v1.3 Test");
    Check(SendMessageA(main, test13, 0, 0) == (LRESULT)(test13 + 1), "the main window answers \"v1.3 Test\"");
    UINT allowed = RegisterWindowMessageA("HideMenus - IsWndAllowed");
    Check(SendMessageA(main, allowed, (WPARAM)main, 0) == 2, "menus need not hide for Lunavex's own windows");
    Check(SendMessageA(main, allowed, (WPARAM)GetDesktopWindow(), 0) == 1, "other programs' windows hide them");

    const char* seconds[] = {"", "-themes", "Show \"Desktop Menu\""};
    for (const char* arguments : seconds) {
        DWORD exitCode = 1;
        HANDLE second = StartLunavex(arguments);
        bool ended = second && WaitForExit(second, &exitCode);
        Check(ended && exitCode == 0, std::string("a second start (") + arguments + ") hands over and ends with 0");
    }
    Check(WaitForSingleObject(first, 0) == WAIT_TIMEOUT, "the first instance keeps running");
    Check(CountMainWindows() == 1, "one main window exists");
    Check(GlobalFindAtomA(StartAtom) == 0, "no start atom is left behind");

    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    bool ended = WaitForExit(first, &exitCode);
    Check(ended && exitCode == 0, "WM_CLOSE ends the instance with 0");
    Check(!IsWindow(main), "its main window is gone");
    return 0;
}

// A window that plays the running instance and notes what a second start sends it.
struct CReceived {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;
    DWORD size;
};
std::vector<CReceived> Received;

LRESULT CALLBACK FakeMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == 0x5AD) {
        Received.push_back({message, wParam, lParam, "", 0});
        return 0;
    }
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        CReceived r = {message, wParam, 0, "", data ? data->cbData : 0};
        if (data && data->lpData && data->cbData)
            r.text.assign(static_cast<const char*>(data->lpData), data->cbData);
        r.lParam = data ? static_cast<LPARAM>(data->dwData) : -1;
        Received.push_back(r);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeFakeInstance()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FakeMainProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = MainClass;
    RegisterClassA(&wc);
    return CreateWindowExA(WS_EX_TOOLWINDOW, MainClass, MainTitle, WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                           wc.hInstance, NULL);
}

struct CHandOverCase {
    const char* arguments;
    UINT message;    // 0: nothing is sent
    WPARAM wParam;
    LPARAM lParam;
    const char* text; // for WM_COPYDATA
};

int HandOver()
{
    Check(CountMainWindows() == 0, "no instance runs before the test");
    HWND fake = MakeFakeInstance();
    Check(fake != NULL, "a stand-in running instance exists");
    if (!fake)
        return 1;
    const CHandOverCase cases[] = {
        {"", 0x5AD, 0, WM_LBUTTONDBLCLK, NULL},
        {"-startup", 0x5AD, 0, WM_LBUTTONDBLCLK, NULL},
        {"-s now", 0x5AD, 0, WM_LBUTTONDBLCLK, NULL},
        {"-themes", WM_COMMAND, 40032, 0, NULL},
        {"-startup -themes", WM_COMMAND, 40032, 0, NULL},
        {"\"C:\\My Themes\\Blue Sky.lvtheme\"", WM_COPYDATA, 0, 0, "C:\\My Themes\\Blue Sky.lvtheme"},
        {"ReloadSkin \"C:\\Skins\\a b.lvskin\"", WM_COPYDATA, 0, 0, "ReloadSkin \"C:\\Skins\\a b.lvskin\""},
        {"-recover", 0, 0, 0, NULL},
    };
    for (const CHandOverCase& c : cases) {
        Received.clear();
        std::string name = std::string("start with (") + c.arguments + ")";
        DWORD exitCode = 1;
        HANDLE process = StartLunavex(c.arguments);
        bool ended = process && WaitForExit(process, &exitCode);
        Check(ended && exitCode == 0, name + " ends with 0");
        Check(GlobalFindAtomA(StartAtom) == 0, name + " leaves no start atom");
        if (!c.message) {
            Check(Received.empty(), name + " sends nothing");
            continue;
        }
        bool one = Received.size() == 1;
        Check(one && Received[0].message == c.message && Received[0].wParam == c.wParam,
              name + " sends the expected message");
        if (!one)
            continue;
        if (c.message == WM_COPYDATA) {
            std::string expected = std::string(c.text) + std::string(2, '\0');
            Check(Received[0].text == expected && Received[0].size == expected.size() && Received[0].lParam == 0,
                  name + " sends the text with two NULs");
        } else {
            Check(Received[0].lParam == c.lParam, name + " sends the expected lParam");
        }
    }
    DestroyWindow(fake);
    return 0;
}

int StillStarting()
{
    Check(CountMainWindows() == 0, "no instance runs before the test");
    ATOM atom = GlobalAddAtomA(StartAtom);
    DWORD exitCode = 1;
    HANDLE process = StartLunavex("");
    bool ended = process && WaitForExit(process, &exitCode);
    Check(ended && exitCode == 0, "a start beside another start ends with 0");
    Check(CountMainWindows() == 0, "it makes no main window");
    Check(GlobalFindAtomA(StartAtom) == 0, "it takes the other start's atom once");
    while (GlobalFindAtomA(StartAtom))
        if (GlobalDeleteAtom(atom))
            break;
    return 0;
}

int CloseRunning()
{
    HWND main = FindWindowA(MainClass, MainTitle);
    Check(main != NULL, "an instance runs");
    if (main)
        PostMessageA(main, WM_CLOSE, 0, 0);
    return 0;
}


// --- Global options across starts ------------------------------------------------------------

const char* OptionsKey = "Software\\Norvanta\\Velmora";

std::vector<std::string> OptionValueNames()
{
    std::vector<std::string> names;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, OptionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD size = sizeof(name);
        if (RegEnumValueA(key, i, name, &size, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}

long long OptionInt(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, OptionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0, size = sizeof(value);
    LONG rc = RegQueryValueExA(key, name, NULL, NULL, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? (long long)value : -1;
}

HWND WaitForOptionsDialog(DWORD processId)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < Deadline) {
        HWND dialog = NULL;
        while ((dialog = FindWindowExA(NULL, dialog, "#32770", "General Options")) != NULL) {
            DWORD owner = 0;
            GetWindowThreadProcessId(dialog, &owner);
            // Shown only once its controls are filled in.
            if (owner == processId && IsWindowVisible(dialog))
                return dialog;
        }
        PumpPending();
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    return NULL;
}

// Starts Lunavex, waits for its main window and its options dialog (when asked for), runs the
// step and closes the program again.
template <typename Step> bool RunOnce(bool openDialog, Step step)
{
    DWORD processId = 0;
    HANDLE process = StartLunavex("", &processId);
    if (!process)
        return false;
    HWND main = WaitForMainWindow(processId, process);
    Check(main != NULL, "the program makes its main window");
    if (!main)
        return false;
    if (openDialog) {
        PostMessageA(main, WM_COMMAND, 40012, 0);
        HWND dialog = WaitForOptionsDialog(processId);
        Check(dialog != NULL, "the General Options command opens its dialog");
        if (!dialog)
            return false;
        step(dialog);
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    bool ended = WaitForExit(process, &exitCode);
    Check(ended && exitCode == 0, "the program ends cleanly");
    return ended;
}

// The lanes start with the program marked as run before, so that a start of a scenario is no
// first run (which would open the menu editor over it); a scenario that changes that puts it back.
void MarkProgramAsRunBefore()
{
    HKEY key = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, OptionsKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        return;
    const DWORD version = 200;
    RegSetValueExA(key, "LastLVVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof(version));
    RegCloseKey(key);
}

int Options()
{
    Check(CountMainWindows() == 0, "no instance runs before the test");
    RegDeleteKeyA(HKEY_CURRENT_USER, OptionsKey);

    RunOnce(false, [](HWND) {});
    std::vector<std::string> names = OptionValueNames();
    bool onlyVersion = true;
    for (const std::string& name : names)
        if (name != "LastLVVersion" && name != "LastLVPath")
            onlyVersion = false;
    Check(onlyVersion, "a start and close writes no option it did not change");
    Check(OptionInt("LastLVVersion") == 200, "the version of the program is recorded");

    RunOnce(true, [](HWND dialog) {
        SendDlgItemMessageA(dialog, 1130, BM_SETCHECK, BST_CHECKED, 0);
        SendDlgItemMessageA(dialog, 1132, BM_SETCHECK, BST_CHECKED, 0);
        SetDlgItemTextA(dialog, 1314, "9");
        SendDlgItemMessageA(dialog, 1315, CB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Check(OptionInt("bHideTrayIcon") == 1, "OK stores the tray icon option");
    Check(OptionInt("SmartMenus_Days") == 9, "OK stores the smart-menu days");

    int checked = -1;
    char number[16] = "";
    RunOnce(true, [&](HWND dialog) {
        checked = (int)SendDlgItemMessageA(dialog, 1130, BM_GETCHECK, 0, 0);
        GetDlgItemTextA(dialog, 1314, number, sizeof(number));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Check(checked == BST_CHECKED, "the tray icon option survives a restart");
    Check(std::strcmp(number, "9") == 0, "the smart-menu number survives a restart");
    RegDeleteKeyA(HKEY_CURRENT_USER, OptionsKey);
    MarkProgramAsRunBefore();
    return 0;
}

// --- The desktop menu ----------------------------------------------------------------------------

struct CFindTopWindow {
    DWORD processId; // 0: any process
    const char* classPrefix;
    const char* title;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK FindTopWindowProc(HWND window, LPARAM param)
{
    CFindTopWindow* find = reinterpret_cast<CFindTopWindow*>(param);
    char className[64] = "", title[128] = "";
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, title, sizeof(title));
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((!find->processId || owner == find->processId) &&
        std::strncmp(className, find->classPrefix, std::strlen(find->classPrefix)) == 0 &&
        std::strcmp(title, find->title) == 0 && (!find->visibleOnly || IsWindowVisible(window)))
        find->found = window;
    return find->found ? FALSE : TRUE;
}

HWND FindTopWindow(DWORD processId, const char* classPrefix, const char* title, bool visibleOnly)
{
    CFindTopWindow find = {processId, classPrefix, title, visibleOnly, NULL};
    EnumWindows(FindTopWindowProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

HWND FindBar(DWORD processId, const char* title) { return FindTopWindow(processId, "Velmora Toolbar", title, false); }

HWND FindRunDialog(DWORD processId) { return processId ? FindTopWindow(processId, "#32770", "Run", true) : NULL; }

bool WaitUntil(DWORD deadline, const std::function<bool()>& condition)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < deadline) {
        if (condition())
            return true;
        PumpPending();
        Sleep(20);
    }
    return condition();
}

bool WaitFor(const std::function<bool()>& condition) { return WaitUntil(Deadline, condition); }

int DesktopMenu()
{
    Check(CountMainWindows() == 0, "no instance runs before the test");
    DWORD processId = 0;
    HANDLE process = StartLunavex("", &processId);
    if (!process)
        return 1;
    HWND main = WaitForMainWindow(processId, process);
    Check(main != NULL, "the main window appears");
    if (!main)
        return 1;
    const UINT rightClick = RegisterWindowMessageA("LV Desktop Right Click");
    HWND menu = NULL;
    Check(WaitFor([&] { return (menu = FindBar(processId, "Desktop Menu")) != NULL; }), "the Desktop Menu bar exists");
    Check(WaitFor([] { return GlobalFindAtomA("LV-DeskRClk") != 0; }), "desktop right-clicks are asked for");
    SetCursorPos(300, 200);
    PostMessageA(main, rightClick, 0, 0);
    Check(menu && WaitFor([&] { return IsWindowVisible(menu) != FALSE; }), "the Desktop Menu is shown");
    RECT rect = {0, 0, 0, 0};
    if (menu)
        GetWindowRect(menu, &rect);
    Check(rect.left >= 290 && rect.left <= 320 && rect.top >= 190 && rect.top <= 220,
          "the Desktop Menu opens at the cursor (" + std::to_string(rect.left) + " " + std::to_string(rect.top) + ")");
    Check(menu && WaitFor([&] { return GetForegroundWindow() == menu; }), "the shown Desktop Menu is in front");
    // A second right click hides it, and nothing brings the hidden menu to the front.
    PostMessageA(main, rightClick, 0, 0);
    Check(menu && WaitFor([&] { return !IsWindowVisible(menu); }), "a second right click hides the Desktop Menu");
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    Check(GetForegroundWindow() != menu, "the hidden Desktop Menu is not in front");
    PostMessageA(main, rightClick, 0, 0);
    Check(menu && WaitFor([&] { return IsWindowVisible(menu) != FALSE; }), "a third right click shows it again");
    Check(menu && WaitFor([&] { return GetForegroundWindow() == menu; }), "the Desktop Menu shown again is in front");
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    bool ended = WaitForExit(process, &exitCode);
    Check(ended && exitCode == 0, "the program ends cleanly");
    // The menu was still open at the close: it must come back hidden at the next start.
    const std::string barFile = ProgramFolder() + "Bars\\DesktopMenu.lvbar";
    Check(GetPrivateProfileIntA("Object", "bWasHiddenOnLastCloseByPopup", 0, barFile.c_str()) == 1,
          "the open Desktop Menu is saved as closed by its popup");
    return 0;
}

void WriteLine(const std::string& path, const std::string& line)
{
    FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

// --- The desktop menu on the screen, driven by real input -------------------------------------
//
// The script beside the test runs xdotool for each "step <n> <arguments>" line written here; what
// the input did is then read back from the screen and the windows, and written as "ok ..." or
// "FAIL ..." lines. "done" ends the run.

const DWORD ScreenDeadline = 15000;
const char* ChildMenuTitle = "Programs";

RECT WindowRect(HWND window)
{
    RECT rect = {0, 0, 0, 0};
    if (window)
        GetWindowRect(window, &rect);
    return rect;
}

std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

bool IsShown(HWND window) { return window && IsWindow(window) && IsWindowVisible(window); }

// The rows of a bar's items as the screen shows them: one per line of text.
std::vector<int> ShownTextRows(HWND bar)
{
    CScreenPicture picture;
    const RECT rect = WindowRect(bar);
    if (!picture.Capture(rect))
        return std::vector<int>();
    return FindTextRows(picture, rect.left + 6, rect.right - 24);
}

class CScreenRun : public CStepLog {
public:
    CScreenRun(const std::string& result, DWORD processId, HWND main) : CStepLog(result), m_processId(processId), m_main(main) {}

    bool LoadColours(const std::string& folder)
    {
        return Note(m_hover.LoadMiddleColumn((folder + "Skins\\Slate\\item_mouseover.bmp").c_str()) &&
                        m_selected.LoadMiddleColumn((folder + "Skins\\Slate\\item_selected.bmp").c_str()),
                    "the Slate skin's item colours are read");
    }

    // One way of popping the menu up, then hover, the popup item and a click elsewhere.
    bool Round(const char* trigger, int x, int y, const char* input)
    {
        const std::string name = std::string(trigger) + ": ";
        if (!MovePointer(x, y))
            return false;
        Step(input);
        HWND menu = NULL;
        std::vector<int> rows;
        const bool shown = WaitUntil(ScreenDeadline, [&] {
            menu = FindBar(m_processId, "Desktop Menu");
            return IsShown(menu) && (rows = ShownTextRows(menu)).size() >= 3;
        });
        if (!Note(shown, name + "the Desktop Menu is shown with its items"))
            return false;
        const RECT rect = WindowRect(menu);
        Note(std::abs(rect.left - x) <= 16 && std::abs(rect.top - y) <= 16,
             name + "the Desktop Menu opens at the pointer (" + RectText(rect) + ")");
        return Hover(name, menu, rows) && OpenChild(name, menu, rows) && CloseElsewhere(name, menu);
    }

    // The Desktop Menu worked with real key presses: its hot key opens it, the arrows move the
    // selected colour with wrap-around and into the child menu and back, Escape closes it, and a
    // key letter runs its item.
    bool Keys()
    {
        if (!MovePointer(420, 520))
            return false;
        Step("key ctrl+shift+F9");
        HWND menu = NULL;
        std::vector<int> rows;
        if (!Note(WaitUntil(ScreenDeadline,
                            [&] {
                                menu = FindBar(m_processId, "Desktop Menu");
                                return IsShown(menu) && (rows = ShownTextRows(menu)).size() >= 3;
                            }),
                  "keys: the hot key shows the Desktop Menu with its items"))
            return false;
        const char* names[] = {"Programs", "Documents", "Settings"};
        struct {
            const char* key;
            int row;
        } moves[] = {{"Down", 0}, {"Down", 1}, {"Up", 0}, {"Up", 2}, {"Down", 0}};
        for (const auto& move : moves) {
            Step(std::string("key ") + move.key);
            if (!Note(WaitForSelectedRow(menu, rows, move.row), std::string("keys: ") + move.key + " selects " +
                                                                       names[move.row] + " alone"))
                return false;
        }
        Step("key Right");
        HWND child = NULL;
        std::vector<int> childRows;
        const bool opened = WaitUntil(ScreenDeadline, [&] {
            child = FindBar(m_processId, ChildMenuTitle);
            return IsShown(child) && (childRows = ShownTextRows(child)).size() >= 3;
        });
        if (!Note(opened, "keys: Right opens the child menu"))
            return false;
        const RECT bar = WindowRect(menu), side = WindowRect(child);
        Note(side.left >= bar.right - 4 && side.left <= bar.right + 12,
             "keys: the child menu lies beside the menu (" + RectText(side) + " beside " + RectText(bar) + ")");
        Note(WaitForSelectedRow(child, childRows, 0), "keys: Accessories is selected in the child menu");
        Step("key Left");
        Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(child); }), "keys: Left hides the child menu");
        Note(IsShown(menu) && WaitForSelectedRow(menu, rows, 0), "keys: Programs stays selected after Left");
        Step("key Escape");
        if (!Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(menu); }), "keys: Escape hides the menu"))
            return false;

        // A unique key letter runs its item: "Documents" opens the Run dialog.
        Step("key ctrl+shift+F9");
        if (!Note(WaitUntil(ScreenDeadline, [&] { return IsShown(menu) && ShownTextRows(menu).size() >= 3; }),
                  "keys: the hot key shows the menu again"))
            return false;
        Step("key d");
        HWND run = NULL;
        Note(WaitUntil(ScreenDeadline, [&] { return (run = FindRunDialog()) != NULL; }),
             "keys: d runs Documents and the Run dialog appears");
        Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(menu); }), "keys: the menu closes");
        if (run)
            PostMessageA(run, WM_COMMAND, IDCANCEL, 0);
        return Note(WaitUntil(ScreenDeadline, [&] { return FindRunDialog() == NULL; }), "keys: the Run dialog closes");
    }

private:
    HWND FindRunDialog() const { return lvdriver::FindRunDialog(m_processId); }
    // The row shows the selected colour and the other rows do not.
    bool WaitForSelectedRow(HWND bar, const std::vector<int>& rows, int row)
    {
        return WaitUntil(ScreenDeadline, [&] {
            for (size_t i = 0; i < rows.size(); i++) {
                int matching = 0, width = 0;
                if (RowShows(m_selected, bar, rows[i], &matching, &width) != ((int)i == row))
                    return false;
            }
            return true;
        });
    }

    // The pointer goes right of the text, where the item's own picture shows.
    int ItemX(HWND menu) const { return WindowRect(menu).right - 40; }

    bool RowShows(const CColourSet& colours, HWND menu, int y, int* matching, int* width)
    {
        CScreenPicture picture;
        const RECT rect = WindowRect(menu);
        if (!picture.Capture(rect))
            return false;
        *width = (rect.right - 8) - (rect.left + 8);
        *matching = CountMatchesInRow(picture, colours, y, rect.left + 8, rect.right - 8);
        return *matching * 2 >= *width;
    }
    bool RowShowsHover(HWND menu, int y, int* matching, int* width) { return RowShows(m_hover, menu, y, matching, width); }

    bool Hover(const std::string& name, HWND menu, const std::vector<int>& rows)
    {
        const int y = rows[1];
        int matching = 0, width = 0;
        RowShowsHover(menu, y, &matching, &width);
        Note(matching * 20 < width, name + "the second item is drawn normal before the pointer comes");
        if (!MovePointer(ItemX(menu), y))
            return false;
        const bool hovered = WaitUntil(ScreenDeadline, [&] { return RowShowsHover(menu, y, &matching, &width); });
        return Note(hovered, name + "the item under the pointer shows the hover colour (" + std::to_string(matching) +
                                 " of " + std::to_string(width) + " pixels)");
    }

    bool OpenChild(const std::string& name, HWND menu, const std::vector<int>& rows)
    {
        const int x = ItemX(menu), y = rows[0];
        if (!MovePointer(x, y))
            return false;
        HWND child = NULL;
        const bool opened = WaitUntil(ScreenDeadline, [&] {
            child = FindBar(m_processId, ChildMenuTitle);
            return IsShown(child) && ShownTextRows(child).size() >= 3;
        });
        if (!Note(opened, name + "the popup item opens its child menu with its entries"))
            return false;
        m_child = child;
        CScreenPicture picture;
        int itemTop = 0, itemBottom = 0;
        const bool selected = WaitUntil(ScreenDeadline, [&] {
            return picture.Capture(WindowRect(menu)) && FindMatchingRun(picture, m_selected, x, y, &itemTop, &itemBottom);
        });
        if (!Note(selected, name + "the popup item shows its open state"))
            return false;
        const RECT bar = WindowRect(menu), side = WindowRect(child);
        Note(side.left >= bar.right - 4 && side.left <= bar.right + 12,
             name + "the child menu lies right of the menu (" + RectText(side) + " beside " + RectText(bar) + ")");
        return Note(side.top >= itemTop - 12 && side.top <= itemTop + 2,
                    name + "the child menu opens at the item's height (top " + std::to_string(side.top) + ", item " +
                        std::to_string(itemTop) + " to " + std::to_string(itemBottom) + ")");
    }

    bool CloseElsewhere(const std::string& name, HWND menu)
    {
        const RECT rect = WindowRect(menu);
        if (!MovePointer(1100, 900))
            return false;
        Step("click 1");
        const bool closed = WaitUntil(ScreenDeadline, [&] { return !IsShown(menu) && !IsShown(m_child); });
        if (!Note(closed, name + "a click elsewhere hides the menu and its child"))
            return false;
        // The desktop under a hidden window is drawn again a moment later.
        return Note(WaitUntil(ScreenDeadline,
                              [&] {
                                  CScreenPicture picture;
                                  return picture.Capture(rect) &&
                                         FindTextRows(picture, rect.left + 6, rect.right - 24).empty();
                              }),
                    name + "the screen no longer shows the menu");
    }

    DWORD m_processId;
    HWND m_main;
    HWND m_child = NULL;
    CColourSet m_hover, m_selected;
};

// Each takes pointers in wParam or lParam; from another process they can only be junk.
const char* const PointerRequests[] = {
    "LunavexPlugin - SetItemState", "LunavexPlugin - RedrawItem", "LunavexPlugin - RefreshItemIconsBitmaps",
    "LunavexPlugin - MakePathRelative", "LunavexPlugin - MakePathAbsolute", "LunavexPlugin - ReserveCustomTimerID",
    "ShouldEnableMousehook", "CVarnelMenuObject: StartTrackingNewItemDelay", "CMenuItem w/ Popup Closing",
};

bool Answers(HWND window)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

int BarRequests()
{
    Check(CountMainWindows() == 0, "no instance runs before the test");
    DWORD processId = 0;
    HANDLE process = StartLunavex("", &processId);
    if (!process)
        return 1;
    HWND main = WaitForMainWindow(processId, process);
    HWND bar = NULL;
    Check(main && WaitFor([&] { return IsShown(bar = FindBar(processId, "Quick Bar")); }), "the toolbar is shown");
    if (!main || !bar)
        return 1;
    for (const char* name : PointerRequests) {
        const UINT message = RegisterWindowMessageA(name);
        PostMessageA(bar, message, 0x1234, 0x5678);
        PostMessageA(bar, message, 0x7FFF0000, 0x10);
        DWORD_PTR result = 0;
        SendMessageTimeoutA(bar, message, 0x1234, 0x5678, SMTO_ABORTIFHUNG, 2000, &result);
    }
    PostMessageA(bar, WM_NOTIFY, 0, 0x5678);
    // On a busy machine the posted requests may still be on their way: wait for the program to
    // take them all and answer, with the bar still shown.
    Check(WaitFor([&] { return Answers(main) && Answers(bar) && IsShown(bar); }),
          "Lunavex and the bar live on after junk pointers");
    const UINT hide = RegisterWindowMessageA("LVHideBar_External");
    PostMessageA(bar, hide, 1, 0);
    Check(WaitFor([&] { return !IsWindowVisible(bar); }), "\"LVHideBar_External\" 1 hides the bar");
    PostMessageA(bar, hide, 0, 0);
    Check(WaitFor([&] { return IsShown(bar); }), "\"LVHideBar_External\" 0 shows it again");
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    Check(WaitForExit(process, &exitCode) && exitCode == 0, "the program ends cleanly");
    return 0;
}

int DesktopClick(const std::string& result, bool keys)
{
    DWORD processId = 0;
    HANDLE process = StartLunavex("", &processId);
    if (!process) {
        WriteLine(result, "FAIL Lunavex starts");
        WriteLine(result, "done");
        return 1;
    }
    HWND main = WaitForMainWindow(processId, process);
    CScreenRun run(result, processId, main);
    const bool ready = run.Note(main && WaitFor([&] { return FindBar(processId, "Desktop Menu") != NULL; }) &&
                                    WaitFor([] { return GlobalFindAtomA("LV-DeskRClk") != 0; }),
                                "Lunavex runs with its Desktop Menu and asks for desktop right-clicks") &&
                       run.LoadColours(ProgramFolder());
    // The script gives the copied theme the desktop menu's hot key Ctrl+Shift+F9.
    if (ready && keys)
        run.Keys();
    else if (ready && run.Round("right click", 600, 300, "click 3"))
        run.Round("hot key", 420, 520, "key ctrl+shift+F9");
    if (main)
        PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    run.Note(WaitForExit(process, &exitCode) && exitCode == 0, "Lunavex ends cleanly");
    WriteLine(result, "done");
    return 0;
}

// --- Application desktop toolbars ---------------------------------------------------------------

// The strip the shell would give a new appbar at the edge, asked for across the whole edge.
RECT QueryAppBarStrip(int edge)
{
    const int W = GetSystemMetrics(SM_CXSCREEN);
    const int H = GetSystemMetrics(SM_CYSCREEN);
    const int thick = 50;
    RECT strip = {0, 0, W, H};
    switch (edge) {
    case ABE_LEFT: strip.right = thick; break;
    case ABE_TOP: strip.bottom = thick; break;
    case ABE_RIGHT: strip.left = W - thick; break;
    default: strip.top = H - thick; break;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "LunavexAppBarProbe";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "appbar probe", WS_POPUP, 0, 0, 1, 1, NULL,
                                  NULL, wc.hInstance, NULL);
    APPBARDATA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uCallbackMessage = WM_APP + 1;
    if (!window || !SHAppBarMessage(ABM_NEW, &data)) {
        if (window)
            DestroyWindow(window);
        SetRect(&strip, -1, -1, -1, -1);
        return strip;
    }
    data.uEdge = edge;
    data.rc = strip;
    SHAppBarMessage(ABM_QUERYPOS, &data);
    strip = data.rc;
    SHAppBarMessage(ABM_REMOVE, &data);
    DestroyWindow(window);
    return strip;
}

int AppBarProbe(const std::string& result, const std::string& tag, int edge, const std::string& action,
                const char* title)
{
    HWND found = title ? FindBar(0, title) : NULL;
    if (action == "close-bar" && found) {
        PostMessageA(found, WM_CLOSE, 0, 0);
        found = NULL;
    } else if (action == "close-main") {
        HWND main = FindWindowA(MainClass, MainTitle);
        if (main)
            PostMessageA(main, WM_CLOSE, 0, 0);
        found = NULL;
    }
    // A plain window of ours in front for a while (front-editor: marked as an editor window).
    HWND front = NULL;
    if (action == "front" || action == "front-editor") {
        front = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "front probe", WS_POPUP | WS_VISIBLE, 600, 600, 100, 100,
                                NULL, NULL, GetModuleHandleA(NULL), NULL);
        if (front && action == "front-editor")
            SetPropA(front, "LVConfigDialog", (HANDLE)1);
        SetForegroundWindow(front);
        // The pointer leaves the bars only once the window is in front.
        SetCursorPos(400, 500);
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 2000) {
            MSG msg;
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(20);
        }
    }
    const RECT strip = QueryAppBarStrip(edge);
    std::string bar = "none";
    RECT r;
    if (found && IsWindowVisible(found) && GetWindowRect(found, &r))
        bar = RectText(r);
    if (front) {
        RemovePropA(front, "LVConfigDialog");
        DestroyWindow(front);
    }
    WriteLine(result, tag + " strip " + RectText(strip) + " bar " + bar);
    return 0;
}


} // namespace lvdriver

using namespace lvdriver;

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::string scenario = argc > 1 ? argv[1] : "";
    int r = 1;
    if (scenario == "second-start")
        r = SecondStart();
    else if (scenario == "handover")
        r = HandOver();
    else if (scenario == "still-starting")
        r = StillStarting();
    else if (scenario == "close")
        r = CloseRunning();
    else if (scenario == "options")
        r = Options();
    else if (scenario == "desktop-menu")
        r = DesktopMenu();
    else if (scenario == "bar-requests")
        r = BarRequests();
    else if (scenario == "desktop-click" && argc > 2)
        r = DesktopClick(argv[2], false);
    else if (scenario == "desktop-keys" && argc > 2)
        r = DesktopClick(argv[2], true);
    else if (scenario == "theme-walk" && argc > 2)
        r = ThemeWalk(argv[2]);
    else if (scenario == "theme-again" && argc > 2)
        r = ThemeAgain(argv[2]);
    else if (scenario == "theme-clean")
        r = ThemeClean();
    else if (scenario == "menu-editor" && argc > 2) {
        r = MenuEditorScenario(argv[2]);
        EndAllStarted();
        MarkProgramAsRunBefore();
    }
    else if (scenario == "appbar" && argc > 5)
        r = AppBarProbe(argv[2], argv[3], std::atoi(argv[4]), argv[5], argc > 6 ? argv[6] : NULL);
    else
        std::printf("usage: lvdriver second-start | handover | still-starting | close | options | desktop-menu |\n"
                    "               bar-requests | desktop-click <result file> | desktop-keys <result file> |\n"
                    "               appbar <result file> <tag> <edge> query|close-bar|close-main|front|front-editor\n"
                    "               [<bar title>] | menu-editor <result file> | theme-walk <result file> |\n"
                    "               theme-again <result file> | theme-clean\n");
    EndAllStarted();
    return r || Failures ? 1 : 0;
}
