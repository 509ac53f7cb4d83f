// Shadows and glows: the blur's weights and order, intensity, colour, magenta, and where the
// shadows of text and icons land.
#include <gtest/gtest.h>

#include "paint_canvas.h"

#include "support/bitmap_helpers.h"
#include "support/os_version.h"
#include "support/shadow_glow.h"

#include <cstring>
#include <vector>

using lvtest::CPaintCanvas;
using lvtest::MakeDib;

namespace {

constexpr DWORD WHITE = 0xFFFFFF;

// Builds a shape canvas: black pixels cast the full shadow, white ones none.
HBITMAP WhiteWithBlack(int width, int height, const std::function<bool(int, int)>& black)
{
    return MakeDib(width, height, [&](int x, int y) { return black(x, y) ? 0u : 0x00FFFFFFu; });
}

// The greys fit a kernel of weight 3 for the pixel and 1 for each of its four neighbours, divided
// by 7 and rounded down. The pixel above the centre gets 6 * 255 / 7 = 218. The centre then sees
// 218 above and to its left and 255 on the other two sides: (218 + 218 + 255 + 255) / 7 = 135. The
// pixel right of it gets (3 * 255 + 135 + 249 + 255 + 255) / 7 = 237. A black shadow at full
// intensity on white shows these greys unchanged.
TEST(ShadowBlur, InPlaceFiveTapKernelGivesTheseWeights)
{
    HBITMAP background = MakeDib(9, 9, [](int, int) { return 0x00FFFFFFu; });
    HBITMAP canvas = WhiteWithBlack(9, 9, [](int x, int y) { return x == 4 && y == 4; });
    ASSERT_EQ(1, BlurAndBlendShadow(background, canvas, 1, 100, RGB(0, 0, 0)));
    CPaintCanvas read(9, 9, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // The blend result is in the background bitmap itself, so it is copied onto a canvas that At
    // can read.
    HGDIOBJ old = SelectObject(dc, background);
    BitBlt(read.DC(), 0, 0, 9, 9, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The pass runs in place from the top-left: the pixels right of and below the centre see
    // already blurred neighbours, those above and left do not.
    struct { int x, y; DWORD grey; } rows[] = {
        {4, 4, 135}, {4, 3, 218}, {3, 4, 218}, {5, 4, 237}, {4, 5, 237}, {5, 3, 249}, {3, 3, 255}, {0, 0, 255},
    };
    // The factor repeats the grey in all three colour bytes: 135 is 0x87 and becomes 0x878787.
    for (const auto& r : rows)
        EXPECT_EQ(r.grey * 0x010101u, read.At(r.x, r.y)) << r.x << "," << r.y;
    DeleteObject(background);
    DeleteObject(canvas);
}

// Two comparisons pin the limit: 24 still differs from 25, while 25 gives the same picture as two
// billion.
TEST(ShadowBlur, PassesAreLimitedSoAHugeBlurStaysCheap)
{
    auto run = [](int blur) {
        HBITMAP background = MakeDib(40, 40, [](int, int) { return 0x00FFFFFFu; });
        HBITMAP canvas = WhiteWithBlack(40, 40, [](int x, int y) { return x > 15 && x < 25 && y > 15 && y < 25; });
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this lambda returns the pixels.
        EXPECT_EQ(1, BlurAndBlendShadow(background, canvas, blur, 100, RGB(0, 0, 0)));
        DWORD* pixels = (DWORD*)CopyBitmapPixels(background, 32);
        // The pixels move into a vector so that they outlive the buffer freed on the next line.
        std::vector<DWORD> result(pixels, pixels + 40 * 40);
        FreeBitmapPixels(pixels);
        DeleteObject(background);
        DeleteObject(canvas);
        return result;
    };
    EXPECT_EQ(run(25), run(2000000000));
    EXPECT_NE(run(24), run(25));
}

struct BlendCase {
    const char* name;
    DWORD canvasGrey;   // grey of the canvas pixel (0 black shape, 255 none)
    DWORD background;   // 0xRRGGBB
    // In percent: 100 keeps the coverage, 200 doubles it up to the maximum.
    int intensity;
    // A COLORREF holds red in its lowest byte, while the pixels hold blue there.
    COLORREF color;
    DWORD expected;     // 0xRRGGBB
};

class ShadowBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(ShadowBlend, CoverageIntensityAndColour)
{
    const BlendCase c = GetParam();
    HBITMAP background = MakeDib(3, 3, [&](int, int) { return c.background; });
    // Only the centre pixel carries the shape, and blur 0 keeps it from spreading.
    HBITMAP canvas = MakeDib(3, 3, [&](int x, int y) { return x == 1 && y == 1 ? c.canvasGrey * 0x010101u : WHITE; });
    ASSERT_EQ(1, BlurAndBlendShadow(background, canvas, 0, c.intensity, c.color));
    DWORD* pixels = (DWORD*)CopyBitmapPixels(background, 32);
    ASSERT_NE(nullptr, pixels);
    // Index 4 is the centre of the 3 x 3 block and index 0 a corner outside the shape, whichever
    // row is stored first.
    EXPECT_EQ(c.expected, pixels[4] & 0xFFFFFF) << c.name;
    EXPECT_EQ(c.background, pixels[0] & 0xFFFFFF) << c.name;
    FreeBitmapPixels(pixels);
    DeleteObject(background);
    DeleteObject(canvas);
}

// Coverage is 255 minus the canvas grey, scaled by the intensity and capped at 255. Half intensity
// on black gives 255 * 50 / 100 = 127, which leaves 255 - 127 = 128 (0x80) of white. At 200
// percent, grey 127 gives 128 * 2 = 256, capped to full black, while grey 128 gives 127 * 2 = 254
// and leaves 1. A magenta background pixel stays magenta even under full coverage.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadowBlend,
    ::testing::Values(
        BlendCase{"hard edge black", 0, WHITE, 100, RGB(0, 0, 0), 0x000000},
        BlendCase{"red value lands in the blue byte", 0, WHITE, 100, RGB(255, 0, 0), 0x0000FF},
        BlendCase{"blue value lands in the red byte", 0, 0x000000, 100, RGB(0, 0, 255), 0xFF0000},
        BlendCase{"grey stays grey", 0, WHITE, 100, RGB(128, 128, 128), 0x808080},
        BlendCase{"half intensity halves coverage", 0, WHITE, 50, RGB(0, 0, 0), 0x808080},
        BlendCase{"double intensity saturates at 128", 127, WHITE, 200, RGB(0, 0, 0), 0x000000},
        BlendCase{"double intensity below 128", 128, WHITE, 200, RGB(0, 0, 0), 0x010101},
        BlendCase{"no coverage", 255, 0x445566, 100, RGB(0, 0, 0), 0x445566},
        BlendCase{"magenta keeps the shape", 0, 0xFF00FF, 100, RGB(0, 0, 0), 0xFF00FF}));

// A size mismatch answers -1 and a null handle 0, so callers can tell the two apart from each
// other and from success, 1.
TEST(ShadowBlend, SizesAndNullsAreRefused)
{
    HBITMAP a = MakeDib(3, 3, nullptr);
    HBITMAP b = MakeDib(4, 3, nullptr);
    EXPECT_EQ(-1, BlurAndBlendShadow(a, b, 1, 100, 0));
    EXPECT_EQ(0, BlurAndBlendShadow(nullptr, b, 1, 100, 0));
    EXPECT_EQ(0, BlurAndBlendShadow(a, nullptr, 1, 100, 0));
    EXPECT_EQ(0, BlendShadowBitmap(nullptr, a, 0, 0, 1, 100, 0));
    CPaintCanvas canvas(4, 4, WHITE);
    EXPECT_EQ(0, BlendShadowBitmap(canvas.DC(), nullptr, 0, 0, 1, 100, 0));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(ShadowBlend, CanvasCornerLandsAtTheGivenPoint)
{
    HBITMAP shape = WhiteWithBlack(4, 4, [](int x, int y) { return x == 1 && y == 2; });
    CPaintCanvas canvas(10, 10, WHITE);
    // Shape pixel (1, 2) placed at (5, 3) lands on (6, 5); the white rest of the shape must leave
    // no trace.
    ASSERT_EQ(1, BlendShadowBitmap(canvas.DC(), shape, 5, 3, 0, 100, RGB(0, 0, 0)));
    EXPECT_EQ(1, canvas.Count([](int x, int y, DWORD c) { return c != WHITE; }));
    EXPECT_EQ(0u, canvas.At(6, 5));
    DeleteObject(shape);
}

// Text pixels are exactly the text colour with a crisp font; the shadow is green (green keeps
// its byte), so every pixel is text, shadow, a blend of shadow, or white.
class ShadowText : public ::testing::Test {
protected:
    ShadowText() : canvas(200, 40, WHITE)
    {
        font = lvtest::MakeCrispFont(16);
        oldFont = SelectObject(canvas.DC(), font);
        SetTextColor(canvas.DC(), RGB(0, 0, 0));
        // In opaque mode GDI fills the background behind the text, which would hide shadow pixels
        // between the strokes.
        SetBkMode(canvas.DC(), TRANSPARENT);
    }
    ~ShadowText() override
    {
        // The font has to leave the DC before it is deleted. The canvas is still alive here, since
        // members are destroyed after this body has run.
        SelectObject(canvas.DC(), oldFont);
        DeleteObject(font);
    }
    static bool IsText(DWORD c) { return c == 0; }
    static bool IsShadow(DWORD c) { return c == 0x00FF00; }
    CPaintCanvas canvas;
    HFONT font;
    HGDIOBJ oldFont;
};

TEST_F(ShadowText, OffsetShadowSitsBesideEveryGlyphPixel)
{
    // The offsets cover both signs and a purely horizontal shift; the gap between the rectangle
    // and the canvas edges keeps the shifted lookups below inside the pixel memory.
    struct { int dx, dy; } offsets[] = {{2, 2}, {-4, -4}, {5, 0}};
    for (const auto& o : offsets) {
        canvas.Fill(WHITE);
        char text[] = "Shadow Wg";
        RECT rect = {20, 10, 180, 30};
        ASSERT_EQ(1, DrawTextWithShadow(canvas.DC(), text, &rect, DT_SINGLELINE, 0, 100, o.dx, o.dy, RGB(0, 255, 0)));
        // First direction: with offset (2, 2) a shadow pixel at (30, 20) needs a glyph pixel at
        // (28, 18). Count serves as a loop over the canvas here, with the checks inside its
        // predicate.
        int shadows = canvas.Count([&](int x, int y, DWORD c) {
            if (!IsShadow(c))
                return false;
            EXPECT_TRUE(IsText(canvas.At(x - o.dx, y - o.dy))) << "shadow without glyph at " << x << "," << y;
            return true;
        });
        EXPECT_GT(shadows, 0);
        // Second direction: each glyph pixel must have its shadow. The result of Count doesn't
        // matter, so the predicate returns false.
        canvas.Count([&](int x, int y, DWORD c) {
            if (IsText(c)) {
                DWORD beside = canvas.At(x + o.dx, y + o.dy);
                // Text is drawn over the shadow, so another glyph pixel may cover the place where
                // the shadow would show.
                EXPECT_TRUE(IsText(beside) || IsShadow(beside)) << "glyph without shadow at " << x << "," << y;
            }
            // With blur 0 there are no blended edges, so any other colour is an error.
            EXPECT_TRUE(IsText(c) || IsShadow(c) || c == WHITE);
            return false;
        });
    }
}

TEST_F(ShadowText, GlowSurroundsTheTextWithinItsMargin)
{
    char text[] = "Glow";
    RECT rect = {40, 5, 160, 35};
    // Zero offsets leave the shadow right behind the glyphs, so what shows around them comes from
    // the blur alone.
    ASSERT_EQ(1, DrawTextWithShadow(canvas.DC(), text, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER, 2, 200, 0, 0,
                                    RGB(0, 255, 0)));
    RECT ink = canvas.Bounds(IsText);
    // A clear glow (red byte well below white) on every side of the glyphs.
    RECT glow = canvas.Bounds([](DWORD c) { return c != 0 && (c >> 16) < 200; });
    ASSERT_GT(ink.right, ink.left);
    EXPECT_LT(glow.left, ink.left);
    EXPECT_GT(glow.right, ink.right);
    EXPECT_LT(glow.top, ink.top);
    EXPECT_GT(glow.bottom, ink.bottom);
    // Nothing changes beyond the canvas: the rectangle plus the margin of blur 2 (6 pixels).
    EXPECT_EQ(0, canvas.Count([&](int x, int y, DWORD c) {
        // For this rectangle the horizontal limits are x < 34 and x >= 166.
        return c != WHITE && (x < rect.left - 6 || x >= rect.right + 6 || y < rect.top - 6 || y >= rect.bottom + 6);
    }));
}

TEST_F(ShadowText, TabSplitsTextAndShadowAlike)
{
    char text[] = "Open\tCtrl+O";
    RECT rect = {10, 5, 190, 35};
    ASSERT_EQ(1, DrawTextWithShadow(canvas.DC(), text, &rect, DT_SINGLELINE | DT_VCENTER, 0, 100, 1, 1,
                                    RGB(0, 255, 0)));
    // The part before the tab starts at the rectangle's left edge, and the part after it ends 10
    // pixels inside the right edge, at 180. The ranges allow 3 pixels for the blank space a glyph
    // may have at its side.
    RECT ink = canvas.Bounds(IsText);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 13);
    EXPECT_LE(ink.right, 190 - 10);
    EXPECT_GE(ink.right, 190 - 10 - 3);
    RECT shadow = canvas.Bounds(IsShadow);
    // The shadow is shifted by 1, so both limits are one higher than those of the ink.
    EXPECT_LE(shadow.right, 190 - 10 + 1);
    EXPECT_GE(shadow.right, 190 - 10 - 2);
    // Nothing between the two parts' ink around the middle of the rectangle.
    EXPECT_EQ(0, canvas.Count([](int x, int, DWORD c) { return x >= 95 && x < 105 && c != WHITE; }));
    // The text is passed in a writable buffer and must come back with its tab in place.
    EXPECT_EQ(0, strcmp(text, "Open\tCtrl+O"));

    canvas.Fill(WHITE);
    char plain[] = "Open\tCtrl+O";
    // A margin of 10 must give the same columns as the shadowed call. Rows aren't compared, since
    // this call leaves out DT_VCENTER.
    ASSERT_EQ(1, DrawTextSplitTab(canvas.DC(), plain, &rect, DT_SINGLELINE, 10));
    RECT split = canvas.Bounds(IsText);
    EXPECT_EQ(ink.left, split.left);
    EXPECT_EQ(ink.right, split.right);
    // Drawing the two parts must not leave the caller's rectangle changed.
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(190, rect.right);
    EXPECT_EQ(0, DrawTextSplitTab(nullptr, plain, &rect, 0, 10));
    EXPECT_EQ(0, DrawTextWithShadow(canvas.DC(), nullptr, &rect, 0, 1, 100, 0, 0, 0));
}

// A 16 x 16 icon whose opaque part is the square from (4, 4) to (12, 12), coloured blue.
HICON MakeSquareIcon()
{
    // Pixels outside the square are black because, where the mask is 1, the colour is XORed with
    // the screen and black leaves it unchanged.
    HBITMAP color = MakeDib(16, 16, [](int x, int y) {
        return x >= 4 && x < 12 && y >= 4 && y < 12 ? 0x000000FFu : 0u;
    });
    BYTE maskBits[16 * 2];
    for (int y = 0; y < 16; ++y) {
        WORD row = 0xFFFF;
        // A mask bit of 1 is transparent and 0 opaque: 0xF00F has ones in columns 0 to 3 and 12 to
        // 15 and zeros in columns 4 to 11.
        if (y >= 4 && y < 12)
            row = 0xF00F;
        // The leftmost pixel is the top bit of the first byte, so the high byte goes first: 0xF0,
        // then 0x0F.
        maskBits[y * 2] = (BYTE)(row >> 8);
        maskBits[y * 2 + 1] = (BYTE)row;
    }
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, maskBits);
    ICONINFO info = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of both bitmaps. The icon goes to the caller, who
    // must destroy it.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

TEST(ShadowIcon, ShadowFollowsTheIconsOpaquePart)
{
    HICON icon = MakeSquareIcon();
    ASSERT_NE(nullptr, icon);
    CPaintCanvas canvas(40, 40, WHITE);
    // Blue in the colour value becomes the red byte of the shadow.
    ASSERT_EQ(1, DrawIconWithShadow(canvas.DC(), icon, 10, 10, 16, 0, 100, 3, 3, RGB(0, 0, 255)));
    RECT iconInk = canvas.Bounds([](DWORD c) { return c == 0x0000FF; });
    RECT shadow = canvas.Bounds([](DWORD c) { return c == 0xFF0000; });
    // Drawn at 10, the square from 4 to 12 covers 14 to 22; the shadow offset of 3 moves that to
    // 17 to 25. The icon hides part of the shadow, but the strips below and to the right still
    // show its full bounds.
    EXPECT_EQ(14, iconInk.left);
    EXPECT_EQ(22, iconInk.right);
    EXPECT_EQ(14, iconInk.top);
    EXPECT_EQ(22, iconInk.bottom);
    EXPECT_EQ(17, shadow.left);
    EXPECT_EQ(25, shadow.right);
    EXPECT_EQ(17, shadow.top);
    EXPECT_EQ(25, shadow.bottom);
    // This point is below the icon and left of the shadow, so a smear between the two would show
    // here.
    EXPECT_EQ(WHITE, canvas.At(15, 23));
    EXPECT_EQ(0, DrawIconWithShadow(canvas.DC(), nullptr, 0, 0, 16, 0, 100, 0, 0, 0));
    EXPECT_EQ(0, DrawIconWithShadow(nullptr, icon, 0, 0, 16, 0, 100, 0, 0, 0));
    DestroyIcon(icon);
}

TEST(ShadowIcon, AlphaChannelCountsOnlyOnClassFourAndNotInTheFirstColumn)
{
    // Only the XP class reports an alpha channel; on the others even the inner pixel gives 0.
    const int expected = GetCachedOSVersionClass() == OS_CLASS_XP ? 1 : 0;
    HBITMAP inner = MakeDib(4, 4, [](int x, int y) { return x == 2 && y == 1 ? 0x80000000u : 0u; });
    // Fully opaque alpha, but only in column 0, which the check doesn't count.
    HBITMAP firstColumn = MakeDib(4, 4, [](int x, int) { return x == 0 ? 0xFF000000u : 0u; });
    HBITMAP none = MakeDib(4, 4, [](int, int) { return 0x00FFFFFFu; });
    EXPECT_EQ(expected, HasAlphaChannel(inner));
    EXPECT_EQ(0, HasAlphaChannel(firstColumn));
    EXPECT_EQ(0, HasAlphaChannel(none));
    EXPECT_EQ(0, HasAlphaChannel(nullptr));
    DeleteObject(inner);
    DeleteObject(firstColumn);
    DeleteObject(none);
}

} // namespace
