// The built-in commands of items: their names and classes for the editor's lists, and what each
// does when an item runs it.
#include "bar/item/standard_commands.h"

#include <shlobj.h>

#include <cstring>
#include <new>

#include "app/app_services.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "resources/resource.h"
#include "state/global_state.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "themes/theme_services.h"

namespace {

// A command's number is its index in Commands; the entry itself holds just the text and the class
// that ExecuteStandardCommand compares with the class asked for.
struct StandardCommand {
    const char* name;
    int commandClass;
};

// The order is fixed: the index is the number that RunStandardCommand switches on and that Groups
// lists. Index 10 is "Unload Velmora", and case 10 does the unloading. An entry inserted in the
// middle would shift the later names away from their actions, so a new command goes at the end,
// with a larger count.
const StandardCommand Commands[STANDARD_COMMAND_COUNT] = {
    {"(No Action)", COMMAND_CLASS_PROGRAM},
    {"PopupMenu", COMMAND_CLASS_PROGRAM},
    {"New Folder (On Desktop)", COMMAND_CLASS_TOOLS},
    {"Run Dialog...", COMMAND_CLASS_TOOLS},
    {"Close Foreground Window", COMMAND_CLASS_WINDOWS},
    {"Open System Information...", COMMAND_CLASS_TOOLS},
    {"Label - Nothing??", COMMAND_CLASS_HIDDEN},
    {"Duplicate", COMMAND_CLASS_EDIT},
    {"Create New Shortcut", COMMAND_CLASS_TOOLS},
    {"Find Dialog...", COMMAND_CLASS_TOOLS},
    {"Unload Velmora", COMMAND_CLASS_PROGRAM},
    {"Undo", COMMAND_CLASS_EDIT},
    {"Cut", COMMAND_CLASS_EDIT},
    {"Copy", COMMAND_CLASS_EDIT},
    {"Paste", COMMAND_CLASS_EDIT},
    {"Clear", COMMAND_CLASS_EDIT},
    {"Select All", COMMAND_CLASS_EDIT},
    {"Show Clipboard...", COMMAND_CLASS_EDIT},
    {"Show Advanced Theme Editor...", COMMAND_CLASS_PROGRAM},
    {"Hide/Show Windows Taskbar", COMMAND_CLASS_PROGRAM},
    {"Open Display Control Panel...", COMMAND_CLASS_TOOLS},
    {"Empty RecycleBin", COMMAND_CLASS_TOOLS},
    {"Eject CD", COMMAND_CLASS_TOOLS},
    {"Erase Floppy Disk", COMMAND_CLASS_TOOLS},
    {"Restart", COMMAND_CLASS_SESSION},
    {"Shutdown Dialog...", COMMAND_CLASS_SESSION},
    {"Windows Guide (Help)", COMMAND_CLASS_TOOLS},
    {"Using Windows Help", COMMAND_CLASS_TOOLS},
    {"About Velmora", COMMAND_CLASS_PROGRAM},
    {"Log Off", COMMAND_CLASS_SESSION},
    {"Close This Bar", COMMAND_CLASS_PROGRAM},
    {"Minimize Foreground Window", COMMAND_CLASS_WINDOWS},
    {"Hide All Other Windows", COMMAND_CLASS_WINDOWS},
    {"Show All Other Windows", COMMAND_CLASS_WINDOWS},
    {"Show All Windows", COMMAND_CLASS_WINDOWS},
    {"Hide All Windows", COMMAND_CLASS_WINDOWS},
    {"Hide/Show Previous Item Grouping", COMMAND_CLASS_PROGRAM},
    {"Hide/Show Next Item Grouping", COMMAND_CLASS_PROGRAM},
    {"Retrieve Lost Bars", COMMAND_CLASS_PROGRAM},
    {"Hide/Show Layer", COMMAND_CLASS_HIDDEN},
    {"Toggle Layer Volitility", COMMAND_CLASS_HIDDEN},
    {"Toggle SysTray Time-Filtering", COMMAND_CLASS_HIDDEN},
    {"Popup Real Start Menu", COMMAND_CLASS_TOOLS},
    {"Enable/Disable AutoHide (toggle)", COMMAND_CLASS_PROGRAM},
    {"Shutdown", COMMAND_CLASS_SESSION},
    {"Close this and related popups.", COMMAND_CLASS_PROGRAM},
    {"Show Theme Browser...", COMMAND_CLASS_PROGRAM},
    {"Sleep/Suspend", COMMAND_CLASS_SESSION},
    {"Hibernate", COMMAND_CLASS_SESSION},
    {"Log Off Dialog...", COMMAND_CLASS_SESSION},
    {"Edit this menu...", COMMAND_CLASS_PROGRAM},
};

// Indexed by the class number 0 to 3 in ExecuteStandardCommand, whose bound of 4 has to match the
// length of this array.
const char* const SetNames[] = {"ZerothSet", "FirstSet", "SecondSet", "ThirdSet"};

// Each row holds command numbers in display order and ends with a 0, so command 0 cannot be
// listed. The last row has twelve commands and its 0, which fills all 13 columns; a longer row
// needs a wider array and a new bound in GetStandardCommandOfGroup.
const int Groups[5][13] = {
    {4, 31, 34, 35, 32, 33, 0},
    {44, 25, 24, 29, 49, 47, 48, 0},
    {10, 50, 0},
    {17, 12, 13, 14, 15, 16, 7, 11, 0},
    {3, 9, 42, 21, 20, 22, 8, 2, 23, 5, 26, 27, 0},
};

// The shell view's paste command, with the accelerator flag.
const WPARAM SHELL_VIEW_PASTE = 0x1701A;
// The dialog is looked up in SHELL32 by this ordinal, not by a name.
const int SHUTDOWN_DIALOG_ORDINAL = 60;
const UINT LOG_OFF_DIALOG_COMMAND = 402;

// This and the other ForReal functions fill g_DefaultSystemActionSeams. Commands call them through
// g_SystemActionSeams, so an entry can be swapped without touching the command code.
BOOL ExitWindowsForReal(UINT flags, DWORD reason) { return ExitWindowsEx(flags, reason); }

// The function is looked up at run time, so a system without the library or the export does
// nothing instead of failing to start the program.
void SetSuspendStateForReal(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWakeEvents)
{
    HMODULE library = LoadLibraryA("Powrprof.DLL");
    if (!library)
        return;
    typedef BOOLEAN(WINAPI * SetSuspendStateFn)(BOOLEAN, BOOLEAN, BOOLEAN);
    SetSuspendStateFn suspend = (SetSuspendStateFn)(void*)GetProcAddress(library, "SetSuspendState");
    if (suspend)
        suspend(hibernate, force, disableWakeEvents);
    // The library is released after the call, because the function pointer is valid only while the
    // library stays loaded.
    FreeLibrary(library);
}

// Returns 1 when the dialog function was found and called, 0 when it was not. The result says
// nothing of what the user chose.
int ShutdownDialogForReal(HWND owner)
{
    // GetModuleHandleA adds no reference to the module, so there is no FreeLibrary to match it.
    HMODULE shell = GetModuleHandleA("SHELL32.DLL");
    typedef void(WINAPI * ShutdownDialogFn)(HWND);
    ShutdownDialogFn dialog =
        shell ? (ShutdownDialogFn)(void*)GetProcAddress(shell, MAKEINTRESOURCEA(SHUTDOWN_DIALOG_ORDINAL)) : NULL;
    if (!dialog)
        return 0;
    dialog(owner);
    return 1;
}

// The empty title is part of the search: a window of this class that has a title is not matched,
// whereas NULL would accept any title.
HWND FindTaskbarForReal() { return FindWindowA(LV_SHELL_TRAY_CLASS, ""); }

HINSTANCE ShellExecuteForReal(HWND owner, const char* verb, const char* file, const char* parameters,
                              const char* folder, int show)
{
    return ShellExecuteA(owner, verb, file, parameters, folder, show);
}

void KeyEventForReal(BYTE key, BYTE scan, DWORD flags, ULONG_PTR extra) { keybd_event(key, scan, flags, extra); }

// Returns 0 only when the shell lacks the function. The HRESULT of the emptying is dropped, so a
// user who cancels still gives 1 and no error box. Flags of 0 leave the shell's own confirmation,
// progress and sound on.
int EmptyRecycleBinForReal(HWND owner)
{
    HMODULE shell = GetModuleHandleA("SHELL32.DLL");
    typedef HRESULT(WINAPI * EmptyFn)(HWND, LPCSTR, DWORD);
    EmptyFn empty = shell ? (EmptyFn)(void*)GetProcAddress(shell, "SHEmptyRecycleBinA") : NULL;
    if (!empty)
        return 0;
    empty(owner, "", 0);
    return 1;
}

// No reply buffer or notify window is passed, so this suits commands that return no text, such as
// opening the CD door.
void SendMciStringForReal(const char* command)
{
    HMODULE library = LoadLibraryA("winmm.dll");
    if (!library)
        return;
    typedef DWORD(WINAPI * MciFn)(LPCSTR, LPSTR, UINT, HWND);
    MciFn send = (MciFn)(void*)GetProcAddress(library, "mciSendStringA");
    if (send)
        send(command, NULL, 0, NULL);
    FreeLibrary(library);
}

BOOL EnumWindowsForReal(WNDENUMPROC proc, LPARAM param) { return EnumWindows(proc, param); }

int ErrorBoxForReal(const char* text) { return MessageBoxA(NULL, text ? text : "", "Velmora", MB_ICONERROR); }

typedef void(WINAPI* SwitchToThisWindowFn)(HWND, BOOL);

// Gives NULL when USER32 has no such export; callers test for that and either fall back to
// SetForegroundWindow or skip the step.
SwitchToThisWindowFn LookUpSwitchToThisWindow()
{
    HMODULE user = GetModuleHandleA("USER32.DLL");
    return user ? (SwitchToThisWindowFn)(void*)GetProcAddress(user, "SwitchToThisWindow") : NULL;
}

// Takes NULL, so an item without a bar can pass its missing owner or target straight in.
void BringToFront(HWND window)
{
    if (window)
        SetForegroundWindow(window);
}

// Key down in order, then up in reverse, so the modifier is released last.
void SendKeys(BYTE modifier, BYTE key)
{
    // The events name no window: the system hands them to whatever has the keyboard focus.
    // Commands meant for the target window therefore bring it forward first.
    g_SystemActionSeams.KeyEvent(modifier, 0, 0, 0);
    g_SystemActionSeams.KeyEvent(key, 0, 0, 0);
    g_SystemActionSeams.KeyEvent(key, 0, KEYEVENTF_KEYUP, 0);
    g_SystemActionSeams.KeyEvent(modifier, 0, KEYEVENTF_KEYUP, 0);
}

// The minimise animation is switched off while many windows change at once.
void WalkWindowsWithoutAnimation(WNDENUMPROC proc, HWND except)
{
    ANIMATIONINFO saved;
    saved.cbSize = sizeof(saved);
    // The setting is changed only if it could be read, since without the old value there would be
    // nothing to put back.
    const BOOL got = SystemParametersInfoA(SPI_GETANIMATION, sizeof(saved), &saved, 0);
    if (got) {
        ANIMATIONINFO off = saved;
        off.iMinAnimate = 0;
        SystemParametersInfoA(SPI_SETANIMATION, sizeof(off), &off, 0);
    }
    // The enumeration calls proc for the top-level windows before it returns, so the setting is
    // restored only after the walk. A NULL exception leaves no window out.
    g_SystemActionSeams.EnumTopWindows(proc, (LPARAM)except);
    if (got)
        SystemParametersInfoA(SPI_SETANIMATION, sizeof(saved), &saved, 0);
}

// The common program files folder and the Windows folder come from the system, so that a
// system installed elsewhere than C: is found too.
void CommonFilesFolder(char* out, size_t size)
{
    // Set to empty first, so that the test below can tell when the shell wrote nothing. The shell
    // function takes no buffer size, so out must hold at least MAX_PATH characters.
    out[0] = '\0';
    if (!SHGetSpecialFolderPathA(NULL, out, CSIDL_PROGRAM_FILES_COMMON, FALSE) || !out[0])
        SafeCopy(out, size, "C:\\Program Files\\Common Files");
    // The result ends in a backslash, as in "C:\Program Files\Common Files\", so callers append a
    // subfolder directly.
    const size_t length = strlen(out);
    if (length && out[length - 1] != '\\')
        SafeAppend(out, size, "\\");
}

void WindowsFolder(char* out, size_t size)
{
    out[0] = '\0';
    const UINT length = GetWindowsDirectoryA(out, (UINT)size);
    // On a short buffer the call returns the size it needs, which is not less than size, so that
    // case takes the fallback as well as a plain failure of 0.
    if (!length || length >= size)
        SafeCopy(out, size, "C:\\WINDOWS");
    // Here the trailing backslash is removed, because the help names bring their own. A Windows
    // folder of "C:\" becomes "C:", and adding "\WINDOWS.HLP" gives "C:\WINDOWS.HLP".
    const size_t end = strlen(out);
    if (end && out[end - 1] == '\\')
        out[end - 1] = '\0';
}

// Opens the first file that the shell accepts.
void OpenFirstHelpFile(HWND owner, const char* const* names, int count)
{
    char windows[MAX_PATH];
    WindowsFolder(windows, sizeof(windows));
    for (int i = 0; i < count; i++) {
        char path[MAX_PATH];
        // A leading backslash marks a name below the Windows folder; any other name goes to the
        // shell as it stands, for the shell to find.
        if (names[i][0] == '\\')
            SafeFormat(path, sizeof(path), "%s%s", windows, names[i]);
        else
            SafeCopy(path, names[i]);
        HINSTANCE result = g_SystemActionSeams.OpenWithShell(owner, "open", path, NULL, NULL, SW_SHOWDEFAULT);
        // ShellExecute reports success with a value above 32 and errors with smaller ones. A
        // missing file gives 2, so the next name is tried; if none opens, the function ends
        // silently.
        if ((INT_PTR)result > 32)
            return;
    }
}

// The first word in the title is replaced; a title without it stays.
int SwapTitleWord(const char* title, const char* from, const char* to, char* out, size_t size)
{
    // The search is case-sensitive. A NULL title or one without the word returns 0 and leaves out
    // unwritten, so callers use out only after a 1.
    const char* at = title ? strstr(title, from) : NULL;
    if (!at)
        return 0;
    // With title "Click: Hide Tools", from "Hide" and to "Show", the offset is 7: the first 7
    // characters, "Show" and the rest " Tools" give "Click: Show Tools".
    SafeFormat(out, size, "%.*s%s%s", (int)(at - title), title, to, at + strlen(from));
    return 1;
}

// Working state of one PopupStartMenuAtItem call, which allocates and deletes it. The host
// window's user data points to it meanwhile, so StartMenuHostWndProc can find the taskbar.
struct StartMenuHostRecord {
    HINSTANCE module;
    char className[MAX_PATH];
    HWND host;
    HWND taskbar;
    HWND startButton;
    SwitchToThisWindowFn switchTo;
    int width, height;
};

}  // namespace

// Called for each top-level window. Hidden windows and those without a minimise box are left
// alone, and TRUE keeps the enumeration going.
BOOL CALLBACK MinimizeWindowProc(HWND window, LPARAM except)
{
    if (window != (HWND)except && IsWindowVisible(window) && (GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZEBOX))
        ShowWindow(window, SW_MINIMIZE);
    return TRUE;
}

// A minimised window still counts as visible, so both tests can hold at once. It restores windows
// that the user minimised by hand too, since no record is kept of who minimised them.
BOOL CALLBACK RestoreWindowProc(HWND window, LPARAM except)
{
    if (window != (HWND)except && IsWindowVisible(window) && IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    return TRUE;
}

// While the Start button is a child of the host, its notifications arrive here instead of at the
// taskbar. They are passed on, so the taskbar reacts as if the button had never moved.
LRESULT CALLBACK StartMenuHostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    StartMenuHostRecord* record = (StartMenuHostRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (message) {
    case WM_SHOWWINDOW:
        return 0;
    case WM_COMMAND:
    case WM_PARENTNOTIFY:
        // The record is NULL during the host's creation and again before its destruction, so
        // messages from those moments end here.
        if (record && record->taskbar)
            return SendMessageA(record->taskbar, message, wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The entries are matched by position, so their order must follow the members of
// CSystemActionSeams.
const CSystemActionSeams g_DefaultSystemActionSeams = {
    ExitWindowsForReal, SetSuspendStateForReal, ShutdownDialogForReal, FindTaskbarForReal, ShellExecuteForReal,
    KeyEventForReal,    EmptyRecycleBinForReal, SendMciStringForReal,  ErrorBoxForReal,    EnumWindowsForReal,
};
// The writable copy that commands use; the constant table keeps the defaults for putting an entry
// back.
CSystemActionSeams g_SystemActionSeams = g_DefaultSystemActionSeams;

// Lets a caller count index up from 0 until it gets 0. Group 2 gives 10, 50 and then 0; a group or
// index out of range also gives 0.
int GetStandardCommandOfGroup(int group, int index)
{
    if (group < 0 || group > 4 || index < 0 || index >= 13)
        return 0;
    // The whole prefix is checked, so the first 0 ends the row whatever stands after it.
    for (int i = 0; i <= index; i++) {
        if (!Groups[group][i])
            return 0;
    }
    return Groups[group][index];
}

// One entry point with several uses, chosen by the buffers. With className and a class of 0 or
// more it names that class; with name it gives the command's name; with neither it runs the
// command, or for COMMAND_CLASS_ASK returns its class. Both buffers must hold
// STANDARD_COMMAND_NAME_SIZE characters.
int CVarnelMenuItem::ExecuteStandardCommand(int actionClass, int action, char* name, char* className)
{
    // COMMAND_CLASS_HIDDEN matches any class below, so a command that is to be run is not held
    // back by the class the caller passed.
    if (!name && !className && actionClass != COMMAND_CLASS_ASK)
        actionClass = COMMAND_CLASS_HIDDEN;
    if (className && actionClass >= 0) {
        className[0] = '\0';
        // A caller can list the classes by counting up: 0 to 3 return 1 with a name, while 4
        // returns 0 with an empty one.
        if (actionClass >= 4)
            return 0;
        SafeCopy(className, STANDARD_COMMAND_NAME_SIZE, SetNames[actionClass]);
        return 1;
    }
    // Checked before Commands is indexed, so a number from outside the table gives 0 for every use
    // that gets this far.
    if (action < 0 || action >= STANDARD_COMMAND_COUNT) {
        if (name)
            SafeCopy(name, STANDARD_COMMAND_NAME_SIZE, "(not implimented)");
        return 0;
    }
    // "(No Action)" is given for any class asked for, so it can appear in each list.
    if (action == 0 && name) {
        SafeCopy(name, STANDARD_COMMAND_NAME_SIZE, Commands[0].name);
        return 1;
    }
    // Without a name buffer, 0 counts as command 1. That settles its class, and running it does
    // nothing, since RunStandardCommand has no case for 1.
    const int run = action == 0 ? 1 : action;
    const int own = Commands[run].commandClass;
    if (actionClass == COMMAND_CLASS_ASK)
        return own;
    if (actionClass == COMMAND_CLASS_HIDDEN || actionClass == own) {
        if (name)
            SafeCopy(name, STANDARD_COMMAND_NAME_SIZE, Commands[run].name);
        else
            RunStandardCommand(run);
        return 1;
    }
    // The command exists but belongs to another class: the empty name says so, while the 1 sets it
    // apart from a number past the end of the table.
    if (name)
        name[0] = '\0';
    return 1;
}

// The case numbers are indexes into Commands. Numbers without a case, such as 1 and the label 6,
// do nothing.
void CVarnelMenuItem::RunStandardCommand(int action)
{
    CVarnelMenuObject* bar = Bar;
    // An item without a bar has neither owner nor target. Commands that need them then drop out,
    // while those that only address the system still run.
    HWND owner = bar ? bar->Owner : NULL;
    HWND shellOwner = Valid ? owner : NULL;
    HWND target = bar ? GetCommandTargetWindow(bar->StatsMonitor) : NULL;
    CSystemActionSeams& system = g_SystemActionSeams;
    char path[MAX_PATH];
    char folder[MAX_PATH];

    switch (action) {
    case 2:
        if (GetDesktopFolderPath(path, sizeof(path))) {
            // No separator is added, so the desktop path has to end in a backslash already. If
            // "New Folder" exists, CreateDirectoryA fails and the old folder stays as it is.
            SafeAppend(path, sizeof(path), "New Folder");
            CreateDirectoryA(path, NULL);
        }
        break;
    case 3:
        if (owner)
            PostMessageA(owner, RegisterWindowMessageA(LVSTR_CALLRUNDIALOG), 0, 0);
        break;
    case 4:
        // Sent as the system menu's Close, so the window can still ask about unsaved work or
        // refuse.
        if (target)
            SendMessageA(target, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case 5:
        CommonFilesFolder(folder, sizeof(folder));
        // The folder is used twice: as the start of the program's path and as its working
        // directory.
        SafeAppend(folder, sizeof(folder), "Microsoft Shared\\MSinfo\\");
        SafeFormat(path, sizeof(path), "%sMSINFO32.EXE", folder);
        system.OpenWithShell(shellOwner, NULL, path, "", folder, SW_SHOWDEFAULT);
        break;
    case 7:
        BringToFront(target);
        SendKeys(VK_CONTROL, 'C');
        SendKeys(VK_CONTROL, 'V');
        break;
    case 8: {
        // The fixed text takes 23 characters and the path at most 259, so with the final null 283
        // of the 292 bytes are used.
        char parameters[MAX_PATH + 32];
        GetDesktopFolderPath(path, sizeof(path));
        SafeFormat(parameters, sizeof(parameters), "appwiz.cpl,NewLinkHere %s", path);
        system.OpenWithShell(shellOwner, NULL, "rundll32.exe", parameters, "", SW_SHOWNORMAL);
        break;
    }
    case 9:
        SendKeys(VK_LWIN, 'F');
        break;
    case 10:
        BringToFront(owner);
        if (owner) {
            // Sent, so the volatile bars have handled it before the unload command, which is only
            // posted, is taken from the queue.
            SendMessageA(owner, BarMessages.VolitleClose, 0, 0);
            PostMessageA(owner, WM_COMMAND, IDM_UNLOAD, 0);
        }
        break;
    case 11:
        SendKeys(VK_CONTROL, 'Z');
        break;
    case 12:
        BringToFront(target);
        SendKeys(VK_CONTROL, 'X');
        break;
    case 13:
        BringToFront(target);
        SendKeys(VK_CONTROL, 'C');
        break;
    case 14:
        if (target) {
            // Paste goes to the window as a command message, not as Ctrl+V. The plain foreground
            // call stands in when the export is missing.
            if (SwitchToThisWindowFn switchTo = LookUpSwitchToThisWindow())
                switchTo(target, TRUE);
            else
                SetForegroundWindow(target);
            SendMessageA(target, WM_COMMAND, SHELL_VIEW_PASTE, 0);
        }
        break;
    case 15:
        BringToFront(target);
        SendKeys(VK_CONTROL, VK_DELETE);
        break;
    case 16:
        BringToFront(target);
        SendKeys(VK_CONTROL, 'A');
        break;
    case 17:
        system.OpenWithShell(shellOwner, NULL, "Clipbrd.exe", "", "", SW_SHOWDEFAULT);
        break;
    case 18:
        if (owner)
            SendMessageA(owner, WM_COMMAND, IDM_THEME_EDITOR, 0);
        break;
    case 19:
        SetTaskbarHidden(!IsTaskbarHiddenByTheme(), 0);
        break;
    case 20:
        system.OpenWithShell(shellOwner, NULL, "rundll32.exe", "shell32.dll,Control_RunDLL desk.cpl,,0", "",
                            SW_SHOWNORMAL);
        break;
    case 21:
        if (!system.EmptyRecycleBin(shellOwner))
            DisplayError("Empty Recycle Bin Failed!");
        break;
    case 22:
        system.SendMciString("set cdaudio door open");
        break;
    case 23:
        system.OpenWithShell(shellOwner, NULL, "rundll32.exe", "shell32.dll,SHFormatDrive", "", SW_SHOWNORMAL);
        break;
    case 24:
    case 29:
    case 44:
        BringToFront(owner);
        if (owner)
            SendMessageA(owner, BarMessages.VolitleClose, 0, 0);
        // Windows refuses a restart or power-off unless the process has enabled this privilege, so
        // it comes before ExitSession. The result is not tested, as logging off works without it.
        EnableShutdownPrivilege();
        system.ExitSession(action == 24 ? EWX_REBOOT : action == 29 ? EWX_LOGOFF : EWX_POWEROFF, 0);
        break;
    case 25:
        BringToFront(owner);
        // From class 4 on, closing the taskbar window makes the shell show its own shutdown
        // dialog; lower classes call the dialog function in SHELL32.
        if (GetAppOSClass() >= 4) {
            if (HWND taskbar = system.FindTaskbar())
                SendMessageA(taskbar, WM_CLOSE, 0, 0);
        } else {
            if (owner)
                SendMessageA(owner, BarMessages.VolitleClose, 0, 0);
            if (!system.ShutdownDialog(owner))
                DisplayError("ShutDownDialog Failed!");
        }
        break;
    case 26: {
        static const char* const names[] = {"Winhlp32.hlp", "\\HELP\\WINDOWS.CHM", "\\WINDOWS.HLP",
                                            "\\HELP\\WINDOWS.HLP"};
        OpenFirstHelpFile(shellOwner, names, 4);
        break;
    }
    case 27: {
        static const char* const names[] = {"Winhlp32.hlp", "\\Winhlp32.chm", "\\HELP\\Winhlp32.chm",
                                            "\\Winhlp32.hlp", "\\HELP\\Winhlp32.hlp"};
        OpenFirstHelpFile(shellOwner, names, 5);
        break;
    }
    case 28:
        if (owner)
            PostMessageA(owner, WM_COMMAND, IDM_ABOUT, 0);
        break;
    case 30:
        // Neither this function nor ExecuteStandardCommand reads a field of the item after this
        // call, so the command does not depend on what the release takes down.
        if (bar)
            bar->Release();
        break;
    case 31:
        if (target && (GetWindowLongA(target, GWL_STYLE) & WS_MINIMIZEBOX))
            ShowWindow(target, SW_MINIMIZE);
        break;
    case 32:
    case 35:
        // 32 spares the target window; 35 passes NULL and so spares none. The restoring pair 33
        // and 34 works the same way.
        WalkWindowsWithoutAnimation(MinimizeWindowProc, action == 32 ? target : NULL);
        break;
    case 33:
    case 34:
        WalkWindowsWithoutAnimation(RestoreWindowProc, action == 33 ? target : NULL);
        break;
    case 36:
    case 37:
        ToggleGrouping(action == 37);
        break;
    case 38:
        if (owner)
            PostMessageA(owner, WM_COMMAND, IDM_RETRIEVE_LOST_BARS, 0);
        break;
    case 39:
        ToggleLayerHidden(iLayerToActOn);
        // Read after the toggle, so the layer is placed beside the item only when it has just
        // become visible, not when it was hidden.
        if (!IsLayerHidden(iLayerToActOn) && bAttachLayer)
            PlaceLayerNextToItem(iLayerToActOn, 0);
        if (owner)
            SendMessageA(owner, BarMessages.UpdateHiddenLayers, 0, 0);
        break;
    case 40:
        ToggleLayerVolatile(iLayerToActOn);
        if (owner)
            SendMessageA(owner, BarMessages.UpdateHiddenLayers, 0, 0);
        break;
    case 41:
        SetDisableSystrayTimeFiltering(!GetDisableSystrayTimeFiltering());
        SetState(ITEM_STATE_NORMAL, 0);
        if (bar)
            bar->ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
        RedrawItem(0);
        if (owner)
            PostMessageA(owner, RegisterWindowMessageA(LVSTR_TIMEFILTERING), 0, 0);
        break;
    case 42:
        PopupStartMenuAtItem();
        break;
    case 43:
        if (bar) {
            bar->UseAutohide = !bar->UseAutohide;
            bar->UpdatePos();
            bar->AutoHide(bar->UseAutohide, 1);
            bar->SetModifiedSilent();
        }
        break;
    case 45:
        CloseRelatedPopups();
        break;
    case 46:
        ShowThemeBrowser(0, NULL);
        break;
    case 47:
    case 48:
        // 48 passes TRUE and hibernates, 47 passes FALSE and suspends. The last FALSE leaves wake
        // events enabled.
        system.SetSuspendState(action == 48, FALSE, FALSE);
        break;
    case 49:
        BringToFront(owner);
        if (HWND taskbar = system.FindTaskbar())
            SendMessageA(taskbar, WM_COMMAND, LOG_OFF_DIALOG_COMMAND, 0);
        break;
    case 50:
        if (bar) {
            OpenMenuEditor(bar);
            MenuEditorSelectTab(1);
        }
        break;
    }
}

void CVarnelMenuItem::ToggleGrouping(int bNext)
{
    if (!Bar || !Section)
        return;
    CVarnelMenuSection* section = bNext ? Bar->GetNextSection(Section) : Bar->GetPreviousSection(Section);
    if (!section)
        return;
    // The message carries bare pointers to the section and this item and is posted, so both must
    // still exist when the bar's window handles it.
    if (Bar->Window)
        PostMessageA(Bar->Window, RegisterWindowMessageA(BARSTR_TOGGLESECTIONVISIBILITY), (WPARAM)section,
                     (LPARAM)this);
    // The title tells what the next press does: a hidden section is about to show.
    char title[MENU_ENTRY_TEXT_SIZE];
    // Taken as the state before the posted toggle. If it is 1, the section is about to appear and
    // "Show Tools" becomes "Hide Tools"; a title without the word is kept.
    const int hidden = section->Properties.IsHidden;
    if (SwapTitleWord(Title, hidden ? "Show" : "Hide", hidden ? "Hide" : "Show", title, sizeof(title)))
        SetItemTitle(title, 0);
}

void CVarnelMenuItem::CloseRelatedPopups()
{
    CVarnelMenuObject* bar = Bar;
    if (!bar)
        return;
    // Read at the start, so the last step needs neither the bar nor the item, whatever the steps
    // between do to them.
    HWND owner = bar->Owner;
    CVarnelMenuItem* linked = bar->LinkedPopupItem;
    // The link may outlast the item it points to, so IsLiveItem is asked before the pointer is
    // used, even for the dynamic_cast.
    if (linked && IsLiveItem(linked)) {
        if (CVarnelMenuItem_Popup* popup = dynamic_cast<CVarnelMenuItem_Popup*>(linked)) {
            popup->AssociatedShown = 0;
            popup->HideAssociatedBars();
        }
        linked->SetState(ITEM_STATE_NORMAL, 0);
        if (linked->Bar) {
            linked->Bar->ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
            linked->RedrawItem(0);
            BringToFront(linked->Bar->Window);
        }
    } else {
        BringToFront(owner);
    }
    // Comes last, after the linked item has been reset and a window brought forward, so the
    // volatile bars close once that state is settled.
    if (owner)
        SendMessageA(owner, BarMessages.VolitleClose, 0, 0);
}

// Makes the real Start menu open at the item: the Start button is moved into a temporary host
// window placed over the item, pressed there, and then given back to the taskbar.
void CVarnelMenuItem::PopupStartMenuAtItem()
{
    if (!Bar || !Bar->Window)
        return;
    RECT rect;
    GetRealItemRect(&rect);
    StartMenuHostRecord* record = new (std::nothrow) StartMenuHostRecord();
    if (!record)
        return;
    record->module = GetAppInstance() ? GetAppInstance() : GetModuleHandleA(NULL);
    SafeCopy(record->className, LV_START_MENU_HOST_CLASS);
    record->width = record->height = 1;

    WNDCLASSA info;
    // The class is registered only if it is not known yet, since registering the same name twice
    // fails.
    if (!GetClassInfoA(record->module, record->className, &info)) {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.style = CS_GLOBALCLASS | CS_NOCLOSE;
        wc.lpfnWndProc = StartMenuHostWndProc;
        wc.hInstance = record->module;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = record->className;
        RegisterClassA(&wc);
    }
    record->taskbar = g_SystemActionSeams.FindTaskbar();
    // The taskbar's first child window is taken as the Start button. Without a taskbar or child
    // the button steps are skipped, and the cleanup still runs.
    record->startButton = record->taskbar ? GetWindow(record->taskbar, GW_CHILD) : NULL;
    record->switchTo = LookUpSwitchToThisWindow();

    record->host = CreateWindowExA(0, record->className, "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, record->module, NULL);
    if (record->host) {
        // Set before the button moves in, so its first notification already finds the taskbar
        // through the record.
        SetWindowLongPtrA(record->host, GWLP_USERDATA, (LONG_PTR)record);
        SetWindowLongA(record->host, GWL_STYLE, 5);
        SetParent(record->host, Bar->Window);
        // An empty item rectangle keeps the width and height of 1 set above.
        if (rect.right - rect.left > 0)
            record->width = rect.right - rect.left;
        if (rect.bottom - rect.top > 0)
            record->height = rect.bottom - rect.top;
        SetWindowPos(record->host, NULL, rect.left, rect.top, record->width, record->height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (record->startButton && record->taskbar && record->host) {
        HWND button = record->startButton;
        SetParent(button, record->host);
        WINDOWPLACEMENT placement;
        placement.length = sizeof(placement);
        // Read before the button is resized, to keep its old size. A button of 54 by 30 over an
        // item of 120 by 24 becomes 120 by 24 and returns to 54 by 30 afterwards.
        GetWindowPlacement(button, &placement);
        SetWindowPos(button, NULL, 0, 0, record->width, record->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Sent, not posted, so the button has handled the press before it is resized and returned
        // to the taskbar.
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        if (record->switchTo)
            record->switchTo(record->taskbar, TRUE);
        const RECT& was = placement.rcNormalPosition;
        SetWindowPos(button, NULL, 0, 0, was.right - was.left, was.bottom - was.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The button must leave the host before DestroyWindow, which destroys child windows along
        // with their parent.
        SetParent(button, record->taskbar);
    }
    if (record->host) {
        // Cleared first, because DestroyWindow sends messages to the window procedure, and the
        // record is about to be deleted.
        SetWindowLongPtrA(record->host, GWLP_USERDATA, 0);
        DestroyWindow(record->host);
    }
    // A class cannot be unregistered while one of its windows exists, so this follows the
    // destruction; it also comes before the delete, as the name is stored in the record.
    UnregisterClassA(record->className, record->module);
    delete record;
}

// Returns 1 when the adjusting call succeeds and 0 when the library, a function, the token or the
// lookup fails.
int CVarnelMenuItem::EnableShutdownPrivilege()
{
    HMODULE advapi = LoadLibraryA("advapi32.dll");
    if (!advapi)
        return 0;
    typedef BOOL(WINAPI * OpenTokenFn)(HANDLE, DWORD, PHANDLE);
    typedef BOOL(WINAPI * LookupFn)(LPCSTR, LPCSTR, PLUID);
    typedef BOOL(WINAPI * AdjustFn)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD);
    OpenTokenFn openToken = (OpenTokenFn)(void*)GetProcAddress(advapi, "OpenProcessToken");
    LookupFn lookup = (LookupFn)(void*)GetProcAddress(advapi, "LookupPrivilegeValueA");
    AdjustFn adjust = (AdjustFn)(void*)GetProcAddress(advapi, "AdjustTokenPrivileges");
    int ok = 0;
    HANDLE token = NULL;
    // The token is opened only once all three functions are found, so CloseHandle is needed in
    // this branch alone.
    if (openToken && lookup && adjust &&
        openToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges;
        memset(&privileges, 0, sizeof(privileges));
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // The number behind a privilege name can differ from system to system and between
        // restarts, so it is looked up each time.
        if (lookup(NULL, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
            ok = adjust(token, FALSE, &privileges, 0, NULL, NULL) ? 1 : 0;
        CloseHandle(token);
    }
    FreeLibrary(advapi);
    return ok;
}

// Goes through the replaceable table, so a substitute ErrorBox can take the text without a message
// box stopping the program.
int CVarnelMenuItem::DisplayError(const char* text) { return g_SystemActionSeams.ErrorBox(text); }
