/*
 * Checks the bitmap helpers on small pictures whose pixels are computed from their coordinates, so
 * the right answer for a point can be worked out independently. Each test builds its input with
 * MakeBitmap, calls a helper, and then looks at single points, through PtInRegion for regions and
 * PixelAt for bitmaps. Pixel memory runs from the bottom row up, while the coordinates in the
 * tests count from the top. Bitmaps that were drawn on are selected out of their device context
 * before PixelAt reads them.
 */
#include "support/bitmap_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A 32-bit top-down-addressed picture made from a function of (x, y) giving 0x00RRGGBB.
HBITMAP MakeBitmap(int width, int height, const std::function<DWORD(int, int)>& pixel)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(width, height, &bits);
    DWORD* p = (DWORD*)bits;
    // The last row of the picture comes first in memory, so y is turned round: in a 4 by 4
    // picture, point (1, 0) is stored at index 3 * 4 + 1 = 13.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[(height - 1 - y) * width + x] = pixel(x, y);
    return bitmap;
}

// Reads through a 32-bit copy, so it works for one-bit masks too, where a set bit comes back as
// white. The top byte is masked off, so alpha never takes part in a comparison.
DWORD PixelAt(HBITMAP bitmap, int x, int y)
{
    BITMAP bm;
    GetObjectA(bitmap, sizeof(bm), &bm);
    DWORD* pixels = (DWORD*)CopyBitmapPixels(bitmap, 32);
    DWORD value = pixels[(bm.bmHeight - 1 - y) * bm.bmWidth + x] & 0xFFFFFF;
    FreeBitmapPixels(pixels);
    return value;
}

// Written as 0x00RRGGBB, the order of pixels in memory. A COLORREF has red in the low byte, so
// kBlue passed as one would mean red; this is why the tests use KEY_PIXEL for pixels and KEY_COLOR
// for arguments.
const DWORD kWhite = 0xFFFFFF;
const DWORD kBlue = 0x0000FF;

TEST(RegionFromBitmap, PictureWithoutKeyGivesItsWholeRectangle)
{
    HBITMAP bitmap = MakeBitmap(12, 7, [](int, int) { return kBlue; });
    HRGN region = CreateRegionFromBitmap(bitmap, KEY_COLOR, 0, nullptr);
    ASSERT_NE(nullptr, region);
    HRGN whole = CreateRectRgn(0, 0, 12, 7);
    EXPECT_TRUE(EqualRgn(region, whole));
    DeleteObject(whole);
    DeleteObject(region);
    DeleteObject(bitmap);
}

TEST(RegionFromBitmap, ManyRunsGiveTheSameRegionAsOneBatch)
{
    // Every other column is magenta: 100 runs a row, 4,000 in all, so several batches.
    const int width = 200, height = 40;
    // The key columns shift by one on each row, giving a chessboard: no run is longer than one
    // pixel, and neighbouring rows never have the same runs.
    HBITMAP bitmap = MakeBitmap(width, height, [](int x, int y) { return (x + y) % 2 ? KEY_PIXEL : kWhite; });
    HRGN region = CreateRegionFromBitmap(bitmap, KEY_COLOR, 0, nullptr);
    ASSERT_NE(nullptr, region);
    // Half of the 8,000 pixels are kept, so there is room for exactly 4,000 rectangles of one
    // pixel behind the header. The vector starts zeroed, which leaves nRgnSize at 0.
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + width * height / 2 * sizeof(RECT));
    RGNDATA* rgn = (RGNDATA*)data.data();
    rgn->rdh.dwSize = sizeof(RGNDATAHEADER);
    rgn->rdh.iType = RDH_RECTANGLES;
    RECT* rects = (RECT*)rgn->Buffer;
    DWORD count = 0;
    // Rectangles are added from top to bottom and, within a row, from left to right. Points with
    // an even x + y are the white ones, so (0, 0) is inside and (1, 0) is not.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 2 == 0)
                SetRect(&rects[count++], x, y, x + 1, y + 1);
    rgn->rdh.nCount = count;
    SetRect(&rgn->rdh.rcBound, 0, 0, width, height);
    HRGN expected = ExtCreateRegion(nullptr, (DWORD)data.size(), rgn);
    ASSERT_NE(nullptr, expected);
    EXPECT_TRUE(EqualRgn(region, expected));
    EXPECT_FALSE(PtInRegion(region, 1, 0));
    EXPECT_TRUE(PtInRegion(region, 0, 0));
    DeleteObject(expected);
    DeleteObject(region);
    DeleteObject(bitmap);
}

TEST(RegionFromBitmap, InnerRectangleIsAddedWholeAndNotScanned)
{
    // Margins are left, top, right, bottom, and -1 counts as 0 once another side is set. In a 20
    // by 20 picture {5, 5, 5, 5} leaves the inner area from 5 up to but not including 15, and {-1,
    // 10, -1, -1} leaves rows 10 to 19 at full width.
    struct Row { RECT margins; POINT key; bool inRegion; } rows[] = {
        {{5, 5, 5, 5}, {7, 7}, true},      // inside 5..15: never tested
        {{5, 5, 5, 5}, {14, 14}, true},
        {{5, 5, 5, 5}, {15, 10}, false},   // right edge of the inner area is exclusive
        {{5, 5, 5, 5}, {1, 1}, false},
        {{-1, 10, -1, -1}, {3, 12}, true}, // rows 10 to the bottom, full width
        {{-1, 10, -1, -1}, {0, 19}, true},
        {{-1, 10, -1, -1}, {3, 9}, false},
    };
    for (const Row& row : rows) {
        // The single key pixel shows which rule applied: inside the inner area it stays in the
        // region, outside it becomes a hole.
        HBITMAP bitmap = MakeBitmap(20, 20, [&](int x, int y) {
            return x == row.key.x && y == row.key.y ? KEY_PIXEL : kBlue;
        });
        HRGN region = CreateRegionFromBitmap(bitmap, KEY_COLOR, 0, &row.margins);
        ASSERT_NE(nullptr, region);
        EXPECT_EQ(row.inRegion, !!PtInRegion(region, row.key.x, row.key.y)) << row.key.x << "," << row.key.y;
        EXPECT_TRUE(PtInRegion(region, 0, 0) || (row.key.x == 0 && row.key.y == 0));
        DeleteObject(region);
        DeleteObject(bitmap);
    }
}

TEST(RegionFromBitmap, ToleranceWidensTheKeyRange)
{
    // Pixel 1 differs from the key only in green, 0x10 against 0x00. That is no match without a
    // tolerance and a match with 0x20 per channel. The blue pixels have red 0x00, far from 0xF0,
    // so they stay in the region either way.
    HBITMAP bitmap = MakeBitmap(4, 1, [](int x, int) { return x == 1 ? 0xF010F0u : kBlue; });
    HRGN exact = CreateRegionFromBitmap(bitmap, 0xF000F0, 0, nullptr);
    HRGN wide = CreateRegionFromBitmap(bitmap, 0xF000F0, 0x202020, nullptr);
    EXPECT_TRUE(PtInRegion(exact, 1, 0));
    EXPECT_FALSE(PtInRegion(wide, 1, 0));
    EXPECT_TRUE(PtInRegion(wide, 2, 0));
    DeleteObject(exact);
    DeleteObject(wide);
    DeleteObject(bitmap);
    EXPECT_EQ(nullptr, CreateRegionFromBitmap(nullptr, KEY_COLOR, 0, nullptr));
}

TEST(FindMagentaPixels, ReportsHowFarTheKeyReachesIntoTheBorders)
{
    // Result 1 means the key was found in a border, 2 that it was found only further in, and 0
    // that there is none; the point (-1, -1) never occurs, so that picture is plain white. A key
    // in the corner (0, 0) is reported for the top and not for the left.
    struct Row { POINT key; int result; RECT margins; } rows[] = {
        {{0, 0}, 1, {-1, 1, -1, -1}},
        {{15, 8}, 1, {-1, -1, 2, -1}},
        {{8, 8}, 2, {-1, -1, -1, -1}},
        {{-1, -1}, 0, {-1, -1, -1, -1}},
    };
    for (const Row& row : rows) {
        HBITMAP bitmap = MakeBitmap(16, 16, [&](int x, int y) {
            return x == row.key.x && y == row.key.y ? KEY_PIXEL : kWhite;
        });
        // Set again for each picture, because the call overwrites the border widths it is given
        // with its findings.
        RECT margins = {4, 4, 4, 4};
        EXPECT_EQ(row.result, FindMagentaPixels(bitmap, &margins)) << row.key.x;
        EXPECT_TRUE(EqualRect(&row.margins, &margins)) << margins.left << " " << margins.top << " "
                                                        << margins.right << " " << margins.bottom;
        // Without margins there are no borders to tell apart, so the key in the middle gives 1
        // here instead of 2.
        EXPECT_EQ(row.result ? 1 : 0, FindMagentaPixels(bitmap, nullptr));
        DeleteObject(bitmap);
    }
    EXPECT_EQ(0, FindMagentaPixels(nullptr, nullptr));
}

TEST(MaskBitmap, MarksTheKeyAndBlackensItInTheImage)
{
    struct Row { COLORREF key; DWORD keyPixel; } rows[] = {{KEY_COLOR, KEY_PIXEL}, {RGB(0, 255, 0), 0x00FF00}};
    for (const Row& row : rows) {
        HBITMAP bitmap = MakeBitmap(3, 2, [&](int x, int y) { return x == 1 && y == 0 ? row.keyPixel : 0x123456u; });
        // With 0 as the last argument the image keeps its key pixels. With 1, as in the second
        // call, they turn black and the other pixels stay as they were.
        HBITMAP mask = CreateMaskBitmap(bitmap, row.key, 0);
        ASSERT_NE(nullptr, mask);
        BITMAP bm;
        GetObjectA(mask, sizeof(bm), &bm);
        EXPECT_EQ(1, bm.bmBitsPixel);
        EXPECT_EQ(kWhite, PixelAt(mask, 1, 0));
        EXPECT_EQ(0u, PixelAt(mask, 0, 0));
        EXPECT_EQ(row.keyPixel, PixelAt(bitmap, 1, 0));
        DeleteObject(mask);
        mask = CreateMaskBitmap(bitmap, row.key, 1);
        EXPECT_EQ(0u, PixelAt(bitmap, 1, 0));
        EXPECT_EQ(0x123456u, PixelAt(bitmap, 2, 1));
        DeleteObject(mask);
        DeleteObject(bitmap);
    }
}

TEST(TransparentBitmap, DrawsAllButTheKeyAtTheBitmapsOwnSize)
{
    HBITMAP target = MakeBitmap(10, 10, [](int, int) { return 0x00FF00u; });
    HBITMAP image = MakeBitmap(4, 4, [](int x, int) { return x == 0 ? KEY_PIXEL : kBlue; });
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    // The sizes 0 and 0 select the bitmap's own 4 by 4, so this copy covers x 2 to 5 and y 3 to 6,
    // with its key column at x = 2. Point (3, 7) lies just below it and must stay green.
    DrawTransparentBitmapSimple(dc, image, 2, 3, 0, 0);
    // Has to follow the simple draw: making this mask blackens the key column in image, and the
    // simple draw, which gets no mask, would then find no magenta to leave out.
    HBITMAP mask = CreateMaskBitmap(image, KEY_COLOR, 1);
    DrawTransparentBitmap(dc, nullptr, image, mask, 6, 3, 0, 0, 0, 0, KEY_COLOR);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(0x00FF00u, PixelAt(target, 2, 3));   // key pixel left the target alone
    EXPECT_EQ(kBlue, PixelAt(target, 3, 3));
    EXPECT_EQ(kBlue, PixelAt(target, 5, 6));
    EXPECT_EQ(0x00FF00u, PixelAt(target, 6, 3));
    EXPECT_EQ(kBlue, PixelAt(target, 9, 6));
    EXPECT_EQ(0x00FF00u, PixelAt(target, 3, 7));
    DeleteObject(mask);
    DeleteObject(image);
    DeleteObject(target);
}

TEST(AlphaPixels, BlendFollowsTheBuffersAlpha)
{
    // Alpha is the top byte, and the colours are not multiplied by it beforehand. In the last row
    // green goes from 128 towards 0: ((0 - 128) * 128 + 128 * 256) / 256 = 64, which is 0x40.
    struct Row { DWORD buffer; DWORD expected; } rows[] = {
        {0x00123456, 0x808080},          // alpha 0: untouched
        {0xFF123456, 0x123456},          // alpha 255: replaced
        {0x80FF0000, 0xBF4040},          // ((255 - 128) * 128 + 128 * 256) / 256 = 191; (0 - 128) * 128 ... = 64
    };
    for (const Row& row : rows) {
        HBITMAP bitmap = MakeBitmap(2, 2, [](int, int) { return 0x808080u; });
        DWORD buffer[4] = {row.buffer, row.buffer, row.buffer, row.buffer};
        EXPECT_EQ(1, BlendAlphaPixels(bitmap, buffer, 2, 2));
        EXPECT_EQ(row.expected, PixelAt(bitmap, 1, 1));
        DeleteObject(bitmap);
    }
    DWORD buffer[1] = {0xFF000000};
    EXPECT_EQ(0, BlendAlphaPixels(nullptr, buffer, 1, 1));
    HBITMAP big = MakeBitmap(8, 8, [](int, int) { return kWhite; });
    // A buffer smaller than the bitmap blends only the area it covers.
    EXPECT_EQ(1, BlendAlphaPixels(big, buffer, 1, 1));
    // By the formula in the table, black over white at alpha 255 leaves (0 - 255) * 255 + 255 *
    // 256 = 255, and 255 / 256 is 0. The one pixel covered is the top left one, although memory
    // starts with the bottom row.
    EXPECT_EQ(0u, PixelAt(big, 0, 0));
    EXPECT_EQ(kWhite, PixelAt(big, 1, 1));
    DeleteObject(big);
    EXPECT_NE(nullptr, GetAlphaBlendFunction());
}

} // namespace

namespace {

TEST(RegionFromBitmap, MarginsLargerThanThePictureStayInside)
{
    HBITMAP bitmap = MakeBitmap(10, 10, [](int x, int) { return x == 3 ? KEY_PIXEL : kBlue; });
    // Each of these margins reaches past the 10 pixels of the picture. In the last one the right
    // edge of the inner area would fall at 10 - 12 = -2, left of its left edge at 2.
    RECT margins[] = {{30, -1, -1, -1}, {-1, -1, 30, -1}, {30, 30, 30, 30}, {2, 2, 12, 2}};
    for (const RECT& m : margins) {
        HRGN region = CreateRegionFromBitmap(bitmap, KEY_COLOR, 0, &m);
        ASSERT_NE(nullptr, region);
        RECT box;
        GetRgnBox(region, &box);
        EXPECT_GE(box.left, 0);
        EXPECT_LE(box.right, 10);
        EXPECT_TRUE(PtInRegion(region, 0, 0));
        DeleteObject(region);
    }
    DeleteObject(bitmap);
}

TEST(RegionFromBitmap, RowsWithTheSameRunsGiveTheSameRegion)
{
    // Rows alike in bands, with a hole in the middle band: the region must match pixel by pixel.
    HBITMAP bitmap = MakeBitmap(30, 30, [](int x, int y) {
        // Gives four bands of equal rows: 0 and 1 start at x = 2, rows 2 to 9 are whole, 10 to 19
        // have a gap from 12 to 17, and 20 to 29 are whole again. Joining equal rows must stop at
        // each change.
        if (y >= 10 && y < 20 && x >= 12 && x < 18)
            return KEY_PIXEL;
        return (x < 2 && y < 2) ? KEY_PIXEL : kBlue;
    });
    HRGN region = CreateRegionFromBitmap(bitmap, KEY_COLOR, 0, nullptr);
    ASSERT_NE(nullptr, region);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool key = (y >= 10 && y < 20 && x >= 12 && x < 18) || (x < 2 && y < 2);
            EXPECT_EQ(!key, !!PtInRegion(region, x, y)) << x << "," << y;
        }
    DeleteObject(region);
    DeleteObject(bitmap);
}

TEST(RegionFromBitmap, TallPicturesReadInBandsGiveTheRegionPixelByPixel)
{
    // Taller than one band of rows read at a time, with key pixels in every band and border:
    // whatever rows the scan reads or skips, the region follows the pixels.
    const int width = 120, height = 700;
    // The first term puts a key on every eleventh pixel and moves it from row to row: x = 0, 11,
    // 22 in row 0, but 6, 17, 28 in row 1. The second adds a solid block, so some rows also have a
    // long gap.
    auto isKey = [](int x, int y) { return (x * 7 + y * 13) % 11 == 0 || (y >= 300 && y < 420 && x >= 40 && x < 80); };
    HBITMAP bitmap = MakeBitmap(width, height, [&](int x, int y) { return isKey(x, y) ? KEY_PIXEL : kBlue; });
    struct Row { RECT margins; const char* what; } rows[] = {
        {{-1, -1, -1, -1}, "no inner rectangle"},
        {{-1, 5, -1, 6}, "inner rectangle across the width: only the top and bottom rows are read"},
        {{3, 250, 4, 200}, "inner rectangle inside the borders"},
        {{0, 0, 0, 690}, "inner rectangle across the top rows"},
    };
    for (const Row& row : rows) {
        const RECT& m = row.margins;
        const bool hasInner = m.left >= 0 || m.top >= 0 || m.right >= 0 || m.bottom >= 0;
        // Repeats the rule for margins, with -1 taken as 0: {3, 250, 4, 200} gives the area from
        // (3, 250) to (116, 500). Key pixels in it, the solid block among them, are expected to be
        // in the region.
        const RECT inner = {m.left >= 0 ? m.left : 0, m.top >= 0 ? m.top : 0, width - (m.right >= 0 ? m.right : 0),
                            height - (m.bottom >= 0 ? m.bottom : 0)};
        HRGN region = CreateRegionFromBitmap(bitmap, KEY_COLOR, 0, hasInner ? &m : nullptr);
        ASSERT_NE(nullptr, region) << row.what;
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                POINT p = {x, y};
                const bool expected = (hasInner && PtInRect(&inner, p)) || !isKey(x, y);
                // The counter moves only on a mismatch, so all of them are counted but only the
                // first five are printed; a wrong region could otherwise report up to 84,000
                // points.
                if (expected != !!PtInRegion(region, x, y) && wrong++ < 5)
                    ADD_FAILURE() << row.what << ": " << x << "," << y;
            }
        EXPECT_EQ(0, wrong) << row.what;
        DeleteObject(region);
    }
    DeleteObject(bitmap);
}

} // namespace

namespace {

TEST(AlphaPixels, BufferIsBlendedOntoTheTargetAtItsPlace)
{
    HBITMAP target = MakeBitmap(8, 8, [](int, int) { return kWhite; });
    HBITMAP sizeOnly = MakeBitmap(2, 2, [](int, int) { return 0u; });
    // The first two values are the bottom row. Drawn at (3, 4), the buffer covers x 3 and 4, with
    // the opaque row at y = 5 and the fully transparent one at y = 4.
    DWORD buffer[4] = {0xFF0000FF, 0xFF0000FF, 0x00000000, 0x00000000};   // bottom row opaque blue
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    // The bitmap only lends its 2 by 2 size; its black pixels must not show up in the target.
    EXPECT_EQ(1, DrawBitmapWithAlphaBuffer(dc, sizeOnly, buffer, 3, 4));
    EXPECT_EQ(0, DrawBitmapWithAlphaBuffer(dc, sizeOnly, nullptr, 3, 4));
    HBITMAP red = MakeBitmap(2, 1, [](int, int) { return 0xFF0000u; });
    EXPECT_NE(0, DrawBitmapAt(dc, red, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(kBlue, PixelAt(target, 3, 5));    // the buffer's bottom row lands on the lower row
    EXPECT_EQ(kWhite, PixelAt(target, 3, 4));   // alpha 0 leaves the target
    EXPECT_EQ(kWhite, PixelAt(target, 5, 5));
    EXPECT_EQ(0xFF0000u, PixelAt(target, 1, 0));
    EXPECT_EQ(kWhite, PixelAt(target, 2, 0));
    DeleteObject(red);
    DeleteObject(sizeOnly);
    DeleteObject(target);
}

} // namespace
