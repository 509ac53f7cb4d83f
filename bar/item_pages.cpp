// The item's property pages, context-menu part and element moves: places the editor fills in.
#include "bar/menu_item.h"

#include "bar/menu_section.h"

// Moves nothing and returns 0, as does Common_MoveDown.
int CVarnelMenuItem::Common_MoveUp() { return 0; }
int CVarnelMenuItem::Common_MoveDown() { return 0; }
void CVarnelMenuItem::Common_SetStartOfGroup(int, int) {}
// Leaves the given menu alone and returns NULL, so UnInitContextMenu has nothing to undo.
HMENU CVarnelMenuItem::InitContextMenu(HMENU) { return NULL; }
void CVarnelMenuItem::UnInitContextMenu() {}
int CVarnelMenuItem::DoContextMenuCommand(int) { return 0; }
int CVarnelMenuItem::DoNewItemWizzard() { return 0; }
// Does not write through the int pointer, so a caller that reads it afterwards must have set it
// first.
int CVarnelMenuItem::CreatePopupSection(CVarnelMenuObject*, int*) { return 0; }
HWND CVarnelMenuItem::CallProperties() { return NULL; }
HWND CVarnelMenuItem::CallPropertiesSub() { return NULL; }
// Returns 0 for every message, which in a dialog procedure means not handled.
INT_PTR CVarnelMenuItem::PropertiesSubProcB(HWND, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR CVarnelMenuItem::PropertiesSub2ProcB(HWND, UINT, WPARAM, LPARAM) { return 0; }
HWND CVarnelMenuItem::CallConfigDialogEx(HWND) { return NULL; }
int CVarnelMenuItem::RefreshVisiblePropPage(int) { return 0; }
