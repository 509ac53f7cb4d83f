#pragma once
// Reading one section of an ini file at a time: the whole section is fetched with one system
// call and then answered from memory. Lookups can consume what they read, so that repeated keys
// come back in file order and a reader that asks in writing order finds each key at once.
#include <windows.h>

#include <cstddef>

class CIniFileSections;

enum {
    INI_SECTION_BUFFER_SIZE = 18000,
    INI_SECTION_MAX_LINES = 1000,
    INI_SECTION_NAME_SIZE = 400,
    INI_OVERRIDES_MAX_ENTRIES = 1000,
    INI_OVERRIDES_PATH_SIZE = 272,
};

// Pending edits to one ini file (values written, keys or whole sections deleted), consulted by
// readers before the file itself. Section and key names compare without regard to case.
class CIniOverrides {
public:
    explicit CIniOverrides(const char* filePath);
    ~CIniOverrides();
    CIniOverrides(const CIniOverrides&) = delete;
    CIniOverrides& operator=(const CIniOverrides&) = delete;

    // deleteFlag 0: the key gets the value (null: ""); 1 with a key: the key is deleted;
    // 1 without a key: the whole section is deleted. Returns 1 when recorded, 0 when the
    // arguments make no edit or the table is full.
    int Set(const char* section, const char* key, const char* value, int deleteFlag);
    // The newest entry for the section and key answers: its value, or def for a deleted key or
    // section. Null when no entry answers. *changed receives the entry's changed flag, which a
    // key lookup then clears.
    const char* Lookup(const char* section, const char* key, const char* def, int* changed);

    int GetCount() const { return m_count; }
    const char* GetFilePath() const { return m_filePath; }
    HWND GetEditorWindow() const { return m_editorWindow; }
    void SetEditorWindow(HWND window) { m_editorWindow = window; }

private:
    int m_changed[INI_OVERRIDES_MAX_ENTRIES];
    char* m_sections[INI_OVERRIDES_MAX_ENTRIES];
    char* m_keys[INI_OVERRIDES_MAX_ENTRIES];
    char* m_values[INI_OVERRIDES_MAX_ENTRIES];
    int m_count;
    char m_filePath[INI_OVERRIDES_PATH_SIZE];
    HWND m_editorWindow;
};

// One section of an ini file. Keys in files compare byte for byte (case-sensitive).
class CIniSection {
public:
    explicit CIniSection(CIniOverrides* overrides = NULL);
    CIniSection(const char* filePath, const char* sectionName, CIniOverrides* overrides);

    // Reads the section from the file; a null file or section leaves the reader empty.
    void Load(const char* filePath, const char* sectionName);
    // Takes a section's text as the system returns it (NUL-terminated lines ended by an empty
    // line, size bytes at most) instead of reading a file; the file path stays as it was.
    void LoadText(const char* sectionName, const char* text, size_t size);

    // Copies the value, or def (null: ""), into out (outSize bytes, cut to fit). Returns 1 when
    // the key was found in the overrides or the file (a deleted key counts as found and gives
    // def), 0 when def was used because the key is absent.
    int GetString(const char* key, char* out, size_t outSize, const char* def = NULL, int* changed = NULL,
                  int consume = 1);
    template <size_t N>
    int GetString(const char* key, char (&out)[N], const char* def = NULL, int* changed = NULL, int consume = 1)
    {
        return GetString(key, out, N, def, changed, consume);
    }
    // Decimal value (blanks skipped, optional sign, digits up to the first other character;
    // no digits give 0), or def when the key is absent or deleted.
    int GetInt(const char* key, int def, int consume = 1);
    // 0 when the value starts with "0", else 1; def when the key is absent or deleted.
    int GetBool(const char* key, int def, int consume = 1);
    // The overrides first, then the file. Null when neither has the key.
    const char* GetValue(const char* key, int consume, const char* def, int* changed);
    // The file's lines alone.
    const char* Find(const char* key, int consume);

    const char* GetSectionName() const { return m_sectionName; }
    const char* GetFilePath() const { return m_filePath; }
    CIniOverrides* GetOverrides() const { return m_overrides; }
    void SetOverrides(CIniOverrides* overrides) { m_overrides = overrides; }
    // Sections of the file already read: Load takes a section of that file from them instead
    // of reading the file again. Null reads the file.
    CIniFileSections* GetFileSections() const { return m_fileSections; }
    void SetFileSections(CIniFileSections* sections) { m_fileSections = sections; }
    // Number of lines held (comment lines and lines without "=" included).
    int GetLineCount() const { return m_lastIndex + 1; }

private:
    void Reset(const char* sectionName);
    void ParseLines();

    CIniOverrides* m_overrides;
    CIniFileSections* m_fileSections;
    int m_exactMatch;
    char m_sectionName[INI_SECTION_NAME_SIZE];
    char m_filePath[MAX_PATH];
    char m_buffer[INI_SECTION_BUFFER_SIZE];
    char* m_keys[INI_SECTION_MAX_LINES];
    char* m_values[INI_SECTION_MAX_LINES];
    int m_lastIndex;
    int m_firstUnconsumed;
};

// The names of the sections of an ini file, in file order.
class CIniSectionNames {
public:
    explicit CIniSectionNames(const char* filePath);
    int GetCount() const { return m_count; }
    // Copies the name into out (outSize bytes, cut to fit) and returns 1; an index out of range
    // gives "" and 0, a null buffer 0.
    int GetName(int index, char* out, size_t outSize) const;
    template <size_t N> int GetName(int index, char (&out)[N]) const { return GetName(index, out, N); }

private:
    char m_buffer[INI_SECTION_BUFFER_SIZE];
    char* m_names[INI_SECTION_MAX_LINES];
    int m_count;
};
