#pragma once
// A small timing harness: each bench file registers named cases; a case times its pieces with
// BenchTime and the harness prints one line per piece.
#include <windows.h>

#include <functional>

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

typedef void (*BenchFunction)(CBenchReport& report);

// A static object of this type adds a case: CBenchRegistration skinCase("skin", RunSkinBench);
struct CBenchRegistration {
    CBenchRegistration(const char* group, BenchFunction function);
};
