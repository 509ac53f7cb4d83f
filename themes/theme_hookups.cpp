#include "themes/theme_hookups.h"

#include "app/desktop_handler.h"
#include "app/taskbar_hiding.h"
#include "themes/theme_file.h"
#include "themes/theme_screenshot.h"

int IsTaskbarHiddenByTheme() { return IsTaskbarHidden(); }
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
