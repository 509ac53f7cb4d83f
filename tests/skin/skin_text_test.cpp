// Skin text and icons: where the text lands (offsets, vertical centring, tab split, header
// font parts), the cut report, the state's effect and the option that turns it off.
#include <gtest/gtest.h>

#include "paint_canvas.h"

#include "skin/skin_painter.h"
#include "state/global_options.h"

#include <cstring>

using lvtest::CPaintCanvas;
using lvtest::CTestSkin;
using lvtest::MakeDib;

namespace {

constexpr DWORD WHITE = 0xFFFFFF;
// A COLORREF keeps red in its low byte, while a 32-bit DIB pixel keeps it in the third. RGB(255,
// 0, 0) is therefore 0x0000FF as a COLORREF but 0xFF0000 when read from the canvas.
constexpr DWORD TEXT = 0xFF0000;    // state text colour RGB(255, 0, 0) as a pixel
constexpr DWORD HEADER = 0x0000FF;  // header font colour RGB(0, 0, 255)
constexpr DWORD GLOW = 0x00FF00;    // effect colour RGB(0, 255, 0)

// Prepares state 6 with distinct text, disabled and effect colours on a white canvas, so that a
// test can tell from a pixel's colour which step painted it.
class SkinText : public ::testing::Test {
protected:
    SkinText() : canvas(200, 40, WHITE)
    {
        font = lvtest::MakeCrispFont(16);
        skin.Own(font);
        SelectObject(canvas.DC(), font);
        SKINSTATE& s = skin.State(6);
        s.Present = 1;
        s.TextColor = RGB(255, 0, 0);
        s.DisabledTextColor = RGB(128, 128, 128);
        s.EffectColor = RGB(0, 255, 0);
        // The option is global to the process. It is saved here and put back in the destructor, so
        // a test that changes it does not affect the next one.
        savedGlowOption = GlobalOptions.bDisableGlow;
        GlobalOptions.bDisableGlow = 0;
    }
    ~SkinText() override
    {
        GlobalOptions.bDisableGlow = savedGlowOption;
        // The destructor body runs before the members are destroyed, so the font leaves the DC
        // while both still exist.
        SelectObject(canvas.DC(), GetStockObject(SYSTEM_FONT));
    }
    // The rectangle is taken by value, so whatever the painter writes into it, as when measuring,
    // does not reach the caller.
    int Draw(const char* text, RECT rect, UINT format, int textHeight = 0, int textWidth = 0, int* cut = nullptr,
             int split = 0)
    {
        return DrawSkinItemText(skin.Data(), canvas.DC(), text, &rect, format, 6, 0, 0, 0, 0, 0, 0, textHeight,
                                textWidth, split, cut);
    }
    // Measures with the font now selected in the canvas, so expected positions follow the real
    // font and not fixed numbers.
    SIZE Measure(const char* text)
    {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(canvas.DC(), text, (int)strlen(text), &size);
        return size;
    }
    // Nothing switches the effect off again within a test, so each later draw of state 6 has it
    // too, unless the global option disables it.
    void TurnGlowOn(int blur)
    {
        skin.State(6).Effect = 1;
        skin.State(6).IntensityText = 200;
        skin.State(6).BlurText = blur;
    }
    int CountOf(DWORD color)
    {
        return canvas.Count([color](int, int, DWORD c) { return c == color; });
    }

    CTestSkin skin;
    CPaintCanvas canvas;
    HFONT font;
    int savedGlowOption;
};

TEST_F(SkinText, VerticalCentringDrawsIntoTheMiddleBand)
{
    RECT rect = {10, 5, 190, 35};
    ASSERT_EQ(1, Draw("Hello", rect, DT_SINGLELINE | DT_VCENTER, 12));
    RECT ink = canvas.Bounds([](DWORD c) { return c == TEXT; });
    ASSERT_GT(ink.bottom, ink.top);
    // A band of 12 with 9 rows above and below it.
    EXPECT_GE(ink.top, 5 + 9);
    EXPECT_LE(ink.bottom, 35 - 9);
    // Glyphs need not touch the top of their line, so the ink may start up to 4 rows below the
    // band's upper edge.
    EXPECT_LE(ink.top, 5 + 9 + 4);
}

TEST_F(SkinText, OffsetsAndRightClipMoveTheText)
{
    skin.State(6).TextOffset = {7, 3};
    RECT rect = {10, 0, 190, 40};
    // With right alignment the text ends at the clipped edge, 190 - 20 = 170. The offsets 5 and 7
    // must not push it beyond that.
    ASSERT_EQ(1, DrawSkinText(skin.Data(), canvas.DC(), "Hello world", &rect, DT_SINGLELINE | DT_RIGHT, 6, 5, 0, 20,
                              0, 0, 0, 0, 0, 0, nullptr));
    RECT ink = canvas.Bounds([](DWORD c) { return c == TEXT; });
    EXPECT_LE(ink.right, 190 - 20);
    EXPECT_GE(ink.right, 190 - 20 - 6);
    EXPECT_GE(ink.top, 3);
    canvas.Fill(WHITE);
    // This time the text is drawn disabled, hence the search for grey below. Its left edge adds up
    // as 10 + 5 + 7 = 22, with 3 pixels of slack for the first glyph's own margin.
    ASSERT_EQ(1, DrawSkinText(skin.Data(), canvas.DC(), "Hello", &rect, DT_SINGLELINE, 6, 5, 0, 0, 0, 1, 0, 0, 0, 0,
                              nullptr));
    ink = canvas.Bounds([](DWORD c) { return c == 0x808080; });
    EXPECT_GE(ink.left, 10 + 5 + 7);
    EXPECT_LE(ink.left, 10 + 5 + 7 + 3);
}

TEST_F(SkinText, TabPutsTheSecondPartRightAlignedInsideTheEdge)
{
    // The second pass turns the effect on with no blur. The two parts must land in the same places
    // either way.
    for (int glow = 0; glow < 2; ++glow) {
        canvas.Fill(WHITE);
        if (glow)
            TurnGlowOn(0);
        RECT rect = {10, 5, 190, 35};
        ASSERT_EQ(1, Draw("Open\tCtrl+O", rect, DT_SINGLELINE | DT_VCENTER, Measure("O").cy));
        RECT ink = canvas.Bounds([](DWORD c) { return c == TEXT; });
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.left, 13);
        EXPECT_LE(ink.right, 190 - 10);
        EXPECT_GE(ink.right, 190 - 10 - 3);
        // An empty strip in the middle shows that the parts were placed separately and not drawn
        // as one run.
        EXPECT_EQ(0, canvas.Count([](int x, int, DWORD c) { return x >= 95 && x < 105 && c != WHITE; }));
    }
}

TEST_F(SkinText, CutFlagReportsAnEllipsisAndTheTextStaysAsItWas)
{
    const char original[] = "A rather long menu title";
    // DT_MODIFYSTRING lets DrawText write the ellipsis into its buffer. The test passes writable
    // memory, so a painter that worked on the caller's text would be caught by the comparison and
    // not by an access fault.
    char text[sizeof(original)];
    memcpy(text, original, sizeof(original));
    const int width = Measure(original).cx;
    // Half the measured width forces an ellipsis; two pixels more than the full width leaves room
    // for everything.
    struct { int width; int expected; } rows[] = {{width / 2, 1}, {width + 2, 0}};
    for (const auto& r : rows) {
        int cut = 0;
        RECT rect = {0, 0, r.width, 20};
        ASSERT_EQ(1, Draw(text, rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, 0, 0, &cut));
        EXPECT_EQ(r.expected, cut) << r.width;
        EXPECT_STREQ(original, text);
    }
    // Also with the effect, where the shadow code draws the copy.
    TurnGlowOn(1);
    int cut = 0;
    RECT rect = {0, 0, 40, 20};
    ASSERT_EQ(1, Draw(text, rect, DT_SINGLELINE | DT_END_ELLIPSIS, 0, Measure(text).cx, &cut));
    EXPECT_EQ(1, cut);
    EXPECT_STREQ(original, text);
}

TEST_F(SkinText, GlowIsDrawnNarrowedToTheTextAndTurnedOffByTheOption)
{
    TurnGlowOn(2);
    const char* text = "Hi";
    SIZE size = Measure(text);
    RECT rect = {10, 5, 190, 35};
    ASSERT_EQ(1, Draw(text, rect, DT_SINGLELINE | DT_VCENTER, size.cy, size.cx));
    // The crisp font is expected to give pure text pixels, so any third colour must come from the
    // effect.
    EXPECT_GT(canvas.Count([](int, int, DWORD c) { return c != WHITE && c != TEXT; }), 0);
    // Canvas: text width plus 10, plus the margin of blur 2.
    int limit = 10 + size.cx + 10 + 6;
    EXPECT_EQ(0, canvas.Count([limit](int x, int, DWORD c) { return x >= limit && c != WHITE; }));

    canvas.Fill(WHITE);
    // With the option set the state still asks for the effect, but the canvas may hold nothing
    // except background and text.
    GlobalOptions.bDisableGlow = 1;
    ASSERT_EQ(1, Draw(text, rect, DT_SINGLELINE | DT_VCENTER, size.cy, size.cx));
    EXPECT_GT(CountOf(TEXT), 0);
    EXPECT_EQ(0, canvas.Count([](int, int, DWORD c) { return c != WHITE && c != TEXT; }));
}

TEST_F(SkinText, HeaderFontPartsSitBesideTheRest)
{
    HFONT header = lvtest::MakeCrispFont(16);
    skin.Own(header);
    skin.Data()->TaskbarGroupHeaderFont = {1, header, 12, 0, RGB(0, 0, 255)};
    // A positive split puts that many leading characters in the header font, a negative one that
    // many trailing characters. For ten letters, 4 gives ABCD and -4 gives GHIJ.
    struct { int split; bool headerFirst; } rows[] = {{4, true}, {-4, false}};
    for (const auto& r : rows) {
        canvas.Fill(WHITE);
        RECT rect = {10, 5, 190, 35};
        // The results of the two parts are added, so success is 2 here, and 1 when a single part
        // is drawn.
        EXPECT_EQ(2, Draw("ABCDEFGHIJ", rect, DT_SINGLELINE, 0, 0, nullptr, r.split));
        RECT normal = canvas.Bounds([](DWORD c) { return c == TEXT; });
        RECT head = canvas.Bounds([](DWORD c) { return c == HEADER; });
        ASSERT_GT(normal.right, normal.left) << r.split;
        ASSERT_GT(head.right, head.left) << r.split;
        if (r.headerFirst) {
            EXPECT_LE(head.right, normal.left);
            // Both fonts are made with the same size, so measuring with the item font also
            // predicts the width of the header part.
            EXPECT_NEAR(10 + Measure("ABCD").cx, normal.left, 3);
        } else {
            EXPECT_LE(normal.right, head.left);
            EXPECT_NEAR(10 + Measure("ABCDEF").cx, head.left, 3);
        }
    }
    // A split longer than the text draws it all in the header font.
    canvas.Fill(WHITE);
    RECT rect = {10, 5, 190, 35};
    EXPECT_EQ(1, Draw("ABC", rect, DT_SINGLELINE, 0, 0, nullptr, -10));
    EXPECT_EQ(0, CountOf(TEXT));
    EXPECT_GT(CountOf(HEADER), 0);

    // Measuring: the second part's rectangle widened by the first part's width.
    RECT calc = {0, 0, 0, 10000};
    int height = DrawSkinItemText(skin.Data(), canvas.DC(), "ABCDEFGHIJ", &calc, DT_CALCRECT | DT_SINGLELINE, 6, 0, 0,
                                  0, 0, 0, 0, 0, 0, 4, nullptr);
    // The heights are added like the other results, so a single line reports twice its height,
    // while the widths add up to the real extent.
    EXPECT_EQ(2 * Measure("A").cy, height);
    EXPECT_EQ(Measure("ABCD").cx + Measure("EFGHIJ").cx, calc.right - calc.left);
}

TEST_F(SkinText, MeasuringReturnsTheHeightAndBadArgumentsZero)
{
    RECT calc = {0, 0, 0, 10000};
    EXPECT_EQ(Measure("Menu").cy, Draw("Menu", calc, DT_CALCRECT | DT_SINGLELINE));
    RECT rect = {0, 0, 10, 10};
    EXPECT_EQ(0, DrawSkinText(nullptr, canvas.DC(), "x", &rect, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
    EXPECT_EQ(0, DrawSkinText(skin.Data(), canvas.DC(), nullptr, &rect, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
    EXPECT_EQ(0, DrawSkinText(skin.Data(), canvas.DC(), "x", &rect, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
    // The flag starts at 1 to prove that it is cleared even when the call fails.
    int cut = 1;
    EXPECT_EQ(0, DrawSkinItemText(skin.Data(), nullptr, "x", &rect, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, &cut));
    EXPECT_EQ(0, cut);
}

TEST_F(SkinText, IconSitsAtItsOffsetWithTheStateEffectUnlessTurnedOff)
{
    // A 16 x 16 icon, opaque blue everywhere.
    HBITMAP color = MakeDib(16, 16, [](int, int) { return 0x000000FFu; });
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    // CreateBitmap without data leaves the mask's contents undefined. Black, or zero, bits mark
    // the icon as opaque, and the mask must leave the DC before it is used to build the icon.
    PatBlt(dc, 0, 0, 16, 16, BLACKNESS);
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these handles are no longer needed.
    DeleteObject(color);
    DeleteObject(mask);
    ASSERT_NE(nullptr, icon);

    SKINSTATE& s = skin.State(6);
    s.IconOffset = {2, 1};
    s.Effect = 1;
    s.IntensityIcons = 100;
    // The shadow is shifted by 3 pixels both ways, so part of it sticks out from behind the opaque
    // icon and can be counted.
    s.IconShadowOffset = {3, 3};
    for (int disabled = 0; disabled < 2; ++disabled) {
        GlobalOptions.bDisableGlow = disabled;
        canvas.Fill(WHITE);
        RECT rect = {0, 0, 60, 40};
        ASSERT_EQ(1, DrawSkinIcon(skin.Data(), canvas.DC(), icon, &rect, 10, 10, 6, 16, 0, nullptr, 0));
        RECT ink = canvas.Bounds([](DWORD c) { return c == 0x0000FF; });
        // The position is the given point plus the icon offset: 10 + 2 = 12 and 10 + 1 = 11. The
        // right edge is 12 + 16 = 28, so the effect must not move or resize the icon.
        EXPECT_EQ(12, ink.left);
        EXPECT_EQ(11, ink.top);
        EXPECT_EQ(28, ink.right);
        int shadow = canvas.Count([](int, int, DWORD c) { return c != WHITE && c != 0x0000FF; });
        if (disabled)
            EXPECT_EQ(0, shadow);
        else
            EXPECT_GT(shadow, 0);
    }
    // Without an icon the image-list image is drawn at the same place, never with an effect.
    GlobalOptions.bDisableGlow = 0;
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    ASSERT_NE(-1, ImageList_AddIcon(list, icon));
    canvas.Fill(WHITE);
    RECT rect = {0, 0, 60, 40};
    ASSERT_EQ(1, DrawSkinIcon(skin.Data(), canvas.DC(), nullptr, &rect, 10, 10, 6, 16, 0, list, 0));
    RECT listInk = canvas.Bounds([](DWORD c) { return c == 0x0000FF; });
    EXPECT_EQ(12, listInk.left);
    EXPECT_EQ(11, listInk.top);
    EXPECT_EQ(0, canvas.Count([](int, int, DWORD c) { return c != WHITE && c != 0x0000FF; }));
    ImageList_Destroy(list);
    // An unknown state and a missing rectangle are both refused with 0.
    EXPECT_EQ(0, DrawSkinIcon(skin.Data(), canvas.DC(), icon, &rect, 0, 0, 99, 16, 0, nullptr, 0));
    EXPECT_EQ(0, DrawSkinIcon(skin.Data(), canvas.DC(), icon, nullptr, 0, 0, 6, 16, 0, nullptr, 0));
    DestroyIcon(icon);
}

} // namespace
