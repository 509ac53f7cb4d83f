/*
 * Makes a preview picture by choosing a region of the screen, painting the desktop and the bars
 * into a memory bitmap of that region and shrinking it to the preview size. Nothing is copied from
 * the screen: the bars print themselves at their stored places, so hidden ones can appear too.
 * SaveScreenshotBitmap drives this, walking the bar windows with CollectBar into one CShotWalk and
 * letting AdjustShotRect fix the region. PrepareScreenshot can do the first part earlier; its
 * temporary file must then end in SaveScreenshotBitmap or DiscardScreenshotPrep.
 */
#include "themes/theme_screenshot.h"

#include "bar/bar_list.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "support/bitmap_file.h"
#include "support/bitmap_helpers.h"
#include "support/safe_string.h"
#include "support/temp_files.h"

#include <cstring>

namespace {

enum { MAX_SHOT_BARS = 113 };

// Asked once per picture: under Wine each question costs a check of the display settings.
SIZE ScreenSize()
{
    SIZE size = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return size;
}

// Rounds up: 101 by 100 gives 2 and 100 by 100 gives 1. Zero and negative sizes give 0.
int CeilDiv(int value, int by)
{
    return value <= 0 ? 0 : (value + by - 1) / by;
}

// The smallest n, at least 1, for which 100n x 75n covers r: 250 x 80 needs 3 across and 2 down,
// so 3.
int ScaleStep(const RECT& r)
{
    int sx = CeilDiv(r.right - r.left, SCREENSHOT_WIDTH);
    int sy = CeilDiv(r.bottom - r.top, SCREENSHOT_HEIGHT);
    int step = sx > sy ? sx : sy;
    return step < 1 ? 1 : step;
}

// The bar's rectangle from its stored place, as a screenshot sees it.
RECT StoredBarRect(const CVarnelMenuObject* bar)
{
    // An aligned axis stores the distance from the far edge of the screen the bar was last placed
    // on: a width of 1920 and a LastPos.x of 300 give left 1620.
    RECT r;
    r.left = bar->bAlignX ? bar->LastScreenSize.cx - bar->LastPos.x : bar->LastPos.x;
    r.top = bar->bAlignY ? bar->LastScreenSize.cy - bar->LastPos.y : bar->LastPos.y;
    r.right = r.left + bar->LastSize.cx;
    r.bottom = r.top + bar->LastSize.cy;
    return r;
}

int IsShown(const CVarnelMenuObject* bar)
{
    return bar->Window && IsWindowVisible(bar->Window);
}

// Painted into the theme's picture: shown, or hidden but kept in a bar file.
int TakesPart(const CVarnelMenuObject* bar)
{
    return IsShown(bar) || bar->BarPath[0];
}

// May stand for the theme: shown, or hidden for a reason other than waiting for its popup item
// or its hot key.
int IsComplexCandidate(const CVarnelMenuObject* bar)
{
    if (IsShown(bar))
        return 1;
    int openedByPopup = bar->ShownByPopupItem || bar->bWasHiddenOnLastCloseByPopup || bar->OpenerItem;
    return !openedByPopup && !bar->bHideBarUntilHotkey && !bar->HiddenUntilHotkey;
}

// Null entries and separators are left out. The count only breaks ties between bars with equally
// many sections.
int CountRealItems(CVarnelMenuObject* bar)
{
    int count = 0;
    for (int s = 0; s < bar->GetSectionCount(); ++s) {
        CVarnelMenuSection* section = bar->Sections[s];
        if (!section)
            continue;
        for (int i = 0; i < section->GetItemCount(); ++i) {
            CVarnelMenuItem* item = section->Items[i];
            if (item && !item->Separator)
                ++count;
        }
    }
    return count;
}

// What one walk over the bar windows gathers, handed to CollectBar through its LPARAM. Both
// rectangles must start at -1 on all sides, which Widen reads as not set yet.
struct CShotWalk {
    CVarnelMenuObject* bars[MAX_SHOT_BARS];
    int barCount;
    // The union of the bars no larger than half the screen, and how many there were.
    RECT small;
    RECT large;
    int smallBars;
    CVarnelMenuObject* complex;
    int complexSections;
    int complexItems;
    SIZE screen;
};

// Stretches one axis of into until it covers r; a side still at -1 takes r's value outright. The
// axes are separate because CollectBar may send them to different unions.
void Widen(RECT& into, const RECT& r, int vertical)
{
    LONG& lo = vertical ? into.top : into.left;
    LONG& hi = vertical ? into.bottom : into.right;
    LONG rlo = vertical ? r.top : r.left;
    LONG rhi = vertical ? r.bottom : r.right;
    if (lo == -1 || lo > rlo)
        lo = rlo;
    if (hi == -1 || hi < rhi)
        hi = rhi;
}

int CollectBar(HWND window, LPARAM param)
{
    CShotWalk* walk = reinterpret_cast<CShotWalk*>(param);
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar)
        return 1;
    if (TakesPart(bar)) {
        // Bars that find the array full are not painted, but they still count for the region
        // below.
        if (walk->barCount < MAX_SHOT_BARS)
            walk->bars[walk->barCount++] = bar;
        RECT r = StoredBarRect(bar);
        // A left or top of -1 would look unset to Widen, so negative corners become 0 first.
        if (r.left < 0)
            r.left = 0;
        if (r.top < 0)
            r.top = 0;
        // Each axis picks its union by its own size. On a 1920 x 1080 screen a bar of 1920 x 40 is
        // wide but not tall: it widens small from top to bottom and large from left to right, and
        // is not counted in smallBars.
        int tall = r.bottom - r.top > walk->screen.cy / 2;
        int wide = r.right - r.left > walk->screen.cx / 2;
        Widen(tall ? walk->large : walk->small, r, 1);
        Widen(wide ? walk->large : walk->small, r, 0);
        if (!tall && !wide)
            ++walk->smallBars;
    }
    int sections = bar->GetSectionCount();
    if (IsComplexCandidate(bar) && sections > 0) {
        int items = CountRealItems(bar);
        // More sections win, then more items; on a full tie the bar met first stays.
        if (!walk->complex || sections > walk->complexSections ||
            (sections == walk->complexSections && items > walk->complexItems)) {
            walk->complex = bar;
            walk->complexSections = sections;
            walk->complexItems = items;
        }
    }
    return 1;
}

// Needs at least one bar that is small on both axes, which sets all four sides, and a union of at
// most 500 x 375: a width of 501 already gives step 6.
int IsUnionUsable(const CShotWalk& walk)
{
    const RECT& r = walk.small;
    if (!walk.smallBars || r.left < 0 || r.top < 0 || r.right < 0 || r.bottom < 0)
        return 0;
    return ScaleStep(r) <= 5;
}

// Paints the bar at its stored place into the DC, whose origin maps screen coordinates.
void PaintBarAt(HDC dc, CVarnelMenuObject* bar)
{
    // TakesPart also accepts a bar that has a path but no window; there is nothing to print for
    // it.
    if (!bar->Window)
        return;
    RECT r = StoredBarRect(bar);
    POINT old;
    // Adds to the origin the caller has set: with a region starting at x 200 and a bar at 260 it
    // becomes -200 + 260 = 60. The old origin is put back for the next bar.
    OffsetViewportOrgEx(dc, r.left, r.top, &old);
    SendMessageA(bar->Window, WM_PRINT, (WPARAM)dc, PRF_CLIENT);
    SetViewportOrgEx(dc, old.x, old.y, NULL);
}

// A region that ends past the right or bottom edge is moved back inside.
void MoveBackOnScreen(RECT* box, SIZE screen)
{
    if (box->right > screen.cx)
        OffsetRect(box, screen.cx - box->right, 0);
    if (box->bottom > screen.cy)
        OffsetRect(box, 0, screen.cy - box->bottom);
}

void TileBitmap(HDC dc, HDC source, int width, int height, SIZE screen)
{
    // A size of zero would keep the loops from ever advancing.
    if (width <= 0 || height <= 0)
        return;
    for (int y = 0; y < screen.cy; y += height)
        for (int x = 0; x < screen.cx; x += width)
            BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
}

// A string value, NUL-ended within the buffer; 0 when missing, not a string or too long.
int ReadStringValue(HKEY key, const char* name, char* out, DWORD outSize)
{
    out[0] = '\0';
    DWORD type = 0;
    // One byte is held back because registry strings need not end in a NUL; it is written after
    // the bytes read.
    DWORD size = outSize - 1;
    if (RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(out), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        out[0] = '\0';
        return 0;
    }
    out[size < outSize ? size : outSize - 1] = '\0';
    return 1;
}

} // namespace

void AdjustShotRect(RECT* r, int step, SIZE screen)
{
    if (!r)
        return;
    int width = r->right - r->left;
    int height = r->bottom - r->top;
    if (step == SHOT_STEP_AUTOMATIC) {
        int sx = CeilDiv(width, SCREENSHOT_WIDTH);
        int sy = CeilDiv(height, SCREENSHOT_HEIGHT);
        if (sx < 1)
            sx = 1;
        if (sy < 1)
            sy = 1;
        int larger = sx > sy ? sx : sy;
        int smaller = sx > sy ? sy : sx;
        // Up to 500 x 375 the whole of r is shown. Beyond that a part is captured: 600 x 60 gives
        // 6 and 1, so step 1; 700 x 60 gives 7 and 1, raised to 2; 700 x 90 gives 7 and 2, so step
        // 2.
        if (larger < 6)
            step = 0;
        else {
            step = smaller < 2 ? smaller : 2;
            if (smaller == 1 && larger > 6)
                step = 2;
        }
    }
    if (step <= 0) {
        // Grows the axis that is too short for 4:3 and keeps r in the middle: 400 x 90 becomes 400
        // x 300 with the top 105 higher, 100 x 300 becomes 400 x 300 with the left edge 150
        // further left.
        int newWidth = width;
        int newHeight = width * 3 / 4;
        if (newHeight < height) {
            newHeight = height;
            newWidth = height * 4 / 3;
        }
        RECT box;
        box.left = r->left - (newWidth - width) / 2;
        box.top = r->top - (newHeight - height) / 2;
        box.right = box.left + newWidth;
        box.bottom = box.top + newHeight;
        MoveBackOnScreen(&box, screen);
        if (box.left < 0)
            box.left = 0;
        if (box.top < 0)
            box.top = 0;
        *r = box;
        return;
    }
    int regionWidth = SCREENSHOT_WIDTH * step;
    int regionHeight = SCREENSHOT_HEIGHT * step;
    RECT box = *r;
    // A bar smaller than the region is centred in it; a larger one keeps its near edge and loses
    // the far end. Step 2 on 700 x 90 takes the first 200 pixels across and starts 30 above the
    // bar.
    if (width < regionWidth)
        box.left -= (regionWidth - width) / 2;
    if (height < regionHeight)
        box.top -= (regionHeight - height) / 2;
    if (box.left < 0)
        box.left = 0;
    if (box.top < 0)
        box.top = 0;
    // Derived only after the clamp to 0, so the region keeps its full size.
    box.right = box.left + regionWidth;
    box.bottom = box.top + regionHeight;
    MoveBackOnScreen(&box, screen);
    *r = box;
}

void ReadDesktopLook(CDesktopLook* look)
{
    look->screen = ScreenSize();
    // Set before the key is opened, so that a failed open still leaves these fields defined.
    look->settingsRead = look->haveWallpaper = false;
    look->tile[0] = look->style[0] = look->wallpaper[0] = '\0';
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    look->settingsRead = true;
    ReadStringValue(key, "TileWallpaper", look->tile, sizeof(look->tile));
    ReadStringValue(key, "WallpaperStyle", look->style, sizeof(look->style));
    look->haveWallpaper = ReadStringValue(key, "Wallpaper", look->wallpaper, sizeof(look->wallpaper)) != 0;
    RegCloseKey(key);
}

void PrepareScreenshot(const char* path, CScreenshotPrep* prep)
{
    ReadDesktopLook(&prep->look);
    prep->tempPath[0] = '\0';
    prep->file = CreateBitmapTempFile(path, prep->tempPath, sizeof(prep->tempPath));
}

void DiscardScreenshotPrep(CScreenshotPrep* prep)
{
    if (prep->file != INVALID_HANDLE_VALUE)
        DiscardTempFile(prep->file, prep->tempPath);
    // Marks the file as gone, so a second call does nothing.
    prep->file = INVALID_HANDLE_VALUE;
}

void PaintDesktopBackground(HDC dc, const CDesktopLook& look)
{
    if (!look.settingsRead)
        return;
    const SIZE screen = look.screen;
    const char* tile = look.tile;
    const char* style = look.style;
    const char* wallpaper = look.wallpaper;
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BACKGROUND));
    // Starts 500 pixels outside and is 500 larger, so it ends exactly at the screen's right and
    // bottom edges.
    PatBlt(dc, -500, -500, screen.cx + 500, screen.cy + 500, PATCOPY);
    SelectObject(dc, oldBrush);
    if (!look.haveWallpaper || !wallpaper[0])
        return;
    HBITMAP picture = (HBITMAP)LoadImageA(NULL, wallpaper, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!picture)
        return;
    BITMAP bm;
    HDC source = CreateCompatibleDC(dc);
    if (source && GetObjectA(picture, sizeof(bm), &bm) == sizeof(bm)) {
        HGDIOBJ old = SelectObject(source, picture);
        // Tiling wins over stretching. Otherwise the picture is centred; one larger than the
        // screen gets a negative offset, so 2000 pixels on 1600 start at -200.
        if (tile[0] == '1')
            TileBitmap(dc, source, bm.bmWidth, bm.bmHeight, screen);
        else if (style[0] == '2') {
            int mode = SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, 0, 0, screen.cx, screen.cy, source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            SetStretchBltMode(dc, mode);
        } else
            BitBlt(dc, (screen.cx - bm.bmWidth) / 2, (screen.cy - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, source, 0, 0,
                   SRCCOPY);
        SelectObject(source, old);
    }
    if (source)
        DeleteDC(source);
    DeleteObject(picture);
}

int SaveScreenshotBitmap(const char* path, CVarnelMenuObject* bar, int screenshotType, CScreenshotPrep* prep)
{
    // A temporary file made beforehand that is not written is deleted on the way out.
    struct CPrepGuard {
        CScreenshotPrep* prep;
        ~CPrepGuard()
        {
            if (prep)
                DiscardScreenshotPrep(prep);
        }
    } guard = {prep};
    // The guard already stands, so leaving here deletes the prepared file too.
    if (screenshotType == SCREENSHOT_NONE || !path || !*path)
        return 0;
    CDesktopLook read;
    if (!prep)
        ReadDesktopLook(&read);
    const CDesktopLook& look = prep ? prep->look : read;
    const SIZE screen = look.screen;
    RECT full = {0, 0, screen.cx, screen.cy};
    RECT r = full;
    CShotWalk walk = {};
    walk.screen = screen;
    SetRect(&walk.small, -1, -1, -1, -1);
    SetRect(&walk.large, -1, -1, -1, -1);
    if (bar) {
        r = StoredBarRect(bar);
        AdjustShotRect(&r, SHOT_STEP_AUTOMATIC, screen);
    } else {
        EnumBarWindows(CollectBar, reinterpret_cast<LPARAM>(&walk));
        int complexStep = -2; // none
        // Types 0 and 4 try the union of the small bars first; only 0 then falls back to the
        // complex bar. Types 2 and 3 go straight to that bar with a fixed step. For other types,
        // or without such a bar, r stays the whole screen.
        if (screenshotType == 0 || screenshotType == 4) {
            if (IsUnionUsable(walk)) {
                r = walk.small;
                AdjustShotRect(&r, 0, screen);
            } else if (screenshotType == 0)
                complexStep = SHOT_STEP_AUTOMATIC;
        } else if (screenshotType == 2)
            complexStep = 1;
        else if (screenshotType == 3)
            complexStep = 2;
        if (complexStep != -2 && walk.complex) {
            r = StoredBarRect(walk.complex);
            AdjustShotRect(&r, complexStep, screen);
        }
    }
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return 0;

    int written = 0;
    // Memory contexts made for the screen without taking the screen's own context.
    HDC capture = CreateCompatibleDC(NULL);
    HDC small = CreateCompatibleDC(NULL);
    void* bits = NULL;
    void* smallBits = NULL;
    HBITMAP captureBitmap = CreateDib32(width, height, &bits);
    HBITMAP smallBitmap = CreateDib32(SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, &smallBits);
    if (capture && small && captureBitmap && smallBitmap) {
        HGDIOBJ oldCapture = SelectObject(capture, captureBitmap);
        // Maps screen coordinates onto the bitmap: the region's corner lands on pixel 0, 0.
        SetViewportOrgEx(capture, -r.left, -r.top, NULL);
        PaintDesktopBackground(capture, look);
        // Bars are painted from the last collected to the first, so the first ends on top. Each
        // pointer from the walk is checked again before use, since printing runs the bars' own
        // window code.
        if (bar)
            PaintBarAt(capture, bar);
        else
            for (int i = walk.barCount - 1; i >= 0; --i)
                if (IsLiveBar(walk.bars[i]))
                    PaintBarAt(capture, walk.bars[i]);
        // StretchBlt below reads from the bitmap's own corner, so the mapping is undone first.
        SetViewportOrgEx(capture, 0, 0, NULL);
        GdiFlush();

        HGDIOBJ oldSmall = SelectObject(small, smallBitmap);
        SetStretchBltMode(small, HALFTONE);
        SetBrushOrgEx(small, 0, 0, NULL);
        int ok = StretchBlt(small, 0, 0, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, capture, 0, 0, width, height, SRCCOPY);
        // A bitmap still selected into a context cannot be deleted, so both come out before the
        // clean-up.
        SelectObject(small, oldSmall);
        SelectObject(capture, oldCapture);
        if (ok) {
            BITMAPINFO* info = BuildBitmapInfo(smallBitmap);
            if (info) {
                if (prep) {
                    const CBitmapFileWrite how = {prep->file, prep->tempPath, prep->mayReplace, prep->arg};
                    // The write has the handle now; clearing it here keeps the guard from deleting
                    // the file as well.
                    prep->file = INVALID_HANDLE_VALUE;
                    written = WriteBitmapFile(path, info, smallBitmap, small, how);
                } else
                    written = WriteBitmapFile(path, info, smallBitmap, small);
                LocalFree(info);
            }
        }
    }
    if (captureBitmap)
        DeleteObject(captureBitmap);
    if (smallBitmap)
        DeleteObject(smallBitmap);
    if (capture)
        DeleteDC(capture);
    if (small)
        DeleteDC(small);
    return written;
}
