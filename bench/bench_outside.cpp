// Figures measured from another process, as a user meets the program: lvtimer runs inside a
// Wine desktop beside a fresh copy of Lunavex.exe and its default theme, and times the desktop
// menu beside a native menu, and starting and ending beside a plain program of one window.
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "support/safe_string.h"

namespace {

const DWORD OUTSIDE_LIMIT_MS = 300000;

std::string ModuleFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *(strrchr(path, '\\') + 1) = 0;
    return path;
}

bool CopyTree(const std::string& from, const std::string& to)
{
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + name + "\\", to + name + "\\") && ok;
        else
            ok = CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE) && ok;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return ok;
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + name + "\\");
            else
                DeleteFileA((folder + name).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

struct CLine {
    int runs;
    double fastest, mean;
};

// A fresh copy of the program and its default theme (what a run saves stays in the copy), the
// desktop menu listed for the desktop, and lvtimer run in a Wine desktop of the name that gets
// a taskbar. The figures it wrote, by name; empty when it did not finish.
std::map<std::string, CLine> RunOutside(const char* mode, int rounds)
{
    std::map<std::string, CLine> lines;
    const std::string from = ModuleFolder();
    char temp[MAX_PATH], name[64];
    GetTempPathA(MAX_PATH, temp);
    SafeFormat(name, sizeof(name), "lvbench_outside_%lu\\", GetCurrentProcessId());
    const std::string copy = std::string(temp) + name;
    CreateDirectoryA(copy.c_str(), nullptr);
    bool ok = true;
    for (const char* file : {"Lunavex.exe", "ShellHook.dll", "lvtimer.exe", "Velmora.ini"})
        ok = CopyFileA((from + file).c_str(), (copy + file).c_str(), FALSE) && ok;
    ok = CopyTree(from + "Bars\\", copy + "Bars\\") && CopyTree(from + "Skins\\", copy + "Skins\\") && ok;
    if (FILE* ini = fopen((copy + "Velmora.ini").c_str(), "ab")) {
        fputs("\r\n[DesktopVelmoraBars]\r\nBar#1=Desktop Menu\r\n", ini);
        fclose(ini);
    }
    const std::string result = copy + "result.txt";
    char command[MAX_PATH * 3];
    SafeFormat(command, sizeof(command), "explorer.exe /desktop=shell,1280x1024 \"%slvtimer.exe\" %s %d \"%s\"",
               copy.c_str(), mode, rounds, result.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!ok || !CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, copy.c_str(), &startup, &process)) {
        printf("  %s: could not start lvtimer in a Wine desktop\n", mode);
        RemoveTree(copy);
        return lines;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // explorer passes nothing back: the result file says when lvtimer is done.
    const DWORD start = GetTickCount();
    std::string text;
    while (GetTickCount() - start < OUTSIDE_LIMIT_MS) {
        text = BenchReadFile(result);
        if (text.find("done") != std::string::npos)
            break;
        Sleep(100);  // the benchmark waits on another process's file; nothing here to pump
    }
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        char key[64];
        CLine parsed = {};
        if (sscanf(line.c_str(), "%63s %d %lf %lf", key, &parsed.runs, &parsed.fastest, &parsed.mean) == 4)
            lines[key] = parsed;
    }
    if (text.find("done") == std::string::npos)
        printf("  %s: lvtimer did not finish within %lu s\n", mode, OUTSIDE_LIMIT_MS / 1000);
    // Lunavex and lvtimer have ended once "done" is written; the desktop may take a moment.
    for (int attempt = 0; attempt < 50 && GetFileAttributesA(copy.c_str()) != INVALID_FILE_ATTRIBUTES; attempt++) {
        RemoveTree(copy);
        if (GetFileAttributesA(copy.c_str()) != INVALID_FILE_ATTRIBUTES)
            Sleep(100);
    }
    return lines;
}

void ReportPair(CBenchReport& report, std::map<std::string, CLine>& lines, const char* ours, const char* theirs,
                const char* oursName, const char* theirsName, const char* ratioName)
{
    const CLine a = lines[ours], b = lines[theirs];
    if (!a.runs || !b.runs) {
        printf("  %-48s no run finished\n", oursName);
        return;
    }
    report.Add(oursName, a.runs, a.fastest, a.mean);
    report.Add(theirsName, b.runs, b.fastest, b.mean);
    printf("  %-48s %6.2f x (mean)   %6.2f x (fastest)\n", ratioName, b.mean > 0 ? a.mean / b.mean : 0.0,
           b.fastest > 0 ? a.fastest / b.fastest : 0.0);
    fflush(stdout);
}

void RunOutsideDesktopBench(CBenchReport& report)
{
    std::map<std::string, CLine> lines = RunOutside("desktop", 20);
    ReportPair(report, lines, "lunavex", "native", "from another process: Desktop Menu visible",
               "from another process: native menu visible", "  Desktop Menu beside the native menu");
}

void RunStartBench(CBenchReport& report)
{
    std::map<std::string, CLine> lines = RunOutside("start", 5);
    ReportPair(report, lines, "lunavex-start", "plain-start", "start: Lunavex.exe to its bars painted",
               "start: a plain program to its window painted", "  start beside the plain program");
    ReportPair(report, lines, "lunavex-end", "plain-end", "end: WM_CLOSE to Lunavex.exe ended",
               "end: WM_CLOSE to the plain program ended", "  end beside the plain program");
}

CBenchRegistration outsideDesktop("desktop", RunOutsideDesktopBench);
CBenchRegistration start("start", RunStartBench);

}  // namespace
