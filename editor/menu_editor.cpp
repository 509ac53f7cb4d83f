// The menu editor's window: opening and closing, the hidden bar list and the "Menus" popup that
// pick the current bar, the tabs and which controls each shows, staying on top while active,
// and the tab backgrounds other dialogs share.
#include "editor/menu_editor.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "app/app_services.h"
#include "bar/bar_layers.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/element_order.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "editor/editor_previews.h"
#include "editor/editor_services.h"
#include "resources/menu_editor_ids.h"
#include "skin/skin_data.h"
#include "skin/skin_images.h"
#include "state/global_state.h"
#include "support/os_version.h"
#include "support/safe_string.h"
#include "themes/theme_services.h"

namespace {

// Set while WM_INITDIALOG runs and cleared at the end of WM_DESTROY; NULL means the editor is
// closed.
HWND MenuEditorWindow = NULL;
// The icon and the font below are made on first use and kept when the editor closes, so a later
// opening uses them again.
HICON EditorIcon = NULL;
HFONT UnderlinedBoldFont = NULL;

const int ContentControls[] = {IDC_ME_CONTENT_HELP, IDC_ME_AVAILABLE_LABEL, IDC_ME_AVAILABLE, IDC_ME_ADDREMOVE_LABEL,
                               IDC_ME_ADD, IDC_ME_REMOVE, IDC_ME_ACTIVE_LABEL, IDC_ME_ACTIVE, IDC_ME_CONFIGURE,
                               IDC_ME_UPDOWN, IDC_ME_MOVE_LABEL};
const int SkinsControls[] = {IDC_ME_SKINS_LABEL, IDC_ME_SKINS, IDC_ME_PREVIEW_LABEL, IDC_ME_PREVIEW,
                             IDC_ME_VISIBILITY, IDC_ME_TRANSPARENT, IDC_ME_OPAQUE, IDC_ME_ALPHA};
const int HotkeyControls[] = {IDC_ME_HOTKEY_HELP, IDC_ME_HOTKEY_LABEL, IDC_ME_HOTKEY, IDC_ME_CHANGE_KEY,
                              IDC_ME_CLEAR_KEY};

// Gives NULL while the editor is closed, which is how the functions called by the bars notice that
// they have nothing to do.
HWND Control(int id) { return MenuEditorWindow ? GetDlgItem(MenuEditorWindow, id) : NULL; }

// SW_SHOWNA shows a control without activating it, so switching pages leaves the activation where
// it was.
template <size_t N> void ShowControls(const int (&ids)[N], int show)
{
    for (int id : ids) {
        HWND control = Control(id);
        if (control)
            ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
    }
}

// A bar is listed unless it is the handler bar or is invisible for no reason of its own.
int IsListableBar(CVarnelMenuObject* bar)
{
    if (!bar || IsDesktopHandlerBar(bar) || bar->IsInternalBar || bar->Destroying)
        return 0;
    return IsWindowVisible(bar->Window) || bar->HiddenByLayer || bar->LinkedPopupItem || bar->SetAsHidden ||
           bar->bHideBarUntilHotkey || bar->HiddenUntilHotkey;
}

int AddBarToListProc(HWND window, LPARAM param)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!IsListableBar(bar))
        return 1;
    HWND list = (HWND)param;
    // The string may land anywhere in a sorted combo box, so the bar pointer is attached at the
    // index the call returns. That pointer, not the title, identifies the entry later.
    const int index = (int)SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)(bar->ShownTitle[0] ? bar->ShownTitle : bar->Title));
    if (index >= 0)
        SendMessageA(list, CB_SETITEMDATA, index, (LPARAM)bar);
    return 1;
}

void FillMenusPopup(HMENU popup)
{
    // Entry 0 stays, because its id is how WM_INITMENUPOPUP recognises this popup. The others are
    // rebuilt at each opening, deleting position 1 until one entry is left.
    while (GetMenuItemCount(popup) > 1)
        DeleteMenu(popup, 1, MF_BYPOSITION);
    HWND list = Control(IDC_ME_BAR_LIST);
    const int count = list ? (int)SendMessageA(list, CB_GETCOUNT, 0, 0) : 0;
    CVarnelMenuObject* current = GetEditorCurrentBar();
    for (int i = 0; i < count; i++) {
        CVarnelMenuObject* bar = (CVarnelMenuObject*)SendMessageA(list, CB_GETITEMDATA, i, 0);
        if (!IsLiveBar(bar))
            continue;
        // The id carries the list index, not the menu position. If entry 1 of three is no longer
        // alive, the menu gets IDM_ME_FIRST_BAR + 0 and + 2, and both still point at the right
        // list entries.
        AppendMenuA(popup, MF_STRING | (bar == current ? MF_CHECKED : 0), IDM_ME_FIRST_BAR + i,
                    bar->ShownTitle[0] ? bar->ShownTitle : bar->Title);
    }
}

void AttachFileMenu(HWND dialog)
{
    HMENU bar = GetMenu(dialog);
    HMENU tray = LoadTrayMenu();
    if (!bar || !tray)
        return;
    HMENU popup = GetSubMenu(tray, 0);
    // RemoveMenu detaches the popup without destroying it, so it survives the DestroyMenu of the
    // tray menu that held it. DeleteMenu would destroy the popup as well.
    RemoveMenu(tray, 0, MF_BYPOSITION);
    DestroyMenu(tray);
    HMENU placeholder = GetSubMenu(bar, 0);
    MENUITEMINFOA info;
    memset(&info, 0, sizeof(info));
    const int os = GetAppOSClass();
    // Windows 95 and NT 4 know the shorter MENUITEMINFO that ends before hbmpItem, 44 bytes in the
    // 32-bit layout, and want that size; later systems also take 48.
    info.cbSize = (os == OS_CLASS_WIN95 || os == OS_CLASS_NT4) ? 44 : 48;
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = popup;
    // The placeholder is destroyed only after the popup has taken its place; if the call fails,
    // the placeholder is still part of the menu bar.
    if (SetMenuItemInfoA(bar, 0, TRUE, &info) && placeholder)
        DestroyMenu(placeholder);
}

void MakeFonts(HWND dialog)
{
    static const int bold[] = {IDC_ME_TITLE_LABEL, IDC_ME_AVAILABLE_LABEL, IDC_ME_ACTIVE_LABEL, IDC_ME_VISIBILITY,
                               IDC_ME_SKINS_LABEL, IDC_ME_PREVIEW_LABEL, IDC_ME_CURRENT_BAR};
    HFONT verdana = GetVerdanaBoldFont();
    for (int id : bold) {
        HWND control = GetDlgItem(dialog, id);
        if (control && verdana)
            SendMessageA(control, WM_SETFONT, (WPARAM)verdana, 0);
    }
    // WM_SETFONT does not hand over ownership: the control goes on using this handle, so the font
    // has to outlive the dialog's label.
    if (!UnderlinedBoldFont) {
        NONCLIENTMETRICSA metrics;
        memset(&metrics, 0, sizeof(metrics));
        metrics.cbSize = sizeof(metrics);
        if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
            LOGFONTA font = metrics.lfMessageFont;
            font.lfWeight = 700;
            font.lfUnderline = 1;
            font.lfQuality = NONANTIALIASED_QUALITY;
            UnderlinedBoldFont = CreateFontIndirectA(&font);
        }
    }
    if (UnderlinedBoldFont)
        SendDlgItemMessageA(dialog, IDC_ME_ADDREMOVE_LABEL, WM_SETFONT, (WPARAM)UnderlinedBoldFont, 0);
}

void CheckTaskbarBox(HWND dialog)
{
    CheckDlgButton(dialog, IDC_ME_HIDE_TASKBAR, IsTaskbarHiddenByTheme() ? BST_CHECKED : BST_UNCHECKED);
}

void OnInitDialog(HWND dialog)
{
    HWND tabs = GetDlgItem(dialog, IDC_ME_TABS);
    // The tab control goes to the bottom of the sibling order, so the controls lying on it stay in
    // front of it.
    SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetPropA(dialog, LV_CONFIG_DIALOG_PROP, (HANDLE)1);
    SetPropA(dialog, LV_NEW_CONFIG_PROP, (HANDLE)1);
    MakeFonts(dialog);
    SubclassSkinPreviewStatic(dialog, IDC_ME_PREVIEW);
    // CreateDialogParamA has not returned yet, but the calls below already reach the dialog
    // through Control, so the handle must be stored here first.
    MenuEditorWindow = dialog;
    AttachFileMenu(dialog);
    if (!EditorIcon)
        EditorIcon = (HICON)LoadImageA(GetAppInstance(), MAKEINTRESOURCEA(IDI_MENU_EDITOR), IMAGE_ICON, 0, 0, 0);
    if (EditorIcon) {
        SendMessageA(dialog, WM_SETICON, ICON_SMALL, (LPARAM)EditorIcon);
        SendMessageA(dialog, WM_SETICON, ICON_BIG, (LPARAM)EditorIcon);
    }
    FillAvailableElements();
    CheckTaskbarBox(dialog);
    // Until this property is set, the dialog procedure drops WM_COMMAND, WM_NOTIFY and
    // WM_CONTEXTMENU, so notifications raised while the controls are being set up do not run the
    // handlers.
    SetPropA(dialog, LV_EDITOR_INITIALIZED_PROP, (HANDLE)1);
    RefreshEditorBarList();
    LoadEditorBarSettings();
    // The new list has no selection yet, and LoadEditorBarSettings returns early without a current
    // bar, before its own call of UpdateEditorTabs. This call brings the tabs and controls into
    // their empty state.
    UpdateEditorTabs();
}

void OnActivate(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != WA_INACTIVE) {
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    HWND foreground = (HWND)lParam;
    // WM_ACTIVATE may bring a NULL handle for the other window; the foreground window then stands
    // in for it.
    if (!foreground)
        foreground = GetForegroundWindow();
    // Leaving the topmost group puts the editor above all ordinary windows, which would cover the
    // one just activated. The second call therefore places it directly behind that window's root.
    SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (foreground && foreground != dialog && IsWindow(foreground)) {
        HWND top = GetAncestor(foreground, GA_ROOT);
        SetWindowPos(dialog, top ? top : foreground, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    HWND main = GetMainWindow();
    if (main)
        PostMessageA(main, BarMessages.VolitleClose, 0, 0);
    HideVolatileLayers(0);
}

void OnDestroy(HWND dialog)
{
    // The flag goes first, so a command or notification arriving during the cleanup is ignored by
    // the dialog procedure.
    RemovePropA(dialog, LV_EDITOR_INITIALIZED_PROP);
    HWND active = GetDlgItem(dialog, IDC_ME_ACTIVE);
    if (active)
        RemovePropA(active, LV_INACTIVE_PROP);
    DestroyAvailableIcons();
    ReleaseElementIcons();
    ForgetInstalledSkins(dialog);
    RemovePropA(dialog, LV_CONFIG_DIALOG_PROP);
    RemovePropA(dialog, LV_NEW_CONFIG_PROP);
    HWND main = GetMainWindow();
    if (main)
        PostMessageA(main, 0x736, 0, 0);
    // Cleared last, so Control still finds the dialog's controls while the cleanup above runs.
    MenuEditorWindow = NULL;
}

int IsInitialized(HWND dialog) { return GetPropA(dialog, LV_EDITOR_INITIALIZED_PROP) != NULL; }

} // namespace

HWND GetMenuEditorWindow() { return MenuEditorWindow; }

// Keeps a single editor: a second call shows the existing window and brings it forward. For a new
// one, MenuEditorWindow is filled in by OnInitDialog during the create call. Returns NULL when the
// dialog cannot be created.
HWND CreateMenuEditor()
{
    if (MenuEditorWindow) {
        if (!IsWindowVisible(MenuEditorWindow))
            ShowWindow(MenuEditorWindow, SW_SHOW);
        SetForegroundWindow(MenuEditorWindow);
        return MenuEditorWindow;
    }
    HWND dialog = CreateDialogParamA(GetAppInstance(), MAKEINTRESOURCEA(IDD_MENU_EDITOR), NULL, MenuEditorDlgProc, 0);
    if (!dialog)
        return NULL;
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    return dialog;
}

// A NULL or unlisted bar still opens the editor, but leaves its current selection as it was.
HWND OpenMenuEditor(CVarnelMenuObject* bar)
{
    HWND editor = CreateMenuEditor();
    EditorSelectBar(bar);
    return editor;
}

void CloseMenuEditor(int bNoSave)
{
    // Closes by way of the dialog's own IDOK command, with lParam -1 as the no-save mark.
    // SendMessage returns only after the command has been handled.
    if (MenuEditorWindow)
        SendMessageA(MenuEditorWindow, WM_COMMAND, IDOK, bNoSave ? (LPARAM)-1 : 0);
}

void MenuEditorSelectTab(int n)
{
    HWND tabs = Control(IDC_ME_TABS);
    if (!tabs)
        return;
    // Tab numbers start at 1: n = 3 selects index 2, the Hotkey page, and values below 1 select
    // the first. Selecting by message raises no TCN_SELCHANGE, so the page is updated by hand.
    TabCtrl_SetCurSel(tabs, n < 1 ? 0 : n - 1);
    UpdateEditorTabs();
}

void EditorSelectBar(CVarnelMenuObject* bar)
{
    if (!bar || IndexOfEditorBar(bar) < 0)
        return;
    // The pending title goes first: its check may rename a bar and so reorder the list.
    CommitEditorTitle();
    // Looked up again because an index taken before the commit could now belong to another bar, or
    // the bar could have left the list.
    const int index = IndexOfEditorBar(bar);
    if (index < 0)
        return;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the settings have to be loaded explicitly.
    SendMessageA(Control(IDC_ME_BAR_LIST), CB_SETCURSEL, index, 0);
    LoadEditorBarSettings();
}

CVarnelMenuObject* GetEditorCurrentBar()
{
    HWND list = Control(IDC_ME_BAR_LIST);
    if (!list)
        return NULL;
    const int index = (int)SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return NULL;
    CVarnelMenuObject* bar = (CVarnelMenuObject*)SendMessageA(list, CB_GETITEMDATA, index, 0);
    // An entry names a bar only while that bar lives.
    return IsLiveBar(bar) ? bar : NULL;
}

// Compares addresses only and does not follow the pointer. Gives -1 when the editor is closed, the
// bar is NULL or the bar is not listed.
int IndexOfEditorBar(CVarnelMenuObject* bar)
{
    HWND list = Control(IDC_ME_BAR_LIST);
    if (!list || !bar)
        return -1;
    const int count = (int)SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        if ((CVarnelMenuObject*)SendMessageA(list, CB_GETITEMDATA, i, 0) == bar)
            return i;
    }
    return -1;
}

void RefreshEditorBarList()
{
    HWND list = Control(IDC_ME_BAR_LIST);
    if (!list)
        return;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // Read before the reset, which empties the list and with it the selection.
    CVarnelMenuObject* current = GetEditorCurrentBar();
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    EnumBarWindows(AddBarToListProc, (LPARAM)list);
    // A bar that is no longer listable gives -1, and CB_SETCURSEL with -1 leaves nothing selected.
    // Otherwise the same bar is selected again, even if its index has changed.
    const int index = IndexOfEditorBar(current);
    SendMessageA(list, CB_SETCURSEL, index, 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not repaint what changed meanwhile, so the list is invalidated
    // as well.
    InvalidateRect(list, NULL, TRUE);
}

void RefreshEditorBarListStub() { RefreshEditorBarList(); }

void EditorBarClosed(const void* bar)
{
    HWND list = Control(IDC_ME_BAR_LIST);
    if (!list || !bar)
        return;
    const int count = (int)SendMessageA(list, CB_GETCOUNT, 0, 0);
    // Taken before the deletion, because removing an entry can change what the list reports as
    // selected.
    const int current = (int)SendMessageA(list, CB_GETCURSEL, 0, 0);
    for (int i = 0; i < count; i++) {
        if ((const void*)SendMessageA(list, CB_GETITEMDATA, i, 0) != bar)
            continue;
        SendMessageA(list, CB_DELETESTRING, i, 0);
        // Only the loss of the current bar reloads the settings; closing another bar leaves the
        // editor's display alone.
        if (i == current) {
            SendMessageA(list, CB_SETCURSEL, (WPARAM)-1, 0);
            LoadEditorBarSettings();
        }
        return;
    }
}

void LoadEditorBarSettings()
{
    if (!MenuEditorWindow)
        return;
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    if (!bar) {
        SetDlgItemTextA(MenuEditorWindow, IDC_ME_CURRENT_BAR, "");
        return;
    }
    SetDlgItemTextA(MenuEditorWindow, IDC_ME_CURRENT_BAR, bar->Title);
    RememberEditorTitle(bar->Title);
    HWND alpha = Control(IDC_ME_ALPHA);
    SendMessageA(alpha, TBM_SETRANGE, TRUE, MAKELPARAM(1, 255));
    // The slider starts at 1, so alpha 0 has no position of its own; both 0 and -1 are shown fully
    // opaque at 255. An alpha of 128 is shown at 128.
    SendMessageA(alpha, TBM_SETPOS, TRUE, (bar->Alpha == 0 || bar->Alpha == -1) ? 255 : bar->Alpha);
    FillElementList(NULL, NULL);
    HWND active = Control(IDC_ME_ACTIVE), available = Control(IDC_ME_AVAILABLE);
    SendMessageA(active, LB_SETCURSEL, (WPARAM)-1, 0);
    SendMessageA(available, LB_SETCURSEL, (WPARAM)-1, 0);
    // LB_SETCURSEL does not notify the dialog, so the selection changes are announced by hand for
    // both lists. Posting them lets this function finish before the handlers run.
    PostMessageA(MenuEditorWindow, WM_COMMAND, MAKEWPARAM(IDC_ME_ACTIVE, LBN_SELCHANGE), (LPARAM)active);
    PostMessageA(MenuEditorWindow, WM_COMMAND, MAKEWPARAM(IDC_ME_AVAILABLE, LBN_SELCHANGE), (LPARAM)available);
    UpdateEditorTabs();
    RedrawWindow(active, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Brings the whole window in line with the current bar and the selected tab: tabs, title fields,
// page controls and button states. Runs after a bar is loaded and after a tab change, so it must
// be repeatable without side effects on an unchanged state.
void UpdateEditorTabs()
{
    HWND tabs = Control(IDC_ME_TABS);
    if (!tabs)
        return;
    CVarnelMenuObject* bar = GetEditorCurrentBar();
    // Page -1 matches none of the three groups, so without a bar all their controls are hidden.
    int page = -1;
    if (bar) {
        // The tabs exist only while a bar is selected: the first bar creates them and selects
        // Content, and later calls keep the user's tab.
        if (TabCtrl_GetItemCount(tabs) == 0) {
            static const char* const names[] = {"Content", "Skins", "Hotkey"};
            for (int i = 0; i < 3; i++) {
                TCITEMA item;
                memset(&item, 0, sizeof(item));
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<char*>(names[i]);
                SendMessageA(tabs, TCM_INSERTITEMA, i, (LPARAM)&item);
            }
            SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            TabCtrl_SetCurSel(tabs, 0);
        }
        page = TabCtrl_GetCurSel(tabs);
    } else {
        TabCtrl_DeleteAllItems(tabs);
    }
    // The bar titled "Desktop Menu", in upper or lower case, gets no title or parent controls.
    const int titled = bar && lstrcmpiA(bar->Title, "Desktop Menu") != 0;
    ShowWindow(Control(IDC_ME_TITLE_LABEL), titled ? SW_SHOWNA : SW_HIDE);
    ShowWindow(Control(IDC_ME_TITLE), titled ? SW_SHOWNA : SW_HIDE);
    ShowWindow(Control(IDC_ME_PARENT), titled ? SW_SHOWNA : SW_HIDE);
    if (titled) {
        char shown[BAR_TITLE_SIZE];
        GetDlgItemTextA(MenuEditorWindow, IDC_ME_TITLE, shown, sizeof(shown));
        // Equal text is not written again, since setting it would move the caret and raise change
        // notifications while the user types.
        if (strcmp(shown, bar->Title))
            SetDlgItemTextA(MenuEditorWindow, IDC_ME_TITLE, bar->Title);
    }
    // Must be read before ShowControls changes it, because it is compared with the new page below.
    const int skinsWereShown = IsWindowVisible(Control(IDC_ME_SKINS)) != 0;
    ShowControls(ContentControls, page == 0);
    ShowControls(SkinsControls, page == 1);
    ShowControls(HotkeyControls, page == 2);
    const int selected = GetSelectedElement(NULL, 0) != NULL;
    EnableWindow(Control(IDC_ME_CONFIGURE), selected);
    EnableWindow(Control(IDC_ME_UPDOWN), selected);
    // Runs only when the Skins page has just appeared or gone. Content to Skins compares 0 with 1
    // and fills the list; Content to Hotkey compares 0 with 0 and skips the work.
    if (bar && skinsWereShown != (page == 1)) {
        FillInstalledSkins(MenuEditorWindow, bar->Skin ? bar->Skin->Path : NULL, NULL);
        RenderSkinPreview(MenuEditorWindow, bar->Skin);
    }
}

INT_PTR PaintTransparentControls(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int tabId)
{
    if (GetAppOSClass() < OS_CLASS_XP)
        return 0;
    if (message != WM_CTLCOLORBTN && message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC)
        return 0;
    HWND tabs = GetDlgItem(dialog, tabId);
    // The dialog may hold the tab control itself or be a child page whose parent holds it. In the
    // first case its own background is left to default painting; in the second the page is painted
    // like a control.
    const int inDialog = tabs != NULL;
    if (!tabs && GetParent(dialog))
        tabs = GetDlgItem(GetParent(dialog), tabId);
    HWND control = (HWND)lParam;
    if (!tabs || !control || control == tabs || (inDialog && control == dialog))
        return 0;
    char className[32] = "";
    GetClassNameA(control, className, sizeof(className));
    // "#32770" is the system's window class for dialogs, which covers child pages. Edit and list
    // boxes fail this test and keep their own background.
    if (lstrcmpiA(className, "Button") && lstrcmpiA(className, "Static") && lstrcmpiA(className, "#32770"))
        return 0;
    RECT controlRect, tabRect, overlap;
    GetWindowRect(control, &controlRect);
    GetWindowRect(tabs, &tabRect);
    if (!IntersectRect(&overlap, &controlRect, &tabRect))
        return 0;
    HDC dc = (HDC)wParam;
    RECT client;
    GetClientRect(control, &client);
    HDC mem = CreateCompatibleDC(dc);
    // An empty client area still asks for a bitmap of at least 1 by 1 pixel.
    HBITMAP canvas = CreateCompatibleBitmap(dc, client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1);
    HGDIOBJ old = SelectObject(mem, canvas);
    FillRect(mem, &client, GetSysColorBrush(COLOR_BTNFACE));
    // Finds where the control's corner lies on the tab control. For a control at (30, 50) the
    // viewport moves to (-30, -50), so the tab's pixel (30, 50) is drawn at (0, 0) of the bitmap.
    POINT offset = {0, 0};
    MapWindowPoints(control, tabs, &offset, 1);
    SetViewportOrgEx(mem, -offset.x, -offset.y, NULL);
    SendMessageA(tabs, WM_PRINTCLIENT, (WPARAM)mem, PRF_CLIENT);
    // The origin returns to zero before the copy, because BitBlt would otherwise read its source
    // through the shifted coordinates.
    SetViewportOrgEx(mem, 0, 0, NULL);
    BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(mem, old);
    DeleteObject(canvas);
    DeleteDC(mem);
    SetBkMode(dc, TRANSPARENT);
    // The hollow brush leaves the copied pixels in place, and its non-zero handle tells the caller
    // that the message was handled. Being a stock object, it needs no deletion.
    return (INT_PTR)GetStockObject(NULL_BRUSH);
}

INT_PTR CALLBACK MenuEditorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackActiveDialog(dialog, message, wParam);
    // For WM_CTLCOLOR messages the dialog manager takes the brush straight from the return value,
    // so it is passed back before the switch.
    if (INT_PTR brush = PaintTransparentControls(dialog, message, wParam, lParam, IDC_ME_TABS))
        return (INT_PTR)brush;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_ACTIVATE:
        OnActivate(dialog, wParam, lParam);
        return FALSE;
    case WM_DESTROY:
        OnDestroy(dialog);
        return FALSE;
    case WM_CLOSE:
        // The caption's close box closes like the Close button: the theme is written.
        if (IsInitialized(dialog))
            OnEditorCommand(dialog, IDCANCEL, 0);
        return TRUE;
    case WM_INITMENUPOPUP: {
        HMENU popup = (HMENU)wParam;
        // Other popups of the menu bar send this message too; the id of the first entry picks out
        // the one that lists the bars.
        if (GetMenuItemID(popup, 0) == IDM_ME_CHOOSE_MENU)
            FillMenusPopup(popup);
        return FALSE;
    }
    case WM_MEASUREITEM:
        MeasureElementRow((MEASUREITEMSTRUCT*)lParam);
        return TRUE;
    case WM_DRAWITEM:
        DrawElementRow((DRAWITEMSTRUCT*)lParam);
        return TRUE;
    // FALSE lets the default handling go on to set the cursor; the message serves only as a sign
    // that the mouse moved.
    case WM_SETCURSOR:
        EditorHoverCheck(0);
        return FALSE;
    case WM_EDITORHOVERCHECK:
        EditorHoverCheck(1);
        return TRUE;
    case WM_NOTIFY: {
        NMHDR* header = (NMHDR*)lParam;
        if (!header || !IsInitialized(dialog))
            return FALSE;
        if (header->idFrom == IDC_ME_TABS && header->code == TCN_SELCHANGE)
            UpdateEditorTabs();
        else if (header->idFrom == IDC_ME_UPDOWN && header->code == UDN_DELTAPOS)
            OnEditorUpDown(dialog, ((NMUPDOWN*)lParam)->iDelta);
        return FALSE;
    }
    case WM_CONTEXTMENU:
        if (IsInitialized(dialog))
            return OnEditorContextMenu(dialog, (HWND)wParam, lParam);
        return FALSE;
    case WM_COMMAND:
        if (IsInitialized(dialog))
            OnEditorCommand(dialog, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}
