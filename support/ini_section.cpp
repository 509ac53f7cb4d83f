/*
 * Reads ini sections as typed values, with changes held in memory taking precedence over the file.
 * CIniSection::Load gets the text from m_fileSections or from the system, and ParseLines cuts it
 * in place into key and value pointers into m_buffer. The getters go through GetValue, which asks
 * CIniOverrides first and the parsed lines second. CIniOverrides keeps its entries in order and is
 * searched from the newest, so a deletion hides what was set before it but not what is set later.
 */
#include "support/ini_section.h"

#include "support/ini_file_sections.h"

#include "support/safe_string.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Stands for "deleted by the overrides" in the integer getters, which have no text default.
const char kDeletedSentinel[] = "";

// A null equals nothing, not even another null.
int EqualNoCase(const char* a, const char* b)
{
    return a && b && _stricmp(a, b) == 0;
}

// The caller frees the copy. Null text is copied as an empty string, so a null result means that
// memory ran out.
char* DuplicateText(const char* text)
{
    size_t len = strlen(text ? text : "");
    char* copy = static_cast<char*>(malloc(len + 1));
    if (copy)
        memcpy(copy, text ? text : "", len + 1);
    return copy;
}

// Reads leading blanks, one sign and digits, and stops at the first other character: "12px" gives
// 12, and text without digits gives 0.
int ParseDecimal(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')
        ++p;
    int negative = 0;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // The cap is 2147483648, one above INT_MAX, so that its negative is exactly INT_MIN.
        // "3000000000" ends as 2147483647 and "-3000000000" as -2147483648.
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1; // saturate rather than overflow
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    return (int)value;
}

} // namespace

// --- CIniOverrides ---------------------------------------------------------------------------

CIniOverrides::CIniOverrides(const char* filePath)
    : m_count(0), m_editorWindow(NULL)
{
    memset(m_changed, 0, sizeof(m_changed));
    memset(m_sections, 0, sizeof(m_sections));
    memset(m_keys, 0, sizeof(m_keys));
    memset(m_values, 0, sizeof(m_values));
    SafeCopy(m_filePath, sizeof(m_filePath), filePath);
}

CIniOverrides::~CIniOverrides()
{
    // Unused slots are null from the constructor, and free accepts null, so m_count does not
    // matter here.
    for (int i = 0; i < INI_OVERRIDES_MAX_ENTRIES; ++i) {
        free(m_sections[i]);
        free(m_keys[i]);
        free(m_values[i]);
    }
}

// Stores a value, the deletion of a key (deleteFlag with a key) or the deletion of a section
// (deleteFlag without one). On 0 the existing entries are unchanged.
int CIniOverrides::Set(const char* section, const char* key, const char* value, int deleteFlag)
{
    if (!section)
        return 0;
    if (!value)
        value = "";
    // A null key marks the deletion of a section. It is appended and the older entries stay in
    // place; Lookup meets this entry before them.
    if (deleteFlag && !key) {
        if (m_count >= INI_OVERRIDES_MAX_ENTRIES)
            return 0;
        char* sectionCopy = DuplicateText(section);
        if (!sectionCopy)
            return 0;
        m_changed[m_count] = 1;
        m_sections[m_count] = sectionCopy;
        m_keys[m_count] = NULL;
        m_values[m_count] = NULL;
        ++m_count;
        return 1;
    }
    if (!key)
        return 0; // a value needs a key to belong to

    // Reuse the newest entry of this key, but never reach past a deletion: what came after a
    // deletion must stay after it.
    int index = -1;
    for (int i = m_count - 1; i >= 0; --i) {
        // A null value marks a deletion of either kind. After a=1, section deleted, a=2, the scan
        // stops at the deletion and a=2 gets a third slot; put into the first one, it would be
        // hidden by the deletion.
        if (!m_values[i])
            break;
        if (m_sections[i] && m_keys[i] && EqualNoCase(m_sections[i], section) && EqualNoCase(m_keys[i], key)) {
            index = i;
            break;
        }
    }
    char* valueCopy = NULL;
    if (!deleteFlag) {
        // The copy is made before an old value is freed, so a failure keeps the old value, and
        // value may even point into it.
        valueCopy = DuplicateText(value);
        if (!valueCopy)
            return 0;
    }
    if (index < 0) {
        if (m_count >= INI_OVERRIDES_MAX_ENTRIES) {
            free(valueCopy);
            return 0;
        }
        char* sectionCopy = DuplicateText(section);
        char* keyCopy = DuplicateText(key);
        if (!sectionCopy || !keyCopy) {
            free(sectionCopy);
            free(keyCopy);
            free(valueCopy);
            return 0;
        }
        index = m_count;
        m_sections[index] = sectionCopy;
        m_keys[index] = keyCopy;
    } else {
        free(m_values[index]);
    }
    // For a deletion this is null, which turns a reused entry into the deletion of its key.
    m_values[index] = valueCopy;
    m_changed[index] = 1;
    if (index + 1 > m_count)
        m_count = index + 1;
    return 1;
}

// NULL means that the overrides say nothing and the file decides. A deletion answers def, so a
// caller that must tell the two apart passes a def it can recognise by its address.
const char* CIniOverrides::Lookup(const char* section, const char* key, const char* def, int* changed)
{
    if (changed)
        *changed = 0;
    if (!section || !key)
        return NULL;
    for (int i = m_count - 1; i >= 0; --i) {
        if (!EqualNoCase(m_sections[i], section))
            continue;
        // An entry without a key is a section deletion and therefore matches whatever key is
        // asked.
        if (m_keys[i] && !EqualNoCase(m_keys[i], key))
            continue;
        if (changed)
            *changed = m_changed[i];
        if (!m_keys[i])
            return def; // the whole section is deleted
        // A change is reported once: reading clears the flag and the next Set raises it. A section
        // deletion has returned above and keeps its flag, since it answers for many keys.
        m_changed[i] = 0;
        return m_values[i] ? m_values[i] : def;
    }
    return NULL;
}

// --- CIniSection -----------------------------------------------------------------------------

CIniSection::CIniSection(CIniOverrides* overrides)
    : m_overrides(overrides), m_fileSections(NULL), m_exactMatch(1), m_lastIndex(-1), m_firstUnconsumed(0)
{
    m_sectionName[0] = '\0';
    m_filePath[0] = '\0';
    m_buffer[0] = m_buffer[1] = '\0';
}

CIniSection::CIniSection(const char* filePath, const char* sectionName, CIniOverrides* overrides)
    : CIniSection(overrides)
{
    Load(filePath, sectionName);
}

void CIniSection::Reset(const char* sectionName)
{
    // Clearing first means that a caller passing m_sectionName itself would end with an empty
    // name, hence the local copies in Load and LoadText.
    m_sectionName[0] = '\0';
    if (sectionName && sectionName != m_sectionName)
        SafeCopy(m_sectionName, sizeof(m_sectionName), sectionName);
    // LoadText depends on this zeroing: it copies text without adding an end of its own.
    memset(m_buffer, 0, sizeof(m_buffer));
    memset(m_keys, 0, sizeof(m_keys));
    memset(m_values, 0, sizeof(m_values));
    m_lastIndex = -1;
    m_firstUnconsumed = 0;
}

void CIniSection::Load(const char* filePath, const char* sectionName)
{
    char section[INI_SECTION_NAME_SIZE];
    SafeCopy(section, sizeof(section), sectionName); // the name may be our own field
    Reset(sectionName ? section : NULL);
    if (filePath && filePath != m_filePath)
        SafeCopy(m_filePath, sizeof(m_filePath), filePath);
    if (!filePath || !sectionName)
        return;
    // When the cached sections cover this file their answer is final: a section missing there
    // leaves this object empty and the system is not asked.
    if (m_fileSections && m_fileSections->IsFor(filePath)) {
        const CIniSectionText* text = m_fileSections->Find(section);
        if (text)
            LoadText(section, text->text.data(), text->text.size());
        return;
    }
    DWORD got = GetPrivateProfileSectionA(section, m_buffer, sizeof(m_buffer), filePath);
    if (got > sizeof(m_buffer) - 2)
        got = sizeof(m_buffer) - 2;
    // The list must end with an empty line whatever the call left behind.
    m_buffer[got] = '\0';
    m_buffer[got + 1] = '\0';
    ParseLines();
}

// Works as Load does, but on text the caller already has. text must not point into m_buffer,
// because Reset clears that before the copy, and what exceeds the buffer less its two closing NULs
// is cut off.
void CIniSection::LoadText(const char* sectionName, const char* text, size_t size)
{
    char section[INI_SECTION_NAME_SIZE];
    SafeCopy(section, sizeof(section), sectionName);
    Reset(sectionName ? section : NULL);
    if (!text)
        return;
    if (size > sizeof(m_buffer) - 2)
        size = sizeof(m_buffer) - 2;
    memcpy(m_buffer, text, size);
    ParseLines();
}

// Lines keep their position as index, even comments and lines without "=", whose null keys make
// Find pass over them. "a=1", ";x" and "b=2" take the indexes 0, 1 and 2, with no key at 1, and
// m_lastIndex becomes 2.
void CIniSection::ParseLines()
{
    m_buffer[sizeof(m_buffer) - 2] = '\0';
    m_buffer[sizeof(m_buffer) - 1] = '\0';
    char* line = m_buffer;
    char* end = m_buffer + sizeof(m_buffer) - 1;
    int index = 0;
    while (index < INI_SECTION_MAX_LINES && line < end) {
        // Measured before "=" is overwritten, so that the step below passes the whole line and not
        // just its key.
        size_t len = strlen(line);
        if (len == 0)
            break;
        if (line[0] != ';') {
            char* equals = strchr(line, '=');
            if (equals) {
                *equals = '\0';
                m_keys[index] = line;
                m_values[index] = equals + 1;
            }
        }
        ++index;
        line += len + 1;
    }
    m_lastIndex = index - 1;
}

// Consuming a line removes its key, so asking again for a repeated key gives its next line. The
// returned text lies in m_buffer and lasts until the next load or reset.
const char* CIniSection::Find(const char* key, int consume)
{
    if (!key)
        return NULL;
    for (int i = m_firstUnconsumed; i <= m_lastIndex; ++i) {
        if (!m_keys[i])
            continue;
        int match = m_exactMatch ? strcmp(m_keys[i], key) == 0 : _stricmp(m_keys[i], key) == 0;
        if (!match)
            continue;
        if (consume) {
            m_keys[i] = NULL;
            // The start moves on only when the first remaining line is the one taken. Keys read in
            // file order are found at once, and lines that were passed over can still be found
            // later.
            if (i == m_firstUnconsumed)
                ++m_firstUnconsumed;
        }
        return m_values[i];
    }
    return NULL;
}

const char* CIniSection::GetValue(const char* key, int consume, const char* def, int* changed)
{
    if (changed)
        *changed = 0;
    if (m_overrides) {
        // A deletion answers with the caller's default, even a null one: the file is not asked.
        static const char deleted[] = "";
        const char* value = m_overrides->Lookup(m_sectionName, key, deleted, changed);
        // Compared by address, so an override that holds an empty text still counts as a value.
        if (value == deleted)
            return def;
        if (value)
            return value;
    }
    // A line is consumed only here; when an override answers, the line in the file stays
    // available.
    return Find(key, consume);
}

int CIniSection::GetString(const char* key, char* out, size_t outSize, const char* def, int* changed, int consume)
{
    if (!def)
        def = "";
    const char* value = GetValue(key, consume, def, changed);
    if (out && outSize)
        SafeCopy(out, outSize, value ? value : def);
    return value ? 1 : 0;
}

int CIniSection::GetInt(const char* key, int def, int consume)
{
    // Missing and deleted keys both give def, but a value that is present without digits gives 0.
    const char* value = GetValue(key, consume, kDeletedSentinel, NULL);
    if (!value || value == kDeletedSentinel)
        return def;
    return ParseDecimal(value);
}

int CIniSection::GetBool(const char* key, int def, int consume)
{
    const char* value = GetValue(key, consume, kDeletedSentinel, NULL);
    if (!value || value == kDeletedSentinel)
        return def;
    // Only the first character counts: "0" and "01" are false, while "no" and an empty value are
    // true.
    return value[0] == '0' ? 0 : 1;
}

// --- CIniSectionNames ------------------------------------------------------------------------

CIniSectionNames::CIniSectionNames(const char* filePath)
    : m_count(0)
{
    memset(m_buffer, 0, sizeof(m_buffer));
    memset(m_names, 0, sizeof(m_names));
    if (!filePath)
        return;
    DWORD got = GetPrivateProfileSectionNamesA(m_buffer, sizeof(m_buffer), filePath);
    if (got > sizeof(m_buffer) - 2)
        got = sizeof(m_buffer) - 2;
    m_buffer[got] = '\0';
    m_buffer[got + 1] = '\0';
    m_buffer[sizeof(m_buffer) - 2] = '\0';
    m_buffer[sizeof(m_buffer) - 1] = '\0';
    char* name = m_buffer;
    char* end = m_buffer + sizeof(m_buffer) - 1;
    while (m_count < INI_SECTION_MAX_LINES && name < end) {
        size_t len = strlen(name);
        if (len == 0)
            break;
        // The names are pointers into m_buffer and last only as long as this object.
        m_names[m_count++] = name;
        name += len + 1;
    }
}

int CIniSectionNames::GetName(int index, char* out, size_t outSize) const
{
    if (!out || outSize == 0)
        return 0;
    // A bad index still leaves out as a valid empty string.
    if (index < 0 || index >= m_count) {
        out[0] = '\0';
        return 0;
    }
    SafeCopy(out, outSize, m_names[index]);
    return 1;
}
