// The drag-and-drop object in tree mode: the nodes of an editor's tree view carry a bar, a
// section or an item (by depth), and a drag over the tree shows its target as the drop highlight.
#include "bar/drag_drop_object.h"

#include "bar/bar_list.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"

namespace {

enum { NODE_BAR = 0, NODE_SECTION = 1, NODE_ITEM = 2 };

// The node's object as stored; only ever used after it was found among the live objects.
void* NodeObject(HWND tree, HTREEITEM node, int* depth)
{
    *depth = -1;
    if (!tree || !node)
        return NULL;
    TVITEMA item = {};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = node;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&item))
        return NULL;
    *depth = GetThemeTreeDepth(tree, node);
    return (void*)item.lParam;
}

} // namespace

HTREEITEM CVarnelDragDropObject::HitTest(POINT screen)
{
    if (!TreeWindow)
        return NULL;
    TVHITTESTINFO info = {};
    info.pt = screen;
    ScreenToClient(TreeWindow, &info.pt);
    HTREEITEM node = (HTREEITEM)SendMessageA(TreeWindow, TVM_HITTEST, 0, (LPARAM)&info);
    if (!node || !(info.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON)))
        return NULL;
    const int depth = GetThemeTreeDepth(TreeWindow, node);
    if (DragItem && depth == NODE_BAR)
        return NULL;
    if (DragSection && depth == NODE_ITEM)
        node = (HTREEITEM)SendMessageA(TreeWindow, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)node);
    return node;
}

CVarnelMenuSection* CVarnelDragDropObject::GetSection(HTREEITEM node)
{
    int depth;
    void* object = NodeObject(TreeWindow, node, &depth);
    if (depth == NODE_SECTION && IsLiveSection(object))
        return (CVarnelMenuSection*)object;
    if (depth == NODE_ITEM && IsLiveItem(object))
        return ((CVarnelMenuItem*)object)->Section;
    return NULL;
}

CVarnelMenuItem* CVarnelDragDropObject::GetItem(HTREEITEM node)
{
    int depth;
    void* object = NodeObject(TreeWindow, node, &depth);
    return depth == NODE_ITEM && IsLiveItem(object) ? (CVarnelMenuItem*)object : NULL;
}

CVarnelMenuObject* CVarnelDragDropObject::GetObjectA(HTREEITEM node)
{
    int depth;
    void* object = NodeObject(TreeWindow, node, &depth);
    if (depth == NODE_BAR && IsLiveBar((CVarnelMenuObject*)object))
        return (CVarnelMenuObject*)object;
    if (depth == NODE_SECTION && IsLiveSection(object))
        return ((CVarnelMenuSection*)object)->Bar;
    if (depth == NODE_ITEM && IsLiveItem(object))
        return ((CVarnelMenuItem*)object)->Bar;
    return NULL;
}

void CVarnelDragDropObject::SetTreeDropHilight(HTREEITEM node)
{
    if (TreeWindow && IsWindow(TreeWindow))
        SendMessageA(TreeWindow, TVM_SELECTITEM, TVGN_DROPHILITE, (LPARAM)node);
}
