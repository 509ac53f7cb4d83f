/*
 * Takes paths apart, compares them and asks the system or the shell about them. Results go into a
 * caller's buffer together with its size, and the int returned tells success or a yes.
 * GetParentFolder and GetLastPathComponent work on the text alone, while the others call Windows.
 * Several use MAX_PATH buffers inside, which limits the paths they can handle.
 */
#include "support/path_helpers.h"

#include "support/safe_string.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstring>
#include <string>

int GetModuleFilePath(HMODULE module, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    char path[MAX_PATH];
    DWORD len = GetModuleFileNameA(module, path, sizeof(path));
    // A name that does not fit returns the full buffer size, so the length is pulled back to leave
    // room for the terminator. A failure returns 0 and ends as an empty string.
    if (len >= sizeof(path))
        len = sizeof(path) - 1; // older systems leave a cut name unterminated
    path[len] = '\0';
    SafeCopy(out, outSize, path);
    return len > 0 ? 1 : 0;
}

int GetModuleDirectory(char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    char path[MAX_PATH];
    GetModuleFilePath(NULL, path, sizeof(path));
    char* slash = strrchr(path, '\\');
    if (slash)
        slash[1] = '\0';
    SafeCopy(out, outSize, path);
    return 1;
}

int GetParentFolder(char* out, size_t outSize, const char* path, int keepSlash)
{
    if (!out || outSize == 0 || !path)
        return 0;
    std::string copy = path; // out may be the path itself
    size_t len = copy.size();
    // Starting at len - 2 skips a backslash at the very end, and the length test keeps that
    // subtraction from wrapping. For "C:\a\b\" (7 characters) the search starts at index 5 and
    // finds index 4, giving "C:\a\" or, without keepSlash, "C:\a".
    size_t slash = len >= 2 ? copy.find_last_of('\\', len - 2) : std::string::npos;
    if (slash == std::string::npos) {
        SafeCopy(out, outSize, copy.c_str());
        return 0;
    }
    SafeCopyN(out, outSize, copy.c_str(), keepSlash ? slash + 1 : slash);
    return 1;
}

int GetLastPathComponent(char* out, size_t outSize, const char* path)
{
    if (!out || outSize == 0)
        return 0;
    if (!path || !path[0]) {
        out[0] = '\0';
        return 0;
    }
    std::string copy = path;
    // A lone backslash is kept, so it yields an empty name and 1; "C:\a\b\" yields "b".
    if (copy.size() > 1 && copy.back() == '\\')
        copy.pop_back();
    size_t slash = copy.find_last_of('\\');
    if (slash == std::string::npos) {
        SafeCopy(out, outSize, copy.c_str());
        return 0;
    }
    SafeCopy(out, outSize, copy.c_str() + slash + 1);
    return 1;
}

int FileExists(const char* path)
{
    if (!path || !path[0])
        return 0;
    // Access 0 asks for neither reading nor writing, only for the file to be there. Without
    // FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened this way.
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(file);
    return 1;
}

int PathExists(const char* path)
{
    if (!path || !path[0])
        return 0;
    SHFILEINFOA info;
    memset(&info, 0, sizeof(info));
    return SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) ? 1 : 0;
}

int GetDesktopFolderPath(char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    LPITEMIDLIST pidl = NULL;
    char path[MAX_PATH] = "";
    if (SUCCEEDED(SHGetSpecialFolderLocation(NULL, CSIDL_DESKTOP, &pidl)) && pidl) {
        if (!SHGetPathFromIDListA(pidl, path))
            path[0] = '\0';
        // The shell allocated the item list and leaves freeing it to the caller, whether or not it
        // could be turned into a path.
        CoTaskMemFree(pidl);
    }
    size_t len = strlen(path);
    if (len == 0)
        return 0;
    if (path[len - 1] != '\\')
        SafeAppend(path, "\\");
    SafeCopy(out, outSize, path);
    return 1;
}

int ShellFileOperation(const char* destination, const char* source, UINT operation, FILEOP_FLAGS flags)
{
    if (!source || (!destination && operation != FO_DELETE))
        return 0;
    // The shell takes lists of names, each list ended by a second NUL; a trailing backslash
    // would name the folder's contents rather than the folder.
    auto asList = [](const char* path) {
        std::string list = path ? path : "";
        if (!list.empty() && list.back() == '\\')
            list.pop_back();
        list.push_back('\0');
        list.push_back('\0');
        return list;
    };
    // Both strings must live until SHFileOperationA returns, as op holds only pointers into them.
    std::string from = asList(source);
    std::string to = asList(destination);
    SHFILEOPSTRUCTA op;
    memset(&op, 0, sizeof(op));
    op.hwnd = NULL;
    op.wFunc = operation;
    op.pFrom = from.data();
    op.pTo = destination ? to.data() : NULL;
    op.fFlags = (FILEOP_FLAGS)(flags | FOF_ALLOWUNDO);
    int rc = SHFileOperationA(&op);
    // The shell can return 0 although the user cancelled part of the work, so the abort flag is
    // tested too.
    return rc == 0 && !op.fAnyOperationsAborted ? 1 : 0;
}

int MoveFiles(const char* destination, const char* source, FILEOP_FLAGS flags)
{
    return ShellFileOperation(destination, source, FO_MOVE, flags);
}

int IsReservedDeviceName(const char* name)
{
    if (!name)
        return 0;
    static const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                          "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                          "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$"};
    char stem[MAX_PATH];
    SafeCopy(stem, name);
    // The extension does not matter to Windows here: "nul.txt" is cut to "nul" and matches, while
    // "console" is compared whole and does not.
    if (char* dot = strchr(stem, '.'))
        *dot = '\0';
    for (const char* device : devices)
        if (!lstrcmpiA(stem, device))
            return 1;
    return 0;
}

int MakeRelativePath(const char* folder, const char* path, char* out, size_t outSize)
{
    if (!out || !outSize)
        return 0;
    out[0] = '\0';
    if (!folder || !path)
        return 0;
    char canonical[MAX_PATH];
    // PathCanonicalizeA works with buffers of MAX_PATH, so a longer path is not handed to it.
    if (strlen(path) >= MAX_PATH || !PathCanonicalizeA(canonical, path))
        SafeCopy(canonical, path);
    char relative[MAX_PATH];
    // The directory attribute makes the folder itself the starting point, not its parent: from
    // "C:\a\b" to "C:\a\c\d.txt" the result is "..\c\d.txt".
    if (!folder[0] || !PathRelativePathToA(relative, folder, FILE_ATTRIBUTE_DIRECTORY, canonical, FILE_ATTRIBUTE_NORMAL))
        return SafeCopy(out, outSize, canonical);
    return SafeCopy(out, outSize, relative[0] == '\\' ? relative + 1 : relative);
}

int IsPathAtOrInside(const char* path, const char* folder)
{
    char a[MAX_PATH], b[MAX_PATH];
    // Canonicalising first resolves "..", so that "C:\a\..\b" does not count as inside "C:\a".
    if (!path || !folder || !path[0] || !folder[0] || strlen(path) >= MAX_PATH || strlen(folder) >= MAX_PATH ||
        !PathCanonicalizeA(a, path) || !PathCanonicalizeA(b, folder))
        return 0;
    size_t la = strlen(a), lb = strlen(b);
    // Stopping at 3 characters keeps the backslash of a drive root such as "C:\".
    while (lb > 3 && b[lb - 1] == '\\')
        b[--lb] = '\0';
    while (la > 3 && a[la - 1] == '\\')
        a[--la] = '\0';
    if (la < lb || _strnicmp(a, b, lb))
        return 0;
    // An equal prefix is not enough: for folder "C:\a", "C:\a\x" has a backslash at index 4 and is
    // inside, but "C:\ab" has a "b" there and is not. The last test serves a root folder, whose
    // own backslash is already the separator.
    return la == lb || a[lb] == '\\' || b[lb - 1] == '\\';
}
