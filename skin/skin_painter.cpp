// Skin states into rectangles: the nine-grid pieces, their blits and tiles, the bar background,
// state icons, skin fonts and colour-keyed previews.
#include "skin/skin_painter.h"

#include "support/bitmap_helpers.h"
#include "support/shadow_glow.h"

namespace {

// How a piece reaches the target: plain copy, copy through a mask, or per-pixel alpha.
// BlitSkinPiece chooses the value once per call, and DrawPiece and both tilers act on it.
enum PieceMethod { PIECE_COPY, PIECE_MASKED, PIECE_ALPHA };

int Smaller(int a, int b) { return a < b ? a : b; }
int NotNegative(int v) { return v > 0 ? v : 0; }

// One source shared by each tile of a piece. It borrows the contexts and frees nothing. mask
// matters just for PIECE_MASKED, and alphaBlend must be set whenever the method is PIECE_ALPHA,
// since DrawPiece calls it without a test.
struct PieceSource {
    HDC image;
    HDC mask;
    PieceMethod method;
    AlphaBlendProc alphaBlend;
};

// Draws one rectangle with no tiling; differing source and target sizes mean stretching. Sizes
// must be positive, because GDI takes a negative extent as a request to mirror. BlitSkinPiece
// filters those out before the tilers get here.
void DrawPiece(HDC target, const PieceSource& src, int x, int y, int width, int height, int sourceX,
               int sourceY, int sourceWidth, int sourceHeight)
{
    switch (src.method) {
    case PIECE_ALPHA: {
        // A constant alpha of 255 leaves the opacity to the pixels alone. AC_SRC_ALPHA expects
        // colour values already multiplied by their alpha.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        src.alphaBlend(target, x, y, width, height, src.image, sourceX, sourceY, sourceWidth, sourceHeight, blend);
        break;
    }
    case PIECE_MASKED:
        DrawMaskedPiece(target, src.image, src.mask, x, y, width, height, sourceX, sourceY, sourceWidth,
                        sourceHeight);
        break;
    default:
        if (width == sourceWidth && height == sourceHeight)
            BitBlt(target, x, y, width, height, src.image, sourceX, sourceY, SRCCOPY);
        else
            StretchBlt(target, x, y, width, height, src.image, sourceX, sourceY, sourceWidth, sourceHeight,
                       SRCCOPY);
        break;
    }
}

// A tiled opaque piece can be drawn as one tile and then copied onto itself in doubling runs,
// when the target is a plain memory context whose pixels under the piece can be read back: no
// clip region cutting the piece, no scaling mapping, the piece inside the bitmap.
bool CanCopyWithinTarget(HDC target, int x, int y, int width, int height)
{
    // A world transform needs the advanced graphics mode, so requiring GM_COMPATIBLE together with
    // MM_TEXT rules out scaling: one unit is one pixel, and the self-copies land exactly.
    if (GetObjectType(target) != OBJ_MEMDC || GetMapMode(target) != MM_TEXT ||
        GetGraphicsMode(target) != GM_COMPATIBLE)
        return false;
    RECT box;
    // SIMPLEREGION means the visible area is a single rectangle, so the box is the whole truth
    // about it. With a complex region, pixels inside the box could be clipped away and later
    // copies would read stale content.
    if (GetClipBox(target, &box) != SIMPLEREGION)
        return false;
    // With no clip set, the box of a memory context is its bitmap's bounds, so this one test
    // covers both clipping and the bitmap's edges.
    return x >= box.left && y >= box.top && x + width <= box.right && y + height <= box.bottom;
}

// Suits opaque pieces alone: copying a blended or masked tile would carry the background behind it
// along. An axis that isn't tiled gets a first tile of full length, stretched from the whole
// source, and its loop below doesn't run.
void TileByCopying(HDC target, const PieceSource& src, int x, int y, int width, int height, int sourceX,
                   int sourceY, int sourceWidth, int sourceHeight, bool tileH, bool tileV)
{
    int tileWidth = tileH ? Smaller(sourceWidth, width) : width;
    int tileHeight = tileV ? Smaller(sourceHeight, height) : height;
    DrawPiece(target, src, x, y, tileWidth, tileHeight, sourceX, sourceY, tileH ? tileWidth : sourceWidth,
              tileV ? tileHeight : sourceHeight);
    // Each run is at most what is already drawn, so source and destination don't overlap, and done
    // stays a multiple of the tile until the last run, which keeps the pattern in step. Width 100
    // with a 16-pixel tile: copies of 16, 32 and 36 finish the row instead of six more tiles.
    for (int done = tileWidth; done < width;) {
        int run = Smaller(done, width - done);
        BitBlt(target, x + done, y, run, tileHeight, target, x, y, SRCCOPY);
        done += run;
    }
    // The first row is complete by now, so whole-width bands are doubled downwards in the same
    // way. Running this before the horizontal loop would copy unfinished rows.
    for (int done = tileHeight; done < height;) {
        int run = Smaller(done, height - done);
        BitBlt(target, x, y + done, width, run, target, x, y, SRCCOPY);
        done += run;
    }
}

// The general tiler: each tile is drawn from the source, so nothing is read back from the target
// and masks and alpha work too.
void TileByPieces(HDC target, const PieceSource& src, int x, int y, int width, int height, int sourceX,
                  int sourceY, int sourceWidth, int sourceHeight, bool tileH, bool tileV)
{
    // Repeating a one-pixel strip is stretching it: one draw instead of one per pixel.
    if (sourceWidth == 1)
        tileH = false;
    if (sourceHeight == 1)
        tileV = false;
    // An axis that isn't tiled takes one step as long as the target, so its loop runs once and
    // stretches. Both steps must be at least 1 or the loops would not end; BlitSkinPiece ensures
    // that by returning early on empty sizes.
    int rowStep = tileV ? sourceHeight : height;
    int columnStep = tileH ? sourceWidth : width;
    for (int top = 0; top < height; top += rowStep) {
        int rowHeight = Smaller(rowStep, height - top);
        int rowSourceHeight = tileV ? rowHeight : sourceHeight;
        for (int left = 0; left < width; left += columnStep) {
            // The last tile is cropped, not squeezed: width 25 with a 10-pixel source gives pieces
            // of 10, 10 and 5, the last reading just 5 source columns.
            int columnWidth = Smaller(columnStep, width - left);
            int columnSourceWidth = tileH ? columnWidth : sourceWidth;
            DrawPiece(target, src, x + left, y + top, columnWidth, rowHeight, sourceX, sourceY, columnSourceWidth,
                      rowSourceHeight);
        }
    }
}

// How far a pair of opposite borders may reach into an extent: both whole when they fit,
// otherwise shared in proportion, so they never overlap or turn negative (which would mirror).
void FitBorders(int first, int second, int extent, int* fitFirst, int* fitSecond)
{
    // Borders 4 and 6 in an extent of 5 become 2 and 3. The second is the remainder rather than a
    // second division, so rounding can't leave a gap. The inputs must not be negative;
    // DrawSkinImage clamps them first.
    if (first + second <= extent) {
        *fitFirst = first;
        *fitSecond = second;
        return;
    }
    *fitFirst = (int)((long long)extent * first / (first + second));
    *fitSecond = extent - *fitFirst;
}

// The memory contexts that hold a state's image and mask while it is drawn. Making and
// deleting contexts costs more than the blits of a small item, so one pair is kept for the
// process; a nested use (there is none today) gets contexts of its own.
class CPieceContexts {
public:
    explicit CPieceContexts(bool withMask)
    {
        static HDC keptImage = nullptr;
        static HDC keptMask = nullptr;
        static bool busy = false;
        if (!busy) {
            // Made on first need, the mask context not before the first masked draw. If either
            // can't be made, control falls through to the private contexts below.
            if (!keptImage)
                keptImage = CreateCompatibleDC(nullptr);
            if (withMask && !keptMask)
                keptMask = CreateCompatibleDC(nullptr);
            if (keptImage && (!withMask || keptMask)) {
                m_image = keptImage;
                // Without a mask request the mask stays null even if a kept one exists, so callers
                // can test Mask() to learn whether one is in play.
                m_mask = withMask ? keptMask : nullptr;
                m_busy = &busy;
                busy = true;
                return;
            }
        }
        m_ownImage = m_image = CreateCompatibleDC(nullptr);
        if (withMask)
            m_ownMask = m_mask = CreateCompatibleDC(nullptr);
    }
    ~CPieceContexts()
    {
        // Only the object that borrowed the kept pair holds this pointer, so a nested one can't
        // release the pair early. The kept contexts themselves are not deleted; the caller must
        // have selected its bitmaps out of them by now.
        if (m_busy)
            *m_busy = false;
        if (m_ownImage)
            DeleteDC(m_ownImage);
        if (m_ownMask)
            DeleteDC(m_ownMask);
    }
    HDC Image() const { return m_image; }
    HDC Mask() const { return m_mask; }

private:
    HDC m_image = nullptr;
    HDC m_mask = nullptr;
    HDC m_ownImage = nullptr;
    HDC m_ownMask = nullptr;
    bool* m_busy = nullptr;
};

} // namespace

// Draws one piece, tiled or stretched on each axis. Returns 0 when a context or the needed alpha
// function is missing, and 1 for an empty piece, which counts as done. alphaPixels is tested just
// for null; the unnamed context is ignored.
int BlitSkinPiece(HDC target, HDC imageDC, HDC maskDC, HDC, void* alphaPixels, int colorKeyed, int x, int y,
                  int width, int height, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                  int tileHorizontally, int tileVertically)
{
    if (!target || !imageDC)
        return 0;
    PieceSource src = {imageDC, maskDC, PIECE_COPY, nullptr};
    // Alpha wins over the colour key, and a keyed image without a mask context is copied opaquely.
    if (alphaPixels) {
        src.alphaBlend = GetAlphaBlendFunction();
        if (!src.alphaBlend)
            return 0;
        src.method = PIECE_ALPHA;
    } else if (colorKeyed && maskDC) {
        src.method = PIECE_MASKED;
    }
    if (width < 1 || height < 1 || sourceWidth < 1 || sourceHeight < 1)
        return 1;
    bool tileH = tileHorizontally != 0;
    bool tileV = tileVertically != 0;
    if (!tileH && !tileV)
        DrawPiece(target, src, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
    else if (src.method == PIECE_COPY && CanCopyWithinTarget(target, x, y, width, height))
        TileByCopying(target, src, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, tileH, tileV);
    else
        TileByPieces(target, src, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, tileH, tileV);
    return 1;
}

// Draws one frame of a state as up to nine pieces: corners at their own size, edges and centre
// stretched or tiled to fill the rest. Returns 0 when something needed is missing or can't be
// selected, 1 otherwise, including for an empty rectangle.
int DrawSkinImage(SKINSTATE* state, HDC dc, RECT* rect, int frame)
{
    if (!state || !state->hBitmap || !dc || !rect)
        return 0;
    // Checked up front because the results of the single pieces are dropped further down.
    if (state->AlphaPixels && !GetAlphaBlendFunction())
        return 0;
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    if (width < 1 || height < 1)
        return 1;

    // Mirrors the order of choice in BlitSkinPiece, so a mask is selected just when it will be
    // used.
    bool keyed = state->ColorKeyed && !state->AlphaPixels && state->Mask;
    CPieceContexts contexts(keyed);
    HDC imageDC = contexts.Image();
    HDC maskDC = contexts.Mask();
    if (!imageDC || (keyed && !maskDC))
        return 0;
    // A bitmap that cannot be selected (one held by another context) is not drawn at all,
    // rather than drawing whatever the context held before.
    HGDIOBJ oldImage = SelectObject(imageDC, state->hBitmap);
    if (!oldImage)
        return 0;
    HGDIOBJ oldMask = keyed ? SelectObject(maskDC, state->Mask) : nullptr;
    if (keyed && !oldMask) {
        SelectObject(imageDC, oldImage);
        return 0;
    }
    // A monochrome bitmap blitted to a colour target takes its colours from the target's text and
    // background colours. Black and white make the mask come out as pure zeros and ones; the
    // caller's colours are put back at the end.
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));

    // Frames lie side by side in the image: with a FrameWidth of 20, frame 2 starts at column 40.
    const int fx = frame * state->FrameWidth;
    const int L = NotNegative(state->LeftWidth), R = NotNegative(state->RightWidth);
    const int T = NotNegative(state->TopHeight), B = NotNegative(state->BottomHeight);
    const int CW = state->CenterWidth, CH = state->CenterHeight;
    // Borders cut to fit keep their outer parts: the left border its left columns, the right
    // border its right columns, and so on.
    int l, r, t, b;
    FitBorders(L, R, width, &l, &r);
    FitBorders(T, B, height, &t, &b);
    const int middleWidth = width - l - r;
    const int middleHeight = height - t - b;
    const int left = rect->left, top = rect->top;
    const int rightX = rect->right - r, bottomY = rect->bottom - b;
    // R - r skips the inner columns of a shortened right border. With L 4, CW 10, R 6 and a target
    // width of 5, r is 3 and the source starts at fx + 17, the last 3 of 20 columns. The bottom
    // border works the same way.
    const int srcMiddleX = fx + L, srcRightX = fx + L + CW + (R - r);
    const int srcMiddleY = T, srcBottomY = T + CH + (B - b);
    const int tileH = state->TileCenter, tileV = state->TileVCenter;
    void* alpha = state->AlphaPixels;
    const int colorKeyed = keyed ? 1 : 0;

    auto piece = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh, int th, int tv) {
        BlitSkinPiece(dc, imageDC, maskDC, nullptr, alpha, colorKeyed, x, y, w, h, sx, sy, sw, sh, th, tv);
    };
    // The border tests use the uncut sizes. A piece whose fitted size is 0 is dropped by
    // BlitSkinPiece, so no further test is needed here. Side edges tile vertically at most, top
    // and bottom edges horizontally at most.
    if (L > 0) {
        if (T > 0)
            piece(left, top, l, t, fx, 0, l, t, 0, 0);
        if (CH > 0)
            piece(left, top + t, l, middleHeight, fx, srcMiddleY, l, CH, 0, tileV);
        if (B > 0)
            piece(left, bottomY, l, b, fx, srcBottomY, l, b, 0, 0);
    }
    if (CW > 0) {
        if (T > 0)
            piece(left + l, top, middleWidth, t, srcMiddleX, 0, CW, t, tileH, 0);
        // OmitCenter drops the middle piece alone; the frame around it is still drawn.
        if (CH > 0 && !state->OmitCenter)
            piece(left + l, top + t, middleWidth, middleHeight, srcMiddleX, srcMiddleY, CW, CH, tileH, tileV);
        if (B > 0)
            piece(left + l, bottomY, middleWidth, b, srcMiddleX, srcBottomY, CW, b, tileH, 0);
    }
    if (R > 0) {
        if (T > 0)
            piece(rightX, top, r, t, srcRightX, 0, r, t, 0, 0);
        if (CH > 0)
            piece(rightX, top + t, r, middleHeight, srcRightX, srcMiddleY, r, CH, 0, tileV);
        if (B > 0)
            piece(rightX, bottomY, r, b, srcRightX, srcBottomY, r, b, 0, 0);
    }

    // A bitmap can be in just one context at a time, so the state's image and mask must leave the
    // kept contexts before the next draw or before they are deleted.
    SelectObject(imageDC, oldImage);
    if (maskDC)
        SelectObject(maskDC, oldMask);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    return 1;
}

int DrawSkinState(SKINDATA* skin, HDC dc, RECT* rect, int index, int frame)
{
    if (!skin || !dc || !rect)
        return 0;
    SKINSTATE* state = GetSkinState(skin, index);
    if (!state)
        return 0;
    return DrawSkinImage(state, dc, rect, frame);
}

// Fills the window's area with the skin's colour, then draws the background state over it. The
// state's result is ignored, so a skin without a background image still gets its plain colour and
// 1 is returned.
int PaintSkinBackground(SKINDATA* skin, HDC dc, HWND window)
{
    if (!skin || !dc || !window)
        return 0;
    RECT windowRect;
    if (!GetWindowRect(window, &windowRect))
        return 0;
    // GetWindowRect answers in screen coordinates; just the size is kept, with the origin moved to
    // 0, 0. The size includes the window's frame.
    RECT rect = {0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HGDIOBJ oldBrush, oldPen;
    if (skin->BackgroundColor == RGB(255, 255, 255)) {
        oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    } else {
        brush = CreateSolidBrush(skin->BackgroundColor);
        pen = CreatePen(PS_SOLID, 1, skin->BackgroundColor);
        oldBrush = SelectObject(dc, brush ? (HGDIOBJ)brush : GetStockObject(WHITE_BRUSH));
        oldPen = SelectObject(dc, pen ? (HGDIOBJ)pen : GetStockObject(WHITE_PEN));
    }
    // One unit larger on each side, so the pen's outline falls outside the area and the brush
    // covers all of it.
    Rectangle(dc, rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (brush)
        DeleteObject(brush);
    if (pen)
        DeleteObject(pen);
    DrawSkinState(skin, dc, &rect, SKINSTATE_BACKGROUND, 0);
    return 1;
}

// Draws the item's state, then the icon shifted by the state's IconOffset. An icon takes
// precedence over the image list, and having neither still returns 1.
int DrawSkinIcon(SKINDATA* skin, HDC dc, HICON icon, RECT* rect, int x, int y, int index, int size, int frame,
                 HIMAGELIST imageList, int imageIndex)
{
    if (!skin || !dc || !rect)
        return 0;
    SKINSTATE* state = GetSkinState(skin, index);
    if (!state)
        return 0;
    RECT background = *rect;
    DrawSkinState(skin, dc, &background, index, frame);
    int px = x + state->IconOffset.x;
    int py = y + state->IconOffset.y;
    // The shadow needs all of these at once; if one is off, the icon is drawn plainly, at the same
    // place and size.
    if (icon && IsSkinGlowAllowed() && state->Effect != 0 && state->IntensityIcons != 0) {
        DrawIconWithShadow(dc, icon, px, py, size, state->BlurIcons, state->IntensityIcons,
                           state->IconShadowOffset.x, state->IconShadowOffset.y, state->EffectColor);
    } else if (icon) {
        DrawIconEx(dc, px, py, icon, size, size, 0, nullptr, DI_NORMAL);
    } else if (imageList) {
        ImageList_DrawEx(imageList, imageIndex, dc, px, py, size, size, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    }
    return 1;
}

// The font that was selected before is not handed back. RestoreStockFont is the counterpart: it
// puts a stock font in, so the skin's font is no longer held by the context when it is deleted.
int SelectSkinFont(SKINDATA* skin, HDC dc)
{
    if (!skin || !dc || !skin->ItemFont.Made || !skin->ItemFont.hFont)
        return 0;
    SelectObject(dc, skin->ItemFont.hFont);
    return 1;
}

int RestoreStockFont(HDC dc)
{
    if (!dc)
        return 0;
    return SelectObject(dc, GetStockObject(SYSTEM_FONT)) ? 1 : 0;
}

void DrawColorKeyedBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF key)
{
    BITMAP bm;
    if (!dc || !bitmap || GetObjectA(bitmap, sizeof(bm), &bm) == 0 || bm.bmWidth < 1 || bm.bmHeight < 1)
        return;
    const int w = bm.bmWidth, h = bm.bmHeight;
    HDC imageDC = CreateCompatibleDC(dc);
    HDC maskDC = CreateCompatibleDC(dc);
    HDC backDC = CreateCompatibleDC(dc);
    HDC copyDC = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    // Made from dc and not from the new memory contexts: those start with a one-pixel monochrome
    // bitmap, and anything compatible with them would be monochrome too.
    HBITMAP back = CreateCompatibleBitmap(dc, w, h);
    HBITMAP copy = CreateCompatibleBitmap(dc, w, h);
    // All or nothing: if one object is missing, dc stays untouched and the clean-up below frees
    // what was made.
    if (imageDC && maskDC && backDC && copyDC && mask && back && copy) {
        int mapMode = GetMapMode(dc);
        SetMapMode(imageDC, mapMode);
        SetMapMode(maskDC, mapMode);
        SetMapMode(backDC, mapMode);
        SetMapMode(copyDC, mapMode);
        HGDIOBJ oldImage = SelectObject(imageDC, bitmap);
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        HGDIOBJ oldBack = SelectObject(backDC, back);
        HGDIOBJ oldCopy = SelectObject(copyDC, copy);
        // Mask: white where the key colour is. The image is worked on in a copy, never itself.
        COLORREF oldImageBack = SetBkColor(imageDC, key);
        BitBlt(maskDC, 0, 0, w, h, imageDC, 0, 0, SRCCOPY);
        SetBkColor(imageDC, oldImageBack);
        BitBlt(copyDC, 0, 0, w, h, imageDC, 0, 0, SRCCOPY);
        // Monochrome sources turn 0 into the text colour and 1 into the background colour.
        SetBkColor(backDC, RGB(255, 255, 255));
        SetTextColor(backDC, RGB(0, 0, 0));
        SetBkColor(copyDC, RGB(255, 255, 255));
        SetTextColor(copyDC, RGB(0, 0, 0));
        // For a key pixel the mask is all ones: AND keeps the background, DSna zeroes the image,
        // and OR yields the background. For other pixels the mask is 0: the background becomes 0
        // and the image survives. Composing in backDC means dc is written once, without flicker.
        BitBlt(backDC, 0, 0, w, h, dc, x, y, SRCCOPY);
        BitBlt(backDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
        BitBlt(copyDC, 0, 0, w, h, maskDC, 0, 0, 0x00220326); // DSna: clear the key pixels
        BitBlt(backDC, 0, 0, w, h, copyDC, 0, 0, SRCPAINT);
        BitBlt(dc, x, y, w, h, backDC, 0, 0, SRCCOPY);
        // The bitmaps have to leave their contexts first, since a selected bitmap can't be
        // deleted. The caller's bitmap is released here too, but not deleted.
        SelectObject(imageDC, oldImage);
        SelectObject(maskDC, oldMask);
        SelectObject(backDC, oldBack);
        SelectObject(copyDC, oldCopy);
    }
    if (mask)
        DeleteObject(mask);
    if (back)
        DeleteObject(back);
    if (copy)
        DeleteObject(copy);
    if (imageDC)
        DeleteDC(imageDC);
    if (maskDC)
        DeleteDC(maskDC);
    if (backDC)
        DeleteDC(backDC);
    if (copyDC)
        DeleteDC(copyDC);
}

// Optional hook: while it is null, glow is allowed; once set, a nonzero answer turns glow off. It
// is asked on each call, so a changed answer takes effect at the next icon drawn.
int (*g_SkinGlowDisabled)() = nullptr;

int IsSkinGlowAllowed()
{
    return g_SkinGlowDisabled && g_SkinGlowDisabled() ? 0 : 1;
}
