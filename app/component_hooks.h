#pragma once
// The places where the components that start with the program, and those the main window's
// commands and messages drive, plug in. Each function stands for one step; its body calls the
// component once that component exists, and until then does nothing (or gives the neutral answer
// noted beside it).
#include <windows.h>

class CVarnelMenuObject;
class CVarnelMenuSection;
class CVarnelMenuItem;

// Start of the process.
int IsFirstRunOfProgram();                 // 1: no settings written yet
int QueryOSVersionClass();                 // 0 to 4
void PrepareUserNameToken();
void ShowTaskbarAfterCrash();
void InstallCrashHandler();
void RefreshStartWithWindows();
void RegisterProgramFileTypes();
WNDPROC GetBarWindowProcedure();           // the bar windows' procedure
WNDPROC GetHelperLinesProcedure();

// Creation of the main window, in the order it runs.
void GiveInstanceToComponents(HINSTANCE instance);
void StartTrayServerEntry();
void SetProgramFolders(const char* folder);
void CreateMostUsedList();
void GiveInstanceToTaskbarHiding(HINSTANCE instance);
void LoadOptions();
void CreateTrayIconObject(HWND mainWindow, HICON smallIcon);
void StartSkinCache(HINSTANCE instance);
void StartShellMonitor(HWND mainWindow);
void ResetThemeStateAtStart();
void CreateDesktopHandlerBarAtStart(HINSTANCE instance);
void LoadStartupTheme(const char* path);

// Destruction of the main window, in the order it runs.
void TellSkinImporterToExit();
void EndShellMenuHiding();
void DestroyDesktopHandlerBarAtEnd();
void DeleteEditorResources();
void FreeSkinEditorSectionName();
void SaveAndDeleteMostUsedList();
void DestroyTrayIconObject();
void StopShellMonitor();
void StopSkinCache();
void SaveOptions();
void ShowTaskbarNow();

// Closing and the end of the session.
void CloseEditorWindows();
void SetApplicationClosing(int closing);
int SaveAndCloseThemeForExit();            // 0: the user cancelled
int PromptSaveThemeForSessionEnd();        // 0 with cancelled set: the user chose Cancel
void SaveThemeForSessionEnd();

// Messages of the main window.
void UpdateSkinImporter();
void OpenMenuEditorOnDesktopMenu();
int HasTrayIconObject();
LRESULT PassTrayIconNotification(WPARAM wParam, LPARAM lParam);
void GiveMenuToTrayIcon(HMENU menu);
UINT TrackTrayIconMenu(HMENU popup);       // the chosen command, 0 for none
int IsBarEditMenuToggleOn();
void UpdateTrayIconShown();
void CheckFullScreenWindowFor(HWND window);
int IsFullScreenAppRunning();
void ShellMonitorWindowCreated(HWND window);
void ShellMonitorWindowDestroyed(HWND window);
void ShellMonitorSeesMessage(UINT message, WPARAM wParam, LPARAM lParam);
void HelperLinesMainHookEntry();
int GetWindowProgramName(HWND window, char* baseName, int size);
int IsDesktopHandlerBarWindow(HWND window);

// Drags of bars started from outside the program.
LRESULT OnDragBarMove(int x, int y);
LRESULT OnDragBarDrop(int x, int y);
LRESULT OnDragBarCancel();

// Commands that open or run other components.
void OpenThemeBrowserOn(int page);
void OpenThemeEditor();
void OpenAboutBox(HWND mainWindow);
void OpenGeneralOptions();
void RunCreateNewBarDialog(HWND mainWindow);
void SaveThemeWithScreenshot();
void OpenThemeDescription();
void RetrieveLostBars();
void RevertTheme();
void SaveAndReloadTheme();
void ClearRecentThemeList();
void OpenCurrentThemeFolder();
void OpenSkinLibrary();
void NewBarFromTemplate();
void OpenThemeStyles();
void RunAlternateStyleDialog(HWND mainWindow);
void RunSaveThemeAsDialog(HWND mainWindow);
void PackExpansionPack();
void OpenDesktopPopupDialog();

// Registered messages; every pointer given here has been found among the live objects first.
void ShowDesktopPopupAtCursor();
void ReconfigurePluginItem(CVarnelMenuItem* item, int showProperties);
void SwapItemsInPlace(CVarnelMenuItem* oldItem, CVarnelMenuItem* newItem);
void SelectElementInThemeTree(void* element, int recurse);
void ApplyRecordedTaskbarHiding();
void RefreshHiddenTaskbar();
enum BarNotice { BarNewPopup, BarThemeLoaded, BarCreated, BarShowing, BarHiding, BarClosing, BarClosed };
void NotifyEditorsOfBar(BarNotice notice, CVarnelMenuObject* bar);
// A bar that is closing or closed may be gone already: its address only identifies it and is never followed.
void ForgetBarInEditors(BarNotice notice, const void* barIdentity);
void ForgetRecentlyActivatedWindow();
// The text of a WM_COPYDATA command, always NUL-terminated here.
LRESULT RunTextCommand(HWND mainWindow, const char* text);
void RemoveItemNow(CVarnelMenuItem* item);
void RemoveSectionNow(CVarnelMenuSection* section);
void ReleaseClosedBar(CVarnelMenuObject* bar);
HWND FindAlwaysOnTopAfterWindow(HWND barWindow, int order);
void RecountSkinProductBars(LPARAM starting);
int RunFolderMenuDefaultVerb(void* iconMenu, void* record);

// Which live objects the bars hold: items and sections are accepted only when found in a listed bar.
int IsLiveItem(const void* item);
int IsLiveSection(const void* section);
int IsBarUnassociated(CVarnelMenuObject* bar);   // a bar no popup item uses (closed by the main window)
