// Scrolling a section that shows arrows: one item per step, from a press on an arrow or from the
// bar's arrow repeat timer while the button stays down. And the slide of a section's items from
// their old to their new places when its content changes.
#include "bar/section/menu_section.h"

#include "bar/item/menu_item.h"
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
    if (!Bar || !Bar->Window)
        return;
    // The release may have happened outside the bar, where the bar never saw it. Asked first: a
    // bar without arrows would otherwise keep its timer for ever.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        KillTimer(Bar->Window, (UINT_PTR)Bar->ArrowRepeat[0]);
        Bar->ArrowRepeat[1] = 0;
        return;
    }
    if (!LeftArrowItem || !RightArrowItem)
        return;
    if (IsRectEmpty(&LeftArrowItem->ItemRect) && IsRectEmpty(&RightArrowItem->ItemRect))
        return;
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

namespace {

enum { TRANSITION_STEPS = 10, TRANSITION_PERIOD_MS = 1 };

// The coordinate at this step: halves of a forward move round up.
LONG TransitionCoordinate(LONG start, LONG end, int step, int steps)
{
    const int d = (int)(end - start) * step;
    const double v = (double)d / steps;
    int r = (int)v;
    if (10.0 * v - 10.0 * r >= 5.0)
        r++;
    return start + r;
}

}  // namespace

void CVarnelMenuSection::MarkStartTransition()
{
    if (TransitionRunning)
        return;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->StartRect = Items[i]->ItemRect;
}

void CVarnelMenuSection::MarkEndTransition()
{
    if (TransitionRunning)
        return;
    const int count = GetNumOfItems();
    for (int i = 0; i < count; i++) {
        CVarnelMenuItem* item = Items[i];
        item->EndRect = item->ItemRect;
        if (!IsRectEmpty(&item->StartRect))
            continue;
        // A new item grows out of a two-pixel sliver at its place.
        RECT& start = item->StartRect;
        start = item->ItemRect;
        if (i == 0)
            start.right = start.left + 2;
        if (i + 1 < count) {
            start.left = start.right + 2;
        } else if (i > 0) {
            start.left = Items[i - 1]->StartRect.right;
            start.right = start.left + 2;
        }
    }
}

void CVarnelMenuSection::StartTransition()
{
    if (TransitionRunning || !Bar || !Bar->Window)
        return;
    TransitionRunning = 1;
    TransitionSteps = TRANSITION_STEPS;
    TransitionStep = 0;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->Animated = IsRectEmpty(&Items[i]->ItemRect) ? 0 : 1;
    UpdateTransitions();
    if (TransitionRunning)
        SetTimer(Bar->Window, (UINT_PTR)TransitionTimerId, TRANSITION_PERIOD_MS, NULL);
}

void CVarnelMenuSection::UpdateTransitions()
{
    if (!TransitionRunning || !Bar)
        return;
    TransitionStep++;
    if (TransitionStep >= TransitionSteps) {
        EndTransition();
        return;
    }
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        CVarnelMenuItem* item = Items[i];
        if (!item->Animated)
            continue;
        const RECT& a = item->StartRect;
        const RECT& b = item->EndRect;
        item->TransitionRect.left = TransitionCoordinate(a.left, b.left, TransitionStep, TransitionSteps);
        item->TransitionRect.top = TransitionCoordinate(a.top, b.top, TransitionStep, TransitionSteps);
        item->TransitionRect.right = TransitionCoordinate(a.right, b.right, TransitionStep, TransitionSteps);
        item->TransitionRect.bottom = TransitionCoordinate(a.bottom, b.bottom, TransitionStep, TransitionSteps);
    }
    // The whole bar halfway, otherwise only this section.
    if (TransitionStep == TransitionSteps / 2)
        Bar->UpdateToDrawBitmap(NULL, NULL, NULL);
    else
        RedrawSection();
}

void CVarnelMenuSection::EndTransition()
{
    if (!TransitionRunning || !Bar)
        return;
    TransitionRunning = 0;
    TransitionSteps = 0;
    // The bar's other sections share the timer: it stops with the last transition of the bar.
    int othersRunning = 0;
    for (int i = 0; i < MAX_BAR_SECTIONS && Bar->Sections[i]; i++)
        othersRunning |= Bar->Sections[i] != this && Bar->Sections[i]->TransitionRunning;
    if (Bar->Window && !othersRunning)
        KillTimer(Bar->Window, (UINT_PTR)TransitionTimerId);
    Bar->UpdateToDrawBitmap(NULL, NULL, NULL);
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->Animated = 0;
    RedrawSection();
}
