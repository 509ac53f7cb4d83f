// The shell folder menu: which folders it shows, making entries of what was read from them,
// filling submenus when they open, entry icons, order and running the chosen entry.
#include "kinds/shell_folder_menu.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "kinds/shell_folder_reading.h"
#include "kinds/shell_pidl.h"
#include "kinds/special_folders.h"

namespace {

const char* const EMPTY_ENTRY_TEXT = "(Empty)";

// The shell folder menus alive, so that a pointer handed around in a message is used only while
// it still names one.
std::vector<const void*>& LiveMenus()
{
    static std::vector<const void*> menus;
    return menus;
}

ShellEntryData* EntryOf(const IconMenuRecord* record) { return record ? (ShellEntryData*)record->Data : NULL; }

ShellEntryData* EntryOfSortRecord(const void* sortRecord)
{
    const IconMenuSortRecord* record = (const IconMenuSortRecord*)sortRecord;
    return record ? EntryOf(record->Data) : NULL;
}

IShellFolder* BindChildFolder(IShellFolder* parent, LPCITEMIDLIST child)
{
    IShellFolder* folder = NULL;
    if (!parent || FAILED(parent->BindToObject(child, NULL, IID_IShellFolder, (void**)&folder)))
        return NULL;
    return folder;
}

int MenuHoldsEntry(HMENU menu, const void* entry, UINT infoSize)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        MENUITEMINFOA info = {};
        info.cbSize = infoSize;
        info.fMask = MIIM_DATA | MIIM_SUBMENU;
        if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &info))
            continue;
        if (info.dwItemData && EntryOf((IconMenuRecord*)info.dwItemData) == entry)
            return 1;
        if (info.hSubMenu && MenuHoldsEntry(info.hSubMenu, entry, infoSize))
            return 1;
    }
    return 0;
}

}  // namespace

int IsLiveShellFolderMenu(const void* menu)
{
    const std::vector<const void*>& menus = LiveMenus();
    return menu && std::find(menus.begin(), menus.end(), menu) != menus.end();
}

CShellFolderMenu::CShellFolderMenu(int firstId)
    : CIconMenu(firstId), m_folder(NULL), m_folderList(NULL), m_secondFolder(NULL), m_secondList(NULL),
      m_entryLimit(0)
{
    SetCallbacks(GetShellEntryIcon, FreeShellEntry, CompareShellEntries);
    LiveMenus().push_back(this);
}

CShellFolderMenu::~CShellFolderMenu()
{
    std::vector<const void*>& menus = LiveMenus();
    menus.erase(std::remove(menus.begin(), menus.end(), (const void*)this), menus.end());
    // The base destroys the entries after this: freeing an entry never touches its parent folder.
    SetFolderPidl(NULL, NULL);
    SetSecondFolder(NULL, NULL);
}

static int ReplaceFolder(IShellFolder** heldFolder, LPITEMIDLIST* heldList, IShellFolder* folder, LPITEMIDLIST list)
{
    if (*heldFolder)
        (*heldFolder)->Release();
    PidlFree(*heldList);
    *heldFolder = folder;
    *heldList = list;
    return 1;
}

int CShellFolderMenu::SetFolderPidl(IShellFolder* folder, LPITEMIDLIST list)
{
    return ReplaceFolder(&m_folder, &m_folderList, folder, list);
}

int CShellFolderMenu::SetSecondFolder(IShellFolder* folder, LPITEMIDLIST list)
{
    return ReplaceFolder(&m_secondFolder, &m_secondList, folder, list);
}

int CShellFolderMenu::SetFolder(const char* keywordOrPath)
{
    if (!keywordOrPath)
        return 0;
    LPITEMIDLIST list = NULL;
    if (const SpecialFolderKeyword* keyword = FindSpecialFolderKeyword(keywordOrPath)) {
        if (keyword->Folder == SPECIAL_FOLDER_PROGRAMS)
            return SetProgramsFolders();
        if (keyword->Folder == SPECIAL_FOLDER_DESKTOP) {
            IShellFolder* desktop = NULL;
            if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
                return 0;
            return SetFolderPidl(desktop, NULL);
        }
        if (keyword->Folder == SPECIAL_FOLDER_QUICKLAUNCH) {
            char path[MAX_PATH];
            if (GetQuickLaunchPath(path, sizeof(path)))
                list = PathToPidl(path);
        } else {
            list = GetSpecialFolderPidl(keyword->Folder);
        }
    } else {
        list = PathToPidl(keywordOrPath);
    }
    if (!list)
        return 0;
    IShellFolder* folder = PidlBindToFolder(list);
    if (!folder) {
        PidlFree(list);
        return 0;
    }
    return SetFolderPidl(folder, list);
}

int CShellFolderMenu::SetProgramsFolders()
{
    LPITEMIDLIST list = GetSpecialFolderPidl(CSIDL_PROGRAMS);
    IShellFolder* folder = list ? PidlBindToFolder(list) : NULL;
    if (!folder) {
        PidlFree(list);
        return 0;
    }
    SetFolderPidl(folder, list);
    LPITEMIDLIST common = GetSpecialFolderPidl(CSIDL_COMMON_PROGRAMS);
    // A common folder that cannot be bound is skipped when the menu fills.
    SetSecondFolder(common ? PidlBindToFolder(common) : NULL, common);
    return 1;
}

int CShellFolderMenu::Build()
{
    return FillFromFolders(m_menu, m_folder, m_folderList, m_secondFolder, m_secondList);
}

namespace {

// An entry read, before it is appended.
struct CPendingEntry {
    std::string name;
    ShellEntryData* entry;
    std::string sortKey;  // the name's sort key, as the names' comparison orders them
    size_t read;          // its place in the listing
};

// Drives first by letter, then entries with no file-system path, then folders: -1, 0 or 1.
int CompareEntryKinds(const ShellEntryData* left, const ShellEntryData* right)
{
    if ((left->DriveLetter != 0) != (right->DriveLetter != 0))
        return left->DriveLetter ? -1 : 1;
    if (left->DriveLetter && left->DriveLetter != right->DriveLetter)
        return left->DriveLetter < right->DriveLetter ? -1 : 1;
    if (left->NoFileSystemPath != right->NoFileSystemPath)
        return left->NoFileSystemPath ? -1 : 1;
    const int leftFolder = left->OwnFolder != NULL, rightFolder = right->OwnFolder != NULL;
    if (leftFolder != rightFolder)
        return leftFolder ? -1 : 1;
    return 0;
}

// The order CompareShellEntries gives entries in a menu, for entries not yet in one.
bool PendingBefore(const CPendingEntry& a, const CPendingEntry& b)
{
    const int kinds = CompareEntryKinds(a.entry, b.entry);
    if (kinds)
        return kinds < 0;
    return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0;
}

bool PendingKeyBefore(const CPendingEntry& a, const CPendingEntry& b)
{
    const int kinds = CompareEntryKinds(a.entry, b.entry);
    if (kinds)
        return kinds < 0;
    return a.sortKey < b.sortKey;
}

// 1 when pending is in the order a stable sort with PendingBefore gives: ordered, and entries
// that compare equal in the order they were read.
int InNameOrder(const std::vector<CPendingEntry>& pending)
{
    for (size_t i = 1; i < pending.size(); i++) {
        const CPendingEntry& a = pending[i - 1];
        const CPendingEntry& b = pending[i];
        const int kinds = CompareEntryKinds(a.entry, b.entry);
        if (kinds > 0)
            return 0;
        if (kinds < 0)
            continue;
        const int names = lstrcmpiA(a.name.c_str(), b.name.c_str());
        if (names > 0 || (names == 0 && a.read > b.read))
            return 0;
    }
    return 1;
}

// Sorts the entries as PendingBefore orders them. Thousands of names compared with each other
// cost a locale comparison each time; sort keys made once per name compare as bytes. The
// result is checked with one name comparison per neighbour, and sorted by the names themselves
// should any pair disagree.
void SortPending(std::vector<CPendingEntry>& pending)
{
    const LCID locale = GetThreadLocale();
    int keyed = 1;
    for (size_t i = 0; i < pending.size(); i++) {
        pending[i].read = i;
        char key[1024];
        const int length =
            LCMapStringA(locale, LCMAP_SORTKEY | NORM_IGNORECASE, pending[i].name.c_str(), -1, key, (int)sizeof(key));
        if (length <= 0) {
            keyed = 0;
            break;
        }
        pending[i].sortKey.assign(key, (size_t)length);
    }
    if (keyed) {
        std::stable_sort(pending.begin(), pending.end(), PendingKeyBefore);
        if (InNameOrder(pending))
            return;
        std::sort(pending.begin(), pending.end(),
                  [](const CPendingEntry& a, const CPendingEntry& b) { return a.read < b.read; });
    }
    std::stable_sort(pending.begin(), pending.end(), PendingBefore);
}

std::string MergeKey(const char* name, int folder)
{
    char key[MAX_PATH + 2];
    lstrcpynA(key, name, MAX_PATH);
    CharLowerBuffA(key, (DWORD)strlen(key));
    return std::string(folder ? "d" : "f") + key;
}

}  // namespace

int CShellFolderMenu::FillSortedInto(HMENU menu, IShellFolder* folder, LPCITEMIDLIST list, IShellFolder* second,
                                     LPCITEMIDLIST secondList, size_t limit)
{
    // Entries are merged, sorted and then appended once each: sorting a menu in place reads and
    // writes every entry again, which for a folder of thousands is most of the time it takes.
    // An entry of the second folder joins the first folder's entry of the same name and kind.
    std::vector<CPendingEntry> pending;
    std::map<std::string, size_t> byName;
    struct {
        IShellFolder* folder;
        LPCITEMIDLIST list;
    } sources[2] = {{folder, list}, {second, secondList}};
    for (int which = 0; which < 2; which++) {
        if (!sources[which].folder)
            continue;
        CShellFolderListing listing;
        listing.Read(sources[which].folder, sources[which].list);
        for (size_t i = 0; i < listing.Count(); i++) {
            CShellFolderEntry& read = listing[i];
            IShellFolder* parent = sources[which].folder;
            IShellFolder* own = read.IsFolder ? BindChildFolder(parent, read.Child) : NULL;
            const std::string key = MergeKey(read.Name, own != NULL);
            if (which == 1) {
                std::map<std::string, size_t>::iterator found = byName.find(key);
                if (found != byName.end() && !pending[found->second].entry->SecondChild) {
                    ShellEntryData* existing = pending[found->second].entry;
                    existing->SecondOwnFolder = own;
                    existing->SecondChild = read.Child;
                    existing->SecondAbsolute = read.Absolute;
                    read.Child = read.Absolute = NULL;
                    continue;
                }
            }
            ShellEntryData* entry = new (std::nothrow) ShellEntryData();
            if (!entry) {
                if (own)
                    own->Release();
                continue;
            }
            memset(entry, 0, sizeof(*entry));
            entry->ParentFolder = parent;
            entry->Child = read.Child;
            entry->Absolute = read.Absolute;
            read.Child = read.Absolute = NULL;
            entry->NoFileSystemPath = (BYTE)read.NoFileSystemPath;
            entry->DriveLetter = read.DriveLetter;
            entry->OwnFolder = own;
            if (which == 0 && !byName.count(key))
                byName[key] = pending.size();
            pending.push_back({read.Name, entry, std::string(), 0});
        }
    }
    SortPending(pending);
    // Past the limit nothing shows them: a native menu takes each append at a cost.
    if (limit && pending.size() > limit) {
        for (size_t i = limit; i < pending.size(); i++) {
            IconMenuRecord record = {};
            record.Data = pending[i].entry;
            FreeShellEntry(&record);
        }
        pending.resize(limit);
    }
    for (CPendingEntry& item : pending) {
        IconMenuRecord record;
        record.ImageIndex = -1;
        record.Icon = NULL;
        record.Submenu = item.entry->OwnFolder ? 1 : 0;
        record.Data = item.entry;
        if (!AppendItemTo(menu, item.name.c_str(), &record))
            FreeShellEntry(&record);
    }
    return 1;
}

int CShellFolderMenu::FillFromFolders(HMENU menu, IShellFolder* folder, LPCITEMIDLIST list, IShellFolder* second,
                                      LPCITEMIDLIST secondList)
{
    if (!menu || (!folder && (!second || !secondList)))
        return 0;
    // Entries that were there already take their places among the new ones.
    const int hadEntries = GetMenuItemCount(menu) > 0;
    // Entries already there sort among all the new ones, so the limit holds only for a new fill.
    FillSortedInto(menu, folder, list, second, secondList, hadEntries ? 0 : (size_t)m_entryLimit);
    if (hadEntries)
        SortItems(menu, -1, -1);
    return 1;
}

int CShellFolderMenu::OnInitMenuPopup(HMENU submenu, LPARAM)
{
    if (!submenu)
        return 1;
    IconMenuRecord* record = FindItemData(m_menu, (UINT_PTR)submenu, 0, 1);
    ShellEntryData* entry = EntryOf(record);
    if (!entry || entry->Filled)
        return 1;
    FillFromFolders(submenu, entry->OwnFolder, entry->Absolute, entry->SecondOwnFolder, entry->SecondAbsolute);
    if (GetMenuItemCount(submenu) == 0)
        AppendMenuA(submenu, MF_STRING | MF_GRAYED, 0, EMPTY_ENTRY_TEXT);
    entry->Filled = 1;
    return 1;
}

int CShellFolderMenu::OnCommand(int command, LPARAM)
{
    const int id = LOWORD(command);
    if (id < m_firstId || id > m_firstId + m_count + 1)
        return 0;
    ShellEntryData* entry = EntryOf(FindItemData(m_menu, (UINT_PTR)id, 0, 0));
    if (!entry)
        return 0;
    RunEntry(entry);
    return 1;
}

int CShellFolderMenu::RunEntry(const ShellEntryData* entry)
{
    if (!entry)
        return 0;
    if (InvokeDefaultVerb(NULL, entry->ParentFolder, entry->Child))
        return 1;
    return OpenShellPidl(entry->Absolute, NULL, SW_SHOWNORMAL);
}

int CShellFolderMenu::HasEntry(const void* entry)
{
    return entry && m_menu ? MenuHoldsEntry(m_menu, entry, ItemInfoSize()) : 0;
}

void GetShellEntryIcon(IconMenuRecord* record)
{
    ShellEntryData* entry = EntryOf(record);
    if (!entry || !entry->Absolute)
        return;
    if (record->ImageIndex == -1 && entry->ParentFolder && entry->Child) {
        // The folder knows its entries' system icons without the shell opening each file.
        IShellIcon* icons = NULL;
        if (SUCCEEDED(entry->ParentFolder->QueryInterface(IID_IShellIcon, (void**)&icons)) && icons) {
            int index = -1;
            if (icons->GetIconOf(entry->Child, GIL_FORSHELL, &index) == S_OK && index >= 0)
                record->ImageIndex = index;
            icons->Release();
        }
    }
    if (record->ImageIndex == -1) {
        SHFILEINFOA info = {};
        info.iIcon = -1;
        if (SHGetFileInfoA((LPCSTR)entry->Absolute, 0, &info, sizeof(info),
                           SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON))
            record->ImageIndex = info.iIcon;
    }
    if (record->ImageIndex == -1 && !record->Icon) {
        SHFILEINFOA info = {};
        if (SHGetFileInfoA((LPCSTR)entry->Absolute, 0, &info, sizeof(info),
                           SHGFI_PIDL | SHGFI_ICON | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON))
            record->Icon = info.hIcon;
    }
}

void FreeShellEntry(IconMenuRecord* record)
{
    ShellEntryData* entry = EntryOf(record);
    if (!entry)
        return;
    if (entry->OwnFolder)
        entry->OwnFolder->Release();
    if (entry->SecondOwnFolder)
        entry->SecondOwnFolder->Release();
    PidlFree(entry->Child);
    PidlFree(entry->Absolute);
    PidlFree(entry->SecondChild);
    PidlFree(entry->SecondAbsolute);
    delete entry;
    record->Data = NULL;
}

int CompareShellEntries(const void* a, const void* b)
{
    const ShellEntryData* left = EntryOfSortRecord(a);
    const ShellEntryData* right = EntryOfSortRecord(b);
    if (!left || !right)
        return 0;
    if ((left->DriveLetter != 0) != (right->DriveLetter != 0))
        return left->DriveLetter ? -1 : 1;
    if (left->DriveLetter && left->DriveLetter != right->DriveLetter)
        return left->DriveLetter < right->DriveLetter ? -1 : 1;
    if (left->NoFileSystemPath != right->NoFileSystemPath)
        return left->NoFileSystemPath ? -1 : 1;
    const int leftFolder = ((const IconMenuSortRecord*)a)->HasSubmenu;
    const int rightFolder = ((const IconMenuSortRecord*)b)->HasSubmenu;
    if (leftFolder != rightFolder)
        return leftFolder ? -1 : 1;
    return CompareMenuTextNoCase(a, b);
}
