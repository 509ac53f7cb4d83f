/*
 * Checks how the start-with-Windows setting moves between two places: a shortcut in the startup
 * folder and a value named Velmora under a StartupManager registry key. The fixture points both
 * places at a temporary folder and a scratch key, so the user's own startup entries are left
 * alone. A test sets the manager's state, plants a shortcut, lets RefreshStartupEntry or
 * SetStartWithWindows act, then looks at the result. The manager is expected to take over when it
 * is switched on and its key exists; otherwise the shortcut is used.
 */
#include "app/shell_links.h"
#include "app/start_with_windows.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string OwnPath()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, sizeof(path));
    return path;
}

class StartWithWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_common = m_scratch.SubKey() + "\\Common";
        SetStartupLocations(m_folder.Path().c_str(), m_common.c_str());
    }
    // Members are destroyed after this, so the folder and key still exist while the locations are
    // reset.
    void TearDown() override { SetStartupLocations(NULL, NULL); }
    // Writes the value that switches the manager on or off, and makes the StartupManager subkey
    // only if asked, since a switched-on manager without its key is a case of its own. A failed
    // ASSERT leaves only this helper, not the calling test.
    void SetManager(DWORD enabled, bool makeKey)
    {
        HKEY key = NULL;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_CURRENT_USER, m_common.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
        RegSetValueExA(key, "ZQMStartupEnabled", 0, REG_DWORD, (const BYTE*)&enabled, sizeof(enabled));
        if (makeKey) {
            HKEY manager = NULL;
            RegCreateKeyExA(key, "StartupManager", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &manager, NULL);
            RegCloseKey(manager);
        }
        RegCloseKey(key);
    }
    std::string ManagerValue()
    {
        char value[400] = "";
        LONG size = sizeof(value);
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (m_common + "\\StartupManager").c_str(), 0, KEY_READ, &key))
            return "<nokey>";
        DWORD type = 0, bytes = sizeof(value);
        LONG read = RegQueryValueExA(key, "Velmora", NULL, &type, (BYTE*)value, &bytes);
        RegCloseKey(key);
        (void)size;
        return read == ERROR_SUCCESS ? value : "<none>";
    }
    std::string Link(const char* name) { return m_folder.File((std::string(name) + ".lnk").c_str()); }
    lvtest::CTempFolder m_folder;
    lvtest::CScratchKey m_scratch;
    std::string m_common;
};

TEST_F(StartWithWindowsTest, ShortcutPointsAtTheProgramWithItsArguments)
{
    char path[MAX_PATH];
    EXPECT_EQ(1, GetStartupShortcutPath("Norvanta Velmora", path, sizeof(path)));
    EXPECT_EQ(Link("Norvanta Velmora"), path);
    EXPECT_EQ(0, IsStartupShortcutPresent("Norvanta Velmora", NULL));
    EXPECT_EQ(1, CreateStartupShortcut("Norvanta Velmora", " -startup"));
    EXPECT_EQ(1, IsStartupShortcutPresent("Norvanta Velmora", NULL));
    // Arguments are compared without regard to case, while the NULL above skips the comparison.
    EXPECT_EQ(1, IsStartupShortcutPresent("Norvanta Velmora", " -STARTUP"));
    EXPECT_EQ(0, IsStartupShortcutPresent("Norvanta Velmora", " -themes"));
    char field[MAX_PATH];
    EXPECT_EQ(1, GetShortcutInfo(path, field, sizeof(field), SHORTCUT_TARGET));
    EXPECT_EQ(0, lstrcmpiA(OwnPath().c_str(), field)) << field;
    EXPECT_EQ(1, GetShortcutInfo(path, field, sizeof(field), SHORTCUT_ARGUMENTS));
    EXPECT_STREQ(" -startup", field);
    EXPECT_EQ(0, GetShortcutInfo(path, field, sizeof(field), SHORTCUT_ICON));
    EXPECT_EQ(1, DeleteStartupShortcut("Norvanta Velmora"));
    EXPECT_FALSE(lvtest::FileExists(path));
    EXPECT_EQ(0, GetShortcutInfo(path, field, sizeof(field), SHORTCUT_TARGET));
    EXPECT_STREQ("", field);
}

TEST_F(StartWithWindowsTest, LegacyShortcutIsReplacedAtTheNextStart)
{
    // The old entry has another name and no arguments; the refresh must both delete it and write
    // the new one with the switch.
    ASSERT_EQ(1, CreateStartupShortcut("Velmora", ""));
    RefreshStartupEntry();
    EXPECT_FALSE(lvtest::FileExists(Link("Velmora")));
    EXPECT_EQ(1, IsStartupShortcutPresent("Norvanta Velmora", " -startup"));
}

TEST_F(StartWithWindowsTest, SwitchedOnManagerTakesTheShortcutOverAndKeepsItsPathCurrent)
{
    SetManager(1, true);
    ASSERT_EQ(1, CreateStartupShortcut("Norvanta Velmora", " -startup"));
    RefreshStartupEntry();
    EXPECT_FALSE(lvtest::FileExists(Link("Norvanta Velmora")));
    // Two spaces are expected: the shortcut's arguments begin with one blank, and the value has
    // one more after the closing quote.
    const std::string expected = "\"" + OwnPath() + "\"  -startup";
    EXPECT_EQ(expected, ManagerValue());
    EXPECT_EQ(1, IsStartWithWindowsEnabled());

    // A stale program path is written again.
    HKEY key = NULL;
    RegOpenKeyExA(HKEY_CURRENT_USER, (m_common + "\\StartupManager").c_str(), 0, KEY_SET_VALUE, &key);
    const char stale[] = "\"C:\\Old\\Lunavex.exe\"  -startup";
    // sizeof counts the closing zero, which a REG_SZ value should include.
    RegSetValueExA(key, "Velmora", 0, REG_SZ, (const BYTE*)stale, sizeof(stale));
    RegCloseKey(key);
    RefreshStartupEntry();
    EXPECT_EQ(expected, ManagerValue());

    SetStartWithWindows(0);
    EXPECT_EQ("<none>", ManagerValue());
    EXPECT_EQ(0, IsStartWithWindowsEnabled());
    SetStartWithWindows(1);
    EXPECT_EQ(expected, ManagerValue());
    EXPECT_FALSE(lvtest::FileExists(Link("Norvanta Velmora")));
}

TEST_F(StartWithWindowsTest, ManagerWithoutItsKeyLeavesTheShortcutInPlace)
{
    // Enabled but without a key: the refresh must neither create the key nor delete the shortcut,
    // or the program would have no startup entry left.
    SetManager(1, false);
    ASSERT_EQ(1, CreateStartupShortcut("Norvanta Velmora", " -startup"));
    RefreshStartupEntry();
    EXPECT_EQ("<nokey>", ManagerValue());
    EXPECT_TRUE(lvtest::FileExists(Link("Norvanta Velmora")));
}

TEST_F(StartWithWindowsTest, BoxSwitchesTheShortcutWhileTheManagerIsOff)
{
    SetManager(0, true);
    EXPECT_EQ(0, IsStartWithWindowsEnabled());
    SetStartWithWindows(1);
    EXPECT_EQ(1, IsStartupShortcutPresent("Norvanta Velmora", " -startup"));
    EXPECT_EQ(1, IsStartWithWindowsEnabled());
    EXPECT_EQ("<none>", ManagerValue());
    SetStartWithWindows(0);
    EXPECT_EQ(0, IsStartWithWindowsEnabled());
}

} // namespace
