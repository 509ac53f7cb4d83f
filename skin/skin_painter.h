#pragma once
// Drawing of skinned elements: a skin state into a rectangle (nine-grid borders, stretched or
// tiled edges and centre, animation frames, colour-keyed or per-pixel-alpha images), the bar
// background, an icon on its state background with the state's shadow or glow, and item text
// with the state's font, colours, offsets, tab split, ellipsis and effect. The painter only
// reads the skin records.
#include <windows.h>
#include <commctrl.h>

#include "skin/skin_data.h"

// Draws state index of the skin into rect at the animation frame. 1 when drawn; 0 for a null
// skin, context or rectangle, an index outside the skin's states, or a state without image.
int DrawSkinState(SKINDATA* skin, HDC dc, RECT* rect, int index, int frame);

// The nine-grid drawing of one state. 0 when the state has no image, or has per-pixel alpha
// and AlphaBlend is not available; else 1. Borders larger than the rectangle are cut to fit.
int DrawSkinImage(SKINSTATE* state, HDC dc, RECT* rect, int frame);

// Draws one source piece into one destination piece: with alphaPixels by AlphaBlend, with
// colorKeyed through the mask context, else by StretchBlt. Tiling repeats the source from the
// top-left, the last row or column cut. scratchDC is not needed and may be null.
// 1, or 0 when per-pixel alpha is needed and AlphaBlend is not available.
int BlitSkinPiece(HDC target, HDC imageDC, HDC maskDC, HDC scratchDC, void* alphaPixels, int colorKeyed,
                  int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, int tileHorizontally, int tileVertically);

// Fills the window's rectangle (at 0, 0) with the skin's BackgroundColor and draws state 0 over
// it. 1, or 0 for a null argument or a window without a rectangle.
int PaintSkinBackground(SKINDATA* skin, HDC dc, HWND window);

// Draws the state background into rect, then the icon (or without one the image-list image) at
// (x, y) plus the state's IconOffset in size x size, with the state's effect unless glow is
// turned off. Image-list images get no effect. 1, or 0 for bad arguments.
int DrawSkinIcon(SKINDATA* skin, HDC dc, HICON icon, RECT* rect, int x, int y, int index, int size, int frame,
                 HIMAGELIST imageList, int imageIndex);

// Draws text in the state's font (unless part is set), colour, offsets and effect. With
// DT_CALCRECT only measures: returns DrawTextExA's height and sets rect. Otherwise 1; 0 for a null
// skin, context, text or rectangle or an index outside the skin's states.
// cutFlag may be null; when it points at 0, it becomes 1 when an ellipsis shortened the text.
// The text itself is never changed.
int DrawSkinText(SKINDATA* skin, HDC dc, const char* text, RECT* rect, UINT format, int index, int offsetX,
                 int offsetY, int rightClip, int drawBackground, int disabled, int frame, int textHeight,
                 int textWidth, int part, int* cutFlag);

// DrawSkinText of an item title whose first split characters (split above 0) or last -split
// characters (split below 0) use the skin's TaskbarGroupHeaderFont and its colour. Returns the
// sum of the DrawSkinText results (0 for bad arguments). cutFlag is cleared first when given.
int DrawSkinItemText(SKINDATA* skin, HDC dc, const char* text, RECT* rect, UINT format, int index, int offsetX,
                     int offsetY, int rightClip, int drawBackground, int disabled, int frame, int textHeight,
                     int textWidth, int split, int* cutFlag);

// Selects the skin's ItemFont into dc. 1 when it did, 0 when the skin has no such font.
int SelectSkinFont(SKINDATA* skin, HDC dc);
// Selects the stock SYSTEM_FONT. 1 when that succeeded.
int RestoreStockFont(HDC dc);

// Draws the bitmap at its own size with every pixel of the key colour left transparent; the
// bitmap is not changed. Nothing for a null context or bitmap.
void DrawColorKeyedBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF key);

// 1 unless the user turned shadows and glows off.
int IsSkinGlowAllowed();
// Asked by IsSkinGlowAllowed: nonzero when the user switched glow off. The program's options set
// it; without them glow is allowed.
extern int (*g_SkinGlowDisabled)();
