// The popup item's pages: the popup page, the popup part of its first property page, and the
// advanced and add-bar dialogs they open. Each edits the item in place and marks its bar.
#include "bar/item/popup_item_pages.h"

#include <cstring>

#include "app/app_services.h"
#include "bar/bar_list.h"
#include "bar/item/item_pages.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "editor/editor_services.h"
#include "resources/resource.h"
#include "state/global_state.h"
#include "support/dialog_helpers.h"
#include "support/file_dialogs.h"
#include "support/safe_string.h"

namespace {

// Shows a popup item's settings in its pages and dialogs and writes the user's changes back to the
// item. The popup page and the modal dialogs carry their item as a window property; a second
// property, set once the controls are filled, lets commands through, so that notifications raised
// by filling are not read back as edits. The pages apply changes at once, while the two modal
// dialogs wait for OK. FillPopupBarLists refreshes both bar lists and records the window it was
// given in PageWindow. PageWindows holds the open pages, and ForgetPage and ClosePages clear its
// slots.
const char* const DIRECTION_NAMES[] = {
    "Default (automatic)",
    "Up... and align left edge to item",
    "Up... and align right edge to item",
    "Down... and align left edge to item",
    "Down... and align right edge to item",
    "Left... and align top edge to item",
    "Left... and align bottom edge to item",
    "Right... and align top edge to item",
    "Right... and align bottom edge to item",
    "Move popups to the center of the screen.",
};
// An entry's index is the PopupDirection value itself, here 0 to 9, so the order of the names must
// stay in step with the cases in ComputeLayerOffset.
const int DIRECTION_COUNT = (int)(sizeof(DIRECTION_NAMES) / sizeof(DIRECTION_NAMES[0]));

HINSTANCE PagesInstance() { return GetModuleHandleA(NULL); }

// The item a page or dialog of its own edits. A modal dialog can outlive its item (the item
// may be removed while the dialog's loop runs), so the pointer is used only while it is live.
CVarnelMenuItem_Popup* ItemOf(HWND dialog)
{
    // After RemoveDialogProps, or on a destroyed window, the property is gone and the result is
    // NULL as well.
    CVarnelMenuItem_Popup* item = (CVarnelMenuItem_Popup*)GetPropA(dialog, LV_ITEM_PROP);
    return item && IsLiveItem(item) ? item : NULL;
}

int IsInitialized(HWND dialog, const char* property) { return GetPropA(dialog, property) != NULL; }

// Keeps the item a dialog edits; a dialog opened without one ends (modal) or goes at once.
CVarnelMenuItem_Popup* TakeDialogItem(HWND dialog, LPARAM lParam, int modal)
{
    // A NULL result tells the caller to stop its setup, since the window has already been ended or
    // destroyed here.
    CVarnelMenuItem_Popup* item = (CVarnelMenuItem_Popup*)lParam;
    if (item)
        SetPropA(dialog, LV_ITEM_PROP, (HANDLE)item);
    else if (modal)
        EndDialog(dialog, 0);
    else
        DestroyWindow(dialog);
    return item;
}

void RemoveDialogProps(HWND dialog)
{
    // Once the item property is gone, ItemOf yields NULL and late messages no longer reach the
    // item.
    RemovePropA(dialog, LV_ITEM_PROP);
    RemovePropA(dialog, LV_INITIALIZED_PROP);
}

void MarkModified(CVarnelMenuItem_Popup* item)
{
    if (item->Bar)
        item->Bar->SetModified();
}

void MarkModifiedSilent(CVarnelMenuItem_Popup* item)
{
    if (item->Bar)
        item->Bar->SetModifiedSilent();
}

void FillDirectionCombo(HWND dialog, int direction)
{
    HWND combo = GetDlgItem(dialog, IDC_POPUP_DIRECTION);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const char* name : DIRECTION_NAMES)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
    // A value outside the table shows as entry 0 without changing the item: with 12 stored the
    // combo shows the default, and a later StoreChosenDirection sees that 0 differs from 12 and
    // stores 0.
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)(direction >= 0 && direction < DIRECTION_COUNT ? direction : 0), 0);
}

// 1 when the combo names another direction than the item's, which it then takes.
int StoreChosenDirection(HWND dialog, CVarnelMenuItem_Popup* item)
{
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_POPUP_DIRECTION, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; that counts as no change, as does picking
    // the stored direction again.
    if (index < 0 || index >= DIRECTION_COUNT || (int)index == item->PopupDirection)
        return 0;
    item->PopupDirection = (int)index;
    return 1;
}

// Direction and alignment only mean something while the bars are placed next to the item.
void EnableDirectionControls(HWND dialog)
{
    // Reads the check box, not the item, so the advanced dialog can grey the controls before OK
    // stores anything.
    const BOOL on = DlgGetCheck(dialog, IDC_POPUP_AUTO_REPOSITION) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, IDC_POPUP_DIRECTION_LABEL), on);
    EnableWindow(GetDlgItem(dialog, IDC_POPUP_DIRECTION), on);
    EnableWindow(GetDlgItem(dialog, IDC_POPUP_ALIGN_TO_BAR), on);
}

void SetPlacementChecks(HWND dialog, CVarnelMenuItem_Popup* item)
{
    // Shared by the popup page and the advanced dialog, which use the same control ids. It must
    // run before EnableDirectionControls, which reads the box set here.
    DlgSetCheck(dialog, IDC_POPUP_VOLATILE, item->Volitle ? BST_CHECKED : BST_UNCHECKED);
    DlgSetCheck(dialog, IDC_POPUP_AUTO_REPOSITION, item->AutoReposition ? BST_CHECKED : BST_UNCHECKED);
    DlgSetCheck(dialog, IDC_POPUP_TOGGLE, item->Toggle ? BST_CHECKED : BST_UNCHECKED);
    DlgSetCheck(dialog, IDC_POPUP_ALIGN_TO_BAR, item->AlignPopupNextToBar ? BST_CHECKED : BST_UNCHECKED);
    FillDirectionCombo(dialog, item->PopupDirection);
}

void OpenMenuEditorOn(CVarnelMenuObject* bar)
{
    OpenMenuEditor(bar);
    MenuEditorSelectTab(1);
}

// Adds the bar selected among the available ones (a 21st name is refused, with its message);
// the bars are linked again and the added one hidden until the item opens it.
int AddSelectedBar(HWND dialog, CVarnelMenuItem_Popup* item, char* title, size_t titleSize)
{
    // The title also serves the callers: on success they pass it to FillPopupBarLists to select
    // the name in its new list. A selected separator line is no bar and is refused.
    if (!DlgGetSelectedListText(dialog, IDC_POPUP_AVAILABLE, title, titleSize) || !strcmp(title, POPUP_SEPARATOR_LINE))
        return 0;
    if (!item->AddBarName(title, 0))
        return 0;
    item->RestoreAssociatedBars(1);
    return 1;
}

// Removes the selected name; its bar is let go and shown again as a free bar.
int RemoveSelectedBar(HWND dialog, CVarnelMenuItem_Popup* item, char* title, size_t titleSize)
{
    // The list text is copied to title before the name is removed, so the caller can select it
    // afterwards among the available bars.
    if (!DlgGetSelectedListText(dialog, IDC_POPUP_ASSOCIATED, title, titleSize) || !item->RemoveBarName(title))
        return 0;
    item->RestoreAssociatedBars(1);
    return 1;
}

// Carries the item and the target list through EnumBarWindows, which hands its callback a single
// LPARAM. It lives on the stack of FillPopupBarLists for the length of that walk.
struct AvailableWalk {
    CVarnelMenuItem_Popup* item;
    HWND list;
};

int AddAvailableBarProc(HWND window, LPARAM param)
{
    AvailableWalk* walk = (AvailableWalk*)param;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    // Skips windows without a bar, internal bars, the bar that holds the item itself, and untitled
    // bars, since bars are added by title. Each path returns 1, for skipped bars too.
    if (!bar || bar->IsInternalBar || bar == walk->item->Bar || !bar->Title[0])
        return 1;
    // A bar linked to another popup item is taken; one still linked to this item but no longer
    // named by it can be added again.
    if (bar->LinkedPopupItem && bar->LinkedPopupItem != walk->item)
        return 1;
    if (walk->item->IsAssociatedBar(window))
        return 1;
    SendMessageA(walk->list, LB_ADDSTRING, 0, (LPARAM)bar->Title);
    return 1;
}

void SelectExact(HWND list, const char* title)
{
    if (!title || !title[0])
        return;
    // The whole title must match, so "Tools" does not select "Tools 2". Starting at -1 searches
    // from the top, and a title that is not found leaves the selection as it was.
    const LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)title);
    if (index != LB_ERR)
        SendMessageA(list, LB_SETCURSEL, (WPARAM)index, 0);
}

void ForgetPage(CVarnelMenuItem_Popup* item, HWND page)
{
    // A slot is cleared only where it still holds this page, so a second call, or one made after
    // another page took the slot, changes nothing.
    for (HWND& slot : item->PageWindows) {
        if (slot == page)
            slot = NULL;
    }
    if (item->PageWindow == page)
        item->PageWindow = NULL;
}

// The path edit and the item's path: a path too long for the item is refused whole, never cut
// to another file's name.
void ReadPathEdit(HWND dialog, CVarnelMenuItem_Popup* item)
{
    // The call without a buffer is used for the length alone. The terminator needs a place too:
    // with a size of 260, a path of 259 characters is taken and one of 260 is refused.
    if (DlgGetText(dialog, IDC_POPUP_PATH, NULL, 0) >= POPUP_PATH_SIZE)
        return;
    DlgReadTextChanged(dialog, IDC_POPUP_PATH, item->Popup);
}

void SetPath(HWND dialog, CVarnelMenuItem_Popup* item, const char* path)
{
    // The item takes the path before the edit does, so the EN_CHANGE raised by setting the text
    // finds both equal.
    SafeCopy(item->Popup, path);
    DlgSetText(dialog, IDC_POPUP_PATH, item->Popup);
    MarkModified(item);
}

void BrowseForPopupBar(HWND dialog, CVarnelMenuItem_Popup* item)
{
    char path[POPUP_PATH_SIZE];
    // The file dialog runs its own message loop, in which this dialog or the item may go away; the
    // path is stored only if both are still there and still belong together.
    if (BrowseForBarFile("Select Bar to Popup", path, sizeof(path)) && IsWindow(dialog) && ItemOf(dialog) == item)
        SetPath(dialog, item, path);
}

// A new bar file: the Create New Bar dialog makes the bar, which is saved there and becomes the
// item's child popup bar.
void CreateBarFileForPopup(HWND dialog, CVarnelMenuItem_Popup* item)
{
    char folder[MAX_PATH];
    char path[POPUP_PATH_SIZE];
    SafeCopy(path, "*.lvbar");
    if (!GetBarsFolder(folder))
        folder[0] = '\0';
    if (!ShowSaveFileDialog(dialog, path, sizeof(path), "Create New Bar", "Bar Files (*.lvbar)\0*.lvbar\0",
                            folder[0] ? folder : NULL, 0) ||
        !path[0] || ItemOf(dialog) != item)
        return;
    CVarnelMenuObject* bar = RunCreateNewBarDlg(dialog);
    // Another modal dialog has run, so the item is tested again before its ChildBar is touched.
    if (bar && ItemOf(dialog) == item) {
        bar->Save(path);
        // The old child lets go of its opener before it is released, so it does not point to this
        // item if it outlives the release.
        if (item->ChildBar && item->ChildBar != bar) {
            CVarnelMenuObject* old = item->ChildBar;
            old->OpenerItem = NULL;
            old->Release();
        }
        item->ChildBar = bar;
        bar->OpenerItem = item;
        // Needs ChildBar set first, as it places that bar and returns at once without one.
        item->CalcPopupPosition();
        SetPath(dialog, item, path);
        SelectBarInThemeTree(bar);
        bar->SetModified();
    }
    if (IsWindow(dialog) && ItemOf(dialog) == item)
        FillPopupBarLists(item, dialog, 1, NULL, NULL);
}

void OnPageInit(HWND dialog, CVarnelMenuItem_Popup* item)
{
    // Stored while the window is still being created, so the item knows its page before
    // CallConfigDialogEx gets the handle back.
    item->PageWindows[ITEM_PAGE_ACTION] = dialog;
    item->PageWindow = dialog;
    FillPopupBarLists(item, dialog, 1, NULL, NULL);
    if (item->DefaultKind) {
        DestroyWindow(GetDlgItem(dialog, IDC_POPUP_PATH_LABEL));
        DestroyWindow(GetDlgItem(dialog, IDC_POPUP_PATH));
    }
    SetPlacementChecks(dialog, item);
    DlgSetCheck(dialog, IDC_POPUP_HIDE_ON_CLOSE, item->HideOnClose ? BST_CHECKED : BST_UNCHECKED);
    DlgSetCheck(dialog, IDC_POPUP_SINGLE_MENU, item->SingleMenu ? BST_CHECKED : BST_UNCHECKED);
    // The limit holds for typing and pasting but not for text set by the program, so ReadPathEdit
    // checks the length again.
    SendDlgItemMessageA(dialog, IDC_POPUP_PATH, EM_LIMITTEXT, POPUP_PATH_SIZE - 1, 0);
    DlgSetText(dialog, IDC_POPUP_PATH, item->Popup);
    FillBehaviorTypeCombo(item, GetDlgItem(dialog, IDC_POPUP_BEHAVIOR));
    // From here on WM_COMMAND is acted on; set earlier, filling the path edit would raise
    // EN_CHANGE and mark the bar modified.
    SetPropA(dialog, LV_INITIALIZED_PROP, (HANDLE)1);
    EnableDirectionControls(dialog);
}

void OnPageCommand(HWND dialog, CVarnelMenuItem_Popup* item, int id, int code)
{
    char title[POPUP_BAR_NAME_SIZE];
    switch (id) {
    case IDC_POPUP_VOLATILE:
    case IDC_POPUP_TOGGLE:
    case IDC_POPUP_HIDE_ON_CLOSE:
    case IDC_POPUP_SINGLE_MENU: {
        // These four check boxes share one path: the id picks the field that the check state is
        // written to.
        int* field = id == IDC_POPUP_VOLATILE ? &item->Volitle
                     : id == IDC_POPUP_TOGGLE ? &item->Toggle
                     : id == IDC_POPUP_HIDE_ON_CLOSE ? &item->HideOnClose
                                                      : &item->SingleMenu;
        MarkModified(item);
        DlgReadCheckChanged(dialog, id, field);
        break;
    }
    case IDC_POPUP_AUTO_REPOSITION:
        MarkModified(item);
        DlgReadCheckChanged(dialog, id, &item->AutoReposition);
        EnableDirectionControls(dialog);
        break;
    case IDC_POPUP_ALIGN_TO_BAR:
        if (DlgReadCheckChanged(dialog, id, &item->AlignPopupNextToBar))
            MarkModified(item);
        break;
    case IDC_POPUP_DIRECTION:
        if (code == CBN_SELCHANGE && StoreChosenDirection(dialog, item))
            MarkModified(item);
        break;
    case IDC_POPUP_PATH:
        if (code == EN_CHANGE) {
            MarkModified(item);
            ReadPathEdit(dialog, item);
        }
        break;
    case IDC_POPUP_BEHAVIOR:
        // The item may be replaced by one of another kind: nothing of it is touched afterwards.
        if (code == CBN_SELCHANGE)
            OnBehaviorTypeSelected(item, GetDlgItem(dialog, IDC_POPUP_BEHAVIOR));
        break;
    case IDC_POPUP_BROWSE_BAR:
        BrowseForPopupBar(dialog, item);
        break;
    case IDC_POPUP_NEW_BAR_FILE:
        CreateBarFileForPopup(dialog, item);
        break;
    case IDC_POPUP_ADD:
        // The lists are rebuilt with the added name selected among the associated bars. On removal
        // the name is selected among the available ones instead, so either step is easily
        // reversed.
        if (AddSelectedBar(dialog, item, title, sizeof(title))) {
            FillPopupBarLists(item, dialog, 1, NULL, title);
            MarkModified(item);
        }
        break;
    case IDC_POPUP_REMOVE:
        if (RemoveSelectedBar(dialog, item, title, sizeof(title))) {
            FillPopupBarLists(item, dialog, 1, title, NULL);
            MarkModified(item);
        }
        break;
    case IDC_POPUP_CREATE_AND_ADD:
        item->CreateNewPopupBar();
        break;
    case IDC_POPUP_CONFIGURE_MENU:
        OpenMenuEditorOn(item->FindFirstAssociatedBar());
        break;
    case IDOK:
    case IDCANCEL:
        // The slots are cleared before the window goes, so they never hold its dead handle; the
        // WM_DESTROY that follows calls ForgetPage again and finds nothing to clear.
        ForgetPage(item, dialog);
        DestroyWindow(dialog);
        break;
    }
}

}  // namespace

void FillPopupBarLists(CVarnelMenuItem_Popup* item, HWND dialog, int bForce, const char* availableToSelect,
                       const char* associatedToSelect)
{
    if (!item)
        return;
    if (!dialog)
        dialog = item->PageWindows[ITEM_PAGE_FIRST];
    if (!dialog)
        dialog = item->PageWindows[ITEM_PAGE_ACTION];
    if (!dialog || !IsWindow(dialog))
        return;
    // Remembered even when the hidden dialog is then left unfilled.
    item->PageWindow = dialog;
    if (!bForce && !IsWindowVisible(dialog))
        return;
    HWND associated = GetDlgItem(dialog, IDC_POPUP_ASSOCIATED);
    HWND available = GetDlgItem(dialog, IDC_POPUP_AVAILABLE);
    SendMessageA(associated, LB_RESETCONTENT, 0, 0);
    // The count is capped at MAX_POPUP_BARS as well, so a larger nBarsToPopup cannot run the loop
    // beyond that.
    for (int i = 0; i < item->nBarsToPopup && i < MAX_POPUP_BARS; i++)
        SendMessageA(associated, LB_ADDSTRING, 0, (LPARAM)item->BarNames[i]);
    // Every free bar is listed, a lone one too: it is the one the user may want to add.
    SendMessageA(available, LB_RESETCONTENT, 0, 0);
    AvailableWalk walk = {item, available};
    EnumBarWindows(AddAvailableBarProc, (LPARAM)&walk);
    // Selection comes last, because emptying a list drops it and a title can be found only once
    // its row exists.
    SelectExact(available, availableToSelect);
    SelectExact(associated, associatedToSelect);
}

// Creation fills the page through OnPageInit. Later messages need the item property, so those that
// arrive before WM_INITDIALOG or after WM_DESTROY return FALSE and get the default handling.
INT_PTR CALLBACK PopupItemPageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CVarnelMenuItem_Popup* item = TakeDialogItem(dialog, lParam, 0);
        if (item)
            OnPageInit(dialog, item);
        return item ? TRUE : FALSE;
    }
    CVarnelMenuItem_Popup* item = (CVarnelMenuItem_Popup*)GetPropA(dialog, LV_ITEM_PROP);
    if (!item)
        return FALSE;
    switch (message) {
    // Bars may have been opened, closed or linked elsewhere while the page was hidden, so the
    // lists are built anew on showing.
    case WM_SHOWWINDOW:
        if (wParam)
            FillPopupBarLists(item, dialog, 1, NULL, NULL);
        break;
    case WM_COMMAND:
        // Commands raised before setup is complete are swallowed: TRUE is returned, but no field
        // is written.
        if (IsInitialized(dialog, LV_INITIALIZED_PROP))
            OnPageCommand(dialog, item, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        ForgetPage(item, dialog);
        RemoveDialogProps(dialog);
        break;
    }
    return FALSE;
}

// Works on the controls alone until OK, so Cancel has nothing to undo; OK then copies the changed
// values into the item.
INT_PTR CALLBACK PopupAdvancedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CVarnelMenuItem_Popup* item = TakeDialogItem(dialog, lParam, 1);
        if (!item)
            return FALSE;
        SetPlacementChecks(dialog, item);
        EnableDirectionControls(dialog);
        SetPropA(dialog, LV_INITIALIZED_PROP, (HANDLE)1);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        RemoveDialogProps(dialog);
        return FALSE;
    }
    if (message != WM_COMMAND || !IsInitialized(dialog, LV_INITIALIZED_PROP))
        return FALSE;
    CVarnelMenuItem_Popup* item = ItemOf(dialog);
    const int id = LOWORD(wParam);
    // An item removed while the dialog was open ends it as Cancel would, before a field is read or
    // written.
    if (!item || id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (id == IDC_POPUP_AUTO_REPOSITION)
        EnableDirectionControls(dialog);
    if (id != IDOK)
        return TRUE;
    // Results are joined with |= and not ||, so each control is read even after an earlier one
    // changed. An alignment change is reported through MarkModified, the others through
    // MarkModifiedSilent.
    int silent = DlgReadCheckChanged(dialog, IDC_POPUP_VOLATILE, &item->Volitle);
    silent |= DlgReadCheckChanged(dialog, IDC_POPUP_TOGGLE, &item->Toggle);
    silent |= DlgReadCheckChanged(dialog, IDC_POPUP_AUTO_REPOSITION, &item->AutoReposition);
    if (DlgReadCheckChanged(dialog, IDC_POPUP_ALIGN_TO_BAR, &item->AlignPopupNextToBar))
        MarkModified(item);
    silent |= StoreChosenDirection(dialog, item);
    if (silent)
        MarkModifiedSilent(item);
    EndDialog(dialog, 1);
    return TRUE;
}

INT_PTR CALLBACK PopupAddBarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CVarnelMenuItem_Popup* item = TakeDialogItem(dialog, lParam, 1);
        if (!item)
            return FALSE;
        FillPopupBarLists(item, dialog, 1, NULL, NULL);
        SetPropA(dialog, LV_INITIALIZED_PROP, (HANDLE)1);
        return TRUE;
    }
    CVarnelMenuItem_Popup* item = ItemOf(dialog);
    switch (message) {
    case WM_SHOWWINDOW:
        if (wParam && item)
            FillPopupBarLists(item, dialog, 1, NULL, NULL);
        return FALSE;
    case WM_DESTROY:
        // FillPopupBarLists made PageWindow point to this dialog, so it has to be cleared before
        // the window goes. ItemOf has given NULL if the item went first.
        if (item && item->PageWindow == dialog)
            item->PageWindow = NULL;
        RemoveDialogProps(dialog);
        return FALSE;
    case WM_COMMAND:
        if (!IsInitialized(dialog, LV_INITIALIZED_PROP))
            return TRUE;
        if (!item || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK) {
            char title[POPUP_BAR_NAME_SIZE];
            // Nothing selected, a separator line or a name that AddBarName refuses ends the dialog
            // with 0, so the caller leaves its lists and the modified mark alone.
            if (!AddSelectedBar(dialog, item, title, sizeof(title))) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            FillPopupBarLists(item, dialog, 1, NULL, title);
            MarkModified(item);
            EndDialog(dialog, 1);
        }
        return TRUE;
    }
    return FALSE;
}

HWND CVarnelMenuItem_Popup::CallConfigDialogEx(HWND parent)
{
    if (DefaultKind)
        return CVarnelMenuItem::CallConfigDialogEx(parent);
    // A reference to the slot, so creating the page updates PageWindows itself; a page already
    // open is handed back rather than created twice.
    HWND& page = PageWindows[ITEM_PAGE_ACTION];
    if (page && IsWindow(page))
        return page;
    page = CreateDialogParamA(PagesInstance(), MAKEINTRESOURCEA(IDD_POPUP_PAGE), parent, PopupItemPageDlgProc,
                              (LPARAM)this);
    return page;
}

HWND CVarnelMenuItem_Popup::CallProperties()
{
    // GetKeyState is negative while a key is down. A single-menu item therefore opens its menu in
    // the editor on a plain call, and holding Ctrl or Shift leads to the ordinary properties
    // instead.
    if (SingleMenu && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
        OpenMenuEditorOn(FindFirstAssociatedBar());
        return NULL;
    }
    return CVarnelMenuItem::CallProperties();
}

HWND CVarnelMenuItem_Popup::CallPropertiesSub()
{
    if (DefaultKind)
        return CVarnelMenuItem::CallPropertiesSub();
    HWND& page = PageWindows[ITEM_PAGE_FIRST];
    if (page && IsWindow(page))
        return page;
    // A handle whose window has gone is cleared first, so the early return below leaves no stale
    // value in the slot.
    page = NULL;
    HWND host = PageWindows[ITEM_PAGE_PROPERTIES];
    // The page lives inside the property window and finds its item there.
    if (!host || !IsWindow(host))
        return NULL;
    const int templateId = SingleMenu ? IDD_POPUP_SINGLE_PAGE : IDD_POPUP_FIRST_PAGE;
    page = CreateDialogParamA(PagesInstance(), MAKEINTRESOURCEA(templateId), host,
                              CVarnelMenuItem::PropertiesSubProc_Static, (LPARAM)this);
    return page;
}

// Handles the popup part of the page under an initialized flag of its own, and returns FALSE for
// commands even after acting on them.
INT_PTR CVarnelMenuItem_Popup::PropertiesSubProcB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (DefaultKind)
        return CVarnelMenuItem::PropertiesSubProcB(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        FillPopupBarLists(this, dialog, 1, NULL, NULL);
        SetPropA(dialog, LV_INITIALIZEDB_PROP, (HANDLE)1);
        return TRUE;
    case WM_DESTROY:
        RemovePropA(dialog, LV_INITIALIZEDB_PROP);
        ForgetPage(this, dialog);
        return FALSE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    if (!IsInitialized(dialog, LV_INITIALIZEDB_PROP))
        return FALSE;
    const int id = LOWORD(wParam);
    char title[POPUP_BAR_NAME_SIZE];
    switch (id) {
    case IDC_POPUP_CREATE_AND_ADD:
        CreateNewPopupBar();
        break;
    case IDC_POPUP_ASSOCIATED:
        // A double-click opens the bar with the listed title in the editor. The walk ends at the
        // first match, and a name without an open bar does nothing.
        if (HIWORD(wParam) == LBN_DBLCLK && DlgGetSelectedListText(dialog, id, title, sizeof(title))) {
            HWND window = NULL;
            for (int i = 0; (window = GetBarWindowAt(i)) != NULL; i++) {
                CVarnelMenuObject* bar = GetBarFromWindow(window);
                if (bar && !strcmp(bar->Title, title)) {
                    OpenMenuEditorOn(bar);
                    break;
                }
            }
        }
        break;
    case IDC_POPUP_ADD:
        // This item may be removed during the modal loop, so IsLiveItem comes before its members
        // are used.
        if (DialogBoxParamA(PagesInstance(), MAKEINTRESOURCEA(IDD_POPUP_ADD_BAR), dialog, PopupAddBarDlgProc,
                            (LPARAM)this) == 1 &&
            IsLiveItem(this)) {
            // The add-bar dialog had taken over PageWindow, and refilling points it back to this
            // page. If the page has gone, NULL lets FillPopupBarLists look for another one.
            FillPopupBarLists(this, IsWindow(dialog) ? dialog : NULL, 1, NULL, NULL);
            MarkModifiedSilent(this);
        }
        break;
    case IDC_POPUP_REMOVE:
        if (RemoveSelectedBar(dialog, this, title, sizeof(title))) {
            FillPopupBarLists(this, dialog, 1, title, NULL);
            MarkModified(this);
        }
        break;
    case IDC_POPUP_ADVANCED:
        if (DialogBoxParamA(PagesInstance(), MAKEINTRESOURCEA(IDD_POPUP_ADVANCED), dialog, PopupAdvancedDlgProc,
                            (LPARAM)this) == 1 &&
            IsLiveItem(this))
            MarkModifiedSilent(this);
        break;
    case IDC_POPUP_CONFIGURE_MENU:
        OpenMenuEditorOn(FindFirstAssociatedBar());
        break;
    }
    return FALSE;
}

void CVarnelMenuItem_Popup::ClosePages()
{
    // Closed while this item is still whole: a page's last messages may reach it.
    const HWND own[] = {PageWindows[ITEM_PAGE_FIRST], PageWindows[ITEM_PAGE_ACTION]};
    // The two popup pages are copied beforehand because this loop empties the slots. Each slot is
    // cleared before its window gets IDOK, so code run by that message no longer finds the page
    // there.
    for (HWND& slot : PageWindows) {
        HWND page = slot;
        slot = NULL;
        if (page && IsWindow(page))
            SendMessageA(page, WM_COMMAND, IDOK, (LPARAM)-1);
    }
    // The popup page destroys itself on IDOK, but PropertiesSubProcB takes no step on it, so a
    // page still open is destroyed here.
    for (HWND page : own) {
        if (page && IsWindow(page))
            DestroyWindow(page);
    }
    PageWindow = NULL;
}
