#include "app/file_types.h"

#include "support/safe_string.h"

#include <shlwapi.h>

#include <cstring>

namespace {

struct CFileType {
    const char* extension;
    const char* typeName;
    int opens;
    int iconIndex;
};

const CFileType FileTypes[] = {
    {".lvtheme", "Lunavex Theme", 1, 1},
    {".lvbar", "Lunavex Bar", 1, 2},
    {".lvskin", "Lunavex Skin", 0, 3},
    {".menuskin", "Lunavex Menu Skin", 0, 3},
    {".lvpack", "Lunavex Package", 1, 1},
};

int WriteDefaultValue(HKEY root, const char* subKey, const char* text)
{
    HKEY key = NULL;
    if (RegCreateKeyExA(root, subKey, 0, const_cast<char*>(""), 0, KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS)
        return 0;
    LONG written = RegSetValueExA(key, NULL, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), lstrlenA(text) + 1);
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

const char ProbeValue[] = "LunavexMergeCheck";

// 1 when what is written under userClasses reads back through classesRoot. A marker that only
// this run wrote tells a merged view from an older copy left in classesRoot itself.
int ReadsBack(HKEY userClasses, HKEY classesRoot, const CFileType& type)
{
    HKEY key = NULL;
    if (RegOpenKeyExA(userClasses, type.extension, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD marker = GetTickCount() ^ GetCurrentProcessId();
    RegSetValueExA(key, ProbeValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&marker), sizeof(marker));
    int merged = 0;
    HKEY view = NULL;
    if (RegOpenKeyExA(classesRoot, type.extension, 0, KEY_QUERY_VALUE, &view) == ERROR_SUCCESS) {
        DWORD read = 0, size = sizeof(read), kind = 0;
        merged = RegQueryValueExA(view, ProbeValue, NULL, &kind, reinterpret_cast<BYTE*>(&read), &size) ==
                     ERROR_SUCCESS &&
                 kind == REG_DWORD && read == marker;
        RegCloseKey(view);
    }
    RegDeleteValueA(key, ProbeValue);
    RegCloseKey(key);
    return merged;
}

const size_t FileTypeCount = sizeof(FileTypes) / sizeof(FileTypes[0]);

// Registers the types from first up to end; 1 when all of them were written.
int RegisterAll(HKEY root, const char* programPath, size_t first = 0, size_t end = FileTypeCount)
{
    char command[MAX_PATH + 16];
    if (!SafeFormat(command, sizeof(command), "\"%s\" \"%%1\"", programPath))
        return 0;
    int all = 1;
    for (size_t i = first; i < end; i++) {
        const CFileType& type = FileTypes[i];
        char icon[MAX_PATH + 16];
        if (!SafeFormat(icon, sizeof(icon), "\"%s\",%i", programPath, type.iconIndex))
            return 0;
        all &= RegisterFileType(root, type.extension, type.typeName, type.typeName, type.opens ? command : NULL, icon);
    }
    return all;
}

} // namespace

int RegisterFileType(HKEY root, const char* extension, const char* typeName, const char* description,
                     const char* openCommand, const char* icon)
{
    if (!root || !extension || !typeName || !description)
        return 0;
    // The type comes first: an extension must never point at a type that is not there.
    if (!WriteDefaultValue(root, typeName, description))
        return 0;
    char path[MAX_PATH];
    if (openCommand) {
        if (!SafeFormat(path, sizeof(path), "%s\\shell\\open\\command\\", typeName) ||
            !WriteDefaultValue(root, path, openCommand))
            return 0;
    }
    if (icon) {
        if (!SafeFormat(path, sizeof(path), "%s\\DefaultIcon\\", typeName) || !WriteDefaultValue(root, path, icon))
            return 0;
    }
    return WriteDefaultValue(root, extension, typeName);
}

void RemoveFileType(HKEY root, const char* extension, const char* typeName)
{
    SHDeleteKeyA(root, extension);
    SHDeleteKeyA(root, typeName);
}

int RegisterProgramFileTypesFor(const char* programPath, HKEY userClasses, HKEY classesRoot)
{
    // A path that does not fit the commands registers nothing rather than a cut one.
    if (!programPath || !programPath[0] || strlen(programPath) >= 270)
        return 0;
    // The first type tells whether the user's classes show through: where they do not, the
    // others are not written there only to be removed again.
    if (RegisterAll(userClasses, programPath, 0, 1) && ReadsBack(userClasses, classesRoot, FileTypes[0]) &&
        RegisterAll(userClasses, programPath, 1))
        return 1;
    if (userClasses != classesRoot)
        for (const CFileType& type : FileTypes)
            RemoveFileType(userClasses, type.extension, type.typeName);
    return RegisterAll(classesRoot, programPath);
}

int RegisterFileTypesAtStart()
{
    char program[272] = "";
    DWORD length = GetModuleFileNameA(NULL, program, sizeof(program));
    if (!length || length >= sizeof(program) - 1)
        return 0;
    HKEY userClasses = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, const_cast<char*>(""), 0, KEY_READ | KEY_WRITE,
                        NULL, &userClasses, NULL) != ERROR_SUCCESS)
        return RegisterProgramFileTypesFor(program, HKEY_CLASSES_ROOT, HKEY_CLASSES_ROOT);
    int result = RegisterProgramFileTypesFor(program, userClasses, HKEY_CLASSES_ROOT);
    RegCloseKey(userClasses);
    return result;
}
