// The bar's section array, the section factory and the spacer and merging rule.
#include "bar/menu_object.h"

#include <cstring>

#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "kinds/section_kinds.h"
#include "support/safe_string.h"

// Keeps a bar's sections in a fixed array filled from the front, so the first NULL ends the list
// and walks stop there. AddSection builds a section from its type name and places it before the
// spacer, while the InsertSection and RemoveSection overloads shift the array to keep it free of
// gaps. CheckSpacerExistance tidies the list by dropping stray spacers and empty sections, merging
// neighbours and setting the spacer mark. It deletes sections on the way, so pointers and indexes
// taken before the call may be stale after it.
int CVarnelMenuObject::GetSectionCount()
{
    int count = 0;
    while (count < MAX_BAR_SECTIONS && Sections[count])
        count++;
    return count;
}

// Tries the remembered slot and its two neighbours before walking the array. The hint needs no
// reset when sections move, because the pointer in the slot is compared each time; a stale hint
// only costs the full walk. Returns -1 for NULL or a section that is not in this bar.
int CVarnelMenuObject::GetSectionIndex(CVarnelMenuSection* section)
{
    if (!section)
        return -1;
    // The slots are filled from the first without gaps, so a hit near the hint is the answer.
    for (int i = SectionIndexHint - 1; i <= SectionIndexHint + 1; i++) {
        if (i >= 0 && i < MAX_BAR_SECTIONS && Sections[i] == section) {
            SectionIndexHint = i;
            return i;
        }
    }
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
        if (Sections[i] == section) {
            SectionIndexHint = i;
            return i;
        }
    }
    return -1;
}

void CVarnelMenuObject::InsertSection(int index, CVarnelMenuSection* section)
{
    if (!section)
        return;
    const int count = GetSectionCount();
    // A full bar refuses the section; the caller still owns it.
    if (count >= MAX_BAR_SECTIONS)
        return;
    // Both -1 and an index past the end mean append: with 3 sections, index 7 becomes 3 and the
    // memmove moves nothing.
    if (index < 0 || index > count)
        index = count;
    memmove(&Sections[index + 1], &Sections[index], (count - index) * sizeof(Sections[0]));
    Sections[index] = section;
}

// The pointer value -1 asks for the front. NULL or a section not in the bar has no index, and the
// other overload then appends.
void CVarnelMenuObject::InsertSection(CVarnelMenuSection* after, CVarnelMenuSection* section)
{
    if (after == (CVarnelMenuSection*)-1) {
        InsertSection(0, section);
        return;
    }
    const int index = GetSectionIndex(after);
    InsertSection(index < 0 ? -1 : index + 1, section);
}

// Index -1 empties the whole bar. With bDelete 0 the section only leaves the array, and the caller
// must keep or delete it.
void CVarnelMenuObject::RemoveSection(int index, int bDelete)
{
    if (index == -1) {
        for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
            CVarnelMenuSection* section = Sections[i];
            // The slot is cleared before the delete, so code run by the destructor no longer finds
            // the dying section in the array.
            Sections[i] = NULL;
            if (bDelete)
                delete section;
        }
        memset(Sections, 0, sizeof(Sections));
        return;
    }
    if (index < 0 || index >= MAX_BAR_SECTIONS || !Sections[index])
        return;
    CVarnelMenuSection* section = Sections[index];
    memmove(&Sections[index], &Sections[index + 1], (MAX_BAR_SECTIONS - index - 1) * sizeof(Sections[0]));
    // The memmove leaves the last slot as it was, so without this a full bar would hold its last
    // section twice.
    Sections[MAX_BAR_SECTIONS - 1] = NULL;
    if (bDelete)
        delete section;
}

void CVarnelMenuObject::RemoveSection(CVarnelMenuSection* section, int bDelete)
{
    const int index = GetSectionIndex(section);
    if (index >= 0)
        RemoveSection(index, bDelete);
}

CVarnelMenuSection* CVarnelMenuObject::GetPreviousSection(CVarnelMenuSection* section)
{
    const int index = GetSectionIndex(section);
    return index > 0 ? Sections[index - 1] : NULL;
}

CVarnelMenuSection* CVarnelMenuObject::GetNextSection(CVarnelMenuSection* section)
{
    const int index = GetSectionIndex(section);
    // For the last section this returns the NULL behind it; the bound check covers a full array,
    // which has no such NULL.
    return (index >= 0 && index + 1 < MAX_BAR_SECTIONS) ? Sections[index + 1] : NULL;
}

CVarnelMenuSection* CVarnelMenuObject::HitTest(POINT pt)
{
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
        if (!Sections[i]->Properties.IsHidden && PtInRect(&Sections[i]->SectionRect, pt))
            return Sections[i];
    }
    return NULL;
}

CVarnelMenuItem* CVarnelMenuObject::HitTestItems(POINT pt)
{
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
        if (Sections[i]->Properties.IsHidden)
            continue;
        if (CVarnelMenuItem* item = Sections[i]->HitTestItems(pt))
            return item;
    }
    return NULL;
}

int CVarnelMenuObject::UpdateTooltips()
{
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->UpdateTooltips();
    return 1;
}

// Builds key names: n = 3 with the suffix Items gives Section3Items, and a NULL suffix gives
// Section3.
void CVarnelMenuObject::BuildSectionString(char* out, size_t outSize, int n, const char* suffix)
{
    if (!out)
        return;
    SafeFormat(out, outSize, "Section%i%s", n, suffix ? suffix : "");
}

// Has two modes. With bEnumTypes set, type is an output buffer that receives the name of type
// number index, and 0 means there is no such type to offer. Otherwise type is the input, index
// goes to the section's constructor, and the result is the slot used, or -1 for a full bar.
int CVarnelMenuObject::AddSection(char* type, int index, int bEnumTypes)
{
    if (bEnumTypes) {
        static const char* const names[] = {"Default", "Folder", "Taskbar", "System Tray", "Virtual Desktops"};
        if (!type || index < 0 || index > 4)
            return 0;
        if (index == 4) {
            // Loading is only a probe: the type is offered when the library can be loaded, and the
            // reference is dropped at once.
            HMODULE band = LoadLibraryA("Orrery.dll");
            if (!band)
                return 0;
            FreeLibrary(band);
        }
        // Callers pass a MAX_PATH buffer.
        SafeCopy(type, MAX_PATH, names[index]);
        return 1;
    }
    const int count = GetSectionCount();
    if (count >= MAX_BAR_SECTIONS)
        return -1;
    const int isSpacer = type && !lstrcmpiA(type, "Spacer");
    int slot = count;
    // A new section takes the slot of the first spacer and pushes it back: in [A, Spacer] the slot
    // is 1. A new spacer goes to the end.
    if (!isSpacer) {
        for (int i = 0; i < count; i++) {
            if (Sections[i]->IsOfficialSpacer()) {
                slot = i;
                break;
            }
        }
    }
    CVarnelMenuSection* section;
    if (type && !lstrcmpiA(type, "Replacable"))
        section = new CVarnelMenuSection_Replacable(this, index, 1, 0);
    else if (type && !lstrcmpiA(type, "Folder")) {
        section = new CVarnelMenuSection_Folder(this, index);
        if (!IniReader && !DisplayVertically)
            section->Properties.MinItems = 1;
    } else if (type && (!lstrcmpiA(type, "Systray") || !lstrcmpiA(type, "System Tray")))
        section = new CVarnelMenuSection_Systray(this, index);
    else if (type && !lstrcmpiA(type, "Taskbar")) {
        section = new CVarnelMenuSection_Taskbar(this, index);
        if (!IniReader) {
            section->Properties.AlwaysShowPopupArrows = 1;
            if (!DisplayVertically)
                section->Properties.MinItems = 1;
        }
    } else if (type && (!lstrcmpiA(type, "Orrery") || !lstrcmpiA(type, "Virtual Desktops")))
        section = new CVarnelMenuSection_VirtualDesktops(this, index);
    else if (isSpacer)
        section = new CVarnelMenuSection_Spacer(this, index);
    else
        section = new CVarnelMenuSection_Replacable(this, index, 1, 1);
    // Spares a section made without a type from the removal and merging steps of
    // CheckSpacerExistance.
    if (!type)
        section->KeepWhileEmpty = 1;
    InsertSection(slot, section);
    return slot;
}

namespace {

void MoveItemsToEnd(CVarnelMenuObject* bar, CVarnelMenuSection* from, CVarnelMenuSection* to)
{
    // Each pass takes slot 0 and relies on RemoveItem to move the rest up. Inserting comes before
    // removing, so a refused item is still in its old section.
    while (from->Items[0]) {
        CVarnelMenuItem* item = from->Items[0];
        // What does not fit stays where it is.
        if (!to->InsertItem(-1, item))
            break;
        from->RemoveItem(0, 0);
        item->UpdateParents(bar, to);
    }
}

}  // namespace

void CVarnelMenuObject::CheckSpacerExistance()
{
    // An internal bar is given no spacer; its last section carries the mark instead.
    if (IsInternalBar) {
        const int count = GetSectionCount();
        for (int i = 0; i < count; i++)
            Sections[i]->Properties.WasSpacerAfter = 0;
        if (count > 0)
            Sections[count - 1]->Properties.WasSpacerAfter = 1;
        return;
    }
    // 1. Only a spacer in the last slot survives.
    int survived = 0;
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i];) {
        if (Sections[i]->IsOfficialSpacer()) {
            const int followed = i + 1 < MAX_BAR_SECTIONS && Sections[i + 1];
            if (survived || followed) {
                // The index stays put, because the next section slides into this slot. [A, Spacer,
                // B, Spacer] becomes [A, B, Spacer].
                RemoveSection(i, 1);
                continue;
            }
            survived = 1;
        }
        i++;
    }
    // 2. Empty sections go unless they are to stay.
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i];) {
        CVarnelMenuSection* section = Sections[i];
        if (!section->IsOfficialSpacer() && section->ItemsAreElements && !section->KeepWhileEmpty &&
            section->GetNumOfItems() == 0) {
            RemoveSection(i, 1);
            i = 0;
            continue;
        }
        i++;
    }
    // 3. Neighbours of one group merge.
    for (int i = 0; i + 1 < MAX_BAR_SECTIONS && Sections[i] && Sections[i + 1];) {
        CVarnelMenuSection* first = Sections[i];
        CVarnelMenuSection* second = Sections[i + 1];
        // The second section is deleted after the move, so the item total is checked first; an
        // item that did not fit would be left in a deleted section. The restart lets a merged
        // section take the next one too: item counts 2, 3 and 1 become 5 and 1, then 6.
        if (!first->IsOfficialSpacer() && !second->IsOfficialSpacer() && first->ItemsAreElements &&
            second->ItemsAreElements && !first->KeepWhileEmpty && !second->KeepWhileEmpty &&
            !second->Common_GetStartOfGroup() &&
            first->GetNumOfItems() + second->GetNumOfItems() <= MAX_SECTION_ITEMS) {
            MoveItemsToEnd(this, second, first);
            RemoveSection(i + 1, 1);
            i = 0;
            continue;
        }
        i++;
    }
    // 4. Always one spacer, last.
    survived = 0;
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        survived |= Sections[i]->IsOfficialSpacer();
    if (!survived) {
        char spacer[] = "Spacer";
        AddSection(spacer, -1, 0);
    }
    // 5. Mark the section whose end the spacer follows.
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->Properties.WasSpacerAfter = 0;
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
        if (!Sections[i]->IsOfficialSpacer())
            continue;
        if (i == 0) {
            Sections[0]->Properties.WasSpacerAfter = 1;
            continue;
        }
        // The spacer is marked itself unless the nearest visible section before it has no fixed
        // size. In [A, B, C hidden, Spacer], C is passed over and B is marked. Slot 0 is not
        // looked at, so [A, Spacer] marks the spacer.
        CVarnelMenuSection* marked = Sections[i];
        for (int j = i - 1; j >= 1; j--) {
            if (!Sections[j]->Properties.IsHidden) {
                if (!Sections[j]->SizeFixed)
                    marked = Sections[j];
                break;
            }
        }
        marked->Properties.WasSpacerAfter = 1;
    }
}
