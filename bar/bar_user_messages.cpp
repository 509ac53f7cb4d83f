// The bar's user and menu messages and its part of the context menu.
#include "bar/bar_messages.h"
#include "bar/menu_object.h"

#include "bar/section/menu_section.h"

LRESULT CVarnelMenuObject::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT themeClosing = RegisterWindowMessageA(BARSTR_THEMECLOSINGCHECKMODIFIED);
    if (message == themeClosing && (GripModified || ModifiedSilent))
        Modified = 1;
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->ProcessUserMessage(message, wParam, lParam);
    return 0;
}

LRESULT CVarnelMenuObject::ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->ProcessMenuMessage(message, wParam, lParam);
    return 0;
}

HMENU CVarnelMenuObject::InitContextMenu(HMENU) { return NULL; }

int CVarnelMenuObject::DoContextMenuCommand(int) { return 0; }

void CVarnelMenuObject::UnInitContextMenu()
{
    if (ContextSubmenu)
        DestroyMenu(ContextSubmenu);
    ContextSubmenu = NULL;
}
