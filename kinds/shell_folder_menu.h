#pragma once
// The contents of a shell folder as an icon menu, optionally merged with a second folder (the
// common counterpart of the user's program folder). Folders come first, as submenus that fill
// the first time they open; choosing an entry runs its default shell command.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "kinds/icon_menu.h"

struct ShellEntryData {
    IShellFolder* ParentFolder;  // the folder the entry was read from; not referenced by the entry
    IShellFolder* OwnFolder;     // the entry bound as a folder, for folders
    LPITEMIDLIST Child;          // relative to the parent folder
    LPITEMIDLIST Absolute;
    IShellFolder* SecondOwnFolder;  // the same-named folder of the second folder
    LPITEMIDLIST SecondChild;
    LPITEMIDLIST SecondAbsolute;
    int Filled;  // the submenu has been filled
    BYTE NoFileSystemPath;
    int DriveLetter;  // of a drive root, else 0
};

// What launching an entry asks of the system; tests may replace it.
struct CShellLaunchSeams {
    BOOL(WINAPI* ExecuteEx)(SHELLEXECUTEINFOA* info);
};
extern CShellLaunchSeams g_ShellLaunchSeams;

// Runs the default command of child in parent through its context menu; 0 when it has none (or
// no context menu), so that the caller can open the entry another way.
int InvokeDefaultVerb(HWND owner, IShellFolder* parent, LPCITEMIDLIST child);
// Opens an absolute list with the shell ("open", no error boxes); 1 when it started.
int OpenShellPidl(LPCITEMIDLIST absolute, const char* startIn, int show);

class CShellFolderMenu : public CIconMenu {
public:
    explicit CShellFolderMenu(int firstId);
    ~CShellFolderMenu() override;

    // A special-folder keyword or a path; 0 when it gives no folder.
    int SetFolder(const char* keywordOrPath);
    // The user's program folder, with the common one as the second folder.
    int SetProgramsFolders();
    // The menu owns what it is given from then on.
    int SetFolderPidl(IShellFolder* folder, LPITEMIDLIST list);
    int SetSecondFolder(IShellFolder* folder, LPITEMIDLIST list);
    IShellFolder* GetFolder() const { return m_folder; }
    LPCITEMIDLIST GetFolderPidl() const { return m_folderList; }
    IShellFolder* GetSecondFolder() const { return m_secondFolder; }
    // A fill appends only the first limit entries of the sorted listing (0: all); for a menu that
    // feeds a bar section, which shows no more than that many.
    void SetEntryLimit(int limit) { m_entryLimit = limit > 0 ? limit : 0; }

    // Fills the top menu from both folders.
    int Build();
    int FillFromFolders(HMENU menu, IShellFolder* folder, LPCITEMIDLIST list, IShellFolder* second,
                        LPCITEMIDLIST secondList);
    // Fills an entry's submenu the first time it opens. 1.
    int OnInitMenuPopup(HMENU submenu, LPARAM lParam);
    int OnCommand(int command, LPARAM lParam) override;
    // Runs the entry's default command, or opens its list when it has none; 0 when nothing ran.
    int RunEntry(const ShellEntryData* entry);
    // 1 when entry is the data of one of this menu's entries.
    int HasEntry(const void* entry);

private:
    // Appends the entries of both folders, merged and in order.
    int FillSortedInto(HMENU menu, IShellFolder* folder, LPCITEMIDLIST list, IShellFolder* second,
                       LPCITEMIDLIST secondList, size_t limit);

    IShellFolder* m_folder;
    LPITEMIDLIST m_folderList;
    IShellFolder* m_secondFolder;
    LPITEMIDLIST m_secondList;
    int m_entryLimit;
};

// The callbacks the shell folder menu gives its base.
void GetShellEntryIcon(IconMenuRecord* record);
void FreeShellEntry(IconMenuRecord* record);
int CompareShellEntries(const void* a, const void* b);

// 1 while menu is a shell folder menu that has not been destroyed.
int IsLiveShellFolderMenu(const void* menu);
