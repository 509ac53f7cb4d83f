#pragma once
// The theme browser: every theme below the program folder with its preview, name, style and
// notes (load, switch style, delete, open a package), and the bar files of the current theme
// (open one as a new bar, or hand its path to a caller). One browser exists at a time.
#include <windows.h>

#include <cstddef>

#include "themes/theme_browser_entries.h"

// The address the web row opens.
#define THEME_WEB_ADDRESS "http://www.norvanta.com/lunavex/themes/"
#define THEME_BROWSER_CAPTION_SIZE 260

// What the browser shows and asks outside its window, replaced by tests.
struct ThemeBrowserSeams {
    int (*ShowMessage)(HWND owner, const char* text, const char* caption, UINT flags);
    // The open dialog: path (pathSize bytes) holds the proposed name in and the choice out.
    int (*AskOpenFile)(char* path, size_t pathSize, const char* title, const char* filter, const char* folder);
    void (*OpenWebPage)(const char* address);
    // Moves the folder to the Recycle Bin; 1 when done.
    int (*RecycleFolder)(const char* folder);
};
extern ThemeBrowserSeams g_ThemeBrowserSeams;
void ResetThemeBrowserSeams();

void SetThemeBrowserInstance(HINSTANCE instance);
// Opens the browser on the page (0 themes, 2 bars). Without a caption buffer it is modeless;
// with one (THEME_BROWSER_CAPTION_SIZE characters) it is modal, and the buffer's text, when
// given, is its caption; on return the buffer holds the loaded path, or is empty.
void ShowThemeBrowser(int page, char* captionBuffer);
HWND GetThemeBrowserWindow();
INT_PTR CALLBACK ThemeBrowserDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowBrowserPage(HWND window, int page);
void FillBrowserPage(HWND window, int page);
void LoadBrowserSelection(HWND window);
void FreeThemeBrowser();
// The page's table (for the styles dialog and tests).
BrowserPage* GetBrowserPage(int page);

// 1 when a theme folder may be deleted: inside the program folder but neither it nor a parent
// of it, not holding the current theme or another listed theme. Otherwise 0 and why in reason.
int CanDeleteThemeFolder(const char* folder, const BrowserPage* page, int entryIndex, char* reason, size_t reasonSize);
