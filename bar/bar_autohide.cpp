// Autohide: the rectangle the bar takes when shown. Bars do not slide off their edge yet, so
// their offset is always zero and there is nothing to show again.
#include "bar/menu_object.h"

int CVarnelMenuObject::AutoHide(int, int)
{
    return 0;
}

// Docking to a screen edge is not built yet: the bar stays where it is.
int CVarnelMenuObject::DockToNearestSide() { return DockToEdge; }
int CVarnelMenuObject::MoveToNearestSide() { return DockToEdge; }
void CVarnelMenuObject::UnDock() {}

int CVarnelMenuObject::GetWindowRectWithAHInternal(RECT* out, int)
{
    if (!out)
        return 0;
    SetRect(out, LastPos.x, LastPos.y, LastPos.x + LastSize.cx, LastPos.y + LastSize.cy);
    return 1;
}
