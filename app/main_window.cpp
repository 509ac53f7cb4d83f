/*
 * Runs the window procedure of the program's main window, the hub for tray, shell hook, session,
 * drag and text-command messages. MainWndProc sends each message to a small handler or another
 * module. A case that returns ends there, while one that breaks goes on to the tail, which relays
 * messages from WM_USER up to the shell monitor and the bars before DefWindowProcA. Work that must
 * wait until the current message or menu is finished is posted back to the window.
 */
#include "app/main_window.h"

#include "app/app_messages.h"
#include "app/bar_drag.h"
#include "app/component_hooks.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "resources/resource.h"

#include <cstring>
#include <new>

namespace {

void OnMainActivate(HWND window, WPARAM wParam)
{
    if (LOWORD(wParam) != WA_INACTIVE)
        return;
    // Posted rather than called, so both run after the activation change has finished, and in this
    // order.
    PostMessageA(window, MainMessages.VolitleClose, 0, 0);
    PostMessageA(window, MainMessages.VolitleLayerCheck, 0, 0);
}

int OnDrawMenuIcon(LPARAM lParam)
{
    const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The item data is the icon handle itself. Without one, 0 lets the message go on to the
    // default handling.
    if (!draw || !draw->itemData)
        return 0;
    DrawIconEx(draw->hDC, 4, draw->rcItem.top, reinterpret_cast<HICON>(draw->itemData), 16, 16, 0, NULL, DI_NORMAL);
    return 1;
}

// Longest text command taken; commands are paths and short edit records.
const DWORD MaxTextCommand = 64 * 1024;

LRESULT OnCopyData(WPARAM wParam, LPARAM lParam)
{
    const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || !data->lpData || data->cbData == 0)
        return 0;
    // Any process can send this: the text is read only as far as cbData says, never up to a NUL
    // the sender may have left out.
    DWORD size = data->cbData < MaxTextCommand ? data->cbData : MaxTextCommand;
    char* text = new (std::nothrow) char[size + 1];
    if (!text)
        return 0;
    memcpy(text, data->lpData, size);
    text[size] = '\0';
    LRESULT result = RunTextCommand(reinterpret_cast<HWND>(wParam), text);
    delete[] text;
    return result;
}

LRESULT OnTrayIconNotify(WPARAM wParam, LPARAM lParam)
{
    // Handled before the tray icon test, so a double click opens the editor even without a tray
    // icon object.
    if (lParam == WM_LBUTTONDBLCLK) {
        OpenMenuEditorOnDesktopMenu();
        return 0;
    }
    if (!HasTrayIconObject())
        return 0;
    if (lParam == WM_RBUTTONDOWN) {
        ShowTrayMenu();
        return 0;
    }
    return PassTrayIconNotification(wParam, lParam);
}

void OnShellTrayCommand(HWND window)
{
    SetForegroundWindow(window);
    HWND taskbar = FindWindowA(LV_SHELL_TRAY_CLASS, "");
    if (taskbar)
        SendMessageA(taskbar, WM_COMMAND, 402, 0);
}

void OnAfterThemeLoad()
{
    if (!StartedByUser)
        return;
    // Cleared first, so later theme loads do not open the editor again.
    StartedByUser = 0;
    OpenMenuEditorOnDesktopMenu();
}

// A new captioned window whose corner lies outside the work area is moved inside it.
void KeepNewWindowInWorkArea(HWND window)
{
    if (IsFullScreenAppActive() || !window)
        return;
    LONG style = GetWindowLongA(window, GWL_STYLE);
    // WS_CAPTION consists of two style bits, and a window with just a border has one of them, so
    // the whole mask is compared.
    if ((style & WS_CAPTION) != WS_CAPTION || IsZoomed(window) || IsIconic(window))
        return;
    RECT work, rect;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(window, &rect))
        return;
    int left = rect.left, top = rect.top;
    if (left < work.left)
        left += work.left - rect.left;
    if (top < work.top)
        top += work.top - rect.top;
    if (left != rect.left || top != rect.top)
        SetWindowPos(window, NULL, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void OnShellHookCreated(HWND window)
{
    ShellMonitorWindowCreated(window);
    // Checked before the window is moved, because KeepNewWindowInWorkArea leaves it alone while a
    // full-screen application is active.
    CheckFullScreenWindow(window);
    KeepNewWindowInWorkArea(window);
}

bool IsRegisteredMessage(UINT message)
{
    // This is the range from which RegisterWindowMessage hands out its numbers.
    return message >= 0xC000 && message <= 0xFFFF;
}

} // namespace

HMENU LoadTrayMenu()
{
    return LoadMenuA(AppInstance, MAKEINTRESOURCEA(IDM_TRAYMENU));
}

// Shows the tray menu and returns the chosen command, or 0 when the menu could not be loaded. The
// choice is also posted as WM_COMMAND, so it takes the same route as other commands.
UINT ShowTrayMenu()
{
    HMENU menu = LoadTrayMenu();
    if (!menu)
        return 0;
    GiveMenuToTrayIcon(menu);
    // Menu tracking needs a popup, and the loaded resource is a menu bar whose first entry holds
    // it.
    HMENU popup = GetSubMenu(menu, 0);
    if (!IsBarEditMenuToggleOn())
        SetMenuDefaultItem(popup, IDM_EDIT_DESKTOP_MENU, FALSE);
    UINT command = TrackTrayIconMenu(popup);
    // Posted ahead of the command, so it is handled before the command runs.
    PostMessageA(MainWindowHandle, MainMessages.RemoveTempNoCloseVolitle, reinterpret_cast<WPARAM>(MainWindowHandle), 0);
    PostMessageA(MainWindowHandle, WM_COMMAND, LOWORD(command), 0);
    return command;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnMainCreate(window);
        break;
    case WM_DESTROY:
        OnMainDestroy(window);
        break;
    case WM_NCDESTROY:
        // The handle is cleared at the window's last message, and just when it still names this
        // window.
        if (MainWindowHandle == window)
            MainWindowHandle = NULL;
        break;
    case WM_CLOSE:
        return OnMainClose(window);
    case WM_QUERYENDSESSION:
        // Returning 0 refuses the end of the session; otherwise the default handling agrees to it.
        if (!PromptSaveThemeForSessionEnd())
            return 0;
        break;
    case WM_ENDSESSION:
        SaveThemeForSessionEnd();
        break;
    case WM_ACTIVATE:
        OnMainActivate(window, wParam);
        break;
    case WM_SYSCOLORCHANGE:
        // Setting the same timer again restarts it, so a burst of colour changes leads to one
        // update after the last of them.
        SetTimer(window, SYSCOLORCHANGE_TIMER_ID, SYSCOLORCHANGE_TIMER_MS, NULL);
        break;
    case WM_TIMER:
        if (wParam == SYSCOLORCHANGE_TIMER_ID) {
            // Windows timers repeat, so it is stopped at its first tick.
            KillTimer(window, SYSCOLORCHANGE_TIMER_ID);
            UpdateSkinImporter();
        }
        break;
    case WM_DRAWITEM:
        if (OnDrawMenuIcon(lParam))
            return 1;
        break;
    case WM_MEASUREITEM:
        if (lParam) {
            MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measure->itemWidth = 8;
            // 18 pixels leave room for the 16-pixel icon that OnDrawMenuIcon draws.
            measure->itemHeight = 18;
        }
        return 1;
    case WM_COPYDATA:
        return OnCopyData(wParam, lParam);
    case WM_COMMAND:
        return OnMainCommand(window, wParam, lParam);
    case WM_TRAYICONNOTIFY:
        return OnTrayIconNotify(wParam, lParam);
    case WM_TRIMWORKINGSET:
        // Passing -1 for both sizes asks Windows to remove as many pages as possible from the
        // working set.
        SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
        break;
    case WM_SHELLTRAYCOMMAND:
        OnShellTrayCommand(window);
        break;
    case WM_HELPERLINESHOOK:
        HelperLinesMainHookEntry();
        break;
    case WM_AFTERTHEMELOAD:
        OnAfterThemeLoad();
        break;
    case WM_SHELLHOOK_ACTIVATED:
        CheckFullScreenWindow(reinterpret_cast<HWND>(wParam));
        break;
    case WM_SHELLHOOK_DESTROYED:
        ShellMonitorWindowDestroyed(reinterpret_cast<HWND>(wParam));
        break;
    case WM_SHELLHOOK_CREATED:
        OnShellHookCreated(reinterpret_cast<HWND>(wParam));
        break;
    case WM_DRAGBARMOVE:
        return OnDragBarMove(static_cast<int>(wParam), static_cast<int>(lParam));
    case WM_DRAGBARDROP:
        return OnDragBarDrop(static_cast<int>(wParam), static_cast<int>(lParam));
    case WM_DRAGBARCANCEL:
        return OnDragBarCancel();
    case WM_TRAYICONSCHANGED:
        // The icon host's notice goes to the bars here and once more with the relay below.
        RelayToBars(message, wParam, lParam);
        break;
    default:
        if (IsRegisteredMessage(message)) {
            LRESULT result = 0;
            // RegisteredDone ends with the handler's own result, and RegisteredNotRelayed goes
            // straight to the default handling. Other outcomes leave the switch and reach the
            // relay below.
            switch (OnMainRegisteredMessage(window, message, wParam, lParam, &result)) {
            case RegisteredDone:
                return result;
            case RegisteredNotRelayed:
                return DefWindowProcA(window, message, wParam, lParam);
            default:
                break;
            }
        }
        break;
    }
    // The test against 0 keeps WM_NULL from matching while the message has no number yet. Both
    // answers are non-zero, so a sender can tell them from the 0 of a window that does not know
    // the message.
    if (message == MainMessages.HideMenusIsWndAllowed && message != 0)
        return IsWindowExcludedFromMenuHiding(reinterpret_cast<HWND>(wParam)) ? 2 : 1;
    // Private and registered messages both lie above WM_USER. Those whose case returned earlier do
    // not get here, so the bars do not see them through this relay.
    if (message >= WM_USER) {
        ShellMonitorSeesMessage(message, wParam, lParam);
        RelayToBars(message, wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
