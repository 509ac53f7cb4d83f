// Naming, copying and describing the loaded theme.
#include "themes/theme_dialogs.h"

#include "bar/bar_file_seams.h"
#include "state/global_state.h"
#include "support/safe_string.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lvtest::CTempFolder;
using lvtest::ReadWholeFile;

namespace {

// RecordMessage adds one "caption: text" entry per message, and SetUp empties the list before each
// test. An index therefore gives the position of a message within the current test, counting
// whatever the load in SetUp may report.
std::vector<std::string> Shown;

int RecordMessage(HWND, const char* text, const char* caption, UINT)
{
    Shown.push_back(std::string(caption) + ": " + text);
    return IDOK;
}
// Answers the question for a bar name with 0 and leaves the buffer alone, so that no test waits
// for a dialog.
int NoBarName(CVarnelMenuObject*, char*, size_t) { return 0; }
int SilentBarMessage(HWND, const char*, const char*, UINT) { return IDOK; }

TEST(ThemeNames, OneRuleForEveryNamePrompt)
{
    // The two long names mark the limit: 255 characters pass and 256 are too long. "com1" shows
    // that device names are recognised in lower case too.
    struct Case {
        std::string name;
        ThemeNameProblem want;
    } cases[] = {
        {"Blue", THEME_NAME_OK},
        {std::string(255, 'x'), THEME_NAME_OK},
        {std::string(256, 'x'), THEME_NAME_TOO_LONG},
        {"", THEME_NAME_EMPTY},
        {"a\\b", THEME_NAME_FORBIDDEN_CHARACTER},
        {"what?", THEME_NAME_FORBIDDEN_CHARACTER},
        {"x|y", THEME_NAME_FORBIDDEN_CHARACTER},
        {"say \"hi\"", THEME_NAME_FORBIDDEN_CHARACTER},
        {"CON", THEME_NAME_DEVICE},
        {"com1", THEME_NAME_DEVICE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, CheckThemeName(c.name.c_str())) << c.name;
}

class ThemeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRecentThemesKeyPath(("Software\\LunavexTests\\" + m_key.SubKey()).c_str());
        // The whole struct is copied before two of its members are replaced, because TearDown puts
        // it back by assignment. The theme seams need no copy, since ResetThemeSeams restores
        // them.
        m_barSeams = g_BarFileSeams;
        g_BarFileSeams.AskSaveName = NoBarName;
        g_BarFileSeams.ShowMessage = SilentBarMessage;
        g_ThemeSeams.ShowMessage = RecordMessage;
        Shown.clear();
        ResetThemeState();
        // The theme gets a folder of its own under m_root, so that a copy can become a sibling
        // folder such as "Copy" or collide with one such as "Taken".
        CreateDirectoryA(m_root.File("Green").c_str(), NULL);
        m_root.Write("Green\\quick.lvbar", "[Object]\r\nTitle=Quick\r\n");
        m_theme = m_root.Write("Green\\Green.lvtheme", "[Theme Info]\r\nName=Green\r\nLVVersion=200\r\nAutoSaveOption=0\r\n"
                                                       "ScreenshotType=5\r\n[OpenBars]\r\nBar1=quick.lvbar\r\n");
        // Loading comes last, after the seams are replaced and the state is reset, so that a
        // message raised by the load is recorded instead of shown.
        ASSERT_EQ(1, LoadThemeFile(m_theme.c_str(), 0));
    }
    // The theme is closed while the silent seams are still in place. If they were restored first,
    // closing a bar could open a real dialog.
    void TearDown() override
    {
        CloseThemeWithoutSaving();
        ResetThemeSeams();
        g_BarFileSeams = m_barSeams;
        SetRecentThemesKeyPath(NULL);
    }
    // Reads the first entry of the recent list straight from the registry, under the same path
    // that SetUp handed to SetRecentThemesKeyPath. A missing key and a missing value both give an
    // empty string.
    std::string FirstRecentTheme()
    {
        HKEY key;
        std::string path = std::string("Software\\LunavexTests\\") + m_key.SubKey();
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "";
        // The buffer starts as all zeros and the size passed on is one byte short, so the text is
        // terminated even if the stored value has no null at its end.
        char value[MAX_PATH] = "";
        DWORD size = sizeof(value) - 1;
        std::string name = std::string(RecentThemesValuePrefix) + "0";
        RegQueryValueExA(key, name.c_str(), NULL, NULL, (BYTE*)value, &size);
        RegCloseKey(key);
        return value;
    }

    lvtest::CBarTestOwner m_owner;
    lvtest::CScratchKey m_key;
    BarFileSeams m_barSeams;
    CTempFolder m_root;
    std::string m_theme;
};

} // namespace

// Blue and Blue_1 are taken, so the new style goes to Blue_2.lvtheme. Only the file name is
// numbered: the Name key inside stays "Blue". The last check shows that the occupied file was not
// overwritten.
TEST_F(ThemeDialogs, AlternateStyleTakesTheFirstFreeNumberedName)
{
    m_root.Write("Green\\Blue.lvtheme", "[Theme Info]\r\nName=Blue\r\n");
    m_root.Write("Green\\Blue_1.lvtheme", "[Theme Info]\r\nName=Blue\r\n");
    EXPECT_EQ(0, SaveThemeAsAlternateStyle(NULL, "green")); // the theme's own name, in any case
    ASSERT_EQ(1u, Shown.size());
    EXPECT_NE(std::string::npos, Shown[0].find("different from the original"));
    EXPECT_EQ(1, SaveThemeAsAlternateStyle(NULL, "Blue"));
    const std::string written = m_root.File("Green\\Blue_2.lvtheme");
    EXPECT_EQ(0, lstrcmpiA(written.c_str(), GetCurrentThemePath()));
    EXPECT_NE(std::string::npos, ReadWholeFile(written).find("Name=Blue"));
    EXPECT_NE(std::string::npos, ReadWholeFile(written).find("quick.lvbar"));
    EXPECT_EQ("[Theme Info]\r\nName=Blue\r\n", ReadWholeFile(m_root.File("Green\\Blue_1.lvtheme")));
}

TEST_F(ThemeDialogs, SaveAsCopiesTheChangedThemeAndKeepsTheOldFolderAsOnDisk)
{
    // Taken from disk before the change in memory. After the copy, the old file must still equal
    // this text, while the new one carries the new author.
    const std::string before = ReadWholeFile(m_theme);
    SafeCopy(CurrentThemeInfo.Author, "Someone New"); // not saved yet
    ThemeModified = 1;
    // "GREEN" differs from "Green" only in case and is still refused as not unique.
    EXPECT_EQ(0, SaveThemeAsCopy(NULL, "GREEN"));
    ASSERT_EQ(1u, Shown.size());
    EXPECT_NE(std::string::npos, Shown[0].find("unique name"));
    CreateDirectoryA(m_root.File("Taken").c_str(), NULL);
    EXPECT_EQ(0, SaveThemeAsCopy(NULL, "Taken"));
    EXPECT_NE(std::string::npos, Shown[1].find("already exists"));

    // The third message is read only if there is one, since a successful copy adds nothing to
    // Shown and the index would be out of range.
    ASSERT_EQ(1, SaveThemeAsCopy(NULL, "Copy")) << (Shown.size() > 2 ? Shown[2] : "");
    const std::string copy = m_root.File("Copy\\Green.lvtheme");
    EXPECT_EQ(0, lstrcmpiA(copy.c_str(), GetCurrentThemePath()));
    const std::string copied = ReadWholeFile(copy);
    // The new name goes to the folder and to the Name key, while the theme file itself is still
    // called Green.lvtheme.
    EXPECT_NE(std::string::npos, copied.find("Name=Copy"));
    EXPECT_NE(std::string::npos, copied.find("Author=Someone New"));
    EXPECT_TRUE(lvtest::FileExists(m_root.File("Copy\\quick.lvbar")));
    EXPECT_EQ(before, ReadWholeFile(m_theme));
    EXPECT_FALSE(lvtest::FileExists(m_root.File("LV-TempFolderForSaveAs!~~\\Green.lvtheme")));
    EXPECT_EQ(0, lstrcmpiA(copy.c_str(), FirstRecentTheme().c_str())) << FirstRecentTheme();
}

TEST_F(ThemeDialogs, SaveAsRefusesAThemeLyingInTheProgramFolder)
{
    char saved[MAX_PATH];
    SafeCopy(saved, AppFolder);
    // Makes the loaded theme's folder count as the program folder for the length of one call.
    InitAppFolders(m_root.File("Green").c_str());
    EXPECT_EQ(0, SaveThemeAsCopy(NULL, "Elsewhere"));
    // Restored before the first ASSERT, which would leave the test at once and pass the changed
    // folder on to later tests.
    InitAppFolders(saved);
    ASSERT_EQ(1u, Shown.size());
    EXPECT_NE(std::string::npos, Shown[0].find("program's own folder"));
    EXPECT_FALSE(lvtest::FileExists(m_root.File("Elsewhere\\Green.lvtheme")));
}

TEST_F(ThemeDialogs, DescriptionTakesEveryChangeAsTheUserTypes)
{
    // Cleared so that the 1 expected below can come only from the edit.
    ThemeModified = 0;
    ASSERT_EQ(1, ShowThemeDescription());
    HWND window = GetThemeDescriptionWindow();
    ASSERT_NE(nullptr, window);
    char text[100];
    GetDlgItemTextA(window, 1206, text, sizeof(text));
    EXPECT_STREQ("Green", text);
    // Setting the text makes an edit control notify its dialog just as typing does, so the new
    // name must reach CurrentThemeInfo before OK is pressed.
    SetDlgItemTextA(window, 1206, "green"); // a change of case alone is a change
    EXPECT_STREQ("green", CurrentThemeInfo.Name);
    EXPECT_EQ(1, ThemeModified);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(nullptr, GetThemeDescriptionWindow());
}

namespace {

// The script for TypeTemplateNames, filled before the timer starts. It has to end with an
// acceptable name or "<cancel>", otherwise the dialog stays open and AskTemplateName does not
// return.
std::vector<std::string> TemplateTyping;

// Runs from the message loop of the modal dialog, while the test itself is blocked in
// AskTemplateName. Until the dialog exists it returns and lets the next tick try again.
void CALLBACK TypeTemplateNames(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND window = FindWindowA("#32770", "Velmora - Save Bar As Template");
    if (!window)
        return;
    // Stopped before anything is typed, so that a later tick cannot play the script a second time.
    KillTimer(NULL, id);
    for (const std::string& name : TemplateTyping) {
        if (name == "<cancel>") {
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SetDlgItemTextA(window, 1206, name.c_str());
        SendMessageA(window, WM_COMMAND, IDOK, 0);
        // A refused name leaves the dialog open and the loop goes on to the next one. An accepted
        // name destroys the window, and typing must end there.
        if (!IsWindow(window))
            return;
    }
}

} // namespace

TEST_F(ThemeDialogs, TemplateNameIsHandedBackOnlyWhenAccepted)
{
    char name[TEMPLATE_NAME_SIZE] = "left over";
    TemplateTyping = {"bad:name", "Menu"};
    // A timer without a window ignores the id given here and gets one from the system, which is
    // why the callback kills the id it receives. "bad:name" is refused with one message, then
    // "Menu" is accepted.
    SetTimer(NULL, 0, 30, TypeTemplateNames);
    AskTemplateName(NULL, name);
    EXPECT_STREQ("Menu", name);
    ASSERT_EQ(1u, Shown.size());
    EXPECT_NE(std::string::npos, Shown[0].find("Lunavex - Save As Template"));

    TemplateTyping = {"", "<cancel>"};
    SetTimer(NULL, 0, 30, TypeTemplateNames);
    AskTemplateName(NULL, name);
    // The buffer still held "Menu" from the first round, so cancelling must empty it.
    EXPECT_STREQ("", name);
}
