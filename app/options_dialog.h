#pragma once
// The General Options dialog (resource 1550), modeless and single-instance: the smart-menu
// cut-off, start with Windows and the tray icon, stored on OK or Apply.
#include <windows.h>

INT_PTR CALLBACK GeneralOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Creates the dialog or brings the open one to the foreground; returns its window.
HWND OpenGeneralOptionsDialog(HWND owner);
HWND GetGeneralOptionsDialog();
