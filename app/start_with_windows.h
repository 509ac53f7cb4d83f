#pragma once
// The program's one start-up entry: a shortcut in the user's Startup folder or, while the maker's
// shared start-up manager is switched on, a value in that manager's key. Kept current at every
// start and switched by the General Options dialog.
#include <windows.h>

#include <cstddef>

#define LV_STARTUP_SHORTCUT "Norvanta Velmora"
#define LV_LEGACY_STARTUP_SHORTCUT "Velmora"
#define LV_STARTUP_MANAGER_VALUE "Velmora"
#define LV_STARTUP_ARGUMENTS " -startup"

// The Startup folder + "\" + name + ".lnk"; 1 (0 for a null buffer), empty without the folder.
int GetStartupShortcutPath(const char* name, char* out, size_t outSize);
int CreateStartupShortcut(const char* name, const char* arguments);
// 1 when it exists and, with arguments, has them (case ignored).
int IsStartupShortcutPresent(const char* name, const char* arguments);
int DeleteStartupShortcut(const char* name);
int IsStartupManagerEnabled();
// 1 when the value was written (or deleted); 0 without the manager's key.
int SetStartupManagerEntry(const char* name, int on, const char* arguments);
int QueryStartupManagerEntry(const char* name);

// The refresh every start runs before the window classes are registered.
void RefreshStartupEntry();
// Whether the entry exists, and switching it (the General Options dialog's box 1127).
int IsStartWithWindowsEnabled();
void SetStartWithWindows(int enable);

// Where the entry lives (null restores: the user's Startup folder, and HKEY_CURRENT_USER
// "Software\Norvanta\Common"); for tests.
void SetStartupLocations(const char* startupFolder, const char* commonKeyPath);
