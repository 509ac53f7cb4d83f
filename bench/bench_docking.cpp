// Docking and autohide figures: one drag step of a bar among 20 shown bars (snapping looks at all
// of them), and one slide of an autohidden bar back onto the screen against its nominal time.
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bar/bar_autohide.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "skin/skin_cache.h"

namespace {

// Builds a grid of bars that share one loaded skin, then times UserSetPos on the first bar and
// AutoHide on the second. The bars join the bar list and are shown before any timing starts. A
// slide moves on through window messages, so the bench pumps the queue itself for as long as
// AHAnimating is set. At the end the bars let go of the shared skin before they are released, and
// the skin's own reference is given back after them.
constexpr int BAR_COUNT = 20;

void RunDockingBench(CBenchReport& report)
{
    const std::string skinPath = BenchSampleSkinPath();
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    SKINDATA* skin = LoadSkin(skinPath.c_str(), 0);
    if (!skin) {
        printf("docking: the sample skin is missing (%s)\n", skinPath.c_str());
        return;
    }
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(nullptr), NULL);
    std::vector<CVarnelMenuObject*> bars;
    for (int i = 0; i < BAR_COUNT; ++i) {
        CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
        if (!bar->Window) {
            // A bar without a window is dropped here, so the bars vector holds only bars whose
            // window was created.
            bar->Release();
            continue;
        }
        bar->NoSave = 1;
        bar->Skin = skin;
        bar->FreeResizing = 1;
        bar->ShowOnTaskbar = 0;
        AddBarWindow(bar->Window);
        // Five bars to a row, 220 apart across and 180 down. Bar 7 is in column 2 of row 1, so it
        // lands at x = 40 + 440 = 480 and y = 100 + 180 = 280.
        bar->SetPos(40 + (i % 5) * 220, 100 + (i / 5) * 180, 200, 60, NULL, 0, 1, 0);
        ShowWindow(bar->Window, SW_SHOWNOACTIVATE);
        bars.push_back(bar);
    }
    if (bars.size() < 2) {
        printf("docking: no bar windows\n");
    } else {
        CVarnelMenuObject* dragged = bars[0];
        int step = 0;
        BenchTime(report, "docking: one drag step among 20 bars", 200, [&] {
            // The target changes on every call, so no step asks for the place the bar was just
            // sent to. From step 39 to 40, x goes from 639 back to 600 and y from 854 to 855.
            dragged->UserSetPos(600 + (step % 40), 850 + (step % 7), -1, -1, 0, 0);
            ++step;
        });
        const double start = BenchNowMs();
        for (int i = 0; i < 200; ++i)
            dragged->UserSetPos(600 + (i % 40), 850 + (i % 7), -1, -1, 0, 0);
        // Milliseconds for the whole batch become microseconds per step: 3 ms over 200 steps
        // prints as 15.0 us.
        printf("  docking: one drag step among 20 bars: %.1f us\n", (BenchNowMs() - start) * 1000.0 / 200);

        CVarnelMenuObject* sliding = bars[1];
        sliding->SetPos(0, 300, 60, 200, NULL, 0, 1, 0);
        sliding->UseAutohide = 1;
        double slideMs = 0;
        const int slides = 5;
        for (int i = 0; i < slides; ++i) {
            // This call comes before the clock starts, so only the second AutoHide call and its
            // animation are measured.
            sliding->AutoHide(1, 0);
            const double begin = BenchNowMs();
            sliding->AutoHide(0, 1);
            MSG msg;
            // The 2000 ms limit keeps a slide that never finishes from hanging the bench; it would
            // enter the mean as about 2000 ms.
            while (sliding->AHAnimating && BenchNowMs() - begin < 2000) {
                if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                } else {
                    MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
                }
            }
            slideMs += BenchNowMs() - begin;
        }
        printf("  docking: one autohide slide back to offset 0: %.1f ms (nominal %d x %d ms = %d ms)\n",
               slideMs / slides, AUTOHIDE_SLIDE_STEPS, AUTOHIDE_SLIDE_MS, AUTOHIDE_SLIDE_STEPS * AUTOHIDE_SLIDE_MS);
        sliding->UseAutohide = 0;
    }
    for (CVarnelMenuObject* bar : bars) {
        // The bars took no reference to the shared skin, so each drops its pointer before Release
        // and the single reference from LoadSkin is returned once, below.
        bar->Skin = nullptr;
        RemoveBarWindow(bar->Window);
        DestroyWindow(bar->Window);
        bar->Release();
    }
    ReleaseSkin(skin);
    DestroyWindow(owner);
}

CBenchRegistration dockingCase("docking", RunDockingBench);

}  // namespace
