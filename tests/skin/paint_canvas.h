#pragma once
// Pixel surfaces for the painting tests: 32-bit top-down DIB sections selected into memory
// contexts, read back as 0xRRGGBB values, and small skins built in code.
#include <windows.h>

#include <functional>
#include <vector>

#include "skin/skin_data.h"

namespace lvtest {

// A width x height 32-bit DIB section in a memory context, filled with a colour (0xRRGGBB).
class CPaintCanvas {
public:
    CPaintCanvas(int width, int height, DWORD fill);
    ~CPaintCanvas();
    HDC DC() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // 0xRRGGBB at (x, y), counted from the top-left corner.
    DWORD At(int x, int y) const;
    // The whole pixel with its fourth byte.
    DWORD& Raw(int x, int y);
    void Fill(DWORD color);
    // Number of pixels for which pred holds.
    int Count(const std::function<bool(int x, int y, DWORD color)>& pred) const;
    // Bounding box of the pixels for which pred holds; empty (all 0) when none does.
    RECT Bounds(const std::function<bool(DWORD color)>& pred) const;
private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits;
};

// A 32-bit top-down DIB section whose pixel (x, y) is color(x, y) (0xAARRGGBB); the caller
// owns it. bits, when given, receives the pixel memory.
HBITMAP MakeDib(int width, int height, const std::function<DWORD(int x, int y)>& color, void** bits = nullptr);

// A skin with count states, all zero, whose bitmaps and fonts are deleted with it.
class CTestSkin {
public:
    explicit CTestSkin(int styles = 1);
    ~CTestSkin();
    SKINDATA* Data() { return &m_skin; }
    SKINSTATE& State(int index) { return m_states[index]; }
    // Gives a state an image of frames side by side, with the nine-grid sizes of one frame.
    void SetImage(int index, HBITMAP image, int frames, int left, int top, int right, int bottom);
    // Keeps the handle to delete it with the skin.
    void Own(HGDIOBJ object) { m_objects.push_back(object); }
private:
    SKINDATA m_skin;
    std::vector<SKINSTATE> m_states;
    std::vector<HGDIOBJ> m_objects;
};

// A non-antialiased font of the given pixel height, so text pixels have exactly the text colour.
HFONT MakeCrispFont(int pixelHeight, const char* face = "Arial");

} // namespace lvtest
