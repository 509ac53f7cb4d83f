// The section's part of the bar's context menu and the section commands it offers.
#include "bar/section/menu_section.h"

#include <cstring>

#include "app/app_services.h"
#include "bar/bar_menu_titles.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/section_input_seams.h"
#include "editor/editor_services.h"
#include "skin/skin_data.h"
#include "themes/theme_services.h"

namespace {

const char* const HIDE_QUESTION =
    "Are you sure you want to hide this section?\n\nNote that once a section is hidden you must open up the "
    "configuration dialog and edit this section's properties to re-show it.";
const char* const HIDE_CAPTION = "Velmora - Hide Section";
const char* const REMOVE_QUESTION =
    "Are you sure you want to remove this section?\n\nRemember that if you remove this section and later decide "
    "you want it back,\nyou will likely have to reconfigure it to get your settings back.";
const char* const REMOVE_CAPTION = "Velmora - Remove Section";

// Sends each open property page of the section command 1 (IDOK) with -1 as its parameter and waits
// until the page has handled it. PageWindows may hold NULL or the handle of a window already
// destroyed, so both are tested first. The array itself is not cleared here.
void ClosePropertyPages(CVarnelMenuSection* section)
{
    for (HWND& page : section->PageWindows) {
        if (page && IsWindow(page))
            SendMessageA(page, WM_COMMAND, 1, (LPARAM)-1);
    }
}

// The new combine flag goes to the neighbours on both sides that share the section's style.
void SpreadCombineSkin(CVarnelMenuSection* self)
{
    CVarnelMenuObject* bar = self->Bar;
    const int index = bar->GetSectionIndex(self);
    // A section that is not in its bar's list has no neighbours to update.
    if (index < 0)
        return;
    const int style = self->Properties.iSectionSkin;
    const int value = self->Properties.bCombineSkin;
    // One walk goes left and one right, each ending at the first section with another style. With
    // styles 2, 1, 1, 1, 3 and this section at index 2, the sections at 1 and 3 take the flag,
    // while 0 and 4 keep theirs.
    for (int step = -1; step <= 1; step += 2) {
        for (int i = index + step; i >= 0 && i < MAX_BAR_SECTIONS && bar->Sections[i]; i += step) {
            CVarnelMenuSection* other = bar->Sections[i];
            if (other->Properties.iSectionSkin != style)
                break;
            other->Properties.bCombineSkin = value;
            ClosePropertyPages(other);
        }
    }
}

}  // namespace

HMENU CVarnelMenuSection::InitContextMenu(HMENU menu)
{
    // The base section has no entries of its own but its title; a kind adds its entries here.
    BuildSectionMenuTitle(Title, 1);
    // The entry goes in after the title has been built from Title; UnInitContextMenu resets that
    // title with NULL.
    InsertMenuTitleEntry(menu, MENU_TITLE_SECTION_COMMAND);
    InitCustomContextMenu(menu, NULL);
    return NULL;
}

void CVarnelMenuSection::UnInitContextMenu()
{
    // The kind's cleanup receives the submenu while its handle is still valid, so this must come
    // before DestroyMenu.
    UnInitCustomContextMenu(NULL, ContextSubmenu);
    BuildSectionMenuTitle(NULL, 1);
    if (Bar)
        Bar->UnInitContextMenu();
    if (ContextSubmenu)
        DestroyMenu(ContextSubmenu);
    // Clearing the handle keeps a second call from destroying the same menu again.
    ContextSubmenu = NULL;
}

namespace {

// A marker, not a setting: it must differ from every value the table stores, which are -1, 0 and
// 1.
const int TOGGLE = -1000;

// The commands that set one field of the section's settings (or turn it over).
struct SettingCommand {
    int command;
    int SECTIONPROPERTIES::*field;
    int value;
};
const SettingCommand SETTING_COMMANDS[] = {
    {40092, &SECTIONPROPERTIES::UseTightItemWidthBuffer, TOGGLE},
    {40094, &SECTIONPROPERTIES::bResizable, TOGGLE},
    {40095, &SECTIONPROPERTIES::MinItems, -1},
    {40096, &SECTIONPROPERTIES::MinItems, 1},
    {40097, &SECTIONPROPERTIES::UseDownArrow, 1},
    {40098, &SECTIONPROPERTIES::UseDownArrow, 0},
    {40100, &SECTIONPROPERTIES::EqualWidths, 0},
    {40101, &SECTIONPROPERTIES::EqualWidths, 1},
    {40102, &SECTIONPROPERTIES::AllowMultipleRowsCols, TOGGLE},
    {40103, &SECTIONPROPERTIES::CenterItems, TOGGLE},
    {40104, &SECTIONPROPERTIES::MaxmizeItems2, TOGGLE},
    {40122, &SECTIONPROPERTIES::AlwaysShowPopupArrows, TOGGLE},
};

}  // namespace

// Returns 1 when the command belongs to a setting, which makes DoContextMenuCommand mark the bar
// modified and lay it out again. On 0 the command passes on to the section kind.
int CVarnelMenuSection::DoSettingCommand(int command)
{
    SECTIONPROPERTIES& p = Properties;
    for (const SettingCommand& entry : SETTING_COMMANDS) {
        if (entry.command != command)
            continue;
        int& field = p.*entry.field;
        // Turning over gives 0 for any nonzero value and 1 for 0.
        field = entry.value == TOGGLE ? !field : entry.value;
        return 1;
    }
    switch (command) {
    case 40091:
        p.bCombineSkin = !p.bCombineSkin;
        // The flag must be turned over first, because the neighbours receive the value it has now.
        SpreadCombineSkin(this);
        return 1;
    case 40107:
    case 40108:
    case 40109:
    case 40110:
        // The four commands give styles 0 to 3: 40109 gives 2.
        p.iSectionSkin = command - 40107;
        // Each item takes its state again so that it draws with the new style.
        StyleRefresh = 1;
        for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
            Items[i]->SetState((unsigned)Items[i]->State, 0);
        StyleRefresh = 0;
        return 1;
    case 40111:
    case 40112:
    case 40113:
    case 40114:
        // Gives 16, 32, 48 or 64: 40113 is 3 past 40110, so 48.
        p.DefaultIconSize = 16 * (command - 40110);
        UpdateSectionItemDefs();
        return 1;
    case 40115: {
        // A result of 0 or less keeps the old size, yet the command still counts as handled.
        const int size = ChooseCustomIconSize(Bar->Window, p.DefaultIconSize);
        if (size > 0) {
            p.DefaultIconSize = size;
            UpdateSectionItemDefs();
        }
        return 1;
    }
    case 40116:
    case 40117:
    case 40118:
        // 40116 shows text only, 40117 both and 40118 icons only, so no command turns both off.
        p.ShowIconsByDef = command == 40116 ? 0 : 1;
        p.ShowTextByDef = command == 40118 ? 0 : 1;
        UpdateSectionItemDefs();
        return 1;
    }
    return 0;
}

int CVarnelMenuSection::DoContextMenuCommand(int command)
{
    if (!Bar)
        return 0;
    CVarnelMenuObject* bar = Bar;
    switch (command) {
    case 0:
        return 1;
    case 40066:
        // Releasing the bar may delete this section: nothing of it is used afterwards.
        RemoveThemeTreeNodeOf(bar);
        bar->Release();
        RequestHiddenTaskbarUpdate();
        return 1;
    case 40071:
        ShowInThemeEditor(this, 0);
        return 1;
    case 40073:
    case 40093:
        if (bar->Skin && bar->Skin->Path[0])
            EditSkinInEditor(bar->Skin->Path);
        return 1;
    case 40099:
    case 40120:
        ShowInThemeEditor(this, 1);
        return 1;
    case 40119:
        if (g_SectionInputSeams.AskUser(bar->Window, HIDE_QUESTION, HIDE_CAPTION, MB_YESNO | MB_ICONQUESTION) == IDYES)
            SetHidden(1, 0);
        return 1;
    case 40121:
        // The request is posted, not sent, so this call does not wait for the owner to act on it.
        // Without an owner window nothing happens.
        if (g_SectionInputSeams.AskUser(bar->Window, REMOVE_QUESTION, REMOVE_CAPTION, MB_YESNO | MB_ICONQUESTION) ==
                IDYES &&
            bar->Owner)
            PostMessageA(bar->Owner, RegisterWindowMessageA(BARSTR_REMOVESECTIONDELAY), (WPARAM)this, 0);
        return 1;
    case 40206:
        bar->HideFromCommand();
        return 1;
    }
    // A command left to the section kind returns its result directly, skipping the modified mark
    // and the layout below.
    if (!DoSettingCommand(command))
        return DoCustomContextMenuCommand(command);
    bar->SetModified();
    bar->RecalcRects(1, 1);
    bar->RecalcRects(1, 1);
    return 1;
}
