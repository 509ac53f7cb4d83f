#include "support/ini_file_sections.h"

#include <cstring>

#include "support/safe_string.h"
#include "support/text_helpers.h"

namespace {

const DWORD SECTION_TEXT_LIMIT = 1 << 22;

// The system cuts what does not fit and then answers size - 2: grow until it fits.
template <typename Read> std::vector<char> ReadGrowing(Read read)
{
    std::vector<char> text;
    for (DWORD size = 4096; size <= SECTION_TEXT_LIMIT; size *= 2) {
        text.assign(size, '\0');
        const DWORD got = read(text.data(), size);
        if (got < size - 2 || size == SECTION_TEXT_LIMIT) {
            text.resize(got + 2 <= size ? got + 2 : size);
            text[text.size() - 1] = '\0';
            text[text.size() - 2] = '\0';
            return text;
        }
    }
    text.assign(2, '\0');
    return text;
}

}  // namespace

CIniFileSections::CIniFileSections(const char* filePath) : m_filePath(filePath ? filePath : "")
{
    if (m_filePath.empty())
        return;
    const std::vector<char> names = ReadGrowing([this](char* buffer, DWORD size) {
        return GetPrivateProfileSectionNamesA(buffer, size, m_filePath.c_str());
    });
    for (const char* name = names.data(); *name; name += strlen(name) + 1)
        m_names.push_back(name);
}

int CIniFileSections::IsFor(const char* path) const
{
    return path && !m_filePath.empty() && !lstrcmpiA(path, m_filePath.c_str());
}

const char* CIniFileSections::GetSectionName(int index) const
{
    return index >= 0 && index < (int)m_names.size() ? m_names[index].c_str() : "";
}

const CIniSectionText* CIniFileSections::Find(const char* sectionName)
{
    if (!sectionName || m_filePath.empty())
        return NULL;
    const std::string lower = LowerAscii(sectionName);
    auto found = m_sections.find(lower);
    if (found != m_sections.end())
        return found->second.get();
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
            if (_strnicmp(line, key, keyLength) != 0 || line[keyLength] != '=')
                continue;
            const char* value = line + keyLength + 1;
            size_t length = strlen(value);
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
