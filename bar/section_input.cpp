// Mouse, menu and user messages of a section and its part of the context menu.
#include "bar/menu_section.h"

#include "bar/menu_item.h"
#include "bar/menu_object.h"

int CVarnelMenuSection::ProcessMouseMessage(UINT, WPARAM, LPARAM, POINT, int*) { return 0; }

LRESULT CVarnelMenuSection::ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->ProcessMenuMessage(message, wParam, lParam);
    return 0;
}

LRESULT CVarnelMenuSection::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->ProcessUserMessage(message, wParam, lParam);
    return 0;
}

HMENU CVarnelMenuSection::InitContextMenu(HMENU) { return NULL; }

void CVarnelMenuSection::UnInitContextMenu()
{
    if (ContextSubmenu)
        DestroyMenu(ContextSubmenu);
    ContextSubmenu = NULL;
}

int CVarnelMenuSection::DoContextMenuCommand(int) { return 0; }

CVarnelMenuItem* CVarnelMenuSection::HitTestItems(POINT pt)
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        RECT rect;
        Items[i]->GetRealItemRect(&rect);
        if (PtInRect(&rect, pt))
            return Items[i];
    }
    return NULL;
}
