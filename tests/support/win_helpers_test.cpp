/*
 * Tests the general Windows helpers: version classes, ampersand escaping, global atoms, ini
 * numbers, registry keys, icons, window queries and file dialogs. Pure functions are run through
 * tables, while the others act on real system objects and are compared with what the system
 * reports. CTestWindow supplies a window with known icons for the window tests. The dialog test
 * has a timer callback look at the open dialog and cancel it, because the call that shows it does
 * not return before. Settings that reach beyond the test, such as the foreground lock timeout, are
 * written back.
 */
#include <gtest/gtest.h>

#include "support/safe_string.h"
#include "support/text_helpers.h"
#include "support/win_helpers.h"
#include "test_support/test_env.h"

#include <cstring>
#include <string>

TEST(OSVersion, ClassTable)
{
    struct Row { DWORD platform; DWORD major; DWORD minor; int want; };
    // The platform is decided before the version, since 4.0 gives 0 on one and 2 on the other. On
    // the NT platform 5.0 alone is class 3, and later versions are all class 4, so 6.0 must not be
    // taken for 5.0 because of its minor number.
    const Row rows[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0},  // 95
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1}, // 98
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 1}, // Me
        {VER_PLATFORM_WIN32s, 3, 10, 0},
        {VER_PLATFORM_WIN32_NT, 3, 51, 2},
        {VER_PLATFORM_WIN32_NT, 4, 0, 2},
        {VER_PLATFORM_WIN32_NT, 5, 0, 3},       // 2000
        {VER_PLATFORM_WIN32_NT, 5, 1, 4},       // XP
        {VER_PLATFORM_WIN32_NT, 5, 2, 4},       // Server 2003
        {VER_PLATFORM_WIN32_NT, 6, 0, 4},       // Vista is not Windows 2000
        {VER_PLATFORM_WIN32_NT, 6, 1, 4},
        {VER_PLATFORM_WIN32_NT, 6, 2, 4},
        {VER_PLATFORM_WIN32_NT, 10, 0, 4},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.want, ClassifyOSVersion(r.platform, r.major, r.minor)) << r.major << "." << r.minor;
    // The class of the running system is not known beforehand, so only its range is checked, and
    // then that the cached value agrees.
    int running = GetOSVersionClass();
    EXPECT_GE(running, 0);
    EXPECT_LE(running, 4);
    // Fills the cache that the next line reads, so it has to come first.
    CacheOSVersionClass();
    EXPECT_EQ(running, GetCachedOSVersionClass());
}

TEST(TextHelpers, EscapeAmpersands)
{
    struct Row { const char* text; size_t size; int fit; const char* want; };
    // size counts the terminator. With 4 bytes "A&B" becomes "A&&" and B is dropped. With 3 bytes
    // there is one free place after A, too little for a pair, so only "A" stays. Eight ampersands
    // in 9 bytes keep four whole pairs, because a single one left over would change the meaning.
    const Row rows[] = {
        {"A&B&&C", 32, 1, "A&&B&&&&C"},
        {"&", 3, 1, "&&"},
        {"no amps", 32, 1, "no amps"},
        {"A&B", 4, 0, "A&&"},
        {"A&B", 3, 0, "A"},  // a pair that does not fit is left off whole
        {"&&&&&&&&", 9, 0, "&&&&&&&&"},
    };
    for (const Row& r : rows) {
        char buf[40];
        memset(buf, 'Z', sizeof(buf));
        // The escaping works in place, so the text has to be in the buffer first. In the rows of
        // the table it fits there before it grows.
        SafeCopy(buf, r.size, r.text);
        EXPECT_EQ(r.fit, EscapeAmpersands(buf, r.size)) << r.text;
        EXPECT_STREQ(r.want, buf) << r.text;
        EXPECT_EQ('Z', buf[r.size]) << "wrote past the buffer";
    }
    EXPECT_EQ(0, EscapeAmpersands(nullptr, 4));
}

TEST(TextHelpers, AtomsIniIntsAndFont)
{
    const char* name = "Lunavex Test Atom";
    // Each add raises the atom's reference count, and one ordinary delete would lower it by just
    // one. After three adds a single call must remove the name completely.
    GlobalAddAtomA(name);
    GlobalAddAtomA(name);
    GlobalAddAtomA(name);
    EXPECT_EQ(1, GlobalDeleteAtomAll(name));
    EXPECT_EQ(0, GlobalFindAtomA(name));
    // The name is already gone, and that still counts as success.
    EXPECT_EQ(1, GlobalDeleteAtomAll(name));

    lvtest::CTempFolder temp;
    std::string file = temp.File("x.ini");
    // The two writers take their arguments in a different order: here section, key, value, and in
    // the next line value, section, key.
    EXPECT_TRUE(WriteIniInt("S", "A", -12, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileInt(34, "S", "B", file.c_str()));
    // The function returns an unsigned number, so the cast is needed to compare it with -12.
    EXPECT_EQ(-12, (int)GetPrivateProfileIntA("S", "A", 0, file.c_str()));
    EXPECT_EQ(34, (int)GetPrivateProfileIntA("S", "B", 0, file.c_str()));

    HFONT font = GetBoldMenuFont();
    ASSERT_NE(nullptr, font);
    // The same handle comes back on a second call, so the font is shared and the test does not
    // delete it.
    EXPECT_EQ(font, GetBoldMenuFont());
    LOGFONTA lf;
    ASSERT_TRUE(GetObjectA(font, sizeof(lf), &lf));
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
}

TEST(RegistryKeyHelper, OpensCreatesAndCloses)
{
    lvtest::CScratchKey scratch;
    CRegistryKey key;
    EXPECT_EQ(0, key.Open("x", 0)); // no root key yet
    key.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_EQ(0, key.Open(nullptr, 1));
    // Does not exist yet. Opening it with 0 must fail and leave no key, with 1 it is created, and
    // after that 0 succeeds as well.
    std::string sub = scratch.SubKey() + "\\Inner";
    EXPECT_EQ(0, key.Open(sub.c_str(), 0));
    EXPECT_EQ(nullptr, key.GetKey());
    EXPECT_EQ(1, key.Open(sub.c_str(), 1));
    EXPECT_NE(nullptr, key.GetKey());
    EXPECT_EQ(1, key.Open(sub.c_str(), 0));
    key.Close();
    EXPECT_EQ(nullptr, key.GetKey());
}

TEST(WindowHelpers, SwapSizeAndDuplicateIcon)
{
    SIZE size = {3, 7};
    EXPECT_EQ(1, SwapSize(&size));
    EXPECT_EQ(7, size.cx);
    EXPECT_EQ(3, size.cy);
    EXPECT_EQ(0, SwapSize(nullptr));

    // A shared system icon that must not be destroyed. The copy made from it is the caller's and
    // is destroyed below.
    HICON icon = LoadIconA(NULL, IDI_APPLICATION);
    HICON copy = DuplicateIconHandle(icon);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(icon, copy);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(copy, &info));
    // GetIconInfo creates both bitmaps for the caller, who has to delete them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(copy);
    EXPECT_EQ(nullptr, DuplicateIconHandle(nullptr));
}

namespace {

// A hidden top-level window whose class has two different icons, so a test can tell the big one
// from the small one. The icons are shared system ones, so only the window is destroyed.
struct CTestWindow {
    HWND window;
    HICON icon;
    HICON smallIcon;
    CTestWindow()
    {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "LunavexHelperTestWindow";
        icon = LoadIconA(NULL, IDI_QUESTION);
        smallIcon = LoadIconA(NULL, IDI_ASTERISK);
        wc.hIcon = icon;
        wc.hIconSm = smallIcon;
        // The class is never unregistered. When a second object is made in the same process this
        // call fails, and the window is created from the class that is already there.
        RegisterClassExA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "helper test", WS_OVERLAPPEDWINDOW, 10, 10, 100, 100, NULL, NULL,
                                 wc.hInstance, NULL);
    }
    ~CTestWindow() { DestroyWindow(window); }
};

} // namespace

TEST(WindowHelpers, IconsModuleNamesAndSends)
{
    CTestWindow test;
    ASSERT_NE(nullptr, test.window);
    // No WM_GETICON answer: the class icon is the next choice either way.
    EXPECT_EQ(test.icon, GetWindowBigIcon(test.window));
    EXPECT_EQ(test.smallIcon, GetWindowSmallIcon(test.window));
    // A third icon, set on the window itself and only as the small one. It must win over the
    // class's small icon and leave the big one alone.
    HICON own = LoadIconA(NULL, IDI_WARNING);
    SendMessageA(test.window, WM_SETICON, ICON_SMALL, (LPARAM)own);
    EXPECT_EQ(own, GetWindowSmallIcon(test.window));
    EXPECT_EQ(test.icon, GetWindowBigIcon(test.window));
    EXPECT_EQ(nullptr, GetWindowBigIcon(nullptr));

    // Both buffers start with text, and after the failing call further down they must be empty.
    char full[MAX_PATH] = "x";
    char base[MAX_PATH] = "x";
    ASSERT_EQ(1, GetWindowModuleFileName(test.window, full, sizeof(full), base, sizeof(base)));
    EXPECT_STRCASEEQ("test_support.exe", base);
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof(module));
    EXPECT_STRCASEEQ(module, full);
    EXPECT_EQ(0, GetWindowModuleFileName(nullptr, full, sizeof(full), base, sizeof(base)));
    EXPECT_STREQ("", full);
    EXPECT_STREQ("", base);

    // Neither 0 nor 1, so both results below must have been written by the call.
    int ok = -1;
    SetWindowTextA(test.window, "abc");
    EXPECT_EQ(3, SendMessageTimeoutValue(test.window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 500, &ok));
    EXPECT_EQ(1, ok);
    // A handle that should name no window. The value 0 could also be a real answer, such as the
    // length of an empty title, so ok is what tells the two apart.
    EXPECT_EQ(0, SendMessageTimeoutValue((HWND)(ULONG_PTR)0x7ffff0, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 500, &ok));
    EXPECT_EQ(0, ok);
}

TEST(WindowHelpers, ForceForegroundRestoresTheLockTimeout)
{
    CTestWindow test;
    ASSERT_NE(nullptr, test.window);
    ShowWindow(test.window, SW_SHOW);
    DWORD original = 0;
    // Kept so that the user's own setting can be put back after the loop.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &original, 0));
    for (DWORD value : {DWORD(12345), DWORD(0), DWORD(200000)}) {
        // When setting, the system expects the number itself in the pointer argument; when
        // reading, as below, it expects an address. The last argument 0 keeps the change out of
        // the user's profile.
        SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (PVOID)(ULONG_PTR)value, 0);
        // Whatever the helper does to the timeout on its way, the value set just before must be
        // there again afterwards, also when that value is 0.
        EXPECT_EQ(1, ForceForegroundWindow(test.window));
        DWORD after = 0;
        SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &after, 0);
        EXPECT_EQ(value, after);
    }
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (PVOID)(ULONG_PTR)original, 0);
    EXPECT_EQ(test.window, GetForegroundWindow());
    EXPECT_EQ(0, ForceForegroundWindow(nullptr));
}

TEST(FileDialogs, FlagsAndRecord)
{
    // For opening, the argument is a yes or no that adds OFN_FILEMUSTEXIST. For saving it is a set
    // of flags: 0 picks OFN_OVERWRITEPROMPT, and a given set is used as it is.
    EXPECT_EQ(DWORD(OFN_NODEREFERENCELINKS), GetOpenFileDialogFlags(0));
    EXPECT_EQ(DWORD(OFN_NODEREFERENCELINKS | OFN_FILEMUSTEXIST), GetOpenFileDialogFlags(1));
    EXPECT_EQ(DWORD(OFN_OVERWRITEPROMPT), GetSaveFileDialogFlags(0));
    EXPECT_EQ(DWORD(OFN_HIDEREADONLY), GetSaveFileDialogFlags(OFN_HIDEREADONLY));

    char file[MAX_PATH] = "a.lvtheme";
    OPENFILENAMEA record;
    // The filter is a list that ends with two zero characters: the one written here and the one
    // that closes the literal.
    FillFileDialogRecord(&record, NULL, file, sizeof(file), "T", "All\0*.*\0", "C:\\", OFN_OVERWRITEPROMPT);
    EXPECT_EQ(76u, record.lStructSize);
    EXPECT_EQ(file, record.lpstrFile);
    EXPECT_EQ(DWORD(MAX_PATH), record.nMaxFile);
    EXPECT_STREQ("", record.lpstrDefExt);
}

namespace {
// What IsFileDialogOpen said while the dialog was up. It stays -1 when the callback never found
// one.
int g_sawDialogFlag = -1;
// Takes the first visible window of the class that Windows gives its dialogs and stores it through
// lp. Returning FALSE ends the enumeration, so a later window cannot replace it.
BOOL CALLBACK FindDialog(HWND w, LPARAM lp)
{
    char cls[32];
    GetClassNameA(w, cls, sizeof(cls));
    if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w)) {
        *(HWND*)lp = w;
        return FALSE;
    }
    return TRUE;
}
// Runs from the message loop of the open dialog. If the dialog is not visible yet it returns with
// the timer still running and tries again at the next tick. Once found, the timer is stopped first
// so that only one cancel is sent, and the message is posted so that this callback can return
// before the dialog closes.
void CALLBACK CancelFileDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, (LPARAM)&dialog);
    if (!dialog)
        return;
    g_sawDialogFlag = IsFileDialogOpen();
    KillTimer(NULL, id);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}
} // namespace

TEST(FileDialogs, FlagIsSetOnlyWhileTheDialogIsShown)
{
    char file[MAX_PATH] = "";
    EXPECT_EQ(0, IsFileDialogOpen());
    // Without a window the timer belongs to the thread and the system picks its id, which is why
    // the returned value is kept.
    UINT_PTR timer = SetTimer(NULL, 0, 50, CancelFileDialog);
    ASSERT_NE(0u, timer);
    // Blocks until the callback cancels the dialog, and a cancelled dialog gives 0. The timer has
    // to be running before this call.
    EXPECT_EQ(0, ShowOpenFileDialog(NULL, file, sizeof(file), "Open", "All\0*.*\0", NULL, 1));
    // Needed when the dialog never came up and the callback had no chance to stop the timer.
    KillTimer(NULL, timer);
    EXPECT_EQ(1, g_sawDialogFlag);
    EXPECT_EQ(0, IsFileDialogOpen());
    // Without a file buffer the call must fail before showing anything, since no timer is left to
    // close a dialog.
    EXPECT_EQ(0, ShowOpenFileDialog(NULL, nullptr, 0, "Open", NULL, NULL, 0));
}
TEST(TextHelpers, SameTextNoCaseAnswersAsTheSystem)
{
    // Two texts to compare. No expected answer is stored, because the system's own comparison at
    // run time gives it and may depend on the user's locale.
    struct CPair {
        const char* a;
        const char* b;
    };
    // Kind names, and texts where the system folds or ignores characters that plain ASCII does not.
    const CPair pairs[] = {
        {"Shortcut", "Shortcut"}, {"shortCUT", "Shortcut"}, {"Default Item", "Shortcut"}, {"Popup Item", "Shortcut"},
        {"Shortcuts", "Shortcut"}, {"Short", "Shortcut"}, {"", "Shortcut"}, {"", ""}, {"Item 2", "ITEM 2"},
        {"Item 2", "Item 3"}, {"Short-cut", "Shortcut"}, {"Short\xAD" "cut", "Shortcut"}, {"Caf\xE9", "CAF\xC9"},
        {"Taskbar", "TASKBAR"}, {"a b", "ab"},
    };
    for (const CPair& p : pairs) {
        // Checked in both orders, so a shortcut that looks at only one of the texts, such as its
        // length or first characters, cannot pass by luck.
        EXPECT_EQ(!lstrcmpiA(p.a, p.b), IsSameTextNoCase(p.a, p.b)) << p.a << " / " << p.b;
        EXPECT_EQ(!lstrcmpiA(p.b, p.a), IsSameTextNoCase(p.b, p.a)) << p.b << " / " << p.a;
    }
}
