// Reading a whole ini section once and answering questions about its key names.
#include "bar/ini_key_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/ini_file_sections.h"

namespace {
// Turns one ini section into an array of line pointers, taken from sections already held in memory
// or read through the Windows profile API, and answers key-name questions by scanning it. The
// constructor does the loading, and a failed load leaves zero lines, so the queries then find
// nothing. Queries for a prefix such as "Item7." go through an index from item number to line
// numbers, built at the first such query and kept; other prefixes walk all the lines. Both routes
// apply the same comparison to the lines they visit, so the index only shortens the search.
const DWORD RAW_SECTION_LIMIT = 1 << 20;
}

CRawIniSection::CRawIniSection(const char* filePath, const char* sectionName, CIniFileSections* sections)
    : m_text(NULL), m_ownLines(NULL), m_lines(NULL), m_count(0), m_shared(NULL), m_numbered(false)
{
    if (!filePath || !sectionName)
        return;
    // Once the held sections belong to this file they are the only source: a name they lack gives
    // an empty section, with no second look at the disk. The lines are borrowed, so the held
    // section has to outlive this object.
    if (sections && sections->IsFor(filePath)) {
        if (const CIniSectionText* shared = sections->Find(sectionName)) {
            m_lines = shared->lines.data();
            m_count = (int)shared->lines.size();
            m_shared = shared;
        }
        return;
    }
    // The system cuts a section that does not fit; grow until it fits or the limit is reached.
    for (DWORD size = 32768; size <= RAW_SECTION_LIMIT; size *= 2) {
        char* text = (char*)malloc(size);
        if (!text)
            return;
        const DWORD got = GetPrivateProfileSectionA(sectionName, text, size, filePath);
        // The API returns size - 2 for a section it had to cut, so anything smaller is complete.
        // At the limit the cut text is kept as it is.
        if (got < size - 2 || size == RAW_SECTION_LIMIT) {
            text[got] = '\0';
            if (got + 1 < size)
                text[got + 1] = '\0';
            m_text = text;
            break;
        }
        free(text);
    }
    if (!m_text)
        return;
    int lines = 0;
    for (const char* p = m_text; *p; p += strlen(p) + 1)
        lines++;
    // An empty section still asks for one pointer, because malloc(0) may return NULL and look like
    // a failure.
    m_ownLines = (const char**)malloc((lines ? lines : 1) * sizeof(char*));
    if (!m_ownLines)
        return;
    for (const char* p = m_text; *p; p += strlen(p) + 1)
        m_ownLines[m_count++] = p;
    m_lines = m_ownLines;
}

CRawIniSection::~CRawIniSection()
{
    // Shared lines are reached only through m_lines and m_shared, which are not freed here.
    free(m_ownLines);
    free(m_text);
}

int CRawIniSection::GetLine(int i, const char** key, size_t* keyLength, const char** value) const
{
    if (i < 0 || i >= m_count)
        return 0;
    const char* line = m_lines[i];
    // Only the first "=" splits: "Item2.Text=a=b" gives the key "Item2.Text" and the value "a=b".
    // A line without one is all key with an empty value.
    const char* equals = strchr(line, '=');
    *key = line;
    *keyLength = equals ? (size_t)(equals - line) : strlen(line);
    *value = equals ? equals + 1 : "";
    return 1;
}

namespace {

// The m of a key "<prefix>Item<m>.", or 0.
int ItemNumberOf(const char* line, const char* prefix, size_t prefixLength)
{
    if (prefixLength && _strnicmp(line, prefix, prefixLength) != 0)
        return 0;
    const char* rest = line + prefixLength;
    if (_strnicmp(rest, "Item", 4) != 0)
        return 0;
    char* end = NULL;
    const long n = strtol(rest + 4, &end, 10);
    // "Item12.Text" gives 12, while "Item.Text", "Item12=x" and "Item-3.Text" give 0. Zero can
    // stand for no match because item numbers start at 1.
    if (end == rest + 4 || *end != '.' || n <= 0 || n > 0x7FFFFFFF)
        return 0;
    return (int)n;
}

}  // namespace

void CRawIniSection::GetItemNumbers(const char* prefix, std::vector<int>& numbers) const
{
    numbers.clear();
    const size_t prefixLength = prefix ? strlen(prefix) : 0;
    for (int i = 0; i < m_count; i++) {
        const int n = ItemNumberOf(m_lines[i], prefix, prefixLength);
        if (n)
            numbers.push_back(n);
    }
    // An item usually has several keys, so its number turns up once per key; unique drops only
    // neighbours and needs the sort first.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

int CRawIniSection::ItemOfPrefix(const char* prefix)
{
    const int m = prefix ? ItemNumberOf(prefix, "", 0) : 0;
    if (!m)
        return 0;
    // Rebuilding the prefix and comparing it admits only the exact spelling: "Item7." gives 7, but
    // "item7.", "Item07." and "Item7.Item" give 0 and take the full scan.
    char canonical[32];
    snprintf(canonical, sizeof(canonical), "Item%d.", m);
    return strcmp(canonical, prefix) == 0 ? m : 0;
}

void CRawIniSection::LinesOfItem(int m, std::vector<int>& lines) const
{
    // The index of a shared section lives with that section, so the other readers of it find it
    // already built.
    std::vector<std::pair<int, int>>& index = m_shared ? m_shared->numberedLines : m_numberedLines;
    bool& built = m_shared ? m_shared->numbered : m_numbered;
    if (!built) {
        index.clear();
        for (int i = 0; i < m_count; i++) {
            if (const int n = ItemNumberOf(m_lines[i], "", 0))
                index.push_back({n, i});
        }
        // Sorting by number alone with a stable sort keeps each item's lines in file order, which
        // GetLinesWithPrefix relies on.
        std::stable_sort(index.begin(), index.end(),
                         [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
        built = true;
    }
    lines.clear();
    // Line numbers start at 0, so (m, -1) sorts before each entry of item m and the search lands
    // on its first line.
    auto first = std::lower_bound(index.begin(), index.end(), std::make_pair(m, -1));
    for (auto at = first; at != index.end() && at->first == m; ++at)
        lines.push_back(at->second);
}

int CRawIniSection::HighestItemNumber(const char* prefix, int limit) const
{
    const size_t prefixLength = prefix ? strlen(prefix) : 0;
    int highest = 0;
    // A key with the prefix "Item<m>." is one of item m's keys: only those lines can match.
    if (const int m = ItemOfPrefix(prefix)) {
        std::vector<int> lines;
        LinesOfItem(m, lines);
        for (const int i : lines) {
            const int n = ItemNumberOf(m_lines[i], prefix, prefixLength);
            if (n > highest && n <= limit)
                highest = n;
        }
        return highest;
    }
    for (int i = 0; i < m_count; i++) {
        const int n = ItemNumberOf(m_lines[i], prefix, prefixLength);
        // Numbers above the limit are passed over, not clamped: items 2, 5 and 900 with a limit of
        // 500 give 5.
        if (n > highest && n <= limit)
            highest = n;
    }
    return highest;
}

int CRawIniSection::HasKeyWithPrefix(const char* prefix) const
{
    const size_t length = prefix ? strlen(prefix) : 0;
    if (const int m = ItemOfPrefix(prefix)) {
        std::vector<int> lines;
        LinesOfItem(m, lines);
        for (const int i : lines) {
            // The index reads numbers, so "Item07.Text" is also listed under 7; comparing the text
            // again rejects it for the prefix "Item7.".
            if (!_strnicmp(m_lines[i], prefix, length))
                return 1;
        }
        return 0;
    }
    for (int i = 0; i < m_count; i++) {
        if (!_strnicmp(m_lines[i], prefix, length))
            return 1;
    }
    return 0;
}

void CRawIniSection::GetLinesWithPrefix(const char* prefix, std::vector<int>& lines) const
{
    const size_t length = prefix ? strlen(prefix) : 0;
    if (const int m = ItemOfPrefix(prefix)) {
        std::vector<int> candidates;
        LinesOfItem(m, candidates);
        lines.clear();
        for (const int i : candidates) {
            // Case counts here, unlike in HasKeyWithPrefix: "item7.Text" is among the candidates
            // but does not match "Item7.".
            if (!strncmp(m_lines[i], prefix, length))
                lines.push_back(i);
        }
        return;
    }
    lines.clear();
    for (int i = 0; i < m_count; i++) {
        if (!strncmp(m_lines[i], prefix, length))
            lines.push_back(i);
    }
}
