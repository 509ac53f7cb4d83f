/*
 * Exercises the pieces of program start one at a time: the safe mode question, the text handed
 * over from the command line, switch lookup, closing of orphaned widgets, the active dialog and
 * the window classes. The safe mode box is answered by AnswerBox, which takes the place of the
 * StartupMessageBox pointer and records the call in Box. The widget test uses real windows whose
 * procedure marks them with a property when told to close, so messages must be pumped before the
 * result is read.
 */
#include "app/app_messages.h"
#include "app/startup.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds both the answer to give and what the last box showed. Assigning a fresh one between cases
// resets the count and puts the answer back to IDNO.
struct CAnsweredBox {
    std::string text, caption;
    UINT type = 0;
    int calls = 0;
    int answer = IDNO;
};
CAnsweredBox Box;

int WINAPI AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    Box.text = text;
    Box.caption = caption;
    Box.type = type;
    ++Box.calls;
    return Box.answer;
}

TEST(Startup, SafeModeAsksAndOnlyYesGoesOn)
{
    StartupMessageBoxProc saved = StartupMessageBox;
    StartupMessageBox = AnswerBox;
    // Only a nonzero clean boot value asks, and then IDYES alone gives 1. The row {2, IDCANCEL, 0,
    // 1} reads: mode 2, cancelled, do not start, asked once. The last row must be one that asks,
    // as the texts checked after the loop are its own.
    struct { int cleanBoot; int answer; int expected; int asked; } rows[] = {
        {0, IDNO, 1, 0}, {1, IDYES, 1, 1}, {1, IDNO, 0, 1}, {2, IDCANCEL, 0, 1},
    };
    for (auto& row : rows) {
        Box = CAnsweredBox();
        Box.answer = row.answer;
        EXPECT_EQ(ConfirmSafeModeStart(row.cleanBoot), row.expected) << row.cleanBoot << " " << row.answer;
        EXPECT_EQ(Box.calls, row.asked);
    }
    EXPECT_EQ(Box.text, "Windows is running in safe mode... continue to launch Lunavex?");
    EXPECT_EQ(Box.caption, "Lunavex, Window Safe Mode");
    EXPECT_EQ(Box.type, (UINT)(MB_YESNO | MB_ICONQUESTION));
    StartupMessageBox = saved;
}

TEST(Startup, HandOverTextDropsLeadingBlanksAndOnePairOfQuotes)
{
    // One outer pair of quotes goes, so ""quoted"" after blanks becomes "quoted". A lone quote
    // stays, and so do the quotes around a text that begins with ReloadSkin.
    struct { const char* commandLine; const char* text; } rows[] = {
        {"  Show Desktop", "Show Desktop"},
        {"\"C:\\A b\\c.lvtheme\"", "C:\\A b\\c.lvtheme"},
        {"\t \"\"quoted\"\"", "\"quoted\""},
        {"ReloadSkin \"C:\\s.lvskin\"", "ReloadSkin \"C:\\s.lvskin\""},
        {"\"ReloadSkin x\"", "\"ReloadSkin x\""},
        {"\"", "\""},
        {"", ""},
    };
    for (auto& row : rows) {
        char text[64];
        PrepareHandOverText(row.commandLine, text, sizeof(text));
        EXPECT_STREQ(text, row.text) << row.commandLine;
    }
    char small[5];
    PrepareHandOverText("abcdefgh", small, sizeof(small));
    EXPECT_STREQ(small, "abcd");
}

TEST(Startup, SwitchesAreFoundAnywhereWithCase)
{
    EXPECT_TRUE(HasCommandSwitch("x -startup y", "-startup"));
    EXPECT_FALSE(HasCommandSwitch("-STARTUP", "-startup"));
    EXPECT_TRUE(HasCommandSwitch("a-recoverb", "-recover"));
    EXPECT_FALSE(HasCommandSwitch(NULL, "-recover"));
}

LRESULT CALLBACK NoteWidgetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WIDGETCLOSE)
        SetPropA(window, "LunavexTestClosed", (HANDLE)1);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Startup, OnlyWidgetsWhoseHostIsGoneAreToldToQuit)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NoteWidgetProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "LunavexTestWidget";
    RegisterClassA(&wc);
    HWND goneHost = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    HWND liveHost = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    // The handle must be dead before the widgets are looked at. liveHost already exists, so it
    // cannot have been given the freed handle.
    DestroyWindow(goneHost);
    HWND orphan = CreateWindowA("LunavexTestWidget", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);
    HWND hosted = CreateWindowA("LunavexTestWidget", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);
    HWND plain = CreateWindowA("LunavexTestWidget", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);
    SetPropA(orphan, LV_QVWIDGET_PROP, goneHost);
    SetPropA(hosted, LV_QVWIDGET_PROP, liveHost);
    EnumWindows(PostOrphanedWidgetsQuit, 0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return GetPropA(orphan, "LunavexTestClosed") != NULL; }, 3000));
    // Allows time for a wrongly posted message to arrive; without it the two checks below could
    // pass too early.
    lvtest::PumpFor(20);
    EXPECT_EQ(GetPropA(hosted, "LunavexTestClosed"), (HANDLE)NULL);
    EXPECT_EQ(GetPropA(plain, "LunavexTestClosed"), (HANDLE)NULL);
    for (HWND w : {orphan, hosted, plain}) {
        RemovePropA(w, LV_QVWIDGET_PROP);
        RemovePropA(w, "LunavexTestClosed");
        DestroyWindow(w);
    }
    DestroyWindow(liveHost);
}

TEST(Startup, ActiveDialogFollowsActivation)
{
    HWND dialog = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    TrackActiveDialog(dialog, WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(ActiveModelessDialog, dialog);
    // wParam 0 equals WA_INACTIVE, so this call would clear the dialog if the message number were
    // not looked at.
    TrackActiveDialog(dialog, WM_SETFOCUS, 0);
    EXPECT_EQ(ActiveModelessDialog, dialog);
    TrackActiveDialog(dialog, WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(ActiveModelessDialog, (HWND)NULL);
    DestroyWindow(dialog);
}

TEST(Startup, WindowClassesCarryTheirStyles)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    ASSERT_EQ(RegisterWindowClasses(instance), 1);
    // CS_DROPSHADOW lies above the low sixteen bits, which is why the style is masked below.
    struct { const char* name; UINT style; bool icon; } rows[] = {
        {"Velmora Main", 0x000B, true},
        {"Velmora Toolbar", 0x000B, true},
        {"Velmora Toolbar DESKTOP", 0x000B, true},
        {"LVHelperLines", 0x000B, false},
    };
    for (auto& row : rows) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        ASSERT_TRUE(GetClassInfoExA(instance, row.name, &wc)) << row.name;
        // Drop shadows join on Windows XP and later only.
        EXPECT_EQ(wc.style & 0xFFFF, row.style) << row.name;
        EXPECT_EQ(wc.hIcon != NULL, row.icon) << row.name;
        EXPECT_EQ(wc.cbClsExtra, 0);
        EXPECT_EQ(wc.cbWndExtra, 0);
    }
}

} // namespace
