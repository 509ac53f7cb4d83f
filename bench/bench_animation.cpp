// Item animation figures: the frames per second one item and 20 items reach at Delay 16, the
// redraw of one frame, the first frame of a state change, a ten-step slide of a section, and the
// processor time of a shown bar over 5 s at rest and with a looping hover.
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "skin/item_animator.h"
#include "skin/skin_cache.h"

namespace {

// FRAME_COUNT sets both the width of the bitmap and the LoopFrames value in the skin text, so the
// two agree when it changes. With frames of 16 pixels the strip is 160 by 16.
constexpr int FRAME_COUNT = 10;
constexpr int FRAME_SIZE = 16;
constexpr int ITEM_COUNT = 20;

// A 24-bit image of FRAME_COUNT solid frames side by side.
bool WriteFramesImage(const std::string& path)
{
    const int width = FRAME_SIZE * FRAME_COUNT, height = FRAME_SIZE;
    // BMP rows are padded to a multiple of 4 bytes. Here 160 * 3 = 480 is already one, but another
    // frame size may not be.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> pixels((size_t)stride * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // Bytes go blue, green, red. Only green varies, by 20 a frame: frame 0 has 0 and frame
            // 9 has 180. A 14th frame would reach 260 and wrap in the byte.
            unsigned char* p = &pixels[(size_t)y * stride + x * 3];
            p[0] = 40;
            p[1] = (unsigned char)(20 * (x / FRAME_SIZE));
            p[2] = 200;
        }
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, 14 + 40 = 54 bytes into the file.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + (DWORD)pixels.size();
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    fwrite(&file, sizeof(file), 1, out);
    fwrite(&info, sizeof(info), 1, out);
    fwrite(pixels.data(), 1, pixels.size(), out);
    // Buffered data may reach the disk only here, so a failing close counts as a failed write.
    return fclose(out) == 0;
}

// Writes the strip and a skin that names it by bare file name, both in one temp folder. Returns
// the skin's path, or an empty string if either file can't be opened or the image fails. A folder
// left by an earlier run is reused and its files overwritten.
std::string MakeSkin()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "lvbench_animation\\";
    CreateDirectoryA(folder.c_str(), NULL);
    if (!WriteFramesImage(folder + "frames.bmp"))
        return "";
    const std::string skin = folder + "animated.lvskin";
    FILE* out = fopen(skin.c_str(), "w");
    if (!out)
        return "";
    fprintf(out, "[General]\nSkinName=Bench\nItemHeight=20\nSkinHeight=20\nBackgroundColor=40 40 40\n\n"
                 "[MouseoverItemSkin]\nhBitmap=frames.bmp\nInFrames=0\nLoopFrames=%d\nLoop=-1\nDelay=16\n",
            FRAME_COUNT);
    fclose(out);
    return skin;
}

// Dispatches messages for the time; counts the animator's timer ticks on the bar.
int PumpCountingTicks(HWND bar, double ms)
{
    int ticks = 0;
    const double end = BenchNowMs() + ms;
    while (BenchNowMs() < end) {
        MSG msg;
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            // Counted as the message is taken off the queue. Windows merges overdue WM_TIMER
            // messages of one timer, so this gives the ticks really handled, not the periods that
            // elapsed.
            if (msg.message == WM_TIMER && msg.hwnd == bar && msg.wParam >= 1 && msg.wParam <= ANIMATOR_SLOT_COUNT)
                ticks++;
            DispatchMessageA(&msg);
        } else {
            // Sleeps until a message comes, so that the loop itself costs no processor time.
            const double left = end - BenchNowMs();
            // The cast drops the fraction, so 0.4 ms left would become a timeout of 0 and the loop
            // would spin; adding 1 makes it 1 ms.
            if (left > 0)
                MsgWaitForMultipleObjects(0, NULL, FALSE, (DWORD)left + 1, QS_ALLINPUT);
        }
    }
    return ticks;
}

// Kernel plus user time of all the process's threads. FILETIME counts 100 ns units, so 25,000
// units give 2.5 ms. Callers use the difference of two readings.
double ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (double)(k.QuadPart + u.QuadPart) / 10000.0;
}

// Stops at count or at the first null entry, whichever comes first.
void SetAll(CVarnelMenuSection* section, int count, unsigned state)
{
    for (int i = 0; i < count && section->Items[i]; i++)
        section->Items[i]->SetState(state, 0);
}

void RunAnimationBench(CBenchReport& report)
{
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    const std::string skinPath = MakeSkin();
    SKINDATA* skin = skinPath.empty() ? nullptr : LoadSkin(skinPath.c_str(), 0);
    if (!skin) {
        printf("animation: the bench skin could not be made\n");
        return;
    }
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(nullptr), NULL);
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    if (!bar->Window || !bar->Animator) {
        printf("animation: no bar window\n");
        bar->Release();
        // The bar has not been given the skin yet, so it needs its own release here. After the
        // swap below, releasing the bar is enough.
        ReleaseSkin(skin);
        DestroyWindow(owner);
        return;
    }
    bar->NoSave = 1;
    // The field is switched before the old skin is released, so the bar never points at a released
    // one.
    SKINDATA* initial = bar->Skin;
    bar->Skin = skin;
    if (initial)
        ReleaseSkin(initial);
    bar->DisplayVertically = 1;
    CVarnelMenuSection* section = new CVarnelMenuSection(bar, 1, 0);
    bar->InsertSection(-1, section);
    for (int i = 0; i < ITEM_COUNT; i++) {
        char title[32];
        snprintf(title, sizeof(title), "Item %d", i);
        section->InsertItem(-1, new CVarnelMenuItem(bar, section, title));
    }
    // 20 rows of the skin's ItemHeight of 20, plus 20 more pixels: 420 high.
    bar->LastSize.cx = 160;
    bar->LastSize.cy = 20 * ITEM_COUNT + 20;
    bar->PositionApplied = 1;
    SetWindowPos(bar->Window, NULL, 0, 0, bar->LastSize.cx, bar->LastSize.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    bar->RecalcRects(1, 0);
    // Lets the messages from showing and laying out the bar run out, so they don't fall into the
    // first figure.
    PumpCountingTicks(bar->Window, 200);
    CVarnelMenuItem* first = section->Items[0];

    BenchTime(report, "animation: redraw one frame of an item", 200, [&] { first->RedrawItem(1); });
    // Each run goes to mouseover and back, so the next one starts from normal again. The figure
    // covers both calls, and no messages are pumped between them: it holds only the work SetState
    // does before it returns.
    BenchTime(report, "animation: state change to its first frame drawn", 100, [&] {
        first->SetState(ITEM_STATE_MOUSEOVER, 0);
        first->SetState(ITEM_STATE_NORMAL, 0);
    });

    const double seconds = 2.0;
    first->SetState(ITEM_STATE_MOUSEOVER, 0);
    int ticks = PumpCountingTicks(bar->Window, seconds * 1000);
    printf("  %-48s %10.1f frames per second\n", "animation: one item looping at Delay 16", ticks / seconds);
    // The first item is already looping from the figure before; this brings in the other 19.
    SetAll(section, ITEM_COUNT, ITEM_STATE_MOUSEOVER);
    ticks = PumpCountingTicks(bar->Window, seconds * 1000);
    // The ticks of all items are counted together: 2400 ticks in 2 s over 20 items would print as
    // 60.0 each.
    printf("  %-48s %10.1f frames per second each\n", "animation: 20 items looping at Delay 16",
           ticks / seconds / ITEM_COUNT);
    SetAll(section, ITEM_COUNT, ITEM_STATE_NORMAL);
    PumpCountingTicks(bar->Window, 200);

    // Every item slides 30 pixels to the right in ten steps.
    double slideTotal = 0, slideFastest = 0;
    const int slides = 5;
    for (int run = 0; run < slides; run++) {
        section->MarkStartTransition();
        // Even runs move right and odd runs move back, so the items don't drift out of the window.
        // The rectangles must change between the two Mark calls, which bracket the start and end
        // positions.
        for (int i = 0; i < ITEM_COUNT; i++)
            OffsetRect(&section->Items[i]->ItemRect, run % 2 ? -30 : 30, 0);
        section->MarkEndTransition();
        const double start = BenchNowMs();
        section->StartTransition();
        // Messages must be dispatched for the slide to advance. The 5 s limit ends the wait if
        // TransitionRunning never clears, and the 1 ms timeout below has both conditions checked
        // again even when no message comes.
        while (section->TransitionRunning && BenchNowMs() - start < 5000) {
            MSG msg;
            if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            else
                MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
        }
        const double took = BenchNowMs() - start;
        slideTotal += took;
        // The first run sets the value, since the initial 0 would otherwise beat every real time.
        if (!run || took < slideFastest)
            slideFastest = took;
    }
    report.Add("animation: a ten-step slide of a section", slides, slideFastest, slideTotal / slides);

    const double restMs = 5000;
    double cpu = ProcessCpuMs();
    // The tick count beside the processor time shows whether any animator timer still fires while
    // nothing is animated.
    ticks = PumpCountingTicks(bar->Window, restMs);
    printf("  %-48s %10.1f ms of processor time, %d animator ticks\n", "animation: shown bar at rest for 5 s",
           ProcessCpuMs() - cpu, ticks);
    // The state is set before the processor time is read, so the cost of the change itself stays
    // out of the looping figure.
    first->SetState(ITEM_STATE_MOUSEOVER, 0);
    cpu = ProcessCpuMs();
    ticks = PumpCountingTicks(bar->Window, restMs);
    printf("  %-48s %10.1f ms of processor time, %d animator ticks\n", "animation: looping hover for 5 s",
           ProcessCpuMs() - cpu, ticks);
    first->SetState(ITEM_STATE_NORMAL, 0);

    // The bar goes before its owner, because Windows destroys owned windows along with their
    // owner.
    bar->Release();
    DestroyWindow(owner);
}

CBenchRegistration animationCase("animation", RunAnimationBench);

}  // namespace
