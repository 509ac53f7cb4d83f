#pragma once
// The process's list of open bar windows, in the order the bars were created, and the walks over
// it that reach every bar; also closing the bars no popup uses any more and the thread's dialogs.
#include <windows.h>

class CVarnelMenuObject;

#define BAR_WINDOW_LIST_SIZE 431
#define LV_MENU_OBJECT_PROP "lpMenuObject"

typedef int (*BarWindowCallback)(HWND window, LPARAM param);

// Appends a window; 0 when it is NULL or the list is full.
int AddBarWindow(HWND window);
// Removes a window, closing the gap; a window not in the list leaves it unchanged. Returns 1 when removed.
int RemoveBarWindow(HWND window);
// Position of a window in the list, or -1.
int IndexOfBarWindow(HWND window);
int GetBarWindowCount();
// The window at a position of the list, NULL outside it.
HWND GetBarWindowAt(int index);

// Calls the callback for every live window in list order until it returns 0; returns 0 when
// stopped, else 1.
int EnumBarWindows(BarWindowCallback callback, LPARAM param);
// As EnumBarWindows, but survives the callback removing or moving the current window.
int EnumBarWindowsSafe(BarWindowCallback callback, LPARAM param);

// The first live bar window after `after` (or the first when `after` is not listed), passing over
// the desktop right-click handler bar; NULL after the last.
HWND GetNextBarWindow(HWND after);

// The bar object of a window of the main window's thread, else NULL.
CVarnelMenuObject* GetBarFromWindow(HWND window);
// The same for a visible window only: a hidden window is passed over before its property would
// be read.
CVarnelMenuObject* GetShownBarFromWindow(HWND window);
// Set and remove the window's "lpMenuObject" property. The bars' own windows are also noted in
// the process, so that GetBarFromWindow answers them without asking the window server (under
// Wine a property read is a round trip to it); any other window's property is read as it is.
void SetBarObjectOfWindow(HWND window, CVarnelMenuObject* bar);
void RemoveBarObjectOfWindow(HWND window);
// 1 when bar is the object of a window in the list: pointers that arrive in messages are checked
// with this before they are used.
int IsLiveBar(const CVarnelMenuObject* bar);
// 1 when the pointer is a section, or an item, of a bar in the list.
int IsLiveSection(const void* section);
int IsLiveItem(const void* item);

// A message as the main window passes it to every bar.
struct CForwardBlock {
    DWORD reserved;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Callback for the walks above: param is a CForwardBlock*; calls the window procedure of every
// window that has a bar directly, as the bars' own code would be called. Returns 1.
int ForwardToBarProc(HWND window, LPARAM param);
// Calls a bar window's procedure directly (no message queue) and returns its result.
LRESULT CallBarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Stops (returns 0) at the first bar that shows a skin of the window-skinning product.
int UsesVexilarSkinProc(HWND window, LPARAM param);

// Pass 0 asks the main window to run the later pass; any other pass closes, through the main
// window, every bar no popup item uses.
void CloseUnassociatedBars(int pass);
// Confirms (IDOK, lParam -1 when all, else 0) and closes every dialog of this thread.
void CloseThreadDialogs(int all);

// Bar enumeration callback (param: the title): 0 (stop) at the first bar, other than the desktop
// handler bar, whose title equals the title ignoring case; 1 (go on) otherwise.
int FindBarByTitleProc(HWND barWindow, LPARAM title);
