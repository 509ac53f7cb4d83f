// The menu editor's commands: adding elements of each kind to the current bar, removing,
// configuring, duplicating, highlighting and moving them, renaming the bar, going to the menu
// that opens it, and closing the editor (which writes the theme).
#include "editor/menu_editor.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "bar/bar_list.h"
#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "kinds/shortcut_item.h"
#include "resources/menu_editor_ids.h"
#include "state/global_state.h"
#include "support/ini_section.h"
#include "support/safe_string.h"
#include "themes/theme_loader.h"

namespace {

int AskUser(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

// type is the kind name handed to AddItem. title is the first title of the new item; an empty one
// leaves whatever title the item gave itself.
struct CItemCommand {
    int command;
    const char* type;
    const char* title;
};
const CItemCommand ItemCommands[] = {
    {IDM_ADD_SHORTCUT, "Shortcut", "Shortcut"}, {IDM_ADD_FOLDER_MENU, "Shortcut", "Folder"},
    {IDM_ADD_POPUP, "Popup", "Popup"},          {IDM_ADD_COMMAND, "Default", "Command"},
    {IDM_ADD_CLOCK, "Clock", ""},               {IDM_ADD_WIDGET, "Widget", "Florimet Widget"},
    {IDM_ADD_PLUGIN, "Plugin", ""},             {IDM_ADD_SEPARATOR, "Default", "-------"},
};
// Indexed by the row selected in the Available list, so the order must match AvailableRows in
// menu_editor_lists.cpp. Row 5, for example, reads "Taskbar" there and gives IDM_ADD_TASKBAR here.
// EditorAddSelectedKind also tests row 2, the popup, by its number.
const int RowCommands[] = {IDM_ADD_SHORTCUT, IDM_ADD_FOLDER_MENU, IDM_ADD_POPUP, IDM_ADD_COMMAND,
                           IDM_ADD_CLOCK,    IDM_ADD_TASKBAR,     IDM_ADD_MFU_LIST, IDM_ADD_SYSTRAY,
                           IDM_ADD_WIDGET,   IDM_ADD_PLUGIN,      IDM_ADD_SEPARATOR};

// The title as it was when the title edit last gained the focus, and whether the text typed
// since then still waits to be checked and announced.
char RememberedTitle[BAR_TITLE_SIZE];
int TitlePending = 0;

HWND Editor() { return GetMenuEditorWindow(); }
HWND EditorControl(int id) { return Editor() ? GetDlgItem(Editor(), id) : NULL; }

// The stored pointer may outlast the item, so IsLiveItem is asked before the item is used. The
// result is NULL for no bar, no link or an item that is gone.
CVarnelMenuItem_Popup* LiveLinkedItem(CVarnelMenuObject* bar)
{
    CVarnelMenuItem* item = bar ? bar->LinkedPopupItem : NULL;
    return item && IsLiveItem(item) ? static_cast<CVarnelMenuItem_Popup*>(item) : NULL;
}

// The last section up to the first empty slot, the official spacer left out, when it lists its
// items; otherwise a new ordinary section at the end that stays while it has no items.
CVarnelMenuSection* SectionForNewItem(CVarnelMenuObject* bar)
{
    CVarnelMenuSection* last = NULL;
    // The walk stops at the first empty slot and keeps the latest section that is not the official
    // spacer. With sections A, spacer, B it ends on B; with A, spacer it ends on A.
    for (int i = 0; i < MAX_BAR_SECTIONS && bar->Sections[i]; i++) {
        if (!bar->Sections[i]->IsOfficialSpacer())
            last = bar->Sections[i];
    }
    if (last && last->ItemsAreElements)
        return last;
    const int slot = bar->AddSection(NULL, -1, 0);
    if (slot < 0 || slot >= MAX_BAR_SECTIONS || !bar->Sections[slot])
        return NULL;
    // The section has no items yet, and the caller adds one only after this returns. The flag
    // keeps the section on the bar until then.
    bar->Sections[slot]->KeepWhileEmpty = 1;
    return bar->Sections[slot];
}

// A section made through the ordinary factory from keys, as a bar file would give them.
CVarnelMenuSection* AddSectionFromKeys(CVarnelMenuObject* bar, const char* type, const char* keys)
{
    // The factory takes its settings from the bar's ini reader, so the keys go through a temporary
    // file and a reader of their own. A failure to make or open the file returns NULL before the
    // bar has been touched.
    char folder[MAX_PATH], temp[MAX_PATH];
    if (!GetTempPathA(sizeof(folder), folder) || !GetTempFileNameA(folder, "lvs", 0, temp))
        return NULL;
    FILE* file = fopen(temp, "wb");
    if (!file) {
        DeleteFileA(temp);
        return NULL;
    }
    fprintf(file, "[Section1]\r\nProperties.Type=%s\r\n%s", type, keys);
    fclose(file);
    // The bar's reader and both flags are borrowed for one AddSection call. They must be put back
    // before returning, because IniReader points at a local object that ends with this function.
    CIniSection* keptReader = bar->IniReader;
    const int keptLoading = bar->LoadingSections, keptLocked = bar->GeometryLocked;
    CIniSection reader(NULL);
    reader.Load(temp, "Section1");
    bar->IniReader = &reader;
    bar->LoadingSections = 1;
    bar->GeometryLocked = 1;
    char typeName[MAX_PATH];
    SafeCopy(typeName, type);
    const int slot = bar->AddSection(typeName, 1, 0);
    bar->IniReader = keptReader;
    bar->LoadingSections = keptLoading;
    bar->GeometryLocked = keptLocked;
    DeleteFileA(temp);
    // The slot is tested after the bar's state is restored and the file deleted, so a failed
    // AddSection leaves neither behind.
    if (slot < 0 || slot >= MAX_BAR_SECTIONS)
        return NULL;
    return bar->Sections[slot];
}

void RefillFolderSection(CVarnelMenuSection* section)
{
    // A registered message number is the same for the whole Windows session, so it is looked up
    // once. The message goes straight to the section's handler and passes through no window queue.
    static const UINT recentUpdated = RegisterWindowMessageA("Folder-RecentProgsUpdated");
    section->ProcessUserMessage(recentUpdated, 0, 0);
}

void SelectActiveRow(CVarnelMenuProperties* element, int bNotify)
{
    // The element must already have a row, so callers refill the list first. An element without a
    // row leaves the selection and the Inactive mark as they were.
    HWND active = EditorControl(IDC_ME_ACTIVE);
    const int row = IndexOfActiveElement(element);
    if (!active || row < 0)
        return;
    // The new selection is the Active list's own: a refill keeps only what is not "Inactive".
    RemovePropA(active, LV_INACTIVE_PROP);
    SendMessageA(active, LB_SETCURSEL, row, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE to the parent. The notification is posted by hand so
    // that the buttons follow the new selection.
    if (bNotify)
        PostMessageA(Editor(), WM_COMMAND, MAKEWPARAM(IDC_ME_ACTIVE, LBN_SELCHANGE), (LPARAM)active);
}

// The bar's title becomes text, on the theme tree, the bar list and the popup item that opens it.
void ApplyTitle(CVarnelMenuObject* bar, const char* text)
{
    bar->SetTitle(text);
    UpdateThemeTreeLabel(bar, text);
    RefreshEditorBarList();
    bar->SetModifiedSilent();
    // The popup item sits on another bar and shows this title. Its text changes too, and its bar
    // is laid out again because the width of the text may differ.
    if (CVarnelMenuItem_Popup* item = LiveLinkedItem(bar)) {
        item->SetItemTitle(text, 0);
        if (item->Bar) {
            item->Bar->RecalcRects(1, 1);
            item->Bar->SetModifiedSilent();
        }
    }
}

// Tells whether a bar other than this one carries the title. The bar's own title is blanked during
// the search so that it cannot match itself, then restored; nothing may return between those two
// steps.
int IsTitleOfAnotherBar(CVarnelMenuObject* bar, const char* title)
{
    char own[BAR_TITLE_SIZE];
    SafeCopy(own, bar->Title);
    bar->Title[0] = '\0';
    // The enumeration yields zero when the callback stops it early, which is taken as a match.
    const int taken = !EnumBarWindows(FindBarByTitleProc, (LPARAM)title);
    SafeCopy(bar->Title, own);
    return taken;
}

void ReadTitleEdit(CVarnelMenuObject* bar, char* text, size_t size)
{
    GetDlgItemTextA(Editor(), IDC_ME_TITLE, text, (int)size);
    // The comparison ignores case: "Main" against "MAIN" counts as equal and applies nothing. text
    // receives what the edit holds in either case, for the caller's own checks.
    if (lstrcmpiA(text, bar->Title))
        ApplyTitle(bar, text);
}

// Returns nonzero when something moved, which makes OnEditorUpDown refill the lists. The first
// element of a group stays where it is, so a move upward does not cross into the group above.
int MoveUp(CVarnelMenuProperties* element)
{
    if (element->Common_GetStartOfGroup())
        return 0;
    CVarnelMenuSection* section = element->Common_GetSection();
    CVarnelMenuObject* bar = element->Common_GetBar();
    if (!section || !bar)
        return 0;
    CVarnelMenuSection* previous = bar->GetPreviousSection(section);
    // True for a section, and for an item with no item before it in its section. For such an
    // element the previous section is the direct neighbour above.
    const int firstOfSection = !element->Common_IsItem() || !section->GetPreviousItem(static_cast<CVarnelMenuItem*>(element));
    // The official spacer does not trade places with a single element. When it is the element
    // itself or the neighbour above, the move is made with the whole group.
    if (section->IsOfficialSpacer() || (firstOfSection && previous && previous->IsOfficialSpacer()))
        return MoveGroupUp(element);
    return element->Common_MoveUp();
}

// The mirror of MoveUp, but the end of a group has no flag of its own. It is found by looking at
// what follows the element.
int MoveDown(CVarnelMenuProperties* element)
{
    CVarnelMenuSection* section = element->Common_GetSection();
    CVarnelMenuObject* bar = element->Common_GetBar();
    if (!section || !bar)
        return 0;
    CVarnelMenuSection* next = bar->GetNextSection(section);
    const int itemAfter = element->Common_IsItem() && section->GetNextItem(static_cast<CVarnelMenuItem*>(element));
    // Nothing follows in this section and the next one opens a group, so the element is the last
    // of its group. With items a, b, c before such a section, c stays while b can still move.
    if (!itemAfter && next && next->Common_GetStartOfGroup())
        return 0;
    if (section->IsOfficialSpacer() || (!itemAfter && next && next->IsOfficialSpacer()))
        return MoveGroupDown(element);
    return element->Common_MoveDown();
}

void RunActiveMenuChoice(CVarnelMenuProperties* element, int choice)
{
    if (choice == 1) {
        // Posted, so the confirmation appears after the menu code has returned. The command
        // removes the selected row, which a right click has already set to the row under the
        // pointer.
        PostMessageA(Editor(), WM_COMMAND, IDC_ME_REMOVE, 0);
    } else if (choice == 2) {
        CVarnelMenuProperties* copy = element->Common_Duplicate();
        // The copy has no row until the list is filled again, and SelectActiveRow does nothing for
        // an element without one.
        FillElementList(NULL, NULL);
        if (copy)
            SelectActiveRow(copy, 1);
    } else if (choice == 3) {
        element->Common_Hilight();
    }
}

void ShowActiveContextMenu(HWND list, POINT screen)
{
    POINT client = screen;
    int row;
    // WM_CONTEXTMENU carries -1, -1 when it comes from the keyboard. The menu then opens just
    // below the selected row, or below the first row when none is selected, and is given up
    // further down in that second case.
    if (screen.x == -1 && screen.y == -1) {
        row = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
        RECT r;
        SendMessageA(list, LB_GETITEMRECT, row < 0 ? 0 : row, (LPARAM)&r);
        screen.x = r.left + 20;
        screen.y = r.bottom;
        ClientToScreen(list, &screen);
    } else {
        ScreenToClient(list, &client);
        const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
        // The high word of LB_ITEMFROMPOINT is set when the point lies outside the client area;
        // the low word would still name the nearest row, so it is ignored then.
        row = HIWORD(hit) ? -1 : LOWORD(hit);
        if (row >= 0) {
            SendMessageA(list, LB_SETCURSEL, row, 0);
            // A right click does not select in a list box and LB_SETCURSEL does not notify. Both
            // the selection and its notification are therefore made here.
            PostMessageA(Editor(), WM_COMMAND, MAKEWPARAM(IDC_ME_ACTIVE, LBN_SELCHANGE), (LPARAM)list);
        }
    }
    if (row < 0)
        return;
    CVarnelMenuProperties* element = (CVarnelMenuProperties*)SendMessageA(list, LB_GETITEMDATA, row, 0);
    // LB_GETITEMDATA reports failure as LB_ERR, which must be sorted out before the value is used
    // as an element. The official spacer gets no menu.
    CVarnelMenuSection* section = element && element != (CVarnelMenuProperties*)LB_ERR ? element->Common_GetSection() : NULL;
    if (!section || section->IsOfficialSpacer())
        return;
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "Remove Element");
    AppendMenuA(menu, MF_STRING, 2, "Duplicate  Element");
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    AppendMenuA(menu, MF_STRING | (section->Properties.IsHidden ? MF_GRAYED | MF_DISABLED : 0), 3, "Hilight  Element");
    const int choice = g_EditorTrackMenu(menu, screen.x, screen.y, Editor());
    DestroyMenu(menu);
    // The menu's own loop may have run anything: the row is looked up again.
    if (choice && IndexOfActiveElement(element) >= 0)
        RunActiveMenuChoice(element, choice);
}

void ShowAvailableContextMenu(HWND list, POINT screen)
{
    if (screen.x != -1 || screen.y != -1) {
        POINT client = screen;
        ScreenToClient(list, &client);
        const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
        if (HIWORD(hit))
            return;
        SendMessageA(list, LB_SETCURSEL, LOWORD(hit), 0);
        PostMessageA(Editor(), WM_COMMAND, MAKEWPARAM(IDC_ME_AVAILABLE, LBN_SELCHANGE), (LPARAM)list);
    } else {
        // Opened from the keyboard, the menu appears at the pointer and the current selection is
        // kept. The posted add command does nothing when no row is selected.
        GetCursorPos(&screen);
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "Add to bar");
    const int choice = g_EditorTrackMenu(menu, screen.x, screen.y, Editor());
    DestroyMenu(menu);
    if (choice == 1)
        PostMessageA(Editor(), WM_COMMAND, IDC_ME_ADD, 0);
}

int TrackMenuAtPoint(HMENU menu, int x, int y, HWND owner)
{
    // TPM_RETURNCMD makes the call return the chosen id and send no WM_COMMAND. Dismissing the
    // menu returns 0, so menu ids start at 1.
    return (int)TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, NULL);
}

void EditParentMenu()
{
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    CVarnelMenuItem_Popup* item = LiveLinkedItem(bar);
    if (!item || !item->Bar)
        return;
    // The parent bar must be current before the item's row is looked up, since the Active list
    // shows the current bar's elements. A row of -1 would just clear the selection.
    EditorSelectBar(item->Bar);
    SendMessageA(EditorControl(IDC_ME_ACTIVE), LB_SETCURSEL, IndexOfActiveElement(item), 0);
    bar->RecalcRects(1, 1);
}

void CloseEditor(HWND dialog, LPARAM lParam)
{
    // An lParam of -1 asks to close without writing the theme, and a rejected title is then
    // reverted without a message.
    const int noSave = lParam == (LPARAM)-1;
    // Comes first for two reasons: the theme must be saved with the settled title, and the title
    // edit can be read only while the window exists.
    CommitTitle(noSave);
    if (!noSave) {
        char path[MAX_PATH];
        SafeCopy(path, GetCurrentThemePath());
        // Without a current theme path nothing is written and the editor still closes.
        if (path[0])
            SaveThemeFile(path, 0, 0);
    }
    DestroyWindow(dialog);
}

} // namespace

int (*g_EditorTrackMenu)(HMENU menu, int x, int y, HWND owner) = TrackMenuAtPoint;
int (*g_EditorMessageBox)(HWND owner, const char* text, const char* caption, UINT flags) = AskUser;

// Finds the table entry, picks or makes a section, adds the item and then applies what the kind
// needs. Returns NULL for no current bar, a command that is not in ItemCommands or a failed add.
CVarnelMenuItem* EditorAddItemByCommand(int command)
{
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    const CItemCommand* entry = NULL;
    for (const CItemCommand& c : ItemCommands) {
        if (c.command == command)
            entry = &c;
    }
    if (!bar || !entry)
        return NULL;
    CVarnelMenuSection* section = SectionForNewItem(bar);
    if (!section)
        return NULL;
    section->Properties.bResizable = 0;
    char type[MAX_PATH];
    SafeCopy(type, entry->type);
    const int slot = section->AddItem(type, -1, 0);
    if (slot < 0 || slot >= MAX_SECTION_ITEMS || !section->Items[slot])
        return NULL;
    CVarnelMenuItem* item = section->Items[slot];
    if (command == IDM_ADD_SEPARATOR)
        item->Separator = 1;
    // The cast depends on ItemCommands giving this command the type "Popup". This step may switch
    // the editor to the new bar, but bar was read at the start and still names the one the item
    // went to.
    if (command == IDM_ADD_POPUP)
        static_cast<CVarnelMenuItem_Popup*>(item)->CreateNewPopupBarUnlessShift();
    if (entry->title[0])
        item->SetItemTitle(entry->title, 0);
    // A folder menu is the same "Shortcut" kind as a link, told apart by IsFolder and a preset
    // target. The icon is refreshed last because it depends on those fields.
    if (command == IDM_ADD_FOLDER_MENU) {
        CVarnelMenuItem_Shortcut* shortcut = static_cast<CVarnelMenuItem_Shortcut*>(item);
        SafeCopy(shortcut->Target, "Programs");
        shortcut->TargetSet = 1;
        shortcut->IsFolder = 1;
        shortcut->RefreshIcon();
    }
    section->Properties.StartOfGroup = 1;
    bar->RecalcRects(0, 1);
    bar->RecalcRects(1, 1);
    bar->SetModified();
    return item;
}

// Adds the kinds that are whole sections. Other commands leave section NULL and return NULL, so
// title is always set where it is used.
CVarnelMenuSection* EditorAddSectionByCommand(int command)
{
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    if (!bar)
        return NULL;
    CVarnelMenuSection* section = NULL;
    const char* title = NULL;
    if (command == IDM_ADD_MFU_LIST) {
        // The kind reads its own keys and fills itself from them, as it does from a bar file.
        section = AddSectionFromKeys(bar, "Folder", "Folder.UseRecentList=1\r\nFolder.RecentItemsToList=5\r\n"
                                                    "Properties.ForceValid=1\r\n");
        title = "MFU List";
    } else if (command == IDM_ADD_TASKBAR || command == IDM_ADD_SYSTRAY) {
        char type[MAX_PATH];
        SafeCopy(type, command == IDM_ADD_TASKBAR ? "Taskbar" : "SysTray");
        const int slot = bar->AddSection(type, -1, 0);
        section = slot >= 0 && slot < MAX_BAR_SECTIONS ? bar->Sections[slot] : NULL;
        title = command == IDM_ADD_TASKBAR ? "Taskbar" : "System Tray";
    }
    if (!section)
        return NULL;
    SafeCopy(section->Title, title);
    bar->RecalcRects(1, 1);
    bar->SetModified();
    // The list is filled only after the section has its title and its place on the bar. Its rows
    // change the size, so the layout below is done again.
    if (command == IDM_ADD_MFU_LIST)
        RefillFolderSection(section);
    // The section may name a bar of its own; the bar it was added to stands in when it does not.
    CVarnelMenuObject* sectionBar = section->Bar ? section->Bar : bar;
    sectionBar->RecalcRects(0, 1);
    sectionBar->RecalcRects(1, 1);
    sectionBar->SetModified();
    return section;
}

// Turns an Available row into a command and chooses the right adder: row 1 is a folder menu and
// adds an item, row 6 is the MFU list and adds a section. A row outside the table gives NULL.
CVarnelMenuProperties* EditorAddByRow(int row)
{
    if (row < 0 || row >= (int)(sizeof(RowCommands) / sizeof(RowCommands[0])))
        return NULL;
    const int command = RowCommands[row];
    if (command == IDM_ADD_TASKBAR || command == IDM_ADD_MFU_LIST || command == IDM_ADD_SYSTRAY)
        return EditorAddSectionByCommand(command);
    return EditorAddItemByCommand(command);
}

void EditorAddSelectedKind()
{
    HWND available = EditorControl(IDC_ME_AVAILABLE);
    // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected; a missing list is treated
    // the same way.
    const int row = available ? (int)SendMessageA(available, LB_GETCURSEL, 0, 0) : -1;
    if (row < 0)
        return;
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    CVarnelMenuProperties* element = EditorAddByRow(row);
    // Making a popup's own bar opens the editor on that bar: the bar being edited stays current.
    if (bar && IsLiveBar(bar) && GetEditorCurrentBar() != bar) {
        RefreshEditorBarList();
        EditorSelectBar(bar);
    }
    if (!element) {
        FillElementList(NULL, NULL);
        return;
    }
    // The refill must come before the selection, because the new element has no row until then.
    FillElementList(NULL, NULL);
    SelectActiveRow(element, 1);
    CVarnelMenuObject* elementBar = element->Common_GetBar();
    if (elementBar && IsLiveBar(elementBar))
        elementBar->UserSetPos(elementBar->LastPos.x, elementBar->LastPos.y, elementBar->LastSize.cx,
                               elementBar->LastSize.cy, 1, 1);
    // Row 2 is the popup menu, the one kind whose properties are not opened right after it is
    // added.
    if (row != 2) {
        element->Common_Properties();
        // A separator's properties are its bar in this editor, which loads the bar afresh: the
        // new row stays the selected one.
        if (IndexOfActiveElement(element) >= 0 && GetSelectedElement(NULL, 0) != element)
            SelectActiveRow(element, 1);
    }
    // The properties may have changed the element's name or the bar's content, so the rows are
    // brought up to date once more.
    FillElementList(NULL, NULL);
}

void EditorRemoveElement()
{
    // A selection marked Inactive counts as none here, so the command does nothing while the
    // Available list has the selection.
    CVarnelMenuProperties* element = GetSelectedElement(NULL, 0);
    if (!element)
        return;
    char name[ELEMENT_NAME_SIZE];
    name[0] = '\0';
    element->Common_GetName(name, sizeof(name));
    char kind[64] = "";
    if (element->Common_IsItem())
        static_cast<CVarnelMenuItem*>(element)->GetCustomItemName(kind, sizeof(kind));
    char question[ELEMENT_NAME_SIZE + 200];
    // The kind name decides the wording: removing a popup also loses the menus below it, and the
    // user is told before answering.
    if (!strcmp(kind, "Popup Item"))
        SafeFormat(question, sizeof(question),
                   "WARNING: all submenus associated with this entry will be lost!\r\n\r\nAre you sure you want to "
                   "remove the entry: \"%s\"?\r\n",
                   name);
    else
        SafeFormat(question, sizeof(question), "Are you sure you want to remove the entry: \"%s\"?", name);
    if (g_EditorMessageBox(Editor(), question, "Confirm Remove Entry - Velmora", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The question's own loop may have run anything: the element must still be listed.
    if (IndexOfActiveElement(element) < 0)
        return;
    // Takes the element out of the lists, the registry and the icon cache while it still exists.
    // Done after the removal, a repaint could follow a row to an element that is gone.
    EditorElementDeleted(element);
    element->Common_RemoveSelf(0);
    FillElementList(NULL, NULL);
    // Runs after the removal, when the removed entry no longer holds on to its submenu.
    CloseUnassociatedBars(0);
}

void OnTitleFocus()
{
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    if (!bar)
        return;
    bar->SetModifiedSilent();
    // A blank title is not remembered, so the last usable title stays available for a revert.
    if (bar->Title[0])
        SafeCopy(RememberedTitle, bar->Title);
}

// Runs at each update of the edit and shows the typed text on the bar at once, even an empty or
// duplicate one. Whether it may stay is decided later by CommitTitle.
void OnTitleChanged()
{
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    if (!bar)
        return;
    bar->SetModifiedSilent();
    char text[BAR_TITLE_SIZE];
    ReadTitleEdit(bar, text, sizeof(text));
    // The flag is set here but not cleared when the user types the old title back. CommitTitle
    // compares again and then finds nothing to announce.
    if (lstrcmpiA(text, RememberedTitle))
        TitlePending = 1;
    bar->RecalcRects(1, 1);
}

void CommitTitle(int bQuiet)
{
    if (!TitlePending)
        return;
    // Cleared before anything else, because the message box takes the focus and so raises
    // EN_KILLFOCUS, which calls back here. The nested call then returns at once.
    TitlePending = 0;
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    if (!bar || !Editor())
        return;
    bar->SetModifiedSilent();
    char text[BAR_TITLE_SIZE];
    ReadTitleEdit(bar, text, sizeof(text));
    // From "Main", typing "Tools" and then "Main" again ends here: no rename is sent.
    if (!lstrcmpiA(text, RememberedTitle))
        return;
    const int empty = text[0] == '\0';
    if (empty || IsTitleOfAnotherBar(bar, text)) {
        // The typed text is already on the bar, the tree and the popup item, so a revert has to
        // apply the remembered title to all of them and then to the edit.
        ApplyTitle(bar, RememberedTitle);
        SetDlgItemTextA(Editor(), IDC_ME_TITLE, RememberedTitle);
        bar->SetModifiedSilent();
        HWND edit = EditorControl(IDC_ME_TITLE);
        if (!bQuiet && edit && IsWindowVisible(edit))
            SetFocus(edit);
        if (!bQuiet)
            g_EditorMessageBox(Editor(),
                               empty ? "Please give this menu a title!\n(The title will now be reverted to before "
                                       "editing.)"
                                     : "The title you've specified is already in use by another menu.\nPlease give a "
                                       "unique title for this menu.\n(The title will now be reverted to before "
                                       "editing.)",
                               "Velmora Theme Editor", MB_OK | MB_ICONINFORMATION);
        // Setting the edit's text and showing the message may have raised title notifications, so
        // the flag is cleared again. The bar may have closed in the meantime and is checked before
        // use.
        TitlePending = 0;
        if (IsLiveBar(bar))
            bar->RecalcRects(1, 1);
        return;
    }
    // Both names are needed for the announcement, so RememberedTitle is overwritten only
    // afterwards. For "Main" to "Tools" the call gets "Main", "Tools", and "Tools" becomes the
    // title that the next rejected edit returns to.
    SendBarRenamed(bar->Owner, RememberedTitle, text);
    SafeCopy(RememberedTitle, text);
    SetDlgItemTextA(Editor(), IDC_ME_CURRENT_BAR, text);
    if (CVarnelMenuItem_Popup* item = LiveLinkedItem(bar))
        item->SetItemTitle(text, 0);
}

void CommitEditorTitle() { CommitTitle(0); }

void RememberEditorTitle(const char* title)
{
    // A pending change is dropped without a check, so it must be committed while its bar is still
    // current. NULL is stored as an empty title.
    TitlePending = 0;
    SafeCopy(RememberedTitle, title ? title : "");
}

void OnEditorUpDown(HWND, int delta)
{
    CVarnelMenuProperties* element = GetSelectedElement(NULL, 0);
    if (!element)
        return;
    int moved = 0;
    if (delta < 0)
        moved = MoveUp(element);
    else if (delta > 0)
        moved = MoveDown(element);
    // A delta of 0 moves nothing but still refills the lists; a refused move leaves them alone.
    if (moved || delta == 0)
        FillElementList(NULL, NULL);
}

int OnEditorContextMenu(HWND, HWND control, LPARAM lParam)
{
    // The casts to short keep the sign. Without them the keyboard's -1, -1 would read as 65535,
    // and so would points on a monitor left of or above the main one.
    POINT screen = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    if (control == EditorControl(IDC_ME_ACTIVE)) {
        ShowActiveContextMenu(control, screen);
        return TRUE;
    }
    if (control == EditorControl(IDC_ME_AVAILABLE)) {
        ShowAvailableContextMenu(control, screen);
        return TRUE;
    }
    return FALSE;
}

// Handles the editor's own commands and passes menu or posted commands it does not know to the
// main window. The lists, the add command and the context menus post back to here, so their own
// handlers have finished by the time the command runs.
void OnEditorCommand(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
    case IDCANCEL:
        CloseEditor(dialog, lParam);
        return;
    case IDC_ME_ACTIVE:
        if (code == LBN_SELCHANGE)
            OnActiveListSelChange();
        else if (code == LBN_DBLCLK)
            PostMessageA(dialog, WM_COMMAND, IDC_ME_CONFIGURE, 0);
        return;
    case IDC_ME_AVAILABLE:
        if (code == LBN_SELCHANGE)
            OnAvailableListSelChange();
        else if (code == LBN_DBLCLK)
            PostMessageA(dialog, WM_COMMAND, IDC_ME_ADD, 0);
        return;
    case IDC_ME_CONFIGURE:
        if (CVarnelMenuProperties* element = GetSelectedElement(NULL, 0))
            element->Common_Properties();
        return;
    case IDC_ME_ADD:
        EditorAddSelectedKind();
        return;
    case IDC_ME_REMOVE:
        EditorRemoveElement();
        return;
    case IDC_ME_TITLE:
        if (code == EN_SETFOCUS)
            OnTitleFocus();
        else if (code == EN_UPDATE)
            OnTitleChanged();
        else if (code == EN_KILLFOCUS)
            CommitEditorTitle();
        return;
    case IDC_ME_PARENT:
        EditParentMenu();
        return;
    // These controls need nothing here. They are named so that their ids do not reach the main
    // window through the code at the end.
    case IDC_ME_HIDE_TASKBAR:
    case IDC_ME_CHANGE_KEY:
    case IDC_ME_CLEAR_KEY:
    case IDC_ME_SKINS:
    case IDC_ME_ALPHA:
    case IDC_ME_BAR_LIST:
    case IDM_ME_CHOOSE_MENU:
        return;
    }
    // Ids from IDM_ME_FIRST_BAR stand for rows of the bar list: the first id plus 2 is row 2. The
    // zero code and lParam limit this to menu commands, and the row is checked against the rows
    // present.
    if (id >= IDM_ME_FIRST_BAR && id < IDM_ME_FIRST_BAR + BAR_WINDOW_LIST_SIZE && code == 0 && !lParam) {
        HWND list = EditorControl(IDC_ME_BAR_LIST);
        const int index = id - IDM_ME_FIRST_BAR;
        if (index < (int)SendMessageA(list, CB_GETCOUNT, 0, 0)) {
            // The title belongs to the bar being left, so it is committed before the selection
            // changes. CB_SETCURSEL sends no notification, so the newly chosen bar's settings are
            // loaded directly.
            CommitEditorTitle();
            SendMessageA(list, CB_SETCURSEL, index, 0);
            LoadEditorBarSettings();
        }
        return;
    }
    // Controls send their notifications with their window; only menu and posted commands go on.
    if (lParam && (HWND)lParam != dialog && IsChild(dialog, (HWND)lParam))
        return;
    HWND main = GetMainWindow();
    if (main)
        PostMessageA(main, WM_COMMAND, wParam, lParam);
}
