#pragma once
// What the driver's scenario files share: starting Lunavex, finding its windows, waiting with a
// deadline and the result file that the program test scripts read ("ok", "FAIL", "step", "done").
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace lvdriver {

const DWORD ScreenDeadline = 15000;
extern int Failures;

// The driver's own folder, where the program and its theme are.
std::string ProgramFolder();
// A Lunavex started here is ended on the way out if it is still running.
HANDLE StartLunavex(const std::string& arguments, DWORD* processId = NULL);
HWND WaitForMainWindow(DWORD processId, HANDLE process);
// Waits for the process to end while answering messages sent to this process's windows.
bool WaitForExit(HANDLE process, DWORD* exitCode);
// A top-level window of that process (any process for 0) whose class begins with classPrefix and
// whose title is title.
HWND FindTopWindow(DWORD processId, const char* classPrefix, const char* title, bool visibleOnly);
// A bar window of that process (any process for 0) with that title.
HWND FindBar(DWORD processId, const char* title);
bool WaitUntil(DWORD deadline, const std::function<bool()>& condition);
bool WaitFor(const std::function<bool()>& condition);
void WriteLine(const std::string& path, const std::string& line);
RECT WindowRect(HWND window);
std::string RectText(const RECT& r);
bool IsShown(HWND window);
// The rows of a bar's items as the screen shows them: one per line of text.
std::vector<int> ShownTextRows(HWND bar);
// The visible Run dialog of that process, or null.
HWND FindRunDialog(DWORD processId);

// A run driven by real input: each "step <n> <xdotool arguments>" line is played by the script
// beside the test, what it did is checked and written as "ok ..." or "FAIL ...".
class CStepRun {
public:
    explicit CStepRun(const std::string& result) : m_result(result) {}
    bool Note(bool ok, const std::string& what);
    void Step(const std::string& arguments);
    // Real pointer moves reach Wine as X motion events: the next input waits until it knows.
    bool MovePointer(int x, int y);

protected:
    std::string m_result;
    int m_step = 1;
};

// The default theme walked with real input: every item of its Quick Bar and Desktop Menu, then a
// close; and after a restart, the same menus again.
int ThemeWalk(const std::string& result);
int ThemeAgain(const std::string& result);
int ThemeClean();

} // namespace lvdriver
