/*
 * Checks image reading and font making by calling the real functions on fixture files and then
 * asking GDI what came back. Each image test builds a path, loads, compares the object's size,
 * bits or pixel pointer, and deletes the handle itself. Out pointers often start at the non-null
 * value 1, so a call that leaves them unwritten is told apart from one that sets them to null.
 * Refused input has to yield null or 0, and the pipe test at the end would hang, not fail, if a
 * reader opened the pipe and waited for data.
 */
#include "skin/skin_images.h"

#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the path by value, so a `.c_str()` taken from it lasts just to the end of the full
// expression that contains the call.
std::string Image(const char* name)
{
    return lvtest::FixturePath((std::string("skins\\images\\") + name).c_str());
}

TEST(SkinImages, TgaPixelsArePremultipliedAndOwnedByTheBitmap)
{
    // The bytes stand in memory order: blue, green, red, alpha. Premultiplied colour cannot exceed
    // its alpha, so 100, 50 and 25 all lie below 128; a straight value of 200 at alpha 128, for
    // instance, becomes 200 * 128 / 255 = 100.
    struct Row { const char* file; BYTE b, g, r, a; } rows[] = {
        {"alpha.tga", 100, 50, 25, 128},
        {"alpha_id.tga", 100, 50, 25, 128},   // the image ID field is skipped
    };
    for (const Row& row : rows) {
        void* pixels = (void*)1;
        HBITMAP bitmap = ReadTgaFile(Image(row.file).c_str(), &pixels);
        ASSERT_NE(nullptr, bitmap) << row.file;
        ASSERT_NE(nullptr, pixels);
        const BYTE* p = (const BYTE*)pixels;
        EXPECT_EQ(row.b, p[0]);
        EXPECT_EQ(row.g, p[1]);
        EXPECT_EQ(row.r, p[2]);
        EXPECT_EQ(row.a, p[3]);
        DIBSECTION dib;
        // GetObjectA fills a whole DIBSECTION just for a bitmap made as a DIB section; an ordinary
        // bitmap would return the smaller size of a BITMAP.
        ASSERT_EQ((int)sizeof(dib), GetObjectA(bitmap, sizeof(dib), &dib));
        // The pixel pointer is the section's own memory, so DeleteObject frees it too and the
        // pointer must not be read or freed afterwards.
        EXPECT_EQ(pixels, dib.dsBm.bmBits);
        EXPECT_EQ(32, dib.dsBm.bmBitsPixel);
        EXPECT_GT(dib.dsBmih.biHeight, 0);   // bottom-up
        DeleteObject(bitmap);
    }
    void* pixels = nullptr;
    HBITMAP bitmap = ReadTgaFile(Image("alpha.tga").c_str(), &pixels);
    // Four bytes per pixel put the second pixel at offset 4.
    const BYTE* white = (const BYTE*)pixels + 4;
    EXPECT_EQ(255, white[0]);
    EXPECT_EQ(255, white[3]);
    DeleteObject(bitmap);
}

TEST(SkinImages, DamagedOrUnsupportedFilesGiveNoImage)
{
    const char* files[] = {"topleft.tga", "rgb24.tga", "truncated.tga", "huge.tga", "header_only.tga",
                           "missing.tga", "garbage.bmp"};
    for (const char* file : files) {
        // Failure has to clear the caller's pointer as well as return null, hence the non-null
        // start value.
        void* pixels = (void*)1;
        EXPECT_EQ(nullptr, ReadTgaFile(Image(file).c_str(), &pixels)) << file;
        EXPECT_EQ(nullptr, pixels) << file;
    }
    const char* bitmaps[] = {"huge.bmp",        "truncated.bmp",   "badoffset.bmp", "notable8.bmp",
                             "zerooffset8.bmp", "rle8_nosize.bmp", "garbage.bmp",   "missing.bmp"};
    for (const char* file : bitmaps) {
        EXPECT_EQ(0, IsBitmapFileSound(Image(file).c_str())) << file;
        void* pixels = (void*)1;
        EXPECT_EQ(nullptr, LoadSkinImage(GetModuleHandleA(nullptr), Image(file).c_str(), &pixels, 0)) << file;
        EXPECT_EQ(nullptr, pixels);
    }
    EXPECT_EQ(1, IsBitmapFileSound(Image("blue16.bmp").c_str()));
    EXPECT_EQ(nullptr, ReadTgaFile(nullptr, nullptr));
    EXPECT_EQ(nullptr, LoadSkinImage(nullptr, nullptr, nullptr, 0));
}

TEST(SkinImages, BmpNamesFallBackToTgaFilesBesideThem)
{
    struct Row { const char* name; bool withPixels; int width; } rows[] = {
        {"blue16.bmp", false, 16},
        {"blue16.bmp", true, 16},
        {"fallback.bmp", true, 3},       // no such BMP: fallback.tga
        {"FALLBACK.BMP", true, 3},       // lower-cased before the search
        {"fallback.bmp", false, 0},      // a TGA needs the pixel pointer
        {"old.bmp.old", true, 4},        // cut after the first ".bmp"
        {"alpha.tga", true, 2},
        {"alpha.tga", false, 0},
        {"blue16.gif", true, 0},
    };
    for (const Row& row : rows) {
        void* pixels = (void*)1;
        HBITMAP bitmap = LoadSkinImage(GetModuleHandleA(nullptr), Image(row.name).c_str(), row.withPixels ? &pixels : nullptr, 0);
        if (!row.width) {
            EXPECT_EQ(nullptr, bitmap) << row.name;
            continue;
        }
        ASSERT_NE(nullptr, bitmap) << row.name;
        BITMAP bm;
        GetObjectA(bitmap, sizeof(bm), &bm);
        EXPECT_EQ(row.width, bm.bmWidth) << row.name;
        // Works because the one BMP that loads here is 16 wide and no TGA row is; a new row of
        // width 16 must keep to that.
        bool isTga = row.width != 16;
        if (row.withPixels) {
            // A BMP has to set the pointer to null even though it came in as 1, since callers tell
            // the two kinds of image apart by it.
            EXPECT_EQ(isTga, pixels != nullptr) << row.name;
        }
        DeleteObject(bitmap);
    }
    EXPECT_EQ(1, IsTgaPath("C:\\a\\B.TGA"));
    EXPECT_EQ(0, IsTgaPath("C:\\a.tga\\b.bmp"));
    EXPECT_EQ(0, IsTgaPath(nullptr));
}

TEST(SkinFonts, PointAndSkinFontsTakeTheirSizesAndAttributes)
{
    HDC screen = GetWindowDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    // Bits 1 and 2 ask for bold and italic. Bit 16 turns smoothing off, and bit 64 wins over 32:
    // both together give antialiased quality, while 32 without 64 gives proof quality. A negative
    // height passes through unchanged.
    struct Row { int height; int attributes; LONG expectedHeight; BYTE quality; } rows[] = {
        {-14, 0, -14, DEFAULT_QUALITY},
        {100, 16, -(LONG)((100 * dpi / 72) / 10.0f + 0.5f), NONANTIALIASED_QUALITY},
        {100, 64 | 32, -(LONG)((100 * dpi / 72) / 10.0f + 0.5f), ANTIALIASED_QUALITY},
        {100, 1 | 2 | 32, -(LONG)((100 * dpi / 72) / 10.0f + 0.5f), PROOF_QUALITY},
    };
    for (const Row& row : rows) {
        HFONT font = CreatePointFontDefault(screen, "Tahoma", row.height, 0, row.attributes, 1);
        ASSERT_NE(nullptr, font);
        LOGFONTA lf;
        GetObjectA(font, sizeof(lf), &lf);
        EXPECT_EQ(row.expectedHeight, lf.lfHeight) << row.height;
        EXPECT_EQ(row.quality, lf.lfQuality);
        EXPECT_EQ((row.attributes & 1) ? 700 : 0, lf.lfWeight);
        EXPECT_EQ((row.attributes & 2) ? 1 : 0, lf.lfItalic);
        EXPECT_STREQ("Tahoma", lf.lfFaceName);
        DeleteObject(font);
    }
    // At 96 dpi the formula gives 100 * 96 / 72 = 133 in whole numbers, then 13.3 + 0.5 = 13.8,
    // cut to 13 and negated. The fixed number guards against the table repeating a mistake of the
    // code.
    if (dpi == 96) {
        HFONT font = CreatePointFontDefault(screen, "Tahoma", 100, 0, 0, 1);
        LOGFONTA lf;
        GetObjectA(font, sizeof(lf), &lf);
        EXPECT_EQ(-13, lf.lfHeight);
        DeleteObject(font);
    }
    // The DC has to outlive the last font made from it, so it is released after both groups of
    // checks.
    ReleaseDC(nullptr, screen);

    HFONT font = CreateSkinFont("Tahoma", -20, 300, 1 | 4 | 8);
    LOGFONTA lf;
    GetObjectA(font, sizeof(lf), &lf);
    EXPECT_EQ(-20, lf.lfHeight);
    EXPECT_EQ(300, lf.lfWeight);   // the weight decides, not the bold bit
    EXPECT_EQ(1, lf.lfUnderline);
    EXPECT_EQ(1, lf.lfStrikeOut);
    EXPECT_EQ(0, lf.lfItalic);
    DeleteObject(font);
    EXPECT_EQ(nullptr, CreatePointFontDefault(nullptr, "Tahoma", 100, 0, 0, 1));
}

} // namespace

namespace {

TEST(SkinImages, DevicesAndPipesAreNeverRead)
{
    // A pipe whose server never writes: reading it would wait for ever.
    const char* pipeName = "\\\\.\\pipe\\lunavex_skin_images_test";
    // Each check connects to its own instance of the pipe.
    HANDLE servers[3];
    for (HANDLE& server : servers) {
        server = CreateNamedPipeA(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 4, 0, 0, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, server);
    }
    void* pixels = nullptr;
    EXPECT_EQ(1, IsDevicePath(pipeName));
    EXPECT_EQ(nullptr, ReadTgaFile(pipeName, &pixels));
    EXPECT_EQ(0, IsBitmapFileSound(pipeName));
    // The instances stay open until the three checks are done, because the pipe name exists just
    // as long as an instance of it does.
    for (HANDLE server : servers)
        CloseHandle(server);
    // A device name counts even behind a folder, so the path is judged by its last part. An
    // ordinary file, present or missing, must still give 0.
    std::string nul = Image("NUL");
    EXPECT_EQ(1, IsDevicePath(nul.c_str()));
    EXPECT_EQ(nullptr, LoadSkinImage(nullptr, nul.c_str(), &pixels, 0));
    EXPECT_EQ(0, IsDevicePath(Image("blue16.bmp").c_str()));
    EXPECT_EQ(0, IsDevicePath(Image("missing.bmp").c_str()));
}

} // namespace
