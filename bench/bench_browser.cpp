// Theme browser figures: 300 theme folders with previews, from opening to the first page
// painted, a row drawn the first time (its preview loaded) and again, a page scroll, and a
// whole-screen theme screenshot.
#include "bench.h"

#include "state/global_state.h"
#include "support/bitmap_file.h"
#include "support/bitmap_helpers.h"
#include "support/safe_string.h"
#include "themes/theme_browser.h"
#include "themes/theme_screenshot.h"

#include <cstdio>
#include <string>

namespace {

// Making and removing the folders both count to this, so they cover the same names. The
// three-digit format keeps the names equally long up to 999.
const int kThemes = 300;

// Writes a 100 by 75 preview whose pattern depends on the seed, so the themes don't share one
// picture. If the bitmap or its info can't be made, no file is written.
void WritePreview(const std::string& path, int seed)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(100, 75, &bits);
    if (!bitmap)
        return;
    DWORD* pixels = static_cast<DWORD*>(bits);
    // Unsigned arithmetic may wrap, and the mask keeps the low 24 bits: seed 1, pixel 2 gives
    // 40503 + 34 = 40537.
    for (int i = 0; i < 100 * 75; ++i)
        pixels[i] = (DWORD)((seed * 40503u + i * 17u) & 0xFFFFFF);
    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO* info = BuildBitmapInfo(bitmap);
    if (info)
        WriteBitmapFile(path.c_str(), info, bitmap, dc);
    // LocalFree accepts NULL, so this also holds when no info was built.
    LocalFree(info);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// Theme 7 becomes Theme007\Theme007.lvtheme with Theme007_ss.bmp beside it. The returned root ends
// in a backslash, so callers append names directly.
std::string MakeThemeRoot()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string root = std::string(temp) + "lvbench_browser\\";
    CreateDirectoryA(root.c_str(), NULL);
    for (int i = 0; i < kThemes; ++i) {
        char name[32];
        SafeFormat(name, sizeof(name), "Theme%03d", i);
        std::string folder = root + name + "\\";
        CreateDirectoryA(folder.c_str(), NULL);
        std::string theme = folder + name + ".lvtheme";
        std::string text = std::string("[Theme Info]\r\nName=") + name + "\r\nLVVersion=200\r\nNotes=Bench theme\r\n";
        HANDLE file = CreateFileA(theme.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
        CloseHandle(file);
        WritePreview(folder + name + "_ss.bmp", i);
    }
    return root;
}

// Rebuilds the same names as MakeThemeRoot. Files go before their folder and folders before the
// root, since RemoveDirectory only removes empty ones.
void RemoveThemeRoot(const std::string& root)
{
    for (int i = 0; i < kThemes; ++i) {
        char name[32];
        SafeFormat(name, sizeof(name), "Theme%03d", i);
        std::string folder = root + name + "\\";
        DeleteFileA((folder + name + ".lvtheme").c_str());
        DeleteFileA((folder + name + "_ss.bmp").c_str());
        RemoveDirectoryA(folder.c_str());
    }
    RemoveDirectoryA(root.c_str());
}

void RunBrowserBench(CBenchReport& report)
{
    char savedApp[MAX_PATH];
    // A copy is taken before InitAppFolders points the program at the bench root; it is what
    // restores the real folder at the end.
    SafeCopy(savedApp, AppFolder);
    std::string root = MakeThemeRoot();
    InitAppFolders(root.c_str());

    BenchTime(report, "browser: scan of the 300 theme folders", 3, [] {
        BrowserPage page = {};
        ScanThemeFolder(&page, BROWSER_THEME_PAGE, GetAppFolder(), "");
        FreeBrowserPage(&page);
    });
    // Closing is left out of the figure: without a window manager (plain Xvfb) Wine waits for one
    // when a captioned window hides.
    double fastest = 0, total = 0;
    const int runs = 3;
    for (int i = 0; i < runs; ++i) {
        double start = BenchNowMs();
        ShowThemeBrowser(0, NULL);
        HWND shown = GetThemeBrowserWindow();
        // UpdateWindow paints at once instead of waiting for a message loop. The list is a window
        // of its own and needs its own call.
        UpdateWindow(shown);
        UpdateWindow(GetDlgItem(shown, 1502));
        double elapsed = BenchNowMs() - start;
        total += elapsed;
        if (i == 0 || elapsed < fastest)
            fastest = elapsed;
        // SendMessage returns once the close is handled, so each run opens the browser anew.
        SendMessageA(shown, WM_COMMAND, IDCANCEL, 0);
    }
    report.Add("browser: open, 300 themes, first page painted", runs, fastest, total / runs);

    // This window stays open for all the list figures below.
    ShowThemeBrowser(0, NULL);
    HWND window = GetThemeBrowserWindow();
    HWND list = GetDlgItem(window, 1502);
    UpdateWindow(list);
    BenchTime(report, "browser: refill of the theme page", 3, [&] { FillBrowserPage(window, 0); });
    int row = 0;
    BenchTime(
        report, "browser: a row drawn the first time", 20,
        [&] {
            ++row;
            // Jumps ten rows a call, to 10, 20, 30 and so on, to bring up rows whose previews were
            // not yet drawn. The modulo keeps the index below 300.
            SendMessageA(list, LB_SETTOPINDEX, row * 10 % kThemes, 0);
            UpdateWindow(list);
        },
        false);
    BenchTime(report, "browser: the same rows drawn again", 20, [&] {
        // Without this the list has no update region and UpdateWindow would paint nothing.
        InvalidateRect(list, NULL, FALSE);
        UpdateWindow(list);
    });
    BenchTime(report, "browser: a page scroll", 20, [&] {
        SendMessageA(list, WM_VSCROLL, SB_PAGEDOWN, 0);
        UpdateWindow(list);
    });
    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);

    std::string shot = root + "shot_ss.bmp";
    BenchTime(report, "browser: a whole-screen theme screenshot", 5,
              [&] { SaveScreenshotBitmap(shot.c_str(), NULL, 1); });
    // The screenshot lies in the bench root, which could not be removed while it is there.
    DeleteFileA(shot.c_str());

    // The program's folders are restored before the bench root they point to is deleted.
    InitAppFolders(savedApp);
    RemoveThemeRoot(root);
}

CBenchRegistration browserCase("browser", RunBrowserBench);

} // namespace
