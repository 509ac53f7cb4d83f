/*
 * Runs the packing command from start to finish and reads the package it leaves. Message boxes,
 * file dialogs and the opening of addresses are replaced through seams by fakes, which answer from
 * file-level variables and record what they were asked. The choice dialog is the real one: the
 * command blocks while it is open, so a timer on the same thread works its controls, and the steps
 * must be queued before the command is called. The tests then compare the zip entries, the
 * recorded messages and snapshots of the theme folder. Two tests near the end serve outside
 * scripts and skip themselves unless their environment variables are set.
 */
#include "themes/theme_package.h"

#include "app/main_window.h"
#include "bar/bar_file_seams.h"
#include "resources/resource.h"
#include "state/global_state.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"
#include "test_support/zip_reader.h"
#include "themes/package_zip.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using lvtest::CTempFolder;
using lvtest::CZipEntry;
using lvtest::ReadWholeFile;

namespace {

// The dialog is found by this exact title, full stop included. With any other title it would never
// be found, and neither the queued steps nor the tick limit could close it.
const char ChoiceCaption[] = "Package theme as an expansion pack.";

// Holds copies of both texts, so a test can read them after the caller's buffers are gone.
struct CShownMessage {
    std::string Text, Caption;
};
// Filled by FakeMessage. Tests that loop over rows clear it for each row, so a size of 1 means
// that this row showed exactly one message.
std::vector<CShownMessage> Messages;
std::vector<std::string> OpenedAddresses;
std::string ChosenPackage; // what the save dialog answers; empty cancels
// Zero after a run shows that the command stopped before it asked where to save.
int SaveDialogsShown;
// What FakeThemeMessage answers to a question from the theme code. SetUp puts it back to IDNO for
// each fixture test.
int ThemeAnswer = IDNO;

// Returns at once as if OK had been pressed, so no real box blocks the thread.
int FakeMessage(HWND, const char* text, const char* caption, UINT)
{
    Messages.push_back({text, caption});
    return IDOK;
}
int FakeThemeMessage(HWND, const char*, const char*, UINT) { return ThemeAnswer; }
// Empties the path and returns 0, which stands for a cancelled theme file dialog.
int CancelledThemeDialog(int, char* path, size_t)
{
    path[0] = 0;
    return 0;
}
// Answers with ChosenPackage and returns 1, or returns 0 as a cancelled dialog when it is empty.
// The call is counted either way. lstrcpynA cuts the path at size - 1 characters and still ends it
// with a zero.
int FakeSaveDialog(HWND, char* path, size_t size)
{
    ++SaveDialogsShown;
    lstrcpynA(path, ChosenPackage.c_str(), (int)size);
    return ChosenPackage.empty() ? 0 : 1;
}
void FakeOpen(const char* address) { OpenedAddresses.push_back(address); }
int NoBarName(CVarnelMenuObject*, char*, size_t) { return 0; }
int SilentBarMessage(HWND, const char*, const char*, UINT) { return IDOK; }

// --- Driving the modal choice dialog from a timer of the test's thread -------------------------
std::vector<std::function<void(HWND)>> DialogSteps;
// Ticks on which the dialog was open with no step left to run. At 30 ms a tick, passing 100 takes
// about three seconds.
int DialogTicks;

// Carries the wanted title into the window enumeration and the matching window back out, through
// its single LPARAM.
struct CDialogSearch {
    const char* Caption;
    HWND Found;
};

// Takes a visible window of class #32770, the system's dialog class, whose title matches in full.
// Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK MatchDialog(HWND window, LPARAM param)
{
    CDialogSearch* search = (CDialogSearch*)param;
    char text[128] = "", kind[32] = "";
    GetWindowTextA(window, text, sizeof(text));
    GetClassNameA(window, kind, sizeof(kind));
    if (IsWindowVisible(window) && !strcmp(kind, "#32770") && !strcmp(text, search->Caption)) {
        search->Found = window;
        return FALSE;
    }
    return TRUE;
}

// Looks only at windows of the calling thread, so a dialog with the same title in another process
// cannot match. Returns NULL while no such dialog is open.
HWND FindThreadDialog(const char* caption)
{
    CDialogSearch search = {caption, NULL};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, (LPARAM)&search);
    return search.Found;
}

// The timer has no window of its own, so the dialog's modal message loop is what calls this. Each
// tick runs at most one step, which lets the dialog handle its messages between two steps.
void CALLBACK DriveChoiceDialog(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindThreadDialog(ChoiceCaption);
    if (!dialog)
        return;
    if (!DialogSteps.empty()) {
        // The step is taken off the queue before it runs. A click inside it may start another
        // message loop in which the timer ticks again, and a step still queued would then run a
        // second time.
        std::function<void(HWND)> step = DialogSteps.front();
        DialogSteps.erase(DialogSteps.begin());
        step(dialog);
    } else if (++DialogTicks > 100) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); // a test that lost its way never hangs
    }
}

// Keeps the timer alive for one scope. Create it before the command that opens the dialog, since
// that call does not return until the dialog has gone. Leaving the scope drops steps that never
// ran, so they cannot act on the dialog of a later test.
class CDialogDriver {
public:
    // Without a window the system ignores the id passed in and chooses one, so the returned id has
    // to be kept for KillTimer.
    CDialogDriver() : m_timer(SetTimer(NULL, 0, 30, DriveChoiceDialog)) { DialogTicks = 0; }
    ~CDialogDriver()
    {
        KillTimer(NULL, m_timer);
        DialogSteps.clear();
    }

private:
    UINT_PTR m_timer;
};

// Searches from the first item for the whole text and returns -1 when there is none. Callers must
// name an item that exists, because the list view takes index -1 in a state change as all items.
int FindListItem(HWND list, const char* text)
{
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = text;
    return (int)SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
}

// Sorts the first-column texts, so a comparison does not depend on the order in which the list
// shows them.
std::vector<std::string> ListTexts(HWND list)
{
    std::vector<std::string> texts;
    for (int i = 0, count = ListView_GetItemCount(list); i < count; ++i) {
        char text[260] = "";
        ListView_GetItemText(list, i, 0, text, sizeof(text));
        texts.push_back(text);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Runs the command with a driver that cancels the choice dialog should it come; true when it came.
bool ChoiceDialogCameWhilePacking()
{
    CDialogDriver driver;
    bool shown = false;
    // The step refers to a local variable. That holds because the driver's destructor empties the
    // queue before this function returns.
    DialogSteps.push_back([&](HWND dialog) {
        shown = true;
        SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    // The result is 0 both when the dialog is cancelled and when the command stops before showing
    // it, so only the flag tells the two apart.
    EXPECT_EQ(0, PackThemeAsExpansionPack());
    // Gives the 30 ms timer a few more ticks, so a dialog appearing late would still be noticed.
    lvtest::PumpFor(100);
    return shown;
}

// Checks the named theme files and skin folders, then presses "Package Theme".
std::function<void(HWND)> CheckAndPack(std::vector<std::string> themes, std::vector<std::string> skins)
{
    // Both name lists are captured by value, because the step runs long after the caller's
    // temporary vectors are gone.
    return [themes, skins](HWND dialog) {
        for (const std::string& name : themes)
            ListView_SetCheckState(GetDlgItem(dialog, IDC_PACK_THEME_FILES),
                                   FindListItem(GetDlgItem(dialog, IDC_PACK_THEME_FILES), name.c_str()), TRUE);
        for (const std::string& name : skins)
            ListView_SetCheckState(GetDlgItem(dialog, IDC_PACK_SKIN_FOLDERS),
                                   FindListItem(GetDlgItem(dialog, IDC_PACK_SKIN_FOLDERS), name.c_str()), TRUE);
        // The click is sent, not posted, so the dialog has already dealt with it when the step
        // returns.
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
}

// --- Folders -----------------------------------------------------------------------------------
// Calls visit with each name in the folder (hidden ones too) and whether it is a folder.
void ForEachEntry(const std::string& folder, const std::function<void(const std::string&, const WIN32_FIND_DATAA&)>& visit)
{
    // A folder that is missing or cannot be listed gives no entries and no error.
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        // Without skipping these two names, the callers that recurse into folders would never come
        // to an end.
        if (name != "." && name != "..")
            visit(name, found);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

// Makes only the last level of the target, so its parent must exist. A target folder already there
// is kept and files of the same name are overwritten.
void CopyTree(const std::string& from, const std::string& to)
{
    CreateDirectoryA(to.c_str(), NULL);
    ForEachEntry(from, [&](const std::string& name, const WIN32_FIND_DATAA& found) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + "\\" + name, to + "\\" + name);
        else
            CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    });
}

// Every file and folder under the folder, with each file's content and attributes.
void Snapshot(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>* out)
{
    // Keys are relative with forward slashes, such as "Skins/Glass/back.bmp", and folders end in a
    // slash, such as "Skins/Glass/". An empty folder thus has its own entry and its loss would
    // show.
    ForEachEntry(folder, [&](const std::string& name, const WIN32_FIND_DATAA& found) {
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            (*out)[prefix + name + "/"] = "";
            Snapshot(path, prefix + name + "/", out);
        } else
            (*out)[prefix + name] = ReadWholeFile(path) + "|attributes " + std::to_string(found.dwFileAttributes);
    });
}

// Two of these maps compared with == reveal an added, removed or changed file, and a changed file
// attribute such as hidden, in one check.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    Snapshot(folder, "", &files);
    return files;
}

// Sorted, so the tests fix which entries a package has but not their order in the archive.
std::vector<std::string> Names(const std::vector<CZipEntry>& entries)
{
    std::vector<std::string> names;
    for (const CZipEntry& entry : entries)
        names.push_back(entry.Name);
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own copy of the Glass theme in a temporary folder and all seams faked. Tests
// may therefore write into the theme and run the command without a real message box or file
// dialog.
class ThemePackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A scratch key keeps the tests away from the recent themes in the user's registry.
        SetRecentThemesKeyPath(("Software\\LunavexTests\\" + m_key.SubKey()).c_str());
        g_ThemeSeams.ShowMessage = FakeThemeMessage;
        g_ThemeSeams.AskThemePath = CancelledThemeDialog;
        // The bar seams are saved here and put back by value in TearDown, whereas the other two
        // sets have reset functions.
        m_barSeams = g_BarFileSeams;
        g_BarFileSeams.AskSaveName = NoBarName;
        g_BarFileSeams.ShowMessage = SilentBarMessage;
        g_ThemePackageSeams.ShowMessage = FakeMessage;
        g_ThemePackageSeams.AskPackagePath = FakeSaveDialog;
        g_ThemePackageSeams.OpenAddress = FakeOpen;
        Messages.clear();
        OpenedAddresses.clear();
        SaveDialogsShown = 0;
        ThemeAnswer = IDNO;
        ResetThemeState();
        m_theme = m_folder.File("Glass");
        CopyTree(lvtest::FixturePath("themes\\Glass"), m_theme);
        // A bar the theme lists from outside its folder.
        m_folder.Write("Outside.lvbar", "[Object]\r\nTitle=Outside\r\n");
        // The hidden file must stay out of the package: the packing test lists the expected
        // entries without it, while its folder snapshot still demands it.
        SetFileAttributesA((m_theme + "\\.notes").c_str(), FILE_ATTRIBUTE_HIDDEN);
        // The default answer lies beside the theme folder, not in it, so a normal run adds nothing
        // to the folder being compared.
        ChosenPackage = m_folder.File("Glass.lvpack");
    }
    void TearDown() override
    {
        // The completed window outlives the command that opened it, so it has to be destroyed
        // before the next test looks for one.
        if (GetPackCompletedWindow())
            DestroyWindow(GetPackCompletedWindow());
        // The theme is closed while the fakes are still in place, so a question asked on the way
        // out cannot open a real box.
        CloseThemeWithoutSaving();
        ResetThemeSeams();
        ResetThemePackageSeams();
        g_BarFileSeams = m_barSeams;
        SetRecentThemesKeyPath(NULL);
    }

    // Makes Glass the current theme as its file says ("never save"); its bars stay closed, which
    // keeps the tests quick (every window that goes away costs Wine's X driver time here).
    void LoadGlass(int autoSave = 2)
    {
        // Only makes the path current, without loading the theme file.
        SetCurrentThemePath((m_theme + "\\Glass.lvtheme").c_str());
        CurrentThemeInfo.AutoSaveOption = autoSave;
    }

    // Packs with the Glass style and skin checked and Blue left out.
    int PackGlassOnly()
    {
        // The driver must be alive during the call below. Its destructor runs after the result has
        // been taken.
        CDialogDriver driver;
        DialogSteps.push_back(CheckAndPack({"Glass"}, {"Glass"}));
        return PackThemeAsExpansionPack();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A package that
    // cannot be read fails the test here.
    std::vector<CZipEntry> ReadPackage(const std::string& path)
    {
        std::vector<CZipEntry> entries;
        EXPECT_TRUE(lvtest::ReadZip(ReadWholeFile(path), &entries)) << path;
        return entries;
    }

    lvtest::CBarTestOwner m_ownerWindow{DefWindowProcA};
    BarFileSeams m_barSeams;
    lvtest::CScratchKey m_key;
    CTempFolder m_folder;
    // Full path of the copied theme folder, without a closing backslash.
    std::string m_theme;
};

} // namespace

TEST_F(ThemePackage, PacksTheChosenStyleAndSkinAndLeavesTheThemeFolderAsItWas)
{
    LoadGlass();
    // A marker left behind by an earlier packer: the package gets a fresh one, the folder keeps it.
    m_folder.Write("Glass\\LVPACK-LASTTHEMEINFO.ini", "[Settings]\r\nIsExpansionPack=0\r\n");
    // Taken after the old marker is written, so the marker with its value 0 must survive in the
    // folder while the package carries a marker with 1.
    const auto before = Snapshot(m_theme);
    std::vector<std::string> themeFiles, skinFolders;
    int hasIcons = 0, hasChecks = 0;
    {
        // The block ends the timer before the results are checked.
        CDialogDriver driver;
        // The lists exist only while the dialog is open, so this step copies what they show into
        // locals, and the checks follow once the command has returned.
        DialogSteps.push_back([&](HWND dialog) {
            HWND themes = GetDlgItem(dialog, IDC_PACK_THEME_FILES), skins = GetDlgItem(dialog, IDC_PACK_SKIN_FOLDERS);
            themeFiles = ListTexts(themes);
            skinFolders = ListTexts(skins);
            hasIcons = ListView_GetImageList(themes, LVSIL_SMALL) && ListView_GetImageList(skins, LVSIL_SMALL);
            hasChecks = (ListView_GetExtendedListViewStyle(skins) & LVS_EX_CHECKBOXES) != 0;
            // Calls the ready-made step directly, so the lists are read and the choice is made
            // within the same tick.
            CheckAndPack({"Glass"}, {"Glass"})(dialog);
        });
        ASSERT_EQ(1, PackThemeAsExpansionPack());
    }
    // Both styles and both skins are offered, although only Glass goes into the package.
    EXPECT_EQ(std::vector<std::string>({"Blue", "Glass"}), themeFiles);
    EXPECT_EQ(std::vector<std::string>({"Blue", "Glass"}), skinFolders);
    EXPECT_EQ(1, hasIcons);
    EXPECT_EQ(1, hasChecks);
    EXPECT_EQ(1, SaveDialogsShown);
    EXPECT_TRUE(Messages.empty());

    const std::vector<CZipEntry> entries = ReadPackage(ChosenPackage);
    // The full list also proves what is absent: the Blue style and skin, the hidden notes and the
    // bar from outside the folder. Folders have entries of their own, ending in a slash.
    EXPECT_EQ(std::vector<std::string>({"Glass/", "Glass/Glass.lvtheme", "Glass/Glass_ss.bmp",
                                        "Glass/LVPACK-LASTTHEMEINFO.ini", "Glass/QVBars/", "Glass/QVBars/Menu.lvbar",
                                        "Glass/Skins/", "Glass/Skins/Glass/", "Glass/Skins/Glass/back.bmp",
                                        "Glass/Skins/Glass/glass.lvskin", "Glass/readme.txt"}),
              Names(entries));
    for (const CZipEntry& entry : entries) {
        SCOPED_TRACE(entry.Name);
        EXPECT_TRUE(entry.CrcMatches);
        EXPECT_TRUE(entry.LocalHeaderMatches);
        // The marker is compared with fixed text, because its content differs on purpose from the
        // file in the folder.
        if (entry.Name == "Glass/LVPACK-LASTTHEMEINFO.ini")
            EXPECT_EQ("[Settings]\r\nIsExpansionPack=1\r\n", entry.Data);
        else if (entry.Name.back() != '/') {
            // Dropping the six characters of "Glass/" turns "Glass/Skins/Glass/back.bmp" into
            // "Skins/Glass/back.bmp", the path of the source file once its slashes are turned
            // round.
            std::string path = m_theme + "\\" + entry.Name.substr(6);
            std::replace(path.begin(), path.end(), '/', '\\');
            EXPECT_EQ(ReadWholeFile(path), entry.Data);
            // Method 8 is deflate in the zip format, so files must be compressed and not just
            // stored.
            EXPECT_EQ(8u, entry.Method);
        }
    }
    EXPECT_EQ(before, Snapshot(m_theme)); // nothing moved, no marker left, hidden file kept
    EXPECT_FALSE(lvtest::FileExists(std::string(GetAppFolder()) + "TEMPORARY LVPACK FOLDER"));
    // GetFileAttributesA finds folders as well as files, so nothing at all of this name may
    // remain.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesA((std::string(GetAppFolder()) + "TEMPORARY LVPACK FOLDER").c_str()));

    HWND completed = GetPackCompletedWindow();
    ASSERT_NE(nullptr, completed);
    char text[1024] = "", caption[128] = "";
    GetDlgItemTextA(completed, IDC_PACK_COMPLETED_TEXT, text, sizeof(text));
    GetWindowTextA(completed, caption, sizeof(caption));
    EXPECT_EQ("Velmora - Theme Packing Completed", std::string(caption));
    // 52 is the length of this text with its two line breaks, so all of it is compared and the
    // path may follow.
    EXPECT_EQ(0, strncmp(text, "Finished! Your theme has been packed and saved to:\n\n", 52)) << text;
    EXPECT_NE(nullptr, strstr(text, ChosenPackage.c_str()));
}

TEST_F(ThemePackage, PackageSavedInsideTheThemeFolderLacksItselfAndReplacesTheOlderOne)
{
    LoadGlass();
    ChosenPackage = m_theme + "\\Glass.lvpack";
    // The old package lies in the folder being packed and at the place of the new one, so it must
    // be left out of the archive and then replaced.
    m_folder.Write("Glass\\Glass.lvpack", "an older package");
    ASSERT_EQ(1, PackGlassOnly());
    const std::vector<CZipEntry> entries = ReadPackage(ChosenPackage);
    // Without this, the loop below would pass on an empty package.
    ASSERT_FALSE(entries.empty());
    for (const CZipEntry& entry : entries) {
        // Position 0 means that the name begins with the theme's folder.
        EXPECT_EQ(0u, entry.Name.find("Glass/")) << entry.Name;
        EXPECT_EQ(std::string::npos, entry.Name.find(".lvpack")) << entry.Name;
        EXPECT_EQ(std::string::npos, entry.Name.find(".tmp")) << entry.Name;
    }
    for (const auto& file : Snapshot(m_theme))
        EXPECT_EQ(std::string::npos, file.first.find(".tmp")) << file.first;
}

TEST_F(ThemePackage, FailuresShowAMessageInsteadOfFinishedAndKeepTheOlderPackage)
{
    LoadGlass();
    struct Row {
        const char* what;
        // Relative to the theme folder. "..\\Glass.lvpack" leads to the older package beside it,
        // which is also where the new one is to go.
        const char* heldFile;    // opened without sharing while packing
        const char* named;       // what the message must name
    } rows[] = {
        {"package held open", "..\\Glass.lvpack", "Glass.lvpack"},
        {"theme file unreadable", "readme.txt", "readme.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Messages.clear();
        m_folder.Write("Glass.lvpack", "an older package");
        // Taken before the file is held, since a file opened without sharing could not be read for
        // the snapshot.
        const auto before = Snapshot(m_theme);
        // Share mode 0 makes every other attempt to open the file fail until the handle is closed.
        HANDLE held = CreateFileA((m_theme + "\\" + row.heldFile).c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        EXPECT_EQ(0, PackGlassOnly());
        // Must come before the checks below, which read the held files themselves.
        CloseHandle(held);
        ASSERT_EQ(1u, Messages.size());
        EXPECT_EQ(PACKAGE_MESSAGE_CAPTION, Messages[0].Caption);
        EXPECT_NE(std::string::npos, Messages[0].Text.find(row.named)) << Messages[0].Text;
        EXPECT_EQ(nullptr, GetPackCompletedWindow());
        EXPECT_EQ("an older package", ReadWholeFile(ChosenPackage));
        EXPECT_EQ(before, Snapshot(m_theme));
        // Covers the whole temporary folder, because a working file could be left beside the
        // package as well as inside the theme.
        for (const auto& file : Snapshot(m_folder.Path()))
            EXPECT_EQ(std::string::npos, file.first.find(".tmp")) << file.first;
    }
}

TEST_F(ThemePackage, NoCheckInAListWarnsAndTheDialogStays)
{
    LoadGlass();
    // Each row leaves one of the two lists without a check.
    struct Row {
        const char* what;
        std::vector<std::string> themes, skins;
    } rows[] = {
        {"no theme file", {}, {"Glass"}},
        {"no skin folder", {"Glass"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Messages.clear();
        int stillOpen = 0;
        CDialogDriver driver;
        DialogSteps.push_back(CheckAndPack(row.themes, row.skins));
        // This second step can run only if the dialog is still there on a later tick. Had OK
        // closed it, the step would be dropped and stillOpen would stay 0. It also cancels the
        // dialog, which lets the command return.
        DialogSteps.push_back([&](HWND dialog) {
            stillOpen = IsWindow(dialog) ? 1 : 0;
            SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(0, PackThemeAsExpansionPack());
        EXPECT_EQ(1, stillOpen);
        ASSERT_EQ(1u, Messages.size());
        EXPECT_EQ(PACKAGE_MESSAGE_CAPTION, Messages[0].Caption);
        // The text has to begin with these words in both rows. What follows them is not compared.
        EXPECT_EQ(0u, Messages[0].Text.find("You cannot package a theme as an expansion pack without including"));
        EXPECT_EQ(0, SaveDialogsShown);
    }
    EXPECT_FALSE(lvtest::FileExists(ChosenPackage));
}

TEST_F(ThemePackage, CancelledSaveDialogOrThemeSaveWritesNothing)
{
    LoadGlass();
    // An empty path makes FakeSaveDialog answer as cancelled.
    ChosenPackage.clear();
    EXPECT_EQ(0, PackGlassOnly());
    EXPECT_EQ(1, SaveDialogsShown);
    EXPECT_EQ(nullptr, GetPackCompletedWindow());
    // The path is built again, because ChosenPackage was emptied above.
    EXPECT_FALSE(lvtest::FileExists(m_folder.File("Glass.lvpack")));

    // A theme that asks before saving, modified, and the question cancelled: nothing is packed.
    LoadGlass(1);
    ThemeModified = 1;
    ThemeAnswer = IDCANCEL;
    // The first half of the test left the count at 1.
    SaveDialogsShown = 0;
    // Cancelling the save question must end the command before the choice dialog, not only before
    // the package is written.
    EXPECT_FALSE(ChoiceDialogCameWhilePacking());
    EXPECT_EQ(0, SaveDialogsShown);
}

TEST_F(ThemePackage, ThemeFoldersThatCannotBePackedAreRefused)
{
    // The program folders as the running program has them, put back afterwards.
    struct CSavedFolders {
        // Puts the four global paths back from its destructor, so they return even when an ASSERT
        // leaves the test early.
        char App[MAX_PATH], Bars[MAX_PATH], Legacy[MAX_PATH], Startup[MAX_PATH];
        CSavedFolders()
        {
            // Copied before InitAppFolders overwrites them. Whole buffers are copied, so each
            // global must hold at least MAX_PATH characters.
            memcpy(App, AppFolder, MAX_PATH);
            memcpy(Bars, AppFolderForBars, MAX_PATH);
            memcpy(Legacy, LegacyIniPath, MAX_PATH);
            memcpy(Startup, StartupThemePath, MAX_PATH);
            InitAppFolders();
        }
        ~CSavedFolders()
        {
            memcpy(AppFolder, App, MAX_PATH);
            memcpy(AppFolderForBars, Bars, MAX_PATH);
            memcpy(LegacyIniPath, Legacy, MAX_PATH);
            memcpy(StartupThemePath, Startup, MAX_PATH);
        }
    } saved;
    std::string app = GetAppFolder(); // ends with a backslash
    ASSERT_FALSE(app.empty());
    // With a program folder of "D:\Apps\Bin\", this gives "D:\Apps\Bin" and the next line gives
    // "D:\Apps".
    std::string appNoSlash = app.substr(0, app.size() - 1);
    std::string parent = appNoSlash.substr(0, appNoSlash.rfind('\\'));
    // Refused are a drive with and without its backslash, the root of a share, the program's own
    // folder and the folder above it. A theme folder below the program's folder may be packed.
    struct Row {
        std::string folder;
        int packable;
    } rows[] = {
        {"C:", 0}, {"C:\\", 0}, {"\\\\server\\share", 0}, {appNoSlash, 0}, {parent, 0},
        {app + "Themes\\Glass", 1}, {m_theme, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        Messages.clear();
        EXPECT_EQ(row.packable, CheckPackableThemeFolder(row.folder.c_str(), app.c_str()));
        // A refusal shows exactly one message and an accepted folder shows none.
        EXPECT_EQ(row.packable ? 0u : 1u, Messages.size());
        if (!Messages.empty()) {
            EXPECT_EQ(PACKAGE_MESSAGE_CAPTION, Messages[0].Caption);
        }
    }

    // The start-up theme lives in the program's folder: refused before anything is saved or asked.
    Messages.clear();
    SetCurrentThemePath((app + "Velmora.ini").c_str());
    // The file may or may not be there where the tests run, so its state before and after the
    // command is compared.
    const bool existed = lvtest::FileExists(app + "Velmora.ini");
    EXPECT_FALSE(ChoiceDialogCameWhilePacking());
    EXPECT_EQ(1u, Messages.size());
    EXPECT_EQ(existed, lvtest::FileExists(app + "Velmora.ini"));
    // Clears the theme path that points into the program's folder before the saved folder paths
    // come back.
    ResetThemeState();
}

TEST_F(ThemePackage, CompletedWindowCountsKilobytesAndOffersTheUploadPage)
{
    // The expected values fit the size less one byte, divided by 1024 and rounded up, with 0
    // staying 0. So 2049 bytes give 2048 / 1024 = 2, while 2050 give 2049 / 1024, which rounds up
    // to 3.
    struct Row {
        size_t size;
        const char* shown;
    } rows[] = {{0, "0 Kb"}, {1, "0 Kb"}, {2, "1 Kb"}, {2048, "2 Kb"}, {2049, "2 Kb"}, {2050, "3 Kb"},
                {1024 * 1024 + 2, "1025 Kb"}};
    for (const Row& row : rows) {
        char size[32];
        FormatPackageSize(row.size, size, sizeof(size));
        EXPECT_STREQ(row.shown, size) << row.size;
    }
    // The window reads the file's real size.
    std::string sized = m_folder.Write("sized.lvpack", std::string(2050, 'x'));
    HWND shown = ShowPackCompletedWindow(sized.c_str());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(shown, GetPackCompletedWindow());
    char shownText[1024] = "";
    GetDlgItemTextA(shown, IDC_PACK_COMPLETED_TEXT, shownText, sizeof(shownText));
    EXPECT_NE(nullptr, strstr(shownText, "Filesize: 3 Kb")) << shownText;
    // Destroying the window must also clear the remembered handle, as the next line checks.
    DestroyWindow(shown);
    EXPECT_EQ(nullptr, GetPackCompletedWindow());

    // A long path fits the text whole; a missing file shows "0 Kb".
    std::string deep = m_folder.Path();
    // Each round adds 26 characters and one folder level, since CreateDirectoryA makes only the
    // last level. A shorter start thus ends between 200 and 225 characters.
    while (deep.size() < 200) {
        deep += "\\a-folder-with-a-long-name";
        CreateDirectoryA(deep.c_str(), NULL);
    }
    std::string missing = deep + "\\missing-package-with-a-long-name.lvpack";
    HWND window = ShowPackCompletedWindow(missing.c_str());
    ASSERT_NE(nullptr, window);
    char text[1024] = "";
    GetDlgItemTextA(window, IDC_PACK_COMPLETED_TEXT, text, sizeof(text));
    EXPECT_NE(nullptr, strstr(text, (missing + "\n\nFilesize: 0 Kb").c_str())) << text;

    SendMessageA(GetDlgItem(window, IDC_PACK_UPLOAD), BM_CLICK, 0, 0);
    // The click was sent, so the fake has been called by now, and it must have been called just
    // once.
    EXPECT_EQ(std::vector<std::string>({ThemeUploadAddress}), OpenedAddresses);
    // Uploading leaves the window open. Only the OK click below closes it.
    EXPECT_TRUE(IsWindow(window));
    SendMessageA(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST(PackageZip, OnlyTheTreeBelowTheRootGoesInAndMissingFoldersStopPacking)
{
    CTempFolder folder;
    CreateDirectoryA(folder.File("T").c_str(), NULL);
    folder.Write("T\\a.txt", "a");
    folder.Write("elsewhere.txt", "not part of T");
    char error[512];
    // The first four members stay null or zero. The last two give the buffer in which a failed
    // call leaves its reason.
    CPackageContent content = {nullptr, 0, nullptr, 0, error, sizeof(error)};
    // A name relative to the root, while the rows below pass full paths. Entry names start at the
    // root either way, so the file becomes "T/a.txt".
    const char* relative[] = {"T"};
    ASSERT_EQ(1, ZipFolderForPackage(folder.File("p.zip").c_str(), 1, relative, folder.Path().c_str(), &content));
    std::vector<CZipEntry> entries;
    ASSERT_TRUE(lvtest::ReadZip(ReadWholeFile(folder.File("p.zip")), &entries));
    EXPECT_EQ(std::vector<std::string>({"T/", "T/a.txt"}), Names(entries));

    // The second row swaps the two paths, so the folder to pack is the parent of the root.
    struct Row {
        const char* what;
        std::string name, root;
        const char* reason;
    } rows[] = {
        {"missing folder", folder.File("Missing"), folder.Path(), "cannot be read"},
        {"folder outside the root", folder.Path(), folder.File("T"), "not inside"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const char* names[] = {row.name.c_str()};
        EXPECT_EQ(0, ZipFolderForPackage(folder.File("q.zip").c_str(), 1, names, row.root.c_str(), &content));
        EXPECT_NE(nullptr, strstr(error, row.reason)) << error;
        // A failed call must not leave a partly written package behind.
        EXPECT_FALSE(lvtest::FileExists(folder.File("q.zip")));
    }
}

// Run by the package check script with a prepared folder: packs its Glass theme with the Blue
// style and skin left out, for unzip and zipinfo to look at.
TEST(ThemePackageForScript, PackGlassInTheGivenFolder)
{
    // An unset or empty variable skips the test, so an ordinary run of the suite does not need the
    // prepared folder.
    const char* work = getenv("LUNAVEX_PACK_WORK");
    if (!work || !work[0])
        GTEST_SKIP() << "only with LUNAVEX_PACK_WORK";
    lvtest::CScratchKey key;
    SetRecentThemesKeyPath(("Software\\LunavexTests\\" + key.SubKey()).c_str());
    lvtest::CBarTestOwner owner{DefWindowProcA};
    g_ThemePackageSeams.ShowMessage = FakeMessage;
    g_ThemePackageSeams.AskPackagePath = FakeSaveDialog;
    g_ThemePackageSeams.OpenAddress = FakeOpen;
    const std::string folder = work;
    // The script may give the package another file name. Without one it is Glass.lvpack in the
    // work folder.
    ChosenPackage = folder + "\\" + (getenv("LUNAVEX_PACK_NAME") ? getenv("LUNAVEX_PACK_NAME") : "Glass.lvpack");
    ResetThemeState();
    // Unlike the fixture's LoadGlass, this loads the theme file itself, so it must succeed before
    // anything is packed.
    ASSERT_EQ(1, LoadThemeFile((folder + "\\Glass\\Glass.lvtheme").c_str(), 0));
    {
        CDialogDriver driver;
        DialogSteps.push_back(CheckAndPack({"Glass"}, {"Glass"}));
        EXPECT_EQ(1, PackThemeAsExpansionPack());
    }
    if (GetPackCompletedWindow())
        DestroyWindow(GetPackCompletedWindow());
    CloseThemeWithoutSaving();
    ResetThemePackageSeams();
    SetRecentThemesKeyPath(NULL);
}

// Run by the real-input script inside a Wine desktop: command 40147 with the real dialogs, the
// script's keys doing the choosing and typing. Lines go to the result file for the script.
TEST(ThemePackageByHand, CommandWithRealDialogs)
{
    const char* work = getenv("LUNAVEX_PACK_WORK");
    const char* resultPath = getenv("LUNAVEX_PACK_RESULT");
    if (!work || !work[0] || !resultPath || !resultPath[0])
        GTEST_SKIP() << "only with LUNAVEX_PACK_WORK and LUNAVEX_PACK_RESULT";
    // Opens and closes the file for each line, so the script can read a line as soon as it is
    // said. Binary mode keeps the line end a single line feed.
    auto say = [&](const std::string& line) {
        FILE* file = fopen(resultPath, "ab");
        ASSERT_NE(nullptr, file);
        fprintf(file, "%s\n", line.c_str());
        fclose(file);
    };
    lvtest::CScratchKey key;
    SetRecentThemesKeyPath(("Software\\LunavexTests\\" + key.SubKey()).c_str());
    lvtest::CBarTestOwner owner{DefWindowProcA};
    // Brings back the real dialogs. Only the opening of addresses is faked afterwards, so the
    // upload button is counted without starting a browser.
    ResetThemePackageSeams();
    g_ThemePackageSeams.OpenAddress = FakeOpen;
    OpenedAddresses.clear();
    ResetThemeState();
    SetCurrentThemePath((std::string(work) + "\\Glass\\Glass.lvtheme").c_str());
    CurrentThemeInfo.AutoSaveOption = 2;
    // Has to be said before the command, which blocks in its dialogs until the script has worked
    // them.
    say("ready");
    OnMainCommand(owner.Window(), IDM_EXPANSION_PACK, 0);
    HWND completed = GetPackCompletedWindow();
    if (completed) {
        char text[1024] = "";
        GetDlgItemTextA(completed, IDC_PACK_COMPLETED_TEXT, text, sizeof(text));
        std::string flat = text;
        // Line breaks become spaces, so the whole text reaches the script as one line.
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        say("completed " + flat);
        // The script presses Escape; as in the program's message loop, the window's dialog
        // keys are handled for it.
        const DWORD deadline = GetTickCount() + 30000;
        MSG message;
        // Ends when the script closes the window or after 30 seconds, so a lost key press cannot
        // hang the run.
        while (GetPackCompletedWindow() && GetTickCount() < deadline) {
            if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
                // Sleeps until input arrives, but no longer than 50 ms, so the deadline is looked
                // at even when no message comes.
                MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
                continue;
            }
            // IsDialogMessageA turns Escape into the window's cancel command. A message it has
            // handled must not be dispatched again, so only the others go on.
            if (!GetPackCompletedWindow() || !IsDialogMessageA(GetPackCompletedWindow(), &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
    // "closed=1" means that the window was gone before the deadline, and "opened" counts the
    // addresses passed to the fake.
    say(std::string("done closed=") + (GetPackCompletedWindow() ? "0" : "1") +
        " opened=" + std::to_string(OpenedAddresses.size()));
    if (GetPackCompletedWindow())
        DestroyWindow(GetPackCompletedWindow());
    ResetThemeState();
    SetRecentThemesKeyPath(NULL);
}

TEST(PackageZip, APathTooLongToNameStopsPackingWithAMessage)
{
    CTempFolder folder;
    const std::string theme = folder.File("T");
    CreateDirectoryA(theme.c_str(), NULL);
    // The length works out at 251 whatever the temporary folder is: a theme path of 40 characters
    // gives 40 + 1 + 210. The file adds 39 more and reaches 290, so the folder can still be named
    // but the file in it cannot. The theme path itself must stay below 250 characters, or the
    // subtraction would wrap.
    std::string deep = theme + "\\" + std::string(250 - theme.size(), 'd');
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), NULL)) << deep.size();
    // Only the wide functions with the long-path prefix reach past 260 characters.
    const std::string file = deep + "\\a-file-whose-path-passes-the-limit.txt";
    // Widening character by character is right for plain ASCII paths. The prefix also turns off
    // path clean-up, so the path must be complete and use backslashes.
    std::wstring wide = L"\\\\?\\" + std::wstring(file.begin(), file.end());
    HANDLE made = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    if (made == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this system makes no path longer than 260 characters";
    CloseHandle(made);
    char error[1024];
    CPackageContent content = {nullptr, 0, nullptr, 0, error, sizeof(error)};
    const char* names[] = {theme.c_str()};
    EXPECT_EQ(0, ZipFolderForPackage(folder.File("p.zip").c_str(), 1, names, folder.Path().c_str(), &content));
    EXPECT_NE(nullptr, strstr(error, "too long")) << error;
    // The message must contain the long folder's path in full, so the user can find the place.
    EXPECT_NE(nullptr, strstr(error, deep.c_str())) << error;
    EXPECT_FALSE(lvtest::FileExists(folder.File("p.zip")));
    // The ordinary functions cannot name this file, so it is removed here through its long form
    // before the temporary folder goes away.
    DeleteFileW(wide.c_str());
}
