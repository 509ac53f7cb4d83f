// The edit menu's title entries: texts cut to fit, and their bold tooltip-coloured look.
#include "bar/bar_menu_titles.h"

#include <cstring>

#include "support/safe_string.h"

char ItemMenuTitle[ITEM_MENU_TITLE_SIZE] = "";
char SectionMenuTitle[SECTION_MENU_TITLE_SIZE] = "";
char BarMenuTitle[BAR_MENU_TITLE_SIZE] = "";
// When set, the section entry also shows the item title on a second line.
int MenuTitleTwoLines = 0;
HFONT MenuTitleFont = NULL;

namespace {

enum {
    // The record size of the menu font query on the systems the program was made for.
    NONCLIENTMETRICS_RECORD_SIZE = 340,
    // With the three dots a cut title has 30 characters, which fits the smallest limit in use.
    CUT_KEEP = 27,
    PROPERTIES_COMMAND = 40139,
};

// prefix + name, cut after CUT_KEEP characters with "..." when longer than limit.
void BuildTitle(char* out, size_t outSize, const char* prefix, const char* name, size_t limit)
{
    // A NULL name leaves the title empty, and an empty title is neither measured nor drawn.
    out[0] = '\0';
    if (!name)
        return;
    char whole[600];
    SafeCopy(whole, prefix);
    SafeAppend(whole, name);
    // The prefix counts towards the limit. "Bar: " with 25 letters makes 30 and stays whole; with
    // 26 it makes 31 and is cut to the prefix, 22 letters and the dots.
    if (strlen(whole) > limit) {
        whole[CUT_KEEP] = '\0';
        SafeAppend(whole, "...");
    }
    SafeCopy(out, outSize, whole);
}

const char* TitleOf(UINT command)
{
    switch (command) {
    case MENU_TITLE_ITEM_COMMAND:
        return ItemMenuTitle;
    case MENU_TITLE_SECTION_COMMAND:
        return SectionMenuTitle;
    case MENU_TITLE_BAR_COMMAND:
        return BarMenuTitle;
    }
    return NULL;
}

SIZE MeasureText(HDC dc, const char* text)
{
    // Zeroed so that a failed measurement yields an empty size.
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    return size;
}

void DrawCentred(HDC dc, const char* text, RECT rect)
{
    DrawTextA(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

void BuildItemMenuTitle(const char* name, int twoLines, int withPrefix)
{
    // The flag is set only here, so the section entry's layout follows the latest item title
    // built.
    MenuTitleTwoLines = twoLines;
    BuildTitle(ItemMenuTitle, sizeof(ItemMenuTitle), withPrefix ? "Item: " : "", name, 32);
}

void BuildSectionMenuTitle(const char* name, int withPrefix)
{
    BuildTitle(SectionMenuTitle, sizeof(SectionMenuTitle), withPrefix ? "Section: " : "", name, 32);
}

void BuildBarMenuTitle(const char* name)
{
    BuildTitle(BarMenuTitle, sizeof(BarMenuTitle), "Bar: ", name, 30);
}

void InsertMenuTitleEntry(HMENU menu, UINT command)
{
    // GetMenuState returns -1 for an absent command, so this stops a title from being inserted
    // twice.
    if (!menu || GetMenuState(menu, command, MF_BYCOMMAND) != (UINT)-1)
        return;
    // The Properties entry is the anchor: a menu without it gets no titles, and a later title
    // lands below an earlier one, closer to the anchor.
    if (GetMenuState(menu, PROPERTIES_COMMAND, MF_BYCOMMAND) == (UINT)-1)
        return;
    InsertMenuA(menu, PROPERTIES_COMMAND, MF_BYCOMMAND | MF_OWNERDRAW | MF_DISABLED, command, NULL);
}

void OnMenuTitleLoopStart()
{
    // Deletes any font left from an earlier loop before its handle is overwritten.
    OnMenuTitleLoopEnd();
    if (!ItemMenuTitle[0] && !SectionMenuTitle[0] && !BarMenuTitle[0])
        return;
    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof(metrics));
    metrics.cbSize = NONCLIENTMETRICS_RECORD_SIZE;
    // On failure the font stays NULL, and the titles are measured and drawn in the device
    // context's own font.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, NONCLIENTMETRICS_RECORD_SIZE, &metrics, 0))
        return;
    metrics.lfMenuFont.lfWeight = FW_BOLD;
    MenuTitleFont = CreateFontIndirectA(&metrics.lfMenuFont);
}

void OnMenuTitleLoopEnd()
{
    if (MenuTitleFont)
        DeleteObject(MenuTitleFont);
    // Cleared so that a second call does nothing and measuring knows to create the font anew.
    MenuTitleFont = NULL;
}

int MeasureMenuTitle(MEASUREITEMSTRUCT* measure)
{
    if (!measure || measure->CtlType != ODT_MENU)
        return 0;
    const char* title = TitleOf(measure->itemID);
    if (!title || !title[0])
        return 0;
    // A menu tracked without notifications never told the window its loop began.
    if (!MenuTitleFont)
        OnMenuTitleLoopStart();
    HDC dc = GetDC(NULL);
    if (!dc)
        return 0;
    HGDIOBJ oldFont = MenuTitleFont ? SelectObject(dc, MenuTitleFont) : NULL;
    SIZE size = MeasureText(dc, title);
    // Leaves room for the box, which DrawMenuTitle insets by 6 at each side and 3 at top and
    // bottom. Text of 100 by 16 gives an entry of 114 by 34.
    UINT width = (UINT)size.cx + 14, height = (UINT)size.cy + 18;
    if (measure->itemID == MENU_TITLE_SECTION_COMMAND && MenuTitleTwoLines) {
        // The entry takes the wider of the two lines, and a second line of height 16 adds 20.
        const SIZE second = MeasureText(dc, ItemMenuTitle);
        if ((UINT)second.cx + 14 > width)
            width = (UINT)second.cx + 14;
        height += (UINT)second.cy + 4;
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(NULL, dc);
    measure->itemWidth = width;
    measure->itemHeight = height;
    return 1;
}

int DrawMenuTitle(const DRAWITEMSTRUCT* draw)
{
    if (!draw || draw->CtlType != ODT_MENU || !draw->hDC)
        return 0;
    const char* title = TitleOf(draw->itemID);
    if (!title || !title[0])
        return 0;
    HDC dc = draw->hDC;
    RECT rect = draw->rcItem;
    InflateRect(&rect, -6, -3);
    HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldPen);
    // The brush must be out of the device context before it is deleted. The black pen is a stock
    // object and needs no deletion.
    SelectObject(dc, oldBrush);
    DeleteObject(fill);

    HGDIOBJ oldFont = MenuTitleFont ? SelectObject(dc, MenuTitleFont) : NULL;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    if (draw->itemID == MENU_TITLE_SECTION_COMMAND && MenuTitleTwoLines) {
        // One character longer than the title, to hold the comma that may be added.
        char first[SECTION_MENU_TITLE_SIZE + 1];
        SafeCopy(first, SectionMenuTitle);
        const size_t length = strlen(first);
        if (!length || first[length - 1] != ',')
            SafeAppend(first, ",");
        const int lineHeight = MeasureText(dc, first).cy + 4;
        // For a text height of 16, lineHeight is 20: the rectangle moves up 10 for the first line
        // and then down 20, so the lines sit 10 above and 10 below the middle.
        OffsetRect(&rect, 0, -lineHeight / 2);
        DrawCentred(dc, first, rect);
        OffsetRect(&rect, 0, lineHeight);
        DrawCentred(dc, ItemMenuTitle, rect);
    } else {
        DrawCentred(dc, title, rect);
    }
    // The device context belongs to the menu, so its colour, mode and font are put back.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    return 1;
}
