/*
 * Runs one modeless dialog that lists the theme files of the current theme's folder, draws the
 * preview of the chosen one and applies it on request. Opening the dialog scans the folder into
 * one heap table; with two or more styles the combo box holds them in the same order, so its
 * selection is the index into the table. Painting and applying ask the box afresh and keep no copy
 * of the choice. Cancelling frees the table.
 */
#include "themes/theme_styles.h"

#include "app/app_services.h"
#include "resources/resource.h"
#include "state/global_state.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "themes/theme_file.h"
#include "themes/theme_lifecycle.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Set only after CreateDialogParamA returns, so WM_INITDIALOG runs before it holds the new window.
HWND g_window = NULL;
// Owned here. Null before the first scan, after FreeThemeStyles and when memory ran out, so
// readers test it.
BrowserEntry* g_styles = NULL;
HFONT g_boldFont = NULL;
HICON g_icon = NULL;

int IsThemeFileName(const char* name)
{
    // Only the last dot counts: Blue.LVTHEME passes, Blue.lvtheme.bak does not.
    const char* dot = strrchr(name, '.');
    return dot && !_stricmp(dot + 1, THEME_FILE_EXTENSION);
}

// Calls visit for each theme file directly in the current theme folder until it returns 0.
template <typename Visit> void ForEachThemeFile(Visit visit)
{
    const char* folder = GetCurrentThemeFolder();
    char pattern[MAX_PATH];
    // The folder must already end in a backslash, as the pattern is put straight after it.
    if (!folder || !folder[0] || !SafeFormat(pattern, sizeof(pattern), "%s*.*", folder))
        return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // In a do-while, continue goes to the condition, so a skipped entry still advances the
        // search.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY || !IsThemeFileName(found.cFileName))
            continue;
        if (!visit(folder, found.cFileName))
            break;
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

int ChosenStyle(HWND window)
{
    // The answer is -1 when nothing is chosen, as when a single style leaves the box empty; 0 then
    // means that style.
    int index = (int)SendDlgItemMessageA(window, IDC_STYLES_COMBO, CB_GETCURSEL, 0, 0);
    return index < 0 ? 0 : index;
}

void PaintPreview(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT box;
    // The preview is drawn on the dialog itself at the control's place, so both corners are turned
    // from screen into client coordinates.
    GetWindowRect(GetDlgItem(window, IDC_STYLES_PREVIEW), &box);
    MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&box), 2);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, box.left - 1, box.top - 1, box.right, box.bottom + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    HBITMAP preview = NULL;
    if (g_styles && g_styles->StyleCount > 0)
        preview = GetStylePreview(&g_styles->Styles[ClampStyle(g_styles, ChosenStyle(window))]);
    // No table, no styles, no preview or no memory context: each ends in the text below.
    HDC memory = preview ? CreateCompatibleDC(dc) : NULL;
    if (memory) {
        HGDIOBJ old = SelectObject(memory, preview);
        BitBlt(dc, box.left, box.top, 100, 75, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        RECT text = {box.left + 12, box.top + 22, box.left + 90, box.top + 78};
        HGDIOBJ oldFont = SelectObject(dc, g_boldFont ? (HGDIOBJ)g_boldFont : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, "Preview\r\nunavailable", -1, &text, DT_CENTER | DT_WORDBREAK);
        SelectObject(dc, oldFont);
    }
    EndPaint(window, &paint);
}

void InitStylesDialog(HWND window)
{
    if (!g_icon)
        g_icon = LoadIconA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDI_THEME_STYLES));
    SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)g_icon);
    SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)g_icon);
    if (!g_boldFont)
        g_boldFont = CreateArialFont(9, FW_BOLD);
    ScanCurrentThemeStyles();
    HWND combo = GetDlgItem(window, IDC_STYLES_COMBO);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (g_styles && g_styles->StyleCount >= 2) {
        EnableWindow(combo, TRUE);
        for (int i = 0; i < g_styles->StyleCount; ++i) {
            char name[BROWSER_NAME_SIZE];
            GetStyleName(name, sizeof(name), g_styles->Styles[i].DisplayName, "");
            // Index -1 appends even in a sorted box, where CB_ADDSTRING would reorder the names
            // and break their match with the table.
            SendMessageA(combo, CB_INSERTSTRING, (WPARAM)-1, (LPARAM)(name[0] ? name : g_styles->Styles[i].DisplayName));
        }
        SendMessageA(combo, CB_SETCURSEL, g_styles->SelectedStyle, 0);
    }
}

void ApplyChosenStyle(HWND window)
{
    if (!g_styles || g_styles->StyleCount < 1)
        return;
    // Points into the table, which must stay alive until ApplyThemeStyle returns.
    const char* path = g_styles->Styles[ClampStyle(g_styles, ChosenStyle(window))].Path;
    const char* current = GetCurrentThemePath();
    if (!path[0] || (current && !_stricmp(path, current)))
        return;
    char folder[MAX_PATH];
    // The table can be older than the loaded theme; a style from another folder is then not
    // applied.
    GetParentFolder(folder, path, 1);
    if (_stricmp(folder, GetCurrentThemeFolder()))
        return;
    ApplyThemeStyle(path);
    SetForegroundWindow(window);
}

} // namespace

HWND GetThemeStylesWindow()
{
    return g_window;
}

BrowserEntry* GetThemeStyles()
{
    return g_styles;
}

void ShowThemeStyles()
{
    if (g_window) {
        SetForegroundWindow(g_window);
        return;
    }
    g_window = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_THEME_STYLES), NULL, ThemeStylesDlgProc, 0);
    if (g_window) {
        ShowWindow(g_window, SW_SHOWNORMAL);
        SetForegroundWindow(g_window);
    }
}

void ScanCurrentThemeStyles()
{
    FreeThemeStyles();
    g_styles = new (std::nothrow) BrowserEntry();
    if (!g_styles)
        return;
    // Each record is filled in the slot after the last one and counted only at the end, so a
    // skipped file leaves its slot to the next. A full table ends the search.
    ForEachThemeFile([](const char* folder, const char* name) {
        if (g_styles->StyleCount >= BROWSER_MAX_STYLES)
            return 0;
        ThemeStyleRecord& style = g_styles->Styles[g_styles->StyleCount];
        memset(&style, 0, sizeof(style));
        if (!SafeFormat(style.Path, sizeof(style.Path), "%s%s", folder, name))
            return 1; // too long for the record: skipped, never cut
        style.Preview = BROWSER_PREVIEW_UNLOADED;
        GetStylePreview(&style);
        if (!GetThemeDisplayName(style.Path, style.DisplayName))
            SafeCopy(style.DisplayName, name);
        char notes[THEME_NOTES_SIZE];
        ReadThemeNotes(style.Path, notes);
        SafeCopy(style.Notes, notes);
        const char* current = GetCurrentThemePath();
        style.Current = current && !_stricmp(style.Path, current);
        ++g_styles->StyleCount;
        return 1;
    });
    std::stable_sort(g_styles->Styles, g_styles->Styles + g_styles->StyleCount,
                     [](const ThemeStyleRecord& a, const ThemeStyleRecord& b) { return CompareThemeStyles(&a, &b) < 0; });
    // Looked up after the sort, which moves the records. If none is current, the first is
    // selected.
    g_styles->SelectedStyle = 0;
    for (int i = 0; i < g_styles->StyleCount; ++i) {
        if (g_styles->Styles[i].Current) {
            g_styles->SelectedStyle = i;
            break;
        }
    }
}

void FreeThemeStyles()
{
    // The preview bitmaps go before the table that holds them; the null pointer makes a repeated
    // call pass over it.
    if (g_styles) {
        DeleteStylePreviews(g_styles);
        delete g_styles;
        g_styles = NULL;
    }
    if (g_boldFont) {
        DeleteObject(g_boldFont);
        g_boldFont = NULL;
    }
}

int ThemeHasStyles()
{
    int count = 0;
    // Stops at the second match: five files give a count of 2, enough for the answer.
    ForEachThemeFile([&count](const char*, const char*) { return ++count < 2 ? 1 : 0; });
    return count >= 2 ? 1 : 0;
}

INT_PTR CALLBACK ThemeStylesDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackActiveDialog(window, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        InitStylesDialog(window);
        return TRUE;
    case WM_PAINT:
        PaintPreview(window);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_STYLES_COMBO:
            // Repaints at once, and PaintPreview then asks the box for the new choice.
            if (HIWORD(wParam) == CBN_SELCHANGE)
                RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
            return TRUE;
        case IDOK:
            ApplyChosenStyle(window);
            return TRUE;
        case IDCANCEL:
            // DestroyWindow sends WM_DESTROY before it returns, and that finds g_window already
            // cleared.
            g_window = NULL;
            FreeThemeStyles();
            DestroyWindow(window);
            return TRUE;
        }
        return FALSE;
    // FALSE passes both on. The default answer to WM_CLOSE is an IDCANCEL command, whose branch
    // frees the table and destroys the window.
    case WM_CLOSE:
    case WM_DESTROY:
        if (g_window == window)
            g_window = NULL;
        return FALSE;
    }
    return FALSE;
}
