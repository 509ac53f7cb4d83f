/*
 * Sets up and takes down the main window's monitor: a window property that leads to the object, a
 * timer that refreshes the desktop view's handle, and the registration with the hook component.
 * The timer procedure gets no object pointer, so it goes through g_currentMonitor, which the
 * constructor sets and the destructor clears. The view handle lands in TaskListWindows[2], where
 * GetCommandTargetWindow picks it up.
 */
#include "app/stats_monitor.h"

#include "app/app_services.h"

#include "app/app_messages.h"

#include "support/os_version.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

namespace {

typedef BOOL(WINAPI* HooksRegisterClientProc)(HWND window, int registering);

CStatsMonitor* g_currentMonitor;

void CALLBACK StatsMonitorTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_currentMonitor)
        g_currentMonitor->FindDesktopView();
}

HooksRegisterClientProc GetRegisterClient(HMODULE library)
{
    return reinterpret_cast<HooksRegisterClientProc>(
        reinterpret_cast<void*>(GetProcAddress(library, "HooksRegisterClient")));
}

// The component is taken only from the program's own folder: a copy found on the search path
// could be anyone's.
HMODULE LoadShellHookLibrary()
{
    char path[MAX_PATH];
    if (!GetModuleDirectory(path) || !SafeAppend(path, LV_SHELLHOOK_DLL))
        return NULL;
    // With this flag the search for the DLLs the component itself needs starts in the component's
    // folder.
    return LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace

CStatsMonitor::CStatsMonitor(HWND mainWindow)
{
    SafeCopy(Name, "Velmora");
    if (!mainWindow)
        return;
    MainWindow = mainWindow;
    MainThreadId = GetWindowThreadProcessId(mainWindow, NULL);
    SetPropA(mainWindow, LV_STATSMONITOR_PROP, reinterpret_cast<HANDLE>(this));
    g_currentMonitor = this;
    SetTimer(mainWindow, STATSMONITOR_TIMER_ID, STATSMONITOR_TIMER_MS, StatsMonitorTimerProc);
    int osClass = GetOSVersionClass();
    IsWindows2000OrLater = osClass == OS_CLASS_WIN2000 || osClass == OS_CLASS_XP;
    WidgetDesktop = FindWindowA("FLDesk", NULL);

    // Without the component the monitor still runs; the main window just hears nothing.
    HookLibrary = LoadShellHookLibrary();
    HooksRegisterClientProc registerClient = HookLibrary ? GetRegisterClient(HookLibrary) : NULL;
    if (registerClient)
        registerClient(mainWindow, 1);
}

CStatsMonitor::~CStatsMonitor()
{
    // A monitor made with a null window set nothing up, so there is nothing to undo.
    if (!MainWindow)
        return;
    // Removed only while it still points here, so a property another monitor has set since then
    // stays.
    if (GetPropA(MainWindow, LV_STATSMONITOR_PROP) == reinterpret_cast<HANDLE>(this))
        RemovePropA(MainWindow, LV_STATSMONITOR_PROP);
    GlobalDeleteAtomAll(LV_WINTAB_ATOM);
    KillTimer(MainWindow, STATSMONITOR_TIMER_ID);
    if (g_currentMonitor == this)
        g_currentMonitor = NULL;
    if (HookLibrary) {
        // The constructor keeps only the library handle, so the function is looked up again. It
        // lives in the library and must be called before FreeLibrary.
        HooksRegisterClientProc registerClient = GetRegisterClient(HookLibrary);
        if (registerClient)
            registerClient(MainWindow, 0);
        FreeLibrary(HookLibrary);
        HookLibrary = NULL;
    }
}

HWND CStatsMonitor::FindDesktopView()
{
    HWND progman = FindWindowA("Progman", "Program Manager");
    HWND view = progman ? GetWindow(progman, GW_CHILD) : NULL;
    if (view)
        TaskListWindows[2] = view;
    return view;
}

HWND GetCommandTargetWindow(CStatsMonitor* monitor)
{
    HWND target = monitor ? monitor->TaskListWindows[2] : NULL;
    // FindDesktopView leaves the old handle in place when it finds no view, so the slot can name a
    // window that is gone.
    return target && IsWindow(target) ? target : NULL;
}

void TellStatsMonitorBarsChanged(CStatsMonitor* monitor)
{
    if (monitor)
        monitor->OnBarsChanged();
}

void CStatsMonitor::OnBarsChanged()
{
}

void SetWinTabEnabled(int on)
{
    if (on)
        GlobalAddAtomA(LV_WINTAB_ATOM);
    else
        GlobalDeleteAtomAll(LV_WINTAB_ATOM);
}

int IsEndExplorerHookMessage(UINT message, WPARAM, LPARAM)
{
    // Registered once per process. The registration gives 0 when it fails, and without the test
    // for 0 a WM_NULL message would then match.
    static const UINT endExplorerHook = RegisterWindowMessageA(LVSTR_ENDEXPLORERHOOK);
    return endExplorerHook != 0 && message == endExplorerHook ? 1 : 0;
}
