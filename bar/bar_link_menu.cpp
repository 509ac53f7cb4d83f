/*
 * Offers a one-entry menu that adds a bar's title to a popup item's name list or takes it out, and
 * carries out the choice. ShowPopupItemLinkMenu narrows the item to a popup item, asks it whether
 * the bar is already associated, and lets that answer fix both the text and the command. After the
 * menu closes, the list is changed through RemoveBarName or the item's own AddBarName. Only a real
 * change marks the popup's bar as modified, but the associated bars are restored after either
 * command.
 */
#include "bar/bar_link_menu.h"

#include <windows.h>

#include <cstring>

#include "bar/bar_menu_track.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "support/safe_string.h"

namespace {

// Removes the first name equal to the title; the later names move up one place.
int RemoveBarName(CVarnelMenuItem_Popup* item, const char* title)
{
    // Clamped so that a count above the array's size cannot lead the loops past BarNames.
    const int count = item->nBarsToPopup < MAX_POPUP_BARS ? item->nBarsToPopup : MAX_POPUP_BARS;
    for (int i = 0; i < count; i++) {
        if (strcmp(item->BarNames[i], title) != 0)
            continue;
        // With A, B, C and A removed, the copies give B, C, C; the last slot is then emptied and
        // the count becomes 2.
        for (int j = i; j + 1 < count; j++)
            SafeCopy(item->BarNames[j], item->BarNames[j + 1]);
        item->BarNames[count - 1][0] = '\0';
        item->nBarsToPopup = count - 1;
        return 1;
    }
    return 0;
}

CVarnelMenuItem_Popup* AsPopupItem(CVarnelMenuItem* item)
{
    if (!item)
        return NULL;
    char kind[ELEMENT_NAME_SIZE] = "";
    item->GetCustomItemName(kind, sizeof(kind));
    if (strcmp(kind, "Popup Item") != 0)
        return NULL;
    // The kind's name alone does not prove the class: a plug-in or another kind may answer it.
    return dynamic_cast<CVarnelMenuItem_Popup*>(item);
}

}  // namespace

int ShowPopupItemLinkMenu(CVarnelMenuObject* source, CVarnelMenuItem* item)
{
    CVarnelMenuItem_Popup* popup = AsPopupItem(item);
    if (!source || !source->Title[0] || !popup || !popup->Bar)
        return 0;
    // Decided once, before the menu opens, so that the action matches the text the user saw. A
    // source without a window counts as not linked.
    const int linked = source->Window && popup->IsAssociatedBar(source->Window);
    const char* itemTitle = popup->Title ? popup->Title : "";
    char text[BAR_TITLE_SIZE + POPUP_BAR_NAME_SIZE + 64];
    if (linked)
        SafeFormat(text, sizeof(text), "Unlink the bar \"%s\" from the popup item \"%.200s\".", source->Title, itemTitle);
    else
        SafeFormat(text, sizeof(text), "Link the bar \"%s\" to the popup item \"%.200s\".", source->Title, itemTitle);
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return 0;
    AppendMenuA(menu, MF_STRING, linked ? LINK_MENU_UNLINK : LINK_MENU_LINK, text);
    POINT at;
    GetCursorPos(&at);
    // Both command ids are nonzero, so a 0 from a dismissed menu cannot be taken for a choice.
    const int command = (int)g_TrackBarMenu(menu, popup->Bar->Window, at);
    DestroyMenu(menu);

    if (command != LINK_MENU_LINK && command != LINK_MENU_UNLINK)
        return 0;
    // A 21st name is refused by the item, which tells the user.
    const int changed = linked ? RemoveBarName(popup, source->Title) : popup->AddBarName(source->Title, 0);
    if (changed)
        popup->Bar->SetModifiedSilent();
    if (popup->PageWindow && IsWindowVisible(popup->PageWindow))
        PostMessageA(popup->PageWindow, WM_SHOWWINDOW, 1, 0);
    popup->RestoreAssociatedBars(0);
    // The command is returned even when the list stayed as it was, for instance when the name was
    // refused.
    return command;
}
