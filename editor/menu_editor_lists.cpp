// The menu editor's two element lists (the kinds the user can add and the current bar's
// elements), their owner-drawn rows, how their selections steer the buttons, and the registry
// of the property pages' member lists that are kept in step with them.
#include "editor/menu_editor.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <vector>

#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_previews.h"
#include "editor/editor_services.h"
#include "resources/menu_editor_ids.h"
#include "state/global_state.h"
#include "support/safe_string.h"
#include "themes/theme_services.h"

namespace {

// text is drawn from this table while the list's item data holds the loaded icon, so the list box
// itself stores no strings.
struct CAvailableRow {
    const char* text;
    int icon;
};
// The position in this table is the row number, and RowCommands in menu_editor_commands.cpp turns
// that number into a command. Adding, removing or moving a row here needs the same change there.
const CAvailableRow AvailableRows[] = {
    {"Link (Shortcut or URL)", 128}, {"Folder menu (e.g. Programs)", 128}, {"Popup Menu", IDI_EDITOR_POPUP},
    {"Various-Function Item", IDI_EDITOR_COMMAND}, {"Clock", IDI_EDITOR_CLOCK}, {"Taskbar", IDI_EDITOR_TASKBAR},
    {"MFU List", IDI_EDITOR_MFU}, {"System Tray", IDI_EDITOR_SYSTRAY}, {"Florimet Widget", IDI_EDITOR_WIDGET},
    {"Plugin...", IDI_EDITOR_PLUGIN}, {"-----Separator-----", IDI_EDITOR_SEPARATOR},
};
const int AvailableRowCount = sizeof(AvailableRows) / sizeof(AvailableRows[0]);

// The group lines in DrawGroupLine use fixed coordinates that run to 18, so a different row height
// would leave gaps in the brackets.
enum { ROW_HEIGHT = 18, MAX_REGISTERED_LISTS = 99 };

// A registered list counts only while it carries the mark it got when it registered, so that a
// destroyed list whose handle Windows hands out again never counts as registered.
const char RegisteredListProp[] = "LVElementListMark";
struct CRegisteredList {
    HWND list;
    CVarnelMenuProperties* element;
    UINT_PTR mark;
};
CRegisteredList Registry[MAX_REGISTERED_LISTS];
int RegistryCount = 0;
// Starts at 1 because GetPropA returns 0 for a window without the property. An entry marked 0
// would match such a window.
UINT_PTR NextMark = 1;

// Set by EditorHoverCheck and read by DrawElementRow, which paints the selected Active row red
// while it is 1.
int HoverOnRemove = 0;

// What the editor's Active list holds, kept beside it: under Wine every list message costs a
// round trip, so refills and painting read the rows here while the list's count matches.
std::vector<CVarnelMenuProperties*> ActiveRows;
// The window ActiveRows describes. NULL means the copy must not be used, and readers then ask the
// list box itself.
HWND ActiveRowsList = NULL;

// Each element's icon, made once while the editor is open (a kind hands out a fresh copy each
// time it is asked, and asking costs a resource load).
std::map<const void*, HICON> ElementIcons;

// One off-screen row, kept while the editor is open: every row is painted through it.
struct CRowCanvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ oldBitmap = NULL, oldFont = NULL;
    int width = 0, height = 0;
    // The old font and bitmap go back into the device context first, because a bitmap that is
    // still selected cannot be deleted. Resetting the whole object makes a second call harmless.
    void Release()
    {
        if (dc) {
            SelectObject(dc, oldFont);
            SelectObject(dc, oldBitmap);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
        *this = CRowCanvas();
    }
} Canvas;

HDC RowCanvas(HDC target, int w, int h)
{
    // A canvas that is large enough is used again: one of 200 by 18 serves a row of 180 by 18,
    // while a row of 240 by 18 builds a new one. The rows are painted in its top left corner.
    if (Canvas.dc && Canvas.width >= w && Canvas.height >= h)
        return Canvas.dc;
    Canvas.Release();
    Canvas.dc = CreateCompatibleDC(target);
    // Made compatible with the target, not with the new memory context, which starts out with a
    // monochrome bitmap and would give a black and white row.
    Canvas.bitmap = CreateCompatibleBitmap(target, w, h);
    if (!Canvas.dc || !Canvas.bitmap) {
        Canvas.Release();
        return NULL;
    }
    Canvas.width = w;
    Canvas.height = h;
    Canvas.oldBitmap = SelectObject(Canvas.dc, Canvas.bitmap);
    // The font and the transparent text mode stay set for as long as the canvas lives, so painting
    // a row does not set them again.
    Canvas.oldFont = SelectObject(Canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(Canvas.dc, TRANSPARENT);
    return Canvas.dc;
}

// Compares the window and the number of rows, not the rows themselves. Code that exchanges the
// data of a row must therefore update ActiveRows as well, as FillElementList does.
int ShadowMatches(HWND list)
{
    return list == ActiveRowsList && (int)SendMessageA(list, LB_GETCOUNT, 0, 0) == (int)ActiveRows.size();
}

// Works from the address alone, so it also serves elements that are being destroyed. The next
// ElementIcon call asks the kind for a new icon.
void ForgetElementIcon(const void* element)
{
    auto found = ElementIcons.find(element);
    if (found == ElementIcons.end())
        return;
    if (found->second)
        DestroyIcon(found->second);
    ElementIcons.erase(found);
}

HICON ElementIcon(CVarnelMenuProperties* element)
{
    auto found = ElementIcons.find(element);
    if (found != ElementIcons.end())
        return found->second;
    HICON icon = NULL;
    if (element->Common_IsItem())
        icon = static_cast<CVarnelMenuItem*>(element)->GetCustomIcon();
    else if (element->Common_GetSection())
        icon = element->Common_GetSection()->GetCustomIcon();
    // NULL is kept too, so a kind without an icon is not asked at every paint. The key is an
    // address that a later element may get again, so the entry must be dropped when its element is
    // deleted.
    ElementIcons[element] = icon;
    return icon;
}

HWND Editor() { return GetMenuEditorWindow(); }
HWND EditorControl(int id) { return Editor() ? GetDlgItem(Editor(), id) : NULL; }

// Three things must hold: a handle, an existing window, and the same mark as in the entry. A new
// window that received an old handle fails the last test.
int IsRegistryEntryLive(const CRegisteredList& entry)
{
    return entry.list && IsWindow(entry.list) && (UINT_PTR)GetPropA(entry.list, RegisteredListProp) == entry.mark;
}

void PruneRegistry()
{
    // Packs the live entries to the front in their order. kept is never ahead of i, so an entry is
    // read before its place is overwritten.
    int kept = 0;
    for (int i = 0; i < RegistryCount; i++) {
        if (IsRegistryEntryLive(Registry[i]))
            Registry[kept++] = Registry[i];
    }
    RegistryCount = kept;
}

void RefillRegisteredLists()
{
    PruneRegistry();
    // The list passed here is not NULL, and that keeps FillElementList from calling this function
    // again.
    for (int i = 0; i < RegistryCount; i++)
        FillElementList(Registry[i].list, Registry[i].element);
}

COLORREF PaleHighlight()
{
    const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);
    // One part of the colour to four parts of white: 1020 is 4 times 255. A channel of 0 becomes
    // 204, 120 becomes 228 and 255 stays 255, so no channel can overflow.
    return RGB((GetRValue(c) + 1020) / 5, (GetGValue(c) + 1020) / 5, (GetBValue(c) + 1020) / 5);
}

// LineTo leaves out the end point, so a line from 0 to 18 covers pixels 0 to 17, one full row.
void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, NULL);
    LineTo(dc, x2, y2);
}

// The bracket at the left edge that joins the rows of a group.
void DrawGroupLine(HDC dc, CVarnelMenuProperties* element, int continues)
{
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    const int starts = element->Common_GetStartOfGroup() != 0;
    CVarnelMenuSection* section = element->Common_GetSection();
    if (section && section->Flexible()) {
        // A flexible section gets a vertical line with arrow heads. The line runs to the row's
        // edge where the group goes on, so it joins the line of the neighbouring row.
        Line(dc, 3, starts ? 1 : 0, 3, continues ? 18 : 17);
        if (starts) {
            // Three lines of 3, 5 and 7 pixels make a head pointing up on the group's first row.
            // The same lines in reverse point down on its last row, and a group of one row gets
            // both.
            Line(dc, 2, 2, 5, 2);
            Line(dc, 1, 3, 6, 3);
            Line(dc, 0, 4, 7, 4);
        }
        if (!continues) {
            Line(dc, 2, 15, 5, 15);
            Line(dc, 1, 14, 6, 14);
            Line(dc, 0, 13, 7, 13);
        }
    } else if (starts) {
        // The bracket opens with a hook at height 6. If the group goes on, it runs to the bottom
        // of the row; otherwise it closes at 12, giving a small bracket around a single row.
        Line(dc, 1, 6, 5, 6);
        if (continues) {
            Line(dc, 1, 6, 1, 18);
        } else {
            Line(dc, 1, 6, 1, 12);
            Line(dc, 1, 12, 5, 12);
        }
    } else if (continues) {
        // Middle rows get the plain line from top to bottom; the last row of a group stops at 12
        // and closes with a hook.
        Line(dc, 1, 0, 1, 18);
    } else {
        Line(dc, 1, 0, 1, 12);
        Line(dc, 1, 12, 5, 12);
    }
    // The canvas outlives this call, so its pen is put back. The black pen is a stock object and
    // is not deleted.
    SelectObject(dc, old);
}

// Tells whether the row below belongs to the same group. It does when it exists and does not start
// a group itself, so the last row never continues.
int RowContinues(HWND list, int row, int shadow)
{
    const int count = shadow ? (int)ActiveRows.size() : (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (row + 1 >= count)
        return 0;
    CVarnelMenuProperties* next =
        shadow ? ActiveRows[row + 1] : (CVarnelMenuProperties*)SendMessageA(list, LB_GETITEMDATA, row + 1, 0);
    return next && next != (CVarnelMenuProperties*)LB_ERR && !next->Common_GetStartOfGroup();
}

// The elements of the range FillElementList shows: the whole list, or the element's group.
void GroupRange(ElementList* list, CVarnelMenuProperties* element, int* first, int* last)
{
    *first = 0;
    *last = list->count - 1;
    // Without an element, or with one that is not in the list, the range stays the whole list set
    // above.
    const int at = element ? IndexOfElement(list, element) : -1;
    if (at < 0)
        return;
    // With groups starting at 0, 3 and 5 in a list of 7, element 4 gives first 3 and last 4. If no
    // start is found on the way back, first stays 0; if none follows, last stays the end of the
    // list.
    for (int i = at; i >= 0; i--) {
        if (list->elements[i]->Common_GetStartOfGroup()) {
            *first = i;
            break;
        }
    }
    for (int i = at + 1; i < list->count; i++) {
        if (list->elements[i]->Common_GetStartOfGroup()) {
            *last = i - 1;
            break;
        }
    }
}

// An ordinary section the element list shows as extra space (it has no items) gets no row.
int IsExtraSpace(CVarnelMenuProperties* element)
{
    // An item is kept even when its section has a placeholder title; only the row of the section
    // itself can be left out.
    if (!element->Common_IsSection())
        return 0;
    CVarnelMenuSection* section = element->Common_GetSection();
    return section && section->PlaceholderTitle;
}

} // namespace

void FillAvailableElements()
{
    HWND list = EditorControl(IDC_ME_AVAILABLE);
    if (!list)
        return;
    // The rows hold the only handles to their icons, so the icons are destroyed before the rows
    // are cleared.
    DestroyAvailableIcons();
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < AvailableRowCount; i++) {
        HICON icon = (HICON)LoadImageA(GetAppInstance(), MAKEINTRESOURCEA(AvailableRows[i].icon), IMAGE_ICON, 16, 16, 0);
        // The owner-drawn list stores the handle as the row's data. A failed load still adds a
        // row, without a picture, so that the row numbers keep matching the table.
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)icon);
    }
}

void DestroyAvailableIcons()
{
    HWND list = EditorControl(IDC_ME_AVAILABLE);
    if (!list)
        return;
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        HICON icon = (HICON)SendMessageA(list, LB_GETITEMDATA, i, 0);
        if (icon && icon != (HICON)LB_ERR)
            DestroyIcon(icon);
        // The row outlives its icon, so its data is cleared. A later paint or a second call would
        // otherwise use a destroyed handle.
        SendMessageA(list, LB_SETITEMDATA, i, 0);
    }
}

// NULL for list means the Active list. A list marked Inactive still has a row selected, but the
// row counts as no selection unless bIgnoreInactive is set.
CVarnelMenuProperties* GetSelectedElement(HWND list, int bIgnoreInactive)
{
    if (!list)
        list = EditorControl(IDC_ME_ACTIVE);
    if (!list || !IsWindow(list))
        return NULL;
    if (!bIgnoreInactive && GetPropA(list, LV_INACTIVE_PROP))
        return NULL;
    const int row = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row < 0)
        return NULL;
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, row, 0);
    return data == LB_ERR ? NULL : (CVarnelMenuProperties*)data;
}

// The address is compared and not followed. That lets callers ask, after a message box or menu
// loop, whether an element they still hold is listed.
int IndexOfActiveElement(CVarnelMenuProperties* element)
{
    HWND list = EditorControl(IDC_ME_ACTIVE);
    if (!list || !element)
        return -1;
    if (ShadowMatches(list)) {
        for (size_t i = 0; i < ActiveRows.size(); i++) {
            if (ActiveRows[i] == element)
                return (int)i;
        }
        return -1;
    }
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        if ((CVarnelMenuProperties*)SendMessageA(list, LB_GETITEMDATA, i, 0) == element)
            return i;
    }
    return -1;
}

void FillElementList(HWND list, CVarnelMenuProperties* element)
{
    // With both arguments NULL the registered lists are refilled first and the Active list after
    // them. With only an element given, the Active list alone is filled, with that element's
    // group.
    if (!list) {
        if (!element)
            RefillRegisteredLists();
        list = EditorControl(IDC_ME_ACTIVE);
    }
    if (!list || !IsWindow(list))
        return;
    // Read before any row changes. A selection marked Inactive reads as NULL here, so the refill
    // ends with nothing selected.
    CVarnelMenuProperties* remembered = GetSelectedElement(list, 0);
    const int top = (int)SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    CVarnelMenuObject* bar = element ? element->Common_GetBar() : GetEditorCurrentBar();
    std::vector<CVarnelMenuProperties*> rows;
    if (bar) {
        if (ElementList* elements = BuildElementList(bar, NULL)) {
            // Starts as an empty range. With no bar or no element list, rows stays empty and the
            // list is emptied below.
            int first = 0, last = -1;
            GroupRange(elements, element, &first, &last);
            for (int i = first; i <= last; i++) {
                if (!IsExtraSpace(elements->elements[i]))
                    rows.push_back(elements->elements[i]);
            }
            FreeElementList(elements);
        }
    }
    // The rows are renewed in place: a row that keeps its place keeps its window state, and the
    // list is switched off while rows come or go only. A refill after a move or a rename changes
    // no row count, so the list neither flickers nor pays for rows it already has.
    const int shadow = ShadowMatches(list);
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    const int wanted = (int)rows.size();
    const int resize = count != wanted;
    if (resize)
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // The rows both sides have are compared, then the rest is removed or added. From 5 rows to 3,
    // rows 0 to 2 are compared and 4 and 3 deleted; from 3 to 5, rows 3 and 4 are added.
    for (int i = 0; i < wanted && i < count; i++) {
        CVarnelMenuProperties* held =
            shadow ? ActiveRows[i] : (CVarnelMenuProperties*)SendMessageA(list, LB_GETITEMDATA, i, 0);
        if (held != rows[i])
            SendMessageA(list, LB_SETITEMDATA, i, (LPARAM)rows[i]);
    }
    // Deleting from the end keeps the numbers of the remaining rows valid.
    for (int i = count - 1; i >= wanted; i--)
        SendMessageA(list, LB_DELETESTRING, i, 0);
    for (int i = count; i < wanted; i++)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)rows[i]);
    if (list == EditorControl(IDC_ME_ACTIVE)) {
        // The copy is renewed once the list box holds the same rows, so both have the same count
        // again for ShadowMatches.
        ActiveRows = rows;
        ActiveRowsList = list;
    }
    int selectRow = -1;
    // The selection follows the element and not the row number, so a moved element stays selected.
    // If it is no longer listed, selectRow stays -1 and clears the selection.
    for (int i = 0; remembered && i < wanted; i++) {
        if (rows[i] == remembered)
            selectRow = i;
    }
    if ((int)SendMessageA(list, LB_GETCURSEL, 0, 0) != selectRow)
        SendMessageA(list, LB_SETCURSEL, selectRow, 0);
    HWND parent = GetParent(list);
    // Posted even when the selection did not change, because an element's new position can change
    // which buttons apply. It is handled after this refill is complete.
    if (parent)
        PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
    if ((int)SendMessageA(list, LB_GETTOPINDEX, 0, 0) != top)
        SendMessageA(list, LB_SETTOPINDEX, top, 0);
    if (resize)
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Names, icons and group lines may change without a row changing: every row is painted again.
    RedrawWindow(list, NULL, NULL, RDW_INVALIDATE | (resize ? RDW_ERASE | RDW_ALLCHILDREN : 0));
}

int RegisterElementList(HWND list, CVarnelMenuProperties* element)
{
    if (!list || !IsWindow(list))
        return 0;
    PruneRegistry();
    // Registering a list twice succeeds and keeps the element from the first time.
    for (int i = 0; i < RegistryCount; i++) {
        if (Registry[i].list == list)
            return 1;
    }
    // When 99 live lists are registered, the new one is destroyed and 0 returned. The caller must
    // not use the handle after that.
    if (RegistryCount >= MAX_REGISTERED_LISTS) {
        DestroyWindow(list);
        return 0;
    }
    const UINT_PTR mark = NextMark++;
    SetPropA(list, RegisteredListProp, (HANDLE)mark);
    Registry[RegistryCount++] = {list, element, mark};
    FillElementList(list, element);
    return 1;
}

int GetRegisteredElementListCount()
{
    PruneRegistry();
    return RegistryCount;
}

// NULL stands for a change that concerns no single element: the Active list is then painted again
// with its cached icons. A named element loses its cached icon first, so a changed one is fetched.
void RedrawElementLists(CVarnelMenuProperties* element)
{
    if (!Editor() || IsThemeLoading())
        return;
    if (element)
        ForgetElementIcon(element);
    if (!element || IndexOfActiveElement(element) >= 0)
        InvalidateRect(EditorControl(IDC_ME_ACTIVE), NULL, TRUE);
    RefillRegisteredLists();
}

void EditorElementDeleted(const void* element)
{
    // The element is being destroyed: it is compared, never followed.
    if (!element)
        return;
    int kept = 0;
    for (int i = 0; i < RegistryCount; i++) {
        // A list registered for this element would follow it at the next refill, so its entry
        // goes. The list window itself is left alone.
        if ((const void*)Registry[i].element != element)
            Registry[kept++] = Registry[i];
    }
    RegistryCount = kept;
    // A member list that shows the element among its group's rows must not paint it again.
    for (int i = 0; i < RegistryCount; i++) {
        if (!IsRegistryEntryLive(Registry[i]))
            continue;
        const int count = (int)SendMessageA(Registry[i].list, LB_GETCOUNT, 0, 0);
        for (int row = count - 1; row >= 0; row--) {
            if ((const void*)SendMessageA(Registry[i].list, LB_GETITEMDATA, row, 0) == element)
                SendMessageA(Registry[i].list, LB_DELETESTRING, row, 0);
        }
    }
    ForgetElementIcon(element);
    HWND list = EditorControl(IDC_ME_ACTIVE);
    if (!list)
        return;
    // The list box and its copy lose the same rows, so they still match. Walking from the end
    // keeps the lower numbers right after each removal.
    if (ShadowMatches(list)) {
        for (int i = (int)ActiveRows.size() - 1; i >= 0; i--) {
            if ((const void*)ActiveRows[i] != element)
                continue;
            SendMessageA(list, LB_DELETESTRING, i, 0);
            ActiveRows.erase(ActiveRows.begin() + i);
        }
        return;
    }
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = count - 1; i >= 0; i--) {
        if ((const void*)SendMessageA(list, LB_GETITEMDATA, i, 0) == element)
            SendMessageA(list, LB_DELETESTRING, i, 0);
    }
    // This path did not touch ActiveRows, which may still hold the element. Dropping the list
    // handle keeps the copy out of use until the next refill.
    ActiveRowsList = NULL;
}

void OnActiveListSelChange()
{
    HWND active = EditorControl(IDC_ME_ACTIVE), available = EditorControl(IDC_ME_AVAILABLE);
    if (!active)
        return;
    // A selection here takes over from the Available list: the Inactive mark goes and the other
    // list's selection is cleared. Without a selected row, only the buttons below are updated.
    if (SendMessageA(active, LB_GETCURSEL, 0, 0) >= 0) {
        // Only a selection drawn pale, or one in the other list, needs painting again.
        const int wasInactive = RemovePropA(active, LV_INACTIVE_PROP) != NULL;
        const int hadOther = SendMessageA(available, LB_GETCURSEL, 0, 0) >= 0;
        SendMessageA(available, LB_SETCURSEL, (WPARAM)-1, 0);
        // Clearing a selection by message does not notify, so the notification is posted. Its
        // handler finds no Available row, so it does not mark this list Inactive again, and it
        // updates the add button and the configure label.
        PostMessageA(Editor(), WM_COMMAND, MAKEWPARAM(IDC_ME_AVAILABLE, LBN_SELCHANGE), (LPARAM)available);
        if (wasInactive || hadOther)
            InvalidateRect(active, NULL, TRUE);
    }
    const int selected = GetSelectedElement(NULL, 0) != NULL;
    EnableWindow(EditorControl(IDC_ME_CONFIGURE), selected);
    EnableWindow(EditorControl(IDC_ME_UPDOWN), selected);
    EnableWindow(EditorControl(IDC_ME_REMOVE), selected);
    PostMessageA(Editor(), WM_EDITORHOVERCHECK, 0, 0);
}

void OnAvailableListSelChange()
{
    HWND active = EditorControl(IDC_ME_ACTIVE), available = EditorControl(IDC_ME_AVAILABLE);
    if (!active || !available)
        return;
    const int availableRow = (int)SendMessageA(available, LB_GETCURSEL, 0, 0);
    if (availableRow >= 0) {
        // The Active row stays selected but is drawn pale from now on. The mark is set before
        // GetSelectedElement is called below, which therefore returns NULL and turns the element
        // buttons off.
        SetPropA(active, LV_INACTIVE_PROP, (HANDLE)1);
        InvalidateRect(active, NULL, TRUE);
    }
    CVarnelMenuProperties* element = GetSelectedElement(NULL, 0);
    const char* label = "Configure...";
    if (element && element->Common_IsItem()) {
        CVarnelMenuItem* item = static_cast<CVarnelMenuItem*>(element);
        char kind[64] = "";
        item->GetCustomItemName(kind, sizeof(kind));
        if (!strcmp(kind, "Popup Item") && static_cast<CVarnelMenuItem_Popup*>(item)->SingleMenu)
            label = "Edit Submenu...";
    }
    char shown[32] = "";
    GetDlgItemTextA(Editor(), IDC_ME_CONFIGURE, shown, sizeof(shown));
    // The text is set only when it differs, which spares the button a needless repaint.
    if (strcmp(shown, label))
        SetDlgItemTextA(Editor(), IDC_ME_CONFIGURE, label);
    EnableWindow(EditorControl(IDC_ME_CONFIGURE), element != NULL);
    EnableWindow(EditorControl(IDC_ME_REMOVE), element != NULL);
    int movable = element != NULL;
    // An element that starts a group and is also its last one is alone in it. MoveUp and MoveDown
    // would both refuse it, so the up-down control is switched off.
    if (element && element->Common_GetStartOfGroup()) {
        CVarnelMenuSection* section = element->Common_GetSection();
        CVarnelMenuObject* bar = element->Common_GetBar();
        const int itemAfter = element->Common_IsItem() && section &&
                              section->GetNextItem(static_cast<CVarnelMenuItem*>(element)) != NULL;
        CVarnelMenuSection* next = bar && section ? bar->GetNextSection(section) : NULL;
        if (!itemAfter && next && next->Common_GetStartOfGroup())
            movable = 0;
    }
    EnableWindow(EditorControl(IDC_ME_UPDOWN), movable);
    PostMessageA(Editor(), WM_EDITORHOVERCHECK, 0, 0);
    EnableWindow(EditorControl(IDC_ME_ADD), availableRow >= 0);
}

void EditorHoverCheck(int bPosted)
{
    HWND remove = EditorControl(IDC_ME_REMOVE);
    if (!remove)
        return;
    POINT cursor;
    RECT rect;
    GetCursorPos(&cursor);
    GetWindowRect(remove, &rect);
    const int over = PtInRect(&rect, cursor) && IsWindowEnabled(remove) && IsWindowVisible(remove);
    // A repaint is needed when the pointer enters or leaves the button. A posted check also
    // repaints while the pointer stays on it, because the selection may have moved to another row.
    if (over != HoverOnRemove || (bPosted && over)) {
        HoverOnRemove = over;
        InvalidateRect(EditorControl(IDC_ME_ACTIVE), NULL, TRUE);
    }
}

void MeasureElementRow(MEASUREITEMSTRUCT* measure)
{
    if (measure)
        measure->itemHeight = ROW_HEIGHT;
}

// Clears everything kept for one editor window, including the canvas and the copy of the rows. The
// list handle must go too, since Windows may give the same value to a later window.
void ReleaseElementIcons()
{
    HoverOnRemove = 0;
    for (auto& entry : ElementIcons) {
        if (entry.second)
            DestroyIcon(entry.second);
    }
    ElementIcons.clear();
    Canvas.Release();
    ActiveRows.clear();
    ActiveRowsList = NULL;
}

void DrawElementRow(DRAWITEMSTRUCT* draw)
{
    // An empty list asks for row -1, which has nothing to draw. A change of focus alone is skipped
    // as well, as no focus frame is drawn.
    if (!draw || draw->itemID == (UINT)-1 || !(draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const int active = draw->CtlID == IDC_ME_ACTIVE;
    if (!active && draw->CtlID != IDC_ME_AVAILABLE)
        return;
    const int w = draw->rcItem.right - draw->rcItem.left, h = draw->rcItem.bottom - draw->rcItem.top;
    if (w <= 0 || h <= 0)
        return;
    HDC dc = RowCanvas(draw->hDC, w, h);
    if (!dc)
        return;
    // The canvas has its own origin, so everything up to the final BitBlt is placed relative to 0,
    // 0 and not to the row's place in the list.
    RECT row = {0, 0, w, h};

    const int selected = (draw->itemState & ODS_SELECTED) != 0;
    COLORREF back = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
    if (selected) {
        // Red comes before the Inactive test, and a pale row keeps the normal text colour, which
        // stays readable on the light background.
        if (active && HoverOnRemove) {
            back = RGB(255, 0, 0);
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (active && GetPropA(draw->hwndItem, LV_INACTIVE_PROP)) {
            back = PaleHighlight();
        } else {
            back = GetSysColor(COLOR_HIGHLIGHT);
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
    }
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &row, brush);
    DeleteObject(brush);
    SetTextColor(dc, text);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    // Centres the text: in a row 18 high, a font 13 high starts at 2.
    const int textY = (h - metrics.tmHeight) / 2;

    if (active) {
        CVarnelMenuProperties* element = (CVarnelMenuProperties*)draw->itemData;
        if (element) {
            if (HICON icon = ElementIcon(element))
                DrawIconEx(dc, 7, (h - 16) / 2, icon, 16, 16, 0, NULL, DI_NORMAL);
            char name[ELEMENT_NAME_SIZE];
            name[0] = '\0';
            element->Common_GetName(name, sizeof(name));
            TextOutA(dc, 25, textY, name, (int)strlen(name));
            DrawGroupLine(dc, element, RowContinues(draw->hwndItem, (int)draw->itemID, ShadowMatches(draw->hwndItem)));
            CVarnelMenuSection* section = element->Common_GetSection();
            // Laid over the finished row, so the icon, name and group line of a hidden section's
            // elements all fade together.
            if (section && section->Properties.IsHidden && !section->IsOfficialSpacer())
                DrawAlphaFill(dc, &row, (HBRUSH)GetStockObject(WHITE_BRUSH), 141);
        }
    } else if (draw->itemID < (UINT)AvailableRowCount) {
        HICON icon = (HICON)draw->itemData;
        if (icon)
            DrawIconEx(dc, 3, (h - 16) / 2, icon, 16, 16, 0, NULL, DI_NORMAL);
        const char* label = AvailableRows[draw->itemID].text;
        TextOutA(dc, 21, textY, label, (int)strlen(label));
    }
    // The finished row reaches the screen in one copy, so the background is not seen without its
    // text.
    BitBlt(draw->hDC, draw->rcItem.left, draw->rcItem.top, w, h, dc, 0, 0, SRCCOPY);
}
