#include "themes/theme_hookups.h"

#include "app/desktop_handler.h"
#include "themes/theme_file.h"
#include "themes/theme_screenshot.h"

namespace {
int TaskbarHiddenSetting;
}

// Until the taskbar hiding exists, the theme's wish is kept so that saving writes it back.
void SetTaskbarHidden(int hide, int) { TaskbarHiddenSetting = hide ? 1 : 0; }
int IsTaskbarHiddenByTheme() { return TaskbarHiddenSetting; }
void RequestHiddenTaskbarUpdate() {}
void LoadDesktopPopupSettings(const char* themePath) { LoadDesktopPopupSettingsFrom(themePath); }
void SaveDesktopPopupSettings(const char* themePath) { SaveDesktopPopupSettingsTo(themePath); }
void ForgetDesktopPopupBars() { ClearDesktopPopupBars(); }
void SaveThemeScreenshotFile(const char* themePath, int screenshotType)
{
    char path[MAX_PATH];
    if (screenshotType != SCREENSHOT_NONE && GetThemeScreenshotPath(themePath, path, sizeof(path)))
        SaveScreenshotBitmap(path, NULL, screenshotType);
}
void PurgeUnregisteredDataFiles() {}
