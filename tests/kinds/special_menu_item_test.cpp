// The special menu item: its type in bar files, the Programs menu and the running applications.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "kinds/item_kinds.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/window_list_menu.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"

namespace {

// Gives the position of the first entry that starts with the prefix, ignoring case, or -1. An
// invalid menu has an item count of -1, so the loop does not run and the answer is also -1.
int FindEntry(HMENU menu, const char* prefix)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        // Cleared for each entry, so a separator, which has no text, does not match on what the
        // previous entry left.
        char text[260] = "";
        GetMenuStringA(menu, (UINT)i, text, (int)sizeof(text), MF_BYPOSITION);
        if (!_strnicmp(text, prefix, strlen(prefix)))
            return i;
    }
    return -1;
}

// The keys join Section1 after the title. The owner may be NULL for cases that need no window on
// screen. The caller has to release the bar.
CVarnelMenuObject* LoadSpecialBar(const lvtest::CTempFolder& folder, const std::string& keys, HWND owner)
{
    const std::string source = folder.Write(
        "special.lvbar", "[Object]\r\nTitle=Special\r\n[Section1]\r\nProperties.ForceValid=1\r\n"
                         "Item1.Type=SpecialMenu\r\nItem1.Title=Menu\r\n" + keys);
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    bar->NoSave = 1;
    bar->LoadTheme(const_cast<char*>(source.c_str()), 0, NULL);
    return bar;
}

CVarnelMenuItem_SpecialMenu* SpecialAt(CVarnelMenuObject* bar)
{
    // Null covers both a bar without a first section and a first item of another kind.
    return bar->Sections[0] ? dynamic_cast<CVarnelMenuItem_SpecialMenu*>(bar->Sections[0]->Items[0]) : nullptr;
}

std::string TestProgramPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    *strrchr(path, '\\') = 0;
    return std::string(path) + "\\lvtestprog.exe";
}

}  // namespace

TEST(SpecialMenuItem, TheTypeIsReadSavedAndMakesItsMenu)
{
    lvtest::CTempFolder folder;
    // Other.Key means nothing to this item; it is there to show that a key the item does not know
    // survives the save further down.
    CVarnelMenuObject* bar = LoadSpecialBar(folder, "Item1.Other.Key=5\r\n", NULL);
    CVarnelMenuItem_SpecialMenu* item = SpecialAt(bar);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(0, item->GetMenuType());  // absent: the Programs menu
    EXPECT_NE(nullptr, dynamic_cast<CShellFolderMenu*>(item->GetMenuObject()));
    EXPECT_EQ(1, item->IsPopup());
    // The caller owns this icon and has to destroy it.
    HICON icon = item->GetCustomIcon();
    EXPECT_NE(nullptr, icon);
    DestroyIcon(icon);
    item->SetMenuType(1);
    EXPECT_NE(nullptr, dynamic_cast<CWindowListMenu*>(item->GetMenuObject()));
    // A number without a menu is accepted and stored, but gives no menu object, so callers of
    // GetMenuObject have to expect null.
    item->SetMenuType(7);
    EXPECT_EQ(nullptr, item->GetMenuObject());
    EXPECT_EQ(nullptr, item->GetPopupMenu());  // nothing opens
    item->SetMenuType(1);
    const std::string saved = folder.File("saved.lvbar");
    // The loader switched saving off, so it has to be allowed again before Save can write the
    // file.
    bar->NoSave = 0;
    ASSERT_EQ(1, bar->Save(const_cast<char*>(saved.c_str())));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(1, (int)GetPrivateProfileIntA("Section1", "Item1.Menu.Type", -1, saved.c_str()));
    EXPECT_EQ(5, (int)GetPrivateProfileIntA("Section1", "Item1.Other.Key", -1, saved.c_str()));
    char type[64];
    GetPrivateProfileStringA("Section1", "Item1.Type", "", type, sizeof(type), saved.c_str());
    EXPECT_STREQ("SpecialMenu", type);
    // The copy belongs to the caller and not to the section, so releasing the bar would not delete
    // it. It takes over the menu type as it is now, not as it was loaded.
    CVarnelMenuItem* copy = item->Duplicate();
    ASSERT_NE(nullptr, dynamic_cast<CVarnelMenuItem_SpecialMenu*>(copy));
    EXPECT_EQ(1, static_cast<CVarnelMenuItem_SpecialMenu*>(copy)->GetMenuType());
    delete copy;
    bar->Release();
}

TEST(SpecialMenuItem, TheRunningApplicationsListTheItemsOwnBar)
{
    lvtest::CBarTestOwner owner;
    lvtest::CTempFolder folder;
    CVarnelMenuObject* bar = LoadSpecialBar(folder, "Item1.Menu.Type=1\r\n", owner.Window());
    CVarnelMenuItem_SpecialMenu* item = SpecialAt(bar);
    ASSERT_NE(nullptr, item);
    ASSERT_NE(nullptr, bar->Window);
    // The title is set before the menu is made, because the list takes the window titles at that
    // time.
    SetWindowTextA(bar->Window, "LvSpecialOwnBar");
    HMENU menu = item->GetPopupMenu();
    ASSERT_NE(nullptr, menu);
    // At least three other entries come before the windows, so the bar's own title cannot stand at
    // position 0, 1 or 2.
    EXPECT_GE(FindEntry(menu, "LvSpecialOwnBar"), 3);
    bar->Release();
}

TEST(SpecialMenuItem, AProgramOfTheProgramsMenuRunsWhenChosen)
{
    char programs[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, programs, CSIDL_PROGRAMS, TRUE));
    const std::string sub = std::string(programs) + "\\LvSpecialTest";
    CreateDirectoryA(sub.c_str(), NULL);
    const std::string program = sub + "\\lvtestprog.exe";
    ASSERT_TRUE(CopyFileA(TestProgramPath().c_str(), program.c_str(), FALSE));
    const std::string log = sub + "\\lvtestprog.txt";
    // A log from an earlier run would satisfy the wait at the end at once, so it is removed before
    // the program is started.
    DeleteFileA(log.c_str());

    lvtest::CBarTestOwner owner;
    lvtest::CTempFolder folder;
    CVarnelMenuObject* bar = LoadSpecialBar(folder, "", owner.Window());
    CVarnelMenuItem_SpecialMenu* item = SpecialAt(bar);
    ASSERT_NE(nullptr, item);
    HMENU menu = item->GetPopupMenu();
    ASSERT_NE(nullptr, menu);
    const int position = FindEntry(menu, "LvSpecialTest");
    ASSERT_GE(position, 0);
    HMENU submenu = GetSubMenu(menu, position);
    ASSERT_NE(nullptr, submenu);
    // Opening the folder fills it.
    item->ProcessMenuMessage(WM_INITMENUPOPUP, (WPARAM)submenu, position);
    const int entry = FindEntry(submenu, "lvtestprog");
    ASSERT_GE(entry, 0);
    item->ProcessMenuMessage(WM_COMMAND, GetMenuItemID(submenu, entry), 0);
    // The program runs as a process of its own and writes its log some time after the command
    // returns, hence the long wait.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return lvtest::FileExists(log); }, 10000));
    bar->Release();
    // RemoveDirectoryA works only on an empty folder, so both text files and the program go first.
    DeleteFileA(log.c_str());
    DeleteFileA((sub + "\\lvtestprog_start.txt").c_str());
    DeleteFileA(program.c_str());
    RemoveDirectoryA(sub.c_str());
}

TEST(SpecialMenuItem, ThePageSwitchesTheMenuType)
{
    lvtest::CTempFolder folder;
    CVarnelMenuObject* bar = LoadSpecialBar(folder, "", NULL);
    CVarnelMenuItem_SpecialMenu* item = SpecialAt(bar);
    ASSERT_NE(nullptr, item);
    HWND page = item->CallConfigDialogEx(NULL);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(page, item->CallConfigDialogEx(NULL));  // opened once
    HWND types = GetDlgItem(page, 1067);
    ASSERT_NE(nullptr, types);
    EXPECT_EQ(2, (int)SendMessageA(types, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, (int)SendMessageA(types, CB_GETCURSEL, 0, 0));
    SendMessageA(types, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL changes the selection without notifying the page, so the notification a user's
    // choice would cause is sent separately.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1067, CBN_SELCHANGE), (LPARAM)types);
    EXPECT_EQ(1, item->GetMenuType());
    EXPECT_NE(nullptr, dynamic_cast<CWindowListMenu*>(item->GetMenuObject()));
    SendMessageA(page, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(page));
    // The first page was destroyed by OK, so this call has to make a new one and not hand back the
    // old handle.
    HWND again = item->CallConfigDialogEx(NULL);
    EXPECT_NE(nullptr, again);
    bar->Release();  // the item's page goes with it
    EXPECT_FALSE(IsWindow(again));
}
