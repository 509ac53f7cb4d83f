// The program's entry: one resident instance, its hidden main window and the one message loop.
#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "app/startup.h"
#include "support/os_version.h"
#include "support/text_helpers.h"

#include <objbase.h>
#include <gdiplus.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int)
{
    const char* commandLine = cmdLine ? cmdLine : "";
    if (!ConfirmSafeModeStart(GetSystemMetrics(SM_CLEANBOOT)))
        return 0;

    CoInitialize(NULL);
    EnumWindows(PostOrphanedWidgetsQuit, 0);

    int anotherStarting = GlobalFindAtomA(LV_START_ATOM) != 0;
    if (!anotherStarting)
        GlobalAddAtomA(LV_START_ATOM);
    GlobalDeleteAtomAll(LV_DEBUG_ATOM);
    OSVersionClass = GetOSVersionClass();
    InitUserName();

    if (!IsFirstRunOfProgram() || HasCommandSwitch(commandLine, "-startup"))
        StartedByUser = 0;

    if (HasCommandSwitch(commandLine, LV_RECOVER_SWITCH)) {
        if (DWORD watched = GetWatchedProcessForRecovery(commandLine)) {
            // The watcher waits as long as the program runs: it must not look like a start.
            ATOM atom = anotherStarting ? 0 : GlobalFindAtomA(LV_START_ATOM);
            if (atom)
                GlobalDeleteAtom(atom);
            WatchForTaskbarAfterCrash(watched);
            return 0;
        }
        ShowTaskbarAfterCrash();
        GlobalDeleteAtomAll(LV_START_ATOM);
        return 0;
    }
    InstallCrashHandler();

    if (HandOverToRunningInstance(commandLine)) {
        GlobalDeleteAtomAll(LV_START_ATOM);
        return 0;
    }
    if (anotherStarting) {
        // Another instance is still on its way up: leave the start to it.
        ATOM atom = GlobalFindAtomA(LV_START_ATOM);
        if (atom)
            GlobalDeleteAtom(atom);
        return 0;
    }

    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, NULL);

    NotifyStatTaker();
    AppInstance = instance;
    InitFileIcons();
    RefreshStartWithWindows();
    RegisterProgramFileTypes();

    RegisterMainWindowMessages();
    RegisterWindowClasses(instance);
    HWND mainWindow = CreateMainWindow(instance);
    GlobalDeleteAtomAll(LV_START_ATOM);
    if (!mainWindow)
        return 0;

    int exitCode = RunMessageLoop();
    Gdiplus::GdiplusShutdown(gdiplusToken);
    return exitCode;
}
