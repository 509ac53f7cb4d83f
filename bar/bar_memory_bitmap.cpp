// The bar's off-screen picture, kept between paints while the window keeps its size.
#include "bar/menu_object.h"

HBITMAP CVarnelMenuObject::LoadMemoryBitmap(HDC dc, SIZE size, int* bCreated)
{
    if (bCreated)
        *bCreated = 0;
    // A bitmap cannot be resized, so a new window size means a new one.
    if (MemoryBitmap && (MemoryBitmapSize.cx != size.cx || MemoryBitmapSize.cy != size.cy)) {
        DeleteObject(MemoryBitmap);
        MemoryBitmap = NULL;
    }
    if (!MemoryBitmap) {
        MemoryBitmap = CreateCompatibleBitmap(dc, size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1);
        // Stores the requested size, not the one raised to 1, so a repeated request for 0 matches
        // and keeps the bitmap.
        MemoryBitmapSize = size;
        if (bCreated)
            *bCreated = MemoryBitmap != NULL;
    }
    MemoryBitmapInUse++;
    return MemoryBitmap;
}

// Only lowers the use count; the bitmap stays for the next paint.
void CVarnelMenuObject::FreeMemoryBitmap()
{
    if (MemoryBitmapInUse > 0)
        MemoryBitmapInUse--;
}
