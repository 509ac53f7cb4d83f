// lvbench: runs every registered case, or those whose group is named on the command line.
#include "bench.h"

#include <cstdio>
#include <cstring>

namespace {

struct BenchCase {
    const char* group;
    BenchFunction function;
};

constexpr int MAX_CASES = 64;
BenchCase& CaseAt(int index)
{
    static BenchCase cases[MAX_CASES];
    return cases[index];
}
int& CaseCount()
{
    static int count = 0;
    return count;
}

} // namespace

CBenchRegistration::CBenchRegistration(const char* group, BenchFunction function)
{
    if (CaseCount() < MAX_CASES)
        CaseAt(CaseCount()++) = {group, function};
}

std::string BenchSampleSkinPath()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (char* slash = strrchr(module, '\\'))
        *slash = 0;
    return std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
}

std::string BenchReadFile(const std::string& path)
{
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0)
            text.append(buffer, got);
        fclose(f);
    }
    return text;
}

bool BenchIsPainted(HWND window) { return IsWindowVisible(window) && !GetUpdateRect(window, NULL, FALSE); }

double BenchNowMs()
{
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

void CBenchReport::Add(const char* name, int iterations, double fastestMs, double meanMs)
{
    ++m_count;
    printf("  %-48s %6d runs   fastest %10.3f ms   mean %10.3f ms\n", name, iterations, fastestMs, meanMs);
    fflush(stdout);
}

void BenchTime(CBenchReport& report, const char* name, int iterations, const std::function<void()>& body, bool warmUp)
{
    if (iterations < 1)
        iterations = 1;
    if (warmUp)
        body();
    double fastest = 0, total = 0;
    for (int i = 0; i < iterations; ++i) {
        double start = BenchNowMs();
        body();
        double elapsed = BenchNowMs() - start;
        total += elapsed;
        if (i == 0 || elapsed < fastest)
            fastest = elapsed;
    }
    report.Add(name, iterations, fastest, total / iterations);
}

int main(int argc, char** argv)
{
    CBenchReport report;
    for (int i = 0; i < CaseCount(); ++i) {
        const BenchCase& c = CaseAt(i);
        bool wanted = argc < 2;
        for (int a = 1; a < argc && !wanted; ++a)
            wanted = strcmp(argv[a], c.group) == 0;
        if (!wanted)
            continue;
        printf("%s\n", c.group);
        fflush(stdout);
        c.function(report);
    }
    printf("%d figures\n", report.Count());
    return 0;
}
