// Autohide: the rectangle the bar takes when shown. Bars do not slide off their edge yet, so
// their offset is always zero and there is nothing to show again.
#include "bar/menu_object.h"

int CVarnelMenuObject::AutoHide(int, int)
{
    return 0;
}

int CVarnelMenuObject::GetWindowRectWithAHInternal(RECT* out, int)
{
    if (!out)
        return 0;
    SetRect(out, LastPos.x, LastPos.y, LastPos.x + LastSize.cx, LastPos.y + LastSize.cy);
    return 1;
}
