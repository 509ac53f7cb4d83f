/*
 * Loads the program's icons, registers the window classes and creates the main window from the
 * first of them. RegisterWindowClasses has to run before CreateMainWindow, because the class must
 * exist by then, and before SetWindowIcons and GetSmallProgramIcon, which pass on the icon handles
 * it loaded and have only NULL until then.
 */
#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "resources/resource.h"

namespace {

HICON SmallIcon = NULL;
HICON BigIcon = NULL;

const UINT ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
#ifndef CS_DROPSHADOW
const UINT CS_DROPSHADOW = 0x00020000;
#endif

void LoadProgramIcons(HINSTANCE instance)
{
    // A loaded icon is kept for later calls; one that failed to load is tried again.
    if (!SmallIcon)
        SmallIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_LUNAVEX), IMAGE_ICON, 16, 16, 0));
    if (!BigIcon)
        BigIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_LUNAVEX), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
}

void RegisterOneClass(HINSTANCE instance, const char* name, WNDPROC proc, UINT style, bool icons, HBRUSH background)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (icons) {
        wc.hIcon = BigIcon;
        wc.hIconSm = SmallIcon;
    }
    // A class that is already registered (or cannot be) leaves the start going.
    RegisterClassExA(&wc);
}

} // namespace

int RegisterWindowClasses(HINSTANCE instance)
{
    LoadProgramIcons(instance);
    // A system colour index plus 1 stands in for a brush here, so there is no brush to create or
    // delete.
    HBRUSH face = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    UINT shadowed = OSVersionClass == 4 ? (ClassStyle | CS_DROPSHADOW) : ClassStyle;
    RegisterOneClass(instance, LV_MAIN_CLASS, MainWndProc, shadowed, true, face);
    RegisterOneClass(instance, LV_TOOLBAR_CLASS, GetBarWindowProcedure(), shadowed, true, face);
    RegisterOneClass(instance, LV_TOOLBAR_DESKTOP_CLASS, GetBarWindowProcedure(), ClassStyle, true, face);
    RegisterOneClass(instance, LV_HELPERLINES_CLASS, GetHelperLinesProcedure(), ClassStyle, false, NULL);
    return 1;
}

HWND CreateMainWindow(HINSTANCE instance)
{
    // CreateWindowExA calls MainWndProc before it returns, so the instance and the registered
    // messages must be in place first.
    AppInstance = instance;
    RegisterMainWindowMessages();
    return CreateWindowExA(WS_EX_TOOLWINDOW, LV_MAIN_CLASS, LV_MAIN_TITLE, 0x00CF0800, 50, 50, 100, 100, NULL, NULL,
                           instance, NULL);
}

void SetWindowIcons(HWND window)
{
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon));
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon));
}

HICON GetSmallProgramIcon()
{
    return SmallIcon;
}
