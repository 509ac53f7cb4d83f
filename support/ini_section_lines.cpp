#include "support/ini_section_lines.h"

#include "support/ini_text_writer.h"
#include "support/text_helpers.h"

#include <cstring>

void CIniSectionLines::Add(const char* key, const char* value)
{
    m_lines.append(key ? key : "");
    m_lines.push_back('=');
    m_lines.append(value ? value : "");
    m_lines.push_back('\0');
}

void CIniSectionLines::AddInt(const char* key, int value)
{
    char text[16];
    FormatDecimal(text, value);
    Add(key, text);
}

int CIniSectionLines::Replace(const char* file, const char* section) const
{
    if (!file || !section)
        return 0;
    // A file whose writes are collected in memory takes them key by key, as it takes any other.
    if (CIniTextWriter* writer = CIniTextWriter::For(file)) {
        writer->Write(section, NULL, NULL);
        for (size_t at = 0; at < m_lines.size(); at += strlen(m_lines.c_str() + at) + 1) {
            std::string line = m_lines.c_str() + at;
            const size_t equals = line.find('=');
            line[equals] = '\0';
            writer->Write(section, line.c_str(), line.c_str() + equals + 1);
        }
        return 1;
    }
    // Deleted first, so that it is written anew at the end of the file, where the key by key
    // writes after a delete put it. A section that was not there is no failure.
    WritePrivateProfileStringA(section, NULL, NULL, file);
    if (m_lines.empty())
        return 1;
    // The string's own terminator ends the list of lines.
    return WritePrivateProfileSectionA(section, m_lines.c_str(), file) ? 1 : 0;
}
