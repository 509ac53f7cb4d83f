// The flat element order of a bar and the moves of elements and groups along it.
#include "bar/element_order.h"

#include <new>
#include <vector>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "kinds/section_kinds.h"
#include "support/safe_string.h"

namespace {

// Listing a bar writes this text into the separator item's own title, so it replaces whatever
// title the separator had.
const char SeparatorListTitle[] = "-----Separator-----";
const char ExtraSpaceListTitle[] = "--------------Extra Space--------------";

// NULL counts as "not an item", so the moves can test a missing neighbour without a check of their
// own.
int IsItem(CVarnelMenuProperties* element) { return element && element->Common_IsItem(); }

// The downcast is valid only because Common_IsItem was asked first; sections and NULL give NULL.
CVarnelMenuItem* AsItem(CVarnelMenuProperties* element)
{
    return IsItem(element) ? static_cast<CVarnelMenuItem*>(element) : NULL;
}

// The helpers below rely on a section element answering with itself, so the result is the section
// that has to move or carry the group flag.
CVarnelMenuSection* SectionOf(CVarnelMenuProperties* element) { return element ? element->Common_GetSection() : NULL; }

int StartsGroup(CVarnelMenuProperties* element) { return element && element->Common_GetStartOfGroup() ? 1 : 0; }

// Which item left which section during a move, for the width and empty-section rule.
struct CMoveNote {
    // MoveElementUp and MoveElementDown preset this to the moved element's section; cases where
    // the neighbour crosses instead replace it with the neighbour's section.
    CVarnelMenuSection* oldSection;
    // Stays NULL until an item has really changed sections, which makes FinishMove skip its width
    // handling.
    CVarnelMenuSection* newSection;
};

// Moves the items of from, starting at index first, in order to the end of to.
void MoveItemsFrom(CVarnelMenuSection* from, int first, CVarnelMenuSection* to)
{
    // The index does not advance, because each removal brings the next item down to first. With A
    // B C and first = 1, B goes, C slides to index 1 and goes, then the empty slot ends the loop.
    while (first < MAX_SECTION_ITEMS && from->Items[first]) {
        CVarnelMenuItem* item = from->Items[first];
        // Inserting comes before removing, so an item the target refuses is still in its old
        // section, along with those behind it.
        if (!to->InsertItem(-1, item))
            break;
        from->RemoveItem(first, 0);
        item->UpdateParents(to->Bar, to);
    }
}

// A new default section behind section with its settings; NULL when the bar is full.
CVarnelMenuSection* NewSectionBehind(CVarnelMenuSection* section)
{
    // The limit is checked before anything is created, so callers can treat NULL as "nothing
    // changed".
    CVarnelMenuObject* bar = section->Bar;
    if (!bar || bar->GetSectionCount() >= MAX_BAR_SECTIONS)
        return NULL;
    CVarnelMenuSection* fresh = new (std::nothrow) CVarnelMenuSection_Replacable(bar, -1, 1, 1);
    if (!fresh)
        return NULL;
    // Copy writes from the object it is called on into its argument. Callers set StartOfGroup on
    // the new section themselves afterwards.
    section->Copy(fresh);
    bar->InsertSection(section, fresh);
    return fresh;
}

// The group flag an element carries: a section's own, an item's through its section when it is
// that section's first item. Clearing never joins sections, so nothing a move still holds is
// deleted under it; setting it on a later item splits the section there.
void SetGroupFlag(CVarnelMenuProperties* element, int value)
{
    if (!element)
        return;
    if (CVarnelMenuItem* item = AsItem(element)) {
        if (value) {
            // Passing 0 for the update leaves the layout to FinishMove, after the remaining steps
            // of the move.
            SetItemStartOfGroup(item, 1, 0);
        } else if (item->Section && item->Section->GetIndex(item) == 0) {
            // Written directly, because SetItemStartOfGroup with 0 would move the items into the
            // previous section and could remove this one. An item further back has no flag of its
            // own to clear.
            item->Section->Properties.StartOfGroup = 0;
        }
        return;
    }
    element->Common_GetSection()->Properties.StartOfGroup = value ? 1 : 0;
}

// first comes right before second in the order; afterwards second comes before first. Items of
// two sections: second crosses into first's section, so that neither section's group start changes.
int SwapItems(CVarnelMenuItem* first, CVarnelMenuItem* second, CMoveNote* note)
{
    CVarnelMenuSection* a = first->Section;
    CVarnelMenuSection* b = second->Section;
    if (!a || !b)
        return 0;
    // Within one section, first is taken out and put behind second: A B becomes B A. The note
    // keeps its NULL newSection, as no section lost an item to another.
    if (a == b) {
        a->RemoveItem(first, 0);
        a->InsertItem(second, first);
        return 1;
    }
    // Checked before second is taken out, so a refusal leaves both sections as they were.
    if (a->GetNumOfItems() >= MAX_SECTION_ITEMS)
        return 0;
    b->RemoveItem(second, 0);
    // Taking first's index puts second right in front of it: [X F] [S Y] becomes [X S F] [Y],
    // which reads X S F Y in the flat order.
    a->InsertItem(a->GetIndex(first), second);
    second->UpdateParents(a->Bar, a);
    // Overwrites the preset note: when moving down, the section that lost an item is the
    // neighbour's, not the moved element's.
    note->oldSection = b;
    note->newSection = a;
    return 1;
}

// Moves the section of moved behind the section of behind.
int MoveSectionBehind(CVarnelMenuProperties* moved, CVarnelMenuProperties* behind)
{
    // Elements stand for their whole sections here, so items sharing a section with moved travel
    // along. Callers that want one item to move split its section first.
    CVarnelMenuSection* section = SectionOf(moved);
    CVarnelMenuSection* anchor = SectionOf(behind);
    if (!section || !anchor || section == anchor || !section->Bar)
        return 0;
    CVarnelMenuObject* bar = section->Bar;
    // The 0 keeps the section alive for the insertion below; the places that drop an emptied
    // section for good pass 1.
    bar->RemoveSection(section, 0);
    bar->InsertSection(anchor, section);
    return 1;
}

// The closing steps of a move: an emptied section goes and leaves its length to the section
// that took its item, the bar is laid out and marked.
void FinishMove(CVarnelMenuObject* bar, CVarnelMenuProperties* element, const CMoveNote& note)
{
    CVarnelMenuSection* oldSection = note.oldSection;
    CVarnelMenuSection* newSection = note.newSection;
    int applied = 0, remembered = 0;
    // Widths are adjusted only when an item crossed between two sections and neither of them is
    // the moved element itself.
    if (oldSection && newSection && oldSection != newSection &&
        static_cast<CVarnelMenuProperties*>(oldSection) != element &&
        static_cast<CVarnelMenuProperties*>(newSection) != element) {
        applied = 1;
        if (oldSection->GetNumOfItems() == 0) {
            // Read before RemoveSection, after which the old section must not be touched.
            const int given = oldSection->Properties.LastWidth;
            bar->RemoveSection(oldSection, 1);
            oldSection = NULL;
            if (given >= 0) {
                const int own = newSection->Properties.LastWidth;
                // A negative width of the new section counts as 0: with 40 given, a width of 100
                // becomes 140 and a width of -1 becomes 40.
                newSection->SetWidth((own > 0 ? own : 0) + given);
            }
        } else {
            // The new section's width before the layout below, needed to tell how much that layout
            // makes it grow.
            remembered = newSection->Properties.LastWidth > 0 ? newSection->Properties.LastWidth : 0;
        }
    }
    // The surviving old section gives back what the new one grew by; only that needs a layout
    // of its own, which may also have joined or removed either section.
    if (applied && oldSection) {
        bar->RecalcRects(0, 1);
        // Example: the old section has 200, the new one had 50 and is 80 after the layout, so the
        // old one is set to 200 - 80 + 50 = 170.
        if (bar->GetSectionIndex(oldSection) >= 0 && bar->GetSectionIndex(newSection) >= 0)
            oldSection->SetWidth(oldSection->Properties.LastWidth - newSection->Properties.LastWidth + remembered);
    }
    bar->SetModifiedSilent();
    bar->RecalcRects(0, 1);
    bar->RecalcRects(1, 1);
    bar->UpdatePos();
    RedrawElementLists(NULL);
}

// A snapshot of the order before a move. It is not refreshed while the move runs, so next still
// names the element that used to follow. Places past either end of the bar are NULL.
struct CNeighbours {
    CVarnelMenuObject* bar;
    CVarnelMenuProperties* previous2;
    CVarnelMenuProperties* previous;
    CVarnelMenuProperties* next;
    CVarnelMenuProperties* next2;
};

// Gives 0 when the element has no bar or is not listed, such as an item of a section that is
// listed as a single element; such an element cannot be moved.
int FindNeighbours(CVarnelMenuProperties* element, CNeighbours* out)
{
    *out = CNeighbours();
    if (!element || !(out->bar = element->Common_GetBar()))
        return 0;
    ElementList* list = BuildElementList(out->bar, NULL);
    const int found = IndexOfElement(list, element) >= 0;
    if (found) {
        out->previous = GetPreviousElement(list, element);
        out->previous2 = GetSecondPreviousElement(list, element);
        out->next = GetNextElement(list, element);
        out->next2 = GetSecondNextElement(list, element);
    }
    // Frees the list alone; the neighbours belong to the bar and stay valid.
    FreeElementList(list);
    return found;
}

// Index 0 counts as a start even without the flag. With flags 1 0 0 1 0, index 2 gives 0 and index
// 4 gives 3.
int GroupStartAt(ElementList* list, int index)
{
    while (index > 0 && !StartsGroup(list->elements[index]))
        index--;
    return index;
}

// One past the last element of the group that begins at start.
int GroupEndAfter(ElementList* list, int start)
{
    // Begins behind start, whose own flag would end the search at once. With flags 1 0 0 1 0,
    // start 0 gives 3 and start 3 gives 5, the element count.
    int end = start + 1;
    while (end < list->count && !StartsGroup(list->elements[end]))
        end++;
    return end;
}

// Moves the sections of the elements first to end - 1 behind anchor ((CVarnelMenuSection*)-1:
// to the front), in their order; heads keeps the group starts where they lie after the move.
void MoveGroupSections(ElementList* list, int first, int end, CVarnelMenuSection* anchor,
                       CVarnelMenuSection* head1, CVarnelMenuSection* head2)
{
    CVarnelMenuObject* bar = list->bar;
    // A group head that starts only by being first must keep starting once it no longer is.
    if (head1)
        head1->Properties.StartOfGroup = 1;
    if (head2)
        head2->Properties.StartOfGroup = 1;
    std::vector<CVarnelMenuSection*> moved;
    // The list was built before the move and does not change with the bar, so it can be walked
    // while sections are being moved.
    for (int i = first; i < end; i++) {
        CVarnelMenuSection* section = SectionOf(list->elements[i]);
        if (!section)
            continue;
        // A section appears once for each of its items in the list but may be moved only once.
        bool done = false;
        for (CVarnelMenuSection* m : moved)
            done = done || m == section;
        // A section cannot be inserted behind itself.
        if (done || section == anchor)
            continue;
        bar->RemoveSection(section, 0);
        bar->InsertSection(anchor, section);
        // The next section goes behind this one, which keeps the group's order: S1 and S2 moved
        // behind A give A S1 S2.
        anchor = section;
        moved.push_back(section);
    }
}

} // namespace

// The caller frees the result with FreeElementList; NULL means no bar or no memory. Sections [A
// B], T (listed as a whole) and an empty E give A, B, T, E. collapsedSection is listed as one
// element even if its items would normally be listed. Building a list also rewrites the titles of
// separators and empty sections.
ElementList* BuildElementList(CVarnelMenuObject* bar, CVarnelMenuSection* collapsedSection)
{
    if (!bar)
        return NULL;
    ElementList* list = new (std::nothrow) ElementList();
    if (!list)
        return NULL;
    list->bar = bar;
    for (int i = 0; i < MAX_BAR_SECTIONS && bar->Sections[i] && list->count < MAX_ELEMENTS; i++) {
        CVarnelMenuSection* section = bar->Sections[i];
        if (section == collapsedSection || !section->ItemsAreElements) {
            list->elements[list->count++] = section;
            continue;
        }
        int yielded = 0;
        for (int k = 0; k < MAX_SECTION_ITEMS && list->count < MAX_ELEMENTS; k++) {
            // Items come from the section's own enumeration, not from its Items array, and the
            // first NULL ends it.
            CVarnelMenuItem* item = section->GUI_CustomEnumItems(k);
            if (!item)
                break;
            if (item->Separator)
                item->SetItemTitle(SeparatorListTitle, 0);
            list->elements[list->count++] = item;
            yielded++;
        }
        // An empty section still gets an entry, so that it can be selected and moved like other
        // elements.
        if (!yielded && list->count < MAX_ELEMENTS) {
            section->PlaceholderTitle = 1;
            SafeCopy(section->Title, ExtraSpaceListTitle);
            list->elements[list->count++] = section;
        }
    }
    return list;
}

// The elements belong to the bar and are left alone; NULL is allowed.
void FreeElementList(ElementList* list) { delete list; }

// Gives -1 for a missing list or element too, so callers may pass on the result of a failed
// BuildElementList unchecked.
int IndexOfElement(ElementList* list, CVarnelMenuProperties* element)
{
    if (!list || !element)
        return -1;
    for (int i = 0; i < list->count; i++) {
        if (list->elements[i] == element)
            return i;
    }
    return -1;
}

namespace {

CVarnelMenuProperties* ElementAtOffset(ElementList* list, CVarnelMenuProperties* element, int offset)
{
    const int index = IndexOfElement(list, element);
    // The test for a missing element has to stand on its own: with index -1 and offset 1 the sum
    // is 0, and the first element would be returned as its neighbour.
    if (index < 0 || index + offset < 0 || index + offset >= list->count)
        return NULL;
    return list->elements[index + offset];
}

} // namespace

CVarnelMenuProperties* GetPreviousElement(ElementList* list, CVarnelMenuProperties* element)
{
    return ElementAtOffset(list, element, -1);
}

CVarnelMenuProperties* GetSecondPreviousElement(ElementList* list, CVarnelMenuProperties* element)
{
    return ElementAtOffset(list, element, -2);
}

CVarnelMenuProperties* GetNextElement(ElementList* list, CVarnelMenuProperties* element)
{
    return ElementAtOffset(list, element, 1);
}

CVarnelMenuProperties* GetSecondNextElement(ElementList* list, CVarnelMenuProperties* element)
{
    return ElementAtOffset(list, element, 2);
}

// Makes a section boundary next to the item so that a section can pass it. [A B C] split at B or
// at C gives [A B] [C]: the last item moves out itself, any other stays as the last of its
// section. A lone item needs no split, and in a full bar nothing changes.
void SplitSectionAtItem(CVarnelMenuItem* item)
{
    CVarnelMenuSection* section = item ? item->Section : NULL;
    if (!section || section->GetNumOfItems() < 2)
        return;
    const int index = section->GetIndex(item);
    if (index < 0)
        return;
    CVarnelMenuSection* fresh = NewSectionBehind(section);
    if (!fresh)
        return;
    // The new section continues the same group; a split must not create a group start.
    fresh->Properties.StartOfGroup = 0;
    const int last = section->Items[index + 1] == NULL;
    MoveItemsFrom(section, last ? index : index + 1, fresh);
}

void SwapStartOfGroup(CVarnelMenuProperties* a, CVarnelMenuProperties* b)
{
    // Two items need no exchange: the flag belongs to the section, and SwapItems leaves it at the
    // same place in the order.
    if (!a || !b || (IsItem(a) && IsItem(b)))
        return;
    // A section's own slot for this does nothing, so the flags are exchanged directly.
    const int va = StartsGroup(a), vb = StartsGroup(b);
    // Both values were read beforehand, since this call may already split a section.
    SetGroupFlag(a, vb);
    SetGroupFlag(b, va);
}

namespace {

int MoveItemToSection(CVarnelMenuItem* item, CVarnelMenuProperties* element, int bAtStart)
{
    CVarnelMenuSection* target = SectionOf(element);
    CVarnelMenuSection* from = item ? item->Section : NULL;
    if (!from || !target)
        return 0;
    // Checked before the item is taken out, so it cannot end up without a section. Within one
    // section the item frees its own slot, so a full one is no obstacle.
    if (from != target && target->GetNumOfItems() >= MAX_SECTION_ITEMS)
        return 0;
    from->RemoveItem(item, 0);
    target->InsertItem(bAtStart ? 0 : -1, item);
    item->UpdateParents(target->Bar, target);
    return 1;
}

} // namespace

// The element only names the target section. The item goes to its end, directly before whatever
// follows that section.
int MoveItemToPreviousSection(CVarnelMenuItem* item, CVarnelMenuProperties* element)
{
    return MoveItemToSection(item, element, 0);
}

// The item goes to the front of the element's section, directly behind whatever precedes that
// section.
int MoveItemToNextSection(CVarnelMenuItem* item, CVarnelMenuProperties* element)
{
    return MoveItemToSection(item, element, 1);
}

// Two items trade places; otherwise the previous element's section goes behind this one, so the
// element rises without being moved itself. The note is dropped, so no widths are adjusted here.
int SwapElementsUp(CVarnelMenuProperties* element, CVarnelMenuProperties* previous)
{
    if (IsItem(element) && IsItem(previous)) {
        CMoveNote note = {NULL, NULL};
        return SwapItems(AsItem(previous), AsItem(element), &note);
    }
    return MoveSectionBehind(previous, element);
}

// Unlike in SwapElementsUp, it is the element's own section that is moved in the mixed case.
int SwapElementsDown(CVarnelMenuProperties* element, CVarnelMenuProperties* next)
{
    if (IsItem(element) && IsItem(next)) {
        CMoveNote note = {NULL, NULL};
        return SwapItems(AsItem(element), AsItem(next), &note);
    }
    return MoveSectionBehind(element, next);
}

// The settings land on the whole section of to, so other items in it are affected as well. Callers
// first split off what should keep its look.
void CopySectionSettingsTo(CVarnelMenuProperties* from, CVarnelMenuProperties* to)
{
    CVarnelMenuSection* source = SectionOf(from);
    CVarnelMenuSection* target = SectionOf(to);
    if (!source || !target || source == target)
        return;
    target->Properties.iSectionSkin = source->Properties.iSectionSkin;
    source->Copy(target);
    target->UpdateSectionItemDefs();
}

// Inside a group the element trades places with the previous one. A group's first element keeps
// its place in the order and joins the previous group instead. Gives 0, with nothing changed, for
// the first element of the bar or when the item swap is refused.
int MoveElementUp(CVarnelMenuProperties* element)
{
    CNeighbours around;
    if (!FindNeighbours(element, &around) || !around.previous)
        return 0;
    CVarnelMenuProperties* p = around.previous;
    CVarnelMenuProperties* pp = around.previous2;
    CVarnelMenuProperties* n = around.next;
    CMoveNote note = {SectionOf(element), NULL};
    if (!StartsGroup(element)) {
        if (IsItem(element) && IsItem(p)) {
            if (!SwapItems(AsItem(p), AsItem(element), &note))
                return 0;
        } else if (!IsItem(element) && !IsItem(p)) {
            SwapElementsUp(element, p);
            // The group start stays at its place in the order: if p began the group, element
            // begins it now.
            SwapStartOfGroup(element, p);
        } else if (!IsItem(element)) {
            const int ve = StartsGroup(element), vp = StartsGroup(p);
            // With no item of the same group behind, p gets a section of its own: [A P] E becomes
            // [A] E [P]. Otherwise p joins the next item's section: [A P] E [N] becomes [A] E [P
            // N].
            if (!IsItem(n) || StartsGroup(n)) {
                SplitSectionAtItem(AsItem(p));
                SwapElementsUp(element, p);
            } else {
                // The item that crosses leaves its own section.
                note.oldSection = SectionOf(p);
                if (MoveItemToNextSection(AsItem(p), n))
                    note.newSection = SectionOf(n);
            }
            // Here ve is 0, so p stops being a group start and element takes over the start that p
            // may have had.
            SetGroupFlag(p, ve);
            SetGroupFlag(element, vp);
        } else {
            // If p begins the group, pp belongs to another group and must not receive the item: p
            // [E R] becomes [E] p [R]. Otherwise the item joins pp's section: [PP] p [E R] becomes
            // [PP E] p [R].
            if (!IsItem(pp) || StartsGroup(p)) {
                SplitSectionAtItem(AsItem(element));
                SwapElementsUp(element, p);
                SwapStartOfGroup(element, p);
            } else if (MoveItemToPreviousSection(AsItem(element), pp)) {
                note.newSection = SectionOf(pp);
            }
        }
    } else {
        // Joining the previous group: what followed in this group starts a group of its own.
        if (n && !StartsGroup(n)) {
            // If n is an item in the same section, this splits it off: [E N] becomes [E] [N].
            SetGroupFlag(n, 1);
            // Must come before the element takes over p's settings, or the remaining group would
            // get those instead of its own.
            CopySectionSettingsTo(element, n);
        }
        CopySectionSettingsTo(p, element);
        SetGroupFlag(element, 0);
        // Two items end up sharing p's section; in other combinations the element keeps its own
        // section within p's group.
        if (IsItem(element) && IsItem(p) && MoveItemToPreviousSection(AsItem(element), p))
            note.newSection = SectionOf(p);
    }
    FinishMove(around.bar, element, note);
    return 1;
}

// The mirror of MoveElementUp, except that the test is on the next element: if that starts a
// group, this element is the last of its own and joins the next group without changing its place
// in the order.
int MoveElementDown(CVarnelMenuProperties* element)
{
    CNeighbours around;
    if (!FindNeighbours(element, &around) || !around.next)
        return 0;
    CVarnelMenuProperties* n = around.next;
    CVarnelMenuProperties* nn = around.next2;
    CVarnelMenuProperties* p = around.previous;
    CMoveNote note = {SectionOf(element), NULL};
    if (!StartsGroup(n)) {
        const int ve = StartsGroup(element), vn = StartsGroup(n);
        if (IsItem(element) && IsItem(n)) {
            if (!SwapItems(AsItem(element), AsItem(n), &note))
                return 0;
        } else if (!IsItem(element) && !IsItem(n)) {
            SwapElementsDown(element, n);
            SwapStartOfGroup(element, n);
        } else if (IsItem(element)) {
            // Past a section into the next item's section only inside the group; at the group's
            // end the item keeps a section of its own.
            if (!IsItem(nn) || StartsGroup(nn)) {
                // The item is the last of its section here, so the split isolates it: [A E] n
                // becomes [A] [E] n, then [A] n [E].
                SplitSectionAtItem(AsItem(element));
                SwapElementsDown(element, n);
            } else if (MoveItemToNextSection(AsItem(element), nn)) {
                note.newSection = SectionOf(nn);
            }
            SetGroupFlag(element, vn);
            // If the element began the group, n is now in front and takes over the start.
            SetGroupFlag(n, ve);
        } else {
            // Without an item of the same group in front, n gets its own section: E [N R] becomes
            // [N] E [R]. Otherwise n joins p's section: [P] E [N R] becomes [P N] E [R].
            if (!IsItem(p) || StartsGroup(element)) {
                SplitSectionAtItem(AsItem(n));
                SwapElementsDown(element, n);
            } else {
                note.oldSection = SectionOf(n);
                if (MoveItemToPreviousSection(AsItem(n), p))
                    note.newSection = SectionOf(p);
            }
            SetGroupFlag(element, vn);
            SetGroupFlag(n, ve);
        }
    } else {
        // Comes first because it splits the element off from items before it in its section;
        // copying n's settings earlier would change those items too.
        SetGroupFlag(element, 1);
        CopySectionSettingsTo(n, element);
        // With its start cleared, n's group now begins at the element, which keeps a section of
        // its own.
        SetGroupFlag(n, 0);
    }
    FinishMove(around.bar, element, note);
    return 1;
}

namespace {

// Moves the element's group up or down past its neighbour group; 0 when there is none.
int MoveGroup(CVarnelMenuProperties* element, int bUp)
{
    CVarnelMenuObject* bar = element ? element->Common_GetBar() : NULL;
    // Without a bar the list is NULL and the index -1, so the function falls through to returning
    // 0.
    ElementList* list = BuildElementList(bar, NULL);
    const int index = IndexOfElement(list, element);
    int moved = 0;
    if (index >= 0) {
        const int start = GroupStartAt(list, index);
        const int end = GroupEndAfter(list, start);
        CVarnelMenuSection* head = SectionOf(list->elements[start]);
        if (bUp && start > 0) {
            CVarnelMenuSection* previousFirst = SectionOf(list->elements[GroupStartAt(list, start - 1)]);
            // For groups S0 S1 | S2 | S3, moving S3 up finds S2 and anchors at S1, giving S0 S1 S3
            // S2. Moving S2 up finds S0, which has no section before it, so the group goes to the
            // front.
            CVarnelMenuSection* anchor = bar->GetPreviousSection(previousFirst);
            MoveGroupSections(list, start, end, anchor ? anchor : (CVarnelMenuSection*)-1, head, previousFirst);
            moved = 1;
        } else if (!bUp && end < list->count) {
            // The anchor is the last section of the next group: moving S0 S1 down in S0 S1 | S2 |
            // S3 anchors at S2 and gives S2 S0 S1 S3.
            CVarnelMenuSection* anchor = SectionOf(list->elements[GroupEndAfter(list, end) - 1]);
            MoveGroupSections(list, start, end, anchor, head, SectionOf(list->elements[end]));
            moved = 1;
        }
    }
    FreeElementList(list);
    if (moved) {
        bar->RecalcRects(0, 1);
        bar->RecalcRects(1, 1);
    }
    return moved;
}

} // namespace

int MoveGroupUp(CVarnelMenuProperties* element) { return MoveGroup(element, 1); }
int MoveGroupDown(CVarnelMenuProperties* element) { return MoveGroup(element, 0); }

// An item must be the first of the first section; a section only has to be the first one. An empty
// bar gives 0.
int IsFirstElementOfBar(CVarnelMenuProperties* element)
{
    CVarnelMenuObject* bar = element ? element->Common_GetBar() : NULL;
    if (!bar || !bar->Sections[0])
        return 0;
    if (!IsItem(element))
        return element == static_cast<CVarnelMenuProperties*>(bar->Sections[0]);
    CVarnelMenuItem* item = AsItem(element);
    return item->Section == bar->Sections[0] && bar->Sections[0]->GetIndex(item) == 0;
}

// Starting a group at a later item splits its section there; clearing the start of a section's
// first item joins the section to the previous item's. The section pointer of the item may
// therefore differ afterwards, and its old section may be gone.
void SetItemStartOfGroup(CVarnelMenuItem* item, int bStart, int bUpdate)
{
    if (!item)
        return;
    // Reduced to 0 or 1 for the comparison with the current state below.
    bStart = bStart ? 1 : 0;
    // The bar's first element has to start a group, so a request to clear it is turned into
    // setting it.
    if (IsFirstElementOfBar(item))
        bStart = 1;
    if (item->Common_GetStartOfGroup() == bStart)
        return;
    CVarnelMenuSection* section = item->Section;
    CVarnelMenuObject* bar = item->Bar;
    const int index = section ? section->GetIndex(item) : -1;
    if (index != 0) {
        if (bStart && section && index > 0) {
            if (CVarnelMenuSection* fresh = NewSectionBehind(section)) {
                fresh->Properties.StartOfGroup = 1;
                // [A B C] started at B becomes [A] [B C], with the group start on the new section.
                MoveItemsFrom(section, index, fresh);
            }
        }
    } else {
        section->Properties.StartOfGroup = bStart;
        if (!bStart && bar) {
            ElementList* list = BuildElementList(bar, NULL);
            // NULL when the previous element is a section: then only the flag is cleared and the
            // sections stay apart.
            CVarnelMenuItem* previous = AsItem(GetPreviousElement(list, item));
            FreeElementList(list);
            CVarnelMenuSection* into = previous ? previous->Section : NULL;
            if (into && into != section) {
                // [A] [B C] cleared at B becomes [A B C].
                MoveItemsFrom(section, 0, into);
                // The receiving section takes over the width only if it has none; this must be
                // read before the emptied section is removed.
                if (into->Properties.LastWidth == -1)
                    into->Properties.LastWidth = section->Properties.LastWidth;
                // If the receiving section filled up, some items are still here and the section
                // has to stay.
                if (section->GetNumOfItems() == 0)
                    bar->RemoveSection(section, 1);
            }
        }
    }
    // Callers in the middle of a larger move pass 0 and lay the bar out themselves when done.
    if (bUpdate && bar) {
        bar->SetModifiedSilent();
        bar->RecalcRects(1, 1);
        bar->UpdatePos();
    }
    RedrawElementLists(item);
}
