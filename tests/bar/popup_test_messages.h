#pragma once
// Counts the popup item's messages for the user instead of showing them, for one test's life.
#include <windows.h>

#include "bar/item/menu_item_popup.h"

namespace lvtest {

struct CSilentPopupMessages {
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    static int CountMessage(HWND, const char*, const char*, UINT)
    {
        Count()++;
        return IDOK;
    }
    int (*saved)(HWND, const char*, const char*, UINT);
    CSilentPopupMessages() : saved(g_PopupItemMessageBox)
    {
        Count() = 0;
        g_PopupItemMessageBox = CountMessage;
    }
    ~CSilentPopupMessages() { g_PopupItemMessageBox = saved; }
};

}  // namespace lvtest
