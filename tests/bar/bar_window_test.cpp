/*
 * Checks how real bar windows answer messages about docking, closing, showing and mouse clicks,
 * when volatile bars close, and which bars count as related. Tests take bars from their own
 * fixture, set fields on them directly, send or post a message and read back the fields or the
 * window state. Posted or delayed effects need the message queue pumped before they can be
 * checked. Where closing a window is to free the bar, the fixture has to forget that bar first.
 */
#include <gtest/gtest.h>

#include "bar/bar_messages.h"
#include "bar/bar_window.h"
#include "bar/bar_window_fixture.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/plugin_message_record.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

#include <cstdlib>
#include <cstring>
#include <string>

using lvtest::CBarWindowFixture;

TEST(BarWindow, CreationLinksWindowAndBar)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    ASSERT_NE((HWND)NULL, bar->Window);
    EXPECT_EQ((HANDLE)bar, GetPropA(bar->Window, "lpMenuObject"));
    EXPECT_EQ((HANDLE)1, GetPropA(bar->Window, "ADDSHADOW"));
    // A bar window made without a bar does not stay.
    EXPECT_EQ(NULL, CreateWindowExA(0, "Velmora Toolbar", "x", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                    GetModuleHandleA(NULL), NULL));
}

TEST(BarWindow, QueryIsDockedLeavesTheReferenceCount)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    // Five queries follow, one undocked and one for each edge from 0 to 3; a reference taken and
    // not given back in any of them would make the last comparison fail.
    const int refs = bar->RefCount;
    EXPECT_EQ(0, SendMessageA(bar->Window, BarMessages.QueryIsDocked, 0, 0));
    for (int edge = 0; edge < 4; ++edge) {
        bar->DockToEdge = edge;
        EXPECT_EQ(1, SendMessageA(bar->Window, BarMessages.QueryIsDocked, 0, 0)) << edge;
    }
    bar->DockToEdge = -1;
    EXPECT_EQ(refs, bar->RefCount);
}

TEST(BarWindow, AltF4NeverClosesABar)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    const int refs = bar->RefCount;
    // Bit 29 of lParam says that Alt is held. The pumping afterwards gives a close that was only
    // posted the time to arrive.
    EXPECT_EQ(0, SendMessageA(bar->Window, WM_SYSKEYDOWN, VK_F4, 1 << 29));
    lvtest::PumpFor(20);
    EXPECT_TRUE(IsWindow(bar->Window));
    EXPECT_EQ(refs, bar->RefCount);
}

TEST(BarWindow, CloseReleasesTheCreatorsReference)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    HWND window = bar->Window;
    // The close drops the reference that the fixture would otherwise release at its end. The
    // handle is copied first because the bar may be gone when it is tested.
    f.Forget(bar);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindow(window); }));

    // With a second holder the window goes but the bar stays for it.
    CVarnelMenuObject* held = f.NewBar();
    // The count goes from one to two; the close drops one, and the one that is left is released by
    // the fixture, which still lists this bar.
    held->AddRef();
    window = held->Window;
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(1, held->RefCount);
    // The window is already destroyed, so the bar must not keep its handle for the later clean-up.
    held->Window = NULL;
}

TEST(BarWindow, ShowAndHideThroughMyShowWindow)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    SendMessageA(bar->Window, BarMessages.MyShowWindow, 1, 0);
    EXPECT_TRUE(IsWindowVisible(bar->Window));
    SendMessageA(bar->Window, BarMessages.MyShowWindow, 0, 0);
    EXPECT_FALSE(IsWindowVisible(bar->Window));
}

TEST(BarWindow, WorkAreaChangeBringsRuleSizedBarsBack)
{
    CBarWindowFixture f;
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    struct Row { int rule; int moved; };
    // Under rule 2 the bar is pulled back into the work area; under rule 1, here with a 300 pixel
    // maximum, it stays where it was put.
    const Row rows[] = {{2, 1}, {1, 0}};
    for (const Row& r : rows) {
        CVarnelMenuObject* bar = f.NewBar();
        bar->FreeResizing = 1;
        bar->bUseScreenSizes = 0;
        bar->ptMAXModifiers.x = r.rule;
        bar->ptMAXPixels.x = r.rule == 1 ? 300 : 0;
        ASSERT_EQ(1, bar->SetPos(10, 10, 200, 30, NULL, 0, 1, 0));
        // Only the stored position is changed, 150 pixels too far right and 20 too low for a bar
        // of 200 by 30. In a work area ending at 1920 and 1040, x goes from 1870 back to 1720 and
        // y from 1030 to 1010.
        bar->LastPos.x = area.right - 50;
        bar->LastPos.y = area.bottom - 10;
        SendMessageA(bar->Window, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
        if (r.moved) {
            EXPECT_EQ(area.right - 200, bar->LastPos.x);
            EXPECT_EQ(area.bottom - 30, bar->LastPos.y);
        } else {
            EXPECT_EQ(area.right - 50, bar->LastPos.x);
        }
    }
}

namespace {

// A window that can be put in front, with an optional property.
HWND MakeFrontWindow(const char* property)
{
    HWND window = CreateWindowExA(0, "STATIC", "front", WS_POPUP | WS_VISIBLE, 600, 600, 40, 40, NULL, NULL, NULL, NULL);
    if (property)
        SetPropA(window, property, (HANDLE)1);
    return window;
}

void PutInFront(HWND window)
{
    SetForegroundWindow(window);
    // Windows can refuse or delay a change of foreground, so this waits for it but reports
    // nothing; a caller that depends on it has to check GetForegroundWindow itself.
    lvtest::PumpUntil([&] { return GetForegroundWindow() == window; }, 2000);
}

} // namespace

TEST(BarWindow, VolatileBarsStayOpenOnlyForTheirFamily)
{
    struct Row {
        const char* name;
        int front;  // 0 the bar, 1 a child popup bar, 2 an editor window, 3 a widget, 4 another window
        int staysVisible;
    };
    const Row rows[] = {
        {"the bar itself", 0, 1},
        {"a popup bar opened from it", 1, 1},
        {"an editor window", 2, 1},
        {"a hosted widget", 3, 1},
        {"another window", 4, 0},
    };
    for (const Row& r : rows) {
        CBarWindowFixture f;
        CVarnelMenuObject* bar = f.NewBar();
        bar->Volatile = 1;
        bar->HiddenUntilHotkey = 1;  // closing only hides it
        ShowWindow(bar->Window, SW_SHOW);
        HWND front = NULL;
        CVarnelMenuItem_Popup* opener = NULL;
        CVarnelMenuObject* child = NULL;
        switch (r.front) {
        case 0: front = bar->Window; break;
        case 1: {
            CVarnelMenuSection* section = new CVarnelMenuSection(bar, -1, 0);
            bar->InsertSection(-1, section);
            opener = new CVarnelMenuItem_Popup(bar, section, -1, 1);
            child = f.NewBar();
            // This link alone ties the child bar to the first one; both are otherwise made the
            // same way.
            child->OpenerItem = opener;
            ShowWindow(child->Window, SW_SHOW);
            front = child->Window;
            break;
        }
        case 2: front = MakeFrontWindow("LVConfigDialog"); break;
        case 3: front = MakeFrontWindow("QVWidget"); break;
        default: front = MakeFrontWindow(NULL); break;
        }
        PutInFront(front);
        ASSERT_EQ(front, GetForegroundWindow()) << r.name;
        SendMessageA(bar->Window, BarMessages.VolitleClose, 1, 0);
        // A wrongful hide could come late, so the rows that should stay visible are given time for
        // it; the others are pumped until the hide happens.
        if (r.staysVisible)
            lvtest::PumpFor(20);
        else
            lvtest::PumpUntil([&] { return !IsWindowVisible(bar->Window); });
        EXPECT_EQ(r.staysVisible, IsWindowVisible(bar->Window) ? 1 : 0) << r.name;
        // The link goes before the item is deleted, or the child would point at freed memory. In
        // the other rows opener is null and deleting it does nothing.
        if (child)
            child->OpenerItem = NULL;
        delete opener;
        if (r.front >= 2)
            DestroyWindow(front);
    }
}

TEST(BarWindow, VolatilePopupBarIsReleasedWhenTheForegroundLeavesIt)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    bar->Volatile = 1;
    ShowWindow(bar->Window, SW_SHOW);
    HWND window = bar->Window;
    f.Forget(bar);
    HWND front = MakeFrontWindow(NULL);
    PutInFront(front);
    // Bringing the other window to the front may already have caused a notice, so counting starts
    // here.
    CBarWindowFixture::VolitleClosePosts = 0;
    SendMessageA(window, BarMessages.VolitleClose, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // The closing goes on up the chain through the owner.
    EXPECT_TRUE(lvtest::PumpUntil([] { return CBarWindowFixture::VolitleClosePosts > 0; }));
    DestroyWindow(front);
}

TEST(BarWindow, NonVolatileBarsIgnoreVolitleClose)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    ShowWindow(bar->Window, SW_SHOW);
    HWND front = MakeFrontWindow(NULL);
    PutInFront(front);
    SendMessageA(bar->Window, BarMessages.VolitleClose, 1, 0);
    EXPECT_TRUE(IsWindowVisible(bar->Window));
    DestroyWindow(front);
}

TEST(BarWindow, AncestryThroughOpenersAndLinkedItems)
{
    CBarWindowFixture f;
    CVarnelMenuObject* root = f.NewBar();
    CVarnelMenuObject* child = f.NewBar();
    CVarnelMenuObject* stranger = f.NewBar();
    CVarnelMenuObject* shown = f.NewBar();
    SafeCopy(shown->Title, "Desktop Menu");
    CVarnelMenuSection* section = new CVarnelMenuSection(root, -1, 0);
    root->InsertSection(-1, section);
    CVarnelMenuItem_Popup* item = new CVarnelMenuItem_Popup(root, section, -1, 1);
    item->AddBarName("Desktop Menu");
    child->OpenerItem = item;
    stranger->LinkedPopupItem = NULL;
    // Mind the sense of the result: 0 means that the first bar is the second one itself or stands
    // above it, 1 means that it does not, and a NULL second bar gives 1.
    EXPECT_EQ(0, IsBarAncestorOf(root, root));
    EXPECT_EQ(0, IsBarAncestorOf(root, child));
    EXPECT_EQ(1, IsBarAncestorOf(root, stranger));
    EXPECT_EQ(1, IsBarAncestorOf(root, NULL));
    EXPECT_EQ(1, IsBarAncestorOf(child, root));
    // A bar linked to an item whose names include the asking bar.
    stranger->LinkedPopupItem = item;
    // There are two ways to match through the link: shown by its title, which the item names, and
    // root because the item sits in it.
    EXPECT_EQ(0, IsBarAncestorOf(shown, stranger));
    EXPECT_EQ(0, IsBarAncestorOf(root, stranger));
    stranger->LinkedPopupItem = NULL;
    // A loop of openers ends.
    CVarnelMenuSection* childSection = new CVarnelMenuSection(child, -1, 0);
    child->InsertSection(-1, childSection);
    CVarnelMenuItem_Popup* back = new CVarnelMenuItem_Popup(child, childSection, -1, 1);
    // Now root opens from child and child from root. A search for stranger never meets it and has
    // to stop by itself, while root is found on the first step up from child.
    root->OpenerItem = back;
    EXPECT_EQ(1, IsBarAncestorOf(stranger, child));
    EXPECT_EQ(0, IsBarAncestorOf(root, child));
    // Both links are cleared before their items are deleted, so no bar is left pointing at a freed
    // item.
    root->OpenerItem = NULL;
    delete back;
    child->OpenerItem = NULL;
    delete item;
}

namespace {

std::string ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof(path));
    char* slash = strrchr(path, '\\');
    if (slash)
        slash[1] = 0;
    return path;
}

// Runs the posting tool and waits until it has ended and its message has been handled.
void PostFromAnotherProcess(HWND window, const char* message, WPARAM wParam, LPARAM lParam)
{
    char command[512];
    SafeFormat(command, sizeof(command), "\"%slvpostmsg.exe\" %lx \"%s\" %lx %lx", ProgramFolder().c_str(),
               (unsigned long)(ULONG_PTR)window, message, (unsigned long)wParam, (unsigned long)lParam);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) << command;
    lvtest::PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 20000);
    // Starts as a failure value, so an exit code that could not be read fails the check below.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(0u, code);
    lvtest::PumpUntil([] {
        MSG msg;
        return !PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
    }, 2000);
}

} // namespace

TEST(BarWindow, PointerMessagesFromAnotherProcessAreIgnored)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    // A record that asks the bar to close, at an address of ours that the bar did not make.
    MSG* forged = (MSG*)calloc(1, sizeof(MSG));
    forged->message = WM_CLOSE;
    // The address is valid in this process, so a handler that followed it would find a readable
    // WM_CLOSE. Being readable must not be enough for the bar to act on it.
    PostFromAnotherProcess(bar->Window, "FormatedMsg From Plugin", (WPARAM)forged, 0);
    EXPECT_TRUE(IsWindow(bar->Window));
    EXPECT_EQ((UINT)WM_CLOSE, forged->message);  // neither freed nor rewritten
    free(forged);
    // Addresses that are nothing at all.
    PostFromAnotherProcess(bar->Window, "FormatedMsg From Plugin", 0x13572468, 0);
    PostFromAnotherProcess(bar->Window, "JoinTheDefer", (WPARAM)bar, 0x13572468);
    PostFromAnotherProcess(bar->Window, "CMenuObject Showing", 0x13572468, 0);
    EXPECT_TRUE(IsWindow(bar->Window));
}

TEST(BarWindow, PluginRecordsOfOurOwnAreHandled)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    HWND window = bar->Window;
    f.Forget(bar);
    // The counterpart to the test above: the same message in a record made by
    // PostPluginMessageRecord is acted on, so the window goes.
    ASSERT_EQ(1, PostPluginMessageRecord(window, WM_CLOSE, 0, 0));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindow(window); }));
}

TEST(BarWindow, ClickBookkeeping)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    // A second press within the double-click time does not activate the bar.
    bar->LastLButtonDownTime = GetTickCount();
    EXPECT_EQ(MA_NOACTIVATE, SendMessageA(bar->Window, WM_MOUSEACTIVATE, (WPARAM)bar->Window, 0));
    bar->LastLButtonDownTime = 0;
    EXPECT_NE(MA_NOACTIVATE, SendMessageA(bar->Window, WM_MOUSEACTIVATE, (WPARAM)bar->Window, 0));

    SendMessageA(bar->Window, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(0, bar->LastClickWasDouble);
    SendMessageA(bar->Window, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(1, bar->LastClickWasDouble);
    // The double click clears the time, so a third quick press is not taken for another second
    // one.
    EXPECT_EQ(0u, bar->LastLButtonDownTime);

    // A press after the click-ignore time has passed clears it.
    bar->ClickIgnoreUntil = GetMessageTime() - 1000;
    SendMessageA(bar->Window, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ((DWORD)-1, bar->ClickIgnoreUntil);
}

TEST(BarWindow, MouseLeaveTowardsAnotherWindowComesBackLater)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    bar->FreeResizing = 1;
    ASSERT_EQ(1, bar->SetPos(0, 0, 100, 40, NULL, 0, 1, 0));
    ShowWindow(bar->Window, SW_SHOWNOACTIVATE);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, bar->Window, NULL, NULL, NULL);
    MSG msg;
    // Showing the bar may have queued such a message already; these are taken out so that the
    // checks below see only their own.
    while (PeekMessageA(&msg, bar->Window, BarMessages.MyMouseLeave, BarMessages.MyMouseLeave, PM_REMOVE)) {
    }
    // Onto the bar's own child window: ignored.
    SetCursorPos(20, 20);
    // The bar sits at 0, 0 and the child covers 10 to 29 in both directions, so the cursor at 20,
    // 20 is over the child.
    SendMessageA(bar->Window, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(PeekMessageA(&msg, bar->Window, BarMessages.MyMouseLeave, BarMessages.MyMouseLeave, PM_NOREMOVE));
    // Away from the bar: handed on one message later.
    SetCursorPos(700, 700);
    SendMessageA(bar->Window, WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(PeekMessageA(&msg, bar->Window, BarMessages.MyMouseLeave, BarMessages.MyMouseLeave, PM_REMOVE));
    DestroyWindow(child);
}

TEST(BarWindow, DockedBarsKeepTheirStripWhenMovedFromOutside)
{
    CBarWindowFixture f;
    CVarnelMenuObject* bar = f.NewBar();
    bar->DockToEdge = 1;
    // The strip the bar keeps while docked. The call below asks for 80 by 80 at 50, 200, and the
    // window must end up at this rectangle instead.
    SetRect(&bar->AppBarData.rc, 0, 0, 300, 24);
    SetWindowPos(bar->Window, NULL, 50, 200, 80, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rect;
    GetWindowRect(bar->Window, &rect);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(300, rect.right);
    EXPECT_EQ(24, rect.bottom);
    bar->DockToEdge = -1;
}

namespace {

class CTraySection : public CVarnelMenuSection {
public:
    explicit CTraySection(CVarnelMenuObject* bar) : CVarnelMenuSection(bar, -1, 0) {}
    int GetCustomSectionName(char* out, size_t outSize) override
    {
        SafeCopy(out, outSize, "System Tray");
        return 1;
    }
};

} // namespace

TEST(BarWindow, VolatileBarsWaitForWidgetsAndTrayIcons)
{
    CBarWindowFixture f;
    // With a widget in front the bar stays and looks again until the widget is left.
    CVarnelMenuObject* bar = f.NewBar();
    bar->Volatile = 1;
    bar->HiddenUntilHotkey = 1;
    ShowWindow(bar->Window, SW_SHOW);
    HWND widget = MakeFrontWindow("QVWidget");
    PutInFront(widget);
    SendMessageA(bar->Window, BarMessages.VolitleClose, 0, 0);
    lvtest::PumpFor(150);
    EXPECT_TRUE(IsWindowVisible(bar->Window));
    HWND other = MakeFrontWindow(NULL);
    PutInFront(other);
    // No second VolitleClose is sent by the test: the bar has to notice by itself that the widget
    // was left.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindowVisible(bar->Window); }));

    // A bar with a tray section is hidden a moment later, not at once.
    CVarnelMenuObject* tray = f.NewBar();
    tray->Volatile = 1;
    tray->HiddenUntilHotkey = 1;
    tray->InsertSection(-1, new CTraySection(tray));
    ShowWindow(tray->Window, SW_SHOWNOACTIVATE);
    PutInFront(other);
    SendMessageA(tray->Window, BarMessages.VolitleClose, 1, 0);
    // The message has been handled when SendMessageA returns, so being visible here proves that
    // the hide was put off.
    EXPECT_TRUE(IsWindowVisible(tray->Window));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindowVisible(tray->Window); }));
    DestroyWindow(widget);
    DestroyWindow(other);
}
