// Stand-in for the external skin importer, for tests: a window titled "VX-QV Skin Importer"
// that logs its command line, the settings it reads on each update message, and its exit, to
// "VX3ToLVSkinConverter.log" beside itself.
#include <windows.h>

#include "standin_log.h"

#include <string>

namespace {

// Our own copies of the names Lunavex uses.
const char ImporterTitle[] = "VX-QV Skin Importer";
// Equals WM_USER + 0x37, so the number has meaning only for this window class and the sender must
// use the same one.
const UINT UpdateMessage = 0x437;
UINT ExitMessage;

void Log(const std::string& line) { AppendStandInLog("VX3ToLVSkinConverter.log", line); }

// A missing value, one that is not REG_SZ and one longer than 399 bytes all come back as "(none)";
// an empty string comes back empty.
std::string ReadValue(HKEY key, const char* name)
{
    char value[400];
    DWORD type = 0, size = sizeof(value) - 1;
    if (RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return "(none)";
    // The registry may hold a string without its terminator. The query was offered one byte less
    // than the buffer, so there is room to add it: "abc" stored as 3 bytes gets its zero at index
    // 3.
    value[size < sizeof(value) ? size : sizeof(value) - 1] = '\0';
    return value;
}

void LogSettings()
{
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Norvanta\\Velmora", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        Log("update: no settings key");
        return;
    }
    Log("update: VXSkinDestination=" + ReadValue(key, "VXSkinDestination") +
        " LastVXSkinConverted=" + ReadValue(key, "LastVXSkinConverted") +
        " VXSkinRepository=" + ReadValue(key, "VXSkinRepository"));
    RegCloseKey(key);
}

LRESULT CALLBACK ImporterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UpdateMessage) {
        LogSettings();
        return 0;
    }
    // ExitMessage stays 0 if registration fails, and 0 is WM_NULL, which must not end the program.
    if (message == ExitMessage && ExitMessage) {
        Log("exit");
        // Sends WM_DESTROY before returning, which posts the quit message that ends the loop in
        // WinMain.
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Log(std::string("command line: ") + GetCommandLineA());
    // Registered before the window exists, so ImporterProc can recognise the message from the
    // start.
    ExitMessage = RegisterWindowMessageA("ExitVXConverter");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ImporterProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "LunavexTestImporter";
    RegisterClassA(&wc);
    // Never shown, but as a top-level window it can still be found by its title.
    HWND window = CreateWindowExA(0, wc.lpszClassName, ImporterTitle, WS_OVERLAPPED, 0, 0, 100, 50, NULL, NULL,
                                  wc.hInstance, NULL);
    if (!window)
        return 1;
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
