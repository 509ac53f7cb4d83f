// The Folder section's stored order: one text per listing under "MenuOrder", the order keys of
// its entries one after the other.
#include "kinds/folder_section.h"

#include <cstdlib>
#include <cstring>

#include "bar/menu_object.h"
#include "kinds/kind_messages.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shell_pidl.h"
#include "kinds/shortcut_item.h"
#include "support/safe_string.h"

namespace {

const char* const MENU_ORDER_KEY_DEFAULT = "Software\\Norvanta\\Lunavex\\MenuOrder";
const char* const PINNED_ORDER_NAME = "PinnedApplications";
// A stored text beyond this is no order we wrote (500 entries of long names stay far below).
const DWORD MAX_ORDER_BYTES = 1024 * 1024;

// Empty until a path is set, and the getter reads empty as "use the default key".
char MenuOrderKeyPath[MAX_PATH];

// Makes "C:\Tools\" and "C:\Tools" name the same stored order. Repeated trailing backslashes all
// go, so "C:\" becomes "C:"; the result serves as a value name, not as a path to open.
void DropTrailingBackslash(char* text)
{
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == '\\')
        text[--length] = 0;
}

}  // namespace

void SetMenuOrderKeyPath(const char* subKey) { SafeCopy(MenuOrderKeyPath, subKey ? subKey : ""); }
const char* GetMenuOrderKeyPath() { return MenuOrderKeyPath[0] ? MenuOrderKeyPath : MENU_ORDER_KEY_DEFAULT; }

HKEY OpenMenuOrderKey()
{
    HKEY key = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, GetMenuOrderKeyPath(), 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &key,
                        NULL) != ERROR_SUCCESS)
        return NULL;
    return key;
}

// Picks the registry value name by what the section lists: the pinned list has a fixed name, the
// recent list has none, a section with folder text uses that text, and otherwise the path of the
// listed menu is used. A return of 0 means the listing has no stored order; load, save and sort
// then stop early.
int CVarnelMenuSection_Folder::GetMenuOrderValueName(char* out, size_t outSize)
{
    if (!out || !outSize)
        return 0;
    out[0] = 0;
    if (UsePinnedList) {
        SafeCopy(out, outSize, PINNED_ORDER_NAME);
        return 1;
    }
    if (UseRecentList)
        return 0;
    if (Folder[0]) {
        SafeCopy(out, outSize, Folder);
        DropTrailingBackslash(out);
        return out[0] != 0;
    }
    if (!ShellMenu || !MenuHandle)
        return 0;
    // The path of the listed menu is asked of the shell once per menu, not per entry.
    if (m_orderNameMenu != MenuHandle) {
        m_orderName[0] = 0;
        LPCITEMIDLIST list = NULL;
        // The top menu stands for the shell menu's own folder; a submenu is looked up by its
        // handle among the top menu's records to get its entry's absolute ID list.
        if (MenuHandle == ShellMenu->GetMenu()) {
            list = ShellMenu->GetFolderPidl();
        } else {
            IconMenuRecord* record = ShellMenu->FindItemData(ShellMenu->GetMenu(), (UINT_PTR)MenuHandle, 0, 1);
            const ShellEntryData* entry = record ? (const ShellEntryData*)record->Data : NULL;
            list = entry ? entry->Absolute : NULL;
        }
        char path[MAX_PATH];
        if (list && SHGetPathFromIDListA(list, path)) {
            SafeCopy(m_orderName, path);
            DropTrailingBackslash(m_orderName);
        }
        // Remembered even when no path was found, so a folder without a file-system path is not
        // asked for again; its name stays empty and the result is 0.
        m_orderNameMenu = MenuHandle;
    }
    SafeCopy(out, outSize, m_orderName);
    return out[0] != 0;
}

// Entries are told to reset even when the listing has no value name; only the registry part
// depends on one.
void CVarnelMenuSection_Folder::ResetMenuOrder()
{
    OrderChanged = 0;
    ProcessUserMessage(GetKindMessages().ResetSorting, 0, 0);
    char name[MAX_PATH];
    if (!GetMenuOrderValueName(name, sizeof(name)))
        return;
    if (HKEY key = OpenMenuOrderKey()) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

void CVarnelMenuSection_Folder::LoadMenuOrder()
{
    char name[MAX_PATH];
    if (!GetMenuOrderValueName(name, sizeof(name)))
        return;
    HKEY key = OpenMenuOrderKey();
    if (!key)
        return;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, NULL, &type, NULL, &size) == ERROR_SUCCESS && size > 0 &&
        size <= MAX_ORDER_BYTES) {
        // The zeroed spare bytes keep the text terminated even if the stored value has no
        // terminator of its own.
        char* text = (char*)calloc(size + 2, 1);
        if (text) {
            DWORD read = size;
            if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)text, &read) != ERROR_SUCCESS)
                text[0] = 0;
            // Sent before the old text is freed, because entries may still point into that one
            // while they handle the message. A failed read sends an empty text.
            ProcessUserMessage(GetKindMessages().UpdateSorting, (WPARAM)text, 0);
            // The entries point into the text until the next load.
            free(m_orderText);
            m_orderText = text;
        }
    }
    RegCloseKey(key);
}

void CVarnelMenuSection_Folder::SaveMenuOrder()
{
    // Pinned lists are written on each call, changed or not. A recent list also passes this test
    // but stops below for lack of a name.
    if (!OrderChanged && !UsePinnedList && !UseRecentList)
        return;
    OrderChanged = 0;
    char name[MAX_PATH];
    if (!GetMenuOrderValueName(name, sizeof(name)))
        return;
    const CKindMessages& m = GetKindMessages();
    int length = 2;
    // A first pass over the entries adds up the length through the pointer; the second fills a
    // buffer of that size.
    ProcessUserMessage(m.GetWriteOrderLen, (WPARAM)&length, 0);
    if (length < 2)
        return;
    char* text = (char*)calloc((size_t)length, 1);
    if (!text)
        return;
    ProcessUserMessage(m.WriteOrderData, (WPARAM)text, (LPARAM)length);
    if (HKEY key = OpenMenuOrderKey()) {
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
        RegCloseKey(key);
    }
    free(text);
}

// qsort callback over item pointers. Null items come first and the expander last; between them,
// entries with a stored position precede those without. Entries without one sort folders first,
// then by title, ignoring case.
int CVarnelMenuSection_Folder::CompareFolderItems(const void* a, const void* b)
{
    CVarnelMenuItem* left = *(CVarnelMenuItem* const*)a;
    CVarnelMenuItem* right = *(CVarnelMenuItem* const*)b;
    if (!left || !right)
        return left ? -1 : right ? 1 : 0;
    CVarnelMenuItem_Shortcut* l = dynamic_cast<CVarnelMenuItem_Shortcut*>(left);
    CVarnelMenuItem_Shortcut* r = dynamic_cast<CVarnelMenuItem_Shortcut*>(right);
    if (l && l->Expander)
        return 1;
    if (r && r->Expander)
        return -1;
    const char* lp = l ? l->OrderPosition : NULL;
    const char* rp = r ? r->OrderPosition : NULL;
    if (!lp && !rp) {
        const int lf = l ? l->IsFolder : 0, rf = r ? r->IsFolder : 0;
        if (lf != rf)
            return lf ? -1 : 1;
        return lstrcmpiA(left->Title ? left->Title : "", right->Title ? right->Title : "");
    }
    if (!lp || !rp)
        return lp ? -1 : 1;
    // Both positions point into the one loaded order text, so the lower address is the earlier
    // place: an entry found at offset 0 sorts before one at offset 40, whatever their titles.
    return lp < rp ? -1 : lp > rp ? 1 : 0;
}

// Returns 0 and leaves the items as they stand when the listing has no order name, as for a recent
// list.
int CVarnelMenuSection_Folder::SortFolderSection()
{
    char name[MAX_PATH];
    if (!GetMenuOrderValueName(name, sizeof(name)))
        return 0;
    const int count = GetNumOfItems();
    // A listing comes in name order already: when every neighbour is strictly in order the sort
    // could only give the same order, and checking costs one comparison an entry.
    int ordered = 1;
    // Stops at the first pair out of order; a tie counts as unordered and leads to the full sort.
    // Three entries in order cost two comparisons, and zero or one entry costs none.
    for (int i = 1; i < count && ordered; i++)
        ordered = CompareFolderItems(&Items[i - 1], &Items[i]) < 0;
    if (count > 1 && !ordered)
        qsort(Items, (size_t)count, sizeof(Items[0]), CompareFolderItems);
    // A fill lays the bar out once it is done.
    if (!m_filling)
        LayOutBar();
    return 1;
}
