#include "app/component_hooks.h"

#include "app/desktop_handler.h"
#include "app/menu_hiding.h"
#include "app/options_dialog.h"
#include "app/stats_monitor.h"
#include "bar/bar_list.h"
#include "bar/bar_placement.h"
#include "bar/menu_object.h"
#include "editor/editor_services.h"
#include "kinds/mfu_list.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/usage_data.h"
#include "skin/skin_cache.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/safe_string.h"
#include "themes/theme_browser.h"
#include "themes/theme_dialogs.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"
#include "themes/theme_styles.h"
#include "themes/theme_package.h"

#include <new>

namespace {
CStatsMonitor* StatsMonitorObject;
}

int IsFirstRunOfProgram() { return IsFirstRun(); }
void ShowTaskbarAfterCrash() {}
void InstallCrashHandler() {}
void RefreshStartWithWindows() {}
void RegisterProgramFileTypes() {}
WNDPROC GetBarWindowProcedure() { return CVarnelMenuObject::BarWindowProc_Static; }
WNDPROC GetHelperLinesProcedure() { return DefWindowProcA; }

void GiveInstanceToComponents(HINSTANCE instance) { SetThemeBrowserInstance(instance); }
void StartTrayServerEntry() {}
void CreateMostUsedList()
{
    delete MfuList;
    MfuList = new (std::nothrow) CMfuList(HKEY_CURRENT_USER, MFU_MAIN_LIST_KEY, MFU_MAIN_MAX_ENTRIES);
    if (MfuList)
        MfuList->Load();
}
void GiveInstanceToTaskbarHiding(HINSTANCE) {}
void LoadOptions()
{
    // The options tell the desktop handler when desktop right-clicks are switched on or off.
    GLOBALOPTIONSHOOKS hooks = {};
    hooks.UpdateDesktopClickAtom = UpdateDesktopClickAtom;
    hooks.SetMfuReferenceTime = SetMfuReferenceTime;
    SetGlobalOptionsHooks(&hooks);
    LoadGlobalOptions();
}
void CreateTrayIconObject(HWND, HICON) {}
void StartSkinCache(HINSTANCE instance) { InitSkinCache(instance); }
void StartShellMonitor(HWND mainWindow)
{
    delete StatsMonitorObject;
    StatsMonitorObject = new (std::nothrow) CStatsMonitor(mainWindow);
    SetWinTabEnabled(GlobalOptions.bWinTabEnabled);
}
void ResetThemeStateAtStart() { ResetThemeState(); }
void CreateDesktopHandlerBarAtStart(HINSTANCE instance)
{
    CreateDesktopHandlerBar(instance);
    UpdateDesktopClickAtom();
}
void LoadStartupTheme(const char* path)
{
    SafeCopy(StartupThemePath, path);
    LoadThemeFile(StartupThemePath, 0);
}

void TellSkinImporterToExit() {}
void EndShellMenuHiding() { EndMenuBandHiding(); }
void DestroyDesktopHandlerBarAtEnd()
{
    DestroyDesktopHandlerBar(0);
    UpdateDesktopClickAtom();
}
void DeleteEditorResources() {}
void FreeSkinEditorSectionName() {}
int EditSkinInEditor(const char*) { return 0; }
void SaveAndDeleteMostUsedList()
{
    if (!MfuList)
        return;
    MfuList->Save();
    delete MfuList;
    MfuList = NULL;
}
void DestroyTrayIconObject() {}
void StopShellMonitor()
{
    delete StatsMonitorObject;
    StatsMonitorObject = NULL;
}
void StopSkinCache() { FreeAllSkins(); }
void SaveOptions() { SaveGlobalOptions(); }
void ShowTaskbarNow() {}

void CloseEditorWindows()
{
    HWND options = GetGeneralOptionsDialog();
    if (options)
        SendMessageA(options, WM_COMMAND, 1, -1);
}
int SaveAndCloseThemeForExit() { return SaveAndCloseTheme(); }
int PromptSaveThemeForSessionEnd() { return PromptSaveThemeForLogOff(); }
void SaveThemeForSessionEnd() { SaveTheme(); }

void UpdateSkinImporter() {}
void OpenMenuEditorOnDesktopMenu() {}
int HasTrayIconObject() { return 0; }
LRESULT PassTrayIconNotification(WPARAM, LPARAM) { return 0; }
void GiveMenuToTrayIcon(HMENU menu) { DestroyMenu(menu); }
UINT TrackTrayIconMenu(HMENU) { return 0; }
int IsBarEditMenuToggleOn() { return 0; }
void UpdateTrayIconShown() {}
void ShellMonitorWindowCreated(HWND window) { UpdateWindowMenuBand(window, 1); }
void ShellMonitorWindowDestroyed(HWND window) { UpdateWindowMenuBand(window, 0); }
void ShellMonitorSeesMessage(UINT message, WPARAM wParam, LPARAM lParam) { IsEndExplorerHookMessage(message, wParam, lParam); }
void HelperLinesMainHookEntry() { HelperLinesMainHook(); }
int IsDesktopHandlerBarWindow(HWND window)
{
    CVarnelMenuObject* bar = GetDesktopHandlerBar();
    return window && bar && bar->Window == window;
}


void OpenThemeBrowserOn(int page) { ShowThemeBrowser(page, NULL); }
void OpenThemeEditor() {}
void OpenAboutBox(HWND) {}
void OpenGeneralOptions() { OpenGeneralOptionsDialog(GetMainWindow()); }
void RunCreateNewBarDialog(HWND) {}
void SaveThemeWithScreenshot()
{
    char path[MAX_PATH];
    SafeCopy(path, CurrentThemePath);
    SaveThemeFile(path, 1, 0);
}
void OpenThemeDescription() { ShowThemeDescription(); }
void RetrieveLostBars()
{
    EnumBarWindowsSafe([](HWND window, LPARAM param) -> int {
        return CVarnelMenuObject::RetrieveLostBarProc(window, param);
    }, 0);
}
void RevertTheme() { RevertCurrentTheme(); }
void SaveAndReloadTheme() { SaveAndReloadCurrentTheme(); }
void OpenSkinLibrary() {}
void NewBarFromTemplate() {}
void OpenThemeStyles() { ShowThemeStyles(); }
// Packages are not unpacked by this program; a path handed over for one is left alone.
void OpenFileFromCommandLine(const char*) {}
void RunAlternateStyleDialog(HWND mainWindow) { RunAlternateStyle(mainWindow); }
void RunSaveThemeAsDialog(HWND mainWindow) { RunSaveThemeAs(mainWindow); }
void PackExpansionPack() { PackThemeAsExpansionPack(); }
void OpenDesktopPopupDialog() { ShowDesktopPopupDialog(); }

void ShowDesktopPopupAtCursor() { ShowDesktopPopup(NULL); }
void ReconfigurePluginItem(CVarnelMenuItem*, int) {}
void SelectElementInThemeTree(void*, int) {}
void ApplyRecordedTaskbarHiding() {}
void RefreshHiddenTaskbar() {}
void NotifyEditorsOfBar(BarNotice, CVarnelMenuObject*) {}
void ForgetBarInEditors(BarNotice, const void*) {}
LRESULT RunTextCommand(HWND, char*) { return 0; }
HWND FindAlwaysOnTopAfterWindow(HWND barWindow, int order) { return FindWindowAfterTopmost(barWindow, order); }
void GetBarRectWithAutohide(CVarnelMenuObject* bar, RECT* rect)
{
    if (bar)
        bar->GetWindowRectWithAHInternal(rect, 0);
}

void UserSetBarPosition(CVarnelMenuObject* bar, int x, int y)
{
    if (bar)
        bar->UserSetPos(x, y, -1, -1, 0, 0);
}

void PassMouseMoveToBar(CVarnelMenuObject* bar, int x, int y)
{
    if (bar)
        bar->ProcessMouseMessage(WM_MOUSEMOVE, (WPARAM)x, (LPARAM)y);
}
void RemoveThemeTreeNodeOf(const void*) {}
void RefillEditorElementLists() {}
void TellEditorElementDeleted(const void*) {}
void SuspendThemeEditorPages(int) {}
void ShowSwappedItemInEditor(CVarnelMenuItem*) {}
void MarkThemeModified() {}
int RunFolderMenuDefaultVerb(void* iconMenu, void* record)
{
    // Only a live shell folder menu, and only one of its own entries, is acted on.
    if (!IsLiveShellFolderMenu(iconMenu))
        return 0;
    CShellFolderMenu* menu = static_cast<CShellFolderMenu*>(iconMenu);
    const int ran = record && menu->HasEntry(record) ? menu->RunEntry(static_cast<ShellEntryData*>(record)) : 0;
    menu->Release();
    return ran;
}

