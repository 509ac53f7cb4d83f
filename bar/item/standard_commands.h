#pragma once
// The built-in commands every item can run, and the system actions they need. The actions that
// would end or disturb the session go through one table that tests replace.
#include <windows.h>

// Name and class-name buffers given to ExecuteStandardCommand hold at least this many characters.
enum { STANDARD_COMMAND_NAME_SIZE = 64, STANDARD_COMMAND_COUNT = 51 };

// Command classes.
enum {
    COMMAND_CLASS_ASK = -2,
    COMMAND_CLASS_HIDDEN = -1,
    COMMAND_CLASS_WINDOWS = 0,
    COMMAND_CLASS_SESSION = 1,
    COMMAND_CLASS_PROGRAM = 2,
    COMMAND_CLASS_EDIT = 3,
    COMMAND_CLASS_TOOLS = 4,
};

struct CSystemActionSeams {
    BOOL (*ExitSession)(UINT flags, DWORD reason);
    // Loads the power library each time; nothing when it or the function is missing.
    void (*SetSuspendState)(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWakeEvents);
    // The shell's shut-down dialog; 0 when the system has none.
    int (*ShutdownDialog)(HWND owner);
    // Explorer's taskbar window: class "Shell_TrayWnd" with an empty title.
    HWND (*FindTaskbar)();
    HINSTANCE (*OpenWithShell)(HWND owner, const char* verb, const char* file, const char* parameters,
                              const char* folder, int show);
    void (*KeyEvent)(BYTE key, BYTE scan, DWORD flags, ULONG_PTR extra);
    // 0 when the shell has no such function.
    int (*EmptyRecycleBin)(HWND owner);
    // Loads the multimedia library each time; nothing when it is missing.
    void (*SendMciString)(const char* command);
    int (*ErrorBox)(const char* text);
    // The top-level windows the window commands walk.
    BOOL (*EnumTopWindows)(WNDENUMPROC proc, LPARAM param);
};

extern CSystemActionSeams g_SystemActionSeams;
// What the program uses.
extern const CSystemActionSeams g_DefaultSystemActionSeams;

// The action at that place of an editor list (groups 0 to 4); 0 past its end or for another group.
int GetStandardCommandOfGroup(int group, int index);

// EnumWindows callbacks of the window commands; lParam is the window to leave alone.
BOOL CALLBACK MinimizeWindowProc(HWND window, LPARAM except);
BOOL CALLBACK RestoreWindowProc(HWND window, LPARAM except);
// The window class "NVSMHostWin" that lends the taskbar's Start button to an item.
LRESULT CALLBACK StartMenuHostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
