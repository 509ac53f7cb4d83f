/*
 * Runs the dialog helpers against real controls in a window that is never shown, and the lock
 * classes against a second thread. CControlsWindow creates the controls afresh for each dialog
 * test, so no test sees texts, checks or items left by another. The helpers find a control by its
 * parent and number, so the numbers 10, 11 and 12 tie the tests to the constructor. The lock test
 * needs no window and asks another thread whether the section is free.
 */
#include <gtest/gtest.h>

#include "support/dialog_helpers.h"

#include <commctrl.h>

#include <cstring>
#include <string>

namespace {

// A plain parent window with a check box, an edit control and a report list view.
struct CControlsWindow {
    HWND parent;
    CControlsWindow()
    {
        // The list view's window class has to be registered before such a control can be created.
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "LunavexDialogHelpersTest";
        // Fails harmlessly from the second window on, because the class stays registered for the
        // life of the process; the result is therefore not looked at.
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL, wc.hInstance, NULL);
        // For a child window the menu argument carries the control's number, which GetDlgItem
        // looks up later.
        CreateWindowExA(0, "BUTTON", "check", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 80, 20, parent, (HMENU)10, wc.hInstance, NULL);
        CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 30, 200, 20, parent, (HMENU)11, wc.hInstance, NULL);
        CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 60, 300, 200, parent, (HMENU)12, wc.hInstance, NULL);
    }
    // Destroying the parent destroys its three children too.
    ~CControlsWindow() { DestroyWindow(parent); }
    HWND List() const { return GetDlgItem(parent, 12); }
};

} // namespace

TEST(DialogHelpers, ChecksAndChangeDetection)
{
    CControlsWindow w;
    DlgSetCheck(w.parent, 10, BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, DlgGetCheck(w.parent, 10));
    // Equal to the box at first, so nothing is reported. After the box is cleared the call reports
    // 1 and also stores the new state.
    int stored = 1;
    EXPECT_EQ(0, DlgReadCheckChanged(w.parent, 10, &stored));
    DlgSetCheck(w.parent, 10, BST_UNCHECKED);
    EXPECT_EQ(1, DlgReadCheckChanged(w.parent, 10, &stored));
    EXPECT_EQ(0, stored);
    EXPECT_EQ(0, DlgReadCheckChanged(w.parent, 10, nullptr));
}

TEST(DialogHelpers, TextsAreCutToTheirBuffers)
{
    CControlsWindow w;
    std::string longText(2000, 'q');
    DlgSetText(w.parent, 11, longText.c_str());
    DlgSetText(w.parent, 11, nullptr); // no text: nothing changes
    // Without a buffer the full length comes back, which also shows that setting a null text left
    // the old one in place.
    EXPECT_EQ(2000, DlgGetText(w.parent, 11, nullptr, 0));
    char small[8];
    memset(small, 'Z', sizeof(small));
    // A size of 5 leaves room for four characters and the terminator at index 4, so the filler at
    // index 5 must be untouched.
    EXPECT_EQ(4, DlgGetText(w.parent, 11, small, 5));
    EXPECT_STREQ("qqqq", small);
    EXPECT_EQ('Z', small[5]);

    DlgSetText(w.parent, 11, "Blue Theme");
    struct Row { const char* stored; int changed; const char* after; };
    const Row rows[] = {
        {"BLUE THEME", 0, "BLUE THEME"}, // same text in capitals is no change
        {"Blue Theme", 0, "Blue Theme"},
        {"Red", 1, "Blue Theme"},
    };
    for (const Row& r : rows) {
        char buffer[32];
        strcpy(buffer, r.stored);
        EXPECT_EQ(r.changed, DlgReadTextChanged(w.parent, 11, buffer)) << r.stored;
        EXPECT_STREQ(r.after, buffer);
    }
    char tiny[5] = "x";
    // No size is passed, yet the text is cut to the four characters and the terminator that tiny
    // can hold.
    EXPECT_EQ(1, DlgReadTextChanged(w.parent, 11, tiny));
    EXPECT_STREQ("Blue", tiny);
    EXPECT_EQ(0, DlgReadTextChanged(w.parent, 11, nullptr, 0));
}

TEST(DialogHelpers, ListViewColumnsAndItems)
{
    CControlsWindow w;
    HWND list = w.List();
    EXPECT_EQ(0, ListViewInsertColumn(NULL, 0, "x", 10, 0, 0));
    EXPECT_EQ(0, ListViewInsertColumn(list, 0, nullptr, 10, 0, 0));
    EXPECT_EQ(1, ListViewInsertColumn(list, 0, "Name", 120, 0, 0));
    EXPECT_EQ(1, ListViewInsertColumn(list, 1, "Path", 0, 1, 0));
    EXPECT_EQ(120, (int)SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_GT((int)SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 0); // the control's default width

    // The result is the index of the new item, so 0 is a success here and -1 a failure, unlike the
    // column calls, where 0 means failure.
    EXPECT_EQ(0, ListViewInsertItem(list, "first", 0, -1, 0, -1));
    EXPECT_EQ(1, ListViewInsertItem(list, "second", 1, -1, 42, 0));
    EXPECT_EQ(-1, ListViewInsertItem(NULL, "x", 0, -1, 0, -1));
    // Of a path only the last part is shown, and the backslash at its end does not count as an
    // empty part.
    ListViewSetItemText(list, 1, 1, "C:\\Themes\\Blue\\");
    char text[64] = "";
    LVITEMA item = {};
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, 1, (LPARAM)&item);
    EXPECT_STREQ("Blue", text);
    LVITEMA data = {};
    data.mask = LVIF_PARAM;
    data.iItem = 1;
    SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&data);
    EXPECT_EQ(42, data.lParam);
}

TEST(DialogHelpers, LocksLeaveOnce)
{
    CCritSec section;
    {
        CCritSecLock lock(&section);
        EXPECT_EQ(1, lock.IsLocked());
        // After this early release the destructor must not leave the section a second time.
        lock.Unlock();
        EXPECT_EQ(0, lock.IsLocked());
    }
    // Left exactly once: another thread can take it now.
    struct Probe { static DWORD WINAPI Run(void* p) { return static_cast<CCritSec*>(p)->TryEnter() ? (static_cast<CCritSec*>(p)->Leave(), 1) : 0; } };
    // The question has to come from another thread: a critical section lets its owner enter again,
    // so trying here would succeed even if it were still held.
    HANDLE thread = CreateThread(NULL, 0, Probe::Run, &section, 0, NULL);
    ASSERT_NE(nullptr, thread);
    WaitForSingleObject(thread, 10000);
    DWORD result = 0;
    GetExitCodeThread(thread, &result);
    CloseHandle(thread);
    EXPECT_EQ(1u, result);

    CCritSecLock none(nullptr);
    EXPECT_EQ(0, none.IsLocked());
    {
        CCritSecLock held(&section);
        HANDLE other = CreateThread(NULL, 0, Probe::Run, &section, 0, NULL);
        WaitForSingleObject(other, 10000);
        GetExitCodeThread(other, &result);
        CloseHandle(other);
        EXPECT_EQ(0u, result); // held here: the try-lock elsewhere fails
        CCritSecLock again(&section, 1); // the owner may enter again
        EXPECT_EQ(1, again.IsLocked());
    }
    // Comes after the inner block, so that both locks have left the section before it is deleted.
    section.Delete();
}
