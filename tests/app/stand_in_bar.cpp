/*
 * Puts hidden popup windows into the bar list, each carrying a real bar object, and logs the
 * messages from WM_USER up that reach them. The log is one list for the whole file, so sets of
 * bars alive together share it, and building or destroying a set empties it. Tests drive the bar
 * code, then read the log through CallsOf or AllCalls.
 */
#include "app/stand_in_bar.h"

#include "bar/bar_list.h"
#include "bar/menu_object.h"

namespace lvtest {

namespace {

std::vector<CBarCall> Calls;

LRESULT CALLBACK StandInBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        Calls.push_back({window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

CStandInBars::CStandInBars(int count)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StandInBarProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "LunavexTestBar";
    RegisterClassA(&wc);
    for (int i = 0; i < count; ++i) {
        HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "LunavexTestBar", "bar", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                      wc.hInstance, NULL);
        // A real bar object without a window of its own: internal, so no closing pass takes it,
        // and never saved.
        CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
        bar->IsInternalBar = 1;
        bar->NoSave = 1;
        SetPropA(window, LV_MENU_OBJECT_PROP, bar);
        AddBarWindow(window);
        m_windows.push_back(window);
    }
    // Drops whatever the setup itself sent to the windows, so a test starts from an empty log.
    Calls.clear();
}

CStandInBars::~CStandInBars()
{
    for (HWND window : m_windows) {
        RemoveBarWindow(window);
        // Detaches the object before releasing it, so the window holds no stale pointer while it
        // is destroyed.
        CVarnelMenuObject* bar = static_cast<CVarnelMenuObject*>(RemovePropA(window, LV_MENU_OBJECT_PROP));
        if (bar)
            bar->Release();
        DestroyWindow(window);
    }
    Calls.clear();
}

std::vector<CBarCall> CStandInBars::CallsOf(UINT message) const
{
    std::vector<CBarCall> found;
    for (const CBarCall& call : Calls)
        if (call.message == message)
            found.push_back(call);
    return found;
}

std::vector<CBarCall> CStandInBars::AllCalls() const
{
    return Calls;
}

void CStandInBars::Clear()
{
    Calls.clear();
}

} // namespace lvtest
