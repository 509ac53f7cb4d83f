// A section written in one call gives the same file, byte for byte, as deleting it and writing
// its keys one by one.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "support/ini_section_lines.h"
#include "support/ini_text_writer.h"
#include "test_support/test_env.h"

namespace {

// Pairs in a list and not a map, because the order of the keys is part of the file being compared.
typedef std::vector<std::pair<const char*, const char*>> CLines;

// The section that gets replaced stands between two others, with a comment, an empty line and
// blanks around "=" nearby, so damage to the text around it shows in the byte comparison.
const char Before[] = "; a comment\r\n[First]\r\nA=1\r\n\r\n[Info]\r\nOld=gone\r\nName=old\r\n[Last]\r\nZ = 26\r\n";

// The reference result. It starts from the same text as AtOnce but under another file name, so
// neither run sees the other's output.
std::string KeyByKey(const lvtest::CTempFolder& folder, const char* name, const char* section, const CLines& lines)
{
    const std::string path = folder.Write(name, Before);
    // A null key deletes the whole section. The keys written next therefore never take the place
    // of old ones such as "Name=old".
    WritePrivateProfileStringA(section, NULL, NULL, path.c_str());
    for (const auto& line : lines)
        WriteIniString(section, line.first, line.second, path.c_str());
    // With all names null the system writes out its cached copy of the file; without this the read
    // below could get older bytes.
    WritePrivateProfileStringA(NULL, NULL, NULL, path.c_str());
    return lvtest::ReadWholeFile(path);
}

std::string AtOnce(const lvtest::CTempFolder& folder, const char* name, const char* section, const CLines& lines)
{
    const std::string path = folder.Write(name, Before);
    CIniSectionLines writer;
    for (const auto& line : lines)
        writer.Add(line.first, line.second);
    // Must report 1 even with no lines added, or for a section the file does not have.
    EXPECT_EQ(1, writer.Replace(path.c_str(), section));
    WritePrivateProfileStringA(NULL, NULL, NULL, path.c_str());
    return lvtest::ReadWholeFile(path);
}

}  // namespace

TEST(IniSectionLines, GiveTheFileThatKeyByKeyWritesGive)
{
    lvtest::CTempFolder folder;
    struct CCase {
        const char* section;
        CLines lines;
    };
    // Covers an empty value, "=" and ";" inside a value, leading blanks, a section not there yet,
    // a replacement by nothing, and nothing for a section that does not exist.
    const CCase cases[] = {
        {"Info", {{"Name", "Velmora"}, {"Company", ""}, {"Notes", "a=b; c"}, {"Version", "  1.0"}}},
        {"New", {{"Bar1", "Bars\\one.lvbar"}, {"SkinForBar1", "Skins\\x.lvskin"}}},
        {"Info", {}},
        {"Missing", {}},
        {"First", {{"A", "2"}}},
    };
    int n = 0;
    for (const CCase& c : cases) {
        const std::string name = std::to_string(n++);
        const std::string expected = KeyByKey(folder, ("k" + name + ".ini").c_str(), c.section, c.lines);
        EXPECT_EQ(expected, AtOnce(folder, ("s" + name + ".ini").c_str(), c.section, c.lines)) << c.section;
    }
}

TEST(IniSectionLines, NumbersAreWrittenAsWriteIniIntWritesThem)
{
    lvtest::CTempFolder folder;
    const std::string path = folder.Write("n.ini", "");
    CIniSectionLines writer;
    writer.AddInt("Minus", -12);
    writer.AddInt("Zero", 0);
    ASSERT_EQ(1, writer.Replace(path.c_str(), "Numbers"));
    // The default 5 differs from both numbers, so a key that was not written cannot pass. The call
    // returns an unsigned value; the cast brings -12 back.
    EXPECT_EQ(-12, (int)GetPrivateProfileIntA("Numbers", "Minus", 5, path.c_str()));
    EXPECT_EQ(0, (int)GetPrivateProfileIntA("Numbers", "Zero", 5, path.c_str()));
}

// While a CIniTextWriter exists for a path, writes to that path go into its memory. Both Replace
// and WriteIniString have to find it through the path alone, as neither is handed the writer.
TEST(IniSectionLines, AFileCollectedInMemoryTakesTheLinesAsItTakesKeyByKeyWrites)
{
    lvtest::CTempFolder folder;
    std::string files[2];
    for (int atOnce = 0; atOnce < 2; atOnce++) {
        const std::string path = folder.File(atOnce ? "s.ini" : "k.ini");
        CIniTextWriter collecting(path.c_str());
        // A line in "Info" that has to vanish, and a section after it, so the result also shows
        // where the rewritten section ends up.
        collecting.Write("Info", "Old", "gone");
        collecting.Write("Other", "K", "v");
        if (atOnce) {
            CIniSectionLines writer;
            writer.Add("Name", "x");
            writer.AddInt("Count", 3);
            ASSERT_EQ(1, writer.Replace(path.c_str(), "Info"));
        } else {
            WriteIniString("Info", NULL, NULL, path.c_str());
            WriteIniString("Info", "Name", "x", path.c_str());
            WriteIniString("Info", "Count", "3", path.c_str());
        }
        EXPECT_FALSE(lvtest::FileExists(path));  // nothing reaches the disk before the save
        ASSERT_EQ(1, collecting.Save());
        files[atOnce] = lvtest::ReadWholeFile(path);
    }
    EXPECT_EQ(files[0], files[1]);
    // Equal files could both be empty or both lack the keys, so the expected lines are looked for
    // as well.
    EXPECT_NE(std::string::npos, files[1].find("Name=x\r\nCount=3\r\n"));
}
