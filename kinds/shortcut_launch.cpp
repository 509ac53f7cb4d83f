// What a click on a shortcut does: run the target as configured (its own file, parameters and
// folder, never through a command interpreter), or bring its running windows forward, then
// close a volatile menu and record the run.
#include "kinds/shortcut_item.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>

#include "app/app_services.h"
#include "bar/bar_messages.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "kinds/kind_messages.h"
#include "kinds/mfu_list.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shell_pidl.h"
#include "kinds/usage_data.h"
#include "state/global_state.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "support/window_helpers.h"

// Runs what a click on the item stands for, then records it. OnClick sorts out the items that
// expand or open a popup, LaunchTarget posts a shell entry to the owner window or runs a
// configured target itself, and RecordRun updates the recent list and usage data when that
// reported success. The window search hands its results from the EnumWindows callback to
// BringProgramForward through a file-level array and count, so one search must end before the next
// starts. Direct ShellExecuteA calls go through the replaceable pointer below.
CShortcutLaunchSeams g_ShortcutLaunchSeams = {ShellExecuteA};

namespace {

enum { MAX_COLLECTED_WINDOWS = 100 };

HWND g_collected[MAX_COLLECTED_WINDOWS];
int g_collectedCount;

// Values other than 1 and 2 fall through to a normal window, so an unset or out-of-range setting
// still shows the program.
int ShowCommandFor(int runAs)
{
    if (runAs == 1)
        return SW_MINIMIZE;
    if (runAs == 2)
        return SW_MAXIMIZE;
    return SW_SHOWNORMAL;
}

int Execute(HWND window, const char* file, const char* parameters, const char* folder, int show)
{
    if (!g_ShortcutLaunchSeams.Execute)
        return 0;
    // ShellExecute reports success with a value above 32; a missing file, for example, gives 2 and
    // so counts as not run. The NULL verb asks for the default one.
    return (INT_PTR)g_ShortcutLaunchSeams.Execute(window, NULL, file, parameters, folder, show) > 32;
}

}  // namespace

// Returns TRUE for skipped windows and for a full array too, because FALSE would end the
// enumeration. The caller resets the count first; matches after the hundredth are dropped.
BOOL CALLBACK CollectProgramWindowsProc(HWND window, LPARAM programName)
{
    if (!IsWindowVisible(window) || (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) || GetParent(window) ||
        GetWindow(window, GW_OWNER))
        return TRUE;
    char full[MAX_PATH];
    char base[MAX_PATH];
    if (GetWindowModuleFileName(window, full, sizeof(full), base, sizeof(base)) &&
        !lstrcmpiA(base, (const char*)programName) && g_collectedCount < MAX_COLLECTED_WINDOWS)
        g_collected[g_collectedCount++] = window;
    return TRUE;
}

namespace {

// 1 when windows of the program were there and came forward.
int BringProgramForward(const char* file)
{
    // "C:\Tools\edit.exe" is searched for as "edit.exe"; a name without a backslash is used whole.
    const char* slash = strrchr(file, '\\');
    const char* name = slash ? slash + 1 : file;
    g_collectedCount = 0;
    EnumWindows(CollectProgramWindowsProc, (LPARAM)name);
    if (!g_collectedCount)
        return 0;
    DWORD timeout = 0;
    // While the foreground lock timeout is 0, Windows does not hold back the activations below on
    // its account. The old value is kept here and put back after the loop.
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (void*)0, 0);
    // Goes backwards so that the window found first is raised last and ends on top: with three
    // windows the order is 2, 1, 0.
    for (int i = g_collectedCount - 1; i >= 0; i--) {
        HWND window = g_collected[i];
        if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    }
    SetForegroundWindow(g_collected[0]);
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (void*)(UINT_PTR)timeout, 0);
    g_collectedCount = 0;
    return 1;
}

// Runs the shell's default verb of an existing path; 1 only when a verb ran.
int InvokeVerbOfPath(HWND owner, const char* path)
{
    if (!PathExists(path))
        return 0;
    LPITEMIDLIST list = PathToPidl(path);
    if (!list)
        return 0;
    int ran = 0;
    LPITEMIDLIST last = NULL;
    // A verb is invoked on an item relative to its folder, so the absolute list is split into the
    // parent, which is bound, and the last item.
    LPITEMIDLIST parentList = PidlGetParent(list);
    if (PidlGetLastItem(list, &last)) {
        if (IShellFolder* parent = PidlBindToFolder(parentList)) {
            ran = InvokeDefaultVerb(owner, parent, last);
            parent->Release();
        }
    }
    PidlFree(last);
    PidlFree(parentList);
    PidlFree(list);
    return ran;
}

}  // namespace

// Tries the ways to run the target from the most to the least specific and returns 1 at the first
// that works. handedOver becomes 1 only when the owner window was given a shell entry, in which
// case the entry has not necessarily run yet.
int CVarnelMenuItem_Shortcut::LaunchTarget(int* handedOver)
{
    *handedOver = 0;
    HWND barWindow = Bar ? Bar->Window : NULL;
    HWND owner = Bar ? Bar->Owner : NULL;
    if (IsShellEntry() && EntryData->ParentFolder && EntryData->Child) {
        // The main window runs the entry and lets go of the menu.
        if (!owner || !ExpectPostedObject(ShellMenu))
            return 0;
        // The reference is taken for the posted message, so the menu outlives this item if the
        // popup closes first. When posting fails no receiver will release it, so it is released
        // here.
        ShellMenu->AddRef();
        if (!PostMessageA(owner, GetKindMessages().FolderMenuExePidl, (WPARAM)ShellMenu, (LPARAM)EntryData)) {
            ShellMenu->Release();
            return 0;
        }
        *handedOver = 1;
        return 1;
    }
    const int show = ShowCommandFor(RunAs);
    char file[SHORTCUT_TARGET_SIZE];
    char parameters[SHORTCUT_TARGET_SIZE];
    char folder[SHORTCUT_STARTIN_SIZE];
    parameters[0] = 0;
    SafeCopy(folder, StartIn);
    char* launch = GetLaunchPath(Target);
    // A target that does not fit is not run cut short: the shorter path names another file.
    const int fits = launch && SafeCopy(file, launch);
    free(launch);
    if (!fits)
        return 0;
    // Variables are expanded before the cut, since their values can hold blanks or the program's
    // extension, and quotes are removed after it, since they mark where the program ends.
    // "%windir%\notepad.exe a.txt" becomes file "C:\Windows\notepad.exe" and parameters "a.txt".
    ExpandEnvironmentInPlace(file, sizeof(file));
    SplitCommandLine(file, sizeof(file), parameters, sizeof(parameters));
    PathUnquoteSpacesA(file);

    // Bringing windows forward counts as a launch, so RecordRun records it as well.
    if (ForegroundIfRunning && file[0] && BringProgramForward(file))
        return 1;
    // Without a configured start folder the program starts in its own folder; the local copy is
    // changed, not StartIn.
    if (!folder[0] && file[0]) {
        char parent[SHORTCUT_STARTIN_SIZE];
        if (GetParentFolder(parent, file, 1) && strlen(parent) < sizeof(folder))
            SafeCopy(folder, parent);
    }
    if (file[0]) {
        // Each attempt gives up a little more: first the configured window state, then the
        // parameters, then the bar window in favour of its owner, at last any window and folder.
        // The first success stops the chain.
        if (Execute(barWindow, file, parameters, folder, show) ||
            Execute(barWindow, file, parameters, folder, SW_SHOWNORMAL) ||
            Execute(barWindow, file, NULL, folder, SW_SHOWNORMAL) ||
            Execute(owner, file, NULL, folder, SW_SHOWNORMAL) ||
            Execute(NULL, file, NULL, NULL, SW_SHOWNORMAL))
            return 1;
    }
    // Reached when no direct attempt worked. ResolveTargetPath also consults App Paths, so a bare
    // program name may now become a full path.
    char* path = ResolveTargetPath(Target);
    int launched = 0;
    if (path && Target[0])
        launched = InvokeVerbOfPath(barWindow, path);
    if (!launched && path && *path) {
        char startIn[SHORTCUT_STARTIN_SIZE];
        SafeCopy(startIn, folder);
        if (ShellMenu && ShellMenu->GetFolderPidl()) {
            char* own = PidlGetPath(ShellMenu->GetFolderPidl());
            char parent[SHORTCUT_STARTIN_SIZE];
            if (own && GetParentFolder(parent, own, 1) && strlen(parent) < sizeof(startIn))
                SafeCopy(startIn, parent);
            FreeShellString(own);
        }
        // Last resort: a temporary menu object turns the path into an item list, which the shell
        // opens directly.
        CShellFolderMenu resolver(1);
        resolver.Clear();
        if (resolver.SetFolder(path) && resolver.GetFolderPidl())
            launched = OpenShellPidl(resolver.GetFolderPidl(), startIn, show);
    }
    free(path);
    return launched;
}

void CVarnelMenuItem_Shortcut::RecordRun(int launched)
{
    if (!launched)
        return;
    HWND owner = Bar ? Bar->Owner : NULL;
    CMfuList* list = GetMfuList();
    if (!IsShellEntry()) {
        char* path = ResolveTargetPath(Target);
        // Only items marked RecentListEntry go to the list, while the usage record below takes any
        // resolved path. The list is saved before the message is posted, so its receiver finds it
        // up to date.
        if (path && RecentListEntry && list) {
            list->Add(path, NULL, 1);
            list->Save();
            if (owner)
                PostMessageA(owner, GetKindMessages().RecentProgsUpdated, 0, 0);
        }
        if (path)
            RecordProgramRun(path);
        free(path);
        return;
    }
    // A shell entry joins the recent list only when it has no OwnFolder and was clicked in a
    // volatile bar; its usage is recorded in either case.
    if (!EntryData->OwnFolder && Bar && Bar->Volatile && list) {
        char* path = PidlGetPath(EntryData->Absolute);
        if (path) {
            list->Add(path, NULL, 1);
            list->Save();
            if (owner)
                PostMessageA(owner, GetKindMessages().RecentProgsUpdated, 0, 0);
        }
        // PidlGetPath strings go back through FreeShellString, unlike the ResolveTargetPath string
        // above, which needs free.
        FreeShellString(path);
    }
    RecordProgramRunPidl(EntryData->Absolute);
}

void CVarnelMenuItem_Shortcut::OnClick()
{
    if (Expander) {
        if (Bar && Bar->Window)
            PostMessageA(Bar->Window, GetKindMessages().ExpandPersonalizedDelay, (WPARAM)Section, 0);
        return;
    }
    // Such a folder is opened by TrackPopupMenu, so the click itself runs nothing.
    if (IsFolder && UsePopup)
        return;
    if (Disabled || IsEntryGone())
        return;
    int handedOver = 0;
    const int launched = LaunchTarget(&handedOver);
    // The menu is asked to close even when the launch failed. The request is posted, so it is
    // handled later from the message queue and not inside this call.
    if (Bar && Bar->Volatile && Bar->Owner) {
        SetForegroundWindow(Bar->Owner);
        PostMessageA(Bar->Owner, BarMessages.VolitleClose, 0, 0);
    }
    RecordRun(launched);
}

int CVarnelMenuItem_Shortcut::IsEntryGone()
{
    // Entries that have no file system path, or for which none can be obtained, count as present,
    // so virtual items stay clickable. Otherwise any failure to read the attributes counts as
    // gone.
    if (!IsShellEntry() || EntryData->NoFileSystemPath)
        return 0;
    char path[MAX_PATH];
    if (!SHGetPathFromIDListA(EntryData->Absolute, path) || !path[0])
        return 0;
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES ? 1 : 0;
}
