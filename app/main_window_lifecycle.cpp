// Creation, closing and destruction of the main window: the program's services start here in a
// fixed order and stop in the reverse one.
#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "state/global_options.h"
#include "support/monitors.h"
#include "support/os_version.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

namespace {

// Images of the theme editor's tree, in the order its image list takes them.
const int TreeIconIds[6] = {142, 144, 140, 151, 150, 239};
// A slot whose image failed to load stays NULL, and another LoadTreeIcons call would try just that
// one again.
HICON TreeIcons[6];

void LoadTreeIcons()
{
    for (int i = 0; i < 6; ++i)
        if (!TreeIcons[i])
            TreeIcons[i] = static_cast<HICON>(
                LoadImageA(AppInstance, MAKEINTRESOURCEA(TreeIconIds[i]), IMAGE_ICON, 16, 16, 0));
}

} // namespace

// Window handle and message ids come first, since the services started further down may already
// need them. Answering 0 lets the window's creation go on.
LRESULT OnMainCreate(HWND window)
{
    GlobalDeleteAtomAll(LV_START_ATOM);
    MainWindowHandle = window;
    RegisterMainWindowMessages();

    GiveInstanceToComponents(AppInstance);
    CacheOSVersionClass();
    InitMonitorApi();
    WriteLastProgramPath();
    // Started only if no window with this class and title exists.
    if (!FindWindowA(LV_SHELL_TRAY_CLASS, "DOdozEdored"))
        StartTrayServerEntry();
    LoadTreeIcons();
    // The value 1 is a mere marker that makes the property non-null; OnMainDestroy takes it off
    // again.
    SetPropA(window, LV_MAIN_WINDOW_PROP, reinterpret_cast<HANDLE>(1));

    // Relative paths and the program's folders are based on the module's directory, so this
    // precedes loading the options.
    char folder[MAX_PATH] = "";
    GetModuleDirectory(folder);
    SetCurrentDirectoryA(folder);
    InitAppFolders(folder);

    CreateMostUsedList();
    GiveInstanceToTaskbarHiding(AppInstance);
    LoadOptions();
    CreateTrayIconObject(window, GetSmallProgramIcon());
    StartSkinCache(AppInstance);
    StartShellMonitor(window);
    ResetThemeStateAtStart();

    // The current directory belongs to the whole process and may have been moved by the calls
    // above, so it is set again before the theme loads.
    SetCurrentDirectoryA(folder);
    CreateDesktopHandlerBarAtStart(AppInstance);

    LoadStartupTheme(StartupThemePath);
    return 0;
}

void OnMainDestroy(HWND window)
{
    TellSkinImporterToExit();
    EndShellMenuHiding();
    DestroyDesktopHandlerBarAtEnd();
    DeleteEditorResources();
    FreeSkinEditorSectionName();
    SaveAndDeleteMostUsedList();
    DestroyTrayIconObject();
    StopShellMonitor();
    StopSkinCache();
    // Options are written after the services above have stopped, so changes made while stopping
    // are still saved.
    SaveOptions();
    RemovePropA(window, LV_MAIN_WINDOW_PROP);
    ShowTaskbarNow();
    PostQuitMessage(0);
}

// The closing flag is up while the theme is saved. If SaveAndCloseThemeForExit answers 0, the flag
// is taken back and the program runs on, though the editor windows and dialogs closed before stay
// closed.
LRESULT OnMainClose(HWND window)
{
    CloseEditorWindows();
    CloseThreadDialogs(1);
    SetAppClosing(1);
    if (SaveAndCloseThemeForExit()) {
        DestroyWindow(window);
        return 0;
    }
    SetAppClosing(0);
    return 0;
}
