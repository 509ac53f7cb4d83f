#pragma once
// GDI helpers for the key colour magenta and for per-pixel alpha: window regions from
// bitmaps, the scan for key-coloured pixels, masks and the blits that draw through them, and
// 32-bit pixel buffers (bottom-up rows, bytes blue, green, red, alpha in memory).
// Every GDI object made for internal use is deleted before return; returned handles and
// buffers belong to the caller.
#include <windows.h>

// The key colour as a COLORREF and as a 32-bit pixel of a buffer.
constexpr COLORREF KEY_COLOR = 0xFF00FF;
constexpr DWORD KEY_PIXEL = 0x00FF00FF;

// Largest picture the helpers and the image loaders accept: keeps every byte count of a pixel
// buffer far inside 32 bits, whatever a file's header claims.
constexpr int MAX_IMAGE_SIDE = 16384;
constexpr long long MAX_IMAGE_PIXELS = 16LL * 1024 * 1024;
// 1 when a picture of that size is accepted.
int IsImageSizeAccepted(long long width, long long height);

// Region of every pixel outside the key range [key, key + tolerance] (per channel, capped at
// 255), plus the whole inner rectangle of margins when one is given (left, top, right, bottom
// measured inwards; a negative side leaves that edge on the picture's edge; all negative: none).
HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF key, COLORREF tolerance, const RECT* margins);

// 0 no magenta pixel; 1 magenta found (only outside the inner rectangle of margins when given);
// 2 magenta inside it. With margins, they receive how far the magenta reaches into each
// border strip (-1 for a strip without any; all -1 on a result of 2).
int FindMagentaPixels(HBITMAP bitmap, RECT* margins);

// A 32-bit bottom-up DIB section of that size; *bits receives its pixels. Null for a size the
// helpers do not accept.
HBITMAP CreateDib32(int width, int height, void** bits);
// The same with 24 bits per pixel.
HBITMAP CreateDib24(int width, int height, void** bits);

// New buffer of width x height x 4 bytes (plus 4 spare) of the picture, bottom-up; free it with
// FreeBitmapPixels. bitsPerPixel 0 keeps the bitmap's own; callers pass 32. Null on failure.
void* CopyBitmapPixels(HBITMAP bitmap, int bitsPerPixel);
void FreeBitmapPixels(void* pixels);
// Writes the buffer into the bitmap. 1 on success.
int SetBitmapPixels(HBITMAP bitmap, int bitsPerPixel, const void* pixels);

// Monochrome bitmap of the same size: white where the key colour is, black elsewhere. With
// blacken, the key-coloured pixels of the bitmap itself are turned black.
HBITMAP CreateMaskBitmap(HBITMAP bitmap, COLORREF key, int blacken);

// Draws the bitmap leaving out its key-coloured pixels. size may be null (the bitmap's own);
// width or height below 1 mean the bitmap's own. A given mask must come from CreateMaskBitmap
// with blacken set.
void DrawTransparentBitmap(HDC target, const SIZE* size, HBITMAP bitmap, HBITMAP mask, int x, int y,
                           int width, int height, int sourceX, int sourceY, COLORREF key);
void DrawTransparentBitmapSimple(HDC target, HBITMAP bitmap, int x, int y, int width, int height);
// One piece of a colour-keyed image whose key pixels are black already; the target's background
// colour must be white and its text colour black. Stretches when the sizes differ.
void DrawMaskedPiece(HDC target, HDC imageDC, HDC maskDC, int x, int y, int width, int height,
                     int sourceX, int sourceY, int sourceWidth, int sourceHeight);
// Copies the bitmap at its own size. Nonzero when its memory context was released.
int DrawBitmapAt(HDC target, HBITMAP bitmap, int x, int y);

// Blends a buffer with alpha onto the bitmap's pixels (colours used as they stand). 1, or 0 for
// null arguments or unreadable pixels.
int BlendAlphaPixels(HBITMAP bitmap, const void* pixels, int width, int height);
// Blends the buffer onto the target at (x, y); the bitmap gives the size only.
int DrawBitmapWithAlphaBuffer(HDC target, HBITMAP bitmap, const void* pixels, int x, int y);

// AlphaBlend of msimg32, looked up on first use and kept; null while it cannot be found (the
// lookup is tried again on the next call).
typedef BOOL(WINAPI* AlphaBlendProc)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
AlphaBlendProc GetAlphaBlendFunction();
