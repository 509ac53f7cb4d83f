#include "editor/editor_fixture.h"

#include "app/main_window.h"
#include "bar/bar_messages.h"
#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "editor/menu_editor.h"
#include "resources/menu_editor_ids.h"
#include "state/global_state.h"

#include "bar/bar_list.h"

#include <algorithm>

namespace lvtest {

// Static because the plain functions Ask and Choose have no fixture object to reach. They outlive
// a test, so the constructor resets them.
int CEditorFixture::Answer = IDNO;
std::vector<std::string> CEditorFixture::Questions;
std::vector<std::string> CEditorFixture::Captions;
int CEditorFixture::MenuChoice = 0;

namespace {

// Kept outside the class because OwnerProc, a plain callback, passes on whatever it does not
// handle.
WNDPROC SavedOwnerProc = NULL;

// The owner removes elements as the main window does once the command that asked is over.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT removeItem = RegisterWindowMessageA(BARSTR_REMOVEITEMDELAY);
    static const UINT removeSection = RegisterWindowMessageA(BARSTR_REMOVESECTIONDELAY);
    // A removal is posted, so the element may be gone when it arrives. The address is looked up
    // before it is used, and a stale one falls through to the saved procedure.
    if (message == removeItem && IsLiveItem((void*)wParam)) {
        RemoveItemNow((CVarnelMenuItem*)wParam);
        return 0;
    }
    if (message == removeSection && IsLiveSection((void*)wParam)) {
        RemoveSectionNow((CVarnelMenuSection*)wParam);
        return 0;
    }
    static const UINT renamed = RegisterWindowMessageA("Bar name is changing! Update popups!");
    if (message == renamed) {
        CForwardBlock block = {0, message, wParam, lParam};
        EnumBarWindows(ForwardToBarProc, (LPARAM)&block);
        return 0;
    }
    return CallWindowProcA(SavedOwnerProc, window, message, wParam, lParam);
}

int Ask(HWND, const char* text, const char* caption, UINT)
{
    // Text and caption are stored on every call, so the same index in both lists belongs to one
    // question.
    CEditorFixture::Questions.push_back(text ? text : "");
    CEditorFixture::Captions.push_back(caption ? caption : "");
    return CEditorFixture::Answer;
}

int Choose(HMENU, int, int, HWND) { return CEditorFixture::MenuChoice; }

std::string BarText(const char* title, const std::vector<CEditorSection>& sections)
{
    std::string text = std::string("[Object]\r\nTitle=") + title +
                       "\r\nDisplayVertically=1\r\nLastPos.x=300\r\nLastPos.y=200\r\nLastSize.cx=160\r\nLastSize.cy=200\r\n";
    // Sections count from 1 and items restart at 1 in each. The items "-" and "Cut" give
    // Item1.Separator=1, Item1.Title=- and Item2.Title=Cut.
    int n = 1;
    for (const CEditorSection& s : sections) {
        text += "[Section" + std::to_string(n++) + "]\r\nProperties.ForceValid=1\r\n";
        text += "Properties.StartOfGroup=" + std::to_string(s.startOfGroup) + "\r\n";
        if (s.type[0])
            text += std::string("Properties.Type=") + s.type + "\r\n";
        int m = 1;
        for (const std::string& item : s.items) {
            const std::string key = "Item" + std::to_string(m++);
            if (item == "-")
                text += key + ".Separator=1\r\n" + key + ".Title=-\r\n";
            else
                text += key + ".Title=" + item + "\r\n";
        }
    }
    return text;
}

} // namespace

void Settle() { PumpFor(30); }

std::string Text(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

CEditorFixture::CEditorFixture()
{
    m_savedMain = MainWindowHandle;
    m_savedInstance = AppInstance;
    MainWindowHandle = m_fixture.Owner();
    AppInstance = GetModuleHandleA(NULL);
    SavedOwnerProc = (WNDPROC)SetWindowLongPtrA(m_fixture.Owner(), GWLP_WNDPROC, (LONG_PTR)OwnerProc);
    m_ownerProc = SavedOwnerProc;
    g_EditorMessageBox = Ask;
    g_EditorTrackMenu = Choose;
    Answer = IDNO;
    MenuChoice = 0;
    Questions.clear();
    Captions.clear();
}

CEditorFixture::~CEditorFixture()
{
    // The editor goes first because its list holds pointers to the bars' elements. Pumping then
    // handles pending removals while OwnerProc is still installed.
    if (Editor())
        CloseMenuEditor(1);
    PumpFor(0);
    for (CVarnelMenuObject* bar : m_bars) {
        // A test may already have removed the bar, leaving a stale pointer in the list.
        if (IsLiveBar(bar)) {
            bar->NoSave = 1;
            bar->Release();
        }
    }
    PumpFor(0);
    SetWindowLongPtrA(m_fixture.Owner(), GWLP_WNDPROC, (LONG_PTR)m_ownerProc);
    MainWindowHandle = m_savedMain;
    AppInstance = m_savedInstance;
}

CVarnelMenuObject* CEditorFixture::Bar(const char* title, const std::vector<CEditorSection>& sections)
{
    // The running count keeps file names distinct, so one bar does not overwrite another's file.
    const std::string name = std::string("bar") + std::to_string(m_bars.size()) + ".lvbar";
    CVarnelMenuObject* bar = m_fixture.LoadBar(m_folder.Write(name.c_str(), BarText(title, sections)));
    // What the load posted runs first: a bar loaded without showing hides once more then.
    PumpFor(20);
    ShowWindow(bar->Window, SW_SHOWNOACTIVATE);
    m_bars.push_back(bar);
    return bar;
}

void CEditorFixture::Adopt(CVarnelMenuObject* bar)
{
    // For bars the test did not load itself. Null is ignored, and a bar already listed is not
    // added again, as it could then be released twice.
    if (bar && std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) {
        bar->NoSave = 1;
        m_bars.push_back(bar);
    }
}

HWND CEditorFixture::Open(CVarnelMenuObject* bar)
{
    RefreshEditorBarList();
    HWND editor = OpenMenuEditor(bar);
    RefreshEditorBarList();
    EditorSelectBar(bar);
    MenuEditorSelectTab(1);
    Settle();
    return editor;
}

HWND CEditorFixture::Editor() const { return GetMenuEditorWindow(); }
// NULL without an editor. Messages sent to NULL return 0, so ActiveNames is then empty.
HWND CEditorFixture::Control(int id) const { return Editor() ? GetDlgItem(Editor(), id) : NULL; }

std::vector<std::string> CEditorFixture::ActiveNames() const
{
    std::vector<std::string> names;
    HWND list = Control(IDC_ME_ACTIVE);
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        CVarnelMenuProperties* element = (CVarnelMenuProperties*)SendMessageA(list, LB_GETITEMDATA, i, 0);
        char name[ELEMENT_NAME_SIZE] = "";
        // A row without an element still adds an empty name, so that indexes match the list box
        // rows.
        if (element)
            element->Common_GetName(name, sizeof(name));
        names.push_back(name);
    }
    return names;
}

int CEditorFixture::ActiveSelection() const { return (int)SendMessageA(Control(IDC_ME_ACTIVE), LB_GETCURSEL, 0, 0); }

void CEditorFixture::SelectActive(int row)
{
    // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click would
    // cause is sent by hand.
    SendMessageA(Control(IDC_ME_ACTIVE), LB_SETCURSEL, row, 0);
    Command(IDC_ME_ACTIVE, LBN_SELCHANGE);
}

void CEditorFixture::SelectAvailable(int row)
{
    SendMessageA(Control(IDC_ME_AVAILABLE), LB_SETCURSEL, row, 0);
    Command(IDC_ME_AVAILABLE, LBN_SELCHANGE);
}

void CEditorFixture::Command(int id, int code)
{
    SendMessageA(Editor(), WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)Control(id));
    Settle();
}

} // namespace lvtest
