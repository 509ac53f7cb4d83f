#pragma once
// The records in which a plug-in item's child window hands a message on to its bar window
// ("FormatedMsg From Plugin"). A record is made and posted here, and the bar window takes only a
// record made here for that very window: a number posted from anywhere else is never read,
// written or freed.
#include <windows.h>

// How many records may wait in message queues at once.
enum { PLUGIN_MESSAGE_RECORD_SLOTS = 256 };

// Allocates a record (laid out as a MSG: only message, wParam and lParam filled), notes it for
// the bar window and posts "FormatedMsg From Plugin" with it. 0 when nothing was posted.
int PostPluginMessageRecord(HWND barWindow, UINT message, WPARAM wParam, LPARAM lParam);
// When the record was made for this bar window: copies it to *out, frees it and returns 1.
// Anything else (an unknown number, another window's record, a record taken already) gives 0
// and is left alone.
int TakePluginMessageRecord(HWND barWindow, WPARAM record, MSG* out);
// Frees the records still waiting for a window that is going away.
void DropPluginMessageRecords(HWND barWindow);
