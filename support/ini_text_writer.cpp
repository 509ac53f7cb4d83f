#include "support/ini_text_writer.h"

#include <cstring>

#include "support/text_helpers.h"

namespace {

CIniTextWriter* g_collecting = NULL;

}  // namespace

CIniTextWriter::CIniTextWriter(const char* filePath) : m_filePath(filePath ? filePath : ""), m_previous(g_collecting)
{
    g_collecting = this;
}

CIniTextWriter::~CIniTextWriter()
{
    // Writers nest as scopes do; one that is not the newest is taken out of the chain.
    if (g_collecting == this) {
        g_collecting = m_previous;
        return;
    }
    for (CIniTextWriter* w = g_collecting; w; w = w->m_previous) {
        if (w->m_previous == this) {
            w->m_previous = m_previous;
            break;
        }
    }
}

CIniTextWriter* CIniTextWriter::For(const char* file)
{
    if (!file || !file[0])
        return NULL;
    for (CIniTextWriter* w = g_collecting; w; w = w->m_previous)
        if (!strcmp(w->m_filePath.c_str(), file) || !lstrcmpiA(w->m_filePath.c_str(), file))
            return w;
    return NULL;
}

int CIniTextWriter::Write(const char* section, const char* key, const char* value)
{
    if (!section)
        return 0;
    const std::string sectionKey = LowerAscii(section);
    auto found = m_index.find(sectionKey);
    if (!key) {
        if (found != m_index.end()) {
            m_sections[found->second].removed = true;
            m_index.erase(found);
        }
        return 1;
    }
    if (found == m_index.end()) {
        if (!value)
            return 1;
        m_sections.push_back(CSection{section, {}, {}, false});
        found = m_index.emplace(sectionKey, m_sections.size() - 1).first;
    }
    CSection& s = m_sections[found->second];
    const std::string keyKey = LowerAscii(key);
    auto at = s.index.find(keyKey);
    if (!value) {
        if (at != s.index.end()) {
            s.keys[at->second].removed = true;
            s.index.erase(at);
        }
        return 1;
    }
    if (at != s.index.end()) {
        s.keys[at->second].value = value;
        return 1;
    }
    s.keys.push_back(CKey{key, value, false});
    s.index.emplace(keyKey, s.keys.size() - 1);
    return 1;
}

std::string CIniTextWriter::GetText() const
{
    std::string text;
    for (const CSection& s : m_sections) {
        if (s.removed)
            continue;
        text += '[';
        text += s.name;
        text += "]\r\n";
        for (const CKey& k : s.keys) {
            if (k.removed)
                continue;
            text += k.name;
            text += '=';
            text += k.value;
            text += "\r\n";
        }
    }
    return text;
}

int CIniTextWriter::Save() const
{
    const std::string text = GetText();
    HANDLE file = CreateFileA(m_filePath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    const BOOL closed = CloseHandle(file);
    return ok && closed && written == text.size() ? 1 : 0;
}

BOOL WriteIniString(const char* section, const char* key, const char* value, const char* file)
{
    if (CIniTextWriter* writer = CIniTextWriter::For(file))
        return writer->Write(section, key, value);
    return WritePrivateProfileStringA(section, key, value, file);
}
