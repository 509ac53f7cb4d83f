// The window list menu: its entries and what choosing one does.
#include "kinds/window_list_menu.h"

#include "support/safe_string.h"
#include "support/window_helpers.h"

namespace {

// The first three are offsets from the menu's first identifier: with 1 as the first, they become
// 2, 3 and 4. FIXED_ENTRIES also counts the separator, which has no command.
enum { HIDE_ENTRY = 1, HIDE_OTHERS_ENTRY = 2, SHOW_ALL_ENTRY = 3, FIXED_ENTRIES = 4 };
// The limit holds for each question. GetWindowIconForList may ask twice, so a window that hangs
// can cost about 400 ms.
const UINT ICON_ANSWER_MS = 200;

int IsTaskWindow(HWND window)
{
    if (!IsWindowVisible(window))
        return 0;
    const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
    if (exStyle & WS_EX_TOOLWINDOW)
        return 0;
    // WS_EX_APPWINDOW lists a window even if it is owned; otherwise it must have neither parent
    // nor owner. The tool window style has already ruled a window out, whatever its other styles.
    return (exStyle & WS_EX_APPWINDOW) || (!GetParent(window) && !GetWindow(window, GW_OWNER));
}

int HasMinimizeBox(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_MINIMIZEBOX) ? 1 : 0; }

struct CMinimizeOthers {
    HWND keep;
};

BOOL CALLBACK MinimizeOtherProc(HWND window, LPARAM param)
{
    // Points to a local variable of OnCommand, which stays valid because EnumWindows returns only
    // after its last callback.
    const CMinimizeOthers* others = (const CMinimizeOthers*)param;
    if (window != others->keep && IsWindowVisible(window) && HasMinimizeBox(window))
        ShowWindow(window, SW_MINIMIZE);
    return TRUE;
}

BOOL CALLBACK RestoreMinimizedProc(HWND window, LPARAM)
{
    // A minimized window still counts as visible, so this test passes over just the hidden ones.
    if (IsWindowVisible(window) && IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    return TRUE;
}

}  // namespace

HICON GetWindowIconForList(HWND window)
{
    int ok = 0;
    HICON icon = (HICON)SendMessageTimeoutValue(window, WM_GETICON, ICON_SMALL, 0, SMTO_NORMAL, ICON_ANSWER_MS, &ok);
    // No answer in time and an answer of no icon both give null, and both lead on to the next
    // source.
    if (!icon)
        icon = (HICON)SendMessageTimeoutValue(window, WM_GETICON, ICON_BIG, 0, SMTO_NORMAL, ICON_ANSWER_MS, &ok);
    if (!icon)
        icon = (HICON)GetClassLongPtrA(window, GCLP_HICON);
    return icon;
}

CWindowListMenu::CWindowListMenu(int firstId) : CIconMenu(firstId), m_hideWindow(NULL)
{
    SetCallbacks(NULL, NULL, CompareMenuTextNoCase);
}

int CWindowListMenu::Build(HWND window)
{
    // Kept for OnCommand, which runs after the menu has been built.
    m_hideWindow = window;
    char title[260] = "";
    if (window)
        GetWindowTextA(window, title, (int)sizeof(title));
    // Covers both a null window and one without a title.
    if (!title[0])
        SafeCopy(title, "Lunavex");
    char hide[300];
    SafeFormat(hide, sizeof(hide), "Hide %s", title);
    // The fixed entries carry no records; they take identifiers first + 1 to first + 3.
    AppendMenuA(m_menu, MF_STRING, (UINT_PTR)(m_firstId + HIDE_ENTRY), hide);
    AppendMenuA(m_menu, MF_STRING, (UINT_PTR)(m_firstId + HIDE_OTHERS_ENTRY), "Hide Others");
    AppendMenuA(m_menu, MF_STRING, (UINT_PTR)(m_firstId + SHOW_ALL_ENTRY), "Show All");
    AppendMenuA(m_menu, MF_SEPARATOR, 0, NULL);
    // These entries did not go through AppendItem, so they are counted by hand; OnCommand also
    // uses m_count to limit the identifiers it accepts.
    m_count += FIXED_ENTRIES;
    EnumWindows(AddTaskWindowProc, (LPARAM)this);
    SortItems(m_menu, SHOW_ALL_ENTRY, -1);
    return 1;
}

BOOL CALLBACK CWindowListMenu::AddTaskWindowProc(HWND window, LPARAM self)
{
    if (IsTaskWindow(window))
        ((CWindowListMenu*)self)->AddWindow(window);
    return TRUE;
}

int CWindowListMenu::AddWindow(HWND window)
{
    char title[260] = "";
    if (!window || !GetWindowTextA(window, title, (int)sizeof(title)) || !title[0])
        return 0;
    IconMenuRecord record;
    record.ImageIndex = -1;
    HICON icon = GetWindowIconForList(window);
    // The icon belongs to the window, which may close while the menu still draws it, so the record
    // gets a copy.
    record.Icon = icon ? CopyIcon(icon) : NULL;
    record.Submenu = 0;
    record.Data = window;
    if (AppendItem(title, &record))
        return 1;
    // No menu entry took over the record, so the copied icon has to be freed here.
    if (record.Icon)
        DestroyIcon(record.Icon);
    return 0;
}

int CWindowListMenu::OnCommand(int command, LPARAM)
{
    const int id = LOWORD(command);
    if (id < m_firstId || id > m_firstId + m_count + 1)
        return 0;
    switch (id - m_firstId) {
    case HIDE_ENTRY:
        // The window may have closed since Build; the command counts as handled even if there is
        // nothing to minimize.
        if (m_hideWindow && IsWindow(m_hideWindow) && HasMinimizeBox(m_hideWindow))
            ShowWindow(m_hideWindow, SW_MINIMIZE);
        return 1;
    case HIDE_OTHERS_ENTRY: {
        CMinimizeOthers others = {m_hideWindow};
        EnumWindows(MinimizeOtherProc, (LPARAM)&others);
        return 1;
    }
    case SHOW_ALL_ENTRY:
        EnumWindows(RestoreMinimizedProc, 0);
        return 1;
    }
    // The fixed entries carry no record, which is why the switch above deals with them before this
    // lookup.
    IconMenuRecord* record = FindItemData(m_menu, (UINT_PTR)id, 0, 0);
    if (!record)
        return 0;
    HWND window = (HWND)record->Data;
    // The window may have closed while the menu was open.
    if (!window || !IsWindow(window))
        return 1;
    // Bringing a minimized window to the front does not restore it, so that is done first.
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    ForceForegroundWindow(window);
    return 1;
}
