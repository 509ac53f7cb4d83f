// The icon menu base: entries with records, their icons drawn for the owner window, finding
// entries again and destroying whole menu trees.
#include "kinds/icon_menu.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/os_version.h"

namespace {

// Both properties sit on the owner window, because the static OwnerProc receives nothing but a
// window handle and has to find the menu and the saved procedure from it.
const char* const PROP_SAVED_PROC = "lpwpWndProc - CIconMenu";
const char* const PROP_MENU_OBJECT = "lpCIconMenu!";

// The MENUITEMINFO sizes of the systems the menu knows: the item bitmap field came with 98 and 2000.
const UINT MENUITEMINFO_SIZE_OLD = 44;
const UINT MENUITEMINFO_SIZE_NEW = 48;

}  // namespace

// Classes above Windows 2000 are reported as Windows 2000, while lower ones pass unchanged. The
// menu tests for equality with that class, so an uncapped value would fall back to the old
// structure size and to entries without bitmaps.
int GetOsClass()
{
    // The program's wider classes end with XP; the menu only tells 2000 and later apart.
    const int wide = GetCachedOSVersionClass();
    return wide > OS_CLASS_WIN2000 ? OS_CLASS_WIN2000 : wide;
}

CIconMenu::CIconMenu(int firstId)
    : Shown(0), m_refCount(1), m_osClass(GetOsClass()), m_count(0), m_firstId(firstId), m_owner(NULL),
      m_systemImages(NULL), m_menu(CreatePopupMenu()), m_iconCallback(NULL), m_freeCallback(NULL),
      m_compareCallback(NULL), m_previousOnOwner(NULL)
{
}

// Starts with no reference, unlike the other constructor, which starts with one. The first AddRef
// makes it 1 and the matching Release deletes the object.
CIconMenu::CIconMenu() : CIconMenu(1) { m_refCount = 0; }

CIconMenu::~CIconMenu()
{
    // Detached first, so the window no longer finds this object through its property while the
    // entries are being freed.
    DetachOwnerWindow();
    DestroyMenuTree(m_menu);
    m_menu = NULL;
}

int CIconMenu::OnCommand(int, LPARAM) { return 1; }

int CIconMenu::AddRef() { return ++m_refCount; }

int CIconMenu::Release()
{
    // The count is kept in a local because the member is gone once the object has deleted itself.
    // The object must therefore come from new.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

// A null argument keeps the callback already set, so one can be replaced on its own, but none can
// be removed this way.
void CIconMenu::SetCallbacks(IconMenuIconCallback icon, IconMenuFreeCallback freeRecord,
                             IconMenuCompareCallback compare)
{
    if (icon)
        m_iconCallback = icon;
    if (freeRecord)
        m_freeCallback = freeRecord;
    if (compare)
        m_compareCallback = compare;
}

// Menu calls reject a structure size the system does not know, so each MENUITEMINFOA here takes
// its cbSize from this method.
UINT CIconMenu::ItemInfoSize() const { return UsesItemBitmap() ? MENUITEMINFO_SIZE_NEW : MENUITEMINFO_SIZE_OLD; }

int CIconMenu::UsesItemBitmap() const { return m_osClass == OS_CLASS_WIN98 || m_osClass == OS_CLASS_WIN2000; }

int CIconMenu::AppendItem(const char* text, const IconMenuRecord* record)
{
    return AppendItemTo(m_menu, text, record);
}

// Adds one entry at the end of the given menu and returns 1, or 0 on failure. The record is copied
// and the menu owns the copy through the item data. An icon handle in it passes to the menu as
// well, since DestroyMenuTree destroys it.
int CIconMenu::AppendItemTo(HMENU menu, const char* text, const IconMenuRecord* record)
{
    if (!menu || !text)
        return 0;
    // The counter runs across the main menu and its submenus, so ids stay unique in the tree: a
    // first id of 100 gives 100, 101, 102. A failed insertion uses up its id too.
    const UINT id = (UINT)(m_firstId + m_count);
    m_count++;
    IconMenuRecord* copy = new IconMenuRecord();
    // An entry without a record has neither index nor icon, which makes DrawItemIcon ask the icon
    // callback for one.
    copy->ImageIndex = -1;
    copy->Icon = NULL;
    copy->Submenu = 0;
    copy->Data = NULL;
    if (record)
        *copy = *record;
    HMENU submenu = copy->Submenu ? CreatePopupMenu() : NULL;

    // One insertion with everything: a folder of thousands appends thousands of entries.
    char textCopy[MAX_PATH * 2];
    lstrcpynA(textCopy, text, sizeof(textCopy));
    MENUITEMINFOA info = {};
    info.cbSize = ItemInfoSize();
    info.fMask = MIIM_ID | MIIM_DATA;
    info.wID = id;
    info.dwItemData = (ULONG_PTR)copy;
    info.dwTypeData = textCopy;
    if (UsesItemBitmap()) {
        info.fMask |= MIIM_STRING | MIIM_BITMAP;
        // The system then asks the owner window to measure and draw just the bitmap area, and
        // draws the text itself.
        info.hbmpItem = HBMMENU_CALLBACK;
    } else {
        info.fMask |= MIIM_TYPE;
        info.fType = MFT_STRING;
    }
    if (submenu) {
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = submenu;
    }
    if (!InsertMenuItemA(menu, (UINT)-1, TRUE, &info)) {
        if (submenu)
            DestroyMenu(submenu);
        // Frees the copy and the new submenu; the icon and data named by the caller's record are
        // not released on this path.
        delete copy;
        return 0;
    }
    return 1;
}

// The menu handle changes, so a handle fetched earlier is no longer valid, and ids start again at
// the first id.
void CIconMenu::Clear()
{
    DestroyMenuTree(m_menu);
    m_menu = CreatePopupMenu();
    m_count = 0;
}

int CompareMenuTextNoCase(const void* a, const void* b)
{
    if (!a || !b)
        return 0;
    return lstrcmpiA(((const IconMenuSortRecord*)a)->Text, ((const IconMenuSortRecord*)b)->Text);
}

// Sorts the positions from after + 1 to last. With 10 entries, after 2 and last -1, positions 3 to
// 9 are sorted; after -1 starts at the top. Returns 0 when there is no compare callback or fewer
// than two entries to sort. Entries that compare equal may change places, as qsort is not stable.
int CIconMenu::SortItems(HMENU menu, int after, int last)
{
    if (!m_compareCallback)
        return 0;
    if (!menu)
        menu = m_menu;
    const int count = GetMenuItemCount(menu);
    if (last < 0 || last >= count)
        last = count - 1;
    const int first = after + 1 < 0 ? 0 : after + 1;
    if (last - first + 1 < 2)
        return 0;

    std::vector<IconMenuSortRecord> records((size_t)(last - first + 1));
    for (int position = first; position <= last; position++) {
        IconMenuSortRecord& record = records[(size_t)(position - first)];
        memset(&record, 0, sizeof(record));
        MENUITEMINFOA info = {};
        info.cbSize = ItemInfoSize();
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_STATE;
        if (UsesItemBitmap())
            info.fMask |= MIIM_BITMAP;
        // Reading finishes before the first write, so a failure here leaves the menu as it was.
        if (!GetMenuItemInfoA(menu, (UINT)position, TRUE, &info))
            return 0;
        record.Id = (int)info.wID;
        record.Data = (IconMenuRecord*)info.dwItemData;
        record.Bitmap = info.hbmpItem;
        record.Submenu = info.hSubMenu;
        record.HasSubmenu = info.hSubMenu ? 1 : 0;
        record.State = info.fState;
        GetMenuStringA(menu, (UINT)position, record.Text, (int)sizeof(record.Text), MF_BYPOSITION);
    }
    // No submenu sits under two entries at once while the entries are written back.
    for (int position = first; position <= last; position++) {
        MENUITEMINFOA detach = {};
        detach.cbSize = ItemInfoSize();
        detach.fMask = MIIM_SUBMENU;
        detach.hSubMenu = NULL;
        SetMenuItemInfoA(menu, (UINT)position, TRUE, &detach);
    }
    // The callback receives IconMenuSortRecord copies, not live menu entries, so it can compare by
    // text, data or submenu.
    qsort(records.data(), records.size(), sizeof(IconMenuSortRecord), m_compareCallback);
    for (int position = first; position <= last; position++) {
        IconMenuSortRecord& record = records[(size_t)(position - first)];
        MENUITEMINFOA info = {};
        info.cbSize = ItemInfoSize();
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_STATE;
        // Id and record move together with the text, so a command id still means the same entry
        // after sorting.
        info.wID = (UINT)record.Id;
        info.dwItemData = (ULONG_PTR)record.Data;
        // Each entry keeps its own submenu, with whatever it was filled with.
        info.hSubMenu = record.Submenu;
        info.fState = record.State;
        info.dwTypeData = record.Text;
        if (UsesItemBitmap()) {
            info.fMask |= MIIM_STRING | MIIM_BITMAP;
            info.hbmpItem = record.Bitmap;
        } else {
            info.fMask |= MIIM_TYPE;
            info.fType = MFT_STRING;
        }
        SetMenuItemInfoA(menu, (UINT)position, TRUE, &info);
    }
    return 1;
}

// Looks an entry up by position, by command id or, with bySubmenu, by the submenu handle it opens.
// Position applies to the given menu alone; the other two also search the submenus, depth first.
// The returned record still belongs to the menu.
IconMenuRecord* CIconMenu::FindItemData(HMENU menu, UINT_PTR key, int byPosition, int bySubmenu)
{
    if (!menu)
        return NULL;
    const int count = GetMenuItemCount(menu);
    if (count <= 0)
        return NULL;
    MENUITEMINFOA info = {};
    info.cbSize = ItemInfoSize();
    if (!bySubmenu) {
        info.fMask = MIIM_DATA;
        if (GetMenuItemInfoA(menu, (UINT)key, byPosition ? TRUE : FALSE, &info) && info.dwItemData)
            return (IconMenuRecord*)info.dwItemData;
        if (byPosition)
            return NULL;
    }
    for (int i = 0; i < count; i++) {
        MENUITEMINFOA entry = {};
        entry.cbSize = ItemInfoSize();
        entry.fMask = MIIM_SUBMENU | MIIM_DATA;
        if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &entry) || !entry.hSubMenu)
            continue;
        if (bySubmenu && (UINT_PTR)entry.hSubMenu == key)
            return (IconMenuRecord*)entry.dwItemData;
        if (IconMenuRecord* found = FindItemData(entry.hSubMenu, key, 0, bySubmenu))
            return found;
    }
    return NULL;
}

// Frees the records and submenus below the menu, then the menu itself. The free callback must
// still be set at this point, or the data the records point to is not released.
void CIconMenu::DestroyMenuTree(HMENU menu)
{
    if (!menu)
        return;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        MENUITEMINFOA info = {};
        info.cbSize = ItemInfoSize();
        info.fMask = MIIM_DATA | MIIM_SUBMENU;
        if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &info))
            continue;
        if (info.dwItemData) {
            MENUITEMINFOA clear = {};
            clear.cbSize = ItemInfoSize();
            clear.fMask = MIIM_DATA;
            clear.dwItemData = 0;
            // The pointer is taken out of the entry before the record is freed, so the menu does
            // not hold a dangling one while the callback runs.
            SetMenuItemInfoA(menu, (UINT)i, TRUE, &clear);
            IconMenuRecord* record = (IconMenuRecord*)info.dwItemData;
            if (record->Icon)
                DestroyIcon(record->Icon);
            // Cleared so that the callback does not find a handle that has just been destroyed.
            record->Icon = NULL;
            if (m_freeCallback)
                m_freeCallback(record);
            // The callback releases what the data points to; the copy itself is the menu's.
            delete record;
        }
        if (info.hSubMenu) {
            MENUITEMINFOA detach = {};
            detach.cbSize = ItemInfoSize();
            detach.fMask = MIIM_SUBMENU;
            detach.hSubMenu = NULL;
            // DestroyMenu also destroys attached submenus. Detaching leaves this one to the
            // recursive call, which frees its records first and keeps it from being destroyed
            // twice.
            SetMenuItemInfoA(menu, (UINT)i, TRUE, &detach);
            DestroyMenuTree(info.hSubMenu);
        }
    }
    DestroyMenu(menu);
}

int CIconMenu::AttachOwnerWindow(HWND window)
{
    if (!window || !IsWindow(window))
        return 0;
    if (m_owner)
        DetachOwnerWindow();
    CIconMenu* other = (CIconMenu*)GetPropA(window, PROP_MENU_OBJECT);
    if (other && other != this && GetPropA(window, PROP_SAVED_PROC)) {
        // The window is subclassed for another menu already (a menu opened from a menu): this
        // one draws for the window until it detaches, then the other gets it back.
        m_previousOnOwner = other;
        SetPropA(window, PROP_MENU_OBJECT, (HANDLE)this);
        m_owner = window;
        return 1;
    }
    WNDPROC saved = (WNDPROC)GetWindowLongPtrA(window, GWLP_WNDPROC);
    SetPropA(window, PROP_SAVED_PROC, (HANDLE)saved);
    // Both properties are in place before the procedure is exchanged, since OwnerProc depends on
    // them from its first message on.
    SetPropA(window, PROP_MENU_OBJECT, (HANDLE)this);
    SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)OwnerProc);
    m_previousOnOwner = NULL;
    m_owner = window;
    return 1;
}

int CIconMenu::DetachOwnerWindow()
{
    if (!m_owner)
        return 0;
    HWND window = m_owner;
    m_owner = NULL;
    if (!IsWindow(window))
        return 0;
    if (m_previousOnOwner) {
        // If a later menu has taken over the window in the meantime, its property is left alone.
        if ((CIconMenu*)GetPropA(window, PROP_MENU_OBJECT) == this)
            SetPropA(window, PROP_MENU_OBJECT, (HANDLE)m_previousOnOwner);
        m_previousOnOwner = NULL;
        return 1;
    }
    WNDPROC saved = (WNDPROC)GetPropA(window, PROP_SAVED_PROC);
    if (!saved)
        return 0;
    SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)saved);
    RemovePropA(window, PROP_SAVED_PROC);
    RemovePropA(window, PROP_MENU_OBJECT);
    return 1;
}

LRESULT CALLBACK CIconMenu::OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CIconMenu* menu = (CIconMenu*)GetPropA(window, PROP_MENU_OBJECT);
    // Read before the properties are removed below, so WM_NCDESTROY still reaches the window's own
    // procedure at the end.
    WNDPROC saved = (WNDPROC)GetPropA(window, PROP_SAVED_PROC);
    if (message == WM_NCDESTROY) {
        // A window that goes while a menu still holds it gets its own procedure back first.
        if (saved)
            SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)saved);
        RemovePropA(window, PROP_SAVED_PROC);
        RemovePropA(window, PROP_MENU_OBJECT);
        // Menus opened from one another form a chain on the same window. Each one that holds it
        // lets go, and a later DetachOwnerWindow then returns at once.
        for (CIconMenu* m = menu; m; m = m->m_previousOnOwner)
            if (m->m_owner == window)
                m->m_owner = NULL;
    } else if (menu) {
        int handled = 0;
        const LRESULT result = menu->HandleOwnerMessage(window, message, wParam, lParam, &handled);
        if (handled)
            return result;
    }
    if (saved)
        return CallWindowProcA(saved, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CIconMenu::HandleOwnerMessage(HWND, UINT message, WPARAM, LPARAM lParam, int* handled)
{
    // Only entries of this menu carry our records; other owner-drawn things of the window
    // (another menu, a control) are left to the window.
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* draw = (const DRAWITEMSTRUCT*)lParam;
        // The id is looked up in this menu and must lead to the very record the message carries.
        // An equal id in some other menu is not enough.
        if (!draw || draw->CtlType != ODT_MENU || !draw->itemData ||
            FindItemData(m_menu, draw->itemID, 0, 0) != (IconMenuRecord*)draw->itemData)
            return 0;
        if (handled)
            *handled = 1;
        DrawItemIcon(draw);
        return 1;
    }
    if (message == WM_MEASUREITEM) {
        MEASUREITEMSTRUCT* measure = (MEASUREITEMSTRUCT*)lParam;
        if (!measure || measure->CtlType != ODT_MENU || !measure->itemData ||
            FindItemData(m_menu, measure->itemID, 0, 0) != (IconMenuRecord*)measure->itemData)
            return 0;
        if (handled)
            *handled = 1;
        MeasureItemIcon(measure);
        return 1;
    }
    return 0;
}

int CIconMenu::DrawItemIcon(const DRAWITEMSTRUCT* draw)
{
    if (!draw || !draw->itemData)
        return 0;
    IconMenuRecord* record = (IconMenuRecord*)draw->itemData;
    // Icons are fetched when an entry is first drawn, so a long menu opens without loading them
    // all. What the callback puts into the record is kept and spares the next call.
    if (record->ImageIndex < 0 && !record->Icon && m_iconCallback)
        m_iconCallback(record);
    const int x = 6, y = draw->rcItem.top;
    if (record->ImageIndex >= 0) {
        if (!m_systemImages) {
            SHFILEINFOA info = {};
            // With SHGFI_USEFILEATTRIBUTES the path is not looked up on disk; the call serves to
            // get the list handle, which is then kept. The system owns that list, so it is not
            // destroyed with the menu.
            m_systemImages = (HIMAGELIST)SHGetFileInfoA(
                "c:\\", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON);
        }
        if (m_systemImages)
            ImageList_Draw(m_systemImages, record->ImageIndex, draw->hDC, x, y, ILD_TRANSPARENT);
    } else if (record->Icon) {
        DrawIconEx(draw->hDC, x, y, record->Icon, 16, 16, 0, NULL, DI_NORMAL);
    }
    return 1;
}

int CIconMenu::MeasureItemIcon(MEASUREITEMSTRUCT* measure)
{
    if (!measure)
        return 1;
    const int nt = m_osClass == OS_CLASS_NT4 || m_osClass == OS_CLASS_WIN2000;
    // DrawItemIcon starts at x = 6 with a 16 pixel icon, and 6 + 16 = 22.
    measure->itemWidth = nt ? 22 : 7;
    measure->itemHeight = 17;
    return 1;
}
