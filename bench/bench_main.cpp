// lvbench: runs every registered case, or those whose group is named on the command line.
#include "bench.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

namespace {

// Collects benchmark cases in one table, runs the wanted ones and prints their figures, with
// helpers to prepare and time them. A CBenchRegistration constructor files a group name and a
// function; main walks the table and hands the same CBenchReport to each function it runs. A
// function can time its work with BenchTime, which reads BenchNowMs around the body and passes the
// fastest and mean to CBenchReport::Add. Registration must be over before main reads the table, so
// cases register from objects at namespace scope.
struct BenchCase {
    const char* group;
    BenchFunction function;
};

constexpr int MAX_CASES = 64;
BenchCase& CaseAt(int index)
{
    // A static inside the function is made on first use, so a registration object in another
    // source file can reach the table whatever order the static constructors run in.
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
    // Once 64 cases are stored, further ones are left out without a message; the check keeps the
    // index inside the array.
    if (CaseCount() < MAX_CASES)
        CaseAt(CaseCount()++) = {group, function};
}

std::string BenchWriteTwoGroupBar(const char* fileName, const std::string& objectKeys, int items)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + fileName;
    std::string text = "[Object]\r\n" + objectKeys;
    for (int s = 0; s < 2; s++) {
        text += "[Section" + std::to_string(s + 1) + "]\r\nProperties.ForceValid=1\r\nProperties.StartOfGroup=1\r\n";
        // Titles run on across the groups: with 10 items the second holds Item 6 to Item 10. An
        // odd 7 gives 3 and 3, titled 1 to 6.
        for (int i = 1; i <= items / 2; i++)
            text += "Item" + std::to_string(i) + ".Title=Item " + std::to_string(s * items / 2 + i) + "\r\n";
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return "";
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    return path;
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
    // The warm-up run takes the first-use costs and stays out of both figures, so the body runs
    // iterations + 1 times.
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

void CBenchTimes::Report(CBenchReport& report, const char* name) const
{
    if (runs)
        report.Add(name, runs, fastest, Mean());
    else
        printf("  %-48s no run finished\n", name);
}

int BenchWalkFolder(const std::string& folder)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    int count = 0;
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    // FindFirstFileA has already delivered an entry, so it is counted before the next is asked
    // for; "." and ".." count too.
    do
        count++;
    while (FindNextFileA(find, &data));
    FindClose(find);
    return count;
}

void BenchRemoveFolder(const std::string& folder)
{
    std::string from = folder;
    // pFrom is a list of paths closed by an empty one: this null ends the path, the one from
    // c_str() ends the list.
    from.push_back('\0');
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationA(&op);
}
