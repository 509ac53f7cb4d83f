/*
 * Looks up a package by name in a per-user registry key and reports the folder recorded for it.
 * Unpack_CheckAlreadyUnpacked opens the key through OpenPackageRegistryKey, reads the value into a
 * local buffer, then tests its type, length, path form and the folder on disk. The caller's buffer
 * is blanked first and filled last, so a refusal on the way leaves it empty.
 */
#include "themes/installed_packages.h"

namespace {

enum { FOLDER_SIZE = MAX_PATH };

// A key below parent, made when missing; the parent is closed in every case.
HKEY CreateChildKey(HKEY parent, const char* name)
{
    HKEY child = NULL;
    char emptyClass[1] = {0};
    LONG result = RegCreateKeyExA(parent, name, 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, &child,
                                  NULL);
    RegCloseKey(parent);
    return result == ERROR_SUCCESS ? child : NULL;
}

bool IsFullPath(const char* path)
{
    const char c = path[0];
    const bool drive = ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':' && path[2] == '\\';
    const bool share = path[0] == '\\' && path[1] == '\\' && path[2] && path[2] != '\\';
    return drive || share;
}

} // namespace

HKEY OpenPackageRegistryKey(int installed)
{
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return NULL;
    const char* const names[] = {"Norvanta", "Lunavex", "Parcelles", "InstalledPacks"};
    const int count = installed ? 4 : 3;
    // CreateChildKey has closed the old handle by the time key is replaced, so one handle is open
    // at a time. A failed step makes key NULL, which ends the loop with nothing left to close.
    for (int i = 0; key && i < count; ++i)
        key = CreateChildKey(key, names[i]);
    return key;
}

extern "C" int WINAPI Unpack_CheckAlreadyUnpacked(char* folder, const char* packageName)
{
    if (folder)
        folder[0] = 0;
    if (!packageName || !packageName[0])
        return 0;
    HKEY key = OpenPackageRegistryKey(1);
    if (!key)
        return 0;
    char value[FOLDER_SIZE];
    value[0] = 0;
    DWORD type = 0, size = sizeof(value);
    LONG result = RegQueryValueExA(key, packageName, NULL, &type, (BYTE*)value, &size);
    RegCloseKey(key);
    // A longer value does not fit the caller's buffer and is refused, as is anything but text.
    if (result != ERROR_SUCCESS || type != REG_SZ || size > sizeof(value))
        return 0;
    DWORD length = 0;
    // Registry text may be stored without a final NUL, so size bounds the scan. With 260 bytes and
    // no zero among them, length reaches 260 and value[length] would lie past the array.
    while (length < size && value[length])
        ++length;
    if (length >= sizeof(value))
        return 0; // stored without its NUL and no room left for one
    value[length] = 0;
    if (!length || !IsFullPath(value))
        return 0;
    DWORD attributes = GetFileAttributesA(value);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    if (folder)
        for (DWORD i = 0; i <= length; ++i)
            folder[i] = value[i];
    return 1;
}
