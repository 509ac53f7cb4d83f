// The desktop right-click handler bar, its atom and its theme settings.
#include "app/desktop_handler.h"

#include <cstring>

#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "resources/resource.h"
#include "skin/skin_cache.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/dialog_helpers.h"
#include "support/ini_section_lines.h"
#include "support/monitors.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"
#include "support/window_helpers.h"

namespace {

// DesktopPopupItem points into a section of DesktopHandlerBar, so both are set and cleared
// together.
CVarnelMenuObject* DesktopHandlerBar = NULL;
CVarnelMenuItem_Popup* DesktopPopupItem = NULL;
HINSTANCE DialogInstance = NULL;
// Non-null while the dialog is open, which keeps a second one from being created.
HWND DialogWindow = NULL;

// The handler bar sits at the point, relative to its monitor, as a 10 x 10 bar.
void PlaceHandlerAt(POINT pt, int relativeToMonitor)
{
    // Turns screen coordinates into monitor ones: with MonitorOrigin at (1920, 0), the point
    // (2000, 300) becomes (80, 300).
    if (relativeToMonitor) {
        pt.x -= DesktopHandlerBar->MonitorOrigin.x;
        pt.y -= DesktopHandlerBar->MonitorOrigin.y;
    }
    DesktopHandlerBar->SetPos(pt.x, pt.y, 10, 10, NULL, 0, 0, 0);
}

POINT PointOrCursor(const POINT* point)
{
    POINT pt = {0, 0};
    if (point)
        pt = *point;
    else
        GetCursorPos(&pt);
    return pt;
}

}  // namespace

// Builds the bar, strips its skin, adds one section with one popup item and then publishes both
// pointers. A second call does nothing while a bar exists. When the section or the item cannot be
// made, the bar is still kept and DesktopPopupItem stays null, which the other functions here test
// for.
void CreateDesktopHandlerBar(HINSTANCE instance)
{
    if (DesktopHandlerBar)
        return;
    DialogInstance = instance;
    // The flag is set just around the constructor, so bars created later are not taken for the
    // desktop bar.
    CVarnelMenuObject::SetNextBarIsDesktopBar(1);
    CVarnelMenuObject* bar = new CVarnelMenuObject(GetMainWindow());
    CVarnelMenuObject::SetNextBarIsDesktopBar(0);
    bar->IsInternalBar = 1;
    bar->bRestrictMaximumSize = 1;
    bar->NoSave = 1;
    bar->SetTitle(DESKTOP_HANDLER_BAR_TITLE);
    if (bar->Skin) {
        SKINDATA* skin = bar->Skin;
        // The bar lets go of the skin before the reference is released, so it never holds a
        // pointer to a skin that may be gone.
        bar->Skin = NULL;
        ReleaseSkin(skin);
    }
    const int slot = bar->AddSection(NULL, -1, 0);
    CVarnelMenuSection* section = slot >= 0 && slot < MAX_BAR_SECTIONS ? bar->Sections[slot] : NULL;
    CVarnelMenuItem_Popup* item = NULL;
    if (section) {
        char type[] = "Popup";
        const int index = section->AddItem(type, -1, 0);
        if (index >= 0 && index < MAX_SECTION_ITEMS)
            item = dynamic_cast<CVarnelMenuItem_Popup*>(section->Items[index]);
    }
    DesktopHandlerBar = bar;
    DesktopPopupItem = item;
    if (item) {
        item->DesktopPopup = 1;
        item->HideOnClose = 1;
    }
}

// With keepObject set, the bar and the dialog window are left alone and just the two pointers are
// forgotten. Otherwise both are taken down as well.
void DestroyDesktopHandlerBar(int keepObject)
{
    CVarnelMenuObject* bar = DesktopHandlerBar;
    // Cleared before the teardown below, so code that runs during it, such as DesktopPopupDlgProc,
    // already finds no handler.
    DesktopHandlerBar = NULL;
    DesktopPopupItem = NULL;
    if (DialogWindow && !keepObject) {
        DestroyWindow(DialogWindow);
        DialogWindow = NULL;
    }
    if (bar && !keepObject) {
        bar->NoSave = 1;
        bar->Release();
    }
}

CVarnelMenuItem_Popup* GetDesktopPopupItem() { return DesktopPopupItem; }
CVarnelMenuObject* GetDesktopHandlerBar() { return DesktopHandlerBar; }
int IsDesktopHandlerBar(CVarnelMenuObject* bar) { return bar && bar == DesktopHandlerBar; }

void ShowDesktopPopup(const POINT* point)
{
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    if (!item || !DesktopHandlerBar)
        return;
    const POINT pt = PointOrCursor(point);
    CMonitorInfoScope monitors;
    // PlaceHandlerAt subtracts the bar's MonitorOrigin, so the monitor is updated before the bar
    // is placed.
    DesktopHandlerBar->UpdateCurrentMonitor(1);
    PlaceHandlerAt(pt, 1);
    item->HideOnClose = 1;
    item->Volitle = 1;
    SetRect(&item->ItemRect, 0, 0, 0, 0);
    item->TrackPopupMenu(0);
    // The handler may have been destroyed or replaced while the menu was tracked. The old pointer
    // is therefore compared, not dereferenced, before it is used again.
    if (DesktopPopupItem != item)
        return;
    // Only a menu that this trigger opens takes the foreground (its window shows a moment
    // later, from its posted show); a second trigger hid it.
    CVarnelMenuObject* first = item->AssociatedShown ? item->FindFirstAssociatedBar() : NULL;
    if (first && first->Window)
        ForceForegroundWindow(first->Window);
}

// Predicts the outcome without opening anything. A set ChildBar means ShowDesktopPopupFromBar is
// under way, and an empty list has nothing to open.
int DesktopPopupWillTakeForeground()
{
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    if (!item || !DesktopHandlerBar || item->ChildBar || item->DefaultKind || item->nBarsToPopup <= 0)
        return 0;
    // For a toggling item whose bars are already up, the next trigger hides them, so nothing would
    // take the foreground.
    if (item->Toggle && item->AreAssociatedBarsShown())
        return 0;
    return item->FindFirstAssociatedBar() != NULL;
}

// Lends the item to the given bar for one popup: ChildBar, GroupPopup and PreserveSize are set for
// the call and put back after it. A call made while ChildBar is still set is refused, so a nested
// popup cannot overwrite the saved state.
void ShowDesktopPopupFromBar(CVarnelMenuObject* bar, const POINT* point)
{
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    if (!item || !bar || !DesktopHandlerBar || item->ChildBar)
        return;
    PlaceHandlerAt(PointOrCursor(point), 0);
    SetRect(&item->ItemRect, 0, 0, 0, 0);
    const int preserve = item->PreserveSize;
    item->PreserveSize = 1;
    item->GroupPopup = 1;
    item->ChildBar = bar;
    item->TrackPopupMenu(0);
    // If the item was replaced during tracking, there is nothing left to restore, and writing to
    // the old one could touch freed memory.
    if (DesktopPopupItem != item)
        return;
    // Must be cleared, since a leftover ChildBar would make each later call return at the check
    // above.
    item->ChildBar = NULL;
    item->GroupPopup = 0;
    item->PreserveSize = preserve;
}

void ClearDesktopPopupBars()
{
    // Dropping the count is enough to empty the list: saving and the dialog read BarNames up to
    // nBarsToPopup.
    if (DesktopPopupItem)
        DesktopPopupItem->nBarsToPopup = 0;
}

void UpdateDesktopClickAtom()
{
    if (GlobalOptions.bDesktopRClickingEnabled && DesktopPopupItem && DesktopPopupItem->nBarsToPopup) {
        // Global atoms are reference counted, so adding one that already exists would raise its
        // count with every update.
        if (!GlobalFindAtomA(DESKTOP_CLICK_ATOM))
            GlobalAddAtomA(DESKTOP_CLICK_ATOM);
    } else {
        GlobalDeleteAtomAll(DESKTOP_CLICK_ATOM);
    }
}

// Resets the list to the desktop menu alone. Without a theme path the hot key fields keep their
// present values, but the hot key and the atom are still refreshed from them.
void LoadDesktopPopupSettingsFrom(const char* themePath)
{
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    if (!item)
        return;
    memset(item->BarNames, 0, sizeof(item->BarNames));
    item->nBarsToPopup = 0;
    item->AddBarName(DESKTOP_MENU_TITLE);
    if (themePath && themePath[0]) {
        item->RespondToWindowsKey = (int)GetPrivateProfileIntA(DESKTOP_BARS_SECTION, "UseWinkey", 0, themePath);
        item->vkHotkey = (int)GetPrivateProfileIntA(DESKTOP_BARS_SECTION, "vkHotkey", 0, themePath);
        item->vkHotkeyModifiers = (int)GetPrivateProfileIntA(DESKTOP_BARS_SECTION, "vkHotkeyModifiers", 0, themePath);
    }
    item->UpdateHotkey(0);
    UpdateDesktopClickAtom();
}

int SaveDesktopPopupSettingsTo(const char* themePath)
{
    if (!themePath || !themePath[0])
        return 0;
    CIniSectionLines lines;
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    if (!item) {
        // With no item there is nothing to save, so the section is replaced with no lines and old
        // entries do not linger.
        lines.Replace(themePath, DESKTOP_BARS_SECTION);
        return 0;
    }
    // Zero values are left out, because loading uses 0 as the default for a missing key. The
    // modifiers mean nothing without a key, so they are written just with one.
    if (item->RespondToWindowsKey)
        lines.AddInt("UseWinkey", item->RespondToWindowsKey);
    if (item->vkHotkey) {
        lines.AddInt("vkHotkey", item->vkHotkey);
        lines.AddInt("vkHotkeyModifiers", item->vkHotkeyModifiers);
    }
    int written = 0;
    // Stops at the first empty name. Keys count from 1, so the name at index 0 goes out as
    // "Bar#1".
    for (int i = 0; i < item->nBarsToPopup && i < MAX_POPUP_BARS && item->BarNames[i][0]; i++) {
        char key[32];
        SafeFormat(key, sizeof(key), "Bar#%i", i + 1);
        lines.Add(key, item->BarNames[i]);
        written++;
    }
    lines.Replace(themePath, DESKTOP_BARS_SECTION);
    return written;
}

int AddDesktopPopupBar(const char* title)
{
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    // The separator text is refused as a bar title, because in a popup list it stands for a line
    // and not for a bar.
    if (!item || !title || !title[0] || !strcmp(title, POPUP_SEPARATOR_LINE))
        return 0;
    const int added = item->AddBarName(title, 0);
    if (added)
        item->RestoreAssociatedBars(1);
    UpdateDesktopClickAtom();
    return added;
}

int RemoveDesktopPopupBar(const char* title)
{
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    if (!item || !title || !title[0])
        return 0;
    const int removed = item->RemoveBarName(title);
    if (removed)
        item->RestoreAssociatedBars(1);
    // Removing the last title can empty the list, and the atom has to disappear with it.
    UpdateDesktopClickAtom();
    return removed;
}

namespace {

// Carries the target list box and the handler item through the single LPARAM of the bar
// enumeration.
struct FillWalk {
    HWND available;
    CVarnelMenuItem_Popup* item;
};

int AddAvailableBarProc(HWND window, LPARAM param)
{
    FillWalk* walk = (FillWalk*)param;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    // Offers a bar just when it could be added: internal bars, bars without a title and those
    // already listed are left out.
    if (bar && !bar->IsInternalBar && bar->Title[0] && !walk->item->IsAssociatedBar(window))
        SendMessageA(walk->available, LB_ADDSTRING, 0, (LPARAM)bar->Title);
    return 1;
}

// Rebuilds both list boxes from the item's names and the existing bars, then selects the given
// titles. After an add or a remove, the moved title is thus selected in the list it went to.
void FillLists(HWND dialog, const char* selectListed, const char* selectAvailable)
{
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    HWND available = GetDlgItem(dialog, IDC_DESKTOP_AVAILABLE_BARS);
    HWND listed = GetDlgItem(dialog, IDC_DESKTOP_LISTED_BARS);
    SendMessageA(available, LB_RESETCONTENT, 0, 0);
    SendMessageA(listed, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < item->nBarsToPopup && i < MAX_POPUP_BARS; i++)
        SendMessageA(listed, LB_ADDSTRING, 0, (LPARAM)item->BarNames[i]);
    FillWalk walk = {available, item};
    EnumBarWindows(AddAvailableBarProc, (LPARAM)&walk);
    if (selectListed)
        SendMessageA(listed, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)selectListed);
    if (selectAvailable)
        SendMessageA(available, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)selectAvailable);
}

}  // namespace

void ShowDesktopPopupDialog()
{
    CVarnelMenuItem_Popup* item = DesktopPopupItem;
    if (!item || DialogWindow || !item->nBarsToPopup)
        return;
    // The dialog is modeless, so this returns at once and the handle is kept to mark it as open.
    DialogWindow = CreateDialogParamA(DialogInstance, MAKEINTRESOURCEA(IDD_DESKTOP_POPUP), NULL, DesktopPopupDlgProc, 0);
    if (DialogWindow) {
        ShowWindow(DialogWindow, SW_SHOWNORMAL);
        SetForegroundWindow(DialogWindow);
    }
}

INT_PTR CALLBACK DesktopPopupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!DesktopPopupItem)
        return FALSE;
    TrackActiveDialog(dialog, message, wParam);
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        FillLists(dialog, NULL, NULL);
        return TRUE;
    case WM_SHOWWINDOW:
        // Bars may have come or gone while the dialog was hidden, so the lists are filled again
        // when it is shown.
        if (wParam)
            FillLists(dialog, NULL, NULL);
        return FALSE;
    case WM_COMMAND: {
        char title[POPUP_BAR_NAME_SIZE];
        switch (LOWORD(wParam)) {
        case IDC_DESKTOP_ADD_BAR:
            if (DlgGetSelectedListText(dialog, IDC_DESKTOP_AVAILABLE_BARS, title, sizeof(title)) &&
                AddDesktopPopupBar(title))
                FillLists(dialog, title, NULL);
            return TRUE;
        case IDC_DESKTOP_REMOVE_BAR:
            if (DlgGetSelectedListText(dialog, IDC_DESKTOP_LISTED_BARS, title, sizeof(title)) &&
                RemoveDesktopPopupBar(title))
                FillLists(dialog, NULL, title);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // Adds and removes took effect at once, so OK and Cancel both just close. A modeless
            // dialog ends with DestroyWindow, not EndDialog.
            DialogWindow = NULL;
            DestroyWindow(dialog);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}
