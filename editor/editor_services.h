#pragma once
// What the bars ask of the editing windows. Until those windows exist there is no theme tree,
// no bar list and no helper-lines window to update, so each call has nothing to do.
#include <windows.h>

// Called by the bar window for activation and window-position messages.
void HelperLinesBarHook();
// Called at the end of every bar layout.
void HelperLinesRecalcHook();
// Called by the main window for its helper-lines message.
void HelperLinesMainHook();

// Gives an element's node in the theme tree a new text; 0 when the tree is not open or has no
// node for it.
int UpdateThemeTreeLabel(void* element, const char* text);
// Refills the menu editor's bar list; nothing when the editor is closed.
void RefreshEditorBarList();
void RefreshEditorBarListStub();

class CVarnelMenuObject;
class CVarnelMenuSection;
class CVarnelMenuItem;

class CVarnelMenuProperties;

// Opens the menu editor on the bar (or brings it forward) and returns its window.
HWND OpenMenuEditor(CVarnelMenuObject* bar);
// Selects tab n - 1 of the open menu editor; nothing while it is closed.
void MenuEditorSelectTab(int n);
// Closes the menu editor; bNoSave set closes it without writing the theme.
void CloseMenuEditor(int bNoSave);
// A bar is closing: the menu editor forgets it (its address is compared, never followed).
void EditorBarClosed(const void* bar);
// An item or section is being destroyed: the editor's lists forget it (compared, never followed).
void EditorElementDeleted(const void* element);
// On visual styles, paints the tab control's background behind the controls that lie on it
// (WM_CTLCOLOR messages); 0 when the message is not handled.
INT_PTR PaintTransparentControls(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int tabId);
// Adds a new item of the kind ("Shortcut", "Clock", "Popup") after the item in the section;
// 0 when nothing was made.
int CreateNewItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, CVarnelMenuItem* after, const char* type);
// Opens the theme editor on the element's node with the given set of pages; 0 when the tree has
// no node for it.
int ShowInThemeEditor(void* element, int pageSet);
// The "Choose Custom Icon Size" dialog over parent, the current size preselected: the chosen size,
// 0 when cancelled.
int ChooseCustomIconSize(HWND parent, int currentSize);
// The theme tree orders its bars again after one docked, undocked or turned.
void SortThemeTreeBars();
// Refills an element list with the element's group, or (NULL list) the editor's Active list
// with the current bar; NULL, NULL also refills every registered list.
void FillElementList(HWND list, CVarnelMenuProperties* element);
// The editor shows the handler bar's skin again after it was read anew.
void UpdateEditorSkinPreview();

// The context menu a right click on a bar shows: new items for the section under the pointer,
// the properties of the element under it, and whatever the item, the section, the bar and the
// bar's plug-in items add; the chosen command goes to the element that owns it.
// Builds, shows (through g_TrackBarMenu) and dispatches the menu. Section and item may be NULL.
// 0 for a NULL bar, else 1.
int ShowBarEditMenu(CVarnelMenuObject* bar, CVarnelMenuSection* section, CVarnelMenuItem* item);

// The item kinds' behaviour types in a combo box, the item's own selected; 0 without item or
// combo (or until the kinds' list exists).
int FillBehaviorTypeCombo(CVarnelMenuItem* item, HWND combo);
// After the user picked another behaviour type: converts the item to that kind. 0 when nothing
// changed.
int OnBehaviorTypeSelected(CVarnelMenuItem* item, HWND combo);
// The "Create New Bar" dialog over owner: the bar it made, or NULL when cancelled.
CVarnelMenuObject* RunCreateNewBarDlg(HWND owner);
// Selects a bar in the theme tree; nothing while the tree is closed.
void SelectBarInThemeTree(CVarnelMenuObject* bar);

// The editors' element lists and theme tree after an element moved or was copied. Nodes are the
// tree's HTREEITEM handles; NULL while the tree is closed.
void RedrawElementLists(CVarnelMenuProperties* element);
void ShowThemeEditor();
void* FindThemeTreeItem(void* object, int recurse, void* start);
void* SelectThemeTreeItem(void* node, int page);
void* InsertSectionInThemeTree(CVarnelMenuSection* section, void* parent, int sortFlag);
void SortThemeTreeChildren(void* node);
// The page the theme editor last showed for a section.
int GetThemeEditorSectionPage();

// Drag and drop in the theme tree and onto bars.
// The new-item wizard an item made by a new-element drop runs; 0 when the user cancelled. The
// wizard has no pages yet, so the default finishes at once; tests set their own answer.
extern int (*g_RunNewItemWizard)(CVarnelMenuItem* item);
// The number of ancestors of a node of the tree view: 0 bar, 1 section, 2 item.
int GetThemeTreeDepth(HWND tree, void* node);
// The theme tree's node for a new item under its section's node (found when parent is NULL),
// and the removal of a node; NULL and nothing while there is no theme tree.
void* InsertItemInThemeTree(CVarnelMenuItem* item, void* parent, int sortFlag);
void RemoveThemeTreeItem(void* node);
// While set, the theme editor's pages are not updated (defined with the main window's hooks).
void SuspendThemeEditorPages(int suspend);
