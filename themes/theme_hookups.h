#pragma once
#include "themes/theme_services.h"
// What loading and saving a theme asks of the taskbar hiding, the desktop right-click popup, the
// theme screenshots and the data files of item kinds. Each call stands for that component's step
// and gives the neutral answer until the component exists.

void LoadDesktopPopupSettings(const char* themePath);
void SaveDesktopPopupSettings(const char* themePath);
// The desktop right-click popup item forgets its list of bars.
void ForgetDesktopPopupBars();
// Writes the theme's screenshot file next to the theme file.
void SaveThemeScreenshotFile(const char* themePath, int screenshotType);
void PurgeUnregisteredDataFiles();
