#pragma once
// The section kind "Folder": the contents of a folder or special folder, the pinned programs or
// the most used programs, as shortcut entries it makes itself and never stores. Rarely used
// entries can hide behind an expander; the user's order of the entries is kept in the registry.
// Folder popups of shortcut items hold one such section, made with the popup constructor.
#include <windows.h>
#include <shlobj.h>

#include "bar/section/menu_section.h"
#include "kinds/carried_keys.h"

class CShellFolderMenu;
class CVarnelMenuItem_Shortcut;

enum {
    FOLDER_TEXT_SIZE = 262,
    FOLDER_CMD_REFRESH = 1001,
    FOLDER_CMD_SORT_BY_NAME = 1002,
    FOLDER_CONFIGURE_BUFFER_SIZE = 270,
    FOLDER_PAGE_TIMER_ID = 200,
    // A folder listing shows at most this many entries.
    FOLDER_ENTRIES_SHOWN = 500,
};

extern const char FOLDER_EXPANDER_TITLE[];  // "Click to show all shortcuts!"
extern const char FOLDER_EMPTY_TITLE[];     // "(Empty)"

// What the pages ask of the shell's folder picker; tests replace it.
struct CFolderBrowseSeams {
    LPITEMIDLIST(WINAPI* Browse)(LPBROWSEINFOA info);
};
extern CFolderBrowseSeams g_FolderBrowseSeams;
// The window the sub-pages open in until the section property window hosts them.
extern HWND g_FolderSubPageParent;

// Where the stored orders and the pinned programs live below HKEY_CURRENT_USER (tests point
// them at a scratch key; null restores the program's own).
void SetMenuOrderKeyPath(const char* subKey);
void SetPinnedListKeyPath(const char* subKey);
const char* GetMenuOrderKeyPath();
const char* GetPinnedListKeyPath();
// The stored-order key, each level created when missing; the caller closes it.
HKEY OpenMenuOrderKey();
// A folder picked with the shell's picker in its file-system form: 1 and the path.
int BrowseForFolderPath(HWND owner, char* out, size_t outSize);
// A special-folder keyword for a path or display name ("Quick Launch" and the like) when one
// names it, else the text unchanged.
void NormalizeSpecialFolderName(char* text, size_t size);

class CVarnelMenuSection_Folder : public CVarnelMenuSection {
public:
    // From the bar file being loaded (index -1: a new, empty folder listing).
    CVarnelMenuSection_Folder(CVarnelMenuObject* bar, int index);
    // The section of a folder popup: lists menuHandle of menu; never stored.
    CVarnelMenuSection_Folder(CVarnelMenuObject* bar, int index, CShellFolderMenu* menu, HMENU menuHandle,
                              int personalized, int programsRoot);
    ~CVarnelMenuSection_Folder() override;

    int Flexible() override;
    HWND CallPropertiesSub() override;
    INT_PTR PropertiesSubProcB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    int InitSimpleContextMenu(HMENU menu) override;
    int DoCustomContextMenuCommand(int command) override;
    void InitCustomContextMenu(HMENU menu, HMENU submenu) override;
    void UnInitCustomContextMenu(HMENU menu, HMENU submenu) override;
    int GetCustomSectionName(char* out, size_t outSize) override;
    int AllowDrop() override;
    int IsLockedSection() override;
    int AllowEnumItems() override;
    CVarnelMenuItem* GUI_CustomEnumItems(int i) override;
    int SaveExternal() override;
    HICON GetCustomIcon() override;
    int UpdateSectionItemDefs() override;
    void Draw(HDC dc, int bDrawItems, int bAlwaysBackground, int unused) override;
    LRESULT ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    SIZE CalcMinMaxSize(int bMin) override;
    HWND CallConfigDialogEx(HWND parent) override;
    int GetMenuOrderValueName(char* out, size_t outSize) override;

    int FillFolderSection();
    int SetFolder(const char* pathOrKeyword);
    int SetFolderIconSize(int size);
    void ExpandPersonalizedMenu();
    void SortFolderByName();

    // Stored order (folder_section_order.cpp).
    void ResetMenuOrder();
    void LoadMenuOrder();
    void SaveMenuOrder();
    static int CompareFolderItems(const void* a, const void* b);
    int SortFolderSection();

    // Rebuilds the section as a listing of the folder text (pages and SetFolder): the order
    // saved, entries and menu gone, both lists off, a new menu for Folder.
    void BecomeFolderListing();
    // The order saved, entries and menu gone, both lists off.
    void ClearListing();
    // Removes and deletes every entry the section made; items of other kinds stay.
    void RemoveEntries();
    // Every entry takes the flag and shows its icon again; the bar is marked modified.
    void SetHideLinkOverlays(int hide);
    // 1 for a recent list that takes as many programs as fit.
    int IsRecentListToFit() const { return UseRecentList && RecentItemsToList < 1; }
    CShellFolderMenu* GetShellMenu() const { return ShellMenu; }

    // Fields, in the order the section keeps them.
    int Personalized;
    int Expanded;
    int ProgramsRoot;
    int QuickLaunchKeyword;
    int HideLinkOverlays;
    int UsePinnedList;
    int UseRecentList;
    int RecentItemsToList;
    SIZE LastFilledSize;
    int PopupIconSize;
    int PopupText;
    int PopupVolitle;
    char AlternateSkin[FOLDER_TEXT_SIZE];
    char Folder[FOLDER_TEXT_SIZE];
    CShellFolderMenu* ShellMenu;
    HMENU MenuHandle;

    // The pages (folder_section_pages.cpp).
    static INT_PTR CALLBACK FolderSectionPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK ConfigureFolderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static void CALLBACK FolderPageTimerProc(HWND page, UINT message, UINT_PTR id, DWORD time);
    static void UpdateFolderPageControls(HWND page);
    // The page and sub-page that edit this section, or NULL.
    HWND FolderPage;
    HWND FolderSubPage;
    // Rebuilds after a page changed what the section lists; lays the bar out.
    void RebuildFromPage(int asRecentList, int count, int silent);

private:
    void SetFolderDefaults();
    void ReadFolderKeys();
    void MakeShellMenu(const char* folder);
    void ReleaseShellMenu();
    CVarnelMenuItem_Shortcut* NewEntry();
    int AddEntry(CVarnelMenuItem_Shortcut* entry);
    int FillFolderListing();
    int FillPinnedList();
    int FillRecentList();
    void ApplyPersonalization(int added);
    void AddExpander();
    void FinishFill(int added);
    void FullRefresh();
    void LayOutBar();
    void RefillListAndRedraw();
    int InitPage(HWND page);
    INT_PTR PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    void PageRebuild(HWND page);
    void TakeFolderFromPage(HWND page, const char* folder);

    CCarriedKeys m_carried;
    int m_filling;
    int m_constructing;
    // The stored order's name for the listed submenu, found once per menu.
    HMENU m_orderNameMenu;
    char m_orderName[MAX_PATH];
    // The order text the entries point into while sorted.
    char* m_orderText;
};
