#pragma once
// Hiding and showing Explorer's taskbar. On Windows XP the shell's appbar state messages do it;
// earlier systems have the taskbar's own Properties dialog opened, driven invisibly and
// confirmed. The earlier settings are kept as properties on the taskbar window, where a later
// process (the crash recovery) finds them. The requests decide when: a theme's wish to hide the
// taskbar is carried out only while at least one bar exists.
#include <windows.h>

// --- Doing it -----------------------------------------------------------------------------------
int HideTaskbar();
// Sets "LVHideCount" to 1 first, then shows.
int ShowTaskbar();
// 0 without the taskbar window, else 1 once the sequence ended.
int SetTaskbarVisible(int show);
// The instance the Properties-dialog driver window is made with; 0 for a null instance.
int SetTaskbarHelperInstance(HINSTANCE instance);
// Lowers the foreground lock time-out to 0 for the session (1 when it did, 0 when lowered
// already); the other call puts it back (1 when it did).
int UnlockForegroundTimeout();
int RestoreForegroundTimeout();
// One step of the Properties-dialog method (the timer procedure's shape).
void CALLBACK TaskbarPropertiesStep(HWND window, UINT message, UINT_PTR timerId, DWORD time);
// The longest the Properties-dialog method tries (0 restores 70 s), and the steps the last run
// took; for tests.
void SetTaskbarPropertiesDeadline(DWORD ms);
int GetTaskbarPropertiesStepCount();

// --- When to do it ------------------------------------------------------------------------------
int IsTaskbarHidden();
// Records the request (hide 0 or 1) and applies it now (with now, on XP or while the program
// closes) or when the main window handles "HideTaskbarInternal". Returns the recorded request.
int SetTaskbarHidden(int hide, int now);
int ApplyTaskbarHiding();
// While the taskbar is to be hidden, asks the main window to look at the bars again.
void RequestHiddenTaskbarUpdate();
// The main window's handling of that request: hidden while a bar exists, shown while none does.
void UpdateHiddenTaskbar();
void NotifyTrayServer();
int RefreshTrayServer();
// Forgets the request and the applied state; for tests.
void ResetTaskbarHidingState();
