// Keeping and writing back the keys a kind does not read itself.
#include "kinds/carried_keys.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "bar/ini_key_scan.h"
#include "support/ini_text_writer.h"
#include "support/safe_string.h"

const char* const ITEM_BASE_KEYS[] = {
    "Type", "Separator", "IsSectionAnchor", "Title", "TextOnlyAlign", "ShowText", "ShowIcon", "Action",
    "ActionClass", "iLayerToActOn", "bAttachLayer", "RespondToWindowsKey", "vkHotkey", "vkHotkeyModifiers",
    "IconSize", "Icon", "IconIndex", "Icon2", "IconIndex2", "UseActiveIcon", "UseActiveText", "DisplayAsBitmap",
    "PathRelativeToSkin", "BitmapAlign", "NormalBitmap", "MouseoverBitmap", "SelectedBitmap",
    "ShowSkinBehindBitmap", "nCustomStates", "CustomState*", "UseTransparency", "Popup", "Popup.*",
};
const size_t ITEM_BASE_KEY_COUNT = sizeof(ITEM_BASE_KEYS) / sizeof(ITEM_BASE_KEYS[0]);

const char* const SECTION_BASE_KEYS[] = {"Title", "Properties.*"};
const size_t SECTION_BASE_KEY_COUNT = sizeof(SECTION_BASE_KEYS) / sizeof(SECTION_BASE_KEYS[0]);

namespace {

int IsKnown(const char* name, size_t length, const char* const* known, size_t knownCount)
{
    for (size_t i = 0; i < knownCount; i++) {
        const size_t k = strlen(known[i]);
        if (k && known[i][k - 1] == '*') {
            if (length >= k - 1 && !strncmp(name, known[i], k - 1))
                return 1;
        } else if (k == length && !strncmp(name, known[i], length)) {
            return 1;
        }
    }
    return 0;
}

int IsNumberedItemKey(const char* name, size_t length)
{
    if (length < 6 || strncmp(name, "Item", 4) != 0)
        return 0;
    size_t i = 4;
    while (i < length && name[i] >= '0' && name[i] <= '9')
        i++;
    return i > 4 && i < length && name[i] == '.';
}

char* CopyCounted(const char* text, size_t length)
{
    char* copy = (char*)malloc(length + 1);
    if (copy) {
        memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

}  // namespace

CCarriedKeys::CCarriedKeys() : m_names(NULL), m_values(NULL), m_count(0) {}

CCarriedKeys::~CCarriedKeys()
{
    for (int i = 0; i < m_count; i++) {
        free(m_names[i]);
        free(m_values[i]);
    }
    free(m_names);
    free(m_values);
}

void CCarriedKeys::Capture(const char* filePath, const char* sectionName, const char* prefix,
                           const char* const* known, size_t knownCount, CIniFileSections* sections)
{
    CRawIniSection raw(filePath, sectionName, sections);
    const size_t prefixLength = prefix ? strlen(prefix) : 0;
    const int lines = raw.GetLineCount();
    if (lines <= 0)
        return;
    m_names = (char**)calloc(lines, sizeof(char*));
    m_values = (char**)calloc(lines, sizeof(char*));
    if (!m_names || !m_values)
        return;
    for (int i = 0; i < lines; i++) {
        const char* key;
        size_t keyLength;
        const char* value;
        if (!raw.GetLine(i, &key, &keyLength, &value) || keyLength <= prefixLength)
            continue;
        if (prefixLength && strncmp(key, prefix, prefixLength) != 0)
            continue;
        const char* rest = key + prefixLength;
        const size_t restLength = keyLength - prefixLength;
        if (IsNumberedItemKey(rest, restLength) || IsKnown(rest, restLength, known, knownCount))
            continue;
        m_names[m_count] = CopyCounted(rest, restLength);
        m_values[m_count] = CopyCounted(value, strlen(value));
        if (m_names[m_count] && m_values[m_count])
            m_count++;
    }
}

void CCarriedKeys::Write(const char* filePath, const char* sectionName, const char* prefix) const
{
    for (int i = 0; i < m_count; i++) {
        char key[512];
        SafeFormat(key, sizeof(key), "%s%s", prefix ? prefix : "", m_names[i]);
        WriteIniString(sectionName, key, m_values[i], filePath);
    }
}
