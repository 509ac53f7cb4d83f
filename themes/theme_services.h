#pragma once
// What the bars ask of the current theme.

// 1 while a theme loads its bars.
int IsThemeLoading();
// The taskbar hiding the theme asks for is checked again once the bars have settled.
void RequestHiddenTaskbarUpdate();
// Hides (1) or shows (0) the Windows taskbar as the theme asks.
void SetTaskbarHidden(int hide, int force);
// 1 while the theme hides the taskbar.
int IsTaskbarHiddenByTheme();
// Opens the theme browser (modeless) on a page, with a theme path to select or NULL.
void ShowThemeBrowser(int page, const char* path);
