#pragma once
// Opening a theme's bars from its file and writing the theme with every bar.

class CVarnelMenuObject;

// Reads a theme file; unless bKeepBars, saves and closes the current theme first and opens the
// new theme's bars. An empty path asks with the open dialog. 1 when done, 0 when cancelled.
int LoadThemeFile(const char* path, int bKeepBars);
// Writes the theme file (and, unless bSkipBars, every bar of the theme that lies inside the
// theme's or the program's folder). An empty path asks with the save dialog. 1 when written,
// 0 when cancelled or the file could not be written.
int SaveThemeFile(const char* path, int bForceShot, int bSkipBars);
// Saves one bar as saving the theme does: the whole bar when modified, else its position and
// screenshot; nothing for a bar file outside the theme's and the program's folders.
void SaveBarWithTheme(CVarnelMenuObject* bar, const char* themeFolder);
// The vertical "Desktop Menu" bar with one section and two clock items that a theme without a
// desktop menu gets.
CVarnelMenuObject* CreateDefaultDesktopMenu();
