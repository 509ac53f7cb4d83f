// Placing a section's items inside its rectangle: margins at the ends of a group, the title,
// one row or column, equal widths, several rows, and the arrows or overflow item when not
// every item fits.
#include "bar/section/menu_section.h"

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/skin_values.h"
#include "skin/skin_painter.h"

namespace {

// Turns a section's rectangle into a rectangle for every item, in coordinates that start at the
// corner of InnerRect. SetSectionRect comes first, as it sets SectionRect, Margins and InnerRect;
// RecalcRectsFlexible then picks a placement routine by bar direction, EqualWidths and
// AllowMultipleRowsCols. An empty ItemRect is how a routine leaves an item out. When items may not
// fit, the routines place once, let AdjustArrows turn the hidden items into arrows and margins,
// and place again inside those margins. FirstVisible, the scroll position, and ArrowMargins are
// shared between these steps.
void EmptyFrom(CVarnelMenuSection* section, int from)
{
    for (int i = from < 0 ? 0 : from; i < MAX_SECTION_ITEMS && section->Items[i]; i++)
        SetRectEmpty(&section->Items[i]->ItemRect);
}

// Takes the arrows and the overflow item off the section, so none stays behind from an earlier
// layout. Any of the three may be null.
void EmptyBuiltIn(CVarnelMenuSection* section)
{
    CVarnelMenuItem* const items[] = {section->LeftArrowItem, section->RightArrowItem, section->OverflowItem};
    for (CVarnelMenuItem* item : items) {
        if (item)
            SetRectEmpty(&item->ItemRect);
    }
}

}  // namespace

int CVarnelMenuSection::SetSectionRect(int a1, int b1, int a2, int b2, int bSwap)
{
    // With bSwap the a values run down the bar instead of across it: a 10 to 50 and b 0 to 30 give
    // left 0, top 10, right 30, bottom 50.
    RECT r;
    if (bSwap)
        SetRect(&r, b1, a1, b2, a2);
    else
        SetRect(&r, a1, b1, a2, b2);
    if (EqualRect(&r, &InnerRect)) {
        InnerRect = r;
        return 0;
    }
    SectionRect = r;
    // Margins must be fresh before InnerRect is cut from them. A rectangle of 0, 0, 200, 30 with
    // margins of 4 at the sides and 2 above and below gives 4, 2, 196, 28.
    UpdateThisSectionBuffer();
    SetRect(&InnerRect, r.left + Margins.left, r.top + Margins.top, r.right - Margins.right, r.bottom - Margins.bottom);
    return 1;
}

// Takes the margins from the skin for this section's style, then drops those on edges shared with
// a neighbour of the same group. In a horizontal group of three, the first section keeps its left
// margin, the middle one neither side and the last its right one. A section with no next section
// keeps its end margin. Without a skin, or for a spacer without WasSpacerAfter, all four stay 0.
void CVarnelMenuSection::UpdateThisSectionBuffer()
{
    SetRectEmpty(&Margins);
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!skin || (IsOfficialSpacer() && !Properties.WasSpacerAfter))
        return;
    const int style = Properties.iSectionSkin;
    SetRect(&Margins, SkinStyleValue(skin->SectionBuffer_Left, style), SkinStyleValue(skin->SectionBuffer_Top, style),
            SkinStyleValue(skin->SectionBuffer_Right, style), SkinStyleValue(skin->SectionBuffer_Bottom, style));
    const int vertical = Bar && Bar->DisplayVertically;
    if (!Common_GetStartOfGroup()) {
        if (vertical)
            Margins.top = 0;
        else
            Margins.left = 0;
    }
    CVarnelMenuSection* next = Bar ? Bar->GetNextSection(this) : NULL;
    if (next && !next->Common_GetStartOfGroup()) {
        if (vertical)
            Margins.bottom = 0;
        else
            Margins.right = 0;
    }
}

// Sets TitleRect from the measured text; x and y are the room taken by arrows before it. The
// layout routines call it first for its size, which they need before placing items, and again at
// the end for its position once the arrows are known. Without a visible title the rectangle is
// empty, so its width and height count as 0.
int CVarnelMenuSection::CalcTitleRect(int x, int y)
{
    SetRectEmpty(&TitleRect);
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!skin || !Properties.Title.Visible || !Title[0])
        return 0;
    HDC dc = GetDC(NULL);
    SelectSkinFont(skin, dc);
    RECT measure = {0, 0, 0, 10000};
    // DT_CALCRECT draws nothing: it widens measure to the text and returns the height.
    const int h = DrawSkinItemText(skin, dc, Title, &measure, DT_CALCRECT | DT_SINGLELINE, SKINSTATE_NORMAL, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, NULL);
    const int w = measure.right - measure.left;
    // The skin's font has to leave the DC before the DC is released.
    RestoreStockFont(dc);
    ReleaseDC(NULL, dc);
    TitleRect.left = x + Margins.left;
    // A text 40 wide with an ItemWidthBuffer of 6 gives a title 48 wide.
    TitleRect.right = TitleRect.left + skin->ItemWidthBuffer + w + 2;
    if (Bar->DisplayVertically) {
        TitleRect.top = y + Margins.top;
        TitleRect.bottom = TitleRect.top + skin->ItemWidthBuffer + h + 2;
    } else {
        TitleRect.top = 0;
        TitleRect.bottom = SectionRect.bottom - SectionRect.top;
    }
    return 1;
}

// An alignment of 0 means the left edge for horizontal arrows and the top edge for vertical ones.
// A missing bitmap set counts as not aligned there.
int CVarnelMenuSection::IsArrowLeftAligned(CVarnelMenuItem*, ARROWBITMAPSETS* hSet, ARROWBITMAPSETS* vSet,
                                           int bHorizontal)
{
    return bHorizontal ? (hSet && hSet->xAlign == 0) : (vSet && vSet->yAlign == 0);
}

// Places one arrow at the edge its bitmap set asks for and widens margins on that side, so that
// items placed later start clear of it. x1, y1, x2 and y2 bound the room still free in the
// section. bHorizontal chooses between the two sets and between left or right and top or bottom.
int CVarnelMenuSection::SetArrowPosition(CVarnelMenuItem* item, ARROWBITMAPSETS* hSet, ARROWBITMAPSETS* vSet, int x1,
                                         int y1, int x2, int y2, RECT* margins, int bGrayed, int bHorizontal,
                                         int bMeasure)
{
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!skin || !item || !margins)
        return 0;
    const int style = Properties.iSectionSkin;
    // The bounds come in section size, while item rectangles are measured inside the margins, so
    // the margins are taken off here.
    const int usableW = x2 - (Margins.left + Margins.right);
    const int usableH = y2 - (Margins.top + Margins.bottom);
    ARROWBITMAPSETS* set = bHorizontal ? hSet : vSet;
    // A measuring call changes the rectangle and margins but leaves the arrow's bitmap and
    // Disabled state alone.
    if (!bMeasure && set) {
        HBITMAP bitmap = bGrayed ? set->hBitmapGrayed : set->hBitmap;
        HBITMAP mask = bGrayed ? set->GrayedMask : set->Mask;
        if (bitmap)
            item->SetBitmap(bitmap, mask, 1, 0x808080, 0);
        item->Disabled = bGrayed;
    }
    const int arrowW = set ? set->Header.bmWidth : 0;
    const int arrowH = set ? set->Header.bmHeight : 0;
    if (bHorizontal) {
        const int xOffset = set ? SkinStyleValue(set->xOffset, style) : 0;
        if (set && set->xAlign) {
            SetRect(&item->ItemRect, usableW - xOffset - arrowW, 0, usableW - xOffset, usableH);
            if (arrowW + xOffset > Margins.right)
                margins->right = arrowW - Margins.right + xOffset + 8;
        } else {
            // The left margin of the section is used for the arrow, so left may be negative. With
            // offset 2, x1 0, margin 4 and a bitmap 10 wide, the arrow runs from -2 to 8 and
            // margins->left becomes 16, which leaves 8 between arrow and items.
            const int left = xOffset + x1 - Margins.left;
            SetRect(&item->ItemRect, left, 0, left + arrowW, usableH);
            if (arrowW + xOffset > Margins.left)
                margins->left = arrowW - Margins.left + xOffset + 8;
        }
    } else {
        const int yOffset = set ? SkinStyleValue(set->yOffset, style) : 0;
        if (set && set->yAlign) {
            SetRect(&item->ItemRect, 0, usableH - yOffset - arrowH, usableW, usableH - yOffset);
            // The arrow lies inside the items' rectangle, so items keep clear of all of it.
            margins->bottom = arrowH + yOffset;
        } else {
            const int top = yOffset + y1 - Margins.top;
            SetRect(&item->ItemRect, 0, top, usableW, top + arrowH);
            margins->top = arrowH + yOffset;
        }
    }
    return 1;
}

// Decides from the items' present rectangles which arrows to show, so it must run after a
// placement, and returns in margins the room they take. The same values go to ArrowMargins.
// Horizontal bars, and vertical ones with UseDownArrow, get the single overflow item; other
// vertical bars get a pair of scroll arrows. bBoth shows both arrows enabled without looking at
// the items.
int CVarnelMenuSection::AdjustArrows(RECT* margins, int bMeasure, int bBoth)
{
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!skin || !margins)
        return 0;
    const int W = SectionRect.right - SectionRect.left, H = SectionRect.bottom - SectionRect.top;
    SetRectEmpty(margins);
    const int vertical = Bar->DisplayVertically;
    // A vertical bar has its arrows above and below unless swapped, a horizontal bar at the sides
    // unless swapped.
    const int horizontalArrows = vertical ? Properties.SwapVertArrowStyle : !Properties.SwapHorzArrowStyle;
    if (!vertical || Properties.UseDownArrow) {
        // One item that needs scrolling is enough to bring up the overflow item.
        int hidden = 0;
        for (int i = 0; i < MAX_SECTION_ITEMS && Items[i] && !hidden; i++)
            hidden = Items[i]->IsItemHiddenNeedsScrolling();
        if (!hidden) {
            EmptyBuiltIn(this);
        } else {
            SetArrowPosition(OverflowItem, &skin->DownArrow, &skin->RightArrow, 0, 0, W, H, margins, 0,
                             horizontalArrows, bMeasure);
            SetRectEmpty(&LeftArrowItem->ItemRect);
            SetRectEmpty(&RightArrowItem->ItemRect);
        }
        ArrowMargins = *margins;
        return 1;
    }
    SetRectEmpty(&OverflowItem->ItemRect);
    int showLeft = 1, showRight = 1, grayLeft = 0, grayRight = 0;
    if (!bBoth) {
        // At the start of the list there is nothing to scroll back to, so the left arrow is
        // grayed, or dropped unless the section allows a grayed one.
        if (FirstVisible <= 0) {
            grayLeft = 1;
            if (!Properties.bAllowShowingOfLeftGrayedArrow)
                showLeft = 0;
        }
        // The right arrow starts out grayed and is enabled by a hidden item behind FirstVisible.
        // With FirstVisible at 2 and items 0, 1 and 5 hidden, both arrows are enabled; with only 0
        // and 1 hidden, the right one stays grayed.
        grayRight = 1;
        for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
            if (!Items[i]->IsItemHiddenNeedsScrolling())
                continue;
            if (i > FirstVisible) {
                showRight = 1;
                grayRight = 0;
            } else if (i < FirstVisible) {
                showLeft = 1;
                grayLeft = 0;
            }
        }
        // Two grayed arrows would offer nothing, so neither is shown.
        if (grayLeft && grayRight)
            showLeft = showRight = 0;
    }
    if (!showLeft)
        SetRectEmpty(&LeftArrowItem->ItemRect);
    if (!showRight)
        SetRectEmpty(&RightArrowItem->ItemRect);
    int leftDone = !showLeft, rightDone = !showRight;
    // Both helpers read margins when they are called, so the second arrow is placed in the room
    // the first has left.
    auto placeLeft = [&]() {
        SetArrowPosition(LeftArrowItem, &skin->LeftArrow, &skin->UpArrow, margins->left, margins->top,
                         W - margins->right, H - margins->bottom, margins, grayLeft, horizontalArrows, bMeasure);
        leftDone = 1;
    };
    auto placeRight = [&]() {
        SetArrowPosition(RightArrowItem, &skin->RightArrow, &skin->DownArrow, margins->left, margins->top,
                         W - margins->right, H - margins->bottom, margins, grayRight, horizontalArrows, bMeasure);
        rightDone = 1;
    };
    // The arrow that belongs at its own edge goes first. If both sit on the left, the left arrow
    // takes the edge and the right one follows it; if both sit on the right, the right arrow takes
    // the edge. Either way they keep their order.
    if (!leftDone && IsArrowLeftAligned(LeftArrowItem, &skin->LeftArrow, &skin->UpArrow, horizontalArrows))
        placeLeft();
    if (!rightDone && !IsArrowLeftAligned(RightArrowItem, &skin->RightArrow, &skin->DownArrow, horizontalArrows))
        placeRight();
    if (!leftDone)
        placeLeft();
    if (!rightDone)
        placeRight();
    ArrowMargins = *margins;
    return 1;
}

namespace {

// One row (horizontal bar) or one column (vertical bar); arrows when the items do not fit.
int PlaceOneRow(CVarnelMenuSection* s)
{
    s->CalcTitleRect(0, 0);
    SKINDATA* skin = SkinOf(s->SkinHolder);
    if (!skin)
        return 0;
    const int vertical = s->Bar->DisplayVertically;
    const int W = s->InnerRect.right - s->InnerRect.left;
    int H = s->InnerRect.bottom - s->InnerRect.top;
    const int titleW = s->TitleRect.right - s->TitleRect.left, titleH = s->TitleRect.bottom - s->TitleRect.top;
    SIZE sizes[MAX_SECTION_ITEMS];
    int count = 0, sum = 0;
    for (; count < MAX_SECTION_ITEMS && s->Items[count]; count++) {
        sizes[count] = s->Items[count]->CalcSize(0, 0);
        sum += vertical ? sizes[count].cy : sizes[count].cx;
    }
    // The scroll position is set aside so that the first attempt starts at item 0, and is put back
    // only if arrows are needed or the section was scrolled.
    const int remembered = s->FirstVisible;
    s->FirstVisible = 0;
    SetRectEmpty(&s->ArrowMargins);
    EmptyBuiltIn(s);
    // The short way: a section that is not scrolled and whose items add up to no more than the
    // room needs no arrows and no second pass.
    if (sum <= (vertical ? H : W) && remembered <= 0) {
        int pos = vertical ? titleH : titleW;
        for (int i = 0; i < count; i++) {
            const SIZE& z = sizes[i];
            RECT& r = s->Items[i]->ItemRect;
            if (vertical) {
                SetRect(&r, 0, pos, z.cx < W ? z.cx : W, pos + z.cy);
                pos = r.bottom;
            } else {
                // Each item is centred across the bar by its own height: 22 high in a room of 30
                // runs from 4 to 26.
                SetRect(&r, pos, (H - z.cy) / 2, pos + z.cx, (H - z.cy) / 2 + z.cy);
                pos = r.right;
            }
        }
        s->CalcTitleRect(0, 0);
        return 1;
    }
    RECT margins = {0, 0, 0, 0};
    // The first pass uses the full room to find out whether arrows are needed, the second works
    // within their margins. With a room of 100 and four items 30 wide, the fourth ends at 120 and
    // is hidden; if the overflow item then takes 20, the limit is 80 and the third, ending at 90,
    // goes too.
    for (int pass = 0; pass < 2; pass++) {
        const int crossLimit = W - margins.left - margins.right;
        const int mainLimit = vertical ? H - margins.top - margins.bottom : crossLimit;
        int x = margins.left + (vertical ? 0 : titleW);
        int y = margins.top + (vertical ? titleH : 0);
        EmptyFrom(s, 0);
        int overflowed = 0;
        for (int i = s->FirstVisible; i < count; i++) {
            const SIZE& z = sizes[i];
            RECT& r = s->Items[i]->ItemRect;
            if (vertical) {
                SetRect(&r, x, y, x + (z.cx < crossLimit ? z.cx : crossLimit), y + z.cy);
                y = r.bottom;
                if (r.bottom > margins.top + mainLimit) {
                    EmptyFrom(s, i);
                    overflowed = 1;
                    break;
                }
            } else {
                SetRect(&r, x, (H - z.cy) / 2, x + z.cx, (H - z.cy) / 2 + z.cy);
                x = r.right;
                if (r.right > margins.left + mainLimit) {
                    // Hides the item that crossed the limit, whose rectangle has just been set,
                    // along with all that follow.
                    EmptyFrom(s, i);
                    overflowed = 1;
                    break;
                }
            }
        }
        if (pass == 1)
            break;
        if (!overflowed && remembered <= 0)
            break;
        s->FirstVisible = remembered > 0 ? remembered : 0;
        // Items may have been removed since the section was scrolled, so the position is held to
        // the last one.
        if (s->FirstVisible >= count)
            s->FirstVisible = count > 0 ? count - 1 : 0;
        s->AdjustArrows(&margins, 0, 0);
        s->ArrowMargins = margins;
    }
    // The second pass may have hidden other items than the first, so the arrows are judged again.
    s->AdjustArrows(&margins, 0, 0);
    s->CalcTitleRect(s->ArrowMargins.left, s->ArrowMargins.top);
    return 1;
}

// Equal widths along a horizontal bar, in one row or in as many rows as the height holds.
struct CEqualRows {
    int rows;       // rows laid out
    int perRow;     // items a row holds at the widest width
    int allFit;     // every item fits at perRow a row
    int width;      // width of every item
    int shown;      // items shown from FirstVisible
    int divisor;    // without allFit: item j goes to row rows * j / divisor
    // h is the item height of the section's skin style and H the height inside the section; H / h
    // gives the number of rows.
    int h, H;
};

// Places the items; returns the index of the first item left out, or -1 when none was.
// *highestRow receives the last row used.
int PlaceEqualRow(CVarnelMenuSection* s, const SIZE* sizes, int n, const CEqualRows& e, int startX, int* highestRow)
{
    int r = e.h;
    // Rows are stretched to share the height: with H 60, RowCount 2 and h 20, each row becomes 30
    // high.
    if (s->Properties.MaxmizeItems2 && s->RowCount > 0 && e.H / s->RowCount > r)
        r = e.H / s->RowCount;
    for (int i = 0; i < n && i < s->FirstVisible; i++)
        SetRectEmpty(&s->Items[i]->ItemRect);
    int x = startX, row = 0, firstLeftOut = -1;
    for (int i = s->FirstVisible; i < n; i++) {
        RECT& rect = s->Items[i]->ItemRect;
        if (i >= s->FirstVisible + e.shown) {
            SetRectEmpty(&rect);
            if (firstLeftOut < 0)
                firstLeftOut = i;
            continue;
        }
        int y;
        if (e.rows > 1) {
            // j counts from the first visible item. When all fit, a row ends after perRow items;
            // otherwise the shown items are spread evenly: 5 items over 2 rows give 2 * j / 5,
            // which is 0 for the first three and 1 for the last two. As j stays below divisor, the
            // row stays below rows.
            const int j = i - s->FirstVisible;
            int itemRow = row;
            if (e.allFit)
                itemRow = (i > s->FirstVisible && i % e.perRow == 0) ? row + 1 : row;
            else if (e.divisor > 0)
                itemRow = e.rows * j / e.divisor;
            if (itemRow != row) {
                row = itemRow;
                x = startX;
            }
            // The rows are centred as one block: two rows of 20 in a height of 60 start at 10 and
            // 30.
            y = (e.H - e.rows * r) / 2 + row * r;
        } else {
            y = (e.H - sizes[i].cy) / 2;
        }
        SetRect(&rect, x, y, x + e.width, y + sizes[i].cy);
        x = rect.right;
    }
    for (int i = n; i < MAX_SECTION_ITEMS && s->Items[i]; i++)
        SetRectEmpty(&s->Items[i]->ItemRect);
    *highestRow = row;
    return firstLeftOut;
}

int PlaceEqualWidths(CVarnelMenuSection* s)
{
    s->CalcTitleRect(0, 0);
    SKINDATA* skin = SkinOf(s->SkinHolder);
    if (!skin)
        return 0;
    const int titleW = s->TitleRect.right - s->TitleRect.left;
    // The title's width comes off before the room is divided, and startX adds it back when items
    // are placed.
    const int Wa = s->InnerRect.right - s->InnerRect.left - titleW;
    CEqualRows e = {};
    e.H = s->InnerRect.bottom - s->InnerRect.top;
    e.h = SkinStyleItemHeight(skin, s->Properties.iSectionSkin);
    SIZE sizes[MAX_SECTION_ITEMS];
    int n = 0;
    for (; n < MAX_SECTION_ITEMS && s->Items[n]; n++) {
        sizes[n] = s->Items[n]->CalcSize(0, 0);
        // An item of zero size ends the list here; PlaceEqualRow empties its rectangle and those
        // of the items after it.
        if (s->Items[n]->ZeroSize)
            break;
    }
    e.rows = 1;
    if (s->Properties.AllowMultipleRowsCols && e.h > 0)
        e.rows = e.H / e.h > 1 ? e.H / e.h : 1;
    s->RowCount = e.rows;
    // Limits below 1 would divide by nothing: the section's own defaults stand in.
    const int minW = s->Properties.MinItemWidth > 0 ? s->Properties.MinItemWidth : 1;
    const int maxW = s->Properties.MaxItemWidth > 0 ? s->Properties.MaxItemWidth : 300;
    // Counts columns at the widest width: 700 with a limit of 300 gives 2, so two rows fit up to 4
    // items. If not even one fits, perRow becomes 1 and the items are spread by divisor instead.
    e.perRow = Wa / maxW;
    e.allFit = n <= e.perRow * e.rows;
    if (e.perRow < 1) {
        e.perRow = 1;
        e.allFit = 0;
    }
    RECT margins = {0, 0, 0, 0};
    for (int pass = 0; pass < 2; pass++) {
        e.shown = n;
        // The number of columns, rounded up: 5 items in 2 rows need 3. An empty section still gets
        // 1, to avoid a division by zero.
        int k = e.rows > 1 ? (n + e.rows - 1) / e.rows : e.shown;
        if (k < 1)
            k = 1;
        int forced = 0;
        // Gives up one column at a time until an item is at least minW wide. In one row of 100
        // with minW 30, five items would get 20 each, four 25 and three 33; three are shown, and
        // since items were dropped they take the minimum of 30.
        for (;;) {
            e.width = (Wa - margins.left - margins.right) / k;
            if (e.width >= minW)
                break;
            k--;
            e.shown--;
            forced = 1;
            if (k < 1)
                return 0;
        }
        if (e.width > maxW)
            e.width = maxW;
        if (forced)
            e.width = minW;
        // Rows never hold more than k items, so none is drawn past the section's edge.
        if (e.rows > 1 && e.shown > k * e.rows)
            e.shown = k * e.rows;
        if (e.shown < 0)
            e.shown = 0;
        // Scrolling back keeps the section full: with 10 items, 6 shown and FirstVisible at 7,
        // only three would be left, so it moves to 4.
        if (s->FirstVisible > 0 && n - s->FirstVisible < e.shown)
            s->FirstVisible = n - e.shown > 0 ? n - e.shown : 0;
        if (s->FirstVisible < 0)
            s->FirstVisible = 0;
        e.divisor = e.shown;
        const int startX = margins.left + titleW;
        int highest = 0;
        const int leftOut = PlaceEqualRow(s, sizes, n, e, startX, &highest);
        if (leftOut >= 0 && e.rows > 1) {
            e.divisor = leftOut - s->FirstVisible;
            PlaceEqualRow(s, sizes, n, e, startX, &highest);
        } else if (leftOut < 0 && e.rows > 1 && (s->Properties.MaxmizeItems2 || s->Properties.CenterItems) &&
                   highest + 1 < e.rows) {
            // Fewer rows were used than the height allows, so the items are placed again with the
            // used rows as the count, which makes centring and stretching work with those alone.
            e.rows = highest + 1;
            s->RowCount = e.rows;
            if (!e.allFit)
                e.divisor = e.shown;
            PlaceEqualRow(s, sizes, n, e, startX, &highest);
        }
        s->AdjustArrows(&margins, 0, 0);
    }
    s->CalcTitleRect(s->ArrowMargins.left, 0);
    return 1;
}

// Equal widths down a vertical bar: every item as wide as the widest.
int PlaceEqualWidthsVertical(CVarnelMenuSection* s)
{
    s->CalcTitleRect(0, 0);
    SKINDATA* skin = SkinOf(s->SkinHolder);
    if (!skin)
        return 0;
    const int H = s->InnerRect.bottom - s->InnerRect.top;
    const int titleH = s->TitleRect.bottom - s->TitleRect.top;
    int count = 0, wmax = 0;
    SIZE sizes[MAX_SECTION_ITEMS];
    for (; count < MAX_SECTION_ITEMS && s->Items[count]; count++) {
        sizes[count] = s->Items[count]->CalcSize(0, 0);
        // All items get the width of the widest, while each keeps its own height.
        if (sizes[count].cx > wmax)
            wmax = sizes[count].cx;
    }
    RECT margins = {0, 0, 0, 0};
    SetRectEmpty(&s->ArrowMargins);
    for (int pass = 0; pass < 2; pass++) {
        EmptyFrom(s, 0);
        int y = margins.top + titleH;
        const int x = margins.left;
        const int limit = H - margins.bottom;
        for (int i = s->FirstVisible < 0 ? 0 : s->FirstVisible; i < count; i++) {
            if (y >= limit)
                break;
            SetRect(&s->Items[i]->ItemRect, x, y, x + wmax, y + sizes[i].cy);
            y += sizes[i].cy;
            // An item that crosses the limit is hidden whole. With H 100 and items 30 high, the
            // fourth ends at 120 and goes; with 16 taken at the bottom the limit is 84 and the
            // third, ending at 90, goes as well.
            if (y > limit) {
                EmptyFrom(s, i);
                break;
            }
        }
        s->AdjustArrows(&margins, 0, 0);
    }
    s->CalcTitleRect(s->ArrowMargins.left, 0);
    return 1;
}

// Rows that flow left to right and top to bottom from FirstVisible; an item at the start of a
// row stays in it however wide it is, so one wide item never hides the ones after it.
struct CFlow {
    int rowsUsed;
    int leftOut;
    int rowHeight;
};

// Fills the rows once with the given margins and reports how many it used and whether anything was
// left out. RowCount must be set before the call, because stretched rows divide the height by it.
// A grid keeps the plain row height.
CFlow FlowRows(CVarnelMenuSection* s, const SIZE* sizes, int count, const RECT& margins, int grid, int h)
{
    const int W = s->InnerRect.right - s->InnerRect.left, H = s->InnerRect.bottom - s->InnerRect.top;
    const int vertical = s->Bar->DisplayVertically;
    CFlow flow = {1, 0, h};
    if (!grid && s->Properties.MaxmizeItems2 && s->RowCount > 0 && H / s->RowCount > flow.rowHeight)
        flow.rowHeight = H / s->RowCount;
    EmptyFrom(s, 0);
    // Each row starts here, so on a horizontal bar the title's width stays free in all of them.
    const int rowStart = margins.left + (vertical ? 0 : s->TitleRect.right - s->TitleRect.left);
    int x = rowStart;
    int y = margins.top + (vertical ? s->TitleRect.bottom - s->TitleRect.top : 0);
    for (int i = s->FirstVisible < 0 ? 0 : s->FirstVisible; i < count; i++) {
        const SIZE& z = sizes[i];
        if (x > rowStart && x + z.cx > W - margins.right) {
            // Asks whether the item would still fit in the next row. With rows and items 20 high
            // and H 60, an item may move on from y 20, as 20 + 20 + 20 is 60, but not from y 40.
            // Placement ends at the first item that finds no row.
            if (y + z.cy + flow.rowHeight > H - margins.bottom) {
                EmptyFrom(s, i);
                flow.leftOut = 1;
                break;
            }
            x = rowStart;
            y += flow.rowHeight;
            flow.rowsUsed++;
        }
        SetRect(&s->Items[i]->ItemRect, x, y, x + z.cx, y + z.cy);
        x += z.cx;
    }
    return flow;
}

// Lays the items out in rows, as a grid on a vertical bar. If they fit in a single row or column,
// or the skin gives no usable height to divide by, PlaceOneRow does the work instead.
int PlaceRows(CVarnelMenuSection* s, int grid)
{
    SKINDATA* skin = SkinOf(s->SkinHolder);
    if (!skin)
        return 0;
    s->CalcTitleRect(0, 0);
    const int vertical = s->Bar->DisplayVertically;
    const int W = s->InnerRect.right - s->InnerRect.left, H = s->InnerRect.bottom - s->InnerRect.top;
    const int h = SkinStyleItemHeight(skin, s->Properties.iSectionSkin);
    SIZE sizes[MAX_SECTION_ITEMS];
    int count = 0, sum = 0;
    for (; count < MAX_SECTION_ITEMS && s->Items[count]; count++) {
        sizes[count] = s->Items[count]->CalcSize(0, 0);
        sum += vertical ? sizes[count].cy : sizes[count].cx;
    }
    if (sum <= (vertical ? H : W) || h < 1) {
        s->RowCount = 1;
        return PlaceOneRow(s);
    }
    const int maxRows = ((grid || !vertical) && H / h >= 1) ? H / h : 1;
    const int remembered = s->FirstVisible;
    s->FirstVisible = 0;
    s->RowCount = maxRows;
    SetRectEmpty(&s->ArrowMargins);
    EmptyBuiltIn(s);
    RECT margins = {0, 0, 0, 0};
    CFlow flow = FlowRows(s, sizes, count, margins, grid, h);
    // Flows again with the rows really used, since stretched rows are then higher: with H 60 and h
    // 20, three possible rows are 20 high each, but two used rows get 30.
    if (flow.rowsUsed < maxRows &&
        (grid || (!vertical && !flow.leftOut && (s->Properties.MaxmizeItems2 || !s->Properties.CenterItems)))) {
        s->RowCount = flow.rowsUsed;
        flow = FlowRows(s, sizes, count, margins, grid, h);
    }
    s->RowCount = flow.rowsUsed;
    // Arrows are needed, or the section was scrolled: the position comes back, and the items flow
    // a third time at most, inside the arrows' margins.
    if (flow.leftOut || remembered > 0) {
        s->FirstVisible = remembered > 0 ? remembered : 0;
        if (s->FirstVisible >= count)
            s->FirstVisible = count > 0 ? count - 1 : 0;
        s->AdjustArrows(&margins, 0, 0);
        s->ArrowMargins = margins;
        flow = FlowRows(s, sizes, count, margins, grid, h);
        s->RowCount = flow.rowsUsed;
    }
    if (!vertical) {
        // Centres the block of rows: two rows of 20 in 60 move down by 10. At least one row is
        // always counted, so the division holds.
        const int r = s->Properties.MaxmizeItems2 ? H / flow.rowsUsed : flow.rowHeight;
        const int shift = (H - flow.rowsUsed * r) / 2;
        for (int i = 0; shift > 0 && i < count; i++) {
            // Left-out items keep their zero rectangle.
            if (!IsRectEmpty(&s->Items[i]->ItemRect))
                OffsetRect(&s->Items[i]->ItemRect, 0, shift);
        }
    }
    s->AdjustArrows(&margins, 0, 0);
    s->CalcTitleRect(s->ArrowMargins.left, s->ArrowMargins.top);
    return 1;
}

}  // namespace

// Returns 1 when items were placed. A hidden section gets empty rectangles throughout and returns
// 0. On a vertical bar AllowMultipleRowsCols wins over EqualWidths; on a horizontal one
// EqualWidths wins, and PlaceEqualWidths looks at AllowMultipleRowsCols itself.
int CVarnelMenuSection::RecalcRectsFlexible()
{
    if (Properties.IsHidden) {
        EmptyFrom(this, 0);
        EmptyBuiltIn(this);
        return 0;
    }
    if (!SkinOf(SkinHolder))
        return 0;
    UpdateThisSectionBuffer();
    const int vertical = Bar->DisplayVertically;
    if (vertical && Properties.AllowMultipleRowsCols) {
        const int center = Properties.CenterItems;
        // CenterItems reads as 0 while the grid is laid out and then gets its value back, so an
        // exit added in between would have to restore it too.
        Properties.CenterItems = 0;
        const int result = PlaceRows(this, 1);
        Properties.CenterItems = center;
        return result;
    }
    if (Properties.EqualWidths) {
        RowCount = 1;
        return vertical ? PlaceEqualWidthsVertical(this) : PlaceEqualWidths(this);
    }
    if (Properties.AllowMultipleRowsCols)
        return PlaceRows(this, 0);
    // PlaceOneRow does not set RowCount, so a count from an earlier layout with several rows has
    // to be reset here.
    RowCount = 1;
    return PlaceOneRow(this);
}
