// The icon menu base: appending entries with records, finding them again, the owner window's
// subclass for the entry icons, and what destroying the menu frees.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinds/icon_menu.h"
#include "support/safe_string.h"

namespace {

int g_freed = 0;
// The menu runs this once for each record it frees. Data points at a local variable of the test,
// so there is nothing to release and clearing the pointer is enough.
void CountFreed(IconMenuRecord* record)
{
    g_freed++;
    record->Data = NULL;
}

int g_ownerMessages = 0;
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counting WM_APP here shows whether a message sent to the window still gets past the menu's
    // subclass to this procedure.
    if (message == WM_APP)
        g_ownerMessages++;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeOwner()
{
    // A class name can be registered once per process, so the flag lets several tests create owner
    // windows from the same class.
    static int registered = 0;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "LunavexIconMenuTestOwner";
        RegisterClassA(&wc);
        registered = 1;
    }
    return CreateWindowExA(0, "LunavexIconMenuTestOwner", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                           GetModuleHandleA(NULL), NULL);
}

// Builds a record with no image index (-1) and no icon. A nonzero submenu makes the append create
// a submenu for the entry, which GetSubMenu then returns.
IconMenuRecord Record(void* data, int submenu = 0)
{
    IconMenuRecord record = {-1, NULL, submenu, data};
    return record;
}

}  // namespace

TEST(IconMenu, AppendedEntriesAreNumberedAndFoundAgain)
{
    // Numbering starts at 100 and runs on across submenus: "first" gets 100, "folder" takes 101
    // and "inside" gets 102 although it sits one level down.
    CIconMenu menu(100);
    int a = 0, b = 0, c = 0;
    IconMenuRecord ra = Record(&a), rb = Record(&b, 1);
    EXPECT_EQ(1, menu.AppendItem("first", &ra));
    EXPECT_EQ(1, menu.AppendItem("folder", &rb));
    // A NULL text or a NULL target menu is refused and uses up no identifier, which is why
    // "inside" can still be expected at 102.
    EXPECT_EQ(0, menu.AppendItem(NULL, &ra));
    EXPECT_EQ(0, menu.AppendItemTo(NULL, "none", &ra));
    HMENU top = menu.GetMenu();
    EXPECT_EQ(2, menu.GetCount());
    ASSERT_EQ(2, GetMenuItemCount(top));
    EXPECT_EQ(100u, GetMenuItemID(top, 0));
    HMENU sub = GetSubMenu(top, 1);
    ASSERT_NE(nullptr, sub);
    IconMenuRecord rc = Record(&c);
    EXPECT_EQ(1, menu.AppendItemTo(sub, "inside", &rc));

    // The two flags choose how the second argument is read: 0, 0 takes it as an identifier, 1, 0
    // as a position, and 0, 1 as a submenu handle.
    IconMenuRecord* found = menu.FindItemData(top, 100, 0, 0);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(&a, found->Data);
    EXPECT_EQ(-1, found->ImageIndex);
    // The menu keeps its own copy of the record.
    EXPECT_NE(&ra, found);
    ASSERT_NE(nullptr, menu.FindItemData(top, 1, 1, 0));
    EXPECT_EQ(&b, menu.FindItemData(top, 1, 1, 0)->Data);
    // The search starts at the top menu but descends, so an identifier inside the submenu is found
    // from here.
    ASSERT_NE(nullptr, menu.FindItemData(top, 102, 0, 0));
    EXPECT_EQ(&c, menu.FindItemData(top, 102, 0, 0)->Data);
    ASSERT_NE(nullptr, menu.FindItemData(top, (UINT_PTR)sub, 0, 1));
    EXPECT_EQ(&b, menu.FindItemData(top, (UINT_PTR)sub, 0, 1)->Data);
    EXPECT_EQ(nullptr, menu.FindItemData(top, 555, 0, 0));
    EXPECT_EQ(nullptr, menu.FindItemData(NULL, 100, 0, 0));
}

TEST(IconMenu, DestroyingTheMenuFreesEveryRecordAndIcon)
{
    g_freed = 0;
    CIconMenu* menu = new CIconMenu(1);
    menu->SetCallbacks(NULL, CountFreed, NULL);
    int data = 0;
    IconMenuRecord plain = Record(&data);
    IconMenuRecord folder = Record(&data, 1);
    menu->AppendItem("one", &plain);
    menu->AppendItem("two", &folder);
    menu->AppendItemTo(GetSubMenu(menu->GetMenu(), 1), "three", &plain);
    IconMenuRecord withIcon = Record(&data);
    // LoadIconA gives a shared system icon that must not be destroyed, so the menu is handed a
    // private copy it can own.
    withIcon.Icon = CopyIcon(LoadIconA(NULL, IDI_APPLICATION));
    ASSERT_NE(nullptr, withIcon.Icon);
    menu->AppendItem("four", &withIcon);
    // The handle is read now because the menu object no longer exists when IsMenu is asked about
    // it.
    HMENU top = menu->GetMenu();
    // The count starts at 1: AddRef makes it 2, the first Release brings it back to 1 with nothing
    // freed, and the second reaches 0 and destroys the menu.
    EXPECT_EQ(2, menu->AddRef());
    EXPECT_EQ(1, menu->Release());
    EXPECT_EQ(0, g_freed);
    EXPECT_EQ(0, menu->Release());
    // Four covers "one", "two", "four" and also "three", whose record belongs to an entry inside
    // the submenu.
    EXPECT_EQ(4, g_freed);
    EXPECT_FALSE(IsMenu(top));
    // The menu owned the icon it was given.
    ICONINFO info;
    EXPECT_FALSE(GetIconInfo(withIcon.Icon, &info));
}

TEST(IconMenu, OwnerWindowDrawsTheIconsWhileAttached)
{
    HWND owner = MakeOwner();
    ASSERT_NE(nullptr, owner);
    const LONG_PTR original = GetWindowLongPtrA(owner, GWLP_WNDPROC);
    CIconMenu menu;
    // With no window attached there is nothing to undo, so detaching reports 0, just as attaching
    // to NULL does.
    EXPECT_EQ(0, menu.DetachOwnerWindow());
    EXPECT_EQ(0, menu.AttachOwnerWindow(NULL));
    int data = 0;
    IconMenuRecord record = Record(&data);
    ASSERT_EQ(1, menu.AppendItem("entry", &record));
    IconMenuRecord* own = menu.FindItemData(menu.GetMenu(), 1, 0, 0);
    ASSERT_NE(nullptr, own);

    ASSERT_EQ(1, menu.AttachOwnerWindow(owner));
    EXPECT_NE(original, GetWindowLongPtrA(owner, GWLP_WNDPROC));
    // The subclass keeps its state in two window properties, the current menu and the procedure it
    // replaced. The names must match the menu's own strings exactly.
    EXPECT_EQ((HANDLE)&menu, GetPropA(owner, "lpCIconMenu!"));
    EXPECT_EQ((HANDLE)original, GetPropA(owner, "lpwpWndProc - CIconMenu"));

    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = 1;
    // The menu knows its entries by the record pointer in itemData, so this has to be the stored
    // copy and not the local record.
    measure.itemData = (ULONG_PTR)own;
    EXPECT_EQ(1, SendMessageA(owner, WM_MEASUREITEM, 0, (LPARAM)&measure));
    EXPECT_EQ(17u, measure.itemHeight);
    const int nt = GetOsClass() >= 2;
    EXPECT_EQ(nt ? 22u : 7u, measure.itemWidth);
    // An entry that is not this menu's is left to the window.
    MEASUREITEMSTRUCT foreign = measure;
    // The address of an int is no record of this menu. The width is zeroed first so that a
    // measurement made by mistake would show.
    foreign.itemData = (ULONG_PTR)&data;
    foreign.itemWidth = 0;
    SendMessageA(owner, WM_MEASUREITEM, 0, (LPARAM)&foreign);
    EXPECT_EQ(0u, foreign.itemWidth);
    // Everything else still reaches the window's own procedure.
    g_ownerMessages = 0;
    SendMessageA(owner, WM_APP, 0, 0);
    EXPECT_EQ(1, g_ownerMessages);

    // A second menu on the same window gives it back to the first when it goes.
    {
        // The inner scope makes the second menu leave before the first one does, so the
        // attachments are undone in reverse order.
        CIconMenu inner;
        ASSERT_EQ(1, inner.AttachOwnerWindow(owner));
        EXPECT_EQ((HANDLE)&inner, GetPropA(owner, "lpCIconMenu!"));
        EXPECT_EQ(1, inner.DetachOwnerWindow());
        EXPECT_EQ((HANDLE)&menu, GetPropA(owner, "lpCIconMenu!"));
    }

    EXPECT_EQ(1, menu.DetachOwnerWindow());
    EXPECT_EQ(original, GetWindowLongPtrA(owner, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, GetPropA(owner, "lpCIconMenu!"));
    EXPECT_EQ(nullptr, GetPropA(owner, "lpwpWndProc - CIconMenu"));
    EXPECT_EQ(0, menu.DetachOwnerWindow());
    SendMessageA(owner, WM_APP, 0, 0);
    // The counter was not reset after the earlier WM_APP, so 1 + 1 = 2 shows that the window still
    // works once its own procedure is back.
    EXPECT_EQ(2, g_ownerMessages);
    DestroyWindow(owner);
}

TEST(IconMenu, AWindowDestroyedWhileAttachedIsForgotten)
{
    HWND owner = MakeOwner();
    CIconMenu menu;
    ASSERT_EQ(1, menu.AttachOwnerWindow(owner));
    // Destroying the window ends the attachment by itself: the menu drops its handle, and a later
    // detach finds nothing to do and returns 0.
    DestroyWindow(owner);
    EXPECT_EQ(nullptr, menu.GetOwnerWindow());
    EXPECT_EQ(0, menu.DetachOwnerWindow());
}

namespace {

std::string EntryText(HMENU menu, int position)
{
    // The empty initial text is what comes back when the position has no string.
    char text[200] = "";
    GetMenuStringA(menu, (UINT)position, text, (int)sizeof(text), MF_BYPOSITION);
    return text;
}

void CollectSubmenus(HMENU menu, std::vector<HMENU>* out)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++)
        if (HMENU sub = GetSubMenu(menu, i)) {
            // Each handle is stored before its own submenus are visited. The list has to be made
            // before the menu is cleared, since the tree can't be walked afterwards.
            out->push_back(sub);
            CollectSubmenus(sub, out);
        }
}

}  // namespace

TEST(IconMenu, SortingKeepsEachEntrysRecordIdentifierAndSubmenu)
{
    CIconMenu menu(10);
    menu.SetCallbacks(NULL, NULL, CompareMenuTextNoCase);
    int data[4] = {};
    const char* texts[4] = {"delta", "Bravo", "charlie", "alpha"};
    for (int i = 0; i < 4; i++) {
        // The odd indexes, "Bravo" (1) and "alpha" (3), get submenus, so the sort has to move
        // entries of both kinds.
        IconMenuRecord record = Record(&data[i], i % 2);
        ASSERT_EQ(1, menu.AppendItem(texts[i], &record));
    }
    HMENU top = menu.GetMenu();
    // Something inside a submenu must survive the sort with it.
    HMENU bravoSub = GetSubMenu(top, 1);
    ASSERT_NE(nullptr, bravoSub);
    IconMenuRecord inner = Record(&data[0]);
    ASSERT_EQ(1, menu.AppendItemTo(bravoSub, "inner", &inner));

    // NULL stands for the top menu, and -1, -1 sets no bound at either end.
    ASSERT_EQ(1, menu.SortItems(NULL, -1, -1));
    const char* sorted[4] = {"alpha", "Bravo", "charlie", "delta"};
    // Maps each sorted place to the order of appending: "alpha" was appended fourth, so place 0
    // expects index 3, identifier 10 + 3 = 13 and a submenu.
    const int originalIndex[4] = {3, 1, 2, 0};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(sorted[i]);
        EXPECT_EQ(sorted[i], EntryText(top, i));
        IconMenuRecord* record = menu.FindItemData(top, (UINT_PTR)i, 1, 0);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(&data[originalIndex[i]], record->Data);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_SUBMENU;
        ASSERT_TRUE(GetMenuItemInfoA(top, (UINT)i, TRUE, &info));
        EXPECT_EQ((UINT)(10 + originalIndex[i]), info.wID);
        EXPECT_EQ(originalIndex[i] % 2 == 1, info.hSubMenu != NULL);
    }
    EXPECT_EQ(bravoSub, GetSubMenu(top, 1));
    EXPECT_EQ(1, GetMenuItemCount(bravoSub));

    // Clearing destroys every submenu the sorted menu held.
    std::vector<HMENU> submenus;
    CollectSubmenus(top, &submenus);
    ASSERT_EQ(2u, submenus.size());
    menu.Clear();
    for (HMENU sub : submenus)
        EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(IsMenu(top));
}

TEST(IconMenu, SortingNeedsACallbackAndTwoEntries)
{
    CIconMenu menu(1);
    int data = 0;
    IconMenuRecord record = Record(&data);
    menu.AppendItem("b", &record);
    menu.AppendItem("a", &record);
    // Without a comparison callback the sort refuses and leaves the order alone.
    EXPECT_EQ(0, menu.SortItems(NULL, -1, -1));
    menu.SetCallbacks(NULL, NULL, CompareMenuTextNoCase);
    // Each range leaves fewer than two entries to sort: after 0 only entry 1 remains, after 1
    // none, up to 0 only the first, and 5 to 9 lies past the end.
    struct {
        int after, last, result;
    } cases[] = {{0, -1, 0}, {1, -1, 0}, {-1, 0, 0}, {5, 9, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, menu.SortItems(NULL, c.after, c.last)) << c.after << " " << c.last;
        EXPECT_EQ("b", EntryText(menu.GetMenu(), 0));
    }
    // An upper bound beyond the last entry is accepted and covers what is there.
    EXPECT_EQ(1, menu.SortItems(NULL, -1, 99));
    EXPECT_EQ("a", EntryText(menu.GetMenu(), 0));
    IconMenuSortRecord a = {}, b = {};
    SafeCopy(a.Text, "Apple");
    SafeCopy(b.Text, "apple");
    EXPECT_EQ(0, CompareMenuTextNoCase(&a, &b));
    EXPECT_EQ(0, CompareMenuTextNoCase(NULL, &b));
    SafeCopy(b.Text, "banana");
    EXPECT_LT(CompareMenuTextNoCase(&a, &b), 0);
}
