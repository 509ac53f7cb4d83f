#pragma once
// "Change Theme Styles": the styles (theme files) of the loaded theme's folder with the preview
// of the one chosen; Apply switches to it in place and keeps the dialog open.
#include <windows.h>

#include "themes/theme_browser_entries.h"

void ShowThemeStyles();
HWND GetThemeStylesWindow();
INT_PTR CALLBACK ThemeStylesDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Builds the style table of the current theme folder (previews loaded at once).
void ScanCurrentThemeStyles();
// The table built when the dialog opened, or null.
BrowserEntry* GetThemeStyles();
void FreeThemeStyles();
// 1 when the current theme folder holds at least two ".lvtheme" files (sub-folders not searched).
int ThemeHasStyles();
