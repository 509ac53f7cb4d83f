#include "app/component_hooks.h"

#include "app/global_options.h"
#include "app/global_state.h"
#include "app/global_state.h"
#include "app/menu_hiding.h"
#include "app/stats_monitor.h"
#include "bar/bar_list.h"
#include "bar/bar_placement.h"
#include "bar/menu_object.h"
#include "support/safe_string.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"
#include "skin/skin_cache.h"
#include "support/os_version.h"
#include "support/window_helpers.h"

#include <new>

namespace {
CStatsMonitor* StatsMonitorObject;
}

int IsFirstRunOfProgram() { return IsFirstRun(); }
int QueryOSVersionClass() { return GetOSVersionClass(); }
void PrepareUserNameToken() { InitUserName(); }
void ShowTaskbarAfterCrash() {}
void InstallCrashHandler() {}
void RefreshStartWithWindows() {}
void RegisterProgramFileTypes() {}
WNDPROC GetBarWindowProcedure() { return CVarnelMenuObject::BarWindowProc_Static; }
WNDPROC GetHelperLinesProcedure() { return DefWindowProcA; }

void GiveInstanceToComponents(HINSTANCE) {}
void StartTrayServerEntry() {}
void SetProgramFolders(const char* folder) { InitAppFolders(folder); }
void CreateMostUsedList() {}
void GiveInstanceToTaskbarHiding(HINSTANCE) {}
void LoadOptions() { LoadGlobalOptions(); }
void CreateTrayIconObject(HWND, HICON) {}
void StartSkinCache(HINSTANCE instance) { InitSkinCache(instance); }
void StartShellMonitor(HWND mainWindow)
{
    delete StatsMonitorObject;
    StatsMonitorObject = new (std::nothrow) CStatsMonitor(mainWindow);
}
void ResetThemeStateAtStart() { ResetThemeState(); }
void CreateDesktopHandlerBarAtStart(HINSTANCE) {}
void LoadStartupTheme(const char* path)
{
    SafeCopy(StartupThemePath, path);
    LoadThemeFile(StartupThemePath, 0);
}

void TellSkinImporterToExit() {}
void EndShellMenuHiding() { EndMenuBandHiding(); }
void DestroyDesktopHandlerBarAtEnd() {}
void DeleteEditorResources() {}
void FreeSkinEditorSectionName() {}
void SaveAndDeleteMostUsedList() {}
void DestroyTrayIconObject() {}
void StopShellMonitor()
{
    delete StatsMonitorObject;
    StatsMonitorObject = NULL;
}
void StopSkinCache() { FreeAllSkins(); }
void SaveOptions() { SaveGlobalOptions(); }
void ShowTaskbarNow() {}

void CloseEditorWindows() {}
void SetApplicationClosing(int closing) { SetAppClosing(closing); }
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
void CheckFullScreenWindowFor(HWND window) { CheckFullScreenWindow(window); }
int IsFullScreenAppRunning() { return IsFullScreenAppActive(); }
void ShellMonitorWindowCreated(HWND window) { UpdateWindowMenuBand(window, 1); }
void ShellMonitorWindowDestroyed(HWND window) { UpdateWindowMenuBand(window, 0); }
void ShellMonitorSeesMessage(UINT message, WPARAM wParam, LPARAM lParam) { IsEndExplorerHookMessage(message, wParam, lParam); }
void HelperLinesMainHookEntry() {}
int GetWindowProgramName(HWND window, char* baseName, int size)
{
    if (!baseName || size <= 0)
        return 0;
    return GetWindowModuleFileName(window, NULL, 0, baseName, (size_t)size);
}
int IsDesktopHandlerBarWindow(HWND) { return 0; }

LRESULT OnDragBarMove(int, int) { return 0; }
LRESULT OnDragBarDrop(int, int) { return 0; }
LRESULT OnDragBarCancel() { return 0; }

void OpenThemeBrowserOn(int) {}
void OpenThemeEditor() {}
void OpenAboutBox(HWND) {}
void OpenGeneralOptions() { OpenGeneralOptionsDialog(NULL); }
void RunCreateNewBarDialog(HWND) {}
void SaveThemeWithScreenshot() {}
void OpenThemeDescription() {}
void RetrieveLostBars()
{
    EnumBarWindowsSafe([](HWND window, LPARAM param) -> int {
        return CVarnelMenuObject::RetrieveLostBarProc(window, param);
    }, 0);
}
void RevertTheme() {}
void SaveAndReloadTheme() {}
void ClearRecentThemeList() { ClearRecentThemes(); }
void OpenCurrentThemeFolder() {}
void OpenSkinLibrary() {}
void NewBarFromTemplate() {}
void OpenThemeStyles() {}
void RunAlternateStyleDialog(HWND) {}
void RunSaveThemeAsDialog(HWND) {}
void PackExpansionPack() {}
void OpenDesktopPopupDialog() {}

void ShowDesktopPopupAtCursor() {}
void ReconfigurePluginItem(CVarnelMenuItem*, int) {}
void SwapItemsInPlace(CVarnelMenuItem*, CVarnelMenuItem*) {}
void SelectElementInThemeTree(void*, int) {}
void ApplyRecordedTaskbarHiding() {}
void RefreshHiddenTaskbar() {}
void NotifyEditorsOfBar(BarNotice, CVarnelMenuObject*) {}
void ForgetBarInEditors(BarNotice, const void*) {}
void ForgetRecentlyActivatedWindow() { SetRecentlyActivatedWindow(NULL); }
LRESULT RunTextCommand(HWND, const char*) { return 0; }
void RemoveItemNow(CVarnelMenuItem*) {}
void RemoveSectionNow(CVarnelMenuSection*) {}
void ReleaseClosedBar(CVarnelMenuObject*) {}
HWND FindAlwaysOnTopAfterWindow(HWND barWindow, int order) { return FindWindowAfterTopmost(barWindow, order); }
void RecountSkinProductBars(LPARAM) {}
int RunFolderMenuDefaultVerb(void*, void*) { return 0; }

int IsLiveItem(const void*) { return 0; }
int IsLiveSection(const void*) { return 0; }
int IsBarUnassociated(CVarnelMenuObject*) { return 0; }
