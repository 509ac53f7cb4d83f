#pragma once
// Process-wide values of the program's start, the steps of the start that are more than a call,
// and the one message loop.
#include <windows.h>

#include "app/app_services.h"

#include "state/global_state.h"

// 1 only on a first run the user started; cleared once the editor opened after the first theme load.
extern int StartedByUser;
// The modeless dialog the message loop offers keyboard messages to.
extern HWND ActiveModelessDialog;

// Message boxes of the start go through this pointer, so tests can answer them.
typedef int (WINAPI* StartupMessageBoxProc)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
extern StartupMessageBoxProc StartupMessageBox;

// In safe mode (cleanBoot non-zero) asks whether to go on; 1 to start, 0 to end.
int ConfirmSafeModeStart(int cleanBoot);

// Enumeration callback: tells a hosted widget window whose host window is gone to quit.
BOOL CALLBACK PostOrphanedWidgetsQuit(HWND window, LPARAM param);

// 1 when the switch text occurs anywhere in the command line (case-sensitive).
int HasCommandSwitch(const char* commandLine, const char* switchText);

// The text a second start hands to the running instance: leading blanks skipped, and one pair of
// enclosing quotes removed unless the text is a "ReloadSkin " command.
void PrepareHandOverText(const char* commandLine, char* text, int size);
// When an instance already runs, hands it the command line and returns 1; else 0.
int HandOverToRunningInstance(const char* commandLine);

// Registers the main window, the two bar and the helper-lines window classes; returns 1.
int RegisterWindowClasses(HINSTANCE instance);
// Creates the hidden main window, which starts every service; returns it or NULL.
HWND CreateMainWindow(HINSTANCE instance);
HICON GetSmallProgramIcon();

// Asks the shell to set up its file icons, where it offers that.
void InitFileIcons();
// Tells the outside statistics window, when there is one, that this process runs.
void NotifyStatTaker();
// Runs the message loop until WM_QUIT and returns its wParam.
int RunMessageLoop();
