// Stand-in for the external skin editor "Tessaly", for tests. Logs every text it receives and
// sends to "Tessaly.log" beside itself.
//   Tessaly.exe "<skin path>"      opens the skin: reports it to Lunavex, answers its questions
//   Tessaly.exe --send <text>      has the running stand-in send text to Lunavex
//   Tessaly.exe --close            has the running stand-in report the skin closed and end
//   Tessaly.exe --probe <text>...  a window that is not the editor, carrying a copy of the
//                                  editor's property and a made-up one, sends each text
#include <windows.h>

#include "standin_log.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Our own copies of the names Lunavex uses.
const char EditorClass[] = "TTSLMainForm";
const char MainClass[] = "Velmora Main";
const char TableProperty[] = "LVChangedList!";
const ULONG_PTR ControlSend = 0x54534C31;  // dwData of a control text: send it on
const ULONG_PTR ControlClose = 0x54534C32; // report SkinClosed and end

std::string SkinPath;
HWND EditorWindow;

void Log(const std::string& line) { AppendStandInLog("Tessaly.log", line); }

LRESULT SendText(HWND to, HWND from, const std::string& text, ULONG_PTR tag = 0)
{
    if (!to)
        return 0;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    buffer.push_back('\0');
    COPYDATASTRUCT data = {};
    data.dwData = tag;
    data.cbData = static_cast<DWORD>(text.size() + 2);
    data.lpData = buffer.data();
    DWORD_PTR result = 0;
    // Not SMTO_ABORTIFHUNG: the window asked is often the one waiting for this very answer, and a
    // busy thread that has not read its queue for a while would be given up as hung.
    SendMessageTimeoutA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                        SMTO_NORMAL, 10000, &result);
    return static_cast<LRESULT>(result);
}

void SendToLunavex(const std::string& text)
{
    HWND main = FindWindowA(MainClass, NULL);
    LRESULT result = SendText(main, EditorWindow, text);
    Log("sent: " + text + (main ? " -> " + std::to_string(static_cast<long>(result)) : " (no Lunavex)"));
}

std::string TextOf(const COPYDATASTRUCT* data)
{
    if (!data || !data->lpData)
        return "";
    const char* text = static_cast<const char*>(data->lpData);
    size_t length = 0;
    while (length < data->cbData && text[length])
        ++length;
    return std::string(text, length);
}

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA: {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string text = TextOf(data);
        if (data && data->dwData == ControlSend) {
            SendToLunavex(text);
            return 1;
        }
        if (data && data->dwData == ControlClose) {
            DestroyWindow(window);
            return 1;
        }
        Log("received: " + text);
        if (text == "<GetOpenedSkin>")
            SendToLunavex("<CurrentlyOpenedSkin><" + SkinPath + ">");
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (!SkinPath.empty())
            SendToLunavex("<SkinClosed><" + SkinPath + ">");
        Log(std::string("property at close: ") + (GetPropA(window, TableProperty) ? "set" : "none"));
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The command line after the program name.
const char* Arguments()
{
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p)
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

int RunEditor(const char* arguments)
{
    std::string path = arguments;
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    SkinPath = path;
    Log(std::string("started: ") + arguments);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EditorProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = EditorClass;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    size_t slash = path.find_last_of('\\');
    std::string title = "Norvanta Tessaly - " + (slash == std::string::npos ? path : path.substr(slash + 1));
    EditorWindow = CreateWindowExA(0, EditorClass, title.c_str(), WS_OVERLAPPEDWINDOW, 600, 300, 320, 200, NULL, NULL,
                                   wc.hInstance, NULL);
    if (!EditorWindow)
        return 1;
    ShowWindow(EditorWindow, SW_SHOWNORMAL);
    if (!SkinPath.empty())
        SendToLunavex("<SkinOpened><" + SkinPath + ">");
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

int RunProbe(int argc, char** argv)
{
    HWND editor = FindWindowA(EditorClass, NULL);
    HANDLE real = editor ? GetPropA(editor, TableProperty) : NULL;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "TessalyProbe";
    RegisterClassA(&wc);
    HWND probe = CreateWindowExA(0, wc.lpszClassName, "probe", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    if (!probe) {
        Log("probe: no window");
        return 1;
    }
    HWND main = FindWindowA(MainClass, NULL);
    // Once with the editor's own value, once with a made-up one.
    const HANDLE marks[] = {real ? real : reinterpret_cast<HANDLE>(0x1000), reinterpret_cast<HANDLE>(0x7FFE0000)};
    for (HANDLE mark : marks) {
        SetPropA(probe, TableProperty, mark);
        for (int i = 2; i < argc; ++i)
            SendText(main, probe, argv[i]);
    }
    RemovePropA(probe, TableProperty);
    DestroyWindow(probe);
    Log(real ? "probe: copied the editor's property" : "probe: no editor property");
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int argc = __argc;
    char** argv = __argv;
    if (argc >= 3 && strcmp(argv[1], "--send") == 0) {
        HWND editor = FindWindowA(EditorClass, NULL);
        return editor && SendText(editor, NULL, argv[2], ControlSend) ? 0 : 1;
    }
    if (argc >= 2 && strcmp(argv[1], "--close") == 0) {
        HWND editor = FindWindowA(EditorClass, NULL);
        return editor && SendText(editor, NULL, "", ControlClose) ? 0 : 1;
    }
    if (argc >= 2 && strcmp(argv[1], "--probe") == 0)
        return RunProbe(argc, argv);
    return RunEditor(Arguments());
}
