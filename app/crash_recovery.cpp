/*
 * Gets a hidden taskbar shown again after this process ends badly, by starting a second copy of
 * the program. One path is the exception filter, which relaunches and then tells this process's
 * widgets to close. The other is a watcher started beforehand with this process id on its command
 * line; in that copy the id is parsed back out and WatchProcessForTaskbar waits on it.
 * WatcherStarted keeps one process from starting several watchers.
 */
#include "app/crash_recovery.h"

#include "app/app_messages.h"
#include "app/taskbar_hiding.h"
#include "app/taskbar_seams.h"
#include "support/safe_string.h"
#include "support/window_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int WatcherStarted;

} // namespace

LONG WINAPI CrashFilter(EXCEPTION_POINTERS*)
{
    // The relaunch comes before the widget sweep, so trouble during the sweep cannot stop the
    // recovery copy from starting.
    RelaunchForRecovery(NULL);
    EnumWindows(PostOwnWidgetsQuit, 0);
    return EXCEPTION_CONTINUE_SEARCH;
}

void InstallCrashFilter() { SetUnhandledExceptionFilter(CrashFilter); }

int RelaunchForRecovery(HWND window)
{
    char path[760] = "";
    if (!window)
        GetModuleFileNameA(NULL, path, sizeof(path));
    else
        GetWindowModuleFileName(window, path, sizeof(path), NULL, 0);
    if (!path[0])
        return 0;
    return StartProgramWithArguments(path, " " LV_RECOVER_SWITCH);
}

BOOL CALLBACK PostOwnWidgetsQuit(HWND window, LPARAM)
{
    HANDLE host = GetPropA(window, LV_QVWIDGET_PROP);
    if (!host)
        return TRUE;
    HWND hostWindow = static_cast<HWND>(host);
    if (IsWindow(hostWindow)) {
        DWORD process = 0;
        GetWindowThreadProcessId(hostWindow, &process);
        if (process != GetCurrentProcessId())
            return TRUE;
    }
    PostMessageA(window, WM_WIDGETCLOSE, 0, 0);
    return TRUE;
}

int StartRecoveryWatcher()
{
    if (WatcherStarted)
        return 1;
    char path[760] = "";
    GetModuleFileNameA(NULL, path, sizeof(path));
    char arguments[64];
    SafeFormat(arguments, sizeof(arguments), " %s %lu", LV_RECOVER_SWITCH, GetCurrentProcessId());
    // A failed start stores 0 here, so the next call tries again.
    WatcherStarted = StartProgramWithArguments(path, arguments);
    return WatcherStarted;
}

DWORD GetRecoverWatchedProcess(const char* commandLine)
{
    const char* at = commandLine ? strstr(commandLine, LV_RECOVER_SWITCH) : NULL;
    if (!at)
        return 0;
    at += strlen(LV_RECOVER_SWITCH);
    // The switch must end here: "-recover 1234" yields 1234, while "-recoverx 12" and "-recover
    // 12x" yield 0.
    if (*at != ' ')
        return 0;
    while (*at == ' ')
        ++at;
    if (*at < '0' || *at > '9')
        return 0;
    char* end = NULL;
    unsigned long id = strtoul(at, &end, 10);
    if (end && *end && *end != ' ')
        return 0;
    return static_cast<DWORD>(id);
}

int IsTaskbarWindowHidden()
{
    HWND taskbar = FindTaskbarWindow();
    return taskbar && !IsWindowVisible(taskbar);
}

int WatchProcessForTaskbar(DWORD processId)
{
    // Waiting for its own process would never return, and 0 names no process to wait for.
    if (!processId || processId == GetCurrentProcessId())
        return 0;
    // A process that cannot be opened has ended already.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process) {
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
    }
    if (!IsTaskbarWindowHidden())
        return 0;
    ShowTaskbar();
    return 1;
}

void ResetRecoveryWatcher() { WatcherStarted = 0; }

extern "C" __declspec(dllexport) int __cdecl NVSSaveState(const char* fileName)
{
    if (!fileName || !fileName[0])
        return 0;
    // Binary append, so that the line ends in exactly one CR LF.
    FILE* file = std::fopen(fileName, "ab");
    if (!file)
        return 0;
    static const char line[] = "Additional crash information from Lunavex:\r\n";
    size_t written = std::fwrite(line, 1, sizeof(line) - 1, file);
    // The line may still sit in the stream's buffer, so a failed write can first show up in fclose
    // and has to count as a failure.
    int closed = std::fclose(file) == 0;
    return written == sizeof(line) - 1 && closed ? 1 : 0;
}
