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

// Holds a comment, blanks around "=", quotes, a line without "=" and a repeated key. The table of
// the last test lists several of these as not plain, so the first two tests cover text that the
// quick split refuses.
const char kText[] = "[Object]\r\nTitle=Bar\r\n; a comment\r\nWidth = 5\r\nQuoted=\"in quotes\"\r\n"
                     "Single='x'\r\nLone\r\nDup=1\r\nDup=2\r\n"
                     "[Empty]\r\n"
                     "[Section1]\r\nItem1.Title=One\r\nitem1.type=Shortcut\r\n";

// The NUL-ended strings of a system answer, up to the empty one.
std::vector<std::string> ListOf(const std::vector<char>& text)
{
    // The buffer must end in an empty string even when the system finds nothing. The callers'
    // vectors start zeroed, so no answer gives an empty list.
    std::vector<std::string> list;
    // Steps over each string and its NUL: in "A=1\0B=2\0\0" the entries start at 0 and 4, and the
    // empty string at 8 ends the walk.
    for (const char* entry = text.data(); *entry; entry += strlen(entry) + 1)
        list.push_back(entry);
    return list;
}

// The reference answer for one section. A missing section and an empty one both give an empty list
// here, so the tests tell them apart by whether Find returns null.
std::vector<std::string> SystemLines(const std::string& path, const char* section)
{
    std::vector<char> text(65536);
    GetPrivateProfileSectionA(section, text.data(), (DWORD)text.size(), path.c_str());
    return ListOf(text);
}

}  // namespace

// Expected values are taken from the system at run time and not written down here, so the
// comparison holds whatever the system does with blanks, quotes and repeats.
TEST(IniFileSections, AnswerAsTheSystemReaderDoes)
{
    lvtest::CTempFolder folder;
    const std::string path = folder.Write("file.ini", kText);
    CIniFileSections sections(path.c_str());
    ASSERT_EQ(3, sections.GetSectionCount());
    EXPECT_STREQ("Section1", sections.GetSectionName(2));
    // One past the last section gives empty text, not null, so the result can be used as a string
    // without a check.
    EXPECT_STREQ("", sections.GetSectionName(3));
    for (const char* name : {"Object", "OBJECT", "Empty", "Section1"}) {
        const CIniSectionText* text = sections.Find(name);
        // "OBJECT" finds the section written as "Object": names compare without case. "Empty" must
        // give a held text with no lines, not null.
        ASSERT_NE(nullptr, text) << name;
        std::vector<std::string> lines(text->lines.begin(), text->lines.end());
        EXPECT_EQ(SystemLines(path, name), lines) << name;
        // Asked again, the same held text answers.
        EXPECT_EQ(text, sections.Find(name));
    }
    EXPECT_EQ(nullptr, sections.Find("Missing"));
    EXPECT_TRUE(sections.IsFor(path.c_str()));
    // The path decides whether the held sections may answer for a file; SharedBySectionReaders
    // depends on this for its second file.
    EXPECT_FALSE(sections.IsFor(folder.File("other.ini").c_str()));

    // Each row tries one rule of the system's lookup: the case of the key, blanks around "=",
    // quotes around a value, the choice among repeated keys, and a missing key or section, which
    // gives "def".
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

// Runs two readers side by side, one served from the held sections and one from the file, and
// expects the same answers to the same calls in the same order.
TEST(IniFileSections, SharedBySectionReaders)
{
    lvtest::CTempFolder folder;
    const std::string path = folder.Write("file.ini", kText);
    CIniFileSections sections(path.c_str());
    CIniSection shared(NULL);
    // Has to precede Load, which is where the reader gets its lines. The sections are declared
    // before the reader and so are destroyed after it.
    shared.SetFileSections(&sections);
    CIniSection plain(NULL);
    for (const char* name : {"Object", "Section1", "Empty", "Missing"}) {
        shared.Load(path.c_str(), name);
        plain.Load(path.c_str(), name);
        EXPECT_EQ(plain.GetLineCount(), shared.GetLineCount()) << name;
        EXPECT_STREQ(plain.GetSectionName(), shared.GetSectionName());
        // "Dup" is asked twice because a lookup uses up the line it finds: in "Object" the first
        // call gives 1 and the second 2. The shared reader must keep track of this itself and in
        // step with the plain one.
        for (const char* key : {"Title", "Width", "Dup", "Dup", "Item1.Title", "item1.type"}) {
            char a[64], b[64];
            plain.GetString(key, a, "-");
            shared.GetString(key, b, "-");
            EXPECT_STREQ(a, b) << name << " " << key;
        }
    }
    // Another file is read from the file itself.
    const std::string other = folder.Write("other.ini", "[Object]\r\nTitle=Other\r\n");
    // The reader still has the sections of file.ini attached, which also has an "Object" with a
    // Title. Answering "Bar" here would mean the path was not compared.
    shared.Load(other.c_str(), "Object");
    char title[32];
    shared.GetString("Title", title);
    EXPECT_STREQ("Other", title);
}

namespace {

// The system's list of section names, in file order, against which both the split and
// CIniFileSections are checked.
std::vector<std::string> SystemNames(const std::string& path)
{
    std::vector<char> text(65536);
    GetPrivateProfileSectionNamesA(text.data(), (DWORD)text.size(), path.c_str());
    return ListOf(text);
}

}  // namespace

// A plain file is split in one go; whatever the split takes it must give exactly as the system's
// reader does, and anything it is not sure of it leaves to the system.
TEST(IniFileSections, PlainFilesSplitAsTheSystemReadsThemAndOthersAreLeftToIt)
{
    // The text is a std::string with its own length so that one case can carry a NUL byte: its 12
    // bytes are 5 for the header line, 3 for "K=v", the NUL, "w" and the line end. The flag plain
    // says whether the split must accept the text.
    struct Case {
        const char* name;
        std::string text;
        bool plain;
    };
    // A new rule in the split needs a row here for what it accepts and one for what it refuses.
    // Accepting too much is the dangerous side, since the system would then no longer be asked.
    const Case cases[] = {
        {"bar file", "[Object]\r\nTitle=Bar\r\nLastPos.x=10\r\n[Section1]\r\nItem1.Title=One\r\nItem1.Action=0\r\n", true},
        {"line feeds only", "[Object]\nTitle=Bar\n[Section1]\nItem1.Title=One\n", true},
        {"no last line end", "[Object]\r\nTitle=Bar", true},
        {"empty values, = in values, blanks inside", "[A]\r\nKey=\r\nEq==x=y\r\nMy Key=a b\r\n", true},
        {"repeated keys in order", "[A]\r\nDup=1\r\nDup=2\r\nOther=3\r\nDup=4\r\n", true},
        {"empty lines and an empty section", "\r\n[A]\r\n\r\nK=v\r\n\r\n[Empty]\r\n\r\n[B]\r\nK=w\r\n", true},
        {"quoted values stay as written", "[A]\r\nQ=\"x y\"\r\nS='z'\r\n", true},
        {"empty file", "", true},
        // A name that ends another one is a section of its own, not a repeat.
        {"names ending others", "[PopupArrow]\r\nK=1\r\n[UpArrow]\r\nK=2\r\n[Arrow]\r\nK=3\r\n", true},
        {"comment", "[A]\r\n; note\r\nK=v\r\n", false},
        {"hash line", "[A]\r\n#K=v\r\n", false},
        {"blanks around =", "[A]\r\nWidth = 5\r\n", false},
        {"leading blank", "[A]\r\n  K=v\r\n", false},
        {"trailing blank", "[A]\r\nK=v  \r\n", false},
        {"tab", "[A]\r\nK=\tv\r\n", false},
        {"line without =", "[A]\r\nLone\r\nK=v\r\n", false},
        {"key before any section", "K=v\r\n[A]\r\nK=w\r\n", false},
        {"repeated section", "[A]\r\nK=1\r\n[a]\r\nK=2\r\n", false},
        {"text after the header", "[A] x\r\nK=v\r\n", false},
        {"blank inside brackets", "[ A ]\r\nK=v\r\n", false},
        {"empty key", "[A]\r\n=v\r\n", false},
        {"lone carriage return", "[A]\rK=v\r\n", false},
        {"byte order mark", "\xEF\xBB\xBF[A]\r\nK=v\r\n", false},
        {"high bytes", "[A]\r\nK=caf\xE9\r\n", false},
        {"NUL byte", std::string("[A]\r\nK=v\0w\r\n", 12), false},
    };
    lvtest::CTempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.File("case.ini");
        // Written as raw bytes so that line ends, high bytes and the NUL reach the disk exactly as
        // in the table. CREATE_ALWAYS empties the file left by the case before.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, c.text.data(), (DWORD)c.text.size(), &written, NULL);
        // Opened without sharing, so it must be closed before the system can read it back.
        CloseHandle(file);

        CPlainIniSplit split;
        const bool plain = SplitPlainIniText(c.text.data(), c.text.size(), &split);
        EXPECT_EQ(c.plain, plain) << c.name;
        // After a refusal the contents of the split are not looked at; only the return value
        // counts then.
        if (plain) {
            EXPECT_EQ(SystemNames(path), split.names) << c.name;
            // The names and sections are parallel lists. The loop indexes both by n, so unequal
            // sizes have to end the test here.
            ASSERT_EQ(split.names.size(), split.sections.size()) << c.name;
            for (size_t n = 0; n < split.names.size(); n++) {
                std::vector<std::string> lines(split.sections[n]->lines.begin(), split.sections[n]->lines.end());
                EXPECT_EQ(SystemLines(path, split.names[n].c_str()), lines) << c.name << " [" << split.names[n] << "]";
            }
        }
        // Plain or not, the sections answer as the system does.
        CIniFileSections sections(path.c_str());
        // This part runs for all cases, so a text the split refuses is checked through the other
        // way of reading, and callers cannot tell which way was taken.
        const std::vector<std::string> names = SystemNames(path);
        ASSERT_EQ((int)names.size(), sections.GetSectionCount()) << c.name;
        for (const std::string& name : names) {
            const CIniSectionText* text = sections.Find(name.c_str());
            ASSERT_NE(nullptr, text) << c.name << " [" << name << "]";
            std::vector<std::string> lines(text->lines.begin(), text->lines.end());
            EXPECT_EQ(SystemLines(path, name.c_str()), lines) << c.name << " [" << name << "]";
        }
        // Even a file with no sections at all must answer null for an unknown name.
        EXPECT_EQ(nullptr, sections.Find("Missing")) << c.name;
    }
}
