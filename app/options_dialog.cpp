/*
 * Shows the general options in a modeless dialog with two tab pages, at most one at a time.
 * Opening it copies the current options into the controls; OK and Apply copy them back, pass on
 * what has changed and save, while Cancel only closes. All controls exist from the start, and
 * changing the tab merely shows one group and hides the other, so both pages are applied together.
 * Some steps go through a table of hooks, whose entries are tested before use.
 */
#include "app/options_dialog.h"

#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "app/menu_hiding.h"
#include "app/startup.h"
#include "resources/resource.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/dialog_helpers.h"
#include "support/safe_string.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

namespace {

// Set when the dialog is created and cleared by its own WM_DESTROY, so it does not keep the handle
// of a closed dialog.
HWND g_optionsDialog = NULL;
// The start setting as last read or applied, against which ApplyOptionsDialog detects a change.
int g_dialogStartWithWindows = 0;

// A new control must be entered in one of these two lists; one found in neither would stay visible
// on both pages.
const int kPage0Controls[] = {IDC_SMARTMENUS_ENABLED, IDC_SMARTMENUS_SPIN, IDC_SMARTMENUS_NUMBER, IDC_SMARTMENUS_UNIT,
                              IDC_SMARTMENUS_LABEL};
const int kPage1Controls[] = {IDC_START_WITH_WINDOWS, IDC_HIDE_TRAY_ICON};

// A hook, if present, replaces the plain message entirely, and its answer is returned as it is.
int InsertTab(HWND tab, const char* text, int index)
{
    const GLOBALOPTIONSHOOKS* hooks = GetGlobalOptionsHooks();
    if (hooks->AddTabItem)
        return hooks->AddTabItem(tab, text, index, -1, 0);
    TCITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text);
    return (int)SendMessageA(tab, TCM_INSERTITEMA, (WPARAM)index, (LPARAM)&item);
}

// Any page other than 0 or 1, such as the -1 of a tab without a selection, hides both groups.
void ShowOptionsPage(HWND dialog, int page)
{
    for (int id : kPage0Controls)
        ShowWindow(GetDlgItem(dialog, id), page == 0 ? SW_SHOW : SW_HIDE);
    for (int id : kPage1Controls)
        ShowWindow(GetDlgItem(dialog, id), page == 1 ? SW_SHOW : SW_HIDE);
}

void InitOptionsDialog(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_SMARTMENUS_SPIN, UDM_SETRANGE32, 0, 5000);
    g_dialogStartWithWindows = StartWithWindowsEnabled();
    DlgSetCheck(dialog, IDC_START_WITH_WINDOWS, g_dialogStartWithWindows ? BST_CHECKED : BST_UNCHECKED);

    HWND tab = GetDlgItem(dialog, IDC_OPTIONS_TAB);
    InsertTab(tab, "Extended Feature Options", 0);
    InsertTab(tab, "Startup Options", 1);
    SendMessageA(tab, TCM_SETCURSEL, 0, 0);
    // Selecting a tab by message sends no TCN_SELCHANGE, so the first page has to be shown by
    // hand.
    ShowOptionsPage(dialog, 0);

    DlgSetCheck(dialog, IDC_SMARTMENUS_ENABLED, GlobalOptions.SmartMenusEnabled ? BST_CHECKED : BST_UNCHECKED);
    HWND unit = GetDlgItem(dialog, IDC_SMARTMENUS_UNIT);
    SendMessageA(unit, CB_RESETCONTENT, 0, 0);
    // CB_INSERTSTRING does not sort, so the positions stay 0 for days, 1 for weeks and 2 for
    // months; ApplyOptionsDialog relies on these numbers.
    SendMessageA(unit, CB_INSERTSTRING, 0, (LPARAM) "Days");
    SendMessageA(unit, CB_INSERTSTRING, 1, (LPARAM) "Weeks");
    SendMessageA(unit, CB_INSERTSTRING, 2, (LPARAM) "Months");
    int number;
    int selection;
    // The unit is told by which of the three values is nonzero, with days before months and weeks
    // as the fallback. Days 0 and months 3 show "3" with Months; all three at 0 show "0" with
    // Weeks.
    if (GlobalOptions.SmartMenus_Days) {
        number = GlobalOptions.SmartMenus_Days;
        selection = 0;
    } else if (GlobalOptions.SmartMenus_Months) {
        number = GlobalOptions.SmartMenus_Months;
        selection = 2;
    } else {
        number = GlobalOptions.SmartMenus_Weeks;
        selection = 1;
    }
    SendMessageA(unit, CB_SETCURSEL, (WPARAM)selection, 0);
    char text[16];
    SafeFormat(text, sizeof(text), "%d", number);
    DlgSetText(dialog, IDC_SMARTMENUS_NUMBER, text);

    DlgSetCheck(dialog, IDC_HIDE_TRAY_ICON, GlobalOptions.bHideTrayIcon ? BST_CHECKED : BST_UNCHECKED);
}

// Used by both OK and Apply, so it may run several times in one dialog; the comparisons below keep
// a repeat from announcing the same change twice.
void ApplyOptionsDialog(HWND dialog)
{
    const GLOBALOPTIONSHOOKS* hooks = GetGlobalOptionsHooks();
    GlobalOptions.SmartMenusEnabled = DlgGetCheck(dialog, IDC_SMARTMENUS_ENABLED) == BST_CHECKED ? 1 : 0;
    char text[101];
    DlgGetText(dialog, IDC_SMARTMENUS_NUMBER, text);
    // Text without a leading number gives 0 and trailing text is ignored: "12abc" becomes 12. A
    // negative entry such as "-5" is raised to 0.
    long parsed = strtol(text, NULL, 10);
    int number = parsed < 0 ? 0 : (int)parsed;
    // All three are cleared before one is set, so at most one is nonzero, as InitOptionsDialog
    // expects. If the list has no selection, the number goes to weeks.
    GlobalOptions.SmartMenus_Days = 0;
    GlobalOptions.SmartMenus_Weeks = 0;
    GlobalOptions.SmartMenus_Months = 0;
    int selection = (int)SendDlgItemMessageA(dialog, IDC_SMARTMENUS_UNIT, CB_GETCURSEL, 0, 0);
    if (selection == 0)
        GlobalOptions.SmartMenus_Days = number;
    else if (selection == 2)
        GlobalOptions.SmartMenus_Months = number;
    else
        GlobalOptions.SmartMenus_Weeks = number;
    // Called once the new number and unit are in place, so that a cutoff worked out later uses
    // them.
    InvalidateSmartMenuCutoff();

    int hideTrayIcon = DlgGetCheck(dialog, IDC_HIDE_TRAY_ICON) == BST_CHECKED ? 1 : 0;
    if (hideTrayIcon != GlobalOptions.bHideTrayIcon) {
        GlobalOptions.bHideTrayIcon = hideTrayIcon;
        // Without a tray icon object or main window there is nobody to tell; the option is still
        // changed and saved.
        if (HasTrayIconObject() && MainWindowHandle) {
            // Registering the same text yields the same id throughout the session, so once, at the
            // first change, is enough.
            static UINT showTrayIcon = RegisterWindowMessageA(LVSTR_SHOWTRAYICON);
            PostMessageA(MainWindowHandle, showTrayIcon, 0, 0);
        }
    }

    UpdateHideMenus();

    int startWithWindows = DlgGetCheck(dialog, IDC_START_WITH_WINDOWS) == BST_CHECKED ? 1 : 0;
    if (startWithWindows != g_dialogStartWithWindows) {
        if (hooks->SetStartWithWindows)
            hooks->SetStartWithWindows(startWithWindows);
        // Remembered so that pressing Apply again without a change does not call the hook a second
        // time.
        g_dialogStartWithWindows = startWithWindows;
    }

    // Comes last, so that the saved options include everything set above.
    SaveGlobalOptions();
}

} // namespace

INT_PTR CALLBACK GeneralOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const GLOBALOPTIONSHOOKS* hooks = GetGlobalOptionsHooks();
    TrackActiveDialog(dialog, message, wParam);
    // The painting hook sees each message before the switch does. A nonzero answer is a brush,
    // which a dialog procedure returns directly for the control colour messages, so nothing else
    // is done with that message.
    if (hooks->PaintTransparentControls) {
        INT_PTR brush = hooks->PaintTransparentControls(dialog, message, wParam, lParam, IDC_OPTIONS_TAB);
        if (brush)
            return brush;
    }
    switch (message) {
    case WM_INITDIALOG:
        InitOptionsDialog(dialog);
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // The notice does not say which tab was chosen, so the selection is read back from the
        // control. TCN_SELCHANGE is negative, hence the cast to match the unsigned code.
        if (header && header->idFrom == IDC_OPTIONS_TAB && header->code == (UINT)TCN_SELCHANGE)
            ShowOptionsPage(dialog, (int)SendDlgItemMessageA(dialog, IDC_OPTIONS_TAB, TCM_GETCURSEL, 0, 0));
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            ApplyOptionsDialog(dialog);
            // The dialog is modeless, so it is destroyed with DestroyWindow; EndDialog is for
            // modal ones.
            DestroyWindow(dialog);
            return TRUE;
        case IDC_OPTIONS_APPLY:
            ApplyOptionsDialog(dialog);
            return TRUE;
        case IDCANCEL:
            // Drops only what was changed since the last Apply, which has already been saved.
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (g_optionsDialog == dialog)
            g_optionsDialog = NULL;
        return FALSE;
    }
    return FALSE;
}

HWND OpenGeneralOptionsDialog(HWND owner)
{
    // A second request brings the open dialog to the front; the owner passed with it is then not
    // used.
    if (g_optionsDialog && IsWindow(g_optionsDialog)) {
        SetForegroundWindow(g_optionsDialog);
        return g_optionsDialog;
    }
    // The tab and up-down classes must be registered before the template is loaded, or creating
    // the dialog would fail.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = AppInstance ? AppInstance : GetModuleHandleA(NULL);
    g_optionsDialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_GENERAL_OPTIONS), owner, GeneralOptionsDlgProc, 0);
    if (g_optionsDialog)
        ShowWindow(g_optionsDialog, SW_SHOW);
    return g_optionsDialog;
}

// NULL while the dialog is closed, so callers must test the result.
HWND GetGeneralOptionsDialog()
{
    return g_optionsDialog;
}
