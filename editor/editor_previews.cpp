// The preview statics, the element previews, the skin preview and the installed-skins list.
#include "editor/editor_previews.h"

#include <windows.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/menu_editor.h"
#include "resources/menu_editor_ids.h"
#include "skin/skin_data.h"
#include "skin/skin_painter.h"
#include "state/global_state.h"
#include "support/safe_string.h"

namespace {

// Window properties that hold a control's picture. A bitmap under PropOwnedBitmap belongs to the
// control and is deleted with it; handles under the other two stay the sender's.
const char PropBitmap[] = "hBitmap";
const char PropOwnedBitmap[] = "hBitmapAutoDestroy";
const char PropIcon[] = "hIcon";

// One procedure shared by all controls subclassed here, so they must all be of the same window
// class.
WNDPROC SavedStaticProc = NULL;
// Owned by this module: RenderSkinPreview makes it, SkinPreviewStaticProc paints it and
// DeleteSkinPreviewBitmap frees it.
HBITMAP SkinPreviewBitmap = NULL;

typedef BOOL(WINAPI* AlphaBlendFn)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
AlphaBlendFn AlphaBlendEntry = NULL;
// Set on the first lookup even if that fails, so a missing AlphaBlend is not searched for on every
// fill.
int AlphaBlendLooked = 0;

// The skins list's entries carry an index into this table: a path never travels inside the
// shown text, where a skin's own name could fake one.
std::vector<std::string> SkinPaths;

// Falls back to the default procedure for a message that arrives before Subclass has stored the
// old one.
LRESULT CallSaved(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SavedStaticProc)
        return CallWindowProcA(SavedStaticProc, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs on each new picture and on WM_DESTROY, since a window's properties have to be removed
// before it is gone.
void DropPictureProps(HWND window)
{
    HBITMAP owned = (HBITMAP)GetPropA(window, PropOwnedBitmap);
    if (owned)
        DeleteObject(owned);
    RemovePropA(window, PropOwnedBitmap);
    RemovePropA(window, PropBitmap);
    RemovePropA(window, PropIcon);
}

// The message decides which property takes the handle, and with it who owns it. The old picture is
// dropped first, so a sender must hand over a new bitmap, not the owned one the control already
// holds. A NULL handle just clears the control.
void TakePicture(HWND window, UINT message, HANDLE handle)
{
    DropPictureProps(window);
    const char* prop = message == WM_PREVIEWSTATIC_SETICON ? PropIcon
                       : message == WM_PREVIEWSTATIC_SETBITMAP ? PropBitmap : PropOwnedBitmap;
    if (handle)
        SetPropA(window, prop, handle);
    RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    InvalidateRect(window, NULL, TRUE);
}

// Paints the whole window, borders included, through a window context. The empty BeginPaint and
// EndPaint pair marks the paint request as served. Drawing goes to a memory bitmap first, so the
// control doesn't flicker between background and picture.
void PaintPreviewStatic(HWND window)
{
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC dc = GetWindowDC(window);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, w > 0 ? w : 1, h > 0 ? h : 1);
    HGDIOBJ oldCanvas = SelectObject(mem, canvas);
    RECT all = {0, 0, w, h};
    FillRect(mem, &all, GetSysColorBrush(COLOR_BTNFACE));
    HBITMAP picture = (HBITMAP)GetPropA(window, PropOwnedBitmap);
    if (!picture)
        picture = (HBITMAP)GetPropA(window, PropBitmap);
    BITMAP info;
    // GetObjectA fails on a handle that is no longer a bitmap, and then only the background is
    // painted.
    if (picture && GetObjectA(picture, sizeof(info), &info)) {
        HDC src = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(src, picture);
        // Centred across with a shift of 2, but at a fixed height: a 60-pixel picture in a control
        // 100 wide starts at x = 22, y = 4. A picture wider than the control gets a negative x and
        // loses both sides.
        BitBlt(mem, (w - info.bmWidth) / 2 + 2, h < 6 ? 2 : 4, info.bmWidth, info.bmHeight, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
    }
    BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(mem);
    ReleaseDC(window, dc);
    ValidateRect(window, NULL);
}

// Painting and the picture messages end here and don't reach the old procedure. WM_DESTROY is
// passed on after the pictures are dropped, so the control can do its own clean-up.
LRESULT CALLBACK PreviewStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PREVIEWSTATIC_SETICON:
    case WM_PREVIEWSTATIC_SETBITMAP:
    case WM_PREVIEWSTATIC_SETOWNEDBITMAP:
        TakePicture(window, message, (HANDLE)wParam);
        return 0;
    case WM_PAINT:
        PaintPreviewStatic(window);
        return 1;
    case WM_DESTROY:
        DropPictureProps(window);
        break;
    }
    return CallSaved(window, message, wParam, lParam);
}

LRESULT CALLBACK SkinPreviewStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        // Magenta pixels are left out, so the button-face colour shows through the skin's
        // transparent parts. With no bitmap the control is just blank.
        if (SkinPreviewBitmap)
            DrawColorKeyedBitmap(dc, SkinPreviewBitmap, 0, 0, RGB(255, 0, 255));
        EndPaint(window, &ps);
        ValidateRect(window, NULL);
        return 1;
    }
    case WM_DESTROY:
        DropPictureProps(window);
        break;
    }
    return CallSaved(window, message, wParam, lParam);
}

WNDPROC Subclass(HWND dialog, int id, WNDPROC procedure)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return NULL;
    WNDPROC previous = (WNDPROC)SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)procedure);
    // Saving one of our own procedures would make CallSaved call itself without end when a control
    // is subclassed twice.
    if (!SavedStaticProc && previous != PreviewStaticProc && previous != SkinPreviewStaticProc)
        SavedStaticProc = previous;
    return previous;
}

// Scales into the control, hands the result over and deletes the unscaled picture.
void HandToControl(HWND control, HBITMAP bitmap)
{
    RECT r;
    GetWindowRect(control, &r);
    // Leaves 2 pixels free in each direction. The result may be NULL, which clears the control;
    // the unscaled picture is deleted either way.
    HBITMAP scaled = ScaleBitmapToFit(r.right - r.left - 2, r.bottom - r.top - 2, bitmap, GetSysColor(COLOR_WINDOW));
    DeleteObject(bitmap);
    SendMessageA(control, WM_PREVIEWSTATIC_SETOWNEDBITMAP, (WPARAM)scaled, 0);
}

// A w x h picture of the bar's cached background at (x, y), in a context with the skin's item
// font selected; the caller draws on it and calls FinishPicture.
struct CPreviewCanvas {
    // There is no destructor: Finish must be called once to free the context, and the bitmap it
    // returns then belongs to the caller.
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    CPreviewCanvas(CVarnelMenuObject* bar, int x, int y, int w, int h)
    {
        HDC screen = GetDC(NULL);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w > 0 ? w : 1, h > 0 ? h : 1);
        ReleaseDC(NULL, screen);
        old = SelectObject(dc, bitmap);
        RECT all = {0, 0, w, h};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        if (bar && bar->CachedBackground) {
            HDC src = CreateCompatibleDC(dc);
            HGDIOBJ oldSrc = SelectObject(src, bar->CachedBackground);
            // Copied from the element's own place in the bar, so the part of the background behind
            // it matches what the bar shows.
            BitBlt(dc, 0, 0, w, h, src, x, y, SRCCOPY);
            SelectObject(src, oldSrc);
            DeleteDC(src);
        }
        SetBkMode(dc, TRANSPARENT);
        if (bar && bar->Skin)
            SelectSkinFont(bar->Skin, dc);
    }
    HBITMAP Finish()
    {
        // The skin's font and the bitmap are both taken out of the context before it is deleted. A
        // bitmap can be selected into only one context at a time, and ScaleBitmapToFit needs this
        // one next.
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SelectObject(dc, old);
        DeleteDC(dc);
        return bitmap;
    }
};

void DrawTitleText(SKINDATA* skin, HDC dc, int w, int h)
{
    if (!skin->TitleFont.Made)
        return;
    RECT t;
    t.left = skin->TitleOffset_Left;
    t.right = w - skin->TitleOffset_Right;
    UINT format = DT_SINGLELINE | DT_END_ELLIPSIS;
    if (skin->TitleOffset_Top >= 0) {
        t.top = skin->TitleOffset_Top;
        t.bottom = t.top + 50;
    } else {
        t.bottom = h - skin->TitleOffset_Top;
        t.top = t.bottom - 50;
        format |= DT_BOTTOM;
    }
    // 2 is right and 1 is centre; any other value leaves the text on the left, as DT_LEFT is 0.
    if (skin->TitleAlignment == 2)
        format |= DT_RIGHT;
    else if (skin->TitleAlignment == 1)
        format |= DT_CENTER;
    HGDIOBJ oldFont = NULL;
    // A title font without a handle is drawn in the font and text colour the context already has.
    if (skin->TitleFont.hFont) {
        oldFont = SelectObject(dc, skin->TitleFont.hFont);
        SetTextColor(dc, skin->TitleFont.FontDefColor);
    }
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "Desktop Menu", -1, &t, format);
    if (oldFont)
        SelectObject(dc, oldFont);
}

// State 5 is the one RenderSkinPreview draws separators with. The height is that of its bitmap, or
// 10 if the skin has no such state or no bitmap for it.
int SeparatorHeight(SKINDATA* skin)
{
    if (skin->States && skin->StateCount > 5 && skin->States[5].hBitmap) {
        BITMAP info;
        if (GetObjectA(skin->States[5].hBitmap, sizeof(info), &info))
            return info.bmHeight;
    }
    return 10;
}

int IsConvertedSkinPath(const char* path)
{
    char lower[MAX_PATH];
    SafeCopy(lower, path);
    // strstr minds case, so the copy is lowered and the text searched for must stay in lower case.
    CharLowerA(lower);
    return strstr(lower, "vexilarskins\\currentskin\\") != NULL;
}

// "VX3 Skin: <element> (<skin>)" for a converted skin whose name holds an element marker.
void ConvertedSkinText(const char* name, char* out, size_t outSize)
{
    // The first marker in table order that occurs in the name wins, and whatever follows it is
    // dropped: "Dusk Menus" becomes "VX3 Skin: Menus (Dusk)".
    static const char* const markers[][2] = {
        {" StartPanel - Right", "Right Start Panel"}, {" StartPanel - Left", "Left Start Panel"},
        {" StartPanel - User Pane", "Top Start Panel"}, {" StartPanel - Bottom", "Bottom Start Panel"},
        {" Horiz. Bar", "Horiz. Bar"},  {" Vert. Bar", "Vert. Bar"}, {" Menus", "Menus"},
    };
    for (const auto& marker : markers) {
        const char* at = strstr(name, marker[0]);
        if (!at)
            continue;
        char skin[300];
        SafeCopyN(skin, sizeof(skin), name, at - name);
        SafeFormat(out, outSize, "VX3 Skin: %s (%s)", marker[1], skin);
        return;
    }
    SafeCopy(out, outSize, name);
}

void AddSkinEntry(HWND list, const char* text, const char* path, const char* selectPath)
{
    // The list box reports where the entry landed, which need not be the end if it sorts. On
    // failure no path is stored.
    const int index = (int)SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
    if (index < 0)
        return;
    SkinPaths.push_back(path);
    // Item data is the path's place counted from 1: the first path gets 1. That keeps 0, the list
    // box's default, for entries without a path such as the separator line.
    SendMessageA(list, LB_SETITEMDATA, index, (LPARAM)SkinPaths.size());
    if (selectPath && !lstrcmpiA(selectPath, path))
        SendMessageA(list, LB_SETCURSEL, index, 0);
}

// Adds the skins of a folder and its subfolders. folder must end in a backslash because names are
// joined straight onto it.
void ListSkinFolder(HWND list, const char* folder, const char* selectPath, int depth)
{
    char pattern[MAX_PATH];
    // The depth limit ends the descent if folders link back to themselves; a pattern that doesn't
    // fit ends it too.
    if (depth > 16 || !SafeFormat(pattern, sizeof(pattern), "%s*.*", folder))
        return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!strcmp(found.cFileName, ".") || !strcmp(found.cFileName, ".."))
            continue;
        char path[MAX_PATH];
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Skipped at every depth; FillInstalledSkins adds the single entry for that folder
            // itself.
            if (!lstrcmpiA(found.cFileName, "VexilarSkins"))
                continue;
            if (SafeFormat(path, sizeof(path), "%s%s\\", folder, found.cFileName))
                ListSkinFolder(list, path, selectPath, depth + 1);
            continue;
        }
        const char* ext = PathFindExtensionA(found.cFileName);
        // lstrcmpiA returns 0 on a match, so a file is passed over only when both extensions
        // differ.
        if (lstrcmpiA(ext, ".lvskin") && lstrcmpiA(ext, ".menuskin"))
            continue;
        // A path that does not fit is left out, never cut to another file's name.
        if (!SafeFormat(path, sizeof(path), "%s%s", folder, found.cFileName))
            continue;
        char name[271];
        // The shown name comes from the skin file itself, so two files can show the same text; the
        // path kept beside the entry tells them apart.
        GetPrivateProfileStringA("General", "SkinName", "", name, sizeof(name), path);
        char text[400];
        if (IsConvertedSkinPath(path))
            ConvertedSkinText(name, text, sizeof(text));
        else
            SafeCopy(text, name);
        AddSkinEntry(list, text, path, selectPath);
    } while (FindNextFileA(search, &found));
    // Any failure but the end of the folder also ends the listing: what was found stays.
    FindClose(search);
}

} // namespace

// Needed before RenderItemPreview or RenderSectionPreview is used on the control, as
// PreviewStaticProc is what takes over the bitmap they send.
WNDPROC SubclassPreviewStatic(HWND dialog, int id) { return Subclass(dialog, id, PreviewStaticProc); }
WNDPROC SubclassSkinPreviewStatic(HWND dialog, int id) { return Subclass(dialog, id, SkinPreviewStaticProc); }

// Draws a live item of the bar into a picture of its own size. The size comes from ItemRect, while
// the background is copied from the rectangle GetRealItemRect gives.
void RenderItemPreview(HWND dialog, int id, CVarnelMenuItem* item)
{
    HWND control = dialog ? GetDlgItem(dialog, id) : NULL;
    if (!item || !control)
        return;
    RECT rect = item->ItemRect, real;
    item->GetRealItemRect(&real);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    CPreviewCanvas canvas(item->Bar, real.left, real.top, w, h);
    char kind[64] = "";
    item->GetCustomItemName(kind, sizeof(kind));
    // lstrcmpiA is non-zero for all kinds but "Widget"; a widget's preview shows only the
    // background.
    if (lstrcmpiA(kind, "Widget") && item->Section) {
        CVarnelMenuSection* section = item->Section;
        const LONG keptLeft = section->SectionRect.left, keptTop = section->SectionRect.top;
        // For the draw, the section's origin and the item are moved to 0, 0: an item at 10, 40 to
        // 110, 62 becomes 0, 0 to 100, 22. These are the bar's own objects, so the old values must
        // be back before the bar uses them again.
        section->SectionRect.left = section->SectionRect.top = 0;
        OffsetRect(&item->ItemRect, -rect.left, -rect.top);
        item->Draw(canvas.dc, 1);
        item->ItemRect = rect;
        section->SectionRect.left = keptLeft;
        section->SectionRect.top = keptTop;
    }
    HandToControl(control, canvas.Finish());
}

void RenderSectionPreview(HWND dialog, int id, CVarnelMenuSection* section)
{
    HWND control = dialog ? GetDlgItem(dialog, id) : NULL;
    if (!section || !control)
        return;
    // Both rectangles are kept, because SetSectionRect lays the section out at the origin and the
    // bar still needs its real place afterwards.
    const RECT outer = section->SectionRect, inner = section->InnerRect;
    const int w = inner.right - inner.left, h = inner.bottom - inner.top;
    CPreviewCanvas canvas(section->Bar, inner.left, inner.top, w, h);
    section->SetSectionRect(0, 0, w, h, 0);
    section->Draw(canvas.dc, 1, 0, 0);
    section->SectionRect = outer;
    section->InnerRect = inner;
    HandToControl(control, canvas.Finish());
}

// Returns a new bitmap that the caller owns and leaves the source alone; NULL if the source is
// missing, unreadable or empty.
HBITMAP ScaleBitmapToFit(int maxWidth, int maxHeight, HBITMAP bitmap, COLORREF background)
{
    BITMAP info;
    if (!bitmap || !GetObjectA(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return NULL;
    if (maxWidth < 1)
        maxWidth = 1;
    if (maxHeight < 1)
        maxHeight = 1;
    const double bw = info.bmWidth, bh = info.bmHeight;
    // The tighter side decides: 200 x 100 into 100 x 80 gives ratios 0.5 and 0.8, so 0.5 and a
    // result of 100 x 50. Small pictures are never enlarged.
    double scale = maxWidth / bw < maxHeight / bh ? maxWidth / bw : maxHeight / bh;
    if (scale > 1)
        scale = 1;
    // A picture more than twice as long as it is wide, or the reverse, would shrink to a sliver,
    // so it keeps full size and is cropped: 300 x 40 into 100 x 80 shows its left 100 pixels at
    // full height.
    if (scale < 1 && (bw / bh < 0.5 || bh / bw < 0.5))
        scale = 1;
    const int w = (int)(bw * scale), h = (int)(bh * scale);
    const int outW = w < maxWidth ? w : maxWidth, outH = h < maxHeight ? h : maxHeight;
    HDC screen = GetDC(NULL);
    HBITMAP result = CreateCompatibleBitmap(screen, outW > 0 ? outW : 1, outH > 0 ? outH : 1);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, result);
    // GDI+ draws the smoother picture; if any part of it fails, for example because it was not
    // started, drawn stays 0 and the StretchBlt below does the work.
    int drawn = 0;
    {
        Gdiplus::Bitmap* image = Gdiplus::Bitmap::FromHBITMAP(bitmap, NULL);
        Gdiplus::Graphics* graphics = image ? Gdiplus::Graphics::FromHDC(dc) : NULL;
        if (image && graphics && image->GetLastStatus() == Gdiplus::Ok && graphics->GetLastStatus() == Gdiplus::Ok) {
            graphics->Clear(Gdiplus::Color(255, GetRValue(background), GetGValue(background), GetBValue(background)));
            graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
            drawn = graphics->DrawImage(image, Gdiplus::Rect(0, 0, w, h), 0, 0, info.bmWidth, info.bmHeight,
                                        Gdiplus::UnitPixel) == Gdiplus::Ok;
        }
        // Graphics draws into dc, so it goes before the fallback uses dc and before the result is
        // selected out. Deleting NULL does nothing.
        delete graphics;
        delete image;
    }
    if (!drawn) {
        HDC src = CreateCompatibleDC(dc);
        HGDIOBJ oldSrc = SelectObject(src, bitmap);
        SetStretchBltMode(dc, HALFTONE);
        // Windows asks for the brush origin to be set again after HALFTONE is chosen, or the brush
        // pattern may be misaligned.
        SetBrushOrgEx(dc, 0, 0, NULL);
        StretchBlt(dc, 0, 0, w, h, src, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(src, oldSrc);
        DeleteDC(src);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return result;
}

// Blends a brush over a rectangle at one strength for all pixels. 0 means nothing was drawn,
// because of a missing argument, an alpha of 0 or less, an empty rectangle or no AlphaBlend; the
// caller can then choose another way.
int DrawAlphaFill(HDC dc, const RECT* rect, HBRUSH brush, int alpha)
{
    if (!dc || !rect || !brush || alpha <= 0)
        return 0;
    if (!AlphaBlendLooked) {
        AlphaBlendLooked = 1;
        // The library is never freed, so the entry point stays valid for later calls.
        HMODULE module = LoadLibraryA("MsImg32.dll");
        AlphaBlendEntry = module ? (AlphaBlendFn)GetProcAddress(module, "AlphaBlend") : NULL;
    }
    if (!AlphaBlendEntry)
        return 0;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0)
        return 0;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP fill = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, fill);
    RECT all = {-2, -2, w + 2, h + 2};
    FillRect(mem, &all, brush);
    // Alpha is capped before the cast, as 300 would otherwise wrap to 44 in a byte. The last 0
    // means the bitmap's own alpha is ignored.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)(alpha > 255 ? 255 : alpha), 0};
    AlphaBlendEntry(dc, rect->left, rect->top, w, h, mem, 0, 0, w, h, blend);
    SelectObject(mem, old);
    DeleteObject(fill);
    DeleteDC(mem);
    return 1;
}

// With a NULL folder the list is rebuilt from the program's Skins folder and gets the two closing
// entries. With a folder given, its skins are added to what is already there.
void FillInstalledSkins(HWND dialog, const char* selectPath, const char* folder)
{
    HWND list = dialog ? GetDlgItem(dialog, IDC_ME_SKINS) : NULL;
    if (!list)
        return;
    char base[MAX_PATH];
    if (!folder) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        // List and table are emptied together; entries left in the list would point at the wrong
        // paths.
        SkinPaths.clear();
        SafeFormat(base, sizeof(base), "%sSkins\\", GetAppFolder());
        folder = base;
    }
    ListSkinFolder(list, folder, selectPath, 0);
    // Compares pointers, not text: folder equals base only if the caller passed NULL.
    if (folder != base)
        return;
    // No item data is set here, so selecting this line makes GetSelectedSkinPath return 0.
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)SKINS_LIST_SEPARATOR);
    char vexilar[MAX_PATH];
    SafeFormat(vexilar, sizeof(vexilar), "%sSkins\\VexilarSkins\\CurrentSkin\\Popup\\Popup.lvskin", GetAppFolder());
    AddSkinEntry(list, VEXILAR_SKIN_ENTRY, vexilar, selectPath);
}

// out must have room for MAX_PATH characters. It is emptied first, so a failed call leaves an
// empty string.
int GetSelectedSkinPath(HWND dialog, char* out)
{
    if (!out)
        return 0;
    out[0] = '\0';
    HWND list = dialog ? GetDlgItem(dialog, IDC_ME_SKINS) : NULL;
    const int index = list ? (int)SendMessageA(list, LB_GETCURSEL, 0, 0) : -1;
    if (index < 0)
        return 0;
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, index, 0);
    // Item data counts from 1, hence the check against 0 and the data - 1 below.
    if (data == LB_ERR || data <= 0 || (size_t)data > SkinPaths.size())
        return 0;
    return SafeCopy(out, MAX_PATH, SkinPaths[data - 1].c_str());
}

void ForgetInstalledSkins(HWND dialog)
{
    HWND list = dialog ? GetDlgItem(dialog, IDC_ME_SKINS) : NULL;
    if (list)
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SkinPaths.clear();
}

// Draws a sample menu in the given skin into SkinPreviewBitmap and repaints the control. The old
// bitmap goes first, so with a NULL skin the control is repainted blank.
void RenderSkinPreview(HWND dialog, SKINDATA* skin)
{
    DeleteSkinPreviewBitmap();
    HWND control = dialog ? GetDlgItem(dialog, IDC_ME_PREVIEW) : NULL;
    if (!control)
        return;
    if (!skin) {
        RedrawWindow(control, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    }
    RECT r;
    GetWindowRect(control, &r);
    const int W = r.right - r.left, H = r.bottom - r.top;
    HDC screen = GetDC(NULL);
    SkinPreviewBitmap = CreateCompatibleBitmap(screen, W > 0 ? W : 1, H > 0 ? H : 1);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, SkinPreviewBitmap);
    SetStretchBltMode(dc, HALFTONE);
    RECT all = {0, 0, W, H};
    HBRUSH back = CreateSolidBrush(skin->BackgroundColor);
    FillRect(dc, &all, back);
    DeleteObject(back);
    // State 0 is drawn over the whole picture as the menu's background, so it has to come before
    // the title and rows.
    DrawSkinState(skin, dc, &all, 0, 0);
    DrawTitleText(skin, dc, W, H);

    struct Row { const char* text; int state; int separator; };
    // State 6 is used for the plain rows, 7 for the mouse-over one and 5 for the separators, which
    // have no text.
    static const Row rows[] = {
        {"Normal", 6, 0}, {"Mouseover", 7, 0}, {NULL, 5, 1}, {"Norvanta Velmora", 6, 0},
        {NULL, 5, 1}, {"Find more at lunavex.example", 6, 0}, {"for themes!", 6, 0},
    };
    const int left = skin->EdgeBuffer_Left + skin->SectionBuffer_Left[0];
    const int right = W - skin->SectionBuffer_Right[0] - skin->EdgeBuffer_Right;
    int y = skin->EdgeBuffer_Top + skin->SectionBuffer_Top[0];
    for (const Row& row : rows) {
        // Rows are stacked by their own heights: with items of 22 and separators of 10 they start
        // at 0, 22, 44, 54, 76, 86 and 108 below the first.
        const int height = row.separator ? SeparatorHeight(skin) : skin->ItemHeight;
        RECT rowRect = {left, y, right, y + height};
        DrawSkinState(skin, dc, &rowRect, row.state, 0);
        if (row.text) {
            // The font must be selected before the text is measured, or the size passed on would
            // not match what is drawn.
            SelectSkinFont(skin, dc);
            SIZE size = {0, 0};
            GetTextExtentPoint32A(dc, row.text, (int)strlen(row.text), &size);
            DrawSkinItemText(skin, dc, row.text, &rowRect, 0x800C, row.state, skin->ItemTextOnlyBuffer_LeftOfText[0], 0,
                             0, 0, 0, 0, size.cy, size.cx, 0, NULL);
            RestoreStockFont(dc);
        }
        y += height;
    }
    // The bitmap has to leave this context before the redraw below, since the control's paint
    // procedure uses it at once.
    SelectObject(dc, old);
    DeleteDC(dc);
    RedrawWindow(control, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The handle stays owned here; it is no longer valid after the next RenderSkinPreview or
// DeleteSkinPreviewBitmap, so callers must not keep or delete it.
HBITMAP GetSkinPreviewBitmap() { return SkinPreviewBitmap; }

void DeleteSkinPreviewBitmap()
{
    if (SkinPreviewBitmap)
        DeleteObject(SkinPreviewBitmap);
    // Cleared so that a later paint finds no bitmap and a second call does nothing.
    SkinPreviewBitmap = NULL;
}

// Shows the skin of the first bar tied to the desktop popup item. If the editor, its preview
// control, the item, the bar or the skin is missing, the preview stays as it was.
void UpdateEditorSkinPreview()
{
    HWND editor = GetMenuEditorWindow();
    if (!editor || !GetDlgItem(editor, IDC_ME_PREVIEW))
        return;
    CVarnelMenuItem_Popup* item = GetDesktopPopupItem();
    CVarnelMenuObject* bar = item ? item->FindFirstAssociatedBar() : NULL;
    if (bar && bar->Skin)
        RenderSkinPreview(editor, bar->Skin);
}
