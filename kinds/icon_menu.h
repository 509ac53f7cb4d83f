#pragma once
// Native popup menus with an icon before every entry. The menu keeps its own copy of a record as
// the data of each entry and draws the entry icons for the window that owns the menu while it
// shows (that window is subclassed for the time).
#include <windows.h>
#include <commctrl.h>

// The data of every appended entry; the menu allocates its own copy.
struct IconMenuRecord {
    int ImageIndex;  // index into the system small image list; -1 for none
    HICON Icon;      // drawn when there is no image index; owned by the menu
    int Submenu;     // when appending: the entry gets an empty submenu
    void* Data;      // the owner's data
};

// What the compare callback receives of each entry when entries are sorted.
struct IconMenuSortRecord {
    char Text[200];
    int Id;
    int HasSubmenu;
    IconMenuRecord* Data;
    HBITMAP Bitmap;
    // Not for the callback: the entry keeps these through the sort.
    HMENU Submenu;
    UINT State;
};

typedef void (*IconMenuIconCallback)(IconMenuRecord* record);
typedef void (*IconMenuFreeCallback)(IconMenuRecord* record);
// qsort comparison of two IconMenuSortRecords.
typedef int (*IconMenuCompareCallback)(const void* a, const void* b);

// 0 when either is NULL, else the entry texts compared without case.
int CompareMenuTextNoCase(const void* a, const void* b);

// The menu's own class of Windows: 0 Windows 95, 1 Windows 98/Me, 2 NT 4, 3 Windows 2000 and later.
int GetOsClass();

class CIconMenu {
public:
    // Reference counted from 1; entries are numbered from firstId.
    explicit CIconMenu(int firstId);
    // Entries numbered from 1; not reference counted (its user deletes it).
    CIconMenu();
    virtual ~CIconMenu();
    virtual int OnCommand(int command, LPARAM lParam);

    CIconMenu(const CIconMenu&) = delete;
    CIconMenu& operator=(const CIconMenu&) = delete;

    int AddRef();
    int Release();
    // NULL leaves a callback as it is.
    void SetCallbacks(IconMenuIconCallback icon, IconMenuFreeCallback freeRecord, IconMenuCompareCallback compare);
    HMENU GetMenu() const { return m_menu; }
    int GetFirstId() const { return m_firstId; }
    int GetCount() const { return m_count; }
    HWND GetOwnerWindow() const { return m_owner; }

    int AppendItem(const char* text, const IconMenuRecord* record);
    int AppendItemTo(HMENU menu, const char* text, const IconMenuRecord* record);
    void Clear();
    // Sorts the entries at positions after + 1 to last (-1 or beyond the end: the last) of menu
    // (NULL: the top menu) with the compare callback; 0 when there is none or fewer than two
    // entries to sort.
    int SortItems(HMENU menu, int after, int last);
    // The record of the entry with the command identifier key (or at position key), this menu
    // first, then its submenus depth first; by submenu: the entry whose submenu is key.
    IconMenuRecord* FindItemData(HMENU menu, UINT_PTR key, int byPosition, int bySubmenu);
    void DestroyMenuTree(HMENU menu);

    int AttachOwnerWindow(HWND window);
    int DetachOwnerWindow();
    LRESULT HandleOwnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* handled);
    int DrawItemIcon(const DRAWITEMSTRUCT* draw);
    int MeasureItemIcon(MEASUREITEMSTRUCT* measure);

    int Shown;

protected:
    UINT ItemInfoSize() const;
    int UsesItemBitmap() const;

    int m_refCount;
    int m_osClass;
    int m_count;
    int m_firstId;
    HWND m_owner;
    HIMAGELIST m_systemImages;
    HMENU m_menu;
    IconMenuIconCallback m_iconCallback;
    IconMenuFreeCallback m_freeCallback;
    IconMenuCompareCallback m_compareCallback;
    // Set when another menu had the owner window already; it gets the window back on detach.
    CIconMenu* m_previousOnOwner;

private:
    static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
