/*
 * Sorts Windows version numbers into the classes of the header and keeps the running system's
 * class after the first request, so that later ones need no system call.
 */
#include "support/os_version.h"

#include <cstring>

namespace {
// -1 means not computed yet; the real classes start at 0.
int g_cachedOSClass = -1;
}

int ClassifyOSVersion(DWORD platformId, DWORD major, DWORD minor)
{
    // On this platform 4.0 gives Windows 95 and 4.10 gives Windows 98.
    if (platformId == VER_PLATFORM_WIN32_WINDOWS)
        return minor > 0 ? OS_CLASS_WIN98 : OS_CLASS_WIN95;
    if (platformId != VER_PLATFORM_WIN32_NT)
        return OS_CLASS_WIN95;
    if (major < 5)
        return OS_CLASS_NT4;
    // Only 5.0 is Windows 2000: Vista (6.0) and 10.0 have minor version 0 too.
    if (major == 5 && minor == 0)
        return OS_CLASS_WIN2000;
    return OS_CLASS_XP;
}

int GetOSVersionClass()
{
    OSVERSIONINFOA info;
    memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA); // 148 bytes
    if (!GetVersionExA(&info))
        return OS_CLASS_WIN95;
    return ClassifyOSVersion(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

void CacheOSVersionClass()
{
    g_cachedOSClass = GetOSVersionClass();
}

int GetCachedOSVersionClass()
{
    if (g_cachedOSClass < 0)
        CacheOSVersionClass();
    return g_cachedOSClass;
}
