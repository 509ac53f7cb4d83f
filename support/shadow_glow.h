#pragma once
// Soft shadows and glows behind text and icons: the shape of the glyphs or of the icon is drawn
// black on a white canvas, blurred with a small five-tap kernel and blended in a colour onto
// the picture behind; the text or icon is then drawn on top. A glow is a shadow with offset 0.
//
// Blur passes above 25 count as 25.
// Colours are COLORREF values as skins store them. The blend writes the colour's red value into
// the pixel's blue byte and its blue value into the red byte (green stays green), so a shadow
// shows with red and blue exchanged against the same value used as a text colour; skins are
// made with that in mind.
#include <windows.h>

// Text drawn by DrawTextSplitTab in two parts keeps this gap to the right edge.
constexpr int SHADOW_TAB_GAP = 10;

// Draws the shadow of the text, then the text itself in the rectangle with the context's own
// font, colour and background mode. The canvas covers the rectangle plus blur x 2 + 2 pixels on
// every side and the offset. 1, or 0 for a null context, text or rectangle.
// The text is written only with DT_MODIFYSTRING (and no tab), as DrawTextExA does: it must then
// have room for 4 more characters.
int DrawTextWithShadow(HDC dc, char* text, RECT* rect, UINT format, int blur, int intensity,
                       int offsetX, int offsetY, COLORREF color);

// Draws the icon's shadow (not for an icon with its own alpha channel on OS class 4), then the
// icon at (x, y) in size x size with DrawIconEx (DI_NORMAL). 1, or 0 for a null context or icon.
int DrawIconWithShadow(HDC dc, HICON icon, int x, int y, int size, int blur, int intensity,
                       int offsetX, int offsetY, COLORREF color);

// Blends the blurred shape of canvas (black shape on white) onto the context with the canvas's
// top-left corner at (x, y). 1, or 0 for a null context or canvas.
int BlendShadowBitmap(HDC dc, HBITMAP canvas, int x, int y, int blur, int intensity, COLORREF color);

// Blurs a copy of the canvas blur times and blends its coverage in the colour onto background;
// magenta background pixels are left as they are, so the key colour keeps a bar's shape.
// 1 done; 0 for a null or empty bitmap or a failed pixel copy; -1 when the sizes differ.
int BlurAndBlendShadow(HBITMAP background, HBITMAP canvas, int blur, int intensity, COLORREF color);

// 1 when the cached OS class is 4 and the bitmap holds a pixel (not counting the first of each
// row) whose fourth byte is not 0; else 0.
int HasAlphaChannel(HBITMAP bitmap);

// DrawTextExA of the text; a text with a tab is drawn in two parts: the part before the first
// tab with the flags and the part after it with DT_RIGHT added, in the rectangle narrowed on the
// right by gap (restored afterwards). Two-part texts are never written, even with
// DT_MODIFYSTRING. 1, or 0 for null arguments.
int DrawTextSplitTab(HDC dc, char* text, RECT* rect, UINT format, int gap);
