// Preview pictures: the captured region, the file written, and what a failure keeps.
#include "themes/theme_screenshot.h"

#include "bar/bar_file_seams.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "state/global_state.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"
#include "themes/theme_hookups.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using lvtest::CTempFolder;
using lvtest::ReadWholeFile;

namespace {

// One row: the bar's rectangle, the step and the region expected from them. As usual for RECT,
// right and bottom lie just outside the area.
struct ShotRectCase {
    const char* what;
    RECT in;
    int step;
    RECT want;
};

TEST(ThemeScreenshotRegion, AdjustShotRectFollowsTheStepRules)
{
    // The limits for the rows that must be moved back: no region may pass 1024 on the right or 768
    // at the bottom.
    const SIZE screen = {1024, 768};
    // Step 0 fits a 4:3 box around the bar. The 90 x 300 bar needs a width of 400 around x = 512,
    // which gives 312 to 712. The 400 x 30 bar needs a height of 300 around y = 115, which would
    // be -35 to 265, and the top is then raised to 0 while the bottom stays. Steps 1, 2 and 3 take
    // 100 x 75, 200 x 150 and 300 x 225. Step 3 around (510, 410) starts at 510 - 150 = 360 and
    // 410 - 112 = 298.
    const ShotRectCase cases[] = {
        {"tall bar widened to 4:3 around its centre", {467, 234, 557, 534}, 0, {312, 234, 712, 534}},
        {"wide bar made 4:3 by width, raised to the top", {100, 100, 500, 130}, 0, {100, 0, 500, 265}},
        {"4:3 box past the right edge moved back", {1000, 10, 1020, 40}, 0, {984, 10, 1024, 40}},
        {"tall bar: automatic is step 0", {467, 234, 557, 534}, SHOT_STEP_AUTOMATIC, {312, 234, 712, 534}},
        {"1024 x 30 at the corner: automatic is step 2", {0, 0, 1024, 30}, SHOT_STEP_AUTOMATIC, {0, 0, 200, 150}},
        {"600 x 20: automatic is step 1, left kept", {50, 300, 650, 320}, SHOT_STEP_AUTOMATIC, {50, 273, 150, 348}},
        {"small bar near the far corner moved inside", {1000, 740, 1050, 790}, 1, {924, 693, 1024, 768}},
        {"step 3 grows around the bar", {500, 400, 520, 420}, 3, {360, 298, 660, 523}},
    };
    for (const ShotRectCase& c : cases) {
        // A copy, because the function changes the rectangle in place.
        RECT r = c.in;
        AdjustShotRect(&r, c.step, screen);
        RECT want = c.want;
        EXPECT_TRUE(EqualRect(&r, &want)) << c.what << ": " << r.left << "," << r.top << "," << r.right << ","
                                          << r.bottom;
    }
}

// These three answer at once, so that no name dialog or message box can hold up a test.
int NoBarName(CVarnelMenuObject*, char*, size_t) { return 0; }
int SilentBarMessage(HWND, const char*, const char*, UINT) { return IDOK; }
int SilentThemeMessage(HWND, const char*, const char*, UINT) { return IDNO; }

// Builds the path from the folder of the running test program, so it does not depend on the
// current directory. The Skins folder must lie beside the program.
std::string SlateSkinPath()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    return std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
}

// Returns the pixel as 0xRRGGBB, with y counted from the top. It does no range check: x must be 0
// to 99, y 0 to 74, and the data a full 30054 bytes.
DWORD PreviewPixel(const std::string& data, int x, int y)
{
    const unsigned char* d = reinterpret_cast<const unsigned char*>(data.data());
    // Skips the 54 header bytes. Rows are stored from the bottom up at 4 bytes a pixel, so (50, 3)
    // lies in stored row 71, at 54 + (7100 + 50) * 4 = 28654.
    const unsigned char* p = d + 54 + ((75 - 1 - y) * 100 + x) * 4;
    // The bytes are stored as blue, green and red. The fourth is left out, so it cannot affect a
    // comparison.
    return (DWORD)p[2] << 16 | (DWORD)p[1] << 8 | p[0];
}

class ThemeScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_barSeams = g_BarFileSeams;
        g_BarFileSeams.AskSaveName = NoBarName;
        g_BarFileSeams.ShowMessage = SilentBarMessage;
        g_ThemeSeams.ShowMessage = SilentThemeMessage;
        ResetThemeState();
    }
    void TearDown() override
    {
        // The theme is closed while the silent fakes still answer, and the real functions come
        // back afterwards.
        CloseThemeWithoutSaving();
        ResetThemeSeams();
        g_BarFileSeams = m_barSeams;
    }
    // A theme of one shown 160 x 30 bar at (100, 100) with the sample skin.
    CVarnelMenuObject* LoadOneBarTheme()
    {
        m_folder.Write("quick.lvbar", "[Object]\r\nTitle=Quick\r\nShowTitle=0\r\nLastPos.x=100\r\nLastPos.y=100\r\n"
                                      "LastSize.cx=160\r\nLastSize.cy=30\r\nDisplayVertically=0\r\n"
                                      "[Section1]\r\nTitle=Main\r\nItem1.Title=One\r\nItem2.Title=Two\r\n");
        std::string theme = m_folder.Write("Shot.lvtheme", "[Theme Info]\r\nName=Shot\r\nLVVersion=200\r\n"
                                                           "AutoSaveOption=2\r\nScreenshotType=0\r\n"
                                                           "[OpenBars]\r\nBar1=quick.lvbar\r\nSkinForBar1=" +
                                                               SlateSkinPath() + "\r\n");
        // Returns null when the theme does not load or the bar is not found, so each test asserts
        // the result before using it.
        if (LoadThemeFile(theme.c_str(), 0) != 1)
            return nullptr;
        for (HWND w = GetNextBarWindow(NULL); w; w = GetNextBarWindow(w)) {
            CVarnelMenuObject* bar = GetBarFromWindow(w);
            if (bar && !strcmp(bar->Title, "Quick")) {
                // The picture shows what is on the screen, so the bar must be visible before a
                // test captures it. The short wait after this gives it time to paint.
                lvtest::PumpUntil([&] { return IsWindowVisible(bar->Window) != FALSE; });
                lvtest::PumpFor(50);
                return bar;
            }
        }
        return nullptr;
    }

    lvtest::CBarTestOwner m_ownerWindow;
    BarFileSeams m_barSeams;
    CTempFolder m_folder;
};

} // namespace

TEST_F(ThemeScreenshot, ThemePreviewIsA100By75BitmapShowingTheBar)
{
    CVarnelMenuObject* bar = LoadOneBarTheme();
    ASSERT_NE(nullptr, bar);
    const std::string path = m_folder.File("Shot_ss.bmp");
    // With NULL instead of a bar, the picture is taken of the theme as a whole.
    ASSERT_EQ(1, SaveScreenshotBitmap(path.c_str(), NULL, 0));
    const std::string data = ReadWholeFile(path);
    // 54 header bytes and 100 x 75 pixels of 4 bytes: 54 + 30000 = 30054.
    ASSERT_EQ(30054u, data.size());
    const unsigned char* d = reinterpret_cast<const unsigned char*>(data.data());
    EXPECT_EQ('B', d[0]);
    EXPECT_EQ('M', d[1]);
    EXPECT_EQ(30054u, *reinterpret_cast<const DWORD*>(d + 2));
    EXPECT_EQ(54u, *reinterpret_cast<const DWORD*>(d + 10));
    EXPECT_EQ(40u, *reinterpret_cast<const DWORD*>(d + 14));
    EXPECT_EQ(100, *reinterpret_cast<const LONG*>(d + 18));
    // A positive height marks a bitmap stored from the bottom up, the order PreviewPixel relies
    // on.
    EXPECT_EQ(75, *reinterpret_cast<const LONG*>(d + 22));
    EXPECT_EQ(32, *reinterpret_cast<const WORD*>(d + 28));
    EXPECT_EQ(30000u, *reinterpret_cast<const DWORD*>(d + 34));
    // The bar alone: its 160 x 30 is widened to a 160 x 120 region, so it fills the middle rows
    // and the desktop shows above and below it.
    ASSERT_EQ(1, SaveScreenshotBitmap(path.c_str(), bar, 0));
    const std::string barShot = ReadWholeFile(path);
    ASSERT_EQ(30054u, barShot.size());
    // The 160 x 120 region shrinks to 100 x 75, so the bar's 30 pixels become about 19 rows,
    // roughly 28 to 46. Row 37 lies on the bar, and rows 3 and 72 lie well clear of it.
    const DWORD above = PreviewPixel(barShot, 50, 3);
    const DWORD onBar = PreviewPixel(barShot, 50, 37);
    const DWORD below = PreviewPixel(barShot, 50, 72);
    EXPECT_EQ(above, below);
    EXPECT_NE(above, onBar) << std::hex << above << " " << onBar;
    // The theme's save writes the same picture beside the theme file.
    SaveThemeScreenshotFile(m_folder.File("Shot.lvtheme").c_str(), 0);
    EXPECT_EQ(30054u, ReadWholeFile(m_folder.File("Shot_ss.bmp")).size());
}

TEST_F(ThemeScreenshot, NoScreenshotOrAFailedWriteKeepsTheOldPicture)
{
    CVarnelMenuObject* bar = LoadOneBarTheme();
    ASSERT_NE(nullptr, bar);
    const std::string path = m_folder.Write("Shot_ss.bmp", "old picture");
    // SCREENSHOT_NONE writes nothing and returns 0, and the old file is not removed either.
    EXPECT_EQ(0, SaveScreenshotBitmap(path.c_str(), NULL, SCREENSHOT_NONE));
    SaveThemeScreenshotFile(m_folder.File("Shot.lvtheme").c_str(), SCREENSHOT_NONE);
    EXPECT_EQ("old picture", ReadWholeFile(path));

    // Held open without sharing, the file cannot be replaced: it stays whole and no temporary
    // file is left beside it.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(0, SaveScreenshotBitmap(path.c_str(), NULL, 1));
    // The handle is closed first, because the file could not be read while it is held without
    // sharing.
    CloseHandle(held);
    EXPECT_EQ("old picture", ReadWholeFile(path));
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(m_folder.File("*.tmp").c_str(), &found);
    // FindFirstFileA gives this value when no name matches, so no temporary file was left.
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST_F(ThemeScreenshot, BarPreviewIsWrittenBesideItsBarFileOnlyWhenAsked)
{
    CVarnelMenuObject* bar = LoadOneBarTheme();
    ASSERT_NE(nullptr, bar);
    const std::string preview = m_folder.File("quick_ss.bmp");
    // Removes any picture already there, so the file checked below can only come from the next
    // call.
    DeleteFileA(preview.c_str());
    EXPECT_EQ(1, bar->SaveScreenshot(0));
    EXPECT_EQ(30054u, ReadWholeFile(preview).size());
    // Only when missing: an existing picture stays.
    m_folder.Write("quick_ss.bmp", "kept");
    // With 1 the existing picture counts as done, and 0 comes back because nothing was written.
    EXPECT_EQ(0, bar->SaveScreenshot(1));
    EXPECT_EQ("kept", ReadWholeFile(preview));

    // A bar that was never saved has no place for a picture.
    CVarnelMenuObject* unsaved = new CVarnelMenuObject(m_ownerWindow.Window());
    EXPECT_EQ(0, unsaved->SaveScreenshot(0));
    // The object is given up through Release, not with delete.
    unsaved->Release();
}
