#pragma once
// Test helper for tests that make real bars.
#include <windows.h>

class CVarnelMenuObject;

namespace lvtest {

// A plain window that owns the bars a test makes, standing in as the main window while it
// exists; the bar window class is registered with the bars' own procedure.
class CBarTestOwner {
public:
    explicit CBarTestOwner(WNDPROC procedure = DefWindowProcA);
    ~CBarTestOwner();
    HWND Window() const { return m_window; }
private:
    HWND m_window;
    HWND m_savedMain;
};

// The first listed bar with this title, or null.
CVarnelMenuObject* FindBarByTitle(const char* title);

} // namespace lvtest
