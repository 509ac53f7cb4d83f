#pragma once
// The free functions around the bar window procedure (CVarnelMenuObject::BarWindowProc_Static is
// the procedure of both bar window classes).
#include <windows.h>

class CVarnelMenuObject;

// 0 when bar is other, or is reached from other through the bars that opened it or the popup
// items it is linked to ("related"); 1 otherwise, also for a NULL other.
int IsBarAncestorOf(CVarnelMenuObject* bar, CVarnelMenuObject* other);
// Gives back the reference taken for a message. When it was the last one, the window loses its
// link to the bar and 0 is returned (the bar is gone); else 1.
int ReleaseBarFromWindow(HWND window, CVarnelMenuObject* bar);
// Child-window walk of a closing bar: hands plug-in windows (one or two levels below the bar
// window) to the window given in parent, so that they outlive the bar window.
BOOL CALLBACK ReparentPluginWindowProc(HWND child, LPARAM parent);
