#pragma once
// The record of unpacked theme packages (one REG_SZ value per package naming its folder) and the
// export through which other programs ask about it. Programs load Lunavex.exe without starting
// it, so this code uses only Win32 calls: no C runtime, no globals.
#include <windows.h>

// HKEY_CURRENT_USER "Software\Norvanta\Lunavex\Parcelles" (created step by step where missing)
// and, with installed set, its "InstalledPacks" below. NULL when a step fails.
HKEY OpenPackageRegistryKey(int installed);

// 1 when the package is recorded with an existing folder named by a full path; the folder (at
// most 260 characters with its NUL) goes into the buffer when one is given. Else 0 and the
// buffer empty.
extern "C" int WINAPI Unpack_CheckAlreadyUnpacked(char* folder, const char* packageName);
