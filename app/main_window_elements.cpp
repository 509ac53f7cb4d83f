// Removing items and sections and releasing bars once the handling that asked for it is over.
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "bar/menu_item.h"
#include "bar/menu_object.h"
#include "bar/menu_section.h"

namespace {

void RelayoutBar(CVarnelMenuObject* bar)
{
    bar->SetModified();
    bar->RecalcRects(0, 1);
    bar->UpdatePos();
    bar->RecalcRects(1, 1);
}

bool HasNoItems(CVarnelMenuSection* section)
{
    return !section->Items[0];
}

} // namespace

void RemoveItemNow(CVarnelMenuItem* item)
{
    CVarnelMenuObject* bar = item ? item->Bar : NULL;
    CVarnelMenuSection* section = item ? item->Section : NULL;
    if (!bar || !section)
        return;
    RemoveThemeTreeNodeOf(item);
    section->RemoveItem(item, 1);
    if (HasNoItems(section))
        bar->RemoveSection(section, 1);
    RelayoutBar(bar);
    RefillEditorElementLists();
}

void RemoveSectionNow(CVarnelMenuSection* section)
{
    if (!section)
        return;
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
    RemoveThemeTreeNodeOf(bar);
    bar->Release();
}
