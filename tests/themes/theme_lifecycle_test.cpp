/*
 * Runs whole theme lifecycles, from loading through style switches, prompts and saves to closing,
 * with real bar objects and windows. The fixture replaces the message box and the path dialog with
 * functions that count calls and give a preset answer, and the owner window records theme status
 * messages. Tests then compare three things: the bars still open, the number of questions asked
 * and the files on disk. Since the recorders are globals, SetUp clears them, and TearDown closes
 * leftover bars before the real dialogs return.
 */
#include "themes/theme_lifecycle.h"

#include "app/app_messages.h"
#include "bar/bar_file_seams.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "bar/tab_order.h"
#include "skin/skin_data.h"
#include "state/global_state.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"
#include "themes/theme_file.h"
#include "themes/theme_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lvtest::CTempFolder;
using lvtest::ReadWholeFile;

namespace {

// The wParam of each status message, in order of arrival. The tests expect 1 as the last value
// after a load and 0 after a close.
std::vector<WPARAM> ThemeStatusCalls;
int MessageAnswer = IDNO;
// Counts message boxes of every kind, not only save questions, so tests that count prompts set it
// to zero after loading.
int MessagesShown;
std::vector<std::string> Captions;
int DialogsShown;

int FakeMessage(HWND, const char*, const char* caption, UINT)
{
    ++MessagesShown;
    Captions.push_back(caption);
    return MessageAnswer;
}

// Acts like a user who dismisses the dialog: the path is emptied and 0 is returned. DialogsShown
// proves that the question was asked.
int CancelledDialog(int, char* path, size_t)
{
    ++DialogsShown;
    path[0] = '\0';
    return 0;
}

int NoBarName(CVarnelMenuObject*, char*, size_t) { return 0; }
int SilentBarMessage(HWND, const char*, const char*, UINT) { return IDOK; }

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered message has the same number for the same string throughout the session, so one
    // lookup is enough.
    static UINT themeStatus = RegisterWindowMessageA(LVSTR_THEMESTATUS);
    if (message == themeStatus)
        ThemeStatusCalls.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Passing NULL starts the walk over the bar windows, and a NULL result ends it.
int BarCount()
{
    int n = 0;
    for (HWND w = GetNextBarWindow(NULL); w; w = GetNextBarWindow(w))
        ++n;
    return n;
}

// Returns the first bar whose title matches exactly, or NULL. Tests also use it to prove that a
// bar is gone.
CVarnelMenuObject* FindBar(const char* title)
{
    for (HWND w = GetNextBarWindow(NULL); w; w = GetNextBarWindow(w)) {
        CVarnelMenuObject* bar = GetBarFromWindow(w);
        if (bar && strcmp(bar->Title, title) == 0)
            return bar;
    }
    return NULL;
}

class ThemeLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRecentThemesKeyPath(("Software\\LunavexTests\\" + m_key.SubKey()).c_str());
        g_ThemeSeams.ShowMessage = FakeMessage;
        g_ThemeSeams.AskThemePath = CancelledDialog;
        m_barSeams = g_BarFileSeams;
        g_BarFileSeams.AskSaveName = NoBarName;
        g_BarFileSeams.ShowMessage = SilentBarMessage;
        ThemeStatusCalls.clear();
        Captions.clear();
        MessagesShown = DialogsShown = 0;
        MessageAnswer = IDNO;
        // Comes after the seams and counters are set, so each test begins without a current theme
        // and with "No" as the answer.
        ResetThemeState();
    }
    void TearDown() override
    {
        // A failed test may leave modified bars open. They are closed without saving while the
        // fake dialogs still answer, so nothing blocks the run.
        CloseThemeWithoutSaving();
        ResetThemeSeams();
        g_BarFileSeams = m_barSeams;
        SetRecentThemesKeyPath(NULL);
    }

    // A theme folder with bars a, b and c, and the two style files A (a, b) and B (b with the
    // second skin, c and a bar that does not exist).
    std::string MakeTheme(int autoSave)
    {
        // Every call rewrites all five files, which lets a test with several rounds start each one
        // from the same text.
        m_folder.Write("a.lvbar", "[Object]\r\nTitle=a\r\n");
        m_folder.Write("b.lvbar", "[Object]\r\nTitle=b\r\n");
        m_folder.Write("c.lvbar", "[Object]\r\nTitle=c\r\n");
        std::string info = "[Theme Info]\r\nName=T\r\nLVVersion=200\r\nAutoSaveOption=" + std::to_string(autoSave) + "\r\n";
        // Only B.lvtheme is told of the second skin and of none.lvbar. Its path is not returned,
        // so tests fetch it with m_folder.File.
        m_folder.Write("B.lvtheme", info + "[OpenBars]\r\nBar1=b.lvbar\r\nSkinForBar1=" + SkinB() +
                                        "\r\nBar2=c.lvbar\r\nBar3=none.lvbar\r\n");
        return m_folder.Write("A.lvtheme", info + "[OpenBars]\r\nBar1=a.lvbar\r\nBar2=b.lvbar\r\n");
    }
    static std::string SkinB() { return lvtest::FixturePath("skins\\styles.lvskin"); }

    // Must stay above m_owner: members are initialised in the order of declaration, and m_owner
    // asks this object for its window.
    lvtest::CBarTestOwner m_ownerWindow{OwnerProc};
    HWND m_owner = m_ownerWindow.Window();
    BarFileSeams m_barSeams;
    lvtest::CScratchKey m_key;
    CTempFolder m_folder;
};

} // namespace

TEST_F(ThemeLifecycle, LoadingOpensListedBarsAndTheDefaultDesktopMenu)
{
    std::string a = MakeTheme(1);
    ASSERT_EQ(1, LoadThemeFile(a.c_str(), 0));
    EXPECT_EQ(0, lstrcmpiA(a.c_str(), GetCurrentThemePath()));
    EXPECT_EQ(0, IsThemeLoading());
    ASSERT_NE(nullptr, FindBar("a"));
    ASSERT_NE(nullptr, FindBar("b"));
    // A.lvtheme lists only a and b, so this third bar was added by the load itself.
    CVarnelMenuObject* menu = FindBar("Desktop Menu");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(1, menu->DisplayVertically);
    // The added menu counts as modified from the start. A freshly loaded theme can therefore
    // already have something to save, and tests that need an unmodified one must clear the flag.
    EXPECT_EQ(1, menu->Modified);
    EXPECT_NE(nullptr, strstr(menu->BarPath, "DesktopMenu.lvbar"));
    EXPECT_NE(nullptr, menu->Sections[0]);
    EXPECT_EQ(3, BarCount());
    ASSERT_FALSE(ThemeStatusCalls.empty());
    EXPECT_EQ(1u, ThemeStatusCalls.back());
}

TEST_F(ThemeLifecycle, ABarClosingOnItsOwnIsNotSavedWhenTheThemeNeverSaves)
{
    std::string a = MakeTheme(2);
    ASSERT_EQ(1, LoadThemeFile(a.c_str(), 0));
    CVarnelMenuObject* menu = FindBar("Desktop Menu");
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(1, menu->Modified);
    // Copied now, because the object may no longer exist after Release.
    const std::string path = menu->BarPath;
    // The menu's file may or may not be there already, so the test notes which case holds and
    // requires that closing the bar changes neither its presence nor its contents.
    const bool existed = lvtest::FileExists(path);
    const std::string before = existed ? ReadWholeFile(path) : "";
    // What "Close Bar Delay" does to a bar outside a theme close.
    menu->Release();
    ASSERT_EQ(nullptr, FindBar("Desktop Menu"));
    EXPECT_EQ(existed, lvtest::FileExists(path));
    if (existed)
        EXPECT_EQ(before, ReadWholeFile(path));
}

TEST_F(ThemeLifecycle, MissingBarIsReportedAndSkipped)
{
    MakeTheme(1);
    std::string b = m_folder.File("B.lvtheme");
    ASSERT_EQ(1, LoadThemeFile(b.c_str(), 0));
    // Style B names none.lvbar, which was not created. The load reports it once and still returns
    // 1 with the other bars open.
    ASSERT_EQ(1u, Captions.size());
    EXPECT_EQ("Lunavex - Cannot Find Bar", Captions[0]);
    EXPECT_NE(nullptr, FindBar("c"));
}

TEST_F(ThemeLifecycle, SaveRulesAtCloseAndLogOff)
{
    // AutoSaveOption 2 never saves and never asks, 1 asks, and 0 saves without asking. The answers
    // are chosen against the outcome where no question is expected: "never save" has Yes ready and
    // "save without asking" has No, so an unwanted prompt would show.
    struct Row {
        const char* name;
        int autoSave;
        int answer;
        int logOff;          // through the log-off pair instead of the close
        int expectSaved;
        int expectAsked;
    } rows[] = {
        {"never save", 2, IDYES, 0, 0, 0},
        {"never save at log-off", 2, IDYES, 1, 0, 0},
        {"no at the prompt", 1, IDNO, 0, 0, 1},
        {"no at the log-off prompt", 1, IDNO, 1, 0, 1},
        {"yes at the prompt", 1, IDYES, 0, 1, 1},
        {"save without asking", 0, IDNO, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string a = MakeTheme(row.autoSave);
        const std::string themeBefore = ReadWholeFile(a), barBefore = ReadWholeFile(m_folder.File("a.lvbar"));
        ASSERT_EQ(1, LoadThemeFile(a.c_str(), 0));
        // Gives the theme a reason to be saved in every row.
        FindBar("a")->Modified = 1;
        MessageAnswer = row.answer;
        MessagesShown = 0;
        if (row.logOff) {
            // At log-off, asking and saving are separate calls. The prompt keeps the answer for
            // SaveTheme, which must not ask again, and both return 1 even when the answer was No.
            EXPECT_EQ(1, PromptSaveThemeForLogOff());
            EXPECT_EQ(1, SaveTheme());
            EXPECT_EQ(row.expectAsked, MessagesShown); // asked once for the pair
            // The log-off pair leaves the bars open, unlike SaveAndCloseTheme, so they are closed
            // here for the next round.
            CloseThemeWithoutSaving();
        } else {
            EXPECT_EQ(1, SaveAndCloseTheme());
            EXPECT_EQ(row.expectAsked, MessagesShown);
        }
        EXPECT_EQ(0, BarCount());
        if (row.expectSaved) {
            EXPECT_NE(themeBefore, ReadWholeFile(a));
            EXPECT_NE(std::string::npos, ReadWholeFile(a).find("LVVersion=200"));
        } else {
            // Both the theme file and the modified bar must be unchanged, since the rule covers
            // bar files as well.
            EXPECT_EQ(themeBefore, ReadWholeFile(a));
            EXPECT_EQ(barBefore, ReadWholeFile(m_folder.File("a.lvbar")));
        }
        if (row.autoSave == 2 && !row.logOff) {
            ASSERT_FALSE(ThemeStatusCalls.empty());
            EXPECT_EQ(0u, ThemeStatusCalls.back());
        }
    }
}

TEST_F(ThemeLifecycle, CancelKeepsTheThemeOpenAndAsksAgain)
{
    std::string a = MakeTheme(1);
    const std::string before = ReadWholeFile(a);
    ASSERT_EQ(1, LoadThemeFile(a.c_str(), 0));
    FindBar("a")->Modified = 1;
    MessageAnswer = IDCANCEL;
    // Cancel gives 0 and must leave all three bars open: a, b and the added desktop menu.
    EXPECT_EQ(0, SaveAndCloseTheme());
    EXPECT_EQ(3, BarCount());
    EXPECT_EQ(0, PromptSaveThemeForLogOff()); // refuses the log-off, and asks again next time
    // Unlike a "No", a cancel is not remembered, so the close and the log-off each asked once.
    EXPECT_EQ(2, MessagesShown);
    // Loading another theme first has to close the current one, so the same cancel stops the load
    // and A stays current.
    EXPECT_EQ(0, LoadThemeFile(m_folder.File("B.lvtheme").c_str(), 0));
    EXPECT_EQ(0, lstrcmpiA(a.c_str(), GetCurrentThemePath()));
    EXPECT_EQ(before, ReadWholeFile(a));
}

TEST_F(ThemeLifecycle, CancelledSaveDialogIsNotSuccess)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(m_owner);
    ASSERT_EQ(1, BarCount());
    // With no path the save has to ask for one, and the cancelled dialog must be passed on as 0.
    // The close that follows asks again, which makes two dialogs, and keeps the bar open.
    EXPECT_EQ(0, SaveThemeFile("", 0, 0));
    EXPECT_EQ(0, SaveAndCloseTheme());
    EXPECT_EQ(2, DialogsShown);
    EXPECT_EQ(1, BarCount());
    // Set before the last reference is dropped, so that the bar closes without being saved.
    bar->NoSave = 1;
    bar->Release();
}

TEST_F(ThemeLifecycle, SavesNeverWriteBarFilesOutsideTheirFolders)
{
    CTempFolder outside;
    std::string foreign = outside.Write("x.lvbar", "[Object]\r\nTitle=x\r\n");
    // The first bar is given by its full path in another temporary folder. AutoSaveOption=0 makes
    // the later close save without a question, so both ways of saving are tried.
    std::string theme = m_folder.Write("o.lvtheme", "[Theme Info]\r\nLVVersion=200\r\nAutoSaveOption=0\r\n[OpenBars]\r\nBar1=" +
                                                         foreign + "\r\nBar2=desktopmenu.lvbar\r\n");
    m_folder.Write("desktopmenu.lvbar", "[Object]\r\nTitle=Desktop Menu\r\n");
    ASSERT_EQ(1, LoadThemeFile(theme.c_str(), 0));
    CVarnelMenuObject* bar = FindBar("x");
    ASSERT_NE(nullptr, bar);
    // The bar has a change to write, so an untouched file proves that the save refused it and not
    // that there was nothing to do.
    bar->Modified = 1;
    ASSERT_EQ(1, SaveThemeFile(theme.c_str(), 0, 0));
    EXPECT_EQ("[Object]\r\nTitle=x\r\n", ReadWholeFile(foreign));
    EXPECT_EQ(1, SaveAndCloseTheme());
    EXPECT_EQ("[Object]\r\nTitle=x\r\n", ReadWholeFile(foreign));
}

// Closing releases each bar, but the extra reference keeps this one alive with its window.
// CloseTheme must still return instead of waiting for the last bar to vanish.
TEST_F(ThemeLifecycle, ClosingEndsWhenABarKeepsAReference)
{
    std::string a = MakeTheme(1);
    ASSERT_EQ(1, LoadThemeFile(a.c_str(), 0));
    CVarnelMenuObject* kept = FindBar("a");
    ASSERT_NE(nullptr, kept);
    kept->AddRef();
    EXPECT_EQ(1, CloseTheme());
    EXPECT_EQ(1, BarCount());
    EXPECT_EQ(kept, GetBarFromWindow(GetNextBarWindow(NULL)));
    // The test now holds the last reference, and releasing it finally removes the window.
    kept->NoSave = 1;
    kept->Release();
    EXPECT_EQ(0, BarCount());
}

// Style A has bars a and b, style B has b and c. The switch closes a, opens c and leaves b open,
// giving it the skin that B names.
TEST_F(ThemeLifecycle, StyleSwitchKeepsSharedBarsWithTheNewSkin)
{
    std::string a = MakeTheme(0);
    ASSERT_EQ(1, LoadThemeFile(a.c_str(), 0));
    CVarnelMenuObject* b = FindBar("b");
    ASSERT_NE(nullptr, b);
    MessagesShown = 0;
    std::string styleB = m_folder.File("B.lvtheme");
    ASSERT_EQ(1, ApplyThemeStyle(styleB.c_str()));
    // B also lists none.lvbar, which a plain load reports. A style switch passes over it without a
    // message.
    EXPECT_EQ(0, MessagesShown);
    // Compares pointers, so a bar closed and loaded again under the same title would normally fail
    // here.
    EXPECT_EQ(b, FindBar("b"));
    ASSERT_NE(nullptr, b->Skin);
    EXPECT_EQ(0, lstrcmpiA(SkinB().c_str(), b->Skin->Path));
    EXPECT_EQ(nullptr, FindBar("a"));
    EXPECT_NE(nullptr, FindBar("c"));
    // MakeTheme wrote no LastTabOrder, so finding it shows that bar a was saved before it was
    // closed.
    EXPECT_NE(std::string::npos, ReadWholeFile(m_folder.File("a.lvbar")).find("LastTabOrder"));
    EXPECT_EQ(0, lstrcmpiA(styleB.c_str(), GetCurrentThemePath()));
    EXPECT_EQ(0, ApplyThemeStyle(NULL));
}

TEST_F(ThemeLifecycle, PromptAsksOnlyForModifiedThemesAndOnce)
{
    std::string a = MakeTheme(1);
    ASSERT_EQ(1, LoadThemeFile(a.c_str(), 0));
    // Needed because the added desktop menu starts out modified, and one such bar is enough to
    // cause the question.
    for (HWND w = GetNextBarWindow(NULL); w; w = GetNextBarWindow(w))
        GetBarFromWindow(w)->Modified = 0;
    // With nothing to save the result is 1 and no question appears. A "No" below gives 0, whereas
    // PromptSaveThemeForLogOff returns 1 for the same answer because the log-off may go on.
    EXPECT_EQ(1, PromptSaveTheme());
    EXPECT_EQ(0, MessagesShown);
    ThemeModified = 1;
    MessageAnswer = IDNO;
    EXPECT_EQ(0, PromptSaveTheme());
    // The earlier "No" is remembered, so the result is the same and the count stays at one.
    EXPECT_EQ(0, PromptSaveTheme());
    EXPECT_EQ(1, MessagesShown);
}

TEST_F(ThemeLifecycle, RevertReloadsWithoutSavingAndACancelledSaveKeepsTheTheme)
{
    // Option 0 would save silently on an ordinary close, so the unchanged file shows that
    // reverting skips that save.
    std::string a = MakeTheme(0);
    const std::string before = ReadWholeFile(a);
    ASSERT_EQ(1, LoadThemeFile(a.c_str(), 0));
    CVarnelMenuObject* old = FindBar("a");
    old->Modified = 1;
    ThemeModified = 1;
    ASSERT_EQ(1, RevertCurrentTheme());
    EXPECT_EQ(before, ReadWholeFile(a));
    EXPECT_NE(nullptr, FindBar("a"));
    // The title is looked up again instead of using the old pointer, because reverting closes the
    // bars and loads new ones.
    EXPECT_EQ(0, FindBar("a")->Modified);

    ResetThemeState(); // no current theme: saving asks for a name, and the dialog is cancelled
    // Counted after the reset, so a lower number later could only come from the reload closing
    // bars despite the cancelled save.
    const int bars = BarCount();
    EXPECT_EQ(0, SaveAndReloadCurrentTheme());
    EXPECT_EQ(bars, BarCount());
}
