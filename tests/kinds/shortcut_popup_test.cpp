// Folder popups of shortcut items on real bars: presses open and close them beside the item, a
// press right after a hover opening keeps them, subfolders open the next level, the popup reads
// the disk each time, the icon size and text keys shape the entries, and a large folder shows its
// names before its icons.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "kinds/entry_icon_filler.h"
#include "kinds/folder_section.h"
#include "kinds/shortcut_item.h"
#include "kinds/usage_data.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"
#include "test_support/smart_menus_on.h"

namespace {

// The path is built from the folder of the running test program, not the current directory, so the
// Skins folder has to sit beside that executable.
std::string SampleSkin()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    *strrchr(path, '\\') = 0;
    return std::string(path) + "\\Skins\\Slate\\Slate.lvskin";
}

// A bar with one shortcut item, loaded from a file written for the case. The member order matters:
// the owner window and the temporary folder are built before the bar and destroyed after the
// destructor has released it, so neither disappears under a live bar.
struct CPopupBar {
    lvtest::CBarTestOwner owner;
    lvtest::CTempFolder where;
    CVarnelMenuObject* bar = nullptr;
    explicit CPopupBar(const std::string& itemKeys)
    {
        // The cursor is parked in the far corner of the primary screen, away from the bar at
        // 200,100, so that a pointer left there by an earlier case does not hover the item.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        // The caller's keys are appended after the last line of Section1, so they belong to that
        // section. Each key needs its own line end, as in "Item1.Folder.PopupText=0\r\n".
        const std::string path = where.Write(
            "popups.lvbar", "[Object]\r\nTitle=Popups\r\nLastPos.x=200\r\nLastPos.y=100\r\n[Section1]\r\n"
                            "Properties.ForceValid=1\r\nItem1.Type=Shortcut\r\nItem1.Title=Folder\r\n" + itemKeys);
        bar = new CVarnelMenuObject(owner.Window());
        const std::string skin = SampleSkin();
        bar->LoadTheme(const_cast<char*>(path.c_str()), 1, const_cast<char*>(skin.c_str()));
        bar->NoSave = 1;
        // Press aims from the window's screen rectangle, so the window gets up to 3 s to appear
        // before a case uses the bar.
        lvtest::PumpUntil([&] { return bar->Window && IsWindowVisible(bar->Window); }, 3000);
    }
    ~CPopupBar()
    {
        // The popup is closed while its opener still exists, since releasing the bar comes next.
        // This also runs when an ASSERT leaves a case early with the popup open.
        if (CVarnelMenuItem_Shortcut* opener = Opener())
            if (opener->ChildBar)
                opener->ClosePopupBar();
        bar->Release();
    }
    CVarnelMenuItem_Shortcut* Opener() const
    {
        // The cast gives null when the first item is of another kind, which the cases assert on
        // before they use the pointer.
        return dynamic_cast<CVarnelMenuItem_Shortcut*>(bar->Sections[0]->Items[0]);
    }
};

POINT ScreenCentreOf(CVarnelMenuItem* item)
{
    // The item's rectangle counts from the window's corner, so the window's screen position is
    // added. An item from 10 to 50 in a window at left 200 has its centre at 200 + 30 = 230.
    RECT r;
    item->GetRealItemRect(&r);
    RECT window;
    GetWindowRect(item->Bar->Window, &window);
    POINT pt = {window.left + (r.left + r.right) / 2, window.top + (r.top + r.bottom) / 2};
    return pt;
}

// A press and release of the left button on the item, through the bar's own mouse handling.
void Press(CVarnelMenuItem* item)
{
    CVarnelMenuObject* bar = item->Bar;
    const POINT screen = ScreenCentreOf(item);
    SetCursorPos(screen.x, screen.y);
    // Mouse messages carry client coordinates while SetCursorPos takes screen ones. Both are given
    // the same point, so code that reads the cursor and code that reads the message agree.
    POINT client = screen;
    ScreenToClient(bar->Window, &client);
    const LPARAM at = MAKELPARAM(client.x, client.y);
    // Written before each simulated press, so a value left by an earlier opening or closing does
    // not carry over into this one.
    bar->ClickIgnoreUntil = (DWORD)-1;
    // The move comes first, so the bar knows which item is under the pointer when the button goes
    // down. SendMessageA returns after each message is handled; the short pump afterwards serves
    // what the handlers posted.
    SendMessageA(bar->Window, WM_MOUSEMOVE, 0, at);
    SendMessageA(bar->Window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(bar->Window, WM_LBUTTONUP, 0, at);
    lvtest::PumpFor(30);
}

// Joins the titles of the first section in item order, so one comparison checks content and order
// together. A null bar or an empty section gives an empty string, and the walk ends at the first
// empty slot.
std::string Titles(CVarnelMenuObject* bar)
{
    std::string text;
    CVarnelMenuSection* section = bar ? bar->Sections[0] : nullptr;
    for (int i = 0; section && i < MAX_SECTION_ITEMS && section->Items[i]; i++)
        text += (text.empty() ? "" : "|") + std::string(section->Items[i]->Title);
    return text;
}

// A null bar counts as not shown, which lets a wait poll ChildBar before the popup exists.
int IsShown(CVarnelMenuObject* bar) { return bar && bar->Window && IsWindowVisible(bar->Window); }

// The gap between two rectangles: 0 when they touch or overlap.
int Gap(const RECT& a, const RECT& b)
{
    // Each axis gives a distance only when one rectangle lies wholly to one side of the other. The
    // larger axis is returned, not the diagonal: 3 pixels to the right and 5 below gives 5.
    const int dx = a.right < b.left ? b.left - a.right : b.right < a.left ? a.left - b.right : 0;
    const int dy = a.bottom < b.top ? b.top - a.bottom : b.bottom < a.top ? a.top - b.bottom : 0;
    return dx > dy ? dx : dy;
}

// Keeps the user's real MenuShowDelay and puts it back when the case ends, also after a failed
// ASSERT. Each registry write is followed by ForgetMenuShowDelay, so that the next question about
// the delay meets the new value.
struct CMenuDelay {
    char saved[100] = "";
    DWORD savedSize = 0;
    CMenuDelay()
    {
        DWORD size = sizeof(saved);
        // The size includes the terminating null, so even an empty string is saved with size 1. A
        // savedSize of 0 therefore means that no string was read, and the destructor then deletes
        // the value instead of writing one.
        if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "MenuShowDelay", RRF_RT_REG_SZ, NULL, saved,
                         &size) == ERROR_SUCCESS)
            savedSize = size;
    }
    void Set(const char* value)
    {
        HKEY key;
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
        RegSetValueExA(key, "MenuShowDelay", 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
        RegCloseKey(key);
        ForgetMenuShowDelay();
    }
    ~CMenuDelay()
    {
        HKEY key;
        RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_ALL_ACCESS, &key);
        if (savedSize)
            RegSetValueExA(key, "MenuShowDelay", 0, REG_SZ, (const BYTE*)saved, savedSize);
        else
            RegDeleteValueA(key, "MenuShowDelay");
        RegCloseKey(key);
        ForgetMenuShowDelay();
    }
};

// Like lvtest::PumpUntil, but the condition is asked after every message: the icon timer keeps
// the queue busy until every icon is in.
template <typename Condition> bool PumpEachUntil(Condition condition, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps to 0. The
        // condition is asked before the time, so one that already holds succeeds even with a
        // timeout of 0.
        if (GetTickCount() - start >= timeoutMs)
            return false;
        MSG msg;
        // One message is handled per turn. Draining the queue here could run past the moment when
        // the names are painted and icons are still missing.
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            // With an empty queue the loop sleeps for at most 5 ms, or until input arrives, so a
            // condition that depends on time alone is still asked again.
            MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
        }
    }
    return true;
}

}  // namespace

TEST(FolderPopup, APressOpensThePopupBesideTheItemAndASecondPressClosesIt)
{
    lvtest::CTempFolder listed;
    listed.Write("one.lvx", "1");
    CreateDirectoryA(listed.File("inner").c_str(), NULL);
    listed.Write("inner\\deep.lvx", "d");
    CPopupBar b("Item1.Shortcut.File=" + listed.Path() + "\r\n");
    CVarnelMenuItem_Shortcut* opener = b.Opener();
    ASSERT_NE(nullptr, opener);
    // The key holds only the folder's path; that the target is a folder is what makes the item a
    // popup.
    ASSERT_EQ(1, opener->IsPopup());
    SetRecentlyActivatedWindow(NULL);

    Press(opener);
    ASSERT_TRUE(lvtest::PumpUntil([&] { return IsShown(opener->ChildBar); }, 3000));
    CVarnelMenuObject* popup = opener->ChildBar;
    // Only the folder's own level is listed: deep.lvx lies inside inner and does not appear until
    // that entry is opened.
    EXPECT_EQ("inner|one.lvx", Titles(popup));
    EXPECT_EQ(1, popup->IsInternalBar);
    EXPECT_EQ(opener, popup->OpenerItem);
    // Beside the item: touching the bar, across from the item.
    RECT item, shown, window;
    opener->GetRealItemRect(&item);
    GetWindowRect(b.bar->Window, &window);
    // Moves the item's rectangle from window to screen coordinates, the ones GetWindowRect gives
    // for the popup.
    OffsetRect(&item, window.left, window.top);
    GetWindowRect(popup->Window, &shown);
    // Two pixels of distance are tolerated. The check after it asks that the horizontal ranges of
    // popup and item overlap, so a popup that touches the bar but hangs off another part of it
    // fails.
    EXPECT_LE(Gap(window, shown), 2) << shown.left << "," << shown.top << " bar " << window.left << "," << window.top;
    EXPECT_TRUE(shown.left < item.right && item.left < shown.right) << shown.left << " item " << item.left;
    // Its entries are laid out and painted.
    EXPECT_FALSE(IsRectEmpty(&popup->Sections[0]->Items[0]->ItemRect));

    // A subfolder entry opens the next level.
    CVarnelMenuItem_Shortcut* inner = dynamic_cast<CVarnelMenuItem_Shortcut*>(popup->Sections[0]->Items[0]);
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(1, inner->IsPopup());
    // TrackPopupMenu is called directly with 0, the press form; 1 stands for a hover, as used
    // further down. It answers 1 when the item has a popup to handle.
    ASSERT_EQ(1, inner->TrackPopupMenu(0));
    ASSERT_TRUE(lvtest::PumpUntil([&] { return IsShown(inner->ChildBar); }, 3000));
    EXPECT_EQ("deep.lvx", Titles(inner->ChildBar));
    // A refill of the popup deletes that entry: the popup it opened closes first.
    HWND innerWindow = inner->ChildBar->Window;
    // The message is posted, so the refill happens during the wait that follows. From then on
    // inner points to a deleted entry, which is why its window handle was taken beforehand and
    // only that handle is checked.
    PostMessageA(popup->Window, RegisterWindowMessageA("Folder - FullRefresh"), (WPARAM)popup->Sections[0], 0);
    // A destroyed window and a hidden one both count as closed.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindow(innerWindow) || !IsWindowVisible(innerWindow); }, 3000));
    EXPECT_EQ("inner|one.lvx", Titles(popup));

    // The second press closes it.
    lvtest::PumpFor(200);
    SetRecentlyActivatedWindow(NULL);
    Press(opener);
    EXPECT_EQ(nullptr, opener->ChildBar);

    // A file made on disk shows in the next popup.
    listed.Write("two.lvx", "2");
    Press(opener);
    ASSERT_TRUE(lvtest::PumpUntil([&] { return IsShown(opener->ChildBar); }, 3000));
    EXPECT_EQ("inner|one.lvx|two.lvx", Titles(opener->ChildBar));
    lvtest::PumpFor(200);
    SetRecentlyActivatedWindow(NULL);
    Press(opener);
    EXPECT_EQ(nullptr, opener->ChildBar);

    // Opened by a hover, a press within 800 ms keeps it; later, a press closes it.
    ASSERT_EQ(1, opener->TrackPopupMenu(1));
    ASSERT_NE(nullptr, opener->ChildBar);
    CVarnelMenuObject* hovered = opener->ChildBar;
    // The call answers 1 although it opens nothing. The pointer is compared as well, because a
    // popup that was closed and opened again would also leave ChildBar set.
    EXPECT_EQ(1, opener->TrackPopupMenu(0));
    EXPECT_EQ(hovered, opener->ChildBar);
    // Just past the 800 ms limit, so the same call that kept the popup now closes it.
    lvtest::PumpFor(850);
    EXPECT_EQ(1, opener->TrackPopupMenu(0));
    EXPECT_EQ(nullptr, opener->ChildBar);
}

TEST(FolderPopup, TheIconSizeAndTextKeysShapeTheEntries)
{
    lvtest::CTempFolder listed;
    listed.Write("one.lvx", "1");
    // An iconSize of -1 means that the size is not checked: with PopupIconSize=0 the entry has no
    // icon, so its size says nothing. The first case has no keys and fixes the defaults, icon and
    // text both on at 16 pixels.
    struct Case {
        const char* keys;
        int showIcon, showText, iconSize;
    } cases[] = {
        {"", 1, 1, 16},
        {"Item1.Folder.PopupIconSize=0\r\n", 0, 1, -1},
        {"Item1.Folder.PopupText=0\r\nItem1.Folder.PopupIconSize=32\r\n", 1, 0, 32},
    };
    // The keys are read when the bar is loaded, so each case builds its own bar, and the old one
    // is gone before the next starts.
    for (const Case& c : cases) {
        CPopupBar b("Item1.Shortcut.File=" + listed.Path() + "\r\n" + c.keys);
        CVarnelMenuItem_Shortcut* opener = b.Opener();
        ASSERT_NE(nullptr, opener) << c.keys;
        SetRecentlyActivatedWindow(NULL);
        // No wait is needed here: the popup and its entries exist when the call returns, even if
        // the window has not been painted yet.
        ASSERT_EQ(1, opener->TrackPopupMenu(0)) << c.keys;
        ASSERT_NE(nullptr, opener->ChildBar) << c.keys;
        CVarnelMenuItem* entry = opener->ChildBar->Sections[0]->Items[0];
        ASSERT_NE(nullptr, entry) << c.keys;
        EXPECT_EQ(c.showIcon, entry->ShowIcon) << c.keys;
        EXPECT_EQ(c.showText, entry->ShowText) << c.keys;
        if (c.iconSize > 0)
            EXPECT_EQ(c.iconSize, entry->IconSize) << c.keys;
    }
}

TEST(FolderPopup, TheDelayFollowsTheBarAndTheUsersMenuDelay)
{
    // Declared first and so destroyed last: the user's delay returns after the bar and its items
    // are gone.
    CMenuDelay delay;
    lvtest::CTempFolder listed;
    CPopupBar b("Item1.Shortcut.File=" + listed.Path() + "\r\n");
    CVarnelMenuItem_Shortcut* folder = b.Opener();
    ASSERT_NE(nullptr, folder);
    // A second item that points to a plain file, made by hand on the same bar. It is declared
    // after the bar, so it is destroyed while the bar still exists.
    CVarnelMenuItem_Shortcut file(b.bar, b.bar->Sections[0]);
    ASSERT_EQ(1, file.SetShortcutFile("", listed.Write("f.lvx", "f").c_str(), "", "", "", 0));
    // A delay of -1 means that the item has no popup to open. In a menu the user's 400 is taken as
    // it is, while "0" and the unreadable "soon" both end at 300. The required keys are 1 on a
    // toolbar and 0 in a menu.
    struct Case {
        const char* menuDelay;
        int isVolatile;
        int folderDelay, fileDelay;
        int keys;
    } cases[] = {
        {"400", 0, 1, -1, 1},   // a toolbar: the popup item's own rule
        {"400", 1, 400, -1, 0}, // a menu: the user's delay
        {"0", 1, 300, -1, 0},
        {"soon", 1, 300, -1, 0},
    };
    for (const Case& c : cases) {
        delay.Set(c.menuDelay);
        // The flag changes on a live bar without a reload, so the delay and the keys have to be
        // worked out at each call.
        b.bar->Volatile = c.isVolatile;
        EXPECT_EQ(c.folderDelay, folder->GetPopupDelay()) << c.menuDelay << " " << c.isVolatile;
        EXPECT_EQ(c.fileDelay, file.GetPopupDelay()) << c.menuDelay;
        EXPECT_EQ(c.keys, folder->GetPopupRequiredKeys()) << c.isVolatile;
    }
    b.bar->Volatile = 0;
    EXPECT_EQ(0, file.TrackPopupMenu(0));  // no popup: the caller runs the click
}

TEST(FolderPopup, ALargeFolderShowsItsNamesFirstAndItsIconsAfter)
{
    lvtest::CTempFolder listed;
    // The files go one by one at the end: the shell's folder delete takes half a minute here.
    struct CFiles {
        // The destructor runs before that of the temporary folder, which then finds itself empty,
        // and after that of the bar declared below, so the popup is closed by the time its files
        // go.
        std::vector<std::string> paths;
        ~CFiles()
        {
            for (const std::string& path : paths)
                DeleteFileA(path.c_str());
        }
    } files;
    for (int i = 0; i < 5000; i++) {
        char name[32];
        // Four digits with leading zeros make the order by name equal the order by number, so
        // entry0000 is known to come first among the 5000.
        snprintf(name, sizeof(name), "entry%04d.lvx", i);
        files.paths.push_back(listed.File(name));
        CloseHandle(CreateFileA(files.paths.back().c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL));
    }
    CPopupBar b("Item1.Shortcut.File=" + listed.Path() + "\r\n");
    CVarnelMenuItem_Shortcut* opener = b.Opener();
    ASSERT_NE(nullptr, opener);
    SetRecentlyActivatedWindow(NULL);
    ASSERT_EQ(1, opener->TrackPopupMenu(0));
    CVarnelMenuObject* popup = opener->ChildBar;
    ASSERT_NE(nullptr, popup);
    // All three must hold at the same moment: the window is visible, nothing in it waits to be
    // painted, and at least one icon is still pending.
    ASSERT_TRUE(PumpEachUntil(
        [&] { return IsShown(popup) && !GetUpdateRect(popup->Window, NULL, FALSE) && GetPendingEntryIconCount() > 0; },
        20000));
    CVarnelMenuSection* section = popup->Sections[0];
    EXPECT_EQ(500, section->GetNumOfItems());  // a section holds at most 500
    EXPECT_STREQ("entry0000.lvx", section->Items[0]->Title);
    // Painted with their names, the icons to follow.
    int waiting = 0;
    // Counts the entries that have a place in the layout but no icon. Entries without a rectangle
    // are left out, since a missing icon there shows nothing about the painting.
    for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++)
        waiting += !IsRectEmpty(&section->Items[i]->ItemRect) && !section->Items[i]->hIcon;
    EXPECT_GT(waiting, 0);
    // The hover follows the mouse while the icons fill in.
    CVarnelMenuItem* third = section->Items[3];
    const POINT at = ScreenCentreOf(third);
    SetCursorPos(at.x, at.y);
    POINT client = at;
    ScreenToClient(popup->Window, &client);
    // Stands in for earlier mouse movement, so that the single move sent below is taken as a real
    // hover.
    popup->MovedSinceShow = 1;
    SendMessageA(popup->Window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(third, popup->HoveredItem);
    // SendMessageA does not empty the queue, so the icons are still pending here. This shows that
    // the hover was handled before the filling ended.
    EXPECT_GT(GetPendingEntryIconCount(), 0);
    // The ordinary wait is enough now: once the count reaches 0 it stays there, so the moment
    // cannot be missed.
    ASSERT_TRUE(lvtest::PumpUntil([] { return GetPendingEntryIconCount() == 0; }, 60000));
    int shown = 0;
    for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++) {
        // Icons are fetched only for entries that were asked for, so the others may have none. The
        // count after the loop keeps the check from passing with no entry examined.
        if (IsRectEmpty(&section->Items[i]->ItemRect) || !section->Items[i]->CallbackAsked)
            continue;
        shown++;
        EXPECT_NE(nullptr, section->Items[i]->hIcon) << i;
    }
    EXPECT_GT(shown, 5);
}

TEST(FolderPopup, AProgramsPopupHidesRarelyUsedProgramsUntilTheExpanderIsRestedOn)
{
    const char* countKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count";
    lvtest::CScratchKey settings;
    // The settings are read from a scratch key during the case, so the user's own are not changed.
    // The NULL near the end switches back.
    SetSettingsKeyPath(settings.SubKey().c_str());
    const std::string programs = GetUserProgramsFolder();
    ASSERT_FALSE(programs.empty());
    const std::string oldProgram = programs + "\\LvRestOld.lnk", newProgram = programs + "\\LvRestNew.lnk";
    for (const std::string& path : {oldProgram, newProgram})
        CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    // One program is made long unused and the other gets a fresh run, so exactly one of the two is
    // due to be hidden.
    lvtest::MakeLongUnused(oldProgram);
    ASSERT_EQ(1, RecordProgramRun(newProgram.c_str()));
    {
        // The inner block makes the bar and the smart menu switch go away before the settings path
        // is reset and the program files are deleted.
        lvtest::CSmartMenusOn smartMenus;
        CPopupBar b("Item1.Shortcut.File=Programs\r\n");
        CVarnelMenuItem_Shortcut* opener = b.Opener();
        ASSERT_NE(nullptr, opener);
        EXPECT_EQ(1, opener->ProgramsRoot);
        b.bar->Volatile = 1;  // as in the desktop menu
        SetRecentlyActivatedWindow(NULL);
        ASSERT_EQ(1, opener->TrackPopupMenu(0));
        CVarnelMenuObject* popup = opener->ChildBar;
        ASSERT_TRUE(lvtest::PumpUntil([&] { return IsShown(popup); }, 3000));
        CVarnelMenuSection* section = popup->Sections[0];
        // Hidden entries stay in the section and are counted too. The number is kept because the
        // expander sits in the last slot, count - 1, and that slot is watched later.
        const int count = section->GetNumOfItems();
        ASSERT_GT(count, 2);
        CVarnelMenuItem_Shortcut* expander = dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[count - 1]);
        ASSERT_NE(nullptr, expander);
        EXPECT_EQ(1, expander->Expander) << Titles(popup);
        CVarnelMenuItem_Shortcut* oldEntry = nullptr;
        // Only the first nine characters, the length of "LvRestOld", are compared, so the title
        // may or may not carry the .lnk ending.
        for (int i = 0; i < count; i++)
            if (!strncmp(section->Items[i]->Title, "LvRestOld", 9))
                oldEntry = dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[i]);
        ASSERT_NE(nullptr, oldEntry) << Titles(popup);
        EXPECT_EQ(1, oldEntry->Hidden);
        // Resting on the expander for 2.5 s shows every entry.
        const POINT at = ScreenCentreOf(expander);
        SetCursorPos(at.x, at.y);
        POINT client = at;
        ScreenToClient(popup->Window, &client);
        popup->MovedSinceShow = 1;
        popup->ClickIgnoreUntil = (DWORD)-1;
        SendMessageA(popup->Window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        EXPECT_EQ(expander, popup->HoverDelayItem);
        // The expander leaves when the entries are shown, so its slot becomes empty: with 4 items,
        // slot 3. ChildBar is asked first because popup may be used only while the opener still
        // holds it.
        ASSERT_TRUE(lvtest::PumpUntil([&] { return opener->ChildBar && !popup->Sections[0]->Items[count - 1]; }, 6000))
            << Titles(opener->ChildBar);
        // The old pointer is still good, since the entries are revealed in place and not built
        // anew.
        EXPECT_EQ(0, oldEntry->Hidden);
        EXPECT_EQ(1, GetSmartMenusExpanded());
        b.bar->Volatile = 0;
    }
    SetSettingsKeyPath(NULL);
    RegDeleteKeyA(HKEY_CURRENT_USER, countKey);
    for (const std::string& path : {oldProgram, newProgram})
        DeleteFileA(path.c_str());
}
