// A bar loaded from a bar file with the sample skin, painted on the screen and captured.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "skin/skin_data.h"
#include "support/bitmap_helpers.h"
#include "test_support/test_env.h"

namespace {

std::string SampleSkinPath()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    return std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
}

using lvtest::CCapture;
using lvtest::UNTOUCHED;
using lvtest::Blue;
using lvtest::Green;
using lvtest::Red;

// The pixel of a 24-bit bitmap file, as 0x00RRGGBB.
DWORD FilePixel(const std::string& path, int x, int y)
{
    const std::string data = lvtest::ReadWholeFile(path);
    const unsigned char* d = (const unsigned char*)data.data();
    const DWORD offset = *(const DWORD*)(d + 10);
    const int w = *(const int*)(d + 18), h = *(const int*)(d + 22);
    const int stride = (w * 3 + 3) / 4 * 4;
    const unsigned char* p = d + offset + (h - 1 - y) * stride + x * 3;
    return (DWORD)p[2] << 16 | (DWORD)p[1] << 8 | p[0];
}

// A shown bar loaded from a copy of the fixture bar file with the sample skin.
CVarnelMenuObject* LoadPaintedBar(lvtest::CBarWindowFixture& fixture, const lvtest::CTempFolder& folder)
{
    const std::string path = folder.File("painted.lvbar");
    if (!CopyFileA(lvtest::FixturePath("bars\\painted.lvbar").c_str(), path.c_str(), FALSE))
        return nullptr;
    std::string skinPath = SampleSkinPath();
    CVarnelMenuObject* bar = fixture.NewBar();
    fixture.Forget(bar);
    bar->Skin = NULL;
    bar->LoadTheme(const_cast<char*>(path.c_str()), 1, const_cast<char*>(skinPath.c_str()));
    return bar;
}

TEST(BarPainting, LoadedBarShowsTheSkinWhereTheLayoutSays)
{
    lvtest::CBarWindowFixture fixture;
    lvtest::CTempFolder folder;
    const std::string skinPath = SampleSkinPath();
    CVarnelMenuObject* bar = LoadPaintedBar(fixture, folder);
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(nullptr, bar->Skin);
    // Showing is posted to the window.
    ASSERT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(bar->Window) != FALSE; }));
    lvtest::PumpFor(50);

    CVarnelMenuSection* section = bar->Sections[0];
    ASSERT_NE(nullptr, section);
    CVarnelMenuItem* item = section->Items[0];
    ASSERT_NE(nullptr, item);
    RECT r;
    item->GetRealItemRect(&r);
    ASSERT_FALSE(IsRectEmpty(&r));

    const std::string background = skinPath.substr(0, skinPath.rfind('\\')) + "\\background.bmp";
    {
        CCapture before(bar->Window);
        ASSERT_GT(before.width, 16);
        ASSERT_GT(before.height, 16);
        // The top border of the background image, drawn at its own size in the top right corner.
        EXPECT_EQ(FilePixel(background, 26, 2), before.At(before.width - 6, 2));
        // The magenta corner is left out of the printed shape.
        EXPECT_EQ(UNTOUCHED, before.At(0, 0));
        // A normal item has no image of its own: the background shows through it.
        const DWORD normal = before.At(r.left + 2, (r.top + r.bottom) / 2);
        EXPECT_LT(Blue(normal), 120);
    }

    // The window's shape leaves out the magenta corners.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(bar->Window, shape));
    RECT client;
    GetClientRect(bar->Window, &client);
    EXPECT_FALSE(PtInRegion(shape, 0, 0));
    EXPECT_FALSE(PtInRegion(shape, client.right - 1, client.bottom - 1));
    EXPECT_TRUE(PtInRegion(shape, client.right / 2, client.bottom / 2));
    DeleteObject(shape);

    // Hovering repaints the item in its mouse-over image and keeps the shape of the window.
    const HRGN regionBefore = bar->WindowRegion;
    item->SetState(ITEM_STATE_MOUSEOVER, 0);
    item->RedrawItem(0);
    EXPECT_EQ(regionBefore, bar->WindowRegion);
    {
        CCapture after(bar->Window);
        const DWORD hover = after.At(r.left + 2, (r.top + r.bottom) / 2);
        EXPECT_GT(Blue(hover), 200) << std::hex << hover;
        EXPECT_GT(Blue(hover), Red(hover) + 80) << std::hex << hover;
        (void)Green;
    }
    // The sample skin has a title font, yet the bar file's "ShowTitle=0" stays the user's choice:
    // painting neither shows the title nor turns the setting on for the next save.
    ASSERT_TRUE(bar->Skin->TitleFont.Made);
    EXPECT_EQ(0, bar->ShowTitle);
    bar->Release();
}

TEST(BarPainting, TranslucencyUsesTheLayeredWindowOnlyWhileNeeded)
{
    lvtest::CBarWindowFixture fixture;
    lvtest::CTempFolder folder;
    CVarnelMenuObject* bar = LoadPaintedBar(fixture, folder);
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(nullptr, bar->Skin);
    ASSERT_EQ(1, CVarnelMenuObject::LoadSetLayeredWindowAttributes());

    bar->Alpha = 200;
    EXPECT_EQ(1, bar->UpdateAlpha());
    EXPECT_NE(0, GetWindowLongA(bar->Window, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(bar->Window, NULL, &alpha, &flags));
    EXPECT_EQ(200, alpha);
    // The sample skin's magenta lies in its margins: the window region shapes it, not a colour key.
    EXPECT_EQ((DWORD)LWA_ALPHA, flags);
    EXPECT_EQ(0, bar->ColorKeyActive);
    EXPECT_EQ(0, bar->UpdateAlpha());

    // A speed-update request that changes the transparency is painted once it has settled.
    bar->Alpha = 180;
    bar->SizeDirty = 1;
    SendMessageA(bar->Window, RegisterWindowMessageA("SpeedUpdate!"), 0, 0);
    ASSERT_TRUE(GetLayeredWindowAttributes(bar->Window, NULL, &alpha, &flags));
    EXPECT_EQ(180, alpha);
    EXPECT_EQ(1, bar->SizeDirty);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return bar->SizeDirty == 0; }));

    bar->Alpha = 255;
    EXPECT_EQ(1, bar->UpdateAlpha());
    EXPECT_EQ(0, GetWindowLongA(bar->Window, GWL_EXSTYLE) & WS_EX_LAYERED);
    bar->Release();
}

TEST(BarPainting, ImagePathsFollowTheBarAndSkinFolders)
{
    lvtest::CBarWindowFixture fixture;
    lvtest::CTempFolder folder;
    CVarnelMenuObject* bar = LoadPaintedBar(fixture, folder);
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(nullptr, bar->Skin);

    char path[MAX_PATH] = "images\\a.bmp";
    bar->UpdateImagePath(1, path, 1);
    EXPECT_STREQ("images\\a.bmp", path);
    bar->UpdateImagePath(0, path, 1);
    EXPECT_EQ(std::string(bar->BarFolder) + "images\\a.bmp", path);
    const std::string absolute = path;
    bar->UpdateImagePath(0, path, 1);
    EXPECT_EQ(absolute, path);
    bar->UpdateImagePath(1, path, 1);
    EXPECT_NE(std::string::npos, std::string(path).find("images\\a.bmp"));
    EXPECT_EQ(std::string::npos, std::string(path).find(':'));

    // The skin's folder comes first.
    DWORD* pixels = nullptr;
    HBITMAP image = bar->MyLoadImage(1, "background.bmp", &pixels);
    EXPECT_NE(nullptr, image);
    if (image)
        DeleteObject(image);
    EXPECT_EQ(nullptr, bar->MyLoadImage(1, "", &pixels));
    bar->Release();
}

}  // namespace
