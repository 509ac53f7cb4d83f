// The shared bold Verdana: made once, bold, twelve points at the screen's resolution.
#include <gtest/gtest.h>

#include <windows.h>

#include "skin/skin_images.h"

TEST(VerdanaBoldFont, IsOneSharedTwelvePointBoldFont)
{
    HFONT font = GetVerdanaBoldFont();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(font, GetVerdanaBoldFont());
    LOGFONTA info = {};
    ASSERT_TRUE(GetObjectA(font, sizeof(info), &info));
    EXPECT_EQ(FW_BOLD, info.lfWeight);
    HDC screen = GetDC(NULL);
    const int expected = MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(NULL, screen);
    EXPECT_NEAR(expected, -info.lfHeight, 1);
    EXPECT_STREQ("Verdana Bold", info.lfFaceName);
}
