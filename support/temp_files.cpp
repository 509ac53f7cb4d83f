/*
 * Creates temporary files that are later renamed onto their target, so the target is replaced in
 * one step by a complete file. The handle and path from creation travel together: the caller
 * writes through the handle, then passes both on, either to be put in place or to be discarded.
 * Both of those calls close the handle, so it must not be used afterwards.
 */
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
    // The counter covers each 16-bit value once, wrapping past 0xFFFF, before giving up; a value
    // of 0 is skipped.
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
        // CREATE_NEW fails if the name exists, so testing and claiming a name are one step and two
        // processes cannot get the same file. DELETE access is what permits the later rename
        // through this handle.
        HANDLE file =
            CreateFileA(name, GENERIC_WRITE | DELETE, FILE_SHARE_READ, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        // Only a name already in use is worth another number; a missing folder or denied access
        // would fail the same way each time.
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    path[0] = '\0';
    return INVALID_HANDLE_VALUE;
}

namespace {

// The rename record of SetFileInformationByHandle (Windows Vista and later), with room for a
// whole path.
struct CRenameRecord {
    BOOLEAN replaceIfExists;
    HANDLE rootDirectory;
    DWORD fileNameLength;  // in bytes, without the ending NUL
    WCHAR fileName[MAX_PATH * 2];
};
const int FILE_RENAME_INFO_CLASS = 3;  // FileRenameInfo
typedef BOOL(WINAPI* SetFileInformationByHandleFn)(HANDLE, int, void*, DWORD);

SetFileInformationByHandleFn LookUpRenameCall()
{
    return reinterpret_cast<SetFileInformationByHandleFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
}

// Looked up once; saves on more than one thread may ask at the same time.
SetFileInformationByHandleFn RenameCall()
{
    static const SetFileInformationByHandleFn call = LookUpRenameCall();
    return call;
}

// False means that the file still has its temporary name and is still open, so the caller can fall
// back to moving it by path.
bool RenameOpenFile(HANDLE file, const char* target)
{
    SetFileInformationByHandleFn call = RenameCall();
    if (!call)
        return false;
    CRenameRecord record = {};
    record.replaceIfExists = TRUE;
    // The count includes the ending NUL, so 0 is a failed conversion and 1 an empty name.
    // "C:\a.txt" gives 9, which makes a length of 16 bytes.
    const int chars = MultiByteToWideChar(CP_ACP, 0, target, -1, record.fileName, MAX_PATH * 2);
    if (chars <= 1)
        return false;
    record.fileNameLength = (DWORD)(chars - 1) * sizeof(WCHAR);
    return call(file, FILE_RENAME_INFO_CLASS, &record, sizeof(record)) != FALSE;
}

}  // namespace

int PutTempFileInPlace(HANDLE file, const char* tempPath, const char* target, DWORD moveFlags)
{
    if (file == INVALID_HANDLE_VALUE || !file)
        return 0;
    if (!tempPath || !tempPath[0] || !target || !target[0]) {
        DiscardTempFile(file, tempPath);
        return 0;
    }
    // After this rename the temporary name no longer exists, so nothing is deleted even if the
    // close fails.
    if (RenameOpenFile(file, target))
        return CloseHandle(file) ? 1 : 0;
    int ok = CloseHandle(file) ? 1 : 0;
    if (ok)
        ok = MoveFileExA(tempPath, target, moveFlags | MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
    if (!ok)
        DeleteFileA(tempPath);
    return ok;
}

void DiscardTempFile(HANDLE file, const char* tempPath)
{
    if (file != INVALID_HANDLE_VALUE && file)
        CloseHandle(file);
    if (tempPath && tempPath[0])
        DeleteFileA(tempPath);
}
