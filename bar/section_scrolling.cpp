// Scrolling a section that shows arrows: one item per step, from a press on an arrow or from the
// bar's arrow repeat timer while the button stays down.
#include "bar/menu_section.h"

#include "bar/menu_item.h"
#include "bar/menu_object.h"

int CVarnelMenuSection::ArrowL(int bRedraw)
{
    if ((LeftArrowItem && LeftArrowItem->Disabled) || FirstVisible < 1 || !Bar)
        return 0;
    FirstVisible--;
    SetWidth(Properties.LastWidth);
    Bar->RecalcRects(bRedraw, 1);
    return 1;
}

int CVarnelMenuSection::ArrowR(int bRedraw)
{
    if ((RightArrowItem && RightArrowItem->Disabled) || FirstVisible >= GetNumOfItems() - 1 || !Bar)
        return 0;
    FirstVisible++;
    SetWidth(Properties.LastWidth);
    Bar->RecalcRects(bRedraw, 1);
    return 1;
}

void CVarnelMenuSection::OnArrowRepeatTimer()
{
    if (!Bar || !Bar->Window || !LeftArrowItem || !RightArrowItem)
        return;
    if (IsRectEmpty(&LeftArrowItem->ItemRect) && IsRectEmpty(&RightArrowItem->ItemRect))
        return;
    // The release may have happened outside the bar, where the bar never saw it.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        KillTimer(Bar->Window, (UINT_PTR)Bar->ArrowRepeat[0]);
        Bar->ArrowRepeat[1] = 0;
        return;
    }
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(Bar->Window, &pt);
    RECT rect;
    LeftArrowItem->GetRealItemRect(&rect);
    if (PtInRect(&rect, pt)) {
        ArrowL(1);
        return;
    }
    RightArrowItem->GetRealItemRect(&rect);
    if (PtInRect(&rect, pt))
        ArrowR(1);
}
