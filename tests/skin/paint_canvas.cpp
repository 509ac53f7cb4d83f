/*
 * Gives the painting tests surfaces they can draw on through GDI and then read pixel by pixel from
 * memory. A canvas selects a bitmap from MakeDib into its own memory DC and keeps a pointer to the
 * same pixels, so its accessors flush GDI's pending drawing before they touch that memory. Count
 * and Bounds scan through At, and the test skin owns the images handed to it until it is
 * destroyed.
 */
#include "paint_canvas.h"

#include <cstring>

namespace lvtest {

HBITMAP MakeDib(int width, int height, const std::function<DWORD(int x, int y)>& color, void** bits)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The negative height stores the top row first, and 32-bit rows need no padding, so pixel (x,
    // y) is simply p[y * width + x].
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!dib)
        return nullptr;
    DWORD* p = (DWORD*)pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[y * width + x] = color ? color(x, y) : 0;
    if (bits)
        *bits = pixels;
    return dib;
}

CPaintCanvas::CPaintCanvas(int width, int height, DWORD fill) : m_width(width), m_height(height)
{
    void* bits = nullptr;
    m_bitmap = MakeDib(width, height, [fill](int, int) { return fill; }, &bits);
    m_bits = (DWORD*)bits;
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
}

CPaintCanvas::~CPaintCanvas()
{
    // A bitmap still selected into a DC can't be deleted, so the old one goes back in first.
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

DWORD CPaintCanvas::At(int x, int y) const
{
    GdiFlush();
    return m_bits[y * m_width + x] & 0xFFFFFF;
}

DWORD& CPaintCanvas::Raw(int x, int y)
{
    // The flush covers only drawing done before this call; after more GDI drawing, call Raw again
    // instead of keeping the reference.
    GdiFlush();
    return m_bits[y * m_width + x];
}

void CPaintCanvas::Fill(DWORD color)
{
    GdiFlush();
    for (int i = 0; i < m_width * m_height; ++i)
        m_bits[i] = color;
}

int CPaintCanvas::Count(const std::function<bool(int x, int y, DWORD color)>& pred) const
{
    int n = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            n += pred(x, y, At(x, y)) ? 1 : 0;
    return n;
}

RECT CPaintCanvas::Bounds(const std::function<bool(DWORD color)>& pred) const
{
    RECT box = {0, 0, 0, 0};
    bool any = false;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (!pred(At(x, y)))
                continue;
            if (!any) {
                // Right and bottom are exclusive: a lone match at (3, 2) gives {3, 2, 4, 3}.
                box = {x, y, x + 1, y + 1};
                any = true;
                continue;
            }
            if (x < box.left) box.left = x;
            if (y < box.top) box.top = y;
            if (x + 1 > box.right) box.right = x + 1;
            if (y + 1 > box.bottom) box.bottom = y + 1;
        }
    }
    return box;
}

CTestSkin::CTestSkin(int styles)
{
    memset(&m_skin, 0, sizeof(m_skin));
    m_skin.NumberOfSectionStyles = styles;
    m_skin.StateCount = SKIN_FIXED_STATE_COUNT + SKIN_STATES_PER_STYLE * styles;
    m_states.resize(m_skin.StateCount);
    memset(m_states.data(), 0, sizeof(SKINSTATE) * m_states.size());
    // The vector isn't resized after this, so the pointer stays valid.
    m_skin.States = m_states.data();
    m_skin.BackgroundColor = 0xFFFFFF;
    m_skin.Alpha = 255;
}

CTestSkin::~CTestSkin()
{
    for (HGDIOBJ object : m_objects)
        DeleteObject(object);
}

// Takes ownership of image. A strip 30 wide with 3 frames, left 2 and right 3 gives frames 10 wide
// with a centre of 5; frames must not be 0.
void CTestSkin::SetImage(int index, HBITMAP image, int frames, int left, int top, int right, int bottom)
{
    BITMAP bm;
    GetObjectA(image, sizeof(bm), &bm);
    SKINSTATE& s = m_states[index];
    s.Present = 1;
    s.hBitmap = image;
    s.ImageHeight = bm.bmHeight;
    s.FrameWidth = bm.bmWidth / frames;
    s.LoopFrames = frames;
    s.Delay = 100;
    s.LeftWidth = left;
    s.RightWidth = right;
    s.TopHeight = top;
    s.BottomHeight = bottom;
    s.CenterWidth = s.FrameWidth - left - right;
    s.CenterHeight = s.ImageHeight - top - bottom;
    s.TransparentyColor = 0xFF00FF;
    Own(image);
}

HFONT MakeCrispFont(int pixelHeight, const char* face)
{
    // A negative height asks for character height rather than cell height.
    return CreateFontA(-pixelHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face);
}

} // namespace lvtest
