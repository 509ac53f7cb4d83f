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
    const DWORD* pixels = (const DWORD*)CopyBitmapPixels(bitmap, 32);
    if (!pixels)
        return nullptr;

    const int lowR = GetRValue(key), lowG = GetGValue(key), lowB = GetBValue(key);
    const int highR = CapChannel(lowR + GetRValue(tolerance));
    const int highG = CapChannel(lowG + GetGValue(tolerance));
    const int highB = CapChannel(lowB + GetBValue(tolerance));
    auto inKeyRange = [&](DWORD pixel) {
        int b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF;
        return r >= lowR && r <= highR && g >= lowG && g <= highG && b >= lowB && b <= highB;
    };
    const InnerRect inner = MakeInnerRect(margins, width, height);

    CRegionBuilder builder;
    bool ok = true;
    std::vector<POINT> runs, previousRuns;   // (start, end) of each run of a row
    bool previousExtendable = false;         // the previous row's rectangles are the last ones held
    for (int y = 0; y < height && ok; ++y) {
        const DWORD* row = pixels + (size_t)(height - 1 - y) * width;   // bottom-up buffer
        bool rowInInner = inner.exists && y >= inner.rect.top && y < inner.rect.bottom;
        // The inner rectangle is added whole below, so its pixels need no test; a run that
        // reaches it may stop there without changing the region.
        int skipFrom = width, skipTo = width;
        if (rowInInner) {
            int left = (int)(std::min)((LONG)width, (std::max)(0L, inner.rect.left));
            int right = (int)(std::min)((LONG)width, (std::max)(0L, inner.rect.right));
            if (left < right) {
                skipFrom = left;
                skipTo = right;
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
    FreeBitmapPixels((void*)pixels);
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
