#pragma once
// Tells a message that another part of this thread sent to a bar window (a plug-in's request,
// the bar's own tooltip) from one that was posted to it, relayed to it or sent from elsewhere:
// only the first may carry pointers the bar reads or writes through.
#include <windows.h>

// Starts watching the posted messages this thread takes from its queue (once). The bars call it
// when they are made.
void WatchSendsToBars();
// The bar windows' procedure notes each message the system delivers to it, and ends the note
// when the message has been handled.
void NoteBarDelivery(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void EndBarDelivery();
// 1 when the message now being handled was sent from this thread to the window with exactly
// these parameters; the record is used up.
int TakeSendFromThisThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
