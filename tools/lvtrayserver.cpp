// Stand-in for the maker's tray server: a window of class "Shell_TrayWnd" titled "DOdozEdored"
// that logs what Lunavex tells it. Shell_NotifyIcon here writes to the first window of that class
// it finds, so every WM_COPYDATA that reaches this one is passed on to the real taskbar, which
// keeps showing the icons.
//
//   lvtrayserver <log file> [seconds]   ends on WM_CLOSE or after the seconds (default 120)
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* ServerClass = "Shell_TrayWnd";
const char* ServerTitle = "DOdozEdored";
const char* LogPath = "";
HWND Server;

void Log(const char* format, UINT message, WPARAM wParam)
{
    FILE* file = std::fopen(LogPath, "ab");
    if (!file)
        return;
    std::fprintf(file, format, message, static_cast<unsigned long>(wParam));
    std::fclose(file);
}

HWND FindTaskbar()
{
    HWND window = NULL;
    while ((window = FindWindowExA(NULL, window, ServerClass, NULL)) != NULL)
        if (window != Server && GetWindowTextLengthA(window) == 0)
            return window;
    return NULL;
}

LRESULT CALLBACK ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case 0x691: // refresh
    case 0x696: // Lunavex hides the taskbar or the desktop icons
    case 0x697: // it hides neither
        Log("message 0x%X wparam %lu\r\n", message, wParam);
        return 0;
    case WM_COPYDATA: {
        HWND taskbar = FindTaskbar();
        if (!taskbar)
            return FALSE;
        DWORD_PTR result = 0;
        SendMessageTimeoutA(taskbar, WM_COPYDATA, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
        return static_cast<LRESULT>(result);
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    LogPath = argv[1];
    int seconds = argc > 2 ? std::atoi(argv[2]) : 120;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ServerProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = ServerClass;
    RegisterClassA(&windowClass);
    Server = CreateWindowExA(WS_EX_TOOLWINDOW, ServerClass, ServerTitle, WS_POPUP, 0, 0, 1, 1, NULL, NULL,
                             windowClass.hInstance, NULL);
    if (!Server)
        return 1;
    // Wine takes the first window of the class for the taskbar when it works out the work area:
    // this one stays below the real taskbar.
    SetWindowPos(Server, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Log("ready 0x%X %lu\r\n", 0, 0);
    SetTimer(Server, 1, static_cast<UINT>(seconds > 0 ? seconds : 120) * 1000, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == Server) {
            DestroyWindow(Server);
            continue;
        }
        DispatchMessageA(&msg);
    }
    return 0;
}
