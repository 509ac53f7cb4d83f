#include "app/app_messages.h"
#include "app/main_window.h"
#include "app/posted_objects.h"
#include "app/stand_in_bar.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "kinds/shell_folder_menu.h"
#include "state/global_options.h"
#include "support/text_helpers.h"
#include "test_support/test_env.h"
#include "themes/theme_lifecycle.h"

#include <gtest/gtest.h>
#include <shlobj.h>

namespace {

using lvtest::CBarCall;
using lvtest::CStandInBars;
using lvtest::PumpUntil;

// Takes out the WM_QUIT that a destroyed main window leaves in the thread's queue, so that it
// cannot end the loop of the next case.
void DrainQuit()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The window loads and saves the options: keep them in a scratch key.
        SetSettingsKeyPath(m_settings.SubKey().c_str());
        // Set before the window is made, so that the first case can see that it is gone
        // afterwards.
        GlobalAddAtomA(LV_START_ATOM);
        RegisterWindowClasses(GetModuleHandleA(NULL));
        m_main = CreateMainWindow(GetModuleHandleA(NULL));
        ASSERT_NE(m_main, (HWND)NULL);
        // These cases count what reaches stand-in bars: the default theme's bars stay out.
        CloseThemeWithoutSaving();
        MSG pending;
        while (PeekMessageA(&pending, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&pending);
    }
    void TearDown() override
    {
        // The start-up theme's bars go with the window, as closing the program would take them.
        CloseTheme();
        // The closing case has already destroyed the window by the time it gets here.
        if (IsWindow(m_main))
            DestroyWindow(m_main);
        DrainQuit();
        // Covers a SetUp that stopped before the window could take the atom away.
        GlobalDeleteAtomAll(LV_START_ATOM);
        SetSettingsKeyPath(NULL);
    }
    lvtest::CScratchKey m_settings;
    HWND m_main = NULL;
};

TEST_F(MainWindowTest, IsHiddenToolWindowOfItsClassAndMarksItself)
{
    char className[64] = "", title[64] = "";
    GetClassNameA(m_main, className, sizeof(className));
    GetWindowTextA(m_main, title, sizeof(title));
    EXPECT_STREQ(className, "Velmora Main");
    EXPECT_STREQ(title, "Velmora");
    EXPECT_FALSE(IsWindowVisible(m_main));
    EXPECT_EQ(GetWindowLongA(m_main, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetMainWindow(), m_main);
    EXPECT_EQ(GetMainHwnd(), m_main);
    EXPECT_EQ(GetPropA(m_main, "LVMainWindow"), (HANDLE)1);
    EXPECT_EQ(GlobalFindAtomA(LV_START_ATOM), 0);
}

TEST_F(MainWindowTest, PostedNotificationReachesEveryBarOnceInListOrder)
{
    CStandInBars bars(3);
    // A registered message has a number that no constant in the program can name, so it shows that
    // unknown messages are passed on as well.
    UINT unknown = RegisterWindowMessageA("Lunavex test notice nobody handles");
    const UINT messages[] = {MainMessages.VolitleClose, unknown, WM_USER + 77, WM_TRAYICONSCHANGED};
    for (UINT message : messages) {
        bars.Clear();
        PostMessageA(m_main, message, 5, 6);
        // The tray message makes two full rounds over the three bars, 3 + 3 = 6 calls; the others
        // make one.
        size_t expected = message == WM_TRAYICONSCHANGED ? 6 : 3;
        ASSERT_TRUE(PumpUntil([&] { return bars.CallsOf(message).size() >= expected; }, 3000)) << message;
        // Having enough calls does not rule out too many, so a little more time is given for
        // surplus ones to arrive before the exact count is checked.
        lvtest::PumpFor(20);
        std::vector<CBarCall> calls = bars.CallsOf(message);
        ASSERT_EQ(calls.size(), expected) << message;
        for (size_t i = 0; i < calls.size(); ++i) {
            // i % 3 gives 0, 1, 2, 0, 1, 2 for six calls, so a second round has to follow the list
            // order like the first.
            EXPECT_EQ(calls[i].window, bars.Window(static_cast<int>(i % 3))) << message;
            EXPECT_EQ(calls[i].wParam, 5u);
            EXPECT_EQ(calls[i].lParam, 6);
        }
    }
}

TEST_F(MainWindowTest, ConsumedMessagesAnswerAndStayAway)
{
    CStandInBars bars(2);
    const UINT test13 = MainMessages.V13Test;
    // The answer is the message's own number plus one, which a default answer of 0 could not be
    // mistaken for.
    EXPECT_EQ(SendMessageA(m_main, test13, 0, 0), (LRESULT)(test13 + 1));
    EXPECT_EQ(SendMessageA(m_main, MainMessages.ShouldEnableMousehook, 0, 0), 1);
    EXPECT_EQ(SendMessageA(m_main, MainMessages.HideMenusIsWndAllowed, (WPARAM)m_main, 0), 1);
    SendMessageA(m_main, MainMessages.RemoveTempNoCloseVolitle, 0, 0);
    // Passes 0 to 10 are relayed. The values just outside, -1 and 11, stop at the main window,
    // which keeps a pass that counts itself up from going on for ever.
    struct { int pass; bool relayed; } passes[] = {{-1, false}, {0, true}, {10, true}, {11, false}};
    for (auto& p : passes) {
        bars.Clear();
        SendMessageA(m_main, MainMessages.CheckForUnassociatedToClose, (WPARAM)p.pass, 0);
        // The count is read straight after the send, without pumping, so a relayed pass must reach
        // both bars before SendMessage returns.
        EXPECT_EQ(bars.CallsOf(MainMessages.CheckForUnassociatedToClose).size(), p.relayed ? 2u : 0u) << p.pass;
    }
    // Gives anything that was posted on instead of sent the time to show up before the absence is
    // checked.
    lvtest::PumpFor(20);
    EXPECT_TRUE(bars.CallsOf(test13).empty());
    EXPECT_TRUE(bars.CallsOf(MainMessages.ShouldEnableMousehook).empty());
    EXPECT_TRUE(bars.CallsOf(MainMessages.HideMenusIsWndAllowed).empty());
    EXPECT_TRUE(bars.CallsOf(MainMessages.RemoveTempNoCloseVolitle).empty());
}

TEST_F(MainWindowTest, UpdateHiddenLayersReachesBarsLastFirstThenInOrder)
{
    CStandInBars bars(2);
    SendMessageA(m_main, MainMessages.UpdateHiddenLayers, 0, 0);
    std::vector<CBarCall> calls = bars.CallsOf(MainMessages.UpdateHiddenLayers);
    // Two bars are each reached twice, first from the end of the list and then from its start: 1,
    // 0, 0, 1.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].window, bars.Window(1));
    EXPECT_EQ(calls[1].window, bars.Window(0));
    EXPECT_EQ(calls[2].window, bars.Window(0));
    EXPECT_EQ(calls[3].window, bars.Window(1));
}

TEST_F(MainWindowTest, LosingActivationClosesVolatileMenusThenChecksLayers)
{
    CStandInBars bars(1);
    SendMessageA(m_main, WM_ACTIVATE, WA_INACTIVE, 0);
    // The layer check is the later of the two, so once it has arrived the record holds both.
    ASSERT_TRUE(PumpUntil([&] { return !bars.CallsOf(MainMessages.VolitleLayerCheck).empty(); }, 3000));
    std::vector<CBarCall> calls = bars.AllCalls();
    std::vector<UINT> order;
    // Other messages may reach the bar in between; just the order of these two matters.
    for (const CBarCall& call : calls)
        if (call.message == MainMessages.VolitleClose || call.message == MainMessages.VolitleLayerCheck)
            order.push_back(call.message);
    EXPECT_EQ(order, (std::vector<UINT>{MainMessages.VolitleClose, MainMessages.VolitleLayerCheck}));
}

// A shell context menu that notes what the main window does with it.
class CFakeContextMenu : public IContextMenu {
public:
    // Counts releases, so a case can tell a menu that was left alone (0) from one handed over and
    // given up once (1).
    ULONG released = 0;
    UINT invokedSize = 0;
    LPCSTR invokedVerb = NULL;
    HWND invokedOwner = NULL;
    STDMETHODIMP QueryInterface(REFIID, void** out) override { *out = NULL; return E_NOINTERFACE; }
    // The counts returned are fixed, and nothing is deleted, because these objects live on the
    // test's stack.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return ++released, 1; }
    STDMETHODIMP QueryContextMenu(HMENU, UINT, UINT, UINT, UINT) override { return E_NOTIMPL; }
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) override
    {
        // The fields are copied because info belongs to the caller and need not outlive the call.
        invokedSize = info->cbSize;
        invokedVerb = info->lpVerb;
        invokedOwner = info->hwnd;
        return S_OK;
    }
    STDMETHODIMP GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }
};

TEST_F(MainWindowTest, ShellCommandRunsOnlyOnAMenuItsPosterNamed)
{
    CFakeContextMenu stranger;
    EXPECT_EQ(SendMessageA(m_main, MainMessages.InvokeShortcutCommand, (WPARAM)&stranger, 7), 0);
    // A refused menu is not released either: its poster still holds the reference.
    EXPECT_EQ(stranger.released, 0u);
    EXPECT_EQ(stranger.invokedSize, 0u);

    CFakeContextMenu named;
    // One announcement admits one message; the handler uses it up, which is why the second request
    // below is refused.
    ASSERT_EQ(ExpectPostedObject(&named), 1);
    PostMessageA(m_main, MainMessages.InvokeShortcutCommand, (WPARAM)&named, 7);
    ASSERT_TRUE(PumpUntil([&] { return named.released == 1; }, 3000));
    // Nine fields of four bytes each in a 32-bit build: 9 * 4 = 36.
    EXPECT_EQ(named.invokedSize, 36u);
    // The command number travels as a pointer value, not as text, so the pointers are compared.
    EXPECT_EQ(named.invokedVerb, MAKEINTRESOURCEA(7));
    EXPECT_EQ(named.invokedOwner, m_main);
    // A second post of the same pointer is refused: it may be gone by then.
    EXPECT_EQ(SendMessageA(m_main, MainMessages.InvokeShortcutCommand, (WPARAM)&named, 7), 0);
    EXPECT_EQ(named.released, 1u);
}

TEST_F(MainWindowTest, ObjectRequestsWithStrangePointersDoNothing)
{
    CStandInBars bars(1);
    int notOurs = 0;
    // The address is readable but holds no object, so a handler has to look it up before it uses
    // it as one.
    WPARAM stranger = (WPARAM)&notOurs;
    EXPECT_EQ(SendMessageA(m_main, MainMessages.ConfigurePlugin, stranger, 1), 0);
    EXPECT_EQ(SendMessageA(m_main, MainMessages.SwapItems, stranger, stranger), 0);
    EXPECT_EQ(SendMessageA(m_main, MainMessages.FolderMenuExePidl, stranger, stranger), 0);
    EXPECT_EQ(SendMessageA(m_main, MainMessages.GetAfterWindowOnTop, stranger, 1), 0);
    SendMessageA(m_main, MainMessages.RemoveItemDelay, stranger, 0);
    SendMessageA(m_main, MainMessages.RemoveSectionDelay, stranger, 0);
    SendMessageA(m_main, MainMessages.CloseBarDelay, stranger, 0);
    // A pointer that is not a bar of the list starts no closing pass.
    lvtest::PumpFor(30);
    EXPECT_TRUE(bars.CallsOf(MainMessages.CheckForUnassociatedToClose).empty());
    EXPECT_TRUE(IsWindow(bars.Window(0)));
}

TEST_F(MainWindowTest, ClosingALiveBarStartsTheClosingPass)
{
    CStandInBars bars(1);
    CVarnelMenuObject* bar = GetBarFromWindow(bars.Window(0));
    ASSERT_NE(bar, nullptr);
    // The main window releases the bar; the stand-in keeps its own reference.
    bar->AddRef();
    SendMessageA(m_main, MainMessages.CloseBarDelay, (WPARAM)bar, 0);
    ASSERT_TRUE(PumpUntil([&] { return !bars.CallsOf(MainMessages.CheckForUnassociatedToClose).empty(); }, 3000));
    // The pass that a closed bar starts carries number 1, within the range 0 to 10 that is relayed
    // to the bars.
    EXPECT_EQ(bars.CallsOf(MainMessages.CheckForUnassociatedToClose)[0].wParam, 1u);
}

void CALLBACK QuitWithOtherCode(HWND, UINT, UINT_PTR, DWORD)
{
    // 99 differs from the 0 expected of a normal end, so the exit code tells which of the two
    // ended the loop.
    PostQuitMessage(99);
}

TEST_F(MainWindowTest, CloseDestroysTheWindowAndEndsTheLoop)
{
    // Posted before the loop runs, so the loop itself has to take it from the queue.
    PostMessageA(m_main, WM_CLOSE, 0, 0);
    // Should the window fail to end the loop, this ends it with another code instead of hanging.
    UINT_PTR guard = SetTimer(NULL, 0, 5000, QuitWithOtherCode);
    int exitCode = RunMessageLoop();
    // A timer without a window is known by the number SetTimer returned. Left running, it would
    // post its quit code into a later case.
    KillTimer(NULL, guard);
    // Only the real end of the process would leave this set.
    EXPECT_EQ(IsThemeClosing(), 1);
    // The flag belongs to the whole process, so it is cleared by hand for the cases that follow.
    SetAppClosing(0);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(m_main));
    EXPECT_EQ(GetMainWindow(), (HWND)NULL);
}

TEST_F(MainWindowTest, TrayMenuOffersEditOptionsAndUnload)
{
    HMENU menu = LoadTrayMenu();
    ASSERT_NE(menu, (HMENU)NULL);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(popup), 4);
    // GetMenuItemID gives 0 for a separator, which is the third entry here.
    const UINT ids[] = {40189, 40012, 0, 40008};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GetMenuItemID(popup, i), ids[i]) << i;
    // Destroying the outer menu takes its submenu with it, so popup needs no call of its own.
    DestroyMenu(menu);
}

} // namespace

TEST_F(MainWindowTest, FolderMenuEntryRunsOnlyForItsAnnouncedMenu)
{
    lvtest::CTempFolder folder;
    char program[MAX_PATH];
    GetModuleFileNameA(NULL, program, MAX_PATH);
    *strrchr(program, '\\') = 0;
    // The program is run from a folder of the test's own, so the text file awaited below can only
    // come from this run.
    ASSERT_TRUE(CopyFileA((std::string(program) + "\\lvtestprog.exe").c_str(), folder.File("lvtestprog.exe").c_str(), FALSE));
    CShellFolderMenu* menu = new CShellFolderMenu(1);
    ASSERT_EQ(menu->SetFolder(folder.Path().c_str()), 1);
    ASSERT_EQ(menu->Build(), 1);
    IconMenuRecord* record = menu->FindItemData(menu->GetMenu(), 0, 1, 0);
    ASSERT_NE(record, nullptr);
    void* entry = record->Data;

    // An entry that is not the menu's is not run, but the reference its poster added goes.
    int notOurs = 0;
    // The menu starts with one reference and this makes two: one for the test and one that travels
    // with the message.
    menu->AddRef();
    ASSERT_EQ(ExpectPostedObject(menu), 1);
    EXPECT_EQ(SendMessageA(m_main, MainMessages.FolderMenuExePidl, (WPARAM)menu, (LPARAM)&notOurs), 0);
    // AddRef returning 2 shows that the handler dropped the count back to 1, although it did not
    // run the entry.
    EXPECT_EQ(menu->AddRef(), 2);
    menu->Release();
    // Without the announcement nothing happens.
    EXPECT_EQ(SendMessageA(m_main, MainMessages.FolderMenuExePidl, (WPARAM)menu, (LPARAM)entry), 0);

    // The first announcement was used up by the refused entry, so a new run needs both a new
    // reference and a new announcement.
    menu->AddRef();
    ASSERT_EQ(ExpectPostedObject(menu), 1);
    PostMessageA(m_main, MainMessages.FolderMenuExePidl, (WPARAM)menu, (LPARAM)entry);
    // The file appears once the started program has run, hence the longer limit.
    EXPECT_TRUE(PumpUntil([&] { return lvtest::FileExists(folder.File("lvtestprog.txt")); }, 10000));
    // Reaching 0 shows that the handler gave back exactly the reference it was sent.
    EXPECT_EQ(menu->Release(), 0);
}
