// The item's property pages, context-menu part and element moves: places the editor fills in.
#include "bar/item/menu_item.h"

#include "bar/bar_list.h"
#include "bar/bar_menu_titles.h"
#include "bar/element_order.h"
#include "bar/item/item_pages.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"

int CVarnelMenuItem::Common_MoveUp() { return MoveElementUp(this); }
int CVarnelMenuItem::Common_MoveDown() { return MoveElementDown(this); }
void CVarnelMenuItem::Common_SetStartOfGroup(int bStart, int bUpdate) { SetItemStartOfGroup(this, bStart, bUpdate); }
HMENU CVarnelMenuItem::InitContextMenu(HMENU menu)
{
    BuildItemMenuTitle(Title, 0, 1);
    InsertMenuTitleEntry(menu, MENU_TITLE_ITEM_COMMAND);
    InitCustomContextMenu(menu, NULL);
    return NULL;
}

void CVarnelMenuItem::UnInitContextMenu()
{
    BuildItemMenuTitle(NULL, 0, 1);
    UnInitCustomContextMenu(NULL, NULL);
}
int CVarnelMenuItem::DoContextMenuCommand(int) { return 0; }
// Separators have nothing to ask.
int CVarnelMenuItem::DoNewItemWizzard() { return Separator ? 1 : g_RunNewItemWizard(this); }
int CVarnelMenuItem::CreatePopupSection(CVarnelMenuObject*, int*) { return 0; }
// A separator has nothing of its own to set: it is edited among its bar's elements.
HWND CVarnelMenuItem::CallProperties()
{
    if (Separator && Bar && IsLiveBar(Bar)) {
        OpenMenuEditor(Bar);
        MenuEditorSelectTab(1);
    }
    return NULL;
}
HWND CVarnelMenuItem::CallPropertiesSub() { return NULL; }
INT_PTR CVarnelMenuItem::PropertiesSubProcB(HWND, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR CVarnelMenuItem::PropertiesSub2ProcB(HWND, UINT, WPARAM, LPARAM) { return 0; }
HWND CVarnelMenuItem::CallConfigDialogEx(HWND) { return NULL; }
int CVarnelMenuItem::RefreshVisiblePropPage(int) { return 0; }

INT_PTR CALLBACK CVarnelMenuItem::PropertiesSubProc_Static(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND top = GetAncestor(page, GA_ROOT);
    CVarnelMenuItem* item = (CVarnelMenuItem*)GetPropA(top, LV_PROPSOF_PROP);
    // The property window may outlive its item by a message or two; a stale pointer is never used.
    if (!item || !IsLiveItem(item))
        return 0;
    return item->PropertiesSubProcB(page, message, wParam, lParam);
}
