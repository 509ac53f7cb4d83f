// Folder sections on real bars over made folders: what they list and in which order, refreshes
// that follow the disk, the stored order, the pinned and the most used programs, the personalised
// menu and the keys that survive a reload.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "kinds/entry_icon_filler.h"
#include "kinds/folder_section.h"
#include "kinds/kind_messages.h"
#include "kinds/mfu_list.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/section_kinds.h"
#include "kinds/shortcut_item.h"
#include "kinds/usage_data.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "test_support/bar_test_owner.h"
#include "test_support/registered_extension.h"
#include "test_support/test_env.h"
#include "test_support/smart_menus_on.h"

namespace {

// The module's path is a full one, so there is a backslash to cut at; the result has none at its
// end.
std::string ModuleFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    *strrchr(path, '\\') = 0;
    return path;
}

std::string SampleSkin() { return ModuleFolder() + "\\Skins\\Slate\\Slate.lvskin"; }

// The stored orders and the pinned list go to a scratch key while a test runs.
struct CScratchLists {
    // Destroyed after the destructor's body has run, so the key outlives the redirection to it.
    lvtest::CScratchKey key;
    CScratchLists()
    {
        SetMenuOrderKeyPath((key.SubKey() + "\\MenuOrder").c_str());
        SetPinnedListKeyPath((key.SubKey() + "\\Pinned").c_str());
    }
    // Bars have to be released before this runs: a folder section stores its order when it goes,
    // and with the paths reset that write would miss the scratch key.
    ~CScratchLists()
    {
        SetMenuOrderKeyPath(NULL);
        SetPinnedListKeyPath(NULL);
    }
    std::string Order(const char* name) const
    {
        char value[2000] = "<none>";
        DWORD size = sizeof(value);
        RegGetValueA(HKEY_CURRENT_USER, (key.SubKey() + "\\MenuOrder").c_str(), name, RRF_RT_REG_SZ, NULL, value,
                     &size);
        return value;
    }
};

int g_exePidlPosts;
// Owner of the test bars that counts the requests to run an entry and answers them itself, so
// clicking a made file opens nothing.
LRESULT CALLBACK FolderOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GetKindMessages().FolderMenuExePidl) {
        g_exePidlPosts++;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Writes the text as a bar file and loads it with the sample skin; the caller releases the bar.
// The file name is fixed, so a second call with the same folder overwrites the first file.
CVarnelMenuObject* LoadBar(const lvtest::CTempFolder& where, const std::string& text, HWND owner, int show)
{
    const std::string path = where.Write("folders.lvbar", text);
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    const std::string skin = SampleSkin();
    bar->LoadTheme(const_cast<char*>(path.c_str()), show, const_cast<char*>(skin.c_str()));
    // Keeps Release from saving the bar. Tests that call Save set this to 0 around the call and
    // then back to 1.
    bar->NoSave = 1;
    return bar;
}

// The keys land in Section1, whose header comes just before them. Since they end the text, a
// caller can append a [Section2] after them; each key needs its own line end for that.
std::string FolderBarText(const std::string& keys)
{
    return "[Object]\r\nTitle=Folders\r\nLastPos.x=100\r\nLastPos.y=100\r\n[Section1]\r\nProperties.Type=Folder\r\n"
           "Properties.ForceValid=1\r\n" + keys;
}

// Gives null for a missing bar, an empty slot or a section of another kind, so one assertion in
// the test covers a failed load as well.
CVarnelMenuSection_Folder* FolderAt(CVarnelMenuObject* bar, int index = 0)
{
    return bar && bar->Sections[index] ? dynamic_cast<CVarnelMenuSection_Folder*>(bar->Sections[index]) : nullptr;
}

// The items end at the first empty slot or at the array's limit. Hidden entries are included, and
// an item without a title counts as an empty string, so positions still match.
std::vector<std::string> Titles(CVarnelMenuSection* section)
{
    std::vector<std::string> titles;
    for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++)
        titles.push_back(section->Items[i]->Title ? section->Items[i]->Title : "");
    return titles;
}

// Makes one string such as "zeta|a.txt|b.txt", so a single comparison checks titles, order and
// count, and a failure prints the whole list.
std::string Joined(const std::vector<std::string>& titles)
{
    std::string text;
    for (const std::string& title : titles)
        text += (text.empty() ? "" : "|") + title;
    return text;
}

// Titles must match exactly, case included. Null means that there is no such title or that the
// first item with it isn't a shortcut.
CVarnelMenuItem_Shortcut* EntryTitled(CVarnelMenuSection* section, const char* title)
{
    for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++)
        if (section->Items[i]->Title && !strcmp(section->Items[i]->Title, title))
            return dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[i]);
    return nullptr;
}

// The message is posted, so the refill happens while messages are pumped, not during the post. It
// replaces the generated entries, so entry pointers taken before it must not be used afterwards.
void Refresh(CVarnelMenuSection_Folder* section)
{
    PostMessageA(section->Bar->Window, RegisterWindowMessageA("Folder - FullRefresh"), (WPARAM)section, 0);
    lvtest::PumpFor(50);
}


std::string g_ran;
// Stands in for the shell's execute call and notes the file instead of running it. The return
// value is 42 because ShellExecute reports success with values above 32.
HINSTANCE WINAPI RecordExecute(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    g_ran = file ? file : "";
    return (HINSTANCE)42;
}

}  // namespace

TEST(FolderSection, AMadeFolderListsFoldersFirstAndRefreshFollowsTheDisk)
{
    CScratchLists lists;
    lvtest::CBarTestOwner owner(FolderOwner);
    lvtest::CTempFolder where;
    lvtest::CTempFolder listed;
    // Written as b before a, so that an alphabetical result can't just be the order of creation.
    listed.Write("b.txt", "b");
    listed.Write("a.txt", "a");
    CreateDirectoryA(listed.File("zeta").c_str(), NULL);
    CVarnelMenuObject* bar = LoadBar(where, FolderBarText("Folder=" + listed.Path() + "\r\n"), owner.Window(), 1);
    CVarnelMenuSection_Folder* section = FolderAt(bar);
    ASSERT_NE(nullptr, section);
    EXPECT_EQ("zeta|a.txt|b.txt", Joined(Titles(section)));  // folders first
    for (int i = 0; section->Items[i]; i++)
        EXPECT_EQ(1, dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[i])->Generated);

    // A file is made, one deleted and a folder added: Refresh shows the change.
    listed.Write("c.txt", "c");
    CreateDirectoryA(listed.File("alpha").c_str(), NULL);
    DeleteFileA(listed.File("a.txt").c_str());
    // Before the refresh, the entry of the deleted file runs nothing.
    g_exePidlPosts = 0;
    CVarnelMenuItem_Shortcut* gone = EntryTitled(section, "a.txt");
    ASSERT_NE(nullptr, gone);
    gone->OnClick();
    // A click posts its request, so messages are pumped before the count is checked; otherwise a
    // request still in the queue would go unseen.
    lvtest::PumpFor(50);
    EXPECT_EQ(0, g_exePidlPosts);
    CVarnelMenuItem_Shortcut* present = EntryTitled(section, "b.txt");
    present->OnClick();
    // Here the post is expected, so the wait ends as soon as it arrives and gives up after 2000
    // ms.
    EXPECT_TRUE(lvtest::PumpUntil([] { return g_exePidlPosts == 1; }, 2000));
    // A hover or press remembered on an entry must not outlive the refill.
    bar->PopupOpenItem = bar->KeyboardItem = bar->HoverDelayItem = present;
    Refresh(section);
    // From zeta, a.txt and b.txt the deleted a.txt is gone, while alpha and c.txt have joined in
    // their sorted places, folders still first.
    EXPECT_EQ("alpha|zeta|b.txt|c.txt", Joined(Titles(section)));
    EXPECT_EQ(nullptr, bar->PopupOpenItem);
    EXPECT_EQ(nullptr, bar->KeyboardItem);
    EXPECT_EQ(nullptr, bar->HoverDelayItem);

    // Emptied, then gone: "(Empty)", which does nothing.
    for (const char* name : {"b.txt", "c.txt"})
        DeleteFileA(listed.File(name).c_str());
    for (const char* name : {"alpha", "zeta"})
        RemoveDirectoryA(listed.File(name).c_str());
    // The first pass refreshes an emptied folder. The folder itself is removed at the end of that
    // pass, so the second refreshes one that no longer exists; both must show the same entry.
    for (int pass = 0; pass < 2; pass++) {
        Refresh(section);
        ASSERT_EQ("(Empty)", Joined(Titles(section))) << pass;
        CVarnelMenuItem_Shortcut* empty = dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[0]);
        g_exePidlPosts = 0;
        empty->OnClick();
        // 0 means that no popup was opened for the placeholder.
        EXPECT_EQ(0, empty->TrackPopupMenu(0));
        lvtest::PumpFor(30);
        EXPECT_EQ(0, g_exePidlPosts);
        RemoveDirectoryA(listed.Path().c_str());
    }
    bar->Release();
}

TEST(FolderSection, AnEmptyFolderTextListsNothingAndOtherItemsStayThroughRefillsAndSaves)
{
    CScratchLists lists;
    lvtest::CBarTestOwner owner(FolderOwner);
    lvtest::CTempFolder where;
    CVarnelMenuObject* bar = LoadBar(
        where,
        FolderBarText("Folder=\r\nItem1.Type=Default\r\nItem1.Title=Kept\r\nItem2.Type=Shortcut\r\nItem2.Title=Listed\r\n"
                      "Item2.Shortcut.File=C:\\\r\nCustom.Key=5\r\n"),
        owner.Window(), 0);
    CVarnelMenuSection_Folder* section = FolderAt(bar);
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(nullptr, section->GetShellMenu());  // not the desktop
    // Until the first refresh the section still shows the shortcut from the bar file. The refill
    // then takes shortcuts for its own and replaces "Listed" with "(Empty)", while the Default
    // item "Kept" stays.
    EXPECT_EQ("Kept|Listed", Joined(Titles(section)));
    // The second pass shows that a refill replaces the earlier "(Empty)" and doesn't add another.
    for (int pass = 0; pass < 2; pass++) {
        Refresh(section);
        EXPECT_EQ("Kept|(Empty)", Joined(Titles(section))) << pass;
    }
    // Save has to write the file this time, so the block set by LoadBar is lifted for it.
    bar->NoSave = 0;
    const std::string saved = where.File("saved.lvbar");
    ASSERT_EQ(1, bar->Save(const_cast<char*>(saved.c_str())));
    char value[100];
    GetPrivateProfileStringA("Section1", "Item1.Title", "", value, sizeof(value), saved.c_str());
    EXPECT_STREQ("Kept", value);
    GetPrivateProfileStringA("Section1", "Item2.Title", "<none>", value, sizeof(value), saved.c_str());
    EXPECT_STREQ("<none>", value);  // generated entries are never stored
    // Custom.Key came from the loaded file, and the save has to carry it over along with the
    // section's own keys.
    GetPrivateProfileStringA("Section1", "Custom.Key", "", value, sizeof(value), saved.c_str());
    EXPECT_STREQ("5", value);
    GetPrivateProfileStringA("Section1", "Properties.Type", "", value, sizeof(value), saved.c_str());
    EXPECT_STREQ("Folder", value);
    bar->NoSave = 1;
    bar->Release();
}

TEST(FolderSection, KeysSurviveAReload)
{
    CScratchLists lists;
    lvtest::CTempFolder where;
    struct Case {
        const char* keys;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Folder=QuickLaunch\r\n", "Folder", "QuickLaunch"},
        {"Folder=QuickLaunch\r\nSection1Folder.PopupText=0\r\n", "Section1Folder.PopupText", "0"},
        {"Folder=QuickLaunch\r\nSection1Folder.HideLinkOverlays=0\r\n", "Section1Folder.HideLinkOverlays", "0"},
        {"Folder=QuickLaunch\r\nPopup.Volitle=0\r\n", "Popup.Volitle", "0"},
        {"Folder.UseRecentList=1\r\nFolder.RecentItemsToList=5\r\n", "Folder.RecentItemsToList", "5"},
        {"Folder.UsePinnedList=1\r\n", "Folder.UsePinnedList", "1"},
    };
    char quickLaunch[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, quickLaunch, CSIDL_APPDATA, TRUE));
    // The folder is made if it is missing, so the QuickLaunch keyword has something to list on an
    // account that never had one.
    SHCreateDirectoryExA(NULL, (std::string(quickLaunch) + "\\Microsoft\\Internet Explorer\\Quick Launch").c_str(), NULL);
    for (const Case& c : cases) {
        std::string source = FolderBarText(c.keys);
        // Round 0 loads the handwritten text and round 1 loads what round 0 saved. A key that is
        // written in a form the loader can't read back would therefore fail in round 1.
        for (int round = 0; round < 2; round++) {
            CVarnelMenuObject* bar = LoadBar(where, source, NULL, 0);
            CVarnelMenuSection_Folder* section = FolderAt(bar);
            ASSERT_NE(nullptr, section) << c.keys;
            bar->NoSave = 0;
            const std::string saved = where.File("saved.lvbar");
            ASSERT_EQ(1, bar->Save(const_cast<char*>(saved.c_str())));
            bar->NoSave = 1;
            bar->Release();
            char value[MAX_PATH];
            GetPrivateProfileStringA("Section1", c.key, "<none>", value, sizeof(value), saved.c_str());
            EXPECT_STREQ(c.expected, value) << c.keys << " round " << round;
            // Read back only after the bar is released; this text becomes the input of the next
            // round.
            source = lvtest::ReadWholeFile(saved);
        }
    }
}

TEST(FolderSection, AChangedOrderIsStoredAndComesBackAndSortByNameDeletesIt)
{
    CScratchLists lists;
    lvtest::CTempFolder where;
    lvtest::CTempFolder listed;
    for (const char* name : {"a.lvx", "b.lvx", "c.lvx"})
        listed.Write(name, name);
    CreateDirectoryA(listed.File("Sub").c_str(), NULL);
    // The folder is given with a trailing backslash, while its order has to be stored under the
    // name without one, so both spellings share one order.
    const std::string text = FolderBarText("Folder=" + listed.Path() + "\\\r\n");
    CVarnelMenuObject* bar = LoadBar(where, text, NULL, 0);
    CVarnelMenuSection_Folder* section = FolderAt(bar);
    ASSERT_NE(nullptr, section);
    ASSERT_EQ("Sub|a.lvx|b.lvx|c.lvx", Joined(Titles(section)));
    char name[MAX_PATH];
    ASSERT_EQ(1, section->GetMenuOrderValueName(name, sizeof(name)));
    EXPECT_EQ(listed.Path(), name);  // without the trailing backslash
    // The user moved c first and the folder last.
    std::swap(section->Items[0], section->Items[3]);
    // Swapping places 0 and 3 turns Sub, a, b, c into c, a, b, Sub, an order that neither sorting
    // nor folders-first would give.
    ASSERT_EQ("c.lvx|a.lvx|b.lvx|Sub", Joined(Titles(section)));
    // The items were swapped directly in the array, which tells the section nothing, so the flag
    // that makes it store the order is set by hand.
    section->OrderChanged = 1;
    bar->Release();  // the order is stored when the section goes
    // Each name follows a colon, a slash separates the entries, and a folder is marked by a
    // backslash after its name.
    EXPECT_EQ(":c.lvx/:a.lvx/:b.lvx/:Sub\\", lists.Order(listed.Path().c_str()));

    bar = LoadBar(where, text, NULL, 0);
    section = FolderAt(bar);
    // The stored order wins over folders-first when the same folder is loaded again.
    EXPECT_EQ("c.lvx|a.lvx|b.lvx|Sub", Joined(Titles(section)));
    // Sorting acts on the live list at once and also deletes the stored value, so the next load
    // wouldn't bring the old order back.
    section->SortFolderByName();
    EXPECT_EQ("Sub|a.lvx|b.lvx|c.lvx", Joined(Titles(section)));
    EXPECT_EQ("<none>", lists.Order(listed.Path().c_str()));
    bar->Release();

    // A stored value far beyond any order is not read.
    std::string huge(1100 * 1024, 'x');
    // The two entries are 7 characters each, so 14 are replaced and the length stays at 1,126,400.
    // The start is a valid order: if the value were read, c and b would move to the front, so the
    // plain order below shows that it was ignored.
    huge.replace(0, 14, ":c.lvx/:b.lvx/");
    HKEY key = OpenMenuOrderKey();
    ASSERT_NE(nullptr, key);
    // The size given for a REG_SZ value includes its terminating NUL, hence the added 1.
    RegSetValueExA(key, listed.Path().c_str(), 0, REG_SZ, (const BYTE*)huge.c_str(), (DWORD)huge.size() + 1);
    RegCloseKey(key);
    bar = LoadBar(where, text, NULL, 0);
    EXPECT_EQ("Sub|a.lvx|b.lvx|c.lvx", Joined(Titles(FolderAt(bar))));
    bar->Release();
}

TEST(FolderSection, PinnedProgramsAreListedWithTheirTitles)
{
    CScratchLists lists;
    lvtest::CTempFolder where;
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, (lists.key.SubKey() + "\\Pinned").c_str(), 0, NULL, 0,
                                             KEY_ALL_ACCESS, NULL, &key, NULL));
    // The leading 1 marks an extension, and the title follows the last question mark: this gives
    // the target ".lvtest" with the title "Notes". The entry below starts with 0, which marks a
    // file's path.
    const char pinned[] = "1.lvtest*?*?Notes";
    RegSetValueExA(key, "Pinned Shortcut #0", 0, REG_SZ, (const BYTE*)pinned, sizeof(pinned));
    const std::string file = "0" + where.Write("readme.lvx", "x");
    RegSetValueExA(key, "Pinned Shortcut #1", 0, REG_SZ, (const BYTE*)file.c_str(), (DWORD)file.size() + 1);
    RegCloseKey(key);
    CVarnelMenuObject* bar = LoadBar(where, FolderBarText("Folder.UsePinnedList=1\r\n"), NULL, 0);
    CVarnelMenuSection_Folder* section = FolderAt(bar);
    ASSERT_NE(nullptr, section);
    CVarnelMenuItem_Shortcut* notes = EntryTitled(section, "Notes");
    ASSERT_NE(nullptr, notes) << Joined(Titles(section));
    EXPECT_STREQ(".lvtest", notes->Target);
    // It runs the program registered for .lvtest.
    {
        const std::string program = ModuleFolder() + "\\lvtestprog.exe";
        // The extension is registered just for this block, so the object has to live until the
        // click has been handled.
        lvtest::CRegisteredExtension registered(program);
        const CShortcutLaunchSeams saved = g_ShortcutLaunchSeams;
        g_ran.clear();
        // From here to the restore below, a launch is noted in g_ran and nothing is started.
        g_ShortcutLaunchSeams.Execute = RecordExecute;
        notes->OnClick();
        g_ShortcutLaunchSeams = saved;
        // Compared without regard to case, since Windows paths that differ only in case name the
        // same file.
        EXPECT_EQ(0, lstrcmpiA(program.c_str(), g_ran.c_str())) << g_ran;
    }
    EXPECT_NE(nullptr, EntryTitled(section, "readme.lvx")) << Joined(Titles(section));  // the shell's title
    char name[MAX_PATH];
    // A pinned list has no folder path to store its order under, so it uses a fixed name.
    ASSERT_EQ(1, section->GetMenuOrderValueName(name, sizeof(name)));
    EXPECT_STREQ("PinnedApplications", name);
    bar->Release();
    // A pinned list always stores its order.
    EXPECT_NE("<none>", lists.Order("PinnedApplications"));
}

TEST(FolderSection, TheRecentListShowsTheMostRunProgramsThatExistAndNoOtherSectionShows)
{
    CScratchLists lists;
    lvtest::CTempFolder where;
    CMfuList* saved = MfuList;
    CMfuList list(HKEY_CURRENT_USER, (lists.key.SubKey() + "\\MFU").c_str(), 100);
    // The global now points to a list on this test's stack. It has to be put back before the test
    // returns, and after the bars that read it are released.
    MfuList = &list;
    std::vector<std::string> programs;
    for (int i = 0; i < 8; i++)
        programs.push_back(where.Write(("prog" + std::to_string(i) + ".lvx").c_str(), "p"));
    // prog0 ran 8 times, prog1 7 times ... prog7 once; prog2 is gone, prog3 shows elsewhere.
    FILETIME time = {0, 0x01D00000};
    // Program i is run 8 - i times, 36 runs in all, each later than the one before. The last
    // program is thus the most recent but the least run, so the expected order can come only from
    // the counts.
    for (int i = 0; i < 8; i++)
        for (int run = 0; run < 8 - i; run++) {
            time.dwLowDateTime += 1000;
            list.Add(programs[i].c_str(), &time, 0);
        }
    // The list is sorted after the runs are added and before a section reads it.
    list.Sort();
    DeleteFileA(programs[2].c_str());
    const std::string text = "[Object]\r\nTitle=Recent\r\n[Section1]\r\nProperties.ForceValid=1\r\nItem1.Type=Shortcut\r\n"
                             "Item1.Title=Elsewhere\r\nItem1.Shortcut.File=" + programs[3] + "\r\n"
                             "[Section2]\r\nProperties.Type=Folder\r\nProperties.StartOfGroup=1\r\n"
                             "Folder.UseRecentList=1\r\nFolder.RecentItemsToList=5\r\n";
    CVarnelMenuObject* bar = LoadBar(where, text, NULL, 0);
    CVarnelMenuSection_Folder* section = FolderAt(bar, 1);
    ASSERT_NE(nullptr, section);
    // Listed first, a recent list learns what the later sections show once the bar is loaded.
    CVarnelMenuObject* first = LoadBar(
        where, FolderBarText("Folder.UseRecentList=1\r\nFolder.RecentItemsToList=5\r\n") +
                   "[Section2]\r\nProperties.ForceValid=1\r\nProperties.StartOfGroup=1\r\nItem1.Type=Shortcut\r\n"
                   "Item1.Title=Elsewhere\r\nItem1.Shortcut.File=" + programs[3] + "\r\n",
        NULL, 0);
    // This bar's recent list was filled before its second section was loaded, so it couldn't know
    // that prog3 is shown there. The message makes it look again; it is handed to the bar
    // directly, without waiting for the queue.
    first->ProcessUserMessage(RegisterWindowMessageA("CMenuObject ThemeLoaded"), (WPARAM)first, 0);
    std::vector<std::string> firstTargets;
    // The targets are copied as strings because the items don't outlive the release of the bar
    // below.
    for (int i = 0; FolderAt(first)->Items[i]; i++)
        firstTargets.push_back(dynamic_cast<CVarnelMenuItem_Shortcut*>(FolderAt(first)->Items[i])->Target);
    first->Release();
    std::vector<std::string> targets;
    for (int i = 0; section->Items[i]; i++)
        targets.push_back(dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[i])->Target);
    // Of the eight, prog2 is deleted and prog3 is shown in another section, which leaves 0, 1, 4,
    // 5, 6 and 7. Five are asked for, so prog7, the least run, drops out.
    const std::vector<std::string> expected = {programs[0], programs[1], programs[4], programs[5], programs[6]};
    EXPECT_EQ(expected, targets);
    EXPECT_EQ(expected, firstTargets);
    char name[MAX_PATH];
    // A recent list is ordered by use, so it has no name to store an order under and accepts no
    // drops.
    EXPECT_EQ(0, section->GetMenuOrderValueName(name, sizeof(name)));
    EXPECT_EQ(0, section->AllowDrop());
    // Another run reaches the list when it hears of it.
    for (int run = 0; run < 20; run++) {
        time.dwLowDateTime += 1000;
        list.Add(programs[7].c_str(), &time, 0);
    }
    list.Sort();
    // prog7 now has 1 + 20 = 21 runs against 8 for prog0, so it has to come first once the section
    // is told. The file was listed nowhere before this.
    section->ProcessUserMessage(GetKindMessages().RecentProgsUpdated, 0, 0);
    ASSERT_NE(nullptr, section->Items[0]);
    EXPECT_STREQ(programs[7].c_str(), dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[0])->Target);
    bar->Release();
    // Put back only after the bar is gone, since its section may still use the list until then.
    MfuList = saved;
}

TEST(FolderSection, RarelyUsedEntriesHideBehindTheExpanderUntilItIsUsed)
{
    CScratchLists lists;
    lvtest::CScratchKey settings;
    // The expanded state and the stored time are settings, so they go to a scratch key that is
    // reset at the end of the test.
    SetSettingsKeyPath(settings.SubKey().c_str());
    lvtest::CSmartMenusOn smartMenus;
    lvtest::CBarTestOwner owner;
    lvtest::CTempFolder where;
    lvtest::CTempFolder listed;
    lvtest::MakeLongUnused(listed.Write("old one.lvx", "o"));
    listed.Write("new one.lvx", "n");
    // A toolbar folder shortcut whose popup is personalised, as a Programs shortcut's is.
    CVarnelMenuObject* bar = LoadBar(
        where,
        "[Object]\r\nTitle=Bar\r\nLastPos.x=100\r\nLastPos.y=100\r\n[Section1]\r\nProperties.ForceValid=1\r\n"
        "Item1.Type=Shortcut\r\nItem1.Title=Listed\r\nItem1.Shortcut.File=" + listed.Path() + "\r\n",
        owner.Window(), 1);
    CVarnelMenuItem_Shortcut* opener = dynamic_cast<CVarnelMenuItem_Shortcut*>(bar->Sections[0]->Items[0]);
    ASSERT_NE(nullptr, opener);
    // Set before the popup is opened, because the popup's section is filled while it opens.
    opener->Personalized = 1;
    ASSERT_EQ(1, opener->TrackPopupMenu(0));
    ASSERT_NE(nullptr, opener->ChildBar);
    CVarnelMenuSection_Folder* popup = FolderAt(opener->ChildBar);
    ASSERT_NE(nullptr, popup);
    // The rarely used entry stays among the items and is merely marked Hidden, which is why its
    // title is still listed here. The expander comes after the entries.
    EXPECT_EQ("new one.lvx|old one.lvx|Click to show all shortcuts!", Joined(Titles(popup)));
    EXPECT_EQ(1, EntryTitled(popup, "old one.lvx")->Hidden);
    CVarnelMenuItem_Shortcut* expander = EntryTitled(popup, "Click to show all shortcuts!");
    EXPECT_EQ(1, expander->DisplayAsBitmap);
    EXPECT_EQ(2500, expander->GetPopupDelay());
    // The expander isn't a submenu; it shows the hidden entries in the popup it belongs to.
    EXPECT_EQ(0, expander->IsPopup());
    // A click on it shows all, and the next personalised popup opens expanded.
    expander->OnClick();
    // The click takes effect through messages, so the test waits until the expander has been
    // removed.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return EntryTitled(popup, "Click to show all shortcuts!") == nullptr; }));
    EXPECT_EQ(0, EntryTitled(popup, "old one.lvx")->Hidden);
    EXPECT_EQ(1, GetSmartMenusExpanded());
    EXPECT_EQ(1, popup->Expanded);
    // The expanded state is shared by later popups. It is cleared so that the section below shows
    // its entries because all are rarely used, not because this was left on.
    SetSmartMenusExpanded(0);

    // Every entry rarely used, in the program folders' root: all show and the moment is kept.
    lvtest::MakeLongUnused(listed.File("new one.lvx"));
    // The folder is set and the menu built before GetMenu is asked for it. The test then gives up
    // its own reference while the section goes on being used.
    CShellFolderMenu* menu = new CShellFolderMenu(1);
    ASSERT_EQ(1, menu->SetFolder(listed.Path().c_str()));
    menu->Build();
    // Made with index -1 and not taken from the bar's Sections, so the test deletes it by hand
    // before the bar it refers to is released.
    CVarnelMenuSection_Folder* root = new CVarnelMenuSection_Folder(bar, -1, menu, menu->GetMenu(), 1, 1);
    menu->Release();
    // Hiding everything would leave an empty menu, so both old entries show and there is no
    // expander.
    EXPECT_EQ("new one.lvx|old one.lvx", Joined(Titles(root)));
    EXPECT_EQ(0, EntryTitled(root, "old one.lvx")->Hidden);
    // Larger than the value should be, so a value that is slightly too long shows up as a wrong
    // size and not just as a failed read.
    BYTE stored[16];
    DWORD size = sizeof(stored), type = 0;
    HKEY key = OpenSettingsKey();
    ASSERT_NE(nullptr, key);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "OriginalSmartMenuTime", NULL, &type, stored, &size));
    RegCloseKey(key);
    EXPECT_EQ((DWORD)REG_BINARY, type);
    // Eight bytes is the size of a FILETIME, the form in which the run times above are given as
    // well.
    EXPECT_EQ(8u, size);
    EXPECT_NE(nullptr, GetMfuReferenceTime());
    delete root;
    bar->Release();
    SetSettingsKeyPath(NULL);
}

TEST(FolderSection, ASectionAfterItIsNotMergedIntoIt)
{
    CScratchLists lists;
    lvtest::CTempFolder where;
    lvtest::CTempFolder listed;
    listed.Write("entry.lvx", "e");
    // Section2 doesn't start a group and holds a shortcut to the very file that Section1 lists,
    // which is what would make the two look like one section.
    const std::string text = FolderBarText("Folder=" + listed.Path() + "\r\n") +
                             "[Section2]\r\nProperties.StartOfGroup=0\r\nItem1.Type=Shortcut\r\nItem1.Title=Mine\r\n"
                             "Item1.Shortcut.File=" + listed.File("entry.lvx") + "\r\n";
    CVarnelMenuObject* bar = LoadBar(where, text, NULL, 0);
    ASSERT_NE(nullptr, FolderAt(bar));
    EXPECT_EQ("entry.lvx", Joined(Titles(bar->Sections[0])));
    ASSERT_NE(nullptr, bar->Sections[1]);
    // The title "Mine" shows that the stored shortcut survived; a merge would have lost it among
    // the folder's generated entries, titled by file name.
    EXPECT_EQ("Mine", Joined(Titles(bar->Sections[1])));
    bar->NoSave = 0;
    const std::string saved = where.File("saved.lvbar");
    ASSERT_EQ(1, bar->Save(const_cast<char*>(saved.c_str())));
    bar->NoSave = 1;
    bar->Release();
    char value[100];
    // Generated entries aren't saved, so finding the title under Section2 shows that the shortcut
    // still counts as the user's own.
    GetPrivateProfileStringA("Section2", "Item1.Title", "<none>", value, sizeof(value), saved.c_str());
    EXPECT_STREQ("Mine", value);
}

TEST(FolderSection, ARecentListFilledToFitRefillsAfterThePaintThatFoundItsSizeChanged)
{
    CScratchLists lists;
    lvtest::CBarTestOwner owner;
    lvtest::CTempFolder where;
    CMfuList* saved = MfuList;
    CMfuList list(HKEY_CURRENT_USER, (lists.key.SubKey() + "\\MFU").c_str(), 100);
    MfuList = &list;
    FILETIME time = {0, 0x01D00000};
    // Forty programs are more than the 300-high bar below has room for, so the number shown is
    // decided by the space and not by the length of the list.
    for (int i = 0; i < 40; i++) {
        time.dwLowDateTime += 1000;
        list.Add(where.Write(("run" + std::to_string(i) + ".lvx").c_str(), "r").c_str(), &time, 0);
    }
    list.Sort();
    // No RecentItemsToList key is given, so the section is flexible: it lists as many programs as
    // fit into the stored size of 160 by 300.
    CVarnelMenuObject* bar = LoadBar(
        where,
        "[Object]\r\nTitle=Fit\r\nDisplayVertically=1\r\nLastPos.x=100\r\nLastPos.y=100\r\nLastSize.cx=160\r\n"
        "LastSize.cy=300\r\n[Section1]\r\nProperties.Type=Folder\r\nFolder.UseRecentList=1\r\n",
        owner.Window(), 1);
    CVarnelMenuSection_Folder* section = FolderAt(bar);
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(1, section->Flexible());
    // The fill depends on the measured size, so the first paints and any refill they cause have to
    // finish before the entries are counted.
    lvtest::PumpFor(100);
    const int fitted = section->GetNumOfItems();
    EXPECT_GT(fitted, 0);
    EXPECT_LT(fitted, 40);
    // An entry with an empty rectangle would be one that was listed but found no room.
    for (int i = 0; i < fitted; i++)
        EXPECT_FALSE(IsRectEmpty(&section->Items[i]->ItemRect)) << i;

    // A paint that finds another size keeps the entries it is drawing; the refill follows it.
    // Marked, since a new entry may take the freed one's address.
    CVarnelMenuItem* first = section->Items[0];
    // A value that a newly made entry wouldn't have. It shows whether the entry in slot 0 is still
    // the same one even if the pointer happens to be equal.
    first->TextOnlyAlign = 12345;
    // No real size is -1, so the next paint is bound to find that the size has changed.
    section->LastFilledSize.cx = section->LastFilledSize.cy = -1;
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen and not the new memory DC, which starts with a one-pixel monochrome
    // bitmap and would give a monochrome one.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 400);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Called directly, so the checks that follow see the state right after the paint, before any
    // message can start the refill.
    section->Draw(dc, 1, 1, 0);
    // The old bitmap goes back first, because one that is still selected into a DC can't be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    EXPECT_EQ(first, section->Items[0]);
    EXPECT_EQ(12345, section->Items[0]->TextOnlyAlign);
    // The refill comes with a later message and puts a new, unmarked entry in slot 0.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return section->Items[0]->TextOnlyAlign != 12345; }, 2000));
    // The bar itself didn't change size, so the refill must settle on the same number of entries.
    EXPECT_EQ(fitted, section->GetNumOfItems());
    bar->Release();
    MfuList = saved;
}
