/*
 * Keeps recent texts in a fixed array that mirrors numbered registry values. Add picks a slot (a
 * match, the first empty one or the last) and notes it in m_chosen; Save then writes the values
 * with that slot's text at index 0, and Load reads them back so the array takes the same order. If
 * the key could not be opened, Add changes the array alone.
 */
#include "support/registry_mru.h"

#include "support/safe_string.h"

#include <cstring>

CRegistryMRUList::CRegistryMRUList(const char* keyPath, int maximumCount, const char* valuePrefix)
    : m_maximumCount(maximumCount), m_key(NULL), m_chosen(0)
{
    if (m_maximumCount < 1)
        m_maximumCount = 1;
    if (m_maximumCount > MRU_MAX_ENTRIES)
        m_maximumCount = MRU_MAX_ENTRIES;
    memset(m_entries, 0, sizeof(m_entries));
    SafeCopy(m_keyPath, sizeof(m_keyPath), keyPath);
    SafeCopy(m_prefix, sizeof(m_prefix), valuePrefix);
    HKEY key = NULL;
    if (keyPath && RegCreateKeyExA(HKEY_CURRENT_USER, m_keyPath, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, NULL, &key, NULL) == ERROR_SUCCESS)
        m_key = key;
    Load();
    m_chosen = 0;
}

CRegistryMRUList::~CRegistryMRUList()
{
    Close();
}

void CRegistryMRUList::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    m_key = NULL;
}

void CRegistryMRUList::ValueName(int index, char* out, size_t outSize) const
{
    SafeFormat(out, outSize, "%s%i", m_prefix, index);
}

void CRegistryMRUList::WriteEntry(int valueIndex, const char* text)
{
    char name[MRU_PREFIX_SIZE + 16];
    ValueName(valueIndex, name, sizeof(name));
    RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), (DWORD)strlen(text) + 1);
}

int CRegistryMRUList::Load()
{
    memset(m_entries, 0, sizeof(m_entries));
    m_chosen = 0;
    if (!m_key)
        return 0;
    for (int i = 0; i < m_maximumCount; ++i) {
        char name[MRU_PREFIX_SIZE + 16];
        ValueName(i, name, sizeof(name));
        DWORD type = 0;
        DWORD size = MRU_ENTRY_SIZE;
        // A value that is missing, not a string or larger than MRU_ENTRY_SIZE becomes an empty
        // slot; clearing it also drops bytes that a mistyped read has already put there.
        if (RegQueryValueExA(m_key, name, NULL, &type, reinterpret_cast<BYTE*>(m_entries[i]), &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            memset(m_entries[i], 0, MRU_ENTRY_SIZE);
        m_entries[i][MRU_ENTRY_SIZE - 1] = '\0'; // a value stored without its terminator
    }
    return 1;
}

int CRegistryMRUList::Save()
{
    if (!m_key)
        return 0;
    int chosen = m_chosen;
    if (chosen > 0) {
        if (!m_entries[chosen][0])
            chosen = 0;
        else
            WriteEntry(0, m_entries[chosen]);
    }
    // Entries before the chosen slot move down by one value and those after it keep theirs: with
    // A, B, C, D and slot 2 chosen, value 0 gets C, A goes to 1, B to 2 and D stays at 3.
    int shift = 1;
    for (int i = 0; i < m_maximumCount; ++i) {
        if (i == chosen) {
            shift = 0;
            if (chosen > 0)
                continue;
        }
        if (!m_entries[i][0])
            break;
        WriteEntry(i + shift, m_entries[i]);
    }
    char name[MRU_PREFIX_SIZE + 16];
    ValueName(m_maximumCount + 1, name, sizeof(name));
    RegDeleteValueA(m_key, name);
    ValueName(m_maximumCount + 2, name, sizeof(name));
    RegDeleteValueA(m_key, name);
    // The values now have the new order but the array still has the old one, so it is read back;
    // with slot 0 chosen both already agree.
    if (m_chosen != 0)
        Load();
    m_chosen = 0;
    return 1;
}

int CRegistryMRUList::Add(const char* text)
{
    if (!text || !text[0])
        return 0;
    int chosen = -1;
    for (int i = 0; i < m_maximumCount; ++i) {
        if (!m_entries[i][0]) {
            SafeCopy(m_entries[i], MRU_ENTRY_SIZE, text);
            chosen = i;
            break;
        }
        if (_stricmp(m_entries[i], text) == 0) {
            chosen = i;
            break;
        }
    }
    // With no match and no empty slot, the last entry gives way: with room for 3, adding D to A,
    // B, C makes A, B, D, which Save stores as D, A, B.
    if (chosen < 0) {
        chosen = m_maximumCount - 1;
        SafeCopy(m_entries[chosen], MRU_ENTRY_SIZE, text);
    }
    m_chosen = chosen;
    Save();
    return 1;
}

int CRegistryMRUList::GetCount() const
{
    int count = 0;
    while (count < m_maximumCount && m_entries[count][0])
        ++count;
    return count;
}

int CRegistryMRUList::GetEntry(int index, char* out, size_t outSize) const
{
    if (!out || outSize == 0)
        return 0;
    if (index < 0 || index >= m_maximumCount) {
        out[0] = '\0';
        return 0;
    }
    SafeCopy(out, outSize, m_entries[index]);
    return 1;
}

int CRegistryMRUList::Find(const char* text) const
{
    if (!text)
        return -1;
    for (int i = 0; i < m_maximumCount; ++i)
        if (m_entries[i][0] && _stricmp(m_entries[i], text) == 0)
            return i;
    return -1;
}

void CRegistryMRUList::Clear()
{
    if (m_key) {
        // Runs to the largest possible list, not m_maximumCount, so values left by a longer list
        // under the same key go too.
        for (int i = 0; i < MRU_MAX_ENTRIES; ++i) {
            char name[MRU_PREFIX_SIZE + 16];
            ValueName(i, name, sizeof(name));
            RegDeleteValueA(m_key, name);
        }
    }
    memset(m_entries, 0, sizeof(m_entries));
    m_chosen = 0;
}
