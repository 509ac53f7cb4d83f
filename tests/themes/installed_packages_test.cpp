/*
 * Checks how Unpack_CheckAlreadyUnpacked turns a package name into a folder, using real registry
 * values under HKEY_CURRENT_USER. The fixture writes values of a chosen type and exact byte count,
 * remembers their full names and deletes them after the test. One test removes the whole key tree
 * first, to see it built again by the lookup. The other runs a table of good and malformed values,
 * and watches the bytes behind the caller's buffer for stray writes.
 */
#include "themes/installed_packages.h"

#include "test_support/test_env.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <string>

namespace {

const char ParentKey[] = "Software\\Norvanta\\Lunavex\\Parcelles";
const char PacksKey[] = "Software\\Norvanta\\Lunavex\\Parcelles\\InstalledPacks";

// The record lives under one fixed key: the tests' values carry a prefix and are removed again.
class InstalledPackages : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Only the values are removed; the key itself stays. If it can't be opened there is
        // nothing to clean up.
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, PacksKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            for (const std::string& name : m_values)
                RegDeleteValueA(key, name.c_str());
            RegCloseKey(key);
        }
    }
    std::string Set(const char* name, DWORD type, const void* data, DWORD size)
    {
        std::string full = std::string("LunavexTest-") + name;
        HKEY key;
        // Set returns a string, so the fatal ASSERT macros, which need a void function, can't be
        // used here.
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, PacksKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, full.c_str(), 0, type, (const BYTE*)data, size));
        RegCloseKey(key);
        m_values.push_back(full);
        return full;
    }
    std::string SetText(const char* name, const std::string& text)
    {
        // REG_SZ data counts its closing NUL, hence size() + 1: "windows" is stored as 8 bytes.
        return Set(name, REG_SZ, text.c_str(), (DWORD)text.size() + 1);
    }

    lvtest::CTempFolder m_folder;
    std::vector<std::string> m_values;
};

} // namespace

TEST_F(InstalledPackages, FirstCallCreatesTheKeyWithItsParents)
{
    // SHDeleteKeyA also removes subkeys, so InstalledPacks goes with its parent and the lookup
    // below has to create both levels.
    SHDeleteKeyA(HKEY_CURRENT_USER, ParentKey);
    // The old text proves that a miss empties the buffer instead of leaving it untouched.
    char folder[MAX_PATH] = "stale";
    EXPECT_EQ(0, Unpack_CheckAlreadyUnpacked(folder, "Anything"));
    EXPECT_STREQ("", folder);
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, PacksKey, 0, KEY_READ, &key));
    RegCloseKey(key);
    HKEY parcelles = OpenPackageRegistryKey(0);
    ASSERT_NE(nullptr, parcelles);
    RegCloseKey(parcelles);
}

TEST_F(InstalledPackages, AnswersOnlyForAnExistingFolderNamedByAFullPath)
{
    const std::string existing = m_folder.Path();
    const std::string tooLong = "C:\\" + std::string(297, 'x'); // 300 characters
    const std::string noNul = existing;                         // stored without its NUL
    const BYTE binary[] = {'C', ':', '\\', 0};
    const std::string full260(MAX_PATH, 'y');                   // no room left for a NUL
    // The Set and SetText calls run while the table is built, so every value exists before the
    // first lookup. The null-buffer row reuses the value of the row before it, spelling out the
    // prefix by hand.
    struct Row {
        const char* what;
        std::string name;
        int nullBuffer;
        int result;
        std::string folder;
    } rows[] = {
        {"existing folder", SetText("Present", existing), 0, 1, existing},
        {"null buffer", "LunavexTest-Present", 1, 1, ""},
        {"stale folder", SetText("Stale", "C:\\no\\such\\folder"), 0, 0, ""},
        {"a file, not a folder", SetText("File", m_folder.Write("f.txt", "x")), 0, 0, ""},
        {"300-character value", SetText("Long", tooLong), 0, 0, ""},
        {"binary value", Set("Binary", REG_BINARY, binary, sizeof(binary)), 0, 0, ""},
        {"relative path", SetText("Relative", "windows"), 0, 0, ""},
        {"empty value", SetText("Empty", ""), 0, 0, ""},
        {"stored without its NUL", Set("NoNul", REG_SZ, noNul.data(), (DWORD)noNul.size()), 0, 1, existing},
        {"260 bytes without a NUL", Set("Full", REG_SZ, full260.data(), (DWORD)full260.size()), 0, 0, ""},
        {"unknown package", "LunavexTest-Absent", 0, 0, ""},
        {"empty name", "", 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The 32 bytes past MAX_PATH are a guard zone: a correct call leaves indexes 260 to 291 at
        // 'g'.
        char buffer[MAX_PATH + 32];
        memset(buffer, 'g', sizeof(buffer));
        EXPECT_EQ(row.result, Unpack_CheckAlreadyUnpacked(row.nullBuffer ? nullptr : buffer, row.name.c_str()));
        if (!row.nullBuffer) {
            EXPECT_EQ(row.folder, std::string(buffer));
        }
        for (size_t i = MAX_PATH; i < sizeof(buffer); ++i)
            ASSERT_EQ('g', buffer[i]) << "written past the buffer at " << i;
    }
    char buffer[MAX_PATH] = "stale";
    EXPECT_EQ(0, Unpack_CheckAlreadyUnpacked(buffer, nullptr));
    EXPECT_STREQ("", buffer);
}
