#pragma once
// The order in which the Tab key moves between bars that are tab stops. The table is rebuilt
// from the bars' LastTabOrder on every use; place 0 is the bar in front.

class CVarnelMenuObject;

enum { TAB_ORDER_SIZE = 75 };

extern CVarnelMenuObject* TabOrderTable[TAB_ORDER_SIZE];
extern int TabOrderCount;
extern int TabCursor;   // where the next Tab continues; starts at 1

void RebuildTabOrder();
// Every bar at a place 0-74 moves one place back (a bar at 74 leaves the order).
void ShiftTabOrder();
// Puts a tab-stop bar first. 0 when the bar is not a tab stop.
int AddBarToTabOrder(CVarnelMenuObject* bar);
void RemoveBarFromTabOrder(CVarnelMenuObject* bar);
// Brings the bars forward from the last place to the first, so that place 0 ends in front.
void ForegroundBarsInTabOrder();
// The Tab key: activates the next visible tab-stop bar (with bGroupOnly only bars a popup item
// showed) and returns it; NULL when there is none.
CVarnelMenuObject* ActivateNextTabStopBar(int bGroupOnly);
