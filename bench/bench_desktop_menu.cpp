// Desktop menu figures: the time from posting "LV Desktop Right Click" to the default theme's
// Desktop Menu shown and painted, beside the time a native TrackPopupMenu menu with the same
// rows takes to appear, and their ratio.
#include "bench.h"
#include "tools/native_menu_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_messages.h"
#include "app/desktop_handler.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"

namespace {

constexpr int ROUNDS = 20;
constexpr double WAIT_LIMIT_MS = 5000;
const UINT WM_BENCH_END_MENU = WM_APP + 1;
const char* const OWNER_CLASS = "LvBenchDesktopMain";

// Stands in for the main window: the messages the bars and the desktop handler send it (the
// desktop right click among them) go to the main window's own procedure, which relays them on.
LRESULT CALLBACK StandInMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BENCH_END_MENU) {
        EndMenu();
        return 0;
    }
    if (message >= WM_USER)
        return MainWndProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}


void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

typedef CBenchTimes CFigures;

// --- The skinned Desktop Menu ------------------------------------------------------------------

struct CSkinnedMenu {
    HWND owner = NULL;
    CVarnelMenuObject* menu = NULL;
};

bool MakeSkinnedMenu(const std::string& folder, CSkinnedMenu* made)
{
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    RegisterMainWindowMessages();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StandInMainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = OWNER_CLASS;
    RegisterClassA(&wc);
    made->owner = CreateWindowExA(WS_EX_TOOLWINDOW, OWNER_CLASS, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                  wc.hInstance, NULL);
    if (!made->owner)
        return false;
    MainWindowHandle = made->owner;
    CreateDesktopHandlerBar(GetModuleHandleA(nullptr));
    std::string barPath = folder + "\\Bars\\DesktopMenu.lvbar";
    std::string skinPath = folder + "\\Skins\\Slate\\Slate.lvskin";
    made->menu = new CVarnelMenuObject(made->owner);
    made->menu->NoSave = 1;
    made->menu->LoadTheme(&barPath[0], 1, &skinPath[0]);
    made->menu->SetTitle(DESKTOP_MENU_TITLE);
    LoadDesktopPopupSettingsFrom(NULL);
    if (CVarnelMenuItem_Popup* item = GetDesktopPopupItem())
        item->RestoreAssociatedBars(1);
    PumpPending();
    return made->menu->Window && GetDesktopPopupItem();
}

void FreeSkinnedMenu(CSkinnedMenu* made)
{
    if (made->menu) {
        made->menu->NoSave = 1;
        made->menu->Release();
    }
    DestroyDesktopHandlerBar(0);
    PumpPending();
    if (made->owner)
        DestroyWindow(made->owner);
    MainWindowHandle = NULL;
}

void TimeSkinnedMenu(const CSkinnedMenu& made, CFigures* visible, CFigures* painted)
{
    const UINT rightClick = RegisterWindowMessageA("LV Desktop Right Click");
    HWND window = made.menu->Window;
    for (int round = 0; round <= ROUNDS; ++round) {
        SetCursorPos(300, 200);
        const double start = BenchNowMs();
        PostMessageA(made.owner, rightClick, 0, 0);
        const double shown = BenchPumpUntil(start, [&] { return IsWindowVisible(window) != FALSE; });
        const double done = BenchPumpUntil(start, [&] { return BenchIsPainted(window); });
        if (round > 0) {  // the first round warms the caches up
            visible->Add(shown);
            painted->Add(done);
        }
        // A second trigger hides the menu again (outside a Wine desktop, Wine's X11 driver may
        // take up to 2 s to hide a window: that makes the run long, not the figures).
        PostMessageA(made.owner, rightClick, 0, 0);
        BenchPumpUntil(BenchNowMs(), [&] { return !IsWindowVisible(window); });
        PumpPending();
    }
}

// --- The native menu ---------------------------------------------------------------------------

struct CMenuWatch {
    HWND owner;
    DWORD menuThread;
    double start;
    double visible;
    double painted;
};

// The menu's own window, once it is visible.
HWND FindShownMenuWindow(DWORD thread)
{
    for (HWND window = FindWindowExA(NULL, NULL, "#32768", NULL); window;
         window = FindWindowExA(NULL, window, "#32768", NULL)) {
        if (IsWindowVisible(window) && GetWindowThreadProcessId(window, NULL) == thread)
            return window;
    }
    return NULL;
}

// Waits beside the menu's modal loop for its window to be shown and painted, then ends it.
DWORD WINAPI WatchNativeMenu(void* parameter)
{
    CMenuWatch* watch = static_cast<CMenuWatch*>(parameter);
    HWND menu = NULL;
    while (!(menu = FindShownMenuWindow(watch->menuThread)) && BenchNowMs() - watch->start < WAIT_LIMIT_MS)
        SwitchToThread();
    if (menu) {
        watch->visible = BenchNowMs() - watch->start;
        while (GetUpdateRect(menu, NULL, FALSE) && BenchNowMs() - watch->start < WAIT_LIMIT_MS)
            SwitchToThread();
        watch->painted = BenchNowMs() - watch->start;
    }
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(watch->owner, WM_BENCH_END_MENU, 0, 0, SMTO_NORMAL, 5000, &ignored);
    return 0;
}


void TimeNativeMenu(HWND owner, const std::string& barFile, CFigures* visible, CFigures* painted)
{
    HMENU menu = MakeNativeMenu(barFile);
    for (int round = 0; round <= ROUNDS; ++round) {
        CMenuWatch watch = {owner, GetCurrentThreadId(), 0, -1, -1};
        SetForegroundWindow(owner);
        watch.start = BenchNowMs();
        HANDLE thread = CreateThread(NULL, 0, WatchNativeMenu, &watch, 0, NULL);
        if (!thread)
            break;
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 300, 200, 0, owner, NULL);
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        PumpPending();
        if (round > 0) {
            visible->Add(watch.visible);
            painted->Add(watch.painted);
        }
    }
    DestroyMenu(menu);
}

void RunDesktopMenuBench(CBenchReport& report)
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    CSkinnedMenu made;
    if (!MakeSkinnedMenu(module, &made)) {
        printf("desktop menu: the default theme's Desktop Menu could not be made (%s)\n", module);
        FreeSkinnedMenu(&made);
        return;
    }
    CFigures ownVisible, ownPainted, nativeVisible, nativePainted;
    TimeSkinnedMenu(made, &ownVisible, &ownPainted);
    TimeNativeMenu(made.owner, std::string(module) + "\\Bars\\DesktopMenu.lvbar", &nativeVisible, &nativePainted);
    FreeSkinnedMenu(&made);

    ownVisible.Report(report, "desktop menu: right click to Desktop Menu shown");
    ownPainted.Report(report, "desktop menu: right click to Desktop Menu painted");
    nativeVisible.Report(report, "desktop menu: TrackPopupMenu to menu shown");
    nativePainted.Report(report, "desktop menu: TrackPopupMenu to menu painted");
    if (ownPainted.runs && nativePainted.runs && nativePainted.Mean() > 0)
        printf("  desktop menu: painted, skinned / native: mean %.2f, fastest %.2f\n",
               ownPainted.Mean() / nativePainted.Mean(),
               nativePainted.fastest > 0 ? ownPainted.fastest / nativePainted.fastest : 0.0);
    fflush(stdout);
}

CBenchRegistration desktopMenuCase("desktop", RunDesktopMenuBench);

}  // namespace
