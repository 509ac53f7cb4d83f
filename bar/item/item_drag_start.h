#pragma once
// Where an item drag with the bars' shared drag-and-drop object starts.
class CVarnelMenuObject;
class CVarnelMenuItem;

// Drags the item from its bar with the bars' shared drag-and-drop object until it is dropped or
// the drag is cancelled; 1 when a drag ran, 0 when it was refused.
int StartItemDragDrop(CVarnelMenuObject* bar, CVarnelMenuItem* item);
// The item the bars' drag-and-drop object drags right now, or NULL.
CVarnelMenuItem* GetDraggedItem(CVarnelMenuObject* bar);
