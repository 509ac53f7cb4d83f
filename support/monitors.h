#pragma once
// Monitor queries that also work where the multi-monitor functions are missing, and the three
// steps of the application desktop toolbar protocol that docked bars use.
// A monitor handle of 0 always means "no monitor": the whole screen is used.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>

// Record sizes as the platform fixes them, whatever the headers' structures hold.
enum {
    MONITOR_INFO_SIZE = 40,
    MONITOR_INFO_EX_SIZE = 72,
    APPBAR_DATA_SIZE = 36,
};

// The callback message given to the shell for docked bars.
enum { WM_APPBARNOTIFY = 0x749 };

// Looks MonitorFromPoint, GetMonitorInfoA and EnumDisplayMonitors up in USER32 once.
void InitMonitorApi();
// Forgets the looked-up functions, as on a system without them (tests use it too).
void ResetMonitorApi();
int HasMonitorApi();

// The monitor holding the point, or the primary monitor for a point outside all; 0 without
// MonitorFromPoint.
HMONITOR MonitorFromPointSafe(int x, int y);
// GetMonitorInfoA; a record size of 0 becomes 40. 0 for a null record or without the function.
int GetMonitorInfoSafe(HMONITOR monitor, MONITORINFO* info);
// While one lives, each monitor is asked for its information once and the answers are kept: a
// path that places several windows in one go (the desktop menu) asks many times, and under Wine
// each ask is a round trip to the server. Nothing in such a path changes the monitors.
class CMonitorInfoScope {
public:
    CMonitorInfoScope();
    ~CMonitorInfoScope();
    CMonitorInfoScope(const CMonitorInfoScope&) = delete;
    CMonitorInfoScope& operator=(const CMonitorInfoScope&) = delete;
};
// Width (index 0) or height (index 1) of the monitor; GetSystemMetrics otherwise.
int GetMonitorMetrics(HMONITOR monitor, int index);
// Top-left corner of the monitor; (0, 0) when there is none or it cannot be read.
void GetMonitorOrigin(HMONITOR monitor, POINT* origin);
// The monitor's work area relative to the monitor's top-left corner, the way bar positions are
// kept: a taskbar along the top or left edge keeps its room (the area starts after it).
void GetMonitorWorkArea(HMONITOR monitor, RECT* area);
// The rule behind GetMonitorWorkArea: the work rectangle moved by the monitor's origin.
void WorkAreaRelativeToMonitor(const RECT* monitorRect, const RECT* workRect, RECT* area);
// The monitor whose device name equals name ignoring case, or 0.
HMONITOR FindMonitorByName(const char* name);
BOOL CALLBACK FindMonitorByNameProc(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM param);
// The device name of the monitor (empty for 0 or when unreadable); 1 when one was found.
int GetMonitorDeviceName(HMONITOR monitor, char* name, size_t size);

// ABM_NEW (on) or ABM_REMOVE (off) for the window. 1 on success, 0 when the shell refused.
int AppBarRegister(HWND window, int on);
// Negotiates the rectangle for the edge (ABE_LEFT .. ABE_BOTTOM) with the shell, keeping the
// bar's thickness; the final rectangle is left in record->rc. Returns 1.
int AppBarSetPos(int edge, const RECT* rect, APPBARDATA* record);
// The shell's own step: ABM_QUERYPOS or ABM_SETPOS on the record.
typedef UINT_PTR(WINAPI* AppBarMessageFn)(DWORD message, APPBARDATA* record);
// Replaces SHAppBarMessage for tests; NULL restores it.
void SetAppBarMessageFunction(AppBarMessageFn fn);
// A callback of the shell for a docked bar: 1 for ABN_POSCHANGED (the caller re-applies the
// bar's position); ABN_STATECHANGE makes the window topmost and gives 0; anything else 0.
int HandleAppBarNotify(HWND window, WPARAM code, LPARAM lParam, APPBARDATA* record);
