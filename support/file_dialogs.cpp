/*
 * Shows the system's open and save dialogs, with comdlg32.dll loaded just for the call. Both entry
 * points pick their flags and then share one path that fills the record and calls the dialog
 * function by name. A flag is raised around that call, so code running from the dialog's message
 * loop can find out that one is open.
 */
#include "support/file_dialogs.h"

#include <cstring>

namespace {

int g_fileDialogOpen = 0;

typedef BOOL(WINAPI* FileDialogFunction)(LPOPENFILENAMEA);

int RunFileDialog(const char* functionName, OPENFILENAMEA* record)
{
    HMODULE comdlg = LoadLibraryA("comdlg32.dll");
    if (!comdlg)
        return 0;
    int result = 0;
    FileDialogFunction function = (FileDialogFunction)(void*)GetProcAddress(comdlg, functionName);
    // A result of 0 covers a cancelled dialog as well as a missing function. The library may be
    // freed only after the call returns, since the dialog's code lives in it.
    if (function) {
        SetFileDialogOpen(1);
        result = function(record) ? 1 : 0;
        SetFileDialogOpen(0);
    }
    FreeLibrary(comdlg);
    return result;
}

} // namespace

void SetFileDialogOpen(int open)
{
    g_fileDialogOpen = open ? 1 : 0;
}

int IsFileDialogOpen()
{
    return g_fileDialogOpen;
}

DWORD GetOpenFileDialogFlags(int mustExist)
{
    // OFN_NODEREFERENCELINKS makes choosing a shortcut return the path of the .lnk file itself,
    // not of its target.
    return OFN_NODEREFERENCELINKS | (mustExist ? OFN_FILEMUSTEXIST : 0);
}

DWORD GetSaveFileDialogFlags(DWORD flags)
{
    // Nonzero flags replace the default completely, so a caller passing its own must include
    // OFN_OVERWRITEPROMPT to keep the question.
    return flags ? flags : OFN_OVERWRITEPROMPT;
}

void FillFileDialogRecord(OPENFILENAMEA* record, HWND owner, char* file, size_t fileSize, const char* title,
                          const char* filter, const char* initialFolder, DWORD flags)
{
    memset(record, 0, sizeof(*record));
    record->lStructSize = FILE_DIALOG_RECORD_SIZE;
    record->hwndOwner = owner;
    record->lpstrFilter = filter;
    record->lpstrFile = file;
    record->nMaxFile = (DWORD)fileSize;
    record->lpstrInitialDir = initialFolder;
    record->lpstrTitle = title;
    record->lpstrDefExt = "";
    record->Flags = flags;
}

static int ShowFileDialog(const char* functionName, HWND owner, char* file, size_t fileSize, const char* title,
                          const char* filter, const char* initialFolder, DWORD flags)
{
    if (!file || fileSize == 0)
        return 0;
    // The dialog reads the buffer as the initial file name, so callers fill or empty it first;
    // this bounds that read.
    file[fileSize - 1] = '\0';
    OPENFILENAMEA record;
    FillFileDialogRecord(&record, owner, file, fileSize, title, filter, initialFolder, flags);
    return RunFileDialog(functionName, &record);
}

int ShowOpenFileDialog(HWND owner, char* file, size_t fileSize, const char* title, const char* filter,
                       const char* initialFolder, int mustExist)
{
    return ShowFileDialog("GetOpenFileNameA", owner, file, fileSize, title, filter, initialFolder,
                          GetOpenFileDialogFlags(mustExist));
}

int ShowSaveFileDialog(HWND owner, char* file, size_t fileSize, const char* title, const char* filter,
                       const char* initialFolder, DWORD flags)
{
    return ShowFileDialog("GetSaveFileNameA", owner, file, fileSize, title, filter, initialFolder,
                          GetSaveFileDialogFlags(flags));
}
