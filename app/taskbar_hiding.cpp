// Hiding and showing Explorer's taskbar window: the XP method and the Properties-dialog method.
#include "app/taskbar_hiding.h"

#include "app/app_messages.h"
#include "app/taskbar_seams.h"
#include "state/global_state.h"
#include "support/os_version.h"
#include "support/window_helpers.h"

#include <shellapi.h>

namespace {

const DWORD DefaultDeadlineMs = 70000;
const DWORD RetryMs = 2500;
// Step numbers for TaskbarPropertiesStep: above the first, opening the dialog may be tried again;
// above the second it is not, and the steps only go on searching until the deadline.
const int FirstThreshold = 41;
const int LastRetryStep = 3000;
// Between steps the loop waits this long for a message, so that it does not spin the CPU.
const DWORD StepWaitMs = 5;

HINSTANCE HelperInstance;
// Its life controls the loop in SetTaskbarVisibleByProperties: a step ends the run by destroying
// this window.
HWND DriverWindow;
int DriverShows;
// While this is negative, TaskbarPropertiesStep returns at once.
int StepCounter = -1;
int StepThreshold;
int StepsTaken;
// Set once the dialog's boxes are filled in; from then on the steps only confirm the dialog and
// wait for it to go.
HWND FoundDialog;
DWORD Deadline;
DWORD RetryTime;
DWORD DeadlineMs = DefaultDeadlineMs;

int ForegroundLowered;
DWORD SavedForegroundTimeout;

int GetIntProp(HWND window, const char* name)
{
    // A missing property reads as 0, the same as a stored 0.
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(window, name)));
}

void SetIntProp(HWND window, const char* name, int value)
{
    SetPropA(window, name, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(value)));
}

// The counter kept across processes: after the first show it counts the hides still standing.
void AdjustHideCount(HWND taskbar, int show)
{
    // A count of 0 stays 0 until ShowTaskbar sets it to 1. From there two hides give 2 and 3, two
    // shows lead back to 2 and 1, and a further show leaves it at 1.
    int count = GetIntProp(taskbar, LV_HIDECOUNT_PROP);
    if (count <= 0)
        count = 0;
    else if (count == 1)
        count = show ? 1 : 2;
    else
        count += show ? -1 : 1;
    SetIntProp(taskbar, LV_HIDECOUNT_PROP, count < 0 ? 0 : count);
}

void SetEmptyRegion(HWND window)
{
    // An empty region clips the whole window, so nothing of it is drawn even if it is shown again.
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // The window owns the region once it is set.
    if (empty && !SetWindowRgn(window, empty, TRUE))
        DeleteObject(empty);
}

int SetTaskbarVisibleXP(HWND taskbar, int show)
{
    APPBARDATA data;
    ZeroMemory(&data, sizeof(data));
    data.cbSize = 36;
    data.hWnd = taskbar;
    if (!show) {
        // Read before ABM_SETSTATE below replaces it. With autohide (1) and on top (2) the state
        // is 3, stored as 1 and turned back into 3 by the show; a missing property gives 0 ^ 2 =
        // 2, on top only.
        UINT state = static_cast<UINT>(SHAppBarMessage(ABM_GETSTATE, &data));
        // Stored toggled, so that a missing property restores the default: on top, no autohide.
        SetIntProp(taskbar, LV_OLDHIDESTATE_PROP, static_cast<int>(state ^ ABS_ALWAYSONTOP));
        data.lParam = ABS_AUTOHIDE;
        SHAppBarMessage(ABM_SETSTATE, &data);
        SetEmptyRegion(taskbar);
        ShowWindow(taskbar, SW_HIDE);
        ShowWindow(taskbar, SW_HIDE);
        return 1;
    }
    // Without a region the window can be drawn in full again; the empty one set by the hide would
    // keep it invisible after ShowWindow.
    SetWindowRgn(taskbar, NULL, TRUE);
    ShowWindow(taskbar, SW_SHOWNORMAL);
    ShowWindow(taskbar, SW_SHOWNORMAL);
    UINT state = static_cast<UINT>(GetIntProp(taskbar, LV_OLDHIDESTATE_PROP)) ^ ABS_ALWAYSONTOP;
    RemovePropA(taskbar, LV_OLDHIDESTATE_PROP);
    data.lParam = state;
    SHAppBarMessage(ABM_SETSTATE, &data);
    return 1;
}

void EndDriver(UINT_PTR timerId)
{
    if (timerId && DriverWindow)
        KillTimer(DriverWindow, timerId);
    // Set before the window is destroyed, so that a step reached during the destruction does
    // nothing. DriverWindow keeps its old value, which is why the loop also asks IsWindow.
    StepCounter = -1;
    if (DriverWindow && IsWindow(DriverWindow))
        DestroyWindow(DriverWindow);
}

void OpenTaskbarProperties()
{
    // Windows can refuse SetForegroundWindow while the lock time-out runs. The result is 1 only if
    // this call lowered it, so a time-out lowered by an outer caller is not restored here.
    int lowered = UnlockForegroundTimeout();
    if (DriverWindow && IsWindow(DriverWindow))
        SetForegroundWindow(DriverWindow);
    HWND taskbar = FindTaskbarWindow();
    if (taskbar) {
        SetForegroundWindow(taskbar);
        SendMessageA(taskbar, WM_COMMAND, TASKBAR_PROPERTIES_COMMAND, 0);
    }
    if (lowered)
        RestoreForegroundTimeout();
}

DWORD WindowProcessId(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The taskbar's Properties dialog: the first top-level dialog of the taskbar's process. The
// driver window is passed over wherever it lies: the dialog need not open above it.
HWND FindPropertiesDialog(HWND taskbar)
{
    DWORD process = WindowProcessId(taskbar);
    for (HWND dialog = FindWindowA("#32770", NULL); dialog; dialog = FindWindowExA(NULL, dialog, "#32770", NULL))
        if (dialog != DriverWindow && (!process || WindowProcessId(dialog) == process))
            return dialog;
    return NULL;
}

// Runs the whole sequence before it returns: it makes the driver window, opens the dialog, then
// alternates between the driver's messages and single steps until a step destroys the driver. The
// result is 1 even when the deadline passed without a dialog.
int SetTaskbarVisibleByProperties(HWND taskbar, int show)
{
    DriverShows = show;
    SetIntProp(taskbar, LV_ACTIONISSHOW_PROP, show ? 1 : 0);
    if (DriverWindow) {
        StepCounter = -1;
        if (IsWindow(DriverWindow))
            DestroyWindow(DriverWindow);
        DriverWindow = NULL;
    }
    DriverWindow = CreateWindowExA(0, "#32770", LV_TASKBAR_DRIVER_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, HelperInstance, NULL);
    if (DriverWindow)
        ForceForegroundWindow(DriverWindow);
    StepCounter = 1;
    StepsTaken = 0;
    StepThreshold = FirstThreshold;
    FoundDialog = NULL;
    RetryTime = GetTickCount() + RetryMs;
    Deadline = GetTickCount() + DeadlineMs;
    OpenTaskbarProperties();

    int quitCode = 0, sawQuit = 0;
    while (DriverWindow && IsWindow(DriverWindow)) {
        MSG msg;
        // Only the driver's own posted messages are taken; those for the thread's other windows
        // stay queued for the loop outside.
        if (PeekMessageA(&msg, DriverWindow, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                sawQuit = 1;
                quitCode = static_cast<int>(msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        ++StepsTaken;
        // Called directly in the shape of a timer tick; the loop itself sets the pace.
        TaskbarPropertiesStep(DriverWindow, WM_TIMER, TASKBAR_STEP_TIMER_ID, 100);
        if (DriverWindow && IsWindow(DriverWindow))
            MsgWaitForMultipleObjects(0, NULL, FALSE, StepWaitMs, QS_ALLINPUT);
    }
    // The window can still exist here only when WM_QUIT broke the loop.
    if (DriverWindow && IsWindow(DriverWindow)) {
        StepCounter = -1;
        DestroyWindow(DriverWindow);
    }
    DriverWindow = NULL;
    StepCounter = 0;
    FoundDialog = NULL;
    // The message loop outside must still see the quit this loop took.
    if (sawQuit)
        PostQuitMessage(quitCode);
    return 1;
}

} // namespace

int HideTaskbar() { return SetTaskbarVisible(0); }

int ShowTaskbar()
{
    HWND taskbar = FindTaskbarWindow();
    // With the count at 1, the show that follows leaves it there in AdjustHideCount, however many
    // hides came before.
    if (taskbar)
        SetIntProp(taskbar, LV_HIDECOUNT_PROP, 1);
    return SetTaskbarVisible(1);
}

int SetTaskbarVisible(int show)
{
    HWND taskbar = FindTaskbarWindow();
    if (!taskbar)
        return 0;
    AdjustHideCount(taskbar, show);
    if (OSVersionClass == OS_CLASS_XP)
        return SetTaskbarVisibleXP(taskbar, show);
    return SetTaskbarVisibleByProperties(taskbar, show);
}

int SetTaskbarHelperInstance(HINSTANCE instance)
{
    if (!instance)
        return 0;
    HelperInstance = instance;
    return 1;
}

int UnlockForegroundTimeout()
{
    if (ForegroundLowered)
        return 0;
    DWORD timeout = 0;
    // A time-out that cannot be read or is already 0 leaves the saved value as it was.
    if (SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0) && timeout)
        SavedForegroundTimeout = timeout;
    // For this session only: nothing is written to the profile.
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(0)), 0);
    ForegroundLowered = 1;
    return 1;
}

int RestoreForegroundTimeout()
{
    if (!ForegroundLowered)
        return 0;
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                          reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(SavedForegroundTimeout)), 0);
    ForegroundLowered = 0;
    return 1;
}

void CALLBACK TaskbarPropertiesStep(HWND, UINT, UINT_PTR timerId, DWORD)
{
    if (StepCounter < 0)
        return;
    HWND taskbar = FindTaskbarWindow();
    // The signed difference holds across the wrap of the tick count: with the deadline at 0x10 and
    // the time at 0xFFFFFFF0 it is -32, not yet due, where a plain comparison would call it
    // passed.
    if (!taskbar || static_cast<LONG>(GetTickCount() - Deadline) >= 0) {
        EndDriver(timerId);
        return;
    }
    if (FoundDialog) {
        // OK is posted again at each step until the dialog is gone, and only then does the run
        // end. Posting does not wait for the dialog's answer.
        if (IsWindow(FoundDialog))
            PostMessageA(FoundDialog, WM_COMMAND, IDOK, 0);
        else
            EndDriver(timerId);
        return;
    }
    ++StepCounter;
    // The counter starts at 1, so the 41st step makes it 42, above the first threshold. Steps then
    // return without a search until RetryTime, when the dialog is asked for again. A retry at 500
    // sets the threshold to 540, which leaves 40 steps to search.
    if (StepCounter > StepThreshold && StepCounter <= LastRetryStep) {
        if (static_cast<LONG>(GetTickCount() - RetryTime) < 0)
            return;
        OpenTaskbarProperties();
        StepThreshold = StepCounter + 40;
        RetryTime = GetTickCount() + RetryMs;
        return;
    }
    HWND dialog = FindPropertiesDialog(taskbar);
    if (!dialog)
        return;
    // The boxes are told apart by order alone: the page's first button is on-top, the second
    // autohide. If the page or a button is not there yet, the next step looks again.
    HWND page = FindWindowExA(dialog, NULL, "#32770", NULL);
    HWND onTop = page ? FindWindowExA(page, NULL, "Button", NULL) : NULL;
    HWND autoHide = onTop ? FindWindowExA(page, onTop, "Button", NULL) : NULL;
    if (!autoHide)
        return;
    if (DriverShows) {
        SendMessageA(onTop, BM_SETCHECK, GetIntProp(taskbar, LV_ALWAYSONTOPWAS_PROP) ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageA(autoHide, BM_SETCHECK, GetIntProp(taskbar, LV_AUTOHIDEWAS_PROP) ? BST_CHECKED : BST_UNCHECKED, 0);
    } else {
        // Both boxes are read before they are changed, and the values go to the taskbar's
        // properties, where the show finds them.
        int wasOnTop = static_cast<int>(SendMessageA(onTop, BM_GETCHECK, 0, 0));
        int wasAutoHide = static_cast<int>(SendMessageA(autoHide, BM_GETCHECK, 0, 0));
        SendMessageA(onTop, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageA(autoHide, BM_SETCHECK, BST_CHECKED, 0);
        SetIntProp(taskbar, LV_ALWAYSONTOPWAS_PROP, wasOnTop);
        SetIntProp(taskbar, LV_AUTOHIDEWAS_PROP, wasAutoHide);
    }
    // The dialog is put out of sight but stays open, because the changed boxes take effect only
    // when a later step confirms it.
    SetEmptyRegion(dialog);
    ShowWindow(dialog, SW_HIDE);
    FoundDialog = dialog;

    int count = GetIntProp(taskbar, LV_HIDECOUNT_PROP) + (DriverShows ? -1 : 1);
    SetIntProp(taskbar, LV_HIDECOUNT_PROP, count < 0 ? 0 : count);
    if (DriverShows) {
        SetWindowRgn(taskbar, NULL, TRUE);
        ShowWindow(taskbar, SW_SHOWNORMAL);
    } else {
        SetEmptyRegion(taskbar);
        ShowWindow(taskbar, SW_HIDE);
    }
    ShowWindow(taskbar, DriverShows ? SW_SHOWNORMAL : SW_HIDE);
    // If the dialog has closed meanwhile, there is nothing left to confirm and the run ends now.
    if (!IsWindow(FoundDialog))
        EndDriver(timerId);
}

void SetTaskbarPropertiesDeadline(DWORD ms) { DeadlineMs = ms ? ms : DefaultDeadlineMs; }
int GetTaskbarPropertiesStepCount() { return StepsTaken; }
