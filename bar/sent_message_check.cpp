// A thread hook sees every SendMessage of this thread before the window procedure runs, and
// nothing that was posted or called directly: the last such send is the one being handled.
#include "bar/sent_message_check.h"

namespace {

HHOOK g_hook = NULL;
struct CSendRecord {
    int valid;
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
} g_last = {};

LRESULT CALLBACK WatchSendProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && lParam) {
        const CWPSTRUCT* sent = (const CWPSTRUCT*)lParam;
        // Another thread's send reaches this hook too; the handler tells those apart itself.
        g_last.valid = 1;
        g_last.window = sent->hwnd;
        g_last.message = sent->message;
        g_last.wParam = sent->wParam;
        g_last.lParam = sent->lParam;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

void WatchSendsToBars()
{
    if (!g_hook)
        g_hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchSendProc, NULL, GetCurrentThreadId());
}

int TakeSendFromThisThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int matches = g_last.valid && g_last.window == window && g_last.message == message &&
                        g_last.wParam == wParam && g_last.lParam == lParam;
    g_last.valid = 0;
    if (!matches || !window)
        return 0;
    return (InSendMessageEx(NULL) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) == 0;
}
