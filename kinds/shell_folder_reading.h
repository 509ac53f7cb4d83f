#pragma once
// Reading a shell folder: its children with their names and what they are. Nothing here touches a
// menu or a window, so a folder can be read on any thread that has COM started.
#include <windows.h>
#include <shlobj.h>

#include <vector>

struct CShellFolderEntry {
    LPITEMIDLIST Child;     // relative to the folder read
    LPITEMIDLIST Absolute;  // the folder's list joined with the child
    char Name[MAX_PATH];    // the name the folder shows for it
    int IsFolder;
    int NoFileSystemPath;   // a virtual item
    int DriveLetter;        // the letter of a drive root, else 0
};

// The children read; the lists belong to the listing until taken (set to NULL).
class CShellFolderListing {
public:
    CShellFolderListing() = default;
    ~CShellFolderListing() { Clear(); }
    CShellFolderListing(const CShellFolderListing&) = delete;
    CShellFolderListing& operator=(const CShellFolderListing&) = delete;

    // Reads the folders and other objects of folder in the order it gives them; folderList is the
    // folder's absolute list (NULL for the desktop). 0 when it cannot be enumerated.
    int Read(IShellFolder* folder, LPCITEMIDLIST folderList);
    void Clear();
    size_t Count() const { return m_entries.size(); }
    CShellFolderEntry& operator[](size_t index) { return m_entries[index]; }

private:
    std::vector<CShellFolderEntry> m_entries;
};

// Fills entry's name and kind for child of folder; 0 when the folder gives no name.
int DescribeShellChild(IShellFolder* folder, LPCITEMIDLIST child, CShellFolderEntry* entry);
