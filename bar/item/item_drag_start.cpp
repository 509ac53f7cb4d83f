#include "bar/item/item_drag_start.h"

int StartItemDragDrop(CVarnelMenuObject*, CVarnelMenuItem*) { return 0; }
CVarnelMenuItem* GetDraggedItem(CVarnelMenuObject*) { return nullptr; }
