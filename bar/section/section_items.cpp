// The section's item array, its item factory, copying its settings and writing it to the bar
// file.
#include "bar/bar_messages.h"
#include "bar/section/menu_section.h"

#include <cstring>

#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "kinds/item_kinds.h"
#include "support/ini_text_writer.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

// Keeps the section's items in a fixed array packed from slot 0, where the first null ends the
// list. Counting, lookup, saving and tooltip updates stop at that null, so adding, inserting and
// removing must never leave a gap. AddItem creates an item by type name and appends it, while
// InsertItem and RemoveItem can move an existing item without creating or deleting it. Copy and
// Save deal with the settings, and only Save goes on to the items. SetHidden and SetEqualWidths
// change one flag, pass it on to the section's group and have the bar laid out again.
int CVarnelMenuSection::GetNumOfItems()
{
    int count = 0;
    while (count < MAX_SECTION_ITEMS && Items[count])
        count++;
    return count;
}

// Works in two modes. With bEnumOnly it creates nothing: it copies the type name at index into
// type and returns 1, or 0 past the end, so a caller can count up from 0 until it gets 0.
// Otherwise index goes to the new item's constructor and the result is the slot used, or -1 when
// the section is full. Slot 0 is a success, so test for a negative result.
int CVarnelMenuSection::AddItem(char* type, int index, int bEnumOnly)
{
    if (bEnumOnly) {
        static const char* const names[] = {"Default", "Shortcut", "Popup", "Clock", "SpecialMenu", "Widget"};
        if (!type || index < 0 || index > 5)
            return 0;
        // Callers pass a MAX_PATH buffer.
        SafeCopy(type, MAX_PATH, names[index]);
        return 1;
    }
    const int slot = GetNumOfItems();
    if (slot >= MAX_SECTION_ITEMS)
        return -1;
    // The defaults set further down are held back while the bar loads, so they cannot replace
    // settings that come from its file.
    const int loading = Bar && Bar->LoadingSections && Bar->IniReader;
    CVarnelMenuItem* item;
    // The comparison ignores case. A null type skips every test and, like an unknown name or
    // "Default", ends in the last branch: a Popup item built with 1 as its last argument, where
    // "Popup" itself passes 0. "Plugin" is accepted here although the enumeration does not list
    // it.
    if (type && !lstrcmpiA(type, "Shortcut"))
        item = new CVarnelMenuItem_Shortcut(Bar, this, index);
    else if (type && !lstrcmpiA(type, "Popup"))
        item = new CVarnelMenuItem_Popup(Bar, this, index, 0);
    else if (type && !lstrcmpiA(type, "Clock")) {
        item = new CVarnelMenuItem_Clock(Bar, this, index);
        if (!loading) {
            item->ShowIcon = 0;
            item->ShowText = 1;
        }
    } else if (type && !lstrcmpiA(type, "Widget"))
        item = new CVarnelMenuItem_Widget(Bar, this, index);
    else if (type && !lstrcmpiA(type, "SpecialMenu"))
        item = new CVarnelMenuItem_SpecialMenu(Bar, this, index);
    else if (type && !lstrcmpiA(type, "Plugin"))
        item = new CVarnelMenuItem_Plugin(Bar, this, index);
    else
        item = new CVarnelMenuItem_Popup(Bar, this, index, 1);
    Items[slot] = item;
    if (!loading && slot == 0)
        item->Common_SetStartOfGroup(1, 1);
    // Cleared by every successful add, while loading too; InsertItem leaves it alone.
    KeepWhileEmpty = 0;
    return slot;
}

// An index of -1 empties the whole section. Without bDelete the items are only unlinked and the
// caller has to keep track of them.
void CVarnelMenuSection::RemoveItem(int index, int bDelete)
{
    if (index == -1) {
        for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
            CVarnelMenuItem* item = Items[i];
            // Slot 0 is cleared before the first delete, so the section counts as empty while the
            // destructors run and a walk over Items meets no deleted item.
            Items[i] = NULL;
            if (bDelete)
                delete item;
        }
        memset(Items, 0, sizeof(Items));
        return;
    }
    if (index < 0 || index >= MAX_SECTION_ITEMS || !Items[index])
        return;
    CVarnelMenuItem* item = Items[index];
    // Closes the gap: removing index 1 from A, B, C leaves A, C. The last slot is cleared
    // separately because the shift does not overwrite it. The item is out of the array before it
    // is deleted.
    memmove(&Items[index], &Items[index + 1], (MAX_SECTION_ITEMS - index - 1) * sizeof(Items[0]));
    Items[MAX_SECTION_ITEMS - 1] = NULL;
    if (bDelete)
        delete item;
}

void CVarnelMenuSection::RemoveItem(CVarnelMenuItem* item, int bDelete)
{
    const int index = GetIndex(item);
    // The test matters: GetIndex answers -1 for a stranger, and the other overload would take -1
    // as "remove everything".
    if (index >= 0)
        RemoveItem(index, bDelete);
}

// Stores the pointer only; nothing in the item itself is changed here.
int CVarnelMenuSection::InsertItem(int index, CVarnelMenuItem* item)
{
    if (!item)
        return 0;
    const int count = GetNumOfItems();
    // A full section refuses the item; the caller still owns it.
    if (count >= MAX_SECTION_ITEMS)
        return 0;
    if (index < 0 || index > count)
        index = count;
    // With 3 items and index 1, two pointers move up to slots 2 and 3. The check for a full
    // section guarantees the extra slot.
    memmove(&Items[index + 1], &Items[index], (count - index) * sizeof(Items[0]));
    Items[index] = item;
    return 1;
}

int CVarnelMenuSection::InsertItem(CVarnelMenuItem* after, CVarnelMenuItem* item)
{
    // The pointer value -1 means "at the front". A null or unknown predecessor appends, since the
    // index overload turns -1 into the end of the list.
    if (after == (CVarnelMenuItem*)-1)
        return InsertItem(0, item);
    const int index = after ? GetIndex(after) : -1;
    return InsertItem(index < 0 ? -1 : index + 1, item);
}

int CVarnelMenuSection::GetIndex(CVarnelMenuItem* item)
{
    if (!item)
        return -1;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        if (Items[i] == item)
            return i;
    }
    return -1;
}

CVarnelMenuItem* CVarnelMenuSection::GetPreviousItem(CVarnelMenuItem* item)
{
    const int index = GetIndex(item);
    return index > 0 ? Items[index - 1] : NULL;
}

CVarnelMenuItem* CVarnelMenuSection::GetNextItem(CVarnelMenuItem* item)
{
    const int index = GetIndex(item);
    // Behind the last item the slot is null anyway; the bound is for a full array, which has no
    // closing null.
    return (index >= 0 && index + 1 < MAX_SECTION_ITEMS) ? Items[index + 1] : NULL;
}

// Replaces the item behind slot and deletes the old one, so other pointers to it are dead after a
// result of 1. On 0 nothing has changed and newItem is still the caller's.
int CVarnelMenuSection::TransformItem(CVarnelMenuItem** slot, CVarnelMenuItem* newItem)
{
    if (!slot || !*slot || !newItem)
        return 0;
    CVarnelMenuItem* old = *slot;
    // Copy needs the old item alive, and slot is repointed before the delete so it never holds a
    // deleted item.
    old->Copy(newItem, 0);
    *slot = newItem;
    delete old;
    return 1;
}

int CVarnelMenuSection::UpdateTooltips()
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->UpdateTooltips(0);
    return 1;
}

// Copies the title and settings but no items. MinItems, MaxItems, LastWidth, WasSpacerAfter,
// StartOfGroup and FullyShowing keep the target's values.
void CVarnelMenuSection::Copy(CVarnelMenuSection* target)
{
    if (!target || target == this)
        return;
    SafeCopy(target->Title, Title);
    SECTIONPROPERTIES& to = target->Properties;
    to.Title.Visible = Properties.Title.Visible;
    to.UseSectionSkinning = Properties.UseSectionSkinning;
    to.iSectionSkin = Properties.iSectionSkin;
    to.bCombineSkin = Properties.bCombineSkin;
    to.UseTightItemWidthBuffer = Properties.UseTightItemWidthBuffer;
    to.MaxmizeItems2 = Properties.MaxmizeItems2;
    to.CenterItems = Properties.CenterItems;
    to.AlwaysShowPopupArrows = Properties.AlwaysShowPopupArrows;
    to.UseDownArrow = Properties.UseDownArrow;
    to.ShowUnneededArrows = Properties.ShowUnneededArrows;
    to.bAllowShowingOfLeftGrayedArrow = Properties.bAllowShowingOfLeftGrayedArrow;
    to.bResizable = Properties.bResizable;
    to.MinItemWidth = Properties.MinItemWidth;
    to.MaxItemWidth = Properties.MaxItemWidth;
    to.EqualWidths = Properties.EqualWidths;
    to.AllowMultipleRowsCols = Properties.AllowMultipleRowsCols;
    to.SwapVertArrowStyle = Properties.SwapVertArrowStyle;
    to.SwapHorzArrowStyle = Properties.SwapHorzArrowStyle;
    to.IsHidden = Properties.IsHidden;
    // ProcessUserMessage marks the bar modified when IsHidden differs from IsHiddenAtLoad at theme
    // closing; setting both alike keeps a copy from counting as such a change.
    target->IsHiddenAtLoad = Properties.IsHidden;
    to.ShowIconsByDef = Properties.ShowIconsByDef;
    to.ShowTextByDef = Properties.ShowTextByDef;
    to.DefaultIconSize = Properties.DefaultIconSize;
    to.ForceValid = Properties.ForceValid;
}

int CVarnelMenuSection::Save(int n)
{
    if (!Bar)
        return 0;
    Index = n;
    BuildString(IniSectionName, sizeof(IniSectionName), NULL);
    const char* file = Bar->BarPath;
    const char* name = IniSectionName;
    // A save writes each of these keys once: they take the writer's path without a lookup.
    const CIniNewKeys keys(name, file);
    keys.Write("Title", Title);
    keys.Write("Properties.Type", NULL);
    // A key is written only when its write field is nonzero: an icon size of 16 is left out and 24
    // is written, and LastWidth is written from 0 upwards.
    struct Entry {
        CIniKeyName key;
        int value;
        int write;
    };
    const Entry entries[] = {
        {IniKey("Properties.Title.Visible"), Properties.Title.Visible, 1},
        {IniKey("Properties.UseSectionSkinning"), Properties.UseSectionSkinning, 1},
        {IniKey("Properties.iSectionSkin"), Properties.iSectionSkin, 1},
        {IniKey("Properties.bCombineSkin"), Properties.bCombineSkin, 1},
        {IniKey("Properties.UseTightItemWidthBuffer"), Properties.UseTightItemWidthBuffer, 1},
        {IniKey("Properties.MaxmizeItems2"), Properties.MaxmizeItems2, 1},
        {IniKey("Properties.CenterItems"), Properties.CenterItems, 1},
        {IniKey("Properties.AlwaysShowPopupArrows"), Properties.AlwaysShowPopupArrows, Properties.AlwaysShowPopupArrows != 0},
        {IniKey("Properties.UseDownArrow"), Properties.UseDownArrow, 1},
        {IniKey("Properties.ShowUnneededArrows"), Properties.ShowUnneededArrows, 1},
        {IniKey("Properties.bAllowShowingOfLeftGrayedArrow"), Properties.bAllowShowingOfLeftGrayedArrow, 1},
        {IniKey("Properties.bResizable"), Properties.bResizable, 1},
        {IniKey("Properties.MinItems"), Properties.MinItems, 1},
        {IniKey("Properties.MaxItems"), Properties.MaxItems, 1},
        {IniKey("Properties.SpacerAfter"), Properties.WasSpacerAfter, 1},
        {IniKey("Properties.MinItemWidth"), Properties.MinItemWidth, 1},
        {IniKey("Properties.MaxItemWidth"), Properties.MaxItemWidth, 1},
        {IniKey("Properties.EqualWidths"), Properties.EqualWidths, 1},
        {IniKey("Properties.AllowMultipleRowsCols"), Properties.AllowMultipleRowsCols, 1},
        {IniKey("Properties.LastWidth"), Properties.LastWidth, Properties.LastWidth >= 0},
        {IniKey("Properties.WasSpacerAfter"), Properties.WasSpacerAfter, Properties.WasSpacerAfter != 0},
        {IniKey("Properties.SwapVertArrowStyle"), Properties.SwapVertArrowStyle, 1},
        {IniKey("Properties.SwapHorzArrowStyle"), Properties.SwapHorzArrowStyle, 1},
        {IniKey("Properties.IsHidden"), Properties.IsHidden, Properties.IsHidden != 0},
        {IniKey("Properties.ShowIconsByDef"), Properties.ShowIconsByDef, 1},
        {IniKey("Properties.ShowTextByDef"), Properties.ShowTextByDef, 1},
        {IniKey("Properties.DefaultIconSize"), Properties.DefaultIconSize, Properties.DefaultIconSize != 16},
        {IniKey("Properties.StartOfGroup"), Properties.StartOfGroup, 1},
        {IniKey("Properties.FullyShowing"), Properties.FullyShowing, 1},
        {IniKey("Properties.ForceValid"), 1, 1},
    };
    for (const Entry& entry : entries) {
        if (entry.write)
            keys.WriteInt(entry.key, entry.value);
    }
    // SaveExternal is called even when NoItemSave is set, because it stands first. Items are
    // numbered from 1, so Items[0] saves as 1.
    if (!SaveExternal() && !NoItemSave) {
        for (int m = 1; m <= MAX_SECTION_ITEMS && Items[m - 1]; m++)
            Items[m - 1]->Save(m);
    }
    return 1;
}

namespace {

// Applies a setting to the other sections of this section's group (from the group's start to the
// next start) and lays the bar out again.
template <typename Apply> void ApplyToGroupAndRelayout(CVarnelMenuSection* self, Apply apply)
{
    CVarnelMenuObject* bar = self->Bar;
    // With group starts at 0 and 3 and self at 4, first becomes 3, and the walk then covers 3 and
    // 5 onwards up to the next start. An index of -1 skips both loops and leaves just the layout.
    int first = bar->GetSectionIndex(self);
    while (first > 0 && !bar->Sections[first]->Common_GetStartOfGroup())
        first--;
    for (int i = first; i >= 0 && i < MAX_BAR_SECTIONS && bar->Sections[i]; i++) {
        if (i > first && bar->Sections[i]->Common_GetStartOfGroup())
            break;
        if (bar->Sections[i] != self)
            apply(bar->Sections[i]);
    }
    bar->UpdatePos();
    bar->RecalcRects(0, 1);
    bar->RecalcRects(1, 1);
    bar->UpdatePos();
}

} // namespace

int CVarnelMenuSection::SetHidden(int bHidden, int bThisOnly)
{
    if (Properties.IsHidden == bHidden)
        return 0;
    Properties.IsHidden = bHidden;
    // Passing 1 for bThisOnly keeps the other sections from walking the group again, so the bar is
    // laid out once for the whole group.
    if (!bThisOnly && Bar)
        ApplyToGroupAndRelayout(this, [bHidden](CVarnelMenuSection* other) { other->SetHidden(bHidden, 1); });
    // Each section of the group sends this to its own items, with the section and its new state as
    // parameters.
    ProcessUserMessage(RegisterWindowMessageA(BARSTR_REMOVESECTIONDELAY), (WPARAM)this, Properties.IsHidden);
    return 1;
}

int CVarnelMenuSection::SetEqualWidths(int bEqual, int bThisOnly)
{
    if (Properties.EqualWidths == bEqual)
        return 0;
    Properties.EqualWidths = bEqual;
    if (!bEqual) {
        Properties.FullyShowing = 0;
        if (Items[0])
            SetRectEmpty(&Items[0]->ItemRect);
    }
    if (!bThisOnly && Bar)
        ApplyToGroupAndRelayout(this, [bEqual](CVarnelMenuSection* other) { other->SetEqualWidths(bEqual, 1); });
    return 1;
}
