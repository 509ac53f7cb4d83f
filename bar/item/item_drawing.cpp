// Drawing and sizing of an item, its title and its measured text.
#include "bar/item/menu_item.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/skin_values.h"
#include "skin/item_animator.h"
#include "skin/skin_painter.h"
#include "state/global_state.h"
#include "support/bitmap_helpers.h"
#include "support/safe_string.h"

namespace {

// An item without a section gets style 0, so callers may pass a null section.
int StyleOf(CVarnelMenuSection* section) { return section ? section->Properties.iSectionSkin : 0; }

int IsVerticalBar(CVarnelMenuObject* bar) { return bar && bar->DisplayVertically; }

// Always centres vertically: an image 16 high between top 10 and bottom 40 starts at 10 + (30 -
// 16) / 2 = 17. An x of INT_MIN asks for horizontal centring too; any other x is used as the
// image's left edge. Alpha pixels take precedence over a mask, and an image with neither is drawn
// opaque.
void DrawImageCentred(HDC dc, const RECT& r, HBITMAP bitmap, HBITMAP mask, void* alpha, COLORREF key, int x)
{
    BITMAP info;
    if (!bitmap || !GetObjectA(bitmap, sizeof(info), &info))
        return;
    const int y = r.top + (r.bottom - r.top - info.bmHeight) / 2;
    if (x == INT_MIN)
        x = r.left + (r.right - r.left - info.bmWidth) / 2;
    if (alpha)
        DrawBitmapWithAlphaBuffer(dc, bitmap, alpha, x, y);
    else if (mask)
        DrawTransparentBitmap(dc, NULL, bitmap, mask, x, y, 0, 0, 0, 0, key);
    else
        DrawBitmapAt(dc, bitmap, x, y);
}

}  // namespace

// Sets IconAndText as well as picking the icon. Draw and CalcSize both read that flag, so each
// calls this before laying anything out. An image list or an icon callback counts as an icon even
// while the returned handle is NULL.
HICON CVarnelMenuItem::UpdateDrawingTypes()
{
    HICON icon = NULL;
    if (ShowIcon)
        icon = ((State == ITEM_STATE_MOUSEOVER || State == ITEM_STATE_SELECTED) && hIcon2) ? hIcon2 : hIcon;
    IconAndText = (ShowIcon && ShowText && (icon || ImageList || IconByCallback)) ? 1 : 0;
    return icon;
}

// Works out the skin state from the item's own state and its section's style, then lets a running
// animation override it.
unsigned CVarnelMenuItem::GetDrawState(int* frame)
{
    SKINDATA* skin = SkinOf(SkinHolder);
    int state = GetSectionStyleState(skin, State, StyleOf(Section));
    int shown = AnimationFrame;
    // The animated state and frame may come from a skin since read again or replaced: only a
    // state and a frame the skin has now are drawn.
    if (Bar && Bar->Animator && skin && AnimatedState > 0 && AnimatedState < skin->StateCount)
        state = AnimatedState;
    // The frame must lie within the state's three runs together: with 3 in, 4 loop and 3 out
    // frames, 0 to 9 are kept and 10 becomes the resting frame.
    if (const SKINSTATE* s = GetSkinState(skin, state)) {
        if (shown < 0 || shown >= s->InFrames + s->LoopFrames + s->OutFrames)
            shown = GetRestingFrame(skin, state);
    }
    if (frame)
        *frame = shown;
    return (unsigned)state;
}

// The branches run from most to least special: bitmap items and separators finish early, an
// arrow's background goes under its image, and ordinary items get icon, text and popup arrow in
// that order.
void CVarnelMenuItem::Draw(HDC dc, int)
{
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!dc || IsRectEmpty(Dragging ? &DragRect : &ItemRect))
        return;
    int frame = 0;
    const int s = (int)GetDrawState(&frame);
    RECT r;
    GetRealItemRect(&r);
    const int style = StyleOf(Section);
    const int vertical = IsVerticalBar(Bar);

    if (DisplayAsBitmap) {
        // A bitmap item shows no title, so its tip is always wanted. The flag makes the tooltip
        // update happen on the first draw only, not on each one.
        if (!TooltipWanted) {
            TooltipWanted = 1;
            UpdateTooltips(0);
        }
        HBITMAP image = NULL, mask = NULL;
        DWORD* alpha = NULL;
        // The empty body is deliberate: a custom state with an image has already filled image and
        // mask, and must skip the choices below. Its alpha stays NULL.
        if (CurrentCustomState[0] && FindCustomState(CurrentCustomState, &image, &mask) >= 0 && image) {
        } else if (State == ITEM_STATE_SELECTED) {
            // A missing image falls back to the normal one first, then to the remaining one.
            if (SelectedBmp) { image = SelectedBmp; mask = SelectedMask; alpha = SelectedAlpha; }
            else if (NormalBmp) { image = NormalBmp; mask = NormalMask; alpha = NormalAlpha; }
            else { image = MouseoverBmp; mask = MouseoverMask; alpha = MouseoverAlpha; }
        } else if (State == ITEM_STATE_MOUSEOVER) {
            if (MouseoverBmp) { image = MouseoverBmp; mask = MouseoverMask; alpha = MouseoverAlpha; }
            else if (NormalBmp) { image = NormalBmp; mask = NormalMask; alpha = NormalAlpha; }
            else { image = SelectedBmp; mask = SelectedMask; alpha = SelectedAlpha; }
        } else {
            // The normal state has no fallback: without NormalBmp only the skin background, if
            // asked for, is drawn.
            image = NormalBmp; mask = NormalMask; alpha = NormalAlpha;
        }
        if (ShowSkinBehindBitmap && skin)
            DrawSkinState(skin, dc, &r, s, 0);
        BITMAP info;
        if (!image || !GetObjectA(image, sizeof(info), &info))
            return;
        int x, y;
        const int w = r.right - r.left, h = r.bottom - r.top;
        // BitmapAlign works across the bar: sideways on a vertical bar, up and down on a
        // horizontal one. For an image 40 wide in a rectangle from 0 to 100 on a vertical bar, 0
        // gives x = 0, 2 gives 60 and other values centre it at 30.
        if (vertical) {
            y = r.top + (h - info.bmHeight) / 2;
            x = BitmapAlign == 0 ? r.left : BitmapAlign == 2 ? r.right - info.bmWidth : r.left + (w - info.bmWidth) / 2;
        } else {
            x = r.left + (w - info.bmWidth) / 2;
            y = BitmapAlign == 0 ? r.top : BitmapAlign == 2 ? r.bottom - info.bmHeight : r.top + (h - info.bmHeight) / 2;
        }
        if (alpha)
            DrawBitmapWithAlphaBuffer(dc, image, alpha, x, y);
        else if (!mask)
            DrawBitmapAt(dc, image, x, y);
        else
            DrawTransparentBitmap(dc, NULL, image, mask, x, y, 0, 0, 0, 0, 0xFF00FF);
        return;
    }
    if (!skin)
        return;

    // Without an image list the callback is asked once, even if it yields no icon. With one, it is
    // asked only for states with an effect above 0, and again at each draw until it returns an
    // icon.
    if (IconByCallback && !hIcon && !CallbackAsked) {
        SKINSTATE* state = (s >= 0 && s < skin->StateCount) ? GetSkinState(skin, s) : NULL;
        const int effect = state ? state->Effect : 0;
        if (effect > 0 || !ImageList)
            hIcon = IconCallback(effect);
        if (!ImageList)
            CallbackAsked = 1;
    }
    // Must follow the callback, which may just have supplied hIcon.
    HICON icon = UpdateDrawingTypes();

    if (Separator) {
        DrawSkinState(skin, dc, &r, GetSectionStyleState(skin, SKINSTATE_SEPARATOR, style), 0);
        return;
    }

    // 0 is left, 1 right and 2 centred. Text beside an icon is always left-aligned, since the icon
    // takes the left edge. TextOnlyAlign overrides the default just for items showing text without
    // an icon, and a negative value leaves the default.
    TextAlign = IconAndText ? 0 : vertical ? skin->ItemTextAlign_Vertical : 2;
    if (ShowText && !ShowIcon && TextOnlyAlign >= 0)
        TextAlign = TextOnlyAlign;
    UINT format = DT_EXPANDTABS | DT_VCENTER | DT_END_ELLIPSIS;
    if (TextAlign == 1)
        format |= DT_RIGHT;
    else if (TextAlign == 2)
        format |= DT_CENTER;

    // There is no return here: the arrow state is a background, and the item's image or text is
    // drawn over it.
    if (IsArrow) {
        const int arrowState = State == ITEM_STATE_SELECTED ? SKINSTATE_ARROW_SELECTED
                               : State == ITEM_STATE_MOUSEOVER ? SKINSTATE_ARROW_MOUSEOVER
                                                               : SKINSTATE_ARROW_NORMAL;
        DrawSkinState(skin, dc, &r, arrowState, 0);
    }
    // The single image replaces icon and text altogether. SetBitmap clears the alpha pixels for
    // such an image, so only the mask and KeyColor apply.
    if (NormalBmp && !DisplayAsBitmap) {
        DrawImageCentred(dc, r, NormalBmp, NormalMask, NULL, KeyColor, INT_MIN);
        return;
    }

    int iconShown = 0;
    int drawBackground = 1;
    if ((icon || ImageList || IconByCallback) && ShowIcon) {
        const int x = TextAlign == 2 ? (r.right - IconSize + r.left) / 2
                                     : r.left + SkinStyleValue(skin->ItemIconBuffer_LeftOfIcon, style);
        const int y = (r.bottom - IconSize + r.top) / 2;
        // An icon that would start beyond the right edge is left out. Since DrawSkinIcon gets the
        // full rectangle, state and frame, the text drawn afterwards is told not to paint the
        // background again.
        if ((icon || ImageList) && x <= r.right) {
            DrawSkinIcon(skin, dc, icon, &r, x, y, s, IconSize, frame, ImageList, ImageIndex);
            iconShown = 1;
            drawBackground = 0;
        }
    }
    // An icon was wanted but none could be drawn, for instance because the callback gave none. The
    // background is then painted here, before the text, and only for an item with a title.
    if (ShowIcon && !iconShown) {
        if (ShowText && DisplayTitle && DisplayTitle[0])
            DrawSkinState(skin, dc, &r, s, frame);
        drawBackground = 0;
    }

    RECT textRect = r;
    int leftBuffer = 0, rightClip = 0;
    if (IconAndText && iconShown) {
        // These terms mirror the widths CalcSize adds up. With an icon of 16, 4 left of it and 3
        // between, the text starts 16 + 2 + 4 + 3 = 25 from the item's left edge.
        textRect.left += IconSize + 2 + SkinStyleValue(skin->ItemIconBuffer_LeftOfIcon, style) +
                         SkinStyleValue(skin->ItemIconBuffer_BetweenTextAndIcon, style);
        rightClip = SkinStyleValue(skin->ItemIconBuffer_RightTextClip, style);
    } else if (TextAlign == 0) {
        leftBuffer = SkinStyleValue(skin->ItemTextOnlyBuffer_LeftOfText, style);
    }
    if (ShowText) {
        if (!(iconShown && !IconAndText)) {
            const char* text = DisplayTitle ? DisplayTitle : "";
            int cut = 0;
            DrawSkinItemText(skin, dc, text, &textRect, format, s, leftBuffer, 0, rightClip, drawBackground,
                             Disabled, frame, TextHeight, TextWidth, TitleSplit, &cut);
            // The tip is wanted only while the title is cut short. Comparing first avoids sending
            // tooltip messages on every draw.
            if (cut != TooltipWanted) {
                TooltipWanted = cut;
                UpdateTooltips(0);
            }
        }
    } else if (!TooltipWanted) {
        TooltipWanted = 1;
        UpdateTooltips(0);
    }

    // On a horizontal bar popup arrows appear only if the section asks for them.
    if (skin->Loaded && IsPopup() && (vertical || (Section && Section->Properties.AlwaysShowPopupArrows))) {
        const ARROWBITMAPSETS& set = skin->PopupArrow;
        HBITMAP image = NULL, mask = NULL;
        void* alpha = NULL;
        const int hot = State == ITEM_STATE_MOUSEOVER || State == ITEM_STATE_SELECTED;
        // While the item is hot, a hBitmapGrayed that differs from the plain arrow is preferred to
        // the selected and mouse-over images; the plain arrow is the last resort.
        if (hot && set.hBitmapGrayed && set.hBitmapGrayed != set.hBitmap) {
            image = set.hBitmapGrayed; mask = set.GrayedMask; alpha = set.GrayedAlphaPixels;
        } else if (State == ITEM_STATE_SELECTED && set.hBitmapSelected) {
            image = set.hBitmapSelected; mask = set.SelectedMask; alpha = set.SelectedAlphaPixels;
        } else if (State == ITEM_STATE_MOUSEOVER && set.hBitmapMouseover) {
            image = set.hBitmapMouseover; mask = set.MouseoverMask; alpha = set.MouseoverAlphaPixels;
        } else {
            image = set.hBitmap; mask = set.Mask; alpha = set.AlphaPixels;
        }
        BITMAP info;
        if (image && GetObjectA(image, sizeof(info), &info)) {
            // Measured back from the right edge: right 200, clip 4 and width 8 give x = 188.
            // Passing it on leaves only the vertical centring to DrawImageCentred.
            const int x = r.right - SkinStyleValue(skin->ItemIconBuffer_RightTextClip, style) - info.bmWidth;
            DrawImageCentred(dc, r, image, mask, alpha, KeyColor, x);
        }
    }
}

// Relies on values prepared earlier: BitmapHeader from loading the images, TextWidth and
// TextHeight from UpdateTextSize. It also sets ZeroSize, which IsItemHiddenNeedsScrolling reads.
SIZE CVarnelMenuItem::CalcSize(int bNoFill, int)
{
    SIZE size = {0, 0};
    SKINDATA* skin = SkinOf(SkinHolder);
    const int style = StyleOf(Section);
    const int vertical = IsVerticalBar(Bar);
    const int H = skin ? SkinStyleItemHeight(skin, style) : 0;
    int fill = 1;
    if (DisplayAsBitmap) {
        size.cx = BitmapHeader.bmWidth;
        size.cy = BitmapHeader.bmHeight > H ? BitmapHeader.bmHeight : H;
    } else if (!skin) {
        ZeroSize = 1;
        return size;
    } else if (Separator) {
        // 10 is the height kept when the skin has no usable separator image; on a horizontal bar
        // the image sets the width instead.
        size.cy = 10;
        const int index = GetSectionStyleState(skin, SKINSTATE_SEPARATOR, style);
        SKINSTATE* state = index < skin->StateCount ? GetSkinState(skin, index) : NULL;
        if (state && state->hBitmap) {
            if (vertical && state->ImageHeight > 0)
                size.cy = state->ImageHeight;
            else if (!vertical && state->FrameWidth > 0)
                size.cx = state->FrameWidth;
        }
    } else {
        HICON icon = UpdateDrawingTypes();
        int w0 = 0;
        if (IconAndText)
            w0 = SkinStyleValue(skin->ItemIconBuffer_BetweenTextAndIcon, style) +
                 SkinStyleValue(skin->ItemIconBuffer_LeftOfIcon, style);
        else if (ShowText)
            w0 = SkinStyleValue(skin->ItemTextOnlyBuffer_LeftOfText, style);
        // Example with both icon and text: text 50 wide, gaps 3 and 4, right clip 2, left-of-text
        // 5 and icon 16 give 3 + 4 + 50 + 2 = 59, then 66, then 84 before the width buffers. A
        // text height of 13 gives 15, raised to 18 by the icon.
        if (IconAndText || ShowText) {
            size.cx = w0 + TextWidth + 2;
            size.cy = TextHeight + 2;
        }
        if (IconAndText)
            size.cx += SkinStyleValue(skin->ItemIconBuffer_RightTextClip, style) +
                       SkinStyleValue(skin->ItemTextOnlyBuffer_LeftOfText, style);
        if (IconAndText || ((icon || ImageList || IconByCallback) && ShowIcon)) {
            size.cx += IconSize + 2;
            if (size.cy < IconSize + 2)
                size.cy = IconSize + 2;
        }
        if (Section && Section->Properties.ShowIconsByDef == Section->Properties.ShowTextByDef && IconAndText)
            size.cx += 2 * skin->ItemWidthBuffer;
        else
            size.cx += 4 + 2 * skin->TightItemWidthBuffer;
        // The maximum is applied last and wins over a larger minimum. A negative minimum or a
        // maximum below 1 switches that limit off. The popup arrow's room is added afterwards, so
        // it can exceed the maximum.
        if (Section) {
            if (Section->Properties.MinItemWidth >= 0 && size.cx < Section->Properties.MinItemWidth)
                size.cx = Section->Properties.MinItemWidth;
            if (Section->Properties.MaxItemWidth >= 1 && size.cx > Section->Properties.MaxItemWidth)
                size.cx = Section->Properties.MaxItemWidth;
        }
        if (size.cy < H)
            size.cy = H;
        if (vertical && IsPopup())
            size.cx += SkinStyleValue(skin->PopupArrow.xOffset, style);
    }
    // Stretches the item across the bar, sharing the section's extent among its rows or columns:
    // 61 over 3 rows gives 20, the remainder being dropped. bNoFill asks for the natural size
    // instead.
    if (fill && !bNoFill && Section && Section->Properties.MaxmizeItems2) {
        const RECT& inner = Section->InnerRect;
        int extent = vertical ? inner.right - inner.left : inner.bottom - inner.top;
        if (Section->Properties.AllowMultipleRowsCols && Section->RowCount >= 1)
            extent /= Section->RowCount;
        if (extent > 0) {
            if (vertical)
                size.cx = extent;
            else
                size.cy = extent;
        }
    }
    if (skin) {
        if (!DisplayAsBitmap && !Separator && skin->ItemHeightBuffer > 0)
            size.cy += skin->ItemHeightBuffer;
        // Tile sizes are minimums applied after every other rule, so they can exceed the section's
        // maximum width.
        if (skin->cxTileSize > 0 && size.cx < skin->cxTileSize)
            size.cx = skin->cxTileSize;
        if (skin->cyTileSize > 0 && size.cy < skin->cyTileSize)
            size.cy = skin->cyTileSize;
    }
    ZeroSize = (size.cx == 0 && size.cy == 0) ? 1 : 0;
    return size;
}

// Title holds the text as set, DisplayTitle the text as shown. Both are the same pointer unless
// expansion changed something, and that sharing decides what may be freed.
void CVarnelMenuItem::SetItemTitle(const char* title, int split)
{
    if (split == TitleSplit && title && Title && _stricmp(Title, title) == 0)
        return;
    TitleSplit = split;
    // Copying before freeing lets the caller pass the item's own Title, and keeps the old titles
    // if memory runs out.
    char* copy = _strdup(title ? title : "");
    if (!copy)
        return;
    // Freed only when separate, otherwise the shared buffer would be freed twice.
    if (DisplayTitle && DisplayTitle != Title)
        free(DisplayTitle);
    free(Title);
    Title = copy;
    DisplayTitle = Title;

    char expanded[1500];
    char withUser[1500];
    withUser[0] = '\0';
    // The call returns the size it needs, so a larger result means the text did not fit; the title
    // is then shown unexpanded.
    const DWORD needed = ExpandEnvironmentStringsA(Title, expanded, sizeof(expanded) - 1);
    if (needed && needed < sizeof(expanded) - 1) {
        SafeCopy(withUser, expanded);
        ExpandUserNameToken(withUser, withUser);
    }
    if (withUser[0] && _stricmp(withUser, Title) != 0) {
        char* shown = _strdup(withUser);
        if (shown)
            DisplayTitle = shown;
    }

    KeyLetter = Title[0];
    if (!PlainTitle) {
        // The shown title gets real line breaks for the two characters "\n".
        size_t out = 0;
        // Rewrites in place, which works because the text can only shrink: the 10 characters of
        // Open\nFile become 9. If DisplayTitle shares Title's buffer, Title changes too, and
        // saving turns the breaks back into two characters.
        for (size_t i = 0; DisplayTitle[i]; i++) {
            if (DisplayTitle[i] == '\\' && DisplayTitle[i + 1] == 'n') {
                DisplayTitle[out++] = '\n';
                i++;
            } else {
                DisplayTitle[out++] = DisplayTitle[i];
            }
        }
        DisplayTitle[out] = '\0';
        // The first single & marks the key letter, while && is skipped as a pair: "Q&&A &Run"
        // gives R. Without a mark, the first character stays.
        for (const char* p = Title; *p; p++) {
            if (*p == '&') {
                const char next = p[1];
                if (next && next != '&' && next != '\n' && next != '\t') {
                    KeyLetter = next;
                    break;
                }
                if (next == '&')
                    p++;
            }
        }
    }
    // The cast matters: toupper is undefined for the negative values a plain char can hold.
    KeyLetter = (char)toupper((unsigned char)KeyLetter);
    UpdateTextSize(1);
    UpdateTooltips(1);
}

// Compares only the font with the last measured one, not the text, so a caller that changed the
// title must pass bForce. Returns 1 only when it measured.
int CVarnelMenuItem::UpdateTextSize(int bForce)
{
    SKINDATA* skin = SkinOf(SkinHolder);
    if (!skin || !DisplayTitle)
        return 0;
    const char* text = DisplayTitle;
    const int s = GetSectionStyleState(skin, State, StyleOf(Section));
    HFONT font = (s >= 0 && s < skin->StateCount) ? GetSkinState(skin, s)->hFont : NULL;
    if (!bForce && font == MeasuredFont)
        return 0;
    // One context serves every measurement: asking for the screen's context each time is a
    // trip to the server under Wine, and a big bar measures every title.
    static HDC dc = CreateCompatibleDC(NULL);
    if (!dc)
        return 0;
    SelectSkinFont(skin, dc);
    RECT r = {0, 0, 0, 10000};
    const int height = DrawSkinItemText(skin, dc, text, &r, DT_CALCRECT, s, 0, 0, 0, 0, 0, 0, 0, 0, TitleSplit, NULL);
    int width = r.right - r.left;
    // The height comes from the whole text, but the width is that of the widest line measured
    // alone: lines of 40, 70 and 55 give 70.
    if (strchr(text, '\n')) {
        width = 0;
        char line[1500];
        const char* start = text;
        for (;;) {
            const char* end = strchr(start, '\n');
            const size_t length = end ? (size_t)(end - start) : strlen(start);
            SafeCopyN(line, sizeof(line), start, length);
            RECT lineRect = {0, 0, 0, 10000};
            DrawSkinItemText(skin, dc, line, &lineRect, DT_CALCRECT | DT_SINGLELINE, s, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             NULL);
            if (lineRect.right - lineRect.left > width)
                width = lineRect.right - lineRect.left;
            if (!end)
                break;
            start = end + 1;
        }
    }
    // The context outlives this call, so the skin's font must not stay selected in it; GDI objects
    // should not be deleted while selected.
    RestoreStockFont(dc);
    TextWidth = width;
    TextHeight = height;
    MeasuredFont = font;
    return 1;
}

int CVarnelMenuItem::UpdateTooltips(int bTextOnly)
{
    if (!Bar || !Bar->ToolTipWindow || !Bar->Window)
        return 0;
    // An item whose tip was never wanted has no tool: nothing could show, as with an empty rectangle.
    if (!TooltipWanted && (!ToolTipOfTool || ToolTipOfTool != Bar->ToolTipWindow || ToolBarWindow != Bar->Window)) {
        RemoveTool();
        return 1;
    }
    // The tool must exist before the messages below, which find it by the bar's window and this
    // item's address.
    AddTool();
    TOOLINFOA tool;
    memset(&tool, 0, sizeof(tool));
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = Bar->Window;
    tool.uId = (UINT_PTR)this;
    if (!bTextOnly) {
        // An empty rectangle keeps the tip from showing while it is not wanted.
        if (TooltipWanted)
            GetRealItemRect(&tool.rect);
        SendMessageA(Bar->ToolTipWindow, TTM_NEWTOOLRECTA, 0, (LPARAM)&tool);
    }
    // The tooltip control asks the window for the text when it is about to show the tip, so no
    // copy of the title is kept there.
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(Bar->ToolTipWindow, TTM_UPDATETIPTEXTA, 0, (LPARAM)&tool);
    return 1;
}

// A drag takes precedence over a transition, and that over the resting place. All three are
// relative to the section's inner rectangle: left 5 in a section whose inner left is 100 becomes
// 105.
void CVarnelMenuItem::GetRealItemRect(RECT* out)
{
    if (!out)
        return;
    *out = Dragging ? DragRect : Animated ? TransitionRect : ItemRect;
    if (Section)
        OffsetRect(out, Section->InnerRect.left, Section->InnerRect.top);
}

void CVarnelMenuItem::RedrawItem(int)
{
    // While the section shows its marker, the whole section is redrawn instead of this item alone.
    if (Section && Section->MarkerShown) {
        Section->RedrawSection();
        return;
    }
    if (!Bar || !Bar->Window || !IsWindowVisible(Bar->Window) || IsRectEmpty(&ItemRect))
        return;
    RECT r;
    GetRealItemRect(&r);
    Bar->UpdateToDrawBitmap(Section, this, &r);
}

int CVarnelMenuItem::IsItemHiddenNeedsScrolling()
{
    // An empty rectangle means hidden only if the item has a size; ZeroSize marks items that are
    // empty anyway, so CalcSize must have run first.
    return IsRectEmpty(&ItemRect) && !ZeroSize ? 1 : 0;
}
