// Layout, sizing and painting of a section; the places the layout code fills in.
#include "bar/menu_section.h"

#include "bar/menu_item.h"
#include "bar/menu_object.h"

// One item with an empty ItemRect is enough for 0; a section without items passes the loop and
// gives 1.
int CVarnelMenuSection::NowFullyShowing()
{
    if (Bar && !Bar->DisplayVertically && Properties.EqualWidths)
        return 0;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        if (IsRectEmpty(&Items[i]->ItemRect))
            return 0;
    }
    return 1;
}

void CVarnelMenuSection::Phase(int phase) { CurrentPhase = phase; }

void CVarnelMenuSection::Draw(HDC, int, int, int) {}

SIZE CVarnelMenuSection::CalcSize()
{
    SIZE size = {0, 0};
    return size;
}

SIZE CVarnelMenuSection::CalcIdealSize() { return CalcSize(); }

int CVarnelMenuSection::RecalcRectsFlexible() { return 0; }

int CVarnelMenuSection::SetWidth(int length) { return length; }

SIZE CVarnelMenuSection::CalcMinMaxSize(int)
{
    SIZE size = {0, 0};
    return size;
}

// The a values run along one axis and the b values along the other; bSwap exchanges x and y. With
// bSwap set, (10, 0, 110, 24) becomes left 0, top 10, right 24, bottom 110.
int CVarnelMenuSection::SetSectionRect(int a1, int b1, int a2, int b2, int bSwap)
{
    if (bSwap)
        SetRect(&SectionRect, b1, a1, b2, a2);
    else
        SetRect(&SectionRect, a1, b1, a2, b2);
    InnerRect = SectionRect;
    return 1;
}

void CVarnelMenuSection::UpdateThisSectionBuffer() { SetRectEmpty(&Margins); }
