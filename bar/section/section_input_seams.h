#pragma once
// What the section's input asks of the system where a real call would block a test: the modal
// overflow menu, drag detection, the item drag and the section's questions. Tests replace them.
#include <windows.h>

class CVarnelMenuObject;
class CVarnelMenuItem;

struct CSectionInputSeams {
    // Shows the menu modally; the chosen command, 0 for none.
    UINT (*TrackMenu)(HMENU menu, UINT flags, int x, int y, HWND owner);
    // 1 when the user drags from the screen point (the system's drag rectangle applies).
    int (*DetectDrag)(HWND window, POINT screen);
    // Drags the item with the bar's drag-and-drop object; 1 when a drag ran.
    int (*DragItem)(CVarnelMenuObject* bar, CVarnelMenuItem* item);
    // Asks the user; IDYES, IDNO, ...
    int (*AskUser)(HWND owner, const char* text, const char* caption, UINT flags);
};

extern CSectionInputSeams g_SectionInputSeams;
// What the program uses.
extern const CSectionInputSeams g_DefaultSectionInputSeams;
