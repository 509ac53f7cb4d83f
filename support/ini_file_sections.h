#pragma once
// The sections of one ini file, each read from the file at most once and then answered from
// memory: loading a big bar asks for the same sections many times (the section, its items, the
// kinds' carried keys), and under Wine each system read of a large file costs far more than a
// lookup here.
#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One section's lines as GetPrivateProfileSectionA gives them: NUL-ended lines, then an empty
// line.
struct CIniSectionText {
    std::vector<char> text;
    std::vector<const char*> lines;
    // Filled by the first reader that asks which lines belong to which numbered item, so that
    // the items of a big section do not each scan all of its lines.
    mutable std::vector<std::pair<int, int>> numberedLines;  // (number, line), sorted
    mutable bool numbered = false;
};

// A plain ini text split into its sections as GetPrivateProfileSectionA and
// GetPrivateProfileSectionNamesA give them; false for text the system might read otherwise
// (anything but printable ASCII and line ends, comments, blanks at the ends of names or values,
// lines without "=", keys before the first section, odd or repeated section headers).
struct CPlainIniSplit {
    std::vector<std::string> names;
    std::vector<std::unique_ptr<CIniSectionText>> sections;  // one for each name
};
bool SplitPlainIniText(const char* text, size_t size, CPlainIniSplit* out);

class CIniFileSections {
public:
    explicit CIniFileSections(const char* filePath);
    CIniFileSections(const CIniFileSections&) = delete;
    CIniFileSections& operator=(const CIniFileSections&) = delete;

    const char* GetFilePath() const { return m_filePath.c_str(); }
    // 1 when path names the file this reads (case does not matter).
    int IsFor(const char* path) const;
    // The section, read on the first ask; null when the file has no section of that name.
    const CIniSectionText* Find(const char* sectionName);
    // The value of a key as GetPrivateProfileStringA gives it (names compare without case, one
    // pair of enclosing quotes dropped), copied into out; 0 and def when absent.
    int GetString(const char* sectionName, const char* key, const char* def, char* out, size_t outSize);

    int GetSectionCount() const { return (int)m_names.size(); }
    const char* GetSectionName(int index) const;

private:
    // Reads the whole file in one go when it is plain enough that the split below is exactly
    // the system's; 0 otherwise (the sections are then read from the system one by one).
    int ReadPlainFile();

    std::string m_filePath;
    int m_plain = 0;
    std::vector<std::string> m_names;
    std::unordered_map<std::string, std::unique_ptr<CIniSectionText>> m_sections;
};
