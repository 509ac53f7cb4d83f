#pragma once
// After a crash the taskbar must not stay hidden: the crash filter starts the program again with
// " -recover", which only shows the taskbar. A killed process runs no filter, so the first hide
// also starts a watcher, the program with " -recover <process id>", that waits for this process
// to end and then shows the taskbar when it is still hidden.
#include <windows.h>

// The unhandled-exception filter; lets the system's own crash handling follow.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* exception);
void InstallCrashFilter();
// Starts the program (this one, or the window's) with " -recover"; 1 when it started.
int RelaunchForRecovery(HWND window);
// Enumeration callback: tells the widget windows hosted by this process (or by a window that is
// gone) to quit.
BOOL CALLBACK PostOwnWidgetsQuit(HWND window, LPARAM param);

// Starts the watcher of this process once per process; 1 when it runs (now or before).
int StartRecoveryWatcher();
// The process id after "-recover" on the command line, 0 for a plain "-recover".
DWORD GetRecoverWatchedProcess(const char* commandLine);
// The watcher's work: waits until the process ends, then shows a taskbar that is still hidden.
// Returns 1 when it showed it.
int WatchProcessForTaskbar(DWORD processId);
// 1 when the taskbar window is there and hidden.
int IsTaskbarWindowHidden();
// Forgets that the watcher was started; for tests.
void ResetRecoveryWatcher();

// For an outside crash reporter: adds a line to its report file; 1 when written.
extern "C" __declspec(dllexport) int __cdecl NVSSaveState(const char* fileName);
