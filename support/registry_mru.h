#pragma once
// A short most-recently-used list of texts kept in numbered string values ("<prefix><index>")
// under a key of the current user; the first entry is the most recent.
#include <windows.h>

#include <cstddef>

enum {
    MRU_MAX_ENTRIES = 150,
    MRU_ENTRY_SIZE = 460,
    MRU_KEY_PATH_SIZE = 508,
    MRU_PREFIX_SIZE = 64,
};

class CRegistryMRUList {
public:
    // maximumCount is kept between 1 and 150. Opens (or creates) the key and loads the list.
    CRegistryMRUList(const char* keyPath, int maximumCount, const char* valuePrefix);
    ~CRegistryMRUList();
    CRegistryMRUList(const CRegistryMRUList&) = delete;
    CRegistryMRUList& operator=(const CRegistryMRUList&) = delete;

    void Close();
    // Puts the text first (an equal entry, ignoring case, moves; a full list loses its last)
    // and saves. 0 for a null or empty text. Texts longer than an entry are cut.
    int Add(const char* text);
    int GetCount() const;
    // 1 and the entry (cut to outSize); 0 and "" for an index outside the list's room.
    int GetEntry(int index, char* out, size_t outSize) const;
    template <size_t N> int GetEntry(int index, char (&out)[N]) const { return GetEntry(index, out, N); }
    // Index of the entry equal to the text ignoring case, or -1.
    int Find(const char* text) const;
    // Deletes the values of indices 0 to 149 and empties the list.
    void Clear();
    // Both return 0 when no key is open.
    int Load();
    int Save();

    int GetMaximumCount() const { return m_maximumCount; }
    HKEY GetKey() const { return m_key; }

private:
    void ValueName(int index, char* out, size_t outSize) const;
    void WriteEntry(int valueIndex, const char* text);

    int m_maximumCount;
    char m_entries[MRU_MAX_ENTRIES][MRU_ENTRY_SIZE];
    char m_keyPath[MRU_KEY_PATH_SIZE];
    HKEY m_key;
    int m_chosen;
    char m_prefix[MRU_PREFIX_SIZE];
};
