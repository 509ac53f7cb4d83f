// What an item does: states, clicks, custom states and copies.
#include "bar/item/menu_item.h"

#include <cstdlib>
#include <cstring>

#include "app/app_services.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/item/item_drag_start.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/section/section_input_seams.h"
#include "state/global_state.h"
#include "support/safe_string.h"
#include "support/window_helpers.h"

namespace {

// Carries out what a menu item does: it reacts to the messages its bar passes on, runs its command
// or opens its popup menu, changes its visual state, and copies itself. A hot key is posted back
// to the bar window as an activation message, which leads to Activate; that tries the popup menu
// first and clicks only when there is none to show. Commands and open menus can destroy the item,
// so the code checks that it is still alive before touching members again. Custom states sit in
// parallel arrays of names, paths, bitmaps and masks, whose strings and handles the item owns.
char* CopyText(const char* text)
{
    const char* source = text ? text : "";
    const size_t size = strlen(source) + 1;
    char* copy = (char*)malloc(size);
    if (copy)
        memcpy(copy, source, size);
    return copy;
}

}  // namespace

// A volatile bar answers 1 at once; otherwise the bar's layer decides, and an order below 1 gives
// 0.
int CVarnelMenuItem::TryNoAltDrag()
{
    if (!Bar)
        return 0;
    if (Bar->Volatile || Bar->IsHiddenVolitle)
        return 1;
    return Bar->AlwaysOnTopOrder >= 1 ? IsLayerVolatile(Bar->AlwaysOnTopOrder) : 0;
}

CVarnelMenuItem* CVarnelMenuItem::Duplicate()
{
    CVarnelMenuItem_Popup* copy = new CVarnelMenuItem_Popup(Bar, Section, -1, 1);
    Copy(copy, 0);
    // Copy has just taken over this item's Valid, so it is set afterwards; a copy of an invalid
    // item is valid too.
    copy->Valid = 1;
    return copy;
}

void CVarnelMenuItem::OnClick()
{
    if (Disabled || Separator)
        return;
    // Kept in a local to compare after the command: the item may have died or moved to another
    // bar. IsLiveItem has to come before the member Bar is read again.
    CVarnelMenuObject* bar = Bar;
    ExecuteStandardCommand(ActionClass, Action, NULL, NULL);
    // A command may close the bar and with it this item.
    if (!bar || !IsLiveItem(this) || Bar != bar)
        return;
    // The menus close once the owner takes the foreground.
    if (bar->Volatile && !IsPopup() && bar->Owner)
        SetForegroundWindow(bar->Owner);
}

// The entry's id is the action number, so a copied menu works only because Copy keeps the ids.
LRESULT CVarnelMenuItem::ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The entries of the simple popup menu carry action numbers of the item's class. A control's
    // notice (a plug-in's child window of the bar) is no menu choice and runs nothing.
    if (message == WM_COMMAND && !HIWORD(wParam) && !lParam)
        ExecuteStandardCommand(ActionClass, LOWORD(wParam), NULL, NULL);
    return 0;
}
LRESULT CVarnelMenuItem::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registered names get their number at run time, so they cannot be case labels; the statics
    // look each one up once.
    static const UINT skinChanging = RegisterWindowMessageA(BARSTR_SKINCHANGING);
    static const UINT toggleSection = RegisterWindowMessageA(BARSTR_TOGGLESECTIONVISIBILITY);
    static const UINT resetPopup = RegisterWindowMessageA(BARSTR_RESETPOPUP);
    static const UINT resetPopup2 = RegisterWindowMessageA("CMenuItem - ResetPopup2");
    static const UINT waitForState = RegisterWindowMessageA(BARSTR_WAITFORSTATECHANGE);
    static const UINT statsUpdated = RegisterWindowMessageA(BARSTR_STATSUPDATED);
    static const UINT recalcAll = RegisterWindowMessageA(BARSTR_PLUGIN_RECALCALLITEMS);
    HWND window = Bar ? Bar->Window : NULL;

    // HotkeyId 0 means that no key is registered. Posting with this item as wParam makes sure that
    // only this item answers the activation.
    if (message == WM_HOTKEY && HotkeyId && wParam == HotkeyId && window)
        PostMessageA(window, WM_BARACTIVATE, (WPARAM)this, 0);
    // The section comes from the message: only a section of ours is touched.
    if (message == toggleSection && (CVarnelMenuItem*)lParam == this && wParam && IsLiveSection((void*)wParam)) {
        CVarnelMenuSection* section = (CVarnelMenuSection*)wParam;
        section->SetHidden(!section->Properties.IsHidden, 0);
    }

    if (message == resetPopup) {
        // Global atoms are counted, so adding one that exists would raise its count and a single
        // delete would no longer remove it.
        if (RespondToWindowsKey && !GlobalFindAtomA(LV_WINKEY_ATOM))
            GlobalAddAtomA(LV_WINKEY_ATOM);
    } else if (message == resetPopup2) {
        if (RespondToWindowsKey && !GlobalFindAtomA(LV_WINKEY2_ATOM))
            GlobalAddAtomA(LV_WINKEY2_ATOM);
    } else if (message == 3) {
        if (RespondToWindowsKey && window)
            ForceForegroundWindow(window);
    } else if (message == WM_SHELLHOOK_WINKEY) {
        // A zero wParam names no item; the branch below then accepts any item that responds to the
        // Windows key.
        if (RespondToWindowsKey && window)
            PostMessageA(window, WM_BARACTIVATE, 0, 0);
    } else if (message == WM_BARACTIVATE) {
        if ((CVarnelMenuItem*)wParam == this || (!wParam && RespondToWindowsKey))
            Activate();
    }

    // wParam may point to a flag the sender wants set instead of a relayout; the message can be
    // relayed from another process, so that pointer is never written through.
    if (message == skinChanging)
        OnSkinChanging();
    // Anyone may post this; a state outside the four would draw the item blank.
    if (message == waitForState && (CVarnelMenuItem*)wParam == this && lParam >= ITEM_STATE_NORMAL &&
        lParam <= ITEM_STATE_CLICKED)
        SetState((unsigned)lParam, 0);
    // The high part of wParam reports a change for icons, the low word one for texts: 0x10000 only
    // redraws, 1 only measures the text, 0x10001 does both.
    if (message == statsUpdated) {
        if (wParam >= 0x10000 && UseActiveIcon && ShowIcon)
            RedrawItem(0);
        if (LOWORD(wParam) && UseActiveText) {
            UpdateTextSize(1);
            // A new text can change the item's width and so move its neighbours, hence the request
            // to lay out all items.
            if (window)
                PostMessageA(window, recalcAll, 0, 0);
        }
    }
    return 0;
}

void CVarnelMenuItem::Activate()
{
    if (!Bar)
        return;
    // The desktop handler's item stands for the desktop menu: its hot key pops that up.
    if (IsDesktopHandlerBar(Bar)) {
        static const UINT rightClick = RegisterWindowMessageA(BARSTR_DESKTOPRIGHTCLICK);
        if (Bar->Owner)
            PostMessageA(Bar->Owner, rightClick, 0, 0);
        return;
    }
    // The bar is held in a local, since the calls below work on the window and may run other code.
    CVarnelMenuObject* bar = Bar;
    if (bar->Window && !IsWindowVisible(bar->Window))
        bar->Show(1);
    if (bar->Window) {
        CForegroundInputLink link(1);
        SetForegroundWindow(bar->Window);
    }
    if (bar->UseAutohide)
        bar->AutoHide(0, 1);
    // A menu that was shown counts as handled even when nothing was chosen. The item may be gone
    // after either call, so nothing follows them.
    if (!TrackPopupMenu(0))
        OnClick();
}

// Returns 0 only when there is no menu or no bar window, which tells Activate to click instead; 1
// means that the menu was up, whatever came of it.
int CVarnelMenuItem::TrackPopupMenu(int)
{
    HMENU menu = GetPopupMenu();
    if (!menu || !Bar || !Bar->Window)
        return 0;
    CVarnelMenuObject* bar = Bar;
    RECT barRect, item;
    GetWindowRect(bar->Window, &barRect);
    GetRealItemRect(&item);
    // StartTracking and InitMenu are undone by EndTracking and UnInitMenu once the menu has
    // closed.
    bar->StartTracking(this, 1);
    RedrawItem(0);
    InitMenu(menu);
    POINT at;
    // A vertical bar opens the menu beside the item, a horizontal one below it. With the bar at
    // (100, 200) and an item spanning (10, 0) to (60, 20), that is (160, 200) or (110, 220).
    if (bar->DisplayVertically) {
        at.x = barRect.left + item.right;
        at.y = barRect.top + item.top;
    } else {
        at.x = barRect.left + item.left;
        at.y = barRect.top + item.bottom;
    }
    // The chosen entry comes back to the bar window as WM_COMMAND.
    g_SectionInputSeams.TrackMenu(menu, 0, at.x, at.y, bar->Window);
    // The item can be destroyed while its menu is open; then neither its members nor the bar may
    // be touched.
    if (!IsLiveItem(this))
        return 1;
    UnInitMenu(menu);
    bar->EndTracking(this);
    bar->RedrawVarnelWindow();
    return 1;
}

// The requested state is only a wish: the keyboard item, the dragged item and one particular
// action are held at selected whatever is asked for.
void CVarnelMenuItem::SetState(unsigned state, int bTextOnly)
{
    unsigned next = state;
    if (Bar && Bar->KeyboardItem == this)
        next = ITEM_STATE_SELECTED;
    else if (ActionClass == 2 && Action == 41 && GetDisableSystrayTimeFiltering())
        next = ITEM_STATE_SELECTED;
    // A text-only call measures the text and leaves State alone; the state worked out above is
    // dropped.
    if (bTextOnly) {
        UpdateTextSize(0);
        return;
    }
    if (Bar && GetDraggedItem(Bar) == this)
        next = ITEM_STATE_SELECTED;
    // An unchanged state normally skips the animation. During a style refresh it goes on, so that
    // StartStateAnimation can set the resting frame for the section's current style.
    if ((int)next == State && !(Section && Section->StyleRefresh)) {
        UpdateTextSize(0);
        return;
    }
    const int old = State;
    State = (int)next;
    StartStateAnimation(old, State);
    UpdateTextSize(0);
}

int CVarnelMenuItem::IsMouseReallyOver()
{
    if (!Bar || !Bar->Window)
        return 0;
    POINT pt;
    GetCursorPos(&pt);
    // A window lying over the bar there has the pointer, not the item.
    if (WindowFromPoint(pt) != Bar->Window)
        return 0;
    // The item rectangle is relative to the bar window, so the screen position has to be converted
    // first. PtInRect leaves out the right and bottom edges.
    ScreenToClient(Bar->Window, &pt);
    RECT rect;
    GetRealItemRect(&rect);
    return PtInRect(&rect, pt);
}

// The old key is always released first, so a changed key or modifier takes effect by calling this
// again. With bRemoveOnly it stops there and keeps vkHotkey for a later call.
void CVarnelMenuItem::UpdateHotkey(int bRemoveOnly)
{
    HWND window = Bar ? Bar->Window : NULL;
    if (HotkeyId) {
        if (window)
            UnregisterHotKey(window, HotkeyId);
        HotkeyId = 0;
    }
    if (!vkHotkey || bRemoveOnly || !window)
        return;
    // Only the low 16 bits fit the field: 0x12345 becomes 0x2345.
    HotkeyId = (unsigned short)(NextUniqueId() & 0xFFFF);
    // A key another program holds is refused; the item then simply has no hot key.
    RegisterHotKey(window, HotkeyId, (UINT)vkHotkeyModifiers, (UINT)vkHotkey);
}

// Returns the index, or -1 with the outputs untouched. Case does not matter, and a NULL name
// matches nothing. The handles handed out still belong to the item and die when the state is
// edited or removed.
int CVarnelMenuItem::FindCustomState(const char* name, HBITMAP* bitmap, HBITMAP* mask)
{
    for (int i = 0; i < nCustomStates && i < MAX_CUSTOM_STATES && CustomStateNames[i]; i++) {
        if (CustomStateNames[i] == name || (name && !lstrcmpiA(CustomStateNames[i], name))) {
            if (bitmap)
                *bitmap = CustomStateBitmaps[i];
            if (mask)
                *mask = CustomStateMasks[i];
            return i;
        }
    }
    return -1;
}

int CVarnelMenuItem::AddCustomState(const char* name, const char* path)
{
    if (!name || !name[0])
        return 0;
    // Tested before the table size, so a known name can still get a new image when the table is
    // full.
    if (FindCustomState(name, NULL, NULL) >= 0)
        return EditCustomState(name, path);
    if (nCustomStates >= MAX_CUSTOM_STATES)
        return 0;
    const int i = nCustomStates;
    CustomStateNames[i] = CopyText(name);
    CustomStatePaths[i] = CopyText(path);
    CustomStateBitmaps[i] = NULL;
    CustomStateMasks[i] = NULL;
    CustomStateBitmaps[i] = LoadCustomStateImage(path, &CustomStateMasks[i]);
    nCustomStates++;
    return 1;
}

int CVarnelMenuItem::EditCustomState(const char* name, const char* path)
{
    if (nCustomStates <= 0)
        return 0;
    const int i = name ? FindCustomState(name, NULL, NULL) : 0;
    if (i < 0)
        return 0;
    // The same path keeps the loaded image. This also returns before the free below when the
    // caller passes the stored path string itself.
    if (CustomStatePaths[i] && path && !lstrcmpiA(CustomStatePaths[i], path))
        return 1;
    // Without a name the first state only loads its own image again.
    if (name) {
        free(CustomStatePaths[i]);
        CustomStatePaths[i] = CopyText(path);
    }
    if (CustomStateBitmaps[i])
        DeleteObject(CustomStateBitmaps[i]);
    if (CustomStateMasks[i])
        DeleteObject(CustomStateMasks[i]);
    CustomStateBitmaps[i] = LoadCustomStateImage(CustomStatePaths[i], &CustomStateMasks[i]);
    return 1;
}

int CVarnelMenuItem::RemoveCustomState(const char* name)
{
    auto freeState = [this](int i) {
        free(CustomStateNames[i]);
        free(CustomStatePaths[i]);
        if (CustomStateBitmaps[i])
            DeleteObject(CustomStateBitmaps[i]);
        if (CustomStateMasks[i])
            DeleteObject(CustomStateMasks[i]);
        CustomStateNames[i] = CustomStatePaths[i] = NULL;
        CustomStateBitmaps[i] = CustomStateMasks[i] = NULL;
    };
    if (!name) {
        // Clears each slot, not just the used ones, which works because unused slots are kept
        // NULL.
        for (int i = 0; i < MAX_CUSTOM_STATES; i++)
            freeState(i);
        nCustomStates = 0;
        return 1;
    }
    const int i = FindCustomState(name, NULL, NULL);
    if (i < 0)
        return 0;
    freeState(i);
    // With five states and i = 1, later is 3: slots 2 to 4 move down to 1 to 3. All four arrays
    // must shift alike, since one index ties them together.
    const int later = nCustomStates - i - 1;
    memmove(&CustomStateNames[i], &CustomStateNames[i + 1], later * sizeof(char*));
    memmove(&CustomStatePaths[i], &CustomStatePaths[i + 1], later * sizeof(char*));
    memmove(&CustomStateBitmaps[i], &CustomStateBitmaps[i + 1], later * sizeof(HBITMAP));
    memmove(&CustomStateMasks[i], &CustomStateMasks[i + 1], later * sizeof(HBITMAP));
    nCustomStates--;
    // After the shift the last slot still holds the same pointers as the one before it; left
    // there, clearing all states would free them twice.
    CustomStateNames[nCustomStates] = CustomStatePaths[nCustomStates] = NULL;
    CustomStateBitmaps[nCustomStates] = CustomStateMasks[nCustomStates] = NULL;
    return 1;
}

int CVarnelMenuItem::Copy(CVarnelMenuItem* target, int bKeepAction)
{
    if (!target)
        return 0;
    // Copying onto itself would destroy its own menu and custom states before reading them.
    if (target == this)
        return 1;
    target->TextOnlyAlign = TextOnlyAlign;
    target->BitmapAlign = BitmapAlign;
    target->ImageList = ImageList;
    target->ImageIndex = ImageIndex;
    target->IsSectionAnchor = IsSectionAnchor;
    target->TooltipWanted = TooltipWanted;
    target->DisplayAsBitmap = DisplayAsBitmap;
    target->UseTransparency = UseTransparency;
    target->ShowSkinBehindBitmap = ShowSkinBehindBitmap;
    target->PathRelativeToSkin = PathRelativeToSkin;
    target->SetBitmapPath(1, NormalBitmap);
    target->SetBitmapPath(2, MouseoverBitmap);
    target->SetBitmapPath(3, SelectedBitmap);
    memset(&target->BitmapHeader, 0, sizeof(target->BitmapHeader));
    target->IsArrow = IsArrow;
    target->IconSize = IconSize;
    target->SetIconPath(1, Icon);
    target->IconIndex = IconIndex;
    target->SetIconPath(2, Icon2);
    target->IconIndex2 = IconIndex2;
    target->ParentIndex = ParentIndex;
    target->IconByCallback = IconByCallback;
    target->CallbackAsked = CallbackAsked;
    // The bare flag stays the target's own: a real item made bare would keep its hot key and
    // leave its bar pointing at it once it is freed.
    target->TextAlign = TextAlign;
    target->IconAndText = IconAndText;
    target->SkinHolder = SkinHolder;
    // Only the pointers are set; the target is not entered in the section's list here.
    target->Bar = Bar;
    target->Section = Section;
    target->ShowIcon = ShowIcon;
    target->ShowText = ShowText;
    target->UseActiveIcon = UseActiveIcon;
    target->UseActiveText = UseActiveText;
    if (target->PopupMenu)
        DestroyMenu(target->PopupMenu);
    // The target always gets a menu of its own, empty when the source has none, so that each item
    // can destroy its own.
    target->PopupMenu = CreatePopupMenu();
    const int entries = PopupMenu ? GetMenuItemCount(PopupMenu) : 0;
    for (int n = 0; n < entries; n++) {
        MENUITEMINFOA info;
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoA(PopupMenu, n, TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            AppendMenuA(target->PopupMenu, MF_SEPARATOR, 0, NULL);
            continue;
        }
        char text[MENU_ENTRY_TEXT_SIZE];
        text[0] = '\0';
        // The buffer starts out empty, so a failed read adds an entry without text; longer texts
        // are cut to fit.
        GetMenuStringA(PopupMenu, n, text, sizeof(text) - 1, MF_BYPOSITION);
        AppendMenuA(target->PopupMenu, MF_STRING, info.wID, text);
    }
    target->Separator = Separator;
    target->Disabled = Disabled;
    // With bKeepAction the target takes on the looks but still runs its own command.
    if (!bKeepAction) {
        target->Action = Action;
        target->ActionClass = ActionClass;
    }
    target->ItemRect = ItemRect;
    target->SetItemTitle(Title, 0);
    target->Valid = Valid;
    target->RemoveCustomState(NULL);
    // Each state is added by name and path, so the target loads its own images and the two items
    // never delete the same handle.
    for (int i = 0; i < nCustomStates && i < MAX_CUSTOM_STATES; i++)
        target->AddCustomState(CustomStateNames[i], CustomStatePaths[i]);
    target->hIcon = NULL;
    // The refreshes come last because they need the paths, indexes and flags copied above.
    target->RefreshBitmaps();
    target->RefreshIcon();
    return 1;
}
