// The Folder section's pages driven through their controls: page 125 switching what the section
// lists, the folder sub-page taking a typed folder, and the "Configure Folder" dialog with a long
// path and a picked special folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "kinds/folder_section.h"
#include "kinds/shell_pidl.h"
#include "kinds/special_folders.h"
#include "resources/resource.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"

namespace {

// A bar with one Folder section made from the given keys, kept for the length of a test. The
// scratch key and the folder are declared before the pointers and are destroyed after the
// destructor's body, so both still exist while the bar is released.
struct CPagedSection {
    lvtest::CScratchKey scratch;
    lvtest::CTempFolder where;
    CVarnelMenuObject* bar = nullptr;
    CVarnelMenuSection_Folder* section = nullptr;
    explicit CPagedSection(const std::string& keys)
    {
        // Set before the bar is loaded, since a folder section looks for its stored order when it
        // fills.
        SetMenuOrderKeyPath((scratch.SubKey() + "\\MenuOrder").c_str());
        const std::string path = where.Write(
            "paged.lvbar", "[Object]\r\nTitle=Paged\r\n[Section1]\r\nProperties.Type=Folder\r\n" + keys);
        bar = new CVarnelMenuObject(NULL);
        bar->NoSave = 1;
        bar->LoadTheme(const_cast<char*>(path.c_str()), 0, NULL);
        // The result is null when the first section is missing or of another kind, so the tests
        // assert it before going on.
        section = dynamic_cast<CVarnelMenuSection_Folder*>(bar->Sections[0]);
    }
    ~CPagedSection()
    {
        // Released while the order path still points to the scratch key, because a section may
        // store its order as it goes. Resetting the path first would send that write to the real
        // key.
        bar->Release();
        SetMenuOrderKeyPath(NULL);
    }
};

// BM_CLICK is sent, not posted, so the page has handled the click by the time this returns and the
// result can be checked on the next line.
void Click(HWND page, int id) { SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0); }

std::string Text(HWND page, int id)
{
    char text[400] = "";
    GetDlgItemTextA(page, id, text, sizeof(text));
    return text;
}

// Answers the modal dialog from a timer: what it does to the dialog is set before it runs.
std::string g_typed;
int g_browseInstead;
// Runs inside the dialog's own message loop, which dispatches the timer while DialogBoxParamA
// blocks the test. If the dialog isn't up yet, the timer is left running and tries again at its
// next tick.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", "Configure Folder");
    if (!dialog)
        return;
    // Stopped before the dialog is touched, so that a click that pumps messages can't bring a
    // second answer. The id is the one the system chose, as the timer has no window.
    KillTimer(NULL, id);
    if (g_browseInstead) {
        Click(dialog, IDC_FOLDER_CONFIG_PATH_RADIO);
        Click(dialog, IDC_FOLDER_CONFIG_BROWSE);
    } else {
        Click(dialog, IDC_FOLDER_CONFIG_PATH_RADIO);
        SetDlgItemTextA(dialog, IDC_FOLDER_CONFIG_PATH, g_typed.c_str());
    }
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Takes the place of the shell's browse dialog and picks the Quick Launch folder without showing
// anything.
LPITEMIDLIST WINAPI PickQuickLaunch(LPBROWSEINFOA)
{
    char path[MAX_PATH];
    GetQuickLaunchPath(path, sizeof(path));
    // Makes the folder and any missing parents, so that there is something for the shell to make
    // an item list from on an account without it.
    SHCreateDirectoryExA(NULL, path, NULL);
    return PathToPidl(path);
}

}  // namespace

TEST(FolderSectionPages, Page125SwitchesWhatTheSectionLists)
{
    lvtest::CTempFolder first, second;
    // The two folders hold differently named files, so the title of the first entry tells which
    // folder is listed.
    first.Write("one.lvx", "1");
    second.Write("two.lvx", "2");
    CPagedSection s("Folder=" + first.Path() + "\r\n");
    ASSERT_NE(nullptr, s.section);
    HWND page = s.section->CallConfigDialogEx(NULL);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, IDC_FOLDER_NORMAL));
    EXPECT_EQ(first.Path(), Text(page, IDC_FOLDER_PATH));
    EXPECT_EQ("QuickLaunch", Text(page, IDC_FOLDER_KEYWORDS));
    // The count applies to the recent list, so it is disabled until that list is chosen below,
    // though it already shows 1.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_FOLDER_COUNT)));
    EXPECT_EQ("1", Text(page, IDC_FOLDER_COUNT));

    Click(page, IDC_FOLDER_RECENT);
    EXPECT_EQ(1, s.section->UseRecentList);
    // -1 means that no exact count has been chosen yet; entering a count below replaces it.
    EXPECT_EQ(-1, s.section->RecentItemsToList);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_FOLDER_COUNT)));
    // Setting the text of a single-line edit notifies its parent as typing does, so the page's
    // handler runs within this call.
    SetDlgItemTextA(page, IDC_FOLDER_COUNT, "0");  // below 1 becomes 1, and "List exactly"
    EXPECT_EQ("1", Text(page, IDC_FOLDER_COUNT));
    EXPECT_EQ(1, s.section->RecentItemsToList);
    EXPECT_EQ(1, s.section->Properties.MaxItems);

    // Entered while the recent list is still on. Choosing the normal list on the next line has to
    // take this folder, not the one the section was loaded with.
    SetDlgItemTextA(page, IDC_FOLDER_PATH, second.Path().c_str());
    Click(page, IDC_FOLDER_NORMAL);
    EXPECT_EQ(0, s.section->UseRecentList);
    EXPECT_STREQ(second.Path().c_str(), s.section->Folder);
    ASSERT_NE(nullptr, s.section->Items[0]);
    EXPECT_STREQ("two.lvx", s.section->Items[0]->Title);
    EXPECT_EQ(1, s.bar->Modified);

    Click(page, IDC_FOLDER_HIDE_OVERLAYS);
    // The section was loaded without a key for this option and one click brings it to 0, so the
    // option starts switched on. The popup option below behaves the same way.
    EXPECT_EQ(0, s.section->HideLinkOverlays);
    Click(page, IDC_FOLDER_POPUP_VOLATILE);
    EXPECT_EQ(0, s.section->PopupVolitle);
    SendMessageA(page, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(page));
    // The section must drop its handle when the page goes, or it would keep one to a destroyed
    // window.
    EXPECT_EQ(nullptr, s.section->FolderPage);
}

TEST(FolderSectionPages, TheSubPageTakesATypedFolderAndTheDialogKeepsRoomForTheNul)
{
    lvtest::CTempFolder first, second;
    second.Write("two.lvx", "2");
    CPagedSection s("Folder=" + first.Path() + "\r\n");
    ASSERT_NE(nullptr, s.section);
    lvtest::CBarTestOwner parent;
    // The sub-page takes its parent from this global, so it has to be set before
    // CallPropertiesSub.
    g_FolderSubPageParent = parent.Window();
    HWND sub = s.section->CallPropertiesSub();
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(parent.Window(), GetParent(sub));
    EXPECT_EQ(first.Path(), Text(sub, IDC_FOLDER_TARGET));
    SetDlgItemTextA(sub, IDC_FOLDER_TARGET, second.Path().c_str());
    // The folder is taken when the field loses focus. Focus doesn't really move in the test, so
    // the notification is sent by hand.
    SendMessageA(sub, WM_COMMAND, MAKEWPARAM(IDC_FOLDER_TARGET, EN_KILLFOCUS), 0);
    EXPECT_STREQ(second.Path().c_str(), s.section->Folder);
    ASSERT_NE(nullptr, s.section->Items[0]);
    EXPECT_STREQ("two.lvx", s.section->Items[0]->Title);
    // A path longer than the section keeps is not cut into another folder's name: it is left.
    const std::string tooLong = second.Path() + "\\" + std::string(265, 'y');
    // The last name alone has 265 characters, more than MAX_PATH's 260, so the path is too long
    // wherever the temporary folder lies.
    SetDlgItemTextA(sub, IDC_FOLDER_TARGET, tooLong.c_str());
    SendMessageA(sub, WM_COMMAND, MAKEWPARAM(IDC_FOLDER_TARGET, EN_KILLFOCUS), 0);
    EXPECT_STREQ(second.Path().c_str(), s.section->Folder);

    // A typed path longer than the buffer is cut so that its NUL still fits.
    struct Case {
        std::string typed;
        int browse;
        // The buffer's text afterwards. In the third case the picked folder comes back as the
        // keyword "QuickLaunch", not as its path.
        std::string expected;
        // 1 when the dialog changed the buffer and 0 when it didn't: each case starts with
        // "C:\Same", so typing that same text gives 0.
        INT_PTR result;
    } cases[] = {
        {std::string(300, 'x'), 0, std::string(FOLDER_CONFIGURE_BUFFER_SIZE - 1, 'x'), 1},
        {"C:\\Same", 0, "C:\\Same", 0},
        {"", 1, "QuickLaunch", 1},
    };
    const CFolderBrowseSeams saved = g_FolderBrowseSeams;
    g_FolderBrowseSeams.Browse = PickQuickLaunch;
    for (const Case& c : cases) {
        char buffer[FOLDER_CONFIGURE_BUFFER_SIZE + 8];
        // The buffer has 8 bytes more than the dialog may use, and all are set to '#' first. A NUL
        // or letter written one place too far would then replace the mark at index
        // FOLDER_CONFIGURE_BUFFER_SIZE.
        memset(buffer, '#', sizeof(buffer));
        strcpy(buffer, "C:\\Same");
        g_typed = c.typed;
        g_browseInstead = c.browse;
        // Started before the dialog, because the next call doesn't return until the dialog has
        // been answered. With no window the id 0 is ignored and the system picks one.
        SetTimer(NULL, 0, 20, AnswerDialog);
        const INT_PTR result =
            DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_FOLDER_CONFIGURE), NULL,
                            CVarnelMenuSection_Folder::ConfigureFolderDlgProc, (LPARAM)buffer);
        EXPECT_EQ(c.result, result) << c.expected;
        EXPECT_EQ(c.expected, std::string(buffer)) << c.typed.size();
        EXPECT_EQ('#', buffer[FOLDER_CONFIGURE_BUFFER_SIZE]);  // nothing written past the buffer
    }
    g_FolderBrowseSeams = saved;
    // Destroyed while the section still exists, to show that the section clears its own handle.
    DestroyWindow(sub);
    EXPECT_EQ(nullptr, s.section->FolderSubPage);
    // The parent window goes at the end of the test, so the global must not keep its handle.
    g_FolderSubPageParent = NULL;
}
