#pragma once
// A whole ini file built in memory and written once. Under Wine every WritePrivateProfileString
// rewrites the whole file, so writing a big bar key by key takes time that grows with the square
// of its size; while a writer collects for a file, WriteIniString sends that file's writes to it.
#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

class CIniTextWriter {
public:
    // Starts collecting every WriteIniString to filePath (case does not matter).
    explicit CIniTextWriter(const char* filePath);
    // Stops collecting; what was not saved is dropped.
    ~CIniTextWriter();
    CIniTextWriter(const CIniTextWriter&) = delete;
    CIniTextWriter& operator=(const CIniTextWriter&) = delete;

    // As WritePrivateProfileStringA: a null key deletes the section, a null value the key; a
    // key already there keeps its place and takes the new value. Returns 1, 0 without a section.
    int Write(const char* section, const char* key, const char* value);
    // The file's text: "[section]" lines, then "key=value" lines, each ended by CR LF.
    std::string GetText() const;
    // Replaces the file's content with the text in one write. Returns 1 when all of it was
    // written.
    int Save() const;
    const char* GetFilePath() const { return m_filePath.c_str(); }

    // The writer that collects for file, or null.
    static CIniTextWriter* For(const char* file);

private:
    struct CKey {
        std::string name, value;
        bool removed;
    };
    struct CSection {
        std::string name;
        std::vector<CKey> keys;
        std::unordered_map<std::string, size_t> index;
        bool removed;
    };
    std::string m_filePath;
    std::vector<CSection> m_sections;
    std::unordered_map<std::string, size_t> m_index;
    CIniTextWriter* m_previous;
};

// WritePrivateProfileStringA, except that the writes to a file a CIniTextWriter collects for go
// to that writer.
BOOL WriteIniString(const char* section, const char* key, const char* value, const char* file);
