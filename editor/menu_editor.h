#pragma once
// The menu editor: one modeless window that shows one bar at a time (the current bar), its
// element lists and the commands that change the bar's content and name. The window and its
// bar list live in menu_editor.cpp, the element lists in menu_editor_lists.cpp and the commands
// in menu_editor_commands.cpp.
#include <windows.h>

class CVarnelMenuObject;
class CVarnelMenuProperties;

// Posted by the editor to itself after every change of selection; handled like WM_SETCURSOR.
enum { WM_EDITORHOVERCHECK = 0x416 };

// Window properties of the editor and its Active list.
#define LV_CONFIG_DIALOG_PROP "LVConfigDialog"
#define LV_NEW_CONFIG_PROP "IsNewConfig"
#define LV_EDITOR_INITIALIZED_PROP "bInitalized!"
#define LV_INACTIVE_PROP "Inactive"

// The window (menu_editor.cpp).
HWND GetMenuEditorWindow();
HWND CreateMenuEditor();
void EditorSelectBar(CVarnelMenuObject* bar);
CVarnelMenuObject* GetEditorCurrentBar();
int IndexOfEditorBar(CVarnelMenuObject* bar);
// A closing bar may already be gone: its address only identifies it and is never followed.
void EditorBarClosed(const void* bar);
void LoadEditorBarSettings();
void UpdateEditorTabs();
INT_PTR CALLBACK MenuEditorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The element lists (menu_editor_lists.cpp).
void FillAvailableElements();
void DestroyAvailableIcons();
CVarnelMenuProperties* GetSelectedElement(HWND list, int bIgnoreInactive);
int IndexOfActiveElement(CVarnelMenuProperties* element);
int RegisterElementList(HWND list, CVarnelMenuProperties* element);
// How many lists the registry holds now.
int GetRegisteredElementListCount();
void OnActiveListSelChange();
void OnAvailableListSelChange();
// The pointer over an enabled "<-- Remove" paints the selected Active row red.
void EditorHoverCheck(int bPosted);
void MeasureElementRow(MEASUREITEMSTRUCT* measure);
void DrawElementRow(DRAWITEMSTRUCT* draw);
// Drops the icons the Active list holds while the editor is open.
void ReleaseElementIcons();

// The commands (menu_editor_commands.cpp).
void EditorAddSelectedKind();
CVarnelMenuProperties* EditorAddByRow(int row);
void EditorRemoveElement();
void OnEditorCommand(HWND dialog, WPARAM wParam, LPARAM lParam);
int OnEditorContextMenu(HWND dialog, HWND control, LPARAM lParam);
void OnEditorUpDown(HWND dialog, int delta);
// The title edit's pending change is checked, announced or reverted; before the theme is
// written and before the current bar changes.
void CommitEditorTitle();
// bQuiet reverts a rejected title without a message (the program is closing).
void CommitTitle(int bQuiet);
void OnTitleFocus();
// The title a rejected rename returns to, when a bar becomes current.
void RememberEditorTitle(const char* title);
void OnTitleChanged();
class CVarnelMenuItem;
class CVarnelMenuSection;
CVarnelMenuItem* EditorAddItemByCommand(int command);
CVarnelMenuSection* EditorAddSectionByCommand(int command);
// The context menus are tracked through this; tests choose for the user.
extern int (*g_EditorTrackMenu)(HMENU menu, int x, int y, HWND owner);
// The editor asks before a removal; tests answer for the user.
extern int (*g_EditorMessageBox)(HWND owner, const char* text, const char* caption, UINT flags);
