// The queue of folder entries waiting for their icons, filled in from a thread timer.
#include "kinds/entry_icon_filler.h"

#include <windows.h>

#include <algorithm>
#include <deque>

#include "kinds/shortcut_item.h"

namespace {

std::deque<CVarnelMenuItem_Shortcut*>& Pending()
{
    static std::deque<CVarnelMenuItem_Shortcut*> pending;
    return pending;
}

UINT_PTR TimerId;

void CALLBACK FillTick(HWND, UINT, UINT_PTR, DWORD)
{
    std::deque<CVarnelMenuItem_Shortcut*>& pending = Pending();
    const DWORD start = GetTickCount();
    // At least one entry a tick, then as many as the slice allows.
    while (!pending.empty()) {
        CVarnelMenuItem_Shortcut* entry = pending.front();
        pending.pop_front();
        if (!entry->hIcon)
            entry->hIcon = entry->MakeIcon();
        entry->RedrawItem(0);
        if (GetTickCount() - start >= ENTRY_ICON_SLICE_MS)
            break;
    }
    if (pending.empty() && TimerId) {
        KillTimer(NULL, TimerId);
        TimerId = 0;
    }
}

}  // namespace

void QueueEntryIcon(CVarnelMenuItem_Shortcut* entry)
{
    if (!entry)
        return;
    std::deque<CVarnelMenuItem_Shortcut*>& pending = Pending();
    if (std::find(pending.begin(), pending.end(), entry) != pending.end())
        return;
    pending.push_back(entry);
    if (!TimerId)
        TimerId = SetTimer(NULL, 0, ENTRY_ICON_TICK_MS, FillTick);
}

void ForgetEntryIcon(CVarnelMenuItem_Shortcut* entry)
{
    std::deque<CVarnelMenuItem_Shortcut*>& pending = Pending();
    pending.erase(std::remove(pending.begin(), pending.end(), entry), pending.end());
}

int GetPendingEntryIconCount() { return (int)Pending().size(); }
