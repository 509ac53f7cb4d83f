#pragma once
// What the bars ask of the current theme.
#include <windows.h>

class CVarnelMenuObject;

// The desktop a preview picture is painted over: the screen's size and the user's wallpaper
// settings.
struct CDesktopLook {
    SIZE screen;
    bool settingsRead;  // the desktop's registry key could be read
    bool haveWallpaper;
    char tile[16], style[16], wallpaper[MAX_PATH];
};
void ReadDesktopLook(CDesktopLook* look);
// What a picture needs of the system before it is painted: the desktop, and the temporary file
// it is written to before it replaces the old picture. Each asks the system several times, so a
// caller with other work can have them made beforehand on another thread.
struct CScreenshotPrep {
    CDesktopLook look;
    HANDLE file = INVALID_HANDLE_VALUE;  // also when none could be made
    char tempPath[MAX_PATH];
    // Asked before the new picture replaces the old; 0 keeps the old one. Null: always replaced.
    int (*mayReplace)(void* arg) = nullptr;
    void* arg = nullptr;
};
// Prepares the picture to be written at path (mayReplace is left to the caller).
void PrepareScreenshot(const char* path, CScreenshotPrep* prep);
// Deletes the temporary file of a preparation that is not to be used.
void DiscardScreenshotPrep(CScreenshotPrep* prep);

// 1 while a theme loads its bars.
int IsThemeLoading();
// The taskbar hiding the theme asks for is checked again once the bars have settled.
void RequestHiddenTaskbarUpdate();
// Writes the preview picture of the bar (alone) at path; type 5 writes nothing. 1 when written.
// prep: what PrepareScreenshot made for path (null: made now); its temporary file is used or
// deleted.
int SaveScreenshotBitmap(const char* path, CVarnelMenuObject* bar, int screenshotType, CScreenshotPrep* prep = nullptr);
// 1 when the current theme says never to save its bars.
int IsAutoSaveDisabled();
// Hides (1) or shows (0) the Windows taskbar as the theme asks (now: at once); the request kept.
int SetTaskbarHidden(int hide, int now);
// 1 while the theme hides the taskbar.
int IsTaskbarHiddenByTheme();
// Opens the theme browser on a page (0 themes, 2 bars); with a caption buffer it is modal.
void ShowThemeBrowser(int page, char* captionBuffer);
