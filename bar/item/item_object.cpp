// The item's constructors, destructor and the base answers of its editor interface and of the
// simple virtual operations.
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "support/safe_string.h"
#include "support/window_helpers.h"

// Builds a menu item from one common set of defaults, ties it to its bar and section, and releases
// what it holds at the end. SetDefaults has to run first in a constructor, because later steps
// compare or free the pointers and handles it clears. UpdateParents then links the item and takes
// over the section's icon size and show flags, before a title is set or the keys are read. The
// tooltip tool, and often the popup menu, are made only later on demand. The remaining methods are
// base answers for item kinds to override, and some go through another virtual method, so
// overriding that one changes both.
void CVarnelMenuItem::SetDefaults()
{
    TextOnlyAlign = -1;
    PlainTitle = 0;
    KeyLetter = 0;
    Dragging = 0;
    SetRectEmpty(&DragRect);
    PathRelativeToSkin = 0;
    TitleSplit = 0;
    ParentIndex = -1;
    RespondToWindowsKey = 0;
    vkHotkey = vkHotkeyModifiers = 0;
    HotkeyId = 0;
    TooltipWanted = 0;
    ToolTipOfTool = ToolBarWindow = NULL;
    ImageList = NULL;
    ImageIndex = 0;
    IsSectionAnchor = 0;
    IsArrow = 0;
    IconSize = 16;
    Disabled = 0;
    Separator = 0;
    ZeroSize = 0;
    Valid = 0;
    Bare = 0;
    PopupMenu = NULL;
    SetRectEmpty(&ItemRect);
    Title = NULL;
    DisplayTitle = NULL;
    Action = 0;
    ActionClass = 0;
    iLayerToActOn = -1;
    bAttachLayer = 0;
    UseActiveIcon = UseActiveText = 0;
    TextAlign = 0;
    IconAndText = 0;
    TextWidth = TextHeight = 0;
    MeasuredFont = NULL;
    Icon = NULL;
    IconIndex = 0;
    hIcon = NULL;
    Icon2 = NULL;
    IconIndex2 = 0;
    hIcon2 = NULL;
    OwnsIcons = 1;
    IconByCallback = 0;
    CallbackAsked = 0;
    KeyColor = 0x808080;
    memset(&BitmapHeader, 0, sizeof(BitmapHeader));
    UseTransparency = 1;
    ShowSkinBehindBitmap = 0;
    NormalBmp = NormalMask = NULL;
    NormalAlpha = NULL;
    SelectedBmp = SelectedMask = NULL;
    SelectedAlpha = NULL;
    MouseoverBmp = MouseoverMask = NULL;
    MouseoverAlpha = NULL;
    BitmapAlign = 1;
    NormalBitmap = MouseoverBitmap = SelectedBitmap = NULL;
    ShowIcon = ShowText = 1;
    DisplayAsBitmap = 0;
    Bar = NULL;
    Section = NULL;
    nCustomStates = 0;
    memset(CustomStateNames, 0, sizeof(CustomStateNames));
    memset(CustomStatePaths, 0, sizeof(CustomStatePaths));
    memset(CustomStateBitmaps, 0, sizeof(CustomStateBitmaps));
    memset(CustomStateMasks, 0, sizeof(CustomStateMasks));
    CurrentCustomState[0] = '\0';
    State = ITEM_STATE_NORMAL;
    Index = 0;
    memset(PageWindows, 0, sizeof(PageWindows));
    SkinHolder = NULL;
    IniSectionName[0] = '\0';
    AnimatedState = ITEM_STATE_NORMAL;
    AnimationFrame = 0;
    SetRectEmpty(&StartRect);
    SetRectEmpty(&EndRect);
    SetRectEmpty(&TransitionRect);
    Animated = 0;
}

// A null bar or section leaves the item with its defaults, no parents and Valid 0, so check
// IsValid after construction.
CVarnelMenuItem::CVarnelMenuItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, const char* title)
{
    SetDefaults();
    if (!bar || !section)
        return;
    // Virtual calls made during construction run this class's versions, even when a derived kind
    // is being built.
    UpdateParents(bar, section);
    SetState(ITEM_STATE_NORMAL, 0);
    PopupMenu = DeferEntryMenus ? NULL : CreatePopupMenu();
    SetItemTitle(title, 0);
    Valid = 1;
}

CVarnelMenuItem::CVarnelMenuItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index, HMENU parentMenu,
                                 int parentIndex)
{
    SetDefaults();
    ParentIndex = parentIndex;
    Bar = bar;
    Section = section;
    if (!bar || !section)
        return;
    // Cleared again so that UpdateParents sees a changed section. If Section already matched, the
    // item would keep the default icon size and show flags instead of the section's.
    Bar = NULL;
    Section = NULL;
    UpdateParents(bar, section);
    Index = index;
    State = ITEM_STATE_NORMAL;
    // Keys are read only while the bar is loading its sections and has a reader. Such an item
    // starts without a popup menu, and EntryMenu makes one when it is needed.
    const int reading = bar->LoadingSections && bar->IniReader;
    PopupMenu = (reading || DeferEntryMenus) ? NULL : CreatePopupMenu();
    if (reading) {
        ReadKeys(parentMenu);
    } else {
        SetItemTitle("", 0);
        RefreshIcon();
    }
}

// Resets each default that is not zero, so a new non-zero default in SetDefaults needs a matching
// line here. Bare makes the destructor return at once, so whatever is stored in such a record
// stays the caller's to release.
CVarnelMenuItem::CVarnelMenuItem(void*)
{
    SetDefaults();
    TextOnlyAlign = 0;
    ParentIndex = 0;
    IconSize = 0;
    OwnsIcons = 0;
    KeyColor = 0;
    UseTransparency = 0;
    BitmapAlign = 0;
    ShowIcon = ShowText = 0;
    iLayerToActOn = 0;
    State = 0;
    AnimatedState = 0;
    Bare = 1;
}

int CVarnelMenuItem::DeferEntryMenus = 0;

// Returns NULL for a bare record, and also when the menu cannot be created; in that case the next
// call tries again.
HMENU CVarnelMenuItem::EntryMenu()
{
    if (!PopupMenu && !Bare)
        PopupMenu = CreatePopupMenu();
    return PopupMenu;
}

void CVarnelMenuItem::AddTool()
{
    // A tool still in another bar's tooltip (the item moved) leaves it first.
    if (ToolTipOfTool && (!Bar || ToolTipOfTool != Bar->ToolTipWindow || ToolBarWindow != Bar->Window))
        RemoveTool();
    if (ToolTipOfTool || !Bar || !Bar->ToolTipWindow || !Bar->Window)
        return;
    TOOLINFOA tool;
    memset(&tool, 0, sizeof(tool));
    // The V2 size leaves out the last field of the structure, which older common controls do not
    // accept.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = Bar->Window;
    // The item's address serves as a plain id, since TTF_IDISHWND is not set. Together with the
    // bar window it identifies the tool, so removal must pass the same pair.
    tool.uId = (UINT_PTR)this;
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    // The windows are recorded only on success, so a failed add is tried again on the next call.
    if (SendMessageA(Bar->ToolTipWindow, TTM_ADDTOOLA, 0, (LPARAM)&tool)) {
        ToolTipOfTool = Bar->ToolTipWindow;
        ToolBarWindow = Bar->Window;
    }
}

void CVarnelMenuItem::RemoveTool()
{
    if (!ToolTipOfTool)
        return;
    // The tooltip goes with its bar window; a destroyed one holds nothing any more.
    if (IsWindow(ToolTipOfTool)) {
        TOOLINFOA tool;
        memset(&tool, 0, sizeof(tool));
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        // Uses the window recorded when the tool was added, because Bar may already point to
        // another bar.
        tool.hwnd = ToolBarWindow;
        tool.uId = (UINT_PTR)this;
        SendMessageA(ToolTipOfTool, TTM_DELTOOLA, 0, (LPARAM)&tool);
    }
    ToolTipOfTool = ToolBarWindow = NULL;
}

CVarnelMenuItem::~CVarnelMenuItem()
{
    if (Bare)
        return;
    EditorElementDeleted(this);
    UpdateHotkey(1);
    if (Bar) {
        // The bar must not keep pointers to an item that is going away.
        if (Bar->KeyboardItem == this)
            Bar->KeyboardItem = NULL;
        if (Bar->HoverDelayItem == this)
            Bar->HoverDelayItem = NULL;
    }
    RemoveTool();
    // In a destructor this runs the base version, so a derived kind has to undo its own context
    // menu in its own destructor.
    UnInitContextMenu();
    for (HWND page : PageWindows) {
        // SendMessage returns only after the page has handled the command, so the page runs while
        // the titles and paths below are still allocated.
        if (page && IsWindow(page))
            SendMessageA(page, WM_COMMAND, IDOK, (LPARAM)-1);
    }
    FreeBitmaps();
    RemoveCustomState(NULL);
    FreeIcons();
    // FreeIcons leaves lent icons alone, so their handles are dropped here without being
    // destroyed.
    hIcon = hIcon2 = NULL;
    // Both titles may be the same block, which must be freed only once.
    if (DisplayTitle != Title)
        free(DisplayTitle);
    free(Title);
    DisplayTitle = Title = NULL;
    if (PopupMenu)
        DestroyMenu(PopupMenu);
    PopupMenu = NULL;
    // By now the titles, icons and popup menu are gone and their fields are NULL, so the bar can
    // use the item's address but not its contents.
    if (Bar)
        Bar->ItemBeingDestroyed(this);
    StopStateAnimation();
    free(Icon);
    free(Icon2);
    free(NormalBitmap);
    free(MouseoverBitmap);
    free(SelectedBitmap);
}

int CVarnelMenuItem::UpdateParents(CVarnelMenuObject* bar, CVarnelMenuSection* section)
{
    // Compared before Section is overwritten below.
    const int sectionChanged = section != Section;
    // The old bar's animator must not keep playing an item that now belongs elsewhere.
    if (bar != Bar)
        StopStateAnimation();
    Bar = bar;
    Section = section;
    // Null parents are still stored, which detaches the item, but nothing is refreshed.
    if (!bar || !section)
        return 0;
    section->BuildString(IniSectionName, sizeof(IniSectionName), NULL);
    SkinHolder = bar->SkinHolder;
    if (sectionChanged) {
        // An item shown as a bitmap keeps its own show flags when it changes section.
        if (!DisplayAsBitmap) {
            ShowIcon = section->Properties.ShowIconsByDef;
            ShowText = section->Properties.ShowTextByDef;
        }
        // Icons are loaded for one size, so they are reloaded only when it differs: an item at 16
        // entering a section with 32 reloads, one entering a section with 16 does not.
        if (IconSize != section->Properties.DefaultIconSize) {
            IconSize = section->Properties.DefaultIconSize;
            RefreshIcon();
        }
    }
    RefreshVisiblePropPage(0);
    UpdateTextSize(1);
    return 1;
}

void CVarnelMenuItem::Common_Properties() { CallProperties(); }

void CVarnelMenuItem::Common_RemoveSelf(int)
{
    // Posted rather than sent, so the item still exists when this returns and a caller inside one
    // of its methods can finish. The message carries the bare pointer, so the item must live until
    // it is handled.
    if (Bar && Bar->Owner)
        PostMessageA(Bar->Owner, RegisterWindowMessageA(BARSTR_REMOVEITEMDELAY), (WPARAM)this, 1);
}

CVarnelMenuProperties* CVarnelMenuItem::Common_Duplicate()
{
    CVarnelMenuItem* copy = Duplicate();
    if (!copy)
        return NULL;
    // A copy that no section takes is deleted here, so the caller gets either an inserted item or
    // NULL.
    if (!Section || !Section->InsertItem(this, copy)) {
        delete copy;
        return NULL;
    }
    if (Bar) {
        Bar->RecalcRects(0, 1);
        Bar->RecalcRects(1, 1);
    }
    return copy;
}

void CVarnelMenuItem::Common_Hilight()
{
    if (!Bar || !Bar->Window)
        return;
    RECT rect;
    GetRealItemRect(&rect);
    // Treats the rectangle as two points and moves both from bar to screen coordinates. With the
    // bar's client area at 100,50, the rectangle 10,0,60,20 becomes 110,50,160,70.
    MapWindowPoints(Bar->Window, NULL, (POINT*)&rect, 2);
    FlashScreenRect(&rect);
}

int CVarnelMenuItem::Common_Type() { return 0; }

void CVarnelMenuItem::Common_GetName(char* out, size_t outSize)
{
    if (!out || !outSize)
        return;
    // An untitled item falls back on its kind's name, so in a hidden section the base class gives
    // "Default Item (Hidden)".
    if (DisplayTitle && DisplayTitle[0])
        SafeCopy(out, outSize, DisplayTitle);
    else
        GetCustomItemName(out, outSize);
    if (Section && Section->Properties.IsHidden)
        SafeAppend(out, outSize, " (Hidden)");
}

int CVarnelMenuItem::Common_IsItem() { return 1; }
int CVarnelMenuItem::Common_IsSection() { return 0; }
CVarnelMenuObject* CVarnelMenuItem::Common_GetBar() { return Bar; }
CVarnelMenuSection* CVarnelMenuItem::Common_GetSection() { return Section; }

int CVarnelMenuItem::Common_GetStartOfGroup()
{
    // Only the section's first item passes on the section's answer; one at index 1 or later gives
    // 0.
    if (!Section || Section->GetIndex(this) != 0)
        return 0;
    return Section->Common_GetStartOfGroup();
}

void CVarnelMenuItem::DragDrop_Dropped(unsigned long) {}
void* CVarnelMenuItem::GetDragDropDataObject(unsigned long*) { return NULL; }
int CVarnelMenuItem::DoCustomContextMenuCommand(int) { return 0; }
HMENU CVarnelMenuItem::InitCustomContextMenu(HMENU, HMENU) { return NULL; }
void CVarnelMenuItem::UnInitCustomContextMenu(HMENU, HMENU) {}
int CVarnelMenuItem::InitSimpleContextMenu(HMENU) { return 0; }
void CVarnelMenuItem::DragHover() {}
CVarnelMenuObject* CVarnelMenuItem::GetChildObject() { return NULL; }
int CVarnelMenuItem::IsPopup() { return GetPopupMenu() != NULL; }
int CVarnelMenuItem::GetPopupDelay() { return -1; }
int CVarnelMenuItem::GetPopupRequiredKeys() { return 0; }
void CVarnelMenuItem::UpdateHiddenPopup() {}

int CVarnelMenuItem::GetCustomItemName(char* out, size_t outSize)
{
    if (out)
        SafeCopy(out, outSize, "Default Item");
    return 1;
}

void CVarnelMenuItem::PrePopup(CVarnelMenuObject*) {}

HICON CVarnelMenuItem::GetCustomIcon()
{
    // Without LR_SHARED each call loads a new icon, which the caller has to destroy.
    return (HICON)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(Separator ? 211 : 254), IMAGE_ICON, 16, 16, 0);
}

void CVarnelMenuItem::OnDblClick() { OnClick(); }
void CVarnelMenuItem::OnRClick(int*) {}
void CVarnelMenuItem::GettingKeyboardFocus() {}
int CVarnelMenuItem::TrackPopupMenuDoubleClick() { return 0; }
void CVarnelMenuItem::InitMenu(HMENU) {}
void CVarnelMenuItem::UnInitMenu(HMENU) {}

HMENU CVarnelMenuItem::GetPopupMenu()
{
    // Reads PopupMenu directly, as EntryMenu would create a menu just for asking. The count is -1
    // on error, so the test above zero also rejects a bad handle.
    if (Action == 1 && PopupMenu && GetMenuItemCount(PopupMenu) > 0)
        return PopupMenu;
    return NULL;
}

HICON CVarnelMenuItem::IconCallback(int) { return NULL; }
int CVarnelMenuItem::PreventEditExtraStates() { return 0; }
