// Times Lunavex.exe from another process, as a user meets it, for the benchmark.
//   lvtimer desktop <rounds> <file>  inside a Wine desktop: starts Lunavex.exe from this folder,
//       posts "LV Desktop Right Click" to its main window and times until the "Desktop Menu"
//       window is visible, round after round; then times a native TrackPopupMenu menu of the
//       same rows (read from its bar file) in a window of its own; then ends Lunavex.
//   lvtimer start <rounds> <file>  times starting Lunavex.exe until its "Quick Bar" is visible
//       and painted, and from WM_CLOSE until the process has ended, beside the same for
//       "lvtimer plain", a plain program of one window.
//   lvtimer plain  shows one window until it is closed.
// Results go to the file (a program inside a Wine desktop has no standard output there): one
// line "<name> <runs> <fastest ms> <mean ms>" a figure, then "done".
#include <windows.h>

#include "native_menu_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const MainClass = "Velmora Main";
const char* const DesktopMenuTitle = "Desktop Menu";
const char* const QuickBarTitle = "Quick Bar";
const char* const PlainClass = "LvTimerPlain";
const char* const PlainTitle = "LvTimer Plain";
const double WaitLimitMs = 10000;

FILE* Result = NULL;

double NowMs()
{
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Polls the condition, answering this thread's messages meanwhile; the time it took from start,
// or -1 when the limit passed first.
template <typename Condition> double WaitFor(double start, Condition condition)
{
    for (;;) {
        if (condition())
            return NowMs() - start;
        if (NowMs() - start > WaitLimitMs)
            return -1;
        PumpPending();
        SwitchToThread();
    }
}

struct CFigures {
    std::vector<double> runs;
    void Add(double ms)
    {
        if (ms >= 0)
            runs.push_back(ms);
    }
    void Write(const char* name) const
    {
        if (runs.empty()) {
            fprintf(Result, "%s 0 0 0\n", name);
        } else {
            double total = 0;
            for (double ms : runs)
                total += ms;
            fprintf(Result, "%s %d %.3f %.3f\n", name, (int)runs.size(), *std::min_element(runs.begin(), runs.end()),
                    total / runs.size());
        }
        fflush(Result);
    }
};

std::string OwnFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, sizeof(path));
    if (char* slash = strrchr(path, '\\'))
        slash[1] = '\0';
    return path;
}

HANDLE Start(const std::string& commandLine)
{
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, OwnFolder().c_str(), &startup, &process))
        return NULL;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// The process's visible top-level window of that title.
struct CFind {
    DWORD process;
    const char* title;
    HWND found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM param)
{
    CFind* find = (CFind*)param;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char title[128] = "";
    if (owner == find->process && GetWindowTextA(window, title, sizeof(title)) && !strcmp(title, find->title)) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowOf(HANDLE process, const char* title)
{
    CFind find = {GetProcessId(process), title, NULL};
    EnumWindows(FindProc, (LPARAM)&find);
    return find.found;
}

bool IsShownAndPainted(HWND window)
{
    return window && IsWindowVisible(window) && !GetUpdateRect(window, NULL, FALSE);
}

void EndAndWait(HANDLE process, HWND main)
{
    if (main)
        PostMessageA(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process, 30000) != WAIT_OBJECT_0)
        TerminateProcess(process, 99);
    CloseHandle(process);
}

// --- desktop ----------------------------------------------------------------------------------

HWND FindMenuWindow(DWORD thread)
{
    for (HWND window = FindWindowExA(NULL, NULL, "#32768", NULL); window;
         window = FindWindowExA(NULL, window, "#32768", NULL)) {
        if (IsWindowVisible(window) && GetWindowThreadProcessId(window, NULL) == thread)
            return window;
    }
    return NULL;
}

struct CNativeWatch {
    HWND owner;
    DWORD thread;
    double start;
    double visible;
};

DWORD WINAPI WatchNativeMenu(void* parameter)
{
    CNativeWatch* watch = (CNativeWatch*)parameter;
    while (!FindMenuWindow(watch->thread) && NowMs() - watch->start < WaitLimitMs)
        SwitchToThread();
    watch->visible = FindMenuWindow(watch->thread) ? NowMs() - watch->start : -1;
    PostMessageA(watch->owner, WM_APP, 0, 0);
    return 0;
}

LRESULT CALLBACK NativeOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        EndMenu();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}


void TimeNativeMenu(int rounds, CFigures* figures)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NativeOwnerProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "LvTimerNative";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                 wc.hInstance, NULL);
    HMENU menu = MakeNativeMenu(OwnFolder() + "Bars\\DesktopMenu.lvbar");
    for (int round = 0; round <= rounds; round++) {
        CNativeWatch watch = {owner, GetCurrentThreadId(), 0, -1};
        SetForegroundWindow(owner);
        watch.start = NowMs();
        HANDLE thread = CreateThread(NULL, 0, WatchNativeMenu, &watch, 0, NULL);
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 300, 200, 0, owner, NULL);
        if (thread) {
            WaitForSingleObject(thread, 10000);
            CloseHandle(thread);
        }
        PumpPending();
        if (round > 0)  // the first round warms up
            figures->Add(watch.visible);
    }
    DestroyMenu(menu);
    DestroyWindow(owner);
}

int TimeDesktop(int rounds)
{
    HANDLE process = Start("\"" + OwnFolder() + "Lunavex.exe\"");
    if (!process)
        return 1;
    const double started = NowMs();
    HWND main = NULL;
    HWND menu = NULL;
    WaitFor(started, [&] {
        main = FindWindowA(MainClass, NULL);
        menu = FindWindowOf(process, DesktopMenuTitle);
        return main && menu && FindWindowOf(process, QuickBarTitle) && IsWindowVisible(FindWindowOf(process, QuickBarTitle));
    });
    CFigures lunavex, native;
    const UINT rightClick = RegisterWindowMessageA("LV Desktop Right Click");
    if (main && menu) {
        for (int round = 0; round <= rounds; round++) {
            SetCursorPos(300, 200);
            const double start = NowMs();
            PostMessageA(main, rightClick, 0, 0);
            const double shown = WaitFor(start, [&] { return IsWindowVisible(menu) != FALSE; });
            if (round > 0)
                lunavex.Add(shown);
            // A second right click hides it again.
            PostMessageA(main, rightClick, 0, 0);
            WaitFor(NowMs(), [&] { return !IsWindowVisible(menu); });
            // No round starts before the program has answered everything of the last one.
            DWORD_PTR answer = 0;
            SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
        }
    }
    TimeNativeMenu(rounds, &native);
    lunavex.Write("lunavex");
    native.Write("native");
    EndAndWait(process, main);
    return lunavex.runs.empty() ? 1 : 0;
}

// --- start ------------------------------------------------------------------------------------

// Starts the program, waits for its window of that title to be shown and painted, closes it
// and waits for its end.
void TimeStartAndEnd(const std::string& commandLine, const char* title, const char* mainClass, CFigures* start,
                     CFigures* end)
{
    const double begun = NowMs();
    HANDLE process = Start(commandLine);
    if (!process)
        return;
    HWND window = NULL;
    const double shown = WaitFor(begun, [&] {
        window = FindWindowOf(process, title);
        return IsShownAndPainted(window);
    });
    HWND main = mainClass ? FindWindowA(mainClass, NULL) : window;
    const double closing = NowMs();
    if (main)
        PostMessageA(main, WM_CLOSE, 0, 0);
    const DWORD waited = WaitForSingleObject(process, 30000);
    const double ended = waited == WAIT_OBJECT_0 ? NowMs() - closing : -1;
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process, 99);
    CloseHandle(process);
    start->Add(shown);
    end->Add(main ? ended : -1);
}

int TimeStart(int rounds)
{
    CFigures lunavexStart, lunavexEnd, plainStart, plainEnd;
    const std::string lunavex = "\"" + OwnFolder() + "Lunavex.exe\"";
    const std::string plain = "\"" + OwnFolder() + "lvtimer.exe\" plain";
    for (int round = 0; round <= rounds; round++) {
        CFigures* figures[4] = {&lunavexStart, &lunavexEnd, &plainStart, &plainEnd};
        CFigures ignored[4];
        if (round == 0)  // the first round warms the file cache up
            for (int i = 0; i < 4; i++)
                figures[i] = &ignored[i];
        TimeStartAndEnd(plain, PlainTitle, NULL, figures[2], figures[3]);
        TimeStartAndEnd(lunavex, QuickBarTitle, MainClass, figures[0], figures[1]);
    }
    lunavexStart.Write("lunavex-start");
    lunavexEnd.Write("lunavex-end");
    plainStart.Write("plain-start");
    plainEnd.Write("plain-end");
    return lunavexStart.runs.empty() ? 1 : 0;
}

// --- plain ------------------------------------------------------------------------------------

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, (HBRUSH)GetStockObject(GRAY_BRUSH));
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunPlain()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = PlainClass;
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, PlainClass, PlainTitle, WS_POPUP, 100, 100, 200, 300, NULL, NULL,
                                  wc.hInstance, NULL);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "plain")
        return RunPlain();
    if (argc != 4 || (mode != "desktop" && mode != "start")) {
        fprintf(stderr, "usage: lvtimer desktop|start <rounds> <result file>\n       lvtimer plain\n");
        return 2;
    }
    const int rounds = std::max(1, std::min(200, atoi(argv[2])));
    Result = fopen(argv[3], "w");
    if (!Result)
        return 3;
    const int failed = mode == "desktop" ? TimeDesktop(rounds) : TimeStart(rounds);
    fprintf(Result, "done\n");
    fclose(Result);
    return failed;
}
