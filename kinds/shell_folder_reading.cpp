// Reading a folder's children. The folder object answers names and attributes itself: asking the
// shell per entry (SHGetFileInfo, SHGetPathFromIDList) costs milliseconds each, the folder
// microseconds. Of those answers, a file's display name is the slow one (the shell looks its
// extension up in the registry each time), so a listing asks it once per extension and names the
// other files of that extension the way the shell named the first.
#include "kinds/shell_folder_reading.h"

#include <shlwapi.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kinds/shell_pidl.h"

namespace {

enum NameRule { NAME_ASK_EACH, NAME_AS_PARSED, NAME_WITHOUT_EXTENSION };

// What the first file of each extension taught about the others, for one listing.
typedef std::map<std::string, NameRule> CNameRules;

std::string ExtensionKey(const char* parsed)
{
    const char* extension = PathFindExtensionA(parsed);
    char key[MAX_PATH];
    lstrcpynA(key, extension ? extension : "", sizeof(key));
    CharLowerBuffA(key, (DWORD)strlen(key));
    return key;
}

// The rule the shell's own name for one file shows: the parsing name as it is, or without its
// extension; anything else is asked again for every file.
NameRule RuleOf(const char* parsed, const char* shown)
{
    if (!strcmp(parsed, shown))
        return NAME_AS_PARSED;
    char stripped[MAX_PATH];
    lstrcpynA(stripped, parsed, sizeof(stripped));
    PathRemoveExtensionA(stripped);
    return strcmp(stripped, shown) ? NAME_ASK_EACH : NAME_WITHOUT_EXTENSION;
}

int AskDisplayName(IShellFolder* folder, LPCITEMIDLIST child, CShellFolderEntry* entry)
{
    return CopyDisplayNameOf(child, folder, SHGDN_INFOLDER, entry->Name, sizeof(entry->Name)) && entry->Name[0];
}

// The display name of a file-system file, from its parsing name by its extension's rule.
int NameFileByRule(IShellFolder* folder, LPCITEMIDLIST child, const char* parsed, CNameRules* rules,
                   CShellFolderEntry* entry)
{
    // Names the shell treats apart ("desktop.ini" files rename their folder's entries, names that
    // begin with a dot keep it, names without an extension have no rule to learn).
    if (!rules || parsed[0] == '.' || !PathFindExtensionA(parsed)[0])
        return AskDisplayName(folder, child, entry);
    const std::string key = ExtensionKey(parsed);
    CNameRules::iterator known = rules->find(key);
    if (known == rules->end()) {
        if (!AskDisplayName(folder, child, entry))
            return 0;
        (*rules)[key] = RuleOf(parsed, entry->Name);
        return 1;
    }
    if (known->second == NAME_ASK_EACH)
        return AskDisplayName(folder, child, entry);
    lstrcpynA(entry->Name, parsed, sizeof(entry->Name));
    if (known->second == NAME_WITHOUT_EXTENSION)
        PathRemoveExtensionA(entry->Name);
    return entry->Name[0] != 0;
}

// parsedKnown: the child's parsing name when the caller has it already, else NULL.
int DescribeChild(IShellFolder* folder, LPCITEMIDLIST child, const char* parsedKnown, CNameRules* rules,
                  CShellFolderEntry* entry)
{
    if (!folder || !child || !entry)
        return 0;
    SFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM;
    if (FAILED(folder->GetAttributesOf(1, &child, &attributes)))
        attributes = 0;
    entry->IsFolder = (attributes & SFGAO_FOLDER) ? 1 : 0;
    // Items outside the file system give a "::{...}" parsing name, not a path.
    entry->NoFileSystemPath = (attributes & SFGAO_FILESYSTEM) ? 0 : 1;
    entry->DriveLetter = 0;
    char parsed[MAX_PATH];
    parsed[0] = 0;
    if (!entry->NoFileSystemPath) {
        if (parsedKnown)
            lstrcpynA(parsed, parsedKnown, sizeof(parsed));
        else
            CopyDisplayNameOf(child, folder, SHGDN_FORPARSING | SHGDN_INFOLDER, parsed, sizeof(parsed));
    }
    if (!entry->NoFileSystemPath && entry->IsFolder && strlen(parsed) == 3 && parsed[1] == ':' && parsed[2] == '\\')
        entry->DriveLetter = (unsigned char)parsed[0];
    if (entry->NoFileSystemPath || entry->IsFolder || !parsed[0] || strchr(parsed, '\\'))
        return AskDisplayName(folder, child, entry);
    return NameFileByRule(folder, child, parsed, rules, entry);
}

}  // namespace

int DescribeShellChild(IShellFolder* folder, LPCITEMIDLIST child, CShellFolderEntry* entry)
{
    return DescribeChild(folder, child, NULL, NULL, entry);
}

int CShellFolderListing::Read(IShellFolder* folder, LPCITEMIDLIST folderList)
{
    if (!folder)
        return 0;
    IEnumIDList* items = NULL;
    if (folder->EnumObjects(NULL, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) != S_OK || !items)
        return 0;
    std::vector<std::pair<LPITEMIDLIST, std::string>> children;
    LPITEMIDLIST child = NULL;
    ULONG fetched = 0;
    int renamed = 0;
    while (items->Next(1, &child, &fetched) == S_OK && fetched == 1 && child) {
        char parsed[MAX_PATH];
        if (!CopyDisplayNameOf(child, folder, SHGDN_FORPARSING | SHGDN_INFOLDER, parsed, sizeof(parsed)))
            parsed[0] = 0;
        // A folder with a desktop.ini may give its entries names of their own: all are asked.
        if (!lstrcmpiA(parsed, "desktop.ini"))
            renamed = 1;
        children.push_back(std::make_pair(child, std::string(parsed)));
        child = NULL;
    }
    items->Release();
    CNameRules rules;
    for (const std::pair<LPITEMIDLIST, std::string>& item : children) {
        LPITEMIDLIST read = item.first;
        CShellFolderEntry entry;
        memset(&entry, 0, sizeof(entry));
        if (!DescribeChild(folder, read, item.second.empty() ? NULL : item.second.c_str(), renamed ? NULL : &rules,
                           &entry)) {
            PidlFree(read);
            continue;
        }
        entry.Absolute = folderList ? PidlConcat(folderList, read) : PidlCopy(read);
        if (!entry.Absolute) {
            PidlFree(read);
            continue;
        }
        entry.Child = read;
        m_entries.push_back(entry);
    }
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
