// Removing items and sections and releasing bars once the handling that asked for it is over.
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "bar/bar_list.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"

namespace {

// Rectangles are computed on both sides of UpdatePos, with a different first argument each time,
// so the second pass works with what UpdatePos has changed.
void RelayoutBar(CVarnelMenuObject* bar)
{
    bar->SetModified();
    bar->RecalcRects(0, 1);
    bar->UpdatePos();
    bar->RecalcRects(1, 1);
}

// Looks at the first slot only, which relies on the section keeping its items packed from index 0.
bool HasNoItems(CVarnelMenuSection* section)
{
    return !section->Items[0];
}

} // namespace

void RemoveItemNow(CVarnelMenuItem* item)
{
    // Bar and section are read now because item is not to be touched after RemoveItem.
    CVarnelMenuObject* bar = item ? item->Bar : NULL;
    CVarnelMenuSection* section = item ? item->Section : NULL;
    if (!bar || !section)
        return;
    RemoveThemeTreeNodeOf(item);
    section->RemoveItem(item, 1);
    // A section does not outlive its last item: with one item, Items[0] is null after the removal
    // and the section goes too; with two, it stays.
    if (HasNoItems(section))
        bar->RemoveSection(section, 1);
    RelayoutBar(bar);
    RefillEditorElementLists();
}

void RemoveSectionNow(CVarnelMenuSection* section)
{
    if (!section)
        return;
    // Comes before the test for a bar, so the editor hears of the section even when it belongs to
    // none.
    TellEditorElementDeleted(section);
    CVarnelMenuObject* bar = section->Bar;
    if (!bar)
        return;
    RemoveThemeTreeNodeOf(section);
    bar->RemoveSection(section, 1);
    RelayoutBar(bar);
    RefillEditorElementLists();
}

void ReleaseClosedBar(CVarnelMenuObject* bar)
{
    if (!bar)
        return;
    // The tree node goes first, while the bar surely exists; Release may be the end of it.
    RemoveThemeTreeNodeOf(bar);
    bar->Release();
}

void SwapItemsNow(CVarnelMenuItem* oldItem, CVarnelMenuItem* newItem)
{
    CVarnelMenuObject* bar = oldItem ? oldItem->Bar : NULL;
    CVarnelMenuSection* section = oldItem ? oldItem->Section : NULL;
    if (!bar || !section || !newItem)
        return;
    // Paired with the call that passes 0 below; a return placed between the two would leave the
    // editor's pages suspended.
    SuspendThemeEditorPages(1);
    RemoveThemeTreeNodeOf(oldItem);
    bar->SetModified();
    newItem->Bar = bar;
    newItem->Section = section;
    oldItem->Copy(newItem, 1);
    // oldItem marks the place, so it is removed only after newItem is in. For a moment the section
    // holds both, and needs a free slot even though the count ends up unchanged.
    if (section->InsertItem(oldItem, newItem)) {
        section->RemoveItem(oldItem, 1);
    } else {
        delete newItem;
        newItem = NULL;
    }
    bar->RecalcRects(1, 1);
    SuspendThemeEditorPages(0);
    // newItem was set to NULL if it was deleted, which keeps the editor from showing a dead
    // object.
    if (newItem)
        ShowSwappedItemInEditor(newItem);
}

namespace {
// The state last acted on; it keeps repeated recounts from marking the theme modified again.
int SkinProductRunning = 0;
}

void RecountSkinProductBars(LPARAM starting)
{
    // An enumeration that answers 0 counts as a find. Only a change of state acts: from 0, a find
    // or a nonzero starting moves it to 1; from 1, it falls back to 0 only when nothing is found
    // and starting is 0.
    bool found = !EnumBarWindows(UsesVexilarSkinProc, 0);
    if (!starting && !found && SkinProductRunning) {
        SkinProductRunning = 0;
        MarkThemeModified();
        UpdateSkinImporter();
    } else if ((found || starting) && !SkinProductRunning) {
        SkinProductRunning = 1;
        MarkThemeModified();
        UpdateSkinImporter();
    }
}
