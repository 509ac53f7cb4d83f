// Shadows and glows behind text and icons.
#include "support/shadow_glow.h"

#include "support/bitmap_helpers.h"
#include "support/os_version.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD RGB_BITS = 0x00FFFFFF;
constexpr DWORD KEY_RGB = KEY_PIXEL & RGB_BITS;
// Above this the result saturates for every coverage of 1 or more, so larger values change
// nothing and cannot overflow the product.
constexpr int MAX_USEFUL_INTENSITY = 25600;
// Canvases up to this many pixels are kept between calls; a larger one is made for the call.
constexpr int KEPT_CANVAS_PIXELS = 512 * 512;

// A skin file can ask for any number of passes; past a few dozen the shape has long spread
// into an even haze, while each pass costs a walk over the whole canvas on every paint.
constexpr int MAX_BLUR_PASSES = 25;

int LimitBlur(int blur)
{
    return blur < 0 ? 0 : blur > MAX_BLUR_PASSES ? MAX_BLUR_PASSES : blur;
}

int ShadowMargin(int blur)
{
    return LimitBlur(blur) * 2 + 2;
}

int Min0(int v) { return v < 0 ? v : 0; }
int Max0(int v) { return v > 0 ? v : 0; }

// One blur pass after another, in place, rows from the top and pixels from the left, so the
// upper and left neighbours are already this pass's values. Outside the picture counts white.
// Only the first byte of the canvas pixels decides the coverage, and the channels blur
// independently, so one byte plane gives exactly that byte's result.
void BlurPlane(BYTE* plane, int width, int height, int passes)
{
    if (width < 1 || height < 1)
        return;
    static std::vector<BYTE> white;
    if ((int)white.size() < width)
        white.assign((size_t)width, 255);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            BYTE* row = plane + (size_t)y * width;
            const BYTE* up = y > 0 ? row - width : white.data();
            const BYTE* down = y + 1 < height ? row + width : white.data();
            if (width == 1) {
                row[0] = (BYTE)((up[0] + 255 + 3 * row[0] + 255 + down[0]) / 7);
                continue;
            }
            row[0] = (BYTE)((up[0] + 255 + 3 * row[0] + row[1] + down[0]) / 7);
            for (int x = 1; x + 1 < width; ++x)
                row[x] = (BYTE)((up[x] + row[x - 1] + 3 * row[x] + row[x + 1] + down[x]) / 7);
            int last = width - 1;
            row[last] = (BYTE)((up[last] + row[last - 1] + 3 * row[last] + 255 + down[last]) / 7);
        }
    }
}

// Blends the colour onto the background rows (top row first, stride in bytes, may be negative)
// by the coverage 255 - plane value, scaled by the intensity.
void BlendCoverage(BYTE* backgroundTop, int strideBytes, const BYTE* plane, int width, int height,
                   int intensity, COLORREF color)
{
    if (intensity > MAX_USEFUL_INTENSITY)
        intensity = MAX_USEFUL_INTENSITY;
    // The colour's bytes go to the pixel's bytes in the same order: red into blue, blue into red.
    const DWORD target = color & RGB_BITS;
    for (int y = 0; y < height; ++y) {
        DWORD* pixels = (DWORD*)(backgroundTop + (ptrdiff_t)y * strideBytes);
        const BYTE* coverage = plane + (size_t)y * width;
        for (int x = 0; x < width; ++x) {
            DWORD old = pixels[x];
            if ((old & RGB_BITS) == KEY_RGB)
                continue;
            int a = 255 - coverage[x];
            if (intensity != 100)
                a = a * intensity / 100;
            if (a <= 0)
                continue;
            if (a >= 255) {
                pixels[x] = (old & ~RGB_BITS) | target;
                continue;
            }
            // ((t - o) x a + o x 256) / 256 is o x (256 - a) + t x a over 256, never negative;
            // red and blue share one multiply, 16 bits apart, without spilling into each other.
            DWORD keep = (DWORD)(256 - a);
            DWORD redBlue = (((old & 0xFF00FF) * keep + (target & 0xFF00FF) * (DWORD)a) >> 8) & 0xFF00FF;
            DWORD green = (((old & 0x00FF00) * keep + (target & 0x00FF00) * (DWORD)a) >> 8) & 0x00FF00;
            DWORD blended = (old & ~RGB_BITS) | redBlue | green;
            pixels[x] = blended;
        }
    }
}

// A memory context with two 32-bit DIB sections: the canvas the shape is drawn on and
// the copy of the picture behind it. The pixels are worked on in place, without copies.
struct ShadowSurface {
    HDC dc = nullptr;
    HBITMAP canvas = nullptr;
    HBITMAP back = nullptr;
    BYTE* canvasTop = nullptr;  // top row of the bottom-up pixels
    BYTE* backTop = nullptr;
    HGDIOBJ original = nullptr;
    int width = 0;
    int height = 0;
};

// The first byte of the top row of a bottom-up 32-bit DIB section; rows go down by -stride.
BYTE* TopRow(void* bits, int width, int height)
{
    return (BYTE*)bits + (size_t)(height - 1) * width * 4;
}

void DestroySurface(ShadowSurface* s)
{
    if (s->dc) {
        if (s->original)
            SelectObject(s->dc, s->original);
        DeleteDC(s->dc);
    }
    if (s->canvas)
        DeleteObject(s->canvas);
    if (s->back)
        DeleteObject(s->back);
    *s = ShadowSurface();
}

bool CreateSurface(ShadowSurface* s, int width, int height)
{
    s->dc = CreateCompatibleDC(nullptr);
    void* canvasBits = nullptr;
    void* backBits = nullptr;
    s->canvas = CreateDib32(width, height, &canvasBits);
    s->back = CreateDib32(width, height, &backBits);
    if (!s->dc || !s->canvas || !s->back) {
        DestroySurface(s);
        return false;
    }
    s->canvasTop = TopRow(canvasBits, width, height);
    s->backTop = TopRow(backBits, width, height);
    s->original = SelectObject(s->dc, s->canvas);
    s->width = width;
    s->height = height;
    return true;
}

ShadowSurface g_keptSurface;
bool g_keptSurfaceBusy = false;
std::vector<BYTE> g_plane;

// The canvas of one shadow: the kept surface when it is free and the size is modest (grown
// when needed), else a surface made for this call. The canvas is selected and filled white.
class CShadowCanvas {
public:
    CShadowCanvas(int width, int height) : m_width(width), m_height(height)
    {
        if (!IsImageSizeAccepted(width, height))
            return;
        // Grown to hold both the old and the new size, as long as that stays modest.
        int keptWidth = width > g_keptSurface.width ? width : g_keptSurface.width;
        int keptHeight = height > g_keptSurface.height ? height : g_keptSurface.height;
        if (!g_keptSurfaceBusy && (long long)keptWidth * keptHeight <= KEPT_CANVAS_PIXELS) {
            if (g_keptSurface.width < width || g_keptSurface.height < height) {
                int w = keptWidth;
                int h = keptHeight;
                DestroySurface(&g_keptSurface);
                if (!CreateSurface(&g_keptSurface, w, h))
                    return;
            }
            g_keptSurfaceBusy = true;
            m_surface = &g_keptSurface;
        } else {
            if (!CreateSurface(&m_own, width, height))
                return;
            m_surface = &m_own;
        }
        PatBlt(m_surface->dc, 0, 0, width, height, WHITENESS);
        SetTextColor(m_surface->dc, RGB(0, 0, 0));
        SetBkColor(m_surface->dc, RGB(255, 255, 255));
        SetBkMode(m_surface->dc, TRANSPARENT);
    }

    ~CShadowCanvas()
    {
        if (m_surface == &g_keptSurface)
            g_keptSurfaceBusy = false;
        DestroySurface(&m_own);
    }

    HDC DC() const { return m_surface ? m_surface->dc : nullptr; }

    // Blends the blurred shape onto target with the canvas's corner at (x, y).
    void BlendOnto(HDC target, int x, int y, int blur, int intensity, COLORREF color)
    {
        ShadowSurface* s = m_surface;
        GdiFlush();
        size_t count = (size_t)m_width * m_height;
        if (g_plane.size() < count)
            g_plane.resize(count);
        BYTE* plane = g_plane.data();
        bool anyShape = false;
        for (int row = 0; row < m_height; ++row) {
            const BYTE* src = s->canvasTop - (ptrdiff_t)row * s->width * 4;
            BYTE* dst = plane + (size_t)row * m_width;
            for (int col = 0; col < m_width; ++col) {
                dst[col] = src[col * 4];
                anyShape |= dst[col] != 255;
            }
        }
        if (!anyShape)
            return;
        SelectObject(s->dc, s->back);
        BitBlt(s->dc, 0, 0, m_width, m_height, target, x, y, SRCCOPY);
        GdiFlush();
        BlurPlane(plane, m_width, m_height, LimitBlur(blur));
        BlendCoverage(s->backTop, -s->width * 4, plane, m_width, m_height, intensity, color);
        BitBlt(target, x, y, m_width, m_height, s->dc, 0, 0, SRCCOPY);
        SelectObject(s->dc, s->canvas);
    }

private:
    int m_width;
    int m_height;
    ShadowSurface* m_surface = nullptr;
    ShadowSurface m_own;
};

int GetBitmapDimensions(HBITMAP bitmap, int* width, int* height)
{
    BITMAP bm;
    if (!bitmap || GetObjectA(bitmap, sizeof(bm), &bm) == 0)
        return 0;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return 1;
}

} // namespace

int DrawTextSplitTab(HDC dc, char* text, RECT* rect, UINT format, int gap)
{
    if (!dc || !text || !rect)
        return 0;
    char* tab = strchr(text, '\t');
    if (!tab) {
        DrawTextExA(dc, text, -1, rect, format, nullptr);
        return 1;
    }
    // The parts are drawn from the caller's text by count, so the text must not be rewritten.
    format &= ~DT_MODIFYSTRING;
    DrawTextExA(dc, text, (int)(tab - text), rect, format, nullptr);
    RECT saved = *rect;
    rect->right -= gap;
    DrawTextExA(dc, tab + 1, -1, rect, format | DT_RIGHT, nullptr);
    *rect = saved;
    return 1;
}

int DrawTextWithShadow(HDC dc, char* text, RECT* rect, UINT format, int blur, int intensity,
                       int offsetX, int offsetY, COLORREF color)
{
    if (!dc || !text || !rect)
        return 0;
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    if (width > 0 && height > 0) {
        int m = ShadowMargin(blur);
        // The canvas also reaches over the offset, so a shadow moved further than the margin
        // is not cut off.
        CShadowCanvas canvas(width + 2 * m + abs(offsetX), height + 2 * m + abs(offsetY));
        HDC cdc = canvas.DC();
        if (cdc) {
            HGDIOBJ oldFont = SelectObject(cdc, GetCurrentObject(dc, OBJ_FONT));
            RECT shape = {m + Max0(offsetX), m + Max0(offsetY), 0, 0};
            shape.right = shape.left + width;
            shape.bottom = shape.top + height;
            DrawTextSplitTab(cdc, text, &shape, format, SHADOW_TAB_GAP);
            SelectObject(cdc, oldFont);
            canvas.BlendOnto(dc, rect->left - m + Min0(offsetX), rect->top - m + Min0(offsetY), blur,
                             intensity, color);
        }
    }
    DrawTextSplitTab(dc, text, rect, format, SHADOW_TAB_GAP);
    return 1;
}

int DrawIconWithShadow(HDC dc, HICON icon, int x, int y, int size, int blur, int intensity,
                       int offsetX, int offsetY, COLORREF color)
{
    if (!dc || !icon)
        return 0;
    ICONINFO info;
    memset(&info, 0, sizeof(info));
    if (GetIconInfo(icon, &info)) {
        int maskWidth = 0, maskHeight = 0;
        if (size > 0 && GetBitmapDimensions(info.hbmMask, &maskWidth, &maskHeight) &&
            !HasAlphaChannel(info.hbmColor)) {
            // An icon without a colour bitmap keeps its AND mask in the upper half.
            if (!info.hbmColor)
                maskHeight /= 2;
            int m = ShadowMargin(blur);
            CShadowCanvas canvas(size + 2 * m + abs(offsetX), size + 2 * m + abs(offsetY));
            HDC cdc = canvas.DC();
            HDC maskDC = cdc ? CreateCompatibleDC(dc) : nullptr;
            if (maskDC) {
                HGDIOBJ oldMask = SelectObject(maskDC, info.hbmMask);
                StretchBlt(cdc, m + Max0(offsetX), m + Max0(offsetY), size, size, maskDC, 0, 0, maskWidth,
                           maskHeight, SRCAND);
                SelectObject(maskDC, oldMask);
                DeleteDC(maskDC);
                canvas.BlendOnto(dc, x - m + Min0(offsetX), y - m + Min0(offsetY), blur, intensity, color);
            }
        }
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
    DrawIconEx(dc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
    return 1;
}

int BlendShadowBitmap(HDC dc, HBITMAP canvas, int x, int y, int blur, int intensity, COLORREF color)
{
    if (!dc || !canvas)
        return 0;
    int width, height;
    if (!GetBitmapDimensions(canvas, &width, &height) || !IsImageSizeAccepted(width, height))
        return 1;
    HBITMAP copy = CreateCompatibleBitmap(dc, width, height);
    HDC memory = CreateCompatibleDC(dc);
    if (copy && memory) {
        HGDIOBJ old = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
        SelectObject(memory, old);
        if (BlurAndBlendShadow(copy, canvas, blur, intensity, color) > 0) {
            old = SelectObject(memory, copy);
            BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
        }
    }
    if (memory)
        DeleteDC(memory);
    if (copy)
        DeleteObject(copy);
    return 1;
}

int BlurAndBlendShadow(HBITMAP background, HBITMAP canvas, int blur, int intensity, COLORREF color)
{
    int width, height, canvasWidth, canvasHeight;
    if (!GetBitmapDimensions(background, &width, &height) ||
        !GetBitmapDimensions(canvas, &canvasWidth, &canvasHeight))
        return 0;
    if (width < 1 || height < 1 || canvasWidth < 1 || canvasHeight < 1)
        return 0;
    if (width != canvasWidth || height != canvasHeight)
        return -1;
    BYTE* back = (BYTE*)CopyBitmapPixels(background, 32);
    BYTE* shape = (BYTE*)CopyBitmapPixels(canvas, 32);
    if (!back || !shape) {
        FreeBitmapPixels(back);
        FreeBitmapPixels(shape);
        return 0;
    }
    // The buffers are bottom-up; the plane and the blend run from the picture's top row.
    std::vector<BYTE> plane((size_t)width * height);
    for (int y = 0; y < height; ++y) {
        const BYTE* src = shape + (size_t)(height - 1 - y) * width * 4;
        BYTE* dst = plane.data() + (size_t)y * width;
        for (int x = 0; x < width; ++x)
            dst[x] = src[x * 4];
    }
    BlurPlane(plane.data(), width, height, LimitBlur(blur));
    BlendCoverage(TopRow(back, width, height), -width * 4, plane.data(), width, height, intensity,
                  color);
    SetBitmapPixels(background, 32, back);
    FreeBitmapPixels(back);
    FreeBitmapPixels(shape);
    return 1;
}

int HasAlphaChannel(HBITMAP bitmap)
{
    if (!bitmap || GetCachedOSVersionClass() != OS_CLASS_XP)
        return 0;
    int width, height;
    if (!GetBitmapDimensions(bitmap, &width, &height))
        return 0;
    DWORD* pixels = (DWORD*)CopyBitmapPixels(bitmap, 32);
    if (!pixels)
        return 0;
    int found = 0;
    for (int y = 0; y < height && !found; ++y) {
        const DWORD* row = pixels + (size_t)(height - 1 - y) * width;
        for (int x = 1; x < width; ++x) {
            if (row[x] >> 24) {
                found = 1;
                break;
            }
        }
    }
    FreeBitmapPixels(pixels);
    return found;
}
