// The section's property pages, element moves and copies: places the editor fills in.
#include "bar/section/menu_section.h"

#include "bar/element_order.h"
#include "bar/section/section_copy.h"

// Passes moves and copies on to the element order and section copy functions, which receive the
// section itself. The property page hooks are empty here: they return NULL or 0, so a caller gets
// no window from them.
void CVarnelMenuSection::Common_Properties() {}
int CVarnelMenuSection::Common_MoveUp() { return MoveElementUp(this); }
int CVarnelMenuSection::Common_MoveDown() { return MoveElementDown(this); }
CVarnelMenuProperties* CVarnelMenuSection::Common_Duplicate() { return DuplicateSection(this, 0); }
HWND CVarnelMenuSection::CallPropertiesSub() { return NULL; }
INT_PTR CVarnelMenuSection::PropertiesSubProcB(HWND, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR CVarnelMenuSection::PropertiesSub2ProcB(HWND, UINT, WPARAM, LPARAM) { return 0; }
HWND CVarnelMenuSection::CallConfigDialogEx(HWND) { return NULL; }
