// ShellHook.dll: tells a registered window of right clicks on the empty desktop, of the Windows
// key pressed on its own and of windows that come, go, change their title or are activated.
//
// Low-level mouse and keyboard hooks see all input without being loaded into other processes.
// They run on a thread of their own, because such hooks are called through the message loop of
// the thread that installed them and the caller's thread may be busy; the window watch's timer
// runs in the same loop.
#include "shell_hook.h"

namespace shellhook {
namespace {

const DWORD kThreadStopTimeoutMs = 5000;

HINSTANCE g_instance;
CRITICAL_SECTION g_registerLock; // serialises registering and unregistering

// Written under g_registerLock, read by the hook thread.
HWND volatile g_client;

HANDLE g_hookThread;
DWORD g_hookThreadId;
bool g_hookInstalled;

struct HookThreadStart {
    HANDLE ready;
    HMODULE self;
};

DWORD WINAPI HookThreadProc(LPVOID param)
{
    HookThreadStart* start = static_cast<HookThreadStart*>(param);
    HMODULE self = start->self;
    MSG msg;
    PeekMessageA(&msg, NULL, WM_USER, WM_USER, PM_NOREMOVE); // the queue must exist before WM_QUIT is posted
    HHOOK mouseHook = SetWindowsHookExA(WH_MOUSE_LL, DesktopClickHookProc, g_instance, 0);
    HHOOK keyboardHook = mouseHook ? SetWindowsHookExA(WH_KEYBOARD_LL, WinKeyHookProc, g_instance, 0) : NULL;
    g_hookInstalled = keyboardHook != NULL;
    if (g_hookInstalled)
        StartWindowWatch();
    SetEvent(start->ready); // start is gone after this
    if (g_hookInstalled) {
        while (GetMessageA(&msg, NULL, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        StopWindowWatch();
    }
    if (keyboardHook)
        UnhookWindowsHookEx(keyboardHook);
    if (mouseHook)
        UnhookWindowsHookEx(mouseHook);
    // The thread holds its own reference so that the code it runs stays loaded until it ends.
    FreeLibraryAndExitThread(self, 0);
    return 0;
}

void StopHookThread()
{
    if (!g_hookThread)
        return;
    PostThreadMessageA(g_hookThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(g_hookThread, kThreadStopTimeoutMs);
    CloseHandle(g_hookThread);
    g_hookThread = NULL;
    g_hookThreadId = 0;
    g_hookInstalled = false;
}

bool StartHookThread()
{
    if (g_hookThread) {
        if (WaitForSingleObject(g_hookThread, 0) == WAIT_TIMEOUT)
            return g_hookInstalled;
        StopHookThread(); // it ended on its own: the hook could not be installed
    }
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(g_instance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    HookThreadStart start;
    start.self = LoadLibraryA(path);
    start.ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!start.self || !start.ready) {
        if (start.self)
            FreeLibrary(start.self);
        if (start.ready)
            CloseHandle(start.ready);
        return false;
    }
    g_hookInstalled = false;
    g_hookThread = CreateThread(NULL, 0, HookThreadProc, &start, 0, &g_hookThreadId);
    if (!g_hookThread) {
        FreeLibrary(start.self);
        CloseHandle(start.ready);
        return false;
    }
    HANDLE waits[2] = { start.ready, g_hookThread };
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    CloseHandle(start.ready);
    return g_hookInstalled;
}

} // namespace

HWND RegisteredClient()
{
    HWND client = g_client;
    return client && IsWindow(client) ? client : NULL;
}

} // namespace shellhook

using namespace shellhook;

// (window, 1) makes the window the one that hears of desktop clicks, the Windows key and windows;
// (window, 0) forgets it again when it is the registered one. Returns 1 on success, 0 when the
// window is not a window or the hooks could not be installed.
extern "C" BOOL WINAPI HooksRegisterClient(HWND window, int registering)
{
    BOOL ok = TRUE;
    EnterCriticalSection(&g_registerLock);
    if (registering) {
        if (!IsWindow(window)) {
            ok = FALSE;
        } else {
            g_client = window;
            ok = StartHookThread() ? TRUE : FALSE;
        }
    } else if (window && window == g_client) {
        g_client = NULL;
        StopHookThread();
    }
    LeaveCriticalSection(&g_registerLock);
    return ok;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
        InitializeCriticalSection(&g_registerLock);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&g_registerLock);
    }
    return TRUE;
}
