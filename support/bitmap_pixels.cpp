// 32-bit pixel buffers of bitmaps and the blend of a buffer with alpha.
#include "support/bitmap_helpers.h"

#include <cstdlib>
#include <cstring>

namespace {

// Room for the header and a full colour table: GetDIBits writes one for bit counts of 8 or less.
struct BitmapInfoWithColors {
    // The header comes first with the table right behind it, as in BITMAPINFO, which declares just
    // one colour. The casts to BITMAPINFO* rely on this layout.
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// Besides reading the size, this refuses pictures over the limits, so the byte counts its callers
// compute stay at or below 64 MiB plus the spare bytes.
int GetBitmapSize(HBITMAP bitmap, int* width, int* height)
{
    BITMAP bm;
    if (!bitmap || GetObjectA(bitmap, sizeof(bm), &bm) == 0)
        return 0;
    if (!IsImageSizeAccepted(bm.bmWidth, bm.bmHeight))
        return 0;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return 1;
}

void DescribeBitmap(BitmapInfoWithColors* info, int width, int height, int bitsPerPixel)
{
    memset(info, 0, sizeof(*info));
    info->header.biSize = sizeof(BITMAPINFOHEADER);
    info->header.biWidth = width;
    // A positive height asks GDI for bottom-up rows, the order the blend below counts on.
    info->header.biHeight = height;
    info->header.biPlanes = 1;
    info->header.biBitCount = (WORD)bitsPerPixel;
    info->header.biCompression = BI_RGB;
    // This is an upper bound for every depth up to 32. A 24-bit row of 5 pixels takes 16 bytes
    // with padding, while 20 are counted.
    info->header.biSizeImage = (DWORD)width * (DWORD)height * 4;
}

} // namespace

// Both limits apply: 16384 x 1024 is exactly 16777216 pixels and passes, 16384 x 1025 fails
// although each side is allowed.
int IsImageSizeAccepted(long long width, long long height)
{
    return width >= 1 && height >= 1 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           width * height <= MAX_IMAGE_PIXELS;
}

namespace {

// The pixel memory belongs to the DIB section and goes away with DeleteObject on the bitmap. On
// failure *bits is null as well, so no stale pointer is left with the caller.
HBITMAP CreateBottomUpDib(int width, int height, int bitCount, void** bits)
{
    if (bits)
        *bits = nullptr;
    if (!bits || !IsImageSizeAccepted(width, height))
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = (WORD)bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    if (bitmap && !*bits) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    if (!bitmap)
        *bits = nullptr;
    return bitmap;
}

} // namespace

HBITMAP CreateDib32(int width, int height, void** bits)
{
    return CreateBottomUpDib(width, height, 32, bits);
}

HBITMAP CreateDib24(int width, int height, void** bits)
{
    return CreateBottomUpDib(width, height, 24, bits);
}

void* CopyBitmapPixels(HBITMAP bitmap, int bitsPerPixel)
{
    int width, height;
    if (!GetBitmapSize(bitmap, &width, &height))
        return nullptr;
    if (bitsPerPixel == 0) {
        BITMAP bm;
        GetObjectA(bitmap, sizeof(bm), &bm);
        bitsPerPixel = bm.bmBitsPixel;
    }
    if (bitsPerPixel < 1 || bitsPerPixel > 32)
        return nullptr;
    // Rows of any bit count up to 32 fit in width x 4 bytes; the 4 spare bytes stay zero.
    size_t bytes = (size_t)width * (size_t)height * 4 + 4;
    void* pixels = calloc(1, bytes);
    if (!pixels)
        return nullptr;
    BitmapInfoWithColors info;
    DescribeBitmap(&info, width, height, bitsPerPixel);
    HDC screen = GetDC(nullptr);
    // GetDIBits converts to the requested depth and returns the number of rows read, 0 on failure.
    // The bitmap must not be selected into a device context at this point.
    int rows = GetDIBits(screen, bitmap, 0, (UINT)height, pixels, (BITMAPINFO*)&info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows == 0) {
        free(pixels);
        return nullptr;
    }
    return pixels;
}

void FreeBitmapPixels(void* pixels)
{
    free(pixels);
}

// The buffer carries no size, so it must cover the whole bitmap in the row layout of the given bit
// count. Unlike CopyBitmapPixels, a bit count of 0 is refused here.
int SetBitmapPixels(HBITMAP bitmap, int bitsPerPixel, const void* pixels)
{
    int width, height;
    if (!pixels || !GetBitmapSize(bitmap, &width, &height) || bitsPerPixel < 1 || bitsPerPixel > 32)
        return 0;
    BitmapInfoWithColors info;
    DescribeBitmap(&info, width, height, bitsPerPixel);
    HDC screen = GetDC(nullptr);
    int rows = SetDIBits(screen, bitmap, 0, (UINT)height, pixels, (BITMAPINFO*)&info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return rows > 0 ? 1 : 0;
}

// The width and height describe the buffer, not the bitmap. Blending happens in a copy that is
// written back at the end, so failing to read the pixels leaves the bitmap untouched.
int BlendAlphaPixels(HBITMAP bitmap, const void* pixels, int width, int height)
{
    if (!bitmap || !pixels || width < 1 || height < 1)
        return 0;
    int bitmapWidth, bitmapHeight;
    if (!GetBitmapSize(bitmap, &bitmapWidth, &bitmapHeight))
        return 0;
    BYTE* target = (BYTE*)CopyBitmapPixels(bitmap, 32);
    if (!target)
        return 0;
    const BYTE* source = (const BYTE*)pixels;
    // Both buffers are bottom-up; pixels correspond from the top-left corner. Only the area both
    // cover is blended, so a buffer of another size never reads or writes past either one.
    int rows = height < bitmapHeight ? height : bitmapHeight;
    int columns = width < bitmapWidth ? width : bitmapWidth;
    for (int y = 0; y < rows; ++y) {
        // Row y counts from the top while memory starts at the bottom row. With a buffer 10 rows
        // high and a bitmap of 6, y = 0 pairs buffer row 9 with bitmap row 5.
        const BYTE* src = source + ((size_t)(height - 1 - y) * width) * 4;
        BYTE* dst = target + ((size_t)(bitmapHeight - 1 - y) * bitmapWidth) * 4;
        for (int x = 0; x < columns; ++x, src += 4, dst += 4) {
            int a = src[3];
            if (a == 0)
                continue;
            // Full alpha needs its own case because the division is by 256: source 200 over 0
            // would come out as 199.
            if (a == 255) {
                memcpy(dst, src, 4);
                continue;
            }
            // Source 200 over target 100 with alpha 128 gives (100 * 128 + 100 * 256) / 256 = 150.
            // The sum never drops below 0, even for a darker source, and the target's fourth byte
            // is kept.
            for (int c = 0; c < 3; ++c)
                dst[c] = (BYTE)((((int)src[c] - (int)dst[c]) * a + (int)dst[c] * 256) / 256);
        }
    }
    int written = SetBitmapPixels(bitmap, 32, target);
    FreeBitmapPixels(target);
    return written;
}

int DrawBitmapWithAlphaBuffer(HDC target, HBITMAP bitmap, const void* pixels, int x, int y)
{
    int width, height;
    if (!target || !pixels || !GetBitmapSize(bitmap, &width, &height))
        return 0;
    // The copy is made compatible with the target, because a new memory context holds a monochrome
    // bitmap and would yield a monochrome copy.
    HBITMAP copy = CreateCompatibleBitmap(target, width, height);
    HDC memory = CreateCompatibleDC(target);
    if (!copy || !memory) {
        if (copy)
            DeleteObject(copy);
        if (memory)
            DeleteDC(memory);
        return 0;
    }
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, target, x, y, SRCCOPY);
    // The copy is taken out of the context before the blend, since GetDIBits and SetDIBits need a
    // bitmap that is not selected. If the blend fails, the target keeps its picture.
    SelectObject(memory, old);
    if (BlendAlphaPixels(copy, pixels, width, height) > 0) {
        old = SelectObject(memory, copy);
        BitBlt(target, x, y, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    DeleteDC(memory);
    DeleteObject(copy);
    return 1;
}

AlphaBlendProc GetAlphaBlendFunction()
{
    static AlphaBlendProc alphaBlend = nullptr;
    if (!alphaBlend) {
        // The library is not freed after a successful lookup, because the kept function pointer is
        // valid only while it stays loaded.
        HMODULE library = LoadLibraryA("MsImg32.dll");
        if (library)
            alphaBlend = (AlphaBlendProc)(void*)GetProcAddress(library, "AlphaBlend");
    }
    return alphaBlend;
}
