#pragma once
// Shell links: making a .lnk file, reading fields of one, and reading the address of a .url file.
#include <windows.h>

#include <shlobj.h>

enum {
    SLD_DESCRIPTION = 1,
    SLD_ARGUMENTS = 2,
    SLD_ICON = 4,
    SLD_WORKINGDIR = 8,
    SLD_HOTKEY = 16,
    SLD_SHOWCMD = 32,
    SLD_IDLIST = 64,
};

// What a shortcut to be made holds; fields says which of the optional ones are set.
struct SHELLLINKDATA {
    char target[MAX_PATH];
    DWORD fields;
    char description[MAX_PATH];
    char arguments[MAX_PATH];
    char iconFile[MAX_PATH];
    int iconIndex;
    char workingDirectory[MAX_PATH];
    int showCommand;
    WORD hotKey;
    LPITEMIDLIST idList;
};

// The COM result (0 or more on success).
HRESULT CreateShellLink(const char* linkPath, const SHELLLINKDATA* data);
enum { SHORTCUT_TARGET = 0, SHORTCUT_ARGUMENTS = 1, SHORTCUT_ICON = 2, SHORTCUT_WORKINGDIR = 3 };
// Reads one field into the buffer (empty first). 1 when read, 0 when the link cannot be read;
// for the icon the icon index. An advertised installer shortcut gives an empty target.
int GetShortcutInfo(const char* linkPath, char* buffer, int bufferSize, int what);
// The address of an Internet shortcut, or an empty buffer.
HRESULT GetInternetShortcutUrl(const char* urlPath, char* buffer, int bufferSize);
