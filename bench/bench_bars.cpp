// Big bar file figures: a bar of one section of 500 items and 499 sections of one item each
// loaded, laid out and shown, saved and released, beside the floor of reading the same file's
// sections once and of writing its text once; a theme close with it open and the program's
// longest WM_NULL answer meanwhile; and how the load grows from 50 to 500 items.
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bar/menu_object.h"
#include "support/safe_string.h"
#include "themes/theme_lifecycle.h"

namespace {

std::string BenchFolder()
{
    char temp[MAX_PATH], folder[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    SafeFormat(folder, sizeof(folder), "%slvbench_bars_%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(folder, nullptr);
    return std::string(folder) + "\\";
}

// One section of items entries and items - 1 further sections of one entry each.
std::string BigBarText(int items)
{
    std::string text = "[Object]\r\nTitle=Big Bench Bar\r\nDisplayVertically=1\r\nLastSize.cx=220\r\n"
                       "LastSize.cy=700\r\nbUseScreenSizes=0\r\n";
    char line[160];
    text += "[Section1]\r\nTitle=Many\r\nProperties.ForceValid=1\r\nProperties.StartOfGroup=1\r\n";
    for (int m = 1; m <= items; m++) {
        SafeFormat(line, sizeof(line), "Item%d.Title=Entry number %d\r\nItem%d.Action=0\r\nItem%d.ShowIcon=0\r\n", m,
                   m, m, m);
        text += line;
    }
    for (int n = 2; n <= items; n++) {
        SafeFormat(line, sizeof(line),
                   "[Section%d]\r\nTitle=One\r\nProperties.StartOfGroup=1\r\nItem1.Title=Single %d\r\n"
                   "Item1.ShowIcon=0\r\n",
                   n, n);
        text += line;
    }
    return text;
}

bool WriteText(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(file);
    return ok && written == text.size();
}

// The floor of a load: every section of the file read once with the system's own reader.
void ReadSectionsOnce(const char* path)
{
    std::vector<char> names(65536);
    const DWORD got = GetPrivateProfileSectionNamesA(names.data(), (DWORD)names.size(), path);
    names[got] = 0;
    std::vector<char> text(65536);
    for (const char* name = names.data(); *name; name += strlen(name) + 1)
        GetPrivateProfileSectionA(name, text.data(), (DWORD)text.size(), path);
}

// The floor of a save: the same text written once to a temporary file that then replaces it.
void WriteTextOnce(const std::string& folder, const std::string& path, const std::string& text)
{
    char temp[MAX_PATH];
    if (!GetTempFileNameA(folder.c_str(), "lvf", 0, temp))
        return;
    WriteText(temp, text);
    MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

CVarnelMenuObject* LoadAndShow(HWND owner, const std::string& path, const std::string& skin, int show = 1)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    bar->NoSave = 1;
    std::string barPath = path, skinPath = skin;
    bar->LoadTheme(&barPath[0], show, &skinPath[0]);
    PumpPending();
    if (bar->Window)
        UpdateWindow(bar->Window);
    return bar;
}

// Asks the target window for WM_NULL answers from another thread until told to stop.
struct CAnswerWatch {
    HWND target = NULL;
    volatile LONG stop = 0;
    volatile LONG answers = 0;
    double longest = 0;
};

DWORD WINAPI WatchAnswers(void* parameter)
{
    CAnswerWatch* watch = (CAnswerWatch*)parameter;
    while (!watch->stop) {
        const double start = BenchNowMs();
        DWORD_PTR result = 0;
        SendMessageTimeoutA(watch->target, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result);
        const double ms = BenchNowMs() - start;
        if (ms > watch->longest)
            watch->longest = ms;
        InterlockedIncrement(&watch->answers);
        Sleep(1);
    }
    return 0;
}

void Ratio(const char* name, double value, double floor)
{
    printf("  %-48s %6.2f x the floor\n", name, floor > 0 ? value / floor : 0.0);
    fflush(stdout);
}

struct CTimed {
    double fastest = 0, total = 0;
    int runs = 0;
    void Add(double ms)
    {
        if (!runs || ms < fastest)
            fastest = ms;
        total += ms;
        runs++;
    }
    double Mean() const { return runs ? total / runs : 0; }
};

void RunBarsBench(CBenchReport& report)
{
    const std::string skinPath = BenchSampleSkinPath();
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(nullptr), NULL);
    const std::string folder = BenchFolder();
    const std::string bigPath = folder + "Big.lvbar";
    const std::string savedPath = folder + "Saved.lvbar";
    const std::string floorPath = folder + "Floor.lvbar";
    const std::string bigText = BigBarText(500);
    WriteText(bigPath, bigText);
    const int rounds = 5;
    const int savesARound = 4;
    std::string savedText;

    // Each round measures the floor beside the real thing, so that a busy machine slows both.
    CTimed readFloor, load, hiddenLoad, release, writeFloor, save, picture;
    for (int round = 0; round <= rounds; round++) {
        double start = BenchNowMs();
        ReadSectionsOnce(bigPath.c_str());
        const double floorMs = BenchNowMs() - start;
        start = BenchNowMs();
        CVarnelMenuObject* hidden = LoadAndShow(owner, bigPath, skinPath, 0);
        const double hiddenMs = BenchNowMs() - start;
        hidden->Release();
        PumpPending();
        start = BenchNowMs();
        CVarnelMenuObject* bar = LoadAndShow(owner, bigPath, skinPath);
        const double loadMs = BenchNowMs() - start;
        // A save takes a few milliseconds: each round takes several, each beside its floor.
        double writeMs[savesARound], saveMs[savesARound], pictureMs[savesARound];
        bar->NoSave = 0;
        for (int i = 0; i < savesARound; i++) {
            start = BenchNowMs();
            WriteTextOnce(folder, floorPath, savedText.empty() ? bigText : savedText);
            writeMs[i] = BenchNowMs() - start;
            std::string target = savedPath;
            start = BenchNowMs();
            bar->Save(&target[0]);
            saveMs[i] = BenchNowMs() - start;
            // A save also writes the bar's picture ("_ss.bmp"), which the floor does not.
            start = BenchNowMs();
            bar->SaveScreenshot(0);
            pictureMs[i] = BenchNowMs() - start;
            if (round == 0 && i == 0)
                savedText = BenchReadFile(savedPath);
        }
        bar->NoSave = 1;
        if (round == 0) {
            // The floor writes the text the save wrote: every key of every item and section.
            printf("  (the bar file read: %u bytes; as the save writes it: %u bytes)\n", (unsigned)bigText.size(),
                   (unsigned)savedText.size());
        }
        // Outside a Wine desktop, Wine's X11 driver waits up to 2 s for a shown window to hide:
        // that is not the bar's release, so the window is hidden before the release is timed.
        if (bar->Window)
            ShowWindow(bar->Window, SW_HIDE);
        PumpPending();
        start = BenchNowMs();
        bar->Release();
        PumpPending();
        const double releaseMs = BenchNowMs() - start;
        if (round == 0)
            continue;  // the first round warms the caches up
        readFloor.Add(floorMs);
        load.Add(loadMs);
        hiddenLoad.Add(hiddenMs);
        for (int i = 0; i < savesARound; i++) {
            writeFloor.Add(writeMs[i]);
            save.Add(saveMs[i]);
            picture.Add(pictureMs[i]);
        }
        release.Add(releaseMs);
    }
    report.Add("floor: read each section of the bar once", readFloor.runs, readFloor.fastest, readFloor.Mean());
    report.Add("bar of 500 + 499 x 1 items: load, lay out, show", load.runs, load.fastest, load.Mean());
    Ratio("  load beside its floor (mean)", load.Mean(), readFloor.Mean());
    report.Add("same bar: load and lay out, left hidden", hiddenLoad.runs, hiddenLoad.fastest, hiddenLoad.Mean());
    Ratio("  hidden load beside its floor (mean)", hiddenLoad.Mean(), readFloor.Mean());
    report.Add("same bar: released (hidden first)", release.runs, release.fastest, release.Mean());
    report.Add("floor: write the text the save writes, once", writeFloor.runs, writeFloor.fastest, writeFloor.Mean());
    report.Add("same bar: saved", save.runs, save.fastest, save.Mean());
    Ratio("  save beside its floor (mean)", save.Mean(), writeFloor.Mean());
    report.Add("same bar: its picture alone, as a save writes it", picture.runs, picture.fastest, picture.Mean());
    Ratio("  save less its picture beside its floor (mean)", save.Mean() - picture.Mean(), writeFloor.Mean());

    // A theme close with that bar open (the theme says never to save), while another thread
    // asks the program for WM_NULL answers and keeps the longest wait.
    CTimed themeClose;
    double longestAnswer = 0;
    for (int round = 0; round <= 3; round++) {
        CVarnelMenuObject* bar = LoadAndShow(owner, bigPath, skinPath);
        if (bar->Window)
            ShowWindow(bar->Window, SW_HIDE);
        PumpPending();
        CAnswerWatch watch;
        watch.target = owner;
        HANDLE thread = CreateThread(NULL, 0, WatchAnswers, &watch, 0, NULL);
        BenchPumpUntil(BenchNowMs(), [&] { return watch.answers > 0; });
        const double start = BenchNowMs();
        CloseThemeWithoutSaving();
        PumpPending();
        const double ms = BenchNowMs() - start;
        // One more answer, so that a wait that began during the close has ended.
        const LONG seen = watch.answers;
        BenchPumpUntil(BenchNowMs(), [&] { return watch.answers > seen + 1; });
        watch.stop = 1;
        if (thread) {
            while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT)
                PumpPending();
            CloseHandle(thread);
        }
        if (round == 0)
            continue;
        themeClose.Add(ms);
        if (watch.longest > longestAnswer)
            longestAnswer = watch.longest;
    }
    report.Add("theme close with that bar open", themeClose.runs, themeClose.fastest, themeClose.Mean());
    printf("  %-48s %9.3f ms (goal: under 100 ms)\n", "  longest WM_NULL answer during the closes", longestAnswer);
    fflush(stdout);

    // Growth: the load of n items (one section of n, n - 1 sections of one) per item, and what
    // each item past the first 50 adds: a constant when the load grows linearly.
    double perItem50 = 0, load50 = 0, firstStep = 0;
    for (int items : {50, 100, 200, 300, 500}) {
        const std::string path = folder + "Grow.lvbar";
        WriteText(path, BigBarText(items));
        CTimed grow;
        for (int round = 0; round <= 3; round++) {
            const double start = BenchNowMs();
            CVarnelMenuObject* bar = LoadAndShow(owner, path, skinPath);
            const double ms = BenchNowMs() - start;
            if (bar->Window)
                ShowWindow(bar->Window, SW_HIDE);
            bar->Release();
            PumpPending();
            if (round)
                grow.Add(ms);
        }
        const double perItem = grow.Mean() / items;
        if (items == 50) {
            perItem50 = perItem;
            load50 = grow.Mean();
        }
        const double pastFifty = items > 50 ? (grow.Mean() - load50) / (items - 50) : 0.0;
        if (items == 100)
            firstStep = pastFifty;
        printf("  growth: %3d items   load %9.3f ms   %7.4f ms per item   %5.2f x the per-item cost at 50", items,
               grow.Mean(), perItem, perItem50 > 0 ? perItem / perItem50 : 0.0);
        if (items > 50)
            printf("   %7.4f ms each past 50 (%4.2f x the first step)", pastFifty,
                   firstStep > 0 ? pastFifty / firstStep : 0.0);
        printf("\n");
        fflush(stdout);
        DeleteFileA(path.c_str());
    }
    for (const std::string& path : {bigPath, savedPath, floorPath, folder + "Saved_ss.bmp", folder + "Big_ss.bmp"})
        DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.substr(0, folder.size() - 1).c_str());
    DestroyWindow(owner);
}

CBenchRegistration barsCase("bars", RunBarsBench);

}  // namespace
