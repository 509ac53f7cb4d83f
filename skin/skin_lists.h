#pragma once
// Combo-box lists of the skins of a folder tree and of the themes of a themes folder (each entry
// carries its path hidden behind a marker), the file-extension rule, and keeping a bar's skin
// inside its theme: copying a skin of another theme in, and storing its path relative.
#include <windows.h>

#include <cstddef>

struct SKINDATA;

#define SKIN_LIST_MARKER "!$!Skin:"

// What the lists need of the themes, set by the program as those parts start.
struct SKINLISTHOOKS {
    int (*FindThemeFileInFolder)(const char* folder, char* out, size_t outSize);
    int (*GetThemeDisplayName)(const char* themePath, char* out, size_t outSize);
    // The current theme's folder with its backslash; "" when none.
    const char* (*GetCurrentThemeFolder)();
};
void SetSkinListHooks(const SKINLISTHOOKS* hooks);

int FillThemeList(HWND owner, HWND combo, const char* folder, const char* select);
int FillSkinList(HWND owner, HWND combo, const char* folder, const char* select);
// The path behind the marker of the selected entry (after the last marker, so a name holding
// one cannot shift it). 0 with an empty path when there is none.
int GetSelectedListPath(HWND combo, char* out, size_t outSize);
// The text after the last "." of the whole path (the folders count too: "C:\a.b\c" gives
// "b\c"). 0 with an empty out when there is none.
int GetFileExtension(const char* path, char* out, size_t outSize);

// Copies the skin file and the images its sections name (hBitmap, hBitmapGrayed) into the
// current theme's "Skins\Imported\<folder>\" and rewrites path (pathSize bytes) to the copy.
// Nothing is written outside that folder; a folder of the same name holding other files is left
// alone (the copy goes to "<folder> (2)" and so on), one holding the same files is used again.
// 1 only when the skin file is there; otherwise 0 and path unchanged.
int CopySkinToImportedFolder(char* path, size_t pathSize);
// The skin's path (or path, when given) relative to the folder; a skin on another drive keeps
// its absolute path. 0 for null arguments.
int MakeSkinPathRelative(const SKINDATA* skin, const char* folder, char* out, size_t outSize, const char* path);
