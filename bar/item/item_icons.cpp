// An item's two icons: loaded from ".ico" files or from an icon index of a program or library,
// and the setters of their paths.
#include "bar/item/menu_item.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>

namespace {

int HasIcoExtension(const char* path)
{
    const char* dot = strrchr(path, '.');
    return dot && !strchr(dot, '\\') && lstrcmpiA(dot, ".ico") == 0;
}

HICON LoadIconFile(const char* path, int size)
{
    return (HICON)LoadImageA(NULL, path, IMAGE_ICON, size, size, LR_LOADFROMFILE);
}

// The icon of that size from an icon file, or from the icon index of a program or library
// (the large system size unless 16 is asked for, then the other size, then as an icon file).
HICON LoadItemIcon(const char* path, int index, int size)
{
    if (!path || !path[0] || strlen(path) >= MAX_PATH)
        return NULL;
    if (HasIcoExtension(path))
        return LoadIconFile(path, size);
    HICON large = NULL, small = NULL;
    const UINT found = ExtractIconExA(path, index, &large, &small, 1);
    HICON icon = NULL;
    if (found != 0 && found != (UINT)-1) {
        const int wantSmall = size == 16;
        icon = wantSmall ? (small ? small : large) : (large ? large : small);
    }
    if (large && large != icon)
        DestroyIcon(large);
    if (small && small != icon)
        DestroyIcon(small);
    return icon ? icon : LoadIconFile(path, size);
}

}  // namespace

void CVarnelMenuItem::FreeIcons()
{
    if (!OwnsIcons)
        return;
    if (hIcon)
        DestroyIcon(hIcon);
    if (hIcon2)
        DestroyIcon(hIcon2);
    hIcon = hIcon2 = NULL;
}

int CVarnelMenuItem::RefreshIcon()
{
    FreeIcons();
    if (Icon && Icon[0])
        hIcon = LoadItemIcon(Icon, IconIndex, IconSize);
    if (Icon2 && Icon2[0])
        hIcon2 = LoadItemIcon(Icon2, IconIndex2, IconSize);
    return 1;
}

int CVarnelMenuItem::StorePath(char** slot, const char* path)
{
    const char* text = path ? path : "";
    if (strlen(text) >= MAX_PATH)
        return 0;
    const size_t size = strlen(text) + 1;
    char* copy = (char*)malloc(size);
    if (!copy)
        return 0;
    memcpy(copy, text, size);
    free(*slot);
    *slot = copy;
    return 1;
}

int CVarnelMenuItem::SetIconPath(int which, const char* path)
{
    if (which != 1 && which != 2)
        return 0;
    return StorePath(which == 1 ? &Icon : &Icon2, path);
}
