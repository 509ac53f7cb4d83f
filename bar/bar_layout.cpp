// Laying the bar's sections out along its axis.
#include "bar/menu_object.h"

int CVarnelMenuObject::RecalcRects(int, int)
{
    if (!Window || !PositionApplied)
        return 0;
    return 1;
}
