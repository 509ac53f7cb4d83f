/*
 * Both calls go to the one shared drag-and-drop object; the bar is only checked, never passed on.
 */
#include "bar/item/item_drag_start.h"

#include "bar/drag_drop_object.h"

int StartItemDragDrop(CVarnelMenuObject* bar, CVarnelMenuItem* item)
{
    if (!bar || !item)
        return 0;
    return GetDragDropObject()->DoDragDrop(item);
}

CVarnelMenuItem* GetDraggedItem(CVarnelMenuObject*) { return GetDragDropObject()->GetDragItem(); }
