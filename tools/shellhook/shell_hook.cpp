// ShellHook.dll: tells a registered window of right clicks on the empty desktop.
//
// A low-level mouse hook sees every click without being loaded into other processes. It runs
// on a thread of its own, because such a hook is called through the message loop of the
// thread that installed it and the caller's thread may be busy.
#include <windows.h>
#include <commctrl.h>

namespace {

const char kDesktopClickAtom[] = "LV-DeskRClk";
const char kDesktopClickMessage[] = "LV Desktop Right Click";
// Long enough for a busy Explorer, short enough to stay well inside the system's time limit
// for low-level hooks.
const UINT kHitTestTimeoutMs = 200;
const DWORD kThreadStopTimeoutMs = 5000;

HINSTANCE g_instance;
CRITICAL_SECTION g_registerLock; // serialises registering and unregistering

// Written under g_registerLock, read by the hook thread.
HWND volatile g_client;
UINT g_desktopClickMessage;

HANDLE g_hookThread;
DWORD g_hookThreadId;
bool g_hookInstalled;

// Hook thread only: the button went down over the empty desktop and was kept from it,
// so its release belongs to us too.
bool g_downSwallowed;

typedef LPVOID(WINAPI* VirtualAllocExProc)(HANDLE, LPVOID, SIZE_T, DWORD, DWORD);
typedef BOOL(WINAPI* VirtualFreeExProc)(HANDLE, LPVOID, SIZE_T, DWORD);

// Explorer's desktop view: the "SHELLDLL_DefView" child of "Progman", or of a "WorkerW" window
// where newer Windows moves it. Both are 0 where there is no shell desktop.
void FindShellDesktop(HWND* view, HWND* list)
{
    HWND progman = FindWindowA("Progman", NULL);
    HWND found = progman ? FindWindowExA(progman, NULL, "SHELLDLL_DefView", NULL) : NULL;
    HWND worker = NULL;
    while (!found && (worker = FindWindowExA(NULL, worker, "WorkerW", NULL)) != NULL)
        found = FindWindowExA(worker, NULL, "SHELLDLL_DefView", NULL);
    *view = found;
    *list = found ? FindWindowExA(found, NULL, "SysListView32", NULL) : NULL;
}

// Whether a desktop icon lies under the screen point. The list view lives in Explorer, so the
// hit-test record has to be placed in Explorer's memory. When that cannot be done the spot
// counts as empty: the desktop menu still comes.
bool IsListViewItemAt(HWND list, POINT screenPoint)
{
    LVHITTESTINFO info = {};
    info.pt = screenPoint;
    if (!ScreenToClient(list, &info.pt))
        return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    if (processId == GetCurrentProcessId())
        return SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)) >= 0;

    static VirtualAllocExProc allocEx;
    static VirtualFreeExProc freeEx;
    static bool lookedUp;
    if (!lookedUp) {
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        allocEx = reinterpret_cast<VirtualAllocExProc>(reinterpret_cast<void*>(GetProcAddress(kernel, "VirtualAllocEx")));
        freeEx = reinterpret_cast<VirtualFreeExProc>(reinterpret_cast<void*>(GetProcAddress(kernel, "VirtualFreeEx")));
        lookedUp = true;
    }
    if (!allocEx || !freeEx)
        return false;
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return false;
    bool onItem = false;
    void* remote = allocEx(process, NULL, sizeof(info), MEM_COMMIT, PAGE_READWRITE);
    if (remote) {
        SIZE_T written = 0;
        DWORD_PTR item = static_cast<DWORD_PTR>(-1);
        if (WriteProcessMemory(process, remote, &info, sizeof(info), &written) && written == sizeof(info) &&
            SendMessageTimeoutA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(remote),
                                SMTO_ABORTIFHUNG, kHitTestTimeoutMs, &item))
            onItem = static_cast<int>(item) >= 0;
        freeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return onItem;
}

// An empty spot of the desktop: the shell's desktop list view away from its icons, the view
// itself when the icons are hidden, or, without a shell desktop (Wine's virtual desktop), the
// root desktop window.
bool IsEmptyDesktopAt(POINT pt)
{
    HWND hit = WindowFromPoint(pt);
    if (!hit)
        return false;
    HWND view, list;
    FindShellDesktop(&view, &list);
    if (view) {
        if (list && hit == list)
            return !IsListViewItemAt(list, pt);
        return hit == view;
    }
    return hit == GetDesktopWindow();
}

HWND RegisteredClient()
{
    HWND client = g_client;
    return client && IsWindow(client) ? client : NULL;
}

// The program keeps the atom while it wants desktop clicks; without it the click is the
// desktop's own.
bool IsReportingDesktopClicks()
{
    return RegisteredClient() && GlobalFindAtomA(kDesktopClickAtom) != 0;
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && (wParam == WM_RBUTTONDOWN || wParam == WM_RBUTTONUP)) {
        const MSLLHOOKSTRUCT* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        if (wParam == WM_RBUTTONDOWN) {
            g_downSwallowed = IsReportingDesktopClicks() && IsEmptyDesktopAt(info->pt);
            if (g_downSwallowed)
                return 1;
        } else if (g_downSwallowed) {
            g_downSwallowed = false;
            HWND client = RegisteredClient();
            if (client && GlobalFindAtomA(kDesktopClickAtom) != 0 && IsEmptyDesktopAt(info->pt))
                PostMessageA(client, g_desktopClickMessage, 0, 0);
            return 1;
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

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
    HHOOK hook = SetWindowsHookExA(WH_MOUSE_LL, MouseHookProc, g_instance, 0);
    g_hookInstalled = hook != NULL;
    SetEvent(start->ready); // start is gone after this
    if (hook) {
        while (GetMessageA(&msg, NULL, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        UnhookWindowsHookEx(hook);
    }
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

// (window, 1) makes the window the one that hears of desktop clicks; (window, 0) forgets it
// again when it is the registered one. Returns 1 on success, 0 when the window is not a window
// or the mouse hook could not be installed.
extern "C" BOOL WINAPI HooksRegisterClient(HWND window, int registering)
{
    BOOL ok = TRUE;
    EnterCriticalSection(&g_registerLock);
    if (registering) {
        if (!IsWindow(window)) {
            ok = FALSE;
        } else {
            if (!g_desktopClickMessage)
                g_desktopClickMessage = RegisterWindowMessageA(kDesktopClickMessage);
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
