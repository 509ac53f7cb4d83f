#pragma once
// The shell-hook client: loads the shell-hook component beside the program and registers the
// main window with it, so that desktop right-clicks, the Windows key and window events reach the
// main window. It also keeps the window handles the task list shares, refreshed by a timer.
#include <windows.h>

// The main window holds its monitor in the property LV_STATSMONITOR_PROP (app/app_messages.h);
// bars copy the pointer from there.
class CStatsMonitor {
public:
    // With a null window only the name and text are filled: no timer, property or component.
    explicit CStatsMonitor(HWND mainWindow);
    ~CStatsMonitor();
    CStatsMonitor(const CStatsMonitor&) = delete;
    CStatsMonitor& operator=(const CStatsMonitor&) = delete;

    // The first child of Explorer's "Progman" window, kept in TaskListWindows[2]; 0 (and the
    // slot left as it was) when there is none.
    HWND FindDesktopView();
    // A docked bar moved or changed its autohide state.
    void OnBarsChanged();

    DWORD Values[2] = {};
    char Name[500] = {};
    char Text[500] = {};
    // Read and written by the taskbar section; the timer keeps the desktop's view in the third.
    HWND TaskListWindows[4] = {};
    DWORD MainThreadId = 0;
    HWND WidgetDesktop = NULL; // the widget product's "FLDesk" window found at creation
    DWORD Reserved = 0;
    HWND MainWindow = NULL;
    int IsWindows2000OrLater = 0;
    HMODULE HookLibrary = NULL; // 0 when the component is missing
};

// Adds the atom "LVWinTabEnabled" (on) or removes every instance of it (off).
void SetWinTabEnabled(int on);
// 1 for the registered message "EndExplorerHook", else 0.
int IsEndExplorerHookMessage(UINT message, WPARAM wParam, LPARAM lParam);
