// When the taskbar is hidden: the theme's request, applied only while a bar exists, and the tray
// server told of it.
#include "app/app_messages.h"
#include "app/crash_recovery.h"
#include "app/taskbar_hiding.h"
#include "app/taskbar_seams.h"
#include "bar/bar_list.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/os_version.h"

namespace {

int TaskbarHidden;
int AppliedHidden;

// The tray server may hang: it is never waited on for long.
void SendToTrayServer(UINT message, WPARAM wParam)
{
    HWND server = FindTrayServerWindow();
    if (!server)
        return;
    DWORD_PTR result = 0;
    SendMessageTimeoutA(server, message, wParam, 0, SMTO_ABORTIFHUNG, 2000, &result);
}

int AnyBarExists()
{
    const int count = GetBarWindowCount();
    for (int i = 0; i < count; ++i)
        if (GetBarFromWindow(GetBarWindowAt(i)))
            return 1;
    return 0;
}

} // namespace

int IsTaskbarHidden() { return TaskbarHidden; }

int SetTaskbarHidden(int hide, int now)
{
    hide = hide ? 1 : 0;
    int applyNow = now || OSVersionClass == OS_CLASS_XP || AppClosing;
    if (TaskbarHidden == hide)
        return TaskbarHidden;
    if (!FindTaskbarWindow())
        return TaskbarHidden;
    TaskbarHidden = hide;
    AppliedHidden = hide;
    if (applyNow) {
        ApplyTaskbarHiding();
    } else if (MainWindowHandle) {
        static UINT hideInternal = RegisterWindowMessageA(LVSTR_HIDETASKBARINTERNAL);
        PostMessageA(MainWindowHandle, hideInternal, 0, 0);
    }
    return TaskbarHidden;
}

int ApplyTaskbarHiding()
{
    NotifyTrayServer();
    if (AppliedHidden) {
        // A killed process runs no crash filter: someone must be left to show the taskbar.
        if (FindTaskbarWindow())
            StartRecoveryWatcher();
        HideTaskbar();
    } else {
        ShowTaskbar();
    }
    return 1;
}

void RequestHiddenTaskbarUpdate()
{
    if (!TaskbarHidden || !MainWindowHandle)
        return;
    static UINT update = RegisterWindowMessageA(LVSTR_UPDATEHIDDENTASKBARDELAY);
    PostMessageA(MainWindowHandle, update, 0, 0);
}

void UpdateHiddenTaskbar()
{
    if (!TaskbarHidden)
        return;
    int barExists = AnyBarExists();
    if (AppliedHidden != barExists) {
        AppliedHidden = barExists;
        ApplyTaskbarHiding();
    }
}

void NotifyTrayServer()
{
    if (!GlobalOptions.bDesktopIconsHidden && !AppliedHidden)
        SendToTrayServer(TSM_CLEARHIDDEN, 0);
    else
        SendToTrayServer(TSM_SETHIDDEN, reinterpret_cast<WPARAM>(AppInstance ? AppInstance : GetModuleHandleA(NULL)));
}

int RefreshTrayServer()
{
    SendToTrayServer(TSM_REFRESH, 0);
    return 0;
}

void ResetTaskbarHidingState()
{
    TaskbarHidden = 0;
    AppliedHidden = 0;
}
