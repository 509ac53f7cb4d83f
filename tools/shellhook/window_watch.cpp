// Windows that appear, go, change their title or come to the foreground, found by looking at the
// top-level windows a few times a second. Only the windows a taskbar would show count.
#include "shell_hook.h"

#include <algorithm>

namespace shellhook {
namespace {

const UINT kWatchIntervalMs = 250;
const int kMaxWatchedWindows = 1024;
const int kTitleLength = 256;

struct WatchedWindow {
    HWND window;
    DWORD titleHash;
};

struct WindowList {
    WatchedWindow entries[kMaxWatchedWindows];
    int count;
};

// Reads a title without sending WM_GETTEXT, which could wait on a busy or hung thread.
typedef int(WINAPI* InternalGetWindowTextProc)(HWND, LPWSTR, int);

WindowList g_lists[2];
WindowList* g_known = &g_lists[0];
HWND g_foreground;
UINT_PTR g_timer;
InternalGetWindowTextProc g_getTitle;

bool IsTaskWindow(HWND window)
{
    if (!IsWindowVisible(window))
        return false;
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    if (exStyle & WS_EX_APPWINDOW)
        return true;
    return !(exStyle & WS_EX_TOOLWINDOW) && !GetWindow(window, GW_OWNER);
}

DWORD TitleHash(HWND window)
{
    if (!g_getTitle)
        return 0;
    WCHAR title[kTitleLength];
    int length = g_getTitle(window, title, kTitleLength);
    DWORD hash = 2166136261u;
    for (int i = 0; i < length && i < kTitleLength; ++i)
        hash = (hash ^ title[i]) * 16777619u;
    return hash;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    WindowList* list = reinterpret_cast<WindowList*>(param);
    if (list->count < kMaxWatchedWindows && IsTaskWindow(window)) {
        list->entries[list->count].window = window;
        list->entries[list->count].titleHash = TitleHash(window);
        ++list->count;
    }
    return TRUE;
}

bool ByHandle(const WatchedWindow& a, const WatchedWindow& b)
{
    return reinterpret_cast<UINT_PTR>(a.window) < reinterpret_cast<UINT_PTR>(b.window);
}

void Collect(WindowList* list)
{
    list->count = 0;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(list));
    std::sort(list->entries, list->entries + list->count, ByHandle);
}

void Notify(HWND client, UINT message, HWND window)
{
    if (client)
        PostMessageA(client, message, reinterpret_cast<WPARAM>(window), 0);
}

// Both lists are sorted by handle: one walk finds the windows that came, went or were renamed.
void ReportChanges(const WindowList& before, const WindowList& now)
{
    HWND client = RegisteredClient();
    int b = 0, n = 0;
    while (b < before.count || n < now.count) {
        if (n < now.count && (b == before.count || ByHandle(now.entries[n], before.entries[b]))) {
            Notify(client, WM_SHELLHOOK_CREATED, now.entries[n++].window);
        } else if (b < before.count && (n == now.count || ByHandle(before.entries[b], now.entries[n]))) {
            Notify(client, WM_SHELLHOOK_DESTROYED, before.entries[b++].window);
        } else {
            if (now.entries[n].titleHash != before.entries[b].titleHash)
                Notify(client, WM_SHELLHOOK_REDRAW, now.entries[n].window);
            ++b;
            ++n;
        }
    }
    HWND foreground = GetForegroundWindow();
    if (foreground != g_foreground) {
        g_foreground = foreground;
        Notify(client, WM_SHELLHOOK_ACTIVATED, foreground);
    }
}

void CALLBACK WatchTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    WindowList* now = g_known == &g_lists[0] ? &g_lists[1] : &g_lists[0];
    Collect(now);
    ReportChanges(*g_known, *now);
    g_known = now;
}

} // namespace

void StartWindowWatch()
{
    if (!g_getTitle)
        g_getTitle = reinterpret_cast<InternalGetWindowTextProc>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "InternalGetWindowText")));
    // What is there already was there before the program asked.
    Collect(g_known);
    g_foreground = GetForegroundWindow();
    g_timer = SetTimer(NULL, 0, kWatchIntervalMs, WatchTimerProc);
}

void StopWindowWatch()
{
    if (g_timer)
        KillTimer(NULL, g_timer);
    g_timer = 0;
}

} // namespace shellhook
