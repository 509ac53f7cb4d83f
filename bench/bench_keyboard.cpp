// Keyboard figures: a posted Down on a 30-item menu until the new selection is painted, and a
// Right on a popup item until its child menu is shown with its first item selected and painted.
#include "bench.h"

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "skin/skin_cache.h"
#include "support/monitors.h"

namespace {

// Builds small vertical menus by hand, posts arrow keys to them and measures until the expected
// item is both selected and painted. The keys go through the message queue, so the pumping inside
// the wait is what delivers them. MakeMenu creates and shows a menu, items are then added, and
// LayOut must follow before the first paint is awaited. The first round of each series is a
// warm-up, and a round that fails ends its series.
constexpr int ROUNDS = 60;
constexpr int MENU_ITEMS = 30;


typedef CBenchTimes CFigures;

std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, sizeof(path));
    std::string folder = path;
    // Cuts the file name and the last backslash, so C:\Bench\bench.exe gives C:\Bench and the
    // caller adds its own separator.
    return folder.substr(0, folder.find_last_of('\\'));
}

// Returns a shown menu with one empty section; the caller adds items, calls LayOut and later
// releases the menu.
CVarnelMenuObject* MakeMenu(HWND owner, SKINDATA* skin, int x, int height)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    bar->NoSave = 1;
    SKINDATA* own = bar->Skin;
    // The menu takes its own reference to the shared skin. It is added before the old skin is
    // released, so the count cannot fall to zero in between even if both are the same skin.
    skin->RefCount++;
    bar->Skin = skin;
    if (own)
        ReleaseSkin(own);
    bar->DisplayVertically = 1;
    CVarnelMenuSection* section = new CVarnelMenuSection(bar, 1, 0);
    bar->InsertSection(-1, section);
    bar->Monitor = MonitorFromPointSafe(0, 0);
    // The window is added only if the list does not hold it yet, so it is not listed twice.
    if (bar->Window && IndexOfBarWindow(bar->Window) < 0)
        AddBarWindow(bar->Window);
    // The stored size matches the size given to SetWindowPos below, so the menu's own record
    // agrees with its window.
    bar->LastSize = SIZE{160, height};
    bar->PositionApplied = 1;
    SetWindowPos(bar->Window, HWND_TOPMOST, x, 20, 160, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    bar->MovedSinceShow = 1;
    return bar;
}

// Takes all sections through phases 0, 1 and 2 in step, with two flexible layout passes after each
// phase. The section array ends with a null pointer, which stops the inner loop. The final
// invalidate makes the menu paint again, which callers then wait for.
void LayOut(CVarnelMenuObject* bar)
{
    for (int phase = 0; phase <= 2; phase++) {
        for (int i = 0; bar->Sections[i]; i++)
            bar->Sections[i]->Phase(phase);
        bar->RecalcRectsFlexible();
        bar->RecalcRectsFlexible();
    }
    InvalidateRect(bar->Window, NULL, FALSE);
}

void RunKeyboardBench(CBenchReport& report)
{
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    RegisterBarMessages();
    InitMonitorApi();
    HWND owner = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                GetModuleHandleA(nullptr), NULL);
    const std::string skinPath = ProgramFolder() + "\\Skins\\Slate\\Slate.lvskin";
    SKINDATA* skin = LoadSkin(skinPath.c_str(), 0);
    if (!owner || !skin) {
        printf("  keyboard: no skin at %s\n", skinPath.c_str());
        return;
    }

    // Down through a menu of 30 items, wrapping round.
    CVarnelMenuObject* menu = MakeMenu(owner, skin, 100, 700);
    CVarnelMenuSection* section = menu->Sections[0];
    for (int i = 0; i < MENU_ITEMS; i++) {
        char title[32];
        snprintf(title, sizeof(title), "Entry %d", i + 1);
        section->InsertItem(-1, new CVarnelMenuItem(menu, section, title));
    }
    LayOut(menu);
    BenchPumpUntil(BenchNowMs(), [&] { return BenchIsPainted(menu->Window); });
    CFigures down;
    for (int round = 0; round <= ROUNDS; ++round) {
        // The first Down should select item 0, so the round number gives the item directly. Round
        // 29 expects the last item and round 30 expects item 0 again, which tests the wrap.
        CVarnelMenuItem* expected = section->Items[round % MENU_ITEMS];
        const double start = BenchNowMs();
        PostMessageA(menu->Window, WM_KEYDOWN, VK_DOWN, 0);
        const double ms =
            BenchPumpUntil(start, [&] { return menu->KeyboardItem == expected && BenchIsPainted(menu->Window); });
        // Round 0 is left out, so the 61 presses give 60 figures.
        if (round > 0)
            down.Add(ms);
        // Once a press has failed, the round number no longer matches the real selection and later
        // rounds would wait for the wrong item, so the series stops.
        if (ms < 0) {
            printf("  keyboard: Down round %d gave no painted selection (visible %d, selected %d)\n", round,
                   IsWindowVisible(menu->Window) ? 1 : 0, menu->KeyboardItem == expected ? 1 : 0);
            break;
        }
    }
    down.Report(report, "Down on a 30-item menu, selection painted");

    // Right on a popup item: its child menu opens beside it with its first entry selected.
    CVarnelMenuObject* parent = MakeMenu(owner, skin, 400, 60);
    CVarnelMenuSection* parentSection = parent->Sections[0];
    CVarnelMenuItem_Popup* popup = new CVarnelMenuItem_Popup(parent, parentSection, -1, 1);
    popup->SetItemTitle("Programs", 0);
    popup->Action = 1;
    const char* entries[] = {"Accessories", "Games", "Startup", "Tools"};
    // The four entries get the command ids 100 to 103 and are in the menu before the popup item is
    // inserted and laid out.
    for (int i = 0; i < 4; i++)
        AppendMenuA(popup->PopupMenu, MF_STRING, (UINT_PTR)(100 + i), entries[i]);
    parentSection->InsertItem(-1, popup);
    LayOut(parent);
    BenchPumpUntil(BenchNowMs(), [&] { return BenchIsPainted(parent->Window); });
    CFigures right;
    // ROUNDS / 3 is 20, so the loop runs 21 times and counts 20.
    for (int round = 0; round <= ROUNDS / 3; ++round) {
        // The popup item is selected again and painted before the clock starts, so each round
        // begins from the same state and the figure holds only the Right key's work.
        parent->ChangeKeyboardSelection(popup);
        BenchPumpUntil(BenchNowMs(), [&] { return BenchIsPainted(parent->Window); });
        const double start = BenchNowMs();
        PostMessageA(parent->Window, WM_KEYDOWN, VK_RIGHT, 0);
        const double ms = BenchPumpUntil(start, [&] {
            // The child is fetched on every check because it may not exist until the key is
            // handled. The tests run from left to right, so a missing child or section ends them
            // before it is used.
            CVarnelMenuObject* child = popup->GetChildObject();
            return child && child->Sections[0] && child->KeyboardItem == child->Sections[0]->Items[0] &&
                   BenchIsPainted(child->Window);
        });
        if (round > 0)
            right.Add(ms);
        if (ms < 0) {
            CVarnelMenuObject* child = popup->GetChildObject();
            printf("  keyboard: Right round %d gave no child selection (child %d, visible %d, selected %d)\n", round,
                   child ? 1 : 0, child && IsWindowVisible(child->Window) ? 1 : 0,
                   child && child->KeyboardItem ? 1 : 0);
            popup->ClosePopupBar();
            break;
        }
        popup->ClosePopupBar();
        const double settle = BenchNowMs();
        // Keeps pumping for 20 ms after the close, so its remaining messages are handled before
        // the next round is timed.
        BenchPumpUntil(settle, [&] { return BenchNowMs() - settle > 20; });
    }
    right.Report(report, "Right on a popup item, child shown and selected");

    // Both menus hold their own skin references and are released first; the reference from
    // LoadSkin is given back after them.
    parent->Release();
    menu->Release();
    ReleaseSkin(skin);
    DestroyWindow(owner);
}

CBenchRegistration keyboardCase("keyboard", RunKeyboardBench);

}  // namespace
