/*
 * Exercises the most recently used list that is kept in memory and stored under a registry key.
 * Each test that stores anything works on its own scratch key and opens the list through OpenList.
 * StoredValue reads the registry directly, past the list, so a test can tell what was really saved
 * from what the object remembers. The cases cover order, duplicates, a full list, oversized or
 * foreign data, and a list that has no key at all.
 */
#include <gtest/gtest.h>

#include "support/registry_mru.h"
#include "test_support/test_env.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Entries are stored under the prefix followed by their index, so the newest one is "Recent Theme
// #0". The key belongs to the caller and is declared before the list in these tests, so it
// outlives it.
std::unique_ptr<CRegistryMRUList> OpenList(const lvtest::CScratchKey& key, int maximum)
{
    return std::unique_ptr<CRegistryMRUList>(new CRegistryMRUList(key.SubKey().c_str(), maximum, "Recent Theme #"));
}

// Copies the entries out by index, newest first, so that a whole list can be compared in one
// check.
std::vector<std::string> Entries(const CRegistryMRUList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        char text[MRU_ENTRY_SIZE];
        list.GetEntry(i, text);
        out.push_back(text);
    }
    return out;
}

std::string StoredValue(const lvtest::CScratchKey& key, const char* name)
{
    char text[MRU_ENTRY_SIZE] = "";
    // One byte less than the buffer, which was zeroed, so a value stored without a terminator
    // still ends in one here.
    DWORD size = sizeof(text) - 1;
    HKEY raw;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.SubKey().c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return "<none>";
    LONG rc = RegQueryValueExA(raw, name, NULL, NULL, (BYTE*)text, &size);
    RegCloseKey(raw);
    return rc == ERROR_SUCCESS ? text : "<none>";
}

} // namespace

TEST(RegistryMRU, OrderOfAdds)
{
    struct Row { std::vector<const char*> adds; int maximum; std::vector<std::string> want; };
    // Adding a text that is already there moves it to the front instead of storing it twice. In
    // the third row the list is x, Blue before the last add. That add differs from Blue only in
    // case, so Blue moves up but keeps its first spelling. Empty and null texts are ignored, and a
    // maximum of 0 is treated as 1.
    const Row rows[] = {
        {{"a", "b", "c"}, 10, {"c", "b", "a"}},
        {{"a", "b", "c", "d", "e", "b"}, 10, {"b", "e", "d", "c", "a"}},    // third-newest moves up, the rest stay
        {{"C:\\T\\Blue.lvtheme", "x", "c:\\t\\BLUE.LVTHEME"}, 10, {"C:\\T\\Blue.lvtheme", "x"}}, // first spelling kept
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 10,
         {"11", "10", "9", "8", "7", "6", "5", "4", "3", "2"}},               // a full list drops its oldest
        {{"a", "b"}, 0, {"b"}},                                             // maximum 0 holds one entry
        {{"a", "", nullptr}, 3, {"a"}},
    };
    for (const Row& r : rows) {
        lvtest::CScratchKey key;
        {
            auto list = OpenList(key, r.maximum);
            for (const char* text : r.adds)
                list->Add(text);
            EXPECT_EQ(r.want, Entries(*list));
            // Closed before the same key is opened again, so the second list can only know what
            // the registry holds.
            list->Close();
        }
        auto again = OpenList(key, r.maximum); // the registry holds the same order
        EXPECT_EQ(r.want, Entries(*again));
        EXPECT_EQ(r.want[0], StoredValue(key, "Recent Theme #0"));
    }
}

TEST(RegistryMRU, FindGetEntryAndClear)
{
    lvtest::CScratchKey key;
    auto list = OpenList(key, 3);
    EXPECT_EQ(0, list->Add(""));
    EXPECT_EQ(1, list->Add("One"));
    EXPECT_EQ(1, list->Add("Two"));
    // The newest entry has index 0, so "Two" comes before "One", and the search ignores case.
    EXPECT_EQ(0, list->Find("two"));
    EXPECT_EQ(1, list->Find("ONE"));
    EXPECT_EQ(-1, list->Find("three"));
    char out[8] = "x";
    // The list has room for 3 and holds 2. Index 2 is a valid empty slot and gives 1 with empty
    // text, while 3 and -1 lie outside and give 0.
    EXPECT_EQ(1, list->GetEntry(2, out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(0, list->GetEntry(3, out));
    EXPECT_EQ(0, list->GetEntry(-1, out));
    // Room for two characters and the terminator: the entry is cut, yet the call still counts as a
    // success.
    char small[3];
    EXPECT_EQ(1, list->GetEntry(1, small));
    EXPECT_STREQ("On", small);

    // Clearing removes values far beyond the list's own room too.
    HKEY raw;
    // Writes through a handle of its own, so the list knows nothing of the value at index 149 when
    // it is asked to clear.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.SubKey().c_str(), 0, KEY_ALL_ACCESS, &raw));
    RegSetValueExA(raw, "Recent Theme #149", 0, REG_SZ, (const BYTE*)"old", 4);
    RegCloseKey(raw);
    list->Clear();
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ("<none>", StoredValue(key, "Recent Theme #0"));
    EXPECT_EQ("<none>", StoredValue(key, "Recent Theme #149"));
}

TEST(RegistryMRU, LongAndForeignValuesStayInBounds)
{
    lvtest::CScratchKey key;
    HKEY raw;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.SubKey().c_str(), 0, KEY_ALL_ACCESS, &raw));
    std::string longText(600, 'L');
    RegSetValueExA(raw, "Recent Theme #0", 0, REG_SZ, (const BYTE*)longText.c_str(), (DWORD)longText.size() + 1);
    // Four bytes without a terminator and of a type other than text, as another program might
    // leave them.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    RegSetValueExA(raw, "Recent Theme #1", 0, REG_BINARY, (const BYTE*)unterminated, sizeof(unterminated));
    RegCloseKey(raw);
    // Opening the list loads it. The count of 0 also shows that loading stops at the first value
    // it cannot take, because the one at index 1 is not picked up either.
    auto list = OpenList(key, 10);
    EXPECT_EQ(0, list->GetCount()); // the oversized first value is not taken, so the list is empty

    std::string longest(MRU_ENTRY_SIZE - 1, 'y'); // the longest text an entry holds comes back whole
    {
        HKEY k;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.SubKey().c_str(), 0, KEY_ALL_ACCESS, &k));
        RegSetValueExA(k, "Recent Theme #0", 0, REG_SZ, (const BYTE*)longest.c_str(), (DWORD)longest.size() + 1);
        RegCloseKey(k);
        // The list was loaded before this value was written, so it has to read the key again.
        list->Load();
        char whole[MRU_ENTRY_SIZE];
        list->GetEntry(0, whole);
        EXPECT_EQ(longest, std::string(whole));
        list->Clear();
    }
    // Longer than an entry can hold: Add cuts the text to MRU_ENTRY_SIZE - 1 characters and
    // reports success, unlike loading, which leaves out an oversized value.
    std::string tooLong(700, 'x');
    EXPECT_EQ(1, list->Add(tooLong.c_str()));
    char out[MRU_ENTRY_SIZE];
    list->GetEntry(0, out);
    EXPECT_EQ(size_t(MRU_ENTRY_SIZE - 1), strlen(out));
}

TEST(RegistryMRU, WithoutAKeyNothingIsStored)
{
    // Without a key name no key is opened, so loading and saving report 0 while adding goes on
    // working.
    CRegistryMRUList list(nullptr, 5, "P");
    EXPECT_EQ(nullptr, list.GetKey());
    EXPECT_EQ(0, list.Load());
    EXPECT_EQ(0, list.Save());
    EXPECT_EQ(1, list.Add("a")); // kept in memory only
    EXPECT_EQ(1, list.GetCount());
}
