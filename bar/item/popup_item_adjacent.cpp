// Keyboard moves between the bars that one popup item opened side by side.
#include "bar/item/menu_item_popup.h"

#include <climits>
#include <cstdlib>

#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"

namespace {

// Finds the item in a neighbouring bar that an arrow key should land on, and returns it without
// moving the selection itself. The first pass walks the bar windows and keeps the nearest one that
// belongs to the same popup item, has the same orientation and lies in the wanted direction. The
// second pass takes, in that bar, the item whose centre is closest to the current item's centre.
// NULL means the move has no target.
enum { DIRECTION_LEFT = 0, DIRECTION_UP = 1, DIRECTION_RIGHT = 2, DIRECTION_DOWN = 3 };

// How far the other bar lies in the direction, edge to edge; 0 or less when it does not.
int DistanceInDirection(const RECT& from, const RECT& other, int direction)
{
    switch (direction) {
    case DIRECTION_LEFT:
        // The same edges of both bars are compared, so a neighbour that slightly overlaps still
        // counts: from 100 to 200 and other from 20 to 102 gives 200 - 102 = 98.
        return from.right - other.right;
    case DIRECTION_UP:
        return from.bottom - other.bottom;
    case DIRECTION_RIGHT:
        return other.left - from.left;
    default:
        return other.top - from.top;
    }
}

// The item's centre across the direction of the move, in screen coordinates.
int CentreAcross(CVarnelMenuItem* item, const RECT& barRect, int direction)
{
    RECT rect;
    item->GetRealItemRect(&rect);
    // Item rectangles are relative to their bar, so its origin is added: a bar at top 300 with an
    // item from 20 to 40 gives 330.
    if (direction == DIRECTION_LEFT || direction == DIRECTION_RIGHT)
        return barRect.top + (rect.top + rect.bottom) / 2;
    return barRect.left + (rect.left + rect.right) / 2;
}

}  // namespace

CVarnelMenuItem* CVarnelMenuItem_Popup::FindAdjacentPopupBar(CVarnelMenuObject* bar, int direction)
{
    if (!bar || !bar->Window || direction < DIRECTION_LEFT || direction > DIRECTION_DOWN)
        return NULL;
    const int sideways = direction == DIRECTION_LEFT || direction == DIRECTION_RIGHT;
    // Sideways moves leave a column, up and down moves a row.
    if (sideways != (bar->DisplayVertically != 0))
        return NULL;
    // Without a keyboard item the first item of the first section is the starting point.
    CVarnelMenuItem* current = bar->KeyboardItem;
    if (!current && bar->Sections[0])
        current = bar->Sections[0]->Items[0];
    if (!current)
        return NULL;
    RECT from;
    GetWindowRect(bar->Window, &from);
    const int centre = CentreAcross(current, from, direction);

    CVarnelMenuObject* nearest = NULL;
    RECT nearestRect = {0, 0, 0, 0};
    int nearestDistance = INT_MAX;
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        CVarnelMenuObject* other = GetBarFromWindow(window);
        if (!other || other == bar || !IsWindowVisible(window) ||
            (other->DisplayVertically != 0) != (bar->DisplayVertically != 0))
            continue;
        if (other->LinkedPopupItem != this && !IsAssociatedBar(window))
            continue;
        RECT rect;
        GetWindowRect(window, &rect);
        const int distance = DistanceInDirection(from, rect, direction);
        // On equal distances the bar met first stays.
        if (distance > 0 && distance < nearestDistance) {
            nearest = other;
            nearestRect = rect;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return NULL;

    CVarnelMenuItem* closest = NULL;
    int closestGap = INT_MAX;
    for (int s = 0; s < MAX_BAR_SECTIONS && nearest->Sections[s]; s++) {
        CVarnelMenuSection* section = nearest->Sections[s];
        if (section->Properties.IsHidden)
            continue;
        // Items before FirstVisible cannot be chosen; a negative value counts as 0.
        for (int i = section->FirstVisible > 0 ? section->FirstVisible : 0; i < MAX_SECTION_ITEMS && section->Items[i];
             i++) {
            CVarnelMenuItem* item = section->Items[i];
            if (item->Separator || IsRectEmpty(&item->ItemRect))
                continue;
            // With centre 330, items centred at 310 and 345 give gaps 20 and 15, so the second
            // wins.
            const int gap = abs(CentreAcross(item, nearestRect, direction) - centre);
            if (gap < closestGap) {
                closest = item;
                closestGap = gap;
            }
        }
    }
    return closest;
}
