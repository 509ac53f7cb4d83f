/*
 * Builds the context menu of a bar from a resource, shows it and carries out the chosen command.
 * ShowBarEditMenu lets the item, section, bar and plug-ins add their entries in that order, then
 * tracks the menu. A command is tried on the fixed entries first, then on the item, section and
 * bar, and at last posted to the main window. Clean-up runs even when nothing was chosen, and the
 * bar is kept referenced until it is over.
 */
#include "editor/editor_services.h"

#include <windows.h>

#include "bar/bar_menu_track.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "plugins/plugin_broadcast.h"
#include "resources/resource.h"
#include "state/global_options.h"
#include "state/global_state.h"

namespace {

void RemoveEntries(HMENU menu, const UINT* ids, int count)
{
    for (int i = 0; i < count; i++)
        DeleteMenu(menu, ids[i], MF_BYCOMMAND);
}

HMENU LoadEditMenu(int simple)
{
    HMENU loaded = LoadMenuA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(simple ? IDM_BAREDIT_SIMPLE : IDM_BAREDIT_FULL));
    if (!loaded)
        return NULL;
    HMENU popup = GetSubMenu(loaded, 0);
    // DestroyMenu also destroys attached submenus, so the popup is detached first and then belongs
    // to the caller.
    if (popup)
        RemoveMenu(loaded, 0, MF_BYPOSITION);
    DestroyMenu(loaded);
    return popup;
}

void OpenEditorOnBar(CVarnelMenuObject* bar)
{
    OpenMenuEditor(bar);
    MenuEditorSelectTab(1);
}

// Returns 1 if the command is one of the menu's fixed entries, and 0 to let the bar's elements try
// it.
int RunOwnCommand(UINT command, CVarnelMenuObject* bar, CVarnelMenuSection* section, CVarnelMenuItem* item)
{
    switch (command) {
    case IDM_BAREDIT_NEW_SHORTCUT:
        CreateNewItem(bar, section, item, "Shortcut");
        return 1;
    case IDM_BAREDIT_NEW_CLOCK:
        CreateNewItem(bar, section, item, "Clock");
        return 1;
    case IDM_BAREDIT_NEW_POPUP:
        CreateNewItem(bar, section, item, "Popup");
        return 1;
    case IDM_BAREDIT_OTHER_ITEM:
        OpenEditorOnBar(bar);
        return 1;
    // The innermost element wins: item, then section, then the editor opened on the bar.
    case IDM_BAREDIT_PROPERTIES:
        if (item)
            item->Common_Properties();
        else if (section)
            section->Common_Properties();
        else
            OpenEditorOnBar(bar);
        return 1;
    }
    return 0;
}

}  // namespace

int ShowBarEditMenu(CVarnelMenuObject* bar, CVarnelMenuSection* section, CVarnelMenuItem* item)
{
    if (!bar)
        return 0;
    const int simple = GlobalOptions.UseSimpleMenus ? 1 : 0;
    HMENU menu = LoadEditMenu(bar->IsInternalBar || simple);
    if (!menu)
        return 1;
    const UINT neverShown[] = {IDM_BAREDIT_REMOVED_ENTRY, IDM_BAREDIT_CLOSE_BAR};
    RemoveEntries(menu, neverShown, 2);
    // Nothing may be added to a locked section: its "Insert" submenu goes.
    if (!bar->IsInternalBar && section && section->IsLockedSection() && GetSubMenu(menu, 0))
        DeleteMenu(menu, 0, MF_BYPOSITION);

    HMENU itemMenu = NULL, sectionMenu = NULL;
    if (item && !simple)
        itemMenu = item->InitContextMenu(menu);
    else
        DeleteMenu(menu, IDM_BAREDIT_ITEM_OPTIONS, MF_BYCOMMAND);
    if (section && !simple)
        sectionMenu = section->InitContextMenu(menu);
    else
        DeleteMenu(menu, IDM_BAREDIT_SECTION_OPTIONS, MF_BYCOMMAND);
    bar->InitContextMenu(menu);
    BroadcastToPlugins(bar, NVM_INITBARMENU, (LPARAM)menu, 0);
    // Both entries stay in while the elements and plug-ins work on the menu, and go just before it
    // is shown.
    const UINT places[] = {IDM_BAREDIT_EXTENDED_PLACE, IDM_BAREDIT_BOTTOM_PLACE};
    RemoveEntries(menu, places, 2);
    if (simple) {
        // Run after the bar and plug-ins have had the menu, so it also catches an entry with one
        // of these ids that they put in.
        const UINT notSimple[] = {IDM_THEME_STYLES, IDM_BAREDIT_CLOSE_BAR, IDM_BAREDIT_REMOVED_ENTRY,
                                  IDM_BAREDIT_ITEM_OPTIONS, IDM_BAREDIT_SECTION_OPTIONS};
        RemoveEntries(menu, notSimple, 5);
    }

    // A section's own menu comes before the item's, and the whole menu is shown only if neither
    // returned one.
    HMENU shown = sectionMenu ? sectionMenu : itemMenu ? itemMenu : menu;
    POINT at;
    GetCursorPos(&at);
    const UINT command = g_TrackBarMenu(shown, bar->Window, at);
    // The command may close the bar; it lives until the menu is cleaned up.
    bar->AddRef();
    if (command) {
        // Plug-ins hear of the command before it is carried out, whoever handles it.
        BroadcastToPlugins(bar, NVM_BARMENUCOMMAND, (LPARAM)command, 0);
        if (!RunOwnCommand(command, bar, section, item)) {
            int handled = 0;
            if (item)
                handled = item->DoContextMenuCommand((int)command);
            if (!handled && section)
                handled = section->DoContextMenuCommand((int)command);
            if (!handled)
                handled = bar->DoContextMenuCommand((int)command);
            HWND main = GetMainWindow();
            // Posted, not sent, so the clean-up below doesn't wait for the main window.
            if (!handled && main)
                PostMessageA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        }
    }
    // A command may have taken the item or the section away: only those still in the bar clean up.
    if (item && bar->IsLiveItemOfBar(item))
        item->UnInitContextMenu();
    if (section && bar->GetSectionIndex(section) >= 0)
        section->UnInitContextMenu();
    bar->UnInitContextMenu();
    // The menu is destroyed only after the elements have cleaned up, and the bar is released last
    // because it is used until then.
    DestroyMenu(menu);
    bar->Release();
    return 1;
}
