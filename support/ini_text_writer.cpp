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

namespace {

// Every key of a save asks For with the same path: a loop of our own costs less than a call out.
inline bool SameText(const char* a, const char* b)
{
    for (; *a == *b; a++, b++)
        if (!*a)
            return true;
    return false;
}

}  // namespace

CIniTextWriter* CIniTextWriter::For(const char* file)
{
    if (!file || !file[0])
        return NULL;
    for (CIniTextWriter* w = g_collecting; w; w = w->m_previous)
        if (SameText(w->m_filePath.c_str(), file) || !lstrcmpiA(w->m_filePath.c_str(), file))
            return w;
    return NULL;
}

namespace {

inline char LowerOf(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

unsigned HashOf(size_t section, const char* text, size_t length)
{
    unsigned hash = 2166136261u ^ (unsigned)(section * 16777619u);
    for (size_t i = 0; i < length; i++)
        hash = (hash ^ (unsigned char)LowerOf(text[i])) * 16777619u;
    return hash;
}

}  // namespace

size_t CIniTextWriter::Store(const char* text, size_t length)
{
    const size_t at = m_store.size();
    m_store.append(text, length);
    return at;
}

bool CIniTextWriter::SameName(size_t stored, size_t storedLength, const char* name, size_t length) const
{
    if (storedLength != length)
        return false;
    const char* s = m_store.data() + stored;
    for (size_t i = 0; i < length; i++) {
        if (LowerOf(s[i]) != LowerOf(name[i]))
            return false;
    }
    return true;
}

int CIniTextWriter::FindSection(const char* section, size_t length)
{
    // A save writes a section's keys one after another: the last section answers most asks.
    if (m_lastSection >= 0) {
        const CSection& last = m_sections[m_lastSection];
        if (!last.removed && SameName(last.name, last.nameLength, section, length))
            return m_lastSection;
    }
    auto found = m_index.find(LowerAscii(section));
    if (found == m_index.end())
        return -1;
    m_lastSection = (int)found->second;
    return m_lastSection;
}

size_t CIniTextWriter::KeySlot(size_t section, const char* key, size_t length, unsigned hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const unsigned held = m_slots[slot];
        if (!held)
            return slot;
        const CKeyRef& ref = m_keyRefs[held - 1];
        if (ref.hash == hash && ref.section == section) {
            const CKey& k = m_keys[ref.key];
            if (SameName(k.name, k.nameLength, key, length))
                return slot;
        }
    }
}

void CIniTextWriter::GrowKeyTable()
{
    std::vector<unsigned> slots(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (size_t i = 0; i < m_keyRefs.size(); i++) {
        size_t slot = m_keyRefs[i].hash & mask;
        while (slots[slot])
            slot = (slot + 1) & mask;
        slots[slot] = (unsigned)(i + 1);
    }
    m_slots.swap(slots);
}

int CIniTextWriter::AddSection(const char* section, size_t length, bool fresh)
{
    CSection added;
    added.name = Store(section, length);
    added.nameLength = length;
    added.first = NO_KEY;
    added.last = NO_KEY;
    added.removed = false;
    added.fresh = fresh;
    m_sections.push_back(std::move(added));
    const int s = (int)m_sections.size() - 1;
    m_index[LowerAscii(section)] = (size_t)s;
    m_lastSection = s;
    return s;
}

void CIniTextWriter::AddKey(CSection& target, const char* key, size_t keyLength, const char* value)
{
    const size_t valueLength = strlen(value);
    CKey added;
    added.name = Store(key, keyLength);
    added.nameLength = keyLength;
    added.value = Store(value, valueLength);
    added.valueLength = valueLength;
    added.removed = false;
    added.next = NO_KEY;
    const size_t at = m_keys.size();
    m_keys.push_back(added);
    if (target.last == NO_KEY)
        target.first = at;
    else
        m_keys[target.last].next = at;
    target.last = at;
}

void CIniTextWriter::IndexPending(size_t section)
{
    CSection& target = m_sections[section];
    if (!target.fresh)
        return;
    target.fresh = false;
    // WriteNew's keys differ from each other and nothing else wrote here: each takes an empty slot.
    for (size_t at = target.first; at != NO_KEY; at = m_keys[at].next) {
        if ((m_keyRefs.size() + 1) * 2 > m_slots.size())
            GrowKeyTable();
        const CKey& k = m_keys[at];
        const unsigned hash = HashOf(section, m_store.data() + k.name, k.nameLength);
        const size_t slot = KeySlot(section, m_store.data() + k.name, k.nameLength, hash);
        m_keyRefs.push_back(CKeyRef{section, at, hash});
        m_slots[slot] = (unsigned)m_keyRefs.size();
    }
}

int CIniTextWriter::WriteNew(const char* section, const char* key, const char* value)
{
    if (!section || !key)
        return Write(section, key, value);
    const size_t sectionLength = strlen(section);
    int s = FindSection(section, sectionLength);
    if (s >= 0 && !m_sections[s].fresh)
        return Write(section, key, value);
    // The key is not in the section (or the section does not exist): a delete changes nothing.
    if (!value)
        return 1;
    if (s < 0)
        s = AddSection(section, sectionLength, true);
    AddKey(m_sections[s], key, strlen(key), value);
    return 1;
}

int CIniTextWriter::Write(const char* section, const char* key, const char* value)
{
    if (!section)
        return 0;
    const size_t sectionLength = strlen(section);
    int s = FindSection(section, sectionLength);
    if (!key) {
        if (s >= 0) {
            m_sections[s].removed = true;
            m_index.erase(LowerAscii(section));
            if (m_lastSection == s)
                m_lastSection = -1;
        }
        return 1;
    }
    if (s < 0) {
        if (!value)
            return 1;
        s = AddSection(section, sectionLength, false);
    }
    IndexPending((size_t)s);
    CSection& target = m_sections[s];
    const size_t keyLength = strlen(key);
    if ((m_keyRefs.size() + 1) * 2 > m_slots.size())
        GrowKeyTable();
    const unsigned hash = HashOf((size_t)s, key, keyLength);
    const size_t slot = KeySlot((size_t)s, key, keyLength, hash);
    CKey* held = m_slots[slot] ? &m_keys[m_keyRefs[m_slots[slot] - 1].key] : NULL;
    if (held && held->removed)
        held = NULL;  // a deleted key comes back at the end of its section
    if (!value) {
        if (held)
            held->removed = true;
        return 1;
    }
    if (held) {
        const size_t valueLength = strlen(value);
        held->value = Store(value, valueLength);
        held->valueLength = valueLength;
        return 1;
    }
    AddKey(target, key, keyLength, value);
    if (m_slots[slot]) {
        m_keyRefs[m_slots[slot] - 1].key = target.last;
    } else {
        m_keyRefs.push_back(CKeyRef{(size_t)s, target.last, hash});
        m_slots[slot] = (unsigned)m_keyRefs.size();
    }
    return 1;
}

std::string CIniTextWriter::GetText() const
{
    size_t total = 0;
    for (const CSection& sec : m_sections) {
        if (sec.removed)
            continue;
        total += sec.nameLength + 4;
        for (size_t at = sec.first; at != NO_KEY; at = m_keys[at].next)
            total += m_keys[at].removed ? 0 : m_keys[at].nameLength + m_keys[at].valueLength + 3;
    }
    // Filled through a pointer: a big bar's text has tens of thousands of lines, and an append
    // call for each piece of each line adds up.
    std::string text(total, '\0');
    char* out = &text[0];
    auto put = [&out](const char* from, size_t length) {
        memcpy(out, from, length);
        out += length;
    };
    const char* store = m_store.data();
    for (const CSection& sec : m_sections) {
        if (sec.removed)
            continue;
        *out++ = '[';
        put(store + sec.name, sec.nameLength);
        put("]\r\n", 3);
        for (size_t at = sec.first; at != NO_KEY; at = m_keys[at].next) {
            const CKey& k = m_keys[at];
            if (k.removed)
                continue;
            put(store + k.name, k.nameLength);
            *out++ = '=';
            put(store + k.value, k.valueLength);
            put("\r\n", 2);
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

BOOL CIniNewKeys::Write(const char* key, const char* value) const
{
    if (m_writer)
        return m_writer->WriteNew(m_section, key, value);
    return WritePrivateProfileStringA(m_section, key, value, m_file);
}

BOOL CIniNewKeys::WriteInt(const char* key, int value) const
{
    char text[16];
    FormatDecimal(text, value);
    return Write(key, text);
}
