// Item text in a skin state's font, colours, offsets and effect, and titles whose start or end
// uses the taskbar group header font.
#include "skin/skin_painter.h"

#include "support/safe_string.h"
#include "support/shadow_glow.h"

#include <cstring>
#include <vector>

namespace {

// Room an ellipsis may add to a text that DT_MODIFYSTRING rewrites.
constexpr size_t ELLIPSIS_ROOM = 4;

// A writable copy of the first count characters of a text, with room for an ellipsis. Short
// texts (all menu titles) stay on the stack.
class CTextCopy {
public:
    // The text moves to the heap once count + 5 exceeds 512: 507 characters still fit in m_local,
    // 508 do not. Only count characters are taken, so text need not end there.
    CTextCopy(const char* text, size_t count)
    {
        size_t size = count + ELLIPSIS_ROOM + 1;
        if (size > sizeof(m_local)) {
            m_heap.resize(size);
            m_text = m_heap.data();
        }
        SafeCopyN(m_text, size, text, count);
    }
    char* Text() { return m_text; }

private:
    char m_local[512];
    // Points into this object or its vector, so the pointer from Text() is valid only while the
    // object lives.
    char* m_text = m_local;
    std::vector<char> m_heap;
};

// Measures in whatever font dc has selected, so select the right one first. A count of 0 gives 0.
int TextWidth(HDC dc, const char* text, int count)
{
    SIZE size = {0, 0};
    if (count > 0)
        GetTextExtentPoint32A(dc, text, count, &size);
    return size.cx;
}

} // namespace

int DrawSkinText(SKINDATA* skin, HDC dc, const char* text, RECT* rect, UINT format, int index, int offsetX,
                 int offsetY, int rightClip, int drawBackground, int disabled, int frame, int textHeight,
                 int textWidth, int part, int* cutFlag)
{
    if (!skin || !dc || !text || !rect)
        return 0;
    SKINSTATE* state = GetSkinState(skin, index);
    if (!state)
        return 0;
    // The caller's text is never rewritten; only the private copy of a cut report is.
    format &= ~DT_MODIFYSTRING;
    HGDIOBJ oldFont = nullptr;
    // A nonzero part means the caller has already selected its own font and text colour, as
    // DrawSkinItemText does for the header part; both are left alone.
    if (!part && state->FontMade && state->hFont)
        oldFont = SelectObject(dc, state->hFont);
    SetBkMode(dc, TRANSPARENT);

    if (format & DT_CALCRECT) {
        // Measuring ends here: offsets, rightClip and background play no role, and the font is put
        // back as after drawing.
        int height = DrawTextExA(dc, const_cast<char*>(text), -1, rect, format, nullptr);
        if (oldFont)
            SelectObject(dc, oldFont);
        return height;
    }
    if (drawBackground) {
        RECT background = *rect;
        DrawSkinState(skin, dc, &background, index, frame);
    }
    RECT r = *rect;
    r.left += offsetX + state->TextOffset.x;
    r.top += offsetY + state->TextOffset.y;
    r.right -= rightClip;
    // Centres by hand from the measured height and drops the flag so the text is not centred
    // twice. A 30 high rectangle and 16 high text give a shrink of 7 at top and bottom; taller
    // text gives a negative shrink, which enlarges the rectangle.
    if ((format & DT_VCENTER) && textHeight > 0) {
        int shrink = ((r.bottom - r.top) - textHeight) / 2;
        r.top += shrink;
        r.bottom -= shrink;
        format &= ~DT_VCENTER;
    }
    if (!part)
        SetTextColor(dc, disabled ? state->DisabledTextColor : state->TextColor);

    // A flag already at 1 is left so: after a cut first part, the second part of a split title is
    // drawn without a check and cannot reset it.
    const bool cutWanted = cutFlag && *cutFlag == 0;
    CTextCopy copy(cutWanted ? text : "", cutWanted ? strlen(text) : 0);
    char* drawn = const_cast<char*>(text);
    if (cutWanted) {
        drawn = copy.Text();
        format |= DT_MODIFYSTRING;
    }
    const bool hasTab = strchr(text, '\t') != nullptr;
    if (IsSkinGlowAllowed() && state->Effect != 0 && state->IntensityText != 0) {
        // Left-aligned text gets a canvas only as wide as the text, which keeps the blur small;
        // without a measured width the whole rectangle is kept.
        if (!(format & (DT_CENTER | DT_RIGHT)) && !hasTab && textWidth > 0) {
            int right = r.left + textWidth + SHADOW_TAB_GAP;
            int limit = rect->right - rightClip;
            r.right = right < limit ? right : limit;
        }
        DrawTextWithShadow(dc, drawn, &r, format, state->BlurText, state->IntensityText, state->TextShadowOffset.x,
                           state->TextShadowOffset.y, state->EffectColor);
    } else {
        DrawTextSplitTab(dc, drawn, &r, format, SHADOW_TAB_GAP);
    }
    // DT_MODIFYSTRING writes the ellipsis into the copy, so a difference from text means it was
    // shortened. An untouched copy gives 0.
    if (cutWanted)
        *cutFlag = lstrcmpiA(copy.Text(), text) != 0 ? 1 : 0;
    if (oldFont)
        SelectObject(dc, oldFont);
    return 1;
}

int DrawSkinItemText(SKINDATA* skin, HDC dc, const char* text, RECT* rect, UINT format, int index, int offsetX,
                     int offsetY, int rightClip, int drawBackground, int disabled, int frame, int textHeight,
                     int textWidth, int split, int* cutFlag)
{
    if (cutFlag)
        *cutFlag = 0;
    // The state is checked here because the branch for a negative split uses it without another
    // test.
    if (!skin || !dc || !text || !rect || !GetSkinState(skin, index))
        return 0;
    const SKINFONT& header = skin->TaskbarGroupHeaderFont;
    if (!header.Made || !header.hFont || split == 0)
        return DrawSkinText(skin, dc, text, rect, format, index, offsetX, offsetY, rightClip, drawBackground, disabled,
                            frame, textHeight, textWidth, 0, cutFlag);

    const int length = (int)strlen(text);
    // A split longer than the text takes the whole text.
    int n = split > 0 ? split : -split;
    if (n > length)
        n = length;
    const bool calc = (format & DT_CALCRECT) != 0;
    auto draw = [&](const char* partText, RECT* partRect, int ox, int partFlag) {
        return DrawSkinText(skin, dc, partText, partRect, format, index, ox, offsetY, rightClip, drawBackground,
                            disabled, frame, textHeight, textWidth, partFlag, cutFlag);
    };
    auto selectHeader = [&](COLORREF* oldColor) {
        *oldColor = SetTextColor(dc, header.FontDefColor);
        return SelectObject(dc, header.hFont);
    };
    RECT first = *rect;
    RECT second = *rect;
    int result = 0;
    if (split > 0) {
        // The header part needs a copy to end after n characters; the rest runs to the text's own
        // end. For "Mail (3)" and split 4, "Mail" is drawn first and " (3)" starts one header
        // width further right.
        CTextCopy headerText(text, (size_t)n);
        COLORREF oldColor;
        HGDIOBJ oldFont = selectHeader(&oldColor);
        int headerWidth = TextWidth(dc, text, n);
        result += draw(headerText.Text(), &first, offsetX, 1);
        SelectObject(dc, oldFont);
        SetTextColor(dc, oldColor);
        result += draw(text + n, &second, offsetX + headerWidth, 0);
    } else if (length > n) {
        CTextCopy leading(text, (size_t)(length - n));
        result += draw(leading.Text(), &first, offsetX, 0);
        // Measured in the font it was drawn in.
        SKINSTATE* state = GetSkinState(skin, index);
        // DrawSkinText has put the old font back, so the state's font is selected again for
        // measuring.
        HGDIOBJ oldFont = (state->FontMade && state->hFont) ? SelectObject(dc, state->hFont) : nullptr;
        int leadingWidth = TextWidth(dc, text, length - n);
        if (oldFont)
            SelectObject(dc, oldFont);
        COLORREF oldColor;
        oldFont = selectHeader(&oldColor);
        result += draw(text + length - n, &second, offsetX + leadingWidth, 1);
        SelectObject(dc, oldFont);
        SetTextColor(dc, oldColor);
    } else {
        // The header font covers the whole text, so one call on rect itself does, and measuring
        // sets the caller's rectangle directly.
        COLORREF oldColor;
        HGDIOBJ oldFont = selectHeader(&oldColor);
        result = draw(text, rect, offsetX, 1);
        SelectObject(dc, oldFont);
        SetTextColor(dc, oldColor);
        return result;
    }
    // Both parts were measured from the same left edge, so their widths add up: 40 and 60 give
    // 100.
    if (calc) {
        *rect = second;
        rect->right += first.right - first.left;
    }
    return result;
}
