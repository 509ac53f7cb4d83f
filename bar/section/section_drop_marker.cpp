// The insertion marker a drag shows in its target section.
#include "bar/section/menu_section.h"

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"

namespace {

// Inverts the band on the window and in the bar's composed picture alike: a paint from the
// picture (the window uncovered) then shows the marker exactly while it is shown, and a part of
// the picture composed while it showed (the section's Draw repeats it) loses it again with it.
void InvertOnBar(CVarnelMenuObject* bar, const RECT& rect)
{
    if (!bar || !bar->Window)
        return;
    HDC dc = GetDC(bar->Window);
    if (!dc)
        return;
    InvertRect(dc, &rect);
    if (bar->MemoryBitmap) {
        if (HDC memory = CreateCompatibleDC(dc)) {
            HGDIOBJ old = SelectObject(memory, bar->MemoryBitmap);
            if (old)
                InvertRect(memory, &rect);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
    }
    ReleaseDC(bar->Window, dc);
}

} // namespace

void CVarnelMenuSection::UpdateInvertRect(int bTarget, CVarnelMenuItem* insertAfter)
{
    if (MarkerShown)
        InvertOnBar(Bar, MarkerRect);
    MarkerShown = 0;
    SetRectEmpty(&MarkerRect);
    if (!bTarget || !Bar)
        return;
    const int vertical = Bar->DisplayVertically;
    CVarnelMenuItem* firstShown = NULL;
    CVarnelMenuItem* lastShown = NULL;
    for (int i = FirstVisible > 0 ? FirstVisible : 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        RECT r;
        Items[i]->GetRealItemRect(&r);
        if (IsRectEmpty(&r))
            continue;
        if (!firstShown)
            firstShown = Items[i];
        lastShown = Items[i];
    }
    RECT band = SectionRect;
    if (!firstShown) {
        // An empty section: a thinner band along its leading edge.
        if (vertical)
            band.bottom = band.top + 4;
        else
            band.right = band.left + 4;
    } else {
        int edge;
        RECT r;
        if (insertAfter == (CVarnelMenuItem*)-1) {
            firstShown->GetRealItemRect(&r);
            edge = vertical ? r.top : r.left;
        } else {
            (insertAfter ? insertAfter : lastShown)->GetRealItemRect(&r);
            edge = vertical ? r.bottom : r.right;
        }
        if (vertical) {
            band.top = edge - 4;
            band.bottom = edge + 4;
        } else {
            band.left = edge - 4;
            band.right = edge + 4;
        }
    }
    MarkerRect = band;
    MarkerShown = 1;
    InvertOnBar(Bar, MarkerRect);
}
