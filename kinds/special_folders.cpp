// The special-folder keywords and where their folders are.
#include "kinds/special_folders.h"

#include "support/safe_string.h"

// The header fixes the number of rows: one too many does not compile, and one too few leaves a
// last row with a null keyword. MyComputer and Drives share CSIDL_DRIVES, so a folder value does
// not lead back to a single row.
const SpecialFolderKeyword SpecialFolderKeywords[SPECIAL_FOLDER_KEYWORD_COUNT] = {
    {"Programs", "", SPECIAL_FOLDER_PROGRAMS},
    {"Desktop", "", SPECIAL_FOLDER_DESKTOP},
    {"QuickLaunch", "Quick Launch", SPECIAL_FOLDER_QUICKLAUNCH},
    {"MyDocuments", "My Documents", CSIDL_PERSONAL},
    {"ControlPanel", "Control Panel", CSIDL_CONTROLS},
    {"MyComputer", "My Computer", CSIDL_DRIVES},
    {"Drives", "", CSIDL_DRIVES},
    {"Favorites", "", CSIDL_FAVORITES},
    {"History", "", CSIDL_HISTORY},
    {"Network", "", CSIDL_NETWORK},
    {"Network Connections", "NetworkConnections", CSIDL_CONNECTIONS},
    {"Recycle Bin", "RecycleBin", CSIDL_BITBUCKET},
    {"Recent", "Recent Documents", CSIDL_RECENT},
    {"SendTo", "Send To", CSIDL_SENDTO},
    {"StartMenu", "Start Menu", CSIDL_STARTMENU},
    {"Startup", "Start up", CSIDL_STARTUP},
    {"Templates", "", CSIDL_TEMPLATES},
    {"DesktopFolder", "Desktop Folder", CSIDL_DESKTOPDIRECTORY},
    {"MyPictures", "My Pictures", CSIDL_MYPICTURES},
    {"Fonts", "", CSIDL_FONTS},
    {"Printers", "", CSIDL_PRINTERS},
};

const SpecialFolderKeyword* FindSpecialFolderKeyword(const char* text)
{
    if (!text)
        return NULL;
    // The display name is not compared: "mydocuments" finds the MyDocuments row, while "My
    // Documents" finds nothing.
    for (const SpecialFolderKeyword& entry : SpecialFolderKeywords)
        if (!lstrcmpiA(entry.Keyword, text))
            return &entry;
    return NULL;
}

LPITEMIDLIST GetSpecialFolderPidl(int csidl)
{
    // The SPECIAL_FOLDER values are negative and name no folder that the shell could look up.
    if (csidl < 0)
        return NULL;
    LPITEMIDLIST list = NULL;
    if (FAILED(SHGetSpecialFolderLocation(NULL, csidl, &list)))
        return NULL;
    // The list now belongs to the caller, who frees it with CoTaskMemFree.
    return list;
}

int GetQuickLaunchPath(char* out, size_t outSize)
{
    if (!out || !outSize)
        return 0;
    // Emptied first, so that a failed lookup leaves an empty string behind.
    out[0] = 0;
    char appData[MAX_PATH] = "";
    if (!SHGetSpecialFolderPathA(NULL, appData, CSIDL_APPDATA, FALSE) || !appData[0])
        return 0;
    // The path is only composed; whether the folder exists is not checked.
    return SafeFormat(out, outSize, "%s\\Microsoft\\Internet Explorer\\Quick Launch", appData);
}
