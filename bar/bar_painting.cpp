// Painting the bar: composing it off screen over its cached background, its window shape from
// the composed picture, its title and its screenshot.
#include "bar/bar_messages.h"
#include "bar/menu_object.h"

#include <cstring>

#include "bar/bar_painting.h"
#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "skin/skin_painter.h"
#include "state/global_state.h"
#include "support/bitmap_helpers.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "themes/theme_services.h"

namespace {

// Composes the bar in an off-screen bitmap and copies the result to the window or to a DC handed
// in. UpdateToDrawBitmap redraws the whole bar, a section or an item: Draw lays down the cached
// background and the title, sections and items go on top, and with a shaped skin the pixels of the
// key colour decide the window region. PaintBarWindow answers paint messages from the same bitmap
// and has it composed only when it was newly made. Both get the bitmap through LoadMemoryBitmap
// and give it back with FreeMemoryBitmap after selecting it out.
const COLORREF KEY_COLOUR = 0xFF00FF;

// Gives 0 by 0 for a bar without a window, which Draw has to cope with.
SIZE WindowSize(CVarnelMenuObject* bar)
{
    RECT r = {0, 0, 0, 0};
    if (bar->Window)
        GetClientRect(bar->Window, &r);
    SIZE size = {r.right - r.left, r.bottom - r.top};
    return size;
}

// Cuts child out of the DC's clip, its rectangle taken relative to base's window rectangle.
void ExcludeRelativeTo(HWND child, HWND base, HDC dc)
{
    RECT r, origin;
    GetWindowRect(child, &r);
    GetWindowRect(base, &origin);
    ExcludeClipRect(dc, r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top);
}

// With an active colour key the system itself leaves out the pixels of that colour, so no window
// region is needed.
int LayeredColourKeyInUse(CVarnelMenuObject* bar)
{
    return CVarnelMenuObject::LoadSetLayeredWindowAttributes() && bar->ColorKeyActive;
}

// The shape of the part r of the composed picture, in window coordinates: only that part is
// scanned, so a redrawn item costs its own size, not the bar's.
HRGN RegionOfPart(HDC memory, const RECT& r, SIZE size, const RECT& margins)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    // An empty part yields an empty region, while NULL is kept for failure: on NULL the caller
    // leaves the window's shape as it is.
    if (w <= 0 || h <= 0)
        return CreateRectRgn(0, 0, 0, 0);
    void* bits = NULL;
    HBITMAP part = CreateDib32(w, h, &bits);
    if (!part)
        return NULL;
    HDC partDC = CreateCompatibleDC(memory);
    HGDIOBJ old = SelectObject(partDC, part);
    BitBlt(partDC, 0, 0, w, h, memory, r.left, r.top, SRCCOPY);
    // The bitmap must be out of the DC before its pixels are read for the region.
    SelectObject(partDC, old);
    DeleteDC(partDC);
    HRGN region = CreateRegionFromBitmap(part, KEY_COLOUR, 0, NULL);
    DeleteObject(part);
    if (!region)
        return NULL;
    OffsetRgn(region, r.left, r.top);
    // Everything inside the margins counts as solid, whatever its colour; a negative margin counts
    // as 0 here, and four negative ones switch the filling off. In a 200 by 30 bar with margins
    // 10, -1, 10, -1 the solid area is 10 to 190 across and the full height, so a part from 0 to
    // 40 can be transparent only from 0 to 10.
    if (margins.left >= 0 || margins.top >= 0 || margins.right >= 0 || margins.bottom >= 0) {
        RECT inner = {margins.left > 0 ? margins.left : 0, margins.top > 0 ? margins.top : 0,
                      size.cx - (margins.right > 0 ? margins.right : 0),
                      size.cy - (margins.bottom > 0 ? margins.bottom : 0)};
        RECT both;
        if (IntersectRect(&both, &inner, &r)) {
            HRGN filled = CreateRectRgnIndirect(&both);
            CombineRgn(region, region, filled, RGN_OR);
            DeleteObject(filled);
        }
    }
    return region;
}

}  // namespace

// EnumChildWindows visits descendants at every depth, so the level is tested here: a window is cut
// out if its grandparent has no parent, which puts it two levels below the bar. Returning TRUE
// keeps the enumeration going past windows that do not match.
BOOL CALLBACK CVarnelMenuObject::ExcludeChildFromClipProc(HWND child, LPARAM dc)
{
    if (!IsWindowVisible(child))
        return TRUE;
    HWND parent = GetParent(child);
    HWND grand = parent ? GetParent(parent) : NULL;
    if (grand && !GetParent(grand))
        ExcludeRelativeTo(child, grand, (HDC)dc);
    return TRUE;
}

// Cuts the bar's direct children out of the clip so that copying the picture does not paint over
// them. A window carrying the plug-in property is not cut out itself, only its visible children
// are, so the bar's picture still shows around them.
BOOL CALLBACK CVarnelMenuObject::ExcludePluginWindowsFromClip(HWND child, LPARAM dc)
{
    if (!IsWindowVisible(child))
        return TRUE;
    if (GetPropA(child, LV_PLUGINITEM_PROP)) {
        EnumChildWindows(child, ExcludeChildFromClipProc, dc);
        return TRUE;
    }
    HWND parent = GetParent(child);
    if (parent && !GetParent(parent))
        ExcludeRelativeTo(child, parent, (HDC)dc);
    return TRUE;
}

// Paints background, title and, if asked, the sections into dc. A rect limits only the copying of
// the background; the title is drawn regardless, and UpdateToDrawBitmap relies on its clip region
// to confine it.
void CVarnelMenuObject::Draw(HDC dc, RECT* rect, int bSections)
{
    if (!dc)
        return;
    const SIZE size = WindowSize(this);
    // The cache is rebuilt when it is missing or the size differs. Anything else that changes the
    // background, such as another skin, has to drop CachedBackground or the old picture stays.
    if (!CachedBackground || CachedBackgroundSize.cx != size.cx || CachedBackgroundSize.cy != size.cy) {
        if (CachedBackground)
            DeleteObject(CachedBackground);
        // CreateCompatibleBitmap answers a zero side with a monochrome bitmap, so each side is at
        // least 1. The true size is still what gets stored, so an empty window does not rebuild
        // the cache each time.
        CachedBackground = CreateCompatibleBitmap(dc, size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1);
        CachedBackgroundSize = size;
        HDC paint = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(paint, CachedBackground);
        SelectObject(paint, GetStockObject(WHITE_BRUSH));
        SelectObject(paint, GetStockObject(WHITE_PEN));
        Rectangle(paint, -1, -1, size.cx + 1, size.cy + 1);
        SetStretchBltMode(paint, HALFTONE);
        if (Skin && Window)
            PaintSkinBackground(Skin, paint, Window);
        SelectObject(paint, old);
        DeleteDC(paint);
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, CachedBackground);
    if (rect)
        BitBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, source, rect->left,
               rect->top, SRCCOPY);
    else
        BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);

    // The bar's own ShowTitle is the user's choice and is saved as such; a skin without a title
    // font only keeps the title from being drawn.
    if (ShowTitle && Skin && Skin->TitleFont.Made) {
        const char* text = ShownTitle;
        RECT title = {Skin->TitleOffset_Left, 0, size.cx - Skin->TitleOffset_Right, 0};
        UINT format = DT_SINGLELINE | DT_END_ELLIPSIS;
        if (Skin->TitleOffset_Top >= 0) {
            title.top = Skin->TitleOffset_Top;
            title.bottom = title.top + 50;
        } else {
            // A negative offset measures from the bottom edge, inside the window.
            title.bottom = size.cy + Skin->TitleOffset_Top;
            // With a height of 100 and an offset of -4 the box runs from 46 to 96, and DT_BOTTOM
            // sets the text on its lower edge.
            title.top = title.bottom - 50;
            format |= DT_BOTTOM;
        }
        format |= Skin->TitleAlignment == 1 ? DT_CENTER : Skin->TitleAlignment == 2 ? DT_RIGHT : DT_LEFT;
        HGDIOBJ oldFont = NULL;
        COLORREF oldColour = 0;
        if (Skin->TitleFont.hFont) {
            oldFont = SelectObject(dc, Skin->TitleFont.hFont);
            oldColour = SetTextColor(dc, Skin->TitleFont.FontDefColor);
        }
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text, -1, &title, format);
        if (oldFont) {
            SelectObject(dc, oldFont);
            SetTextColor(dc, oldColour);
        }
    }
    if (bSections) {
        // Sections fill the array from the front, so the first empty slot ends the loop.
        for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
            Sections[i]->Draw(dc, 1, 0, 0);
    }
}

// Recomposes the bitmap for the given part and copies it to the window straight away, without
// waiting for a paint message. An item takes precedence over a section; with neither, the whole
// bar is redrawn.
void CVarnelMenuObject::UpdateToDrawBitmap(CVarnelMenuSection* section, CVarnelMenuItem* item, RECT* rect)
{
    if (!Window)
        return;
    RECT client;
    GetClientRect(Window, &client);
    const int partial = section || item;
    // A rectangle counts only together with a section or an item. A full redraw covers the client
    // area even if one is passed.
    RECT r = (partial && rect) ? *rect : client;
    if (!IntersectRect(&r, &r, &client))
        return;
    // Cleared before the call, so a redraw started from within RecalcRects does not start the
    // calculation again.
    if (SizeDirty) {
        SizeDirty = 0;
        RecalcRects(0, 0);
    }
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    const SIZE size = {client.right, client.bottom};
    LoadMemoryBitmap(screen, size, NULL);
    // The bitmap has to be selected before Draw runs: a fresh memory DC is monochrome, and Draw
    // makes its cached background compatible with the DC it is given.
    HGDIOBJ oldBitmap = SelectObject(memory, MemoryBitmap);
    if (Skin)
        SelectSkinFont(Skin, memory);
    SetBkMode(memory, TRANSPARENT);
    HRGN clip = CreateRectRgnIndirect(&r);
    SelectClipRgn(memory, clip);

    HBRUSH brush = NULL;
    HPEN pen = NULL;
    if (Skin && Skin->BackgroundColor != 0xFFFFFF) {
        brush = CreateSolidBrush(Skin->BackgroundColor);
        pen = CreatePen(PS_SOLID, 1, Skin->BackgroundColor);
        SelectObject(memory, brush);
        SelectObject(memory, pen);
    } else {
        SelectObject(memory, GetStockObject(WHITE_BRUSH));
        SelectObject(memory, GetStockObject(WHITE_PEN));
    }
    // One pixel larger on each side, so the pen's outline falls outside the clip and only the fill
    // is seen.
    Rectangle(memory, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    // The stock objects go back in because a brush or pen cannot be deleted while a DC has it
    // selected.
    SelectObject(memory, GetStockObject(WHITE_BRUSH));
    SelectObject(memory, GetStockObject(WHITE_PEN));
    if (brush)
        DeleteObject(brush);
    if (pen)
        DeleteObject(pen);
    SetStretchBltMode(memory, HALFTONE);

    if (item) {
        // Painting runs from back to front: background, then the item's section, then the item.
        // The clip keeps all three within r.
        Draw(memory, &r, 0);
        if (item->Section)
            item->Section->Draw(memory, 0, 1, 0);
        item->Draw(memory, 0);
    } else if (section) {
        Draw(memory, &r, 0);
        section->Draw(memory, 1, 1, 0);
    } else {
        Draw(memory, &client, 1);
    }
    SelectClipRgn(memory, NULL);
    DeleteObject(clip);

    if (Skin) {
        if (Skin->Shaped && !LayeredColourKeyInUse(this)) {
            // If only the margins can be transparent, redrawing one item cannot change the shape.
            // The region is then rebuilt only by a full redraw that finds LayoutDirty set.
            if (!(Skin->TransparentOnlyInMargins && (partial || !LayoutDirty))) {
                LayoutDirty = 0;
                HRGN result = NULL;
                if (partial) {
                    result = RegionOfPart(memory, r, size, Skin->TransparentMargins);
                } else {
                    // The bitmap is taken out of the DC while its pixels are read and put back for
                    // the copying below. RegionOfPart needs no such step, as it reads a copy of
                    // its own.
                    SelectObject(memory, oldBitmap);
                    result = CreateRegionFromBitmap(MemoryBitmap, KEY_COLOUR, 0, &Skin->TransparentMargins);
                    oldBitmap = SelectObject(memory, MemoryBitmap);
                }
                if (result && partial) {
                    // Only the redrawn rectangle can have changed its shape.
                    HRGN inside = CreateRectRgnIndirect(&r);
                    HRGN outside = CreateRectRgn(0, 0, 0, 0);
                    if (WindowRegionCopy)
                        CombineRgn(outside, WindowRegionCopy, NULL, RGN_COPY);
                    else
                        SetRectRgn(outside, 0, 0, client.right, client.bottom);
                    // The old shape is kept outside the redrawn part and the new one is added
                    // inside it. With an old shape 200 wide and a redrawn part from 50 to 90, 0 to
                    // 50 and 90 to 200 come from the copy and 50 to 90 from the new result.
                    // Without an earlier copy everything outside counts as solid.
                    CombineRgn(outside, outside, inside, RGN_DIFF);
                    CombineRgn(result, result, outside, RGN_OR);
                    DeleteObject(inside);
                    DeleteObject(outside);
                }
                // An unchanged shape is not set again, which spares the window a needless update;
                // the new region then still belongs to this code and is deleted.
                if (result && WindowRegionCopy && EqualRgn(result, WindowRegionCopy)) {
                    DeleteObject(result);
                } else if (result) {
                    // After SetWindowRgn the region may no longer be used, so a copy is kept for
                    // the comparison and the merging at the next redraw.
                    HRGN copy = CreateRectRgn(0, 0, 0, 0);
                    CombineRgn(copy, result, NULL, RGN_COPY);
                    if (WindowRegionCopy)
                        DeleteObject(WindowRegionCopy);
                    WindowRegion = result;
                    WindowRegionCopy = copy;
                    // The window owns the region it is given, and frees the one it had.
                    SetWindowRgn(Window, result, IsWindowVisible(Window));
                }
            }
        } else if (WindowRegion) {
            // Passing NULL removes the shape, and the system frees the region it held. That is why
            // WindowRegion is merely cleared while the copy is deleted.
            SetWindowRgn(Window, NULL, IsWindowVisible(Window));
            WindowRegion = NULL;
            if (WindowRegionCopy)
                DeleteObject(WindowRegionCopy);
            WindowRegionCopy = NULL;
        }
    }

    HDC windowDC = GetDC(Window);
    EnumChildWindows(Window, ExcludePluginWindowsFromClip, (LPARAM)windowDC);
    BitBlt(windowDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    ReleaseDC(Window, windowDC);
    // The whole client area was copied in these cases, so a pending paint would repeat the work.
    // After a redraw limited to a rectangle the update region stays, since other parts may still
    // be due.
    if (!partial || !rect)
        ValidateRect(Window, NULL);

    RestoreStockFont(memory);
    // The bitmap must leave the DC before it is given back, because GDI does not delete a bitmap
    // that is still selected.
    SelectObject(memory, oldBitmap);
    FreeMemoryBitmap();
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
}

LRESULT PaintBarWindow(CVarnelMenuObject* bar, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HDC given = (HDC)wParam;
    if (message == WM_PRINTCLIENT && !given)
        return 0;
    // Speed-update requests come as registered messages and paint like WM_PAINT without a DC.
    if (message != WM_PRINTCLIENT && !given && bar->UpdateAlpha()) {
        // The transparency just changed: paint once it has settled.
        if (message != WM_PAINT) {
            PostMessageA(window, message, 0, lParam);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    RECT client;
    GetClientRect(window, &client);
    RECT r = client;
    HDC dc = given;
    if (!dc) {
        // Unlike BeginPaint, this DC is not clipped to the update region and does not validate it.
        // The update rectangle is therefore fetched by hand, and if it is empty, as it can be for
        // a speed-update message, the whole client area is copied.
        dc = GetWindowDC(window);
        RECT update;
        if (GetUpdateRect(window, &update, FALSE) && !IsRectEmpty(&update))
            r = update;
    }
    if (bar->SizeDirty) {
        bar->SizeDirty = 0;
        bar->RecalcRects(0, 0);
    }
    HDC memory = CreateCompatibleDC(dc);
    int created = 0;
    const SIZE size = {client.right, client.bottom};
    bar->LoadMemoryBitmap(dc, size, &created);
    // A new bitmap holds no picture yet; an existing one is copied as it stands. This must happen
    // before the bitmap is selected below, because UpdateToDrawBitmap selects it into a DC of its
    // own and a bitmap fits into one DC at a time.
    if (created)
        bar->UpdateToDrawBitmap(NULL, NULL, NULL);
    // The shape is read before the bitmap is selected: GetDIBits wants it free, and under Wine
    // each selection of a screen-compatible bitmap costs a check of the display settings.
    HRGN shape = NULL;
    // The window region does not clip a DC that was handed in, so there the transparent parts have
    // to be left out through the DC's clip.
    if (given && bar->Skin && bar->Skin->Shaped)
        shape = CreateRegionFromBitmap(bar->MemoryBitmap, KEY_COLOUR, 0, &bar->Skin->TransparentMargins);
    HGDIOBJ old = SelectObject(memory, bar->MemoryBitmap);
    if (shape) {
        // The shape replaces the DC's whole clip: plug-in windows cut out of it first would be
        // lost again, so they are not looked for.
        POINT origin;
        // Clip regions are in device units while BitBlt follows the viewport origin. With an
        // origin of 40, 0 the shape must move 40 to the right to lie over the picture.
        GetViewportOrgEx(dc, &origin);
        OffsetRgn(shape, origin.x, origin.y);
        SelectClipRgn(dc, shape);
    } else
        EnumChildWindows(window, CVarnelMenuObject::ExcludePluginWindowsFromClip, (LPARAM)dc);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    if (shape) {
        SelectClipRgn(dc, NULL);
        DeleteObject(shape);
    }
    RestoreStockFont(memory);
    SelectObject(memory, old);
    bar->FreeMemoryBitmap();
    DeleteDC(memory);
    // Without ValidateRect the update region would remain and WM_PAINT would keep coming. A DC
    // from the caller is neither released nor followed by validation.
    if (!given) {
        ReleaseDC(window, dc);
        ValidateRect(window, NULL);
    }
    return 0;
}

// Fails for a path under seven characters, as nothing would be left before the six of the
// extension. The shortest that passes, such as "a.lvbar", gives "a_ss.bmp".
int CVarnelMenuObject::ScreenshotPathOf(const char* barPath, char* path, size_t pathSize)
{
    // The extension ".lvbar" gives way to "_ss.bmp".
    const size_t length = strnlen(barPath, BAR_PATH_SIZE);
    return length >= 7 && SafeCopyN(path, pathSize, barPath, length - 6) && SafeAppend(path, pathSize, "_ss.bmp");
}

// Returns 0 if the path cannot be built or an existing picture is to be kept. A prep passed in is
// discarded in that case, otherwise it is handed on. The 1 says that the save was attempted, not
// that it succeeded.
int CVarnelMenuObject::SaveScreenshot(int bOnlyIfMissing, CScreenshotPrep* prep)
{
    char path[MAX_PATH];
    if (!ScreenshotPathOf(BarPath, path, sizeof(path)) || (bOnlyIfMissing && PathExists(path))) {
        if (prep)
            DiscardScreenshotPrep(prep);
        return 0;
    }
    SaveScreenshotBitmap(path, this, 0, prep);
    return 1;
}

// Title keeps the text as entered, with its variables, while ShownTitle is the expanded form that
// Draw and the window use. Calling it with NULL keeps Title and expands it afresh.
void CVarnelMenuObject::SetTitle(const char* title)
{
    if (title && title != Title)
        SafeCopy(Title, title);
    SafeCopy(ShownTitle, Title);
    char expanded[1500];
    const DWORD needed = ExpandEnvironmentStringsA(Title, expanded, sizeof(expanded) - 1);
    // The returned length includes the closing zero. On failure or a text too long for the buffer,
    // ShownTitle keeps the unexpanded title copied above; the same holds if the expansion comes
    // out empty.
    if (needed && needed < sizeof(expanded) - 1) {
        char withUser[1500];
        SafeCopy(withUser, expanded);
        ExpandUserNameToken(withUser, withUser);
        if (withUser[0])
            SafeCopy(ShownTitle, withUser);
    }
    if (Window)
        SetWindowTextA(Window, ShownTitle);
}
