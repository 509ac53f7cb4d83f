// The main window's WM_COMMAND ids: from the notification-area menu, items' standard commands,
// a second start of the program and the editor.
#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "support/path_helpers.h"

#include <shellapi.h>

namespace {

// Does nothing while no theme path is set, and nothing either when GetParentFolder fails or leaves
// the name empty, so ShellExecuteA is not called without a folder. With a NULL verb it uses the
// folder's default action.
void OpenCurrentThemeFolder()
{
    if (!CurrentThemePath[0])
        return;
    char folder[MAX_PATH] = "";
    if (GetParentFolder(folder, CurrentThemePath, 0) && folder[0])
        ShellExecuteA(NULL, NULL, folder, NULL, NULL, SW_SHOWNORMAL);
}

// The order matters: the message sent is fully handled before the close is asked for, and the
// close is posted, so the WM_COMMAND being handled returns before the window starts to go.
void Unload(HWND window)
{
    SetForegroundWindow(window);
    SendMessageA(window, MainMessages.VolitleClose, 0, 0);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

} // namespace

// Once its action has run, an id falls through to DefWindowProcA, as an unknown id does. Creating
// a new bar is the one case that can end early: the window may be gone by then, and its handle
// must not be passed on.
LRESULT OnMainCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    // The high word tells a menu choice from an accelerator; it is dropped here so that both reach
    // the same case.
    switch (LOWORD(wParam)) {
    case IDM_THEMEBROWSER_BARS: OpenThemeBrowserOn(2); break;
    case IDM_UNLOAD: Unload(window); break;
    case IDM_THEME_EDITOR: OpenThemeEditor(); break;
    case IDM_ABOUT: OpenAboutBox(window); break;
    case IDM_GENERAL_OPTIONS: OpenGeneralOptions(); break;
    case IDM_CREATE_NEW_BAR:
        RunCreateNewBarDialog(window);
        // The dialog can unload the program while it runs.
        if (!IsWindow(window))
            return 0;
        break;
    case IDM_SAVE_THEME_SCREENSHOT: SaveThemeWithScreenshot(); break;
    case IDM_THEME_DESCRIPTION:
    case IDM_THEME_DESCRIPTION_2: OpenThemeDescription(); break;
    case IDM_RETRIEVE_LOST_BARS: RetrieveLostBars(); break;
    case IDM_REVERT_THEME: RevertTheme(); break;
    case IDM_CLEAR_RECENT_THEMES: ClearRecentThemes(); break;
    case IDM_OPEN_THEME_FOLDER: OpenCurrentThemeFolder(); break;
    case IDM_SKIN_LIBRARY: OpenSkinLibrary(); break;
    case IDM_BAR_FROM_TEMPLATE: NewBarFromTemplate(); break;
    case IDM_THEMEBROWSER_THEMES: OpenThemeBrowserOn(0); break;
    case IDM_THEME_STYLES: OpenThemeStyles(); break;
    case IDM_ALTERNATE_STYLE: RunAlternateStyleDialog(window); break;
    case IDM_SAVE_THEME_AS: RunSaveThemeAsDialog(window); break;
    case IDM_EXPANSION_PACK: PackExpansionPack(); break;
    case IDM_DESKTOP_POPUP_DIALOG: OpenDesktopPopupDialog(); break;
    case IDM_SAVE_AND_RELOAD_THEME: SaveAndReloadTheme(); break;
    case IDM_EDIT_DESKTOP_MENU: OpenMenuEditorOnDesktopMenu(); break;
    default: break;
    }
    return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
}
