#pragma once
// WM_PAINT, WM_PRINTCLIENT and the speed-update paints of a bar window.
#include <windows.h>

class CVarnelMenuObject;

// Handles the paint message; returns what the window procedure returns.
LRESULT PaintBarWindow(CVarnelMenuObject* bar, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
