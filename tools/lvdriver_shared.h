#pragma once
// What the scenario files of lvdriver share: starting Lunavex and waiting for it, finding its
// bars, waiting with a deadline, and the result lines.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace lvdriver {

extern const DWORD ScreenDeadline;  // for input to show on the screen
extern const char* OptionsKey;      // the program's options under HKEY_CURRENT_USER
extern int Failures;

// The driver's own folder, where the program and its theme are (with a backslash).
std::string ProgramFolder();
// A Lunavex process started here with the arguments; it is ended on the way out.
HANDLE StartLunavex(const std::string& arguments, DWORD* processId = NULL);
void EndAllStarted();
void PumpPending();
// Waits for the process to end while answering messages sent to this process's windows.
bool WaitForExit(HANDLE process, DWORD* exitCode);
HWND WaitForMainWindow(DWORD processId, HANDLE process);
// A top-level window of the process (0: any) whose class begins with classPrefix, by its title.
HWND FindTopWindow(DWORD processId, const char* classPrefix, const char* title, bool visibleOnly);
// A bar window of the process (0: any) by its title.
HWND FindBar(DWORD processId, const char* title);
// The visible Run dialog of the process, or null.
HWND FindRunDialog(DWORD processId);
bool WaitUntil(DWORD deadline, const std::function<bool()>& condition);
bool WaitFor(const std::function<bool()>& condition);
RECT WindowRect(HWND window);
std::string RectText(const RECT& r);
bool IsShown(HWND window);
// The rows of a bar's items as the screen shows them: one per line of text.
std::vector<int> ShownTextRows(HWND bar);
void WriteLine(const std::string& path, const std::string& line);
void MarkProgramAsRunBefore();

// The result lines of the run: "ok" and "FAIL" for checks, "step <n> <input>" for the script.
class CStepLog {
public:
    explicit CStepLog(const std::string& result) : m_result(result) {}
    bool Note(bool ok, const std::string& what)
    {
        WriteLine(m_result, (ok ? "ok " : "FAIL ") + what);
        if (!ok)
            ++Failures;
        return ok;
    }
    void Step(const std::string& arguments) { WriteLine(m_result, "step " + std::to_string(m_step++) + " " + arguments); }
    // Real pointer moves reach Wine as X motion events: the next input waits until it knows.
    bool MovePointer(int x, int y)
    {
        Step("mousemove " + std::to_string(x) + " " + std::to_string(y));
        return Note(WaitUntil(ScreenDeadline, [&] {
                        POINT pt;
                        return GetCursorPos(&pt) && pt.x == x && pt.y == y;
                    }),
                    "the pointer reaches " + std::to_string(x) + " " + std::to_string(y));
    }

private:
    std::string m_result;
    int m_step = 1;
};

// lvdriver menu-editor <result file>
int MenuEditorScenario(const std::string& result);
// lvdriver theme-walk | theme-again <result file>, theme-clean
int ThemeWalk(const std::string& result);
int ThemeAgain(const std::string& result);
int ThemeClean();

} // namespace lvdriver
