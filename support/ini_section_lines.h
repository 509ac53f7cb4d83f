#pragma once
// A whole ini section written in one call. Each WritePrivateProfileString rewrites the whole
// file, so a section of n keys written key by key costs n rewrites of the file.
#include <windows.h>

#include <string>

class CIniSectionLines {
public:
    // "key=value", after the lines added before. Keys hold no '='.
    void Add(const char* key, const char* value);
    void AddInt(const char* key, int value);
    // Replaces the section by the lines added, as deleting it and then writing each key with
    // WriteIniString would: the section moves to the end of the file, or is gone when no line was
    // added. Returns 1 when written.
    int Replace(const char* file, const char* section) const;

private:
    std::string m_lines;  // each line ended by a NUL, as WritePrivateProfileSection takes them
};
