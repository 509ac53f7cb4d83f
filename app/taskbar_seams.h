#pragma once
// The few outside things that taskbar hiding, crash recovery and the tray server reach: Explorer's
// taskbar, the tray server window and starting a program. Tests replace them, so that no test
// hides the session's taskbar or starts a second copy of itself.
#include <windows.h>

struct TASKBARSEAMS {
    HWND (*FindTaskbar)();                                     // Explorer's taskbar, or null
    HWND (*FindTrayServer)();                                  // the maker's tray server, or null
    int (*StartProgram)(const char* path, const char* arguments); // 1 when the process started
};

// A null entry (or a null table) restores the real one.
void SetTaskbarSeams(const TASKBARSEAMS* seams);

// The window of class "Shell_TrayWnd" whose title is empty (the tray server's has a title).
HWND FindTaskbarWindow();
HWND FindTrayServerWindow();
// Starts the program with the arguments (which begin with a blank) and does not wait. Uses no
// shell: it also runs inside the crash filter, where ShellExecute can hang.
int StartProgramWithArguments(const char* path, const char* arguments);
