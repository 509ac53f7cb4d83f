#pragma once
// Test helpers for personalised menus: smart menus switched on with a cut-off one month back for
// the life of the object, and a file made to look long unused.
#include <windows.h>

#include <string>

#include "kinds/usage_data.h"
#include "state/global_options.h"

namespace lvtest {

class CSmartMenusOn {
public:
    CSmartMenusOn() : m_saved(GlobalOptions)
    {
        GlobalOptions.SmartMenusEnabled = 1;
        GlobalOptions.SmartMenus_Months = 1;
        GlobalOptions.SmartMenus_Weeks = GlobalOptions.SmartMenus_Days = 0;
        InvalidateSmartMenuCutoff();
        SetSmartMenusExpanded(0);
        ClearMfuReferenceTime();
    }
    ~CSmartMenusOn()
    {
        SetSmartMenusExpanded(0);
        GlobalOptions = m_saved;
        InvalidateSmartMenuCutoff();
        ClearMfuReferenceTime();
    }
    CSmartMenusOn(const CSmartMenusOn&) = delete;
    CSmartMenusOn& operator=(const CSmartMenusOn&) = delete;

private:
    GLOBALOPTIONS m_saved;
};

// Every time of the file or folder becomes 1 January 2001.
inline void MakeLongUnused(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    SYSTEMTIME old = {2001, 1, 1, 1, 0, 0, 0, 0};
    FILETIME time;
    SystemTimeToFileTime(&old, &time);
    SetFileTime(file, &time, &time, &time);
    CloseHandle(file);
}

}  // namespace lvtest
