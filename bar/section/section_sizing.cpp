// What a section tells the bar about its size, the presets of each layout phase, its grip and
// its painting.
#include "bar/section/menu_section.h"

#include <cstring>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/skin_values.h"
#include "skin/skin_painter.h"

namespace {

// Compares with case, so "folder" does not match "Folder".
int NameIs(CVarnelMenuSection* section, const char* name)
{
    char buffer[ELEMENT_NAME_SIZE] = "";
    section->GetCustomSectionName(buffer, sizeof(buffer));
    return strcmp(buffer, name) == 0;
}

int Along(const SIZE& size, int vertical) { return vertical ? size.cy : size.cx; }

}  // namespace

// Measures every item, whatever FirstVisible and the limits in Properties say. A vertical section
// multiplies the item count by the style's item height: 5 items of 20 with a title 10 high and
// margins of 2 and 2 give cy 114, while cx holds the side margins only.
SIZE CVarnelMenuSection::CalcIdealSize()
{
    SIZE size = {0, 0};
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!skin)
        return size;
    UpdateThisSectionBuffer();
    CalcTitleRect(0, 0);
    const int titleW = TitleRect.right - TitleRect.left, titleH = TitleRect.bottom - TitleRect.top;
    int length = 0;
    if (!Bar->DisplayVertically) {
        for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
            length += Items[i]->CalcSize(0, 0).cx;
        size.cx = length + Margins.left + Margins.right + titleW;
        size.cy = skin->SkinHeight + Margins.top + Margins.bottom;
    } else {
        length = GetNumOfItems() * SkinStyleItemHeight(skin, Properties.iSectionSkin);
        size.cx = Margins.left + Margins.right;
        size.cy = length + Margins.top + Margins.bottom + titleH;
    }
    return size;
}

// A positive LastWidth, as stored by SetWidth, replaces the ideal length along the bar. On a
// horizontal bar the height then comes from the current SectionRect instead of the skin.
SIZE CVarnelMenuSection::CalcSize()
{
    SIZE size = {0, 0};
    if (Properties.IsHidden)
        return size;
    size = CalcIdealSize();
    if (Properties.LastWidth > 0) {
        if (Bar->DisplayVertically)
            size.cy = Properties.LastWidth;
        else {
            size.cx = Properties.LastWidth;
            size.cy = SectionRect.bottom - SectionRect.top;
        }
    }
    return size;
}

// Turns MinItems (bMin set) or MaxItems into pixels: a positive value counts items, -1 and -3 mean
// all of them, -2 and anything below -3 a bare grip. It is more than a query, because it also
// rewrites MinItemWidth and MaxItemWidth.
SIZE CVarnelMenuSection::CalcMinMaxSize(int bMin)
{
    SIZE size = {0, 0};
    if (Properties.IsHidden)
        return size;
    UpdateThisSectionBuffer();
    CalcTitleRect(0, 0);
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!skin)
        return size;
    const int vertical = Bar->DisplayVertically;
    const int style = Properties.iSectionSkin;
    const int titleW = TitleRect.right - TitleRect.left, titleH = TitleRect.bottom - TitleRect.top;
    const int titleAlong = vertical ? titleH : titleW;

    // The limits restart here on each call and only items named "Widget" raise them: one 340 wide
    // sets both to 340, one 100 wide lifts just the minimum to 100.
    Properties.MinItemWidth = 24;
    Properties.MaxItemWidth = 300;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        char name[ELEMENT_NAME_SIZE] = "";
        Items[i]->GetCustomItemName(name, sizeof(name));
        if (_stricmp(name, "Widget") == 0) {
            const int w = Items[i]->CalcSize(1, 0).cx;
            if (w > Properties.MinItemWidth)
                Properties.MinItemWidth = w;
            if (w > Properties.MaxItemWidth)
                Properties.MaxItemWidth = w;
        }
    }
    int n = bMin ? Properties.MinItems : Properties.MaxItems;
    const int count = GetNumOfItems();
    int length = 0;
    int allItems = 0;
    // A section that cannot be resized takes all its items for both bounds. The exceptions are a
    // minimum with MaxItems at -3, where MinItems still decides, and a vertical bar with
    // AllowMultipleRowsCols.
    if (!(vertical && Properties.AllowMultipleRowsCols)) {
        if (!bMin && !Properties.bResizable)
            allItems = 1;
        if (bMin && !Properties.bResizable && Properties.MaxItems != -3)
            allItems = 1;
    }
    if (!allItems) {
        // This size returns early, without margins or arrows, but still obeys the skin's tile
        // minimums.
        if (n == -2 || n < -3) {
            if (vertical) {
                size.cx = SkinStyleValue(skin->GripWidth, style);
                size.cy = SkinStyleValue(skin->GripWidth, style) + titleH;
            } else {
                size.cx = SkinStyleValue(skin->GripWidth, style) + titleW;
                size.cy = skin->ItemHeight;
            }
            if (skin->cxTileSize > 0 && size.cx < skin->cxTileSize)
                size.cx = skin->cxTileSize;
            if (skin->cyTileSize > 0 && size.cy < skin->cyTileSize)
                size.cy = skin->cyTileSize;
            return size;
        }
        // With n at 0 neither branch applies: the title is left out and the loop below counts no
        // item.
        if (n == -1 || n == -3)
            allItems = 1;
        else if (n > 0)
            length = titleAlong;
    }
    if (allItems) {
        n = count;
        length = titleAlong;
    }
    if (vertical)
        size.cy = length;
    else
        size.cx = length;
    const int limit = bMin ? Properties.MinItemWidth : Properties.MaxItemWidth;
    int widest = 0, counted = 0;
    // Measuring starts at the scroll position: with FirstVisible 3 and 10 items, at most 7 are
    // counted, which also makes arrows true below.
    for (int i = FirstVisible < 0 ? 0 : FirstVisible; i < count && counted < n; i++, counted++) {
        const SIZE item = Items[i]->CalcSize(1, 0);
        // Three equal-width items on a horizontal bar add 72 to a minimum and 900 to a maximum
        // while the limits stand at 24 and 300.
        const int w = (Properties.EqualWidths || vertical) ? limit : item.cx;
        if (item.cx > widest)
            widest = item.cx;
        if (!vertical) {
            size.cx += w;
            if (item.cy > size.cy)
                size.cy = item.cy;
        } else {
            size.cy += item.cy;
            if (w > size.cx)
                size.cx = w;
        }
    }
    const int arrows = counted < count || FirstVisible > 0;
    // Overwrites the limit that the loop left in cx, so it has to run before the margins are
    // added.
    if (Properties.EqualWidths && vertical && widest > 0)
        size.cx = widest;
    size.cx += Margins.left + Margins.right;
    size.cy += Margins.top + Margins.bottom;
    if (arrows) {
        // Measuring places the arrow items as if both showed; what is drawn stays the last layout's
        // (a menu whose items all fit showed both arrows after its size was asked).
        CVarnelMenuItem* const builtIn[] = {LeftArrowItem, RightArrowItem, OverflowItem};
        RECT placed[3];
        for (int i = 0; i < 3; i++)
            placed[i] = builtIn[i] ? builtIn[i]->ItemRect : RECT{0, 0, 0, 0};
        RECT arrowMargins = {0, 0, 0, 0};
        if (AdjustArrows(&arrowMargins, 1, 1)) {
            size.cx += arrowMargins.left + arrowMargins.right;
            size.cy += arrowMargins.top + arrowMargins.bottom;
        }
        for (int i = 0; i < 3; i++)
            if (builtIn[i])
                builtIn[i]->ItemRect = placed[i];
    }
    if (skin->cxTileSize > 0 && size.cx < skin->cxTileSize)
        size.cx = skin->cxTileSize;
    if (skin->cyTileSize > 0 && size.cy < skin->cyTileSize)
        size.cy = skin->cyTileSize;
    return size;
}

// Clamps the length, keeps it in LastWidth for CalcSize and returns it; a hidden section returns 0
// and leaves LastWidth alone. With bounds of 50 and 200, a request for 30 becomes 50, and one for
// 300 becomes 200 unless the section is resizable.
int CVarnelMenuSection::SetWidth(int length)
{
    if (Properties.IsHidden)
        return 0;
    const int vertical = Bar->DisplayVertically;
    const int minimum = Along(CalcMinMaxSize(1), vertical);
    const int maximum = Along(CalcMinMaxSize(0), vertical);
    Properties.LastWidth = length;
    if (length < minimum)
        Properties.LastWidth = minimum;
    else if (maximum == -2)
        Properties.LastWidth = Along(CalcIdealSize(), vertical);
    else if (!((Properties.bResizable && maximum >= 0) || (maximum > -3 && maximum < 0) || length <= maximum))
        Properties.LastWidth = maximum;
    // MaxItems -3 caps a resizable section too, so the 300 above ends at 200. Coming last, this
    // cap also wins over the minimum if the two cross.
    if (Properties.MaxItems == -3 && Properties.LastWidth > maximum)
        Properties.LastWidth = maximum;
    return Properties.LastWidth;
}

// Sets the properties that CalcMinMaxSize and SetWidth read, so it has to run before they do. The
// switch gives base values and the checks after it override them in order, a later one winning. An
// internal bar keeps its properties and its CurrentPhase.
void CVarnelMenuSection::Phase(int phase)
{
    if (Bar->IsInternalBar)
        return;
    const int content = NameIs(this, "Folder") || NameIs(this, "System Tray");
    const int spacer = Bar->SpacerSuppressed ? 0 : Spacer();
    const int flexible = Flexible();
    const int free = flexible || spacer;
    // While the bar loads or is being destroyed, phases 1 and 2 keep a section resizable only if
    // it is flexible or a spacer.
    const int settling = Bar->LoadingSections || Bar->Destroying;
    CurrentPhase = phase;
    switch (phase) {
    case 0:
    case 20:
        Properties.bResizable = free ? 1 : 0;
        Properties.MaxItems = free ? -1 : -3;
        Properties.MinItems = 1;
        break;
    case 1:
    case 2:
        Properties.bResizable = free ? 1 : (settling ? 0 : 1);
        Properties.MaxItems = free ? -1 : -3;
        Properties.MinItems = 1;
        break;
    case 21:
        Properties.bResizable = 1;
        Properties.MaxItems = free ? -1 : -3;
        Properties.MinItems = 1;
        break;
    case 10:
        if (NowFullyShowing())
            Properties.bResizable = 0;
        else
            Properties.bResizable = Bar->DisplayVertically ? 1 : (free ? 0 : 1);
        Properties.MaxItems = -3;
        Properties.MinItems = content ? 1 : -1;
        break;
    }
    // Asking whether the section is fully showing may mark the bar modified: only the phases
    // that use the answer ask.
    const int asks = phase == 0 || phase == 1 || phase == 2;
    // A section recorded as fully showing gets MinItems -1, so its minimum covers all items and it
    // is not squeezed behind arrows. Once the user has moved the bar, the record no longer counts
    // here.
    const int keep = asks && MarkedAsFullyShowing() && !Bar->UserMoved;
    if (phase == 0 && keep)
        Properties.MinItems = -1;
    if ((phase == 1 || phase == 2) && (keep || !content))
        Properties.MinItems = -1;
    if (phase == 20 && !content)
        Properties.MinItems = -1;
    if (NameIs(this, "Virtual Desktops"))
        Properties.bResizable = 1;
    if (Spacer()) {
        Properties.bResizable = 1;
        Properties.MaxItems = -1;
    }
    // Has to follow the name and spacer checks, because it takes back the bResizable they set.
    if (Properties.IsHidden) {
        Properties.bResizable = 0;
        Properties.MaxItems = -1;
        Properties.MinItems = 1;
    }
    // Runs last so that SetWidth's cap for -3 holds even for a resizable spacer.
    if (SizeFixed)
        Properties.MaxItems = -3;
}

// An empty ItemRect marks an item that got no room in the layout. A section without items counts
// as fully showing, unless it has equal widths on a horizontal bar.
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

// A change to fully showing is recorded at once, a change away from it only after the user moved
// the bar. So a 1 survives a layout that merely ran out of room.
void CVarnelMenuSection::UpdateFullyShowing()
{
    if (Bar->LoadingSections || Bar->Destroying || Properties.IsHidden)
        return;
    const int now = NowFullyShowing();
    if ((now || Bar->UserMoved) && now != Properties.FullyShowing) {
        Properties.FullyShowing = now;
        Bar->SetModifiedSilent();
    }
}

int CVarnelMenuSection::MarkedAsFullyShowing()
{
    UpdateFullyShowing();
    return Properties.FullyShowing;
}

// The grip is a strip along the section's top or left edge. The result is emptied first, so
// without a skin PtInRect finds no point in it.
void CVarnelMenuSection::GetGripRect(RECT* out)
{
    if (!out)
        return;
    SetRectEmpty(out);
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!skin)
        return;
    *out = SectionRect;
    const int grip = SkinStyleValue(skin->GripWidth, Properties.iSectionSkin);
    if (Bar->DisplayVertically)
        out->bottom = out->top + grip;
    else
        out->right = out->left + grip;
}

int CVarnelMenuSection::IsInGripSection(POINT pt)
{
    if (!HasGrip || Properties.IsHidden || !PtInRect(&SectionRect, pt))
        return 0;
    RECT grip;
    GetGripRect(&grip);
    if (PtInRect(&grip, pt))
        return 1;
    // TitleRect is relative to the section's corner while pt is in the coordinates of SectionRect,
    // hence the offset.
    RECT title = TitleRect;
    OffsetRect(&title, SectionRect.left, SectionRect.top);
    if (PtInRect(&title, pt))
        return 1;
    CVarnelMenuItem* item = HitTestItems(pt);
    return item && item->Separator && item->IsSectionAnchor ? 1 : 0;
}

// Kept relative to the grip so that it follows the section: a press at x 104 on a grip starting at
// 100 stores 4, and GetLastGripPoint returns 304 once the grip starts at 300.
void CVarnelMenuSection::SetLastGripPoint(POINT pt)
{
    RECT grip;
    GetGripRect(&grip);
    LastGripPoint.x = pt.x - grip.left;
    LastGripPoint.y = pt.y - grip.top;
}

void CVarnelMenuSection::GetLastGripPoint(POINT* out)
{
    if (!out)
        return;
    RECT grip;
    GetGripRect(&grip);
    out->x = LastGripPoint.x + grip.left;
    out->y = LastGripPoint.y + grip.top;
}

void CVarnelMenuSection::Draw(HDC dc, int bDrawItems, int bAlwaysBackground, int)
{
    SKINDATA* skin = SkinOf(SkinHolder);
    if ((IsOfficialSpacer() && !Properties.WasSpacerAfter) || Properties.IsHidden || !skin || !dc)
        return;
    int index = Bar->GetSectionIndex(this);
    // Walks back to the section that starts this one's group, since the whole group shares one
    // background.
    int first = index;
    while (first > 0 && !Bar->Sections[first]->Common_GetStartOfGroup())
        first--;
    if (first < 0)
        first = 0;
    CVarnelMenuSection* start = first >= 0 && Bar->Sections[first] ? Bar->Sections[first] : this;
    // Normally only the group's first section paints the background; a later one doing so would
    // cover the items already drawn before it. Sections at 0-100 and 100-180 in one group get a
    // single background of 0-180.
    if (start == this || bAlwaysBackground) {
        RECT background = start->SectionRect;
        for (int i = first + 1; i < MAX_BAR_SECTIONS && Bar->Sections[i]; i++) {
            CVarnelMenuSection* next = Bar->Sections[i];
            if (next->Common_GetStartOfGroup())
                break;
            if (next->Properties.IsHidden)
                continue;
            if (Bar->DisplayVertically)
                background.bottom = next->SectionRect.bottom;
            else
                background.right = next->SectionRect.right;
        }
        DrawSkinState(skin, dc, &background,
                      GetSectionStyleState(skin, SKINSTATE_SECTION, start->Properties.iSectionSkin), 0);
    }
    if (Properties.Title.Visible && Title[0] && !IsRectEmpty(&TitleRect)) {
        RECT title = TitleRect;
        OffsetRect(&title, SectionRect.left, SectionRect.top);
        UINT format = DT_SINGLELINE | DT_VCENTER | (Bar->DisplayVertically ? DT_CENTER : 0);
        DrawSkinItemText(skin, dc, Title, &title, format, SKINSTATE_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL);
    }
    if (bDrawItems) {
        for (int i = FirstVisible < 0 ? 0 : FirstVisible; i < MAX_SECTION_ITEMS && Items[i]; i++)
            Items[i]->Draw(dc, 0);
    }
    CVarnelMenuItem* const builtIn[] = {LeftArrowItem, RightArrowItem, OverflowItem};
    for (CVarnelMenuItem* item : builtIn) {
        if (item)
            item->Draw(dc, 0);
    }
    // Inverting comes last so that the marker shows on top of whatever was drawn beneath it.
    if (MarkerShown)
        InvertRect(dc, &MarkerRect);
}

int CVarnelMenuSection::RedrawSection()
{
    if (Properties.IsHidden || Bar->LoadingSections || Bar->Destroying || !Bar->Window ||
        !IsWindowVisible(Bar->Window))
        return 0;
    RECT r = SectionRect;
    Bar->UpdateToDrawBitmap(this, NULL, &r);
    return 1;
}
