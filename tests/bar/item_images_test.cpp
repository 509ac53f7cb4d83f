// Item icons and bitmaps: loading from icon files, programs and image files relative to the
// skin or the bar, drawing them in their states, and what missing or unsound files leave.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "skin/skin_data.h"
#include "test_support/test_env.h"

namespace {

using lvtest::Blue;
using lvtest::CCapture;
using lvtest::Green;
using lvtest::Red;

std::string ModuleFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    return module;
}

// Edge of an icon and the colour of its middle pixel (0x00RRGGBB).
struct CIconLook {
    int size = 0;
    DWORD middle = 0;
};

CIconLook LookAt(HICON icon)
{
    CIconLook look;
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return look;
    BITMAP bitmap = {};
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap))
        look.size = bitmap.bmWidth;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, info.hbmColor);
    const COLORREF c = GetPixel(dc, look.size / 2, look.size / 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    look.middle = (DWORD)GetRValue(c) << 16 | (DWORD)GetGValue(c) << 8 | GetBValue(c);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return look;
}

TEST(ItemIcons, IconsLoadAtTheAskedSizeFromIconFilesAndPrograms)
{
    const std::string ico = lvtest::FixturePath("items\\two_sizes.ico");
    const std::string exe = ModuleFolder() + "\\Lunavex.exe";
    ASSERT_TRUE(lvtest::FileExists(exe));
    struct {
        const char* name;
        std::string path;
        int index;
        int size;
        DWORD colour;  // 0: any
    } const cases[] = {
        {"icon file at 16", ico, 0, 16, 0xDC0000},
        {"icon file at 32", ico, 0, 32, 0x00C800},
        {"program icon by index at 16", exe, 0, 16, 0},
        {"program icon by resource number at 32", exe, -106, 32, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnelMenuItem item(nullptr, nullptr, "icon");
        item.IconSize = c.size;
        ASSERT_EQ(1, item.SetIconPath(1, c.path.c_str()));
        item.IconIndex = c.index;
        ASSERT_EQ(1, item.SetIconPath(2, c.path.c_str()));
        item.IconIndex2 = c.index;
        EXPECT_EQ(1, item.RefreshIcon());
        ASSERT_NE(nullptr, item.hIcon);
        ASSERT_NE(nullptr, item.hIcon2);
        const CIconLook look = LookAt(item.hIcon);
        EXPECT_EQ(c.size, look.size);
        if (c.colour)
            EXPECT_EQ(c.colour, look.middle) << std::hex << look.middle;
        // Loading again replaces the item's own icons.
        EXPECT_EQ(1, item.RefreshIcon());
        EXPECT_EQ(c.size, LookAt(item.hIcon2).size);
    }
}

TEST(ItemIcons, MissingOrUnsoundIconFilesLeaveNoIcon)
{
    lvtest::CTempFolder folder;
    const std::string broken = folder.Write("broken.ico", "not an icon");
    const std::string cases[] = {folder.File("missing.ico"), folder.File("missing.dll"), broken,
                                 lvtest::FixturePath("items\\broken.bmp")};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        CVarnelMenuItem item(nullptr, nullptr, "icon");
        ASSERT_EQ(1, item.SetIconPath(1, path.c_str()));
        EXPECT_EQ(1, item.RefreshIcon());
        EXPECT_EQ(nullptr, item.hIcon);
        EXPECT_EQ(nullptr, item.hIcon2);
    }
}

TEST(ItemIcons, PathSettersRefuseWhatDoesNotFit)
{
    CVarnelMenuItem item(nullptr, nullptr, "paths");
    ASSERT_EQ(1, item.SetIconPath(1, "C:\\a.ico"));
    ASSERT_EQ(1, item.SetBitmapPath(3, "C:\\s.bmp"));
    const std::string tooLong = "C:\\" + std::string(MAX_PATH, 'x') + ".ico";
    EXPECT_EQ(0, item.SetIconPath(1, tooLong.c_str()));
    EXPECT_STREQ("C:\\a.ico", item.Icon);
    EXPECT_EQ(0, item.SetBitmapPath(3, tooLong.c_str()));
    EXPECT_STREQ("C:\\s.bmp", item.SelectedBitmap);
    EXPECT_EQ(0, item.SetIconPath(0, "C:\\b.ico"));
    EXPECT_EQ(0, item.SetBitmapPath(4, "C:\\b.bmp"));
    EXPECT_EQ(nullptr, item.Icon2);
    EXPECT_EQ(1, item.SetBitmapPath(2, nullptr));
    EXPECT_STREQ("", item.MouseoverBitmap);
}

TEST(ItemBitmaps, MissingOrBrokenImagesLeaveNoBitmap)
{
    lvtest::CTempFolder folder;
    const std::string broken = lvtest::FixturePath("items\\broken.bmp");
    const std::string missing = folder.File("missing.bmp");
    const std::string tooLong = folder.Path() + "\\" + std::string(MAX_PATH, 'x') + ".bmp";
    const char* const paths[] = {missing.c_str(), broken.c_str(), tooLong.c_str()};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        CVarnelMenuItem item(nullptr, nullptr, "picture");
        item.DisplayAsBitmap = 1;
        item.NormalBitmap = _strdup(path);
        EXPECT_EQ(0, item.RefreshBitmaps());
        EXPECT_EQ(nullptr, item.NormalBmp);
        EXPECT_EQ(nullptr, item.NormalMask);
        EXPECT_EQ(0, item.BitmapHeader.bmWidth);
        // Drawn without an image: nothing, and no fault.
        SetRect(&item.ItemRect, 0, 0, 20, 20);
        HDC dc = CreateCompatibleDC(NULL);
        item.Draw(dc, 0);
        DeleteDC(dc);
    }
    // An item that is no bitmap item loads nothing.
    CVarnelMenuItem plain(nullptr, nullptr, "plain");
    plain.SetBitmapPath(1, lvtest::FixturePath("items\\normal.bmp").c_str());
    EXPECT_EQ(0, plain.RefreshBitmaps());
    EXPECT_EQ(nullptr, plain.NormalBmp);
}

// A shown bar loaded from a copy of the image bar file, with its images next to it and the
// items' own skin.
class ItemImagesBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* const files[] = {"images.lvbar", "normal.bmp", "hover.bmp", "two_sizes.ico"};
        for (const char* name : files) {
            const std::string source = lvtest::FixturePath((std::string("items\\") + name).c_str());
            ASSERT_TRUE(CopyFileA(source.c_str(), m_folder.File(name).c_str(), FALSE)) << name;
        }
        m_barPath = m_folder.File("images.lvbar");
        // An icon path too long for the system is left out when the bar loads.
        const std::string tooLong = std::string(MAX_PATH + 10, 'y') + ".ico";
        WritePrivateProfileStringA("Section1", "Item3.Title", "Long", m_barPath.c_str());
        WritePrivateProfileStringA("Section1", "Item3.Icon", tooLong.c_str(), m_barPath.c_str());
        m_skinPath = lvtest::FixturePath("items\\skin\\items.lvskin");
        m_bar = m_fixture.NewBar();
        m_fixture.Forget(m_bar);
        m_bar->Skin = NULL;
        m_bar->LoadTheme(const_cast<char*>(m_barPath.c_str()), 1, const_cast<char*>(m_skinPath.c_str()));
        ASSERT_NE(nullptr, m_bar->Skin);
        ASSERT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(m_bar->Window) != FALSE; }));
        lvtest::PumpFor(50);
        m_section = m_bar->Sections[0];
        ASSERT_NE(nullptr, m_section);
    }
    void TearDown() override
    {
        if (m_bar)
            m_bar->Release();
    }
    CVarnelMenuItem* Item(int i) { return m_section ? m_section->Items[i] : nullptr; }
    RECT RectOf(CVarnelMenuItem* item)
    {
        RECT r;
        item->GetRealItemRect(&r);
        return r;
    }

    lvtest::CBarWindowFixture m_fixture;
    lvtest::CTempFolder m_folder;
    std::string m_barPath, m_skinPath;
    CVarnelMenuObject* m_bar = nullptr;
    CVarnelMenuSection* m_section = nullptr;
};

TEST_F(ItemImagesBar, BitmapItemDrawsItsStatesFromTheSkinAndBarFolders)
{
    CVarnelMenuItem* picture = Item(0);
    ASSERT_NE(nullptr, picture);
    ASSERT_NE(nullptr, picture->NormalBmp);      // from the bar's folder: the skin's has none
    ASSERT_NE(nullptr, picture->MouseoverBmp);   // from the skin's folder, which comes first
    EXPECT_EQ(nullptr, picture->SelectedBmp);
    EXPECT_NE(nullptr, picture->NormalMask);
    EXPECT_EQ(12, picture->BitmapHeader.bmWidth);
    EXPECT_EQ(12, picture->CalcSize(1, 0).cx);
    const RECT r = RectOf(picture);
    ASSERT_FALSE(IsRectEmpty(&r));
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    {
        CCapture normal(m_bar->Window);
        EXPECT_EQ(0x00C800u, normal.At(x, y)) << std::hex << normal.At(x, y);
        // The key-coloured corner pixel is left out: the background shows.
        const int left = r.left + (r.right - r.left - 12) / 2, top = r.top + (r.bottom - r.top - 12) / 2;
        EXPECT_EQ(0x282828u, normal.At(left, top)) << std::hex << normal.At(left, top);
        EXPECT_EQ(0x00C800u, normal.At(left + 1, top));
    }
    picture->SetState(ITEM_STATE_MOUSEOVER, 0);
    picture->RedrawItem(0);
    {
        CCapture hover(m_bar->Window);
        const DWORD p = hover.At(x, y);
        EXPECT_EQ(0xFFDC00u, p) << std::hex << p;
    }
    // Selected has no image of its own: the normal one.
    picture->SetState(ITEM_STATE_SELECTED, 0);
    picture->RedrawItem(0);
    {
        CCapture selected(m_bar->Window);
        EXPECT_EQ(0x00C800u, selected.At(x, y)) << std::hex << selected.At(x, y);
    }
    picture->SetState(ITEM_STATE_NORMAL, 0);

    // A bitmap item always wants its tooltip, over the item's place in the bar window.
    EXPECT_EQ(1, picture->TooltipWanted);
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = m_bar->Window;
    tool.uId = (UINT_PTR)picture;
    ASSERT_TRUE(SendMessageA(m_bar->ToolTipWindow, TTM_GETTOOLINFOA, 0, (LPARAM)&tool));
    EXPECT_TRUE(EqualRect(&r, &tool.rect));
}

TEST_F(ItemImagesBar, CustomStateImagesReplaceTheOrdinaryOnes)
{
    CVarnelMenuItem* picture = Item(0);
    ASSERT_NE(nullptr, picture);
    const RECT r = RectOf(picture);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // The red image beside the bar file, and a state whose image is missing.
    ASSERT_EQ(1, picture->AddCustomState("Busy", m_folder.File("hover.bmp").c_str()));
    ASSERT_EQ(1, picture->AddCustomState("Gone", m_folder.File("missing.bmp").c_str()));
    EXPECT_NE(nullptr, picture->CustomStateMasks[0]);
    EXPECT_EQ(nullptr, picture->CustomStateBitmaps[1]);
    // Without a name the first state loads its own image again and keeps its path.
    EXPECT_EQ(1, picture->EditCustomState(nullptr, "elsewhere.bmp"));
    EXPECT_EQ(m_folder.File("hover.bmp"), picture->CustomStatePaths[0]);
    EXPECT_NE(nullptr, picture->CustomStateBitmaps[0]);
    struct {
        const char* state;
        DWORD colour;
    } const cases[] = {{"busy", 0xC80000}, {"Gone", 0x00C800}, {"", 0x00C800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        lstrcpynA(picture->CurrentCustomState, c.state, sizeof(picture->CurrentCustomState));
        picture->RedrawItem(0);
        CCapture capture(m_bar->Window);
        EXPECT_EQ(c.colour, capture.At(x, y)) << std::hex << capture.At(x, y);
    }
}

TEST_F(ItemImagesBar, IconItemDrawsItsIcon)
{
    CVarnelMenuItem* icon = Item(1);
    ASSERT_NE(nullptr, icon);
    ASSERT_NE(nullptr, icon->hIcon);
    EXPECT_EQ(16, LookAt(icon->hIcon).size);
    const RECT r = RectOf(icon);
    ASSERT_FALSE(IsRectEmpty(&r));
    CCapture capture(m_bar->Window);
    const DWORD p = capture.At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_GT(Red(p), 180) << std::hex << p;
    EXPECT_LT(Green(p), 60) << std::hex << p;
    EXPECT_LT(Blue(p), 60) << std::hex << p;

    // The item whose icon path was too long loaded without it.
    CVarnelMenuItem* tooLong = Item(2);
    ASSERT_NE(nullptr, tooLong);
    EXPECT_EQ(nullptr, tooLong->Icon);
    EXPECT_EQ(nullptr, tooLong->hIcon);
}

TEST_F(ItemImagesBar, SkinChangeReloadsSkinRelativeImagesAndNeverTrustsItsFlagPointer)
{
    CVarnelMenuItem* picture = Item(0);
    ASSERT_NE(nullptr, picture);
    picture->FreeBitmaps();
    ASSERT_EQ(nullptr, picture->MouseoverBmp);
    const UINT changing = RegisterWindowMessageA("This CMenuObject Skin Changing");
    // A relayed copy of the message may carry any number where a flag pointer would be.
    m_bar->ProcessUserMessage(changing, (WPARAM)0x10, 0);
    EXPECT_NE(nullptr, picture->MouseoverBmp);
    EXPECT_NE(nullptr, picture->NormalBmp);
    EXPECT_FALSE(IsRectEmpty(&picture->ItemRect));
}

TEST_F(ItemImagesBar, BitmapPathsSwitchBetweenSkinRelativeAndAbsolute)
{
    CVarnelMenuItem* picture = Item(0);
    ASSERT_NE(nullptr, picture);
    char path[MAX_PATH];
    lstrcpynA(path, (std::string(m_bar->Skin->Folder) + "hover.bmp").c_str(), MAX_PATH);
    picture->SwitchOverBitmapPath(path, sizeof(path), 0);
    EXPECT_STREQ("hover.bmp", path);

    picture->PathRelativeToSkin = 0;
    picture->SwitchOverBitmapPath(path, sizeof(path), 1);
    EXPECT_EQ(std::string(m_bar->BarFolder) + "hover.bmp", path);
    const std::string absolute = path;
    picture->SwitchOverBitmapPath(path, sizeof(path), 1);
    EXPECT_EQ(absolute, path);
    // Without the switch to absolute a bar-relative path stays as it is.
    lstrcpynA(path, "normal.bmp", MAX_PATH);
    picture->SwitchOverBitmapPath(path, sizeof(path), 0);
    EXPECT_STREQ("normal.bmp", path);
    picture->PathRelativeToSkin = 1;

    // The item loads images the way its paths are kept: relative to the skin, then to the bar.
    HBITMAP image = picture->MyLoadImage("normal.bmp");
    EXPECT_NE(nullptr, image);
    if (image)
        DeleteObject(image);
    EXPECT_EQ(nullptr, picture->MyLoadImage("missing.bmp"));
}

}  // namespace
