// Plays the shell as the source of a file drag for the program tests.
//   lvdropsource <x> <y> <effects> [file...]
// shows a small window "LV Drop Source" at x, y; a left press on it starts an OLE drag of the
// files (CF_HDROP; with no files, an empty list) with the effects given (DROPEFFECT_* as a
// number). It writes "ready", then "name <shell display name>" for each file and, when the drag
// has ended, "result <hex> effect <n>" to lvdropsource.txt beside itself, and ends.
//   lvdropsource link <link file> <target> [arguments]
// makes a shell link for the tests and writes "linked <0|1>".
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hdrop_list.h"
#include "standin_log.h"

namespace {

const char LogName[] = "lvdropsource.txt";

std::vector<std::string> Files;
DWORD Effects = 0;

LRESULT CALLBACK SourceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        CFileDragObject drag(Files);
        DWORD effect = DROPEFFECT_NONE;
        const HRESULT result = DoDragDrop(static_cast<IDataObject*>(&drag), static_cast<IDropSource*>(&drag), Effects,
                                          &effect);
        char line[80];
        snprintf(line, sizeof(line), "result %08lx effect %lu", (unsigned long)result, (unsigned long)effect);
        AppendStandInLog(LogName, line);
        DestroyWindow(window);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int MakeLink(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    CoInitialize(NULL);
    IShellLinkA* link = NULL;
    int made = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link))) {
        link->SetPath(argv[3]);
        if (argc > 4)
            link->SetArguments(argv[4]);
        IPersistFile* file = NULL;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
            WCHAR wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, argv[2], -1, wide, MAX_PATH);
            made = SUCCEEDED(file->Save(wide, TRUE)) ? 1 : 0;
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    AppendStandInLog(LogName, made ? "linked 1" : "linked 0");
    return made ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && !strcmp(argv[1], "link"))
        return MakeLink(argc, argv);
    if (argc < 4)
        return 2;
    const int x = atoi(argv[1]);
    const int y = atoi(argv[2]);
    Effects = (DWORD)strtoul(argv[3], NULL, 0);
    for (int i = 4; i < argc; i++) {
        char full[MAX_PATH];
        const DWORD length = GetFullPathNameA(argv[i], sizeof(full), full, NULL);
        Files.push_back(length && length < sizeof(full) ? full : argv[i]);
    }
    OleInitialize(NULL);
    for (const std::string& file : Files) {
        SHFILEINFOA info = {};
        SHGetFileInfoA(file.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME);
        AppendStandInLog(LogName, std::string("name ") + info.szDisplayName);
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SourceProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_HIGHLIGHT + 1);
    wc.lpszClassName = "LvDropSource";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "LV Drop Source",
                                  WS_POPUP | WS_VISIBLE | WS_BORDER, x, y, 80, 40, NULL, NULL, wc.hInstance, NULL);
    if (!window)
        return 1;
    AppendStandInLog(LogName, "ready");
    MSG message;
    // Ends by itself after two minutes, so that a test that broke off leaves nothing behind.
    SetTimer(window, 1, 120000, NULL);
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == window)
            DestroyWindow(window);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    OleUninitialize();
    return 0;
}
