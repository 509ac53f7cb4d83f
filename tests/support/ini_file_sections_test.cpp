// Sections read once: they answer as the system's own reader does, and a section reader that
// shares them reads what it would read from the file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ini_file_sections.h"
#include "support/ini_section.h"
#include "test_support/test_env.h"

namespace {

const char kText[] = "[Object]\r\nTitle=Bar\r\n; a comment\r\nWidth = 5\r\nQuoted=\"in quotes\"\r\n"
                     "Single='x'\r\nLone\r\nDup=1\r\nDup=2\r\n"
                     "[Empty]\r\n"
                     "[Section1]\r\nItem1.Title=One\r\nitem1.type=Shortcut\r\n";

std::vector<std::string> SystemLines(const std::string& path, const char* section)
{
    std::vector<char> text(65536);
    GetPrivateProfileSectionA(section, text.data(), (DWORD)text.size(), path.c_str());
    std::vector<std::string> lines;
    for (const char* line = text.data(); *line; line += strlen(line) + 1)
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(IniFileSections, AnswerAsTheSystemReaderDoes)
{
    lvtest::CTempFolder folder;
    const std::string path = folder.Write("file.ini", kText);
    CIniFileSections sections(path.c_str());
    ASSERT_EQ(3, sections.GetSectionCount());
    EXPECT_STREQ("Section1", sections.GetSectionName(2));
    EXPECT_STREQ("", sections.GetSectionName(3));
    for (const char* name : {"Object", "OBJECT", "Empty", "Section1"}) {
        const CIniSectionText* text = sections.Find(name);
        ASSERT_NE(nullptr, text) << name;
        std::vector<std::string> lines(text->lines.begin(), text->lines.end());
        EXPECT_EQ(SystemLines(path, name), lines) << name;
        // Asked again, the same held text answers.
        EXPECT_EQ(text, sections.Find(name));
    }
    EXPECT_EQ(nullptr, sections.Find("Missing"));
    EXPECT_TRUE(sections.IsFor(path.c_str()));
    EXPECT_FALSE(sections.IsFor(folder.File("other.ini").c_str()));

    struct {
        const char* section;
        const char* key;
    } keys[] = {{"Object", "Title"}, {"Object", "title"}, {"Object", "Width"}, {"Object", "Quoted"},
                {"Object", "Single"}, {"Object", "Dup"}, {"Object", "Missing"}, {"Section1", "Item1.Type"},
                {"Missing", "Title"}};
    for (const auto& k : keys) {
        char expected[64], got[64];
        GetPrivateProfileStringA(k.section, k.key, "def", expected, sizeof(expected), path.c_str());
        sections.GetString(k.section, k.key, "def", got, sizeof(got));
        EXPECT_STREQ(expected, got) << k.section << " " << k.key;
    }
}

TEST(IniFileSections, SharedBySectionReaders)
{
    lvtest::CTempFolder folder;
    const std::string path = folder.Write("file.ini", kText);
    CIniFileSections sections(path.c_str());
    CIniSection shared(NULL);
    shared.SetFileSections(&sections);
    CIniSection plain(NULL);
    for (const char* name : {"Object", "Section1", "Empty", "Missing"}) {
        shared.Load(path.c_str(), name);
        plain.Load(path.c_str(), name);
        EXPECT_EQ(plain.GetLineCount(), shared.GetLineCount()) << name;
        EXPECT_STREQ(plain.GetSectionName(), shared.GetSectionName());
        for (const char* key : {"Title", "Width", "Dup", "Dup", "Item1.Title", "item1.type"}) {
            char a[64], b[64];
            plain.GetString(key, a, "-");
            shared.GetString(key, b, "-");
            EXPECT_STREQ(a, b) << name << " " << key;
        }
    }
    // Another file is read from the file itself.
    const std::string other = folder.Write("other.ini", "[Object]\r\nTitle=Other\r\n");
    shared.Load(other.c_str(), "Object");
    char title[32];
    shared.GetString("Title", title);
    EXPECT_STREQ("Other", title);
}
