#include "support/temp_files.h"

#include "support/safe_string.h"

#include <cstring>

HANDLE CreateNewTempFile(const char* folder, const char* prefix, char* path, size_t pathSize)
{
    if (!folder || !path || !pathSize)
        return INVALID_HANDLE_VALUE;
    path[0] = '\0';
    char start[4] = "";
    SafeCopyN(start, sizeof(start), prefix ? prefix : "", 3);
    const size_t folderLength = strlen(folder);
    const char* slash = folderLength && (folder[folderLength - 1] == '\\' || folder[folderLength - 1] == '/') ? "" : "\\";
    // Numbers start from the clock, as GetTempFileName's do, and step on past names in use.
    unsigned number = (unsigned)GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int tries = 0; tries < 0x10000; tries++, number++) {
        const unsigned shown = number & 0xFFFF;
        if (!shown)
            continue;
        char name[MAX_PATH];
        if (!SafeFormat(name, sizeof(name), "%s%s%s%x.tmp", folder, slash, start, shown) ||
            !SafeCopy(path, pathSize, name)) {
            path[0] = '\0';
            return INVALID_HANDLE_VALUE;
        }
        HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    path[0] = '\0';
    return INVALID_HANDLE_VALUE;
}
