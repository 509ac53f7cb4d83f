/*
 * Holds the steps of the program's start that need some logic, and the message loop that follows
 * them. TrackActiveDialog records the active modeless dialog in ActiveModelessDialog, and
 * RunMessageLoop reads it for each message, so the two work together only through that variable.
 */
#include "app/startup.h"

#include "app/app_messages.h"

#include <cstring>

int StartedByUser = 1;
HWND ActiveModelessDialog = NULL;
StartupMessageBoxProc StartupMessageBox = MessageBoxA;

int ConfirmSafeModeStart(int cleanBoot)
{
    if (!cleanBoot)
        return 1;
    int answer = StartupMessageBox(NULL, "Windows is running in safe mode... continue to launch Lunavex?",
                                   "Lunavex, Window Safe Mode", MB_YESNO | MB_ICONQUESTION);
    return answer == IDYES;
}

BOOL CALLBACK PostOrphanedWidgetsQuit(HWND window, LPARAM)
{
    // A window without the property is passed over; only a stored host handle that no longer names
    // a window brings the close message.
    HANDLE host = GetPropA(window, LV_QVWIDGET_PROP);
    if (host && !IsWindow(static_cast<HWND>(host)))
        PostMessageA(window, WM_WIDGETCLOSE, 0, 0);
    return TRUE;
}

int HasCommandSwitch(const char* commandLine, const char* switchText)
{
    return commandLine && switchText && strstr(commandLine, switchText) != NULL;
}

void TrackActiveDialog(HWND dialog, UINT message, WPARAM wParam)
{
    if (message != WM_ACTIVATE)
        return;
    ActiveModelessDialog = wParam ? dialog : NULL;
}

void InitFileIcons()
{
    typedef BOOL(WINAPI * FileIconInitProc)(BOOL);
    HMODULE shell = GetModuleHandleA("shell32.dll");
    if (!shell)
        shell = LoadLibraryA("shell32.dll");
    if (!shell)
        return;
    // Looked up by ordinal at run time, so a shell32.dll without this export just skips the step.
    FileIconInitProc fileIconInit =
        reinterpret_cast<FileIconInitProc>(reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(660))));
    if (fileIconInit)
        fileIconInit(TRUE);
}

void NotifyStatTaker()
{
    HWND statTaker = FindWindowA("StatTaker", NULL);
    if (statTaker)
        PostMessageA(statTaker, WM_USER, reinterpret_cast<WPARAM>(GetCurrentProcess()), 0);
}

int RunMessageLoop()
{
    MSG msg = {};
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; the test for > 0 ends the loop on both.
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (ActiveModelessDialog && IsDialogMessageA(ActiveModelessDialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
