// Skins loaded from files and painted: colour-keyed BMP states and TGA states with alpha.
#include "paint_canvas.h"
#include "skin_test_support.h"

#include "skin/skin_painter.h"

namespace {

using lvtest::CPaintCanvas;

constexpr DWORD SENTINEL = 0x123456;

class SkinPainterFiles : public skintest::SkinTest {};

TEST_F(SkinPainterFiles, LoadedKeyedAndAlphaStatesPaintAsTheirFilesSay)
{
    SKINDATA* skin = LoadText("[General]\r\nSkinName=Paint\r\n"
                              "[NormalItemSkin]\r\nhBitmap=images\\keyed16.bmp\r\n"
                              "[MouseoverItemSkin]\r\nhBitmap=images\\alpha.tga\r\nLeftWidth=1\r\nRightWidth=1\r\n");
    ASSERT_NE(nullptr, skin);
    ASSERT_TRUE(skin->States[SKINSTATE_NORMAL].ColorKeyed);
    ASSERT_NE(nullptr, skin->States[SKINSTATE_MOUSEOVER].AlphaPixels);

    CPaintCanvas keyed(20, 20, SENTINEL);
    RECT rect = {2, 2, 18, 18};
    ASSERT_EQ(1, DrawSkinState(skin, keyed.DC(), &rect, SKINSTATE_NORMAL, 0));
    EXPECT_EQ(SENTINEL, keyed.At(2, 2));  // the key pixel
    EXPECT_EQ(0x0000FFu, keyed.At(3, 2));
    EXPECT_EQ(0x0000FFu, keyed.At(17, 17));
    EXPECT_EQ(SENTINEL, keyed.At(18, 18));

    // The right pixel of the TGA is opaque white; the left one half transparent.
    CPaintCanvas alpha(10, 4, SENTINEL);
    RECT whole = {0, 0, 10, 4};
    ASSERT_EQ(1, DrawSkinState(skin, alpha.DC(), &whole, SKINSTATE_MOUSEOVER, 0));
    EXPECT_EQ(0xFFFFFFu, alpha.At(9, 0));
    EXPECT_EQ(0xFFFFFFu, alpha.At(9, 3));
    EXPECT_NE(SENTINEL, alpha.At(0, 0));
    EXPECT_EQ(SENTINEL, alpha.At(5, 2));  // no centre: the image has none between its borders
    ReleaseSkin(skin);
}

} // namespace
