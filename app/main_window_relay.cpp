// The main window passes every notification on to all bars, which pass it to their sections and
// items: posting to the main window reaches the whole tree.
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "bar/bar_list.h"
#include "support/window_helpers.h"

#include <cstring>

void RelayToBars(UINT message, WPARAM wParam, LPARAM lParam)
{
    CForwardBlock block = {0, message, wParam, lParam};
    EnumBarWindowsSafe(ForwardToBarProc, reinterpret_cast<LPARAM>(&block));
}

int IsWindowExcludedFromMenuHiding(HWND window)
{
    char name[MAX_PATH] = "";
    GetWindowModuleFileName(window, NULL, 0, name, sizeof(name));
    if (!name[0])
        return 0;
    return lstrcmpiA(name, "lunavex.exe") == 0 || lstrcmpiA(name, "velmora.exe") == 0;
}
