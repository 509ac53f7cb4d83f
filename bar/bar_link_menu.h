#pragma once
// Linking a bar to a popup item of another bar: the right button goes down on the bar and comes
// up over the popup item, which offers to link the bar to it or to unlink it again.
class CVarnelMenuObject;
class CVarnelMenuItem;

enum { LINK_MENU_LINK = 1, LINK_MENU_UNLINK = 2 };

// Shows the one-entry menu for a "Popup Item" and carries the chosen command out; the chosen
// command, or 0 when the item is no popup item, the source has no title or the menu was dismissed.
int ShowPopupItemLinkMenu(CVarnelMenuObject* source, CVarnelMenuItem* item);
