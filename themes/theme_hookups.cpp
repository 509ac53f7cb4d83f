#include "themes/theme_hookups.h"

#include "app/desktop_handler.h"
#include "app/taskbar_hiding.h"

int IsTaskbarHiddenByTheme() { return IsTaskbarHidden(); }
void LoadDesktopPopupSettings(const char* themePath) { LoadDesktopPopupSettingsFrom(themePath); }
void SaveDesktopPopupSettings(const char* themePath) { SaveDesktopPopupSettingsTo(themePath); }
void ForgetDesktopPopupBars() { ClearDesktopPopupBars(); }
void SaveThemeScreenshotFile(const char*, int) {}
void PurgeUnregisteredDataFiles() {}
