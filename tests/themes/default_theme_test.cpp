// The theme Lunavex ships and starts with, loaded from a copy of its files through the ordinary
// theme loader: every item it shows does something (a program starts, a menu opens, a dialog or
// window is asked for) or is a separator, and it names no path of the machine it was made on.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bar/bar_file_seams.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item_popup.h"
#include "bar/item/standard_commands.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "app/component_hooks.h"
#include "editor/editor_services.h"
#include "kinds/folder_section.h"
#include "kinds/mfu_list.h"
#include "kinds/kind_messages.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shortcut_item.h"
#include "state/global_state.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"

namespace {

// The test program's own folder, without a trailing backslash: the path is cut at its last one.
std::string ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof(path));
    *strrchr(path, '\\') = 0;
    return path;
}

// Copies the files of the shipped theme (the program folder's start-up theme, its bars and
// skins) into to; what tests left beside the program (pictures, logs) stays behind.
void CopyThemeFiles(const std::string& from, const std::string& to)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Made before the recursive call, because CopyFileA does not create missing folders.
            CreateDirectoryA((to + "\\" + name).c_str(), NULL);
            CopyThemeFiles(from + "\\" + name, to + "\\" + name);
        } else if (name.find("_ss.bmp") == std::string::npos) {
            CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

// Counts what the replaced functions and the owner window saw. It is global because plain
// callbacks cannot reach the fixture; SetUp clears it.
struct CMessagesSeen {
    int runDialog = 0;
    int boxes = 0;
};
CMessagesSeen Seen;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registering the same string gives the same number throughout a session, so this matches the
    // message the program sends under that string.
    static const UINT runDialog = RegisterWindowMessageA(LVSTR_CALLRUNDIALOG);
    // The message is only counted here and still goes on to the default procedure.
    if (message == runDialog)
        ++Seen.runDialog;
    // A folder entry's launch comes to the main window, which runs it.
    if (message == GetKindMessages().FolderMenuExePidl)
        return RunFolderMenuDefaultVerb((void*)wParam, (void*)lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<std::string> ShellOpened;
// Takes the place of the shell's execute call, noting the file path and reporting success without
// opening anything. An item list that has no file path, or none at all, is noted as an empty
// string.
BOOL WINAPI RecordShellOpen(SHELLEXECUTEINFOA* info)
{
    char path[MAX_PATH] = "";
    if (info && info->lpIDList)
        SHGetPathFromIDListA((LPCITEMIDLIST)info->lpIDList, path);
    ShellOpened.push_back(path);
    return TRUE;
}

std::string SpecialFolder(int csidl)
{
    char path[MAX_PATH] = "";
    // TRUE asks for the folder to be created when it is absent. On failure the buffer stays empty,
    // and so does the result.
    SHGetSpecialFolderPathA(NULL, path, csidl, TRUE);
    return path;
}

// The names a merged listing of two folders shows: folders first, then files, each by name,
// without extensions; a name in both once.
std::vector<std::string> MergedNames(const std::vector<std::string>& folders)
{
    std::vector<std::string> subfolders, files;
    for (const std::string& folder : folders) {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
        // A folder that cannot be listed adds nothing, and the other one is still read.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            std::string name = found.cFileName;
            // Hidden and system files are left out of the expected list.
            if (name == "." || name == ".." || (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
                continue;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // PathRemoveExtensionA only writes a null into the buffer, so the string must be
            // shortened after it: "Notes.txt" still has length 9 until the resize makes it 5.
            // Folder names keep their dots.
            if (!isFolder)
                PathRemoveExtensionA(&name[0]), name.resize(strlen(name.c_str()));
            std::vector<std::string>& list = isFolder ? subfolders : files;
            // The comparison ignores case, and the spelling met first stays.
            if (std::none_of(list.begin(), list.end(), [&](const std::string& n) { return !lstrcmpiA(n.c_str(), name.c_str()); }))
                list.push_back(name);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    auto byName = [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; };
    std::sort(subfolders.begin(), subfolders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // Each list was sorted by itself, so appending keeps the folders ahead of the files.
    subfolders.insert(subfolders.end(), files.begin(), files.end());
    return subfolders;
}

// The titles of a popup bar's entries, without extensions (the shell may show them or not).
std::vector<std::string> EntryTitles(CVarnelMenuObject* bar)
{
    std::vector<std::string> titles;
    // Looks at the first section alone, and a null bar gives an empty list.
    CVarnelMenuSection* section = bar ? bar->Sections[0] : nullptr;
    // The items end at the first null or at the size limit, and the limit is tested before the
    // slot is read.
    for (int i = 0; section && i < MAX_SECTION_ITEMS && section->Items[i]; i++) {
        std::string title = section->Items[i]->Title ? section->Items[i]->Title : "";
        CVarnelMenuItem_Shortcut* entry = dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[i]);
        // PathFindExtensionA points at the dot, or at the ending null when there is no extension.
        // The distance from the start is the length to keep: 5 for "Notes.txt".
        if (entry && !entry->IsFolder && PathFindExtensionA(title.c_str())[0])
            title.resize(PathFindExtensionA(title.c_str()) - title.c_str());
        titles.push_back(title);
    }
    return titles;
}

// Finds an entry by its exact title, case included. Null means that no title matched or that the
// matching item is not a shortcut.
CVarnelMenuItem_Shortcut* EntryTitled(CVarnelMenuObject* bar, const std::string& title)
{
    CVarnelMenuSection* section = bar ? bar->Sections[0] : nullptr;
    for (int i = 0; section && i < MAX_SECTION_ITEMS && section->Items[i]; i++) {
        if (section->Items[i]->Title && title == section->Items[i]->Title)
            return dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[i]);
    }
    return nullptr;
}

// Stands in for message boxes: it counts the call and answers OK at once, so no test waits for a
// click.
int CountedMessage(HWND, const char*, const char*, UINT)
{
    ++Seen.boxes;
    return IDOK;
}

std::vector<std::string> Launched;
// Notes the file that would have been started, with an empty string for null, and starts nothing.
HINSTANCE WINAPI RecordLaunch(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    Launched.push_back(file ? file : "");
    // ShellExecute reports success by a value above 32.
    return (HINSTANCE)33;
}

int ShutdownDialogs;
// Counts the request in place of showing the shutdown dialog.
int RecordShutdownDialog(HWND)
{
    ++ShutdownDialogs;
    return 1;
}

HWND FakeTaskbar;
HWND FindFakeTaskbar() { return FakeTaskbar; }
int TaskbarCloses;
LRESULT CALLBACK FakeTaskbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The close request is counted and swallowed. The default procedure would destroy the window,
    // which TearDown does instead.
    if (message == WM_CLOSE) {
        ++TaskbarCloses;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

using lvtest::FindBarByTitle;

std::string SectionKind(CVarnelMenuSection* section)
{
    // Starts empty, so a section that writes no name gives an empty string, which Rows treats like
    // the default kind.
    char name[64] = "";
    section->GetCustomSectionName(name, sizeof(name));
    return name;
}

// The rows of a bar as stored: an item's title, "-" for a separator, "[Kind]" for a section of
// another kind than the default one (its entries are made as it fills).
std::vector<std::string> Rows(CVarnelMenuObject* bar)
{
    std::vector<std::string> rows;
    for (CVarnelMenuSection* section : bar->Sections) {
        if (!section)
            continue;
        const std::string kind = SectionKind(section);
        // Such a section becomes one row whatever it holds, so the expected rows do not depend on
        // the machine's folders or on which programs were used.
        if (kind != "Default" && !kind.empty()) {
            rows.push_back("[" + kind + "]");
            continue;
        }
        // Visits each slot and skips the empty ones rather than stopping at the first.
        for (CVarnelMenuItem* item : section->Items) {
            if (item)
                rows.push_back(item->Separator ? "-" : (item->Title ? item->Title : ""));
        }
    }
    return rows;
}

// The items that come from the bar's file. Folder sections are passed over because their entries
// are made from a listing, and clicking or checking those would test something else.
std::vector<CVarnelMenuItem*> StoredItems(CVarnelMenuObject* bar)
{
    std::vector<CVarnelMenuItem*> items;
    for (CVarnelMenuSection* section : bar->Sections) {
        if (section && SectionKind(section) != "Folder") {
            for (CVarnelMenuItem* item : section->Items)
                if (item)
                    items.push_back(item);
        }
    }
    return items;
}

// Runs each test on a private copy of the theme with launches, message boxes and shutdown replaced
// by recorders. SetUp puts the recorders in place without loading, so a test can still edit the
// copied files or swap more globals before it calls Load.
class DefaultTheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests work on the copy, so one that rewrites a bar file leaves the files beside the
        // program alone.
        CopyThemeFiles(ProgramFolder(), m_folder.Path());
        // The current functions must be saved before the lines below replace them, or TearDown
        // would put the recorders back.
        m_barSeams = g_BarFileSeams;
        g_BarFileSeams.ShowMessage = CountedMessage;
        g_ThemeSeams.ShowMessage = CountedMessage;
        m_system = g_SystemActionSeams;
        m_launch = g_ShortcutLaunchSeams;
        g_SystemActionSeams.ShutdownDialog = RecordShutdownDialog;
        g_SystemActionSeams.FindTaskbar = FindFakeTaskbar;
        g_SystemActionSeams.ErrorBox = [](const char*) { return ++Seen.boxes; };
        g_ShortcutLaunchSeams.Execute = RecordLaunch;
        // One test changes this global to try both ways of shutting down.
        m_osClass = OSVersionClass;
        // The counters and lists are globals shared by the tests, so what an earlier test recorded
        // has to go.
        Seen = CMessagesSeen();
        Launched.clear();
        ShutdownDialogs = TaskbarCloses = 0;
        ResetThemeState();
    }
    void TearDown() override
    {
        // The theme is closed while the recorders are still in place, so a message box raised by
        // the closing would be counted and not shown.
        CloseThemeWithoutSaving();
        ResetThemeSeams();
        g_BarFileSeams = m_barSeams;
        g_SystemActionSeams = m_system;
        g_ShortcutLaunchSeams = m_launch;
        OSVersionClass = m_osClass;
        if (FakeTaskbar)
            DestroyWindow(FakeTaskbar);
        // Cleared so that the next test's FindFakeTaskbar cannot return a destroyed window.
        FakeTaskbar = NULL;
    }
    std::string ThemePath() const { return m_folder.Path() + "\\Velmora.ini"; }
    bool Load()
    {
        // The loader takes a writable char pointer, hence the address of the first character. The
        // temporary string lives until the end of this statement, which covers the call.
        return LoadThemeFile(&ThemePath()[0], 0) == 1;
    }

    lvtest::CTempFolder m_folder;
    // Members are made in this order before SetUp runs, so the owner is the main window before a
    // theme is loaded and m_owner can read its handle. They go in reverse after TearDown, the
    // window before the folder.
    lvtest::CBarTestOwner m_ownerWindow{OwnerProc};
    HWND m_owner = m_ownerWindow.Window();
    BarFileSeams m_barSeams;
    CSystemActionSeams m_system;
    CShortcutLaunchSeams m_launch;
    int m_osClass = 0;
};

}  // namespace

TEST_F(DefaultTheme, LoadsItsTwoBarsInTheirOrderWithoutAMessage)
{
    ASSERT_TRUE(Load());
    // Checked straight after the load, so a box counted here came from loading.
    EXPECT_EQ(0, Seen.boxes);
    CVarnelMenuObject* menu = FindBarByTitle("Desktop Menu");
    CVarnelMenuObject* quick = FindBarByTitle("Quick Bar");
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, quick);
    // "[Folder]" is the most used programs section. It is the second section of the bar, which the
    // test of that list relies on.
    const std::vector<std::string> menuRows = {"Programs", "[Folder]", "-", "Documents", "Control Panel",
                                               "Run...", "Shut Down...", "-", "Edit This Menu..."};
    EXPECT_EQ(menuRows, Rows(menu));
    const std::vector<std::string> quickRows = {"Explorer", "Notepad", "Command Prompt"};
    EXPECT_EQ(quickRows, Rows(quick));
    // Loading creates both windows but shows only the quick bar; the menu stays hidden until it is
    // opened.
    EXPECT_FALSE(IsWindowVisible(menu->Window));
    EXPECT_TRUE(IsWindowVisible(quick->Window));
    // The commands carry our own icons; the shortcuts take theirs from the shell.
    for (CVarnelMenuItem* item : StoredItems(menu)) {
        if (item->Separator || dynamic_cast<CVarnelMenuItem_Shortcut*>(item))
            continue;
        ASSERT_NE(nullptr, item->Icon) << item->Title;
        EXPECT_TRUE(lvtest::FileExists(item->Icon)) << item->Icon;
        // Loading the picture proves that the file really is an icon, which its existence alone
        // would not. The handle belongs to the test and is destroyed below.
        HICON icon = (HICON)LoadImageA(NULL, item->Icon, IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
        EXPECT_NE(nullptr, icon) << item->Icon;
        if (icon)
            DestroyIcon(icon);
    }
}

// Searches the files as plain text, so a path is found in whatever setting it stands.
TEST_F(DefaultTheme, NamesOnlyKeywordsAndProgramNamesNeverAPathOfThisMachine)
{
    const char* bars[] = {"DesktopMenu.lvbar", "Toolbar.lvbar"};
    for (const char* name : bars) {
        const std::string text = lvtest::ReadWholeFile(m_folder.Path() + "\\Bars\\" + name);
        // ReadWholeFile gives an empty string for a missing file, and the searches below would
        // then pass without having looked at anything.
        ASSERT_FALSE(text.empty()) << name;
        // The two searches catch a drive path in either spelling, such as C:\Tools or C:/Tools.
        EXPECT_EQ(std::string::npos, text.find(":\\")) << name;
        EXPECT_EQ(std::string::npos, text.find(":/")) << name;
    }
    const std::string theme = lvtest::ReadWholeFile(ThemePath());
    EXPECT_EQ(std::string::npos, theme.find(":\\"));
}

TEST_F(DefaultTheme, TheQuickBarStartsItsThreePrograms)
{
    ASSERT_TRUE(Load());
    CVarnelMenuObject* quick = FindBarByTitle("Quick Bar");
    ASSERT_NE(nullptr, quick);
    for (CVarnelMenuItem* item : StoredItems(quick))
        item->OnClick();
    // Three launches are required before the loop indexes them. They were recorded in the order of
    // the items.
    ASSERT_EQ(3u, Launched.size());
    const char* programs[] = {"explorer.exe", "notepad.exe", "cmd.exe"};
    for (size_t i = 0; i < 3; i++) {
        const std::string& file = Launched[i];
        // Only the end is compared, as the launched file may be a full path.
        // "C:\Windows\notepad.exe" has 22 characters, and leaving off the last 11 gives the offset
        // of the program name. This check keeps that subtraction from going below zero.
        ASSERT_GE(file.size(), strlen(programs[i])) << file;
        EXPECT_EQ(0, lstrcmpiA(programs[i], file.c_str() + file.size() - strlen(programs[i]))) << file;
    }
    // Each names its program alone: the shell finds it, so it runs on any Windows.
    for (CVarnelMenuItem* item : StoredItems(quick)) {
        CVarnelMenuItem_Shortcut* shortcut = dynamic_cast<CVarnelMenuItem_Shortcut*>(item);
        // Ends the test on an item of another kind, since the lines below use the pointer.
        ASSERT_NE(nullptr, shortcut);
        EXPECT_TRUE(IsBareProgramName(shortcut->Target)) << shortcut->Target;
        EXPECT_FALSE(shortcut->IsPopup()) << shortcut->Target;
    }
}

TEST_F(DefaultTheme, TheMenuCommandsReachTheirTargets)
{
    ASSERT_TRUE(Load());
    CVarnelMenuObject* menu = FindBarByTitle("Desktop Menu");
    ASSERT_NE(nullptr, menu);
    // What remains after separators and shortcuts are the commands in menu order: Run..., Shut
    // Down... and Edit This Menu...
    std::vector<CVarnelMenuItem*> commands;
    for (CVarnelMenuItem* item : StoredItems(menu))
        if (!item->Separator && !dynamic_cast<CVarnelMenuItem_Shortcut*>(item))
            commands.push_back(item);
    ASSERT_EQ(3u, commands.size());

    commands[0]->OnClick();
    // The request is counted in OwnerProc, so messages are dispatched until it arrives or the wait
    // times out.
    EXPECT_TRUE(lvtest::PumpUntil([] { return Seen.runDialog == 1; })) << "Run... asks for the Run dialog";

    // Shut Down: the shell's dialog on older systems, the taskbar's close (its own dialog) on later
    // ones; under a test neither may really happen.
    OSVersionClass = 3;
    // With version class 3 the click must reach the dialog recorder. No fake taskbar exists yet.
    commands[1]->OnClick();
    EXPECT_EQ(1, ShutdownDialogs);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FakeTaskbarProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "LunavexTestFakeTaskbar";
    RegisterClassA(&wc);
    // From here on FindFakeTaskbar returns this window, so the close request lands on it and not
    // on the real taskbar.
    FakeTaskbar = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    OSVersionClass = 4;
    // The same item is clicked again under version class 4. The taskbar count goes to 1 and the
    // dialog count stays at 1, which shows that just one of the two ways was taken.
    commands[1]->OnClick();
    EXPECT_EQ(1, TaskbarCloses);
    EXPECT_EQ(1, ShutdownDialogs);
    EXPECT_EQ(0, Seen.boxes);

    // Edit This Menu... opens the menu editor on the Desktop Menu.
    EXPECT_EQ(50, commands[2]->Action);
    commands[2]->OnClick();
    HWND editor = NULL;
    // The condition stores the handle it finds in editor, captured by reference, so the next check
    // can use it after the wait.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return (editor = FindWindowA(NULL, "Velmora Menu Editor")) != NULL; }));
    EXPECT_TRUE(editor && IsWindowVisible(editor));
    CloseMenuEditor(1);
    // Waits until the window is really gone, so that a later search by title cannot find this one.
    EXPECT_TRUE(lvtest::PumpUntil([] { return FindWindowA(NULL, "Velmora Menu Editor") == NULL; }));
}

// Documents and Control Panel open folder popups of their special folders; an empty one shows
// "(Empty)".
TEST_F(DefaultTheme, DocumentsAndControlPanelOpenTheirFolders)
{
    ASSERT_TRUE(Load());
    CVarnelMenuObject* menu = FindBarByTitle("Desktop Menu");
    ASSERT_NE(nullptr, menu);
    const char* titles[] = {"Documents", "Control Panel"};
    const char* keywords[] = {"MyDocuments", "ControlPanel"};
    // Counts the matched shortcuts and is also the index into both arrays.
    int found = 0;
    for (CVarnelMenuItem* item : StoredItems(menu)) {
        CVarnelMenuItem_Shortcut* shortcut = dynamic_cast<CVarnelMenuItem_Shortcut*>(item);
        // Programs is a shortcut too, but it has its own test.
        if (!shortcut || strcmp(item->Title, "Programs") == 0)
            continue;
        // Stops before a third shortcut would index past the two expected titles.
        ASSERT_LT(found, 2);
        EXPECT_STREQ(titles[found], item->Title);
        // The target is still the stored keyword after loading, not the folder path it stands for.
        EXPECT_STREQ(keywords[found], shortcut->Target);
        EXPECT_TRUE(shortcut->IsPopup());
        // A return of 1 means the popup was opened, and ChildBar then points to it.
        EXPECT_EQ(1, shortcut->TrackPopupMenu(0));
        CVarnelMenuObject* popup = shortcut->ChildBar;
        ASSERT_NE(nullptr, popup) << item->Title;
        EXPECT_STREQ(titles[found], popup->Title);
        // The window may become visible only after messages are handled, so the test waits instead
        // of checking once.
        EXPECT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(popup->Window) != FALSE; })) << item->Title;
        ASSERT_NE(nullptr, popup->Sections[0]);
        // One item is enough, because what these folders hold differs between machines and an
        // empty one still has its "(Empty)" row.
        EXPECT_NE(nullptr, popup->Sections[0]->Items[0]) << item->Title;
        shortcut->ClosePopupBar();
        ++found;
    }
    // Without this the test would pass if the loop had matched nothing.
    EXPECT_EQ(2, found);
    EXPECT_EQ(0, Seen.boxes);
}

// The most used programs: "(Empty)" for a new user, which does nothing; once programs ran, their
// entries start them.
TEST_F(DefaultTheme, TheMostUsedProgramsStartWhatRan)
{
    lvtest::CScratchKey key;
    CMfuList* saved = MfuList;
    CMfuList list(HKEY_CURRENT_USER, ("Software\\LunavexTests\\" + key.SubKey() + "\\MFU").c_str(), 100);
    // Swapped before the load, so the section fills from this empty list and not from programs the
    // user really ran.
    MfuList = &list;
    ASSERT_TRUE(Load());
    CVarnelMenuObject* menu = FindBarByTitle("Desktop Menu");
    ASSERT_NE(nullptr, menu);
    // The second section, shown as "[Folder]" among the menu's rows.
    CVarnelMenuSection_Folder* recent = dynamic_cast<CVarnelMenuSection_Folder*>(menu->Sections[1]);
    ASSERT_NE(nullptr, recent);
    EXPECT_EQ(1, recent->UseRecentList);
    EXPECT_EQ(5, recent->RecentItemsToList);
    ASSERT_NE(nullptr, recent->Items[0]);
    EXPECT_STREQ("(Empty)", recent->Items[0]->Title);
    EXPECT_EQ(nullptr, recent->Items[1]);
    recent->Items[0]->OnClick();
    // The placeholder must not start anything. The single launch counted further down relies on
    // this too.
    EXPECT_TRUE(Launched.empty());

    char notepad[MAX_PATH] = "";
    // Gives the full path of a program that exists, as the launch is compared with it later.
    ASSERT_NE(0u, SearchPathA(NULL, "notepad.exe", NULL, MAX_PATH, notepad, NULL));
    FILETIME time = {0, 0x01D00000};
    list.Add(notepad, &time, 1);
    // The message is handed straight to the section instead of going through the queue, so the new
    // items can be checked on the next lines.
    recent->ProcessUserMessage(GetKindMessages().RecentProgsUpdated, 0, 0);
    ASSERT_NE(nullptr, recent->Items[0]);
    // One recorded program gives one entry: the placeholder was replaced, not kept beside it.
    EXPECT_EQ(nullptr, recent->Items[1]);
    recent->Items[0]->OnClick();
    ASSERT_EQ(1u, Launched.size());
    EXPECT_EQ(0, lstrcmpiA(notepad, Launched[0].c_str())) << Launched[0];
    // The theme is closed while the global still points to the local list, and the earlier list is
    // put back before the local one goes out of scope.
    CloseThemeWithoutSaving();
    MfuList = saved;
}

// A special folder this system lacks (Wine makes no Quick Launch folder) gives an empty entry and
// no message, at the load and when it is opened.
TEST_F(DefaultTheme, AMissingSpecialFolderShowsEmptyWithoutAMessage)
{
    const std::string quickLaunch = SpecialFolder(CSIDL_APPDATA) + "\\Microsoft\\Internet Explorer\\Quick Launch";
    // The test needs the folder to be missing, so a system that has it skips the test.
    if (GetFileAttributesA(quickLaunch.c_str()) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system has a Quick Launch folder";
    // Replaces the copied bar file before the load. It uses the missing folder in both ways, as a
    // shortcut and as a folder section. The file counts from 1 and the arrays from 0, so Section2
    // is Sections[1] and Item1 is Items[0].
    m_folder.Write("Bars\\Toolbar.lvbar",
                   "[Object]\r\nTitle=Quick Bar\r\n[Section1]\r\nProperties.ForceValid=1\r\n"
                   "Item1.Type=Shortcut\r\nItem1.Title=Quick Launch\r\nItem1.Shortcut.File=QuickLaunch\r\n"
                   "[Section2]\r\nProperties.Type=Folder\r\nProperties.ForceValid=1\r\nFolder=QuickLaunch\r\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(0, Seen.boxes);
    CVarnelMenuObject* quick = FindBarByTitle("Quick Bar");
    ASSERT_NE(nullptr, quick);
    CVarnelMenuSection_Folder* folder = dynamic_cast<CVarnelMenuSection_Folder*>(quick->Sections[1]);
    ASSERT_NE(nullptr, folder);
    ASSERT_NE(nullptr, folder->Items[0]);
    EXPECT_STREQ("(Empty)", folder->Items[0]->Title);
    CVarnelMenuItem_Shortcut* shortcut = dynamic_cast<CVarnelMenuItem_Shortcut*>(quick->Sections[0]->Items[0]);
    ASSERT_NE(nullptr, shortcut);
    shortcut->TrackPopupMenu(0);
    // The shortcut may open no popup at all. If it does open one, its first row must be the
    // placeholder.
    if (shortcut->ChildBar) {
        ASSERT_NE(nullptr, shortcut->ChildBar->Sections[0]);
        ASSERT_NE(nullptr, shortcut->ChildBar->Sections[0]->Items[0]);
        EXPECT_STREQ("(Empty)", shortcut->ChildBar->Sections[0]->Items[0]->Title);
        shortcut->ClosePopupBar();
    }
    // Lets pending messages run first, so a message box raised late is still counted.
    lvtest::PumpFor(200);
    EXPECT_EQ(0, Seen.boxes);
}


// The user's and all users' Start menu programs, merged: folders open their own popups, and an
// entry runs its file through the shell.
TEST_F(DefaultTheme, ProgramsListsTheMergedStartMenuAndRunsItsEntries)
{
    const std::string user = SpecialFolder(CSIDL_PROGRAMS), common = SpecialFolder(CSIDL_COMMON_PROGRAMS);
    // An empty result would turn the paths built below into ones at the root of the drive, so the
    // test ends before it creates anything.
    ASSERT_FALSE(user.empty());
    ASSERT_FALSE(common.empty());
    const std::string tools = user + "\\Lunavex Test Tools";
    // One file lies in a subfolder of the user's programs and the other directly in the common
    // folder, so the merged popup needs both sources to be right.
    const std::string notes = tools + "\\Notes.txt", shared = common + "\\Lunavex Shared.txt";
    CreateDirectoryA(tools.c_str(), NULL);
    // CREATE_ALWAYS makes an empty file, or empties one left by an earlier run, and the handle is
    // closed at once.
    CloseHandle(CreateFileA(notes.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    CloseHandle(CreateFileA(shared.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    CShellLaunchSeams savedLaunch = g_ShellLaunchSeams;
    // Opening a folder entry goes through this function and not through the launch recorder set up
    // by the fixture. The fixture does not save it, so the test keeps its own copy.
    g_ShellLaunchSeams.ExecuteEx = RecordShellOpen;
    ShellOpened.clear();

    ASSERT_TRUE(Load());
    CVarnelMenuObject* menu = FindBarByTitle("Desktop Menu");
    ASSERT_NE(nullptr, menu);
    // Programs is the first row of the menu, ahead of the most used programs section.
    CVarnelMenuItem_Shortcut* programs = dynamic_cast<CVarnelMenuItem_Shortcut*>(menu->Sections[0]->Items[0]);
    ASSERT_NE(nullptr, programs);
    EXPECT_TRUE(programs->IsPopup());
    // The Start menu's programs root: its popup hides rarely used programs when smart menus are on.
    EXPECT_EQ(1, programs->ProgramsRoot);
    EXPECT_EQ(1, programs->Personalized);
    EXPECT_EQ(1, programs->TrackPopupMenu(0));
    CVarnelMenuObject* popup = programs->ChildBar;
    ASSERT_NE(nullptr, popup);
    EXPECT_STREQ("Programs", popup->Title);
    // The expected names are read from the real folders after the test files were made, so the
    // check holds whatever else the Start menu contains.
    EXPECT_EQ(MergedNames({user, common}), EntryTitles(popup));

    CVarnelMenuItem_Shortcut* folder = EntryTitled(popup, "Lunavex Test Tools");
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ(1, folder->TrackPopupMenu(0));
    ASSERT_NE(nullptr, folder->ChildBar);
    // The subfolder is listed from the one folder it exists in, and EntryTitles cuts ".txt" if the
    // shell shows it.
    EXPECT_EQ(std::vector<std::string>{"Notes"}, EntryTitles(folder->ChildBar));
    CVarnelMenuItem* entry = folder->ChildBar->Sections[0]->Items[0];
    ASSERT_NE(nullptr, entry);
    entry->OnClick();
    // The click reaches the shell by way of a message to the main window, which OwnerProc answers,
    // so messages must be dispatched before the launch can be recorded.
    EXPECT_TRUE(lvtest::PumpUntil([] { return !ShellOpened.empty(); }));
    ASSERT_EQ(1u, ShellOpened.size());
    EXPECT_EQ(0, lstrcmpiA(notes.c_str(), ShellOpened[0].c_str())) << ShellOpened[0];
    EXPECT_EQ(0, Seen.boxes);

    g_ShellLaunchSeams = savedLaunch;
    // The bars that list these folders are closed before the files are removed. TearDown closes
    // the theme again.
    CloseThemeWithoutSaving();
    DeleteFileA(notes.c_str());
    DeleteFileA(shared.c_str());
    // RemoveDirectoryA removes only an empty folder, so Notes.txt had to be deleted first.
    RemoveDirectoryA(tools.c_str());
}
