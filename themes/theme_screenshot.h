#pragma once
// Preview pictures of themes and bars: the desktop as the theme would show it (wallpaper and
// bars), cut to the region that shows the theme best and shrunk to 100 x 75 pixels, written as
// "<name>_ss.bmp" beside the theme or bar file.
#include <windows.h>

#include "themes/theme_services.h"

enum { SCREENSHOT_WIDTH = 100, SCREENSHOT_HEIGHT = 75, SCREENSHOT_NONE = 5, SHOT_STEP_AUTOMATIC = -1 };

// SaveScreenshotBitmap (themes/theme_services.h) takes the screenshot and writes the preview
// file. With a bar, that bar alone is captured and the type only matters when it is 5.

// The region around r that is captured: step 0 widens r to 4:3, step n >= 1 takes a region of
// 100n x 75n pixels, SHOT_STEP_AUTOMATIC chooses from r's size. screen is the screen's size.
void AdjustShotRect(RECT* r, int step, SIZE screen);

// Fills the DC (in screen coordinates) with the desktop colour and the user's wallpaper, laid
// out for the screen of look.
void PaintDesktopBackground(HDC dc, const CDesktopLook& look);
