// Reading a folder's children. The folder object answers names and attributes itself: asking the
// shell per entry (SHGetFileInfo, SHGetPathFromIDList) costs milliseconds each, the folder
// microseconds.
#include "kinds/shell_folder_reading.h"

#include <cstring>

#include "kinds/shell_pidl.h"

int DescribeShellChild(IShellFolder* folder, LPCITEMIDLIST child, CShellFolderEntry* entry)
{
    if (!folder || !child || !entry)
        return 0;
    if (!CopyDisplayNameOf(child, folder, SHGDN_INFOLDER, entry->Name, sizeof(entry->Name)) || !entry->Name[0])
        return 0;
    SFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM;
    if (FAILED(folder->GetAttributesOf(1, &child, &attributes)))
        attributes = 0;
    entry->IsFolder = (attributes & SFGAO_FOLDER) ? 1 : 0;
    // Items outside the file system give a "::{...}" parsing name, not a path.
    entry->NoFileSystemPath = (attributes & SFGAO_FILESYSTEM) ? 0 : 1;
    entry->DriveLetter = 0;
    if (!entry->NoFileSystemPath && entry->IsFolder) {
        char parse[MAX_PATH];
        if (CopyDisplayNameOf(child, folder, SHGDN_FORPARSING | SHGDN_INFOLDER, parse, sizeof(parse)) &&
            strlen(parse) == 3 && parse[1] == ':' && parse[2] == '\\')
            entry->DriveLetter = (unsigned char)parse[0];
    }
    return 1;
}

int CShellFolderListing::Read(IShellFolder* folder, LPCITEMIDLIST folderList)
{
    if (!folder)
        return 0;
    IEnumIDList* items = NULL;
    if (folder->EnumObjects(NULL, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) != S_OK || !items)
        return 0;
    LPITEMIDLIST child = NULL;
    ULONG fetched = 0;
    while (items->Next(1, &child, &fetched) == S_OK && fetched == 1 && child) {
        CShellFolderEntry entry;
        memset(&entry, 0, sizeof(entry));
        if (!DescribeShellChild(folder, child, &entry)) {
            PidlFree(child);
            continue;
        }
        entry.Absolute = folderList ? PidlConcat(folderList, child) : PidlCopy(child);
        if (!entry.Absolute) {
            PidlFree(child);
            continue;
        }
        entry.Child = child;
        m_entries.push_back(entry);
        child = NULL;
    }
    items->Release();
    return 1;
}

void CShellFolderListing::Clear()
{
    for (CShellFolderEntry& entry : m_entries) {
        PidlFree(entry.Child);
        PidlFree(entry.Absolute);
    }
    m_entries.clear();
}
