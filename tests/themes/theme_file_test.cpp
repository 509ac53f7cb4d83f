/*
 * Exercises the reading, writing and path rules of theme files, which are INI text, against
 * fixture themes and temporary folders. Readers fill a struct or arrays owned by the caller.
 * Writers are given the temporary path of a CThemeFileWriter, and the real file changes only at
 * Commit, so the order is construct, write, commit. ReadKey looks at the stored keys through the
 * Windows profile functions, which keeps those checks independent of the readers under test.
 */
#include "themes/theme_file.h"

#include "state/global_state.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using lvtest::CTempFolder;
using lvtest::FixturePath;

namespace {

std::string BlueTheme() { return FixturePath("themes\\Blue\\Blue.lvtheme"); }

std::string ReadKey(const std::string& path, const char* section, const char* key)
{
    char value[600];
    GetPrivateProfileStringA(section, key, "<none>", value, sizeof(value), path.c_str());
    return value;
}

} // namespace

TEST(ThemeFile, ReadsInfoWithDefaultsAndNotesLineBreaks)
{
    CThemeInfo info;
    ASSERT_EQ(1, ReadThemeInfo(BlueTheme().c_str(), &info));
    EXPECT_STREQ("Blue", info.Name);
    EXPECT_STREQ("2.1", info.Version);
    EXPECT_STREQ("Ann", info.Author);
    EXPECT_STREQ("", info.Company);
    EXPECT_STREQ("Line one\r\nLine two", info.Notes);
    EXPECT_EQ(0, info.AutoSaveOption);
    EXPECT_EQ(200, info.LVVersion);
    EXPECT_EQ(0, info.UseVXSkin);

    CTempFolder folder;
    // Has no [Theme Info] section, yet reading it succeeds and gives the defaults. The same struct
    // is used again, so LVVersion must go from 200 back to 35 and not keep the value of the
    // previous theme.
    std::string bare = folder.Write("bare.lvtheme", "[Other]\r\nx=1\r\n");
    ASSERT_EQ(1, ReadThemeInfo(bare.c_str(), &info));
    EXPECT_EQ(1, info.AutoSaveOption);
    EXPECT_EQ(35, info.LVVersion);
    EXPECT_EQ(0, info.ScreenshotType);

    // Name is the only key in this file, so UseVXSkin can only be derived from the text of the
    // name.
    std::string vx = folder.Write("vx.lvtheme", "[Theme Info]\r\nName=Glass Use Vexilar Skin\r\n");
    ASSERT_EQ(1, ReadThemeInfo(vx.c_str(), &info));
    EXPECT_EQ(1, info.UseVXSkin);
    EXPECT_EQ(0, ReadThemeInfo(NULL, &info));
}

TEST(ThemeFile, OpenBarsEndAtTheFirstGap)
{
    CThemeBarEntry entries[8];
    ASSERT_EQ(1, ReadOpenBarEntries(BlueTheme().c_str(), entries, 8));
    EXPECT_STREQ("Bars\\a.lvbar", entries[0].BarPath);
    EXPECT_STREQ("Skins\\s.lvskin", entries[0].SkinPath);

    CTempFolder folder;
    // Bar2 is missing, so reading stops after Bar1 and the count is 1 although Bar3 exists. In the
    // next file Bar1 itself is missing and the count is 0.
    std::string missing = folder.Write("m.lvtheme", "[OpenBars]\r\nBar1=a.lvbar\r\nBar3=c.lvbar\r\n");
    EXPECT_EQ(1, ReadOpenBarEntries(missing.c_str(), entries, 8));
    // This entry still held the skin of the Blue theme from the first read, so the reader has to
    // blank it when a bar has no skin.
    EXPECT_STREQ("", entries[0].SkinPath);
    std::string none = folder.Write("n.lvtheme", "[OpenBars]\r\nBar2=b.lvbar\r\n");
    EXPECT_EQ(0, ReadOpenBarEntries(none.c_str(), entries, 8));
}

TEST(ThemeFile, LayerKeysReadOnlyValidLayersAndWriteNumberedFromOne)
{
    int volatileFlags[LAYER_COUNT], hiddenFlags[LAYER_COUNT];
    ASSERT_EQ(1, ReadThemeLayers(BlueTheme().c_str(), volatileFlags, hiddenFlags));
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        // The arrays are indexed by layer, whereas the file lists layer numbers under keys counted
        // from one. Volatile layers 2 and 7 are therefore written below as LayerVolitle1=2 and
        // LayerVolitle2=7.
        EXPECT_EQ(layer == 2 || layer == 7 ? 1 : 0, volatileFlags[layer]) << layer;
        EXPECT_EQ(layer == 0 ? 1 : 0, hiddenFlags[layer]) << layer;
    }
    EXPECT_EQ(1, ReadThemeHideTaskbar(BlueTheme().c_str()));

    CTempFolder folder;
    // Both keys are leftovers that must disappear. If LayerVolitle5 survived a save with only two
    // volatile layers, the section would mix old and new entries.
    std::string path = folder.Write("l.lvtheme", "[Options]\r\nLayerVolitle5=9\r\nStale=1\r\n");
    ASSERT_EQ(1, WriteThemeOptions(path.c_str(), 0, volatileFlags, hiddenFlags));
    EXPECT_EQ("2", ReadKey(path, "Options", "LayerVolitle1"));
    EXPECT_EQ("7", ReadKey(path, "Options", "LayerVolitle2"));
    EXPECT_EQ("<none>", ReadKey(path, "Options", "LayerVolitle3"));
    EXPECT_EQ("<none>", ReadKey(path, "Options", "LayerVolitle5"));
    EXPECT_EQ("0", ReadKey(path, "Options", "LayerHidden1"));
    // A taskbar flag of 0 is stored by leaving the key out, not by writing a zero.
    EXPECT_EQ("<none>", ReadKey(path, "Options", "HideTaskbar"));
    EXPECT_EQ("<none>", ReadKey(path, "Options", "Stale"));

    // Left uninitialised on purpose of the comparison below: it can match only if the reader sets
    // each element, including those for layers the file does not name.
    int readVolatile[LAYER_COUNT], readHidden[LAYER_COUNT];
    ASSERT_EQ(1, ReadThemeLayers(path.c_str(), readVolatile, readHidden));
    EXPECT_EQ(0, memcmp(volatileFlags, readVolatile, sizeof(readVolatile)));
    EXPECT_EQ(0, memcmp(hiddenFlags, readHidden, sizeof(readHidden)));
}

TEST(ThemeFile, RoundTripKeepsEverySectionAndWritesVersion200)
{
    CTempFolder folder;
    // Old lies in a section that the writer replaces and must vanish. Keep lies in a section that
    // none of the three write calls covers and must survive the commit.
    std::string path = folder.Write("r.lvtheme", "[Theme Info]\r\nLVVersion=35\r\nOld=1\r\n"
                                                  "[DesktopVelmoraBars]\r\nKeep=yes\r\n");
    CThemeInfo info;
    SetThemeInfoDefaults(&info);
    strcpy(info.Name, "Round");
    strcpy(info.Version, "v3");
    strcpy(info.Notes, "First\r\nSecond");
    info.AutoSaveOption = 2;
    info.ScreenshotType = 3;
    info.DisableSystrayTimeFiltering = 1;
    CThemeBarEntry entries[2] = {{"Bars\\one.lvbar", "Skins\\x.lvskin"}, {"two.lvbar", ""}};
    // Elements without an initialiser are zero, so layer 1 is volatile and layer 9 is hidden.
    int volatileFlags[LAYER_COUNT] = {0, 1}, hiddenFlags[LAYER_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    {
        // The block ends the writer's life before the file is read back, so the checks below see
        // what remains after its destructor has run.
        CThemeFileWriter writer(path.c_str());
        ASSERT_TRUE(writer.IsReady());
        ASSERT_EQ(1, WriteThemeInfo(writer.GetTempPath(), &info));
        ASSERT_EQ(1, WriteOpenBarEntries(writer.GetTempPath(), entries, 2));
        ASSERT_EQ(1, WriteThemeOptions(writer.GetTempPath(), 1, volatileFlags, hiddenFlags));
        EXPECT_EQ("35", ReadKey(path, "Theme Info", "LVVersion")); // untouched until committed
        ASSERT_EQ(1, writer.Commit());
    }
    CThemeInfo back;
    ASSERT_EQ(1, ReadThemeInfo(path.c_str(), &back));
    EXPECT_STREQ("Round", back.Name);
    EXPECT_STREQ("First\r\nSecond", back.Notes);
    EXPECT_EQ(2, back.AutoSaveOption);
    EXPECT_EQ(3, back.ScreenshotType);
    EXPECT_EQ(1, back.DisableSystrayTimeFiltering);
    EXPECT_EQ(200, back.LVVersion);
    EXPECT_EQ("<none>", ReadKey(path, "Theme Info", "Old"));
    EXPECT_EQ("yes", ReadKey(path, "DesktopVelmoraBars", "Keep"));
    // An INI value has to fit on one line, so the line break in the notes is stored as two 0xAF
    // bytes and turned back into a break on reading.
    EXPECT_NE(std::string::npos, lvtest::ReadWholeFile(path).find("Notes=First\xAF\xAFSecond"));

    CThemeBarEntry read[4];
    ASSERT_EQ(2, ReadOpenBarEntries(path.c_str(), read, 4));
    EXPECT_STREQ("Skins\\x.lvskin", read[0].SkinPath);
    EXPECT_STREQ("two.lvbar", read[1].BarPath);
    // The second bar has an empty skin path, which is stored as no key at all.
    EXPECT_EQ("<none>", ReadKey(path, "OpenBars", "SkinForBar2"));
    EXPECT_EQ(1, ReadThemeHideTaskbar(path.c_str()));

    char name[64];
    EXPECT_EQ(1, GetThemeDisplayName(path.c_str(), name));
    // The version is already "v3", so no second "v" is put in front of it.
    EXPECT_STREQ("Round v3", name);
}

TEST(ThemeFile, UncommittedWriterLeavesTheFileAsItWas)
{
    CTempFolder folder;
    const std::string text = "[Theme Info]\r\nName=Keep\r\n";
    std::string path = folder.Write("k.lvtheme", text);
    {
        // Leaves scope without Commit. The destructor then has to drop the temporary file, and the
        // change written to it must not reach the theme.
        CThemeFileWriter writer(path.c_str());
        ASSERT_TRUE(writer.IsReady());
        WritePrivateProfileStringA("Theme Info", "Name", "Changed", writer.GetTempPath());
    }
    EXPECT_EQ(text, lvtest::ReadWholeFile(path));
    // Looks for temporary files left beside the theme, so finding nothing is the expected result.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder.Path() + "\\*.tmp").c_str(), &data);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);

    std::string readOnly = folder.Write("ro.lvtheme", text);
    // The read-only attribute must not stop Commit from replacing the file.
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    CThemeFileWriter writer(readOnly.c_str());
    WritePrivateProfileStringA("Theme Info", "Name", "New", writer.GetTempPath());
    ASSERT_EQ(1, writer.Commit());
    EXPECT_EQ("New", ReadKey(readOnly, "Theme Info", "Name"));
}

TEST(ThemeFile, DisplayNames)
{
    // A version gets a "v" unless it starts with one in either case, and an empty version adds
    // nothing. "Glass Use Vexilar" is shown without its version, and an empty name fails with an
    // empty result.
    struct Row {
        const char* name;
        const char* version;
        const char* expected;
        int result;
    } rows[] = {
        {"Blue", "2.1", "Blue v2.1", 1},
        {"Blue", "v2.1", "Blue v2.1", 1},
        {"Blue", "V2", "Blue V2", 1},
        {"Blue", "", "Blue", 1},
        {"Glass Use Vexilar", "2", "Glass Use Vexilar", 1},
        {"", "2", "", 0},
    };
    CTempFolder folder;
    for (const Row& row : rows) {
        std::string path = folder.Write("d.lvtheme", std::string("[Theme Info]\r\nName=") + row.name +
                                                         "\r\nVersion=" + row.version + "\r\n");
        // Starts as "x" so that an empty result has to be written by the call and cannot be left
        // over from the initialiser.
        char out[100] = "x";
        EXPECT_EQ(row.result, GetThemeDisplayName(path.c_str(), out)) << row.name << row.version;
        EXPECT_STREQ(row.expected, out);
    }
    char out[10] = "x";
    EXPECT_EQ(0, GetThemeDisplayName(NULL, out));
    EXPECT_STREQ("", out);

    char notes[100];
    ASSERT_EQ(1, ReadThemeNotes(BlueTheme().c_str(), notes));
    EXPECT_STREQ("Line one\r\nLine two", notes);
}

TEST(ThemeFile, FindsThemeFilesDepthFirst)
{
    char out[MAX_PATH];
    std::string blue = FixturePath("themes\\Blue");
    ASSERT_EQ(1, FindThemeFileInFolder(blue.c_str(), out));
    EXPECT_EQ(0, lstrcmpiA((blue + "\\Blue.lvtheme").c_str(), out));

    // Given with a trailing backslash, unlike the Blue folder above, and both forms must work. The
    // theme lies two folders down and has an upper-case extension, so the search must descend and
    // ignore case.
    std::string nested = FixturePath("themes\\Nested") + "\\";
    ASSERT_EQ(1, FindThemeFileInFolder(nested.c_str(), out));
    EXPECT_EQ(0, lstrcmpiA((nested + "Inner\\Deep\\deep.LVTHEME").c_str(), out));

    CTempFolder empty;
    EXPECT_EQ(0, FindThemeFileInFolder(empty.Path().c_str(), out));
}

TEST(ThemeFile, PathsResolveInsideTheirFolders)
{
    char out[MAX_PATH];
    // "Bars\.." cancels itself out, which leaves the file directly in the theme folder.
    ASSERT_EQ(1, ResolveThemePath("C:\\T\\", "Bars\\..\\a.lvbar", out, sizeof(out)));
    EXPECT_STREQ("C:\\T\\a.lvbar", out);
    ASSERT_EQ(1, MakeThemeRelativePath("C:\\T\\", "C:\\T\\Bars\\a.lvbar", out, sizeof(out)));
    EXPECT_STREQ("Bars\\a.lvbar", out);

    EXPECT_EQ(1, IsPathInsideFolder("C:\\T\\Bars\\a.lvbar", "C:\\T"));
    EXPECT_EQ(1, IsPathInsideFolder("c:\\t\\a.lvbar", "C:\\T\\"));
    // The ".." has to be resolved before the comparison, since the plain text does begin with
    // "C:\T\".
    EXPECT_EQ(0, IsPathInsideFolder("C:\\T\\..\\Windows\\a.lvbar", "C:\\T\\"));
    // "C:\Tx" shares its first letters with "C:\T" but is another folder, so a match must end at a
    // separator. The next check adds that a folder is not inside itself.
    EXPECT_EQ(0, IsPathInsideFolder("C:\\Tx\\a.lvbar", "C:\\T\\"));
    EXPECT_EQ(0, IsPathInsideFolder("C:\\T\\", "C:\\T\\"));

    // The extension, whatever it is, gives way to "_ss.bmp". In the last row the only dot belongs
    // to a folder name, so nothing is cut off and the suffix is appended.
    const struct {
        const char* theme;
        const char* picture;
    } screenshots[] = {
        {"C:\\T\\x.lvtheme", "C:\\T\\x_ss.bmp"},
        {"C:\\T\\x.LVTHEME", "C:\\T\\x_ss.bmp"},
        {"C:\\Prog\\Velmora.ini", "C:\\Prog\\Velmora_ss.bmp"},
        {"C:\\My.Themes\\Blue", "C:\\My.Themes\\Blue_ss.bmp"},
    };
    for (const auto& row : screenshots) {
        char screenshot[MAX_PATH];
        ASSERT_EQ(1, GetThemeScreenshotPath(row.theme, screenshot, sizeof(screenshot))) << row.theme;
        EXPECT_STREQ(row.picture, screenshot) << row.theme;
    }
}

// The file a.lvbar exists in both folders and b.lvbar only in the theme's. With version 35, a
// comes from the program folder and b is still found through the theme folder; with version 200, a
// comes from the theme folder.
TEST(ThemeFile, LegacyBarPathsTryTheProgramBarFolderFirst)
{
    CTempFolder program, theme;
    CreateDirectoryA(program.File("Bars").c_str(), NULL);
    CreateDirectoryA(theme.File("Bars").c_str(), NULL);
    program.Write("Bars\\a.lvbar", "[Bar]\r\n");
    theme.Write("Bars\\a.lvbar", "[Bar]\r\n");
    theme.Write("Bars\\b.lvbar", "[Bar]\r\n");
    char saved[MAX_PATH];
    strcpy(saved, AppFolderForBars);
    strcpy(AppFolderForBars, (program.Path() + "\\").c_str());

    std::string programA = program.File("Bars\\a.lvbar"), themeA = theme.File("Bars\\a.lvbar");
    // The resolved path comes back in lower case and EXPECT_EQ compares exactly, so the expected
    // paths are lowered too.
    CharLowerA(&programA[0]);
    CharLowerA(&themeA[0]);
    char out[MAX_PATH];
    EXPECT_EQ(1, ResolveThemeBarPath(theme.Path().c_str(), "Bars\\a.lvbar", 35, out, sizeof(out)));
    EXPECT_EQ(programA, out);
    EXPECT_EQ(1, ResolveThemeBarPath(theme.Path().c_str(), "Bars\\a.lvbar", 200, out, sizeof(out)));
    EXPECT_EQ(themeA, out);
    EXPECT_EQ(1, ResolveThemeBarPath(theme.Path().c_str(), "Bars\\b.lvbar", 35, out, sizeof(out)));
    EXPECT_EQ(0, ResolveThemeBarPath(theme.Path().c_str(), "Bars\\none.lvbar", 35, out, sizeof(out)));
    // The checks above are EXPECT and not ASSERT, so a failure still reaches this line and the
    // global folder is put back.
    strcpy(AppFolderForBars, saved);
}
