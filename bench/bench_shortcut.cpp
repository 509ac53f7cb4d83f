// Shortcut figures: setting a target and asking its icon (the shell's icon lookup is paid once
// per target), and a click until the test program has started (the program notes its start
// counter beside itself).
#include "bench.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kinds/shortcut_item.h"
#include "support/safe_string.h"

namespace {

// Times a shortcut item in two ways: setting it up with its first icon, and from OnClick to the
// start of a real process. For the second, RunShortcutBench deletes the log, notes the performance
// counter, clicks, and polls LastStartCounter until the test program has written its own counter
// value. The program and its log are looked for beside the benchmark.
std::string TestProgram()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof(path));
    *strrchr(path, '\\') = 0;
    return std::string(path) + "\\lvtestprog.exe";
}

std::string StartLog()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof(path));
    *strrchr(path, '\\') = 0;
    return std::string(path) + "\\lvtestprog_start.txt";
}

// The start counter of the last line of the log, or 0.
LONGLONG LastStartCounter(const std::string& log)
{
    FILE* file = fopen(log.c_str(), "r");
    if (!file)
        return 0;
    char line[600];
    LONGLONG last = 0;
    // A later line replaces the value of an earlier one; at + 5 skips the five characters of " qpc
    // ", so "x qpc 1234" gives 1234.
    while (fgets(line, sizeof(line), file))
        if (const char* at = strstr(line, " qpc "))
            last = _atoi64(at + 5);
    fclose(file);
    return last;
}

void RunShortcutBench(CBenchReport& report)
{
    const std::string program = TestProgram();
    BenchTime(report, "shortcut: set target and first icon", 20, [&] {
        CVarnelMenuItem_Shortcut item(NULL, NULL);
        item.SetShortcutFile("", program.c_str(), "", "", "", 0);
        HICON icon = item.IconCallback(0);
        if (icon)
            DestroyIcon(icon);
    });
    CVarnelMenuItem_Shortcut item(NULL, NULL);
    item.SetShortcutFile("", (program + " bench").c_str(), "", "", "", 0);
    const std::string log = StartLog();
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double fastest = 1e9, total = 0;
    const int runs = 5;
    int measured = 0;
    for (int i = 0; i < runs; i++) {
        // An old log would end the wait below at once with the start of an earlier run.
        DeleteFileA(log.c_str());
        LARGE_INTEGER clicked;
        QueryPerformanceCounter(&clicked);
        item.OnClick();
        LONGLONG started = 0;
        const double deadline = BenchNowMs() + 10000;
        // The 5 ms sleep does not blur the figure, since the start time is read from the log and
        // not taken when the loop ends.
        while (!(started = LastStartCounter(log)) && BenchNowMs() < deadline)
            Sleep(5);
        // A run without a start in 10 seconds is left out of the mean, which divides by measured
        // and not by runs.
        if (!started)
            continue;
        // At a frequency of 10,000,000 a difference of 250,000 counts is 25 ms.
        const double ms = (double)(started - clicked.QuadPart) * 1000.0 / (double)frequency.QuadPart;
        fastest = ms < fastest ? ms : fastest;
        total += ms;
        measured++;
    }
    if (measured)
        report.Add("shortcut: click to process start", measured, fastest, total / measured);
    DeleteFileA(log.c_str());
    std::string runLog = log;
    runLog.replace(runLog.size() - strlen("lvtestprog_start.txt"), std::string::npos, "lvtestprog.txt");
    DeleteFileA(runLog.c_str());
}

CBenchRegistration g_shortcutCase("shortcut", RunShortcutBench);

}  // namespace
