/*
 * Makes the program start at logon through one of two places: a shortcut in the startup folder, or
 * a value under the startup manager's registry key. IsStartupManagerEnabled is asked anew on each
 * query or change and picks the place. RefreshStartupEntry renews an entry that exists, moving a
 * shortcut into the manager when that is enabled, but switches nothing on that was off. The folder
 * and key paths are shared buffers that SetStartupLocations replaces, so it has to run before the
 * calls meant to use them.
 */
#include "app/start_with_windows.h"

#include "app/shell_links.h"
#include "support/safe_string.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

const char DefaultCommonKey[] = "Software\\Norvanta\\Common";
char StartupFolderOverride[MAX_PATH];
char CommonKeyPath[MAX_PATH] = "Software\\Norvanta\\Common";

int GetStartupFolder(char* out, size_t outSize)
{
    out[0] = '\0';
    if (StartupFolderOverride[0])
        return SafeCopy(out, outSize, StartupFolderOverride);
    LPITEMIDLIST list = NULL;
    if (FAILED(SHGetSpecialFolderLocation(NULL, CSIDL_STARTUP, &list)) || !list)
        return 0;
    char path[MAX_PATH] = "";
    BOOL found = SHGetPathFromIDListA(list, path);
    // The item list is the caller's to free, with the shell's allocator, once the path has been
    // taken from it.
    IMalloc* allocator = NULL;
    if (SUCCEEDED(SHGetMalloc(&allocator))) {
        allocator->Free(list);
        allocator->Release();
    }
    return found && path[0] ? SafeCopy(out, outSize, path) : 0;
}

void GetManagerKeyPath(char* out, size_t outSize)
{
    SafeCopy(out, outSize, CommonKeyPath);
    SafeAppend(out, outSize, "\\StartupManager");
}

} // namespace

// Returns 0 only when there is no buffer. Any other failure gives 1 with an empty buffer, so
// callers test the first character instead of the result. For folder C:\Startup and name App the
// path is C:\Startup\App.lnk.
int GetStartupShortcutPath(const char* name, char* out, size_t outSize)
{
    if (!out || !outSize)
        return 0;
    out[0] = '\0';
    char folder[MAX_PATH];
    if (!name || !GetStartupFolder(folder, sizeof(folder)))
        return 1;
    char path[MAX_PATH];
    if (!SafeFormat(path, sizeof(path), "%s\\%s.lnk", folder, name))
        return 1; // a path cut short would name another file
    SafeCopy(out, outSize, path);
    return 1;
}

int CreateStartupShortcut(const char* name, const char* arguments)
{
    char path[MAX_PATH];
    GetStartupShortcutPath(name, path, sizeof(path));
    if (!path[0])
        return 0;
    SHELLLINKDATA data;
    ZeroMemory(&data, sizeof(data));
    GetModuleFileNameA(NULL, data.target, sizeof(data.target));
    SafeCopy(data.iconFile, data.target);
    data.fields = SLD_DESCRIPTION | SLD_ARGUMENTS | SLD_ICON;
    SafeCopy(data.description, name);
    SafeCopy(data.arguments, arguments ? arguments : "");
    data.iconIndex = 0;
    return SUCCEEDED(CreateShellLink(path, &data)) ? 1 : 0;
}

int IsStartupShortcutPresent(const char* name, const char* arguments)
{
    char path[MAX_PATH];
    GetStartupShortcutPath(name, path, sizeof(path));
    if (!path[0])
        return 0;
    // The file system answers a missing file at once; the shell takes milliseconds to say the same.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return 0;
    SHFILEINFOA info;
    ZeroMemory(&info, sizeof(info));
    if (!SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_ATTRIBUTES))
        return 0;
    if (!arguments)
        return 1;
    // A link that cannot be read leaves this empty, which then matches only empty arguments; the
    // comparison ignores case.
    char stored[261];
    GetShortcutInfo(path, stored, sizeof(stored), SHORTCUT_ARGUMENTS);
    return lstrcmpiA(stored, arguments) == 0;
}

int DeleteStartupShortcut(const char* name)
{
    char path[MAX_PATH];
    GetStartupShortcutPath(name, path, sizeof(path));
    return path[0] && DeleteFileA(path) ? 1 : 0;
}

int IsStartupManagerEnabled()
{
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, CommonKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, size = sizeof(value), type = 0;
    LONG read = RegQueryValueExA(key, "ZQMStartupEnabled", NULL, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing key or value, or one that is not four bytes long, counts as off; any nonzero
    // number counts as on.
    return read == ERROR_SUCCESS && size == sizeof(value) ? static_cast<int>(value) : 0;
}

int SetStartupManagerEntry(const char* name, int on, const char* arguments)
{
    char keyPath[MAX_PATH];
    GetManagerKeyPath(keyPath, sizeof(keyPath));
    HKEY key = NULL;
    // The key belongs to the manager: without it there is nothing to write into.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    LONG done;
    if (on) {
        char program[310] = "";
        GetModuleFileNameA(NULL, program, sizeof(program));
        char value[400];
        // The quotes keep a path with spaces in one piece: C:\My Apps\a.exe with -x is stored as
        // "C:\My Apps\a.exe" -x.
        if (arguments)
            SafeFormat(value, sizeof(value), "\"%s\" %s", program, arguments);
        else
            SafeCopy(value, program);
        done = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), lstrlenA(value) + 1);
    } else {
        done = RegDeleteValueA(key, name);
    }
    RegCloseKey(key);
    return done == ERROR_SUCCESS;
}

int QueryStartupManagerEntry(const char* name)
{
    char keyPath[MAX_PATH];
    GetManagerKeyPath(keyPath, sizeof(keyPath));
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    char value[310] = "";
    // One byte is held back for the terminator, as registry text may be stored without one. An
    // empty value counts as no entry.
    DWORD size = sizeof(value) - 1, type = 0;
    LONG read = RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    value[sizeof(value) - 1] = '\0';
    return read == ERROR_SUCCESS && value[0] ? 1 : 0;
}

void RefreshStartupEntry()
{
    // The old shortcut shows that starting was switched on, so it is replaced by the current one
    // rather than just removed.
    if (IsStartupShortcutPresent(LV_LEGACY_STARTUP_SHORTCUT, NULL)) {
        DeleteStartupShortcut(LV_LEGACY_STARTUP_SHORTCUT);
        DeleteStartupShortcut(LV_STARTUP_SHORTCUT);
        CreateStartupShortcut(LV_STARTUP_SHORTCUT, LV_STARTUP_ARGUMENTS);
    }
    if (!IsStartupManagerEnabled())
        return;
    if (IsStartupShortcutPresent(LV_STARTUP_SHORTCUT, NULL)) {
        // Without the manager's key the shortcut stays: the entry must not be lost.
        if (SetStartupManagerEntry(LV_STARTUP_MANAGER_VALUE, 1, LV_STARTUP_ARGUMENTS))
            DeleteStartupShortcut(LV_STARTUP_SHORTCUT);
    } else if (QueryStartupManagerEntry(LV_STARTUP_MANAGER_VALUE)) {
        // Writes the running program's path again, so the entry follows a program that has moved.
        // With neither shortcut nor value nothing is written, and starting stays off.
        SetStartupManagerEntry(LV_STARTUP_MANAGER_VALUE, 1, LV_STARTUP_ARGUMENTS);
    }
}

int IsStartWithWindowsEnabled()
{
    if (IsStartupManagerEnabled())
        return QueryStartupManagerEntry(LV_STARTUP_MANAGER_VALUE);
    return IsStartupShortcutPresent(LV_STARTUP_SHORTCUT, NULL);
}

void SetStartWithWindows(int enable)
{
    if (IsStartupManagerEnabled()) {
        // The shortcut goes whichever way the switch is turned: left beside the manager's value it
        // would be a second entry for the same program.
        DeleteStartupShortcut(LV_STARTUP_SHORTCUT);
        SetStartupManagerEntry(LV_STARTUP_MANAGER_VALUE, enable, LV_STARTUP_ARGUMENTS);
    } else if (enable) {
        CreateStartupShortcut(LV_STARTUP_SHORTCUT, LV_STARTUP_ARGUMENTS);
    } else {
        DeleteStartupShortcut(LV_STARTUP_SHORTCUT);
    }
}

// Null brings back the default for that path; an empty folder does the same, since an empty
// override is ignored.
void SetStartupLocations(const char* startupFolder, const char* commonKeyPath)
{
    SafeCopy(StartupFolderOverride, startupFolder ? startupFolder : "");
    SafeCopy(CommonKeyPath, commonKeyPath ? commonKeyPath : DefaultCommonKey);
}
