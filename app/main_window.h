#pragma once
// The hidden main window: the switchboard that starts the program's services, takes commands and
// requests, and passes every notification on to all bars.
#include <windows.h>

#include "app/app_services.h"
#include "state/global_state.h"

class CVarnelMenuObject;
class CVarnelMenuSection;
class CVarnelMenuItem;

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Menu 229 loaded afresh; the caller owns it.
HMENU LoadTrayMenu();

// 1 when the window's program is this one (under either of its names), so menus need not hide for it.
int IsWindowExcludedFromMenuHiding(HWND window);

// Handlers of the main window, one concern each (creation and destruction, commands,
// registered messages, the relay to the bars).
LRESULT OnMainCreate(HWND window);
void OnMainDestroy(HWND window);
LRESULT OnMainClose(HWND window);
LRESULT OnMainCommand(HWND window, WPARAM wParam, LPARAM lParam);
// What the main window does after its own handling of a registered message.
enum RegisteredOutcome {
    RegisteredRelayed,     // on to the bars, then DefWindowProc
    RegisteredNotRelayed,  // DefWindowProc only
    RegisteredDone,        // the call ends with *result
};
RegisteredOutcome OnMainRegisteredMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Work that bars and the editor ask for by posting, done once their own handling has returned;
// each takes a pointer already found among the live objects.
void RemoveItemNow(CVarnelMenuItem* item);
void RemoveSectionNow(CVarnelMenuSection* section);
void ReleaseClosedBar(CVarnelMenuObject* bar);
// Puts newItem (of another kind, made by the editor) in oldItem's place; newItem is deleted when
// the section has no room for it.
void SwapItemsNow(CVarnelMenuItem* oldItem, CVarnelMenuItem* newItem);
// Recounts the bars that show a skin of the window-skinning product (starting: a bar began to).
void RecountSkinProductBars(LPARAM starting);

// Passes a message to every bar in the bar list, in list order.
void RelayToBars(UINT message, WPARAM wParam, LPARAM lParam);
