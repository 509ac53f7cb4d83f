#pragma once
// The context menu a right click on a bar shows: new items for the section under the pointer,
// the properties of the element under it, and whatever the item, the section, the bar and the
// bar's plug-in items add; the chosen command goes to the element that owns it.
class CVarnelMenuObject;
class CVarnelMenuSection;
class CVarnelMenuItem;

// Builds, shows (through g_TrackBarMenu) and dispatches the menu. Section and item may be NULL.
// 0 for a NULL bar, else 1.
int ShowBarEditMenu(CVarnelMenuObject* bar, CVarnelMenuSection* section, CVarnelMenuItem* item);
