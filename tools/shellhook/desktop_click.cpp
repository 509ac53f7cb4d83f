// Right clicks on the empty desktop, reported while the program asks for them.
#include "shell_hook.h"

#include <commctrl.h>

namespace shellhook {
namespace {

const char kDesktopClickAtom[] = "LV-DeskRClk";
const char kDesktopClickMessage[] = "LV Desktop Right Click";
// Long enough for a busy Explorer, short enough to stay well inside the system's time limit
// for low-level hooks.
const UINT kHitTestTimeoutMs = 200;

// The button went down over the empty desktop and was kept from it, so its release belongs
// to us too.
bool g_downSwallowed;

typedef LPVOID(WINAPI* VirtualAllocExProc)(HANDLE, LPVOID, SIZE_T, DWORD, DWORD);
typedef BOOL(WINAPI* VirtualFreeExProc)(HANDLE, LPVOID, SIZE_T, DWORD);

UINT DesktopClickMessage()
{
    static const UINT message = RegisterWindowMessageA(kDesktopClickMessage);
    return message;
}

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

// The program keeps the atom while it wants desktop clicks; without it the click is the
// desktop's own.
bool IsReportingDesktopClicks()
{
    return RegisteredClient() && GlobalFindAtomA(kDesktopClickAtom) != 0;
}

} // namespace

LRESULT CALLBACK DesktopClickHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && (wParam == WM_RBUTTONDOWN || wParam == WM_RBUTTONUP)) {
        const MSLLHOOKSTRUCT* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        if (wParam == WM_RBUTTONDOWN) {
            g_downSwallowed = IsReportingDesktopClicks() && IsEmptyDesktopAt(info->pt);
            if (g_downSwallowed)
                return 1;
        } else if (g_downSwallowed) {
            g_downSwallowed = false;
            if (IsReportingDesktopClicks() && IsEmptyDesktopAt(info->pt))
                PostMessageA(RegisteredClient(), DesktopClickMessage(), 0, 0);
            return 1;
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

} // namespace shellhook
