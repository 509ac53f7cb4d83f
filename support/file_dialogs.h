#pragma once
// The common open and save dialogs, with comdlg32 loaded only while one is shown, and the flag
// that tells bars a file dialog is open (volatile menus stay open meanwhile).
#include <windows.h>
#include <commdlg.h>

#include <cstddef>

// The record size of the dialogs as Windows 95 and NT 4 know it.
enum { FILE_DIALOG_RECORD_SIZE = 76 };

// Fills the dialog record the two dialogs share; flags are used as given.
void FillFileDialogRecord(OPENFILENAMEA* record, HWND owner, char* file, size_t fileSize, const char* title,
                          const char* filter, const char* initialFolder, DWORD flags);
// The file buffer holds the proposed name in and the chosen path out (fileSize bytes, normally
// MAX_PATH). Returns the dialog's result: nonzero when the user chose a file.
int ShowOpenFileDialog(HWND owner, char* file, size_t fileSize, const char* title, const char* filter,
                       const char* initialFolder, int mustExist);
// flags 0 stand for OFN_OVERWRITEPROMPT; other flags are used exactly.
int ShowSaveFileDialog(HWND owner, char* file, size_t fileSize, const char* title, const char* filter,
                       const char* initialFolder, DWORD flags);

// The flags the dialogs use (exposed so that their rules can be checked).
DWORD GetOpenFileDialogFlags(int mustExist);
DWORD GetSaveFileDialogFlags(DWORD flags);

void SetFileDialogOpen(int open);
int IsFileDialogOpen();
