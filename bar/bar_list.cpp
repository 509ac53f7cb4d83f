/*
 * Keeps the open bar windows in a fixed array and finds the bar object that belongs to a window
 * handle. The array gives the walks their order, while a map backed by a window property gives the
 * objects. Listing a window and setting its object are separate calls, so a listed window without
 * an object is passed over by the checks that need one. The pointer checks walk the array, resolve
 * each live window and compare addresses. Callbacks share one convention: 0 stops the walk and any
 * other value lets it go on.
 */
#include "bar/bar_list.h"

#include "app/app_services.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "state/global_state.h"

#include <cstring>
#include <unordered_map>

namespace {

// One slot more than the bars it holds: the list always ends with a NULL.
HWND BarWindowList[BAR_WINDOW_LIST_SIZE + 1];
// Both the number of used slots and the index of the closing NULL.
int BarWindowCount = 0;

// Until there is a main window, the calling thread stands in for the bars' thread.
DWORD BarThreadId()
{
    HWND main = GetMainWindow();
    return main ? GetWindowThreadProcessId(main, NULL) : GetCurrentThreadId();
}

} // namespace

int AddBarWindow(HWND window)
{
    if (!window || BarWindowCount >= BAR_WINDOW_LIST_SIZE)
        return 0;
    BarWindowList[BarWindowCount++] = window;
    BarWindowList[BarWindowCount] = NULL;
    return 1;
}

int RemoveBarWindow(HWND window)
{
    int at = IndexOfBarWindow(window);
    if (at < 0)
        return 0;
    // The closing NULL moves too: with 5 windows and at = 2, three entries move, from slots 3, 4
    // and 5.
    memmove(&BarWindowList[at], &BarWindowList[at + 1], (BarWindowCount - at) * sizeof(HWND));
    --BarWindowCount;
    BarWindowList[BarWindowCount] = NULL;
    return 1;
}

int IndexOfBarWindow(HWND window)
{
    if (!window)
        return -1;
    for (int i = 0; i < BarWindowCount; ++i)
        if (BarWindowList[i] == window)
            return i;
    return -1;
}

int GetBarWindowCount()
{
    return BarWindowCount;
}

HWND GetBarWindowAt(int index)
{
    return index >= 0 && index < BarWindowCount ? BarWindowList[index] : NULL;
}

// The index goes up after each callback, so if one removes its own window, the next window slides
// into that slot and is missed; EnumBarWindowsSafe is for such callbacks. A NULL callback counts
// as a finished walk.
int EnumBarWindows(BarWindowCallback callback, LPARAM param)
{
    if (!callback)
        return 1;
    for (int i = 0; i < BarWindowCount; ++i)
        if (IsWindow(BarWindowList[i]) && !callback(BarWindowList[i], param))
            return 0;
    return 1;
}

int EnumBarWindowsSafe(BarWindowCallback callback, LPARAM param)
{
    if (!callback)
        return 1;
    int i = 0;
    while (i < BarWindowCount) {
        HWND window = BarWindowList[i];
        if (IsWindow(window) && !callback(window, param))
            return 0;
        // From A, B, C, a callback that removes A leaves B in slot 0. The slot no longer holds A
        // and A is not found, so i stays 0 and B comes next. After the last window is removed, its
        // slot holds NULL and the loop ends.
        if (BarWindowList[i] == window) {
            ++i;
            continue;
        }
        // The callback changed the list: go on behind the window's new place, or with the
        // entry that took its slot.
        int moved = IndexOfBarWindow(window);
        if (moved >= 0)
            i = moved + 1;
    }
    return 1;
}

HWND GetNextBarWindow(HWND after)
{
    // An unlisted window has index -1, which plus 1 gives 0, so the search begins at the front
    // just as it does for NULL.
    int start = after ? IndexOfBarWindow(after) + 1 : 0;
    for (int i = start; i < BarWindowCount; ++i) {
        HWND window = BarWindowList[i];
        if (IsWindow(window) && !IsDesktopHandlerBarWindow(window))
            return window;
    }
    return NULL;
}

namespace {

std::unordered_map<HWND, CVarnelMenuObject*>& NotedBarWindows()
{
    // Built on first use, so callers do not depend on the order in which static objects are
    // initialised.
    static std::unordered_map<HWND, CVarnelMenuObject*> noted;
    return noted;
}

// A window of the bars' thread: its noted bar, or what its property holds.
CVarnelMenuObject* BarOfThreadWindow(HWND window)
{
    std::unordered_map<HWND, CVarnelMenuObject*>& noted = NotedBarWindows();
    auto found = noted.find(window);
    if (found != noted.end()) {
        if (IsWindow(window))
            return found->second;
        noted.erase(found);  // destroyed without being told: its handle may come back
    }
    // Also reached after a stale entry was erased, so a new window with a reused handle is judged
    // by its own property.
    return static_cast<CVarnelMenuObject*>(GetPropA(window, LV_MENU_OBJECT_PROP));
}

}  // namespace

void SetBarObjectOfWindow(HWND window, CVarnelMenuObject* bar)
{
    if (!window)
        return;
    // The property and the map entry are set and removed as a pair. If only the property went, the
    // map would go on answering with the old bar while the window lives.
    SetPropA(window, LV_MENU_OBJECT_PROP, (HANDLE)bar);
    NotedBarWindows()[window] = bar;
}

void RemoveBarObjectOfWindow(HWND window)
{
    if (!window)
        return;
    RemovePropA(window, LV_MENU_OBJECT_PROP);
    NotedBarWindows().erase(window);
}

CVarnelMenuObject* GetBarFromWindow(HWND window)
{
    // A destroyed window has no thread, so its handle is turned away here along with windows of
    // other threads.
    if (!window || GetWindowThreadProcessId(window, NULL) != BarThreadId())
        return NULL;
    return BarOfThreadWindow(window);
}

CVarnelMenuObject* GetShownBarFromWindow(HWND window)
{
    if (!window || GetWindowThreadProcessId(window, NULL) != BarThreadId() || !IsWindowVisible(window))
        return NULL;
    return BarOfThreadWindow(window);
}

// Compares the address and never reads through bar, so a pointer to a deleted bar may be passed.
int IsLiveBar(const CVarnelMenuObject* bar)
{
    if (!bar)
        return 0;
    for (int i = 0; i < BarWindowCount; ++i)
        if (IsWindow(BarWindowList[i]) && GetBarFromWindow(BarWindowList[i]) == bar)
            return 1;
    return 0;
}

namespace {

// Calls visit for every section of every listed bar until it returns true.
template <typename Visit> bool AnyLiveSection(Visit visit)
{
    for (int i = 0; i < BarWindowCount; ++i) {
        CVarnelMenuObject* bar = IsWindow(BarWindowList[i]) ? GetBarFromWindow(BarWindowList[i]) : NULL;
        if (!bar)
            continue;
        // The first NULL ends the sections, so this relies on the array having no gaps.
        for (int s = 0; s < MAX_BAR_SECTIONS && bar->Sections[s]; ++s)
            if (visit(bar->Sections[s]))
                return true;
    }
    return false;
}

} // namespace

int IsLiveSection(const void* section)
{
    return section && AnyLiveSection([section](CVarnelMenuSection* s) { return s == section; });
}

// Items are compared by address only, and each section's list ends at its first NULL, as the
// section list does.
int IsLiveItem(const void* item)
{
    return item && AnyLiveSection([item](CVarnelMenuSection* s) {
               for (int i = 0; i < MAX_SECTION_ITEMS && s->Items[i]; ++i)
                   if (s->Items[i] == item)
                       return true;
               return false;
           });
}

LRESULT CallBarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    if (!proc)
        return 0;
    // The value from GetWindowLongPtrA may be a special handle and not a plain function address;
    // CallWindowProcA accepts both.
    return CallWindowProcA(proc, window, message, wParam, lParam);
}

int ForwardToBarProc(HWND window, LPARAM param)
{
    const CForwardBlock* block = reinterpret_cast<const CForwardBlock*>(param);
    if (block && GetBarFromWindow(window))
        CallBarWindowProc(window, block->message, block->wParam, block->lParam);
    // Returned for windows without a bar too, so one of them cannot cut the forwarding short.
    return 1;
}

int UsesVexilarSkinProc(HWND window, LPARAM)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    // The answer is negated because 0 stops the walk: a walk that returns 0 has found such a bar.
    return !(bar && (bar->UseVXSkin || bar->CompanionIsVXSkin));
}

namespace {

int CloseUnassociatedBarProc(HWND window, LPARAM param)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    // Only a bar without a file of its own is left over when nothing links it any more; a bar
    // the theme lists (a floating toolbar, a menu no item opens) is the user's and stays open.
    if (bar && !bar->IsInternalBar && !IsDesktopHandlerBarWindow(window) && !bar->LinkedPopupItem &&
        !bar->BarPath[0]) {
        static const UINT closeBarDelay = RegisterWindowMessageA(BARSTR_CLOSEBARDELAY);
        // Sent and not posted, so the main window has dealt with this bar before the walk goes on.
        // The list may change meanwhile, which is why the safe walk is used.
        SendMessageA(GetMainWindow(), closeBarDelay, reinterpret_cast<WPARAM>(bar), 0);
        *reinterpret_cast<int*>(param) = 1;
    }
    return 1;
}

BOOL CALLBACK CloseThreadDialogProc(HWND window, LPARAM param)
{
    char className[149];
    // EnumWindows delivers top-level windows of every thread; TRUE passes over the others without
    // ending the enumeration.
    if (GetWindowThreadProcessId(window, NULL) != GetCurrentThreadId())
        return TRUE;
    // "#32770" is the window class of standard Windows dialogs.
    if (!GetClassNameA(window, className, sizeof(className)) || strcmp(className, "#32770") != 0)
        return TRUE;
    SendMessageA(window, WM_COMMAND, IDOK, param);
    // For a dialog that IDOK left open. Being posted, it is handled only after the current call
    // has finished.
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

} // namespace

void CloseUnassociatedBars(int pass)
{
    if (pass == 0) {
        static const UINT checkUnassociated = RegisterWindowMessageA(BARSTR_CHECKFORUNASSOCIATEDTOCLOSE);
        // Posting lets the code now running finish before any bar is closed.
        PostMessageA(GetMainWindow(), checkUnassociated, 1, 0);
        return;
    }
    int closed = 0;
    EnumBarWindowsSafe(CloseUnassociatedBarProc, reinterpret_cast<LPARAM>(&closed));
}

void CloseThreadDialogs(int all)
{
    EnumWindows(CloseThreadDialogProc, all ? -1 : 0);
}

int FindBarByTitleProc(HWND barWindow, LPARAM title)
{
    CVarnelMenuObject* bar = GetBarFromWindow(barWindow);
    const char* wanted = reinterpret_cast<const char*>(title);
    if (!bar || !wanted || bar->IsInternalBar)
        return 1;
    return _stricmp(bar->Title, wanted) == 0 ? 0 : 1;
}
