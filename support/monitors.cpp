/*
 * Answers questions about monitors through three USER32 functions looked up at run time, and talks
 * to the shell for docked bars. InitMonitorApi has to run first: while the pointers are null, each
 * query falls back to a whole-screen answer, to null or to 0. Sizes, origins, work areas and
 * device names all pass through GetMonitorInfoSafe, which keeps its answers in a file-wide list
 * while a CMonitorInfoScope lives. The docking functions share none of that; they send their
 * messages through one replaceable function pointer.
 */
#include "support/monitors.h"

#include "support/safe_string.h"

#include <cstring>
#include <vector>

namespace {

// These must match the USER32 declarations exactly, WINAPI included: a call through a pointer with
// another calling convention would unbalance the stack on 32-bit Windows.
typedef HMONITOR(WINAPI* MonitorFromPointFn)(POINT, DWORD);
typedef BOOL(WINAPI* GetMonitorInfoFn)(HMONITOR, MONITORINFO*);
typedef BOOL(WINAPI* EnumDisplayMonitorsFn)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);

MonitorFromPointFn g_monitorFromPoint = NULL;
GetMonitorInfoFn g_getMonitorInfo = NULL;
EnumDisplayMonitorsFn g_enumDisplayMonitors = NULL;

UINT_PTR WINAPI ShellAppBarMessage(DWORD message, APPBARDATA* record)
{
    return SHAppBarMessage(message, record);
}

// Not null at any time, since SetAppBarMessageFunction turns NULL back into ShellAppBarMessage;
// callers therefore use it without a test.
AppBarMessageFn g_appBarMessage = ShellAppBarMessage;

// The device name looked for and the monitor found, during FindMonitorByName only.
struct MonitorSearch {
    const char* name;
    HMONITOR found;
};

} // namespace

void InitMonitorApi()
{
    // GetModuleHandleA adds no reference to the library, so there is nothing to release
    // afterwards.
    HMODULE user = GetModuleHandleA("user32.dll");
    if (!user)
        return;
    g_monitorFromPoint = (MonitorFromPointFn)(void*)GetProcAddress(user, "MonitorFromPoint");
    g_getMonitorInfo = (GetMonitorInfoFn)(void*)GetProcAddress(user, "GetMonitorInfoA");
    g_enumDisplayMonitors = (EnumDisplayMonitorsFn)(void*)GetProcAddress(user, "EnumDisplayMonitors");
}

void ResetMonitorApi()
{
    g_monitorFromPoint = NULL;
    g_getMonitorInfo = NULL;
    g_enumDisplayMonitors = NULL;
}

int HasMonitorApi()
{
    return g_monitorFromPoint && g_getMonitorInfo && g_enumDisplayMonitors;
}

HMONITOR MonitorFromPointSafe(int x, int y)
{
    if (!g_monitorFromPoint)
        return NULL;
    POINT pt = {x, y};
    return g_monitorFromPoint(pt, MONITOR_DEFAULTTOPRIMARY);
}

namespace {

// One kept answer, found again by monitor and record size together. A refusal is kept too, with ok
// 0 and info left zeroed.
struct CKeptMonitorInfo {
    HMONITOR monitor;
    DWORD size;
    int ok;
    MONITORINFOEXA info;
};
// Scopes may nest: the count goes up with each, and the answers are dropped only when the
// outermost one ends.
int g_monitorScopes = 0;
std::vector<CKeptMonitorInfo> g_keptMonitorInfo;

}  // namespace

CMonitorInfoScope::CMonitorInfoScope() { g_monitorScopes++; }

CMonitorInfoScope::~CMonitorInfoScope()
{
    if (--g_monitorScopes == 0)
        g_keptMonitorInfo.clear();
}

int GetMonitorInfoSafe(HMONITOR monitor, MONITORINFO* info)
{
    if (!info || !g_getMonitorInfo)
        return 0;
    if (info->cbSize == 0)
        info->cbSize = MONITOR_INFO_SIZE;
    const DWORD size = info->cbSize;
    // A record larger than MONITORINFOEXA would overrun the kept copy in the memcpy below, so it
    // goes straight to the system, as does every request outside a scope.
    if (!g_monitorScopes || size > sizeof(MONITORINFOEXA))
        return g_getMonitorInfo(monitor, info) ? 1 : 0;
    for (const CKeptMonitorInfo& kept : g_keptMonitorInfo) {
        // The size has to match as well: an answer kept for 40 bytes has no device name, so a
        // later request for 72 bytes asks the system again.
        if (kept.monitor == monitor && kept.size == size) {
            // After a kept failure the caller's record stays as it was passed in.
            if (kept.ok)
                memcpy(info, &kept.info, size);
            return kept.ok;
        }
    }
    const int ok = g_getMonitorInfo(monitor, info) ? 1 : 0;
    CKeptMonitorInfo kept = {};
    kept.monitor = monitor;
    kept.size = size;
    kept.ok = ok;
    if (ok)
        memcpy(&kept.info, info, size);
    g_keptMonitorInfo.push_back(kept);
    return ok;
}

namespace {

// The screen is the primary monitor: while a scope keeps that monitor's information, its size
// answers SM_CXSCREEN and SM_CYSCREEN without asking the system again.
int KeptPrimaryMetrics(int index, int* value)
{
    if (!g_monitorScopes || (index != SM_CXSCREEN && index != SM_CYSCREEN))
        return 0;
    for (const CKeptMonitorInfo& kept : g_keptMonitorInfo) {
        // The flags are the last 4 of the record's first 40 bytes, so an answer of at least that
        // size has them filled. This only looks through what is already kept; with no primary
        // monitor among it the caller goes on to GetSystemMetrics.
        if (kept.ok && kept.size >= MONITOR_INFO_SIZE && (kept.info.dwFlags & MONITORINFOF_PRIMARY)) {
            const RECT& r = kept.info.rcMonitor;
            *value = index == SM_CXSCREEN ? r.right - r.left : r.bottom - r.top;
            return 1;
        }
    }
    return 0;
}

}  // namespace

int GetMonitorMetrics(HMONITOR monitor, int index)
{
    int kept = 0;
    if (!monitor && KeptPrimaryMetrics(index, &kept))
        return kept;
    // Other indexes, and a monitor that cannot be read, fall through to GetSystemMetrics. A
    // monitor spanning 1920 to 3840 gives a width of 1920, not its right edge.
    if (monitor && (index == SM_CXSCREEN || index == SM_CYSCREEN)) {
        MONITORINFO info;
        memset(&info, 0, sizeof(info));
        info.cbSize = MONITOR_INFO_SIZE;
        if (GetMonitorInfoSafe(monitor, &info)) {
            if (index == SM_CXSCREEN)
                return info.rcMonitor.right - info.rcMonitor.left;
            return info.rcMonitor.bottom - info.rcMonitor.top;
        }
    }
    return GetSystemMetrics(index);
}

void GetMonitorOrigin(HMONITOR monitor, POINT* origin)
{
    if (!origin)
        return;
    // Set before anything can fail, so that each early return leaves a usable origin.
    origin->x = 0;
    origin->y = 0;
    if (!monitor)
        return;
    MONITORINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = MONITOR_INFO_SIZE;
    if (GetMonitorInfoSafe(monitor, &info)) {
        origin->x = info.rcMonitor.left;
        origin->y = info.rcMonitor.top;
    }
}

void WorkAreaRelativeToMonitor(const RECT* monitorRect, const RECT* workRect, RECT* area)
{
    if (!monitorRect || !workRect || !area)
        return;
    // Both corners move by the same origin, so the size is unchanged: monitor (1920,0)-(3840,1080)
    // with work area (1920,40)-(3840,1080) gives (0,40)-(1920,1080). The area may be workRect
    // itself, but not monitorRect, whose left and top are still needed for the last two lines.
    area->left = workRect->left - monitorRect->left;
    area->top = workRect->top - monitorRect->top;
    area->right = workRect->right - monitorRect->left;
    area->bottom = workRect->bottom - monitorRect->top;
}

void GetMonitorWorkArea(HMONITOR monitor, RECT* area)
{
    if (!area)
        return;
    // The primary monitor starts at (0, 0), so its work area in screen coordinates is already
    // relative to it.
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, area, 0))
        SetRect(area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (!monitor)
        return;
    // From here a failed read leaves the primary monitor's work area in place as the answer.
    MONITORINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = MONITOR_INFO_SIZE;
    if (GetMonitorInfoSafe(monitor, &info))
        WorkAreaRelativeToMonitor(&info.rcMonitor, &info.rcWork, area);
}

// Called once per monitor by the enumeration, with param pointing to the MonitorSearch of
// FindMonitorByName. TRUE goes on to the next monitor, also past one that cannot be read; FALSE
// stops at the first match.
BOOL CALLBACK FindMonitorByNameProc(HMONITOR monitor, HDC, LPRECT, LPARAM param)
{
    MonitorSearch* search = (MonitorSearch*)param;
    MONITORINFOEXA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = MONITOR_INFO_EX_SIZE;
    if (!GetMonitorInfoSafe(monitor, (MONITORINFO*)&info))
        return TRUE;
    info.szDevice[sizeof(info.szDevice) - 1] = 0;
    if (lstrcmpiA(info.szDevice, search->name) == 0) {
        search->found = monitor;
        return FALSE;
    }
    return TRUE;
}

HMONITOR FindMonitorByName(const char* name)
{
    if (!name || !g_enumDisplayMonitors)
        return NULL;
    MonitorSearch search = {name, NULL};
    // The result is not tested because stopping early on a match also makes the enumeration return
    // 0; search.found tells the outcome. The callbacks run before this call returns, so a search
    // record on the stack is enough.
    g_enumDisplayMonitors(NULL, NULL, FindMonitorByNameProc, (LPARAM)&search);
    return search.found;
}

int GetMonitorDeviceName(HMONITOR monitor, char* name, size_t size)
{
    if (!name || !size)
        return 0;
    name[0] = 0;
    if (!monitor)
        return 0;
    MONITORINFOEXA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = MONITOR_INFO_EX_SIZE;
    if (!GetMonitorInfoSafe(monitor, (MONITORINFO*)&info))
        return 0;
    SafeCopyN(name, size, info.szDevice, sizeof(info.szDevice));
    return name[0] != 0;
}

int AppBarRegister(HWND window, int on)
{
    APPBARDATA record;
    memset(&record, 0, sizeof(record));
    record.cbSize = APPBAR_DATA_SIZE;
    record.hWnd = window;
    record.uCallbackMessage = WM_APPBARNOTIFY;
    return g_appBarMessage(on ? ABM_NEW : ABM_REMOVE, &record) ? 1 : 0;
}

// The caller fills record->hWnd beforehand, as it is not set here, and moves the window to
// record->rc afterwards.
int AppBarSetPos(int edge, const RECT* rect, APPBARDATA* record)
{
    if (!rect || !record)
        return 0;
    record->cbSize = APPBAR_DATA_SIZE;
    record->uEdge = (UINT)edge;
    record->rc = *rect;
    const bool across = edge == ABE_LEFT || edge == ABE_RIGHT;
    // Measured from the wanted rectangle before the query, because the shell may change
    // record->rc. For a top bar 30 high whose top the shell moves to 40, the bottom becomes 70.
    const LONG thickness = across ? rect->right - rect->left : rect->bottom - rect->top;
    g_appBarMessage(ABM_QUERYPOS, record);
    // The shell may move the edge it grants; the bar keeps its own thickness from that edge in.
    switch (edge) {
    case ABE_LEFT: record->rc.right = record->rc.left + thickness; break;
    case ABE_TOP: record->rc.bottom = record->rc.top + thickness; break;
    case ABE_RIGHT: record->rc.left = record->rc.right - thickness; break;
    case ABE_BOTTOM: record->rc.top = record->rc.bottom - thickness; break;
    }
    g_appBarMessage(ABM_SETPOS, record);
    return 1;
}

void SetAppBarMessageFunction(AppBarMessageFn fn)
{
    g_appBarMessage = fn ? fn : ShellAppBarMessage;
}

int HandleAppBarNotify(HWND window, WPARAM code, LPARAM, APPBARDATA*)
{
    switch (code) {
    case ABN_POSCHANGED:
        return 1;
    case ABN_STATECHANGE:
        // Only the stacking order changes: the zeros for place and size are ignored under these
        // flags, and the focus stays where it is.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_TOPMOST);
        return 0;
    }
    return 0;
}
