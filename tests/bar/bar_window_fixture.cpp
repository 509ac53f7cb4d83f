/*
 * Gives the bar tests real windows and bars to work on. The constructor registers window classes
 * and messages, then makes an owner window; the bars made here hang from that owner and start with
 * one zeroed skin that the fixture owns. Because of that sharing, a bar must let go of the skin
 * before it is released. Results are read back as printed pixels or as a place in the z-order.
 */
#include "bar/bar_window_fixture.h"

#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/bar_placement.h"
#include "skin/skin_cache.h"
#include "skin/skin_data.h"
#include "support/monitors.h"
#include "test_support/test_env.h"

#include <algorithm>
#include <cstring>

namespace lvtest {

// Static because OwnerProc, a plain callback, counts into it; each new fixture sets it back to
// zero.
int CBarWindowFixture::VolitleClosePosts = 0;

namespace {

const char OwnerClass[] = "LunavexTestBarOwner";

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BarMessages.GetAfterWindowOnTop)
        return (LRESULT)FindWindowAfterTopmost((HWND)wParam, (int)lParam);
    if (message == BarMessages.VolitleClose)
        ++CBarWindowFixture::VolitleClosePosts;
    return DefWindowProcA(window, message, wParam, lParam);
}

struct ZSearch {
    HWND window;
    int index;
    int found;
};

BOOL CALLBACK ZOrderProc(HWND window, LPARAM param)
{
    ZSearch* search = (ZSearch*)param;
    if (window == search->window) {
        search->found = search->index;
        // FALSE ends the enumeration, so index stays at the number of windows passed before the
        // match: the third window gives 2.
        return FALSE;
    }
    ++search->index;
    return TRUE;
}

} // namespace

CSizedSection::CSizedSection(CVarnelMenuObject* bar, SIZE min, SIZE max)
    : CVarnelMenuSection(bar, -1, 0), m_min(min), m_max(max)
{
}

SIZE CSizedSection::CalcMinMaxSize(int bMin)
{
    return bMin ? m_min : m_max;
}

CBarWindowFixture::CBarWindowFixture() : m_skin(new SKINDATA())
{
    static int registered = 0;
    HINSTANCE instance = GetModuleHandleA(NULL);
    if (!registered) {
        registered = 1;
        RegisterWindowClasses(instance);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = instance;
        wc.lpszClassName = OwnerClass;
        RegisterClassA(&wc);
    }
    RegisterBarMessages();
    InitMonitorApi();
    VolitleClosePosts = 0;
    memset(m_skin.get(), 0, sizeof(SKINDATA));
    m_owner = CreateWindowExA(0, OwnerClass, "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, instance, NULL);
}

CBarWindowFixture::~CBarWindowFixture()
{
    for (CVarnelMenuObject* bar : m_bars) {
        // The skin belongs to m_skin, so the bar must not hold it when its release cleans up.
        bar->Skin = NULL;
        bar->Release();
    }
    // m_windows also keeps the windows of forgotten bars, so their list entries go too.
    for (HWND window : m_windows)
        RemoveBarWindow(window);
    DestroyWindow(m_owner);
    PumpFor(0);
}

CVarnelMenuObject* CBarWindowFixture::NewBar()
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(m_owner);
    bar->NoSave = 1;
    SKINDATA* loaded = bar->Skin;
    bar->Skin = m_skin.get();
    // Released only after the bar has the plain skin, so it never points at a released one.
    if (loaded)
        ReleaseSkin(loaded);
    bar->Monitor = MonitorFromPointSafe(0, 0);
    if (bar->Window && IndexOfBarWindow(bar->Window) < 0)
        AddBarWindow(bar->Window);
    m_windows.push_back(bar->Window);
    m_bars.push_back(bar);
    return bar;
}

CVarnelMenuObject* CBarWindowFixture::LoadBar(const std::string& path)
{
    std::string skin = SampleSkinPath();
    CVarnelMenuObject* bar = NewBar();
    // The caller releases this bar, so the destructor must not release it a second time.
    Forget(bar);
    bar->Skin = NULL;
    bar->LoadTheme(const_cast<char*>(path.c_str()), 0, const_cast<char*>(skin.c_str()));
    bar->NoSave = 1;
    return bar;
}

void CBarWindowFixture::Forget(CVarnelMenuObject* bar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

CCapture::CCapture(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, and 32-bit pixels leave no padding between rows,
    // so At can index with y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    if (!bitmap) {
        width = height = 0;
        return;
    }
    for (int i = 0; i < width * height; i++)
        bits[i] = UNTOUCHED;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(window, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    // GDI may batch its drawing; the flush completes it before bits is read directly.
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
}

CCapture::~CCapture()
{
    if (bitmap)
        DeleteObject(bitmap);
}

std::string SampleSkinPath()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    return std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
}

int ZOrderIndex(HWND window)
{
    ZSearch search = {window, 0, -1};
    EnumWindows(ZOrderProc, (LPARAM)&search);
    return search.found;
}

} // namespace lvtest
