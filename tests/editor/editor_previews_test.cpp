// The editor's pictures and skins list: scaling, the preview statics and whose bitmap they
// delete, the constant-alpha wash, the skin preview and the installed skins with their paths.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "editor/editor_previews.h"
#include "editor/menu_editor.h"
#include "resources/menu_editor_ids.h"
#include "skin/skin_cache.h"
#include "state/global_state.h"
#include "test_support/test_env.h"

namespace {

// Starts from a zeroed BITMAP, so a handle that GetObject refuses gives 0 x 0 instead of stack
// garbage.
SIZE SizeOf(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectA(bitmap, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}

// The caller owns the bitmap and must delete it. It is made from the screen DC because a new
// memory DC holds a 1 x 1 monochrome bitmap, and a bitmap compatible with that would lose the
// colour.
HBITMAP Solid(int w, int h, COLORREF colour)
{
    HDC screen = GetDC(NULL);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // GDI selects a bitmap into one DC at a time and does not delete a selected one, so it leaves
    // the DC before the caller gets it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return bitmap;
}

std::vector<std::string> ListTexts(HWND list)
{
    std::vector<std::string> texts;
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        const int length = (int)SendMessageA(list, LB_GETTEXTLEN, i, 0);
        std::string text(length > 0 ? length : 0, '\0');
        // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence the extra
        // byte.
        std::vector<char> buffer(length + 1);
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)buffer.data());
        texts.push_back(buffer.data());
    }
    return texts;
}

// A dialog of the test's own that holds the skins list and the preview controls.
HWND NewHost()
{
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, NULL, NULL, NULL, NULL);
    // Without LBS_SORT the rows stay in the order they were added, which the skins test relies on
    // when it reads them by index.
    CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_NOTIFY, 0, 0, 200, 200, host, (HMENU)IDC_ME_SKINS, NULL, NULL);
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 160, 200, host, (HMENU)IDC_ME_PREVIEW, NULL, NULL);
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 60, host, (HMENU)1589, NULL, NULL);
    // Only 5 px high, so the drawing test reaches the smaller offset for statics lower than 6 px.
    // The children go with the host, so a test destroys only the host.
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 5, host, (HMENU)1590, NULL, NULL);
    return host;
}

} // namespace

TEST(EditorPreviews, ScalingNeverEnlargesAndCropsLongPictures)
{
    struct Case { int w, h, boxW, boxH, outW, outH; };
    // 200x150 in a 100x100 box is halved by its width to 100x75, and 300x300 in 60x90 becomes
    // 60x60. 100x300 already fits in width, so it is cut to 100 high and not shrunk. 200x40 comes
    // out 100 wide but keeps its height of 40 instead of going down to 20.
    const Case cases[] = {{200, 40, 100, 100, 100, 40}, {200, 150, 100, 100, 100, 75}, {50, 30, 100, 100, 50, 30},
                          {100, 300, 100, 100, 100, 100}, {300, 300, 60, 90, 60, 60}};
    for (const Case& c : cases) {
        HBITMAP source = Solid(c.w, c.h, RGB(10, 200, 30));
        HBITMAP scaled = ScaleBitmapToFit(c.boxW, c.boxH, source, RGB(255, 255, 255));
        ASSERT_NE(nullptr, scaled);
        const SIZE size = SizeOf(scaled);
        EXPECT_EQ(c.outW, size.cx) << c.w << "x" << c.h;
        EXPECT_EQ(c.outH, size.cy) << c.w << "x" << c.h;
        // GetObject fails on a deleted bitmap and SizeOf would give 0, so this also shows that
        // scaling did not delete its source.
        EXPECT_EQ(c.w, SizeOf(source).cx) << "the source stays";
        DeleteObject(scaled);
        DeleteObject(source);
    }
    EXPECT_EQ(nullptr, ScaleBitmapToFit(10, 10, NULL, 0));
}

TEST(EditorPreviews, AStaticDeletesOnlyTheBitmapItOwns)
{
    HWND host = NewHost();
    SubclassPreviewStatic(host, 1589);
    SubclassPreviewStatic(host, 1590);
    HWND control = GetDlgItem(host, 1589);
    HBITMAP owned = Solid(20, 10, RGB(200, 0, 0));
    HBITMAP borrowed = Solid(20, 10, RGB(0, 0, 200));
    SendMessageA(control, WM_PREVIEWSTATIC_SETOWNEDBITMAP, (WPARAM)owned, 0);
    EXPECT_EQ((HANDLE)owned, GetPropA(control, "hBitmapAutoDestroy"));
    // Replacing the picture ends the ownership: the old bitmap is deleted and hBitmapAutoDestroy
    // removed together. A property left behind would name a dead handle that could be deleted a
    // second time.
    SendMessageA(control, WM_PREVIEWSTATIC_SETBITMAP, (WPARAM)borrowed, 0);
    BITMAP info;
    EXPECT_EQ(0, GetObjectA(owned, sizeof(info), &info)) << "the owned bitmap is deleted";
    EXPECT_EQ(nullptr, GetPropA(control, "hBitmapAutoDestroy"));
    EXPECT_EQ((HANDLE)borrowed, GetPropA(control, "hBitmap"));

    // The picture is drawn 4 px down (2 px in a static lower than 6 px), centred plus 2.
    struct Case { int id; int y; };
    for (const Case& c : {Case{1589, 4}, Case{1590, 2}}) {
        HWND target = GetDlgItem(host, c.id);
        SendMessageA(target, WM_PREVIEWSTATIC_SETBITMAP, (WPARAM)borrowed, 0);
        RECT r;
        GetWindowRect(target, &r);
        const int w = r.right - r.left;
        HDC screen = GetDC(NULL);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP canvas = CreateCompatibleBitmap(screen, w, 60);
        ReleaseDC(NULL, screen);
        HGDIOBJ old = SelectObject(dc, canvas);
        // The static paints its whole window rectangle into its window context.
        ShowWindow(host, SW_SHOWNOACTIVATE);
        // Showing the static in its visible host gives it an update region, and UpdateWindow then
        // sends WM_PAINT directly, so the pixels are there to copy without a message loop.
        ShowWindow(target, SW_SHOWNA);
        UpdateWindow(target);
        HDC windowDC = GetWindowDC(target);
        BitBlt(dc, 0, 0, w, 60, windowDC, 0, 0, SRCCOPY);
        ReleaseDC(target, windowDC);
        // Both statics are 100 px wide and the picture 20, so x is (100 - 20) / 2 + 2 = 42. For
        // 1589 the pixel at 43,4 is blue, while 43,3 just above and 41,5 just to the left are not.
        const int x = (w - 20) / 2 + 2;
        EXPECT_EQ(RGB(0, 0, 200), GetPixel(dc, x + 1, c.y)) << c.id;
        EXPECT_NE(RGB(0, 0, 200), GetPixel(dc, x + 1, c.y - 1)) << c.id;
        EXPECT_NE(RGB(0, 0, 200), GetPixel(dc, x - 1, c.y + 1)) << c.id;
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
        // Both statics sit at the host's origin, so the first is hidden before the second is
        // painted there.
        ShowWindow(target, SW_HIDE);
    }
    DestroyWindow(host);
    // The borrowed picture was still set in both statics when they were destroyed with the host,
    // so its survival covers their clean-up too. The test deletes it itself.
    EXPECT_NE(0, GetObjectA(borrowed, sizeof(info), &info)) << "a borrowed bitmap is never deleted";
    DeleteObject(borrowed);
}

TEST(EditorPreviews, AlphaFillWashesAndRefusesMissingArguments)
{
    HBITMAP bitmap = Solid(10, 10, RGB(0, 0, 0));
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r = {2, 2, 8, 8};
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    EXPECT_EQ(0, DrawAlphaFill(NULL, &r, white, 141));
    EXPECT_EQ(0, DrawAlphaFill(dc, NULL, white, 141));
    EXPECT_EQ(0, DrawAlphaFill(dc, &r, NULL, 141));
    // An alpha of 0 is refused like a missing argument. The black pixel checked next shows that
    // none of the four refused calls drew.
    EXPECT_EQ(0, DrawAlphaFill(dc, &r, white, 0));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 4, 4));
    EXPECT_EQ(1, DrawAlphaFill(dc, &r, white, 141));
    const COLORREF washed = GetPixel(dc, 4, 4);
    // White over black at alpha 141 gives 255 * 141 / 255 = 141, with 2 allowed for rounding. 4,4
    // lies inside the rectangle from 2 to 8, and 1,1 outside it must stay black.
    EXPECT_NEAR(141, GetRValue(washed), 2);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 1, 1));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(EditorPreviews, InstalledSkinsKeepTheirPathsApartFromTheirNames)
{
    lvtest::CTempFolder folder;
    const std::string base = folder.Path() + "\\";
    // CreateDirectory makes one level at a time, so parents come before their children.
    CreateDirectoryA((base + "Skins").c_str(), NULL);
    CreateDirectoryA((base + "Skins\\Plain").c_str(), NULL);
    CreateDirectoryA((base + "Skins\\VexilarSkins").c_str(), NULL);
    CreateDirectoryA((base + "Skins\\OldVexilarSkins").c_str(), NULL);
    CreateDirectoryA((base + "Skins\\OldVexilarSkins\\CurrentSkin").c_str(), NULL);
    folder.Write("Skins\\Plain\\Plain.lvskin", "[General]\r\nSkinName=Plain Skin\r\n");
    folder.Write("Skins\\VexilarSkins\\Never.lvskin", "[General]\r\nSkinName=Never Listed\r\n");
    folder.Write("Skins\\OldVexilarSkins\\CurrentSkin\\Top.menuskin",
                 "[General]\r\nSkinName=Aqua StartPanel - User Pane\r\n");
    // A name that holds the old marker and a path of its choosing.
    const std::string fake = std::string("Faker") + std::string(71, ' ') + "!$!Skin:C:\\elsewhere\\evil.lvskin";
    folder.Write("Skins\\Plain\\Faker.lvskin", "[General]\r\nSkinName=" + fake + "\r\n");
    folder.Write("Skins\\Plain\\notes.txt", "not a skin");

    const std::string savedFolder = GetAppFolder();
    // The application folder is global state. It is pointed at the temporary folder here and must
    // be put back at the end, or later tests would look for their files there.
    InitAppFolders(base.c_str());
    HWND host = NewHost();
    HWND list = GetDlgItem(host, IDC_ME_SKINS);
    const std::string plain = base + "Skins\\Plain\\Plain.lvskin";
    // The path passed in selects its row, so the first GetSelectedSkinPath below finds Plain
    // without a selection made by the test.
    FillInstalledSkins(host, plain.c_str(), NULL);
    std::vector<std::string> texts = ListTexts(list);
    // One start panel skin, Plain Skin, the faked name, the rule and the Vexilar row make five.
    // The skin under VexilarSkins and the text file are left out.
    ASSERT_EQ(5u, texts.size());
    EXPECT_EQ("VX3 Skin: Top Start Panel (Aqua)", texts[0]);
    EXPECT_EQ("-----------------------", texts[3]);
    EXPECT_EQ("Use Vexilar Skin", texts[4]);
    char path[MAX_PATH];
    EXPECT_EQ(1, GetSelectedSkinPath(host, path));
    EXPECT_STREQ(plain.c_str(), path);

    for (int i = 0; i < 5; i++) {
        SendMessageA(list, LB_SETCURSEL, i, 0);
        const int got = GetSelectedSkinPath(host, path);
        // The faked row is found by its text because the order of rows 1 and 2 is not fixed here.
        // Its name comes back whole, and its path is that of the file it was read from, not the
        // one written in the name.
        if (texts[i] == fake) {
            EXPECT_EQ(1, got);
            EXPECT_EQ(base + "Skins\\Plain\\Faker.lvskin", path);
        } else if (i == 3) {
            // The rule is no skin: the call fails and also empties the buffer, so the path of the
            // row before does not linger.
            EXPECT_EQ(0, got);
            EXPECT_STREQ("", path);
        } else if (i == 4) {
            // This path comes back although the test makes no CurrentSkin folder under
            // VexilarSkins, so a result here does not prove that the file exists.
            EXPECT_EQ(base + "Skins\\VexilarSkins\\CurrentSkin\\Popup\\Popup.lvskin", path);
        }
    }
    SendMessageA(list, LB_SETCURSEL, (WPARAM)-1, 0);
    EXPECT_EQ(0, GetSelectedSkinPath(host, path));
    DestroyWindow(host);
    InitAppFolders(savedFolder.c_str());
}

TEST(EditorPreviews, TheSkinPreviewDrawsTheSkinAndNothingWithoutOne)
{
    HWND host = NewHost();
    SubclassSkinPreviewStatic(host, IDC_ME_PREVIEW);
    char module[MAX_PATH];
    // The shipped skin is looked up beside the test program, so the Skins folder must be there for
    // LoadSkin to succeed.
    GetModuleFileNameA(NULL, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    const std::string shipped = std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
    SKINDATA* skin = LoadSkin(shipped.c_str(), 0);
    ASSERT_NE(nullptr, skin);
    RenderSkinPreview(host, skin);
    HBITMAP preview = GetSkinPreviewBitmap();
    ASSERT_NE(nullptr, preview);
    RECT r;
    GetWindowRect(GetDlgItem(host, IDC_ME_PREVIEW), &r);
    EXPECT_EQ(r.right - r.left, SizeOf(preview).cx);
    EXPECT_EQ(r.bottom - r.top, SizeOf(preview).cy);
    // Rendering without a skin clears the stored preview, so the handle fetched above is not used
    // after this point.
    RenderSkinPreview(host, NULL);
    EXPECT_EQ(nullptr, GetSkinPreviewBitmap());
    ReleaseSkin(skin);
    DestroyWindow(host);
}

TEST(EditorPreviews, AnItemAndASectionAreDrawnIntoTheirStatic)
{
    lvtest::CEditorFixture f;
    CVarnelMenuObject* bar = f.Bar("Preview", {{"", 1, {"First", "Second"}}});
    // The elements need their rectangles before they can be drawn or compared.
    bar->RecalcRects(1, 1);
    lvtest::PumpFor(20);
    HWND host = NewHost();
    SubclassPreviewStatic(host, 1589);
    HWND control = GetDlgItem(host, 1589);
    CVarnelMenuItem* item = bar->Sections[0]->Items[1];
    const RECT before = item->ItemRect;
    RenderItemPreview(host, 1589, item);
    // Rendered pictures are handed over as owned bitmaps, so the static frees them and the test
    // does not.
    HBITMAP picture = (HBITMAP)GetPropA(control, "hBitmapAutoDestroy");
    ASSERT_NE(nullptr, picture);
    SIZE size = SizeOf(picture);
    EXPECT_GT(size.cx, 0);
    // The static is 100 x 60, and the picture stays at least 2 px smaller each way: 98 x 58.
    EXPECT_LE(size.cx, 98);
    EXPECT_LE(size.cy, 58);
    EXPECT_EQ(before.left, item->ItemRect.left) << "the item keeps its place";
    EXPECT_EQ(before.top, item->ItemRect.top);

    CVarnelMenuSection* section = bar->Sections[0];
    // Copied by value, so the comparison after drawing is with the old places and not with the
    // section's live rectangles.
    const RECT outer = section->SectionRect, inner = section->InnerRect;
    RenderSectionPreview(host, 1589, section);
    EXPECT_NE((HANDLE)picture, GetPropA(control, "hBitmapAutoDestroy"));
    EXPECT_NE(nullptr, GetPropA(control, "hBitmapAutoDestroy"));
    EXPECT_TRUE(EqualRect(&outer, &section->SectionRect));
    EXPECT_TRUE(EqualRect(&inner, &section->InnerRect));
    // Nothing happens without an element or a control.
    HANDLE kept = GetPropA(control, "hBitmapAutoDestroy");
    RenderItemPreview(host, 1589, NULL);
    // The host has no child 4242, so a valid section alone is not enough, and the picture already
    // in 1589 stays.
    RenderSectionPreview(host, 4242, section);
    EXPECT_EQ(kept, GetPropA(control, "hBitmapAutoDestroy"));
    DestroyWindow(host);
}
