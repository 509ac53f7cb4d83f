// Menu editor figures on bars of 30 and 500 items: "Add -->" and a move, each to the bar
// repainted and the Active list refilled and painted, the list's refill alone, one layout of the
// bar beside them, and opening the editor until it is painted.
#include "bench.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "editor/menu_editor.h"
#include "resources/menu_editor_ids.h"
#include "state/global_state.h"

namespace {

// Two groups of half the items each: a section holds 500 items at most, and adds go to the last.
std::string WriteBarFile(const std::string& skinPath, int items)
{
    // The position and size in the header are the same rectangle that SetWindowPos applies after
    // loading: 200 by 900 at (700, 0).
    return BenchWriteTwoGroupBar("lvbench_editor.lvbar",
                                 "Title=Editor Bench\r\nDisplayVertically=1\r\nLastSkin=" + skinPath +
                                     "\r\nLastPos.x=700\r\nLastPos.y=0\r\nLastSize.cx=200\r\nLastSize.cy=900\r\n",
                                 items);
}

// Empties the queue without waiting for more, so that work left over from one measurement is not
// charged to the next.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Fastest and mean of the runs of step, each until the bar and the Active list are painted.
void TimeUntilPainted(CBenchReport& report, const char* name, int runs, CVarnelMenuObject* bar, HWND list,
                      const std::function<void()>& step, const std::function<void()>& after)
{
    double fastest = 1e9, total = 0;
    int counted = 0;
    // The loop makes one run more than asked for, and run 0 is a warm-up that is not counted. With
    // runs = 8 the step is executed 9 times and at most 8 results are used.
    for (int i = 0; i <= runs; i++) {
        Pump();
        const double start = BenchNowMs();
        step();
        // The clock was read before step, so the time holds both the step itself and the painting
        // that follows it.
        const double took = BenchPumpUntil(start, [&] { return BenchIsPainted(bar->Window) && BenchIsPainted(list); });
        // The clean-up runs once the time has been taken, so undoing a step costs nothing in the
        // figures. It also runs after the warm-up and after a failed wait, which keeps the bar the
        // same for the next run.
        if (after)
            after();
        if (i == 0 || took < 0)
            continue;
        fastest = took < fastest ? took : fastest;
        total += took;
        counted++;
    }
    // With no counted run there is nothing to report: this avoids a division by zero and keeps the
    // 1e9 starting value out of the figures.
    if (counted)
        report.Add(name, counted, fastest, total / counted);
}

// Loads one bar, times opening the editor on it, and then uses the last opened editor for all the
// later figures. The steps depend on this order, because they send messages to the controls of
// that open editor. Each add is undone and each move is reversed by the next, so the element count
// stays what the report names say.
void RunEditorBenchFor(CBenchReport& report, HWND owner, const std::string& skinPath, int items)
{
    const std::string barPath = WriteBarFile(skinPath, items);
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    bar->LoadTheme(const_cast<char*>(barPath.c_str()), 0, NULL);
    bar->NoSave = 1;
    // The second section must hold exactly half the items, 250 of 500, so a bar that loaded only
    // in part is refused and not measured under the wrong name.
    if (!bar->Window || !bar->Sections[1] || bar->Sections[1]->GetNumOfItems() != items / 2) {
        printf("editor: the %d-item bar did not load\n", items);
        bar->Release();
        return;
    }
    Pump();
    SetWindowPos(bar->Window, HWND_TOPMOST, 700, 0, 200, 900, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    bar->RecalcRects(1, 1);
    const std::string n = std::to_string(items);
    double openFastest = 1e9, openTotal = 0;
    const int openRuns = 5;
    for (int i = 0; i < openRuns; i++) {
        Pump();
        const double start = BenchNowMs();
        HWND editor = OpenMenuEditor(bar);
        // The editor window is checked first, so the list control is looked up only once there is
        // an editor to hold it.
        const double took = BenchPumpUntil(start, [&] {
            return GetMenuEditorWindow() && BenchIsPainted(editor) && BenchIsPainted(GetDlgItem(editor, IDC_ME_ACTIVE));
        });
        openFastest = took < openFastest ? took : openFastest;
        openTotal += took;
        // Every run but the last closes its editor; the fifth stays open for the measurements
        // below.
        if (i + 1 < openRuns)
            CloseMenuEditor(1);
    }
    report.Add(("editor: opening on a " + n + "-item bar until painted").c_str(), openRuns, openFastest,
               openTotal / openRuns);
    HWND editor = GetMenuEditorWindow();
    HWND available = GetDlgItem(editor, IDC_ME_AVAILABLE), list = GetDlgItem(editor, IDC_ME_ACTIVE);
    // The large bar gets 8 runs and the small one 20, since each step costs more with 500 items.
    const int runs = items > 100 ? 8 : 20;

    struct AddRow { int row; const char* what; };
    // The numbers are row positions in the Available list, so they must follow that list's order.
    // The text beside them is used only in the report name.
    for (const AddRow& add : {AddRow{0, "a shortcut"}, AddRow{3, "a command item"}}) {
        CVarnelMenuItem* added = NULL;
        TimeUntilPainted(report, ("editor: \"Add -->\" of " + std::string(add.what) + " on " + n + " elements").c_str(),
                         runs, bar, list,
                         [&] {
                             // LB_SETCURSEL does not notify the parent window, so LBN_SELCHANGE is
                             // sent by hand for the editor to see the new choice before Add is
                             // pressed.
                             SendMessageA(available, LB_SETCURSEL, add.row, 0);
                             SendMessageA(editor, WM_COMMAND, MAKEWPARAM(IDC_ME_AVAILABLE, LBN_SELCHANGE),
                                          (LPARAM)available);
                             SendMessageA(editor, WM_COMMAND, IDC_ME_ADD, 0);
                             // The new item is found through the editor's selection, which relies
                             // on Add leaving the added element selected.
                             added = (CVarnelMenuItem*)GetSelectedElement(NULL, 0);
                         },
                         [&] {
                             // The pointer is used only while the item is still live. Removing it
                             // brings the list back to its starting length, so later runs do not
                             // add to an ever longer bar.
                             if (added && IsLiveItem(added))
                                 RemoveItemNow(added);
                             added = NULL;
                         });
    }

    // An item of the first group that is neither its first nor its last: it moves up and back.
    const int row = items / 4;
    // Runs take turns at moving the item up and down. For 30 items row is 7: the first run selects
    // row 7 and moves it up, the next selects row 6 and moves it down again.
    int up = 1;
    TimeUntilPainted(report, ("editor: a move (up-down control) on " + n + " elements").c_str(), runs, bar, list,
                     [&] {
                         SendMessageA(list, LB_SETCURSEL, up ? row : row - 1, 0);
                         SendMessageA(editor, WM_COMMAND, MAKEWPARAM(IDC_ME_ACTIVE, LBN_SELCHANGE), (LPARAM)list);
                         // A hand-made UDN_DELTAPOS stands for a click on the up-down control; a
                         // delta of -1 moves up and 1 moves down.
                         NMUPDOWN change = {};
                         change.hdr.hwndFrom = GetDlgItem(editor, IDC_ME_UPDOWN);
                         change.hdr.idFrom = IDC_ME_UPDOWN;
                         change.hdr.code = UDN_DELTAPOS;
                         change.iDelta = up ? -1 : 1;
                         SendMessageA(editor, WM_NOTIFY, IDC_ME_UPDOWN, (LPARAM)&change);
                         up = !up;
                     },
                     nullptr);
    TimeUntilPainted(report, ("editor: the Active list refilled (" + n + " elements)").c_str(), runs, bar, list,
                     [&] { FillElementList(NULL, NULL); }, nullptr);
    // The same call as in the measurement before, but with no wait for painting, so the difference
    // between the two figures is roughly the cost of getting it on screen.
    BenchTime(report, ("editor: the Active list's refill call alone (" + n + " elements)").c_str(), runs,
              [&] { FillElementList(NULL, NULL); });
    // RDW_UPDATENOW has the list painted before RedrawWindow returns, so the painting falls inside
    // the timed call without any pumping.
    BenchTime(report, ("editor: the Active list painted once (" + n + " elements)").c_str(), runs,
              [&] { RedrawWindow(list, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW); });
    BenchTime(report, ("editor: one layout of the " + n + "-item bar, the floor").c_str(), runs,
              [&] { bar->RecalcRects(1, 1); });
    CloseMenuEditor(1);
    // The queue is emptied after the editor closes and before the bar goes, so messages still
    // waiting are handled while the bar exists.
    Pump();
    bar->Release();
    Pump();
    DeleteFileA(barPath.c_str());
}

void RunEditorBench(CBenchReport& report)
{
    const std::string skinPath = BenchSampleSkinPath();
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    HINSTANCE savedInstance = AppInstance;
    HWND savedMain = MainWindowHandle;
    // These globals are borrowed for the run and put back at the end, so later cases find their
    // old values. MainWindowHandle is restored before the owner window is destroyed and so is not
    // left naming a dead window.
    AppInstance = GetModuleHandleA(nullptr);
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, AppInstance, NULL);
    MainWindowHandle = owner;
    for (int items : {30, 500})
        RunEditorBenchFor(report, owner, skinPath, items);
    MainWindowHandle = savedMain;
    AppInstance = savedInstance;
    DestroyWindow(owner);
}

CBenchRegistration editorCase("editor", RunEditorBench);

}  // namespace
