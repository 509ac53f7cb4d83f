// Painter figures: a 300 x 600 menu background and 30 item states with text and glow painted
// into a memory context, as a menu pop-up does, and the repaint of one mouse move.
#include "bench.h"

#include "skin/skin_painter.h"
#include "state/global_options.h"
#include "support/bitmap_helpers.h"
#include "support/shadow_glow.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Times the skin painter on a skin and a target made in memory, so no skin file is read and
// nothing has to be on screen. RunPainterBench builds a CBenchSkin and a CBenchTarget, then
// changes one thing at a time (tiling, clipping, image kind, glow) and times the same drawing
// calls through BenchTime. The cases share the skin's states, the target's context and
// GlobalOptions.bDisableGlow, so each change is undone or set anew before a case that must not see
// it.
constexpr int MENU_WIDTH = 300;
constexpr int MENU_HEIGHT = 600;
constexpr int ITEM_COUNT = 30;
constexpr int ITEM_HEIGHT = 20;

HBITMAP MakeImage(int width, int height, DWORD base)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(width, height, &bits);
    if (!bitmap)
        return nullptr;
    DWORD* p = (DWORD*)bits;
    // The pattern adds 0 to 31 to the lowest byte, so the picture is not one flat colour: with
    // base 0x303840, pixel (10, 2) gives 30 + 10 = 40, masked to 8, so 0x303848. The bases used
    // here leave room for 31 without a carry into the next byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[(size_t)y * width + x] = base + (DWORD)((x * 3 + y * 5) & 0x1F);
    return bitmap;
}

void SetImage(SKINSTATE& s, HBITMAP image, int width, int height, int border)
{
    s.Present = 1;
    s.hBitmap = image;
    s.FrameWidth = width;
    s.ImageHeight = height;
    s.LoopFrames = 1;
    s.Delay = 100;
    s.LeftWidth = s.RightWidth = s.TopHeight = s.BottomHeight = border;
    // The centre is what the two borders leave: 64 - 2 * 8 = 48 for the background, 16 x 14 for
    // the 24 x 22 item images.
    s.CenterWidth = width - 2 * border;
    s.CenterHeight = height - 2 * border;
    s.TextColor = RGB(240, 240, 240);
    s.DisabledTextColor = RGB(128, 128, 128);
}

// A skin built in memory: a 64 x 64 background with 8-pixel borders, item states of 24 x 22
// with 4-pixel borders, the mouse-over state with a glow of blur 2.
struct CBenchSkin {
    SKINDATA skin;
    std::vector<SKINSTATE> states;
    HFONT font;

    CBenchSkin()
    {
        memset(&skin, 0, sizeof(skin));
        skin.NumberOfSectionStyles = 1;
        skin.StateCount = 10;
        states.assign(10, SKINSTATE());
        memset(states.data(), 0, sizeof(SKINSTATE) * states.size());
        // The skin points into the vector's storage, so states must not grow or be reassigned
        // after this.
        skin.States = states.data();
        skin.BackgroundColor = RGB(255, 255, 255);
        SetImage(states[0], MakeImage(64, 64, 0x303840), 64, 64, 8);
        SetImage(states[6], MakeImage(24, 22, 0x405060), 24, 22, 4);
        SetImage(states[7], MakeImage(24, 22, 0x3070E0), 24, 22, 4);
        for (int i : {6, 7}) {
            states[i].Effect = 1;
            states[i].BlurText = 2;
            states[i].IntensityText = 100;
            states[i].EffectColor = RGB(0, 0, 0);
            states[i].TextShadowOffset = {1, 1};
        }
        font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma");
        skin.ItemFont = {1, font, 9, 0, RGB(0, 0, 0)};
    }
    ~CBenchSkin()
    {
        // Only three of the ten states get an image; the others keep the null handle from the
        // memset. The skin owns whatever bitmaps the states hold at this point.
        for (SKINSTATE& s : states)
            if (s.hBitmap)
                DeleteObject(s.hBitmap);
        DeleteObject(font);
    }
};

// The bar's off-screen picture: a screen-compatible bitmap in a memory context.
struct CBenchTarget {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    HWND window;

    CBenchTarget()
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and one compatible with it would be monochrome as well.
        bitmap = CreateCompatibleBitmap(screen, MENU_WIDTH, MENU_HEIGHT);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, MENU_WIDTH, MENU_HEIGHT, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~CBenchTarget()
    {
        if (window)
            DestroyWindow(window);
        // The bitmap has to leave the context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void PaintItems(CBenchSkin& s, HDC dc, int hovered, bool text)
{
    SelectSkinFont(&s.skin, dc);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < ITEM_COUNT; ++i) {
        // Items are 19 pixels high and 19 apart, so they touch without overlapping: item 0 covers
        // 8 to 27, item 1 27 to 46, and item 29 ends at 578, inside the 600 of the menu. A hovered
        // of -1 matches no item, so all are painted in the normal state.
        RECT item = {8, 8 + i * 19, MENU_WIDTH - 8, 8 + i * 19 + ITEM_HEIGHT - 1};
        int state = i == hovered ? SKINSTATE_MOUSEOVER : SKINSTATE_NORMAL;
        DrawSkinState(&s.skin, dc, &item, state, 0);
        if (text) {
            char title[64];
            snprintf(title, sizeof(title), "Menu item number %d\tCtrl+%c", i + 1, 'A' + i % 26);
            DrawSkinItemText(&s.skin, dc, title, &item, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, state, 24, 0, 4,
                             0, 0, 0, 14, 150, 0, nullptr);
        }
    }
    RestoreStockFont(dc);
}

void RunPainterBench(CBenchReport& report)
{
    CBenchSkin s;
    // Declared after the skin and so destroyed first: the context is gone before the skin deletes
    // its font and images.
    CBenchTarget t;
    // The option is global, so it is put back at the end; the cases set it themselves and do not
    // depend on its value at entry.
    int savedGlow = GlobalOptions.bDisableGlow;
    GlobalOptions.bDisableGlow = 0;

    RECT menu = {0, 0, MENU_WIDTH, MENU_HEIGHT};
    BenchTime(report, "background 300 x 600, stretched centre", 200,
              [&] { DrawSkinState(&s.skin, t.dc, &menu, SKINSTATE_BACKGROUND, 0); });
    s.states[0].TileCenter = s.states[0].TileVCenter = 1;
    BenchTime(report, "background 300 x 600, tiled centre", 200,
              [&] { DrawSkinState(&s.skin, t.dc, &menu, SKINSTATE_BACKGROUND, 0); });
    // A clip region that is not a rectangle makes every tile its own blit.
    HRGN clip = CreateRectRgn(0, 0, MENU_WIDTH, MENU_HEIGHT);
    HRGN hole = CreateRectRgn(0, 0, 1, 1);
    // Taking one pixel out of the corner is enough to make the region more than a rectangle while
    // nearly the whole area is still painted.
    CombineRgn(clip, clip, hole, RGN_DIFF);
    SelectClipRgn(t.dc, clip);
    BenchTime(report, "background 300 x 600, tiled, one blit per tile", 200,
              [&] { DrawSkinState(&s.skin, t.dc, &menu, SKINSTATE_BACKGROUND, 0); });
    // SelectClipRgn works on a copy of the region, so both regions can be deleted; null lifts the
    // clipping for the cases that follow.
    SelectClipRgn(t.dc, nullptr);
    DeleteObject(clip);
    DeleteObject(hole);
    s.states[0].TileCenter = s.states[0].TileVCenter = 0;
    if (t.window)
        BenchTime(report, "PaintSkinBackground of a 300 x 600 window", 200,
                  [&] { PaintSkinBackground(&s.skin, t.dc, t.window); });

    BenchTime(report, "30 item states, no text", 200, [&] { PaintItems(s, t.dc, 5, false); });
    // LoadImageA without LR_CREATEDIBSECTION gives device-dependent bitmaps; selecting one
    // into a memory context costs far more under Wine than a DIB section does.
    HBITMAP dibImages[2] = {s.states[6].hBitmap, s.states[7].hBitmap};
    HBITMAP ddbImages[2];
    for (int i = 0; i < 2; ++i) {
        HDC screen = GetDC(nullptr);
        ddbImages[i] = CreateCompatibleBitmap(screen, 24, 22);
        HDC from = CreateCompatibleDC(screen);
        HDC to = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        HGDIOBJ oldFrom = SelectObject(from, dibImages[i]);
        HGDIOBJ oldTo = SelectObject(to, ddbImages[i]);
        BitBlt(to, 0, 0, 24, 22, from, 0, 0, SRCCOPY);
        // A bitmap can be selected into only one context at a time, so both are released here
        // before the painter has to select them.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        s.states[6 + i].hBitmap = ddbImages[i];
    }
    BenchTime(report, "30 item states, device-dependent images", 200, [&] { PaintItems(s, t.dc, 5, false); });
    for (int i = 0; i < 2; ++i) {
        // The DIB sections go back before the copies are deleted, so that the skin's destructor
        // finds its own images and later cases paint with them.
        s.states[6 + i].hBitmap = dibImages[i];
        DeleteObject(ddbImages[i]);
    }
    BenchTime(report, "30 item states with text and glow", 50, [&] { PaintItems(s, t.dc, 5, true); });
    GlobalOptions.bDisableGlow = 1;
    BenchTime(report, "30 item states with text, glow turned off", 50, [&] { PaintItems(s, t.dc, 5, true); });
    // Glow is on again for the two cases below, which include its cost.
    GlobalOptions.bDisableGlow = 0;
    BenchTime(report, "whole menu pop-up: background + 30 items + glow", 50, [&] {
        DrawSkinState(&s.skin, t.dc, &menu, SKINSTATE_BACKGROUND, 0);
        PaintItems(s, t.dc, -1, true);
    });

    // A mouse move repaints the item left and the item entered.
    BenchTime(report, "mouse move: two items with text and glow", 500, [&] {
        SelectSkinFont(&s.skin, t.dc);
        for (int i = 0; i < 2; ++i) {
            // These are the places of items 4 and 5 in PaintItems: 84 to 103 painted as normal,
            // the item left, and 103 to 122 as mouse-over, the item entered.
            RECT item = {8, 8 + (4 + i) * 19, MENU_WIDTH - 8, 8 + (4 + i) * 19 + ITEM_HEIGHT - 1};
            int state = i ? SKINSTATE_MOUSEOVER : SKINSTATE_NORMAL;
            DrawSkinItemText(&s.skin, t.dc, "Menu item\tCtrl+M", &item, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
                             state, 24, 0, 4, 1, 0, 0, 14, 150, 0, nullptr);
        }
        RestoreStockFont(t.dc);
    });
    GlobalOptions.bDisableGlow = savedGlow;
}

CBenchRegistration painter("painter", RunPainterBench);

} // namespace
