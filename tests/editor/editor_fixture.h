#pragma once
// Real bars and the real menu editor window for the editor tests: bars loaded from bar files
// the test writes, the editor opened on one of them, the user's answers to its questions and
// menus, and the owner window acting as the main window (it removes elements when asked).
#include <windows.h>

#include <string>
#include <vector>

#include "bar/menu_object.h"
#include "bar/bar_window_fixture.h"
#include "test_support/test_env.h"

class CVarnelMenuProperties;

namespace lvtest {

// One section of a test bar: its type ("" default), group flag and item titles ("-" a separator).
struct CEditorSection {
    const char* type;
    int startOfGroup;
    std::vector<std::string> items;
};

class CEditorFixture {
public:
    CEditorFixture();
    ~CEditorFixture();
    // A bar loaded from text made of the sections, shown (so that the editor lists it).
    CVarnelMenuObject* Bar(const char* title, const std::vector<CEditorSection>& sections);
    // Opens the editor on the bar and runs its posted notifications.
    HWND Open(CVarnelMenuObject* bar);
    HWND Editor() const;
    HWND Control(int id) const;
    // The names the Active list shows, in order.
    std::vector<std::string> ActiveNames() const;
    int ActiveSelection() const;
    void SelectActive(int row);
    void SelectAvailable(int row);
    void Command(int id, int code = 0);
    // Lets a bar go that the editor made (a popup's own bar) at the end.
    void Adopt(CVarnelMenuObject* bar);
    CBarWindowFixture& Bars() { return m_fixture; }

    // What the user answers and what the questions said.
    static int Answer;
    static std::vector<std::string> Questions;
    static std::vector<std::string> Captions;
    static int MenuChoice;

private:
    CBarWindowFixture m_fixture;
    CTempFolder m_folder;
    std::vector<CVarnelMenuObject*> m_bars;
    HWND m_savedMain;
    HINSTANCE m_savedInstance;
    WNDPROC m_ownerProc;
};

// Runs what the editor posted to itself and to its lists.
void Settle();
// A window's text.
std::string Text(HWND window);

} // namespace lvtest
