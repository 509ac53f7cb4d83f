// Looks at the taskbar, the notification area and a running Lunavex from inside a Wine desktop,
// one question per run, and appends its answer as a line to the result file.
//
//   taskbar_probe <result> state <tag>       "<tag> visible=V work=WxH oldhide=X count=N"
//   taskbar_probe <result> command <id>      posts WM_COMMAND id to the main window
//   taskbar_probe <result> crash             a remote thread in Lunavex jumps to address 0x10
//   taskbar_probe <result> icon <tag>        "<tag> icon=1" when NIM_MODIFY without flags works
//   taskbar_probe <result> icondelete        NIM_DELETE of Lunavex's icon
//   taskbar_probe <result> taskbarcreated    broadcasts "TaskbarCreated"
//   taskbar_probe <result> menus <tag>       "<tag> menus=N": shown popup menus
//   taskbar_probe <result> dialog <tag>      "<tag> options=V": the General Options dialog
//   taskbar_probe <result> closedialog       closes the General Options dialog
//   taskbar_probe <result> startuplink <tag> <name>  the Startup folder's shortcut <name>:
//                                            "<tag> target=... args=... icon=N" or "<tag> missing"
//   taskbar_probe <result> mklink <name>     a plain shortcut to Lunavex.exe in the Startup folder
//   taskbar_probe <result> optionsbox <0|1>  sets box 1127 of the General Options dialog, then OK
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string ResultPath;

void Line(const std::string& text)
{
    FILE* file = std::fopen(ResultPath.c_str(), "ab");
    if (!file)
        return;
    std::fprintf(file, "%s\n", text.c_str());
    std::fclose(file);
}

HWND Main() { return FindWindowA("Velmora Main", "Velmora"); }

HWND Taskbar()
{
    HWND window = NULL;
    while ((window = FindWindowExA(NULL, window, "Shell_TrayWnd", NULL)) != NULL)
        if (GetWindowTextLengthA(window) == 0)
            return window;
    return NULL;
}

struct CPropFind {
    const char* name;
    int found;
};

BOOL CALLBACK FindPropProc(HWND, LPSTR propName, HANDLE, ULONG_PTR param)
{
    CPropFind* find = reinterpret_cast<CPropFind*>(param);
    if (HIWORD(reinterpret_cast<ULONG_PTR>(propName)) && !lstrcmpA(propName, find->name))
        find->found = 1;
    return TRUE;
}

int HasProp(HWND window, const char* name)
{
    CPropFind find = {name, 0};
    EnumPropsExA(window, FindPropProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void State(const char* tag)
{
    HWND taskbar = Taskbar();
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    char text[256];
    char old[16] = "none";
    if (taskbar && HasProp(taskbar, "uOldHideState"))
        std::snprintf(old, sizeof(old), "%d", (int)(INT_PTR)GetPropA(taskbar, "uOldHideState"));
    std::snprintf(text, sizeof(text), "%s visible=%d work=%ldx%ld oldhide=%s count=%d", tag,
                  taskbar && IsWindowVisible(taskbar) ? 1 : 0, work.right - work.left, work.bottom - work.top, old,
                  taskbar ? (int)(INT_PTR)GetPropA(taskbar, "LVHideCount") : -1);
    Line(text);
}

struct CIconRecord {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    CHAR szInfo[256];
    UINT uTimeoutOrVersion;
    CHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
};

BOOL IconCall(DWORD action)
{
    CIconRecord record = {};
    record.cbSize = sizeof(record);
    record.hWnd = Main();
    record.uID = 9938;
    return record.hWnd && Shell_NotifyIconA(action, reinterpret_cast<PNOTIFYICONDATAA>(&record));
}

int CountMenus()
{
    int count = 0;
    HWND window = NULL;
    while ((window = FindWindowExA(NULL, window, "#32768", NULL)) != NULL)
        if (IsWindowVisible(window))
            ++count;
    return count;
}

void Crash()
{
    HWND main = Main();
    DWORD id = 0;
    if (main)
        GetWindowThreadProcessId(main, &id);
    HANDLE process = id ? OpenProcess(PROCESS_ALL_ACCESS, FALSE, id) : NULL;
    HANDLE thread = process ? CreateRemoteThread(process, NULL, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(0x10),
                                                 NULL, 0, NULL)
                            : NULL;
    Line(thread ? "crashed 1" : "crashed 0");
    if (thread)
        CloseHandle(thread);
    if (process)
        CloseHandle(process);
}

std::string StartupLink(const char* name)
{
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(NULL, folder, CSIDL_STARTUP, TRUE);
    return std::string(folder) + "\\" + name + ".lnk";
}

// A plain shortcut to Lunavex beside this probe, as an old version would have left it.
void MakeLink(const char* name)
{
    CoInitialize(NULL);
    char program[MAX_PATH] = "";
    GetModuleFileNameA(NULL, program, MAX_PATH);
    char* slash = std::strrchr(program, '\\');
    if (slash)
        lstrcpynA(slash + 1, "Lunavex.exe", (int)(MAX_PATH - (slash + 1 - program)));
    IShellLinkA* link = NULL;
    bool saved = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        link->SetPath(program);
        IPersistFile* file = NULL;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, StartupLink(name).c_str(), -1, wide, MAX_PATH);
            saved = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        link->Release();
    }
    Line(std::string("mklink ") + (saved ? "1" : "0"));
    CoUninitialize();
}

void Link(const char* tag, const char* path)
{
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        Line(std::string(tag) + " missing");
        return;
    }
    CoInitialize(NULL);
    IShellLinkA* link = NULL;
    char target[MAX_PATH] = "", args[MAX_PATH] = "", icon[MAX_PATH] = "";
    int index = -1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = NULL;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
            if (SUCCEEDED(file->Load(wide, STGM_READ))) {
                link->GetPath(target, MAX_PATH, NULL, 0);
                link->GetArguments(args, MAX_PATH);
                link->GetIconLocation(icon, MAX_PATH, &index);
            }
            file->Release();
        }
        link->Release();
    }
    const char* base = std::strrchr(target, '\\');
    std::string text = std::string(tag) + " target=" + (base ? base + 1 : target) + " args=" + args +
                       " icon=" + std::to_string(index);
    Line(text);
    CoUninitialize();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    ResultPath = argv[1];
    std::string what = argv[2];
    const char* tag = argc > 3 ? argv[3] : what.c_str();
    if (what == "state")
        State(tag);
    else if (what == "command") {
        HWND main = Main();
        if (main)
            PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(std::atoi(tag)), 0);
        Line(std::string("command ") + tag + (main ? " posted" : " nomain"));
    } else if (what == "crash")
        Crash();
    else if (what == "icon")
        Line(std::string(tag) + " icon=" + (IconCall(NIM_MODIFY) ? "1" : "0"));
    else if (what == "icondelete")
        Line(std::string("icondelete ") + (IconCall(NIM_DELETE) ? "1" : "0"));
    else if (what == "taskbarcreated") {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                            &result);
        Line("taskbarcreated sent");
    } else if (what == "menus")
        Line(std::string(tag) + " menus=" + std::to_string(CountMenus()));
    else if (what == "dialog") {
        HWND dialog = FindWindowA("#32770", "General Options");
        Line(std::string(tag) + " options=" + (dialog && IsWindowVisible(dialog) ? "1" : "0"));
    } else if (what == "closedialog") {
        HWND dialog = FindWindowA("#32770", "General Options");
        if (dialog)
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        Line("closedialog done");
    } else if (what == "startuplink" && argc > 4)
        Link(tag, StartupLink(argv[4]).c_str());
    else if (what == "mklink")
        MakeLink(tag);
    else if (what == "optionsbox") {
        // Box 1127 set or cleared, then OK.
        HWND dialog = FindWindowA("#32770", "General Options");
        if (dialog) {
            SendDlgItemMessageA(dialog, 1127, BM_SETCHECK, std::atoi(tag) ? BST_CHECKED : BST_UNCHECKED, 0);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
        Line(std::string("optionsbox ") + (dialog ? "1" : "0"));
    }
    return 0;
}
