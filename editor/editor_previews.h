#pragma once
// Small pictures of the editing windows: statics that show a bitmap handed to them, the
// previews of an item and of a section drawn as their bar draws them, the skin preview of the
// menu editor's Skins tab, the installed-skins list and a constant-alpha wash.
#include <windows.h>

class CVarnelMenuItem;
class CVarnelMenuSection;
struct SKINDATA;

enum {
    WM_PREVIEWSTATIC_SETICON = WM_USER + 10,
    WM_PREVIEWSTATIC_SETBITMAP = WM_USER + 11,
    WM_PREVIEWSTATIC_SETOWNEDBITMAP = WM_USER + 12,
};

// The skins list entry of the converted skin the window-skinning product keeps.
#define VEXILAR_SKIN_ENTRY "Use Vexilar Skin"
#define SKINS_LIST_SEPARATOR "-----------------------"

WNDPROC SubclassPreviewStatic(HWND dialog, int id);
WNDPROC SubclassSkinPreviewStatic(HWND dialog, int id);
void RenderItemPreview(HWND dialog, int id, CVarnelMenuItem* item);
void RenderSectionPreview(HWND dialog, int id, CVarnelMenuSection* section);
// A scaled copy the caller owns (never enlarged; pictures beyond 2:1 are cropped instead).
HBITMAP ScaleBitmapToFit(int maxWidth, int maxHeight, HBITMAP bitmap, COLORREF background);
int DrawAlphaFill(HDC dc, const RECT* rect, HBRUSH brush, int alpha);
// Fills list 1719 of the dialog with the installed skins (folder NULL: the program's Skins
// folder, then the separator and the Vexilar entry); the entry of selectPath is selected.
void FillInstalledSkins(HWND dialog, const char* selectPath, const char* folder);
// The path of the selected skins entry (out holds MAX_PATH bytes); 0 with "" for none.
int GetSelectedSkinPath(HWND dialog, char* out);
void RenderSkinPreview(HWND dialog, SKINDATA* skin);
HBITMAP GetSkinPreviewBitmap();
void DeleteSkinPreviewBitmap();
// Forgets the paths of the skins list (its entries point into them); the dialog's WM_DESTROY.
void ForgetInstalledSkins(HWND dialog);
