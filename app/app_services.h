#pragma once
// What the bars ask of the application around them: the program's window icons, the hidden bar
// that pops the desktop menu up, the bar drag the main window runs, the editor steps that live
// with the main window, and the shell-hook client's notice of docked bars.
#include <windows.h>

class CStatsMonitor;
class CVarnelMenuObject;

// Gives a window the program's small and big icons.
void SetWindowIcons(HWND window);

// The desktop right-click handler bar.
int IsDesktopHandlerBar(CVarnelMenuObject* bar);
int IsDesktopHandlerBarWindow(HWND window);
// keepObject 0 deletes the bar; otherwise only forgets it (its item is being deleted with it).
void DestroyDesktopHandlerBar(int keepObject);

// Starts dragging the bar window while the left button is down; with capture the bar comes to
// the front and takes the mouse at once.
void BeginBarDrag(HWND barWindow, int capture);
// The next drop is ignored (a section consumed the button release itself).
void SuppressBarDragEnd();
// 1 while a bar is dragged with the mouse captured.
int IsBarDragActive();

// Opens the skin in the external skin editor; 1 when the editor was activated or started.
int EditSkinInEditor(const char* skinPath);
// The editor's side of removing an element.
void RemoveThemeTreeNodeOf(const void* element);

// A docked bar moved or changed its autohide state (monitor may be null).
void TellStatsMonitorBarsChanged(CStatsMonitor* monitor);
// The window the item commands act on (the desktop's view the shell monitor keeps), or NULL.
HWND GetCommandTargetWindow(CStatsMonitor* monitor);
