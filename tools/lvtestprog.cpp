// A small program for launch tests. Run plainly, it appends one line ("ran" and its arguments) to
// lvtestprog.txt beside itself and ends. With "/windows N title" it also opens N windows titled
// "title 1" to "title N" and keeps them until it is ended or a minute has passed. Each start also
// appends its folder, show command and start counter to lvtestprog_start.txt
// ("in <folder> show <n> qpc <QueryPerformanceCounter at start>").
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void WriteLineBesideSelf(const char* fileName, const char* line)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (!length || length >= MAX_PATH)
        return;
    char* slash = strrchr(path, '\\');
    if (!slash || (size_t)(slash + 1 - path) + strlen(fileName) + 1 > sizeof(path))
        return;
    memcpy(slash + 1, fileName, strlen(fileName) + 1);
    FILE* file = fopen(path, "a");
    if (!file)
        return;
    fprintf(file, "%s\n", line);
    fclose(file);
}

void WriteRunLine(const char* commandLine)
{
    char line[1100];
    snprintf(line, sizeof(line), "ran %s", commandLine);
    WriteLineBesideSelf("lvtestprog.txt", line);
}

void WriteStartLine(LONGLONG started)
{
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof(folder), folder);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    GetStartupInfoA(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    char line[MAX_PATH + 80];
    snprintf(line, sizeof(line), "in %s show %d qpc %lld", folder, show, (long long)started);
    WriteLineBesideSelf("lvtestprog_start.txt", line);
}

void OpenWindows(int count, const char* title)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    wc.lpszClassName = "LvTestProgWindow";
    RegisterClassA(&wc);
    for (int i = 1; i <= count; i++) {
        char text[200];
        snprintf(text, sizeof(text), "%s %d", title, i);
        HWND window = CreateWindowExA(0, wc.lpszClassName, text, WS_OVERLAPPEDWINDOW, 40 * i, 40 * i, 300, 200,
                                      NULL, NULL, wc.hInstance, NULL);
        ShowWindow(window, SW_SHOWNORMAL);
    }
    // The windows announce that they are up by the line written after them.
    WriteRunLine("windows open");
    const DWORD end = GetTickCount() + 60000;
    while ((LONG)(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    LARGE_INTEGER started;
    QueryPerformanceCounter(&started);
    char commandLine[1000] = "";
    size_t used = 0;
    for (int i = 1; i < argc; i++) {
        const int written = snprintf(commandLine + used, sizeof(commandLine) - used, "%s%s", i > 1 ? " " : "", argv[i]);
        if (written < 0 || (size_t)written >= sizeof(commandLine) - used)
            break;
        used += (size_t)written;
    }
    WriteStartLine(started.QuadPart);
    WriteRunLine(commandLine);
    if (argc >= 4 && !strcmp(argv[1], "/windows"))
        OpenWindows(atoi(argv[2]), argv[3]);
    return 0;
}
