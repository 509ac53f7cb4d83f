#pragma once
// A small timing harness: each bench file registers named cases; a case times its pieces with
// BenchTime and the harness prints one line per piece.
#include <windows.h>

#include <functional>
#include <string>

// Milliseconds from QueryPerformanceCounter.
double BenchNowMs();

class CBenchReport {
public:
    // Records one measured piece: iterations runs, fastest and mean time of one run.
    void Add(const char* name, int iterations, double fastestMs, double meanMs);
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

// Runs body iterations times (after one untimed warm-up run when warmUp is set) and reports it.
void BenchTime(CBenchReport& report, const char* name, int iterations, const std::function<void()>& body,
               bool warmUp = true);

// The sample skin beside the benchmark (the program's folder).
std::string BenchSampleSkinPath();

// The whole file, or "" when it cannot be read.
std::string BenchReadFile(const std::string& path);

// Writes a bar file in the temporary folder: [Object] with the given keys (each ending in a line
// break) and two group-starting sections of items / 2 items titled "Item 1" onward. Its path, or
// "" when it could not be written.
std::string BenchWriteTwoGroupBar(const char* fileName, const std::string& objectKeys, int items);

// A window shown and with nothing left to paint.
bool BenchIsPainted(HWND window);

// Dispatches this thread's messages one at a time until the condition holds; the time since
// start, or a negative number when 5 s passed first.
template <typename Condition> double BenchPumpUntil(double start, Condition condition)
{
    for (;;) {
        if (condition())
            return BenchNowMs() - start;
        if (BenchNowMs() - start > 5000)
            return -1;
        MSG msg;
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
        }
    }
}

// Times of one piece gathered over rounds; negative times (a wait that gave up) are left out.
struct CBenchTimes {
    double fastest = 0, total = 0;
    int runs = 0;
    void Add(double ms)
    {
        if (ms < 0)
            return;
        if (!runs || ms < fastest)
            fastest = ms;
        total += ms;
        ++runs;
    }
    double Mean() const { return runs ? total / runs : 0; }
    // One line of the report; "no run finished" when none did.
    void Report(CBenchReport& report, const char* name) const;
};

// The entries of a folder counted with FindFirstFile, the floor of any folder listing.
int BenchWalkFolder(const std::string& folder);
// Deletes a folder made for a case, with everything in it.
void BenchRemoveFolder(const std::string& folder);

typedef void (*BenchFunction)(CBenchReport& report);

// A static object of this type adds a case: CBenchRegistration skinCase("skin", RunSkinBench);
struct CBenchRegistration {
    CBenchRegistration(const char* group, BenchFunction function);
};
