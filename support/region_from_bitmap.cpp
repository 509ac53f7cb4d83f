// Window regions from bitmaps and the scan for key-coloured pixels.
#include "support/bitmap_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Region data is handed to the system in batches; the block's room grows in steps.
constexpr DWORD REGION_BATCH_RECTS = 2000;
constexpr DWORD REGION_ROOM_STEP = 100;

class CRegionBuilder {
public:
    ~CRegionBuilder()
    {
        free(m_data);
        if (m_result)
            DeleteObject(m_result);
    }
    bool Add(int left, int top, int right, int bottom)
    {
        if (m_count == m_room && !Grow())
            return false;
        RECT* rects = (RECT*)m_data->Buffer;
        SetRect(&rects[m_count++], left, top, right, bottom);
        RECT& bound = m_data->rdh.rcBound;
        if (m_count == 1) {
            bound = rects[0];
        } else {
            if (left < bound.left) bound.left = left;
            if (top < bound.top) bound.top = top;
            if (right > bound.right) bound.right = right;
            if (bottom > bound.bottom) bound.bottom = bottom;
        }
        return m_count < REGION_BATCH_RECTS || Flush();
    }
    bool Flush()
    {
        if (m_count == 0)
            return true;
        m_data->rdh.dwSize = sizeof(RGNDATAHEADER);
        m_data->rdh.iType = RDH_RECTANGLES;
        m_data->rdh.nCount = m_count;
        m_data->rdh.nRgnSize = m_count * sizeof(RECT);
        HRGN part = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + m_count * sizeof(RECT), m_data);
        m_count = 0;
        if (!part)
            return false;
        return Combine(part);
    }
    bool Combine(HRGN part)
    {
        if (!m_result) {
            m_result = part;
            return true;
        }
        int combined = CombineRgn(m_result, m_result, part, RGN_OR);
        DeleteObject(part);
        return combined != ERROR;
    }
    DWORD Count() const { return m_count; }
    // Makes the last count rectangles one row taller (rows with the same runs become one
    // rectangle each, which keeps the region data small).
    void ExtendLast(DWORD count)
    {
        RECT* rects = (RECT*)m_data->Buffer;
        for (DWORD i = m_count - count; i < m_count; ++i)
            rects[i].bottom++;
        if (count && rects[m_count - 1].bottom > m_data->rdh.rcBound.bottom)
            m_data->rdh.rcBound.bottom = rects[m_count - 1].bottom;
    }
    HRGN Detach()
    {
        HRGN result = m_result;
        m_result = nullptr;
        return result;
    }
    HRGN Result() const { return m_result; }

private:
    bool Grow()
    {
        DWORD room = m_room + REGION_ROOM_STEP;
        RGNDATA* data = (RGNDATA*)realloc(m_data, sizeof(RGNDATAHEADER) + room * sizeof(RECT));
        if (!data)
            return false;
        if (!m_data)
            memset(&data->rdh, 0, sizeof(data->rdh));
        m_data = data;
        m_room = room;
        return true;
    }
    RGNDATA* m_data = nullptr;
    DWORD m_room = 0;
    DWORD m_count = 0;
    HRGN m_result = nullptr;
};

// The picture's rows, read a band at a time into one small buffer: a scan that skips most rows
// (a skin whose inner rectangle spans the width leaves only its top and bottom borders) copies
// only the rows it looks at, and no picture needs a fresh buffer of its whole size.
class CRowReader {
public:
    CRowReader(HBITMAP bitmap, int width, int height) : m_bitmap(bitmap), m_width(width), m_height(height)
    {
        m_bandRows = (int)(BAND_BYTES / ((DWORD)width * 4));
        if (m_bandRows < 1)
            m_bandRows = 1;
    }
    ~CRowReader()
    {
        free(m_band);
        if (m_screen)
            ReleaseDC(nullptr, m_screen);
    }
    // Row y (0 the top) as 32-bit pixels; a new band starts at y and ends before limit. Null when
    // the rows cannot be read.
    const DWORD* Row(int y, int limit)
    {
        if (y < m_first || y >= m_first + m_count) {
            if (!Load(y, limit))
                return nullptr;
        }
        // The band is bottom-up like the picture: its last row comes first.
        return m_band + (size_t)(m_first + m_count - 1 - y) * m_width;
    }

private:
    static constexpr DWORD BAND_BYTES = 64 * 1024;

    bool Load(int y, int limit)
    {
        m_count = 0;
        if (!m_band) {
            m_band = (DWORD*)malloc((size_t)m_bandRows * m_width * 4);
            m_screen = GetDC(nullptr);
            if (!m_band || !m_screen)
                return false;
        }
        int rows = (limit < m_height ? limit : m_height) - y;
        if (rows > m_bandRows)
            rows = m_bandRows;
        if (rows < 1)
            rows = 1;
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[256];
        } info = {};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = m_width;
        info.header.biHeight = m_height;
        info.header.biPlanes = 1;
        info.header.biBitCount = 32;
        info.header.biCompression = BI_RGB;
        // Scan lines count from the bottom: rows y .. y + rows - 1 start at this one.
        const UINT start = (UINT)(m_height - y - rows);
        if (GetDIBits(m_screen, m_bitmap, start, (UINT)rows, m_band, (BITMAPINFO*)&info, DIB_RGB_COLORS) != rows)
            return false;
        m_first = y;
        m_count = rows;
        return true;
    }

    HBITMAP m_bitmap;
    int m_width, m_height;
    int m_bandRows;
    DWORD* m_band = nullptr;
    HDC m_screen = nullptr;
    int m_first = 0, m_count = 0;
};

struct InnerRect {
    bool exists;
    RECT rect;
};

InnerRect MakeInnerRect(const RECT* margins, int width, int height)
{
    InnerRect inner = {false, {0, 0, width, height}};
    if (!margins)
        return inner;
    if (margins->left >= 0) { inner.rect.left = margins->left; inner.exists = true; }
    if (margins->top >= 0) { inner.rect.top = margins->top; inner.exists = true; }
    if (margins->right >= 0) { inner.rect.right = width - margins->right; inner.exists = true; }
    if (margins->bottom >= 0) { inner.rect.bottom = height - margins->bottom; inner.exists = true; }
    return inner;
}

int CapChannel(int value)
{
    return value > 255 ? 255 : value;
}

} // namespace

HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF key, COLORREF tolerance, const RECT* margins)
{
    if (!bitmap)
        return nullptr;
    BITMAP bm;
    if (GetObjectA(bitmap, sizeof(bm), &bm) == 0)
        return nullptr;
    const int width = bm.bmWidth, height = bm.bmHeight;
    if (!IsImageSizeAccepted(width, height))
        return nullptr;
    CRowReader reader(bitmap, width, height);

    const int lowR = GetRValue(key), lowG = GetGValue(key), lowB = GetBValue(key);
    const int highR = CapChannel(lowR + GetRValue(tolerance));
    const int highG = CapChannel(lowG + GetGValue(tolerance));
    const int highB = CapChannel(lowB + GetBValue(tolerance));
    auto inKeyRange = [&](DWORD pixel) {
        int b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF;
        return r >= lowR && r <= highR && g >= lowG && g <= highG && b >= lowB && b <= highB;
    };
    const InnerRect inner = MakeInnerRect(margins, width, height);
    // The columns of the inner rectangle, which its rows skip.
    int skipLeft = width, skipRight = width;
    if (inner.exists) {
        const int left = (int)(std::min)((LONG)width, (std::max)(0L, inner.rect.left));
        const int right = (int)(std::min)((LONG)width, (std::max)(0L, inner.rect.right));
        if (left < right) {
            skipLeft = left;
            skipRight = right;
        }
    }
    // Rows of the inner rectangle spanning the width have no pixel to test.
    const bool innerSpansRows = skipLeft == 0 && skipRight == width;

    CRegionBuilder builder;
    bool ok = true;
    std::vector<POINT> runs, previousRuns;   // (start, end) of each run of a row
    bool previousExtendable = false;         // the previous row's rectangles are the last ones held
    for (int y = 0; y < height && ok; ++y) {
        bool rowInInner = inner.exists && y >= inner.rect.top && y < inner.rect.bottom;
        // The inner rectangle is added whole below, so its pixels need no test; a run that
        // reaches it may stop there without changing the region.
        const int skipFrom = rowInInner ? skipLeft : width;
        const int skipTo = rowInInner ? skipRight : width;
        const DWORD* row = nullptr;
        if (!(rowInInner && innerSpansRows)) {
            // A band read ends where the rows that need no reading begin.
            int limit = height;
            if (innerSpansRows && y < inner.rect.top && inner.rect.top < height)
                limit = (int)inner.rect.top;
            row = reader.Row(y, limit);
            if (!row) {
                ok = false;
                break;
            }
        }
        runs.clear();
        for (int x = 0; x < width; ++x) {
            if (x >= skipFrom && x < skipTo) {
                x = skipTo - 1;
                continue;
            }
            int start = x;
            int limit = x < skipFrom ? skipFrom : width;
            while (x < limit && !inKeyRange(row[x]))
                ++x;
            if (x > start)
                runs.push_back(POINT{start, x});
            if (x == limit && limit == skipFrom)
                x = skipTo - 1;   // the pixel at x was not tested: go on after the inner area
        }
        if (previousExtendable && runs.size() == previousRuns.size() &&
            std::equal(runs.begin(), runs.end(), previousRuns.begin(),
                       [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; })) {
            builder.ExtendLast((DWORD)runs.size());
            continue;
        }
        if (builder.Count() + runs.size() > REGION_BATCH_RECTS)
            ok = builder.Flush();
        DWORD before = builder.Count();
        for (size_t i = 0; i < runs.size() && ok; ++i)
            ok = builder.Add(runs[i].x, y, runs[i].y, y + 1);
        previousExtendable = ok && builder.Count() == before + runs.size();
        previousRuns.swap(runs);
    }
    if (!ok || !builder.Flush())
        return nullptr;
    // The inner rectangle is never scanned, so its key pixels cannot punch holes in it.
    if (inner.exists && builder.Result() && !IsRectEmpty(&inner.rect)) {
        HRGN whole = CreateRectRgnIndirect(&inner.rect);
        if (!whole || !builder.Combine(whole))
            return nullptr;
    }
    return builder.Detach();
}

int FindMagentaPixels(HBITMAP bitmap, RECT* margins)
{
    if (!bitmap)
        return 0;
    BITMAP bm;
    if (GetObjectA(bitmap, sizeof(bm), &bm) == 0)
        return 0;
    const int width = bm.bmWidth, height = bm.bmHeight;
    const DWORD* pixels = (const DWORD*)CopyBitmapPixels(bitmap, 32);
    if (!pixels)
        return 0;
    int result = 0;
    if (!margins) {
        size_t count = (size_t)width * height;
        for (size_t i = 0; i < count; ++i) {
            if (pixels[i] == KEY_PIXEL) {
                result = 1;
                break;
            }
        }
        FreeBitmapPixels((void*)pixels);
        return result;
    }
    const int L0 = margins->left, T0 = margins->top, R0 = margins->right, B0 = margins->bottom;
    int L = -1, T = -1, R = -1, B = -1;
    for (int y = 0; y < height; ++y) {
        const DWORD* row = pixels + (size_t)(height - 1 - y) * width;
        for (int x = 0; x < width; ++x) {
            if (row[x] != KEY_PIXEL)
                continue;
            result = 1;
            if (x >= L0 && x < width - R0 && y >= T0 && y < height - B0) {
                SetRect(margins, -1, -1, -1, -1);
                FreeBitmapPixels((void*)pixels);
                return 2;
            }
            if (y <= T0) {
                if (y + 1 > T)
                    T = y + 1;
            } else if (height - y + 1 <= B0 && height - y > B) {
                B = height - y + 1;
            }
            if (y + 1 > T && B < height - y) {
                if (x <= L0) {
                    if (x + 1 > L)
                        L = x + 1;
                } else if (width - x <= R0 && width - x + 1 > R) {
                    R = width - x + 1;
                }
            }
        }
    }
    FreeBitmapPixels((void*)pixels);
    SetRect(margins, L, T, R, B);
    return result;
}
