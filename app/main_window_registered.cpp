// The registered messages the main window acts on. Pointers they carry are used only after they
// were found among the live bars, sections and items, or were named by the code that posted them.
#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "app/posted_objects.h"
#include "bar/bar_list.h"

#include <shlobj.h>

namespace {

// Tries bars, then sections, then items, and stops at the first match. The cast itself reads
// nothing behind the pointer, which may be stale at this point.
int IsLiveElement(const void* element)
{
    return IsLiveBar(static_cast<const CVarnelMenuObject*>(element)) || IsLiveSection(element) || IsLiveItem(element);
}

// The shell's Run dialog, found by its ordinal; it takes wide texts on NT.
void ShowRunDialog(HWND window)
{
    // The text parameters are untyped because the same entry takes narrow or wide strings
    // depending on the system; the compiler cannot check which kind is passed.
    typedef void(WINAPI * RunFileDlgProc)(HWND, HICON, LPCVOID, LPCVOID, LPCVOID, UINT);
    // A copy already in the process is preferred; loading is the fallback, and the library then
    // stays loaded.
    HMODULE shell = GetModuleHandleA("SHELL32.DLL");
    if (!shell)
        shell = LoadLibraryA("SHELL32.DLL");
    RunFileDlgProc runFileDlg = shell ? reinterpret_cast<RunFileDlgProc>(
                                            reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(61))))
                                      : NULL;
    // Without this export the request ends quietly.
    if (!runFileDlg)
        return;
    const char* title = "Run";
    const char* prompt = "Type the name of a program, folder, document, or Internet resource, and Velmora will open it for you.";
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    // If the version cannot be read, the narrow texts are used.
    if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        WCHAR wideTitle[200] = L"";
        WCHAR widePrompt[1600] = L"";
        // The length -1 converts the terminating zero as well, so both wide buffers hold complete
        // strings.
        MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, title, -1, wideTitle, 200);
        MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, prompt, -1, widePrompt, 1600);
        runFileDlg(window, NULL, NULL, wideTitle, widePrompt, 0);
    } else {
        runFileDlg(window, NULL, NULL, title, prompt, 0);
    }
}

// wParam carries a context menu along with a reference to it, which is released here whether or
// not a command runs. An lParam of 0 means no command: the menu is only released and the answer is
// 0.
LRESULT InvokeShortcutCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    IContextMenu* menu = reinterpret_cast<IContextMenu*>(wParam);
    // A pointer that TakePostedObject does not accept is not touched, not even to release it.
    if (!menu || !TakePostedObject(menu))
        return 0;
    LRESULT result = 0;
    if (lParam) {
        CMINVOKECOMMANDINFO info = {};
        // Nine fields of four bytes each make 36 in a 32-bit build: the basic structure without
        // the extended members.
        info.cbSize = 36;
        info.hwnd = window;
        // The verb is passed as a number in place of a string: an lParam of 5 asks for the menu's
        // command at offset 5.
        info.lpVerb = MAKEINTRESOURCEA(lParam);
        info.nShow = SW_SHOWNORMAL;
        menu->InvokeCommand(&info);
        // Tells that the command was handed over, not that it succeeded; InvokeCommand's own
        // result is not kept.
        result = 1;
    }
    menu->Release();
    return result;
}

// Passes the same gate as InvokeShortcutCommand, but hands the object on and answers with whatever
// the default verb returned.
LRESULT FolderMenuExePidl(WPARAM wParam, LPARAM lParam)
{
    void* iconMenu = reinterpret_cast<void*>(wParam);
    if (!iconMenu || !TakePostedObject(iconMenu))
        return 0;
    return RunFolderMenuDefaultVerb(iconMenu, reinterpret_cast<void*>(lParam));
}

// Sent to every bar from the last to the first, before the relay hands it out once more.
void SendToBarsLastFirst(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Going down keeps the lower indexes valid if a bar leaves the list while handling the
    // message: with three bars the order is 2, 1, 0. IsWindow skips a handle whose window has
    // already gone.
    for (int i = GetBarWindowCount() - 1; i >= 0; --i) {
        HWND bar = GetBarWindowAt(i);
        if (IsWindow(bar))
            SendMessageA(bar, message, wParam, lParam);
    }
}

// Splits the notices by how far the pointer can be relied on: a bar on its way out need not be in
// the live list any more, while every other notice requires it to be there.
void OnBarNotice(BarNotice notice, WPARAM wParam)
{
    CVarnelMenuObject* bar = reinterpret_cast<CVarnelMenuObject*>(wParam);
    // Cleared so that the remembered window is not one that is about to disappear.
    if (notice == BarHiding || notice == BarClosing)
        SetRecentlyActivatedWindow(NULL);
    if (notice == BarClosing || notice == BarClosed) {
        // Only null is filtered out here. The editors get the pointer so that they can drop it,
        // even if the bar is no longer found among the live ones.
        if (bar)
            ForgetBarInEditors(notice, bar);
        return;
    }
    if (IsLiveBar(bar))
        NotifyEditorsOfBar(notice, bar);
}

} // namespace

// Registered ids are only known at run time, so they are compared one by one and cannot be case
// labels. The result starts at 0 and counts only with RegisteredDone. A message that matches
// nothing is relayed, which is how notices meant for the bars alone get through.
RegisteredOutcome OnMainRegisteredMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const CMainWindowMessages& m = MainMessages;
    *result = 0;
    if (message == m.ShouldEnableMousehook) {
        *result = 1;
        return RegisteredDone;
    }
    // The answer depends on the id itself: if the message was registered as 0xC123, the sender
    // gets 0xC124.
    if (message == m.V13Test) {
        *result = message + 1;
        return RegisteredDone;
    }
    if (message == m.DesktopRightClick) {
        // A menu that opens takes the foreground itself once it shows; taking it for the main
        // window first cost a round of activation messages before the menu could show.
        if (!DesktopPopupOpensMenu())
            SetForegroundWindow(window);
        ShowDesktopPopupAtCursor();
        return RegisteredNotRelayed;
    }
    // A result of 1 tells the sender that the item was live; for a null or unknown pointer it
    // stays 0. Only an lParam of exactly 1 sets the second argument.
    if (message == m.ConfigurePlugin) {
        CVarnelMenuItem* item = reinterpret_cast<CVarnelMenuItem*>(wParam);
        if (item && IsLiveItem(item)) {
            ReconfigurePluginItem(item, lParam == 1);
            *result = 1;
        }
        return RegisteredDone;
    }
    if (message == m.SwapItems) {
        CVarnelMenuItem* oldItem = reinterpret_cast<CVarnelMenuItem*>(wParam);
        CVarnelMenuItem* newItem = reinterpret_cast<CVarnelMenuItem*>(lParam);
        // The new item is not in a section yet: the editor names it before posting.
        if (oldItem && newItem && IsLiveItem(oldItem) && TakePostedObject(newItem)) {
            // Neither pointer may be used after this call, which can delete either item. The 1 set
            // next means that both were accepted, even when the section had no room.
            SwapItemsNow(oldItem, newItem);
            *result = 1;
        }
        return RegisteredDone;
    }
    if (message == m.GuiSelectItemDelay) {
        if (IsLiveElement(reinterpret_cast<void*>(wParam)))
            SelectElementInThemeTree(reinterpret_cast<void*>(wParam), static_cast<int>(lParam));
        return RegisteredNotRelayed;
    }
    // Nothing is done with this one; it is matched only to keep it from the bars.
    if (message == m.RemoveTempNoCloseVolitle)
        return RegisteredNotRelayed;
    if (message == m.HideTaskbarInternal) {
        ApplyRecordedTaskbarHiding();
        return RegisteredNotRelayed;
    }
    if (message == m.UpdateHiddenTaskbarDelay) {
        RefreshHiddenTaskbar();
        return RegisteredRelayed;
    }
    if (message == m.CallRunDialog) {
        ShowRunDialog(window);
        return RegisteredRelayed;
    }
    if (message == m.MenuObjectNewPopup || message == m.MenuObjectThemeLoaded) {
        OnBarNotice(message == m.MenuObjectNewPopup ? BarNewPopup : BarThemeLoaded, wParam);
        return RegisteredRelayed;
    }
    if (message == m.MenuObjectCreated) {
        OnBarNotice(BarCreated, wParam);
        return RegisteredRelayed;
    }
    if (message == m.MenuObjectShowing) {
        OnBarNotice(BarShowing, wParam);
        return RegisteredRelayed;
    }
    if (message == m.MenuObjectHiding) {
        OnBarNotice(BarHiding, wParam);
        return RegisteredRelayed;
    }
    // The two closing notices stop here, unlike the other bar notices, which go on to the bars.
    if (message == m.MenuObjectClosing) {
        OnBarNotice(BarClosing, wParam);
        return RegisteredNotRelayed;
    }
    if (message == m.MenuObjectClosed) {
        OnBarNotice(BarClosed, wParam);
        return RegisteredNotRelayed;
    }
    // The item may have gone between the post and its arrival, hence the test now. If the same
    // item is posted twice, the second message finds nothing live and ends.
    if (message == m.RemoveItemDelay) {
        CVarnelMenuItem* item = reinterpret_cast<CVarnelMenuItem*>(wParam);
        if (item && IsLiveItem(item)) {
            RemoveItemNow(item);
            CloseUnassociatedBars(0);
        }
        return RegisteredNotRelayed;
    }
    if (message == m.RemoveSectionDelay) {
        CVarnelMenuSection* section = reinterpret_cast<CVarnelMenuSection*>(wParam);
        if (section && IsLiveSection(section))
            RemoveSectionNow(section);
        return RegisteredNotRelayed;
    }
    if (message == m.CloseBarDelay) {
        CVarnelMenuObject* bar = reinterpret_cast<CVarnelMenuObject*>(wParam);
        if (bar && IsLiveBar(bar)) {
            // The relay that follows still carries this pointer in wParam, though the bar may no
            // longer exist by then.
            ReleaseClosedBar(bar);
            CloseUnassociatedBars(0);
        }
        return RegisteredRelayed;
    }
    if (message == m.CheckForUnassociatedToClose) {
        // The pass number is limited to 0 to 10, so a chain of posts that hands the raised number
        // on comes to an end: 0 calls CloseUnassociatedBars with 1, 10 calls it with 11, and 11
        // stops here.
        int pass = static_cast<int>(wParam);
        if (pass < 0 || pass > 10)
            return RegisteredNotRelayed;
        CloseUnassociatedBars(pass + 1);
        return RegisteredRelayed;
    }
    // The result stays 0 while a full-screen program is active or when the window is not in the
    // bar list.
    if (message == m.GetAfterWindowOnTop) {
        HWND bar = reinterpret_cast<HWND>(wParam);
        if (!IsFullScreenAppActive() && IndexOfBarWindow(bar) >= 0)
            *result = reinterpret_cast<LRESULT>(FindAlwaysOnTopAfterWindow(bar, static_cast<int>(lParam)));
        return RegisteredDone;
    }
    if (message == m.UpdateHiddenLayers) {
        SendToBarsLastFirst(message, wParam, lParam);
        return RegisteredRelayed;
    }
    if (message == m.UpdateVxSkinRunning) {
        RecountSkinProductBars(lParam);
        return RegisteredRelayed;
    }
    if (message == m.ShowTrayIcon) {
        if (HasTrayIconObject())
            UpdateTrayIconShown();
        return RegisteredRelayed;
    }
    // The shell broadcasts this when it has created a taskbar, for instance after a restart of
    // Explorer. The new taskbar knows none of the earlier icons, so the program's own must be
    // added again.
    if (message == m.TaskbarCreated) {
        ReAddTrayIconAfterTaskbarCreated();
        return RegisteredRelayed;
    }
    if (message == m.FolderMenuExePidl) {
        *result = FolderMenuExePidl(wParam, lParam);
        return RegisteredDone;
    }
    if (message == m.InvokeShortcutCommand) {
        *result = InvokeShortcutCommand(window, wParam, lParam);
        return RegisteredDone;
    }
    return RegisteredRelayed;
}
