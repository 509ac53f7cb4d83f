// What a drop of an item, a section or a new element changes: the element goes to the drop
// place, the editor's tree follows, and the bars involved are laid out again.
#include "bar/drag_drop_object.h"

#include "bar/bar_list.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "kinds/item_kinds.h"

namespace {

// The insertion point, or the end when that item left the section meanwhile.
CVarnelMenuItem* InsertAfterIfLive(CVarnelMenuSection* section, CVarnelMenuItem* insertAfter)
{
    if (!insertAfter || insertAfter == (CVarnelMenuItem*)-1 || section->GetIndex(insertAfter) >= 0)
        return insertAfter;
    return NULL;
}

// Where a section dropped at the end of a bar, or onto its spacer, goes: before the spacer,
// which stays last.
CVarnelMenuSection* SectionPlaceBeforeSpacer(CVarnelMenuObject* bar, CVarnelMenuSection* after)
{
    if (after && !after->IsOfficialSpacer())
        return after;
    const int count = bar->GetSectionCount();
    if (count == 0 || !bar->Sections[count - 1]->IsOfficialSpacer())
        return after;
    return count >= 2 ? bar->Sections[count - 2] : (CVarnelMenuSection*)-1;
}

} // namespace

void CVarnelDragDropObject::UpdateBarsAfterDrop(CVarnelMenuObject* first, CVarnelMenuObject* second, int bModified)
{
    CVarnelMenuObject* bars[] = {first, second == first ? NULL : second};
    for (CVarnelMenuObject* bar : bars) {
        if (!bar || !IsLiveBar(bar))
            continue;
        if (bModified)
            bar->SetModified();
        bar->UpdatePos();
        bar->RecalcRects(1, 1);
        bar->RecalcRects(1, 1);
    }
}

void CVarnelDragDropObject::UpdateBarsAfterMove(CVarnelMenuObject* fromBar, CVarnelMenuObject* toBar)
{
    // Within one bar a single layout does; across bars each is laid out twice.
    if (fromBar != toBar) {
        UpdateBarsAfterDrop(fromBar, toBar, 1);
        return;
    }
    toBar->SetModified();
    toBar->UpdatePos();
    toBar->RecalcRects(1, 1);
}

void CVarnelDragDropObject::DropItem(const CDropPlace& place)
{
    CVarnelMenuSection* section = place.section;
    CVarnelMenuItem* insertAfter = place.insertAfter;
    CVarnelMenuItem* item = DragItem;
    if (!item || !IsLiveItem(item) || !section || !IsLiveSection(section) || insertAfter == item)
        return;
    if (insertAfter && insertAfter != (CVarnelMenuItem*)-1 && section->GetIndex(insertAfter) < 0)
        return;
    CVarnelMenuSection* from = item->Section;
    CVarnelMenuObject* fromBar = item->Bar;
    CVarnelMenuObject* toBar = section->Bar;
    if (!from || !toBar || (from != section && section->GetNumOfItems() >= MAX_SECTION_ITEMS))
        return;
    SuspendThemeEditorPages(1);
    ClearDropFeedback();
    RemoveThemeTreeItem(FindThemeTreeItem(item, 1, NULL));
    from->RemoveItem(item, 0);
    item->UpdateParents(toBar, section);
    section->InsertItem(insertAfter, item);
    SelectThemeTreeItem(InsertItemInThemeTree(item, NULL, 0), -1);
    SuspendThemeEditorPages(0);
    if (from == section) {
        section->OrderChanged = 1;
        // A folder's entries are its own: only their order changed, which the folder keeps.
        if (!section->GeneratedContent)
            toBar->SetModified();
        toBar->RecalcRects(1, 1);
    } else {
        UpdateBarsAfterMove(fromBar, toBar);
    }
}

void CVarnelDragDropObject::DropSection(const CDropPlace& place)
{
    CVarnelMenuSection* section = DragSection;
    CVarnelMenuObject* toBar = place.bar;
    if (!section || !IsLiveSection(section) || !toBar || !IsLiveBar(toBar) || place.section == section)
        return;
    if (place.section && !IsLiveSection(place.section))
        return;
    CVarnelMenuObject* fromBar = section->Bar;
    // A full bar cannot take it: the section stays where it is instead of being lost between bars.
    if (fromBar != toBar && toBar->GetSectionCount() >= MAX_BAR_SECTIONS)
        return;
    SuspendThemeEditorPages(1);
    ClearDropFeedback();
    RemoveThemeTreeItem(FindThemeTreeItem(section, 1, NULL));
    fromBar->RemoveSection(section, 0);
    section->UpdateParents(toBar);
    toBar->InsertSection(SectionPlaceBeforeSpacer(toBar, place.section), section);
    SelectThemeTreeItem(InsertSectionInThemeTree(section, NULL, 0), -1);
    SuspendThemeEditorPages(0);
    UpdateBarsAfterMove(fromBar, toBar);
}

void CVarnelDragDropObject::DropNewElement(const CDropPlace& place)
{
    CVarnelMenuObject* bar = place.bar;
    CVarnelMenuSection* section = place.section;
    if (!bar || !section || !IsLiveSection(section))
        return;
    // A full section takes nothing: the wizard is not asked for an item that cannot be placed.
    if (section->GetNumOfItems() >= MAX_SECTION_ITEMS)
        return;
    CVarnelMenuItem* item = NULL;
    const char* title = NULL;
    switch (NewElementType) {
    case NEW_ELEMENT_SEPARATOR:
        item = new CVarnelMenuItem_Popup(bar, section, -1, 1);
        item->Separator = 1;
        title = "-------------";
        break;
    case NEW_ELEMENT_ITEM:
        item = new CVarnelMenuItem_Popup(bar, section, -1, 1);
        title = "New Item";
        break;
    case NEW_ELEMENT_SHORTCUT: {
        CVarnelMenuItem_Shortcut* shortcut = new CVarnelMenuItem_Shortcut(bar, section, -1);
        // A new shortcut points nowhere until it is given a target.
        shortcut->ClearShortcutTarget();
        item = shortcut;
        title = "New Shortcut Item";
        break;
    }
    case NEW_ELEMENT_POPUP:
        item = new CVarnelMenuItem_Popup(bar, section, -1, 0);
        title = "New Popup Item";
        break;
    case NEW_ELEMENT_CLOCK:
        item = new CVarnelMenuItem_Clock(bar, section, -1);
        break;
    default:
        return;
    }
    if (title)
        item->SetItemTitle(title, 0);
    SuspendThemeEditorPages(1);
    ClearDropFeedback();
    // The wizard may run a dialog, whose messages can close the bar.
    if (!item->DoNewItemWizzard() || !IsLiveSection(section) ||
        !section->InsertItem(InsertAfterIfLive(section, place.insertAfter), item)) {
        delete item;
        SuspendThemeEditorPages(0);
        return;
    }
    // Its popup bar only once the item is kept: a cancelled wizard leaves no new bar behind.
    if (NewElementType == NEW_ELEMENT_POPUP)
        static_cast<CVarnelMenuItem_Popup*>(item)->CreateNewPopupBarUnlessShift();
    SelectThemeTreeItem(InsertItemInThemeTree(item, NULL, 0), 0);
    SuspendThemeEditorPages(0);
    UpdateBarsAfterDrop(bar, NULL, 1);
}
