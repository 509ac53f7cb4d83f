// BMP files of bitmaps: the bytes written, and what a failed write leaves behind.
#include "support/bitmap_file.h"

#include "support/bitmap_helpers.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The file as header, info and pixels read straight from GetDIBits would give it.
std::string ExpectedFile(HBITMAP bitmap, HDC dc)
{
    // BuildBitmapInfo's block belongs to the caller, who releases it with LocalFree. The empty
    // string returned on failure is caught by the first test before it compares anything.
    BITMAPINFO* info = BuildBitmapInfo(bitmap);
    if (!info)
        return "";
    BITMAPINFOHEADER& header = info->bmiHeader;
    std::string pixels(header.biSizeImage, '\0');
    // GetDIBits also fills in the header and, for a picture with a palette, the colour table in
    // info, so both are appended to the text only after this call.
    GetDIBits(dc, bitmap, 0, (UINT)header.biHeight, &pixels[0], info, DIB_RGB_COLORS);
    // Pictures of 24 bits and more get no colour table. For the others a biClrUsed of 0 means a
    // full table: one bit per pixel gives 1 << 1 = 2 entries of 4 bytes, so the pixels start at 14
    // + 40 + 8 = 62.
    const DWORD entries = header.biBitCount >= 24 ? 0 : header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount;
    const DWORD table = entries * sizeof(RGBQUAD);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header) + table;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::string text(reinterpret_cast<const char*>(&file), sizeof(file));
    text.append(reinterpret_cast<const char*>(&header), sizeof(header));
    text.append(reinterpret_cast<const char*>(info->bmiColors), table);
    text += pixels;
    LocalFree(info);
    return text;
}

// One match is enough, so the search is closed after the first. Folders below this one are not
// looked into.
bool HasTempFile(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

int Write(const std::string& path, HBITMAP bitmap, HDC dc)
{
    // LocalFree accepts NULL, so both outcomes share one release. A result of 0 means either that
    // no info could be built or that the write failed.
    BITMAPINFO* info = BuildBitmapInfo(bitmap);
    const int written = info ? WriteBitmapFile(path.c_str(), info, bitmap, dc) : 0;
    LocalFree(info);
    return written;
}

TEST(BitmapFile, FileHoldsTheHeaderAndThePixelsAsGetDIBitsGivesThem)
{
    lvtest::CTempFolder folder;
    HDC screen = GetDC(NULL);
    // A 32-bit picture with every byte of each pixel used, one of odd width in 24 bits (padded
    // rows) and a two-colour one (colour table).
    void* bits = nullptr;
    HBITMAP wide = CreateDib32(37, 21, &bits);
    // The multiplication binds before the XOR: pixel 0 is 0xA5C3E187 and pixel 1 is 0xA4C1E283, so
    // the fourth byte, unused in plain RGB, must survive as well.
    for (int i = 0; i < 37 * 21; i++)
        static_cast<DWORD*>(bits)[i] = 0x01020304u * (DWORD)i ^ 0xA5C3E187u;
    HBITMAP padded = CreateDib24(13, 5, &bits);
    memset(bits, 0x5A, 40 * 5);  // rows of 39 bytes padded to 40
    HBITMAP mono = CreateBitmap(19, 7, 1, 1, NULL);
    HDC paint = CreateCompatibleDC(screen);
    // CreateBitmap was given no bits, so the content is undefined until the whole picture is
    // painted white.
    HGDIOBJ old = SelectObject(paint, mono);
    PatBlt(paint, 0, 0, 19, 7, WHITENESS);
    PatBlt(paint, 3, 2, 9, 3, BLACKNESS);
    // GetDIBits needs a bitmap that is not selected into a device context, so this one is released
    // before it is written or read.
    SelectObject(paint, old);
    DeleteDC(paint);
    struct Case {
        const char* name;
        HBITMAP bitmap;
    } cases[] = {{"wide.bmp", wide}, {"padded.bmp", padded}, {"mono.bmp", mono}};
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.bitmap) << c.name;
        const std::string path = folder.File(c.name);
        ASSERT_EQ(1, Write(path, c.bitmap, screen)) << c.name;
        const std::string expected = ExpectedFile(c.bitmap, screen);
        ASSERT_FALSE(expected.empty()) << c.name;
        EXPECT_TRUE(expected == lvtest::ReadWholeFile(path)) << c.name;
        // Written again over itself, it stays the same.
        ASSERT_EQ(1, Write(path, c.bitmap, screen)) << c.name;
        EXPECT_TRUE(expected == lvtest::ReadWholeFile(path)) << c.name;
        DeleteObject(c.bitmap);
    }
    EXPECT_FALSE(HasTempFile(folder.Path()));
    ReleaseDC(NULL, screen);
}

TEST(BitmapFile, AMissingFolderGivesNothingAndLeavesNoTemporaryFile)
{
    lvtest::CTempFolder folder;
    HDC screen = GetDC(NULL);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(4, 4, &bits);
    ASSERT_NE(nullptr, bitmap);
    // The folder is not created on the way: 0 comes back, and neither it nor a temporary file
    // exists afterwards.
    EXPECT_EQ(0, Write(folder.File("missing\\picture.bmp"), bitmap, screen));
    EXPECT_FALSE(lvtest::FileExists(folder.File("missing")));
    EXPECT_FALSE(HasTempFile(folder.Path()));
    DeleteObject(bitmap);
    ReleaseDC(NULL, screen);
}

// The two answers a caller can give when asked whether the old picture may be replaced.
int Refuse(void*) { return 0; }
// Counts its calls through the pointer handed over with the callback, so the test can tell how
// often it was asked.
int Allow(void* asked)
{
    ++*static_cast<int*>(asked);
    return 1;
}

TEST(BitmapFile, AFileMadeBeforehandIsPutInPlaceOnlyWhenTheCallerAllows)
{
    lvtest::CTempFolder folder;
    HDC screen = GetDC(NULL);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(4, 4, &bits);
    ASSERT_NE(nullptr, bitmap);
    memset(bits, 0x5A, 4 * 4 * 4);
    BITMAPINFO* info = BuildBitmapInfo(bitmap);
    ASSERT_NE(nullptr, info);
    const std::string path = folder.File("picture.bmp");
    int asked = 0;
    struct {
        int (*mayReplace)(void*);
        bool goodInfo;
        int written;
        bool replaced;
    } cases[] = {
        {Refuse, true, 0, false},   // the old picture stays
        {Allow, true, 1, true},     // asked once, then replaced
        {nullptr, true, 1, true},   // nothing to ask
        {Allow, false, 0, false},   // nothing written: the file made beforehand still goes
    };
    for (const auto& c : cases) {
        const std::string old = "the old picture";
        folder.Write("picture.bmp", old);
        char temp[MAX_PATH] = "";
        // Made anew for each case, because the write uses it up: the test itself neither closes
        // the handle nor deletes the file, and still expects no .tmp file after every case, failed
        // ones included.
        HANDLE made = CreateBitmapTempFile(path.c_str(), temp, sizeof(temp));
        ASSERT_NE(INVALID_HANDLE_VALUE, made);
        const CBitmapFileWrite how = {made, temp, c.mayReplace, &asked};
        // A copy with a header size of 0 makes the write fail before the caller is asked, which is
        // why the last case expects a count of 0 despite Allow.
        BITMAPINFO bad = *info;
        bad.bmiHeader.biSize = 0;
        // The callback's argument points at this counter, so it has to be cleared before each
        // write.
        asked = 0;
        EXPECT_EQ(c.written, WriteBitmapFile(path.c_str(), c.goodInfo ? info : &bad, bitmap, screen, how));
        EXPECT_EQ(c.replaced ? ExpectedFile(bitmap, screen) : old, lvtest::ReadWholeFile(path));
        EXPECT_EQ(c.mayReplace == Allow && c.goodInfo ? 1 : 0, asked);
        EXPECT_FALSE(HasTempFile(folder.Path()));
    }
    LocalFree(info);
    DeleteObject(bitmap);
    ReleaseDC(NULL, screen);
}

} // namespace
