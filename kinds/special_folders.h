#pragma once
// The special-folder keywords that shortcut targets, Folder sections and shell folder menus take
// in place of a path, and the folders they name.
#include <windows.h>
#include <shlobj.h>

enum {
    // What a keyword names when it is no single shell folder.
    SPECIAL_FOLDER_PROGRAMS = -1,     // the user's and the common program folders merged
    SPECIAL_FOLDER_DESKTOP = -2,      // the root of the namespace
    SPECIAL_FOLDER_QUICKLAUNCH = -3,  // under the application-data folder
};

struct SpecialFolderKeyword {
    const char* Keyword;
    const char* DisplayName;  // the alias that means the keyword ("" matches an empty text)
    int Folder;               // a CSIDL, or one of the SPECIAL_FOLDER values
};

enum { SPECIAL_FOLDER_KEYWORD_COUNT = 21 };
// In the order the pages list them.
extern const SpecialFolderKeyword SpecialFolderKeywords[SPECIAL_FOLDER_KEYWORD_COUNT];

// The entry whose keyword equals text without case, or NULL.
const SpecialFolderKeyword* FindSpecialFolderKeyword(const char* text);
// The absolute list of a CSIDL folder, or NULL.
LPITEMIDLIST GetSpecialFolderPidl(int csidl);
// The Quick Launch folder's path (MAX_PATH buffer); 0 when the application-data folder is unknown.
int GetQuickLaunchPath(char* out, size_t outSize);
