/*
 * Passes the command line of a second start to the instance already running, whose main window is
 * found by class and title. A themes switch becomes a menu command, a start-up switch or a blank
 * line becomes a double-click on the tray icon, and other text goes through PrepareHandOverText
 * into a WM_COPYDATA message.
 */
#include "app/app_messages.h"
#include "app/startup.h"
#include "support/safe_string.h"

#include <cstring>
#include <vector>

void PrepareHandOverText(const char* commandLine, char* text, int size)
{
    if (!text || size <= 0)
        return;
    text[0] = '\0';
    if (!commandLine)
        return;
    while (*commandLine == ' ' || *commandLine == '\t')
        ++commandLine;
    size_t length = strlen(commandLine);
    // The text "a b" with its quotes has length 5 and is copied as the 3 characters between them.
    // A lone quote has length 1 and stays.
    if (!strstr(commandLine, "ReloadSkin ") && length >= 2 && commandLine[0] == '"' &&
        commandLine[length - 1] == '"') {
        ++commandLine;
        length -= 2;
    }
    SafeCopyN(text, static_cast<size_t>(size), commandLine, length);
}

namespace {

int IsBlank(const char* text)
{
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t')
            return 0;
    return 1;
}

void SendCommandLineText(HWND running, const char* commandLine)
{
    // Zero-filled with two bytes to spare, so both closing NULs exist even when nothing is
    // stripped: "abc" needs 5 bytes.
    std::vector<char> text(strlen(commandLine) + 2, '\0');
    PrepareHandOverText(commandLine, text.data(), static_cast<int>(text.size()));
    size_t length = strlen(text.data());
    // The text goes with two NUL bytes after it.
    COPYDATASTRUCT data = {};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(length + 2);
    data.lpData = text.data();
    SendMessageA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

} // namespace

int HandOverToRunningInstance(const char* commandLine)
{
    HWND running = FindWindowA(LV_MAIN_CLASS, LV_MAIN_TITLE);
    if (!running)
        return 0;
    if (!commandLine)
        commandLine = "";
    if (HasCommandSwitch(commandLine, "-themes"))
        SendMessageA(running, WM_COMMAND, IDM_THEMEBROWSER_THEMES, 0);
    else if (HasCommandSwitch(commandLine, "-s ") || HasCommandSwitch(commandLine, "-startup") || IsBlank(commandLine))
        SendMessageA(running, WM_TRAYICONNOTIFY, 0, WM_LBUTTONDBLCLK);
    else
        SendCommandLineText(running, commandLine);
    return 1;
}
