// The bar windows' procedure sees every message the system delivers to a bar window, sent or
// posted, and nothing that was called directly (the main window's relay). Posted messages are
// told apart by a hook on this thread's queue, which runs only when a posted message is taken:
// a hook on every send would make each SendMessage, and each message that moving or showing a
// window sends, a round trip to the window server under Wine.
#include "bar/sent_message_check.h"

namespace {

struct CMessageRecord {
    int valid;
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool Is(HWND w, UINT m, WPARAM wp, LPARAM lp) const
    {
        return valid && window == w && message == m && wParam == wp && lParam == lp;
    }
};

HHOOK g_hook = NULL;
CMessageRecord g_lastTaken = {};  // the last posted message taken from the queue
CMessageRecord g_delivery = {};   // the message the bar procedure is handling, when sent here

LRESULT CALLBACK WatchQueueProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == PM_REMOVE && lParam) {
        const MSG* taken = (const MSG*)lParam;
        g_lastTaken = {1, taken->hwnd, taken->message, taken->wParam, taken->lParam};
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

void WatchSendsToBars()
{
    if (!g_hook)
        g_hook = SetWindowsHookExA(WH_GETMESSAGE, WatchQueueProc, NULL, GetCurrentThreadId());
}

void NoteBarDelivery(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_lastTaken.Is(window, message, wParam, lParam)) {
        // Dispatched from the queue: posted, whoever posted it.
        g_lastTaken.valid = 0;
        g_delivery.valid = 0;
        return;
    }
    // Another thread's or process's send is not this thread's.
    if (InSendMessageEx(NULL) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) {
        g_delivery.valid = 0;
        return;
    }
    g_delivery = {1, window, message, wParam, lParam};
}

void EndBarDelivery() { g_delivery.valid = 0; }

int TakeSendFromThisThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int matches = window && g_delivery.Is(window, message, wParam, lParam);
    g_delivery.valid = 0;
    return matches;
}
