// Element order figures: one element moved up on a loaded bar of 500 items in two sections.
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"

namespace {

constexpr int ITEM_COUNT = 500;

std::string WriteBarFile(const std::string& skinPath)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "lvbench_order.lvbar";
    std::string text = "[Object]\r\nTitle=Order\r\nLastSkin=" + skinPath + "\r\nLastSize.cx=1000\r\nLastSize.cy=40\r\n";
    for (int s = 0; s < 2; s++) {
        text += "[Section" + std::to_string(s + 1) + "]\r\nProperties.ForceValid=1\r\nProperties.StartOfGroup=1\r\n";
        for (int i = 1; i <= ITEM_COUNT / 2; i++)
            text += "Item" + std::to_string(i) + ".Title=Item " + std::to_string(s * ITEM_COUNT / 2 + i) + "\r\n";
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return "";
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    return path;
}

void RunElementOrderBench(CBenchReport& report)
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    const std::string skinPath = std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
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
    }
    DestroyWindow(bar->Window);
    bar->Release();
    DestroyWindow(owner);
    DeleteFileA(barPath.c_str());
}

CBenchRegistration orderCase("order", RunElementOrderBench);

}  // namespace
