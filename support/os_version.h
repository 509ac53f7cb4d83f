#pragma once
// The class of Windows the program runs on, which decides drop shadows, icon shadows, how other
// processes' program files are read and how the taskbar is hidden.
#include <windows.h>

enum {
    OS_CLASS_WIN95 = 0,   // Windows 95, or a platform we do not know
    OS_CLASS_WIN98 = 1,   // Windows 98 and Me
    OS_CLASS_NT4 = 2,     // Windows NT 4 and earlier
    OS_CLASS_WIN2000 = 3, // Windows 2000
    OS_CLASS_XP = 4,      // Windows XP and every later NT version
};

// The class of the given version numbers (platform as in OSVERSIONINFO's dwPlatformId).
int ClassifyOSVersion(DWORD platformId, DWORD major, DWORD minor);
// The class of the running system, from GetVersionExA.
int GetOSVersionClass();
// Keeps the class for the drawing code; the main window calls it when it is created.
void CacheOSVersionClass();
// The kept class; computed on first use when nothing was kept yet.
int GetCachedOSVersionClass();
