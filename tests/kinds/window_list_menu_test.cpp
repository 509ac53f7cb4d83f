// The window list menu over real windows: its fixed entries, the windows of a helper process by
// title, and what choosing an entry does.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinds/window_list_menu.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

namespace {

std::string EntryText(HMENU menu, int position)
{
    char text[300] = "";
    GetMenuStringA(menu, (UINT)position, text, (int)sizeof(text), MF_BYPOSITION);
    return text;
}

int FindEntry(HMENU menu, const std::string& text)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++)
        if (EntryText(menu, i) == text)
            return i;
    return -1;
}

HWND MakeWindow(const char* title, DWORD style)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    wc.lpszClassName = "LvWindowListTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, title, style, 50, 50, 200, 100, NULL, NULL, wc.hInstance, NULL);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

// The test program holding three windows open, in a folder of its own.
class CHelperWindows {
public:
    CHelperWindows()
    {
        char program[MAX_PATH];
        GetModuleFileNameA(NULL, program, MAX_PATH);
        *strrchr(program, '\\') = 0;
        const std::string copy = m_folder.File("lvtestprog.exe");
        CopyFileA((std::string(program) + "\\lvtestprog.exe").c_str(), copy.c_str(), FALSE);
        std::string commandLine = "\"" + copy + "\" /windows 3 LvListTest";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        if (CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, m_folder.Path().c_str(), &startup,
                           &m_process)) {
            CloseHandle(m_process.hThread);
            lvtest::PumpUntil([&] {
                return lvtest::ReadWholeFile(m_folder.File("lvtestprog.txt")).find("windows open") != std::string::npos;
            }, 10000);
        }
    }
    ~CHelperWindows()
    {
        if (m_process.hProcess) {
            TerminateProcess(m_process.hProcess, 0);
            WaitForSingleObject(m_process.hProcess, 5000);
            CloseHandle(m_process.hProcess);
        }
    }
    HWND Window(int number) const
    {
        char title[50];
        SafeFormat(title, sizeof(title), "LvListTest %d", number);
        return FindWindowA(NULL, title);
    }

private:
    lvtest::CTempFolder m_folder;
    PROCESS_INFORMATION m_process = {};
};

}  // namespace

TEST(WindowListMenu, ListsTheHideEntriesAndTheWindowsByTitle)
{
    CHelperWindows helper;
    for (int i = 1; i <= 3; i++)
        ASSERT_NE(nullptr, helper.Window(i)) << i;
    CWindowListMenu* menu = new CWindowListMenu(1000);
    ASSERT_EQ(1, menu->Build(helper.Window(2)));
    HMENU top = menu->GetMenu();
    EXPECT_EQ("Hide LvListTest 2", EntryText(top, 0));
    EXPECT_EQ("Hide Others", EntryText(top, 1));
    EXPECT_EQ("Show All", EntryText(top, 2));
    EXPECT_TRUE(GetMenuState(top, 3, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(1001u, GetMenuItemID(top, 0));
    EXPECT_EQ(1003u, GetMenuItemID(top, 2));
    const int first = FindEntry(top, "LvListTest 1");
    ASSERT_GT(first, 3);
    EXPECT_EQ(first + 1, FindEntry(top, "LvListTest 2"));
    EXPECT_EQ(first + 2, FindEntry(top, "LvListTest 3"));
    // The window entries are in title order.
    for (int i = 5; i < GetMenuItemCount(top); i++)
        EXPECT_LE(lstrcmpiA(EntryText(top, i - 1).c_str(), EntryText(top, i).c_str()), 0) << i;
    IconMenuRecord* record = menu->FindItemData(top, (UINT_PTR)(first + 2), 1, 0);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(helper.Window(3), (HWND)record->Data);

    // Choosing a minimised window restores it and brings it to the front.
    HWND chosen = helper.Window(3);
    ShowWindow(chosen, SW_MINIMIZE);
    ASSERT_TRUE(lvtest::PumpUntil([&] { return IsIconic(chosen) != 0; }, 3000));
    EXPECT_EQ(1, menu->OnCommand((int)GetMenuItemID(top, first + 2), 0));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsIconic(chosen) && GetForegroundWindow() == chosen; }, 3000));

    // The hide entry minimises its window.
    EXPECT_EQ(1, menu->OnCommand(1001, 0));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return IsIconic(helper.Window(2)) != 0; }, 3000));
    EXPECT_EQ(1, menu->OnCommand(1003, 0));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsIconic(helper.Window(2)); }, 3000));
    EXPECT_EQ(0, menu->Release());
}

TEST(WindowListMenu, CommandsWithoutAnEntryAndWindowsThatWent)
{
    HWND untitled = MakeWindow("", WS_POPUP | WS_VISIBLE);
    HWND going = MakeWindow("LvWindowListGoing", WS_OVERLAPPED | WS_VISIBLE);
    CWindowListMenu* menu = new CWindowListMenu(1);
    ASSERT_EQ(1, menu->Build(untitled));
    HMENU top = menu->GetMenu();
    EXPECT_EQ("Hide Lunavex", EntryText(top, 0));
    // The untitled window has no entry of its own.
    EXPECT_EQ(0, menu->AddWindow(untitled));
    const int count = menu->GetCount();
    EXPECT_EQ(0, menu->OnCommand(0, 0));
    EXPECT_EQ(0, menu->OnCommand(1 + count + 2, 0));
    // In range but no entry: not handled.
    EXPECT_EQ(0, menu->OnCommand(1 + count + 1, 0));
    // Without a minimise box the hide entry does nothing, but is handled.
    EXPECT_EQ(1, menu->OnCommand(2, 0));
    EXPECT_FALSE(IsIconic(untitled));
    const int position = FindEntry(top, "LvWindowListGoing");
    ASSERT_GE(position, 0);
    const UINT id = GetMenuItemID(top, position);
    // The entry carries its own copy of the window's icon (here the class icon: another
    // process's window icons cannot be read under Wine).
    IconMenuRecord* record = menu->FindItemData(top, (UINT_PTR)position, 1, 0);
    ASSERT_NE(nullptr, record);
    EXPECT_NE(nullptr, record->Icon);
    EXPECT_NE(GetWindowIconForList(going), record->Icon);
    DestroyWindow(going);
    EXPECT_EQ(1, menu->OnCommand((int)id, 0));
    EXPECT_EQ(0, menu->Release());
    DestroyWindow(untitled);
}
