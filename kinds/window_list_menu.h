#pragma once
// The running applications as an icon menu: hiding one window or the others, showing all, and
// one entry per task window that brings it to the front.
#include "kinds/icon_menu.h"

// The window's small icon, else its big one, else its class icon; a window that does not answer
// within 200 ms counts as having none. The icon belongs to the window.
HICON GetWindowIconForList(HWND window);

class CWindowListMenu : public CIconMenu {
public:
    explicit CWindowListMenu(int firstId);
    // The hide entries for window, then the task windows sorted by title. 1.
    int Build(HWND window);
    // Appends window under its title; 0 for an untitled window.
    int AddWindow(HWND window);
    int OnCommand(int command, LPARAM lParam) override;

private:
    static BOOL CALLBACK AddTaskWindowProc(HWND window, LPARAM self);
    HWND m_hideWindow;
};
