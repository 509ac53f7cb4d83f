/*
 * Carries a message between windows in a heap record whose address travels as the WPARAM of a
 * posted message. One table, shared by all bar windows, holds the records under way: posting fills
 * a free slot, and taking or dropping a record frees it and empties the slot.
 */
#include "bar/plugin_message_record.h"

#include "bar/bar_messages.h"

#include <cstdlib>
#include <cstring>

namespace {

// A null record marks a free slot.
struct PendingRecord {
    MSG* record;
    HWND window;
};

PendingRecord Pending[PLUGIN_MESSAGE_RECORD_SLOTS];

} // namespace

int PostPluginMessageRecord(HWND barWindow, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!barWindow)
        return 0;
    PendingRecord* slot = NULL;
    for (PendingRecord& p : Pending)
        if (!p.record) {
            slot = &p;
            break;
        }
    if (!slot)
        return 0;
    MSG* record = (MSG*)calloc(1, sizeof(MSG));
    if (!record)
        return 0;
    record->message = message;
    record->wParam = wParam;
    record->lParam = lParam;
    // The slot is filled before posting so that the receiver can find the record; a failed post
    // undoes both.
    slot->record = record;
    slot->window = barWindow;
    RegisterBarMessages();
    if (!PostMessageA(barWindow, BarMessages.FormatedMsgFromPlugin, (WPARAM)record, 0)) {
        slot->record = NULL;
        slot->window = NULL;
        free(record);
        return 0;
    }
    return 1;
}

int TakePluginMessageRecord(HWND barWindow, WPARAM record, MSG* out)
{
    if (!record || !out)
        return 0;
    // The number is compared with the table before anything is read through it.
    for (PendingRecord& p : Pending)
        if (p.record && (WPARAM)p.record == record && p.window == barWindow) {
            *out = *p.record;
            free(p.record);
            p.record = NULL;
            p.window = NULL;
            return 1;
        }
    return 0;
}

void DropPluginMessageRecords(HWND barWindow)
{
    for (PendingRecord& p : Pending)
        if (p.record && p.window == barWindow) {
            free(p.record);
            p.record = NULL;
            p.window = NULL;
        }
}
