/*
 * Runs the dialog that lists themes and the current theme's bars, and loads, deletes or browses
 * for them. ThemeBrowserDlgProc passes commands to OnCommand and row painting to DrawRow; both
 * reach the scanned entries through EntryAt, where a row number is also the table index. A page is
 * filled when it is shown empty, so freeing its table forces a new scan. The state lives in
 * globals and serves one browser at a time. A non-null g_caption makes that browser modal, and the
 * chosen path then goes back through the caller's buffer instead of being loaded.
 */
#include "themes/theme_browser.h"

#include "app/app_services.h"
#include "bar/menu_object.h"
#include "resources/resource.h"
#include "state/global_state.h"
#include "support/file_dialogs.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "themes/theme_file.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>

namespace {

const char kPreviewUnavailable[] = "Preview\r\nunavailable";
const char kWebRowTitle[] = "Themes from the internet";
const char kWebRowText[] = "Double-click here to browse and download more themes from the Lunavex theme web site.";
const char kCannotDeleteCaption[] = "Lunavex - Cannot Delete Theme";
const int kRowHeight = 80;

HINSTANCE g_instance = NULL;
HWND g_window = NULL;
int g_page = BROWSER_THEME_PAGE;
// The caller's buffer, not owned here. It brings in a window title and takes out the chosen path,
// and the pointer being set is what IsModal tests, even when the text is empty.
char* g_caption = NULL;
// Set by the command that starts a load and read by LoadBrowserSelection. It keeps its value
// between commands, so a double-click has to reset it to 0.
int g_template = 0;
BrowserPage g_themePage;
BrowserPage g_barPage;
HFONT g_titleFont = NULL, g_styleFont = NULL, g_notesFont = NULL;
HICON g_webIcon = NULL, g_windowIcon = NULL;

int RealMessage(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

int RealAskOpenFile(char* path, size_t pathSize, const char* title, const char* filter, const char* folder)
{
    return ShowOpenFileDialog(NULL, path, pathSize, title, filter, folder, 1);
}

void RealOpenWebPage(const char* address)
{
    // The structure is zeroed and cbSize filled in because the shell uses that size to recognise
    // it. With no verb set, the address opens with its default action.
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_DOENVSUBST;
    info.lpFile = address;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExA(&info);
}

int RealRecycleFolder(const char* folder)
{
    // FOF_ALLOWUNDO asks for the Recycle Bin rather than outright removal. The shell's own
    // question is turned off because DeleteSelectedTheme has already asked.
    return ShellFileOperation(NULL, folder, FO_DELETE, FOF_ALLOWUNDO | FOF_NOCONFIRMATION);
}

HINSTANCE Instance()
{
    return g_instance ? g_instance : GetModuleHandleA(NULL);
}

void DeleteFonts()
{
    // Each handle is cleared after deletion, so a second call does nothing and DrawRow sees NULL
    // instead of a dead font.
    HFONT* fonts[] = {&g_titleFont, &g_styleFont, &g_notesFont};
    for (HFONT* font : fonts) {
        if (*font)
            DeleteObject(*font);
        *font = NULL;
    }
}

int ListOf(int page)
{
    return page == BROWSER_BAR_PAGE ? IDC_BROWSER_BAR_LIST : IDC_BROWSER_THEME_LIST;
}

// The entry a list item stands for, or null (the web row, or past the table).
BrowserEntry* EntryAt(int page, int index)
{
    BrowserPage* table = GetBrowserPage(page);
    if (!table || index < 0 || index >= table->Count)
        return NULL;
    return table->Entries[index];
}

int SelectedIndex(HWND window, int page)
{
    return (int)SendDlgItemMessageA(window, ListOf(page), LB_GETCURSEL, 0, 0);
}

void ShowControls(HWND window, const int* ids, int count, int show)
{
    for (int i = 0; i < count; ++i)
        ShowWindow(GetDlgItem(window, ids[i]), show ? SW_SHOW : SW_HIDE);
}

int IsModal()
{
    return g_caption != NULL;
}

// Canonical, without a trailing backslash; 0 when it does not fit.
int CanonicalFolder(const char* folder, char* out, size_t outSize)
{
    // PathCanonicalizeA expects an output buffer of MAX_PATH characters, hence the length test
    // before it. The loop keeps the backslash of a drive root: "C:\Themes\" becomes "C:\Themes",
    // but "C:\" stays as it is.
    char canonical[MAX_PATH];
    if (!folder || !*folder || strlen(folder) >= MAX_PATH || !PathCanonicalizeA(canonical, folder))
        return 0;
    size_t length = strlen(canonical);
    while (length > 3 && canonical[length - 1] == '\\')
        canonical[--length] = '\0';
    return SafeCopy(out, outSize, canonical);
}

// 1 when path is the folder itself or lies inside it.
int IsSameOrInside(const char* path, const char* folder)
{
    // Both sides are brought to the same form first, so a trailing backslash, ".." or a difference
    // in case does not hide a match. A path that cannot be converted counts as not inside.
    char a[MAX_PATH], b[MAX_PATH];
    if (!CanonicalFolder(path, a, sizeof(a)) || !CanonicalFolder(folder, b, sizeof(b)))
        return 0;
    return !_stricmp(a, b) || IsPathInsideFolder(a, b);
}

// Paints one row from scratch: background, focus frame, title, preview, style name, then notes. A
// row without an entry is the web row on the theme page and stays blank on the bar page. Font
// changes along the way are undone at both exits by selecting oldFont, since the device context
// belongs to the list.
void DrawRow(const DRAWITEMSTRUCT* draw)
{
    if (draw->itemAction != ODA_DRAWENTIRE && draw->itemAction != ODA_SELECT && draw->itemAction != ODA_FOCUS)
        return;
    HDC dc = draw->hDC;
    RECT r = draw->rcItem;
    int selected = (draw->itemState & ODS_SELECTED) != 0;
    COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : ((draw->itemID & 1) ? RGB(237, 237, 237) : RGB(255, 255, 255));
    HBRUSH brush = CreateSolidBrush(back);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With the null pen, Rectangle fills one pixel less at the right and bottom, so both edges are
    // moved out by one to cover the whole row.
    Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    if (draw->itemState & ODS_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -1, -1);
        // DrawFocusRect inverts pixels, and drawing it twice would erase it. The background has
        // just been repainted, so the frame always goes onto a fresh surface.
        DrawFocusRect(dc, &focus);
    }
    SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, g_titleFont ? (HGDIOBJ)g_titleFont : GetStockObject(DEFAULT_GUI_FONT));
    int page = draw->CtlID == IDC_BROWSER_BAR_LIST ? BROWSER_BAR_PAGE : BROWSER_THEME_PAGE;
    BrowserEntry* entry = EntryAt(page, (int)draw->itemID);
    RECT notesBox = {r.left + 110, r.top + 25, r.left + 420, r.top + 74};
    RECT previewBox = {r.left + 12, r.top + 22, r.left + 90, r.top + 78};
    if (!entry) {
        if (page == BROWSER_THEME_PAGE) {
            TextOutA(dc, r.left + 110, r.top + 5, kWebRowTitle, (int)strlen(kWebRowTitle));
            // Centres a 32 pixel icon in a column 78 wide: (78 - 32) / 2 is 23, so it starts 35
            // from the left edge. In an 80 pixel row it starts 24 from the top.
            if (g_webIcon)
                DrawIconEx(dc, r.left + 12 + (78 - 32) / 2, r.top + (r.bottom - r.top - 32) / 2, g_webIcon, 32, 32, 0, NULL,
                           DI_NORMAL);
            if (g_notesFont)
                SelectObject(dc, g_notesFont);
            DrawTextA(dc, kWebRowText, -1, &notesBox, DT_WORDBREAK | DT_NOPREFIX);
        }
        SelectObject(dc, oldFont);
        return;
    }
    ThemeStyleRecord* style = &entry->Styles[ClampStyle(entry, entry->SelectedStyle)];
    // With several styles the row is titled by the theme's label and the chosen style follows in
    // brackets. With a single style, or no label, the style's own display name is the title.
    int byLabel = entry->StyleCount > 1 && entry->Label[0];
    const char* title = byLabel ? entry->Label : style->DisplayName;
    TextOutA(dc, r.left + 110, r.top + 5, title, (int)strlen(title));
    SIZE titleSize = {};
    // Measured while the title font is still selected, because the width places the bracketed
    // style name right after the title.
    GetTextExtentPoint32A(dc, title, (int)strlen(title), &titleSize);
    HBITMAP preview = GetStylePreview(style);
    HDC memory = preview ? CreateCompatibleDC(dc) : NULL;
    if (memory) {
        HGDIOBJ old = SelectObject(memory, preview);
        BitBlt(dc, r.left + 2, r.top + 2, 100, 75, memory, 0, 0, SRCCOPY);
        // The preview is taken out of the memory context before that is deleted, as a bitmap can
        // be selected into only one context at a time and the next repaint needs it again.
        SelectObject(memory, old);
        DeleteDC(memory);
    } else
        DrawTextA(dc, kPreviewUnavailable, -1, &previewBox, DT_CENTER | DT_WORDBREAK);
    if (byLabel) {
        char name[BROWSER_NAME_SIZE];
        GetStyleName(name, sizeof(name), style->DisplayName, entry->Label);
        if (name[0]) {
            // Room for two brackets beside the name: at most BROWSER_NAME_SIZE - 1 characters plus
            // 2 plus the NUL, which is one less than the array holds.
            char text[BROWSER_NAME_SIZE + 3];
            SafeFormat(text, sizeof(text), "(%s)", name);
            if (g_styleFont)
                SelectObject(dc, g_styleFont);
            TextOutA(dc, r.left + 112 + titleSize.cx, r.top + 5, text, (int)strlen(text));
        }
    }
    if (g_notesFont)
        SelectObject(dc, g_notesFont);
    DrawTextA(dc, style->Notes, -1, &notesBox, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

// Matches the buttons and the style chooser to the list now in use. It also runs without a user's
// click, through the LBN_SELCHANGE that ShowBrowserPage and DeleteSelectedTheme post.
void OnSelectionChange(HWND window, int list)
{
    HWND chooser = GetDlgItem(window, IDC_BROWSER_STYLE);
    SendMessageA(chooser, CB_RESETCONTENT, 0, 0);
    static const int themeControls[] = {IDC_BROWSER_DELETE, IDC_BROWSER_STYLE, IDC_BROWSER_SKINS_LABEL, IDC_BROWSER_BROWSE};
    static const int barControls[] = {IDC_BROWSER_DELETE_BAR, IDC_BROWSER_BROWSE_BAR, IDC_BROWSER_LOAD_TEMPLATE};
    if (list == IDC_BROWSER_THEME_LIST) {
        ShowControls(window, themeControls, 4, 1);
        int index = SelectedIndex(window, BROWSER_THEME_PAGE);
        // With nothing selected, the chooser is filled from the first entry.
        BrowserEntry* entry = EntryAt(BROWSER_THEME_PAGE, index < 0 ? 0 : index);
        int several = entry && entry->StyleCount >= 2;
        EnableWindow(chooser, several);
        if (several) {
            for (int i = 0; i < entry->StyleCount; ++i) {
                char name[BROWSER_NAME_SIZE];
                GetStyleName(name, sizeof(name), entry->Styles[i].DisplayName, entry->Label);
                // Inserting at -1 appends without sorting, even in a sorted combo box, so a
                // position in the chooser equals the style's index. OnStyleChosen depends on that.
                SendMessageA(chooser, CB_INSERTSTRING, (WPARAM)-1, (LPARAM)(name[0] ? name : entry->Styles[i].DisplayName));
            }
            SendMessageA(chooser, CB_SETCURSEL, ClampStyle(entry, entry->SelectedStyle), 0);
        }
        ShowControls(window, barControls, 3, 0);
    } else {
        ShowControls(window, themeControls, 4, 0);
        // A modal browser only picks a path, so the bar page's delete, browse and template buttons
        // stay hidden there.
        ShowControls(window, barControls, 3, IsModal() ? 0 : 1);
    }
}

void OnStyleChosen(HWND window)
{
    if (g_page != BROWSER_THEME_PAGE)
        return;
    BrowserEntry* entry = EntryAt(BROWSER_THEME_PAGE, SelectedIndex(window, BROWSER_THEME_PAGE));
    if (!entry)
        return;
    // CB_GETCURSEL gives -1 when nothing is chosen, so the value goes through ClampStyle before it
    // is kept. The redraw then shows the new style's preview, name and notes in the row.
    entry->SelectedStyle = ClampStyle(entry, (int)SendDlgItemMessageA(window, IDC_BROWSER_STYLE, CB_GETCURSEL, 0, 0));
    RedrawWindow(GetDlgItem(window, IDC_BROWSER_THEME_LIST), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
}

void OpenBarFile(const char* path, int asTemplate)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(GetMainHwnd());
    bar->LoadTheme(const_cast<char*>(path), 1, NULL);
    bar->Show(0);
    if (asTemplate)
        bar->BarPath[0] = '\0';
}

// Shared exit for both modes. The mode must be read before g_caption is cleared, because a modal
// dialog has to end with EndDialog and a modeless one with DestroyWindow. If no theme is loaded at
// that point, the main window is asked to unload; the message is posted, so it is handled after
// this call has returned.
void CloseBrowser(HWND window)
{
    g_window = NULL;
    FreeThemeBrowser();
    if (IsModal()) {
        g_caption = NULL;
        EndDialog(window, 0);
    } else
        DestroyWindow(window);
    const char* current = GetCurrentThemePath();
    if (!current || !current[0]) {
        HWND main = GetMainHwnd();
        if (main)
            PostMessageA(main, WM_COMMAND, IDM_UNLOAD, 0);
    }
}

void DeleteSelectedTheme(HWND window)
{
    int index = SelectedIndex(window, BROWSER_THEME_PAGE);
    BrowserEntry* entry = EntryAt(BROWSER_THEME_PAGE, index);
    if (!entry || entry->StyleCount < 1)
        return;
    char folder[MAX_PATH];
    // All styles of an entry are taken to share the folder of the first one, so that folder is
    // what gets checked and recycled.
    if (!GetParentFolder(folder, entry->Styles[0].Path, 0))
        return;
    char reason[512];
    if (!CanDeleteThemeFolder(folder, &g_themePage, index, reason, sizeof(reason))) {
        g_ThemeBrowserSeams.ShowMessage(window, reason, kCannotDeleteCaption,
                                        MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
        return;
    }
    char question[1024];
    if (entry->StyleCount > 1)
        SafeFormat(question, sizeof(question),
                   "Are you sure you want to permenantly delete the theme \"%s\"?\n\nRemember that you cannot delete just "
                   "one style from a theme;\ndeleting the theme will remove the entire theme including all the styles it "
                   "has.",
                   entry->Label);
    else
        SafeFormat(question, sizeof(question), "Are you sure you want to permenantly delete the theme \"%s\"?",
                   entry->Styles[0].DisplayName);
    if (g_ThemeBrowserSeams.ShowMessage(window, question, "Lunavex - Confirm Delete Theme",
                                        MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND | MB_TOPMOST) != IDYES)
        return;
    // The result is not looked at. The rescan below lists what is really on disk, so a theme that
    // could not be removed shows up again.
    g_ThemeBrowserSeams.RecycleFolder(folder);
    FreeBrowserPage(&g_themePage);
    FillBrowserPage(window, BROWSER_THEME_PAGE);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_BROWSER_THEME_LIST, LBN_SELCHANGE),
                 (LPARAM)GetDlgItem(window, IDC_BROWSER_THEME_LIST));
}

void DeleteSelectedBar(HWND window)
{
    BrowserEntry* entry = EntryAt(BROWSER_BAR_PAGE, SelectedIndex(window, BROWSER_BAR_PAGE));
    if (!entry || !entry->Styles[0].Path[0])
        return;
    if (g_ThemeBrowserSeams.ShowMessage(window, "Are you sure you want to delete this bar?", "Lunavex - Delete Bar",
                                        MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND | MB_TOPMOST) != IDYES)
        return;
    // Points into the entry itself, so both file names must be finished with before
    // FreeBrowserPage below.
    const char* path = entry->Styles[0].Path;
    char preview[MAX_PATH];
    size_t length = strlen(path);
    // Cuts the six characters of ".lvbar" and adds the preview's ending: "Top.lvbar" has 9
    // characters, 3 remain, and the result is "Top_ss.bmp". A path of six characters or fewer has
    // no name to keep, and then only the bar file is deleted.
    int hasPreview = length > 6 && SafeCopyN(preview, sizeof(preview), path, length - 6) && SafeAppend(preview, "_ss.bmp");
    DeleteFileA(path);
    if (hasPreview)
        DeleteFileA(preview);
    FreeBrowserPage(&g_barPage);
    ShowBrowserPage(window, BROWSER_BAR_PAGE);
}

void BrowseForBar()
{
    char path[MAX_PATH] = "*.lvbar";
    char folder[MAX_PATH];
    GetBarsFolder(folder);
    // The filter is a list of NUL-separated pairs that must end with two NULs; the literal
    // supplies the second one itself.
    if (g_ThemeBrowserSeams.AskOpenFile(path, sizeof(path), "Load Bar", "Bar Files (*.lvbar)\0*.lvbar\0", folder) &&
        PathExists(path))
        OpenBarFile(path, 0);
}

void BrowseForPackage()
{
    char path[MAX_PATH] = "*.lvpack;*.zip";
    if (!g_ThemeBrowserSeams.AskOpenFile(path, sizeof(path), "Load Theme From Disk...",
                                         "Lunavex Theme Packages (*.lvpack, *.zip)\0*.lvpack;*.zip\0Lunavex Themes "
                                         "(*.lvtheme)\0*.lvtheme\0All Files(*.*)\0*.*\0",
                                         NULL))
        return;
    if (!PathExists(path))
        return;
    if (StrStrIA(path, ".lvpack") || StrStrIA(path, ".zip") || StrStrIA(path, ".lvtheme"))
        OpenFileFromCommandLine(path);
}

INT_PTR OnCommand(HWND window, WPARAM wParam)
{
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    switch (id) {
    case IDC_BROWSER_THEME_LIST:
    case IDC_BROWSER_BAR_LIST:
        if (code == LBN_SELCHANGE)
            OnSelectionChange(window, id);
        else if (code == LBN_DBLCLK) {
            g_template = 0;
            LoadBrowserSelection(window);
            SetForegroundWindow(window);
        }
        return TRUE;
    case IDC_BROWSER_STYLE:
        if (code == CBN_SELCHANGE)
            OnStyleChosen(window);
        return TRUE;
    case IDOK:
    case IDC_BROWSER_LOAD_TEMPLATE:
        g_template = id == IDC_BROWSER_LOAD_TEMPLATE;
        LoadBrowserSelection(window);
        SetForegroundWindow(window);
        // A modal browser closes here whether or not a path was stored, while a modeless one stays
        // open for further choices.
        if (IsModal())
            CloseBrowser(window);
        return TRUE;
    case IDCANCEL:
        CloseBrowser(window);
        return TRUE;
    case IDC_BROWSER_DELETE:
        if (g_page == BROWSER_THEME_PAGE)
            DeleteSelectedTheme(window);
        return TRUE;
    case IDC_BROWSER_DELETE_BAR:
        if (g_page == BROWSER_BAR_PAGE)
            DeleteSelectedBar(window);
        return TRUE;
    case IDC_BROWSER_BROWSE_BAR:
        BrowseForBar();
        return TRUE;
    case IDC_BROWSER_BROWSE:
        BrowseForPackage();
        return TRUE;
    }
    return FALSE;
}

} // namespace

// The user prompts, the file picker, the web page and the recycling are called through this table,
// so they can be replaced without touching the dialog code. ResetThemeBrowserSeams puts the real
// functions back.
ThemeBrowserSeams g_ThemeBrowserSeams = {RealMessage, RealAskOpenFile, RealOpenWebPage, RealRecycleFolder};

void ResetThemeBrowserSeams()
{
    g_ThemeBrowserSeams = {RealMessage, RealAskOpenFile, RealOpenWebPage, RealRecycleFolder};
}

void SetThemeBrowserInstance(HINSTANCE instance)
{
    g_instance = instance;
}

HWND GetThemeBrowserWindow()
{
    return g_window;
}

BrowserPage* GetBrowserPage(int page)
{
    if (page == BROWSER_THEME_PAGE)
        return &g_themePage;
    if (page == BROWSER_BAR_PAGE)
        return &g_barPage;
    return NULL;
}

void ShowThemeBrowser(int page, char* captionBuffer)
{
    // Sent rather than posted, so the old browser is gone before the new state is stored.
    // CloseBrowser still needs the old g_caption to know its mode, and FreeThemeBrowser resets
    // g_page, which would undo the assignments below if they came first.
    if (g_window)
        SendMessageA(g_window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 2), 0);
    g_caption = captionBuffer;
    g_page = page < 0 ? 0 : page;
    if (captionBuffer) {
        // Returns only after the dialog has ended, so the caller can read its buffer straight
        // away. g_window is set by WM_INITDIALOG in this case.
        DialogBoxParamA(Instance(), MAKEINTRESOURCEA(IDD_THEME_BROWSER), GetThemeEditorWindow(), ThemeBrowserDlgProc, 0);
        return;
    }
    g_window = CreateDialogParamA(Instance(), MAKEINTRESOURCEA(IDD_THEME_BROWSER), NULL, ThemeBrowserDlgProc, 0);
    if (g_window) {
        ShowWindow(g_window, SW_SHOWNORMAL);
        SetForegroundWindow(g_window);
    }
}

void ShowBrowserPage(HWND window, int page)
{
    if (page != BROWSER_THEME_PAGE && page != BROWSER_BAR_PAGE)
        return;
    g_page = page;
    // A page that already has entries keeps its rows and selection. Code that changes the files
    // behind a page must free its table to have it scanned again here.
    if (GetBrowserPage(page)->Count == 0)
        FillBrowserPage(window, page);
    int shown = ListOf(page);
    int hidden = page == BROWSER_THEME_PAGE ? IDC_BROWSER_BAR_LIST : IDC_BROWSER_THEME_LIST;
    ShowWindow(GetDlgItem(window, shown), SW_SHOW);
    ShowWindow(GetDlgItem(window, hidden), SW_HIDE);
    // A list box sends no LBN_SELCHANGE for changes made by code, so one is posted to bring the
    // buttons and the style chooser up to date.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(shown, LBN_SELCHANGE), (LPARAM)GetDlgItem(window, shown));
    SetWindowTextA(window, page == BROWSER_THEME_PAGE ? "Lunavex - Theme Browser" : "Lunavex - Bar Browser");
    if (g_caption && g_caption[0]) {
        SetWindowTextA(window, g_caption);
        // The title has been used, and the same buffer is to receive the path. Blanking it keeps
        // the title from being taken for a choice.
        g_caption[0] = '\0';
    }
}

void FillBrowserPage(HWND window, int page)
{
    BrowserPage* table = GetBrowserPage(page);
    if (!table)
        return;
    HWND list = GetDlgItem(window, ListOf(page));
    // Redrawing is off while the rows are rebuilt, so the list does not repaint for each one and
    // DrawRow is not asked for rows whose table is being replaced.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    FreeBrowserPage(table);
    if (page == BROWSER_THEME_PAGE)
        ScanThemeFolder(table, page, GetAppFolder(), "");
    else {
        char bars[MAX_PATH];
        if (SafeFormat(bars, sizeof(bars), "%sBars\\", GetCurrentThemeFolder()))
            ScanThemeFolder(table, page, bars, "");
    }
    SortBrowserPage(table);
    // The strings are empty because DrawRow paints from the table by row number. Rows are added
    // after sorting, one per entry, and the theme page gets one more: with 5 themes, rows 0 to 4
    // are themes and row 5 is the web row.
    int rows = table->Count + (page == BROWSER_THEME_PAGE ? 1 : 0);
    for (int i = 0; i < rows; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "");
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

void LoadBrowserSelection(HWND window)
{
    int index = SelectedIndex(window, g_page);
    BrowserPage* table = GetBrowserPage(g_page);
    // The index equals Count just on the extra web row. The page is tested first, so table is not
    // touched for an unknown page, where GetBrowserPage gives null.
    if (g_page == BROWSER_THEME_PAGE && index >= 0 && index == table->Count) {
        g_ThemeBrowserSeams.OpenWebPage(THEME_WEB_ADDRESS);
        return;
    }
    BrowserEntry* entry = EntryAt(g_page, index);
    if (!entry)
        return;
    char path[MAX_PATH];
    SafeCopy(path, entry->Styles[ClampStyle(entry, entry->SelectedStyle)].Path);
    // In modal mode the path is handed back and nothing is loaded. The caller's buffer must hold
    // THEME_BROWSER_CAPTION_SIZE characters.
    if (g_caption) {
        SafeCopy(g_caption, THEME_BROWSER_CAPTION_SIZE, path);
        return;
    }
    if (!path[0])
        return;
    if (g_page == BROWSER_THEME_PAGE) {
        const char* current = GetCurrentThemePath();
        if (current && !_stricmp(path, current))
            return;
        char folder[MAX_PATH];
        GetParentFolder(folder, path, 1);
        // A file in the folder of the current theme is another style of it and is switched in
        // place. Any other file is a full theme load, and the bar table is dropped first because
        // its entries come from the old theme's Bars folder.
        if (!_stricmp(folder, GetCurrentThemeFolder()))
            ApplyThemeStyle(path);
        else {
            FreeBrowserPage(&g_barPage);
            LoadThemeFile(path, 0);
        }
        RedrawWindow(GetDlgItem(window, IDC_BROWSER_THEME_LIST), NULL, NULL, RDW_INVALIDATE);
    } else
        OpenBarFile(path, g_template);
}

void FreeThemeBrowser()
{
    DeleteFonts();
    FreeBrowserPage(&g_themePage);
    FreeBrowserPage(&g_barPage);
    // ShowThemeBrowser must therefore set its page after closing an earlier browser.
    g_page = BROWSER_THEME_PAGE;
}

// Refuses in three cases: the folder is or holds the current theme, it does not lie below the
// application folder, or it holds a style of another listed entry. The reason is blank when the
// result is 1.
int CanDeleteThemeFolder(const char* folder, const BrowserPage* page, int entryIndex, char* reason, size_t reasonSize)
{
    if (reason && reasonSize)
        reason[0] = '\0';
    const char* current = GetCurrentThemeFolder();
    if (current && current[0] && IsSameOrInside(current, folder)) {
        // The current folder is already known to be the same or inside; if the reverse holds too,
        // they are equal. With "C:\App\Sets\Blue" in use, deleting "C:\App\Sets" gets the second
        // message and deleting "C:\App\Sets\Blue" the first.
        int same = IsSameOrInside(folder, current);
        SafeCopy(reason, reasonSize,
                 same ? "Lunavex cannot delete this theme because you are currently using it!\n\nIf you want to delete "
                        "this theme, you must first load a different theme,\nand then go back and delete the theme you "
                        "want to remove."
                      : "Lunavex cannot delete this theme because its folder holds the theme you are currently using.");
        return 0;
    }
    char app[MAX_PATH], canonical[MAX_PATH];
    if (!CanonicalFolder(GetAppFolder(), app, sizeof(app)) || !CanonicalFolder(folder, canonical, sizeof(canonical)) ||
        !IsPathInsideFolder(canonical, app)) {
        SafeCopy(reason, reasonSize, "Lunavex cannot delete this theme because its folder is not a theme folder of its own.");
        return 0;
    }
    for (int i = 0; page && i < page->Count; ++i) {
        const BrowserEntry* other = page->Entries[i];
        // The entry's own styles lie in the folder by nature, so it is left out of the comparison.
        if (i == entryIndex || !other)
            continue;
        for (int s = 0; s < other->StyleCount; ++s) {
            if (IsPathInsideFolder(other->Styles[s].Path, canonical)) {
                SafeCopy(reason, reasonSize,
                         "Lunavex cannot delete this theme because its folder holds other themes as well.");
                return 0;
            }
        }
    }
    return 1;
}

INT_PTR CALLBACK ThemeBrowserDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackActiveDialog(window, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        // Set here as well as in ShowThemeBrowser, because DialogBoxParamA does not return a
        // handle while the modal dialog is open.
        g_window = window;
        if (IsModal())
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Icons from LoadIconA are shared and need no destroying, so they are loaded once and kept
        // when the browser closes. The fonts below are made anew for each dialog.
        if (!g_windowIcon)
            g_windowIcon = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_THEME_BROWSER));
        if (!g_webIcon)
            g_webIcon = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_THEME_WEB));
        SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)g_windowIcon);
        SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)g_windowIcon);
        EnableWindow(GetDlgItem(window, IDC_BROWSER_STYLE), FALSE);
        DeleteFonts();
        g_titleFont = CreateArialFont(9, FW_BOLD);
        g_styleFont = CreateArialFont(9, FW_NORMAL);
        g_notesFont = CreateArialFont(7, FW_NORMAL);
        ShowBrowserPage(window, g_page);
        return TRUE;
    case WM_MEASUREITEM:
        // For owner-drawn controls of fixed height this message arrives before WM_INITDIALOG, so
        // the answer must not depend on anything prepared there.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kRowHeight;
        return TRUE;
    case WM_DRAWITEM:
        DrawRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        return OnCommand(window, wParam);
    case WM_CONTEXTMENU:
        ShowTrayMenu();
        return TRUE;
    case WM_CLOSE:
    case WM_DESTROY:
        if (g_window == window)
            g_window = NULL;
        // Returning FALSE leaves WM_CLOSE to the dialog manager, which turns it into an IDCANCEL
        // command, and that leads to CloseBrowser. The comparison above keeps a window from
        // clearing the handle of another one.
        return FALSE;
    }
    return FALSE;
}
