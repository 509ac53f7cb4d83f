// The default theme walked as a new user would, inside a Wine desktop with real input (the script
// beside the test plays the "step" lines):
//
//   lvdriver theme-walk <file>   every Quick Bar item opens a window; a desktop right click shows
//                                the Desktop Menu; Programs lists the merged Start menu programs,
//                                and Programs > Accessories > Notepad (a link the walk adds to the
//                                user's Start menu) starts Notepad, which the most used list then
//                                offers; Documents and Control Panel open menus, Run... the Run
//                                dialog and Edit This Menu... the menu editor; then a close. The
//                                Desktop Menu's rows are written as "rows <n>".
//   lvdriver theme-again <file>  after a restart the Quick Bar and the Desktop Menu show the same
//                                rows; then a close, and the walk's link goes again
//   lvdriver theme-clean         takes the walk's link away (for a run that was broken off)
//
// Shut Down... is never clicked: it closes the shell's taskbar, which under Wine hides it for the
// rest of the session. The unit tests run it through the replaced system actions.
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lvdriver_shared.h"
#include "screen_pixels.h"

namespace lvdriver {
namespace {

// The most used list of a fresh user: nothing yet.
const char* const MostUsedKey = "Software\\Norvanta\\Lunavex\\MFUList";
const char* const EditorTitle = "Velmora Menu Editor";
// Rows of the Desktop Menu besides the most used programs: Programs, Documents, Control Panel,
// Run..., Shut Down... and Edit This Menu... (separators and "(Empty)" show no light text).
const size_t MenuCommandRows = 6;

std::string SpecialFolder(int csidl)
{
    char path[MAX_PATH] = "";
    if (!SHGetSpecialFolderPathA(NULL, path, csidl, TRUE))
        return "";
    return path;
}

std::string WalkLinkFolder() { return SpecialFolder(CSIDL_PROGRAMS) + "\\Accessories"; }
std::string WalkLinkPath() { return WalkLinkFolder() + "\\Notepad.lnk"; }

bool MakeWalkLink()
{
    char notepad[MAX_PATH] = "";
    if (!SearchPathA(NULL, "notepad.exe", NULL, MAX_PATH, notepad, NULL))
        return false;
    CreateDirectoryA(WalkLinkFolder().c_str(), NULL);
    bool made = false;
    IShellLinkA* link = NULL;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link))) {
        link->SetPath(notepad);
        IPersistFile* file = NULL;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
            WCHAR wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, WalkLinkPath().c_str(), -1, wide, MAX_PATH);
            made = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        link->Release();
    }
    return made;
}

void RemoveWalkLink()
{
    DeleteFileA(WalkLinkPath().c_str());
    RemoveDirectoryA(WalkLinkFolder().c_str());
}

// The names a merged listing of the user's and all users' Start menu programs shows: folders
// first, then the rest, each by name; links without their extension; a name in both once.
std::vector<std::string> StartMenuProgramNames()
{
    std::vector<std::string> folders, files;
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
        const std::string folder = SpecialFolder(csidl);
        WIN32_FIND_DATAA found;
        HANDLE find = folder.empty() ? INVALID_HANDLE_VALUE : FindFirstFileA((folder + "\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            std::string name = found.cFileName;
            if (name == "." || name == ".." || (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
                continue;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const char* extension = PathFindExtensionA(name.c_str());
            if (!isFolder && (!lstrcmpiA(extension, ".lnk") || !lstrcmpiA(extension, ".url") || !lstrcmpiA(extension, ".pif")))
                name.resize(name.size() - std::strlen(extension));
            std::vector<std::string>& list = isFolder ? folders : files;
            if (std::none_of(list.begin(), list.end(), [&](const std::string& n) { return !lstrcmpiA(n.c_str(), name.c_str()); }))
                list.push_back(name);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    auto byName = [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

// The rows of a menu bar, read over the start of its titles only: an icon's light pixels may lie
// apart from its title's, and a scroll arrow in the middle of a popup is no row.
std::vector<int> MenuRows(HWND bar)
{
    CScreenPicture picture;
    const RECT rect = WindowRect(bar);
    if (!picture.Capture(rect))
        return std::vector<int>();
    return FindTextRows(picture, rect.left + 34, std::min(rect.left + 90, rect.right - 24));
}

// The items of a horizontal bar as the screen shows them: the middle of each run of columns with
// light text (icon and title together) along the row.
std::vector<int> ShownColumns(HWND bar, int row)
{
    std::vector<int> middles;
    CScreenPicture picture;
    const RECT rect = WindowRect(bar);
    if (!picture.Capture(rect))
        return middles;
    const int gap = 16;
    int start = -1, last = -1;
    for (int x = rect.left + 2; x < rect.right - 2; x++) {
        bool light = false;
        for (int y = row - 6; y <= row + 6 && !light; y++) {
            const COLORREF c = picture.Holds(x, y) ? picture.At(x, y) : 0;
            light = GetRValue(c) >= 200 && GetGValue(c) >= 200 && GetBValue(c) >= 200;
        }
        if (!light)
            continue;
        if (start >= 0 && x - last > gap) {
            middles.push_back((start + last) / 2);
            start = -1;
        }
        if (start < 0)
            start = x;
        last = x;
    }
    if (start >= 0)
        middles.push_back((start + last) / 2);
    return middles;
}

struct CWindowList {
    DWORD skip[2];
    std::vector<HWND> windows;
};

BOOL CALLBACK ListWindowsProc(HWND window, LPARAM param)
{
    CWindowList* list = reinterpret_cast<CWindowList*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char title[8] = "";
    if (IsWindowVisible(window) && owner != list->skip[0] && owner != list->skip[1] &&
        GetWindowTextA(window, title, sizeof(title)) > 0)
        list->windows.push_back(window);
    return TRUE;
}

// Visible titled top-level windows of other programs than Lunavex and this driver.
std::vector<HWND> OtherWindows(DWORD lunavex)
{
    CWindowList list = {{lunavex, GetCurrentProcessId()}, {}};
    EnumWindows(ListWindowsProc, reinterpret_cast<LPARAM>(&list));
    return list.windows;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string TitleOf(HWND window)
{
    char title[128] = "";
    GetWindowTextA(window, title, sizeof(title));
    return title;
}

std::string WindowAtText(int x, int y)
{
    POINT pt = {x, y};
    HWND hit = WindowFromPoint(pt);
    DWORD owner = 0;
    GetWindowThreadProcessId(hit, &owner);
    return ClassOf(hit) + " \"" + TitleOf(hit) + "\" of process " + std::to_string(owner);
}

// A menu that has just shown ignores clicks for a moment (a quarter of a second at most), so that
// the click that opened it does not also choose in it; a hand would not be faster.
void LetMenuTakeClicks() { WaitUntil(400, [] { return false; }); }

class CThemeWalk : public CStepLog {
public:
    CThemeWalk(const std::string& result, DWORD processId) : CStepLog(result), m_file(result), m_processId(processId) {}

    // The Quick Bar's three items, each clicked: each opens a window of its program (Notepad's of
    // class "Notepad"), which is closed again before the next.
    bool QuickBar()
    {
        HWND bar = NULL;
        std::vector<int> rows, columns;
        const bool shown = WaitUntil(ScreenDeadline, [&] {
            bar = FindBar(m_processId, "Quick Bar");
            return IsShown(bar) && (rows = ShownTextRows(bar)).size() == 1 &&
                   (columns = ShownColumns(bar, rows[0])).size() == 3;
        });
        if (!Note(shown, "the Quick Bar shows three items (" + std::to_string(columns.size()) + ")"))
            return false;
        const char* names[] = {"Explorer", "Notepad", "Command Prompt"};
        for (int i = 0; i < 3; i++) {
            HWND window = NULL;
            // A busy screen may lose the first click right after the bar showed: one more try.
            for (int attempt = 0; attempt < 2 && !window; attempt++)
                window = ClickForWindow(columns[i], rows[0], attempt ? 10000 : ScreenDeadline);
            if (!Note(window != NULL, std::string("Quick Bar: ") + names[i] + " opens a window" +
                                          (window ? " (" + ClassOf(window) + " \"" + TitleOf(window) + "\")" : "")))
                return false;
            if (i == 1)
                Note(ClassOf(window) == "Notepad", "Quick Bar: the window is Notepad's");
            if (!CloseOtherWindow(window))
                return false;
        }
        return true;
    }

    // A right click on the empty desktop shows the Desktop Menu with its command rows and, after
    // them, the rows of the most used programs: at least minRecent of them, at most five.
    HWND ShowMenu(size_t minRecent, std::vector<int>* rows)
    {
        if (!MovePointer(700, 300))
            return NULL;
        Step("click 3");
        HWND menu = NULL;
        const size_t fewest = MenuCommandRows + minRecent, most = MenuCommandRows + 5;
        std::vector<int> last;
        const bool shown = WaitUntil(ScreenDeadline, [&] {
            menu = FindBar(m_processId, "Desktop Menu");
            if (!IsShown(menu))
                return false;
            // Rows still filling in (icons, the most used list) change between two looks.
            std::vector<int> now = MenuRows(menu);
            const bool settled = now == last;
            last = now;
            return settled && now.size() >= fewest && now.size() <= most;
        });
        *rows = last;
        if (shown)
            LetMenuTakeClicks();
        Note(shown, "a right click shows the Desktop Menu with " + std::to_string(fewest) + " to " +
                        std::to_string(most) + " rows (" +
                        std::to_string(rows->size()) + (IsShown(menu) ? " at " + RectText(WindowRect(menu)) : ", hidden") +
                        ", under the pointer " + WindowAtText(700, 300) + ")");
        return shown ? menu : NULL;
    }

    bool Programs()
    {
        const std::vector<std::string> expected = StartMenuProgramNames();
        const auto accessories = std::find(expected.begin(), expected.end(), "Accessories");
        if (!Note(accessories != expected.end(), "the Start menu holds the walk's Accessories folder"))
            return false;
        std::vector<int> rows;
        HWND menu = ShowMenu(0, &rows);
        if (!menu)
            return false;
        HWND programs = OpenPopup(menu, rows[0], "Programs", (int)expected.size());
        if (!programs)
            return false;
        HWND folder = OpenPopup(programs, MenuRows(programs)[accessories - expected.begin()], "Accessories", 1);
        if (!folder)
            return false;
        HWND notepad = ClickForWindow(WindowRect(folder).left + 60, MenuRows(folder)[0], ScreenDeadline);
        Note(notepad && ClassOf(notepad) == "Notepad", "Programs > Accessories > Notepad starts Notepad");
        Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(menu) && !IsShown(programs); }), "the menus close");
        return notepad && CloseOtherWindow(notepad);
    }

    // The programs run so far are the most used ones now (Notepad from the Start menu at least):
    // each of their rows starts its program.
    bool MostUsed()
    {
        std::vector<int> rows;
        HWND menu = ShowMenu(1, &rows);
        const size_t recent = rows.size() - MenuCommandRows;
        for (size_t i = 1; menu && i <= recent; i++) {
            if (i > 1 && !(menu = ShowMenu(recent, &rows)))
                return false;
            HWND window = ClickForWindow(WindowRect(menu).left + 70, rows[i], ScreenDeadline);
            if (!Note(window != NULL, "most used program " + std::to_string(i) + " of " + std::to_string(recent) +
                                          " opens a window" + (window ? " (" + ClassOf(window) + ")" : "")) ||
                !CloseOtherWindow(window))
                return false;
        }
        return menu != NULL;
    }

    bool FolderMenus()
    {
        std::vector<int> rows;
        HWND menu = ShowMenu(1, &rows);
        if (!menu)
            return false;
        const size_t n = rows.size();
        if (!OpenPopup(menu, rows[n - 5], "Documents", -1) || !OpenPopup(menu, rows[n - 4], "Control Panel", -1))
            return false;
        if (!MovePointer(1100, 900))
            return false;
        Step("click 1");
        return Note(WaitUntil(ScreenDeadline,
                              [&] { return !IsShown(menu) && !IsShown(FindBar(m_processId, "Control Panel")); }),
                    "a click elsewhere closes the menus");
    }

    bool RunDialog()
    {
        std::vector<int> rows;
        HWND menu = ShowMenu(1, &rows);
        if (!menu)
            return false;
        ClickAt(WindowRect(menu).left + 70, rows[rows.size() - 3]);
        HWND run = NULL;
        if (!Note(WaitUntil(ScreenDeadline, [&] { return (run = FindRunDialog(m_processId)) != NULL; }),
                  "Run... shows the Run dialog"))
            return false;
        Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(menu); }), "the menu closes");
        PostMessageA(run, WM_COMMAND, IDCANCEL, 0);
        return Note(WaitUntil(ScreenDeadline, [&] { return FindRunDialog(m_processId) == NULL; }), "the Run dialog closes");
    }

    bool Editor()
    {
        std::vector<int> rows;
        HWND menu = ShowMenu(1, &rows);
        if (!menu)
            return false;
        ClickAt(WindowRect(menu).left + 70, rows.back());
        HWND editor = NULL;
        if (!Note(WaitUntil(ScreenDeadline, [&] { return (editor = FindTopWindow(m_processId, "", EditorTitle, true)) != NULL; }),
                  "Edit This Menu... shows the menu editor"))
            return false;
        PostMessageA(editor, WM_CLOSE, 0, 0);
        return Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(editor); }), "the menu editor closes");
    }

    // The rows the bars show now, for a comparison after the restart.
    void WriteRows()
    {
        std::vector<int> rows;
        if (HWND menu = ShowMenu(1, &rows)) {
            const RECT r = WindowRect(menu);
            WriteLine(m_file, "rows " + std::to_string(rows.size()) + " size " + std::to_string(r.right - r.left) +
                                    " " + std::to_string(r.bottom - r.top));
            Step("key Escape");
            Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(menu); }), "Escape closes the menu");
        }
    }

private:
    void ClickAt(int x, int y)
    {
        if (MovePointer(x, y))
            Step("click 1");
    }

    // Clicks and waits for a window of another program to appear.
    HWND ClickForWindow(int x, int y, DWORD deadline)
    {
        const std::vector<HWND> before = OtherWindows(m_processId);
        ClickAt(x, y);
        HWND found = NULL;
        WaitUntil(deadline, [&] {
            for (HWND window : OtherWindows(m_processId))
                if (std::find(before.begin(), before.end(), window) == before.end())
                    found = window;
            return found != NULL;
        });
        return found;
    }

    bool CloseOtherWindow(HWND window)
    {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(window); }),
                    "the " + ClassOf(window) + " window closes");
    }

    // Clicks the row of a menu and waits for the popup of that title, with exactly that many rows
    // unless rows is -1.
    HWND OpenPopup(HWND menu, int row, const char* title, int rows)
    {
        ClickAt(WindowRect(menu).left + 70, row);
        HWND popup = NULL;
        size_t shown = 0;
        const bool open = WaitUntil(ScreenDeadline, [&] {
            popup = FindBar(m_processId, title);
            return IsShown(popup) && ((shown = MenuRows(popup).size()) == (size_t)rows || rows < 0);
        });
        const RECT side = WindowRect(popup), bar = WindowRect(menu);
        Note(open, std::string(title) + " opens a menu" + (rows < 0 ? "" : " with " + std::to_string(rows) + " rows") +
                       " (" + std::to_string(shown) + " rows at " + RectText(side) + ")");
        if (open)
            LetMenuTakeClicks();
        if (open)
            Note(side.left >= bar.right - 4 && side.left <= bar.right + 12,
                 std::string(title) + " opens beside its menu (" + RectText(side) + " beside " + RectText(bar) + ")");
        return open ? popup : NULL;
    }

    std::string m_file;
    DWORD m_processId;
};

// Whether the user's options record no earlier run: the first run opens the menu editor.
bool IsFirstRunOfUser()
{
    DWORD version = 0, size = sizeof(version);
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Norvanta\\Velmora", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return true;
    if (RegQueryValueExA(key, "LastLVVersion", NULL, NULL, (BYTE*)&version, &size) != ERROR_SUCCESS)
        version = 0;
    RegCloseKey(key);
    return version < 100;
}

HANDLE StartAndWait(CStepLog& run, DWORD* processId)
{
    const bool firstRun = IsFirstRunOfUser();
    HANDLE process = StartLunavex("", processId);
    HWND main = process ? WaitForMainWindow(*processId, process) : NULL;
    run.Note(main && WaitFor([] { return GlobalFindAtomA("LV-DeskRClk") != 0; }),
             "Lunavex runs and asks for desktop right-clicks");
    if (main && firstRun) {
        // It would cover the middle of the screen, where the walk right-clicks the desktop.
        HWND editor = NULL;
        run.Note(WaitUntil(ScreenDeadline, [&] { return (editor = FindTopWindow(*processId, "", EditorTitle, true)) != NULL; }),
                 "the user's first run shows the menu editor");
        if (editor)
            PostMessageA(editor, WM_CLOSE, 0, 0);
        run.Note(WaitUntil(ScreenDeadline, [&] { return !IsShown(editor); }), "the first run's menu editor closes");
    }
    return main ? process : NULL;
}

bool Close(CStepLog& run, HANDLE process, DWORD processId)
{
    HWND main = WaitForMainWindow(processId, process);
    if (main)
        PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    return run.Note(main && WaitForExit(process, &exitCode) && exitCode == 0, "Lunavex ends cleanly");
}

}  // namespace

int ThemeWalk(const std::string& result)
{
    CThemeWalk run(result, 0);
    CoInitialize(NULL);
    SHDeleteKeyA(HKEY_CURRENT_USER, MostUsedKey);
    if (run.Note(MakeWalkLink(), "Accessories\\Notepad.lnk is added to the user's Start menu")) {
        DWORD processId = 0;
        if (HANDLE process = StartAndWait(run, &processId)) {
            CThemeWalk walk(result, processId);
            walk.QuickBar() && walk.Programs() && walk.MostUsed() && walk.FolderMenus() && walk.RunDialog() &&
                walk.Editor();
            walk.WriteRows();
            Close(walk, process, processId);
        }
    }
    CoUninitialize();
    WriteLine(result, "done");
    return 0;
}

int ThemeAgain(const std::string& result)
{
    CStepLog run(result);
    DWORD processId = 0;
    if (HANDLE process = StartAndWait(run, &processId)) {
        CThemeWalk walk(result, processId);
        walk.WriteRows();
        HWND bar = FindBar(processId, "Quick Bar");
        const std::vector<int> rows = ShownTextRows(bar);
        walk.Note(IsShown(bar) && rows.size() == 1 && ShownColumns(bar, rows[0]).size() == 3,
                  "the Quick Bar shows its three items again");
        Close(walk, process, processId);
    }
    RemoveWalkLink();
    WriteLine(result, "done");
    return 0;
}

int ThemeClean()
{
    CoInitialize(NULL);
    RemoveWalkLink();
    return 0;
}

}  // namespace lvdriver
