// Skin states drawn into 32-bit DIB sections: nine-grid pieces, tiling, omitted centres, frames,
// alpha and colour-keyed images, borders larger than the rectangle, the bar background.
#include <gtest/gtest.h>

#include "paint_canvas.h"

#include "skin/skin_painter.h"
#include "support/bitmap_helpers.h"

using lvtest::CPaintCanvas;
using lvtest::CTestSkin;
using lvtest::MakeDib;

namespace {

// None of the pictures drawn in these tests contains this colour, so a canvas pixel that still
// holds it was not painted.
constexpr DWORD SENTINEL = 0x123456;
constexpr DWORD MARK_COLUMN = 0xFF0000;
constexpr DWORD MARK_ROW = 0x00FF00;
constexpr DWORD MARK_BOTH = 0x0000FF;

// A 30 x 20 frame with borders 5, 4, 5, 4: each of the nine parts has its own colour; marker
// columns (x = 5) and rows (y = 4) show where tiles start.
DWORD GridSource(int x, int y, bool markColumn, bool markRow)
{
    // A one-pixel marker on a stretched axis would be smeared over several columns or rows, so the
    // grid test asks for markers only on the axes it tiles. On a tiled axis a marker has to
    // reappear at the start of every tile.
    bool column = markColumn && x == 5;
    bool row = markRow && y == 4;
    if (column && row)
        return MARK_BOTH;
    if (column)
        return MARK_COLUMN;
    if (row)
        return MARK_ROW;
    // Parts are numbered 0 to 8, left to right and then top to bottom. Pixel (10, 17) lies in the
    // middle column and the bottom row: 1 + 3 * 2 = 7, which gives 0x808080.
    int band = (x < 5 ? 0 : x < 25 ? 1 : 2) + 3 * (y < 4 ? 0 : y < 16 ? 1 : 2);
    static const DWORD colors[9] = {0x101010, 0x202020, 0x303030, 0x404040, 0x505050,
                                    0x606060, 0x707070, 0x808080, 0x909090};
    return colors[band];
}

// One row of the tiling table. The int fields are copied straight into the skin state, while the
// clip flag only changes how the canvas is prepared.
struct TileCase {
    int tileCenter;
    int tileVCenter;
    bool complexClip; // forces one blit per tile
    int omitCenter;
};

class NineGrid : public ::testing::TestWithParam<TileCase> {};

// For each canvas pixel the test works out which source pixel belongs there and compares it with
// the one drawn, so gaps, shifted tiles and paint outside the rectangle all fail.
TEST_P(NineGrid, PiecesLandWhereTheGridSays)
{
    const TileCase c = GetParam();
    const bool markColumn = c.tileCenter != 0, markRow = c.tileVCenter != 0;
    CTestSkin skin;
    skin.SetImage(6, MakeDib(30, 20, [&](int x, int y) { return GridSource(x, y, markColumn, markRow); }), 1, 5, 4, 5,
                  4);
    skin.State(6).TileCenter = c.tileCenter;
    skin.State(6).TileVCenter = c.tileVCenter;
    skin.State(6).OmitCenter = c.omitCenter;

    CPaintCanvas canvas(120, 60, SENTINEL);
    // Taking pixel (0, 0) out of the region leaves a shape that is no longer one rectangle. That
    // pixel lies outside the painted area, so the expected picture is the same as without the
    // clip. SelectClipRgn copies the region, so both handles can be deleted at once.
    if (c.complexClip) {
        HRGN clip = CreateRectRgn(0, 0, 120, 60);
        HRGN hole = CreateRectRgn(0, 0, 1, 1);
        CombineRgn(clip, clip, hole, RGN_DIFF);
        SelectClipRgn(canvas.DC(), clip);
        DeleteObject(clip);
        DeleteObject(hole);
    }
    // The target is 100 x 40. Less the borders, the middle is 90 x 32, which is no multiple of the
    // 20 x 12 centre tile, so the last tile in both directions is cut short.
    RECT rect = {10, 10, 110, 50};
    ASSERT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &rect, 6, 0));

    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            DWORD expected = SENTINEL;
            if (x >= 10 && x < 110 && y >= 10 && y < 50) {
                bool middleX = x >= 15 && x < 105, middleY = y >= 14 && y < 46;
                // Borders map one to one: x = 107 comes from column 27. In a tiled middle, x = 35
                // gives 5 + 20 % 20 = 5, the marker column again. In a stretched middle the colour
                // is flat, so column 6 can stand for the whole span.
                int sx = x < 15 ? x - 10 : x >= 105 ? 25 + (x - 105) : (c.tileCenter ? 5 + (x - 15) % 20 : 6);
                // The same mapping for rows, with tiles 12 high: y = 26 gives 4 + 12 % 12 = 4,
                // where the second tile starts.
                int sy = y < 14 ? y - 10 : y >= 46 ? 16 + (y - 46) : (c.tileVCenter ? 4 + (y - 14) % 12 : 5);
                // Omitting the centre drops only the part that is in the middle on both axes. The
                // four edges are still expected.
                if (!(middleX && middleY && c.omitCenter))
                    expected = GridSource(sx, sy, markColumn, markRow);
            }
            ASSERT_EQ(expected, canvas.At(x, y)) << "at " << x << "," << y;
        }
    }
}

// The clipped rows repeat the three tiled combinations, because without tiling there is nothing to
// split into single blits. The last two rows omit the centre, once stretched and once tiled.
INSTANTIATE_TEST_SUITE_P(Tiling, NineGrid,
                         ::testing::Values(TileCase{0, 0, false, 0}, TileCase{1, 0, false, 0},
                                           TileCase{0, 1, false, 0}, TileCase{1, 1, false, 0},
                                           TileCase{1, 0, true, 0}, TileCase{0, 1, true, 0},
                                           TileCase{1, 1, true, 0}, TileCase{0, 0, false, 1},
                                           TileCase{1, 1, false, 1}));

TEST(SkinPainter, NineGridCornersKeepTheirSizeAndTheCentreStretches)
{
    CTestSkin skin;
    skin.SetImage(6, MakeDib(30, 20, [](int x, int y) { return GridSource(x, y, false, false); }), 1, 5, 4, 5, 4);
    CPaintCanvas canvas(100, 40, SENTINEL);
    RECT rect = {0, 0, 100, 40};
    ASSERT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &rect, 6, 0));
    // With no markers the centre colour occurs in one part only, so its bounding box is exactly
    // the stretched centre: 100 - 5 - 5 = 90 wide and 40 - 4 - 4 = 32 high.
    RECT centre = canvas.Bounds([](DWORD c) { return c == 0x505050; });
    EXPECT_EQ(5, centre.left);
    EXPECT_EQ(4, centre.top);
    EXPECT_EQ(90, centre.right - centre.left);
    EXPECT_EQ(32, centre.bottom - centre.top);
    // These are the colours of parts 0, 2, 6 and 8, the corners, which must stay 5 x 4 however
    // large the target is.
    for (DWORD corner : {0x101010u, 0x303030u, 0x707070u, 0x909090u}) {
        RECT box = canvas.Bounds([corner](DWORD c) { return c == corner; });
        EXPECT_EQ(5, box.right - box.left);
        EXPECT_EQ(4, box.bottom - box.top);
    }
}

TEST(SkinPainter, FrameSelectsItsPartOfTheImage)
{
    static const DWORD frames[3] = {0xAA0000, 0x00AA00, 0x0000AA};
    CTestSkin skin;
    // Each frame 16 wide, with a 4-pixel border of a darker shade of its colour.
    skin.SetImage(7, MakeDib(48, 12, [](int x, int y) {
                      // Column 20 belongs to frame 1 at fx = 4, the first column inside its
                      // border. Halving 0xAA gives 0x55 without a remainder, so the darker shade
                      // stays within its own colour channel.
                      int f = x / 16, fx = x % 16;
                      bool border = fx < 4 || fx >= 12 || y < 4 || y >= 8;
                      return border ? frames[f] / 2 : frames[f];
                  }), 3, 4, 4, 4, 4);
    // Both corners and the centre are probed, so taking the border or the middle from a
    // neighbouring frame would show up as the wrong colour.
    for (int frame = 0; frame < 3; ++frame) {
        CPaintCanvas canvas(40, 20, SENTINEL);
        RECT rect = {0, 0, 40, 20};
        ASSERT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &rect, 7, frame));
        EXPECT_EQ(frames[frame] / 2, canvas.At(0, 0));
        EXPECT_EQ(frames[frame] / 2, canvas.At(39, 19));
        EXPECT_EQ(frames[frame], canvas.At(20, 10));
    }
}

TEST(SkinPainter, BordersWiderThanTheRectangleAreCutNeverMirroredOrSpilled)
{
    // Every source pixel differs, so a mirrored or misplaced piece shows.
    auto source = [](int x, int y) { return (DWORD)((x * 8) << 16 | (y * 12) << 8 | 0x40); };
    CTestSkin skin;
    skin.SetImage(6, MakeDib(30, 20, source), 1, 5, 4, 5, 4);
    CPaintCanvas canvas(30, 30, SENTINEL);
    // The target is 6 x 6, but the borders need 5 + 5 columns and 4 + 4 rows. Nothing is left for
    // the centre or the edges, and the corners themselves must be cut.
    RECT rect = {10, 10, 16, 16};
    ASSERT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &rect, 6, 0));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            DWORD expected = SENTINEL;
            if (x >= 10 && x < 16 && y >= 10 && y < 16) {
                // Left and right borders share the 6 pixels 3 : 3, top and bottom 3 : 3.
                int sx = x < 13 ? x - 10 : 27 + (x - 13);
                // The cut removes the inner side of a border and keeps the outer one: the bottom
                // border is rows 16 to 19, and y = 13 to 15 shows rows 17 to 19. On the other axis
                // the columns shown are 0 to 2 and 27 to 29.
                int sy = y < 13 ? y - 10 : 17 + (y - 13);
                expected = source(sx, sy);
            }
            ASSERT_EQ(expected, canvas.At(x, y)) << "at " << x << "," << y;
        }
    }
    // A rectangle without area counts as success, not as a bad argument: the call returns 1 and
    // paints nothing. Pixel (18, 18) would be covered if the inverted rectangle were put in order
    // first.
    RECT empty = {10, 10, 10, 20};
    EXPECT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &empty, 6, 0));
    RECT inverted = {20, 20, 12, 12};
    EXPECT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &inverted, 6, 0));
    EXPECT_EQ(SENTINEL, canvas.At(0, 0));
    EXPECT_EQ(SENTINEL, canvas.At(18, 18));
}

TEST(SkinPainter, AlphaPiecesBlendExactlyAtZeroAndFull)
{
    void* bits = nullptr;
    // Premultiplied: the left pixel is fully transparent, the right one opaque.
    HBITMAP image = MakeDib(2, 1, [](int x, int) { return x == 0 ? 0x00000000u : 0xFF112233u; }, &bits);
    CTestSkin skin;
    // Left and right borders of 1 use up both columns of the image, so there is no centre to draw.
    // That is why column 5 must keep the backdrop.
    skin.SetImage(6, image, 1, 1, 0, 1, 0);
    skin.State(6).AlphaPixels = bits;
    CPaintCanvas canvas(10, 4, 0x808080);
    RECT rect = {0, 0, 10, 4};
    ASSERT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &rect, 6, 0));
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(0x808080u, canvas.At(0, y));
        EXPECT_EQ(0x112233u, canvas.At(9, y));
        EXPECT_EQ(0x808080u, canvas.At(5, y));
    }
}

TEST(SkinPainter, TiledAlphaAndKeyedPiecesMatchTheCopiedOnes)
{
    // The same tiled picture drawn opaque, with alpha 255 and colour-keyed without key pixels.
    auto source = [](int x, int y) { return 0xFF000000u | (DWORD)((x * 20) << 16 | (y * 20) << 8 | 0x33); };
    // The area is 43 x 28 and the tile 7 x 5, so partial tiles occur at the right (43 = 6 * 7 + 1)
    // and at the bottom (28 = 5 * 5 + 3).
    RECT rect = {2, 2, 45, 30};
    CPaintCanvas reference(50, 35, SENTINEL);
    {
        CTestSkin skin;
        skin.SetImage(6, MakeDib(7, 5, source), 1, 0, 0, 0, 0);
        skin.State(6).TileCenter = skin.State(6).TileVCenter = 1;
        ASSERT_EQ(1, DrawSkinState(skin.Data(), reference.DC(), &rect, 6, 0));
    }
    // Kind 0 goes through the alpha pixels and kind 1 through the mask. Both must reproduce the
    // opaque reference pixel for pixel, cut tiles included.
    for (int kind = 0; kind < 2; ++kind) {
        CTestSkin skin;
        void* bits = nullptr;
        HBITMAP image = MakeDib(7, 5, source, &bits);
        skin.SetImage(6, image, 1, 0, 0, 0, 0);
        skin.State(6).TileCenter = skin.State(6).TileVCenter = 1;
        if (kind == 0) {
            skin.State(6).AlphaPixels = bits;
        } else {
            // Blue is 0x33 in every source pixel, so none matches the key colour and the mask must
            // let the whole picture through.
            HBITMAP mask = CreateMaskBitmap(image, KEY_COLOR, 1);
            skin.Own(mask);
            skin.State(6).Mask = mask;
            skin.State(6).ColorKeyed = 1;
        }
        CPaintCanvas canvas(50, 35, SENTINEL);
        ASSERT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &rect, 6, 0));
        for (int y = 0; y < 35; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(reference.At(x, y), canvas.At(x, y)) << "kind " << kind << " at " << x << "," << y;
    }
}

TEST(SkinPainter, ColorKeyedPiecesLeaveKeyPixelsShowingTheBackground)
{
    // The key colour lies on the diagonal, so a mask that is flipped or shifted against the image
    // would uncover the wrong pixels.
    HBITMAP image = MakeDib(4, 4, [](int x, int y) { return x == y ? 0x00FF00FFu : 0x00C00000u; });
    HBITMAP mask = CreateMaskBitmap(image, KEY_COLOR, 1);
    CTestSkin skin;
    skin.SetImage(6, image, 1, 0, 0, 0, 0);
    skin.Own(mask);
    skin.State(6).Mask = mask;
    skin.State(6).ColorKeyed = 1;
    CPaintCanvas canvas(8, 8, SENTINEL);
    // The target has the size of the image, so pixels map one to one and can be checked singly.
    RECT rect = {2, 2, 6, 6};
    ASSERT_EQ(1, DrawSkinState(skin.Data(), canvas.DC(), &rect, 6, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(x == y ? SENTINEL : 0xC00000u, canvas.At(2 + x, 2 + y));
}

TEST(SkinPainter, BadArgumentsDrawNothing)
{
    CTestSkin skin;
    skin.SetImage(6, MakeDib(4, 4, [](int, int) { return 0x00FF0000u; }), 1, 0, 0, 0, 0);
    CPaintCanvas canvas(8, 8, SENTINEL);
    RECT rect = {0, 0, 8, 8};
    EXPECT_EQ(0, DrawSkinState(nullptr, canvas.DC(), &rect, 6, 0));
    EXPECT_EQ(0, DrawSkinState(skin.Data(), nullptr, &rect, 6, 0));
    EXPECT_EQ(0, DrawSkinState(skin.Data(), canvas.DC(), nullptr, 6, 0));
    // StateCount is the first index past the end. Together with -1 it tests both limits of the
    // state range.
    EXPECT_EQ(0, DrawSkinState(skin.Data(), canvas.DC(), &rect, skin.Data()->StateCount, 0));
    EXPECT_EQ(0, DrawSkinState(skin.Data(), canvas.DC(), &rect, -1, 0));
    EXPECT_EQ(0, DrawSkinState(skin.Data(), canvas.DC(), &rect, 7, 0)); // no image
    EXPECT_EQ(SENTINEL, canvas.At(3, 3));
}

TEST(SkinPainter, BackgroundIsFilledWithTheSkinColourThenDrawn)
{
    // A popup without border or caption has a client area as large as the window, 40 x 30. It is
    // created without WS_VISIBLE, so nothing appears on the screen.
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    CTestSkin skin;
    skin.Data()->BackgroundColor = RGB(0, 0, 0);
    // A frame of 2 pixels around an omitted centre.
    skin.SetImage(0, MakeDib(6, 6, [](int, int) { return 0x00FFAA00u; }), 1, 2, 2, 2, 2);
    skin.State(0).OmitCenter = 1;
    CPaintCanvas canvas(50, 40, SENTINEL);
    EXPECT_EQ(1, PaintSkinBackground(skin.Data(), canvas.DC(), window));
    // The frame must reach the window's last pixel, (39, 29). In the omitted centre the fill
    // colour shows, which proves that the fill happened as well.
    EXPECT_EQ(0xFFAA00u, canvas.At(0, 0));
    EXPECT_EQ(0xFFAA00u, canvas.At(39, 29));
    EXPECT_EQ(0x000000u, canvas.At(20, 15));
    EXPECT_EQ(0x000000u, canvas.At(40, 30)); // the fill reaches one pixel beyond
    EXPECT_EQ(SENTINEL, canvas.At(41, 31));
    EXPECT_EQ(0, PaintSkinBackground(nullptr, canvas.DC(), window));
    EXPECT_EQ(0, PaintSkinBackground(skin.Data(), canvas.DC(), nullptr));
    DestroyWindow(window);
}

TEST(SkinPainter, ColorKeyedBitmapLeavesKeyPixelsAndTheBitmapAlone)
{
    HBITMAP image = MakeDib(3, 3, [](int x, int) { return x == 1 ? 0x00FF00FFu : 0x00336699u; });
    CPaintCanvas canvas(6, 6, SENTINEL);
    DrawColorKeyedBitmap(canvas.DC(), image, 2, 1, KEY_COLOR);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(0x336699u, canvas.At(2, 1 + y));
        EXPECT_EQ(SENTINEL, canvas.At(3, 1 + y));
        EXPECT_EQ(0x336699u, canvas.At(4, 1 + y));
    }
    // The bitmap covers columns 2 to 4 and rows 1 to 3, so these two pixels lie just outside its
    // right and bottom edges.
    EXPECT_EQ(SENTINEL, canvas.At(5, 1));
    EXPECT_EQ(SENTINEL, canvas.At(2, 4));
    // Reading the bitmap back shows that drawing did not alter it. The top byte is masked off
    // because it carries no colour.
    DWORD* pixels = (DWORD*)CopyBitmapPixels(image, 32);
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(0x00FF00FFu, pixels[1] & 0xFFFFFF);
    EXPECT_EQ(0x00336699u, pixels[0] & 0xFFFFFF);
    FreeBitmapPixels(pixels);
    // Null arguments have no result to check here; the calls only have to return.
    DrawColorKeyedBitmap(nullptr, image, 0, 0, KEY_COLOR);
    DrawColorKeyedBitmap(canvas.DC(), nullptr, 0, 0, KEY_COLOR);
    DeleteObject(image);
}

TEST(SkinPainter, SkinFontIsSelectedAndTheStockFontRestored)
{
    CTestSkin skin;
    CPaintCanvas canvas(4, 4, 0);
    // The font is not marked as made yet, so nothing is selected and the result is 0.
    EXPECT_EQ(0, SelectSkinFont(skin.Data(), canvas.DC()));
    HFONT font = lvtest::MakeCrispFont(12);
    skin.Own(font);
    skin.Data()->ItemFont.Made = 1;
    skin.Data()->ItemFont.hFont = font;
    EXPECT_EQ(1, SelectSkinFont(skin.Data(), canvas.DC()));
    EXPECT_EQ((HGDIOBJ)font, GetCurrentObject(canvas.DC(), OBJ_FONT));
    // Restoring takes the skin font out of the DC again, and a font should not be deleted while it
    // is still selected.
    EXPECT_EQ(1, RestoreStockFont(canvas.DC()));
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), GetCurrentObject(canvas.DC(), OBJ_FONT));
    EXPECT_EQ(0, RestoreStockFont(nullptr));
}

} // namespace
