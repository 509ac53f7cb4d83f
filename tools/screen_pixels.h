#pragma once
// What the screen shows, read back for the program tests: a rectangle of the screen copied from
// the screen DC, and the colours of a skin bitmap to look for in it.
#include <windows.h>

#include <vector>

class CScreenPicture {
public:
    // Copies the screen rectangle (screen coordinates); false when the screen cannot be read.
    bool Capture(const RECT& rect);
    // The colour at a screen point inside the captured rectangle; 0 outside it.
    COLORREF At(int x, int y) const;
    bool Holds(int x, int y) const;
    const RECT& Rect() const { return m_rect; }

private:
    RECT m_rect = {0, 0, 0, 0};
    std::vector<DWORD> m_pixels;
};

// The colours down the middle column of a bitmap file: for an item state image stretched across
// an item, the colours that item shows on every row.
class CColourSet {
public:
    bool LoadMiddleColumn(const char* bitmapPath);
    // True when the colour is within tolerance (per channel) of one of the set.
    bool Matches(COLORREF colour, int tolerance) const;
    bool Empty() const { return m_colours.empty(); }

private:
    std::vector<COLORREF> m_colours;
};

// Pixels of row y from left to right (exclusive) that match the set.
int CountMatchesInRow(const CScreenPicture& picture, const CColourSet& colours, int y, int left, int right);

// The run of rows around (x, y) whose pixel at x matches the set: its top and bottom (exclusive).
// False when (x, y) itself does not match.
bool FindMatchingRun(const CScreenPicture& picture, const CColourSet& colours, int x, int y, int* top, int* bottom);

// Bands of rows in which some pixel between left and right (exclusive) is light text on a dark
// skin: each band's middle row, top to bottom.
std::vector<int> FindTextRows(const CScreenPicture& picture, int left, int right);
