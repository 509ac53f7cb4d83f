/*
 * Keeps the bars' tab places by collecting them from the bar windows into a table indexed by
 * LastTabOrder and numbering them again. The public functions that need the order rebuild it
 * first, so LastTabOrder is the lasting state and the table a snapshot. TabCursor carries the
 * search position from one activation to the next.
 */
#include "bar/tab_order.h"

#include "bar/bar_list.h"
#include "bar/menu_object.h"

#include <cstring>

CVarnelMenuObject* TabOrderTable[TAB_ORDER_SIZE];
int TabOrderCount;
int TabCursor = 1;

namespace {

int ListBar(HWND window, LPARAM)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (bar && bar->LastTabOrder >= 0 && bar->LastTabOrder < TAB_ORDER_SIZE) {
        ++TabOrderCount;
        TabOrderTable[bar->LastTabOrder] = bar;
    }
    return 1;
}

int ShiftBar(HWND window, LPARAM)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (bar && bar->LastTabOrder >= 0 && bar->LastTabOrder < TAB_ORDER_SIZE)
        ++bar->LastTabOrder;
    return 1;
}

int Qualifies(CVarnelMenuObject* bar, int bGroupOnly)
{
    return bar->IsATabStop && bar->Window && IsWindowVisible(bar->Window) && (!bGroupOnly || bar->ShownByPopupItem);
}

} // namespace

void RebuildTabOrder()
{
    memset(TabOrderTable, 0, sizeof(TabOrderTable));
    TabOrderCount = 0;
    EnumBarWindows(ListBar, 0);
    // Renumber without gaps; two bars that claimed the same place keep only the later in the
    // table, so the count can exceed the filled places and the walk stops at the table's end.
    int given = 0;
    // Only LastTabOrder changes here; the pointers stay in their slots until the next rebuild.
    for (int slot = 0; slot < TAB_ORDER_SIZE && given < TabOrderCount; ++slot) {
        if (TabOrderTable[slot])
            TabOrderTable[slot]->LastTabOrder = given++;
    }
}

void ShiftTabOrder() { EnumBarWindows(ShiftBar, 0); }

int AddBarToTabOrder(CVarnelMenuObject* bar)
{
    if (!bar || !bar->IsATabStop)
        return 0;
    TabCursor = 1;
    // Leaving the order first closes the bar's old gap. With A, B, C at 0, 1, 2, adding C
    // renumbers A and B to 0 and 1, shifts them to 1 and 2, and gives C the free place 0.
    bar->LastTabOrder = -1;
    RebuildTabOrder();
    ShiftTabOrder();
    bar->LastTabOrder = 0;
    return 1;
}

void RemoveBarFromTabOrder(CVarnelMenuObject* bar)
{
    if (bar)
        bar->LastTabOrder = -1;
    RebuildTabOrder();
}

void ForegroundBarsInTabOrder()
{
    RebuildTabOrder();
    for (int slot = TabOrderCount - 1; slot >= 0; --slot) {
        if (slot < TAB_ORDER_SIZE && TabOrderTable[slot] && TabOrderTable[slot]->Window)
            SetForegroundWindow(TabOrderTable[slot]->Window);
    }
}

CVarnelMenuObject* ActivateNextTabStopBar(int bGroupOnly)
{
    RebuildTabOrder();
    if (TabCursor < 0 || TabCursor >= TAB_ORDER_SIZE)
        TabCursor = 0;
    int i = TabCursor;
    int found = -1;
    for (; i < TAB_ORDER_SIZE && TabOrderTable[i]; ++i) {
        if (Qualifies(TabOrderTable[i], bGroupOnly)) {
            found = i;
            break;
        }
    }
    // Nothing qualified from the cursor onward, so the search runs back from the last place and
    // takes the hindmost bar that does.
    if (found < 0) {
        for (i = TabOrderCount - 1; i >= 0 && i < TAB_ORDER_SIZE && TabOrderTable[i]; --i) {
            if (Qualifies(TabOrderTable[i], bGroupOnly)) {
                found = i;
                break;
            }
        }
    }
    if (found < 0) {
        TabCursor = 1; // the next search starts inside the table again
        return NULL;
    }
    CVarnelMenuObject* bar = TabOrderTable[found];
    SetForegroundWindow(bar->Window);
    // After place 74 this is 75, which the range check of the next call turns into 0.
    TabCursor = found + 1;
    return bar;
}
