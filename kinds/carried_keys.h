#pragma once
// Keys of a section or item that this build of a kind does not interpret yet. They are kept as
// read and written back, so that a full save drops nothing the user had.
#include <cstddef>

class CIniFileSections;

class CCarriedKeys {
public:
    CCarriedKeys();
    ~CCarriedKeys();
    CCarriedKeys(const CCarriedKeys&) = delete;
    CCarriedKeys& operator=(const CCarriedKeys&) = delete;

    // Keeps the keys of the ini section that begin with prefix ("Item3." for an item, "" for a
    // section), whose rest is not among known (a name ending in "*" stands for every name that
    // begins with what precedes it) and that do not belong to a numbered item ("Item<n>.").
    // Sections already read from the file (may be null) spare reading it again.
    void Capture(const char* filePath, const char* sectionName, const char* prefix, const char* const* known,
                 size_t knownCount, CIniFileSections* sections = NULL);
    // Writes the kept keys under prefix (the element's current number) into the ini section.
    void Write(const char* filePath, const char* sectionName, const char* prefix) const;
    int GetCount() const { return m_count; }

private:
    char** m_names;
    char** m_values;
    int m_count;
};

// The key names the item base and the popup item read (without the "Item<n>." prefix).
extern const char* const ITEM_BASE_KEYS[];
extern const size_t ITEM_BASE_KEY_COUNT;
// The key names the section base reads and writes.
extern const char* const SECTION_BASE_KEYS[];
extern const size_t SECTION_BASE_KEY_COUNT;
