// Layout and painting figures: a bar with one section of 500 items laid out and painted with
// the sample skin, and the repaint of one hovered item.
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "skin/skin_cache.h"

namespace {

// Fills one vertical bar with text-only items in a single section and calls the layout and paint
// methods on it directly. No messages are pumped between the measurements, so the figures hold the
// cost of the calls and not of waiting for the queue. The bar is sized and shown before the first
// layout, and the later figures paint what that layout placed.
constexpr int ITEM_COUNT = 500;

void RunLayoutBench(CBenchReport& report)
{
    const std::string skinPath = BenchSampleSkinPath();
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    SKINDATA* skin = LoadSkin(skinPath.c_str(), 0);
    if (!skin) {
        printf("layout: the sample skin is missing (%s)\n", skinPath.c_str());
        return;
    }
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(nullptr), NULL);
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    if (!bar->Window) {
        printf("layout: no bar window\n");
        // The exit undoes what was set up so far; the skin was not yet given to the bar, so it is
        // released separately.
        bar->Release();
        ReleaseSkin(skin);
        DestroyWindow(owner);
        return;
    }
    bar->NoSave = 1;
    // The bar only borrows this skin, with no reference added, which is why the pointer is cleared
    // before the bar is released.
    bar->Skin = skin;
    bar->DisplayVertically = 1;
    CVarnelMenuSection* section = new CVarnelMenuSection(bar, 1, 0);
    bar->InsertSection(-1, section);
    for (int i = 0; i < ITEM_COUNT; i++) {
        char title[32];
        snprintf(title, sizeof(title), "Item %d", i);
        CVarnelMenuItem* item = new CVarnelMenuItem(bar, section, title);
        item->ShowText = 1;
        item->ShowIcon = 0;
        item->SetItemTitle(title, 0);
        section->InsertItem(-1, item);
    }
    // The recorded size equals the window size set below, so layout and window both work with 200
    // by 700.
    bar->LastSize.cx = 200;
    bar->LastSize.cy = 700;
    bar->PositionApplied = 1;
    SetWindowPos(bar->Window, NULL, 0, 0, 200, 700, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);

    BenchTime(report, "layout: lay out a bar with one section of 500 items", 20, [&] { bar->RecalcRects(0, 0); });
    BenchTime(report, "layout: paint the whole bar", 20, [&] { bar->UpdateToDrawBitmap(nullptr, nullptr, nullptr); });
    CVarnelMenuItem* hovered = section->Items[3];
    int state = ITEM_STATE_MOUSEOVER;
    BenchTime(report, "layout: repaint one hovered item", 200, [&] {
        hovered->SetState(state, 0);
        hovered->RedrawItem(0);
        // The state flips after every repaint, so each call draws a real change and the figure
        // mixes both looks: hovered, normal, hovered and so on.
        state = state == ITEM_STATE_MOUSEOVER ? ITEM_STATE_NORMAL : ITEM_STATE_MOUSEOVER;
    });
    // With the pointer cleared, the reference from LoadSkin is returned just once, by the
    // ReleaseSkin call after the bar is gone.
    bar->Skin = nullptr;
    DestroyWindow(bar->Window);
    bar->Release();
    ReleaseSkin(skin);
    DestroyWindow(owner);
}

CBenchRegistration layoutCase("layout", RunLayoutBench);

}  // namespace
