// How the popup item opens, shows, closes and follows the bars it opens.
#include "bar/item/menu_item_popup.h"

#include <cstring>

#include "app/app_services.h"
#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/item/popup_item_pages.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "skin/skin_cache.h"
#include "state/global_state.h"
#include "support/safe_string.h"

namespace {

// Drives two kinds of bar: a child bar held through ChildBar, and theme bars matched by title and
// tied to the item through LinkedPopupItem. TrackPopupMenu decides which to open, toggle or close;
// small structs carry the item through the walks over the bar windows. ProcessUserMessage then
// keeps ChildBar, AssociatedShown and the drawn state in step as bars show, hide, close or get
// renamed. ChildBar is cleared before a child is released, so a closing notice sent meanwhile no
// longer matches it.
const char* const MSG_NEW_POPUP = BARSTR_MENUOBJECTNEWPOPUP;
const char* const MSG_SHOW_FOLLOWUP = "LV Show popup followup!";
const char* const MSG_BAR_RENAMED = "Bar name is changing! Update popups!";
const char* const MSG_RESET_LISTING = "LV ResetPopupDialogListing Delay";
const char* const MSG_THEME_ALMOST_DONE = BARSTR_THEMELOADINGALMOSTDONE;
const char* const MSG_SKIN_CHANGING = BARSTR_SKINCHANGING;
const char* const MSG_RESET_POPUP = BARSTR_RESETPOPUP;
const char* const MSG_REDRAW_DELAYED = "LV Redraw Single Item, Delayed";
const char* const MSG_THEME_CLOSING = BARSTR_THEMECLOSINGCHECKMODIFIED;

enum { STATE_NORMAL = 6, STATE_OPEN = 8 };

// The rename that SendBarRenamed is announcing right now.
const char* RenameOldTitle;
// ProcessUserMessage compares both pointers by address before it reads the text behind them.
// Outside a running SendBarRenamed they are NULL, so nothing matches.
const char* RenameNewTitle;

// Each RegisterWindowMessage is a trip to the server, and every item hears every bar notice:
// the numbers never change while the program runs, so each is asked for once.
UINT Registered(const char* name)
{
    struct CKnown {
        const char* name;
        UINT message;
    };
    static CKnown known[16];
    static int count = 0;
    for (int i = 0; i < count; i++) {
        // The address is compared first, which settles the usual case of the same constant without
        // reading the text.
        if (known[i].name == name || !strcmp(known[i].name, name))
            return known[i].message;
    }
    const UINT message = RegisterWindowMessageA(name);
    // The table keeps the pointer and not the text, so name must stay valid for the whole run, as
    // the constants above do. A failed registration gives 0 and is not stored, so the next call
    // asks again; once 16 names are held, further ones are registered on every call.
    if (message && count < (int)(sizeof(known) / sizeof(known[0])))
        known[count++] = {name, message};
    return message;
}

// The item's own skin wins over its bar's. The count is not raised, so a caller that wants to keep
// the skin must take its own reference.
SKINDATA* ItemSkin(CVarnelMenuItem* item)
{
    if (item->SkinHolder && *item->SkinHolder)
        return *item->SkinHolder;
    return item->Bar ? item->Bar->Skin : NULL;
}

int IsBarVisible(CVarnelMenuObject* bar) { return bar && bar->Window && IsWindowVisible(bar->Window); }

struct AssociatedWalk {
    CVarnelMenuItem_Popup* item;
    int found;
    int allShown;
    CVarnelMenuObject* first;
};

// Returns 1 to go on and 0 to stop at the first hidden bar. Besides answering the question it
// links the bars it passes to the item, so bars after a hidden one are not linked by this walk.
int AreShownProc(HWND window, LPARAM param)
{
    AssociatedWalk* walk = (AssociatedWalk*)param;
    if (!walk->item->IsAssociatedBar(window))
        return 1;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar)
        return 1;
    bar->LinkedPopupItem = walk->item;
    walk->found = 1;
    if (!IsWindowVisible(window)) {
        walk->allShown = 0;
        return 0;
    }
    return 1;
}

int FindFirstProc(HWND window, LPARAM param)
{
    AssociatedWalk* walk = (AssociatedWalk*)param;
    if (!walk->item->IsAssociatedBar(window))
        return 1;
    walk->first = GetBarFromWindow(window);
    return walk->first ? 0 : 1;
}

struct PositionWalk {
    CVarnelMenuItem_Popup* item;
    int show;
    int isVolatile;
};

int PositionProc(HWND window, LPARAM param)
{
    PositionWalk* walk = (PositionWalk*)param;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar)
        return 1;
    if (!walk->item->IsAssociatedBar(window)) {
        // Clearing the mark on bars that are not the item's own means that, after a showing walk,
        // it stands only on bars this item has shown. The follow-up message relies on that.
        bar->ShownByPopupItem = 0;
        return 1;
    }
    CVarnelMenuObject* own = walk->item->Bar;
    // The link is set when hiding too, so RestoreProc and UnlinkProc can still find the bar later,
    // even if its title no longer matches.
    bar->LinkedPopupItem = walk->item;
    bar->Volatile = walk->isVolatile;
    if (!walk->show) {
        bar->Hide(0);
        bar->ShownByPopupItem = 0;
        return 1;
    }
    // The bar moves to the monitor of the item's bar before it is shown; UpdateMonitorPoints has
    // to run after the new monitor is stored.
    if (own && bar->Monitor != own->Monitor) {
        bar->Monitor = own->Monitor;
        SafeCopy(bar->LastMonitor, own->LastMonitor);
        bar->UpdateMonitorPoints(0);
    }
    if (walk->item->SingleMenu && own && own->Skin && bar->Skin != own->Skin) {
        SKINDATA* old = bar->Skin;
        // The bar takes its own reference before it points at the shared skin, and the old skin is
        // released only after the switch, so the bar does not point at a skin that has just been
        // let go.
        own->Skin->RefCount++;
        bar->Skin = own->Skin;
        if (old)
            ReleaseSkin(old);
        bar->ProcessUserMessage(Registered(MSG_SKIN_CHANGING), 0, 0);
        bar->RecalcRects(0, 1);
        bar->RecalcRects(1, 1);
        bar->RecalcRects(1, 1);
        bar->SetModified();
    }
    // The tick count is in milliseconds: shown at 10000, the bar gets 10150 here. It is set before
    // the window appears, so a click cannot arrive ahead of it.
    bar->ClickIgnoreUntil = GetTickCount() + 150;
    ShowWindow(window, SW_SHOW);
    bar->Show(0);
    bar->ShownByPopupItem = 1;
    return 1;
}

struct RestoreWalk {
    CVarnelMenuItem_Popup* item;
    int hide;
};

// Sorts each bar into one of three cases. A bar whose title matches is linked again and hidden if
// asked. A bar still linked here but no longer matching is freed from the item and shown as an
// ordinary bar. Bars tied to neither are left alone, as are internal bars.
int RestoreProc(HWND window, LPARAM param)
{
    RestoreWalk* walk = (RestoreWalk*)param;
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar || bar->IsInternalBar)
        return 1;
    if (walk->item->IsAssociatedBar(window)) {
        bar->LinkedPopupItem = walk->item;
        if (walk->hide)
            bar->Hide(0);
    } else if (bar->LinkedPopupItem == walk->item) {
        bar->Volatile = 0;
        bar->LinkedPopupItem = NULL;
        if (!walk->hide && walk->item->Bar) {
            bar->Monitor = walk->item->Bar->Monitor;
            bar->UpdateMonitorPoints(0);
        }
        bar->Show(0);
    }
    return 1;
}

// Bars that only follow this item belong to the theme: they are let go, never destroyed here.
int UnlinkProc(HWND window, LPARAM param)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (bar && bar->LinkedPopupItem == (CVarnelMenuItem*)param) {
        bar->Volatile = 0;
        bar->LinkedPopupItem = NULL;
        bar->ShownByPopupItem = 0;
    }
    return 1;
}

}  // namespace

CVarnelMenuItem_Popup::~CVarnelMenuItem_Popup()
{
    ClosePages();
    if (DesktopPopup)
        DestroyDesktopHandlerBar(1);
    if (ChildBar) {
        // The child may outlive the item, so its way back to the item is cut first.
        ChildBar->OpenerItem = NULL;
        CVarnelMenuObject* child = ChildBar;
        ChildBar = NULL;
        // A child still on screen is not released here; it stays open without an opener.
        if (!IsBarVisible(child))
            child->Release();
    }
    // Without this walk, bars would keep LinkedPopupItem pointing at a destroyed item.
    EnumBarWindowsSafe(UnlinkProc, (LPARAM)this);
}

int CVarnelMenuItem_Popup::IsBarVolatileContext()
{
    // ShowPopupBar marks a bar with IsHiddenVolitle until Volatile itself is set, so either mark
    // counts.
    return Bar && (Bar->Volatile || Bar->IsHiddenVolitle);
}

int CVarnelMenuItem_Popup::GetPopupDelay()
{
    // Anything already open gives -1. Only a closed item on a volatile bar with Toggle on gets
    // 250; the other closed cases get 1.
    if (AssociatedShown || IsBarVisible(ChildBar))
        return -1;
    if (!Bar || !Bar->Volatile)
        return 1;
    return Toggle ? 250 : 1;
}

int CVarnelMenuItem_Popup::GetPopupRequiredKeys()
{
    // This is 0 under the same condition, a volatile bar with Toggle on, that makes GetPopupDelay
    // return 250 for a closed item.
    return (Bar && Bar->Volatile && Toggle) ? 0 : 1;
}

void CVarnelMenuItem_Popup::SetState(unsigned state, int)
{
    // While anything is open the requested state is overridden. Code that must really leave the
    // open state therefore calls the base class version directly, as ClosePopupBar does.
    if (AssociatedShown || IsBarVisible(ChildBar))
        state = STATE_OPEN;
    CVarnelMenuItem::SetState(state, 0);
}

int CVarnelMenuItem_Popup::TrackPopupMenuDoubleClick()
{
    // With a child held, the second click is ignored, so it does not toggle away what the first
    // one opened.
    return ChildBar ? 0 : TrackPopupMenu(0);
}

void CVarnelMenuItem_Popup::RecheckMouse()
{
    if (Bar)
        Bar->ProcessMouseMessage(WM_MOUSEMOVE, 0, 0);
}

int CVarnelMenuItem_Popup::IsAssociatedBar(HWND window)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    // The item's own bar is left out, so the item cannot hide the bar it sits on even if that
    // title is listed. Child bars made from a menu are internal and never match.
    if (!bar || bar->IsInternalBar || bar == Bar)
        return 0;
    for (int i = 0; i < nBarsToPopup && i < MAX_POPUP_BARS; i++) {
        // Titles must agree exactly, case included, and an empty slot matches no bar.
        if (BarNames[i][0] && !strcmp(BarNames[i], bar->Title))
            return 1;
    }
    return 0;
}

int CVarnelMenuItem_Popup::AreAssociatedBarsShown()
{
    // The starting values make the answer 0 when no listed bar exists: allShown stays 1 but found
    // stays 0. With two bars of which one is hidden, allShown becomes 0.
    AssociatedWalk walk = {this, 0, 1, NULL};
    EnumBarWindows(AreShownProc, (LPARAM)&walk);
    return walk.found && walk.allShown;
}

CVarnelMenuObject* CVarnelMenuItem_Popup::FindFirstAssociatedBar()
{
    AssociatedWalk walk = {this, 0, 1, NULL};
    EnumBarWindows(FindFirstProc, (LPARAM)&walk);
    return walk.first;
}

void CVarnelMenuItem_Popup::PositionAssociatedBars(int bShow)
{
    // Bars opened from a volatile bar become volatile too, even when the item's own Volitle is 0.
    PositionWalk walk = {this, bShow, Volitle || IsBarVolatileContext()};
    EnumBarWindowsSafe(PositionProc, (LPARAM)&walk);
}

void CVarnelMenuItem_Popup::ShowAssociatedBars()
{
    PositionAssociatedBars(1);
    // Posting delays the follow-up until the current message is done. The handler only compares
    // this pointer with its own address and does not follow it.
    if (Bar && Bar->Window)
        PostMessageA(Bar->Window, Registered(MSG_SHOW_FOLLOWUP), (WPARAM)this, 0);
}

void CVarnelMenuItem_Popup::HideAssociatedBars()
{
    PositionAssociatedBars(0);
}

void CVarnelMenuItem_Popup::RestoreAssociatedBars(int bHide)
{
    RestoreWalk walk = {this, bHide};
    EnumBarWindowsSafe(RestoreProc, (LPARAM)&walk);
}

void CVarnelMenuItem_Popup::ClosePopupBar()
{
    HideAssociatedBars();
    if (ChildBar) {
        CVarnelMenuObject* child = ChildBar;
        // ChildBar and the link back are cleared before Release, so notices sent while the child
        // goes away find nothing to act on and the state is reset just once, below.
        ChildBar = NULL;
        child->OpenerItem = NULL;
        child->Release();
    }
    // The override would put the open state back if AssociatedShown were still set, so the base
    // version is called.
    CVarnelMenuItem::SetState(STATE_NORMAL, 0);
    RecheckMouse();
    RedrawItem(0);
}

void CVarnelMenuItem_Popup::ShowPopupBar(int bRepopup)
{
    CVarnelMenuObject* child = ChildBar;
    if (!child)
        return;
    if (Bar) {
        // The child must be on the item's monitor before CalcPopupPosition works out its place.
        child->Monitor = Bar->Monitor;
        SafeCopy(child->LastMonitor, Bar->LastMonitor);
        child->UpdateMonitorPoints(0);
    }
    child->OpenerItem = this;
    CalcPopupPosition();
    if (DefaultKind && child->Skin && child->Skin->TitleFont.hFont)
        child->ShowTitle = 1;
    const int isVolatile = Volitle || IsBarVolatileContext() || bRepopup;
    // Until VolitleClose has been sent the child carries only this mark. Volatile is set after
    // that message, and both are taken as volatile by IsBarVolatileContext.
    child->IsHiddenVolitle = isVolatile;
    // A bar made in code has not applied its skin's transparency yet; applied during its first
    // paint, that paint is dropped and the bar shows black until something paints it again.
    child->UpdateAlpha();
    child->Show(0);
    if (child->Window)
        SetForegroundWindow(child->Window);
    if (Bar && Bar->Owner)
        SendMessageA(Bar->Owner, BarMessages.VolitleClose, 0, 0);
    // SendMessage runs its handlers before it returns, and one of them may have closed or replaced
    // the child. The local pointer may be used only while it still equals ChildBar; the same test
    // follows the next send.
    if (ChildBar != child)
        return;
    child->IsHiddenVolitle = 0;
    child->Volatile = isVolatile;
    // Passing the current state is enough, because the override turns it into the open state while
    // the child is visible.
    SetState((unsigned)State, 0);
    RedrawItem(0);
    if (Bar && Bar->Owner)
        SendMessageA(Bar->Owner, Registered(MSG_NEW_POPUP), (WPARAM)child, 0);
    if (ChildBar != child || !child->Window)
        return;
    if (!PopupTimerId)
        PopupTimerId = child->ReserveTimerID();
    SetTimer(child->Window, (UINT_PTR)PopupTimerId, 10, NULL);
    PopupTimerRunning = 1;
    SetForegroundWindow(child->Window);
    child->ClickIgnoreUntil = GetTickCount() + 250;
}

// Makes a bar that already points back at this item, but leaves it to the caller to store it in
// ChildBar and to give it a skin and content. Without a bar it has no owner and an alpha of 255.
CVarnelMenuObject* CVarnelMenuItem_Popup::NewChildBar()
{
    HWND owner = Bar ? Bar->Owner : NULL;
    CVarnelMenuObject* child = new CVarnelMenuObject(owner);
    child->Alpha = Bar ? Bar->Alpha : 255;
    child->ClickIgnoreUntil = 0;
    child->OpenerItem = this;
    return child;
}

int CVarnelMenuItem_Popup::OpenChildFromMenu()
{
    // Any action other than 1 is an ordinary command, which the base class carries out.
    if (Action != 1)
        return CVarnelMenuItem::TrackPopupMenu(0);
    if (!IsPopup())
        return 0;
    HMENU menu = GetPopupMenu();
    // Each return below this point must call UnInitMenu to balance this.
    if (menu)
        InitMenu(menu);
    if (Bar && Bar->Window)
        SetForegroundWindow(Bar->Window);
    if (Bar && Bar->Owner)
        SendMessageA(Bar->Owner, BarMessages.VolitleClose, 0, 0);
    // The calls above can run other handlers that open a child. If one is there now it is kept,
    // and only the menu is put back.
    if (ChildBar) {
        if (menu)
            UnInitMenu(menu);
        return 1;
    }
    CVarnelMenuObject* child = NewChildBar();
    // As an internal bar it is passed over by title matching and by RestoreProc.
    child->IsInternalBar = 1;
    child->bRestrictMaximumSize = 1;
    child->NoSave = 1;
    char title[BAR_TITLE_SIZE];
    if (GroupPopup)
        SafeCopy(title, Title ? Title : "");
    else
        SafeFormat(title, sizeof(title), "Menu (%s)", Title ? Title : "");
    child->SetTitle(title);
    child->Skin = GetCompanionSkin(ItemSkin(this), CompanionIndex);
    ChildBar = child;

    // CreatePopupSection may clear the flag to keep the menu's entries from being copied below.
    // When it returns 0, an empty section is inserted to receive them.
    int flag = 1;
    if (!CreatePopupSection(child, &flag)) {
        CVarnelMenuSection* section = new CVarnelMenuSection(child, -1, 1);
        child->InsertSection(0, section);
    }
    CVarnelMenuSection* section = child->Sections[0];
    if (section) {
        section->Properties.EqualWidths = 1;
        section->Properties.MinItems = -1;
    }
    if (HideOnClose)
        child->HiddenUntilHotkey = 1;
    if (flag && menu && section) {
        const int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; i++) {
            if (!GroupPopup) {
                child->HiddenUntilHotkey = 1;
                // This changes the item and not just the child: from now on TrackPopupMenu hides
                // and shows the same child again instead of releasing it.
                HideOnClose = 1;
            }
            MENUITEMINFOA info;
            char text[400];
            // Emptied first, so an entry that has no string gives an empty title and not leftover
            // bytes.
            text[0] = '\0';
            memset(&info, 0, sizeof(info));
            info.cbSize = sizeof(info);
            info.fMask = MIIM_TYPE | MIIM_ID;
            info.dwTypeData = text;
            // The last of the 400 bytes is kept free for the terminator set below.
            info.cch = sizeof(text) - 1;
            if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &info))
                continue;
            text[sizeof(text) - 1] = '\0';
            CVarnelMenuItem* entry = new CVarnelMenuItem(child, section, (info.fType & MFT_SEPARATOR) ? "" : text);
            if (info.fType & MFT_SEPARATOR)
                entry->Separator = 1;
            else
                entry->Action = (int)info.wID;
            // A refused entry has no other owner yet, so it is deleted here; an accepted one
            // belongs to the section.
            if (!section->InsertItem(-1, entry))
                delete entry;
        }
    }
    PrePopup(child);
    ShowPopupBar(0);
    if (menu)
        UnInitMenu(menu);
    return 1;
}

int CVarnelMenuItem_Popup::TrackPopupMenu(int)
{
    if (ChildBar) {
        CVarnelMenuObject* child = ChildBar;
        if (DesktopPopup) {
            const int wasVolatile = child->Volatile;
            // Volatile is switched off only while the position is worked out. Afterwards the old
            // value returns, but never as 0: 0 becomes 1 and 1 stays 1.
            child->Volatile = 0;
            CalcPopupPosition();
            child->Volatile = wasVolatile ? wasVolatile : 1;
            child->Show(0);
            return 1;
        }
        if (!HasActivationDelayElapsed())
            return 1;
        // A hidden child is either shown again or dropped, depending on HideOnClose. After
        // dropping it the call ends, and the next one starts without a child.
        if (!IsBarVisible(child)) {
            if (HideOnClose) {
                UpdateHiddenPopup();
                child->Volatile = 0;
                CalcPopupPosition();
                child->Volatile = Volitle || IsBarVolatileContext();
                child->Show(0);
            } else {
                ChildBar = NULL;
                child->OpenerItem = NULL;
                child->Release();
            }
        } else if (Toggle) {
            if (HideOnClose)
                child->Hide(0);
            else
                ClosePopupBar();
        }
        return 1;
    }
    if (DefaultKind)
        return OpenChildFromMenu();

    // This block and the next are not exclusive: an item with both bar names and a Popup path
    // opens both in one call.
    if (nBarsToPopup > 0) {
        // Placing comes first, so the bars do not appear in the old spot and then jump.
        if (AutoReposition)
            PlaceLayerNextToItem(-1, PopupDirection);
        if (Toggle && AreAssociatedBarsShown()) {
            // Cleared before the bars are hidden, so the MenuObjectHiding notices do not take the
            // item through the same closing steps again.
            AssociatedShown = 0;
            HideAssociatedBars();
            CVarnelMenuItem::SetState(STATE_NORMAL, 0);
            RecheckMouse();
        } else {
            AssociatedShown = 1;
            ShowAssociatedBars();
            CVarnelMenuItem::SetState(STATE_OPEN, 0);
        }
        RedrawItem(0);
    }
    if (Popup[0]) {
        PreserveSize = 1;
        CVarnelMenuObject* child = NewChildBar();
        ChildBar = child;
        char skinPath[MAX_PATH];
        skinPath[0] = '\0';
        if (ForceAssociatedPopupSkin && Bar && Bar->Skin) {
            SKINDATA* companion = GetCompanionSkin(Bar->Skin, 0);
            if (companion) {
                SafeCopy(skinPath, companion->Path);
                // Only the path is needed, and it is copied before the reference is given up.
                ReleaseSkin(companion);
            }
        }
        child->LoadTheme(Popup, 0, skinPath[0] ? skinPath : NULL);
        // Loading can run handlers that release the child, so it is touched only if it is still
        // the current one.
        if (ChildBar == child && HideOnClose)
            child->HiddenUntilHotkey = 1;
    }
    // Without a Popup path ChildBar is still NULL here, and the call returns at once.
    ShowPopupBar(0);
    return 1;
}

LRESULT CVarnelMenuItem_Popup::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == Registered(MSG_BAR_RENAMED) && wParam && lParam && (const char*)wParam == RenameOldTitle &&
        (const char*)lParam == RenameNewTitle) {
        const char* oldTitle = (const char*)wParam;
        const char* newTitle = (const char*)lParam;
        int changed = 0;
        for (int i = 0; i < nBarsToPopup && i < MAX_POPUP_BARS; i++) {
            // Case is ignored, and every matching slot is changed: with "Tools" and "tools"
            // listed, both take the new title.
            if (!lstrcmpiA(BarNames[i], oldTitle)) {
                SafeCopy(BarNames[i], newTitle);
                changed = 1;
            }
        }
        if (changed && Bar) {
            Bar->SetModifiedSilent();
            // Posted, so the lists are filled again only after the sender has finished the rename.
            if (Bar->Window)
                PostMessageA(Bar->Window, Registered(MSG_RESET_LISTING), (WPARAM)this, 0);
            if (PageWindow && IsWindowVisible(PageWindow))
                PostMessageA(PageWindow, WM_SHOWWINDOW, 1, 0);
        }
    }
    if (message == Registered(MSG_RESET_LISTING) && (CVarnelMenuItem*)wParam == this)
        FillPopupBarLists(this, NULL, 0, NULL, NULL);
    if (message == Registered(MSG_SHOW_FOLLOWUP) && (CVarnelMenuItem*)wParam == this) {
        CVarnelMenuObject* first = FindFirstAssociatedBar();
        // The bar may have been hidden again since the message was posted, so its mark is tested
        // before it is activated.
        if (first && first->ShownByPopupItem && first->IsATabStop && first->Window)
            SetActiveWindow(first->Window);
    }
    if (message == Registered(MSG_THEME_ALMOST_DONE))
        RestoreAssociatedBars(DesktopPopup);

    if (message == Registered(MSG_SKIN_CHANGING) || message == Registered(MSG_RESET_POPUP)) {
        // A hidden child would come back with its old look, so it is dropped and the next opening
        // builds a new one. A visible child is kept.
        if (ChildBar && !IsBarVisible(ChildBar)) {
            CVarnelMenuObject* child = ChildBar;
            ChildBar = NULL;
            child->OpenerItem = NULL;
            child->Release();
        }
    } else if (message == BarMessages.MenuObjectClosing) {
        if (ChildBar && (CVarnelMenuObject*)wParam == ChildBar) {
            // The bar is already closing by itself, so the pointer is only forgotten and Release
            // is not called.
            ChildBar = NULL;
            if (State != STATE_NORMAL) {
                CVarnelMenuItem::SetState(STATE_NORMAL, 0);
                RecheckMouse();
                RedrawItem(0);
            }
        }
    } else if (message == BarMessages.MenuObjectHiding) {
        // ChildBar is kept, unlike on closing, because a hidden child can be shown again.
        if (ChildBar && (CVarnelMenuObject*)wParam == ChildBar) {
            CVarnelMenuItem::SetState(STATE_NORMAL, 0);
            RecheckMouse();
            RedrawItem(0);
        }
        // One hidden bar is enough to end the open state: with three listed bars and one of them
        // hidden, the item goes back to normal though two stay on screen.
        if (AssociatedShown && !AreAssociatedBarsShown()) {
            AssociatedShown = 0;
            CVarnelMenuItem::SetState(STATE_NORMAL, 0);
            RecheckMouse();
            RedrawItem(0);
        }
    } else if (message == Registered(MSG_REDRAW_DELAYED)) {
        if ((CVarnelMenuItem*)wParam == this)
            RedrawItem(0);
    } else if (message == BarMessages.AssociatedPopupShowing) {
        // The counterpart of the hiding case: the item turns open once all its bars are visible,
        // even if something other than this item showed them.
        if (!AssociatedShown && AreAssociatedBarsShown()) {
            AssociatedShown = 1;
            CVarnelMenuItem::SetState(STATE_OPEN, 0);
            if (Bar && Bar->Window)
                PostMessageA(Bar->Window, Registered(MSG_REDRAW_DELAYED), (WPARAM)this, 0);
        }
    } else if (message == BarMessages.MenuObjectShowing) {
        if (ChildBar && (CVarnelMenuObject*)wParam == ChildBar) {
            if (Toggle)
                CVarnelMenuItem::SetState(STATE_OPEN, 0);
            RedrawItem(0);
        }
    } else if (message == Registered(MSG_THEME_CLOSING)) {
        // A child that is on screen without being volatile marks the bar as modified before the
        // theme closes.
        if (IsBarVisible(ChildBar) && !ChildBar->Volatile && Bar)
            Bar->SetModified();
    }
    return CVarnelMenuItem::ProcessUserMessage(message, wParam, lParam);
}

int CVarnelMenuItem_Popup::CreateNewPopupBarUnlessShift()
{
    // GetKeyState is negative while the key is down; with Shift held nothing is changed and 0 is
    // returned.
    if (GetKeyState(VK_SHIFT) < 0)
        return 0;
    memset(BarNames, 0, sizeof(BarNames));
    nBarsToPopup = 0;
    CreateNewPopupBar();
    SingleMenu = 1;
    return 1;
}

namespace {

int TitleTakenProc(HWND window, LPARAM param)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (bar && !strcmp(bar->Title, (const char*)param)) {
        ((char*)param)[BAR_TITLE_SIZE] = 1;
        return 0;
    }
    return 1;
}

int IsTitleTaken(const char* title)
{
    // One LPARAM carries both question and answer: the title takes the first BAR_TITLE_SIZE bytes,
    // and the extra byte behind them is set to 1 by the walk when a bar has that title.
    char probe[BAR_TITLE_SIZE + 1];
    SafeCopy(probe, BAR_TITLE_SIZE, title);
    probe[BAR_TITLE_SIZE] = 0;
    EnumBarWindows(TitleTakenProc, (LPARAM)probe);
    return probe[BAR_TITLE_SIZE] != 0;
}

}  // namespace

void CVarnelMenuItem_Popup::CreateNewPopupBar()
{
    if (!Bar)
        return;
    char base[POPUP_BAR_NAME_SIZE];
    SafeCopy(base, (Title && Title[0]) ? Title : "New Popup Menu");
    char title[POPUP_BAR_NAME_SIZE];
    SafeCopy(title, base);
    // If "Tools" is taken, "Tools (2)" is tried, then "Tools (3)". The limit makes the loop end at
    // 9999 at the latest.
    for (int n = 2; IsTitleTaken(title) && n < 10000; n++)
        SafeFormat(title, sizeof(title), "%s (%i)", base, n);
    // The name is added before the bar is made, so a full table, which is reported to the user
    // here, leaves no bar to undo.
    if (!AddBarName(title, 0))
        return;
    // The item's own bar is laid out first, because the new bar is later placed next to the item.
    Bar->RecalcRects(0, 1);
    Bar->UpdatePos();
    Bar->RecalcRects(1, 1);

    CVarnelMenuObject* bar = new CVarnelMenuObject(Bar->Owner);
    bar->Alpha = Bar->Alpha;
    bar->DisplayVertically = 1;
    bar->Skin = GetCompanionSkin(ItemSkin(this), CompanionIndex);
    bar->SetTitle(title);
    bar->LinkedPopupItem = this;
    char sectionType[] = "";
    const int slot = bar->AddSection(sectionType, -1, 0);
    // A slot outside the table is treated as no section, and the bar is then made without its
    // starter entry.
    CVarnelMenuSection* section = slot >= 0 && slot < MAX_BAR_SECTIONS ? bar->Sections[slot] : NULL;
    if (section) {
        SafeCopy(section->Title, "Main Section");
        section->Properties.EqualWidths = 1;
        section->Properties.MinItems = -1;
        char itemType[] = "Shortcut";
        const int index = section->AddItem(itemType, -1, 0);
        if (index >= 0 && index < MAX_SECTION_ITEMS && section->Items[index])
            section->Items[index]->SetItemTitle("Add New Items Here!", 0);
    }
    bar->RecalcRects(1, 1);
    PlaceLayerNextToItem(-1, PopupDirection);
    Bar->Show(0);
    bar->Show(0);
    bar->Volatile = 1;
    bar->HiddenUntilHotkey = 1;
    FillPopupBarLists(this, NULL, 0, NULL, NULL);
    OpenMenuEditor(bar);
    MenuEditorSelectTab(1);
    bar->SetModified();
    Bar->SetModified();
}

void SendBarRenamed(HWND owner, const char* oldTitle, const char* newTitle)
{
    if (!owner || !oldTitle || !newTitle)
        return;
    // A handler may announce another rename while this one is being sent. Saving the outer pair
    // and putting it back lets items that have yet to hear the first message still recognise it.
    const char* outerOld = RenameOldTitle;
    const char* outerNew = RenameNewTitle;
    RenameOldTitle = oldTitle;
    RenameNewTitle = newTitle;
    SendMessageA(owner, Registered(MSG_BAR_RENAMED), (WPARAM)oldTitle, (LPARAM)newTitle);
    RenameOldTitle = outerOld;
    RenameNewTitle = outerNew;
}
