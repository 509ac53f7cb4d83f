// Laying the bar's sections out along its axis: phases, flexible sections sharing the free
// length, grips and resize directions, orientation.
#include "bar/menu_object.h"

#include <cstring>

#include "bar/section/menu_section.h"
#include "skin/skin_data.h"

namespace {

// The buffer starts empty, so a section that gives no name compares as "" and matches neither name
// used below.
int NameIs(CVarnelMenuSection* section, const char* name)
{
    char buffer[ELEMENT_NAME_SIZE] = "";
    section->GetCustomSectionName(buffer, sizeof(buffer));
    return strcmp(buffer, name) == 0;
}

// The section's own wish for its length along the bar, from CalcSize; RectAlong measures the
// rectangle it was actually given.
int AlongOf(CVarnelMenuSection* section, int vertical)
{
    const SIZE size = section->CalcSize();
    return vertical ? size.cy : size.cx;
}

int RectAlong(const RECT& r, int vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }

// Every section gets the phase before any layout runs, so no rectangle is worked out from a mix of
// old and new phases.
void RunPhase(CVarnelMenuObject* bar, int phase)
{
    for (int i = 0; i < MAX_BAR_SECTIONS && bar->Sections[i]; i++)
        bar->Sections[i]->Phase(phase);
    bar->RecalcRectsFlexible();
    bar->RecalcRectsFlexible();
}

}  // namespace

// Returns 0 with nothing changed while the geometry is locked, the position is not applied or
// there is no window. Otherwise the order is layout, position, drawing, tooltips, each step using
// what the earlier ones settled. Internal bars skip grips, spacers and phases.
int CVarnelMenuObject::RecalcRects(int bRedraw, int bUpdatePos)
{
    // A bar without a window has nothing to lay out into.
    if (GeometryLocked || !PositionApplied || !Window)
        return 0;
    if (IsInternalBar) {
        RecalcRectsFlexible();
        RecalcRectsFlexible();
    } else {
        if (DisplayVertically && SizeChanging)
            RunPhase(this, 10);
        UpdateGripStuff();
        CheckSpacerExistance();
        for (int phase = 0; phase <= 2; phase++)
            RunPhase(this, phase);
    }
    if (bUpdatePos)
        UpdatePos();
    if (bRedraw)
        UpdateToDrawBitmap(NULL, NULL, NULL);
    UpdateTooltips();
    return 1;
}

// Works on one axis: "along" is the bar's length and "across" its thickness, swapped for vertical
// bars. Fixed sections are packed at both ends, and everything from the first to the last flexible
// section shares the room between them.
int CVarnelMenuObject::RecalcRectsFlexible()
{
    if (GeometryLocked || !Window || !Skin)
        return 0;
    const int vertical = DisplayVertically;
    RECT window;
    SetRect(&window, 0, 0, LastSize.cx, LastSize.cy);
    // LastSize is preferred; the client area serves only while either of its sides is not
    // positive.
    if (window.right <= 0 || window.bottom <= 0)
        GetClientRect(Window, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    const int end0 = vertical ? height - Skin->EdgeBuffer_Bottom : width - Skin->EdgeBuffer_Right;
    const int acrossEnd = vertical ? width - Skin->EdgeBuffer_Right : height - Skin->EdgeBuffer_Bottom;
    const int start = vertical ? Skin->EdgeBuffer_Top : Skin->EdgeBuffer_Left;
    const int acrossStart = vertical ? Skin->EdgeBuffer_Left : Skin->EdgeBuffer_Top;

    int count = 0;
    for (; count < MAX_BAR_SECTIONS && Sections[count]; count++) {
        Sections[count]->RecalcRectsFlexible();
        Sections[count]->SetWidth(Sections[count]->Properties.LastWidth);
    }

    // Fixed sections from the near end up to the first flexible one.
    int position = start;
    int first = -1;
    for (int i = 0; i < count; i++) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden)
            continue;
        if (s->Properties.bResizable) {
            first = i;
            break;
        }
        int length = AlongOf(s, vertical);
        // A section that passes the end is cut to what is left: at position 80 with the end at
        // 100, a length of 30 becomes 20, and the next section gets 0.
        if (position + length > end0)
            length = end0 - position > 0 ? end0 - position : 0;
        s->SetSectionRect(position, acrossStart, position + length, acrossEnd, vertical);
        position += length;
    }
    // Without a visible flexible section the fixed ones are already placed, and any spare room
    // stays at the far end.
    if (first < 0)
        return 1;

    // Fixed sections behind the last flexible one, packed against the far end.
    int end = end0;
    // The loop below cannot miss, since the section at first is itself visible and flexible.
    int last = first;
    for (int i = count - 1; i >= first; i--) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden)
            continue;
        if (s->Properties.bResizable) {
            last = i;
            break;
        }
        const int length = AlongOf(s, vertical);
        s->SetSectionRect(end - length, acrossStart, end, acrossEnd, vertical);
        end -= length;
    }

    // Shrink flexible sections, last first, while their total passes the room.
    int total = position;
    for (int i = first; i <= last; i++)
        total += AlongOf(Sections[i], vertical);
    // For example, position 10, end 200 and two flexible sections of 120 and 100 give an overflow
    // of 30. The last is asked for 70; if it stops at 80 it gave back 20, and the earlier one is
    // asked for 110.
    int overflow = total - end;
    for (int i = last; i >= first && overflow > 0; i--) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden || !s->Properties.bResizable)
            continue;
        const int before = AlongOf(s, vertical);
        s->SetWidth(before - overflow);
        const int after = AlongOf(s, vertical);
        // A section that cannot shrink gives nothing back; it never takes more.
        if (after < before)
            overflow -= before - after;
    }

    // The run from the first to the last flexible section.
    for (int i = first; i <= last; i++) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden) {
            SetRectEmpty(&s->SectionRect);
            s->SetSectionRect(0, 0, 0, 0, 0);
            continue;
        }
        if (i == last) {
            // The last flexible section is offered all the remaining room before the earlier ones
            // may grow. SetWidth answers with the length it kept; when that is not positive, the
            // calculated size is used, cut at the end.
            int kept = s->SetWidth(end - position);
            if (kept <= 0)
                kept = AlongOf(s, vertical);
            const int stop = position + kept < end ? position + kept : end;
            s->SetSectionRect(position, acrossStart, stop, acrossEnd, vertical);
            position = stop;
        } else {
            const int length = AlongOf(s, vertical);
            s->SetSectionRect(position, acrossStart, position + length, acrossEnd, vertical);
            position += length;
        }
    }

    // Room left over: the flexible sections before the last grow, and what is still left moves
    // each section of the run along towards the far end.
    int rest = end - position;
    for (int i = last; i >= first && rest > 0; i--) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden) {
            s->SetSectionRect(0, 0, 0, 0, 0);
            continue;
        }
        RECT r = s->SectionRect;
        if (i != last && s->Properties.bResizable) {
            const int before = RectAlong(r, vertical);
            const int after = s->SetWidth(before + rest);
            if (after > before) {
                // Growth beyond the remaining room is not counted, so rest never goes below zero.
                const int grown = after - before < rest ? after - before : rest;
                rest -= grown;
                if (vertical)
                    r.bottom += grown;
                else
                    r.right += grown;
            }
        }
        if (rest > 0) {
            if (vertical)
                OffsetRect(&r, 0, rest);
            else
                OffsetRect(&r, rest, 0);
        }
        if (vertical) {
            // When slot 0 holds the last flexible section of a vertical bar, its rectangle goes to
            // top 0 instead of the far end and keeps its length.
            if (i == last && i == 0)
                OffsetRect(&r, 0, -r.top);
            // SetSectionRect takes along and across positions, so a vertical rectangle passes top
            // and bottom first.
            s->SetSectionRect(r.top, r.left, r.bottom, r.right, 1);
        } else {
            s->SetSectionRect(r.left, r.top, r.right, r.bottom, 0);
        }
    }
    return 1;
}

// Sets the grips, SpacerSuppressed and the directions in which the bar can be resized, all from
// which visible sections are not fully showing.
void CVarnelMenuObject::UpdateGripStuff()
{
    int count = 0;
    // All grips are cleared beforehand because the next loop also sets the grip of the section
    // ahead.
    for (; count < MAX_BAR_SECTIONS && Sections[count]; count++)
        Sections[count]->HasGrip = 0;
    int notFully = 0, seen = 0;
    for (int i = 0; i < count; i++) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden)
            continue;
        const int fully = s->NowFullyShowing();
        if (!fully)
            notFully++;
        if (!fully || s->Spacer()) {
            // The first such section gets no grip of its own, only its successor does. With A and
            // C fully showing, B and D not, and no spacers, C gets a grip from B, and D gets one
            // because B was seen.
            if (seen)
                s->HasGrip = 1;
            seen = 1;
            if (i + 1 < count)
                Sections[i + 1]->HasGrip = 1;
        }
    }
    SpacerSuppressed = notFully >= 2 ? 1 : 0;
    ResizableWidth = ResizableHeight = 0;
    if (FreeResizing) {
        ResizableWidth = ResizableHeight = 1;
        return;
    }
    int cross = 0, along = 0;
    for (int i = 0; i < count; i++) {
        CVarnelMenuSection* s = Sections[i];
        if (s->Properties.IsHidden)
            continue;
        const int fully = s->NowFullyShowing();
        if (NameIs(s, "Virtual Desktops")) {
            cross = 1;
            if (!fully) {
                along = 1;
                // Both directions are set by now, so later sections cannot change the result.
                break;
            }
        } else if (NameIs(s, "System Tray")) {
            cross = 1;
        } else if (!fully) {
            along = 1;
        }
    }
    if (DisplayVertically) {
        ResizableWidth = cross;
        ResizableHeight = along;
    } else {
        // cross and along are relative to the bar's axis and become width or height only here.
        ResizableHeight = cross;
        ResizableWidth = along;
    }
}

// Nonzero means vertical. Both the changed and the unchanged case return 1.
int CVarnelMenuObject::ChangeOrientation(int bVertical)
{
    // Done before the check for no change, so a bar that is already vertical still picks up the
    // current setting.
    if (bVertical) {
        for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
            Sections[i]->Properties.EqualWidths = !WidthResizableWhenVertical2;
    }
    if ((bVertical ? 1 : 0) == (DisplayVertically ? 1 : 0))
        return 1;
    DisplayVertically = bVertical ? 1 : 0;
    // Cleared before SetPos, so the new position is not worked out with the edge of the old
    // orientation.
    DockToEdge = -1;
    SetPos(-1, -1, 10, 10, NULL, 0, 0, 0);
    return 1;
}
