// Skin and theme lists in real combo boxes, and copying a skin of another theme into this one.
#include "skin/skin_lists.h"

#include "skin/skin_data.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"
#include "themes/theme_file.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <string>
#include <vector>

using lvtest::CTempFolder;
using lvtest::ReadWholeFile;

namespace {

// Holds the folder that the hook returns. It is global because the hook is a plain function
// pointer without a context argument. Assigning a new folder may invalidate a pointer returned
// earlier, and the tests give it a trailing backslash.
std::string ThemeFolderHook;
const char* CurrentFolder() { return ThemeFolderHook.c_str(); }

// Gives each test a fresh combo box and temporary folder. The hooks connect the list code to the
// real theme file functions and to the folder in ThemeFolderHook; TearDown takes them out again so
// that later tests do not inherit them.
class SkinLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKINLISTHOOKS hooks = {};
        hooks.FindThemeFileInFolder = FindThemeFileInFolder;
        hooks.GetThemeDisplayName = GetThemeDisplayName;
        hooks.GetCurrentThemeFolder = CurrentFolder;
        SetSkinListHooks(&hooks);
        // CBS_SORT puts the entries in alphabetical order, so the expected lists do not depend on
        // the order in which the disk search finds files. WS_POPUP lets the box exist without a
        // parent window.
        m_combo = CreateWindowA("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_POPUP, 0, 0, 200, 200, NULL, NULL,
                                GetModuleHandleA(NULL), NULL);
        ASSERT_NE(nullptr, m_combo);
    }
    void TearDown() override
    {
        DestroyWindow(m_combo);
        SetSkinListHooks(NULL);
    }
    // Returns the visible part of each entry. Text after the first run of three blanks is dropped;
    // an entry without such a run comes back whole, because find then gives npos. CB_GETLBTEXT
    // takes no buffer size, so entries must stay below 1024 characters.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        int count = (int)SendMessageA(m_combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char text[1024];
            SendMessageA(m_combo, CB_GETLBTEXT, i, (LPARAM)text);
            std::string s = text;
            out.push_back(s.substr(0, s.find("   ")));
        }
        return out;
    }
    // Ignores the result of the call and relies on the path being set to an empty string when the
    // selection has none.
    std::string SelectedPath()
    {
        char path[MAX_PATH];
        GetSelectedListPath(m_combo, path, sizeof(path));
        return path;
    }
    HWND m_combo = nullptr;
    CTempFolder m_folder;
};

} // namespace

TEST(SkinFileExtension, TextAfterTheLastDotOfTheWholePath)
{
    // The search does not stop at a backslash: in "C:\a.b\c" the last dot belongs to the folder,
    // so "b\c" is returned with result 1. A dot with nothing behind it counts as no extension.
    struct Case {
        const char* path;
        int result;
        const char* want;
    } cases[] = {
        {"C:\\a\\skin.lvskin", 1, "lvskin"}, {"C:\\a.b\\c", 1, "b\\c"}, {"readme", 0, ""},
        {"trailing.", 0, ""},                {"x.tar.gz", 1, "gz"},
    };
    for (const Case& c : cases) {
        // Old content shows that a failed call clears the buffer instead of leaving it as it was.
        char out[MAX_PATH] = "junk";
        EXPECT_EQ(c.result, GetFileExtension(c.path, out, sizeof(out))) << c.path;
        EXPECT_STREQ(c.want, out) << c.path;
    }
    char out[8] = "junk";
    EXPECT_EQ(0, GetFileExtension(nullptr, out, sizeof(out)));
    EXPECT_STREQ("", out);
}

TEST_F(SkinLists, SkinTreeListsSkinFilesWithTheirNamesAndSelectsByPath)
{
    // CreateDirectoryA makes one level at a time, so parents come before their children.
    CreateDirectoryA(m_folder.File("sub").c_str(), NULL);
    CreateDirectoryA(m_folder.File("Skins").c_str(), NULL);
    CreateDirectoryA(m_folder.File("Skins\\VexilarSkins").c_str(), NULL);
    CreateDirectoryA(m_folder.File("Skins\\VexilarSkins\\CurrentSkin").c_str(), NULL);
    m_folder.Write("a.lvskin", "[General]\r\nSkinName=Alpha\r\n");
    m_folder.Write("sub\\b.MENUSKIN", "[General]\r\nSkinName=Beta\r\n");
    // Has a skin name but the wrong extension, so it must not be listed. The upper-case
    // ".MENUSKIN" must be.
    m_folder.Write("c.ini", "[General]\r\nSkinName=Gamma\r\n");
    m_folder.Write("odd.lvskin", "[General]\r\nSkinName=Odd!$!Skin:C:\\elsewhere.lvskin\r\n");
    // Skins in the CurrentSkin folder are shown under rebuilt names: "Royale Menus" becomes "VX3
    // Skin: Menus (Royale)", and "Royale StartPanel - Left" becomes "VX3 Skin: Left Start Panel
    // (Royale)".
    m_folder.Write("Skins\\VexilarSkins\\CurrentSkin\\menus.lvskin", "[General]\r\nSkinName=Royale Menus\r\n");
    m_folder.Write("Skins\\VexilarSkins\\CurrentSkin\\left.lvskin", "[General]\r\nSkinName=Royale StartPanel - Left\r\n");
    std::string folder = m_folder.Path() + "\\";
    // Spelled in another case than on disk, so the entry is found just if paths are compared
    // without regard to case.
    std::string select = m_folder.File("SUB\\b.menuskin");
    ASSERT_EQ(1, FillSkinList(NULL, m_combo, folder.c_str(), select.c_str()));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Odd!$!Skin:C:\\elsewhere.lvskin", "VX3 Skin: Left Start Panel (Royale)",
                                        "VX3 Skin: Menus (Royale)"}),
              Shown());
    EXPECT_EQ(0, _stricmp(m_folder.File("sub\\b.MENUSKIN").c_str(), SelectedPath().c_str()));
    // A name holding the marker cannot move the path.
    SendMessageA(m_combo, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(m_folder.File("odd.lvskin"), SelectedPath());
    // An entry without a marker gives no path.
    int plain = (int)SendMessageA(m_combo, CB_ADDSTRING, 0, (LPARAM) "Zz plain entry");
    SendMessageA(m_combo, CB_SETCURSEL, plain, 0);
    char path[MAX_PATH];
    EXPECT_EQ(0, GetSelectedListPath(m_combo, path, sizeof(path)));
    EXPECT_STREQ("", path);
    EXPECT_EQ(0, FillSkinList(NULL, NULL, folder.c_str(), NULL));
}

TEST_F(SkinLists, ThemeListShowsThemeNamesOrQuotedFolderNames)
{
    CreateDirectoryA(m_folder.File("Blue").c_str(), NULL);
    CreateDirectoryA(m_folder.File("Empty").c_str(), NULL);
    m_folder.Write("Blue\\blue.lvtheme", "[Theme Info]\r\nName=Blue Glass\r\n");
    std::string folder = m_folder.Path() + "\\";
    // The folder path is looked for inside the select path: a file of the theme selects it.
    std::string select = m_folder.File("Blue\\blue.lvtheme");
    ASSERT_EQ(1, FillThemeList(NULL, m_combo, folder.c_str(), select.c_str()));
    // A folder without a theme file is shown by its own name in quotes, and the quote sorts before
    // the letters.
    EXPECT_EQ((std::vector<std::string>{"\"Empty\"", "Blue Glass"}), Shown());
    EXPECT_EQ(m_folder.File("Blue") + "\\", SelectedPath());
}

TEST_F(SkinLists, ForeignSkinIsCopiedIntoTheThemeAndStaysThere)
{
    CreateDirectoryA(m_folder.File("theme").c_str(), NULL);
    ThemeFolderHook = m_folder.File("theme") + "\\";
    CreateDirectoryA(m_folder.File("Skins").c_str(), NULL);
    CreateDirectoryA(m_folder.File("Skins\\Glass").c_str(), NULL);
    CreateDirectoryA(m_folder.File("Skins\\Glass\\img").c_str(), NULL);
    m_folder.Write("Skins\\Glass\\img\\normal.bmp", "normal pixels");
    m_folder.Write("outside.bmp", "not ours");
    // The two [Escape] values climb out of the skin's folder. Two steps up from Skins\Glass reach
    // the existing outside.bmp; three steps leave the temporary folder altogether.
    const std::string skin = m_folder.Write("Skins\\Glass\\glass.lvskin",
                                            "[General]\r\nSkinName=Glass\r\n[NormalItemSkin]\r\nhBitmap=img\\normal.bmp\r\n"
                                            "[Escape]\r\nhBitmap=..\\..\\..\\outside.bmp\r\nhBitmapGrayed=..\\..\\outside.bmp\r\n");
    char path[MAX_PATH];
    // The path is both input and output: success replaces it with the path of the copy. It is
    // therefore filled again before each call.
    SafeCopy(path, skin.c_str());
    ASSERT_EQ(1, CopySkinToImportedFolder(path, sizeof(path)));
    const std::string copy = m_folder.File("theme\\Skins\\Imported\\Glass\\glass.lvskin");
    EXPECT_EQ(0, _stricmp(copy.c_str(), path)) << path;
    EXPECT_EQ("normal pixels", ReadWholeFile(m_folder.File("theme\\Skins\\Imported\\Glass\\img\\normal.bmp")));
    // These are the places the climbing names would reach from the copy: from
    // theme\Skins\Imported\Glass, two steps up end in theme\Skins and three in theme.
    EXPECT_FALSE(lvtest::FileExists(m_folder.File("theme\\Skins\\outside.bmp")));
    EXPECT_FALSE(lvtest::FileExists(m_folder.File("theme\\outside.bmp")));

    // The same skin again uses the same copy.
    SafeCopy(path, skin.c_str());
    ASSERT_EQ(1, CopySkinToImportedFolder(path, sizeof(path)));
    EXPECT_EQ(0, _stricmp(copy.c_str(), path));

    // Another theme's different Glass never overwrites the first.
    CreateDirectoryA(m_folder.File("Other").c_str(), NULL);
    CreateDirectoryA(m_folder.File("Other\\Glass").c_str(), NULL);
    const std::string other = m_folder.Write("Other\\Glass\\glass.lvskin", "[General]\r\nSkinName=Other Glass\r\n");
    SafeCopy(path, other.c_str());
    ASSERT_EQ(1, CopySkinToImportedFolder(path, sizeof(path)));
    // The folder name is taken by a different skin, so the copy goes to a numbered one. The first
    // copy must still hold its own text.
    EXPECT_EQ(0, _stricmp(m_folder.File("theme\\Skins\\Imported\\Glass (2)\\glass.lvskin").c_str(), path)) << path;
    EXPECT_NE(std::string::npos, ReadWholeFile(copy).find("SkinName=Glass\r\n"));

    // No copy can be made where a file stands in for the folder: nothing changes.
    ThemeFolderHook = m_folder.File("blocked") + "\\";
    CreateDirectoryA(m_folder.File("blocked").c_str(), NULL);
    CreateDirectoryA(m_folder.File("blocked\\Skins").c_str(), NULL);
    // A file already named Imported keeps a folder of that name from being made.
    m_folder.Write("blocked\\Skins\\Imported", "a file");
    SafeCopy(path, skin.c_str());
    EXPECT_EQ(0, CopySkinToImportedFolder(path, sizeof(path)));
    EXPECT_EQ(skin, path);
}

// The relative path names the same file from the folder (Windows writes ".\\x", Wine "x").
std::string Resolved(const char* folder, const char* relative)
{
    char joined[MAX_PATH], canonical[MAX_PATH];
    // The two parts are joined without a separator, so the folder has to end in a backslash.
    // PathCanonicalizeA then removes the "." and ".." steps and needs room for MAX_PATH
    // characters.
    SafeFormat(joined, sizeof(joined), "%s%s", folder, relative);
    PathCanonicalizeA(canonical, joined);
    return canonical;
}

TEST(SkinPaths, SkinPathRelativeToTheBarFolder)
{
    SKINDATA skin = {};
    SafeCopy(skin.Path, "C:\\Themes\\T\\Skins\\a.lvskin");
    char out[MAX_PATH];
    // With null as the last argument the path comes from the skin itself.
    ASSERT_EQ(1, MakeSkinPathRelative(&skin, "C:\\Themes\\T\\", out, sizeof(out), NULL));
    EXPECT_EQ(nullptr, strchr(out, ':')) << out;
    EXPECT_EQ(std::string(skin.Path), Resolved("C:\\Themes\\T\\", out));
    // A given path replaces the skin's own. Its "x\.." is resolved first, leaving
    // C:\Themes\T\Skins\b.lvskin, which is one step up from Bars and then down into Skins.
    ASSERT_EQ(1, MakeSkinPathRelative(&skin, "C:\\Themes\\T\\Bars\\", out, sizeof(out), "C:\\Themes\\T\\x\\..\\Skins\\b.lvskin"));
    EXPECT_STREQ("..\\Skins\\b.lvskin", out);
    // Another drive cannot be reached: the path stays absolute.
    ASSERT_EQ(1, MakeSkinPathRelative(&skin, "C:\\Themes\\T\\", out, sizeof(out), "D:\\skins\\c.lvskin"));
    EXPECT_STREQ("D:\\skins\\c.lvskin", out);
    EXPECT_EQ(0, MakeSkinPathRelative(nullptr, "C:\\", out, sizeof(out), NULL));
}
