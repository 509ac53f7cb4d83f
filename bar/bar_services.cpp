// Showing and hiding the bar, the hidden always-on-top layers, transparency, the painter's
// off-screen bitmap, the hot key, reloading the skin, duplicating the bar and the cursor.
#include "bar/menu_object.h"

#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "skin/skin_cache.h"
#include "skin/skin_data.h"
#include "state/global_state.h"
#include "support/safe_string.h"

#include <cstring>

namespace {

// Controls how a bar appears: shown or hidden, how transparent, and with which skin and cursor.
// Show and Hide change visibility through a registered message to the bar's window, and the
// setting, layer and hot key code goes through them. Separate flags record why a bar is hidden,
// and Show checks them before it sends anything. UpdateAlpha turns the alpha value and the skin's
// shape into layered-window attributes, and ReloadSkin discards what was cached from the old skin
// and lays the bar out again.
typedef BOOL(WINAPI* SetLayeredWindowAttributesProc)(HWND, COLORREF, BYTE, DWORD);
SetLayeredWindowAttributesProc SetLayeredAttributes;

// Shared by all bars and compared by pointer in SmartSetCursor, which works for the IDC_ values
// because they are fixed resource numbers cast to pointers.
const char* CurrentCursorId = IDC_ARROW;

#ifndef LWA_COLORKEY
const DWORD LWA_COLORKEY = 1;
const DWORD LWA_ALPHA = 2;
#endif
#ifndef WS_EX_LAYERED
const LONG WS_EX_LAYERED = 0x00080000;
#endif

UINT ShowWindowMessage()
{
    static UINT message = RegisterWindowMessageA(BARSTR_MYSHOWWINDOW);
    return message;
}

// A sent message has been handled when this returns; a posted one has not, so the window may still
// look unchanged to the caller.
void SendOrPost(HWND window, UINT message, WPARAM wParam, int bSend)
{
    if (!window)
        return;
    if (bSend)
        SendMessageA(window, message, wParam, 0);
    else
        PostMessageA(window, message, wParam, 0);
}

} // namespace

// Set by the mouse code when it wants a cursor applied.
int CursorChangeRequested;

// While a theme loads, a bar hidden by setting or by its hot key option stays hidden. Past that
// check SetAsHidden is cleared even when a later check returns, so a show request ends the setting
// although a hidden layer may still hold the bar back.
void CVarnelMenuObject::Show(int bSend)
{
    if (IsThemeLoading() && (SetAsHidden || bHideBarUntilHotkey))
        return;
    SetAsHidden = 0;
    if (HiddenByLayer || bWasHiddenOnLastCloseByPopup)
        return;
    // UpdateHiddenLayers notes the reason in HiddenByLayer and hides the bar. Once the layer is
    // back it clears that flag before it calls Show, so the two do not call each other endlessly.
    if (AlwaysOnTop && IsVolatileLayerHidden(AlwaysOnTopOrder)) {
        UpdateHiddenLayers();
        return;
    }
    MovedSinceShow = 0;
    SendOrPost(Window, ShowWindowMessage(), 1, bSend);
    if (Window)
        SetActiveWindow(Window);
}

void CVarnelMenuObject::Hide(int bSend)
{
    ShownByPopupItem = 0;
    SendOrPost(Window, ShowWindowMessage(), 0, bSend);
    if (CVarnelMenuItem* item = KeyboardItem) {
        // Cleared before the item is told, so code run by SetState no longer finds it as the bar's
        // keyboard item.
        KeyboardItem = NULL;
        item->SetState(6, 0);
        item->RedrawItem(1);
    }
}

void CVarnelMenuObject::HideAsSetting(int bHide)
{
    SetAsHidden = bHide;
    if (bHide)
        Hide(0);
    else
        Show(0);
    SetAsHidden = bHide;
    SetModifiedSilent();
}

void CVarnelMenuObject::UpdateHiddenLayers()
{
    if (AlwaysOnTop && IsVolatileLayerHidden(AlwaysOnTopOrder)) {
        // Already hidden for this reason. A window that has become visible all the same is hidden
        // again.
        if (HiddenByLayer && !(Window && IsWindowVisible(Window)))
            return;
        HiddenByLayer = 1;
        Hide(0);
    } else if (HiddenByLayer) {
        HiddenByLayer = 0;
        Show(0);
    }
}

// A negative Alpha takes the skin's value, or 255 without a skin. Anything outside 1 to 255 then
// becomes opaque: Alpha -1 with a skin value of 180 gives 180, while Alpha 0 gives 255.
int CVarnelMenuObject::GetAlpha()
{
    int v = Alpha;
    if (v < 0)
        v = Skin ? Skin->Alpha : 255;
    return v <= 0 || v >= 256 ? 255 : v;
}

int CVarnelMenuObject::LoadSetLayeredWindowAttributes()
{
    // Looked up at run time, so the program can start even where USER32 lacks the function. The
    // pointer is kept; a failed lookup is tried again on the next call.
    if (!SetLayeredAttributes) {
        if (HMODULE user = GetModuleHandleA("USER32.DLL"))
            SetLayeredAttributes =
                reinterpret_cast<SetLayeredWindowAttributesProc>(GetProcAddress(user, "SetLayeredWindowAttributes"));
    }
    return SetLayeredAttributes ? 1 : 0;
}

int CVarnelMenuObject::UpdateAlpha()
{
    if (!LoadSetLayeredWindowAttributes() || !Skin || !Window)
        return 0;
    const RECT& m = Skin->TransparentMargins;
    int marginsOnly = Skin->TransparentOnlyInMargins != 0 || m.left != -1 || m.top != -1 || m.right != -1 || m.bottom != -1;
    int a = GetAlpha();
    if (a == AppliedAlpha && (marginsOnly || ColorKeyActive == Skin->Shaped))
        return 0;
    AppliedAlpha = a;
    // An opaque, unshaped bar ends with no flags and loses the layered style; alpha 180 on a
    // shaped skin without margin limits gives both flags.
    DWORD flags = a < 255 ? LWA_ALPHA : 0;
    if (!marginsOnly && Skin->Shaped) {
        flags = a < 255 ? (LWA_COLORKEY | LWA_ALPHA) : LWA_COLORKEY;
        ColorKeyActive = 1;
    } else {
        ColorKeyActive = 0;
    }
    LONG style = GetWindowLongA(Window, GWL_EXSTYLE);
    if (!flags) {
        SetWindowLongA(Window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
        RedrawWindow(Window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    } else {
        // The layered style must be on before the attributes are set, or that call fails. With
        // LWA_COLORKEY, pixels painted in RGB(255, 0, 255) become transparent.
        SetWindowLongA(Window, GWL_EXSTYLE, style | WS_EX_LAYERED);
        SetLayeredAttributes(Window, RGB(255, 0, 255), static_cast<BYTE>(a), flags);
    }
    return 1;
}

// Hands out one bitmap that is kept between paints and replaced only when the size changes. The
// bar owns it, so callers must not delete it, and they must deselect it from their DC, since
// DeleteObject fails on a selected bitmap. When bCreated comes back as 1, the contents are
// undefined and must be painted in full.
HBITMAP CVarnelMenuObject::LoadMemoryBitmap(HDC dc, SIZE size, int* bCreated)
{
    MemoryBitmapInUse = 1;
    if (bCreated)
        *bCreated = 0;
    if (MemoryBitmap && MemoryBitmapSize.cx == size.cx && MemoryBitmapSize.cy == size.cy)
        return MemoryBitmap;
    if (bCreated)
        *bCreated = 1;
    if (MemoryBitmap)
        DeleteObject(MemoryBitmap);
    MemoryBitmapSize = size;
    MemoryBitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
    return MemoryBitmap;
}

// Only ends the use; the bitmap stays for the next LoadMemoryBitmap of the same size.
void CVarnelMenuObject::FreeMemoryBitmap() { MemoryBitmapInUse = 0; }

void CVarnelMenuObject::RedrawVarnelWindow()
{
    if (!GeometryLocked && Window)
        InvalidateRect(Window, NULL, TRUE);
}

void CVarnelMenuObject::UpdateHotkey(int bUnregisterOnly)
{
    int hidden = vkHotkey ? bHideBarUntilHotkey : 0;
    Volatile = hidden;
    HiddenUntilHotkey = hidden;
    if (HotkeyId) {
        // If the new settings no longer hide the bar until its hot key, it is shown before the old
        // key goes; otherwise nothing would be left to call it up.
        if (!hidden && Window && !IsWindowVisible(Window))
            Show(0);
        if (Window)
            UnregisterHotKey(Window, HotkeyId);
    }
    HotkeyId = 0;
    if (vkHotkey && !bUnregisterOnly) {
        HotkeyId = static_cast<unsigned short>(NextUniqueId() & 0xFFFF);
        if (Window)
            RegisterHotKey(Window, HotkeyId, vkHotkeyModifiers, vkHotkey);
    }
}

int CVarnelMenuObject::ReloadSkin(int bUpdatePos)
{
    ForeignSkin = 0;
    if (PendingSkinPath[0]) {
        if (Skin)
            ReleaseSkin(Skin);
        // The old reference has just been released, so the pointer must be gone before SetSkin
        // runs.
        Skin = NULL;
        SetSkin(LoadSkin(PendingSkinPath, 0));
        PendingSkinPath[0] = '\0';
    } else if (Skin) {
        ReloadSkinFile(Skin);
    }
    if (Skin) {
        SKINDATA* companion = GetCompanionSkin(Skin, 0);
        if (companion) {
            // A companion that is the skin itself was dealt with above. The reference from
            // GetCompanionSkin is released in both cases.
            if (companion != Skin)
                ReloadSkinFile(companion);
            ReleaseSkin(companion);
        }
    }
    if (CachedBackground)
        DeleteObject(CachedBackground);
    CachedBackground = NULL;
    // The reloaded skin may call for another height, so the height is checked again and the bar
    // repositioned only if it really changed.
    int h = LastSize.cy;
    if (CheckHeightByMultiple(&h, 1) && h != LastSize.cy) {
        LastSize.cy = h;
        UpdatePos();
    }
    ProcessUserMessage(RegisterWindowMessageA(BARSTR_SKINCHANGING), 0, 0);
    LayoutDirty = 1;
    RecalcRects(1, 1);
    if (bUpdatePos) {
        UpdatePos();
        LayoutDirty = 1;
        RecalcRects(1, 1);
    }
    RecalcRects(1, 1);
    if (CachedBackground)
        DeleteObject(CachedBackground);
    CachedBackground = NULL;
    if (WindowRegionCopy)
        DeleteObject(WindowRegionCopy);
    WindowRegionCopy = NULL;
    LayoutDirty = 1;
    RedrawVarnelWindow();
    RecalcRects(1, 1);
    CompanionIsVXSkin = Skin && (strstr(Skin->CompanionSkin.Popup, "VexilarSkins") ||
                                 strstr(Skin->CompanionSkin.TaskbarGroupPopup, "VexilarSkins"))
                            ? 1
                            : 0;
    return 1;
}

// Copies a bar by saving it to a temporary file and loading that into a new object. BarPath is
// pointed at the file for the save, so the path, folder and both modified flags are kept first and
// put back afterwards, even when the save fails.
void CVarnelMenuObject::Duplicate()
{
    char keptPath[BAR_PATH_SIZE], keptFolder[BAR_PATH_SIZE];
    SafeCopy(keptPath, BarPath);
    SafeCopy(keptFolder, BarFolder);
    int keptSilent = ModifiedSilent, keptModified = Modified;

    char temp[MAX_PATH];
    GetBarsFolder(temp);
    SafeAppend(temp, "tempduplicate~~123.lvbar");
    SafeCopy(BarPath, temp);
    if (Save(BarPath)) {
        CVarnelMenuObject* copy = new CVarnelMenuObject(Owner);
        copy->LoadTheme(temp, 1, NULL);
        // The copy must not keep the path of the temporary file, which is deleted below. Empty
        // paths and Modified leave it as a bar with unsaved changes.
        copy->BarPath[0] = '\0';
        copy->BarFolder[0] = '\0';
        char title[BAR_TITLE_SIZE];
        SafeCopy(title, copy->Title);
        SafeAppend(title, " Copy");
        copy->SetTitle(title);
        copy->Modified = 1;
    }
    DeleteFileA(temp);
    SafeCopy(BarPath, keptPath);
    SafeCopy(BarFolder, keptFolder);
    ModifiedSilent = keptSilent;
    Modified = keptModified;
}

void CVarnelMenuObject::SmartSetCursor(const char* cursorId)
{
    if (!CursorChangeRequested)
        return;
    CursorChangeRequested = 0;
    if (!cursorId || cursorId == CurrentCursorId)
        return;
    CurrentCursorId = cursorId;
    HCURSOR cursor = LoadCursorA(NULL, cursorId);
    // The class cursor is changed too, because default WM_SETCURSOR handling would bring the old
    // one back at the next mouse move.
    if (LastHoveredBar && LastHoveredBar->Window)
        SetClassLongPtrA(LastHoveredBar->Window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    SetCursor(cursor);
}

// Prefers the small icon, from the window and then its class, before falling back to the big one.
// A slow window can cost two waits of 200 ms. The icon still belongs to the window or class, so
// callers must not destroy it.
HICON CVarnelMenuObject::GetWindowSmallIcon(HWND window)
{
    DWORD_PTR icon = SendMessageTimeoutA(window, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 200);
    if (!icon)
        icon = GetClassLongPtrA(window, GCLP_HICONSM);
    if (!icon)
        icon = SendMessageTimeoutA(window, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 200);
    if (!icon)
        icon = GetClassLongPtrA(window, GCLP_HICON);
    return reinterpret_cast<HICON>(icon);
}

DWORD CVarnelMenuObject::SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                             UINT timeout)
{
    DWORD_PTR result = 0;
    // A failed or timed-out call gives 0, just like a real reply of 0; GetWindowSmallIcon takes
    // both as no icon.
    if (!::SendMessageTimeoutA(window, message, wParam, lParam, flags, timeout, &result))
        return 0;
    return static_cast<DWORD>(result);
}
