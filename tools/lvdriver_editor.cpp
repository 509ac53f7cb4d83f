// The menu editor scenario of lvdriver: the editor worked with real input inside a Wine
// desktop. The script beside the test turns the "step" lines written here into xdotool input;
// the editor's controls in Lunavex's process are read with messages that cross processes (texts,
// counts, selections, item data, window rectangles), and the files it wrote are read back.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lvdriver_shared.h"
#include "screen_pixels.h"

namespace lvdriver {

namespace {

// FindDialogProc compares this with strcmp, so the editor's caption has to match to the letter,
// case included.
const char* EditorTitle = "Velmora Menu Editor";

// Carries the search into FindDialogProc and its result back. The count is kept beside the handle
// so that a test can tell one editor from two.
struct CFindDialog {
    DWORD processId;
    const char* title;
    HWND found;
    int count;
};

// Returning TRUE keeps the enumeration going after a match. That way count takes in duplicates
// too, and found ends up as the last match.
BOOL CALLBACK FindDialogProc(HWND window, LPARAM param)
{
    CFindDialog* find = reinterpret_cast<CFindDialog*>(param);
    char className[64] = "", title[128] = "";
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, title, sizeof(title));
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // "#32770" is the window class of standard dialogs, message boxes included, so one search
    // serves both the editor and its boxes. A dialog that exists but is still hidden does not
    // count as shown.
    if (owner == find->processId && !std::strcmp(className, "#32770") && !std::strcmp(title, find->title) &&
        IsWindowVisible(window)) {
        find->found = window;
        ++find->count;
    }
    return TRUE;
}

// Returns NULL when nothing matches. The count is written in that case too, as 0, so a caller that
// polls does not keep an old value.
HWND FindDialog(DWORD processId, const char* title, int* count = NULL)
{
    CFindDialog find = {processId, title, NULL, 0};
    EnumWindows(FindDialogProc, reinterpret_cast<LPARAM>(&find));
    if (count)
        *count = find.count;
    return find.found;
}

HWND FindPopupMenuWindow(DWORD processId)
{
    HWND window = NULL;
    // "#32768" is the system's class for popup menus. Passing the previous window back in
    // continues the search behind it, and the starting NULL begins with the first top-level
    // window, so menus of other processes are stepped over.
    while ((window = FindWindowExA(NULL, window, "#32768", NULL)) != NULL) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window))
            return window;
    }
    return NULL;
}

// GetWindowText does not ask another process's edit for its text: the message does.
std::string ControlText(HWND dialog, int id)
{
    wchar_t text[512] = L"";
    // The size is in characters, not bytes. The buffer starts out empty, so a control that does
    // not exist gives "" and polling callers simply try again.
    SendMessageW(GetDlgItem(dialog, id), WM_GETTEXT, 512, (LPARAM)text);
    char narrow[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), NULL, NULL);
    return narrow;
}

int ListCount(HWND dialog, int id) { return (int)SendMessageA(GetDlgItem(dialog, id), LB_GETCOUNT, 0, 0); }
// Gives LB_ERR (-1) when a single-selection list has no selected row.
int ListSelection(HWND dialog, int id) { return (int)SendMessageA(GetDlgItem(dialog, id), LB_GETCURSEL, 0, 0); }
// The item data serves as an element's identity in the tests: two rows may show the same text, but
// their data tells which element moved where.
LRESULT ListData(HWND dialog, int id, int row) { return SendMessageA(GetDlgItem(dialog, id), LB_GETITEMDATA, row, 0); }

// Under Wine a list or combo box of another process hands its texts over as wide characters.
std::string ItemText(HWND control, UINT lengthMessage, UINT textMessage, int row)
{
    // The text messages carry no buffer size, so the length is asked first and the buffer made to
    // fit, with one more place for the terminator. LB_ERR and CB_ERR are negative, so a row that
    // does not exist ends in "".
    const int length = (int)SendMessageW(control, lengthMessage, row, 0);
    if (length < 0 || length > 1000)
        return "";
    std::vector<wchar_t> text(length + 1, 0);
    SendMessageW(control, textMessage, row, (LPARAM)text.data());
    char narrow[2048] = "";
    WideCharToMultiByte(CP_ACP, 0, text.data(), -1, narrow, sizeof(narrow), NULL, NULL);
    return narrow;
}

std::string ListText(HWND list, int row) { return ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, row); }
std::string ComboText(HWND combo, int row) { return ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, row); }

bool IsTopmost(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The elements the editor lists for a bar file: the items of ordinary sections, other kinds as
// one element each.
int CountBarFileElements(const std::string& path)
{
    // The names come back one after another, each ended by a null, with an empty one at the end.
    // The zeroed buffer makes a missing file look like an empty list, which counts as 0.
    std::vector<char> names(65536, 0);
    GetPrivateProfileSectionNamesA(names.data(), (DWORD)names.size(), path.c_str());
    int count = 0;
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
        if (std::strncmp(name, "Section", 7) != 0)
            continue;
        char type[64] = "";
        GetPrivateProfileStringA(name, "Properties.Type", "", type, sizeof(type), path.c_str());
        // A section of one of these kinds is one row in the editor whatever Item lines it has. The
        // comparison ignores case.
        static const char* const kinds[] = {"Folder", "Taskbar", "System Tray", "SysTray", "Virtual Desktops", "Orrery"};
        bool kind = false;
        for (const char* k : kinds)
            kind = kind || !lstrcmpiA(type, k);
        if (kind) {
            ++count;
            continue;
        }
        std::vector<char> keys(65536, 0);
        GetPrivateProfileSectionA(name, keys.data(), (DWORD)keys.size(), path.c_str());
        std::vector<int> numbers;
        for (const char* line = keys.data(); *line; line += std::strlen(line) + 1) {
            int n = 0;
            char dot = 0;
            // Several keys belong to one item, so distinct numbers are counted. "Item3.Title=x"
            // gives n = 3 and dot = '.', a further "Item3." line finds 3 already in the list, and
            // "Item3=x" reads '=' into dot and is passed over.
            if (std::sscanf(line, "Item%d%c", &n, &dot) == 2 && dot == '.' &&
                std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                numbers.push_back(n);
        }
        count += (int)numbers.size();
    }
    return count;
}

std::string FileText(const std::string& path)
{
    std::string text;
    // Binary mode keeps line ends as they are on disk, so a comparison notices a change in them as
    // well.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}

// The theme and bar files as they are now, to see whether anything wrote them.
std::string ThemeFilesText()
{
    const std::string folder = ProgramFolder();
    std::string all = FileText(folder + "Velmora.ini");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "Bars\\*.lvbar").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        // The file name goes in before the text, so a bar file that was added, removed or renamed
        // changes the result even if the contents stay the same.
        do
            all += std::string("|") + found.cFileName + "|" + FileText(folder + "Bars\\" + found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return all;
}

bool HasTemporaryFiles(const std::string& folder)
{
    // One match for one of the patterns is enough to answer. The folder has to end in a backslash,
    // since the pattern is appended directly.
    static const char* const patterns[] = {"*.tmp", "*.new", "*~"};
    for (const char* pattern : patterns) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            return true;
        }
    }
    return false;
}

// The titles of a section's items in a bar file, in order.
std::vector<std::string> BarFileTitles(const std::string& path, const char* section)
{
    std::vector<std::string> titles;
    for (int n = 1; n < 100; n++) {
        char key[32], title[256] = "";
        std::snprintf(key, sizeof(key), "Item%d.Title", n);
        // A missing or empty title returns 0 characters and is skipped rather than ending the
        // loop, so gaps in the numbering do no harm. The vector's index is therefore a position,
        // not an item number: with titles for Item1 and Item3 alone, Item3's is titles[1].
        if (!GetPrivateProfileStringA(section, key, "", title, sizeof(title), path.c_str()))
            continue;
        titles.push_back(title);
    }
    return titles;
}

// Runs of columns of the bar that hold light text on its dark skin, split by gaps of 8 px.
int CountTextColumns(HWND bar)
{
    CScreenPicture picture;
    const RECT r = WindowRect(bar);
    // A failed capture gives -1, which differs from the 0 of a bar without text.
    if (!picture.Capture(r))
        return -1;
    // The gap starts out wide so that the first text column found opens a run, however near the
    // left edge it is.
    int runs = 0, gap = 100;
    // The margins, 2 px at the sides and 3 px above and below, leave the bar's edges out of the
    // search.
    for (int x = r.left + 2; x < r.right - 2; x++) {
        bool text = false;
        for (int y = r.top + 3; y < r.bottom - 3 && !text; y++) {
            const COLORREF c = picture.At(x, y);
            text = GetRValue(c) > 170 && GetGValue(c) > 170 && GetBValue(c) > 170;
        }
        if (text) {
            // The spaces between letters are narrower than 8 px and stay inside a run. With text
            // at columns 10 to 14, 17 to 20 and 40 to 45, the gap of 2 joins the first two and the
            // gap of 19 starts another, which makes 2 runs.
            if (gap >= 8)
                ++runs;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return runs;
}

// The bar's picture on the screen, pixel by pixel.
std::vector<COLORREF> BarPixels(HWND bar)
{
    // Stays empty if the capture fails. Two pictures are compared as whole vectors, so a bar that
    // changed its size differs as well as one that was repainted.
    std::vector<COLORREF> pixels;
    CScreenPicture picture;
    const RECT r = WindowRect(bar);
    if (!picture.Capture(r))
        return pixels;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            pixels.push_back(picture.At(x, y));
    return pixels;
}

// Joins the step log with the handle of the editor under test. Input goes out as steps and its
// effect is then polled from the editor's controls, because the program reacts in its own time.
// m_editor has to be set, by SecondStart or by the scenario itself, before the methods that look
// up its controls are used.
class CEditorRun {
public:
    CEditorRun(const std::string& result, DWORD processId) : m_run(result), m_processId(processId) {}
    bool Note(bool ok, const std::string& what) { return m_run.Note(ok, what); }
    // One step may name several keys separated by spaces, such as "End shift+Home".
    void Key(const std::string& keys) { m_run.Step("key " + keys); }
    // Words one by one: the script hands a step's words to xdotool as separate arguments.
    void Type(const std::string& text)
    {
        size_t start = 0;
        // The <= lets a text that ends in a space come round once more with an empty word and
        // leave by the break. "quick BAR" becomes type quick, key space, type BAR, and an empty
        // text writes no step at all.
        while (start <= text.size()) {
            const size_t space = text.find(' ', start);
            const std::string word = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
            if (!word.empty())
                m_run.Step("type " + word);
            if (space == std::string::npos)
                break;
            Key("space");
            start = space + 1;
        }
    }

    bool Click(int x, int y, const char* button = "1")
    {
        // If the pointer did not get there no button is pressed, since the click would land on
        // some other window.
        if (!m_run.MovePointer(x, y))
            return false;
        m_run.Step(std::string("click ") + button);
        return true;
    }
    // dx and dy count from the window's top left corner. A negative value means the middle in that
    // direction, so (-1, 12) is a point in the caption, centred across.
    bool ClickWindow(HWND window, int dx = -1, int dy = -1, const char* button = "1")
    {
        const RECT r = WindowRect(window);
        return Click(dx < 0 ? (r.left + r.right) / 2 : r.left + dx, dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy, button);
    }
    bool ClickControl(int id, int dx = -1, int dy = -1, const char* button = "1")
    {
        return ClickWindow(GetDlgItem(m_editor, id), dx, dy, button);
    }
    bool ClickRow(int id, int row, const char* button = "1")
    {
        HWND list = GetDlgItem(m_editor, id);
        const int top = (int)SendMessageA(list, LB_GETTOPINDEX, 0, 0);
        // Rows are taken as 18 px high below a 2 px border, and 9 aims at the middle of the row.
        // With the list unscrolled, row 2 is clicked at 2 + 36 + 9 = 47 px. The top index allows
        // for scrolling, but the row has to be in view.
        return ClickWindow(list, 60, 2 + (row - top) * 18 + 9, button);
    }
    bool WaitFor(const std::function<bool()>& condition) { return WaitUntil(ScreenDeadline, condition); }

    // A second start hands over and the editor shows.
    bool SecondStart(const char* arguments)
    {
        // Starts as a failure, so a code that was not read cannot pass for the 0 that is expected.
        DWORD exitCode = 1;
        HANDLE second = StartLunavex(arguments);
        const bool ended = second && WaitForExit(second, &exitCode) && exitCode == 0;
        Note(ended, std::string("a second start (") + arguments + ") hands over and ends");
        int count = 0;
        // The condition stores the handle and the count as it polls, so both describe the last
        // search once the wait ends. Asking for the 11 rows of 1280 as well keeps the tests from
        // starting on an editor whose lists are not filled yet.
        const bool shown = WaitFor([&] {
            m_editor = FindDialog(m_processId, EditorTitle, &count);
            return m_editor && ListCount(m_editor, 1280) == 11;
        });
        Note(shown && count == 1, std::string("after the second start (") + arguments + ") one editor shows");
        return shown;
    }
    bool ShowsDesktopMenu(const std::string& name, int elements)
    {
        HWND tabs = GetDlgItem(m_editor, 1354);
        // The results are joined with &=, which does not stop at a failure as && would. The later
        // checks still run and leave their own notes.
        bool ok = Note(GetPropA(m_editor, "LVConfigDialog") == (HANDLE)1, name + "the editor carries LVConfigDialog 1");
        ok &= Note(WaitFor([&] { return ControlText(m_editor, 1738) == "Desktop Menu"; }),
                   name + "1738 reads Desktop Menu (" + ControlText(m_editor, 1738) + ")");
        ok &= Note(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0) == 3 && SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 0,
                   name + "1354 has 3 tabs with tab 0 selected");
        ok &= Note(!IsWindowVisible(GetDlgItem(m_editor, 1715)) && !IsWindowVisible(GetDlgItem(m_editor, 1716)) &&
                       !IsWindowVisible(GetDlgItem(m_editor, 1717)),
                   name + "1715 to 1717 are hidden");
        ok &= Note(ListCount(m_editor, 1280) == 11, name + "1280 has 11 rows");
        ok &= Note(ListCount(m_editor, 1027) == elements,
                   name + "1027 has one row per Desktop Menu element (" + std::to_string(ListCount(m_editor, 1027)) +
                       " of " + std::to_string(elements) + ")");
        return ok;
    }
    // Closing the editor and what it wrote.
    bool WaitClosed(const std::string& how)
    {
        // IsWindow turns false when the window is destroyed, so an editor that is merely hidden
        // does not pass as closed. m_editor keeps the old handle afterwards, until a new search
        // sets it.
        return Note(WaitFor([&] { return !IsWindow(m_editor); }), how + " closes the editor");
    }
    HWND WaitBox(const char* title)
    {
        HWND box = NULL;
        // The condition fills in box itself. If the box does not come in time the last search has
        // left it NULL, and callers have to check for that.
        WaitFor([&] { return (box = FindDialog(m_processId, title)) != NULL; });
        return box;
    }
    bool AnswerBox(HWND box, const char* button)
    {
        // The button is found by its exact text, with the ampersand of its shortcut key: "&No",
        // not "No".
        HWND target = FindWindowExA(box, NULL, "Button", button);
        if (!Note(target != NULL, std::string("the box has its ") + button + " button"))
            return false;
        ClickWindow(target);
        return Note(WaitFor([&] { return !IsWindow(box); }), std::string(button) + " closes the box");
    }
    // Selects the whole title edit with the keys and types over it (text "" deletes it).
    bool TypeTitle(const std::string& text)
    {
        HWND edit = GetDlgItem(m_editor, 1716);
        ClickWindow(edit);
        // End first puts the caret behind the last character, so that shift+Home reaches over the
        // whole text wherever the click left the caret.
        Key("End shift+Home");
        const int length = (int)SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
        Note(WaitFor([&] {
                 // The start values 1 and 0 cannot pass the test below, so a message that fills in
                 // nothing is not taken for a full selection.
                 DWORD from = 1, to = 0;
                 SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
                 return from == 0 && (int)to == length;
             }),
             "the keys select the title");
        // Typing an empty text would write no step and leave the old title standing, so the
        // selection is deleted with a key instead.
        if (text.empty())
            Key("BackSpace");
        else
            Type(text);
        const bool typed = WaitFor([&] { return ControlText(m_editor, 1716) == text; });
        return Note(typed, "\"" + text + "\" is typed (" + ControlText(m_editor, 1716) + ")");
    }
    bool RejectedTitle(const std::string& name, const char* typed, const char* message, const char* commit)
    {
        TypeTitle(typed);
        // The typed title is checked when the edit is left or the editor closed. The caller
        // chooses which by passing "Tab" or "Return".
        Key(commit);
        HWND box = WaitBox("Velmora Theme Editor");
        if (!Note(box != NULL, name + "a message box comes"))
            return false;
        // 0xFFFF is the id of the static control that holds a message box's text.
        Note(ControlText(box, 0xFFFF) == message, name + "it says exactly what is wrong");
        return AnswerBox(box, "OK");
    }
    bool SelectBarByMenus(const char* title)
    {
        HWND combo = GetDlgItem(m_editor, 1418);
        const int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
        // Stays -1 when the title is not in the list, and the method then gives up before sending
        // keys to the menu.
        int index = -1;
        for (int i = 0; i < count; i++) {
            if (ComboText(combo, i) == title)
                index = i;
        }
        if (!Note(index >= 0, std::string("the bar list holds ") + title))
            return false;
        // The click makes the editor the active window, so that F10 goes to its menu bar.
        ClickWindow(m_editor, -1, 120);
        // One step: the keys queue in order for the menu's own loop.
        std::string keys = "F10 Right Down End";
        // End goes to the menu's last entry and the Ups count back from there, which relies on the
        // bars standing last in the menu in the combo box's order. With 4 bars and index 1 the
        // loop runs for 3 and 2, giving two Ups.
        for (int i = count - 1; i > index; i--)
            keys += " Up";
        Key(keys + " Return");
        return Note(WaitFor([&] { return ControlText(m_editor, 1738) == title; }),
                    std::string("Menus with F10 and the arrows makes ") + title + " current");
    }

    CStepLog m_run;
    DWORD m_processId;
    HWND m_editor = NULL;
};

LRESULT CALLBACK DriverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

// The parts build on each other: bars, rows and files are checked as the earlier parts left them,
// so their order matters. A failed check is noted and the run mostly goes on. 1 is returned when
// there is no main window, editor or Quick Bar to work with, and 0 means the end was reached, not
// that the checks passed. "done" is the last line on each way out.
int MenuEditorScenario(const std::string& result)
{
    const std::string folder = ProgramFolder();
    // This run is the program's first: the lanes mark the program as run before.
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, OptionsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "LastLVVersion");
        RegCloseKey(key);
    }
    // Both the texts and the element count are taken before the program starts, so that they
    // describe the files as shipped and not as the program may have rewritten them.
    const std::string shipped = ThemeFilesText();
    const int elements = CountBarFileElements(folder + "Bars\\DesktopMenu.lvbar");
    DWORD processId = 0;
    HANDLE process = StartLunavex("", &processId);
    HWND main = process ? WaitForMainWindow(processId, process) : NULL;
    CEditorRun run(result, processId);
    if (!run.Note(main != NULL, "Lunavex starts")) {
        WriteLine(result, "done");
        return 1;
    }
    // A first run opens the editor on the Desktop Menu; WM_COMMAND 1 with lParam -1 writes nothing.
    int count = 0;
    run.Note(run.WaitFor([&] { return (run.m_editor = FindDialog(processId, EditorTitle, &count)) != NULL; }) && count == 1,
             "a first run opens one editor");
    if (run.m_editor) {
        run.ShowsDesktopMenu("first run: ", elements);
        // SendMessage returns after the editor has handled the command, and the wait then confirms
        // that the window is gone.
        SendMessageA(run.m_editor, WM_COMMAND, 1, (LPARAM)-1);
        run.WaitClosed("WM_COMMAND 1 with lParam -1");
        run.Note(ThemeFilesText() == shipped, "WM_COMMAND 1 with lParam -1 writes nothing");
    }
    const char* starts[] = {"", "-startup"};
    for (const char* arguments : starts) {
        if (!run.SecondStart(arguments))
            continue;
        run.ShowsDesktopMenu(std::string("second start (") + arguments + "): ", elements);
        // The round with "" closes its editor so that the next start has to open a new one. The
        // round with "-startup" leaves its editor open, and the tests below work on that one.
        if (arguments[0])
            break;
        SendMessageA(run.m_editor, WM_COMMAND, 1, (LPARAM)-1);
        run.WaitClosed("WM_COMMAND 1 with lParam -1");
    }
    HWND editor = run.m_editor;
    // m_editor may still hold the handle of an editor that was closed above if the last start
    // failed, so a handle that is not NULL is not enough.
    if (!editor || !IsWindow(editor)) {
        WriteLine(result, "done");
        return 1;
    }

    // Topmost exactly while active.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DriverWindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "LV Driver Window";
    RegisterClassA(&wc);
    // The window belongs to the driver's process, so to the editor it is a window of another
    // program.
    HWND other = CreateWindowExA(0, wc.lpszClassName, "Another Program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 600,
                                 300, 200, NULL, NULL, wc.hInstance, NULL);
    run.ClickWindow(editor, -1, 12);
    run.Note(run.WaitFor([&] { return GetForegroundWindow() == editor && IsTopmost(editor); }),
             "the active editor is topmost");
    run.ClickWindow(other);
    // The other window was created by this thread, so its messages have to be handled here during
    // the wait for its activation to go through.
    run.Note(run.WaitFor([&] { PumpPending(); return GetForegroundWindow() != editor && !IsTopmost(editor); }),
             "behind another program's window the editor is not topmost");
    DestroyWindow(other);
    run.ClickWindow(editor, -1, 12);
    run.Note(run.WaitFor([&] { return IsTopmost(editor); }), "active again, it is topmost again");

    if (!run.SelectBarByMenus("Quick Bar")) {
        WriteLine(result, "done");
        return 1;
    }
    HWND quick = FindBar(processId, "Quick Bar");
    // The row count and the number of titles on the bar are the starting point for the checks
    // below, so they are read before anything is added.
    const int rows = ListCount(editor, 1027);
    const int columns = CountTextColumns(quick);
    // Add a link.
    run.ClickRow(1280, 0);
    run.ClickControl(1282);
    // Rows count from 0, so the new last row has the old count as its index: with 3 rows before,
    // the list holds 4 and row 3 is selected.
    run.Note(run.WaitFor([&] { return ListCount(editor, 1027) == rows + 1 && ListSelection(editor, 1027) == rows; }),
             "Add --> lists the new shortcut and selects its row");
    run.Note(run.WaitFor([&] { return CountTextColumns(quick) > columns; }),
             "the Quick Bar shows the new item (" + std::to_string(columns) + " titles before, " +
                 std::to_string(CountTextColumns(quick)) + " after)");
    // Remove asks; No keeps, Yes removes.
    const char* answers[] = {"&No", "&Yes"};
    // No has to come first, as it leaves the element there for Yes to remove. Afterwards the list
    // is back at its starting count, which the Duplicate check relies on.
    for (const char* answer : answers) {
        run.ClickControl(1283);
        HWND box = run.WaitBox("Confirm Remove Entry - Velmora");
        if (!run.Note(box != NULL, "Remove asks in \"Confirm Remove Entry - Velmora\""))
            break;
        run.AnswerBox(box, answer);
        // answer[1] is the letter behind the ampersand, and answer + 1 below gives the word
        // without it for the note.
        const int expected = answer[1] == 'N' ? rows + 1 : rows;
        run.Note(run.WaitFor([&] { return ListCount(editor, 1027) == expected; }),
                 std::string(answer + 1) + (answer[1] == 'N' ? " keeps the element" : " removes the element"));
    }
    // The up arrow swaps the second item with the first.
    const LRESULT first = ListData(editor, 1027, 0), second = ListData(editor, 1027, 1);
    run.ClickRow(1027, 1);
    // The arrow acts on the selected row, so the selection has to have arrived before it is
    // clicked.
    run.WaitFor([&] { return ListSelection(editor, 1027) == 1; });
    // 1313 holds two arrows one above the other. 4 px below its top hits the upper one, and the
    // close box test further down aims 4 px above its bottom for the lower one.
    run.ClickControl(1313, -1, 4);
    run.Note(run.WaitFor([&] { return ListData(editor, 1027, 0) == second && ListData(editor, 1027, 1) == first; }),
             "the up arrow swaps the two items");
    // The context menu's "Duplicate  Element" puts a copy beside the row.
    run.ClickRow(1027, 0, "3");
    HWND menu = NULL;
    if (run.Note(run.WaitFor([&] { return (menu = FindPopupMenuWindow(processId)) != NULL; }), "a right click shows the row's menu")) {
        const RECT menuRect = WindowRect(menu);
        // With the pointer resting near the top of the menu the first entry is highlighted, and
        // Down moves on from there to the second.
        run.m_run.MovePointer(menuRect.left + 20, menuRect.top + 8);
        run.Key("Down Return");
        run.Note(run.WaitFor([&] {
                     // After the swap the rows began with second, first. The original has to stay
                     // in row 0, and row 1 must now hold something other than first, which shows
                     // that the copy went in between the two.
                     return ListCount(editor, 1027) == rows + 1 && ListData(editor, 1027, 0) == second &&
                            ListSelection(editor, 1027) == 1 && ListData(editor, 1027, 1) != first;
                 }),
                 "\"Duplicate  Element\" puts a copy beside the row and selects it");
    }
    // A popup menu: its own bar, edited as a submenu, renamed live.
    run.ClickRow(1280, 2);
    run.ClickControl(1282);
    run.Note(run.WaitFor([&] { return ControlText(editor, 1029) == "Edit Submenu..."; }),
             "after Popup Menu, 1029 reads Edit Submenu...");
    run.ClickControl(1029);
    std::string child;
    const bool opened = run.WaitFor([&] {
        child = ControlText(editor, 1738);
        // An empty text is not accepted, so a caption caught while it is being changed does not
        // count as the new menu's title.
        return child != "Quick Bar" && !child.empty();
    });
    run.Note(opened, "Edit Submenu... opens the new menu (" + child + ")");
    // The picture has to be taken before the title is typed, because the bar's item changes while
    // typing and not just when the edit is left.
    const std::vector<COLORREF> itemBefore = BarPixels(quick);
    run.TypeTitle("Tools");
    run.Note(run.WaitFor([&] { return FindBar(processId, "Tools") != NULL; }), "a title typed in 1716 renames the bar live");
    run.Note(run.WaitFor([&] { return BarPixels(quick) != itemBefore; }), "the Quick Bar's popup item shows the new title live");
    run.Key("Tab");
    run.Note(run.WaitFor([&] { return ControlText(editor, 1738) == "Tools"; }), "leaving the edit keeps the new title");
    const char* taken = "The title you've specified is already in use by another menu.\nPlease give a unique title for "
                        "this menu.\n(The title will now be reverted to before editing.)";
    const char* empty = "Please give this menu a title!\n(The title will now be reverted to before editing.)";
    // Differs from "Quick Bar" in case alone, so the check passes only if titles are compared
    // without regard to case.
    run.RejectedTitle("a duplicate title in another case: ", "quick BAR", taken, "Tab");
    // Looks at both places that show the title, the edit and the bar itself, since the bar had
    // already followed the typing.
    run.Note(ControlText(editor, 1716) == "Tools" && FindBar(processId, "Tools"), "the duplicate title is reverted");
    run.RejectedTitle("an empty title: ", "", empty, "Tab");
    run.Note(ControlText(editor, 1716) == "Tools" && FindBar(processId, "Tools"), "the empty title is reverted");
    run.ClickControl(1717);
    run.Note(run.WaitFor([&] { return ControlText(editor, 1738) == "Quick Bar"; }), "Edit Parent Menu... returns to the Quick Bar");
    // Enter closes; an empty title is still checked first, and the theme keeps the old one.
    run.ClickControl(1029);
    run.WaitFor([&] { return ControlText(editor, 1738) == "Tools"; });
    run.RejectedTitle("Enter with an empty title: ", "", empty, "Return");
    run.WaitClosed("Enter");
    const std::string bars = folder + "Bars\\";
    // The file is read after the editor has closed, because closing is what writes it.
    const std::vector<std::string> titles = BarFileTitles(bars + "Toolbar.lvbar", "Section1");
    std::string listed;
    for (const std::string& t : titles)
        listed += t + ",";
    // Starting with titles A, B and C, the swap gives B, A, C, the copy B, B, A, C, and the popup
    // comes last as Tools. That makes five titles, the first two equal and Tools at index 4.
    run.Note(titles.size() == 5 && titles[0] == titles[1] && titles[4] == "Tools",
             "the Quick Bar file holds the moved, copied and new items (" + listed + ")");
    run.Note(!HasTemporaryFiles(folder) && !HasTemporaryFiles(bars), "no temporary file is left");

    // Esc writes the theme too (after the Skins tab's look).
    if (run.SecondStart("")) {
        editor = run.m_editor;
        HWND tabs = GetDlgItem(editor, 1354);
        const RECT tabRect = WindowRect(tabs);
        // The place of the second tab depends on the width of the captions, so points from 70 to
        // 110 px are tried in steps of 10 until tab 1 is current.
        for (int x = 70; x <= 110 && SendMessageA(tabs, TCM_GETCURSEL, 0, 0) != 1; x += 10) {
            run.Click(tabRect.left + x, tabRect.top + 10);
            run.WaitFor([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 1; });
        }
        HWND skins = GetDlgItem(editor, 1719);
        run.Note(run.WaitFor([&] { return IsWindowVisible(skins) != 0; }), "the Skins tab shows its list");
        const int count = (int)SendMessageA(skins, LB_GETCOUNT, 0, 0);
        const int selected = (int)SendMessageA(skins, LB_GETCURSEL, 0, 0);
        char name[256] = "";
        // The expected name is read from the skin's own file, so the check follows the name given
        // there.
        GetPrivateProfileStringA("General", "SkinName", "", name, sizeof(name), (folder + "Skins\\Slate\\Slate.lvskin").c_str());
        run.Note(selected >= 0 && ListText(skins, selected) == name, std::string("the shipped skin is selected (") + name + ")");
        run.Note(count >= 3 && ListText(skins, count - 1) == "Use Vexilar Skin", "the list ends with Use Vexilar Skin");
        CScreenPicture picture;
        const RECT preview = WindowRect(GetDlgItem(editor, 1266));
        int painted = 0;
        if (picture.Capture(preview)) {
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            // Every second pixel in both directions is compared with the plain dialog colour, and
            // each one that differs adds 1. An empty preview stays near 0, as does one that could
            // not be captured, and neither gets past the 200.
            for (int y = preview.top; y < preview.bottom; y += 2)
                for (int x = preview.left; x < preview.right; x += 2)
                    painted += picture.At(x, y) != face;
        }
        run.Note(painted > 200, "1266 shows the skin's preview");
        // Back to the first tab, since the list 1027 has to be visible before its rows can be
        // clicked.
        run.Click(tabRect.left + 25, tabRect.top + 10);
        run.WaitFor([&] { return IsWindowVisible(GetDlgItem(editor, 1027)) != 0; });
        run.ClickRow(1027, 1);
        run.WaitFor([&] { return ListSelection(editor, 1027) == 1; });
        run.ClickControl(1313, -1, 4);
        // The selection moves along with the element, so row 0 being selected shows that the move
        // is done before Escape closes the editor.
        run.WaitFor([&] { return ListSelection(editor, 1027) == 0; });
        run.ClickWindow(editor, -1, 120);
        run.Key("Escape");
        run.WaitClosed("Esc");
        const std::vector<std::string> menuTitles = BarFileTitles(bars + "DesktopMenu.lvbar", "Section1");
        // Documents was the second item and moved up to index 0. The next part starts from this
        // order and moves it down again to index 1.
        run.Note(menuTitles.size() >= 2 && menuTitles[0] == "Documents", "after Esc the Desktop Menu file holds the move");
    }
    // And so does the caption's close box.
    if (run.SecondStart("")) {
        editor = run.m_editor;
        run.ClickRow(1027, 0);
        run.WaitFor([&] { return ListSelection(editor, 1027) == 0; });
        run.ClickControl(1313, -1, WindowRect(GetDlgItem(editor, 1313)).bottom - WindowRect(GetDlgItem(editor, 1313)).top - 4);
        run.WaitFor([&] { return ListSelection(editor, 1027) == 1; });
        const RECT r = WindowRect(editor);
        const int frame = GetSystemMetrics(SM_CXFIXEDFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
        // Aims at the middle of the close button, counted inwards from the right edge. With a
        // frame of 3, a button width of 18 and a caption of 19, the point is 3 + 9 + 1 = 13 px
        // from the right edge and 3 + 9 = 12 px below the top.
        run.Click(r.right - frame - GetSystemMetrics(SM_CXSIZE) / 2 - 1, r.top + frame + caption / 2);
        run.WaitClosed("the close box");
        const std::vector<std::string> menuTitles = BarFileTitles(bars + "DesktopMenu.lvbar", "Section1");
        run.Note(menuTitles.size() >= 2 && menuTitles[1] == "Documents", "after the close box the Desktop Menu file holds the move");
    }
    // Posted rather than sent, so the driver does not depend on the main window's answer while it
    // shuts down. The process's exit code decides the check.
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    run.Note(WaitForExit(process, &exitCode) && exitCode == 0, "Lunavex ends cleanly");
    WriteLine(result, "done");
    return 0;
}


} // namespace lvdriver
