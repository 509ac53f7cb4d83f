// The theme browser's rows, the styles of the loaded theme, and which theme folders may go.
#include "themes/theme_browser.h"

#include "state/global_state.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"
#include "themes/theme_styles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lvtest::CTempFolder;

namespace {

// Builds the smallest theme file these tests need. Notes go in as raw bytes, so a caller can pass
// the \xAF\xAF pair that is expected to come back as a line break.
std::string Theme(const char* name, const char* notes = "")
{
    return std::string("[Theme Info]\r\nName=") + name + "\r\nLVVersion=200\r\nNotes=" + notes + "\r\n";
}

// A program folder of its own, with the current theme set, restored at the end.
class ThemeBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are process-wide globals, so they are saved before InitAppFolders and
        // SetCurrentTheme overwrite them.
        SafeCopy(m_savedApp, AppFolder);
        SafeCopy(m_savedPath, CurrentThemePath);
        SafeCopy(m_savedFolder, CurrentThemeFolder);
        InitAppFolders(m_root.Path().c_str());
        CreateDirectoryA(m_root.File("Blue").c_str(), NULL);
        CreateDirectoryA(m_root.File("Parcelle").c_str(), NULL);
        CreateDirectoryA(m_root.File("Plain").c_str(), NULL);
        m_root.Write("Blue\\dark.lvtheme", Theme("Blue Dark"));
        m_root.Write("Blue\\classic.lvtheme", Theme("*Blue Classic"));
        // The literal is split because a hex escape takes every hex digit that follows: joined up,
        // the 'a' of "and" would become part of \xAF.
        m_root.Write("Blue\\light.lvtheme", Theme("Blue Light", "Bright\xAF\xAF" "and clear"));
        m_root.Write("Parcelle\\hidden.lvtheme", Theme("Hidden"));
        // With no Name line, this theme has to be listed by its relative path.
        m_root.Write("Plain\\nameless.lvtheme", "[Theme Info]\r\nLVVersion=200\r\n");
        m_root.Write("Alpha.lvtheme", Theme("Alpha"));
        m_root.Write("Zulu.lvtheme", Theme("Zulu"));
        SetCurrentTheme("Blue\\light.lvtheme");
        // The real hooks are kept before the fakes replace them, so that TearDown can put them
        // back.
        m_seams = g_ThemeBrowserSeams;
        // The fake hooks capture nothing, so what they record, and the answer they give, must sit
        // in static members. No message box, recycling or web page reaches the desktop during a
        // test.
        g_ThemeBrowserSeams.ShowMessage = [](HWND, const char* text, const char* caption, UINT) {
            Messages.push_back(std::string(caption) + ": " + text);
            return Answer;
        };
        g_ThemeBrowserSeams.RecycleFolder = [](const char* folder) {
            Recycled.push_back(folder);
            return 1;
        };
        g_ThemeBrowserSeams.OpenWebPage = [](const char* address) { Opened.push_back(address); };
        // Static lists outlive a single test and have to start empty. Answer isn't reset here, so
        // a test that depends on the reply sets it first.
        Messages.clear();
        Recycled.clear();
        Opened.clear();
    }
    void TearDown() override
    {
        // A failed ASSERT can leave the browser open. It is closed first, while the fake hooks,
        // the pages and the test's folders are still in place.
        if (GetThemeBrowserWindow())
            SendMessageA(GetThemeBrowserWindow(), WM_COMMAND, IDCANCEL, 0);
        FreeThemeBrowser();
        FreeThemeStyles();
        g_ThemeBrowserSeams = m_seams;
        InitAppFolders(m_savedApp);
        SafeCopy(CurrentThemePath, m_savedPath);
        SafeCopy(CurrentThemeFolder, m_savedFolder);
    }
    void SetCurrentTheme(const char* relative)
    {
        SafeCopy(CurrentThemePath, m_root.File(relative).c_str());
        std::string folder = m_root.File(relative);
        // The + 1 keeps the trailing backslash: "Blue\light.lvtheme" gives a folder ending in
        // "Blue\", to which the bar test directly appends "Bars\".
        SafeCopy(CurrentThemeFolder, folder.substr(0, folder.rfind('\\') + 1).c_str());
    }
    static std::vector<std::string> Messages, Recycled, Opened;
    static int Answer;
    CTempFolder m_root;
    ThemeBrowserSeams m_seams;
    char m_savedApp[MAX_PATH], m_savedPath[MAX_PATH], m_savedFolder[MAX_PATH];
};
std::vector<std::string> ThemeBrowserTest::Messages, ThemeBrowserTest::Recycled, ThemeBrowserTest::Opened;
int ThemeBrowserTest::Answer = IDNO;

std::string SeenCaption;

void CALLBACK PickFirstBarAndLoad(HWND, UINT, UINT_PTR id, DWORD)
{
    // Until the browser window exists the timer is left running, so the next tick tries again.
    HWND window = GetThemeBrowserWindow();
    if (!window)
        return;
    // Stopped before IDOK is sent, so a later tick can't press Load a second time.
    KillTimer(NULL, id);
    char text[100];
    GetWindowTextA(window, text, sizeof(text));
    // The caption is copied now because the window is gone by the time the modal call returns to
    // the test.
    SeenCaption = text;
    // LB_SETCURSEL changes the selection without sending LBN_SELCHANGE, so Load has to work from
    // the list's own selection.
    SendDlgItemMessageA(window, 1505, LB_SETCURSEL, 0, 0);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST(ThemeBrowserNames, StyleNameIsWhatFollowsTheLabel)
{
    // The label is dropped only from the front, ignoring case and the spaces after it: "blue
    // Dark" gives "Dark", while "Dark Blue" stays whole. A name equal to its label leaves an empty
    // style.
    struct Case {
        const char* display;
        const char* label;
        const char* want;
    } cases[] = {
        {"Blue Dark", "Blue", "Dark"},     {"blue   Dark", "Blue", "Dark"}, {"Dark Blue", "Blue", "Dark Blue"},
        {"Blue", "Blue", ""},              {"Anything", "", "Anything"},   {"", "Blue", ""},
    };
    for (const Case& c : cases) {
        char out[BROWSER_NAME_SIZE];
        GetStyleName(out, sizeof(out), c.display, c.label);
        EXPECT_STREQ(c.want, out) << c.display << " / " << c.label;
    }
    ThemeStyleRecord a = {}, b = {};
    // In plain character order '*' comes before 'z'. The comparison must put the starred name
    // last, whichever way round the two are passed.
    SafeCopy(a.DisplayName, "*First");
    SafeCopy(b.DisplayName, "zed");
    EXPECT_GT(CompareThemeStyles(&a, &b), 0);
    EXPECT_LT(CompareThemeStyles(&b, &a), 0);
}

TEST_F(ThemeBrowserTest, ThemePageHasAFolderRowWithSortedStylesAndOneRowPerRootTheme)
{
    // The page starts zeroed, and the scan alone promises no order: the indexes below are valid
    // only after SortBrowserPage.
    BrowserPage page = {};
    ScanThemeFolder(&page, BROWSER_THEME_PAGE, GetAppFolder(), "");
    SortBrowserPage(&page);
    ASSERT_EQ(4, page.Count); // Parcelle is passed over
    std::vector<std::string> keys;
    // A row with several styles is known by its folder label, a row with one style by that style's
    // name. Hence "Blue" for three files, but the relative path for the nameless theme in Plain.
    for (int i = 0; i < page.Count; ++i)
        keys.push_back(page.Entries[i]->StyleCount > 1 ? page.Entries[i]->Label : page.Entries[i]->Styles[0].DisplayName);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Blue", "Plain\\nameless.lvtheme", "Zulu"}), keys);
    BrowserEntry* blue = page.Entries[1];
    ASSERT_EQ(3, blue->StyleCount);
    EXPECT_STREQ("Blue Dark", blue->Styles[0].DisplayName);
    EXPECT_STREQ("Blue Light", blue->Styles[1].DisplayName);
    // By letters alone "Blue Classic" would come first; the star moves it behind Dark and Light.
    EXPECT_STREQ("*Blue Classic", blue->Styles[2].DisplayName);
    EXPECT_EQ(1, blue->SelectedStyle); // the loaded one
    EXPECT_EQ(1, blue->Styles[1].Current);
    EXPECT_STREQ("Bright\r\nand clear", blue->Styles[1].Notes);
    // No preview file: none, and "Preview unavailable" is drawn.
    EXPECT_EQ(nullptr, GetStylePreview(&blue->Styles[0]));
    FreeBrowserPage(&page);
    EXPECT_EQ(0, page.Count);
}

TEST_F(ThemeBrowserTest, OnlySoundPreviewsAreLoaded)
{
    // The data begins with the BM signature but no valid header follows, so a check of the first
    // two bytes alone would accept it.
    m_root.Write("Alpha_ss.bmp", "BM not really a bitmap");
    BrowserPage page = {};
    ScanThemeFolder(&page, BROWSER_THEME_PAGE, GetAppFolder(), "");
    SortBrowserPage(&page);
    ASSERT_STREQ("Alpha", page.Entries[0]->Styles[0].DisplayName);
    EXPECT_EQ(nullptr, GetStylePreview(&page.Entries[0]->Styles[0]));
    FreeBrowserPage(&page);
}

TEST_F(ThemeBrowserTest, BarPageListsTheBarFilesOfTheTheme)
{
    CreateDirectoryA(m_root.File("Blue\\Bars").c_str(), NULL);
    m_root.Write("Blue\\Bars\\Menu.lvbar", "[Object]\r\nTitle=Menu\r\nComments=One\xAF\xAFTwo\r\n");
    m_root.Write("Blue\\Bars\\notes.txt", "x");
    BrowserPage page = {};
    // GetCurrentThemeFolder already ends in a backslash, so "Bars\" can be appended as it is.
    ScanThemeFolder(&page, BROWSER_BAR_PAGE, (std::string(GetCurrentThemeFolder()) + "Bars\\").c_str(), "");
    ASSERT_EQ(1, page.Count);
    // Bars are listed by file name, not by their Title line, and notes.txt gets no row.
    EXPECT_STREQ("Menu.lvbar", page.Entries[0]->Styles[0].DisplayName);
    EXPECT_STREQ("One\r\nTwo", page.Entries[0]->Styles[0].Notes);
    FreeBrowserPage(&page);
}

TEST_F(ThemeBrowserTest, DeleteRefusesFoldersThatHoldTheProgramOrOtherThemes)
{
    // Outer holds a theme of its own and another one below it. Deleting Outer would take Inner
    // along, so Outer must be refused while Inner alone may go.
    CreateDirectoryA(m_root.File("Outer").c_str(), NULL);
    CreateDirectoryA(m_root.File("Outer\\Inner").c_str(), NULL);
    m_root.Write("Outer\\outer.lvtheme", Theme("Outer"));
    m_root.Write("Outer\\Inner\\inner.lvtheme", Theme("Inner"));
    BrowserPage page = {};
    ScanThemeFolder(&page, BROWSER_THEME_PAGE, GetAppFolder(), "");
    // The page isn't sorted here, so rows are looked up by first style name or by label; -1 means
    // that no row matches.
    auto indexOf = [&](const char* label) {
        for (int i = 0; i < page.Count; ++i)
            if (!strcmp(page.Entries[i]->Styles[0].DisplayName, label) || !strcmp(page.Entries[i]->Label, label))
                return i;
        return -1;
    };
    struct Case {
        std::string folder;
        int entry;
        int allowed;
        // strstr finds an empty string in any text, so the allowed rows put no demand on the
        // reason.
        const char* reasonHas;
    } cases[] = {
        {m_root.File("Plain"), indexOf("Plain"), 1, ""},
        {m_root.File("Outer\\Inner"), indexOf("Inner"), 1, ""},
        {m_root.File("Outer"), indexOf("Outer"), 0, "other themes"},
        {m_root.File("Blue"), indexOf("Blue"), 0, "currently using it"},
        {m_root.Path(), indexOf("Alpha"), 0, "currently using"},
        {m_root.Path() + "\\..", -1, 0, "currently using"},
        {"C:\\windows", -1, 0, "not a theme folder"},
    };
    for (const Case& c : cases) {
        char reason[512];
        // The path is judged as well as the row: the parent of the program folder, written with
        // "..", and C:\windows are both refused with entry -1.
        EXPECT_EQ(c.allowed, CanDeleteThemeFolder(c.folder.c_str(), &page, c.entry, reason, sizeof(reason))) << c.folder;
        EXPECT_NE(nullptr, strstr(reason, c.reasonHas)) << c.folder << ": " << reason;
    }
    FreeBrowserPage(&page);
}

TEST_F(ThemeBrowserTest, BrowserWindowListsRowsChoosesStylesAndDeletesAfterTheQuestion)
{
    // With NULL for the buffer the browser is modeless: the call returns at once and the test
    // drives the live window by messages.
    ShowThemeBrowser(BROWSER_THEME_PAGE, NULL);
    HWND window = GetThemeBrowserWindow();
    ASSERT_NE(nullptr, window);
    char caption[100];
    GetWindowTextA(window, caption, sizeof(caption));
    EXPECT_STREQ("Lunavex - Theme Browser", caption);
    HWND list = GetDlgItem(window, 1502);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(5, SendMessageA(list, LB_GETCOUNT, 0, 0)); // four themes and the web row

    // The Blue row offers its three styles, opened on the loaded one.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // LB_SETCURSEL doesn't notify the parent, so the test sends the LBN_SELCHANGE a click would
    // have caused; that is what refills the style chooser.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(1502, LBN_SELCHANGE), (LPARAM)list);
    HWND chooser = GetDlgItem(window, 1264);
    EXPECT_TRUE(IsWindowEnabled(chooser));
    ASSERT_EQ(3, SendMessageA(chooser, CB_GETCOUNT, 0, 0));
    char name[64];
    SendMessageA(chooser, CB_GETLBTEXT, 2, (LPARAM)name);
    EXPECT_STREQ("*Blue Classic", name);
    // Index 1 is "Blue Light", the theme SetUp made current, in the order Dark, Light, Classic.
    EXPECT_EQ(1, SendMessageA(chooser, CB_GETCURSEL, 0, 0));
    // A single-style row has no chooser.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(1502, LBN_SELCHANGE), (LPARAM)list);
    EXPECT_FALSE(IsWindowEnabled(chooser));

    // Delete asks first: No keeps it, Yes recycles that folder only.
    SendMessageA(list, LB_SETCURSEL, 3, 0); // Zulu, lying in the program folder itself
    // Command 5 is Delete. Zulu's folder is the program folder, so the only message is the
    // refusal: no question is asked.
    SendMessageA(window, WM_COMMAND, 5, 0);
    ASSERT_EQ(1u, Messages.size());
    EXPECT_NE(std::string::npos, Messages[0].find("Lunavex - Cannot Delete Theme"));
    Messages.clear();
    // No LBN_SELCHANGE follows this time, so Delete must read the selected row from the list when
    // it runs.
    SendMessageA(list, LB_SETCURSEL, 2, 0); // Plain
    Answer = IDNO;
    SendMessageA(window, WM_COMMAND, 5, 0);
    ASSERT_EQ(1u, Messages.size());
    EXPECT_NE(std::string::npos, Messages[0].find("Lunavex - Confirm Delete Theme"));
    EXPECT_TRUE(Recycled.empty());
    Answer = IDYES;
    SendMessageA(window, WM_COMMAND, 5, 0);
    ASSERT_EQ(1u, Recycled.size());
    // Windows paths ignore case, so the comparison does too.
    EXPECT_EQ(0, _stricmp(m_root.File("Plain").c_str(), Recycled[0].c_str()));

    // The web row opens our address and nothing else.
    int rows = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    // The web row is always last. The count is read afresh because the delete above may have
    // changed the number of rows.
    SendMessageA(list, LB_SETCURSEL, rows - 1, 0);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(1u, Opened.size());
    EXPECT_STREQ(THEME_WEB_ADDRESS, Opened[0].c_str());
    EXPECT_EQ(window, GetThemeBrowserWindow()); // a modeless browser stays open

    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    // SendMessageA returns only after the command is handled, so the window must already be
    // destroyed and its stored handle cleared.
    EXPECT_EQ(nullptr, GetThemeBrowserWindow());
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ThemeBrowserTest, ModalBarBrowserHandsTheChosenPathBack)
{
    CreateDirectoryA(m_root.File("Blue\\Bars").c_str(), NULL);
    m_root.Write("Blue\\Bars\\Menu.lvbar", "[Object]\r\nTitle=Menu\r\n");
    // The buffer works both ways: it brings in the caption and, after Load, holds the full path of
    // the chosen bar.
    static char buffer[THEME_BROWSER_CAPTION_SIZE];
    SafeCopy(buffer, "Choose a bar");
    // The modal loop runs the thread's timers: the timer picks the first row and presses Load.
    SetTimer(NULL, 0, 50, PickFirstBarAndLoad);
    // Doesn't return until the browser closes, which is why the timer had to be set beforehand.
    ShowThemeBrowser(BROWSER_BAR_PAGE, buffer);
    EXPECT_EQ("Choose a bar", SeenCaption);
    EXPECT_EQ(0, _stricmp(m_root.File("Blue\\Bars\\Menu.lvbar").c_str(), buffer));
    EXPECT_EQ(nullptr, GetThemeBrowserWindow());
}

TEST_F(ThemeBrowserTest, StylesOfTheLoadedThemeAndWhetherThereAreAny)
{
    // SetUp loaded a theme from Blue, which holds three theme files. Plain has just one, and the
    // readme added below must not count as a second.
    EXPECT_EQ(1, ThemeHasStyles());
    SetCurrentTheme("Plain\\nameless.lvtheme");
    m_root.Write("Plain\\readme.txt", "x");
    EXPECT_EQ(0, ThemeHasStyles());
    SetCurrentTheme("Blue\\light.lvtheme");
    // The style list is built by this scan for whichever theme is current, so it has to follow
    // SetCurrentTheme.
    ScanCurrentThemeStyles();
    BrowserEntry* styles = GetThemeStyles();
    ASSERT_NE(nullptr, styles);
    ASSERT_EQ(3, styles->StyleCount);
    EXPECT_STREQ("Blue Light", styles->Styles[styles->SelectedStyle].DisplayName);
    EXPECT_STREQ("*Blue Classic", styles->Styles[2].DisplayName);

    ShowThemeStyles();
    HWND window = GetThemeStylesWindow();
    ASSERT_NE(nullptr, window);
    HWND combo = GetDlgItem(window, 1264);
    EXPECT_EQ(3, SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // The styles window opens on the loaded theme too, again index 1 of 3.
    EXPECT_EQ(1, SendMessageA(combo, CB_GETCURSEL, 0, 0));
    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(nullptr, GetThemeStylesWindow());
}
