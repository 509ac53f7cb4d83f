/*
 * Checks the process-wide state that other parts of the program read: layer flags, folders and
 * theme paths, closing and full-screen flags, the recently activated window, and a few text and
 * window helpers. Because that state outlives a test, tests put it into a known condition first
 * and many restore it at the end. Real but plain windows stand in for bars and editors, with
 * window properties marking what they represent, and a replaceable clock makes time-based rules
 * repeatable. Theme tests redirect the recent list to a scratch registry key before setting a
 * theme, since each non-empty theme path is recorded there.
 */
#include <gtest/gtest.h>

#include "bar/bar_layers.h"
#include "bar/bar_list.h"
#include "state/global_state.h"
#include "support/registry_mru.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

#include <cstring>
#include <string>

namespace {

// Registers its class on every construction. Later registrations fail because the class already
// exists, which does no harm, as creating the window needs only the name. The destructor destroys
// the window, so its handle becomes invalid at the end of the scope.
struct CPlainWindow {
    HWND window;
    CPlainWindow(DWORD style, int x, int y, int cx, int cy)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "LunavexStateTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "state test", style, x, y, cx, cy, NULL, NULL, wc.hInstance, NULL);
    }
    ~CPlainWindow() { DestroyWindow(window); }
};

void ClearLayers()
{
    memset(LayerHiddenFlags, 0, sizeof(LayerHiddenFlags));
    memset(LayerVolatileFlags, 0, sizeof(LayerVolatileFlags));
}

DWORD g_fakeNow = 0;
// Stands in for the system clock, so a test moves time by assigning g_fakeNow.
DWORD FakeNow() { return g_fakeNow; }

} // namespace

TEST(Layers, TogglesAndRange)
{
    ClearLayers();
    struct Row { int layer; int want; };
    // Layers 0 to 9 exist. The toggles return the new state, 1 after the first call, while an
    // index outside the range gives 0 everywhere.
    const Row rows[] = {{0, 1}, {9, 1}, {10, 0}, {-1, 0}, {100, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.want, ToggleLayerHidden(r.layer)) << r.layer;
        EXPECT_EQ(r.want, ToggleLayerVolatile(r.layer)) << r.layer;
        EXPECT_EQ(r.want, IsLayerVolatile(r.layer)) << r.layer;
        // Needs both flags, so it can be checked only after the two toggles above.
        EXPECT_EQ(r.want, IsVolatileLayerHidden(r.layer)) << r.layer;
    }
    EXPECT_EQ(0, ToggleLayerHidden(9));
    EXPECT_EQ(0, IsVolatileLayerHidden(9));
    EXPECT_EQ(1, IsLayerVolatile(9));
    ClearLayers();
}

TEST(Layers, HideVolatileLayersSparesBarsAndEditors)
{
    ClearLayers();
    LayerVolatileFlags[3] = 1;
    CPlainWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    SetForegroundWindow(window.window);
    // The property checks below depend on this window being in the foreground, so the test stops
    // here if Windows refused the switch.
    ASSERT_EQ(window.window, GetForegroundWindow());

    // The value 1 is only a marker and no real object, so this path must test for the property
    // without following it as a pointer.
    SetPropA(window.window, "lpMenuObject", (HANDLE)1);
    EXPECT_EQ(0, HideVolatileLayers(1));
    EXPECT_EQ(0, LayerHiddenFlags[3]);
    RemovePropA(window.window, "lpMenuObject");
    SetPropA(window.window, "LVConfigDialog", (HANDLE)1);
    EXPECT_EQ(0, HideVolatileLayers(1));
    RemovePropA(window.window, "LVConfigDialog");

    EXPECT_EQ(1, HideVolatileLayers(0));
    EXPECT_EQ(1, LayerHiddenFlags[3]);
    // Layer 4 was not marked volatile and must stay visible.
    EXPECT_EQ(0, LayerHiddenFlags[4]);
    ClearLayers();
    EXPECT_EQ(1, HideVolatileLayers(0)); // nothing volatile: nothing to hide
}

TEST(GlobalState, FoldersAndVersion)
{
    InitAppFolders("C:\\Prog");
    EXPECT_STREQ("C:\\Prog\\", GetAppFolder());
    EXPECT_STREQ("C:\\Prog\\", AppFolderForBars);
    EXPECT_STREQ("C:\\Prog\\Lunavex.ini", LegacyIniPath);
    EXPECT_STREQ("C:\\Prog\\Velmora.ini", StartupThemePath);
    EXPECT_EQ(200, GetProgramVersion());

    lvtest::CScratchKey key;
    SetRecentThemesKeyPath(key.SubKey().c_str());
    SetCurrentThemePath("C:\\Themes\\Blue\\Blue.lvtheme");
    // The three getters share a signature, so one loop can check both their results and their
    // refusal of a null buffer.
    struct Row { int (*get)(char*, size_t); const char* want; };
    const Row rows[] = {
        {GetBarsFolder, "C:\\Themes\\Blue\\QVBars\\"},
        {GetBarIconsFolder, "C:\\Themes\\Blue\\QVBars\\Icons\\"},
        {GetBarBitmapsFolder, "C:\\Themes\\Blue\\QVBars\\Bitmaps\\"},
    };
    for (const Row& r : rows) {
        char out[MAX_PATH];
        EXPECT_EQ(1, r.get(out, sizeof(out)));
        EXPECT_STREQ(r.want, out);
        EXPECT_EQ(0, r.get(nullptr, 0));
    }
    char small[8];
    EXPECT_EQ(1, GetBarsFolder(small));
    // The size is taken from the array: seven characters and the NUL fill the eight bytes. A
    // shortened path still returns 1.
    EXPECT_STREQ("C:\\Them", small);

    lvtest::CTempFolder temp;
    InitAppFolders(temp.Path().c_str());
    char plugins[MAX_PATH];
    EXPECT_EQ(1, GetPluginFolder(plugins));
    EXPECT_EQ(temp.Path() + "\\NVPlugins\\", std::string(plugins));
    // The test never creates this folder itself, so asking for the path must have made it.
    EXPECT_TRUE(lvtest::FileExists(temp.Path() + "\\NVPlugins"));
    InitAppFolders();
    SetCurrentThemePath("");
    SetRecentThemesKeyPath(nullptr);
}

TEST(GlobalState, CurrentThemeFeedsTheRecentList)
{
    lvtest::CScratchKey key;
    SetRecentThemesKeyPath(key.SubKey().c_str());
    SetCurrentThemePath("");
    ClearRecentThemes();
    SetCurrentThemePath("C:\\T\\A.lvtheme");
    SetCurrentThemePath("C:\\T\\B.lvtheme");
    EXPECT_STREQ("C:\\T\\B.lvtheme", GetCurrentThemePath());
    EXPECT_STREQ("C:\\T\\", GetCurrentThemeFolder());
    SetCurrentThemePath("");
    EXPECT_STREQ("", GetCurrentThemePath());
    EXPECT_STREQ("", GetCurrentThemeFolder());
    {
        CRegistryMRUList recent(key.SubKey().c_str(), RECENT_THEMES_MAX, RecentThemesValuePrefix);
        // Two entries for three calls: clearing the theme with an empty path adds nothing. The
        // newest entry comes first, so B is at index 0.
        ASSERT_EQ(2, recent.GetCount());
        char text[MAX_PATH];
        recent.GetEntry(0, text);
        EXPECT_STREQ("C:\\T\\B.lvtheme", text);
        recent.GetEntry(1, text);
        EXPECT_STREQ("C:\\T\\A.lvtheme", text);
    }
    // Without a backslash there is no folder part, and the result must be empty, not the file
    // name.
    SetCurrentThemePath("NoFolder.lvtheme");
    EXPECT_STREQ("", GetCurrentThemeFolder());
    // Source and destination are the same memory here, so the setter must not clear its buffer
    // before it has read the argument.
    SetCurrentThemePath(GetCurrentThemePath()); // its own buffer as the argument
    EXPECT_STREQ("NoFolder.lvtheme", GetCurrentThemePath());
    ClearRecentThemes();
    {
        CRegistryMRUList recent(key.SubKey().c_str(), RECENT_THEMES_MAX, RecentThemesValuePrefix);
        EXPECT_EQ(0, recent.GetCount());
    }
    SetCurrentThemePath("");
    SetRecentThemesKeyPath(nullptr);
    EXPECT_STREQ("Software\\Norvanta\\Lunavex\\Recent\\", GetRecentThemesKeyPath());
}

TEST(GlobalState, ClosingFlagsAndEditorBusy)
{
    SetAppClosing(0);
    ThemeClosing = 0;
    EXPECT_EQ(0, IsThemeClosing());
    SetAppClosing(1);
    EXPECT_EQ(1, IsThemeClosing());
    SetAppClosing(0);
    ThemeClosing = 1;
    EXPECT_EQ(1, IsThemeClosing());
    ThemeClosing = 0;

    CPlainWindow editor(WS_OVERLAPPEDWINDOW, 0, 0, 50, 50);
    ThemeEditorWindow = editor.window;
    EXPECT_EQ(0, IsThemeEditorBusy());
    // Busy means that the editor window exists but is disabled, the state an owner window is in
    // while a modal dialog is open.
    EnableWindow(editor.window, FALSE);
    EXPECT_EQ(1, IsThemeEditorBusy());
    ThemeEditorWindow = NULL;
    EXPECT_EQ(0, IsThemeEditorBusy());
}

TEST(GlobalState, FullScreenDetection)
{
    int cx = GetSystemMetrics(SM_CXSCREEN);
    int cy = GetSystemMetrics(SM_CYSCREEN);
    struct Row { DWORD style; int cx; int cy; int want; };
    // Full screen requires covering the whole screen, so one pixel short in either direction
    // fails. A window with a complete caption fails too; WS_CAPTION is two bits, and WS_BORDER
    // alone is only one of them.
    const Row rows[] = {
        {WS_POPUP, cx, cy, 1},
        {WS_POPUP, cx - 1, cy, 0},
        {WS_POPUP, cx, cy - 1, 0},
        {WS_OVERLAPPEDWINDOW, cx, cy, 0},
        {WS_POPUP | WS_BORDER, cx + 10, cy + 10, 1}, // one caption bit is missing
    };
    for (const Row& r : rows) {
        CPlainWindow window(r.style, 0, 0, r.cx, r.cy);
        ASSERT_NE(nullptr, window.window);
        CheckFullScreenWindow(window.window);
        EXPECT_EQ(r.want, IsFullScreenAppActive()) << r.cx << "x" << r.cy;
    }
    CheckFullScreenWindow(NULL);
}

TEST(GlobalState, RecentlyActivatedWindowExpires)
{
    SetActivationClock(FakeNow);
    CPlainWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    SetForegroundWindow(window.window);
    g_fakeNow = 1000;
    EXPECT_EQ(1, HasActivationDelayElapsed());
    SetRecentlyActivatedWindow(window.window);
    // 799 ms after the activation at 1000 the window is still remembered; at 1900, after 900 ms,
    // it is not.
    g_fakeNow = 1799;
    EXPECT_EQ(window.window, GetRecentlyActivatedWindow());
    EXPECT_EQ(0, HasActivationDelayElapsed());
    g_fakeNow = 1900;
    EXPECT_EQ(nullptr, GetRecentlyActivatedWindow());
    // Turns the clock back to the moment of activation. Had that time been kept, no time would
    // have passed and the result would be 0.
    g_fakeNow = 1000;
    EXPECT_EQ(1, HasActivationDelayElapsed()); // the time was forgotten

    {
        CPlainWindow gone(WS_OVERLAPPEDWINDOW, 0, 0, 10, 10);
        SetRecentlyActivatedWindow(gone.window);
    }
    // The clock has not moved since the window was set, so the null result comes from the
    // destroyed window and not from expiry.
    EXPECT_EQ(nullptr, GetRecentlyActivatedWindow());
    EXPECT_EQ(1, HasActivationDelayElapsed());
    SetActivationClock(nullptr);
}

TEST(GlobalState, UniqueIdsCountUp)
{
    int first = NextUniqueId();
    // Only a lower bound is checked, because other code in the process may have drawn ids already.
    EXPECT_GE(first, 82);
    EXPECT_EQ(first + 1, NextUniqueId());
}

TEST(GlobalState, UserNameToken)
{
    struct Row { const char* name; const char* source; size_t size; int found; const char* want; };
    // The token is matched by case, and an inserted name is not searched again, so a name
    // containing the token cannot loop. With size 16 there is room for 15 characters: the twelve
    // of LongUserName and then Lon.
    const Row rows[] = {
        {"Ann", "%username%'s menu", 64, 1, "Ann's menu"},
        {"Ann", "%username% and %username%", 64, 1, "Ann and Ann"},
        {"Ann", "no token", 64, 0, "no token"},
        {"Ann", "%USERNAME%", 64, 0, "%USERNAME%"},
        {"%username%", "<%username%>", 64, 1, "<%username%>"},       // a name holding the token ends
        {"%username%%username%", "%username%", 64, 1, "%username%%username%"},
        {"LongUserName", "%username%%username%%username%", 16, 1, "LongUserNameLon"},
        {"", "[%username%]", 64, 1, "[]"},
    };
    for (const Row& r : rows) {
        SetUserNameForToken(r.name);
        char out[64];
        memset(out, 'Z', sizeof(out));
        EXPECT_EQ(r.found, ExpandUserNameToken(r.source, out, r.size)) << r.source;
        EXPECT_STREQ(r.want, out) << r.source;
        if (r.size < sizeof(out)) {
            // The byte just past the allowed size must still hold its filler, which shows that the
            // expansion respects the limit and not the real array length.
            EXPECT_EQ('Z', out[r.size]);
        }
    }
    SetUserNameForToken("Bob");
    char same[64] = "hi %username%";
    // The same buffer is source and destination, so the expansion must not overwrite text that it
    // has yet to read.
    EXPECT_EQ(1, ExpandUserNameToken(same, same, sizeof(same)));
    EXPECT_STREQ("hi Bob", same);
    EXPECT_EQ(0, ExpandUserNameToken(nullptr, same, sizeof(same)));
    // A null name turns replacement off, so even a text with the token reports 0. An empty name is
    // different: it replaces the token with nothing.
    SetUserNameForToken(nullptr);
    char off[64];
    EXPECT_EQ(0, ExpandUserNameToken("%username%", off, sizeof(off)));

    InitUserName(); // the environment under test defines the variable: replacement stays off
    char expanded[64];
    // An undefined variable is left in the text unchanged, so a result that differs from the token
    // shows that the variable is defined.
    if (ExpandEnvironmentStringsA("%username%", expanded, sizeof(expanded)) && strcmp(expanded, "%username%") != 0) {
        EXPECT_EQ(0, ExpandUserNameToken("%username%", off, sizeof(off)));
    }
}

TEST(GlobalState, AppendSecondNul)
{
    char text[8] = "abc";
    // The initializer zeroed the rest of the array, so filler goes in after the first NUL;
    // otherwise the second one would be there already.
    memset(text + 4, 'Z', 4);
    EXPECT_EQ(text, AppendSecondNul(text, sizeof(text)));
    EXPECT_EQ('\0', text[3]);
    EXPECT_EQ('\0', text[4]);
    char full[4] = {'a', 'b', 'c', '\0'};
    // No room is left for another NUL, so the last character is given up: abc becomes ab followed
    // by two NULs.
    AppendSecondNul(full, sizeof(full));
    EXPECT_STREQ("ab", full);
    EXPECT_EQ('\0', full[3]);
    EXPECT_EQ(nullptr, AppendSecondNul(nullptr, 4));
}

#include "bar/menu_object.h"

TEST(GlobalState, FindBarByTitle)
{
    CPlainWindow window(WS_OVERLAPPEDWINDOW, 0, 0, 50, 50);
    CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
    SafeCopy(bar->Title, sizeof(bar->Title), "Desktop Menu");
    SetPropA(window.window, "lpMenuObject", bar);
    // The callback returns 0 to stop the enumeration at a match and 1 to go on. Titles match
    // without regard to case, and a null title matches nothing.
    struct Row { const char* title; int internal; int want; };
    const Row rows[] = {
        {"desktop menu", 0, 0},  // found: the walk stops
        {"Desktop Menu", 0, 0},
        {"Other", 0, 1},
        {nullptr, 0, 1},
        {"Desktop Menu", 1, 1},  // the desktop handler bar is passed over
    };
    for (const Row& r : rows) {
        bar->IsInternalBar = r.internal;
        EXPECT_EQ(r.want, FindBarByTitleProc(window.window, (LPARAM)r.title)) << (r.title ? r.title : "null");
    }
    // Removed before the bar is deleted, so the window never holds a pointer to freed memory. A
    // window without the property is simply passed over.
    RemovePropA(window.window, "lpMenuObject");
    EXPECT_EQ(1, FindBarByTitleProc(window.window, (LPARAM) "Desktop Menu"));
    delete bar; // a bar without a file or window writes nothing
}
