// A folder shortcut's popup: when it opens, and the popup bar that lists the folder in a Folder
// section, a level at a time.
#include <cstdlib>
#include <cstring>
#include <new>

#include "bar/menu_object.h"
#include "kinds/folder_section.h"
#include "kinds/kind_messages.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shortcut_item.h"
#include "skin/skin_cache.h"
#include "skin/skin_data.h"
#include "state/global_state.h"
#include "support/safe_string.h"

namespace {

// Decides when a folder item's popup opens and builds the bar that shows it. TrackPopupMenu opens
// or closes the popup: OpenFolderPopup builds a new shell menu for a configured folder, while
// OpenEntryPopup reuses the menu the entry came from and fills its submenu at the first opening,
// so deeper levels are read only when needed. Both take a bar from NewFolderPopupBar, insert one
// Folder section, configure it with SetUpPopupSection, show the bar and then lay it out.
const char* const EMPTY_ENTRY_TEXT = "(Empty)";
enum { EXPANDER_DELAY_MS = 2500, DEFAULT_MENU_DELAY_MS = 300 };

// The user's menu delay, read once it is known.
int MenuShowDelayCache = -1;

// A failed read is not cached, so the registry is asked again next time. Values below 1 give the
// default: "400" yields 400 ms, "0" yields 300.
int ReadMenuShowDelay()
{
    if (MenuShowDelayCache < 0) {
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return DEFAULT_MENU_DELAY_MS;
        char text[101];
        // One byte is held back because a registry string may come without its terminator; the
        // zero is then written right after the bytes that were read.
        DWORD size = sizeof(text) - 1;
        DWORD type = 0;
        const LONG read = RegQueryValueExA(key, "MenuShowDelay", NULL, &type, (BYTE*)text, &size);
        RegCloseKey(key);
        if (read != ERROR_SUCCESS)
            return DEFAULT_MENU_DELAY_MS;
        text[size < sizeof(text) ? size : sizeof(text) - 1] = 0;
        MenuShowDelayCache = atoi(text);
    }
    return MenuShowDelayCache < 1 ? DEFAULT_MENU_DELAY_MS : MenuShowDelayCache;
}

// The item's own skin wins over the bar's; NULL when neither is there.
SKINDATA* SkinOfItem(CVarnelMenuItem* item)
{
    if (item->SkinHolder && *item->SkinHolder)
        return *item->SkinHolder;
    return item->Bar ? item->Bar->Skin : NULL;
}

// A new bar's first placement measures it before it counts as placed, so its sections are not
// laid out then; they are now, before the posted show paints them.
void LayOutNewPopup(CVarnelMenuObject* child)
{
    if (child && child->PositionApplied)
        child->RecalcRects(0, 0);
}

}  // namespace

// Tests read the delay again after changing the key.
void ForgetMenuShowDelay() { MenuShowDelayCache = -1; }

// The expander has its own fixed delay, and -1 stands for nothing to open: not a folder, or the
// popup is already there. Ordinary bars use the base class's delay; only volatile or hidden
// volatile ones follow the user's menu delay.
int CVarnelMenuItem_Shortcut::GetPopupDelay()
{
    if (Expander)
        return EXPANDER_DELAY_MS;
    if (!IsFolder || ChildBar)
        return -1;
    if (!Bar || (!Bar->Volatile && !Bar->IsHiddenVolitle))
        return CVarnelMenuItem_Popup::GetPopupDelay();
    return ReadMenuShowDelay();
}

int CVarnelMenuItem_Shortcut::GetPopupRequiredKeys()
{
    if (Bar && Bar->Volatile)
        return 0;
    // A bar that is not always on top counts as layer 0, so IsLayerVolatile is asked only about
    // layers 1 to 9.
    const int layer = Bar && Bar->AlwaysOnTop ? Bar->AlwaysOnTopOrder : 0;
    if (layer >= 1 && layer <= 9 && IsLayerVolatile(layer))
        return 0;
    return 1;
}

// Both openers call this after InsertSection and pass on this item's popup settings, so the next
// level looks and behaves like this one.
void CVarnelMenuItem_Shortcut::SetUpPopupSection(CVarnelMenuSection_Folder* section)
{
    section->Properties.MinItems = 1;
    section->Properties.ShowTextByDef = PopupText ? 1 : 0;
    section->Properties.ShowIconsByDef = PopupIconSize > 0 ? 1 : 0;
    section->PopupText = PopupText;
    section->PopupIconSize = PopupIconSize;
    section->SetFolderIconSize(PopupIconSize);
    section->Properties.EqualWidths = 1;
    // Either flag hides the overlays in this popup. The entries already made are set one by one,
    // and because they get HideLinkOverlays itself, the popups they open later pass this test too.
    if (HideLinkOverlays || HideLinkOverlaysFromPopup) {
        section->HideLinkOverlays = 1;
        for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++) {
            if (CVarnelMenuItem_Shortcut* entry = dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[i]))
                entry->HideLinkOverlays = 1;
        }
    }
    section->Personalized = Personalized;
}

// Returns 0 when the item has no popup to offer. Otherwise it returns 1, even when opening failed,
// so the result does not tell whether a popup is now open.
int CVarnelMenuItem_Shortcut::TrackPopupMenu(int bFromHover)
{
    if (Expander) {
        if (Bar && Bar->Window)
            PostMessageA(Bar->Window, GetKindMessages().ExpandPersonalizedDelay, (WPARAM)Section, 0);
        return 1;
    }
    if (!IsFolder || !UsePopup || Disabled)
        return 0;
    if (ChildBar) {
        // The press that follows a hover opening is the same gesture: it keeps the popup.
        if (!HasActivationDelayElapsed())
            return 1;
        // A generated entry's volatile popup is brought forward by a further press; any other open
        // popup is closed by it.
        if (Generated && ChildBar->Volatile && ChildBar->Window)
            SetForegroundWindow(ChildBar->Window);
        else
            ClosePopupBar();
    } else if (!IsShellEntry()) {
        if (!OpenFolderPopup(bFromHover))
            return 1;
    } else {
        if (!OpenEntryPopup(bFromHover))
            return 1;
    }
    if (Bar && Bar->Window)
        PostMessageA(Bar->Window, GetKindMessages().StopPopupForcedDelay, 0, 0);
    return 1;
}

// Takes over the skin reference in every case: the new bar keeps it, or it is released here when
// the bar cannot be made. The callers therefore never release the skin, and a NULL skin is
// accepted.
CVarnelMenuObject* CVarnelMenuItem_Shortcut::NewFolderPopupBar(int bFromHover, SKINDATA* skin)
{
    CVarnelMenuObject* child = new (std::nothrow) CVarnelMenuObject(Bar ? Bar->Owner : NULL);
    if (!child) {
        if (skin)
            ReleaseSkin(skin);
        return NULL;
    }
    ChildBar = child;
    child->Alpha = Bar ? Bar->Alpha : -1;
    child->OpenerItem = this;
    // A press right after a hover opening must not close what the hover opened.
    if (bFromHover)
        SetRecentlyActivatedWindow(child->Window);
    child->ClickIgnoreUntil = 0;
    // The popup is built anew from the folder, so it has no path of its own and is marked not to
    // be saved.
    child->BarPath[0] = 0;
    child->IsInternalBar = 1;
    child->NoSave = 1;
    child->Skin = skin;
    child->bRestrictMaximumSize = 1;
    child->DisplayVertically = 1;
    return child;
}

int CVarnelMenuItem_Shortcut::OpenFolderPopup(int bFromHover)
{
    CShellFolderMenu* menu = new (std::nothrow) CShellFolderMenu(1);
    if (!menu)
        return 0;
    // A menu still held from before is released before its pointer is overwritten.
    if (ShellMenu)
        ShellMenu->Release();
    ShellMenu = menu;
    menu->Clear();
    menu->SetFolder(Target);
    // The limit is set before Build, and the handle is fetched after it, once the entries have
    // been made.
    menu->SetEntryLimit(FOLDER_ENTRIES_SHOWN);
    menu->Build();
    MenuHandle = menu->GetMenu();

    CVarnelMenuObject* child = NewFolderPopupBar(bFromHover, GetCompanionSkin(SkinOfItem(this), CompanionIndex));
    if (!child) {
        // Without a bar there is no section to hold the menu, so the item gives up its reference
        // and clears both fields rather than keep pointers to a released menu.
        ShellMenu->Release();
        ShellMenu = NULL;
        MenuHandle = NULL;
        return 0;
    }

    CVarnelMenuSection_Folder* section = new (std::nothrow) CVarnelMenuSection_Folder(
        child, Section ? Section->Index : -1, ShellMenu, MenuHandle, Personalized, ProgramsRoot);
    if (section) {
        child->InsertSection(0, section);
        SetUpPopupSection(section);
        SafeCopy(section->Title, Title ? Title : "");
    }
    child->SetTitle(Title ? Title : "");
    ShowPopupBar(0);
    // ShowPopupBar can change ChildBar, so the bar is touched again only if it is still this
    // item's popup. The comparison does not read through the pointer.
    if (ChildBar == child)
        LayOutNewPopup(child);
    // The section holds the menu now.
    if (ShellMenu)
        ShellMenu->Release();
    ShellMenu = NULL;
    MenuHandle = NULL;
    return 1;
}

// ShellMenu stays with the item here, unlike in OpenFolderPopup, because the entry still needs it
// for its next opening.
int CVarnelMenuItem_Shortcut::OpenEntryPopup(int bFromHover)
{
    if (Bar && Bar->Window)
        SetForegroundWindow(Bar->Window);
    HMENU submenu = MenuHandle ? GetSubMenu(MenuHandle, EntryIndex) : NULL;
    // Filled makes this happen once per entry; a second opening shows the submenu as it was
    // filled. An empty folder gets one grayed line, so the popup has something to show.
    if (submenu && EntryData && !EntryData->Filled) {
        ShellMenu->FillFromFolders(submenu, EntryData->OwnFolder, EntryData->Absolute, EntryData->SecondOwnFolder,
                                   EntryData->SecondAbsolute);
        if (GetMenuItemCount(submenu) == 0)
            AppendMenuA(submenu, MF_STRING | MF_GRAYED, 0, EMPTY_ENTRY_TEXT);
        EntryData->Filled = 1;
    }
    CVarnelMenuSection_Folder* parent = dynamic_cast<CVarnelMenuSection_Folder*>(Section);
    // The parent section's alternate skin comes first; the companion of the item's skin is used
    // when none is set or it does not load.
    SKINDATA* skin = NULL;
    if (parent && parent->AlternateSkin[0])
        skin = LoadSkin(parent->AlternateSkin, 0);
    if (!skin)
        skin = GetCompanionSkin(SkinOfItem(this), CompanionIndex);
    CVarnelMenuObject* child = NewFolderPopupBar(bFromHover, skin);
    if (!child)
        return 0;
    const int parentVolatile = parent ? parent->PopupVolitle : 0;
    Volitle = parentVolatile;

    CVarnelMenuSection_Folder* section = new (std::nothrow) CVarnelMenuSection_Folder(
        child, Section ? Section->Index : -1, ShellMenu, submenu, Personalized, ProgramsRoot);
    if (section) {
        child->InsertSection(0, section);
        SetUpPopupSection(section);
        // The new section carries the flag on, so entries in it read the same value from their
        // parent section and every deeper level opens alike.
        section->PopupVolitle = parentVolatile;
        SafeCopy(section->Title, Title ? Title : "");
    }
    child->SetTitle(Title ? Title : "");
    ShowPopupBar(parentVolatile);
    if (ChildBar == child)
        LayOutNewPopup(child);
    return 1;
}
