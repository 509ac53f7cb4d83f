// Drawing and sizing of an item; the places the painter fills in.
#include "bar/menu_item.h"

#include <cstdlib>
#include <cstring>

#include "bar/menu_object.h"
#include "bar/menu_section.h"

void CVarnelMenuItem::Draw(HDC, int) {}

SIZE CVarnelMenuItem::CalcSize(int, int)
{
    SIZE size = {0, 0};
    return size;
}

// The new text is built before the old one is freed, so a failed allocation keeps the old title
// and a caller may pass Title itself. A null title becomes an empty string.
void CVarnelMenuItem::SetItemTitle(const char* title, int split)
{
    const char* source = title ? title : "";
    const size_t length = strlen(source);
    char* copy = (char*)malloc(length + 1);
    if (!copy)
        return;
    // Titles keep their line breaks as the two characters "\n" in the file.
    size_t out = 0;
    for (size_t i = 0; i < length; i++) {
        // Unless PlainTitle is set, the pair becomes one line feed: A\nB shrinks from 4 characters
        // to 3, so length + 1 bytes are enough. At the last character, i + 1 reads the terminator.
        if (!PlainTitle && source[i] == '\\' && source[i + 1] == 'n') {
            copy[out++] = '\n';
            i++;
        } else {
            copy[out++] = source[i];
        }
    }
    copy[out] = '\0';
    // DisplayTitle may be the same block as Title, which must be freed only once.
    if (DisplayTitle != Title)
        free(DisplayTitle);
    free(Title);
    Title = copy;
    DisplayTitle = Title;
    TitleSplit = split;
    UpdateTextSize(1);
}

int CVarnelMenuItem::UpdateTextSize(int) { return 0; }
int CVarnelMenuItem::UpdateTooltips(int) { return Bar && Bar->ToolTipWindow ? 1 : 0; }

int CVarnelMenuItem::FreeBitmaps()
{
    HBITMAP* const handles[] = {&NormalBmp, &NormalMask, &SelectedBmp, &SelectedMask, &MouseoverBmp, &MouseoverMask};
    for (HBITMAP* handle : handles) {
        if (*handle)
            DeleteObject(*handle);
        *handle = NULL;
    }
    // The alpha pointers are only cleared here, not freed.
    NormalAlpha = SelectedAlpha = MouseoverAlpha = NULL;
    return 1;
}

int CVarnelMenuItem::RefreshBitmaps() { return 1; }
int CVarnelMenuItem::RefreshIcon() { return 1; }

void CVarnelMenuItem::GetRealItemRect(RECT* out)
{
    if (!out)
        return;
    *out = Dragging ? DragRect : ItemRect;
    // Item rectangles are relative to their section: left 10 in a section at left 100 gives 110.
    if (Section)
        OffsetRect(out, Section->SectionRect.left, Section->SectionRect.top);
}

void CVarnelMenuItem::RedrawItem(int) {}
