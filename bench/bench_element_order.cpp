// Element order and drag figures on a loaded bar of 500 items in two sections: one element
// moved up, the element list, and a drag moving over it.
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "bar/drag_drop_object.h"
#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"

namespace {

constexpr int ITEM_COUNT = 500;

std::string WriteBarFile(const std::string& skinPath)
{
    return BenchWriteTwoGroupBar("lvbench_order.lvbar",
                                 "Title=Order\r\nLastSkin=" + skinPath + "\r\nLastSize.cx=1000\r\nLastSize.cy=40\r\n",
                                 ITEM_COUNT);
}

// An item drag over the shown bar: each step crosses into the other half of an item, so that the
// marker moves every time.
void TimeDragOver(CBenchReport& report, CVarnelMenuObject* bar, CVarnelMenuSection* section)
{
    SetWindowPos(bar->Window, HWND_TOPMOST, 0, 0, 1000, 40, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    bar->RecalcRects(1, 1);
    CVarnelMenuItem* item = section->Items[section->FirstVisible + 2];
    RECT r;
    item->GetRealItemRect(&r);
    POINT points[2] = {{r.left + (r.right - r.left) / 4, (r.top + r.bottom) / 2},
                       {r.right - (r.right - r.left) / 4, (r.top + r.bottom) / 2}};
    ClientToScreen(bar->Window, &points[0]);
    ClientToScreen(bar->Window, &points[1]);
    CVarnelDragDropObject object(0);
    object.InternalDrag = 1;
    object.DragItem = section->Items[0];
    int step = 0;
    BenchTime(report, "order: DragOver with its marker on a 500-item bar", 500, [&] {
        POINTL pt = {points[step & 1].x, points[step & 1].y};
        DWORD effect = DROPEFFECT_MOVE;
        object.DragOver(MK_LBUTTON, pt, &effect);
        step++;
    });
    object.SetHilight(NULL, NULL);
    object.InternalDrag = 0;
    object.DragItem = NULL;
}

void RunElementOrderBench(CBenchReport& report)
{
    const std::string skinPath = BenchSampleSkinPath();
    const std::string barPath = WriteBarFile(skinPath);
    if (barPath.empty()) {
        printf("order: no bar file\n");
        return;
    }
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(nullptr), NULL);
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    bar->LoadTheme(const_cast<char*>(barPath.c_str()), 0, NULL);
    bar->NoSave = 1;
    CVarnelMenuSection* first = bar->Sections[0];
    if (!bar->Window || !first || first->GetNumOfItems() != ITEM_COUNT / 2) {
        printf("order: the bar did not load\n");
    } else {
        CVarnelMenuItem* middle = first->Items[ITEM_COUNT / 4];
        int up = 1;
        BenchTime(report, "order: MoveElementUp of an item in a 500-item bar (then down again)", 20, [&] {
            if (up)
                MoveElementUp(middle);
            else
                MoveElementDown(middle);
            up = !up;
        });
        // The move lays the bar out three times; one layout is its floor.
        BenchTime(report, "order: one layout of the bar (RecalcRects (1, 1)), the floor", 20,
                  [&] { bar->RecalcRects(1, 1); });
        BenchTime(report, "order: BuildElementList of a 500-item bar", 200, [&] {
            FreeElementList(BuildElementList(bar, NULL));
        });
        TimeDragOver(report, bar, first);
    }
    DestroyWindow(bar->Window);
    bar->Release();
    DestroyWindow(owner);
    DeleteFileA(barPath.c_str());
}

CBenchRegistration orderCase("order", RunElementOrderBench);

}  // namespace
