#pragma once
// The keys of one ini section as the file holds them, for the questions the section reader
// does not answer: which numbered items a section holds, and which keys a kind has not read.
#include <windows.h>

#include <cstddef>
#include <utility>
#include <vector>

class CIniFileSections;
struct CIniSectionText;

class CRawIniSection {
public:
    // With sections that were read from filePath, the section comes from them and the file is
    // not read again.
    CRawIniSection(const char* filePath, const char* sectionName, CIniFileSections* sections = NULL);
    ~CRawIniSection();
    CRawIniSection(const CRawIniSection&) = delete;
    CRawIniSection& operator=(const CRawIniSection&) = delete;

    // The highest m (at most limit) for which a key "<prefix>Item<m>." exists; 0 for none.
    int HighestItemNumber(const char* prefix, int limit) const;
    // Every m for which a key "<prefix>Item<m>." exists, in increasing order, each once.
    void GetItemNumbers(const char* prefix, std::vector<int>& numbers) const;
    // 1 when a key starts with prefix (case does not matter).
    int HasKeyWithPrefix(const char* prefix) const;
    // The lines whose key starts with prefix exactly, in file order.
    void GetLinesWithPrefix(const char* prefix, std::vector<int>& lines) const;
    int GetLineCount() const { return m_count; }
    // Line i split at its first "="; key and value point into the held text.
    int GetLine(int i, const char** key, size_t* keyLength, const char** value) const;

private:
    // The lines of the keys "Item<m>..." (as the prefix-free scan reads m), in file order.
    void LinesOfItem(int m, std::vector<int>& lines) const;
    // The m of a prefix "Item<m>." as this program builds them, or 0 for any other prefix.
    static int ItemOfPrefix(const char* prefix);

    char* m_text;
    const CIniSectionText* m_shared;
    mutable std::vector<std::pair<int, int>> m_numberedLines;
    mutable bool m_numbered;
    const char** m_ownLines;
    const char* const* m_lines;
    int m_count;
};
