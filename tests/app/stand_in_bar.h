#pragma once
// Stand-in bar windows for the tests: real windows in the bar list, carrying a bar object,
// whose procedure notes every message of interest it receives.
#include <windows.h>

#include <vector>

namespace lvtest {

struct CBarCall {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CStandInBars {
public:
    explicit CStandInBars(int count);
    ~CStandInBars();
    HWND Window(int i) const { return m_windows[i]; }
    // The calls that carried message, in the order they came.
    std::vector<CBarCall> CallsOf(UINT message) const;
    std::vector<CBarCall> AllCalls() const;
    void Clear();
private:
    std::vector<HWND> m_windows;
};

} // namespace lvtest
