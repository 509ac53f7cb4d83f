/*
 * Answers section and key lookups for one ini file from memory. The constructor first tries
 * ReadPlainFile, which takes the whole file at once if SplitPlainIniText accepts its text; m_plain
 * then marks m_sections as complete. Otherwise the system gives the section names at once and a
 * section's lines when Find first needs them. Either way a section becomes NUL-ended text with
 * pointers to its lines, stored under its lower-case name, and GetString searches what Find
 * returns.
 */
#include "support/ini_file_sections.h"

#include <cstring>
#include <unordered_set>

#include "support/safe_string.h"
#include "support/text_helpers.h"

namespace {

// Caps the growing buffer, the plain file and the text of one section at 4194304 bytes. It has to
// stay 4096 times a power of two, because ReadGrowing doubles from 4096 and must meet it exactly.
const DWORD SECTION_TEXT_LIMIT = 1 << 22;

// The system cuts what does not fit and then answers size - 2: grow until it fits.
template <typename Read> std::vector<char> ReadGrowing(Read read)
{
    std::vector<char> text;
    for (DWORD size = 4096; size <= SECTION_TEXT_LIMIT; size *= 2) {
        text.assign(size, '\0');
        const DWORD got = read(text.data(), size);
        // At the limit the text is accepted even if it was cut, since no larger buffer is tried.
        if (got < size - 2 || size == SECTION_TEXT_LIMIT) {
            // Leaves two NULs behind the text, so a walk over the lines ends at an empty one even
            // when nothing was read: 0 characters give 2 bytes, 10 give 12.
            text.resize(got + 2 <= size ? got + 2 : size);
            text[text.size() - 1] = '\0';
            text[text.size() - 2] = '\0';
            return text;
        }
    }
    text.assign(2, '\0');
    return text;
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

// After false, out may be partly filled and has to be thrown away, as ReadPlainFile does with its
// local split.
bool SplitPlainIniText(const char* text, size_t size, CPlainIniSplit* out)
{
    if (!out || (!text && size))
        return false;
    out->names.clear();
    out->sections.clear();
    CIniSectionText* current = NULL;
    // The lines of each section are gathered first, their pointers made once the text is whole.
    std::vector<std::vector<std::pair<size_t, size_t>>> spans;
    std::unordered_set<std::string> names;  // lower-case, for the repeat check
    for (size_t i = 0; i < size; i++) {
        const unsigned char c = (unsigned char)text[i];
        // A CR passes only directly before a LF. Tabs are refused here too, so IsBlank needs to
        // know only the space.
        if (c == '\r' ? (i + 1 >= size || text[i + 1] != '\n') : (c != '\n' && (c < 0x20 || c > 0x7E)))
            return false;
    }
    size_t start = 0;
    while (start < size) {
        const char* newline = (const char*)memchr(text + start, '\n', size - start);
        const size_t end = newline ? (size_t)(newline - text) : size;
        size_t length = end - start;
        if (length && text[start + length - 1] == '\r')
            length--;
        const char* line = text + start;
        start = end + 1;
        if (!length)
            continue;
        if (IsBlank(line[0]) || IsBlank(line[length - 1]) || line[0] == ';' || line[0] == '#')
            return false;
        if (line[0] == '[') {
            // The minimum of 3 leaves at least one character between the brackets, which the tests
            // of the first and last name character rely on.
            if (length < 3 || line[length - 1] != ']')
                return false;
            const std::string name(line + 1, length - 2);
            if (name.find_first_of("[]") != std::string::npos || IsBlank(name[0]) || IsBlank(name[name.size() - 1]))
                return false;
            // Names that differ only in case count as repeated; m_sections has a single lower-case
            // key for them.
            if (!names.insert(LowerAscii(name.c_str())).second)
                return false;
            out->names.push_back(name);
            out->sections.emplace_back(new CIniSectionText);
            current = out->sections.back().get();
            spans.emplace_back();
            continue;
        }
        const char* equals = (const char*)memchr(line, '=', length);
        // The order of the tests guards the reads: equals is known not to start the line before
        // equals[-1] is looked at, and not to end it before equals[1] is. "key=" with an empty
        // value passes.
        if (!current || !equals || equals == line || IsBlank(equals[-1]) ||
            (equals + 1 < line + length && IsBlank(equals[1])))
            return false;
        spans.back().push_back({(size_t)(line - text), length});
    }
    for (size_t n = 0; n < out->sections.size(); n++) {
        CIniSectionText* section = out->sections[n].get();
        // Two closing NULs, plus one for each line. The lines "x=1" and "y=22" need 2 + 4 + 5 = 11
        // bytes.
        size_t total = 2;
        for (const auto& span : spans[n])
            total += span.second + 1;
        if (total > SECTION_TEXT_LIMIT)
            return false;
        section->text.reserve(total);
        for (const auto& span : spans[n]) {
            section->text.insert(section->text.end(), text + span.first, text + span.first + span.second);
            section->text.push_back('\0');
        }
        // A section without lines holds just these two NULs, and so Find can return it as present
        // but empty.
        section->text.push_back('\0');
        section->text.push_back('\0');
        for (const char* line = section->text.data(); *line; line += strlen(line) + 1)
            section->lines.push_back(line);
    }
    return true;
}

int CIniFileSections::ReadPlainFile()
{
    HANDLE file = CreateFileA(m_filePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    std::vector<char> text;
    LARGE_INTEGER size = {};
    int ok = GetFileSizeEx(file, &size) && size.QuadPart < SECTION_TEXT_LIMIT;
    if (ok) {
        text.resize((size_t)size.QuadPart);
        DWORD got = 0;
        // An empty file needs no read and counts as plain, with no sections. A short read rejects
        // the file instead of splitting a part of it.
        ok = text.empty() || (ReadFile(file, text.data(), (DWORD)text.size(), &got, NULL) && got == text.size());
    }
    CloseHandle(file);
    CPlainIniSplit split;
    if (!ok || !SplitPlainIniText(text.data(), text.size(), &split))
        return 0;
    m_names = std::move(split.names);
    for (size_t n = 0; n < m_names.size(); n++)
        m_sections[LowerAscii(m_names[n].c_str())] = std::move(split.sections[n]);
    return 1;
}

CIniFileSections::CIniFileSections(const char* filePath) : m_filePath(filePath ? filePath : "")
{
    if (m_filePath.empty())
        return;
    m_plain = ReadPlainFile();
    if (m_plain)
        return;
    const std::vector<char> names = ReadGrowing([this](char* buffer, DWORD size) {
        return GetPrivateProfileSectionNamesA(buffer, size, m_filePath.c_str());
    });
    for (const char* name = names.data(); *name; name += strlen(name) + 1)
        m_names.push_back(name);
}

int CIniFileSections::IsFor(const char* path) const
{
    // Only the text of the paths is compared: a relative or short form of the same file does not
    // match.
    return path && !m_filePath.empty() && !lstrcmpiA(path, m_filePath.c_str());
}

const char* CIniFileSections::GetSectionName(int index) const
{
    return index >= 0 && index < (int)m_names.size() ? m_names[index].c_str() : "";
}

// The result belongs to this object and stays valid as long as it does, because a stored entry is
// not replaced later.
const CIniSectionText* CIniFileSections::Find(const char* sectionName)
{
    if (!sectionName || m_filePath.empty())
        return NULL;
    const std::string lower = LowerAscii(sectionName);
    auto found = m_sections.find(lower);
    if (found != m_sections.end())
        return found->second.get();
    if (m_plain)
        return NULL;  // every section of the file was read at the start
    std::unique_ptr<CIniSectionText> section(new CIniSectionText);
    section->text = ReadGrowing([this, sectionName](char* buffer, DWORD size) {
        return GetPrivateProfileSectionA(sectionName, buffer, size, m_filePath.c_str());
    });
    for (const char* line = section->text.data(); *line; line += strlen(line) + 1)
        section->lines.push_back(line);
    if (section->lines.empty()) {
        // An empty section and a missing one read alike; the names tell them apart.
        int listed = 0;
        for (const std::string& name : m_names)
            listed |= !lstrcmpiA(name.c_str(), sectionName);
        if (!listed)
            section.reset();
    }
    const CIniSectionText* result = section.get();
    // A missing section is stored as null, so the next ask ends at the lookup above without
    // another system read.
    m_sections[lower] = std::move(section);
    return result;
}

int CIniFileSections::GetString(const char* sectionName, const char* key, const char* def, char* out,
                                size_t outSize)
{
    const CIniSectionText* section = Find(sectionName);
    const size_t keyLength = key ? strlen(key) : 0;
    if (section && key) {
        for (const char* line : section->lines) {
            // Testing for "=" right after the key keeps "Size" from matching "SizeMax=3". The
            // first matching line wins.
            if (_strnicmp(line, key, keyLength) != 0 || line[keyLength] != '=')
                continue;
            const char* value = line + keyLength + 1;
            size_t length = strlen(value);
            // Both ends must carry the same quote character: "abc" shrinks from 5 characters to 3.
            // The length test keeps a value that is one lone quote as it is.
            if (length >= 2 && (value[0] == '"' || value[0] == '\'') && value[length - 1] == value[0]) {
                value++;
                length -= 2;
            }
            if (out && outSize)
                SafeCopyN(out, outSize, value, length);
            return 1;
        }
    }
    if (out && outSize)
        SafeCopy(out, outSize, def ? def : "");
    return 0;
}
