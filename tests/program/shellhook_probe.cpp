// Drives ShellHook.dll from inside a Wine desktop: registers a window of its own, then, step by
// step, reports what reaches that window when the test script right-clicks the empty desktop or
// presses the Windows key, with and without the atoms that ask for them.
//
// Usage: shellhook_probe <result file> <deadline in ms per step>
// For each step the result file gets "ready <step>", then, once the script acted, one line
// "<step> seen=<input went by> clicks=<n> winkeys=<n> masked=<Windows key let up behind a mask>".
#include "test_support/test_env.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char kDesktopClickAtom[] = "LV-DeskRClk";
const char kWinKeyAtom[] = "Lunavex-RespondToWinKey";
const char kDesktopClickMessage[] = "LV Desktop Right Click";
const UINT WM_SHELLHOOK_WINKEY = 0x2A80;

enum Input { RightClick, WinKey };
struct Step {
    const char* name;
    const char* atom; // the one atom present during the step, or none
    Input input;
    bool reported;    // whether the component should tell the window
};
const Step kSteps[] = {
    { "click-without-atom", NULL, RightClick, false },
    { "click-with-atom", kDesktopClickAtom, RightClick, true },
    { "winkey-without-atom", kDesktopClickAtom, WinKey, false },
    { "winkey-with-atom", kWinKeyAtom, WinKey, true },
    { "wincombo-with-atom", kWinKeyAtom, WinKey, false },
};

UINT g_desktopClickMessage;
int g_desktopClicks;
int g_winKeys;
bool g_inputSeen;
bool g_masked;
std::string g_resultPath;

void Report(const char* line)
{
    FILE* f = fopen(g_resultPath.c_str(), "ab");
    if (f) {
        fprintf(f, "%s\n", line);
        fclose(f);
    }
}

LRESULT CALLBACK ProbeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_desktopClickMessage && g_desktopClickMessage) {
        ++g_desktopClicks;
        return 0;
    }
    if (message == WM_SHELLHOOK_WINKEY) {
        ++g_winKeys;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The watches are installed after the component's hooks, so they are called first; once the rest
// of the chain has returned, the component has seen the input and posted whatever it posts.
LRESULT CALLBACK MouseWatchProc(int code, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallNextHookEx(NULL, code, wParam, lParam);
    if (code == HC_ACTION && wParam == WM_RBUTTONUP)
        g_inputSeen = true;
    return result;
}

LRESULT CALLBACK KeyboardWatchProc(int code, WPARAM wParam, LPARAM lParam)
{
    const KBDLLHOOKSTRUCT* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    bool winKeyUp = code == HC_ACTION && (wParam == WM_KEYUP || wParam == WM_SYSKEYUP) &&
                    (info->vkCode == VK_LWIN || info->vkCode == VK_RWIN);
    bool injected = code == HC_ACTION && (info->flags & LLKHF_INJECTED) != 0;
    LRESULT result = CallNextHookEx(NULL, code, wParam, lParam);
    if (winKeyUp && !injected)
        g_inputSeen = true;
    else if (winKeyUp)
        g_masked = true; // the component let the key up itself, after its mask key
    return result;
}

void RemoveAtom(const char* name)
{
    ATOM atom;
    while ((atom = GlobalFindAtomA(name)) != 0)
        GlobalDeleteAtom(atom);
}

void RemoveAtoms()
{
    RemoveAtom(kDesktopClickAtom);
    RemoveAtom(kWinKeyAtom);
}

void RunStep(const Step& step, DWORD deadline)
{
    RemoveAtoms();
    if (step.atom)
        GlobalAddAtomA(step.atom);
    g_desktopClicks = g_winKeys = 0;
    g_inputSeen = g_masked = false;

    char line[200];
    _snprintf(line, sizeof(line), "ready %s", step.name);
    line[sizeof(line) - 1] = 0;
    Report(line);
    if (step.reported && step.input == RightClick)
        lvtest::PumpUntil([] { return g_desktopClicks > 0; }, deadline);
    else if (step.reported)
        lvtest::PumpUntil([] { return g_winKeys > 0 && g_masked; }, deadline);
    else
        lvtest::PumpUntil([] { return g_inputSeen; }, deadline);
    // Whatever the input caused is in the queue by now.
    lvtest::PumpFor(0);
    _snprintf(line, sizeof(line), "%s seen=%d clicks=%d winkeys=%d masked=%d", step.name,
              g_inputSeen ? 1 : 0, g_desktopClicks, g_winKeys, g_masked ? 1 : 0);
    line[sizeof(line) - 1] = 0;
    Report(line);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    g_resultPath = argv[1];
    DWORD deadline = static_cast<DWORD>(strtoul(argv[2], NULL, 10));
    g_desktopClickMessage = RegisterWindowMessageA(kDesktopClickMessage);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProbeWndProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "ShellHookProbe";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);

    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = length && length < MAX_PATH ? strrchr(path, '\\') : NULL;
    if (!window || !slash) {
        Report("error no window");
        return 1;
    }
    std::string dllPath(path, slash + 1);
    dllPath += "ShellHook.dll";
    HMODULE library = LoadLibraryA(dllPath.c_str());
    typedef BOOL(WINAPI * RegisterProc)(HWND, int);
    RegisterProc registerClient =
        library ? reinterpret_cast<RegisterProc>(reinterpret_cast<void*>(GetProcAddress(library, "HooksRegisterClient"))) : NULL;
    if (!registerClient || !registerClient(window, 1)) {
        Report("error no hook");
        return 1;
    }
    HHOOK mouseWatch = SetWindowsHookExA(WH_MOUSE_LL, MouseWatchProc, GetModuleHandleA(NULL), 0);
    HHOOK keyboardWatch = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardWatchProc, GetModuleHandleA(NULL), 0);
    if (!mouseWatch || !keyboardWatch) {
        Report("error no watch");
        return 1;
    }

    for (const Step& step : kSteps)
        RunStep(step, deadline);

    RemoveAtoms();
    UnhookWindowsHookEx(keyboardWatch);
    UnhookWindowsHookEx(mouseWatch);
    registerClient(window, 0);
    FreeLibrary(library);
    DestroyWindow(window);
    Report("done");
    return 0;
}
