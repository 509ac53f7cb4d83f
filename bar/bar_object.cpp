// The bar's construction and destruction, reference counting and bookkeeping.
#include "bar/bar_messages.h"
#include "bar/menu_object.h"
#include "support/monitors.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#include "bar/bar_layers.h"
#include "bar/bar_list.h"
#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "bar/sent_message_check.h"
#include "skin/item_animator.h"
#include "skin/skin_cache.h"
#include "state/global_state.h"
#include "support/safe_string.h"

// Builds a bar in stages and takes it apart in an order that respects what its parts need from
// each other. The constructor gives the members neutral values, takes the default skin, then makes
// the window and its tooltip; it returns at the first stage that cannot go on, so a bar whose
// Window is NULL is a state the methods have to expect. References are counted from one, and the
// Release that drops the last one runs the destructor, which saves first and dismantles
// afterwards. The static fields are shared by all bars.
const char* const BAR_WINDOW_CLASS = LV_TOOLBAR_CLASS;
const char* const BAR_WINDOW_CLASS_DESKTOP = LV_TOOLBAR_DESKTOP_CLASS;
const char* const BAR_OBJECT_PROPERTY = LV_MENU_OBJECT_PROP;

int CVarnelMenuObject::NextBarIsDesktopBar = 0;
CVarnelMenuObject* CVarnelMenuObject::LastHoveredBar = NULL;

// Overwrites the members without freeing what they held, so it fits a newly built object only: on
// a live bar the Comments buffer, the bitmaps and the window handle would be lost.
void CVarnelMenuObject::SetDefaults()
{
    SpacerSuppressed = 0;
    ResizableWidth = ResizableHeight = 0;
    PositionApplied = 0;
    LastLButtonDownTime = 0;
    LastClickWasDouble = 0;
    FreeResizing = 0;
    ChangingMonitor = 0;
    Monitor = NULL;
    IsTopmost = 0;
    MonitorOrigin.x = MonitorOrigin.y = 0;
    MonitorSize.cx = GetSystemMetrics(SM_CXSCREEN);
    MonitorSize.cy = GetSystemMetrics(SM_CYSCREEN);
    LastMonitor[0] = '\0';
    SizeChanging = 0;
    BlockLustrel = 0;
    SetAsHidden = 0;
    HoverDelayItem = NULL;
    UseVXSkin = 0;
    CompanionIsVXSkin = 0;
    WindowRegion = WindowRegionCopy = NULL;
    WidthResizableWhenVertical2 = 1;
    ShownByPopupItem = 0;
    bWasHiddenOnLastCloseByPopup = 0;
    LinkedPopupItem = NULL;
    ContextSubmenu = NULL;
    LinkDragActive = 0;
    IsInternalBar = 0;
    ClickIgnoreUntil = (DWORD)-1;
    MovedSinceShow = 0;
    CursorAtShow.x = CursorAtShow.y = 0;
    bIgnoreSkinAutohideSettings = 0;
    ResizingMovingUp = ResizingMovingLeft = 0;
    IniReader = NULL;
    ThemeSaveMark = 0;
    Destroying = 0;
    PendingSkinPath[0] = '\0';
    ForeignSkin = 0;
    LoadingSections = 0;
    IsATabStop = 1;
    LastTabOrder = -1;
    AHSize.cx = AHSize.cy = 0;
    AHAnimating = 0;
    AHEdge = -1;
    AHDirection = AHDistance = AHOffset = AHStep = 0;
    AHShowTime = 0;
    AHHidden = 0;
    SetRectEmpty(&AHKeepRect);
    SetRectEmpty(&AHEdgeStrip);
    AHMouseEntered = 0;
    UseAutohide = 0;
    ForcedAutoHideEdge = -1;
    GripModified = 0;
    MouseMoveState = 0;
    NoSave = 0;
    bRestrictMaximumSize = 0;
    HiddenByLayer = 0;
    ModifiedSilent = 0;
    DropTarget = NULL;
    Animator = NULL;
    RegionRefresh = 0;
    ShowTitle = 0;
    Modified = 0;
    GeometryLocked = 0;
    MovingItself = 0;
    LayoutLocked = 0;
    SectionIndexHint = 0;
    SetRectEmpty(&UndockedRect);
    DockToEdge = -1;
    AppBarRegistered = 0;
    memset(&AppBarData, 0, sizeof(AppBarData));
    AppBarData.cbSize = 36;
    UserMoved = 0;
    bUseScreenSizes = 1;
    // In each of these points x belongs to the width and y to the height, as AdjustForMinimumSize
    // reads them.
    POINT* const rules[] = {&ptMINPixels, &ptMINModifiers, &ptMINSubtract, &ptMAXPixels, &ptMAXModifiers, &ptMAXSubtract};
    for (POINT* rule : rules)
        rule->x = rule->y = 0;
    // Copies MonitorSize, so it has to come after the two GetSystemMetrics lines. UpdateResolution
    // later measures a change of resolution against this value.
    LastScreenSize = MonitorSize;
    LastPos.x = LastPos.y = 0;
    LastSize.cx = LastSize.cy = 0;
    WindowPos.x = WindowPos.y = 0;
    bScaleCX = bScaleCY = bScaleX = bScaleY = bAlignX = bAlignY = 0;
    ResizeHandle = 0;
    Moving = 0;
    // Starts set so that the first full redraw computes the window shape; with a skin that is
    // transparent only in its margins, UpdateToDrawBitmap skips the shape while this is 0.
    LayoutDirty = 1;
    SizeDirty = 0;
    Owner = NULL;
    Instance = NULL;
    Title[0] = '\0';
    ShownTitle[0] = '\0';
    BarFolder[0] = '\0';
    BarPath[0] = '\0';
    bUseActiveWindowsTitle = 0;
    OpenerItem = NULL;
    Volatile = 0;
    IsHiddenVolitle = 0;
    HiddenUntilHotkey = 0;
    Window = NULL;
    AlwaysOnTop = 1;
    AlwaysOnTopOrder = 0;
    ShowOnTaskbar = 1;
    ColorKeyActive = AppliedAlpha = 0;
    Alpha = -1;
    KeyboardItem = NULL;
    Skin = NULL;
    SkinHolder = &Skin;
    StatsMonitor = NULL;
    DisplayVertically = 0;
    MemoryBitmap = NULL;
    MemoryBitmapInUse = 0;
    MemoryBitmapSize.cx = MemoryBitmapSize.cy = 0;
    memset(Sections, 0, sizeof(Sections));
    memset(PageWindows, 0, sizeof(PageWindows));
    RespondToWindowsKey = 0;
    vkHotkey = vkHotkeyModifiers = 0;
    HotkeyId = 0;
    bHideBarUntilHotkey = bReshowUnderMouse = 0;
    ToolTipWindow = NULL;
    LastTimerId = 0;
    TrackingHeld = 0;
    TrackedItem = PopupOpenItem = HoveredItem = NULL;
    HoverTracking = 0;
    // One zero byte on the heap is an empty string that the destructor can pass to free, so
    // whatever replaces it must come from the malloc family too.
    Comments = (char*)calloc(1, 1);
    RefCount = 1;
    Deleting = 0;
    IsTopmostCopy = 0;
    ArrowRepeat[0] = ArrowRepeat[1] = 0;
    CachedBackground = NULL;
    CachedBackgroundSize.cx = CachedBackgroundSize.cy = 0;
}

CVarnelMenuObject::CVarnelMenuObject(HWND owner)
{
    SetDefaults();
    // A file of that name never exists: the bar starts with the shared record of defaults.
    SetSkin(LoadSkin("INVALID_SKIN", 0));
    // Without an owner the bar stays windowless but complete as an object: it has its defaults and
    // a skin, and the destructor tests each handle before using it.
    if (!owner)
        return;
    Owner = owner;
    Instance = (HINSTANCE)GetWindowLongPtrA(owner, GWLP_HINSTANCE);
    StatsMonitor = (CStatsMonitor*)GetPropA(owner, LV_STATSMONITOR_PROP);
    // Sent before the window is created, so a receiver gets a bar whose Window is still NULL.
    SendMessageA(owner, RegisterWindowMessageA(BARSTR_MENUOBJECTCREATED), (WPARAM)this, 0);
    if (!Instance)
        return;

    WatchSendsToBars();
    const char* windowClass = NextBarIsDesktopBar ? BAR_WINDOW_CLASS_DESKTOP : BAR_WINDOW_CLASS;
    // The flag counts for one window. It is cleared before CreateWindowExA because that call
    // already runs the window procedure, and a bar created from there must not inherit the desktop
    // class.
    NextBarIsDesktopBar = 0;
    Window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, windowClass, "Velmora", 0x82000800, 0, 0, 100, 100, NULL,
                             NULL, Instance, this);
    if (!Window)
        return;
    OnWindowCreated();
    SetPropA(Window, LV_ADDSHADOW_PROP, (HANDLE)1);
    SetWindowLongPtrA(Window, GWLP_USERDATA, 0x49474541);
    CreateAnimator();
    UpdateHiddenLayers();

    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = 0xFF;
    // A failure here costs the bar its tooltips and nothing else: Window is already in place and
    // ToolTipWindow stays NULL.
    if (!InitCommonControlsEx(&controls))
        return;
    ToolTipWindow = CreateWindowExA(WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, NULL, 0x80000001, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, Window, NULL, Instance, NULL);
    if (ToolTipWindow) {
        // Setting a maximum width also lets a tooltip break into several lines, here at 800
        // pixels.
        SendMessageA(ToolTipWindow, TTM_SETMAXTIPWIDTH, 0, 800);
        SetPropA(Window, LV_TOOLTIPS_PROP, ToolTipWindow);
        SetWindowPos(ToolTipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// The order matters: shared pointers to this bar are cleared first, then the bar is saved while
// its window, sections and skin are still there, then the window goes, then the sections, and the
// skin after them.
CVarnelMenuObject::~CVarnelMenuObject()
{
    if (LastHoveredBar == this)
        LastHoveredBar = NULL;
    if (LinkSourceBar == this)
        LinkSourceBar = NULL;
    UpdateHotkey(1);
    UnInitContextMenu();
    Destroying = 1;
    // Nothing may tick while the bar saves and closes: its items and skin go below.
    if (Animator)
        Animator->StopAll();
    // Sent and not posted, so each page window has dealt with the command before the bar is saved
    // below.
    for (HWND page : PageWindows) {
        if (page && IsWindow(page))
            SendMessageA(page, WM_COMMAND, 1, (LPARAM)-1);
    }
    // The message that follows may set Modified. An internal bar gets its earlier value back, so
    // the closing check alone cannot cause it to be saved.
    const int wasModified = Modified;
    ProcessUserMessage(RegisterWindowMessageA(BARSTR_THEMECLOSINGCHECKMODIFIED), 0, 0);
    if (IsInternalBar)
        Modified = wasModified;
    const int closingWithoutSave = IsClosingWithoutSave();
    if (!closingWithoutSave) {
        if (Modified)
            Save(BarPath);
        else {
            // An unmodified bar does not have its file written by Save; its position is stored,
            // and a screenshot is made only if none exists yet.
            SavePosition();
            SaveScreenshot(1);
        }
    }
    // Whatever placed the bar while it closed, its strip must not outlive it.
    if (AppBarRegistered && Window) {
        AppBarRegister(Window, 0);
        AppBarRegistered = 0;
    }
    if (Window)
        RemoveBarObjectOfWindow(Window);
    ProcessUserMessage(RegisterWindowMessageA(BARSTR_BARCLOSINGFREECHILDREN), 0, 0);
    OnWindowClosing();
    if (Window) {
        // Window properties have to be removed while the window still exists, hence before
        // DestroyWindow.
        RemovePropA(Window, LV_ADDSHADOW_PROP);
        RemovePropA(Window, LV_TOOLTIPS_PROP);
    }
    // The tooltip is owned by the bar's window and would be destroyed along with it, so it goes
    // first and its handle is cleared.
    if (ToolTipWindow && IsWindow(ToolTipWindow))
        DestroyWindow(ToolTipWindow);
    ToolTipWindow = NULL;
    if (Window && IsWindow(Window))
        DestroyWindow(Window);
    Window = NULL;
    // One item at most is told: the opener if there is one, otherwise the linked popup item.
    CVarnelMenuItem* told = OpenerItem ? OpenerItem : LinkedPopupItem;
    if (told)
        told->ProcessUserMessage(RegisterWindowMessageA(BARSTR_MENUOBJECTCLOSING), (WPARAM)this, 0);
    DeleteAnimator();
    RemoveSection(-1, 1);
    if (Owner) {
        // Window and sections are gone by now. A receiver can use the pointer to recognise the bar
        // and drop its own references, but not as a working bar.
        SendMessageA(Owner, RegisterWindowMessageA(BARSTR_MENUOBJECTCLOSING), (WPARAM)this, 0);
        SendMessageA(Owner, RegisterWindowMessageA(BARSTR_MENUOBJECTCLOSED), (WPARAM)this, 0);
    }
    UpdateHotkey(1);
    if (CachedBackground)
        DeleteObject(CachedBackground);
    if (MemoryBitmap)
        DeleteObject(MemoryBitmap);
    CachedBackground = MemoryBitmap = NULL;
    SetSkin(NULL);
    HideVolatileLayers(0);
    // The window region belonged to the window, which freed it with itself; the copy is ours.
    if (WindowRegionCopy)
        DeleteObject(WindowRegionCopy);
    WindowRegion = WindowRegionCopy = NULL;
    free(Comments);
    Comments = NULL;
    OnAutohideBarsChanged();
    // Posted, so the owner handles it after this destructor has returned.
    if (!closingWithoutSave && Owner)
        PostMessageA(Owner, WM_TRIMWORKINGSET, 0, 0);
}

int CVarnelMenuObject::AddRef() { return ++RefCount; }

// Deletes the bar when the count falls below one, so a caller must not touch the bar after giving
// up its reference. Deleting guards against a second delete: if code called from the destructor
// takes and drops a reference, the count goes 0, 1, 0 again and the flag stops it there.
void CVarnelMenuObject::Release()
{
    RefCount--;
    if (RefCount < 1 && !Deleting) {
        Deleting = 1;
        delete this;
    }
}

// Posts the close request, so a caller running inside one of the bar's own methods can return
// before the window handles it. A bar without a window ignores the call.
void CVarnelMenuObject::Destroy()
{
    if (Window)
        PostMessageA(Window, WM_CLOSE, 0, 0);
}

// Must be called before the bar is constructed. The flag stays set until a constructor gets as far
// as creating a window.
void CVarnelMenuObject::SetNextBarIsDesktopBar(int flag) { NextBarIsDesktopBar = flag; }

// Makes the destructor write the whole bar with Save. It does not look at ModifiedSilent, which
// the next method sets.
void CVarnelMenuObject::SetModified() { Modified = 1; }
void CVarnelMenuObject::SetModifiedSilent() { ModifiedSilent = 1; }
// Counts up before returning, so the first ID is 1; 0 is what SetTimer returns on failure.
int CVarnelMenuObject::ReserveTimerID() { return ++LastTimerId; }

// Clears the bar's pointers to an item that is going away, so that later mouse or keyboard
// handling does not follow them. One item can be tracked, hovered and focused at once, so each
// pointer is tested on its own.
void CVarnelMenuObject::ItemBeingDestroyed(CVarnelMenuItem* item)
{
    if (TrackedItem == item)
        TrackedItem = NULL;
    if (HoveredItem == item)
        HoveredItem = NULL;
    // Items that a refill deletes may be the ones these point at.
    if (PopupOpenItem == item)
        PopupOpenItem = NULL;
    if (KeyboardItem == item)
        KeyboardItem = NULL;
    if (HoverDelayItem == item)
        HoverDelayItem = NULL;
}

int CVarnelMenuObject::SaveTheme() { return 0; }
