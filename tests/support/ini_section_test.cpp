/*
 * Tests the reader of one ini section, the list of a file's section names, and the table of
 * overrides that can answer before the section's own lines. Most reader tests load text from
 * memory through ReaderOf; one goes through a real file. A lookup uses up the line it finds unless
 * it is told to peek, so the order of calls within a test matters and a repeated key gives its
 * next line. Overrides are attached by pointer and asked first, and a deletion in them hides the
 * file's lines without consuming them.
 */
#include <gtest/gtest.h>

#include "support/ini_section.h"
#include "test_support/test_env.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the system's section format: each line NUL-terminated, an empty line at the end.
std::string SectionText(const std::vector<std::string>& lines)
{
    // The NULs are added with push_back because appending "\0" as a C string would add nothing.
    // {"A=1", "B=2"} becomes 9 bytes: two lines of 4 with their NULs and the closing one.
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text.push_back('\0');
    }
    text.push_back('\0');
    return text;
}

// The section is called "General", so overrides must be set under that name to apply. The text is
// gone once this returns; the reader has to live on its own copy.
std::unique_ptr<CIniSection> ReaderOf(const std::vector<std::string>& lines, CIniOverrides* overrides = nullptr)
{
    std::unique_ptr<CIniSection> reader(new CIniSection(overrides));
    std::string text = SectionText(lines);
    reader->LoadText("General", text.data(), text.size());
    return reader;
}

} // namespace

TEST(IniSection, ConsumingLookupsFollowTheFile)
{
    auto reader = ReaderOf({"Title=A", "Title=B", "Width=5", "itemheight=5", "Width = 7", "; Title=C", "NoEquals",
                            "Empty=", "Eq=a=b"});
    // With consume 0 the line stays available, with 1 it is used up. The field found is the
    // expected return value, and want the text, which is the default when nothing is found.
    struct Row { const char* key; int consume; int found; const char* want; };
    // The rows share one reader and run in order; moving one changes what the later ones find.
    const Row rows[] = {
        {"Width", 0, 1, "5"},      // a peek gives the same line every time
        {"Width", 0, 1, "5"},
        {"Title", 1, 1, "A"},
        {"Title", 1, 1, "B"},
        {"Title", 1, 0, "dflt"},   // the comment line is never found
        {"ItemHeight", 1, 0, "dflt"}, // keys are case-sensitive
        {"Width", 1, 1, "5"},
        {"Width", 1, 0, "dflt"},   // "Width " with its blank is another key
        {"Width ", 1, 1, " 7"},
        {"NoEquals", 1, 0, "dflt"},
        {"Empty", 1, 1, ""},
        {"Eq", 1, 1, "a=b"},       // only the first "=" splits
    };
    for (const Row& r : rows) {
        char out[32];
        EXPECT_EQ(r.found, reader->GetString(r.key, out, sizeof(out), "dflt", nullptr, r.consume)) << r.key;
        EXPECT_STREQ(r.want, out) << r.key;
    }
    EXPECT_EQ(9, reader->GetLineCount()); // comments and lines without "=" take a place too
}

TEST(IniSection, GetIntAndGetBoolRules)
{
    // Each value is text that a strict number parser would refuse, cut or overflow on, next to
    // plain ones for comparison.
    auto reader = ReaderOf({"I1=12abc", "I2=abc", "I3=  -42", "I4=+7", "I5=", "I6=99999999999",
                            "B1=", "B2=0x1", "B3=false", "B4=1", "B5=0"});
    struct IntRow { const char* key; int want; };
    // The default -5 is for a missing key only. Text without leading digits and an empty value
    // give 0, "12abc" gives 12, and a number too large stops at the highest int.
    const IntRow ints[] = {{"I1", 12}, {"I2", 0}, {"I3", -42}, {"I4", 7}, {"I5", 0}, {"I6", 2147483647}, {"Missing", -5}};
    for (const IntRow& r : ints)
        EXPECT_EQ(r.want, reader->GetInt(r.key, -5)) << r.key;
    struct BoolRow { const char* key; int def; int want; };
    // An empty value and "false" count as true, "0x1" and "0" as false. A missing key returns the
    // default unchanged, even 7. Where the key exists, the default is the opposite of the wanted
    // result.
    const BoolRow bools[] = {{"B1", 0, 1}, {"B2", 1, 0}, {"B3", 0, 1}, {"B4", 0, 1}, {"B5", 1, 0}, {"Missing", 7, 7}};
    for (const BoolRow& r : bools)
        EXPECT_EQ(r.want, reader->GetBool(r.key, r.def)) << r.key;
}

TEST(IniSection, ValuesAreCutToTheBuffer)
{
    auto reader = ReaderOf({"Long=abcdefghijklmnop"});
    char out[8];
    // Filled with a marker so that a write past the given size can be seen.
    memset(out, 'Z', sizeof(out));
    // Size 6 leaves room for 5 characters and the NUL at out[5]; out[6] must keep its marker. This
    // is a peek, so the next lookup still finds the line.
    EXPECT_EQ(1, reader->GetString("Long", out, 6, nullptr, nullptr, 0));
    EXPECT_STREQ("abcde", out);
    EXPECT_EQ('Z', out[6]);
    EXPECT_EQ(1, reader->GetString("Long", out, sizeof(out)));
    EXPECT_STREQ("abcdefg", out);
    // The lookup before used up the only line, so this gives the default, cut in the same way to 7
    // characters and a NUL.
    EXPECT_EQ(0, reader->GetString("Long", out, sizeof(out), "a default too long"));
    EXPECT_STREQ("a defau", out);
}

// The reader has room for 1000 lines. Later ones are dropped without an error, so K999 is the last
// key found and K1000 already gives the default.
TEST(IniSection, KeepsTheFirstThousandLines)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 1200; ++i)
        lines.push_back("K" + std::to_string(i) + "=" + std::to_string(i));
    auto reader = ReaderOf(lines);
    EXPECT_EQ(1000, reader->GetLineCount());
    EXPECT_EQ(0, reader->GetInt("K0", -1));
    EXPECT_EQ(999, reader->GetInt("K999", -1));
    EXPECT_EQ(-1, reader->GetInt("K1000", -1));
    EXPECT_EQ(-1, reader->GetInt("K1199", -1));
}

TEST(IniSection, TextLargerThanTheBufferIsCutNotOverrun)
{
    // One line of 30000 characters with its own NUL but no closing empty line. The cut must still
    // leave a readable line, which counts as one.
    std::string big(30000, 'x');
    big[0] = 'A';
    big[1] = '=';
    big.push_back('\0');
    CIniSection reader(nullptr);
    reader.LoadText("S", big.data(), big.size());
    char out[16];
    EXPECT_EQ(1, reader.GetString("A", out));
    EXPECT_STREQ("xxxxxxxxxxxxxxx", out);
    EXPECT_EQ(1, reader.GetLineCount());
}

TEST(IniSection, ReadsARealFile)
{
    lvtest::CTempFolder folder;
    // Title also stands in another section first, so a reader that mixes up sections would give
    // "Wrong".
    std::string path = folder.Write("bar.lvbar", "[Other]\r\nTitle=Wrong\r\n[General]\r\nTitle=A\r\nTitle=B\r\nCount=3\r\n");
    CIniSection reader(path.c_str(), "General", nullptr);
    char out[16];
    EXPECT_EQ(1, reader.GetString("Title", out));
    EXPECT_STREQ("A", out);
    EXPECT_EQ(3, reader.GetInt("Count", 0));
    // Reading Count in between does not disturb the place among the Title lines.
    EXPECT_EQ(1, reader.GetString("Title", out));
    EXPECT_STREQ("B", out);
    EXPECT_STREQ("General", reader.GetSectionName());
    EXPECT_STREQ(path.c_str(), reader.GetFilePath());

    // Loading again drops the lines held so far: Count was 3 before and now gives the default.
    reader.Load(path.c_str(), "Missing");
    EXPECT_EQ(0, reader.GetLineCount());
    EXPECT_EQ(9, reader.GetInt("Count", 9));
    reader.Load(nullptr, "General");
    EXPECT_EQ(0, reader.GetLineCount());
    EXPECT_STREQ(path.c_str(), reader.GetFilePath()); // a null file keeps the path held before

    // A file that does not exist makes an empty section, and lookups then give their defaults.
    CIniSection none((folder.File("absent.ini")).c_str(), "General", nullptr);
    EXPECT_EQ(0, none.GetString("Title", out, sizeof(out), "d"));
    EXPECT_STREQ("d", out);

    // Names come in file order. An index past the end returns 0 and empties the buffer, so no
    // earlier name is left in it; a negative index and a null buffer return 0 as well.
    CIniSectionNames names(path.c_str());
    ASSERT_EQ(2, names.GetCount());
    EXPECT_EQ(1, names.GetName(0, out));
    EXPECT_STREQ("Other", out);
    EXPECT_EQ(1, names.GetName(1, out));
    EXPECT_STREQ("General", out);
    EXPECT_EQ(0, names.GetName(2, out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(0, names.GetName(-1, out));
    EXPECT_EQ(0, names.GetName(0, nullptr, 0));
    CIniSectionNames empty(nullptr);
    EXPECT_EQ(0, empty.GetCount());
}

// Two keys that differ only in case are separate lines in the file but one entry in the overrides,
// so the entry set here answers for "ItemHeight" too.
TEST(IniSection, OverridesAnswerFirst)
{
    std::unique_ptr<CIniOverrides> overrides(new CIniOverrides("C:\\skin.lvskin"));
    auto reader = ReaderOf({"ItemHeight=5", "itemheight=6", "Color=1"}, overrides.get());
    // The last argument is 0 to set a value and 1 to delete.
    overrides->Set("general", "itemheight", "9", 0); // the table ignores case
    char out[16];
    // Neither 0 nor 1, so the checks prove that the lookup wrote it.
    int changed = -1;
    EXPECT_EQ(1, reader->GetString("ItemHeight", out, sizeof(out), nullptr, &changed));
    EXPECT_STREQ("9", out);
    EXPECT_EQ(1, changed);
    EXPECT_EQ(1, reader->GetString("ItemHeight", out, sizeof(out), nullptr, &changed));
    EXPECT_EQ(0, changed); // the first read took the changed mark
    // A deleted entry still counts as an answer: GetString returns 1 but hands out the default.
    overrides->Set("General", "ItemHeight", nullptr, 1);
    EXPECT_EQ(1, reader->GetString("ItemHeight", out, sizeof(out), "d", &changed));
    EXPECT_STREQ("d", out);
    EXPECT_EQ(4, reader->GetInt("ItemHeight", 4));
    EXPECT_EQ(nullptr, reader->GetValue("ItemHeight", 1, nullptr, nullptr)); // deleted, not the file's 5
    EXPECT_EQ(1, reader->GetInt("Color", 0)); // keys without an entry fall through to the file

    // A null key with the delete mark covers the whole section, so even a key that was never set
    // gets its default and the file is not asked.
    overrides->Set("General", nullptr, nullptr, 1);
    EXPECT_EQ(1, reader->GetString("Anything", out, sizeof(out), "d"));
    EXPECT_STREQ("d", out);
    EXPECT_EQ(8, reader->GetInt("Anything", 8));
    EXPECT_EQ(3, reader->GetBool("Anything", 3));
    // The file's lines stay unconsumed behind a deleted section.
    reader->SetOverrides(nullptr);
    EXPECT_EQ(5, reader->GetInt("ItemHeight", 0));
    EXPECT_EQ(6, reader->GetInt("itemheight", 0));
}

TEST(IniOverrides, EntriesAreReusedOnlyAfterTheLastDeletion)
{
    CIniOverrides table("x.ini");
    EXPECT_EQ(1, table.Set("S", "A", "1", 0));
    // Names match without case and no deletion follows the first entry, so its value is replaced
    // and the count stays 1.
    EXPECT_EQ(1, table.Set("s", "a", "2", 0));
    EXPECT_EQ(1, table.GetCount());
    EXPECT_EQ(1, table.Set("S", "B", nullptr, 1));
    EXPECT_EQ(2, table.GetCount());
    // The table now holds A=2, B deleted, A=3, in that order. A lookup has to prefer the latest
    // entry, or it would give the stale 2.
    EXPECT_EQ(1, table.Set("S", "A", "3", 0)); // the older A lies behind a deletion
    EXPECT_EQ(3, table.GetCount());
    EXPECT_STREQ("3", table.Lookup("S", "A", "d", nullptr));
    EXPECT_STREQ("d", table.Lookup("S", "B", "d", nullptr));
    // Null means the table has nothing to say about this key, which differs from a deleted key,
    // where the default comes back.
    EXPECT_EQ(nullptr, table.Lookup("T", "A", "d", nullptr));
    EXPECT_EQ(1, table.Set("S", "C", nullptr, 0)); // a null value is the empty text
    EXPECT_STREQ("", table.Lookup("S", "C", "d", nullptr));
    // A null section is refused, and so is a null key when it comes with a value and not as a
    // deletion.
    EXPECT_EQ(0, table.Set(nullptr, "A", "1", 0));
    EXPECT_EQ(0, table.Set("S", nullptr, "1", 0));
    EXPECT_STREQ("x.ini", table.GetFilePath());
    EXPECT_EQ(nullptr, table.GetEditorWindow());
}

// Different keys fill the table to its limit, each taking an entry of its own.
TEST(IniOverrides, AFullTableRefusesNewEntriesAndKeepsItsOrder)
{
    std::unique_ptr<CIniOverrides> table(new CIniOverrides("x.ini"));
    char key[16];
    for (int i = 0; i < INI_OVERRIDES_MAX_ENTRIES; ++i) {
        snprintf(key, sizeof(key), "K%d", i);
        ASSERT_EQ(1, table->Set("S", key, "v", 0));
    }
    EXPECT_EQ(0, table->Set("S", "New", "v", 0));
    // A deletion needs an entry too, so a full table refuses it like any new key. The section's
    // values stay in force, as the lookup of K999 below shows.
    EXPECT_EQ(0, table->Set("S", nullptr, nullptr, 1));
    EXPECT_EQ(1, table->Set("S", "K999", "w", 0)); // reusing needs no room
    EXPECT_EQ(INI_OVERRIDES_MAX_ENTRIES, table->GetCount());
    EXPECT_STREQ("w", table->Lookup("S", "K999", nullptr, nullptr));
    EXPECT_EQ(nullptr, table->Lookup("S", "New", nullptr, nullptr));
}
