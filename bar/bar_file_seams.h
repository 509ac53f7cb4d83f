#pragma once
// What saving a bar asks of the user and of the program's state, kept in one place so that
// tests can answer without dialogs.
#include <windows.h>

#include <cstddef>

class CVarnelMenuObject;

struct BarFileSeams {
    // Asks for a file name (path holds pathSize bytes); nonzero when one was chosen.
    int (*AskSaveName)(CVarnelMenuObject* bar, char* path, size_t pathSize);
    int (*ShowMessage)(HWND owner, const char* text, const char* caption, UINT flags);
    // Nonzero when bars name their own files from their titles.
    int (*AutoSaveBars)();
    // The current theme's folder with a trailing backslash; 0 when there is none.
    int (*GetThemeFolder)(char* out, size_t outSize);
    // Copies a skin of another theme into this theme's "Skins\Imported\" folder and gives the
    // copy's path (pathSize bytes); nonzero only when the copy exists.
    int (*CopySkinToImports)(const char* skinPath, char* copyPath, size_t pathSize);
};

extern BarFileSeams g_BarFileSeams;

// A bar title made into a file name: no folder separators, no "..", no device names, no
// characters that file names cannot hold; cut to maxLength characters. "" when nothing is left.
void MakeSafeFileName(const char* title, char* out, size_t outSize, size_t maxLength);

// Deletes what saves that never finished (the program ended while writing) left in folder: the
// temporary files a bar save writes before it replaces the bar file and its picture. Each folder
// is looked at once a run. Returns how many were deleted.
int RemoveStaleBarSaveFiles(const char* folder);
