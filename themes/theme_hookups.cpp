#include "themes/theme_hookups.h"

#include "app/desktop_handler.h"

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
void SaveThemeScreenshotFile(const char*, int) {}
void ShowThemeBrowser(int, const char*) {}
void PurgeUnregisteredDataFiles() {}
