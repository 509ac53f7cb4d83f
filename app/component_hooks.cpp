/*
 * Connects the main window's start, shutdown, messages and commands to the components that do the
 * work. Most functions forward to one call, and some steps have an empty body or a fixed answer.
 * The tray icon and the shell monitor are owned here, and the most-used list is created and
 * deleted here through the shared MfuList. LoadOptions has to come before the tray icon and the
 * shell monitor are created, because both steps read GlobalOptions. The stop functions save where
 * needed, delete the object and clear its pointer.
 */
#include "app/component_hooks.h"

#include "app/app_messages.h"
#include "app/app_services.h"
#include "app/crash_recovery.h"
#include "app/desktop_handler.h"
#include "app/file_types.h"
#include "app/main_window.h"
#include "app/menu_hiding.h"
#include "app/notify_icon.h"
#include "app/options_dialog.h"
#include "app/skin_importer.h"
#include "app/start_with_windows.h"
#include "app/stats_monitor.h"
#include "app/taskbar_hiding.h"
#include "app/text_commands.h"
#include "bar/bar_list.h"
#include "bar/bar_placement.h"
#include "bar/menu_object.h"
#include "editor/editor_services.h"
#include "kinds/mfu_list.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/usage_data.h"
#include "skin/skin_cache.h"
#include "skin/skin_lists.h"
#include "themes/theme_file.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/icon_files.h"
#include "support/safe_string.h"
#include "themes/theme_browser.h"
#include "themes/theme_dialogs.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"
#include "themes/theme_styles.h"
#include "themes/theme_package.h"

#include <cstring>
#include <new>

namespace {
// Owned here: made by StartShellMonitor, deleted by StopShellMonitor, and NULL outside that span
// or when the allocation failed.
CStatsMonitor* StatsMonitorObject;
// Exists even while the icon is hidden, so a non-null pointer does not mean that the icon is
// visible.
CNotifyIcon* TrayIcon;

// Browsing for an icon starts in the theme's icons, else its bar folder, else the theme folder.
int IconBrowseFolder(char* out, size_t outSize)
{
    char folder[MAX_PATH];
    // A folder name can be formed for a folder that is not on disk, so each candidate must also
    // exist before it is chosen.
    if (GetBarIconsFolder(folder) && GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES)
        return SafeCopy(out, outSize, folder);
    if (GetBarsFolder(folder) && GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES)
        return SafeCopy(out, outSize, folder);
    // The last resort is returned without a check on disk.
    return SafeCopy(out, outSize, GetCurrentThemeFolder());
}
}

int IsFirstRunOfProgram() { return IsFirstRun(); }
void ShowTaskbarAfterCrash() { ShowTaskbar(); }
DWORD GetWatchedProcessForRecovery(const char* commandLine) { return GetRecoverWatchedProcess(commandLine); }
void WatchForTaskbarAfterCrash(DWORD processId) { WatchProcessForTaskbar(processId); }
void InstallCrashHandler() { InstallCrashFilter(); }
void RefreshStartWithWindows() { RefreshStartupEntry(); }
void RegisterProgramFileTypes() { RegisterFileTypesAtStart(); }
WNDPROC GetBarWindowProcedure() { return CVarnelMenuObject::BarWindowProc_Static; }
WNDPROC GetHelperLinesProcedure() { return DefWindowProcA; }

void GiveInstanceToComponents(HINSTANCE instance) { SetThemeBrowserInstance(instance); }
void StartTrayServerEntry() {}
void CreateMostUsedList()
{
    // Deleting first keeps a repeated call from leaking the earlier list; deleting NULL does
    // nothing.
    delete MfuList;
    MfuList = new (std::nothrow) CMfuList(HKEY_CURRENT_USER, MFU_MAIN_LIST_KEY, MFU_MAIN_MAX_ENTRIES);
    if (MfuList)
        MfuList->Load();
}
void GiveInstanceToTaskbarHiding(HINSTANCE instance) { SetTaskbarHelperInstance(instance); }
void LoadOptions()
{
    // The options tell the desktop handler when desktop right-clicks are switched on or off.
    GLOBALOPTIONSHOOKS hooks = {};
    hooks.UpdateDesktopClickAtom = UpdateDesktopClickAtom;
    hooks.IsStartWithWindowsEnabled = IsStartWithWindowsEnabled;
    hooks.SetStartWithWindows = SetStartWithWindows;
    hooks.RefreshTrayServer = RefreshTrayServer;
    hooks.SetMfuReferenceTime = SetMfuReferenceTime;
    hooks.PaintTransparentControls = PaintTransparentControls;
    // The hooks go in before the options are loaded, so they are already in place for whatever
    // loading switches on or off.
    SetGlobalOptionsHooks(&hooks);
    LoadGlobalOptions();
}
void CreateTrayIconObject(HWND mainWindow, HICON smallIcon)
{
    delete TrayIcon;
    TrayIcon = new (std::nothrow) CNotifyIcon(mainWindow, TRAY_ICON_ID, WM_TRAYICONNOTIFY);
    if (!TrayIcon)
        return;
    TrayIcon->SetIcon(smallIcon);
    TrayIcon->SetTip(LV_MAIN_TITLE);
    HMENU menu = LoadTrayMenu();
    if (menu) {
        // MF_BYCOMMAND finds the entry by its id, so its position in the menu does not matter.
        DeleteMenu(menu, IDM_THEME_EDITOR, MF_BYCOMMAND);
        TrayIcon->SetMenu(menu);
    }
    // With the option set, the icon is fully prepared but not shown; UpdateTrayIconShown can show
    // it later without building it again.
    if (!GlobalOptions.bHideTrayIcon)
        TrayIcon->Show();
}
void StartSkinCache(HINSTANCE instance)
{
    InitSkinCache(instance);
    SKINLISTHOOKS lists = {};
    lists.FindThemeFileInFolder = FindThemeFileInFolder;
    lists.GetThemeDisplayName = GetThemeDisplayName;
    lists.GetCurrentThemeFolder = GetCurrentThemeFolder;
    SetSkinListHooks(&lists);
    // From here on, browsing for an icon asks IconBrowseFolder where to start.
    g_IconFileSeams.GetIconFolder = IconBrowseFolder;
}
void StartShellMonitor(HWND mainWindow)
{
    delete StatsMonitorObject;
    StatsMonitorObject = new (std::nothrow) CStatsMonitor(mainWindow);
    // Applies the loaded option, whether or not the monitor object could be allocated.
    SetWinTabEnabled(GlobalOptions.bWinTabEnabled);
}
void ResetThemeStateAtStart() { ResetThemeState(); }
void CreateDesktopHandlerBarAtStart(HINSTANCE instance)
{
    CreateDesktopHandlerBar(instance);
    // Runs after the bar has been created, just as the end step runs it after the bar is
    // destroyed, so the update follows the change both times.
    UpdateDesktopClickAtom();
}
void LoadStartupTheme(const char* path)
{
    // The path is kept in StartupThemePath, and the theme is loaded from that stored copy.
    SafeCopy(StartupThemePath, path);
    LoadThemeFile(StartupThemePath, 0);
}

void TellSkinImporterToExit() { StopSkinImporter(); }
void EndShellMenuHiding() { EndMenuBandHiding(); }
void DestroyDesktopHandlerBarAtEnd()
{
    // 0 asks for the bar to be deleted, not merely forgotten.
    DestroyDesktopHandlerBar(0);
    UpdateDesktopClickAtom();
}
void DeleteEditorResources() {}
void FreeSkinEditorSectionName() { FreeLastEditedSection(); }
void SaveAndDeleteMostUsedList()
{
    if (!MfuList)
        return;
    // Saving comes first because the entries are gone once the list is deleted.
    MfuList->Save();
    delete MfuList;
    // With the pointer cleared, a second call returns at the top and neither saves nor deletes
    // again.
    MfuList = NULL;
}
void DestroyTrayIconObject()
{
    delete TrayIcon;
    TrayIcon = NULL;
}
void StopShellMonitor()
{
    delete StatsMonitorObject;
    StatsMonitorObject = NULL;
}
void StopSkinCache() { FreeAllSkins(); }
void SaveOptions() { SaveGlobalOptions(); }
void ShowTaskbarNow() { SetTaskbarHidden(0, 1); }

void CloseEditorWindows()
{
    CloseMenuEditor(1);
    HWND options = GetGeneralOptionsDialog();
    // Command 1 is IDOK, so the dialog acts as if OK had been chosen; SendMessageA returns only
    // after the dialog has handled it.
    if (options)
        SendMessageA(options, WM_COMMAND, 1, -1);
}
int SaveAndCloseThemeForExit() { return SaveAndCloseTheme(); }
int PromptSaveThemeForSessionEnd() { return PromptSaveThemeForLogOff(); }
void SaveThemeForSessionEnd() { SaveTheme(); }

void UpdateSkinImporter() { UpdateSkinImporterNow(); }
void OpenMenuEditorOnDesktopMenu()
{
    // By its title: the bar the desktop menu last showed need not be the Desktop Menu itself.
    char title[] = "Desktop Menu";
    CVarnelMenuObject* bar = NULL;
    // Stops at the first bar that matches; when none does, bar stays NULL and the editor is opened
    // with NULL.
    for (int i = 0; i < GetBarWindowCount() && !bar; i++) {
        CVarnelMenuObject* candidate = GetBarFromWindow(GetBarWindowAt(i));
        // The title callback returns 0 for a match, as an enumeration callback does to stop, hence
        // the negation.
        if (candidate && !FindBarByTitleProc(candidate->Window, (LPARAM)title))
            bar = candidate;
    }
    OpenMenuEditor(bar);
    MenuEditorSelectTab(1);
}
int HasTrayIconObject() { return TrayIcon != NULL; }
LRESULT PassTrayIconNotification(WPARAM wParam, LPARAM lParam) { return TrayIcon ? TrayIcon->OnNotify(wParam, lParam) : 0; }
// Takes over the menu: the icon keeps it when SetMenu succeeds, otherwise it is destroyed here.
// The caller must not destroy it in either case.
void GiveMenuToTrayIcon(HMENU menu)
{
    if (!TrayIcon || !TrayIcon->SetMenu(menu))
        DestroyMenu(menu);
}
// The popup passed in is ignored; the icon tracks the menu it was given earlier through SetMenu.
UINT TrackTrayIconMenu(HMENU) { return TrayIcon ? TrayIcon->TrackMenu() : 0; }
int IsBarEditMenuToggleOn() { return 0; }
void UpdateTrayIconShown()
{
    if (!TrayIcon)
        return;
    // Makes the icon follow the current option, so this is to be called after bHideTrayIcon
    // changes.
    if (GlobalOptions.bHideTrayIcon)
        TrayIcon->Hide();
    else
        TrayIcon->Show();
}
void ReAddTrayIconAfterTaskbarCreated()
{
    // A restarted taskbar has lost its icons although this object still counts its own as shown,
    // so Show is called again; a hidden icon stays hidden.
    if (TrayIcon && TrayIcon->IsShown())
        TrayIcon->Show();
}
void ShellMonitorWindowCreated(HWND window) { UpdateWindowMenuBand(window, 1); }
void ShellMonitorWindowDestroyed(HWND window) { UpdateWindowMenuBand(window, 0); }
void ShellMonitorSeesMessage(UINT message, WPARAM wParam, LPARAM lParam) { IsEndExplorerHookMessage(message, wParam, lParam); }
void HelperLinesMainHookEntry() { HelperLinesMainHook(); }
int IsDesktopHandlerBarWindow(HWND window)
{
    CVarnelMenuObject* bar = GetDesktopHandlerBar();
    // The test of window keeps NULL from matching a handler bar whose own window is NULL.
    return window && bar && bar->Window == window;
}


void OpenThemeBrowserOn(int page) { ShowThemeBrowser(page, NULL); }
int BrowseForBarFile(const char* caption, char* path, size_t pathSize)
{
    if (!path || pathSize == 0)
        return 0;
    // Emptied before the browser opens, so a cancelled or refused choice leaves an empty string
    // and not old contents.
    path[0] = '\0';
    char buffer[THEME_BROWSER_CAPTION_SIZE];
    // The buffer works both ways: it carries the caption in and brings the chosen path back, and a
    // NULL caption becomes an empty one.
    SafeCopy(buffer, caption ? caption : "");
    ShowThemeBrowser(BROWSER_BAR_PAGE, buffer);
    // A path that does not fit is refused whole, never cut to another file's name.
    if (!buffer[0] || strlen(buffer) >= pathSize)
        return 0;
    // With a pathSize of 260, a path of 259 characters fits together with its terminator and one
    // of 260 has already been refused.
    SafeCopy(path, pathSize, buffer);
    return 1;
}
void OpenThemeEditor() {}
void OpenAboutBox(HWND) {}
void OpenGeneralOptions() { OpenGeneralOptionsDialog(GetMainWindow()); }
void RunCreateNewBarDialog(HWND) {}
void SaveThemeWithScreenshot()
{
    char path[MAX_PATH];
    // Saving works from a local copy, so the name stays intact even if CurrentThemePath changes
    // meanwhile.
    SafeCopy(path, CurrentThemePath);
    SaveThemeFile(path, 1, 0);
}
void OpenThemeDescription() { ShowThemeDescription(); }
void RetrieveLostBars()
{
    // The lambda passes each bar window on and hands the callback's result back to the
    // enumeration.
    EnumBarWindowsSafe([](HWND window, LPARAM param) -> int {
        return CVarnelMenuObject::RetrieveLostBarProc(window, param);
    }, 0);
}
void RevertTheme() { RevertCurrentTheme(); }
void SaveAndReloadTheme() { SaveAndReloadCurrentTheme(); }
void OpenSkinLibrary() {}
void NewBarFromTemplate() {}
void OpenThemeStyles() { ShowThemeStyles(); }
void RunAlternateStyleDialog(HWND mainWindow) { RunAlternateStyle(mainWindow); }
void RunSaveThemeAsDialog(HWND mainWindow) { RunSaveThemeAs(mainWindow); }
void PackExpansionPack() { PackThemeAsExpansionPack(); }
void OpenDesktopPopupDialog() { ShowDesktopPopupDialog(); }

void ShowDesktopPopupAtCursor() { ShowDesktopPopup(NULL); }
int DesktopPopupOpensMenu() { return DesktopPopupWillTakeForeground(); }
void ReconfigurePluginItem(CVarnelMenuItem*, int) {}
void SelectElementInThemeTree(void*, int) {}
void ApplyRecordedTaskbarHiding() { ApplyTaskbarHiding(); }
void RefreshHiddenTaskbar() { UpdateHiddenTaskbar(); }
void NotifyEditorsOfBar(BarNotice, CVarnelMenuObject*) {}
// Runs for closing and for closed bars. The editor drops the address both times, but the bar list
// is rebuilt only at BarClosed, when the bar has finished closing.
void ForgetBarInEditors(BarNotice notice, const void* barIdentity)
{
    EditorBarClosed(barIdentity);
    if (notice == BarClosed)
        RefreshEditorBarList();
}
LRESULT RunTextCommand(HWND sender, char* text) { return HandleTextCommand(sender, text); }
HWND FindAlwaysOnTopAfterWindow(HWND barWindow, int order) { return FindWindowAfterTopmost(barWindow, order); }
void GetBarRectWithAutohide(CVarnelMenuObject* bar, RECT* rect)
{
    // Without a bar the rectangle is left untouched, so the caller should set it beforehand, as
    // OnDragBarMove does with zeros.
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
    // x and y travel separately in wParam and lParam, not packed into lParam as in a WM_MOUSEMOVE
    // from Windows.
    if (bar)
        bar->ProcessMouseMessage(WM_MOUSEMOVE, (WPARAM)x, (LPARAM)y);
}
void RemoveThemeTreeNodeOf(const void*) {}
void RefillEditorElementLists() { FillElementList(NULL, NULL); }
void TellEditorElementDeleted(const void* element) { EditorElementDeleted(element); }
void SuspendThemeEditorPages(int) {}
void ShowSwappedItemInEditor(CVarnelMenuItem*) {}
void MarkThemeModified() {}
// Both pointers arrive untyped and may be stale, so each is looked up before it is cast and used.
// Returns what RunEntry gives, or 0 when the menu is not live or the record is NULL or not one of
// its entries.
int RunFolderMenuDefaultVerb(void* iconMenu, void* record)
{
    // Only a live shell folder menu, and only one of its own entries, is acted on.
    if (!IsLiveShellFolderMenu(iconMenu))
        return 0;
    CShellFolderMenu* menu = static_cast<CShellFolderMenu*>(iconMenu);
    const int ran = record && menu->HasEntry(record) ? menu->RunEntry(static_cast<ShellEntryData*>(record)) : 0;
    // Every path past the live check ends here, whether or not an entry ran. The result is already
    // in a local, since the menu must not be touched after Release.
    menu->Release();
    return ran;
}

