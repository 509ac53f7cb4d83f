// Reading the screen back for the program tests.
#include "screen_pixels.h"

#include <cstdlib>

namespace {

// Copies a rectangle of the screen into memory, then answers questions about that copy in screen
// coordinates: which pixels match colours sampled from a bitmap, how far a matching run reaches
// and where rows of light text lie. CScreenPicture supplies the pixels and CColourSet the colours
// to compare them with. Capture and LoadMiddleColumn come first; after either fails, its object is
// empty and the searches find nothing. Later changes on the screen show only after another
// Capture.
const int ColourTolerance = 8;
// Text of the sample skins is near white on a dark panel; nothing else there is this light.
const int TextLightness = 200;

bool IsLightText(COLORREF colour)
{
    return GetRValue(colour) >= TextLightness && GetGValue(colour) >= TextLightness &&
           GetBValue(colour) >= TextLightness;
}

// A top-down 32-bit DIB of the size, selected into a memory DC by the caller.
HBITMAP MakeTopDownBitmap(HDC dc, int width, int height, void** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, so At can index rows without flipping
    // them.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, NULL, 0);
}

// The DIB keeps red in the higher byte and COLORREF in the lowest: pixel 0x102030 becomes COLORREF
// 0x302010.
COLORREF FromPixel(DWORD pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

}  // namespace

bool CScreenPicture::Capture(const RECT& rect)
{
    m_pixels.clear();
    m_rect = rect;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return false;
    HDC screen = GetDC(NULL);
    if (!screen)
        return false;
    HDC memory = CreateCompatibleDC(screen);
    void* bits = NULL;
    HBITMAP bitmap = memory ? MakeTopDownBitmap(memory, width, height, &bits) : NULL;
    bool ok = false;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
        // GDI may batch drawing calls, so the copy has to be finished before the bits are read
        // directly.
        GdiFlush();
        if (ok) {
            const DWORD* pixels = static_cast<const DWORD*>(bits);
            // Rows of 32-bit pixels have no padding, so the whole picture is one run of width *
            // height values.
            m_pixels.assign(pixels, pixels + (size_t)width * height);
        }
        // A bitmap can't be deleted properly while it is selected into a DC, so the old one goes
        // back first.
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return ok;
}

bool CScreenPicture::Holds(int x, int y) const
{
    return !m_pixels.empty() && x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
}

COLORREF CScreenPicture::At(int x, int y) const
{
    // 0 is also black, so callers that must tell the two apart ask Holds first.
    if (!Holds(x, y))
        return 0;
    const int width = m_rect.right - m_rect.left;
    // With left 100, top 50 and a width of 200, the point (103, 52) is at index 2 * 200 + 3 = 403.
    return FromPixel(m_pixels[(size_t)(y - m_rect.top) * width + (x - m_rect.left)]);
}

bool CColourSet::LoadMiddleColumn(const char* bitmapPath)
{
    m_colours.clear();
    HBITMAP bitmap = (HBITMAP)LoadImageA(NULL, bitmapPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!bitmap)
        return false;
    BITMAP info = {};
    GetObjectA(bitmap, sizeof(info), &info);
    HDC memory = CreateCompatibleDC(NULL);
    if (memory && info.bmWidth > 0 && info.bmHeight > 0) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        for (int y = 0; y < info.bmHeight; y++)
            m_colours.push_back(GetPixel(memory, info.bmWidth / 2, y));
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    DeleteObject(bitmap);
    return !m_colours.empty();
}

// Each channel must be within the tolerance of the same stored colour; an empty set matches
// nothing.
bool CColourSet::Matches(COLORREF colour, int tolerance) const
{
    for (COLORREF c : m_colours) {
        if (std::abs((int)GetRValue(c) - (int)GetRValue(colour)) <= tolerance &&
            std::abs((int)GetGValue(c) - (int)GetGValue(colour)) <= tolerance &&
            std::abs((int)GetBValue(c) - (int)GetBValue(colour)) <= tolerance)
            return true;
    }
    return false;
}

// The right edge is exclusive, and points outside the picture are not counted.
int CountMatchesInRow(const CScreenPicture& picture, const CColourSet& colours, int y, int left, int right)
{
    int count = 0;
    for (int x = left; x < right; x++)
        if (picture.Holds(x, y) && colours.Matches(picture.At(x, y), ColourTolerance))
            ++count;
    return count;
}

// Grows the run up and down from y. The top is inclusive and the bottom exclusive, so bottom - top
// is its height; on false neither output is written.
bool FindMatchingRun(const CScreenPicture& picture, const CColourSet& colours, int x, int y, int* top, int* bottom)
{
    if (!picture.Holds(x, y) || !colours.Matches(picture.At(x, y), ColourTolerance))
        return false;
    int up = y, down = y + 1;
    while (picture.Holds(x, up - 1) && colours.Matches(picture.At(x, up - 1), ColourTolerance))
        --up;
    while (picture.Holds(x, down) && colours.Matches(picture.At(x, down), ColourTolerance))
        ++down;
    *top = up;
    *bottom = down;
    return true;
}

std::vector<int> FindTextRows(const CScreenPicture& picture, int left, int right)
{
    std::vector<int> middles;
    const RECT& r = picture.Rect();
    int bandTop = -1;
    // Goes one row past the picture: that row is never light, which closes a band touching the
    // bottom edge.
    for (int y = r.top; y <= r.bottom; y++) {
        bool light = false;
        for (int x = left; x < right && !light && y < r.bottom; x++)
            light = picture.Holds(x, y) && IsLightText(picture.At(x, y));
        if (light && bandTop < 0)
            bandTop = y;
        if (!light && bandTop >= 0) {
            // y is the first row after the band: rows 10 to 14 close at y = 15 and give (10 + 14)
            // / 2 = 12.
            middles.push_back((bandTop + y - 1) / 2);
            bandTop = -1;
        }
    }
    return middles;
}
