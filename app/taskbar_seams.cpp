/*
 * Finds the taskbar and the tray server and starts programs through a table of replaceable
 * functions. Seams begins with the real ones, SetTaskbarSeams exchanges entries, and the wrappers
 * at the end call what the table holds at that moment.
 */
#include "app/taskbar_seams.h"

#include "app/app_messages.h"
#include "support/safe_string.h"

namespace {

HWND RealFindTaskbar()
{
    // The tray server's window has the same class but is found by its title, so the first window
    // without a title is taken as the taskbar. Passing the last window back continues the search
    // behind it.
    HWND window = NULL;
    while ((window = FindWindowExA(NULL, window, LV_SHELL_TRAY_CLASS, NULL)) != NULL)
        if (GetWindowTextLengthA(window) == 0)
            return window;
    return NULL;
}

HWND RealFindTrayServer() { return FindWindowA(LV_SHELL_TRAY_CLASS, LV_TRAYSERVER_TITLE); }

int RealStartProgram(const char* path, const char* arguments)
{
    if (!path || !path[0])
        return 0;
    // On the stack: the heap may be what broke when this runs from the crash filter.
    char commandLine[MAX_PATH * 2 + 64];
    // The quotes keep a path with blanks together; the arguments must bring their own leading
    // blank, as " -x" does.
    if (!SafeFormat(commandLine, sizeof(commandLine), "\"%s\"%s", path, arguments ? arguments : ""))
        return 0;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof(process));
    if (!CreateProcessA(path, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 0;
    // Closing the handles does not end the started program.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 1;
}

TASKBARSEAMS Seams = {RealFindTaskbar, RealFindTrayServer, RealStartProgram};

} // namespace

void SetTaskbarSeams(const TASKBARSEAMS* seams)
{
    // A null table or a null entry brings back the real function, so a single one can be replaced.
    Seams.FindTaskbar = seams && seams->FindTaskbar ? seams->FindTaskbar : RealFindTaskbar;
    Seams.FindTrayServer = seams && seams->FindTrayServer ? seams->FindTrayServer : RealFindTrayServer;
    Seams.StartProgram = seams && seams->StartProgram ? seams->StartProgram : RealStartProgram;
}

HWND FindTaskbarWindow() { return Seams.FindTaskbar(); }
HWND FindTrayServerWindow() { return Seams.FindTrayServer(); }
int StartProgramWithArguments(const char* path, const char* arguments) { return Seams.StartProgram(path, arguments); }
