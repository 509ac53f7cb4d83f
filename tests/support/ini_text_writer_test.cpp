// The ini file built in memory: the same writes give the same file as the system's writer, and
// only the file being collected for is diverted.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ini_text_writer.h"
#include "test_support/test_env.h"

namespace {

struct CWrite {
    const char* section;
    const char* key;
    const char* value;
};

// Every section's lines as the system reads them back, in file order.
std::string ReadBack(const std::string& path)
{
    std::string all;
    std::vector<char> names(65536);
    GetPrivateProfileSectionNamesA(names.data(), (DWORD)names.size(), path.c_str());
    for (const char* name = names.data(); *name; name += strlen(name) + 1) {
        std::vector<char> lines(65536);
        GetPrivateProfileSectionA(name, lines.data(), (DWORD)lines.size(), path.c_str());
        all += std::string("[") + name + "]\n";
        for (const char* line = lines.data(); *line; line += strlen(line) + 1)
            all += std::string(line) + "\n";
    }
    return all;
}

// "Item0.Title" to "Item2999.Title": enough keys for the writer's tables to grow.
const std::vector<std::string>& ItemTitles()
{
    static std::vector<std::string> names;
    if (names.empty()) {
        for (int n = 0; n < 3000; n++)
            names.push_back("Item" + std::to_string(n) + ".Title");
    }
    return names;
}

}  // namespace

TEST(IniTextWriter, GivesTheFileTheSystemWriterGives)
{
    // Many keys, written again and deleted out of order: the writer's tables grow on the way.
    const std::vector<std::string>& names = ItemTitles();
    std::vector<CWrite> many;
    for (int n = 0; n < 3000; n++)
        many.push_back({n % 3 ? "Big" : "Other", names[n].c_str(), n % 2 ? "odd" : "even"});
    for (int n = 0; n < 3000; n += 7)
        many.push_back({n % 3 ? "big" : "OTHER", names[n].c_str(), n % 5 ? "again" : NULL});
    for (int n = 0; n < 3000; n += 35)
        many.push_back({n % 3 ? "Big" : "Other", names[n].c_str(), "back"});
    // Many sections, some deleted and written again under another case: the section table grows
    // past deleted names.
    static std::vector<std::string> sectionNames;
    for (int n = 0; n < 300; n++)
        sectionNames.push_back("Section" + std::to_string(n));
    for (int n = 0; n < 300; n++)
        sectionNames.push_back("SECTION" + std::to_string(n));
    std::vector<CWrite> sections;
    for (int n = 0; n < 300; n++)
        sections.push_back({sectionNames[n].c_str(), "Title", n % 2 ? "odd" : "even"});
    for (int n = 0; n < 300; n += 3)
        sections.push_back({sectionNames[n].c_str(), NULL, NULL});
    for (int n = 0; n < 300; n += 6)
        sections.push_back({sectionNames[300 + n].c_str(), "Again", "back"});
    for (int n = 0; n < 300; n += 5)
        sections.push_back({sectionNames[300 + n].c_str(), "Title", "new"});
    const std::vector<std::vector<CWrite>> cases = {
        many,
        sections,
        {{"Object", "Title", "Bar"}, {"Object", "Alpha", "200"}},
        // A key written again keeps its place; names compare without case.
        {{"S1", "A", "1"}, {"S1", "B", "2"}, {"s1", "a", "3"}, {"S2", "C", "4"}},
        // A null value deletes the key, a null key the section; both may come back later, last.
        {{"S1", "A", "1"}, {"S1", "B", "2"}, {"S1", "A", NULL}, {"S1", "A", "5"}},
        {{"S1", "A", "1"}, {"S2", "B", "2"}, {"S1", NULL, NULL}, {"S1", "C", "3"}},
        // Deleting what is not there makes nothing.
        {{"S1", "Gone", NULL}, {"S2", NULL, NULL}, {"S3", "A", ""}},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        lvtest::CTempFolder folder;
        const std::string bySystem = folder.Write("system.ini", "");
        const std::string byWriter = folder.Write("writer.ini", "");
        for (const CWrite& w : cases[i])
            WritePrivateProfileStringA(w.section, w.key, w.value, bySystem.c_str());
        WritePrivateProfileStringA(NULL, NULL, NULL, bySystem.c_str());
        {
            CIniTextWriter writer(byWriter.c_str());
            for (const CWrite& w : cases[i])
                EXPECT_TRUE(WriteIniString(w.section, w.key, w.value, byWriter.c_str()));
            // Nothing reaches the file before the one write.
            EXPECT_EQ("", lvtest::ReadWholeFile(byWriter)) << "case " << i;
            EXPECT_EQ(1, writer.Save());
            // The bytes on disk are the writer's text, whether or not writes replaced lines.
            EXPECT_EQ(writer.GetText(), lvtest::ReadWholeFile(byWriter)) << "case " << i;
        }
        EXPECT_EQ(ReadBack(bySystem), ReadBack(byWriter)) << "case " << i;
    }
}

TEST(IniTextWriter, DivertsOnlyTheFileItCollectsFor)
{
    lvtest::CTempFolder folder;
    const std::string collected = folder.Write("collected.ini", "");
    const std::string other = folder.Write("other.ini", "");
    {
        CIniTextWriter writer(collected.c_str());
        EXPECT_EQ(&writer, CIniTextWriter::For(collected.c_str()));
        EXPECT_EQ(nullptr, CIniTextWriter::For(other.c_str()));
        WriteIniString("S", "K", "collected", collected.c_str());
        WriteIniString("S", "K", "direct", other.c_str());
        EXPECT_EQ("[S]\r\nK=collected\r\n", writer.GetText());
        // Dropped unsaved.
    }
    EXPECT_EQ(nullptr, CIniTextWriter::For(collected.c_str()));
    EXPECT_EQ("", lvtest::ReadWholeFile(collected));
    char value[32];
    GetPrivateProfileStringA("S", "K", "", value, sizeof(value), other.c_str());
    EXPECT_STREQ("direct", value);
    // With no writer the write goes to the file itself.
    WriteIniString("S", "K", "later", collected.c_str());
    GetPrivateProfileStringA("S", "K", "", value, sizeof(value), collected.c_str());
    EXPECT_STREQ("later", value);
}

TEST(IniTextWriter, SaveReportsAFileItCannotWrite)
{
    lvtest::CTempFolder folder;
    const std::string path = folder.File("missing\\sub\\file.ini");
    CIniTextWriter writer(path.c_str());
    writer.Write("S", "K", "V");
    EXPECT_EQ(0, writer.Save());
}

TEST(IniTextWriter, NewKeysGiveTheTextOfPlainWrites)
{
    struct CMixedWrite {
        const char* section;
        const char* key;
        const char* value;
        bool isNew;  // through WriteNew: no other WriteNew gives this key to this section
    };
    const std::vector<std::string>& names = ItemTitles();
    // New keys in two sections by turns, then plain writes into both: the waiting keys are
    // looked up in a table that grows on the way.
    std::vector<CMixedWrite> many;
    for (int n = 0; n < 3000; n++)
        many.push_back({n % 3 ? "Big" : "Other", names[n].c_str(), n % 2 ? "odd" : "even", true});
    for (int n = 0; n < 3000; n += 7)
        many.push_back({n % 3 ? "big" : "OTHER", names[n].c_str(), n % 5 ? "again" : NULL, false});
    many.push_back({"Big", "After", "1", true});
    const std::vector<std::vector<CMixedWrite>> cases = {
        many,
        // A plain write finds a new key and keeps its place; later new keys still go last.
        {{"S1", "A", "1", true}, {"S1", "B", "2", true}, {"s1", "a", "3", false}, {"S1", "C", "4", true}},
        // After plain writes a new key is looked up like any other.
        {{"S1", "A", "1", false}, {"S1", "B", "2", true}, {"S1", "a", "5", true}},
        {{"Object", "Title", "Bar", false}, {"S1", "Title", "x", true}, {"Object", "Title", "Again", true}},
        // Deleting a new key that is not there changes nothing, in a section or without one.
        {{"S1", "A", "1", true}, {"S1", "Gone", NULL, true}, {"S2", "X", NULL, true}, {"S1", "B", "", true}},
        // A section deleted and written again starts over, last.
        {{"S1", "A", "1", true}, {"S2", "B", "2", true}, {"S1", NULL, NULL, false}, {"S1", "A", "2", true}},
        // A new key deleted by a plain write comes back at the end.
        {{"S1", "A", "1", true}, {"S1", "B", "2", true}, {"S1", "A", NULL, false}, {"S1", "A", "9", false}},
        // A null section is refused either way.
        {{NULL, "A", "1", true}, {"S1", "A", "1", true}},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        CIniTextWriter plain("plain.ini");
        CIniTextWriter mixed("mixed.ini");
        for (const CMixedWrite& w : cases[i]) {
            const int byPlain = plain.Write(w.section, w.key, w.value);
            EXPECT_EQ(byPlain, w.isNew ? mixed.WriteNew(w.section, w.key, w.value) : mixed.Write(w.section, w.key, w.value))
                << "case " << i;
        }
        EXPECT_EQ(plain.GetText(), mixed.GetText()) << "case " << i;
    }
}

TEST(IniTextWriter, NewKeysKeepTheirSectionUntilItIsDeleted)
{
    lvtest::CTempFolder folder;
    const std::string path = folder.File("keys.ini");
    const std::string plainPath = folder.File("plain.ini");
    CIniTextWriter writer(path.c_str());
    CIniTextWriter plain(plainPath.c_str());
    const CIniNewKeys keys("Section1", path.c_str());
    const CIniNewKeys others("Section2", path.c_str());
    struct Row { const CIniNewKeys* to; const char* section; const char* key; const char* value; };
    // Keys by turns into two sections; the first is deleted and comes back last with its later
    // keys; a plain write into the second makes its later new keys ordinary writes.
    const Row rows[] = {
        {&keys, "Section1", "A", "1"},      {&others, "Section2", "B", "2"}, {&keys, "Section1", "C", "3"},
        {nullptr, "Section1", nullptr, nullptr}, {&keys, "Section1", "D", "4"}, {&others, "Section2", "E", "5"},
        {nullptr, "section2", "b", "6"},     {&others, "Section2", "F", "7"}, {&keys, "Section1", "G", nullptr},
        {&keys, "Section1", "H", "8"},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(r.to ? r.to->Write(r.key, r.value) : WriteIniString(r.section, r.key, r.value, path.c_str()));
        plain.Write(r.section, r.key, r.value);
    }
    EXPECT_EQ("[Section2]\r\nB=6\r\nE=5\r\nF=7\r\n[Section1]\r\nD=4\r\nH=8\r\n", writer.GetText());
    EXPECT_EQ(plain.GetText(), writer.GetText());
}
