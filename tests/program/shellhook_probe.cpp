// Drives ShellHook.dll from inside a Wine desktop: registers a window of its own, then reports
// whether the right clicks that the test script makes on the empty desktop reach that window,
// first without the atom that asks for them, then with it.
//
// Usage: shellhook_probe <result file> <deadline in ms per step>
// The result file gets one line per step; the script waits for each line before it clicks.
#include "test_support/test_env.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char kDesktopClickAtom[] = "LV-DeskRClk";
const char kDesktopClickMessage[] = "LV Desktop Right Click";

UINT g_desktopClickMessage;
int g_desktopClicks;
bool g_releaseSeen;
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
    return DefWindowProcA(window, message, wParam, lParam);
}

// Installed after the component's hook, so it is called first; once the rest of the chain has
// returned, the component has seen the release and posted whatever it posts.
LRESULT CALLBACK ReleaseWatchProc(int code, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallNextHookEx(NULL, code, wParam, lParam);
    if (code == HC_ACTION && wParam == WM_RBUTTONUP)
        g_releaseSeen = true;
    return result;
}

void RemoveAtom()
{
    ATOM atom;
    while ((atom = GlobalFindAtomA(kDesktopClickAtom)) != 0)
        GlobalDeleteAtom(atom);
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
    HHOOK watch = SetWindowsHookExA(WH_MOUSE_LL, ReleaseWatchProc, GetModuleHandleA(NULL), 0);
    if (!watch) {
        Report("error no watch");
        return 1;
    }
    RemoveAtom();

    char line[128];
    Report("ready without-atom");
    bool seen = lvtest::PumpUntil([] { return g_releaseSeen; }, deadline);
    lvtest::PumpFor(0);
    _snprintf(line, sizeof(line), "without-atom seen=%d clicks=%d", seen ? 1 : 0, g_desktopClicks);
    line[sizeof(line) - 1] = 0;
    Report(line);

    g_desktopClicks = 0;
    g_releaseSeen = false;
    GlobalAddAtomA(kDesktopClickAtom);
    Report("ready with-atom");
    bool arrived = lvtest::PumpUntil([] { return g_desktopClicks > 0; }, deadline);
    _snprintf(line, sizeof(line), "with-atom seen=%d clicks=%d", arrived ? 1 : 0, g_desktopClicks);
    line[sizeof(line) - 1] = 0;
    Report(line);

    RemoveAtom();
    UnhookWindowsHookEx(watch);
    registerClient(window, 0);
    FreeLibrary(library);
    DestroyWindow(window);
    Report("done");
    return 0;
}
