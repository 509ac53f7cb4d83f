// The Folder section's pages: page 125, the sub-pages of a folder listing (1518) and of the
// program lists (1520), and the "Configure Folder" dialog (1519).
#include "kinds/folder_section.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/app_services.h"
#include "bar/menu_object.h"
#include "kinds/shell_pidl.h"
#include "kinds/special_folders.h"
#include "resources/resource.h"
#include "support/safe_string.h"

namespace {

const char* const PROP_SECTION = "lpSection";
// Set once a page's controls are filled. Putting text into an edit control raises EN_CHANGE, and
// without this mark the filling itself would be taken for user input and rebuild the section.
const char* const PROP_READY = "bInitalized!";
const char* const PROP_READY_B = "bInitalizedB!";
const char* const PROP_BUFFER = "szFileNew";
enum { FOLDER_PAGE_DELAY_MS = 500, MAX_LISTED = 200 };

LPITEMIDLIST WINAPI DefaultBrowse(LPBROWSEINFOA info) { return SHBrowseForFolderA(info); }

// NULL before WM_INITDIALOG has stored the pointer and again after WM_DESTROY has removed it.
// Dialogs do get messages in both spans, so the dialog procedures test the result before using it.
CVarnelMenuSection_Folder* SectionOf(HWND page)
{
    return (CVarnelMenuSection_Folder*)GetPropA(page, PROP_SECTION);
}

int IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Entries are later found and read back by their text, not by index, so the combo may order them
// differently from the table.
void FillKeywords(HWND combo)
{
    for (const SpecialFolderKeyword& row : SpecialFolderKeywords)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)row.Keyword);
}

// Returns 1 when the text is an entry, compared without regard to case. On 0 the present selection
// stays as it was, which lets a caller select a default first and then try the real value. Empty
// text is refused.
int SelectKeyword(HWND combo, const char* text)
{
    const LRESULT found = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    if (found == CB_ERR || !text[0])
        return 0;
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)found, 0);
    return 1;
}

// Leaves an empty string when nothing is selected or the entry cannot be read, so callers test the
// first character.
void SelectedKeyword(HWND combo, char* out, size_t outSize)
{
    out[0] = 0;
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return;
    char text[MAX_PATH];
    // CB_GETLBTEXT takes no buffer size, so the length is asked for first. It excludes the NUL:
    // 259 characters still fit the 260 bytes, 260 do not. A CB_ERR from the length query is
    // negative and passes this test, but then the second message fails as well.
    if (SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)index, 0) < (LRESULT)sizeof(text) &&
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text) != CB_ERR)
        SafeCopy(out, outSize, text);
}

// Empty, non-numeric, zero or negative input counts as 1, and so does a number too large for an
// int; "12" gives 12.
int CountFromPage(HWND page)
{
    BOOL ok = FALSE;
    const int count = (int)GetDlgItemInt(page, IDC_FOLDER_COUNT, &ok, TRUE);
    return ok && count >= 1 ? count : 1;
}

// A value of -1 stands for "as many as" instead of a fixed number; the box then shows 1 as a
// starting value. Setting the number raises EN_CHANGE, so both callers run this before they set
// their ready property.
void ShowCount(HWND page, int recentItems)
{
    CheckDlgButton(page, IDC_FOLDER_EXACTLY, recentItems != -1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_FOLDER_AS_MANY, recentItems == -1 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(page, IDC_FOLDER_COUNT, recentItems != -1 ? (UINT)recentItems : 1, TRUE);
}

// A changed count text below 1 becomes "1"; 1 when the text changed that way.
int ClampCountText(HWND page)
{
    char text[32];
    GetDlgItemTextA(page, IDC_FOLDER_COUNT, text, sizeof(text));
    if (text[0] && atoi(text) >= 1)
        return 0;
    // This raises a nested EN_CHANGE before the call returns. The nested pass reads "1", changes
    // nothing here and so ends the recursion.
    SetDlgItemTextA(page, IDC_FOLDER_COUNT, "1");
    return 1;
}

// The section pointer arrives as the creation parameter and is kept as a window property, from
// which later messages fetch it. A page created without a section destroys itself during
// WM_INITDIALOG.
INT_PTR CALLBACK SubPageProc_Static(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackActiveDialog(page, message, wParam);
    if (message == WM_INITDIALOG)
        SetPropA(page, PROP_SECTION, (HANDLE)lParam);
    CVarnelMenuSection_Folder* section = SectionOf(page);
    if (!section) {
        if (message == WM_INITDIALOG)
            DestroyWindow(page);
        return FALSE;
    }
    return section->PropertiesSubProcB(page, message, wParam, lParam);
}

}  // namespace

// BrowseForFolderPath calls the browse dialog through this table, so another function can stand in
// for it. Whatever it returns is released with PidlFree and must be a list suited to that.
CFolderBrowseSeams g_FolderBrowseSeams = {DefaultBrowse};
// Read when a sub-page is created, so it has to be set before CallPropertiesSub is called.
HWND g_FolderSubPageParent;

// Returns nonzero when a path was copied to the caller's buffer. Cancelling the dialog gives 0 and
// leaves the buffer as it was.
int BrowseForFolderPath(HWND owner, char* out, size_t outSize)
{
    if (!out || !outSize)
        return 0;
    char display[MAX_PATH];
    // The shell writes the display name into a buffer it expects to be MAX_PATH long, although the
    // name is not used here. BIF_RETURNONLYFSDIRS keeps the user to folders that have a file
    // system path.
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = "Choose a folder";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen = g_FolderBrowseSeams.Browse(&info);
    if (!chosen)
        return 0;
    // The path is a separate string, so the list can go at once; the string itself is released
    // after the copy, whether or not the copy succeeded.
    char* path = PidlGetPath(chosen);
    PidlFree(chosen);
    const int ok = path && path[0] && SafeCopy(out, outSize, path);
    FreeShellString(path);
    return ok;
}

// Rewrites the text in place to a row's keyword, in the table's spelling, or leaves it alone when
// no row fits. Names are tried across the whole table before paths, because comparing paths means
// asking the shell for folders. The first matching row wins.
void NormalizeSpecialFolderName(char* text, size_t size)
{
    if (!text || !size)
        return;
    for (const SpecialFolderKeyword& row : SpecialFolderKeywords) {
        // Without the test for an empty display name, an empty text would equal it and turn into
        // that row's keyword.
        if (!lstrcmpiA(text, row.Keyword) || (row.DisplayName[0] && !lstrcmpiA(text, row.DisplayName))) {
            SafeCopy(text, size, row.Keyword);
            return;
        }
    }
    // A picked path that is the folder a keyword names becomes the keyword.
    char path[MAX_PATH];
    for (const SpecialFolderKeyword& row : SpecialFolderKeywords) {
        // Emptied for each row, so a row whose folder cannot be found is not compared using the
        // path of the row before.
        path[0] = 0;
        // Quick Launch has its own lookup and is tested before the general case. Other rows with a
        // negative Folder get no path and cannot match here.
        if (row.Folder == SPECIAL_FOLDER_QUICKLAUNCH) {
            GetQuickLaunchPath(path, sizeof(path));
        } else if (row.Folder >= 0) {
            if (LPITEMIDLIST list = GetSpecialFolderPidl(row.Folder)) {
                if (!SHGetPathFromIDListA(list, path))
                    path[0] = 0;
                PidlFree(list);
            }
        }
        if (path[0] && !lstrcmpiA(path, text)) {
            SafeCopy(text, size, row.Keyword);
            return;
        }
    }
}

// --- Page 125 -------------------------------------------------------------------------------------

HWND CVarnelMenuSection_Folder::CallConfigDialogEx(HWND parent)
{
    // One page per section: a second call brings the open one forward. IsWindow guards against a
    // handle whose window has gone. The page is modeless and holds a plain pointer to this
    // section, so the section has to outlive it.
    if (FolderPage && IsWindow(FolderPage)) {
        SetForegroundWindow(FolderPage);
        return FolderPage;
    }
    FolderPage = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_FOLDER_PAGE), parent,
                                    FolderSectionPageDlgProc, (LPARAM)this);
    return FolderPage;
}

// Works like SubPageProc_Static, but hands messages to PageProc. The property is stored first, so
// WM_INITDIALOG already reaches the section.
INT_PTR CALLBACK CVarnelMenuSection_Folder::FolderSectionPageDlgProc(HWND page, UINT message, WPARAM wParam,
                                                                     LPARAM lParam)
{
    TrackActiveDialog(page, message, wParam);
    if (message == WM_INITDIALOG)
        SetPropA(page, PROP_SECTION, (HANDLE)lParam);
    CVarnelMenuSection_Folder* section = SectionOf(page);
    if (!section) {
        if (message == WM_INITDIALOG)
            DestroyWindow(page);
        return FALSE;
    }
    return section->PageProc(page, message, wParam, lParam);
}

// Reads the three radio buttons and enables the controls belonging to the checked one. A section
// with just UsePinnedList set opens with none checked, so all three groups start disabled.
void CVarnelMenuSection_Folder::UpdateFolderPageControls(HWND page)
{
    const int normal = IsChecked(page, IDC_FOLDER_NORMAL);
    const int special = IsChecked(page, IDC_FOLDER_SPECIAL);
    const int recent = IsChecked(page, IDC_FOLDER_RECENT);
    EnableWindow(GetDlgItem(page, IDC_FOLDER_PATH), normal);
    EnableWindow(GetDlgItem(page, IDC_FOLDER_BROWSE), normal);
    EnableWindow(GetDlgItem(page, IDC_FOLDER_KEYWORDS), special);
    for (int id : {IDC_FOLDER_AS_MANY, IDC_FOLDER_EXACTLY, IDC_FOLDER_COUNT, IDC_FOLDER_PROGRAMS_LABEL})
        EnableWindow(GetDlgItem(page, id), recent);
}

void CALLBACK CVarnelMenuSection_Folder::FolderPageTimerProc(HWND page, UINT, UINT_PTR id, DWORD)
{
    // A window timer repeats until killed, so it is stopped before the update is posted. PageProc
    // then reads the path text when the command arrives, not as it was when the timer was started.
    KillTimer(page, id);
    PostMessageA(page, WM_COMMAND, IDC_FOLDER_DO_UPDATE, 0);
}

int CVarnelMenuSection_Folder::InitPage(HWND page)
{
    // The range goes down to 0, but a 0 in the count box is turned back into 1 by ClampCountText.
    SendDlgItemMessageA(page, IDC_FOLDER_SPIN, UDM_SETRANGE32, 0, MAX_LISTED);
    // The limit holds for typing and pasting, not for text set by the program, so
    // TakeFolderFromPage checks the length for itself.
    SendDlgItemMessageA(page, IDC_FOLDER_PATH, EM_LIMITTEXT, FOLDER_TEXT_SIZE - 1, 0);
    HWND keywords = GetDlgItem(page, IDC_FOLDER_KEYWORDS);
    FillKeywords(keywords);
    if (!UsePinnedList && !UseRecentList) {
        // QuickLaunchKeyword overrides Folder for display. Text that matches a keyword checks the
        // special folder button; other text is shown as a path.
        const char* folder = QuickLaunchKeyword ? "QuickLaunch" : Folder;
        if (SelectKeyword(keywords, folder)) {
            CheckDlgButton(page, IDC_FOLDER_SPECIAL, BST_CHECKED);
        } else {
            CheckDlgButton(page, IDC_FOLDER_NORMAL, BST_CHECKED);
            SetDlgItemTextA(page, IDC_FOLDER_PATH, folder);
        }
    }
    if (UseRecentList)
        CheckDlgButton(page, IDC_FOLDER_RECENT, BST_CHECKED);
    // Gives the combo a selection in the remaining cases, so that switching to the special folder
    // button later finds a keyword to take.
    if (SendMessageA(keywords, CB_GETCURSEL, 0, 0) == CB_ERR)
        SelectKeyword(keywords, "QuickLaunch");
    ShowCount(page, RecentItemsToList);
    CheckDlgButton(page, IDC_FOLDER_POPUP_VOLATILE, PopupVolitle ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_FOLDER_HIDE_OVERLAYS, HideLinkOverlays ? BST_CHECKED : BST_UNCHECKED);
    // Comes after the buttons are set, since it reads their state.
    UpdateFolderPageControls(page);
    return TRUE;
}

// Switches the section to a recent list or a folder listing, refills it and lays the bar out
// again. With asRecentList set, a count of 5 becomes both RecentItemsToList and
// Properties.MaxItems, while -1 sets neither of them here. Folder must already hold the new name
// when a folder listing is wanted.
void CVarnelMenuSection_Folder::RebuildFromPage(int asRecentList, int count, int silent)
{
    if (asRecentList) {
        ClearListing();
        UseRecentList = 1;
        if (count >= 1)
            RecentItemsToList = Properties.MaxItems = count;
    } else {
        BecomeFolderListing();
    }
    FillFolderSection();
    // A section without a bar is still refilled; there is just nothing to mark or lay out.
    if (!Bar)
        return;
    if (silent)
        Bar->SetModifiedSilent();
    else
        Bar->SetModified();
    // The lock state is put back afterwards, so a recalculation started from a page cannot leave
    // it changed.
    const int locked = Bar->LayoutLocked;
    Bar->RecalcRects(1, 1);
    Bar->LayoutLocked = locked;
}

// Translates the page into arguments. Recent and Exactly checked with 5 in the box gives (1, 5,
// 0); a folder choice gives (0, -1, 0), whatever the count box holds.
void CVarnelMenuSection_Folder::PageRebuild(HWND page)
{
    const int recent = IsChecked(page, IDC_FOLDER_RECENT);
    RebuildFromPage(recent, recent && IsChecked(page, IDC_FOLDER_EXACTLY) ? CountFromPage(page) : -1, 0);
}

void CVarnelMenuSection_Folder::TakeFolderFromPage(HWND page, const char* folder)
{
    // A path cut to fit would name another folder: a longer one is not taken.
    if (!folder || strlen(folder) >= sizeof(Folder))
        return;
    // Compared before the copy overwrites Folder. Changing "c:\games" to "C:\Games" stores the new
    // spelling but does not rebuild, unless the section was showing a list until now.
    const int changed = lstrcmpiA(folder, Folder) != 0 || UsePinnedList || UseRecentList;
    SafeCopy(Folder, folder);
    if (changed)
        PageRebuild(page);
}

INT_PTR CVarnelMenuSection_Folder::PageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        const INT_PTR result = InitPage(page);
        // Follows InitPage, so the commands raised while the controls were being filled are
        // dropped by the test below.
        SetPropA(page, PROP_READY, (HANDLE)1);
        return result;
    }
    case WM_DESTROY:
        KillTimer(page, FOLDER_PAGE_TIMER_ID);
        RemovePropA(page, PROP_SECTION);
        RemovePropA(page, PROP_READY);
        // IDOK and IDCANCEL have already cleared the field; this covers a page destroyed in
        // another way, for example along with its parent. The comparison keeps the handle of a
        // different page intact.
        if (FolderPage == page)
            FolderPage = NULL;
        return FALSE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    if (!GetPropA(page, PROP_READY))
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // GetDlgItemTextA cuts the text to this buffer. It must be larger than Folder, or a path that
    // is too long would arrive shortened and pass the length test in TakeFolderFromPage.
    char text[FOLDER_CONFIGURE_BUFFER_SIZE];
    switch (id) {
    case IDC_FOLDER_NORMAL:
    case IDC_FOLDER_SPECIAL:
    case IDC_FOLDER_RECENT:
        if (code != BN_CLICKED)
            return FALSE;
        // Unchecks the whole id range before checking one, so the three buttons need ids within it
        // and no other button may have an id in between.
        CheckRadioButton(page, IDC_FOLDER_NORMAL, IDC_FOLDER_RECENT, id);
        UpdateFolderPageControls(page);
        if (Bar)
            Bar->SetModified();
        if (id == IDC_FOLDER_NORMAL) {
            GetDlgItemTextA(page, IDC_FOLDER_PATH, text, sizeof(text));
            SafeCopy(Folder, text);
        } else if (id == IDC_FOLDER_SPECIAL) {
            SelectedKeyword(GetDlgItem(page, IDC_FOLDER_KEYWORDS), text, sizeof(text));
            if (text[0] && lstrcmpiA(text, Folder))
                SafeCopy(Folder, text);
        }
        // Rebuilds even when the folder name is unchanged, because the click can turn a list into
        // a folder listing or the reverse.
        PageRebuild(page);
        return TRUE;
    case IDC_FOLDER_PATH:
        if (!IsChecked(page, IDC_FOLDER_NORMAL))
            return FALSE;
        if (code == EN_CHANGE) {
            // Setting the same timer again restarts it, so a rebuild waits for 500 ms without
            // typing instead of running for each letter of an unfinished path.
            SetTimer(page, FOLDER_PAGE_TIMER_ID, FOLDER_PAGE_DELAY_MS, FolderPageTimerProc);
        } else if (code == EN_KILLFOCUS) {
            GetDlgItemTextA(page, IDC_FOLDER_PATH, text, sizeof(text));
            TakeFolderFromPage(page, text);
        }
        return TRUE;
    case IDC_FOLDER_DO_UPDATE:
        // The user may have switched to another button during the delay, in which case the typed
        // path no longer applies.
        if (IsChecked(page, IDC_FOLDER_NORMAL)) {
            GetDlgItemTextA(page, IDC_FOLDER_PATH, text, sizeof(text));
            TakeFolderFromPage(page, text);
        }
        return TRUE;
    case IDC_FOLDER_KEYWORDS:
        if (code == CBN_SELCHANGE && IsChecked(page, IDC_FOLDER_SPECIAL)) {
            SelectedKeyword(GetDlgItem(page, IDC_FOLDER_KEYWORDS), text, sizeof(text));
            if (text[0] && lstrcmpiA(text, Folder))
                TakeFolderFromPage(page, text);
        }
        return TRUE;
    case IDC_FOLDER_BROWSE:
        if (BrowseForFolderPath(page, text, sizeof(text))) {
            SetDlgItemTextA(page, IDC_FOLDER_PATH, text);
            // Has to follow the line above: setting the text raises EN_CHANGE, which starts the
            // timer while the normal folder button is checked. The path is taken directly below
            // instead.
            KillTimer(page, FOLDER_PAGE_TIMER_ID);
            if (IsChecked(page, IDC_FOLDER_NORMAL))
                TakeFolderFromPage(page, text);
        }
        return TRUE;
    case IDC_FOLDER_AS_MANY:
    case IDC_FOLDER_EXACTLY:
        if (code == BN_CLICKED)
            PageRebuild(page);
        return TRUE;
    case IDC_FOLDER_COUNT:
        if (code != EN_CHANGE)
            return FALSE;
        ClampCountText(page);
        // Editing the number implies "exactly". The buttons are set first because PageRebuild
        // reads them, and CheckDlgButton sends no click of its own.
        CheckDlgButton(page, IDC_FOLDER_EXACTLY, BST_CHECKED);
        CheckDlgButton(page, IDC_FOLDER_AS_MANY, BST_UNCHECKED);
        PageRebuild(page);
        return TRUE;
    case IDC_FOLDER_HIDE_OVERLAYS:
        SetHideLinkOverlays(IsChecked(page, IDC_FOLDER_HIDE_OVERLAYS));
        return TRUE;
    case IDC_FOLDER_POPUP_VOLATILE:
        PopupVolitle = IsChecked(page, IDC_FOLDER_POPUP_VOLATILE);
        if (Bar)
            Bar->SetModified();
        return TRUE;
    case IDOK:
    case IDCANCEL:
        if (FolderPage == page)
            FolderPage = NULL;
        // A modeless dialog is closed with DestroyWindow, not EndDialog. WM_DESTROY then does the
        // remaining cleanup in PageProc.
        DestroyWindow(page);
        return TRUE;
    }
    return FALSE;
}

// --- Sub-pages 1518 and 1520 ------------------------------------------------------------------------

HWND CVarnelMenuSection_Folder::CallPropertiesSub()
{
    if (FolderSubPage && IsWindow(FolderSubPage))
        return FolderSubPage;
    // The template depends on the kind of section at the moment of creation; a page that is
    // already open is returned as it is.
    const int id = (UsePinnedList || UseRecentList) ? IDD_FOLDER_LIST_SUBPAGE : IDD_FOLDER_SUBPAGE;
    FolderSubPage = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), g_FolderSubPageParent,
                                       SubPageProc_Static, (LPARAM)this);
    return FolderSubPage;
}

INT_PTR CVarnelMenuSection_Folder::PropertiesSubProcB(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    char text[FOLDER_CONFIGURE_BUFFER_SIZE];
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(page, IDC_FOLDER_TARGET, EM_LIMITTEXT, FOLDER_CONFIGURE_BUFFER_SIZE - 1, 0);
        SetDlgItemTextA(page, IDC_FOLDER_TARGET, QuickLaunchKeyword ? "QuickLaunch" : Folder);
        SetDlgItemTextA(page, IDC_FOLDER_LABEL, Title);
        CheckDlgButton(page, IDC_FOLDER_HIDE_OVERLAYS, HideLinkOverlays ? BST_CHECKED : BST_UNCHECKED);
        // The user cannot pick this button here; it merely shows the state. Typing a count still
        // moves the check to the other one.
        EnableWindow(GetDlgItem(page, IDC_FOLDER_AS_MANY), FALSE);
        ShowCount(page, RecentItemsToList);
        SetPropA(page, PROP_READY_B, (HANDLE)1);
        return TRUE;
    case WM_DESTROY:
        RemovePropA(page, PROP_SECTION);
        RemovePropA(page, PROP_READY_B);
        if (FolderSubPage == page)
            FolderSubPage = NULL;
        return FALSE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    if (!GetPropA(page, PROP_READY_B))
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDC_FOLDER_HIDE_OVERLAYS:
        SetHideLinkOverlays(IsChecked(page, IDC_FOLDER_HIDE_OVERLAYS));
        return TRUE;
    case IDC_FOLDER_SUB_BROWSE: {
        char buffer[FOLDER_CONFIGURE_BUFFER_SIZE];
        // The dialog edits this buffer in place and may write up to FOLDER_CONFIGURE_BUFFER_SIZE
        // bytes, so it must have exactly that capacity. After a cancel it still holds the old
        // text.
        SafeCopy(buffer, QuickLaunchKeyword ? "QuickLaunch" : Folder);
        DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_FOLDER_CONFIGURE), page, ConfigureFolderDlgProc,
                        (LPARAM)buffer);
        // The dialog may have outlived the page.
        if (!IsWindow(page))
            return TRUE;
        SetDlgItemTextA(page, IDC_FOLDER_TARGET, buffer);
        // Text set by the program causes no focus change, so the notification is sent by hand to
        // run the target case below. It is handled before SendMessageA returns.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_FOLDER_TARGET, EN_KILLFOCUS),
                     (LPARAM)GetDlgItem(page, IDC_FOLDER_TARGET));
        return TRUE;
    }
    case IDC_FOLDER_TARGET:
        if (code != EN_KILLFOCUS)
            return FALSE;
        GetDlgItemTextA(page, IDC_FOLDER_TARGET, text, sizeof(text));
        if (strlen(text) >= sizeof(Folder))
            return TRUE;
        if (lstrcmpiA(text, Folder) || UsePinnedList || UseRecentList) {
            SafeCopy(Folder, text);
            // Marks the bar silently, unlike the count controls below. The label is written after
            // this call, since the rebuild may give the section another title.
            RebuildFromPage(0, -1, 1);
            SetDlgItemTextA(page, IDC_FOLDER_LABEL, Title);
        }
        return TRUE;
    case IDC_FOLDER_AS_MANY:
    case IDC_FOLDER_EXACTLY:
    case IDC_FOLDER_COUNT:
        if (id == IDC_FOLDER_COUNT) {
            if (code != EN_CHANGE)
                return FALSE;
            ClampCountText(page);
            CheckDlgButton(page, IDC_FOLDER_EXACTLY, BST_CHECKED);
            CheckDlgButton(page, IDC_FOLDER_AS_MANY, BST_UNCHECKED);
        } else if (code != BN_CLICKED) {
            return FALSE;
        }
        // Count controls make the section a recent list whatever it was before, with -1 when
        // "exactly" is not checked.
        RebuildFromPage(1, IsChecked(page, IDC_FOLDER_EXACTLY) ? CountFromPage(page) : -1, 0);
        return TRUE;
    }
    return FALSE;
}

// --- Dialog 1519 ------------------------------------------------------------------------------------

INT_PTR CALLBACK CVarnelMenuSection_Folder::ConfigureFolderDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                                   LPARAM lParam)
{
    // The creation parameter is a buffer of FOLDER_CONFIGURE_BUFFER_SIZE bytes that the caller
    // owns and must keep until the dialog ends. It is written on IDOK alone, and then only when
    // the choice differs. The dialog result is 1 for a changed buffer and 0 otherwise.
    HWND keywords = GetDlgItem(dialog, IDC_FOLDER_KEYWORDS);
    switch (message) {
    case WM_INITDIALOG: {
        char* buffer = (char*)lParam;
        SetPropA(dialog, PROP_BUFFER, (HANDLE)buffer);
        FillKeywords(keywords);
        // A fallback selection, which stays in place when the buffer holds a plain path and the
        // next SelectKeyword finds nothing.
        SelectKeyword(keywords, "Programs");
        CheckDlgButton(dialog, IDC_FOLDER_SPECIAL, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_FOLDER_CONFIG_PATH_RADIO, BST_UNCHECKED);
        SendDlgItemMessageA(dialog, IDC_FOLDER_CONFIG_PATH, EM_LIMITTEXT, FOLDER_CONFIGURE_BUFFER_SIZE - 1, 0);
        const int keyword = buffer && SelectKeyword(keywords, buffer);
        CheckDlgButton(dialog, keyword ? IDC_FOLDER_SPECIAL : IDC_FOLDER_CONFIG_PATH_RADIO, BST_CHECKED);
        if (!keyword && buffer)
            SetDlgItemTextA(dialog, IDC_FOLDER_CONFIG_PATH, buffer);
        break;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        char* buffer = (char*)GetPropA(dialog, PROP_BUFFER);
        if (id == IDC_FOLDER_SPECIAL || id == IDC_FOLDER_CONFIG_PATH_RADIO) {
            // Both ends of the range are the clicked button, so this call checks that one and
            // touches no other. The partner is cleared separately, which works even if their ids
            // are not neighbours.
            CheckRadioButton(dialog, id == IDC_FOLDER_SPECIAL ? IDC_FOLDER_SPECIAL : IDC_FOLDER_CONFIG_PATH_RADIO,
                             id, id);
            CheckDlgButton(dialog, id == IDC_FOLDER_SPECIAL ? IDC_FOLDER_CONFIG_PATH_RADIO : IDC_FOLDER_SPECIAL,
                           BST_UNCHECKED);
        } else if (id == IDC_FOLDER_CONFIG_BROWSE) {
            char path[FOLDER_CONFIGURE_BUFFER_SIZE];
            if (BrowseForFolderPath(dialog, path, sizeof(path))) {
                // A browsed folder that a keyword stands for is stored as the keyword: the combo
                // then selects it and the path box keeps its old text.
                NormalizeSpecialFolderName(path, sizeof(path));
                const int keyword = SelectKeyword(keywords, path);
                CheckDlgButton(dialog, IDC_FOLDER_SPECIAL, keyword ? BST_CHECKED : BST_UNCHECKED);
                CheckDlgButton(dialog, IDC_FOLDER_CONFIG_PATH_RADIO, keyword ? BST_UNCHECKED : BST_CHECKED);
                if (!keyword)
                    SetDlgItemTextA(dialog, IDC_FOLDER_CONFIG_PATH, path);
            }
        } else if (id == IDOK) {
            // The buffer holds 270 characters with its NUL.
            char chosen[FOLDER_CONFIGURE_BUFFER_SIZE];
            chosen[0] = 0;
            if (IsChecked(dialog, IDC_FOLDER_SPECIAL))
                SelectedKeyword(keywords, chosen, sizeof(chosen));
            else
                GetDlgItemTextA(dialog, IDC_FOLDER_CONFIG_PATH, chosen, sizeof(chosen));
            int changed = 0;
            // The comparison ignores case, so retyping the same path in other capitals leaves the
            // buffer alone and reports no change.
            if (buffer && lstrcmpiA(buffer, chosen)) {
                SafeCopy(buffer, FOLDER_CONFIGURE_BUFFER_SIZE, chosen);
                changed = 1;
            }
            EndDialog(dialog, changed);
            return TRUE;
        } else if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        } else {
            break;
        }
        const int path = IsChecked(dialog, IDC_FOLDER_CONFIG_PATH_RADIO);
        EnableWindow(GetDlgItem(dialog, IDC_FOLDER_CONFIG_PATH), path);
        EnableWindow(GetDlgItem(dialog, IDC_FOLDER_CONFIG_BROWSE), path);
        EnableWindow(keywords, IsChecked(dialog, IDC_FOLDER_SPECIAL));
        return TRUE;
    }
    case WM_DESTROY:
        RemovePropA(dialog, PROP_BUFFER);
        return FALSE;
    default:
        return FALSE;
    }
    // Reached after WM_INITDIALOG and after commands with no case of their own. Returning TRUE
    // from WM_INITDIALOG lets the system place the initial focus.
    const int path = IsChecked(dialog, IDC_FOLDER_CONFIG_PATH_RADIO);
    EnableWindow(GetDlgItem(dialog, IDC_FOLDER_CONFIG_PATH), path);
    EnableWindow(GetDlgItem(dialog, IDC_FOLDER_CONFIG_BROWSE), path);
    EnableWindow(keywords, IsChecked(dialog, IDC_FOLDER_SPECIAL));
    return TRUE;
}
