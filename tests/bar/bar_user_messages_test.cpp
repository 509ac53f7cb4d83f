// The bar's answers to the program's, plug-ins' and other programs' requests on real bar
// windows, the edit menu's title entries and the bar's context commands.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/skin_editor_bridge.h"
#include "bar/bar_context_seams.h"
#include "bar/bar_list.h"
#include "bar/bar_menu_titles.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "editor/editor_services.h"
#include "skin/skin_data.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"

namespace {

// Windows gives the same number for the same registered name throughout a session, so a test gets
// the number that the bar knows without sharing a constant with it.
UINT Msg(const char* name) { return RegisterWindowMessageA(name); }

// TrackPopupMenu does not return while its menu is open, so a timer has to close it. The menu's
// own message loop dispatches the timer message that leads here.
void CALLBACK EndMenuTimer(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

// A section that counts the messages it is given.
class CCountingSection : public CVarnelMenuSection {
public:
    explicit CCountingSection(CVarnelMenuObject* bar) : CVarnelMenuSection(bar, -1, 0) {}
    // Records the number first and then runs the normal handling, so counting does not change what
    // the section does with a message.
    LRESULT ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(message);
        return CVarnelMenuSection::ProcessUserMessage(message, wParam, lParam);
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (UINT m : seen)
            n += m == message;
        return n;
    }
    // Grows over the whole test. Tests that check several cases clear it between them, so that
    // each count belongs to one case.
    std::vector<UINT> seen;
};

class BarUserMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bar = m_fixture.NewBar();
        m_section = new CCountingSection(m_bar);
        m_bar->InsertSection(-1, m_section);
        m_item = new CVarnelMenuItem(m_bar, m_section, "First item");
        m_section->InsertItem(-1, m_item);
    }
    // The seams are global and one test replaces two of them. Restoring them here also covers a
    // test that an ASSERT ends early.
    void TearDown() override { g_BarContextSeams = g_DefaultBarContextSeams; }

    // Whether a message of that number waits in the bar window's queue (it is taken out).
    bool Posted(UINT message, WPARAM* wParam = nullptr)
    {
        MSG msg;
        // The same number as lower and upper bound leaves the bar's other messages in the queue.
        // Taking the message out lets the next check start from nothing, so two activations in a
        // row are told apart.
        if (!PeekMessageA(&msg, m_bar->Window, message, message, PM_REMOVE))
            return false;
        if (wParam)
            *wParam = msg.wParam;
        return true;
    }
    // Posted messages reach the bar only when this thread runs a message loop, so expectations
    // about them come after this call.
    void PumpPosted() { lvtest::PumpFor(30); }

    lvtest::CBarWindowFixture m_fixture;
    CVarnelMenuObject* m_bar = nullptr;
    CCountingSection* m_section = nullptr;
    CVarnelMenuItem* m_item = nullptr;
};

}  // namespace

TEST_F(BarUserMessagesTest, HotKeyAndWindowsKeyActivateOnlyTheirBar)
{
    // A bar answers a hot key by posting the activation with itself in wParam, while the Windows
    // key posts 0 there. The test reads the queue without dispatching, so the bar is not yet
    // activated at these points.
    m_bar->HotkeyId = 0x5a5a;
    WPARAM w = 0;
    m_bar->ProcessUserMessage(WM_HOTKEY, 0x1111, 0);
    EXPECT_FALSE(Posted(WM_BARACTIVATE)) << "another bar's hot key";
    m_bar->ProcessUserMessage(WM_HOTKEY, 0x5a5a, 0);
    ASSERT_TRUE(Posted(WM_BARACTIVATE, &w));
    EXPECT_EQ((WPARAM)m_bar, w);

    m_bar->ProcessUserMessage(WM_SHELLHOOK_WINKEY, 0, 0);
    EXPECT_FALSE(Posted(WM_BARACTIVATE)) << "the Windows key without RespondToWindowsKey";
    m_bar->RespondToWindowsKey = 1;
    m_bar->ProcessUserMessage(WM_SHELLHOOK_WINKEY, 0, 0);
    ASSERT_TRUE(Posted(WM_BARACTIVATE, &w));
    EXPECT_EQ(0u, w);

    // Activation shows a hidden bar.
    ShowWindow(m_bar->Window, SW_HIDE);
    m_bar->ProcessUserMessage(WM_BARACTIVATE, (WPARAM)m_bar, 0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(m_bar->Window) != 0; }, 2000));
}

TEST_F(BarUserMessagesTest, MousehookQuestionIsAnsweredOnlyForAnAutohideBarAndAThisThreadSend)
{
    // The bar answers by writing through the pointer in wParam. That is sound only while the
    // sender waits in the same thread, so the cases vary how the message arrives and expect the
    // answer to stay 0 for the other ways.
    const UINT question = Msg(BARSTR_SHOULDENABLEMOUSEHOOK);
    struct Case {
        const char* name;
        int autohide;
        // 0 send, 1 direct call (not a send), 2 post with a junk pointer, 3 another thread's send,
        // 4 a junk pointer posted and taken by a native menu's own message loop
        int how;
        int expected;
    };
    // The sent case comes again after the posted one, to show that handling a post does not spoil
    // the answer to a later send.
    const Case cases[] = {
        {"autohide bar, sent", 1, 0, 1},
        {"ordinary bar, sent", 0, 0, 0},
        {"autohide bar, called directly", 1, 1, 0},
        {"autohide bar, posted junk", 1, 2, 0},
        {"autohide bar, sent from another thread", 1, 3, 0},
        {"autohide bar, sent again after a post", 1, 0, 1},
        {"autohide bar, posted junk during a menu", 1, 4, 0},
    };
    for (const Case& c : cases) {
        m_bar->UseAutohide = c.autohide;
        m_section->seen.clear();
        int answer = 0;
        if (c.how == 0)
            SendMessageA(m_bar->Window, question, (WPARAM)&answer, 0);
        else if (c.how == 1)
            m_bar->ProcessUserMessage(question, (WPARAM)&answer, 0);
        else if (c.how == 2) {
            // 0x1234 is no address the bar could write to. If the bar used it the test would
            // crash, so getting through the pump is part of the check.
            PostMessageA(m_bar->Window, question, (WPARAM)0x1234, 0);
            PumpPosted();
        } else if (c.how == 4) {
            HWND menuOwner = CreateWindowA("STATIC", "menu owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
            HMENU menu = CreatePopupMenu();
            AppendMenuA(menu, MF_STRING, 1, "Entry");
            // Posted before the menu opens, so that it is waiting when TrackPopupMenu starts its
            // loop. The message then reaches the bar through a loop that is not the program's own,
            // and it must be recognised as a post there too.
            PostMessageA(m_bar->Window, question, (WPARAM)0x1234, 0);
            SetTimer(menuOwner, 1, 150, EndMenuTimer);
            TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, menuOwner, NULL);
            KillTimer(menuOwner, 1);
            DestroyMenu(menu);
            DestroyWindow(menuOwner);
            PumpPosted();
        } else {
            std::atomic<bool> done(false);
            const HWND window = m_bar->Window;
            // A send to another thread's window blocks until that thread handles messages. This
            // thread therefore pumps until the sender is done and joins only afterwards; joining
            // first would leave both waiting for each other.
            std::thread sender([&] {
                SendMessageA(window, question, (WPARAM)&answer, 0);
                done = true;
            });
            EXPECT_TRUE(lvtest::PumpUntil([&] { return done.load(); }, 5000)) << c.name;
            sender.join();
        }
        EXPECT_EQ(c.expected, answer) << c.name;
        EXPECT_EQ(0, m_section->Count(question)) << c.name << ": no section sees it";
    }
    m_bar->UseAutohide = 0;
}

TEST_F(BarUserMessagesTest, PluginRequestsActOnlyOnLiveItemsAndThisThreadSends)
{
    // A second bar with a live item: a pointer that is valid in itself but must still be refused,
    // because the item does not belong to the bar that gets the message.
    CVarnelMenuObject* other = m_fixture.NewBar();
    CVarnelMenuSection* otherSection = new CVarnelMenuSection(other, -1, 0);
    other->InsertSection(-1, otherSection);
    CVarnelMenuItem* foreign = new CVarnelMenuItem(other, otherSection, "foreign");
    otherSection->InsertItem(-1, foreign);

    const UINT setState = Msg(BARSTR_PLUGIN_SETITEMSTATE);
    PostMessageA(m_bar->Window, setState, (WPARAM)0x4321, ITEM_STATE_CLICKED);
    PostMessageA(m_bar->Window, setState, (WPARAM)foreign, ITEM_STATE_CLICKED);
    PostMessageA(m_bar->Window, Msg(BARSTR_PLUGIN_REDRAWITEM), (WPARAM)0x4321, 0);
    PostMessageA(m_bar->Window, Msg(BARSTR_PLUGIN_REFRESHITEMICONSBITMAPS), (WPARAM)0x4321, 0);
    PumpPosted();
    EXPECT_EQ(ITEM_STATE_NORMAL, foreign->State) << "an item of another bar";
    PostMessageA(m_bar->Window, setState, (WPARAM)m_item, ITEM_STATE_CLICKED);
    PumpPosted();
    EXPECT_EQ(ITEM_STATE_CLICKED, m_item->State);
    // An out-of-range state leaves the item as it was, here still clicked from the message before.
    PostMessageA(m_bar->Window, setState, (WPARAM)m_item, 1000);
    PumpPosted();
    EXPECT_EQ(ITEM_STATE_CLICKED, m_item->State) << "no state beyond the item states";

    // Writes through the parameters: only a send from this thread.
    const UINT reserve = Msg(BARSTR_PLUGIN_RESERVECUSTOMTIMERID);
    // The posted request must not use up an id, so the counter is compared with its value from
    // before. The sent one then gets the next number, before + 1.
    const int before = m_bar->LastTimerId;
    PostMessageA(m_bar->Window, reserve, (WPARAM)0x10, 0);
    PumpPosted();
    EXPECT_EQ(before, m_bar->LastTimerId);
    int id = 0;
    SendMessageA(m_bar->Window, reserve, (WPARAM)&id, 0);
    EXPECT_EQ(before + 1, id);

    const UINT absolute = Msg(BARSTR_PLUGIN_MAKEPATHABSOLUTE);
    const UINT relative = Msg(BARSTR_PLUGIN_MAKEPATHRELATIVE);
    // The folder ends in a backslash. Making a path relative takes this prefix off, leaving
    // Icons\a.ico, and making one absolute puts it in front of Icons\b.ico.
    strcpy(m_bar->BarFolder, "C:\\Themes\\QVBars\\");
    char out[MAX_PATH] = "untouched";
    PostMessageA(m_bar->Window, absolute, (WPARAM)0x20, (LPARAM)0x30);
    PostMessageA(m_bar->Window, relative, (WPARAM)0x20, (LPARAM)0x30);
    PumpPosted();
    m_bar->ProcessUserMessage(relative, (WPARAM) "C:\\Themes\\QVBars\\Icons\\a.ico", (LPARAM)out);
    EXPECT_STREQ("untouched", out) << "a direct call is no send";
    SendMessageA(m_bar->Window, relative, (WPARAM) "C:\\Themes\\QVBars\\Icons\\a.ico", (LPARAM)out);
    EXPECT_STREQ("Icons\\a.ico", out);
    SendMessageA(m_bar->Window, absolute, (WPARAM) "Icons\\b.ico", (LPARAM)out);
    EXPECT_STREQ("C:\\Themes\\QVBars\\Icons\\b.ico", out);
    // The bar got this message three times: posted, called directly and sent. A count of 1
    // therefore means that two of the deliveries stopped at the bar.
    EXPECT_EQ(1, m_section->Count(relative)) << "passed on to the sections";

    m_bar->Modified = 0;
    SendMessageA(m_bar->Window, Msg(BARSTR_PLUGIN_MARKBARMODIFIED), 0, 0);
    EXPECT_EQ(1, m_bar->Modified);
}

TEST_F(BarUserMessagesTest, TooltipTextOnlyForTheBarsOwnTooltip)
{
    ASSERT_NE(nullptr, m_bar->ToolTipWindow);
    NMTTDISPINFOA info;
    memset(&info, 0, sizeof(info));
    char marker[] = "marker";
    info.hdr.code = TTN_NEEDTEXTA;
    info.hdr.idFrom = (UINT_PTR)m_item;
    struct Case {
        const char* name;
        HWND from;
        UINT_PTR item;
        const char* expected;
    };
    // The text pointer is set to the marker before each send, which tells the three outcomes
    // apart: a notice from a foreign window leaves the marker, a known item gives its title, and
    // an id that matches no item gives an empty text.
    const Case cases[] = {
        {"another window", m_fixture.Owner(), (UINT_PTR)m_item, "marker"},
        {"the bar's tooltip", m_bar->ToolTipWindow, (UINT_PTR)m_item, "First item"},
        {"the tooltip, no item", m_bar->ToolTipWindow, 0x777, ""},
    };
    for (const Case& c : cases) {
        info.lpszText = marker;
        info.hdr.hwndFrom = c.from;
        info.hdr.idFrom = c.item;
        SendMessageA(m_bar->Window, WM_NOTIFY, 0, (LPARAM)&info);
        EXPECT_STREQ(c.expected, info.lpszText) << c.name;
    }
    // A posted notice with a junk pointer is dropped.
    PostMessageA(m_bar->Window, WM_NOTIFY, 0, (LPARAM)0x99);
    PumpPosted();
}

TEST_F(BarUserMessagesTest, NoticesChangeTheBarAndTheSkinChangeReachesEachSectionOnce)
{
    const UINT skinChanging = Msg(BARSTR_SKINCHANGING);
    m_bar->ProcessUserMessage(skinChanging, 0, 0);
    EXPECT_EQ(1, m_section->Count(skinChanging));

    // A silent change becomes an ordinary one when the theme is about to close, so the closing
    // check sees it through Modified alone.
    m_bar->ModifiedSilent = 1;
    m_bar->Modified = 0;
    m_bar->ProcessUserMessage(Msg(BARSTR_THEMECLOSINGCHECKMODIFIED), 0, 0);
    EXPECT_EQ(1, m_bar->Modified);

    // The opener is forgotten only when the closing item is that very item; a notice about another
    // one, here 0x55, leaves it set.
    m_bar->OpenerItem = m_item;
    m_bar->ProcessUserMessage(Msg(BARSTR_POPUPITEMCLOSING), (WPARAM)0x55, 0);
    EXPECT_EQ(m_item, m_bar->OpenerItem);
    m_bar->ProcessUserMessage(Msg(BARSTR_POPUPITEMCLOSING), (WPARAM)m_item, 0);
    EXPECT_EQ(nullptr, m_bar->OpenerItem);

    // A newly created taskbar knows nothing of appbars registered with the one before, so the flag
    // has to fall back to 0.
    m_bar->AppBarRegistered = 1;
    m_bar->ProcessUserMessage(Msg(BARSTR_TASKBARCREATED), 0, 0);
    EXPECT_EQ(0, m_bar->AppBarRegistered);

    ShowWindow(m_bar->Window, SW_SHOWNOACTIVATE);
    PostMessageA(m_bar->Window, Msg(BARSTR_HIDEBAREXTERNAL), 1, 0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindowVisible(m_bar->Window); }, 2000));
}

TEST_F(BarUserMessagesTest, ThemeLoadingDoneShowsBarsHiddenByTheirPopupOnlyWhenNothingLinksThem)
{
    const UINT done = Msg(BARSTR_THEMELOADINGDONE);
    struct Case {
        const char* name;
        int linked;
        bool shown;
    };
    const Case cases[] = {{"no popup item links it", 0, true}, {"a popup item shows it", 1, false}};
    // Both cases start hidden with the flag set. The flag is used up either way, and only the link
    // decides whether the bar comes back.
    for (const Case& c : cases) {
        ShowWindow(m_bar->Window, SW_HIDE);
        m_bar->bWasHiddenOnLastCloseByPopup = 1;
        m_bar->LinkedPopupItem = c.linked ? m_item : NULL;
        m_bar->ProcessUserMessage(done, 0, 0);
        lvtest::PumpFor(50);
        EXPECT_EQ(0, m_bar->bWasHiddenOnLastCloseByPopup) << c.name;
        EXPECT_EQ(c.shown, IsWindowVisible(m_bar->Window) != 0) << c.name;
        EXPECT_EQ(1, m_section->Count(done)) << c.name << ": passed on";
        m_section->seen.clear();
    }
    m_bar->LinkedPopupItem = NULL;
}

TEST_F(BarUserMessagesTest, DelayedTrackingTakesOnlyALiveItemOfTheBar)
{
    // The item may be gone by the time a delayed message arrives, so the bar looks it up among its
    // own before tracking it. 0x7777 matches none and changes nothing.
    const UINT delayed = Msg(BARSTR_STARTTRACKINGNEWITEMDELAY);
    PostMessageA(m_bar->Window, delayed, (WPARAM)0x7777, 0);
    PumpPosted();
    EXPECT_EQ(nullptr, m_bar->TrackedItem);
    PostMessageA(m_bar->Window, delayed, (WPARAM)m_item, 0);
    PumpPosted();
    EXPECT_EQ(m_item, m_bar->TrackedItem);
    EXPECT_EQ(ITEM_STATE_SELECTED, m_item->State);
    // Ends the tracking that the message began, so the bar does not go into its teardown with a
    // tracked item.
    m_bar->EndTracking(m_item);
}

TEST(BarMenuTitles, TitlesAreCutToThirtyCharacters)
{
    struct Case {
        const char* name;
        int kind;  // 0 item, 1 section, 2 bar
        std::string title;
        std::string expected;
    };
    const std::string forty(40, 'x');
    // The prefix counts towards the length. "Item: " has 6 characters, so 26 more make 32 and
    // stay, while 27 make 33 and are cut to 6 + 21 + 3 dots = 30. A bar title is cut from 31 on:
    // "Bar: " and 26 more become 5 + 22 + 3 = 30. The cut length is 30 for all three kinds, but
    // the length at which cutting starts is not.
    const Case cases[] = {
        {"item of 32 characters stays", 0, std::string(26, 'a'), "Item: " + std::string(26, 'a')},
        {"item of 33 is cut", 0, std::string(27, 'a'), "Item: " + std::string(21, 'a') + "..."},
        {"section with a 40-character name", 1, forty, "Section: " + std::string(18, 'x') + "..."},
        {"bar of 30 characters stays", 2, std::string(25, 'b'), "Bar: " + std::string(25, 'b')},
        {"bar of 31 is cut", 2, std::string(26, 'b'), "Bar: " + std::string(22, 'b') + "..."},
    };
    for (const Case& c : cases) {
        const char* text = nullptr;
        if (c.kind == 0) {
            BuildItemMenuTitle(c.title.c_str(), 0, 1);
            text = ItemMenuTitle;
        } else if (c.kind == 1) {
            BuildSectionMenuTitle(c.title.c_str(), 1);
            text = SectionMenuTitle;
        } else {
            BuildBarMenuTitle(c.title.c_str());
            text = BarMenuTitle;
        }
        EXPECT_EQ(c.expected, text) << c.name;
        EXPECT_LE(strlen(text), c.kind == 2 ? 30u : 32u) << c.name;
    }
    // With these arguments the text is taken without the "Item: " prefix, and the global two-line
    // mark is set, which later changes the measured height.
    BuildItemMenuTitle("folder file", 1, 0);
    EXPECT_STREQ("folder file", ItemMenuTitle);
    EXPECT_EQ(1, MenuTitleTwoLines);
    // NULL empties a title. The titles are globals, so leaving them filled would carry them into
    // the following tests.
    BuildItemMenuTitle(NULL, 0, 1);
    BuildSectionMenuTitle(NULL, 1);
    BuildBarMenuTitle(NULL);
    EXPECT_STREQ("", ItemMenuTitle);
    EXPECT_STREQ("", SectionMenuTitle);
    EXPECT_STREQ("", BarMenuTitle);
}

TEST_F(BarUserMessagesTest, TitleEntriesAreMeasuredAndDrawnInTheTooltipColours)
{
    BuildItemMenuTitle("Notepad", 0, 1);
    BuildSectionMenuTitle("Programs", 1);
    // Entering the menu loop creates the title font, which has to exist before the entries are
    // measured and drawn. Leaving the loop at the end frees it again and sets the pointer back to
    // null.
    SendMessageA(m_bar->Window, WM_ENTERMENULOOP, 0, 0);
    ASSERT_NE(nullptr, MenuTitleFont);

    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = MENU_TITLE_ITEM_COMMAND;
    EXPECT_EQ(TRUE, SendMessageA(m_bar->Window, WM_MEASUREITEM, 0, (LPARAM)&measure));
    EXPECT_GT(measure.itemWidth, 14u);
    const UINT oneLine = measure.itemHeight;
    EXPECT_GT(oneLine, 18u);
    measure.itemID = MENU_TITLE_BAR_COMMAND;  // no bar title set
    measure.itemHeight = 0;
    EXPECT_EQ(0, SendMessageA(m_bar->Window, WM_MEASUREITEM, 0, (LPARAM)&measure));
    EXPECT_EQ(0u, measure.itemHeight);
    // Set by hand here to measure a two-line entry. It is global, so it goes back to 0 before the
    // drawing below.
    MenuTitleTwoLines = 1;
    measure.itemID = MENU_TITLE_SECTION_COMMAND;
    SendMessageA(m_bar->Window, WM_MEASUREITEM, 0, (LPARAM)&measure);
    EXPECT_GT(measure.itemHeight, oneLine + 4) << "two lines grow by the item text's height + 4";
    MenuTitleTwoLines = 0;

    // Drawn into a bitmap: inside the frame the tooltip background, the frame black.
    const int w = 200, h = 40;
    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first in memory, so the pixel at x, y is simply bits[y *
    // w + x].
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    DWORD* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    ASSERT_NE(nullptr, bitmap);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Fills the bitmap with grey, so any pixel still reading 0x808080 was not drawn on.
    memset(bits, 0x80, w * h * 4);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemID = MENU_TITLE_ITEM_COMMAND;
    draw.hDC = dc;
    SetRect(&draw.rcItem, 0, 0, w, h);
    EXPECT_EQ(TRUE, SendMessageA(m_bar->Window, WM_DRAWITEM, 0, (LPARAM)&draw));
    // GDI may hold drawing calls back in a batch. Without the flush the memory could be read
    // before the entry is in it.
    GdiFlush();
    auto at = [&](int x, int y) { return bits[y * w + x] & 0xFFFFFF; };
    const COLORREF back = GetSysColor(COLOR_INFOBK);
    // A COLORREF keeps red in its lowest byte, while a 32-bit bitmap pixel keeps blue there, so
    // the two are swapped. Red 255, green 255, blue 225 is 0xE1FFFF as a COLORREF and 0xFFFFE1 as
    // a pixel.
    const DWORD backPixel = (GetRValue(back) << 16) | (GetGValue(back) << 8) | GetBValue(back);
    EXPECT_EQ(0x808080u, at(2, 20)) << "outside the 6-pixel margin";
    EXPECT_EQ(0u, at(6, 20)) << "the black frame";
    EXPECT_EQ(backPixel, at(8, 5)) << "the tooltip background";
    // Counts exact matches only. Smoothed edges of letters have mixed colours and are missed,
    // which is why a low limit is enough.
    int textPixels = 0;
    const COLORREF fore = GetSysColor(COLOR_INFOTEXT);
    const DWORD forePixel = (GetRValue(fore) << 16) | (GetGValue(fore) << 8) | GetBValue(fore);
    for (int y = 4; y < h - 4; y++)
        for (int x = 8; x < w - 8; x++)
            textPixels += at(x, y) == forePixel;
    EXPECT_GT(textPixels, 10) << "the title in the tooltip text colour";
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    SendMessageA(m_bar->Window, WM_EXITMENULOOP, 0, 0);
    EXPECT_EQ(nullptr, MenuTitleFont);
    BuildItemMenuTitle(NULL, 0, 1);
    BuildSectionMenuTitle(NULL, 1);
}

TEST_F(BarUserMessagesTest, ContextMenuGetsChecksAndTitleEntries)
{
    // Four entries go in and six come out: the saved Always On Top entry is dropped and three
    // titles are put in front of Properties. 4 - 1 + 3 = 6.
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 40150, "Always On Top");
    AppendMenuA(menu, MF_STRING, 40074, "Always On Top (saved)");
    AppendMenuA(menu, MF_STRING, 40079, "Autohide");
    AppendMenuA(menu, MF_STRING, 40139, "Properties");
    strcpy(m_bar->ShownTitle, "Tools");
    m_bar->AlwaysOnTop = 1;
    m_bar->UseAutohide = 1;
    // The item, the section and the bar each add their own title, and the expected order of ids
    // below follows this order of calls.
    m_item->InitContextMenu(menu);
    m_section->InitContextMenu(menu);
    m_bar->InitContextMenu(menu);
    EXPECT_EQ(MF_CHECKED, GetMenuState(menu, 40150, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(MF_CHECKED, GetMenuState(menu, 40079, MF_BYCOMMAND) & MF_CHECKED);
    // GetMenuState returns -1 for a command the menu does not hold, which tells a removed entry
    // from one that is merely unchecked.
    EXPECT_EQ((UINT)-1, GetMenuState(menu, 40074, MF_BYCOMMAND)) << "an undocked autohide bar drops it";
    const UINT expected[] = {40150, 40079, 40063, 40068, 40069, 40139};
    ASSERT_EQ(6, GetMenuItemCount(menu));
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(expected[i], GetMenuItemID(menu, i)) << i;
    UINT titleState = GetMenuState(menu, 40063, MF_BYCOMMAND);
    EXPECT_TRUE(titleState & MF_OWNERDRAW);
    EXPECT_TRUE(titleState & MF_DISABLED);
    EXPECT_STREQ("Item: First item", ItemMenuTitle);
    EXPECT_STREQ("Bar: Tools", BarMenuTitle);
    // Each of the three empties its own title again, so the texts last only as long as the menu
    // uses them.
    m_item->UnInitContextMenu();
    m_section->UnInitContextMenu();
    m_bar->UnInitContextMenu();
    EXPECT_STREQ("", ItemMenuTitle);
    EXPECT_STREQ("", SectionMenuTitle);
    EXPECT_STREQ("", BarMenuTitle);
    DestroyMenu(menu);
    m_bar->UseAutohide = 0;
}

namespace {

std::vector<std::string> g_launched;
int g_ctrl = 0;

// Stands in for ShellExecute and starts nothing. ShellExecute reports success with a value above
// 32, so 33 makes the caller believe that the launch worked. Parameters may be null, which
// std::string would not accept.
HINSTANCE RecordShellExecute(HWND, const char*, const char* file, const char* parameters, const char*, int)
{
    g_launched.push_back(std::string(file) + " " + (parameters ? parameters : ""));
    return (HINSTANCE)33;
}

// Knows only the Ctrl key, so the state of the real keyboard cannot change the result.
int FakeKeyDown(int key) { return key == VK_CONTROL && g_ctrl; }

}  // namespace

TEST_F(BarUserMessagesTest, ContextCommandsChangeTheBar)
{
    // The bar starts in the topmost band, as bars are made.
    m_bar->AlwaysOnTop = 1;
    m_bar->FreeResizing = 1;
    m_bar->ShowOnTaskbar = 0;
    ASSERT_EQ(1, m_bar->SetPos(20, 20, 100, 30, NULL, 0, 1, 0));
    ShowWindow(m_bar->Window, SW_SHOWNOACTIVATE);
    // Placing and showing the bar may have marked it as modified. Both marks are cleared so that
    // what follows shows the effect of the commands alone.
    m_bar->Modified = m_bar->ModifiedSilent = 0;
    auto topmost = [&] { return (GetWindowLongA(m_bar->Window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    ASSERT_TRUE(topmost());

    EXPECT_EQ(1, m_bar->DoContextMenuCommand(40150));
    EXPECT_EQ(0, m_bar->AlwaysOnTop);
    EXPECT_FALSE(topmost());
    EXPECT_EQ(0, m_bar->Modified);
    EXPECT_EQ(0, m_bar->ModifiedSilent) << "40150 leaves the bar unmodified";
    EXPECT_EQ(1, m_bar->DoContextMenuCommand(40074));
    EXPECT_EQ(1, m_bar->AlwaysOnTop);
    EXPECT_EQ(1, m_bar->IsTopmost);
    EXPECT_EQ(1, m_bar->ModifiedSilent) << "40074 marks it silently";

    struct Case {
        int command;
        int CVarnelMenuObject::*field;
        int expected;
    };
    // The rows run in order on one bar, so each starts from what the last one left. 40081 toggles:
    // the first gives 1, the second 0. 40078 sets: running it twice gives 1 both times, and 40084
    // takes it back to 0.
    const Case cases[] = {
        {40075, &CVarnelMenuObject::ResizingMovingUp, 1},   {40076, &CVarnelMenuObject::ResizingMovingUp, 0},
        {40082, &CVarnelMenuObject::ResizingMovingLeft, 1}, {40083, &CVarnelMenuObject::ResizingMovingLeft, 0},
        {40081, &CVarnelMenuObject::ShowTitle, 1},          {40081, &CVarnelMenuObject::ShowTitle, 0},
        {40078, &CVarnelMenuObject::DisplayVertically, 1},  {40078, &CVarnelMenuObject::DisplayVertically, 1},
        {40084, &CVarnelMenuObject::DisplayVertically, 0},  {40085, &CVarnelMenuObject::DockToEdge, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(1, m_bar->DoContextMenuCommand(c.command)) << c.command;
        EXPECT_EQ(c.expected, m_bar->*c.field) << c.command;
    }
    // The return value tells whether the bar dealt with the command. 0 and 40080 count as dealt
    // with; 40139 comes back as 0.
    EXPECT_EQ(1, m_bar->DoContextMenuCommand(0));
    EXPECT_EQ(1, m_bar->DoContextMenuCommand(40080));
    EXPECT_EQ(0, m_bar->DoContextMenuCommand(40139));

    // Editing the skin in notepad quotes its path.
    SKINDATA* skin = m_bar->Skin;
    strcpy(skin->Path, "C:\\Program Files\\Lunavex\\Skins\\My Skin.lvskin");
    // Both seams are replaced before the command runs, so that no real program is started and the
    // Ctrl key is under the test's control.
    g_BarContextSeams.Launch = RecordShellExecute;
    g_BarContextSeams.IsKeyDown = FakeKeyDown;
    g_launched.clear();
    g_ctrl = 0;
    // Without an installed editor the bridge would show its box: the test answers it.
    g_SkinEditorSeams.ShowMessage = [](HWND, const char*, const char*, UINT) { return IDOK; };
    m_bar->DoContextMenuCommand(40105);
    // Put back at once rather than in TearDown, which restores only the context seams.
    ResetSkinEditorSeams();
    EXPECT_TRUE(g_launched.empty()) << "without Ctrl the skin editor is asked";
    g_ctrl = 1;
    m_bar->DoContextMenuCommand(40105);
    ASSERT_EQ(1u, g_launched.size());
    EXPECT_EQ("notepad.exe \"C:\\Program Files\\Lunavex\\Skins\\My Skin.lvskin\"", g_launched[0]);
    // The path names no file of this test, so it is emptied before the bar and its skin go on to
    // teardown.
    skin->Path[0] = 0;
}

namespace {

std::vector<WPARAM> g_closeRequests;

LRESULT CALLBACK RecordingMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The request carries the bar to be closed in wParam. It is only noted and then goes to the
    // default procedure, which does nothing with a registered message, so the bars stay alive for
    // the fixture.
    if (message == RegisterWindowMessageA(BARSTR_CLOSEBARDELAY))
        g_closeRequests.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// After a theme load only a left-over bar goes: one without a bar file that no popup item links;
// the theme's own toolbars, linked bars and the internal bar stay.
TEST_F(BarUserMessagesTest, UnassociatedClosingTakesOnlyLeftOverBars)
{
    // Takes the place of the main window, so the close requests arrive in the recording procedure.
    lvtest::CBarTestOwner main(RecordingMainProc);
    g_closeRequests.clear();
    CVarnelMenuObject* toolbar = m_fixture.NewBar();
    strcpy(toolbar->BarPath, "C:\\Theme\\QVBars\\Tools.lvbar");
    CVarnelMenuObject* leftOver = m_fixture.NewBar();
    CVarnelMenuObject* linked = m_fixture.NewBar();
    linked->LinkedPopupItem = m_item;
    CVarnelMenuObject* internal = m_fixture.NewBar();
    internal->IsInternalBar = 1;
    // The fixture's own bar is in the list as well. Without a file path it would count as left
    // over and add a second request.
    strcpy(m_bar->BarPath, "C:\\Theme\\QVBars\\Main.lvbar");
    CloseUnassociatedBars(1);
    EXPECT_EQ(std::vector<WPARAM>{(WPARAM)leftOver}, g_closeRequests);
    linked->LinkedPopupItem = NULL;
    (void)toolbar;
}

namespace {

// Stays at -1 when the timer never finds a menu, so the test fails instead of passing on a count
// that was not taken.
int g_infoPixels = -1;

// While the edit menu is open: counts the menu's pixels in the tooltip background colour on the
// screen, then closes the menu.
void CALLBACK CaptureMenuAndEnd(HWND window, UINT, UINT_PTR id, DWORD)
{
    // "#32768" is the window class that Windows uses for popup menus. If none is visible yet, the
    // timer is left running and the next tick tries again.
    HWND menu = FindWindowA("#32768", NULL);
    if (!menu || !IsWindowVisible(menu))
        return;
    KillTimer(window, id);
    RECT r;
    GetWindowRect(menu, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    DWORD* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Copies from the screen, so the count covers what the menu really shows, including entries
    // that the bar drew itself.
    BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const COLORREF back = GetSysColor(COLOR_INFOBK);
    const DWORD wanted = (GetRValue(back) << 16) | (GetGValue(back) << 8) | GetBValue(back);
    g_infoPixels = 0;
    // Without a bitmap there is nothing to read, and the count stays 0.
    for (int i = 0; bits && i < w * h; i++)
        g_infoPixels += (bits[i] & 0xFFFFFF) == wanted;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    // Comes last, because the menu has to stay on the screen until it has been copied. It also
    // lets ShowBarEditMenu return to the test.
    EndMenu();
}

}  // namespace

TEST_F(BarUserMessagesTest, RightClickMenuShowsTitleEntriesInTheTooltipColours)
{
    strcpy(m_bar->ShownTitle, "Tools");
    ShowWindow(m_bar->Window, SW_SHOWNOACTIVATE);
    g_infoPixels = -1;
    // Started before the menu, because ShowBarEditMenu returns only once the menu has closed. The
    // callback stops the timer itself when it finds the menu; the KillTimer after the call covers
    // the case where it did not.
    SetTimer(m_fixture.Owner(), 77, 200, CaptureMenuAndEnd);
    SetCursorPos(400, 300);
    ShowBarEditMenu(m_bar, m_section, m_item);
    KillTimer(m_fixture.Owner(), 77);
    // Three entries, each a framed box of the tooltip colour.
    EXPECT_GT(g_infoPixels, 300);
    EXPECT_EQ(nullptr, MenuTitleFont) << "the font goes with the menu";
    EXPECT_STREQ("", ItemMenuTitle);
}

// "Always On Top" from the menu changes the running bar only: closing it saves its position,
// and its file keeps AlwaysOnTop as it was.
TEST(BarContextCommands, AlwaysOnTopFromTheMenuLeavesTheBarFileAsItWas)
{
    lvtest::CBarWindowFixture fixture;
    lvtest::CTempFolder folder;
    const std::string path = folder.File("animated.lvbar");
    // Works on a copy, since releasing the bar writes to the file it was loaded from.
    ASSERT_TRUE(CopyFileA(lvtest::FixturePath("bars\\animated.lvbar").c_str(), path.c_str(), FALSE));
    CVarnelMenuObject* bar = fixture.NewBar();
    // The test releases this bar itself further down, so the fixture has to let go of it.
    fixture.Forget(bar);
    bar->Skin = NULL;
    bar->LoadTheme(const_cast<char*>(path.c_str()), 1, NULL);
    // Allows Release to write the file. Without it the file would stay unchanged for the wrong
    // reason, and the saved position could not be checked.
    bar->NoSave = 0;
    // What the first layout noted is not this test's concern.
    bar->ModifiedSilent = 0;
    ASSERT_EQ(1, bar->AlwaysOnTop);
    EXPECT_EQ(1, bar->DoContextMenuCommand(40150));
    EXPECT_EQ(0, bar->AlwaysOnTop);
    // Saving happens here, so the file is read only afterwards.
    bar->Release();
    // The running bar had 0 at its release, yet the file still says 1. The default of -1 would
    // show a missing key.
    EXPECT_EQ(1, (int)GetPrivateProfileIntA("Object", "AlwaysOnTop", -1, path.c_str()));
    EXPECT_EQ(100, (int)GetPrivateProfileIntA("Object", "LastPos.x", -1, path.c_str())) << "the position was saved";
}
