#pragma once
// The places where the components that start with the program, and those the main window's
// commands and messages drive, plug in. Each function stands for one step; its body calls the
// component once that component exists, and until then does nothing (or gives the neutral answer
// noted beside it).
#include <windows.h>

#include "app/app_services.h"

class CVarnelMenuObject;
class CVarnelMenuSection;
class CVarnelMenuItem;


// Start of the process.
int IsFirstRunOfProgram();                 // 1: no settings written yet
void ShowTaskbarAfterCrash();
// A "-recover <process id>" start watches that process: its id, 0 for a plain "-recover".
DWORD GetWatchedProcessForRecovery(const char* commandLine);
void WatchForTaskbarAfterCrash(DWORD processId);
void InstallCrashHandler();
void RefreshStartWithWindows();
void RegisterProgramFileTypes();
WNDPROC GetBarWindowProcedure();           // the bar windows' procedure
WNDPROC GetHelperLinesProcedure();

// Creation of the main window, in the order it runs.
void GiveInstanceToComponents(HINSTANCE instance);
void StartTrayServerEntry();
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
int SaveAndCloseThemeForExit();            // 0: the user cancelled
int PromptSaveThemeForSessionEnd();        // 0 with cancelled set: the user chose Cancel
void SaveThemeForSessionEnd();

// Messages of the main window.
void OpenMenuEditorOnDesktopMenu();
int HasTrayIconObject();
LRESULT PassTrayIconNotification(WPARAM wParam, LPARAM lParam);
void GiveMenuToTrayIcon(HMENU menu);
UINT TrackTrayIconMenu(HMENU popup);       // the chosen command, 0 for none
int IsBarEditMenuToggleOn();
void UpdateTrayIconShown();
// Explorer started again: a shown icon is added once more.
void ReAddTrayIconAfterTaskbarCreated();
void ShellMonitorWindowCreated(HWND window);
void ShellMonitorWindowDestroyed(HWND window);
void ShellMonitorSeesMessage(UINT message, WPARAM wParam, LPARAM lParam);
void HelperLinesMainHookEntry();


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
void OpenSkinLibrary();
void NewBarFromTemplate();
void OpenThemeStyles();
void RunAlternateStyleDialog(HWND mainWindow);
void RunSaveThemeAsDialog(HWND mainWindow);
void PackExpansionPack();
void OpenDesktopPopupDialog();

// Registered messages; every pointer given here has been found among the live objects first.
void ShowDesktopPopupAtCursor();
int DesktopPopupOpensMenu();  // the next ShowDesktopPopupAtCursor opens a menu that takes the foreground
void ReconfigurePluginItem(CVarnelMenuItem* item, int showProperties);
void SelectElementInThemeTree(void* element, int recurse);
void ApplyRecordedTaskbarHiding();
void RefreshHiddenTaskbar();
enum BarNotice { BarNewPopup, BarThemeLoaded, BarCreated, BarShowing, BarHiding, BarClosing, BarClosed };
void NotifyEditorsOfBar(BarNotice notice, CVarnelMenuObject* bar);
// A bar that is closing or closed may be gone already: its address only identifies it and is never followed.
void ForgetBarInEditors(BarNotice notice, const void* barIdentity);
// A WM_COPYDATA text command from the sender's window (0 from a second start). The text is a
// private copy, NUL-terminated within what was sent, which the command may change in place.
LRESULT RunTextCommand(HWND sender, char* text);
HWND FindAlwaysOnTopAfterWindow(HWND barWindow, int order);
// The bar's placement and mouse input as a bar drag uses them.
void GetBarRectWithAutohide(CVarnelMenuObject* bar, RECT* rect);
void UserSetBarPosition(CVarnelMenuObject* bar, int x, int y);
void PassMouseMoveToBar(CVarnelMenuObject* bar, int x, int y);
// The editor's side of removing elements and closing bars.
void RefillEditorElementLists();
void TellEditorElementDeleted(const void* element);
void SuspendThemeEditorPages(int suspend);
// Puts the item that took another's place into the theme tree, selects it and focuses its page.
void ShowSwappedItemInEditor(CVarnelMenuItem* item);
// The theme records whether a bar shows a skin of the window-skinning product.
void MarkThemeModified();
int RunFolderMenuDefaultVerb(void* iconMenu, void* record);

