// The shell folder menu over real folders: what each keyword gives, the entries of a made folder
// tree in order, submenus filled when they open, the menu shown with its icons, the chosen
// program started, and the user's and the common program folders merged.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinds/shell_folder_menu.h"
#include "kinds/shell_pidl.h"
#include "kinds/special_folders.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

namespace {

std::string EntryText(HMENU menu, int position)
{
    char text[260] = "";
    GetMenuStringA(menu, (UINT)position, text, (int)sizeof(text), MF_BYPOSITION);
    return text;
}

// Matches only the start of the text, ignoring case, because the shell may show a file name with
// or without its extension. Gives the first match, or -1.
int FindEntry(HMENU menu, const char* prefix)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++)
        if (!_strnicmp(EntryText(menu, i).c_str(), prefix, strlen(prefix)))
            return i;
    return -1;
}

// Cuts the running test's own path at its last backslash, so the helper program must lie in the
// same folder as the test executable.
std::string TestProgramPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    *strrchr(path, '\\') = 0;
    return std::string(path) + "\\lvtestprog.exe";
}

// A folder tree: two files, a folder with a file, an empty folder and a copy of the test program.
struct CMadeTree {
    lvtest::CTempFolder folder;
    // The items are made out of order on purpose, "b note" before "A note" and "zeta" before
    // "Alpha", so a listing in creation order would not pass for a sorted one.
    CMadeTree()
    {
        folder.Write("b note.txt", "b");
        folder.Write("A note.txt", "a");
        CreateDirectoryA(folder.File("zeta").c_str(), NULL);
        folder.Write("zeta\\inner.txt", "i");
        CreateDirectoryA(folder.File("Alpha").c_str(), NULL);
        CopyFileA(TestProgramPath().c_str(), folder.File("lvtestprog.exe").c_str(), FALSE);
    }
};

void CollectSubmenus(HMENU menu, std::vector<HMENU>* out)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++)
        if (HMENU sub = GetSubMenu(menu, i)) {
            out->push_back(sub);
            CollectSubmenus(sub, out);
        }
}

// Goes from a position to the menu's record and on to the shell data it carries, or NULL where the
// position has no record. The result belongs to the menu and must not be used after Clear or the
// last Release.
ShellEntryData* EntryAt(CIconMenu& menu, HMENU submenu, int position)
{
    IconMenuRecord* record = menu.FindItemData(submenu, (UINT_PTR)position, 1, 0);
    return record ? (ShellEntryData*)record->Data : NULL;
}

// A folder made for the test that is removed again when the test made it.
struct CMadeFolder {
    std::string path;
    bool made = false;
    explicit CMadeFolder(const std::string& folder) : path(folder)
    {
        // Only ERROR_SUCCESS counts as made. A folder that already existed gives another code, so
        // the destructor leaves it and its contents in place.
        made = SHCreateDirectoryExA(NULL, path.c_str(), NULL) == ERROR_SUCCESS;
    }
    ~CMadeFolder()
    {
        if (!made)
            return;
        std::string from = path;
        // SHFileOperationA reads a list of paths that ends with two zeros: this one and the one
        // c_str() adds.
        from.push_back('\0');
        SHFILEOPSTRUCTA op = {};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        // No prompt, error box or progress window may appear, since it would hold up the test run.
        op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
        SHFileOperationA(&op);
    }
};

}  // namespace

TEST(ShellFolderMenu, EveryKeywordAndAMadeFolderGiveAFolder)
{
    char quickLaunch[MAX_PATH];
    ASSERT_TRUE(GetQuickLaunchPath(quickLaunch, sizeof(quickLaunch)));
    // The quick launch folder need not exist on the machine, and its keyword can only give a
    // folder that does. It is made here if missing and removed when the test ends.
    CMadeFolder quick(quickLaunch);
    ASSERT_EQ(21, (int)SPECIAL_FOLDER_KEYWORD_COUNT);
    for (const SpecialFolderKeyword& keyword : SpecialFolderKeywords) {
        SCOPED_TRACE(keyword.Keyword);
        // A new menu for each keyword keeps a folder set by an earlier one from hiding a failure.
        CShellFolderMenu* menu = new CShellFolderMenu(1);
        // The system has no network connections folder.
        const int expected = strcmp(keyword.Keyword, "Network Connections") ? 1 : 0;
        EXPECT_EQ(expected, menu->SetFolder(keyword.Keyword));
        if (expected) {
            EXPECT_NE(nullptr, menu->GetFolder());
            // The desktop is the root of the shell namespace, so it is the one folder expected to
            // have no item list of its own.
            EXPECT_EQ(keyword.Folder == SPECIAL_FOLDER_DESKTOP, menu->GetFolderPidl() == NULL);
            // Every folder fills, those that list nothing (Printers here) included.
            EXPECT_EQ(1, menu->Build());
        }
        EXPECT_EQ(0, menu->Release());
    }
    // Keywords are compared without case.
    CShellFolderMenu* menu = new CShellFolderMenu(1);
    EXPECT_EQ(1, menu->SetFolder("mydocuments"));
    // Setting a folder again replaces the previous one: the path read below is that of quick
    // launch, not of the documents.
    EXPECT_EQ(1, menu->SetFolder("quicklaunch"));
    char* path = PidlGetPath(menu->GetFolderPidl());
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(0, lstrcmpiA(quickLaunch, path));
    // The path string belongs to the caller and goes back through FreeShellString.
    FreeShellString(path);

    lvtest::CTempFolder folder;
    EXPECT_EQ(1, menu->SetFolder(folder.Path().c_str()));
    path = PidlGetPath(menu->GetFolderPidl());
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(0, lstrcmpiA(folder.Path().c_str(), path));
    FreeShellString(path);
    EXPECT_EQ(0, menu->SetFolder(folder.File("missing").c_str()));
    EXPECT_EQ(0, menu->SetFolder(NULL));
    // The computer's drives come first, by letter, as folders.
    EXPECT_EQ(1, menu->SetFolder("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"));
    EXPECT_EQ(1, menu->Build());
    HMENU top = menu->GetMenu();
    ShellEntryData* first = EntryAt(*menu, top, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ('C', first->DriveLetter);
    EXPECT_EQ(0, first->NoFileSystemPath);
    // Starting from 0, every letter must be greater than the one before, which rules out
    // duplicates too. The loop stops at the first entry that is not a drive.
    int letter = 0;
    for (int i = 0; i < GetMenuItemCount(top); i++) {
        ShellEntryData* entry = EntryAt(*menu, top, i);
        ASSERT_NE(nullptr, entry);
        if (!entry->DriveLetter)
            break;
        EXPECT_GT(entry->DriveLetter, letter);
        letter = entry->DriveLetter;
    }
    EXPECT_EQ(0, menu->Release());
}

TEST(ShellFolderMenu, AMadeTreeListsFoldersFirstThenByName)
{
    CMadeTree tree;
    CShellFolderMenu* menu = new CShellFolderMenu(100);
    ASSERT_EQ(1, menu->SetFolder(tree.folder.Path().c_str()));
    ASSERT_EQ(1, menu->Build());
    HMENU top = menu->GetMenu();
    // Alpha, zeta, the two notes and the program make five; inner.txt belongs to the submenu of
    // zeta.
    ASSERT_EQ(5, GetMenuItemCount(top));
    EXPECT_EQ("Alpha", EntryText(top, 0));
    EXPECT_EQ("zeta", EntryText(top, 1));
    EXPECT_NE(nullptr, GetSubMenu(top, 0));
    EXPECT_NE(nullptr, GetSubMenu(top, 1));
    for (int i = 2; i < 5; i++)
        EXPECT_EQ(nullptr, GetSubMenu(top, i)) << i;
    EXPECT_EQ(2, FindEntry(top, "A note"));
    EXPECT_LT(lstrcmpiA(EntryText(top, 2).c_str(), EntryText(top, 3).c_str()), 0);
    EXPECT_LT(lstrcmpiA(EntryText(top, 3).c_str(), EntryText(top, 4).c_str()), 0);
    ShellEntryData* file = EntryAt(*menu, top, FindEntry(top, "A note"));
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0, file->NoFileSystemPath);
    EXPECT_EQ(0, file->DriveLetter);
    EXPECT_EQ(nullptr, file->OwnFolder);
    char* path = PidlGetPath(file->Absolute);
    ASSERT_NE(nullptr, path);
    // Only the length of the path up to "A note" is compared, as the real path goes on with
    // ".txt".
    EXPECT_EQ(0, _strnicmp(tree.folder.File("A note").c_str(), path, tree.folder.File("A note").size()));
    FreeShellString(path);

    // The empty folder shows one grayed "(Empty)", and only once.
    HMENU alpha = GetSubMenu(top, 0);
    // A submenu stays empty until it is opened, so building the top menu does not read the folders
    // below it.
    EXPECT_EQ(0, GetMenuItemCount(alpha));
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(1, menu->OnInitMenuPopup(alpha, 0));
        ASSERT_EQ(1, GetMenuItemCount(alpha));
        EXPECT_EQ("(Empty)", EntryText(alpha, 0));
        // The placeholder has identifier 0, outside the range that starts at 100, so it can't be
        // taken for a command.
        EXPECT_EQ(0u, GetMenuItemID(alpha, 0));
        EXPECT_TRUE(GetMenuState(alpha, 0, MF_BYPOSITION) & MF_GRAYED);
    }
    HMENU zeta = GetSubMenu(top, 1);
    menu->OnInitMenuPopup(zeta, 1);
    // The second opening must not add the file again, so the count below stays at 1.
    menu->OnInitMenuPopup(zeta, 1);
    ASSERT_EQ(1, GetMenuItemCount(zeta));
    EXPECT_EQ(0, FindEntry(zeta, "inner"));

    // Commands outside the menu's identifiers are not handled, nor identifiers without an entry.
    EXPECT_EQ(0, menu->OnCommand(99, 0));
    EXPECT_EQ(0, menu->OnCommand(100 + menu->GetCount() + 2, 0));
    EXPECT_EQ(0, menu->OnCommand(100 + menu->GetCount() + 1, 0));

    std::vector<HMENU> submenus;
    CollectSubmenus(top, &submenus);
    EXPECT_EQ(2u, submenus.size());
    menu->Clear();
    for (HMENU sub : submenus)
        EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(IsMenu(top));
    EXPECT_EQ(0, menu->Release());
}

// Names that a locale orders apart from their bytes (case, marks, a hyphen, an apostrophe,
// digits, an accented letter) come in the order the names' own comparison gives, names that
// compare equal in the order they were made; a limit keeps the first of that order only.
TEST(ShellFolderMenu, NamesSortAsTheirComparisonOrdersThemAndALimitKeepsTheFirst)
{
    // The accented name is split into two literals because a hex escape takes in every hex digit
    // after it, and the "c" of "cole" is one.
    const std::vector<std::string> names = {"co-op.txt", "coop.txt", "Coop2.txt", "co op.txt", "it's.txt",
                                            "its.txt",   "10.txt",   "9.txt",     "_under.txt", "\xC9" "cole.txt",
                                            "Ecole.txt", "ecolf.txt", "b.txt",    "B2.txt",    "a.txt"};
    lvtest::CTempFolder folder;
    for (const std::string& name : names)
        folder.Write(name.c_str(), "x");
    std::vector<std::string> all;
    // A limit of 0 means no limit. That pass must come first, because it fills the list against
    // which the pass with 4 is checked.
    for (int limit : {0, 4}) {
        CShellFolderMenu* menu = new CShellFolderMenu(1);
        ASSERT_EQ(1, menu->SetFolder(folder.Path().c_str()));
        menu->SetEntryLimit(limit);
        ASSERT_EQ(1, menu->Build());
        HMENU top = menu->GetMenu();
        if (!limit) {
            ASSERT_EQ((int)names.size(), GetMenuItemCount(top));
            for (int i = 0; i < GetMenuItemCount(top); i++)
                all.push_back(EntryText(top, i));
            for (size_t i = 1; i < all.size(); i++)
                EXPECT_LE(lstrcmpiA(all[i - 1].c_str(), all[i].c_str()), 0) << all[i - 1] << " / " << all[i];
        } else {
            ASSERT_EQ(limit, GetMenuItemCount(top));
            for (int i = 0; i < limit; i++) {
                // The limited menu must hold the first four names of the full sorted order, not
                // the first four that the folder happened to list.
                EXPECT_EQ(all[(size_t)i], EntryText(top, i));
                EXPECT_NE(nullptr, EntryAt(*menu, top, i));
            }
        }
        EXPECT_EQ(0, menu->Release());
    }
}

TEST(ShellFolderMenu, ChoosingTheProgramStartsIt)
{
    CMadeTree tree;
    // The test program leaves this file beside itself when it runs, so its appearance is the proof
    // that the program started.
    const std::string written = tree.folder.File("lvtestprog.txt");
    CShellFolderMenu* menu = new CShellFolderMenu(1);
    ASSERT_EQ(1, menu->SetFolder(tree.folder.Path().c_str()));
    ASSERT_EQ(1, menu->Build());
    HMENU top = menu->GetMenu();
    const int position = FindEntry(top, "lvtestprog");
    ASSERT_GE(position, 0);
    ShellEntryData* entry = EntryAt(*menu, top, position);
    ASSERT_NE(nullptr, entry);
    // No default command is offered here; the entry is opened through its list instead.
    EXPECT_EQ(0, InvokeDefaultVerb(NULL, entry->ParentFolder, entry->Child));
    EXPECT_EQ(0, InvokeDefaultVerb(NULL, NULL, entry->Child));
    // OnCommand takes an identifier, not a position, so the place found above is converted first.
    EXPECT_EQ(1, menu->OnCommand((int)GetMenuItemID(top, position), 0));
    // The program runs in its own process and OnCommand does not wait for it, so messages are
    // pumped until the file shows up or the time runs out.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return lvtest::FileExists(written); }, 10000));

    // The main window's handler runs only entries of a live shell folder menu.
    DeleteFileA(written.c_str());
    int notAMenu = 0;
    // The liveness question comes before HasEntry, because HasEntry is called on the menu itself
    // and so needs one that still exists.
    EXPECT_EQ(0, IsLiveShellFolderMenu(&notAMenu));
    EXPECT_EQ(1, IsLiveShellFolderMenu(menu));
    EXPECT_EQ(1, menu->HasEntry(entry));
    EXPECT_EQ(0, menu->HasEntry(&notAMenu));
    menu->Release();
}

TEST(ShellFolderMenu, ProgramsMergesAFolderOfBothProgramFolders)
{
    char user[MAX_PATH], common[MAX_PATH];
    // TRUE creates the folder if it is missing, so the test does not depend on how the account was
    // set up.
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, user, CSIDL_PROGRAMS, TRUE));
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, common, CSIDL_COMMON_PROGRAMS, TRUE));
    ASSERT_NE(0, lstrcmpiA(user, common));
    CMadeFolder userFolder(std::string(user) + "\\LvMerged");
    CMadeFolder commonFolder(std::string(common) + "\\LvMerged");
    // Both folders must be new. One left over from an earlier run, or a common folder this account
    // can't write to, ends the test here.
    ASSERT_TRUE(userFolder.made && commonFolder.made);
    // Only the name matters, so the file is created empty and its handle closed at once.
    CloseHandle(CreateFileA((userFolder.path + "\\from user.txt").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    CloseHandle(CreateFileA((commonFolder.path + "\\from common.txt").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));

    CShellFolderMenu* menu = new CShellFolderMenu(1);
    ASSERT_EQ(1, menu->SetFolder("Programs"));
    EXPECT_NE(nullptr, menu->GetSecondFolder());
    ASSERT_EQ(1, menu->Build());
    HMENU top = menu->GetMenu();
    int found = 0, position = -1;
    // Counts every match instead of stopping at the first, because two entries named "LvMerged"
    // would mean the folders were listed side by side and not merged.
    for (int i = 0; i < GetMenuItemCount(top); i++)
        if (EntryText(top, i) == "LvMerged") {
            found++;
            position = i;
        }
    ASSERT_EQ(1, found);
    HMENU merged = GetSubMenu(top, position);
    ASSERT_NE(nullptr, merged);
    menu->OnInitMenuPopup(merged, position);
    ASSERT_EQ(2, GetMenuItemCount(merged));
    // The files of both folders are sorted together by name, so "from common" comes before "from
    // user" whichever folder was read first.
    EXPECT_EQ(0, FindEntry(merged, "from common"));
    EXPECT_EQ(1, FindEntry(merged, "from user"));
    menu->Release();
}

TEST(ShellFolderMenu, DrivesComeFirstThenVirtualItemsThenFoldersThenNames)
{
    ShellEntryData drive_c = {}, drive_d = {}, virtualItem = {}, folder = {}, file = {};
    drive_c.DriveLetter = 'C';
    drive_d.DriveLetter = 'D';
    virtualItem.NoFileSystemPath = 1;
    IconMenuRecord records[5] = {{-1, NULL, 0, &drive_c}, {-1, NULL, 0, &drive_d}, {-1, NULL, 0, &virtualItem},
                                 {-1, NULL, 0, &folder}, {-1, NULL, 0, &file}};
    IconMenuSortRecord sort[5] = {};
    // The texts work against the expected order: "z drive" on C must precede "a drive" on D, and
    // "a file" must come last, so sorting by text alone would fail.
    const char* texts[5] = {"z drive", "a drive", "z virtual", "z folder", "a file"};
    for (int i = 0; i < 5; i++) {
        SafeCopy(sort[i].Text, texts[i]);
        // The comparison reaches the shell data in two steps, from the sort record to the menu
        // record and from there to the entry data.
        sort[i].Data = &records[i];
    }
    // The submenu flag is all that sets the folder apart from the file here, since their shell
    // data are alike.
    sort[3].HasSubmenu = 1;
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) {
            // Runs all 25 pairs in both directions, so swapping the arguments must flip the sign
            // and an entry must equal itself.
            const int result = CompareShellEntries(&sort[i], &sort[j]);
            EXPECT_EQ(i < j ? -1 : (i > j ? 1 : 0), result < 0 ? -1 : (result > 0 ? 1 : 0)) << i << " " << j;
        }
    // A sort record without data compares as equal on either side, so the comparison has to check
    // the pointer before following it.
    IconMenuSortRecord bare = {};
    EXPECT_EQ(0, CompareShellEntries(&bare, &sort[0]));
    EXPECT_EQ(0, CompareShellEntries(&sort[4], &bare));
}

namespace {

// Set only while the menu is on screen. The owner's procedure passes popup messages on to it and
// leaves them to the default handling when it is NULL.
CShellFolderMenu* g_shownMenu = NULL;
// The -1 means no count was taken, which also fails the later check for more than 20 pixels.
int g_iconPixels = -1, g_openedSubmenus = 0;
// Set: the timer moves down to the entry at that place and picks it, instead of ending the menu.
int g_chooseByKeys = 0;

// Pixels of the entry's icon place that differ from the menu's own background beside it.
int CountIconPixels(HWND menuWindow, int row)
{
    HDC dc = GetDC(menuWindow);
    RECT client;
    GetClientRect(menuWindow, &client);
    // Rows are 17 pixels high below a 3 pixel margin, so row 0 starts at 3 and row 1 at 20.
    const int top = 3 + row * 17;
    // The sample is taken near the right edge at half the row's height, away from the icon place,
    // so it gives the colour this row really has.
    const COLORREF background = GetPixel(dc, client.right - 4, top + 8);
    int count = 0;
    for (int y = top; y < top + 16; y++)
        for (int x = 6; x < 26; x++) {
            // The box is 20 by 16 pixels, so at most 320 can count. A pixel that can't be read is
            // skipped, as it would otherwise look different from the background.
            const COLORREF pixel = GetPixel(dc, x, y);
            if (pixel != CLR_INVALID && pixel != background)
                count++;
        }
    ReleaseDC(menuWindow, dc);
    return count;
}

LRESULT CALLBACK ShownMenuOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITMENUPOPUP && g_shownMenu) {
        g_openedSubmenus++;
        return g_shownMenu->OnInitMenuPopup((HMENU)wParam, lParam);
    }
    // Timer 2 is tested before the general timer branch, which would otherwise take it for a
    // drawing tick.
    if (message == WM_TIMER && wParam == 2) {
        // A menu that would not take the keys still ends.
        KillTimer(window, 2);
        EndMenu();
        return 0;
    }
    if (message == WM_TIMER) {
        // This is the system's window class for popup menus. The menu creates its window itself,
        // so it has to be looked up.
        HWND menuWindow = FindWindowA("#32768", NULL);
        static int ticks = 0;
        // Ticks count only while the menu is visible. At 50 ms each, the third comes after it has
        // been up for a moment and had time to draw.
        if (menuWindow && IsWindowVisible(menuWindow) && ++ticks >= 3) {
            KillTimer(window, wParam);
            ticks = 0;
            // Makes any pending painting happen now, before the pixels are read.
            UpdateWindow(menuWindow);
            g_iconPixels = CountIconPixels(menuWindow, 0);
            if (g_chooseByKeys) {
                // The first Down selects the first entry, so n presses reach position n - 1. The
                // keys are posted, so the menu's own loop handles them after this procedure
                // returns.
                for (int i = 0; i < g_chooseByKeys; i++)
                    PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageA(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
                SetTimer(window, 2, 3000, NULL);
            } else {
                EndMenu();
            }
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST(ShellFolderMenu, ShownMenuDrawsTheEntryIconsAndRunsTheChosenOne)
{
    CMadeTree tree;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ShownMenuOwnerProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "LvShownShellMenuOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL, NULL,
                                 wc.hInstance, NULL);
    ASSERT_NE(nullptr, owner);
    CShellFolderMenu* menu = new CShellFolderMenu(1);
    ASSERT_EQ(1, menu->SetFolder(tree.folder.Path().c_str()));
    ASSERT_EQ(1, menu->Build());
    // Attaching comes before the menu is shown, because the system asks the owner window for each
    // entry's size and drawing as the menu opens.
    ASSERT_EQ(1, menu->AttachOwnerWindow(owner));
    g_shownMenu = menu;
    g_iconPixels = -1;
    // A popup menu whose owner is not the foreground window may not close or take keys as it
    // should.
    SetForegroundWindow(owner);
    // TrackPopupMenu returns only when the menu has closed, so the timer that will end it must
    // already be running.
    SetTimer(owner, 1, 50, NULL);
    TrackPopupMenu(menu->GetMenu(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, 0, owner, NULL);
    g_shownMenu = NULL;
    menu->DetachOwnerWindow();
    // The first entry is a folder: its icon is drawn in the icon place.
    EXPECT_GT(g_iconPixels, 20);
    // Its record now holds the system image the folder gave.
    IconMenuRecord* record = menu->FindItemData(menu->GetMenu(), 0, 1, 0);
    ASSERT_NE(nullptr, record);
    EXPECT_GE(record->ImageIndex, 0);

    // The test program chosen in the shown menu runs.
    const int position = FindEntry(menu->GetMenu(), "lvtestprog");
    ASSERT_GE(position, 0);
    g_shownMenu = menu;
    // One more than the position, as the procedure presses Down that often: the program at
    // position 4 needs 5 presses.
    g_chooseByKeys = position + 1;
    ASSERT_EQ(1, menu->AttachOwnerWindow(owner));
    SetForegroundWindow(owner);
    SetTimer(owner, 1, 50, NULL);
    // With TPM_RETURNCMD the choice comes back as the return value and no WM_COMMAND is sent, so
    // the test passes it to OnCommand itself.
    const UINT chosen =
        (UINT)TrackPopupMenu(menu->GetMenu(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, 0, owner, NULL);
    // When the keys worked, the fallback timer is still pending and must not fire later.
    KillTimer(owner, 2);
    g_chooseByKeys = 0;
    g_shownMenu = NULL;
    menu->DetachOwnerWindow();
    EXPECT_EQ(GetMenuItemID(menu->GetMenu(), position), chosen);
    EXPECT_EQ(1, menu->OnCommand((int)chosen, 0));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return lvtest::FileExists(tree.folder.File("lvtestprog.txt")); }, 10000));
    menu->Release();
    DestroyWindow(owner);
}
