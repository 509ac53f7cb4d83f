// Finding, asking and starting the external skin editor, and bars following a skin's edits.
#include "app/skin_editor_bridge.h"

#include "app/app_services.h"
#include "app/text_commands.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "skin/skin_cache.h"
#include "state/global_state.h"
#include "support/ini_section.h"
#include "support/safe_string.h"
#include "support/window_helpers.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
#include <vector>

namespace {

// Where the message box sends users who lack the editor.
const char SkinEditorWebSite[] = "http://www.norvanta.com/tessaly";

const char LivePreviewMessage[] =
    "<ShowMessage><%i><Live Preview Not Available>Due to the fact that this skin was already being edited in Tessaly "
    "before Lunavex was started, Lunavex cannot provide a live preview of any changes you make to this skin until you "
    "close and re-open the skin you're editing in Tessaly. Sorry for the inconvenience!";

const char* PendingSkin;
HWND AskedEditor;

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

INT_PTR ExecuteProgram(const char* file, const char* parameters, const char* directory, int show)
{
    return reinterpret_cast<INT_PTR>(ShellExecuteA(NULL, NULL, file, parameters, directory, show));
}

int IsTaskbarBackgroundSection(const char* section)
{
    return section && lstrcmpiA(section, "TaskbarBackgroundSkin") == 0;
}

void DeleteCachedBackground(CVarnelMenuObject* bar)
{
    if (bar->CachedBackground)
        DeleteObject(bar->CachedBackground);
    bar->CachedBackground = NULL;
}

// The window's title as the system keeps it, without sending the window a message: a hung
// editor must not hang the search.
void ReadTitleQuietly(HWND window, char* title, int size)
{
    typedef int(WINAPI * InternalGetWindowTextProc)(HWND, LPWSTR, int);
    static InternalGetWindowTextProc internalGetText = reinterpret_cast<InternalGetWindowTextProc>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "InternalGetWindowText"));
    title[0] = '\0';
    if (internalGetText) {
        WCHAR wide[512];
        int length = internalGetText(window, wide, 512);
        wide[length > 0 && length < 512 ? length : 0] = L'\0';
        if (!WideCharToMultiByte(CP_ACP, 0, wide, -1, title, size, NULL, NULL))
            title[0] = '\0';
        title[size - 1] = '\0';
        return;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Another process's title is read by the system without a message.
    if (process != GetCurrentProcessId())
        GetWindowTextA(window, title, size);
}

} // namespace

SkinEditorSeams g_SkinEditorSeams = {ShowMessageBox, ExecuteProgram};

void ResetSkinEditorSeams()
{
    g_SkinEditorSeams.ShowMessage = ShowMessageBox;
    g_SkinEditorSeams.Execute = ExecuteProgram;
}

SKINDATA* FindCachedSkinForPath(const char* path)
{
    if (!path || !*path || strlen(path) >= MAX_PATH)
        return NULL;
    char canonical[MAX_PATH];
    if (!PathCanonicalizeA(canonical, path) || !canonical[0])
        return NULL;
    return FindLoadedSkin(canonical);
}

int RefreshBarsForSkinData(SKINDATA* skin, int mode, const char* section)
{
    if (!skin)
        return 0;
    ReloadSkinFile(skin);
    // Laying a bar out can change the bar list: the walk goes over the windows as they were.
    std::vector<HWND> windows;
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window))
        windows.push_back(window);
    for (HWND window : windows) {
        CVarnelMenuObject* bar = IsWindow(window) ? GetBarFromWindow(window) : NULL;
        if (!bar || bar->Skin != skin)
            continue;
        if (mode == 1) {
            if (IsTaskbarBackgroundSection(section))
                DeleteCachedBackground(bar);
            bar->UpdateToDrawBitmap(NULL, NULL, NULL);
        } else if (mode == 2) {
            if (!section || IsTaskbarBackgroundSection(section))
                DeleteCachedBackground(bar);
            bar->LayoutDirty = 1;
            bar->RecalcRects(1, 1);
            bar->UpdatePos();
            bar->RecalcRects(1, 1);
        }
    }
    return 1;
}

int RefreshBarsForSkin(const char* path, int mode, const char* section)
{
    return RefreshBarsForSkinData(FindCachedSkinForPath(path), mode, section);
}

int GetSkinEditorPath(char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    // Reading needs no more than read access: a limited user still finds the editor.
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SKIN_EDITOR_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    char folder[MAX_PATH + 1];
    DWORD type = 0, size = MAX_PATH;
    LONG result = RegQueryValueExA(key, SKIN_EDITOR_PATH_VALUE, NULL, &type, reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return 0;
    // A value stored without its NUL is ended here.
    folder[size <= MAX_PATH ? size : MAX_PATH] = '\0';
    if (!folder[0])
        return 0;
    char path[MAX_PATH];
    if (!SafeCopy(path, folder) || !SafeAppend(path, SKIN_EDITOR_PROGRAM) || !SafeCopy(out, outSize, path)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

const char* GetPendingEditorSkin() { return PendingSkin; }
HWND GetAskedSkinEditor() { return AskedEditor; }
void ClearPendingEditorSkin() { PendingSkin = NULL; }

BOOL CALLBACK FindSkinEditorWindowProc(HWND window, LPARAM)
{
    if (!PendingSkin)
        return FALSE;
    char className[100];
    if (!GetClassNameA(window, className, sizeof(className)) || lstrcmpiA(className, SKIN_EDITOR_CLASS) != 0)
        return TRUE;
    char title[512];
    ReadTitleQuietly(window, title, sizeof(title));
    if (!strstr(title, SKIN_EDITOR_TITLE_PART))
        return TRUE;
    AskedEditor = window;
    SendTextCommand(window, "<GetOpenedSkin>");
    AskedEditor = NULL;
    if (PendingSkin)
        return TRUE;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    ForceForegroundWindow(window);
    char text[sizeof(LivePreviewMessage) + 16];
    SafeFormat(text, sizeof(text), LivePreviewMessage, static_cast<int>(MB_ICONINFORMATION));
    SendTextCommand(window, text);
    return FALSE;
}

int EditSkinInEditor(const char* skinPath)
{
    if (!skinPath || !*skinPath)
        return 0;
    SKINDATA* skin = FindCachedSkinForPath(skinPath);
    HWND editor = skin && skin->Overrides ? skin->Overrides->GetEditorWindow() : NULL;
    // An editor that went away without saying so is started again rather than looked for.
    if (editor && IsWindow(editor)) {
        if (IsIconic(editor))
            OpenIcon(editor);
        ForceForegroundWindow(editor);
        return 1;
    }
    char program[MAX_PATH];
    if (!GetSkinEditorPath(program, sizeof(program))) {
        char text[512];
        SafeFormat(text, sizeof(text),
                   "The program Tessaly is needed to easily edit skins in Lunavex.\nPlease visit %s to get it.",
                   SkinEditorWebSite);
        g_SkinEditorSeams.ShowMessage(GetMainWindow(), text, SKIN_EDITOR_BOX_CAPTION,
                                      MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
        return 0;
    }
    // The path goes to the editor as one quoted argument: a quote inside it would end the
    // argument early and pass the rest as further arguments.
    char parameters[MAX_PATH + 3];
    if (strchr(skinPath, '"') || !SafeFormat(parameters, sizeof(parameters), "\"%s\"", skinPath))
        return 0;
    PendingSkin = skinPath;
    EnumWindows(FindSkinEditorWindowProc, 0);
    if (!PendingSkin)
        return 0;
    PendingSkin = NULL;
    INT_PTR started = g_SkinEditorSeams.Execute(program, parameters, "", SW_SHOWDEFAULT);
    return started > 32 ? 1 : 0;
}
