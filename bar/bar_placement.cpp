// Placing the bar window on its monitor.
#include "bar/menu_object.h"

void CVarnelMenuObject::UpdateMonitorPoints(int) {}

int CVarnelMenuObject::UpdatePos() { return SetPos(LastPos.x, LastPos.y, LastSize.cx, LastSize.cy, NULL, 0, 0, 0); }

int CVarnelMenuObject::SetPos(int x, int y, int cx, int cy, RECT*, int, int, int bComputeOnly)
{
    if (GeometryLocked || !Window || bComputeOnly)
        return 0;
    if (x != -1 || y != -1) {
        LastPos.x = x;
        LastPos.y = y;
    }
    if (cx != -1 || cy != -1) {
        LastSize.cx = cx;
        LastSize.cy = cy;
    }
    SetWindowPos(Window, NULL, MonitorOrigin.x + LastPos.x, MonitorOrigin.y + LastPos.y, LastSize.cx, LastSize.cy,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    PositionApplied = 1;
    return 1;
}
