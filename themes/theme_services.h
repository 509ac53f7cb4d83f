#pragma once
// What the bars ask of the current theme.

class CVarnelMenuObject;

// 1 while a theme loads its bars.
int IsThemeLoading();
// The taskbar hiding the theme asks for is checked again once the bars have settled.
void RequestHiddenTaskbarUpdate();
// Writes the preview picture of the bar (alone) at path; type 5 writes nothing. 1 when written.
int SaveScreenshotBitmap(const char* path, CVarnelMenuObject* bar, int screenshotType);
// 1 when the current theme says never to save its bars.
int IsAutoSaveDisabled();
// Hides (1) or shows (0) the Windows taskbar as the theme asks (now: at once); the request kept.
int SetTaskbarHidden(int hide, int now);
// 1 while the theme hides the taskbar.
int IsTaskbarHiddenByTheme();
// Opens the theme browser on a page (0 themes, 2 bars); with a caption buffer it is modal.
void ShowThemeBrowser(int page, char* captionBuffer);
