// Monochrome masks of the key colour and the blits that draw through them.
#include "support/bitmap_helpers.h"

namespace {

int GetBitmapExtent(HBITMAP bitmap, int* width, int* height)
{
    BITMAP bm;
    if (!bitmap || GetObjectA(bitmap, sizeof(bm), &bm) == 0)
        return 0;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return 1;
}

} // namespace

// The returned mask belongs to the caller, who frees it with DeleteObject; null means the size was
// refused or a GDI object could not be made. The bitmap must not be selected into another device
// context during the call, because GDI allows a bitmap in only one at a time.
HBITMAP CreateMaskBitmap(HBITMAP bitmap, COLORREF key, int blacken)
{
    int width, height;
    if (!GetBitmapExtent(bitmap, &width, &height) || !IsImageSizeAccepted(width, height))
        return nullptr;
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HDC imageDC = CreateCompatibleDC(nullptr);
    HDC maskDC = CreateCompatibleDC(nullptr);
    // A failure of one creation still runs through the shared cleanup below, so whichever contexts
    // were made are deleted and only the mask needs handling here.
    if (!mask || !imageDC || !maskDC) {
        if (mask)
            DeleteObject(mask);
        mask = nullptr;
    } else {
        HGDIOBJ oldImage = SelectObject(imageDC, bitmap);
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        // A colour-to-monochrome copy turns the source's background colour white, all else black.
        COLORREF oldBack = SetBkColor(imageDC, key);
        BitBlt(maskDC, 0, 0, width, height, imageDC, 0, 0, SRCCOPY);
        if (blacken) {
            // Monochrome to colour: white becomes the background colour (the key), black the text
            // colour (black); XOR then clears exactly the key pixels.
            COLORREF oldText = SetTextColor(imageDC, RGB(0, 0, 0));
            BitBlt(imageDC, 0, 0, width, height, maskDC, 0, 0, SRCINVERT);
            SetTextColor(imageDC, oldText);
        }
        SetBkColor(imageDC, oldBack);
        // The mask has to leave its context before it is returned, or the caller could not select
        // it into another one.
        SelectObject(maskDC, oldMask);
        SelectObject(imageDC, oldImage);
    }
    if (imageDC)
        DeleteDC(imageDC);
    if (maskDC)
        DeleteDC(maskDC);
    return mask;
}

void DrawTransparentBitmap(HDC target, const SIZE* size, HBITMAP bitmap, HBITMAP mask, int x, int y,
                           int width, int height, int sourceX, int sourceY, COLORREF key)
{
    if (!target || !bitmap)
        return;
    int bitmapWidth, bitmapHeight;
    // A given size is taken without asking the bitmap. It sets the size of a mask made here and
    // replaces a width or height below 1.
    if (size) {
        bitmapWidth = size->cx;
        bitmapHeight = size->cy;
    } else if (!GetBitmapExtent(bitmap, &bitmapWidth, &bitmapHeight)) {
        return;
    }
    // These colours decide how the monochrome mask expands on the target: white mask bits become
    // all ones and black bits all zeros. The SRCAND step depends on that, so the target's own
    // colours are put back at the end, also when no context could be made.
    COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
    HDC imageDC = CreateCompatibleDC(target);
    HDC maskDC = CreateCompatibleDC(target);
    HBITMAP ownMask = nullptr;
    if (imageDC && maskDC) {
        HGDIOBJ oldImage = SelectObject(imageDC, bitmap);
        // The key matters only on this path, since a given mask already holds the result of the
        // comparison. When the size is refused or the mask cannot be made, nothing is drawn.
        if (!mask && IsImageSizeAccepted(bitmapWidth, bitmapHeight)) {
            ownMask = CreateBitmap(bitmapWidth, bitmapHeight, 1, 1, nullptr);
            if (ownMask) {
                HGDIOBJ oldMask = SelectObject(maskDC, ownMask);
                // The mask is built here without blackening the key pixels, so the caller's bitmap
                // is left unchanged.
                COLORREF oldImageBack = SetBkColor(imageDC, key);
                BitBlt(maskDC, 0, 0, bitmapWidth, bitmapHeight, imageDC, 0, 0, SRCCOPY);
                SetBkColor(imageDC, oldImageBack);
                SelectObject(maskDC, oldMask);
            }
        }
        HBITMAP useMask = mask ? mask : ownMask;
        if (useMask) {
            if (width < 1)
                width = bitmapWidth;
            if (height < 1)
                height = bitmapHeight;
            HGDIOBJ oldMask = SelectObject(maskDC, useMask);
            // Take a target channel of 0x30. Over a key pixel of 0xFF it goes to 0xCF, stays 0xCF
            // under the white mask, and the second XOR returns 0x30. Over an image pixel of 0x50
            // it goes to 0x60, the black mask clears it to 0, and the second XOR leaves 0x50.
            if (ownMask) {
                // The key pixels of the image need not be black: XOR, AND, XOR restores them.
                BitBlt(target, x, y, width, height, imageDC, sourceX, sourceY, SRCINVERT);
                BitBlt(target, x, y, width, height, maskDC, sourceX, sourceY, SRCAND);
                BitBlt(target, x, y, width, height, imageDC, sourceX, sourceY, SRCINVERT);
            } else {
                // Two steps are enough when the key pixels are black: AND keeps the target there
                // and XOR with 0 changes nothing. Elsewhere AND clears the target first, so XOR
                // writes the plain image colour.
                BitBlt(target, x, y, width, height, maskDC, sourceX, sourceY, SRCAND);
                BitBlt(target, x, y, width, height, imageDC, sourceX, sourceY, SRCINVERT);
            }
            SelectObject(maskDC, oldMask);
        }
        SelectObject(imageDC, oldImage);
    }
    if (ownMask)
        DeleteObject(ownMask);
    if (imageDC)
        DeleteDC(imageDC);
    if (maskDC)
        DeleteDC(maskDC);
    SetBkColor(target, oldBack);
    SetTextColor(target, oldText);
}

void DrawTransparentBitmapSimple(HDC target, HBITMAP bitmap, int x, int y, int width, int height)
{
    DrawTransparentBitmap(target, nullptr, bitmap, nullptr, x, y, width, height, 0, 0, KEY_COLOR);
}

void DrawMaskedPiece(HDC target, HDC imageDC, HDC maskDC, int x, int y, int width, int height,
                     int sourceX, int sourceY, int sourceWidth, int sourceHeight)
{
    if (!target || !imageDC || !maskDC)
        return;
    // A missing source side takes the target's side if the other one is given. For a 20 x 10
    // target, a source of 0 x 5 becomes 20 x 5 and is stretched in height only. With both below 1
    // the piece is copied unscaled.
    if (sourceWidth < 1 && sourceHeight > 0)
        sourceWidth = width;
    if (sourceWidth > 0 || sourceHeight > 0) {
        if (sourceHeight < 1)
            sourceHeight = height;
    }
    if ((sourceWidth > 0 || sourceHeight > 0) && (sourceWidth != width || sourceHeight != height)) {
        StretchBlt(target, x, y, width, height, maskDC, sourceX, sourceY, sourceWidth, sourceHeight, SRCAND);
        StretchBlt(target, x, y, width, height, imageDC, sourceX, sourceY, sourceWidth, sourceHeight, SRCINVERT);
    } else {
        BitBlt(target, x, y, width, height, maskDC, sourceX, sourceY, SRCAND);
        BitBlt(target, x, y, width, height, imageDC, sourceX, sourceY, SRCINVERT);
    }
}

int DrawBitmapAt(HDC target, HBITMAP bitmap, int x, int y)
{
    int width, height;
    if (!target || !GetBitmapExtent(bitmap, &width, &height))
        return 0;
    HDC memory = CreateCompatibleDC(target);
    if (!memory)
        return 0;
    HGDIOBJ old = SelectObject(memory, bitmap);
    // BitBlt takes logical units but the bitmap's size is in pixels, so both contexts share a
    // mapping mode and the size is converted. Under MM_TEXT with default extents and origins, 100
    // x 50 stays 100 x 50.
    SetMapMode(memory, GetMapMode(target));
    POINT extent = {width, height};
    DPtoLP(target, &extent, 1);
    BitBlt(target, x, y, extent.x, extent.y, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    return DeleteDC(memory);
}
