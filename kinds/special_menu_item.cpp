// The special menu item: the Programs menu or the running applications as a native menu with
// icons, built fresh each time it opens.
#include "kinds/item_kinds.h"

#include <new>

#include "app/app_services.h"
#include "bar/menu_object.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/window_list_menu.h"
#include "resources/resource.h"
#include "support/ini_section.h"
#include "support/text_helpers.h"

namespace {

// These values are stored in the settings under Menu.Type and are also the row numbers of the type
// box on the settings page, so neither their numbers nor their order can change alone.
enum { MENU_TYPE_PROGRAMS = 0, MENU_TYPE_WINDOWS = 1 };

// Entries of the running-applications menu before the window entries: the hide entries.
const int WINDOW_ENTRIES_AFTER = 3;

}  // namespace

CVarnelMenuItem_SpecialMenu::CVarnelMenuItem_SpecialMenu(CVarnelMenuObject* bar, CVarnelMenuSection* section,
                                                         int index)
    : CVarnelMenuItem_Kind(bar, section, index, "SpecialMenu", "Menu.Type"), m_menuObject(NULL), m_menuType(0),
      m_page(NULL)
{
    // The stored type is read only while the bar loads its sections. An item made at another time
    // keeps type 0 and starts as the Programs menu.
    if (bar && bar->LoadingSections && bar->IniReader) {
        char key[128];
        BuildString(key, sizeof(key), "Menu.Type");
        m_menuType = bar->IniReader->GetInt(key, 0);
    }
    BuildMenuObject();
}

CVarnelMenuItem_SpecialMenu::~CVarnelMenuItem_SpecialMenu()
{
    // The page keeps a pointer to this item in a window property, so it has to go before the item
    // does.
    if (m_page && IsWindow(m_page))
        DestroyWindow(m_page);
    delete m_menuObject;
}

// Makes the menu object that fits m_menuType. m_menuObject stays null for an unknown type or when
// memory runs out, which is why its users test it first.
void CVarnelMenuItem_SpecialMenu::BuildMenuObject()
{
    delete m_menuObject;
    m_menuObject = NULL;
    // GetPopupMenu and ProcessMenuMessage cast m_menuObject by looking at m_menuType alone, so
    // type and class must stay paired as they are here.
    if (m_menuType == MENU_TYPE_PROGRAMS)
        m_menuObject = new (std::nothrow) CShellFolderMenu(1);
    else if (m_menuType == MENU_TYPE_WINDOWS)
        m_menuObject = new (std::nothrow) CWindowListMenu(1);
}

// A change of type goes through here: setting m_menuType without rebuilding would leave an object
// of the other class behind the casts.
void CVarnelMenuItem_SpecialMenu::SetMenuType(int type)
{
    m_menuType = type;
    BuildMenuObject();
}

CVarnelMenuItem* CVarnelMenuItem_SpecialMenu::Duplicate()
{
    CVarnelMenuItem_SpecialMenu* copy = new (std::nothrow) CVarnelMenuItem_SpecialMenu(Bar, Section, -1);
    if (!copy)
        return NULL;
    Copy(copy, 1);
    // The copy's constructor has already built a menu for the type it found, so the type is set
    // again here and the menu object rebuilt to match.
    copy->SetMenuType(m_menuType);
    return copy;
}

int CVarnelMenuItem_SpecialMenu::IsPopup() { return 1; }

HICON CVarnelMenuItem_SpecialMenu::GetCustomIcon()
{
    // Loaded without LR_SHARED, so each call makes a new icon that its receiver has to destroy.
    return (HICON)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDI_KIND_SPECIAL_MENU), IMAGE_ICON, 16, 16,
                             0);
}

int CVarnelMenuItem_SpecialMenu::SaveExternal()
{
    const int result = CVarnelMenuItem_Kind::SaveExternal();
    if (Bar) {
        char key[128];
        // The same key that the constructor reads back.
        BuildString(key, sizeof(key), "Menu.Type");
        WritePrivateProfileInt(m_menuType, IniSectionName, key, Bar->BarPath);
    }
    (void)result;
    return 1;
}

HMENU CVarnelMenuItem_SpecialMenu::GetPopupMenu()
{
    if (!m_menuObject)
        return NULL;
    // The menu object outlives a single opening; without clearing it, the entries of the last
    // opening would still be there.
    m_menuObject->Clear();
    if (m_menuType == MENU_TYPE_PROGRAMS) {
        CShellFolderMenu* programs = static_cast<CShellFolderMenu*>(m_menuObject);
        programs->SetProgramsFolders();
        programs->Build();
    } else {
        // BuildMenuObject makes objects for two types only, so one that is not the Programs menu
        // is the window list.
        CWindowListMenu* windows = static_cast<CWindowListMenu*>(m_menuObject);
        // The desktop's view window is the one to keep out of the list; Wine has none.
        windows->Build(NULL);
        // AddWindow does not apply the task window test that Build uses, so the bar gets an entry
        // whatever its window styles, provided it has a title.
        if (Bar && Bar->Window)
            windows->AddWindow(Bar->Window);
        // Build has sorted its own entries already, but the bar's entry was appended after that.
        windows->SortItems(NULL, WINDOW_ENTRIES_AFTER, -1);
    }
    return m_menuObject->GetMenu();
}

void CVarnelMenuItem_SpecialMenu::InitMenu(HMENU)
{
    if (m_menuObject)
        m_menuObject->Shown = 1;
}

void CVarnelMenuItem_SpecialMenu::UnInitMenu(HMENU)
{
    if (m_menuObject)
        m_menuObject->Shown = 0;
}

// Serves the messages that the bar window passes on while this item's menu is open.
LRESULT CVarnelMenuItem_SpecialMenu::ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_menuObject)
        return 0;
    switch (message) {
    case WM_DRAWITEM:
        return m_menuObject->DrawItemIcon((const DRAWITEMSTRUCT*)lParam);
    case WM_MEASUREITEM:
        return m_menuObject->MeasureItemIcon((MEASUREITEMSTRUCT*)lParam);
    case WM_COMMAND:
        return m_menuObject->OnCommand((int)wParam, lParam);
    case WM_INITMENUPOPUP:
        // The type test is what makes the cast valid; the window list has no work to do when a
        // popup opens.
        if (m_menuType == MENU_TYPE_PROGRAMS)
            return static_cast<CShellFolderMenu*>(m_menuObject)->OnInitMenuPopup((HMENU)wParam, lParam);
        return 0;
    }
    return 0;
}

int CVarnelMenuItem_SpecialMenu::TrackPopupMenu(int)
{
    HMENU menu = GetPopupMenu();
    HWND window = Bar ? Bar->Window : NULL;
    if (!menu || !window)
        return 0;
    RECT rect;
    GetRealItemRect(&rect);
    // Converts both corners from the bar's client area to the screen. With the client area at
    // (100, 0), an item at (10, 0)-(60, 20) becomes (110, 0)-(160, 20), and the menu opens at its
    // lower left corner, (110, 20).
    MapWindowPoints(window, NULL, (POINT*)&rect, 2);
    // The bar window owns the menu: it hands the menu's messages to the item that has it open.
    CVarnelMenuItem* previous = Bar->PopupOpenItem;
    Bar->PopupOpenItem = this;
    m_menuObject->AttachOwnerWindow(window);
    InitMenu(menu);
    // Windows closes a popup menu on a click elsewhere only if its owner is the foreground window.
    SetForegroundWindow(window);
    // TPM_RETURNCMD hands the choice back as the result instead of sending WM_COMMAND, so the
    // command runs after the menu has closed and the bar's state is restored.
    const int command =
        (int)::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, rect.left, rect.bottom, 0, window, NULL);
    UnInitMenu(menu);
    m_menuObject->DetachOwnerWindow();
    // Puts back the item that was open before, so that a menu opened from within another gives the
    // messages back to it.
    Bar->PopupOpenItem = previous;
    // 0 means that nothing was chosen. It cannot be mistaken for an entry, because both menu
    // classes are created with 1 as their first identifier.
    if (command)
        m_menuObject->OnCommand(command, 0);
    return 1;
}

void CVarnelMenuItem_SpecialMenu::OnClick() { TrackPopupMenu(0); }

namespace {

const char PAGE_ITEM_PROP[] = "lpItem";
const char PAGE_READY_PROP[] = "bInitalized!";

}  // namespace

HWND CVarnelMenuItem_SpecialMenu::CallConfigDialogEx(HWND parent)
{
    // There is at most one page per item; asking again brings the open one to the front.
    if (m_page && IsWindow(m_page)) {
        SetForegroundWindow(m_page);
        return m_page;
    }
    // The dialog is modeless, so this returns while the page is still open. The item travels as
    // the creation parameter and arrives with WM_INITDIALOG.
    m_page = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_SPECIAL_MENU_PAGE), parent,
                                PageProc_Static, (LPARAM)this);
    if (m_page)
        ShowWindow(m_page, SW_SHOW);
    return m_page;
}

INT_PTR CALLBACK CVarnelMenuItem_SpecialMenu::PageProc_Static(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackActiveDialog(page, message, wParam);
    if (message == WM_INITDIALOG)
        SetPropA(page, PAGE_ITEM_PROP, (HANDLE)lParam);
    // Messages that come before WM_INITDIALOG, or after WM_DESTROY has removed the property, find
    // no item and get the default handling.
    CVarnelMenuItem_SpecialMenu* item = (CVarnelMenuItem_SpecialMenu*)GetPropA(page, PAGE_ITEM_PROP);
    if (!item) {
        // A page without its item has nothing to show.
        if (message == WM_INITDIALOG)
            DestroyWindow(page);
        return FALSE;
    }
    return item->PageProc(page, message, wParam, lParam);
}

INT_PTR CVarnelMenuItem_SpecialMenu::PageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        HWND types = GetDlgItem(page, IDC_SPECIAL_MENU_TYPE);
        SendMessageA(types, CB_ADDSTRING, 0, (LPARAM) "Programs Menu");
        SendMessageA(types, CB_ADDSTRING, 0, (LPARAM) "Running Applications List");
        // An unknown stored type selects no row rather than a wrong one.
        SendMessageA(types, CB_SETCURSEL, (m_menuType == 0 || m_menuType == 1) ? m_menuType : -1, 0);
        // Set last: until then WM_COMMAND is ignored, so filling the box cannot change the item.
        SetPropA(page, PAGE_READY_PROP, (HANDLE)1);
        return TRUE;
    }
    case WM_COMMAND:
        if (!GetPropA(page, PAGE_READY_PROP))
            return FALSE;
        if (LOWORD(wParam) == IDC_SPECIAL_MENU_TYPE && HIWORD(wParam) == CBN_SELCHANGE) {
            const int chosen = (int)SendDlgItemMessageA(page, IDC_SPECIAL_MENU_TYPE, CB_GETCURSEL, 0, 0);
            // Leaves out CB_ERR (-1) and a repeated choice of the current type, which would mark
            // the bar modified for nothing.
            if ((chosen == 0 || chosen == 1) && chosen != m_menuType) {
                SetMenuType(chosen);
                if (Bar)
                    Bar->SetModified();
            }
            return TRUE;
        }
        // Both buttons just close the page, since a new type takes effect as soon as it is
        // selected.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(page);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        RemovePropA(page, PAGE_ITEM_PROP);
        RemovePropA(page, PAGE_READY_PROP);
        // Forgetting the handle lets CallConfigDialogEx create a new page next time.
        if (m_page == page)
            m_page = NULL;
        return FALSE;
    }
    return FALSE;
}
