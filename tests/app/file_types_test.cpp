/*
 * Checks how the program's file types are written to the registry, using scratch keys in place of
 * the real class roots. One key plays the user's classes and another the classes root. Passing two
 * different keys imitates a system where user entries do not show through, and passing the same
 * key twice imitates one where they do. ExpectFiveTypes then verifies the complete result in
 * whichever root should hold it.
 */
#include "app/file_types.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The space in the path is why the expected commands and icon entries put it in quotes.
const char Program[] = "C:\\Program Files\\Lunavex\\Lunavex.exe";

std::string DefaultValue(HKEY root, const std::string& subKey)
{
    char value[MAX_PATH] = "";
    LONG size = sizeof(value);
    if (RegQueryValueA(root, subKey.c_str(), value, &size) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

bool KeyExists(HKEY root, const std::string& subKey)
{
    HKEY key = NULL;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Both keys lie under one scratch key, so the tests never touch the real file associations.
class FileTypesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, (m_scratch.SubKey() + "\\User").c_str(), 0, NULL, 0,
                                                 KEY_ALL_ACCESS, NULL, &m_user, NULL));
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, (m_scratch.SubKey() + "\\Root").c_str(), 0, NULL, 0,
                                                 KEY_ALL_ACCESS, NULL, &m_root, NULL));
    }
    void TearDown() override
    {
        RegCloseKey(m_user);
        RegCloseKey(m_root);
    }
    lvtest::CScratchKey m_scratch;
    HKEY m_user = NULL;
    HKEY m_root = NULL;
};

// Follows the chain the shell uses: extension to type, then type to command and icon. Skins must
// have no shell key at all, since they do not open. For ".lvbar" the icon entry is the quoted
// program path followed by ",2".
void ExpectFiveTypes(HKEY root)
{
    struct {
        const char* extension;
        const char* type;
        bool opens;
        int icon;
    } types[] = {
        {".lvtheme", "Lunavex Theme", true, 1},      {".lvbar", "Lunavex Bar", true, 2},
        {".lvskin", "Lunavex Skin", false, 3},       {".menuskin", "Lunavex Menu Skin", false, 3},
        {".lvpack", "Lunavex Package", true, 1},
    };
    for (const auto& t : types) {
        EXPECT_EQ(t.type, DefaultValue(root, t.extension));
        EXPECT_EQ(t.type, DefaultValue(root, t.type));
        std::string command = std::string(t.type) + "\\shell\\open\\command";
        if (t.opens)
            EXPECT_EQ(std::string("\"") + Program + "\" \"%1\"", DefaultValue(root, command));
        else
            EXPECT_FALSE(KeyExists(root, std::string(t.type) + "\\shell")) << t.type;
        EXPECT_EQ(std::string("\"") + Program + "\"," + std::to_string(t.icon),
                  DefaultValue(root, std::string(t.type) + "\\DefaultIcon"));
    }
}

TEST_F(FileTypesTest, WithoutMergedViewTheTypesMoveToTheClassesRoot)
{
    // Entries written under m_user cannot be seen through m_root here, so the types must end up in
    // m_root and leave no copy behind.
    EXPECT_EQ(1, RegisterProgramFileTypesFor(Program, m_user, m_root));
    ExpectFiveTypes(m_root);
    for (const char* key : {".lvtheme", "Lunavex Theme", ".lvskin", "Lunavex Menu Skin", ".lvpack"})
        EXPECT_FALSE(KeyExists(m_user, key)) << key;
    // An older copy in the classes root does not pass for a merged view.
    EXPECT_EQ(1, RegisterProgramFileTypesFor(Program, m_user, m_root));
    EXPECT_FALSE(KeyExists(m_user, ".lvtheme"));
    EXPECT_FALSE(KeyExists(m_root, ".lvtheme\\LunavexMergeCheck"));
}

TEST_F(FileTypesTest, WhereTheUserClassesShowThroughTheyStayThere)
{
    // With one key in both roles, whatever is written for the user is visible in the root at once,
    // so nothing has to move.
    EXPECT_EQ(1, RegisterProgramFileTypesFor(Program, m_user, m_user));
    ExpectFiveTypes(m_user);
    char value[16];
    DWORD size = sizeof(value);
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(m_user, ".lvtheme", 0, KEY_READ, &key));
    // The value used to test for a merged view must not stay on the extension key.
    EXPECT_NE(ERROR_SUCCESS, RegQueryValueExA(key, "LunavexMergeCheck", NULL, NULL, (BYTE*)value, &size));
    RegCloseKey(key);
}

TEST_F(FileTypesTest, AProgramPathThatDoesNotFitRegistersNothing)
{
    // The path has 3 + 280 + 12 = 295 characters, more than MAX_PATH (260). It must be refused
    // before the first key is written, because a shortened path would register a program that does
    // not exist.
    std::string longPath = "C:\\" + std::string(280, 'a') + "\\Lunavex.exe";
    EXPECT_EQ(0, RegisterProgramFileTypesFor(longPath.c_str(), m_user, m_root));
    EXPECT_FALSE(KeyExists(m_user, ".lvtheme"));
    EXPECT_FALSE(KeyExists(m_root, ".lvtheme"));
    EXPECT_EQ(0, RegisterFileType(NULL, ".x", "X", "X", NULL, NULL));
}

} // namespace
