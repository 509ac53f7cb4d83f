/*
 * Moves values between dialog controls and the caller's variables with window messages, and fills
 * list views. The readers that detect changes compare the control with the caller's stored value
 * and overwrite it only on a difference, so their result tells whether the user's input is new.
 * Edit text is first read whole into a heap buffer and then cut to the caller's size. No state is
 * kept between calls.
 */
#include "support/dialog_helpers.h"

#include "support/path_helpers.h"
#include "support/safe_string.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

namespace {

// The control's whole text, however long it is.
std::vector<char> ControlText(HWND control)
{
    int length = control ? GetWindowTextLengthA(control) : 0;
    // The vector has at least one element, so back() and data() are valid for an empty text or a
    // null control.
    std::vector<char> text(length > 0 ? length + 1 : 1, '\0');
    if (control && length > 0)
        GetWindowTextA(control, text.data(), length + 1);
    text.back() = '\0';
    return text;
}

} // namespace

void DlgSetCheck(HWND dialog, int id, int state)
{
    SendMessageA(GetDlgItem(dialog, id), BM_SETCHECK, (WPARAM)state, 0);
}

int DlgGetCheck(HWND dialog, int id)
{
    return (int)SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0);
}

int DlgReadCheckChanged(HWND dialog, int id, int* stored)
{
    if (!stored)
        return 0;
    int state = DlgGetCheck(dialog, id);
    // The whole state is compared, so a three-state box going from BST_CHECKED (1) to
    // BST_INDETERMINATE (2) counts as a change.
    if (state == *stored)
        return 0;
    *stored = state;
    return 1;
}

void DlgSetText(HWND dialog, int id, const char* text)
{
    if (text)
        SetWindowTextA(GetDlgItem(dialog, id), text);
}

int DlgGetText(HWND dialog, int id, char* buffer, size_t size)
{
    HWND control = GetDlgItem(dialog, id);
    if (!buffer)
        return control ? GetWindowTextLengthA(control) : 0;
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    if (!control)
        return 0;
    std::vector<char> text = ControlText(control);
    SafeCopy(buffer, size, text.data());
    // The length is measured after the cut, so it can be smaller than the one reported without a
    // buffer.
    return (int)strlen(buffer);
}

int DlgReadTextChanged(HWND dialog, int id, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    std::vector<char> text = ControlText(GetDlgItem(dialog, id));
    // Going from "Abc" to "ABC" is no change, and the stored spelling stays.
    if (_stricmp(text.data(), buffer) == 0)
        return 0;
    SafeCopy(buffer, size, text.data());
    return 1;
}

int DlgGetSelectedListText(HWND dialog, int id, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    HWND list = GetDlgItem(dialog, id);
    const LRESULT index = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (index == LB_ERR)
        return 0;
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)index, 0);
    // LB_GETTEXT is given no buffer size, so the length must be checked beforehand. The terminator
    // needs room too: 9 characters require an outSize of at least 10.
    if (length == LB_ERR || length <= 0 || (size_t)length >= outSize)
        return 0;
    SendMessageA(list, LB_GETTEXT, (WPARAM)index, (LPARAM)out);
    return out[0] != '\0';
}

int ListViewInsertColumn(HWND list, int column, const char* text, int width, int subItem, int imageFlag)
{
    if (!list || !text)
        return 0;
    LVCOLUMNA record;
    memset(&record, 0, sizeof(record));
    record.mask = LVCF_TEXT;
    record.pszText = const_cast<char*>(text);
    record.iSubItem = subItem; // without LVCF_SUBITEM: the control numbers the subitem itself
    if (width >= 1) {
        record.mask |= LVCF_WIDTH;
        record.cx = width;
    }
    if (imageFlag) {
        record.mask |= LVCF_FMT;
        record.fmt = LVCFMT_IMAGE;
    }
    SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)column, (LPARAM)&record);
    return 1;
}

int ListViewInsertItem(HWND list, const char* text, int item, int image, LPARAM data, int indent)
{
    if (!list)
        return -1;
    LVITEMA record;
    memset(&record, 0, sizeof(record));
    record.mask = LVIF_TEXT | LVIF_NORECOMPUTE;
    record.iItem = item;
    record.pszText = const_cast<char*>(text ? text : "");
    if (image >= 0) {
        record.mask |= LVIF_IMAGE;
        record.iImage = image;
    }
    if (data) {
        record.mask |= LVIF_PARAM;
        record.lParam = data;
    }
    if (indent >= 0) {
        record.mask |= LVIF_INDENT;
        record.iIndent = indent;
    }
    // The index comes from the control because a sorted list view may place the item elsewhere
    // than asked.
    return (int)SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&record);
}

int ListViewSetItemText(HWND list, int item, int subItem, const char* path)
{
    if (!list)
        return 0;
    // A local buffer is enough because the control copies the text while it handles the message.
    // The item travels in wParam, so the record needs only the subitem and the text.
    char name[MAX_PATH];
    GetLastPathComponent(name, path);
    LVITEMA record;
    memset(&record, 0, sizeof(record));
    record.iSubItem = subItem;
    record.pszText = name;
    return (int)SendMessageA(list, LVM_SETITEMTEXTA, (WPARAM)item, (LPARAM)&record);
}
