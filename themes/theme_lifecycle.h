#pragma once
// The current theme's state and the operations that save, close and reset it, the question
// asked before a modified theme is dropped, and the switch to another style of the same theme.
#include <windows.h>

#include "themes/theme_services.h"

#include <cstddef>

#include "themes/theme_file.h"

// Theme state (the current theme's path and folder are in app/global_state.h).
extern CThemeInfo CurrentThemeInfo;   // texts and options of [Theme Info]
extern int ThemeLVVersion;
extern int ThemeModified;
extern int SavePromptAnswer;          // 0 none yet, 1 yes, -1 no, -2 cancel
extern int ThemeLoading;
extern char LastRequestedTheme[MAX_PATH];

// What the theme code shows and asks, replaced by tests.
struct ThemeSeams {
    int (*ShowMessage)(HWND owner, const char* text, const char* caption, UINT flags);
    // Asks for a theme file (save: the save dialog with its overwrite prompt, else the open
    // dialog). path holds pathSize bytes. Nonzero when a file was chosen.
    int (*AskThemePath)(int save, char* path, size_t pathSize);
};
extern ThemeSeams g_ThemeSeams;
// Puts the seams back to the real message box and dialogs.
void ResetThemeSeams();

int ResetThemeState();
int IsAutoSaveDisabled();
// 1 save, 0 do not save (the user's No or Cancel, or "never save").
int PromptSaveTheme();
// Saves the current theme as the user wants it saved: nothing after a No or with "never save".
// 0 when the user cancelled (the question or the save dialog): the theme must then stay open.
int SaveTheme();
// Saves, then closes without letting the bars save again. 0 when the user cancelled.
int SaveAndCloseTheme();
// Releases every bar of the theme (without saving) and forgets the theme. 1.
int CloseTheme();
int CloseThemeWithoutSaving();
// Switches to another theme file, keeping the bars both files list. 0 for a null path.
int ApplyThemeStyle(const char* path);

// Loads the current theme file again without saving; when that fails the taskbar is shown.
int RevertCurrentTheme();
// Saves the current theme with its bars and loads it again; a save that did not happen (a
// cancelled dialog) leaves the theme open as it is. 0 then.
int SaveAndReloadCurrentTheme();

// The answers at the end of a session: 0 from the first refuses the log-off (the user chose
// Cancel; the cached answer is cleared so that the question comes again).
int PromptSaveThemeForLogOff();
