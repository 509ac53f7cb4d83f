#pragma once
// The windows through which an item is edited: which of the item's page slots holds which
// window, and the window properties the pages keep their item and state in.
#include <windows.h>

// Slots of CVarnelMenuItem::PageWindows, each NULL while its window is closed.
enum {
    ITEM_PAGE_PROPERTIES = 0,  // the property window that hosts the first page
    ITEM_PAGE_FIRST = 1,
    ITEM_PAGE_SECOND = 2,
    ITEM_PAGE_GENERAL = 3,
    ITEM_PAGE_ACTION = 4,  // the page a kind opens through CallConfigDialogEx
    ITEM_PAGE_KEYBOARD = 5,
};

// On the property window: the item it edits.
#define LV_PROPSOF_PROP "propsOf"
// On a page or dialog of its own: the item it edits.
#define LV_ITEM_PROP "lpItem"
// Set at the end of WM_INITDIALOG; commands are ignored before.
#define LV_INITIALIZED_PROP "bInitalized!"
// The same for the kind's part of a first page.
#define LV_INITIALIZEDB_PROP "bInitalizedB!"
