// Shortcut items: their targets in bar files, command lines, and what a click runs.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>


#include <initializer_list>
#include <string>
#include <vector>

#include "bar/bar_messages.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "app/posted_objects.h"
#include "kinds/section_kinds.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shortcut_item.h"
#include "kinds/usage_data.h"
#include "state/global_options.h"
#include "test_support/bar_test_owner.h"
#include "test_support/registered_extension.h"
#include "test_support/test_env.h"

namespace {

// Cuts the running module's path at its last backslash, so the helper program has to lie in the
// same directory as the test binary.
std::string TestProgramPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof(path));
    *strrchr(path, '\\') = 0;
    return std::string(path) + "\\lvtestprog.exe";
}

CVarnelMenuItem_Shortcut* ShortcutAt(CVarnelMenuObject* bar, int index)
{
    // Looks in the first section alone. The result is null without a bar or a first section, and
    // also when the item there is of another class.
    if (!bar || !bar->Sections[0])
        return nullptr;
    return dynamic_cast<CVarnelMenuItem_Shortcut*>(bar->Sections[0]->Items[index]);
}

std::string Key(const std::string& file, const char* key)
{
    char value[1000];
    // The default text tells a key that is absent from one that is present but empty.
    GetPrivateProfileStringA("Section1", key, "<none>", value, sizeof(value), file.c_str());
    return value;
}

// One command line and the two parts it must split into. The program part is what remains in the
// command buffer after the call.
struct SplitCase {
    const char* command;
    const char* program;
    const char* parameters;
};

}  // namespace

TEST(ShortcutTarget, SplitCommandLineCutsAfterTheProgram)
{
    // The cut comes after an .exe that ends a word. The one inside the folder name tools.exe does
    // not count, nor does the first one in x.exefile.exe. A missing closing quote is added after
    // the program, a web address stays whole, and a command without .exe has no parameters.
    const SplitCase cases[] = {
        {"C:\\app.exe D:\\x.lnk", "C:\\app.exe", "D:\\x.lnk"},
        {"C:\\tools.exe\\run.exe /s", "C:\\tools.exe\\run.exe", "/s"},
        {"\"C:\\Program Files\\a.exe\" -x \"y\"", "\"C:\\Program Files\\a.exe\"", "-x \"y\""},
        {"C:\\a.exe \"D:\\my doc.txt\"", "C:\\a.exe", "\"D:\\my doc.txt\""},
        {"\"C:\\Program Files\\a.exe -x", "\"C:\\Program Files\\a.exe\"", "-x"},
        {"HTTP://example.invalid/a.exe b", "HTTP://example.invalid/a.exe b", ""},
        {"C:\\doc.txt", "C:\\doc.txt", ""},
        {"C:\\run.com", "C:\\run.com", ""},
        {"C:\\x.exefile.exe go", "C:\\x.exefile.exe", "go"},
    };
    for (const SplitCase& row : cases) {
        // The split shortens the command in place, so each row is copied into a writable buffer of
        // the target's full size.
        char command[SHORTCUT_TARGET_SIZE];
        strcpy(command, row.command);
        // The filler shows that rows without parameters really have this buffer emptied, not
        // merely left alone.
        char parameters[SHORTCUT_TARGET_SIZE] = "unset";
        EXPECT_EQ(1, SplitCommandLine(command, sizeof(command), parameters, sizeof(parameters))) << row.command;
        EXPECT_STREQ(row.program, command) << row.command;
        EXPECT_STREQ(row.parameters, parameters) << row.command;
    }
    EXPECT_EQ(0, SplitCommandLine(NULL, 0, NULL, 0));
}

TEST(ShortcutTarget, AnExtensionRunsItsRegisteredProgram)
{
    const std::string program = TestProgramPath();
    lvtest::CRegisteredExtension registered(program);
    // The returned command belongs to the caller and is released with free. It is null when the
    // extension has no registration or is given without its dot.
    char* resolved = LookupExtensionCommand(".lvtest");
    ASSERT_NE(nullptr, resolved);
    EXPECT_EQ(0, lstrcmpiA(program.c_str(), resolved));
    free(resolved);
    EXPECT_EQ(nullptr, LookupExtensionCommand("lvtest"));
    registered.Remove();
    EXPECT_EQ(nullptr, LookupExtensionCommand(".lvtest"));
    // A bare name has no folder part, and its ending is matched by case: notepad.exe passes,
    // notepad.Exe does not.
    EXPECT_TRUE(IsBareProgramName("notepad.exe"));
    EXPECT_FALSE(IsBareProgramName("C:\\notepad.exe"));
    EXPECT_FALSE(IsBareProgramName("notepad.Exe"));
}

TEST(ShortcutItem, EveryKindOfTargetSurvivesASaveAndReload)
{
    lvtest::CTempFolder folder;
    const std::string program = folder.Path() + "\\lvtestprog.exe";
    CopyFileA(TestProgramPath().c_str(), program.c_str(), FALSE);
    const std::string document = folder.Write("doc.txt", "text");
    const std::string sub = folder.Path() + "\\sub";
    CreateDirectoryA(sub.c_str(), NULL);
    const std::string longStart(300, 'x');
    // The items cover the different ways a target can be written. Item2 claims to be a folder
    // while naming a document, Item6 and Item7 give their target under other keys than
    // Shortcut.File, Item1 carries a key the shortcut does not know, and Item9 has a start folder
    // of 303 characters.
    const std::string text =
        "[Object]\r\nTitle=Shortcuts\r\n[Section1]\r\nProperties.ForceValid=1\r\n"
        "Item1.Type=Shortcut\r\nItem1.Title=Program\r\nItem1.Shortcut.File=" + program + " -a b\r\n"
        "Item1.Shortcut.StartIn=" + sub + "\r\nItem1.Shortcut.RunAs=2\r\nItem1.Shortcut.ForegroundIfRunning=1\r\n"
        "Item1.Custom.Thing=7\r\n"
        "Item2.Type=Shortcut\r\nItem2.Shortcut.File=" + document + "\r\nItem2.Folder.IsFolder=1\r\n"
        "Item3.Type=Shortcut\r\nItem3.Title=Sub\r\nItem3.Shortcut.File=" + sub + "\r\nItem3.Folder.UsePopup=0\r\n"
        "Item3.Folder.PopupIconSize=32\r\nItem3.Folder.PopupText=0\r\nItem3.Folder.HideLinkOverlaysFromPopup=1\r\n"
        "Item4.Type=Shortcut\r\nItem4.Title=QL\r\nItem4.Shortcut.File=Quick Launch\r\n"
        "Item5.Type=Shortcut\r\nItem5.Title=Web\r\nItem5.Shortcut.File=http://example.invalid/page\r\n"
        "Item6.Type=Shortcut\r\nItem6.Title=Text\r\nItem6.Shortcut.UseExtention=txt\r\n"
        "Item6.Shortcut.IconPath=C:\\x.ico\r\nItem6.Shortcut.IconIndex=3\r\n"
        "Item7.Type=Shortcut\r\nItem7.Title=Pad\r\nItem7.Shortcut.GetFromRegistry=notepad.exe\r\n"
        "Item8.Type=Shortcut\r\nItem8.Title=Drive\r\nItem8.Shortcut.File=C:\r\n"
        "Item9.Type=Shortcut\r\nItem9.Title=Long\r\nItem9.Shortcut.File=" + program + "\r\n"
        "Item9.Shortcut.StartIn=C:\\" + longStart + "\r\n";
    const std::string source = folder.Write("shortcuts.lvbar", text);
    const std::string saved = folder.File("saved.lvbar");

    CVarnelMenuObject* first = new CVarnelMenuObject(NULL);
    first->LoadTheme(const_cast<char*>(source.c_str()), 0, NULL);
    struct Expect {
        int index;
        std::string target;
        int isFolder;
    };
    // The target decides whether an item is a folder, so Item2 ends up as 0 despite its key.
    // "Quick Launch" is stored without its space, txt gains a dot, and a bare drive such as C:
    // counts as a folder.
    const Expect expects[] = {
        {0, program + " -a b", 0}, {1, document, 0}, {2, sub, 1}, {3, "QuickLaunch", 1},
        {4, "http://example.invalid/page", 0}, {5, ".txt", 0}, {6, "notepad.exe", 0}, {7, "C:", 1},
    };
    for (const Expect& e : expects) {
        CVarnelMenuItem_Shortcut* item = ShortcutAt(first, e.index);
        ASSERT_NE(nullptr, item) << e.index;
        EXPECT_EQ(e.target, item->Target) << e.index;
        EXPECT_EQ(e.isFolder, item->IsFolder) << e.index;
        EXPECT_EQ(1, item->IconByCallback) << e.index;
    }
    CVarnelMenuItem_Shortcut* programItem = ShortcutAt(first, 0);
    EXPECT_EQ(sub, programItem->StartIn);
    EXPECT_EQ(2, programItem->RunAs);
    EXPECT_EQ(1, programItem->ForegroundIfRunning);
    EXPECT_EQ(1, ShortcutAt(first, 3)->QuickLaunchKeyword);
    EXPECT_STREQ("", ShortcutAt(first, 8)->StartIn);  // too long: refused, not cut
    // The icon is handed over to the caller, who has to destroy it.
    HICON kindIcon = ShortcutAt(first, 0)->GetCustomIcon();
    EXPECT_NE(nullptr, kindIcon);
    DestroyIcon(kindIcon);
    // The document's icon comes from the shell, once.
    HICON icon = ShortcutAt(first, 1)->IconCallback(0);
    EXPECT_NE(nullptr, icon);
    if (icon)
        DestroyIcon(icon);

    ASSERT_EQ(1, first->Save(const_cast<char*>(saved.c_str())));
    // Whatever key a target was read from, it is saved under Shortcut.File. The other spellings
    // and the folder claim disappear, while the unknown Custom.Thing passes through with its
    // value.
    EXPECT_EQ("QuickLaunch", Key(saved, "Item4.Shortcut.File"));
    EXPECT_EQ(".txt", Key(saved, "Item6.Shortcut.File"));
    EXPECT_EQ("notepad.exe", Key(saved, "Item7.Shortcut.File"));
    EXPECT_EQ("<none>", Key(saved, "Item6.Shortcut.UseExtention"));
    EXPECT_EQ("<none>", Key(saved, "Item6.Shortcut.IconPath"));
    EXPECT_EQ("<none>", Key(saved, "Item7.Shortcut.GetFromRegistry"));
    EXPECT_EQ("<none>", Key(saved, "Item2.Folder.IsFolder"));
    EXPECT_EQ("7", Key(saved, "Item1.Custom.Thing"));
    EXPECT_EQ("Shortcut", Key(saved, "Item1.Type"));

    CVarnelMenuObject* second = new CVarnelMenuObject(NULL);
    second->LoadTheme(const_cast<char*>(saved.c_str()), 0, NULL);
    // Covers the first eight items. The ninth is left out, as its start folder was already refused
    // in the first load.
    for (int i = 0; i < 8; i++) {
        CVarnelMenuItem_Shortcut* a = ShortcutAt(first, i);
        CVarnelMenuItem_Shortcut* b = ShortcutAt(second, i);
        ASSERT_NE(nullptr, b) << i;
        EXPECT_STREQ(a->Target, b->Target) << i;
        EXPECT_STREQ(a->StartIn, b->StartIn) << i;
        EXPECT_STREQ(a->Title, b->Title) << i;
        EXPECT_EQ(a->RunAs, b->RunAs) << i;
        EXPECT_EQ(a->ForegroundIfRunning, b->ForegroundIfRunning) << i;
        EXPECT_EQ(a->IsFolder, b->IsFolder) << i;
        EXPECT_EQ(a->UsePopup, b->UsePopup) << i;
        EXPECT_EQ(a->PopupIconSize, b->PopupIconSize) << i;
        EXPECT_EQ(a->PopupText, b->PopupText) << i;
        EXPECT_EQ(a->HideLinkOverlaysFromPopup, b->HideLinkOverlaysFromPopup) << i;
        EXPECT_EQ(a->QuickLaunchKeyword, b->QuickLaunchKeyword) << i;
    }
    // A duplicate keeps the popup switched off.
    CVarnelMenuItem* copy = ShortcutAt(first, 2)->Duplicate();
    ASSERT_NE(nullptr, dynamic_cast<CVarnelMenuItem_Shortcut*>(copy));
    // The target is a folder, so the item would open as a popup if the duplicate lost the
    // UsePopup=0 from the file.
    EXPECT_EQ(0, static_cast<CVarnelMenuItem_Shortcut*>(copy)->UsePopup);
    EXPECT_EQ(0, copy->IsPopup());
    delete copy;
    first->Release();
    second->Release();
}

namespace {

// Holds copies of the strings, because the buffers behind a launch call need not outlive it.
struct ExecuteCall {
    HWND window;
    std::string file, parameters, folder;
    int show;
};
std::vector<ExecuteCall> g_calls;
// How many calls, counted from the first, report failure. CLaunchSeamsSwap does not reset it, so a
// test whose result depends on it sets it itself.
int g_failFirst;
int g_executeExCalls;

// Stands in for ShellExecuteA and starts nothing. Null arguments are written down as "<null>",
// which keeps them apart from empty strings.
HINSTANCE WINAPI RecordExecute(HWND window, LPCSTR, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show)
{
    g_calls.push_back({window, file ? file : "<null>", parameters ? parameters : "<null>", folder ? folder : "<null>",
                       show});
    // ShellExecute reports success with a value above 32, so 2 is a failure and 42 a success. The
    // current call is already in the list here: with g_failFirst at 2, calls one and two fail and
    // the third works.
    return (HINSTANCE)(INT_PTR)((int)g_calls.size() <= g_failFirst ? 2 : 42);
}

// Reports failure without starting anything, so a launch that goes this way has no effect outside
// the test.
BOOL WINAPI RecordExecuteEx(SHELLEXECUTEINFOA*)
{
    g_executeExCalls++;
    return FALSE;
}

int g_volitleCloses;
// Window procedure for a test owner. It counts the close requests and still passes each message on
// to the default procedure.
LRESULT CALLBACK CountingOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number has to be registered before it is compared, and a window receives
    // messages as early as its own creation.
    RegisterBarMessages();
    if (message == BarMessages.VolitleClose)
        g_volitleCloses++;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Replaces the launch functions for the length of a scope. The member initialisers save the old
// ones before the constructor body overwrites them, and the destructor puts them back even when a
// failed ASSERT leaves the test early.
struct CLaunchSeamsSwap {
    CShortcutLaunchSeams saved = g_ShortcutLaunchSeams;
    CShellLaunchSeams savedShell = g_ShellLaunchSeams;
    CLaunchSeamsSwap()
    {
        g_ShortcutLaunchSeams.Execute = RecordExecute;
        g_ShellLaunchSeams.ExecuteEx = RecordExecuteEx;
        // Each swap starts with an empty record, so the counts in a test cover its own clicks
        // alone.
        g_calls.clear();
        g_executeExCalls = 0;
    }
    ~CLaunchSeamsSwap()
    {
        g_ShortcutLaunchSeams = saved;
        g_ShellLaunchSeams = savedShell;
    }
};

// Loads a bar with a single shortcut titled Run. The keys are appended inside Section1, so each
// must begin with "Item1." and end with a line break. The caller releases the bar.
CVarnelMenuObject* LoadOneShortcut(const lvtest::CTempFolder& folder, const std::string& keys, HWND owner = NULL)
{
    const std::string source = folder.Write(
        "one.lvbar", "[Object]\r\nTitle=One\r\n[Section1]\r\nProperties.ForceValid=1\r\nItem1.Type=Shortcut\r\n"
                     "Item1.Title=Run\r\n" + keys);
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    bar->NoSave = 1;
    bar->LoadTheme(const_cast<char*>(source.c_str()), 0, NULL);
    return bar;
}

}  // namespace

TEST(ShortcutLaunch, TheShellCallsAreTriedInTurnUntilOneWorks)
{
    lvtest::CBarTestOwner owner(CountingOwner);
    lvtest::CTempFolder folder;
    const std::string program = folder.Path() + "\\prog.exe";
    CVarnelMenuObject* bar = LoadOneShortcut(
        folder, "Item1.Shortcut.File=" + program + " -a b\r\nItem1.Shortcut.StartIn=C:\\start\\\r\n"
                "Item1.Shortcut.RunAs=2\r\n");
    // The bar was loaded without an owner. It gets one here because the fourth attempt below is
    // made with the owner's window.
    bar->Owner = owner.Window();
    CVarnelMenuItem_Shortcut* item = ShortcutAt(bar, 0);
    ASSERT_NE(nullptr, item);
    HWND barWindow = bar->Window;
    // Each attempt gives up something the one before it had: first the maximised state, then the
    // parameters, then the bar's window in favour of the owner's, and finally the owner and the
    // start folder. The program stays the same throughout.
    const ExecuteCall expected[] = {
        {barWindow, program, "-a b", "C:\\start\\", SW_MAXIMIZE},
        {barWindow, program, "-a b", "C:\\start\\", SW_SHOWNORMAL},
        {barWindow, program, "<null>", "C:\\start\\", SW_SHOWNORMAL},
        {owner.Window(), program, "<null>", "C:\\start\\", SW_SHOWNORMAL},
        {NULL, program, "<null>", "<null>", SW_SHOWNORMAL},
    };
    // With 2 failures the third call works and ends the series. With 5 the whole list is used up
    // and no sixth call may follow.
    for (int fail = 0; fail <= 5; fail++) {
        CLaunchSeamsSwap swap;
        g_failFirst = fail;
        item->OnClick();
        // One call more than the failures, but at most five: 0 gives 1, 4 gives 5, and 5 also
        // gives 5.
        const size_t calls = fail < 5 ? fail + 1 : 5;
        ASSERT_EQ(calls, g_calls.size()) << fail;
        for (size_t i = 0; i < calls; i++) {
            EXPECT_EQ(expected[i].window, g_calls[i].window) << fail << " " << i;
            EXPECT_EQ(expected[i].file, g_calls[i].file) << fail << " " << i;
            EXPECT_EQ(expected[i].parameters, g_calls[i].parameters) << fail << " " << i;
            EXPECT_EQ(expected[i].folder, g_calls[i].folder) << fail << " " << i;
            EXPECT_EQ(expected[i].show, g_calls[i].show) << fail << " " << i;
        }
    }
    // A volatile bar closes after the launch, also when it failed.
    {
        CLaunchSeamsSwap swap;
        // Five failures use up the whole series, so the close request that follows belongs to a
        // launch that did not succeed.
        g_failFirst = 5;
        g_volitleCloses = 0;
        bar->Volatile = 1;
        item->OnClick();
        // The request is waited for while messages are pumped, for at most two seconds.
        EXPECT_TRUE(lvtest::PumpUntil([] { return g_volitleCloses == 1; }, 2000));
        bar->Volatile = 0;
    }
    bar->Release();
}

TEST(ShortcutLaunch, AClickRunsTheProgramWithItsParametersFolderAndShowCommand)
{
    lvtest::CTempFolder folder;
    const std::string program = folder.Path() + "\\lvtestprog.exe";
    ASSERT_TRUE(CopyFileA(TestProgramPath().c_str(), program.c_str(), FALSE));
    const std::string start = folder.Path() + "\\start";
    CreateDirectoryA(start.c_str(), NULL);
    CVarnelMenuObject* bar = LoadOneShortcut(
        folder, "Item1.Shortcut.File=" + program + " one two\r\nItem1.Shortcut.StartIn=" + start + "\r\n"
                "Item1.Shortcut.RunAs=2\r\n");
    CVarnelMenuItem_Shortcut* item = ShortcutAt(bar, 0);
    ASSERT_NE(nullptr, item);
    // The launch functions are not replaced here, so this click starts a real process.
    item->OnClick();
    const std::string log = folder.File("lvtestprog.txt");
    const std::string startLog = folder.File("lvtestprog_start.txt");
    // The program writes its logs while the test goes on. Waiting for a line break in both files
    // avoids reading a line that is half written.
    ASSERT_TRUE(lvtest::PumpUntil([&] { return lvtest::ReadWholeFile(startLog).find('\n') != std::string::npos &&
                                               lvtest::ReadWholeFile(log).find('\n') != std::string::npos; },
                                  10000));
    EXPECT_EQ(0u, lvtest::ReadWholeFile(log).find("ran one two\r\n"));
    const std::string started = lvtest::ReadWholeFile(startLog);
    // 3 is the value of SW_MAXIMIZE, the show command that RunAs=2 stands for.
    EXPECT_NE(std::string::npos, started.find("show 3")) << started;
    // Compares just the beginning of the line, without regard to case. The 3 extra characters are
    // the "in " before the folder.
    EXPECT_EQ(0, _strnicmp(("in " + start).c_str(), started.c_str(), start.size() + 3)) << started;
    bar->Release();
}

TEST(ShortcutItem, PointerNoticesReachItemsOnlyFromTheirSections)
{
    lvtest::CBarTestOwner owner;
    lvtest::CTempFolder folder;
    CVarnelMenuObject* bar = LoadOneShortcut(folder, "Item1.Shortcut.File=C:\\blocked.exe\r\n", owner.Window());
    CVarnelMenuItem_Shortcut* item = ShortcutAt(bar, 0);
    ASSERT_NE(nullptr, item);
    ASSERT_NE(nullptr, bar->Window);
    // Windows gives the same number for the same text, so registering the names again yields the
    // values the items compare against.
    const UINT blockCopies = RegisterWindowMessageA("FolderMFU List - BlockCopies");
    const UINT writeOrder = RegisterWindowMessageA("FolderAdv - WriteOrderdata");
    const UINT orderLength = RegisterWindowMessageA("FolderAdv - GetWriteOrderLen");
    int flag = 1;
    SendMessageA(bar->Window, blockCopies, (WPARAM) "c:\\BLOCKED.exe", (LPARAM)&flag);
    EXPECT_EQ(1, flag);  // as a window message it is dropped
    // The same arguments passed straight to the item do clear the flag. The path matches although
    // its case differs from the one in the bar file.
    item->ProcessUserMessage(blockCopies, (WPARAM) "c:\\BLOCKED.exe", (LPARAM)&flag);
    EXPECT_EQ(0, flag);

    char order[8] = "";
    SendMessageA(bar->Window, writeOrder, (WPARAM)order, sizeof(order));
    EXPECT_STREQ("", order);
    int length = 0;
    // An item adds its title between a colon and a slash, so "Run" makes 1 + 3 + 1 = 5. The end of
    // the string is not counted.
    item->ProcessUserMessage(orderLength, (WPARAM)&length, 0);
    EXPECT_EQ(5, length);  // ":Run/"
    item->ProcessUserMessage(writeOrder, (WPARAM)order, sizeof(order));
    EXPECT_STREQ(":Run/", order);
    // The text is appended to what the buffer holds. Eight bytes leave room for seven characters
    // and the terminator: five are taken, so two more fit.
    item->ProcessUserMessage(writeOrder, (WPARAM)order, sizeof(order));
    EXPECT_STREQ(":Run/:R", order);  // the buffer's end holds
    bar->Release();
}

TEST(ShortcutLaunch, ARunIsRecordedOnlyAfterALaunchThatWorked)
{
    const char* countKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count";
    char programs[MAX_PATH];
    // TRUE creates the Programs folder if the user has none yet. The program has to lie below it
    // for the registry name checked further down.
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, programs, CSIDL_PROGRAMS, TRUE));
    const std::string sub = std::string(programs) + "\\LvLaunchTest";
    CreateDirectoryA(sub.c_str(), NULL);
    const std::string program = sub + "\\tool.exe";
    // An empty file is enough, because the launch itself is replaced and the file is not run.
    CloseHandle(CreateFileA(program.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    lvtest::CTempFolder folder;
    CVarnelMenuObject* bar = LoadOneShortcut(folder, "Item1.Shortcut.File=" + program + "\r\n");
    CVarnelMenuItem_Shortcut* item = ShortcutAt(bar, 0);
    ASSERT_NE(nullptr, item);
    // Looks for the program's own value under the count key. A missing key counts as not recorded,
    // which is the state after the deletion below.
    auto recorded = [&] {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, countKey, 0, KEY_READ, &key))
            return false;
        // Value names under this key are stored in ROT13. The part up to the Programs folder is
        // replaced by %csidl2%, as CSIDL_PROGRAMS is 2. The name is an array because it is encoded
        // in place.
        char name[] = "UEME_RUNPIDL:%csidl2%\\LvLaunchTest\\tool.exe";
        Rot13(name);
        const bool found = RegQueryValueExA(key, name, NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    };
    RegDeleteKeyA(HKEY_CURRENT_USER, countKey);
    // The failing launch has to come first. After a successful one the value would exist, and its
    // absence could no longer be checked.
    for (int works = 0; works <= 1; works++) {
        CLaunchSeamsSwap swap;
        g_failFirst = works ? 0 : 5;
        item->OnClick();
        EXPECT_EQ(works != 0, recorded()) << works;
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, countKey);
    DeleteFileA(program.c_str());
    RemoveDirectoryA(sub.c_str());
    bar->Release();
}

TEST(ShortcutItem, AFileShortcutOffersItsShellMenuRemovalAndItsFileAsDragData)
{
    lvtest::CBarTestOwner owner;
    lvtest::CTempFolder folder;
    const std::string document = folder.Write("drag.txt", "text");
    CVarnelMenuObject* bar = LoadOneShortcut(folder, "Item1.Shortcut.File=" + document + "\r\n", owner.Window());
    CVarnelMenuItem_Shortcut* item = ShortcutAt(bar, 0);
    ASSERT_NE(nullptr, item);
    HMENU menu = CreatePopupMenu();
    // This text marks the place where an item puts its own entries. After the call the first
    // position holds the shell's submenu instead.
    AppendMenuA(menu, MF_STRING, 40140, "ADD EXTENDED ITEMS HERE");
    ASSERT_EQ(menu, item->InitCustomContextMenu(menu, NULL));
    char text[100] = "";
    GetMenuStringA(menu, 0, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ("File System Menu...", text);
    EXPECT_NE(nullptr, GetSubMenu(menu, 0));
    // Commands of the shell's menu get numbers from a range set aside for them, and the item
    // remembers which part of it is in use.
    EXPECT_EQ(SHORTCUT_FIRST_SHELL_COMMAND, item->FirstShellCommand);
    EXPECT_GE(item->LastShellCommand, item->FirstShellCommand);
    EXPECT_LE(item->LastShellCommand, SHORTCUT_LAST_SHELL_COMMAND);
    GetMenuStringA(menu, SHORTCUT_CMD_REMOVE_SHORTCUT, text, sizeof(text), MF_BYCOMMAND);
    EXPECT_STREQ("Remove this shortcut", text);
    // Lets go of the shell's menu object while the popup menu still exists. The menu itself
    // remains the caller's to destroy.
    item->UnInitCustomContextMenu(menu, NULL);
    EXPECT_EQ(nullptr, item->ShellContextMenu);
    DestroyMenu(menu);

    unsigned long effects = 0;
    // The returned object carries a reference for the caller, released at the end. Moving is not
    // among the allowed effects, so a drop can copy or link the file but not take it away.
    IDataObject* data = (IDataObject*)item->GetDragDropDataObject(&effects);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ((unsigned long)(DROPEFFECT_COPY | DROPEFFECT_LINK), effects);
    FORMATETC format = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, data->GetData(&format, &medium));
    char dropped[MAX_PATH] = "";
    DragQueryFileA((HDROP)medium.hGlobal, 0, dropped, sizeof(dropped));
    EXPECT_EQ(0, lstrcmpiA(document.c_str(), dropped)) << dropped;
    // The medium received from GetData belongs to the receiver, so it is released here, after the
    // file name has been read out of it.
    ReleaseStgMedium(&medium);
    data->Release();
    bar->Release();
}

TEST(ShortcutItem, ATargetTooLongForItsFieldIsRefused)
{
    CVarnelMenuItem_Shortcut item(NULL, NULL);
    // The name alone fills the field, and the drive and the ending add seven more characters, so
    // the target cannot fit.
    const std::string longTarget = "C:\\" + std::string(SHORTCUT_TARGET_SIZE, 'a') + ".exe";
    // A refusal leaves the item as it was, with an empty target and TargetSet at 0, so a later
    // call can still set one.
    EXPECT_EQ(0, item.SetShortcutFile("", longTarget.c_str(), "", "", "", 0));
    EXPECT_STREQ("", item.Target);
    EXPECT_EQ(0, item.TargetSet);
    EXPECT_EQ(1, item.SetShortcutFile("", "", "", "", "", 0));
    EXPECT_STREQ("Programs", item.Target);  // an empty file names the Programs folder
    EXPECT_EQ(1, item.IsFolder);
    EXPECT_EQ(0, item.SetShortcutFile("", "C:\\x.exe", "", "", "", 0));  // set once
    // Clearing makes the item ready for a new target. Without it the second C:\x.exe would be
    // refused like the first.
    EXPECT_EQ(1, item.ClearShortcutTarget());
    EXPECT_EQ(1, item.SetShortcutFile("", "C:\\x.exe", "", "", "", 0));
}

namespace {

// Finds a helper window by its class and its whole title. The result is null while no such window
// exists.
HWND FindTestWindow(const char* title)
{
    return FindWindowA("LvTestProgWindow", title);
}

}  // namespace

TEST(ShortcutLaunch, ARunningProgramComesForwardInsteadOfStartingAgain)
{
    lvtest::CTempFolder folder;
    const std::string program = folder.Path() + "\\lvtestprog.exe";
    ASSERT_TRUE(CopyFileA(TestProgramPath().c_str(), program.c_str(), FALSE));
    const std::string log = folder.File("lvtestprog.txt");
    // Asks the helper for three windows, which carry the last argument and a number from 1 to 3 as
    // titles. The quotes keep the program's path in one piece.
    const std::string command = "\"" + program + "\" /windows 3 LvForeground";
    STARTUPINFOA startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(NULL, const_cast<char*>(command.c_str()), NULL, NULL, FALSE, 0, NULL,
                               folder.Path().c_str(), &startup, &process));
    // The process needs time to start, so the windows are looked up after its log says they are
    // open.
    ASSERT_TRUE(lvtest::PumpUntil([&] { return lvtest::ReadWholeFile(log).find("windows open") != std::string::npos; },
                                  10000));
    HWND windows[3] = {FindTestWindow("LvForeground 1"), FindTestWindow("LvForeground 2"),
                       FindTestWindow("LvForeground 3")};
    for (HWND window : windows)
        ASSERT_NE(nullptr, window);
    // One window is minimised so that coming forward has a visible effect: it has to be restored.
    ShowWindow(windows[1], SW_MINIMIZE);
    ASSERT_TRUE(lvtest::PumpUntil([&] { return IsIconic(windows[1]) != 0; }, 3000));
    // Kept for the comparison at the end, where an unchanged log shows that the helper did not
    // write anything more.
    const std::string before = lvtest::ReadWholeFile(log);

    CVarnelMenuObject* bar =
        LoadOneShortcut(folder, "Item1.Shortcut.File=" + program + "\r\nItem1.Shortcut.ForegroundIfRunning=1\r\n");
    CVarnelMenuItem_Shortcut* item = ShortcutAt(bar, 0);
    ASSERT_NE(nullptr, item);
    DWORD timeoutBefore = 0;
    // This timeout is a system-wide setting. It is read before the click and again after it, as
    // bringing a window forward must not leave it changed.
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeoutBefore, 0);
    {
        CLaunchSeamsSwap swap;  // nothing may start
        item->OnClick();
        EXPECT_EQ(0u, g_calls.size());
    }
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsIconic(windows[1]); }, 3000));
    DWORD timeoutAfter = 0;
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeoutAfter, 0);
    EXPECT_EQ(timeoutBefore, timeoutAfter);
    HWND front = GetForegroundWindow();
    // Which of the three windows ends up in front is left open.
    EXPECT_TRUE(front == windows[0] || front == windows[1] || front == windows[2]);
    EXPECT_EQ(before, lvtest::ReadWholeFile(log));
    bar->Release();
    TerminateProcess(process.hProcess, 0);
    // Windows does not let the file of a running program be deleted, so the end of the process is
    // awaited before the temporary folder goes out of scope.
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

namespace {

WPARAM g_handedMenu;
LPARAM g_handedEntry;
// Notes the two values of a handed-over entry and leaves the menu's reference untouched, so the
// test must release it. Other messages go to CountingOwner, which still counts the close requests.
LRESULT CALLBACK HandOverOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RegisterWindowMessageA("WM_FOLDERMENUEXEPIDL")) {
        g_handedMenu = wParam;
        g_handedEntry = lParam;
        return 0;
    }
    return CountingOwner(window, message, wParam, lParam);
}

}  // namespace

TEST(ShortcutLaunch, AnEntryOfAFolderSectionIsHandedToTheMainWindow)
{
    lvtest::CBarTestOwner owner(HandOverOwner);
    lvtest::CTempFolder folder;
    folder.Write("entry.txt", "text");
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner.Window());
    bar->NoSave = 1;
    CVarnelMenuSection_Folder* section = new CVarnelMenuSection_Folder(bar, -1);
    CShellFolderMenu* menu = new CShellFolderMenu(1);
    ASSERT_EQ(1, menu->SetFolder(folder.Path().c_str()));
    ASSERT_EQ(1, menu->Build());
    CVarnelMenuItem_Shortcut* item = new CVarnelMenuItem_Shortcut(bar, section);
    item->UpdateParents(bar, section);
    EXPECT_EQ(1, item->Generated);
    // The folder holds a single file, so position 5 is past the end and the item stays unset for
    // the next call.
    EXPECT_EQ(0, item->SetShortcutFromMenuEntry(menu, menu->GetMenu(), 5));  // no entry there
    ASSERT_EQ(1, item->SetShortcutFromMenuEntry(menu, menu->GetMenu(), 0));
    // Looks for the name without its ending, since the shell may hide extensions.
    EXPECT_NE(nullptr, strstr(item->Title, "entry"));
    g_handedMenu = 0;
    g_volitleCloses = 0;
    bar->Volatile = 1;
    {
        CLaunchSeamsSwap swap;
        item->OnClick();
        // The entry goes to the owner window as a message, so the shortcut's own launch series
        // must not run at all.
        EXPECT_EQ(0u, g_calls.size());
    }
    // Two messages are expected from one click: the handed-over entry and the close request of the
    // volatile bar.
    EXPECT_TRUE(lvtest::PumpUntil([] { return g_handedMenu != 0 && g_volitleCloses == 1; }, 2000));
    EXPECT_EQ((WPARAM)menu, g_handedMenu);
    EXPECT_EQ((LPARAM)item->EntryData, g_handedEntry);
    // A result of 1 means the menu was still listed as posted. Taking it passes the reference
    // carried by the message to the test.
    EXPECT_EQ(1, TakePostedObject(menu));  // announced before it was posted
    menu->Release();                       // the reference the message carried
    bar->Volatile = 0;
    delete item;
    // The count reaches zero here because the item, deleted just before, gave back its own
    // reference. In the other order the item would still hold the menu.
    EXPECT_EQ(0, menu->Release());
    delete section;
    bar->Release();
}

TEST(ShortcutItem, PersonalisedMenusHideProgramsNotRunSinceTheCutoff)
{
    const char* countKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count";
    // Starts without earlier records. The key is the user's real one, so it is removed again at
    // the end.
    RegDeleteKeyA(HKEY_CURRENT_USER, countKey);
    const std::string sub = std::string(GetUserProgramsFolder()) + "\\LvSmartTest";
    CreateDirectoryA(sub.c_str(), NULL);
    const std::string oldProgram = sub + "\\old.lnk", newProgram = sub + "\\new.lnk";
    for (const std::string& path : {oldProgram, newProgram})
        CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    // The old one was last run long ago; the new one runs now.
    struct {
        // The high half of the time is 0x01000000, which makes 2^56 steps of 100 nanoseconds after
        // 1601. That is about 228 years, so the last run falls around 1829, before a cutoff of one
        // month ago.
        DWORD first, runs;
        FILETIME last;
    } record = {14, 6, {0, 0x01000000}};
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, countKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    char name[] = "UEME_RUNPIDL:%csidl2%\\LvSmartTest\\old.lnk";
    Rot13(name);
    RegSetValueExA(key, name, 0, REG_BINARY, (const BYTE*)&record, sizeof(record));
    RegCloseKey(key);
    // Writes the second program's record through the real code, with the current time as its last
    // run.
    ASSERT_EQ(1, RecordProgramRun(newProgram.c_str()));

    // The options are global, so a full copy is kept and put back at the end for the tests that
    // follow.
    const GLOBALOPTIONS savedOptions = GlobalOptions;
    GlobalOptions.SmartMenusEnabled = 1;
    GlobalOptions.SmartMenus_Months = 1;
    GlobalOptions.SmartMenus_Weeks = 0;
    GlobalOptions.SmartMenus_Days = 0;
    // The cutoff is kept between uses. It has to be dropped after the options change, and once
    // more when the old ones are restored.
    InvalidateSmartMenuCutoff();
    CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
    bar->NoSave = 1;
    CVarnelMenuSection_Folder* section = new CVarnelMenuSection_Folder(bar, -1);
    // Set on the section before its items receive the update notice, which makes them check when
    // their program last ran.
    section->Personalized = 1;
    const UINT update = RegisterWindowMessageA("UpdatePersonalizedData");
    CVarnelMenuItem_Shortcut* items[2];
    const std::string targets[2] = {oldProgram, newProgram};
    for (int i = 0; i < 2; i++) {
        items[i] = new CVarnelMenuItem_Shortcut(bar, section);
        items[i]->UpdateParents(bar, section);
        ASSERT_EQ(1, items[i]->SetShortcutFile("", targets[i].c_str(), "", "", "", 0));
        // A value of 1 hides items whose program is too old, and 0 brings them back whatever their
        // age.
        items[i]->ProcessUserMessage(update, 1, 0);
    }
    EXPECT_EQ(1, items[0]->Hidden);
    EXPECT_EQ(0, items[1]->Hidden);
    // A hidden item stays in its place but reports no width and no height, so it takes up no room
    // in the bar.
    const SIZE size = items[0]->CalcSize(0, 0);
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(0, size.cy);
    items[0]->ProcessUserMessage(update, 0, 0);  // shown again
    EXPECT_EQ(0, items[0]->Hidden);
    // Items and section were created by hand, so they are deleted by hand, before the bar they
    // point to is released.
    for (CVarnelMenuItem_Shortcut* item : items)
        delete item;
    delete section;
    bar->Release();
    GlobalOptions = savedOptions;
    InvalidateSmartMenuCutoff();
    RegDeleteKeyA(HKEY_CURRENT_USER, countKey);
    for (const std::string& path : {oldProgram, newProgram})
        DeleteFileA(path.c_str());
    RemoveDirectoryA(sub.c_str());
}

TEST(ShortcutLaunch, AShellLinkRunsTheProgramItNames)
{
    lvtest::CTempFolder folder;
    const std::string program = folder.Path() + "\\lvtestprog.exe";
    ASSERT_TRUE(CopyFileA(TestProgramPath().c_str(), program.c_str(), FALSE));
    const std::string link = folder.Path() + "\\Run it.lnk";
    // The shell link is a COM object, so COM has to be initialised on this thread before it can be
    // created.
    CoInitialize(NULL);
    IShellLinkA* shellLink = NULL;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&shellLink));
    shellLink->SetPath(program.c_str());
    // The arguments are stored in the link and not in the bar file. Seeing them in the log proves
    // that the link was followed.
    shellLink->SetArguments("via link");
    IPersistFile* file = NULL;
    ASSERT_EQ(S_OK, shellLink->QueryInterface(IID_IPersistFile, (void**)&file));
    wchar_t wide[MAX_PATH];
    // IPersistFile takes a wide path, unlike the rest of this test. The -1 includes the terminator
    // in the conversion.
    MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
    // The link has to be on disk before the bar is loaded, as the shortcut names it by its path.
    ASSERT_EQ(S_OK, file->Save(wide, TRUE));
    file->Release();
    shellLink->Release();

    CVarnelMenuObject* bar = LoadOneShortcut(folder, "Item1.Shortcut.File=" + link + "\r\n");
    CVarnelMenuItem_Shortcut* item = ShortcutAt(bar, 0);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(0, item->IsFolder);
    // A real launch again, since no replacement is in place. The target handed to the shell is the
    // link itself.
    item->OnClick();
    const std::string log = folder.File("lvtestprog.txt");
    // The helper writes its log beside itself in the temporary folder. The text is waited for, as
    // the process runs on its own.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return lvtest::ReadWholeFile(log).find("ran via link") != std::string::npos; },
                                  10000))
        << lvtest::ReadWholeFile(log);
    bar->Release();
}
