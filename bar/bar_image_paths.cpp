// Images that the bar's items and sections name: loaded from the skin's or the bar's folder,
// and their paths turned between absolute and relative forms.
#include "bar/menu_object.h"

#include <shlwapi.h>

#include "skin/skin_data.h"
#include "skin/skin_images.h"
#include "support/safe_string.h"

namespace {

// folder + path, canonicalised, into out (MAX_PATH). 0 when it does not fit.
int JoinCanonical(char* out, const char* folder, const char* path)
{
    char joined[MAX_PATH * 2];
    if (!SafeCopy(joined, folder) || !SafeAppend(joined, path))
        return 0;
    if (strlen(joined) >= MAX_PATH)
        return 0;
    return PathCanonicalizeA(out, joined) ? 1 : 0;
}

}  // namespace

HBITMAP CVarnelMenuObject::MyLoadImage(int bSkinFolderFirst, const char* path, DWORD** pixels)
{
    if (!path || !path[0])
        return NULL;
    if (!bSkinFolderFirst)
        return LoadSkinImage(Instance, path, (void**)pixels, 0);
    char full[MAX_PATH];
    if (Skin && JoinCanonical(full, Skin->Folder, path)) {
        HBITMAP bitmap = LoadSkinImage(Instance, full, (void**)pixels, 0);
        if (bitmap)
            return bitmap;
    }
    if (!JoinCanonical(full, BarFolder, path))
        return NULL;
    return LoadSkinImage(Instance, full, (void**)pixels, 0);
}

void CVarnelMenuObject::UpdateImagePath(int bMakeRelative, char* path, int bRelativeToBar)
{
    if (!path || !path[0])
        return;
    const int absolute = path[1] == ':';
    if (!bMakeRelative) {
        char full[MAX_PATH];
        if (!absolute && JoinCanonical(full, BarFolder, path))
            SafeCopy(path, MAX_PATH, full);
        return;
    }
    if (!absolute || !Skin)
        return;
    char canonical[MAX_PATH];
    if (strlen(path) >= MAX_PATH || !PathCanonicalizeA(canonical, path))
        return;
    const char* base = bRelativeToBar ? BarFolder : Skin->Folder;
    char relative[MAX_PATH];
    // On another drive no relative path exists; the absolute one stays.
    if (!PathRelativePathToA(relative, base, FILE_ATTRIBUTE_DIRECTORY, canonical, FILE_ATTRIBUTE_NORMAL))
        return;
    const char* result = relative[0] == '\\' ? relative + 1 : relative;
    SafeCopy(path, MAX_PATH, result);
}
