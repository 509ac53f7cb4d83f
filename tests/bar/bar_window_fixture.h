#pragma once
// Real bar windows for the bar tests: the window classes registered as the program registers
// them, an owner window that answers and relays like the main window, and sections whose
// content needs a given size.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"

struct SKINDATA;

namespace lvtest {

// A section whose content needs exactly the given minimum and maximum size (-1: no limit).
class CSizedSection : public CVarnelMenuSection {
public:
    CSizedSection(CVarnelMenuObject* bar, SIZE min, SIZE max);
    SIZE CalcMinMaxSize(int bMin) override;
private:
    SIZE m_min, m_max;
};

class CBarWindowFixture {
public:
    CBarWindowFixture();
    ~CBarWindowFixture();
    // A new bar with a window (hidden), listed, with a plain skin; the fixture releases what is
    // left of it at the end.
    CVarnelMenuObject* NewBar();
    // A bar with a window loaded from the bar file with the sample skin, not shown and never
    // saved; the caller releases it.
    CVarnelMenuObject* LoadBar(const std::string& path);
    // Forgets a bar the test let go itself.
    void Forget(CVarnelMenuObject* bar);
    HWND Owner() const { return m_owner; }
    SKINDATA* Skin() { return m_skin.get(); }
    // How many "VolitleClose" notices reached the owner.
    static int VolitleClosePosts;
private:
    HWND m_owner;
    std::unique_ptr<SKINDATA> m_skin;
    std::vector<CVarnelMenuObject*> m_bars;
    std::vector<HWND> m_windows;
};

// The colour left where a capture did not paint.
constexpr DWORD UNTOUCHED = 0x0000FF00;

// The client area as the window prints it (WM_PRINTCLIENT), as 0x00RRGGBB pixels, top row first.
struct CCapture {
    int width = 0, height = 0;
    DWORD* bits = nullptr;
    HBITMAP bitmap = nullptr;
    explicit CCapture(HWND window);
    ~CCapture();
    CCapture(const CCapture&) = delete;
    CCapture& operator=(const CCapture&) = delete;
    DWORD At(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
};

inline int Red(DWORD p) { return (p >> 16) & 0xFF; }
inline int Green(DWORD p) { return (p >> 8) & 0xFF; }
inline int Blue(DWORD p) { return p & 0xFF; }

// The sample skin that is installed beside the test programs.
std::string SampleSkinPath();

// Position of a window in the z-order of the top-level windows (0 = top), -1 when not found.
int ZOrderIndex(HWND window);

} // namespace lvtest
