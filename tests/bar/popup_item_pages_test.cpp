// The popup item's pages driven as a user would: the popup page's lists, checks, direction and
// path; the first property page with its advanced and add-bar dialogs; the pages going with
// their item; and what the edits leave in the saved bar file.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "bar/item/item_pages.h"
#include "bar/item/menu_item_popup.h"
#include "bar/item/popup_item_pages.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "popup_test_messages.h"
#include "resources/resource.h"
#include "support/safe_string.h"
#include "test_support/test_env.h"

namespace {

// Returns the lines of a list box in their shown order, so a test can compare the whole list at
// once.
std::vector<std::string> ListEntries(HWND dialog, int id)
{
    std::vector<std::string> entries;
    HWND list = GetDlgItem(dialog, id);
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[512] = "";
        // LB_GETTEXT copies without a size limit, so the length is asked first. The buffer holds
        // 511 characters and the terminator; a longer line is returned as an empty string, which
        // keeps the number of entries right.
        if (SendMessageA(list, LB_GETTEXTLEN, i, 0) < (LRESULT)sizeof(text))
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        entries.push_back(text);
    }
    return entries;
}

// Gives an empty string when nothing is selected, so a lost selection shows up as a failed
// comparison with the expected title.
std::string SelectedEntry(HWND dialog, int id)
{
    HWND list = GetDlgItem(dialog, id);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    char text[512] = "";
    if (index != LB_ERR)
        SendMessageA(list, LB_GETTEXT, index, (LPARAM)text);
    return text;
}

// BM_CLICK is sent, not posted: the button has notified its dialog by the time this returns, and
// the result can be checked on the next line.
void Click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// The search covers the whole list and wants the full text, not a prefix. Without a match it
// yields LB_ERR, which is -1, and LB_SETCURSEL then clears the selection. The list sends no
// LBN_SELCHANGE for a selection set this way, so the page learns of it only when a button makes it
// look.
void Select(HWND dialog, int id, const char* text)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, LB_SETCURSEL, SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text), 0);
}

// A top-level window to hold pages, standing in for the editor windows. It stays hidden: a
// shown window that goes costs Wine a focus change.
struct CHost {
    HWND window;
    CHost() { window = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 600, 500, NULL, NULL, NULL, NULL); }
    // The tests declare the host after the scene, so it is destroyed first and takes the pages
    // still open in it along while their item exists.
    ~CHost()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
};

// A bar with one popup item, and bars of the theme around it.
struct CPopupScene {
    // Declared first, so the fixture is ready before the constructor asks it for bars and outlives
    // the destructor body, which still writes to the root bar.
    lvtest::CBarWindowFixture f;
    CVarnelMenuObject* root;
    CVarnelMenuSection* section;
    CVarnelMenuItem_Popup* item;
    // With defaultKind 1 the item is of the default kind, for which CallConfigDialogEx gives no
    // page.
    explicit CPopupScene(int defaultKind = 0)
    {
        root = f.NewBar();
        SafeCopy(root->Title, "Root");
        section = new CVarnelMenuSection(root, -1, 0);
        root->InsertSection(-1, section);
        item = new CVarnelMenuItem_Popup(root, section, -1, defaultKind);
        section->InsertItem(-1, item);
    }
    // Adds a further bar to the scene. The title matters because the pages list bars by it.
    CVarnelMenuObject* Bar(const char* title)
    {
        CVarnelMenuObject* bar = f.NewBar();
        SafeCopy(bar->Title, title);
        return bar;
    }
    // Edits made by a test leave these flags set; they are cleared so that the root bar goes down
    // as an unchanged one.
    ~CPopupScene()
    {
        root->Modified = 0;
        root->ModifiedSilent = 0;
    }
};

// Runs the action while a timer waits for the modal dialog with the caption and, once it shows,
// hands it to the driver (which ends it).
const char* g_caption;
// A timer callback gets no pointer of the caller's, so caption, driver and flag travel in globals.
// The plain function pointer also means that drivers must be lambdas without captures.
void (*g_driver)(HWND);
// Set once the dialog was found. It keeps a later tick from driving the dialog again and tells
// WhileDialogShows whether the dialog came up at all.
int g_driven;

// Runs inside the modal dialog's own message loop, which dispatches the timer while the action is
// still blocked. Ticks that come before the dialog exists do nothing and leave the timer running.
void CALLBACK DriveDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    // #32770 is the window class of standard dialogs; together with the caption it singles out the
    // expected one.
    HWND dialog = FindWindowA("#32770", g_caption);
    if (!dialog || g_driven)
        return;
    // The flag is set and the timer stopped before the driver runs, since the driver's clicks may
    // pump messages and let another tick in.
    g_driven = 1;
    KillTimer(NULL, id);
    g_driver(dialog);
    // Never left hanging should the driver's click not have ended it.
    if (IsWindow(dialog))
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

void WhileDialogShows(const char* caption, void (*driver)(HWND), void (*action)())
{
    g_caption = caption;
    g_driver = driver;
    g_driven = 0;
    // Without a window SetTimer ignores the id passed in and makes a new one, so the returned
    // value is the one to kill.
    const UINT_PTR timer = SetTimer(NULL, 0, 30, DriveDialog);
    action();
    // Needed when no dialog appeared and the timer still ticks; otherwise DriveDialog has already
    // stopped it.
    KillTimer(NULL, timer);
    EXPECT_EQ(1, g_driven) << caption;
}

}  // namespace

// Tools moves to the item and back again. Each move has to change both lists, the item's count,
// the bar's link, its visibility and the root's Modified flag together.
TEST(PopupItemPages, PopupPageMovesBarsBetweenTheLists)
{
    CPopupScene s;
    CVarnelMenuObject* tools = s.Bar("Tools");
    CVarnelMenuObject* internal = s.Bar("Internal");
    internal->IsInternalBar = 1;
    CVarnelMenuObject* taken = s.Bar("Taken");
    // Belongs to no bar or section; its address is enough to mark Taken as linked to a different
    // popup item.
    CVarnelMenuItem_Popup other(NULL, NULL, -1, 0);
    taken->LinkedPopupItem = &other;
    // Tools must be visible beforehand, or its hiding on being added could not be observed.
    tools->Show(0);
    ASSERT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(tools->Window) != FALSE; }));

    CHost host;
    HWND page = s.item->CallConfigDialogEx(host.window);
    ASSERT_TRUE(page != NULL);
    EXPECT_EQ(page, s.item->CallConfigDialogEx(host.window));  // once
    ShowWindow(page, SW_SHOW);
    // A lone free bar is listed; internal bars, bars of other popup items and the item's own
    // bar are not.
    EXPECT_EQ(std::vector<std::string>{"Tools"}, ListEntries(page, IDC_POPUP_AVAILABLE));
    EXPECT_TRUE(ListEntries(page, IDC_POPUP_ASSOCIATED).empty());

    Select(page, IDC_POPUP_AVAILABLE, "Tools");
    Click(page, IDC_POPUP_ADD);
    EXPECT_EQ(std::vector<std::string>{"Tools"}, ListEntries(page, IDC_POPUP_ASSOCIATED));
    EXPECT_EQ("Tools", SelectedEntry(page, IDC_POPUP_ASSOCIATED));
    EXPECT_TRUE(ListEntries(page, IDC_POPUP_AVAILABLE).empty());
    EXPECT_EQ(1, s.item->nBarsToPopup);
    EXPECT_EQ(s.item, tools->LinkedPopupItem);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !IsWindowVisible(tools->Window); }));
    EXPECT_EQ(1, s.root->Modified);

    // Cleared so that the check after the removal sees the removal's own mark and not the one left
    // by the add.
    s.root->Modified = 0;
    Select(page, IDC_POPUP_ASSOCIATED, "Tools");
    Click(page, IDC_POPUP_REMOVE);
    EXPECT_EQ(0, s.item->nBarsToPopup);
    EXPECT_EQ(std::vector<std::string>{"Tools"}, ListEntries(page, IDC_POPUP_AVAILABLE));
    EXPECT_EQ("Tools", SelectedEntry(page, IDC_POPUP_AVAILABLE));
    EXPECT_EQ(nullptr, tools->LinkedPopupItem);
    // A bar let go by the item is free again and comes back on screen; the messages are pumped
    // until it does.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(tools->Window) != FALSE; }));
    EXPECT_EQ(1, s.root->Modified);

    // The separator line and an empty selection add nothing.
    SendDlgItemMessageA(page, IDC_POPUP_AVAILABLE, LB_SETCURSEL, (WPARAM)-1, 0);
    Click(page, IDC_POPUP_ADD);
    EXPECT_EQ(0, s.item->nBarsToPopup);
}

TEST(PopupItemPages, PopupPageAddsNoTwentyFirstName)
{
    lvtest::CSilentPopupMessages silent;
    CPopupScene s;
    // No bar in the scene has these names. A name fills a place in the item whether or not its bar
    // is there, so the item is full after this loop.
    for (int i = 0; i < MAX_POPUP_BARS; i++) {
        char title[32];
        SafeFormat(title, sizeof(title), "Gone %i", i);
        s.item->AddBarName(title);
    }
    CVarnelMenuObject* extra = s.Bar("Extra");
    CHost host;
    HWND page = s.item->CallConfigDialogEx(host.window);
    ASSERT_TRUE(page != NULL);
    Select(page, IDC_POPUP_AVAILABLE, "Extra");
    Click(page, IDC_POPUP_ADD);
    EXPECT_EQ(MAX_POPUP_BARS, s.item->nBarsToPopup);
    // The refusal gives exactly one message and changes nothing else: Extra stays unlinked and is
    // still offered.
    EXPECT_EQ(1, lvtest::CSilentPopupMessages::Count());
    EXPECT_EQ(nullptr, extra->LinkedPopupItem);
    EXPECT_EQ(std::vector<std::string>{"Extra"}, ListEntries(page, IDC_POPUP_AVAILABLE));
}

TEST(PopupItemPages, PopupPageSettingsReachTheSavedBarFile)
{
    CPopupScene s;
    CHost host;
    HWND page = s.item->CallConfigDialogEx(host.window);
    ASSERT_TRUE(page != NULL);
    ShowWindow(page, SW_SHOW);
    EXPECT_EQ(BST_CHECKED, SendDlgItemMessageA(page, IDC_POPUP_VOLATILE, BM_GETCHECK, 0, 0));

    // The member pointers let one loop serve five checkboxes. The last value is the field after a
    // single click, so it also pins the start: Volitle and Toggle begin on, the other three off.
    struct Check {
        int id;
        int CVarnelMenuItem_Popup::*field;
        int after;
    } checks[] = {
        {IDC_POPUP_VOLATILE, &CVarnelMenuItem_Popup::Volitle, 0},
        {IDC_POPUP_TOGGLE, &CVarnelMenuItem_Popup::Toggle, 0},
        {IDC_POPUP_HIDE_ON_CLOSE, &CVarnelMenuItem_Popup::HideOnClose, 1},
        {IDC_POPUP_SINGLE_MENU, &CVarnelMenuItem_Popup::SingleMenu, 1},
        {IDC_POPUP_ALIGN_TO_BAR, &CVarnelMenuItem_Popup::AlignPopupNextToBar, 1},
    };
    for (const Check& c : checks) {
        s.root->Modified = 0;
        Click(page, c.id);
        EXPECT_EQ(c.after, s.item->*c.field) << c.id;
        EXPECT_EQ(1, s.root->Modified) << c.id;
    }
    // Turning repositioning off disables the direction and alignment.
    Click(page, IDC_POPUP_AUTO_REPOSITION);
    EXPECT_EQ(0, s.item->AutoReposition);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_POPUP_DIRECTION)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_POPUP_ALIGN_TO_BAR)));
    // The second click turns repositioning back on, which is why the saved file is expected to
    // hold AutoReposition=1.
    Click(page, IDC_POPUP_AUTO_REPOSITION);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_POPUP_DIRECTION)));

    HWND combo = GetDlgItem(page, IDC_POPUP_DIRECTION);
    EXPECT_EQ(10, SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // CB_SETCURSEL does not notify the parent, so the test sends CBN_SELCHANGE itself. The index
    // of the chosen entry is what the item stores: entry 5 gives PopupDirection 5.
    SendMessageA(combo, CB_SETCURSEL, 5, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_POPUP_DIRECTION, CBN_SELCHANGE), (LPARAM)combo);
    EXPECT_EQ(5, s.item->PopupDirection);

    // The path edit takes what the item can hold; a longer text is refused whole.
    EXPECT_EQ(POPUP_PATH_SIZE - 1, (int)SendDlgItemMessageA(page, IDC_POPUP_PATH, EM_GETLIMITTEXT, 0, 0));
    SetDlgItemTextA(page, IDC_POPUP_PATH, "C:\\Bars\\menu.lvbar");
    EXPECT_STREQ("C:\\Bars\\menu.lvbar", s.item->Popup);
    const std::string tooLong = "C:\\" + std::string(POPUP_PATH_SIZE, 'x') + ".lvbar";
    // The edit's limit binds typing, not text set by a program, so this text does reach the page.
    // It has 3 + POPUP_PATH_SIZE + 6 characters, ten more than fit beside the terminator, and the
    // earlier path must remain rather than a cut one.
    SetDlgItemTextA(page, IDC_POPUP_PATH, tooLong.c_str());
    EXPECT_STREQ("C:\\Bars\\menu.lvbar", s.item->Popup);

    lvtest::CTempFolder folder;
    const std::string saved = folder.File("saved.lvbar");
    // NoSave is lifted for this one save and put back right after it.
    s.root->NoSave = 0;
    ASSERT_EQ(1, s.root->Save(const_cast<char*>(saved.c_str())));
    s.root->NoSave = 1;
    const std::string text = lvtest::ReadWholeFile(saved);
    // The path is looked for by its file name alone, so the check does not depend on how the
    // folder is written.
    for (const char* key : {"Popup.PopupDirection=5", "Popup.Volitle=0", "Popup.Toggle=0", "Popup.HideOnClose=1",
                            "Popup.SingleMenu=1", "Popup.AlignPopupNextToBar=1", "Popup.AutoReposition=1",
                            "menu.lvbar"})
        EXPECT_NE(std::string::npos, text.find(key)) << key;
}

TEST(PopupItemPages, DefaultItemPageHasNoPathEdit)
{
    CPopupScene s(1);
    CHost host;
    EXPECT_EQ(nullptr, s.item->CallConfigDialogEx(host.window));  // the default kind has no popup page
    // Since the item hands out no page of this kind, the dialog is created directly; the item
    // reaches the dialog procedure through the init parameter.
    HWND page = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_POPUP_PAGE), host.window,
                                   PopupItemPageDlgProc, (LPARAM)s.item);
    ASSERT_TRUE(page != NULL);
    EXPECT_EQ(nullptr, GetDlgItem(page, IDC_POPUP_PATH));
    EXPECT_EQ(nullptr, GetDlgItem(page, IDC_POPUP_PATH_LABEL));
    EXPECT_TRUE(GetDlgItem(page, IDC_POPUP_VOLATILE) != NULL);
    // The page is modeless, so its procedure has to destroy the window itself on OK.
    SendMessageA(page, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(page));
}

TEST(PopupItemPages, PagesGoWithTheirItem)
{
    CPopupScene s;
    CHost host;
    CHost properties;
    // A plain window plays the item's property window. The property leads from the window to the
    // item, the PageWindows slot from the item to the window; CallPropertiesSub gives no page
    // before they are set.
    SetPropA(properties.window, LV_PROPSOF_PROP, (HANDLE)s.item);
    s.item->PageWindows[ITEM_PAGE_PROPERTIES] = properties.window;
    HWND page = s.item->CallConfigDialogEx(host.window);
    HWND first = s.item->CallPropertiesSub();
    ASSERT_TRUE(page != NULL);
    ASSERT_TRUE(first != NULL);
    EXPECT_EQ(first, s.item->CallPropertiesSub());
    // The 1 deletes the item as well, so s.item must not be used from here on; the checks below
    // work with the saved window handles.
    s.section->RemoveItem(s.item, 1);
    EXPECT_FALSE(IsWindow(page));
    EXPECT_FALSE(IsWindow(first));
    // The stale item on the property window is never reached again.
    EXPECT_EQ(0, CVarnelMenuItem::PropertiesSubProc_Static(properties.window, WM_COMMAND, IDC_POPUP_ADD, 0));
    RemovePropA(properties.window, LV_PROPSOF_PROP);
}

TEST(PopupItemPages, FirstPageRunsTheAdvancedAndAddBarDialogs)
{
    CPopupScene s;
    CVarnelMenuObject* tools = s.Bar("Tools");
    CHost properties;
    SetPropA(properties.window, LV_PROPSOF_PROP, (HANDLE)s.item);
    s.item->PageWindows[ITEM_PAGE_PROPERTIES] = properties.window;
    HWND first = s.item->CallPropertiesSub();
    ASSERT_TRUE(first != NULL);
    ShowWindow(first, SW_SHOW);
    EXPECT_TRUE(GetDlgItem(first, IDC_POPUP_ADVANCED) != NULL);
    EXPECT_TRUE(ListEntries(first, IDC_POPUP_ASSOCIATED).empty());

    // Static, because the lambdas become plain function pointers and cannot capture a local.
    static HWND s_first;
    s_first = first;
    // Advanced: direction 5 and OK store it and mark the bar modified silently.
    WhileDialogShows(
        "Advanced Popup Behavior",
        [](HWND dialog) {
            // No change notification goes out here, so OK itself must read the direction from the
            // combo.
            SendDlgItemMessageA(dialog, IDC_POPUP_DIRECTION, CB_SETCURSEL, 5, 0);
            Click(dialog, IDOK);
        },
        [] { SendMessageA(s_first, WM_COMMAND, MAKEWPARAM(IDC_POPUP_ADVANCED, BN_CLICKED), 0); });
    EXPECT_EQ(5, s.item->PopupDirection);
    EXPECT_EQ(1, s.root->ModifiedSilent);
    EXPECT_EQ(0, s.root->Modified);

    // Cancel keeps everything.
    s.root->ModifiedSilent = 0;
    // The driver changes both a list choice and a checkbox, so the cancel is tested on each kind
    // of control.
    WhileDialogShows(
        "Advanced Popup Behavior",
        [](HWND dialog) {
            SendDlgItemMessageA(dialog, IDC_POPUP_DIRECTION, CB_SETCURSEL, 2, 0);
            Click(dialog, IDC_POPUP_VOLATILE);
            Click(dialog, IDCANCEL);
        },
        [] { SendMessageA(s_first, WM_COMMAND, MAKEWPARAM(IDC_POPUP_ADVANCED, BN_CLICKED), 0); });
    EXPECT_EQ(5, s.item->PopupDirection);
    EXPECT_EQ(1, s.item->Volitle);
    EXPECT_EQ(0, s.root->ModifiedSilent);

    // Add: the lone free bar is offered and added.
    static std::vector<std::string> s_offered;
    WhileDialogShows(
        "Add Bar to Popup",
        [](HWND dialog) {
            // Copied while the dialog is open, since its list is gone by the time the result is
            // compared.
            s_offered = ListEntries(dialog, IDC_POPUP_AVAILABLE);
            Select(dialog, IDC_POPUP_AVAILABLE, "Tools");
            Click(dialog, IDOK);
        },
        [] { SendMessageA(s_first, WM_COMMAND, MAKEWPARAM(IDC_POPUP_ADD, BN_CLICKED), 0); });
    EXPECT_EQ(std::vector<std::string>{"Tools"}, s_offered);
    EXPECT_EQ(1, s.item->nBarsToPopup);
    EXPECT_EQ(std::vector<std::string>{"Tools"}, ListEntries(first, IDC_POPUP_ASSOCIATED));
    EXPECT_EQ(s.item, tools->LinkedPopupItem);
    // The flag was cleared before the cancelled run and was still 0 after it, so this mark comes
    // from the add.
    EXPECT_EQ(1, s.root->ModifiedSilent);

    // Remove on the first page lets the bar go.
    s.root->Modified = 0;
    Select(first, IDC_POPUP_ASSOCIATED, "Tools");
    Click(first, IDC_POPUP_REMOVE);
    EXPECT_EQ(0, s.item->nBarsToPopup);
    EXPECT_EQ(nullptr, tools->LinkedPopupItem);
    // Removing here sets Modified, whereas the add through the dialog set ModifiedSilent.
    EXPECT_EQ(1, s.root->Modified);
    DestroyWindow(first);
    // Destroying the page empties its slot, so the item keeps no handle to a dead window.
    EXPECT_EQ(nullptr, s.item->PageWindows[ITEM_PAGE_FIRST]);
    RemovePropA(properties.window, LV_PROPSOF_PROP);
}

TEST(PopupItemPages, ShownPageFollowsARenamedBar)
{
    CPopupScene s;
    s.item->AddBarName("Tools");
    CHost host;
    // A child window counts as visible only while its parent is shown, so the host is shown too,
    // without being activated.
    ShowWindow(host.window, SW_SHOWNA);
    HWND page = s.item->CallConfigDialogEx(host.window);
    ASSERT_TRUE(page != NULL);
    ShowWindow(page, SW_SHOWNA);
    EXPECT_EQ(std::vector<std::string>{"Tools"}, ListEntries(page, IDC_POPUP_ASSOCIATED));
    char oldTitle[] = "Tools", newTitle[] = "Kit";
    SendBarRenamed(s.root->Window, oldTitle, newTitle);
    const std::vector<std::string> renamed = {"Kit"};
    // The rename reaches the page through the message loop, so the list is read again until the
    // new name is there.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return ListEntries(page, IDC_POPUP_ASSOCIATED) == renamed; }));
    // Hidden before it is destroyed, for the reason given at CHost.
    ShowWindow(host.window, SW_HIDE);
}

TEST(PopupItemPages, FirstPageForASingleMenuOffersItsMenu)
{
    // SingleMenu 1 must give the configure button and no lists, 0 the lists and no button; the
    // advanced button is there in both cases.
    struct Case {
        int singleMenu;
        int hasConfigure, hasLists;
    } cases[] = {{1, 1, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        CPopupScene s;
        // Set before the page is made, as it decides which controls the new page gets; each case
        // has a scene of its own.
        s.item->SingleMenu = c.singleMenu;
        CHost properties;
        // Without the property window there is no first page.
        EXPECT_EQ(nullptr, s.item->CallPropertiesSub());
        SetPropA(properties.window, LV_PROPSOF_PROP, (HANDLE)s.item);
        s.item->PageWindows[ITEM_PAGE_PROPERTIES] = properties.window;
        HWND first = s.item->CallPropertiesSub();
        ASSERT_TRUE(first != NULL);
        EXPECT_EQ(c.hasConfigure, GetDlgItem(first, IDC_POPUP_CONFIGURE_MENU) != NULL) << c.singleMenu;
        EXPECT_EQ(c.hasLists, GetDlgItem(first, IDC_POPUP_ASSOCIATED) != NULL) << c.singleMenu;
        EXPECT_TRUE(GetDlgItem(first, IDC_POPUP_ADVANCED) != NULL);
        DestroyWindow(first);
        EXPECT_EQ(nullptr, s.item->PageWindows[ITEM_PAGE_FIRST]);
        RemovePropA(properties.window, LV_PROPSOF_PROP);
    }
}
