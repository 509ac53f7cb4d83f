// A bitmap item's three images (normal, mouse-over, selected) with their masks, the single
// image that arrow and overflow items are given, custom-state images, and the paths they
// come from.
#include "bar/item/menu_item.h"

#include <cstring>

#include "bar/menu_object.h"
#include "skin/skin_data.h"
#include "skin/skin_images.h"
#include "support/bitmap_helpers.h"
#include "support/safe_string.h"

namespace {

// Folder-relative names are resolved against the skin's folder first, then the bar's; stored
// absolute paths are loaded as they are. Paths too long for the system are never loaded.
HBITMAP LoadItemBitmap(CVarnelMenuObject* bar, int relativeToSkin, const char* path, DWORD** pixels)
{
    *pixels = NULL;
    if (!path || !path[0] || strlen(path) >= MAX_PATH)
        return NULL;
    if (bar)
        return bar->MyLoadImage(relativeToSkin, path, pixels);
    if (relativeToSkin)
        return NULL;
    return LoadSkinImage(NULL, path, (void**)pixels, 0);
}

}  // namespace

int CVarnelMenuItem::FreeBitmaps()
{
    HBITMAP* const handles[] = {&NormalBmp, &NormalMask, &SelectedBmp, &SelectedMask, &MouseoverBmp, &MouseoverMask};
    for (HBITMAP* handle : handles) {
        if (*handle)
            DeleteObject(*handle);
        *handle = NULL;
    }
    // The alpha pixels belong to their bitmaps.
    NormalAlpha = SelectedAlpha = MouseoverAlpha = NULL;
    return 1;
}

int CVarnelMenuItem::RefreshBitmaps()
{
    FreeBitmaps();
    if (!DisplayAsBitmap)
        return 0;
    memset(&BitmapHeader, 0, sizeof(BitmapHeader));
    struct {
        const char* path;
        HBITMAP* bitmap;
        HBITMAP* mask;
        DWORD** alpha;
    } const images[] = {
        {NormalBitmap, &NormalBmp, &NormalMask, &NormalAlpha},
        {MouseoverBitmap, &MouseoverBmp, &MouseoverMask, &MouseoverAlpha},
        {SelectedBitmap, &SelectedBmp, &SelectedMask, &SelectedAlpha},
    };
    int loaded = 0;
    for (const auto& image : images) {
        *image.bitmap = LoadItemBitmap(Bar, PathRelativeToSkin, image.path, image.alpha);
        if (!*image.bitmap)
            continue;
        if (UseTransparency && !*image.alpha)
            *image.mask = CreateMaskBitmap(*image.bitmap, KEY_COLOR, 1);
        if (!loaded && GetObjectA(*image.bitmap, sizeof(BitmapHeader), &BitmapHeader))
            loaded = 1;
    }
    if (!loaded) {
        FreeBitmaps();
        memset(&BitmapHeader, 0, sizeof(BitmapHeader));
        return 0;
    }
    return 1;
}

void CVarnelMenuItem::SwitchOverBitmapPath(char* path, size_t pathSize, int bToAbsolute)
{
    if (!Bar)
        return;
    if (PathRelativeToSkin && Bar->Skin)
        UpdateImagePath(path, pathSize, 0);
    else if (!PathRelativeToSkin && bToAbsolute)
        UpdateImagePath(path, pathSize, 1);
}

void CVarnelMenuItem::UpdateImagePath(char* path, size_t pathSize, int bToAbsolute)
{
    if (!path || !path[0] || !Bar)
        return;
    // The bar works in a buffer of MAX_PATH; a path that does not fit it, or a result that does
    // not fit the caller's buffer, leaves the path as it was.
    char buffer[MAX_PATH];
    if (!SafeCopy(buffer, path))
        return;
    Bar->UpdateImagePath(bToAbsolute ? 0 : 1, buffer, PathRelativeToSkin ? 0 : 1);
    if (strlen(buffer) < pathSize)
        SafeCopy(path, pathSize, buffer);
}

HBITMAP CVarnelMenuItem::MyLoadImage(const char* path)
{
    DWORD* pixels = NULL;
    return LoadItemBitmap(Bar, PathRelativeToSkin, path, &pixels);
}

int CVarnelMenuItem::SetBitmapPath(int which, const char* path)
{
    if (which < 1 || which > 3)
        return 0;
    return StorePath(which == 1 ? &NormalBitmap : which == 2 ? &MouseoverBitmap : &SelectedBitmap, path);
}

void CVarnelMenuItem::SetBitmap(HBITMAP bitmap, HBITMAP mask, int bMakeMask, unsigned long, int)
{
    if (NormalBmp)
        DeleteObject(NormalBmp);
    if (NormalMask)
        DeleteObject(NormalMask);
    NormalBmp = NormalMask = NULL;
    NormalAlpha = NULL;
    KeyColor = 0x808080;
    if (!bitmap)
        return;
    NormalBmp = (HBITMAP)CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0);
    if (mask)
        NormalMask = (HBITMAP)CopyImage(mask, IMAGE_BITMAP, 0, 0, 0);
    else if (bMakeMask && NormalBmp)
        NormalMask = CreateMaskBitmap(NormalBmp, KeyColor, 1);
    if (NormalBmp)
        GetObjectA(NormalBmp, sizeof(BitmapHeader), &BitmapHeader);
}

HBITMAP CVarnelMenuItem::LoadCustomStateImage(const char* path, HBITMAP* mask)
{
    if (mask)
        *mask = NULL;
    if (!path || !path[0] || strlen(path) >= MAX_PATH)
        return NULL;
    HBITMAP bitmap = (HBITMAP)LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!bitmap)
        return NULL;
    if (UseTransparency && mask)
        *mask = CreateMaskBitmap(bitmap, KEY_COLOR, 1);
    GetObjectA(bitmap, sizeof(BitmapHeader), &BitmapHeader);
    return bitmap;
}

void CVarnelMenuItem::OnSkinChanging()
{
    if (DisplayAsBitmap && PathRelativeToSkin) {
        RefreshBitmaps();
        if (Bar)
            Bar->RecalcRects(1, 1);
    }
    if (ShowText) {
        UpdateTextSize(1);
        UpdateTooltips(1);
    }
}
