/*
 * Writes the two registry entries the shell follows from an extension to a program: .lvtest names
 * the class LvTestFile, whose open command holds the command line. Remove may be called before
 * destruction, as deleting a key that is gone merely fails.
 */
#pragma once
// Test helper: ".lvtest" files open with the given program (HKEY_CLASSES_ROOT) while the object
// lives; the keys go with it.
#include <windows.h>

#include <string>

namespace lvtest {

class CRegisteredExtension {
public:
    explicit CRegisteredExtension(const std::string& program)
    {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, ".lvtest", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) == ERROR_SUCCESS) {
            // 11 bytes are the ten letters of LvTestFile and the ending null.
            RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE*)"LvTestFile", 11);
            RegCloseKey(key);
        }
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "LvTestFile\\shell\\open\\command", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                            NULL) == ERROR_SUCCESS) {
            // The quotes keep a program path with spaces in one piece, and the shell puts the
            // opened file in place of %1.
            const std::string command = "\"" + program + "\" \"%1\"";
            RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE*)command.c_str(), (DWORD)command.size() + 1);
            RegCloseKey(key);
        }
    }
    ~CRegisteredExtension() { Remove(); }
    CRegisteredExtension(const CRegisteredExtension&) = delete;
    CRegisteredExtension& operator=(const CRegisteredExtension&) = delete;
    void Remove()
    {
        // RegDeleteKeyA refuses a key that has subkeys, so the deepest goes first.
        for (const char* name :
             {"LvTestFile\\shell\\open\\command", "LvTestFile\\shell\\open", "LvTestFile\\shell", "LvTestFile", ".lvtest"})
            RegDeleteKeyA(HKEY_CLASSES_ROOT, name);
    }
};

}  // namespace lvtest
