#pragma once
// What the lower rooms ask of the application around them: the program's window icons, the
// hidden bar that pops the desktop menu up, the bar drag the main window runs, the editor steps
// that live with the main window, the modeless dialogs' keyboard, the notification-area menu and
// the shell-hook client's notice of docked bars.
#include <windows.h>

#include <cstddef>

class CStatsMonitor;
class CVarnelMenuObject;
class CVarnelMenuItem_Popup;

// Gives a window the program's small and big icons.
void SetWindowIcons(HWND window);

// The desktop right-click handler bar.
int IsDesktopHandlerBar(CVarnelMenuObject* bar);
int IsDesktopHandlerBarWindow(HWND window);
// keepObject 0 deletes the bar; otherwise only forgets it (its item is being deleted with it).
void DestroyDesktopHandlerBar(int keepObject);
// Pops the desktop menu up from the bar, at the point or, when NULL, at the cursor.
void ShowDesktopPopupFromBar(CVarnelMenuObject* bar, const POINT* point);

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

// The bar browser, modal, with the caption given: the chosen bar file into path (pathSize
// bytes); 0 when none was chosen.
int BrowseForBarFile(const char* caption, char* path, size_t pathSize);

// Every modeless dialog procedure calls this first with each message it receives.
void TrackActiveDialog(HWND dialog, UINT message, WPARAM wParam);
// Shows the notification-area menu and returns the chosen command (0 for none).
UINT ShowTrayMenu();
// The notification-area menu as loaded (the caller destroys it).
HMENU LoadTrayMenu();
// The popup item of the desktop right-click handler bar, or NULL.
CVarnelMenuItem_Popup* GetDesktopPopupItem();
// A path handed to the program as a second start would hand it (a package, a theme); packages
// are not unpacked by this program, so nothing happens yet. 0.
int OpenFileFromCommandLine(const char* text);

// The skin importer looks again at the skins the theme's bars use.
void UpdateSkinImporter();

// A docked bar moved or changed its autohide state (monitor may be null).
void TellStatsMonitorBarsChanged(CStatsMonitor* monitor);
// The window the item commands act on (the desktop's view the shell monitor keeps), or NULL.
HWND GetCommandTargetWindow(CStatsMonitor* monitor);

// A posted message is about to carry this object to the main window; 0 when it cannot be named.
int ExpectPostedObject(const void* object);

// What a shortcut item made for a dropped file points at: a link's target (quoted when it has
// arguments, which follow after a blank), an Internet shortcut's address, or else the file
// itself; a link's own icon location and index when it names one (else an empty iconPath).
// A link whose command line does not fit targetSize gives the link itself. 0 when not even the
// file fits.
int GetDroppedFileTarget(const char* file, char* target, size_t targetSize, char* iconPath, size_t iconPathSize,
                         int* iconIndex);
