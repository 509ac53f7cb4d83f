#pragma once
// What the test stand-ins share: a log file beside the program, one line per call.
#include <windows.h>

#include <string>

inline std::string StandInFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return "";
    std::string folder(path, length);
    size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

// Appends line and CR LF to fileName in the program's folder; each line is written at once, so
// a test sees it while the stand-in runs.
inline void AppendStandInLog(const char* fileName, const std::string& line)
{
    std::string path = StandInFolder() + fileName;
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, NULL);
    CloseHandle(file);
}
