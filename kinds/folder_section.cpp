// The Folder section: its keys, filling it with entries, the personalised menu, its messages,
// context menu and drawing.
#include "kinds/folder_section.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "bar/bar_menu_titles.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "kinds/kind_messages.h"
#include "kinds/mfu_list.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shell_pidl.h"
#include "kinds/shortcut_item.h"
#include "kinds/special_folders.h"
#include "kinds/usage_data.h"
#include "resources/resource.h"
#include "skin/skin_data.h"
#include "skin/skin_painter.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/bitmap_helpers.h"
#include "support/ini_section.h"
#include "support/ini_text_writer.h"
#include "support/path_helpers.h"
#include "support/registry_mru.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

const char FOLDER_EXPANDER_TITLE[] = "Click to show all shortcuts!";
const char FOLDER_EMPTY_TITLE[] = "(Empty)";

namespace {

const char* const PINNED_KEY_DEFAULT = "Software\\Norvanta\\Lunavex\\Recent\\Pinned";
const char* const PINNED_PREFIX = "Pinned Shortcut #";
const char* const PINNED_SEPARATOR = "*?*?";
const char* const MSG_FULL_REFRESH = "Folder - FullRefresh";
const char* const MSG_REMOVE_ITEM_DELAY = "Remove Item Delay";
enum { PINNED_MAX = 10, FOLDER_POSITIONS = FOLDER_ENTRIES_SHOWN, RECENT_FIT_CANDIDATES = 100 };

char PinnedKeyPath[MAX_PATH];

UINT FullRefreshMessage()
{
    static const UINT message = RegisterWindowMessageA(MSG_FULL_REFRESH);
    return message;
}

CVarnelMenuItem_Shortcut* AsShortcut(CVarnelMenuItem* item)
{
    return dynamic_cast<CVarnelMenuItem_Shortcut*>(item);
}

// Entries are the section's shortcut items; a refill leaves items of other kinds alone, since
// the bar file keeps them in the section.
int IsEntry(CVarnelMenuItem* item)
{
    char name[64];
    name[0] = 0;
    return item && item->GetCustomItemName(name, sizeof(name)) && !strcmp(name, "Shortcut");
}

// Before an entry goes, the popup it opened closes and its bar forgets it.
void DiscardEntry(CVarnelMenuItem* item)
{
    if (CVarnelMenuItem_Shortcut* entry = AsShortcut(item)) {
        if (entry->ChildBar)
            entry->ClosePopupBar();
    }
    delete item;
}

// The keys the section reads and writes itself; any other key of its part is kept as it was.
const char* const FOLDER_KNOWN_KEYS[] = {
    "Title", "Properties.*", "Folder", "Folder.UsePinnedList", "Folder.UseRecentList", "Folder.RecentItemsToList",
    "Popup.Volitle", "Popup.UseAlternateSkin",
};

}  // namespace

void SetPinnedListKeyPath(const char* subKey) { SafeCopy(PinnedKeyPath, subKey ? subKey : ""); }
const char* GetPinnedListKeyPath() { return PinnedKeyPath[0] ? PinnedKeyPath : PINNED_KEY_DEFAULT; }

void CVarnelMenuSection_Folder::SetFolderDefaults()
{
    Personalized = Expanded = ProgramsRoot = QuickLaunchKeyword = 0;
    HideLinkOverlays = 1;
    UsePinnedList = UseRecentList = 0;
    RecentItemsToList = -1;
    LastFilledSize.cx = LastFilledSize.cy = -1;
    PopupIconSize = 16;
    PopupText = 1;
    PopupVolitle = 1;
    AlternateSkin[0] = 0;
    Folder[0] = 0;
    ShellMenu = NULL;
    MenuHandle = NULL;
    FolderPage = FolderSubPage = NULL;
    m_filling = 0;
    m_constructing = 1;
    m_orderNameMenu = NULL;
    m_orderName[0] = 0;
    m_orderText = NULL;
    ItemsAreElements = 0;
    GeneratedContent = 1;
}

CVarnelMenuSection_Folder::CVarnelMenuSection_Folder(CVarnelMenuObject* bar, int index)
    : CVarnelMenuSection(bar, index, 1)
{
    SetFolderDefaults();
    if (bar && bar->LoadingSections && bar->IniReader)
        ReadFolderKeys();
    else
        PopupVolitle = 1;
    if (!lstrcmpiA(Folder, "QuickLaunch"))
        QuickLaunchKeyword = 1;
    if (!UsePinnedList && !UseRecentList)
        MakeShellMenu(Folder);
    FillFolderSection();
    if (Properties.LastWidth >= 0) {
        Phase(2);
        SetWidth(Properties.LastWidth);
    }
    m_constructing = 0;
    Properties.ForceValid = 1;
}

CVarnelMenuSection_Folder::CVarnelMenuSection_Folder(CVarnelMenuObject* bar, int index, CShellFolderMenu* menu,
                                                     HMENU menuHandle, int personalized, int programsRoot)
    : CVarnelMenuSection(bar, index, 0)
{
    SetFolderDefaults();
    Personalized = personalized ? 1 : 0;
    ProgramsRoot = programsRoot ? 1 : 0;
    if (ProgramsRoot)
        InvalidateSmartMenuCutoff();
    PopupVolitle = 0;
    MenuHandle = menuHandle;
    ShellMenu = menu;
    if (ShellMenu)
        ShellMenu->AddRef();
    FillFolderSection();
    QuickLaunchKeyword = 0;
    m_constructing = 0;
    Properties.ForceValid = 1;
}

CVarnelMenuSection_Folder::~CVarnelMenuSection_Folder()
{
    for (HWND page : {FolderPage, FolderSubPage}) {
        if (page && IsWindow(page))
            DestroyWindow(page);
    }
    SaveMenuOrder();
    RemoveEntries();
    ReleaseShellMenu();
    free(m_orderText);
    m_orderText = NULL;
}

void CVarnelMenuSection_Folder::ReadFolderKeys()
{
    CIniSection* reader = Bar->IniReader;
    char text[FOLDER_TEXT_SIZE * 2];
    reader->GetString("Folder", text, "");
    // A longer text would be cut into another folder's name.
    if (strlen(text) < sizeof(Folder))
        SafeCopy(Folder, text);
    UsePinnedList = reader->GetBool("Folder.UsePinnedList", 0);
    UseRecentList = UsePinnedList ? 0 : reader->GetBool("Folder.UseRecentList", 0);
    RecentItemsToList = reader->GetInt("Folder.RecentItemsToList", -1);
    if (UseRecentList)
        Properties.MaxItems = RecentItemsToList;
    char key[SECTION_INI_NAME_SIZE + 40];
    BuildString(key, sizeof(key), "Folder.PopupText");
    PopupText = reader->GetInt(key, 16) ? 1 : 0;
    BuildString(key, sizeof(key), "Folder.HideLinkOverlays");
    HideLinkOverlays = reader->GetBool(key, 1);
    PopupVolitle = reader->GetBool("Popup.Volitle", 1);
    reader->GetString("Popup.UseAlternateSkin", text, "");
    if (strlen(text) < sizeof(AlternateSkin))
        SafeCopy(AlternateSkin, text);
    Properties.LastWidth = reader->GetInt("Properties.LastWidth", -1);

    char ownPopupText[SECTION_INI_NAME_SIZE + 40], ownOverlays[SECTION_INI_NAME_SIZE + 40];
    BuildString(ownPopupText, sizeof(ownPopupText), "Folder.PopupText");
    BuildString(ownOverlays, sizeof(ownOverlays), "Folder.HideLinkOverlays");
    const char* known[sizeof(FOLDER_KNOWN_KEYS) / sizeof(FOLDER_KNOWN_KEYS[0]) + 2];
    size_t count = 0;
    for (const char* name : FOLDER_KNOWN_KEYS)
        known[count++] = name;
    known[count++] = ownPopupText;
    known[count++] = ownOverlays;
    m_carried.Capture(reader->GetFilePath(), IniSectionName, "", known, count, reader->GetFileSections());
}

int CVarnelMenuSection_Folder::SaveExternal()
{
    if (!Bar)
        return 1;
    const char* file = Bar->BarPath;
    const char* name = IniSectionName;
    WriteIniString(name, "Properties.Type", "Folder", file);
    if (!UsePinnedList && !UseRecentList) {
        char folder[MAX_PATH];
        SafeCopy(folder, QuickLaunchKeyword ? "QuickLaunch" : Folder);
        if (!folder[0]) {
            char path[MAX_PATH];
            if (GetMenuOrderValueName(path, sizeof(path)))
                SafeCopy(folder, path);
        }
        WriteIniString(name, "Folder", folder, file);
    }
    if (UsePinnedList)
        WritePrivateProfileInt(1, name, "Folder.UsePinnedList", file);
    else if (UseRecentList) {
        WritePrivateProfileInt(1, name, "Folder.UseRecentList", file);
        WritePrivateProfileInt(RecentItemsToList, name, "Folder.RecentItemsToList", file);
    }
    char key[SECTION_INI_NAME_SIZE + 40];
    if (!PopupText) {
        BuildString(key, sizeof(key), "Folder.PopupText");
        WritePrivateProfileInt(0, name, key, file);
    }
    if (!HideLinkOverlays) {
        BuildString(key, sizeof(key), "Folder.HideLinkOverlays");
        WritePrivateProfileInt(0, name, key, file);
    }
    WritePrivateProfileInt(PopupVolitle ? 1 : 0, name, "Popup.Volitle", file);
    if (AlternateSkin[0])
        WriteIniString(name, "Popup.UseAlternateSkin", AlternateSkin, file);
    m_carried.Write(file, name, "");
    int n = 1;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        if (!IsEntry(Items[i]))
            Items[i]->Save(n++);
    }
    return 1;
}

// --- The shell menu and the entries ------------------------------------------------------------

void CVarnelMenuSection_Folder::ReleaseShellMenu()
{
    if (ShellMenu)
        ShellMenu->Release();
    ShellMenu = NULL;
    MenuHandle = NULL;
    m_orderNameMenu = NULL;
    m_orderName[0] = 0;
}

void CVarnelMenuSection_Folder::MakeShellMenu(const char* folder)
{
    ReleaseShellMenu();
    // The shell reads an empty name as the desktop: an unset folder lists nothing.
    if (!folder || !folder[0])
        return;
    CShellFolderMenu* menu = new (std::nothrow) CShellFolderMenu(1);
    if (!menu)
        return;
    menu->Clear();
    if (!menu->SetFolder(folder)) {
        menu->Release();
        return;
    }
    menu->SetEntryLimit(FOLDER_POSITIONS);
    menu->Build();
    ShellMenu = menu;
    MenuHandle = menu->GetMenu();
}

void CVarnelMenuSection_Folder::RemoveEntries()
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i];) {
        CVarnelMenuItem* item = Items[i];
        if (!IsEntry(item)) {
            i++;
            continue;
        }
        RemoveItem(i, 0);
        DiscardEntry(item);
    }
    if (FirstVisible > 0)
        FirstVisible = 0;
}

CVarnelMenuItem_Shortcut* CVarnelMenuSection_Folder::NewEntry()
{
    // An entry's own menu is made when something asks for it: making one per entry costs a
    // system call each, and a listing makes hundreds of entries.
    const int defer = CVarnelMenuItem::DeferEntryMenus;
    CVarnelMenuItem::DeferEntryMenus = 1;
    CVarnelMenuItem_Shortcut* entry = new (std::nothrow) CVarnelMenuItem_Shortcut(Bar, this);
    CVarnelMenuItem::DeferEntryMenus = defer;
    if (!entry)
        return NULL;
    if (Properties.DefaultIconSize > 0)
        entry->IconSize = Properties.DefaultIconSize;
    entry->ShowIcon = Properties.ShowIconsByDef;
    entry->PopupIconSize = PopupIconSize;
    entry->PopupText = PopupText;
    entry->HideLinkOverlays = HideLinkOverlays;
    entry->Generated = 1;
    entry->RecentListEntry = UseRecentList;
    return entry;
}

int CVarnelMenuSection_Folder::AddEntry(CVarnelMenuItem_Shortcut* entry)
{
    if (!entry)
        return 0;
    if (!InsertItem(-1, entry)) {
        delete entry;
        return 0;
    }
    entry->UpdateParents(Bar, this);
    entry->Generated = 1;
    return 1;
}

int CVarnelMenuSection_Folder::FillFolderSection()
{
    m_filling = 1;
    int added = 0;
    if (UsePinnedList || UseRecentList) {
        RemoveEntries();
        ReleaseShellMenu();
        if (UsePinnedList)
            added = FillPinnedList();
        else if (GetMfuList())
            added = FillRecentList();
        else {
            m_filling = 0;
            return 0;
        }
    } else {
        if (!ShellMenu) {
            FinishFill(0);
            m_filling = 0;
            return 0;
        }
        added = FillFolderListing();
        if (Personalized)
            ApplyPersonalization(added);
    }
    FinishFill(added);
    m_filling = 0;
    return 1;
}

int CVarnelMenuSection_Folder::FillFolderListing()
{
    int added = 0;
    for (int position = 0; position < FOLDER_POSITIONS; position++) {
        CVarnelMenuItem_Shortcut* entry = NewEntry();
        if (!entry)
            break;
        const int result = entry->SetShortcutFromMenuEntry(ShellMenu, MenuHandle, position);
        if (result == 0) {
            delete entry;
            break;
        }
        if (result < 0) {
            delete entry;
            continue;
        }
        if (!AddEntry(entry))
            break;
        added++;
    }
    return added;
}

int CVarnelMenuSection_Folder::FillPinnedList()
{
    int added = 0;
    CRegistryMRUList list(GetPinnedListKeyPath(), PINNED_MAX, PINNED_PREFIX);
    const int count = list.GetCount();
    for (int i = 0; i < count && i < PINNED_MAX; i++) {
        char text[MRU_ENTRY_SIZE];
        if (!list.GetEntry(i, text) || !text[0])
            continue;
        char* title = strstr(text, PINNED_SEPARATOR);
        if (title) {
            *title = 0;
            title += strlen(PINNED_SEPARATOR);
        }
        const char type = text[0];
        const char* target = text + 1;
        CVarnelMenuItem_Shortcut* entry = NewEntry();
        if (!entry)
            break;
        const int set = type == '1' ? entry->SetShortcutFile("", "", "", target, "", 0)
                                    : entry->SetShortcutFile("", target, "", "", "", 0);
        if (!set) {
            delete entry;
            continue;
        }
        if (title && title[0])
            entry->SetItemTitle(title, 0);
        if (AddEntry(entry))
            added++;
    }
    list.Close();
    return added;
}

int CVarnelMenuSection_Folder::FillRecentList()
{
    CMfuList* list = GetMfuList();
    if (!list)
        return 0;
    if (!list->Sorted)
        list->Sort();
    const int savedMin = Properties.MinItems;
    Properties.MinItems = 1;
    const int toFit = RecentItemsToList < 1;
    int added = 0;
    const UINT blockCopies = GetKindMessages().BlockCopies;
    for (int i = list->Count - 1; i >= 0; i--) {
        MfuEntry* item = list->SortedView[i];
        if (!item || item->Order < 0)
            continue;
        if (!item->Path[0])
            break;
        if (!PathExists(item->Path))
            continue;
        int flag = 1;
        if (Bar)
            Bar->ProcessUserMessage(blockCopies, (WPARAM)item->Path, (LPARAM)&flag);
        if (!flag)
            continue;
        CVarnelMenuItem_Shortcut* entry = NewEntry();
        if (!entry)
            break;
        entry->RecentListEntry = 1;
        if (!entry->SetShortcutFile("", item->Path, "", "", "", 0)) {
            delete entry;
            continue;
        }
        entry->SetIconPath(1, "");
        entry->SetIconPath(2, "");
        entry->RefreshIcon();
        entry->hIcon = entry->IconCallback(0);
        entry->CallbackAsked = 1;
        if (!AddEntry(entry))
            break;
        added++;
        if (!toFit && added >= RecentItemsToList)
            break;
        // Filled to fit, one layout tells how many fit: the candidates are capped well above
        // what any bar shows, and those left without room go afterwards.
        if (toFit && added >= RECENT_FIT_CANDIDATES)
            break;
    }
    if (toFit && added && Bar && Bar->Window) {
        RecalcRectsFlexible();
        for (int i = 0; i < MAX_SECTION_ITEMS && Items[i];) {
            CVarnelMenuItem* item = Items[i];
            if (IsEntry(item) && IsRectEmpty(&item->ItemRect)) {
                RemoveItem(i, 0);
                DiscardEntry(item);
                added--;
                continue;
            }
            i++;
        }
    }
    Properties.MinItems = savedMin;
    return added;
}

void CVarnelMenuSection_Folder::ApplyPersonalization(int added)
{
    Expanded = GetSmartMenusExpanded() ? 1 : Expanded;
    const UINT update = GetKindMessages().UpdatePersonalizedData;
    ProcessUserMessage(update, 1, 0);
    if (!added)
        return;
    int shown = 0, hidden = 0;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        CVarnelMenuItem_Shortcut* entry = AsShortcut(Items[i]);
        if (!entry)
            continue;
        if (entry->Hidden)
            hidden++;
        else
            shown++;
    }
    if (shown && hidden) {
        AddExpander();
        return;
    }
    if (!hidden)
        return;
    ProcessUserMessage(update, 0, 0);
    if (!ProgramsRoot) {
        Expanded = 1;
        return;
    }
    // Everything rated rarely used: from now on programs are rated against this moment.
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME time;
    if (SystemTimeToFileTime(&now, &time) && (time.dwLowDateTime || time.dwHighDateTime)) {
        SetMfuReferenceTime(time);
        if (HKEY key = OpenSettingsKey()) {
            RegSetValueExA(key, "OriginalSmartMenuTime", 0, REG_BINARY, (const BYTE*)&time, sizeof(time));
            RegCloseKey(key);
        }
    }
}

void CVarnelMenuSection_Folder::AddExpander()
{
    CVarnelMenuItem_Shortcut* expander = new (std::nothrow) CVarnelMenuItem_Shortcut(Bar, this);
    if (!expander)
        return;
    expander->Expander = 1;
    expander->Generated = 1;
    expander->SetItemTitle(FOLDER_EXPANDER_TITLE, 0);
    HBITMAP image = NULL;
    SKINDATA* skin = SkinHolder && *SkinHolder ? *SkinHolder : (Bar ? Bar->Skin : NULL);
    if (skin && skin->MenuExpanderImage)
        image = (HBITMAP)CopyImage(skin->MenuExpanderImage, IMAGE_BITMAP, 0, 0, 0);
    if (!image)
        image = (HBITMAP)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDB_MENU_EXPANDER), IMAGE_BITMAP, 0, 0,
                                    LR_CREATEDIBSECTION);
    if (image) {
        expander->NormalBmp = image;
        expander->NormalMask = CreateMaskBitmap(image, RGB(255, 0, 255), 1);
        GetObjectA(image, sizeof(expander->BitmapHeader), &expander->BitmapHeader);
        expander->DisplayAsBitmap = 1;
        expander->ShowSkinBehindBitmap = 1;
        expander->KeyColor = RGB(255, 0, 255);
    }
    if (!AddEntry(expander))
        return;
    expander->Expander = 1;
}

void CVarnelMenuSection_Folder::FinishFill(int added)
{
    if (added > 0) {
        LoadMenuOrder();
        SortFolderSection();
        return;
    }
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        if (IsEntry(Items[i]))
            return;
    }
    CVarnelMenuItem_Shortcut* empty = new (std::nothrow) CVarnelMenuItem_Shortcut(Bar, this);
    if (!empty)
        return;
    empty->SetItemTitle(FOLDER_EMPTY_TITLE, 0);
    empty->Generated = 1;
    empty->Disabled = 1;
    AddEntry(empty);
}

// --- Changing what the section lists -------------------------------------------------------------

void CVarnelMenuSection_Folder::ClearListing()
{
    SaveMenuOrder();
    RemoveEntries();
    ReleaseShellMenu();
    UsePinnedList = UseRecentList = 0;
    RecentItemsToList = -1;
    Properties.MaxItems = -1;
}

void CVarnelMenuSection_Folder::BecomeFolderListing()
{
    ClearListing();
    QuickLaunchKeyword = !lstrcmpiA(Folder, "QuickLaunch") ? 1 : 0;
    MakeShellMenu(Folder);
}

int CVarnelMenuSection_Folder::SetFolder(const char* pathOrKeyword)
{
    // The order is stored under the old folder's name before the name changes.
    SaveMenuOrder();
    RemoveEntries();
    ReleaseShellMenu();
    char text[FOLDER_TEXT_SIZE];
    if (!SafeCopy(text, pathOrKeyword ? pathOrKeyword : ""))
        text[0] = 0;
    for (const SpecialFolderKeyword& row : SpecialFolderKeywords) {
        if (row.DisplayName[0] && !lstrcmpiA(text, row.DisplayName)) {
            SafeCopy(text, row.Keyword);
            break;
        }
    }
    SafeCopy(Folder, text);
    QuickLaunchKeyword = !lstrcmpiA(Folder, "QuickLaunch") ? 1 : 0;
    MakeShellMenu(Folder);
    Personalized = Expanded = 0;
    if (!lstrcmpiA(Folder, "Programs") && GetSmartMenusEnabled())
        Personalized = 1;
    return FillFolderSection();
}

int CVarnelMenuSection_Folder::SetFolderIconSize(int size)
{
    Properties.DefaultIconSize = size;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        CVarnelMenuItem* item = Items[i];
        if (!IsEntry(item))
            continue;
        item->ShowText = Properties.ShowTextByDef;
        if (size <= 0) {
            item->ShowIcon = 0;
            item->ShowText = 1;
        } else {
            item->ShowIcon = 1;
            item->IconSize = size;
        }
        CVarnelMenuItem_Shortcut* entry = AsShortcut(item);
        entry->PopupIconSize = PopupIconSize;
        entry->PopupText = PopupText;
        entry->RefreshIcon();
        entry->CallbackAsked = 0;
    }
    if (IsRecentListToFit())
        RefillListAndRedraw();
    return 1;
}

void CVarnelMenuSection_Folder::SetHideLinkOverlays(int hide)
{
    HideLinkOverlays = hide ? 1 : 0;
    if (Bar)
        Bar->SetModified();
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        if (CVarnelMenuItem_Shortcut* entry = AsShortcut(Items[i])) {
            entry->HideLinkOverlays = HideLinkOverlays;
            entry->RefreshIcon();
            entry->CallbackAsked = 0;
            entry->RedrawItem(0);
        }
    }
}

void CVarnelMenuSection_Folder::LayOutBar()
{
    if (!Bar || m_constructing)
        return;
    Bar->RecalcRects(1, 1);
}

void CVarnelMenuSection_Folder::RefillListAndRedraw()
{
    FillFolderSection();
    RecalcRectsFlexible();
    RedrawSection();
}

void CVarnelMenuSection_Folder::ExpandPersonalizedMenu()
{
    if (!Personalized)
        return;
    SetSmartMenusExpanded(1);
    if (Expanded)
        return;
    Expanded = 1;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        CVarnelMenuItem_Shortcut* entry = AsShortcut(Items[i]);
        if (entry && entry->Expander) {
            RemoveItem(i, 0);
            DiscardEntry(entry);
            break;
        }
    }
    ProcessUserMessage(GetKindMessages().UpdatePersonalizedData, 0, 0);
    if (!Bar)
        return;
    CVarnelMenuItem_Popup* opener = dynamic_cast<CVarnelMenuItem_Popup*>(Bar->OpenerItem);
    if (opener && opener->ChildBar == Bar) {
        Bar->RecalcRects(0, 1);
        opener->ShowPopupBar(1);
        Bar->UpdateToDrawBitmap(NULL, NULL, NULL);
    } else {
        Bar->RecalcRects(1, 1);
    }
}

void CVarnelMenuSection_Folder::SortFolderByName()
{
    ResetMenuOrder();
    SortFolderSection();
    if (Bar)
        Bar->RecalcRects(1, 1);
}

void CVarnelMenuSection_Folder::FullRefresh()
{
    // The folder is remembered as the shell knows it, so that a popup's own folder comes back.
    IShellFolder* folder = NULL;
    LPITEMIDLIST folderList = NULL;
    IShellFolder* second = NULL;
    LPITEMIDLIST secondList = NULL;
    if (ShellMenu && MenuHandle && MenuHandle != ShellMenu->GetMenu()) {
        IconMenuRecord* record = ShellMenu->FindItemData(ShellMenu->GetMenu(), (UINT_PTR)MenuHandle, 0, 1);
        const ShellEntryData* entry = record ? (const ShellEntryData*)record->Data : NULL;
        if (entry && entry->OwnFolder) {
            folder = entry->OwnFolder;
            folder->AddRef();
            folderList = PidlCopy(entry->Absolute);
            if (entry->SecondOwnFolder) {
                second = entry->SecondOwnFolder;
                second->AddRef();
                secondList = PidlCopy(entry->SecondAbsolute);
            }
        }
    } else if (ShellMenu && !Folder[0]) {
        if ((folder = ShellMenu->GetFolder()) != NULL) {
            folder->AddRef();
            folderList = PidlCopy(ShellMenu->GetFolderPidl());
        }
        if ((second = ShellMenu->GetSecondFolder()) != NULL)
            second->AddRef();
    }
    SaveMenuOrder();
    RemoveEntries();
    ReleaseShellMenu();
    if (UsePinnedList || UseRecentList) {
        FillFolderSection();
        LayOutBar();
        return;
    }
    QuickLaunchKeyword = !lstrcmpiA(Folder, "QuickLaunch") ? 1 : 0;
    if (folder) {
        CShellFolderMenu* menu = new (std::nothrow) CShellFolderMenu(1);
        if (menu) {
            menu->Clear();
            menu->SetFolderPidl(folder, folderList);
            if (second)
                menu->SetSecondFolder(second, secondList);
            folder = second = NULL;
            folderList = secondList = NULL;
            menu->SetEntryLimit(FOLDER_POSITIONS);
            menu->Build();
            ShellMenu = menu;
            MenuHandle = menu->GetMenu();
        }
    } else {
        // A folder section reads its folder text again: a folder deleted meanwhile lists nothing.
        MakeShellMenu(Folder);
    }
    if (folder)
        folder->Release();
    if (second)
        second->Release();
    PidlFree(folderList);
    PidlFree(secondList);
    FillFolderSection();
    if (Bar) {
        const int locked = Bar->LayoutLocked;
        Bar->RecalcRects(1, 1);
        Bar->LayoutLocked = locked;
    }
}

// --- The base's questions ------------------------------------------------------------------------

int CVarnelMenuSection_Folder::Flexible()
{
    if (UseRecentList && RecentItemsToList == -1)
        return 1;
    return CVarnelMenuSection::Flexible();
}

int CVarnelMenuSection_Folder::GetCustomSectionName(char* out, size_t outSize)
{
    if (out)
        SafeCopy(out, outSize, "Folder");
    return 1;
}

int CVarnelMenuSection_Folder::AllowDrop() { return UseRecentList ? 0 : 1; }
int CVarnelMenuSection_Folder::IsLockedSection() { return 1; }
int CVarnelMenuSection_Folder::AllowEnumItems() { return 0; }
CVarnelMenuItem* CVarnelMenuSection_Folder::GUI_CustomEnumItems(int) { return NULL; }

HICON CVarnelMenuSection_Folder::GetCustomIcon()
{
    const int id = (UsePinnedList || UseRecentList) ? IDI_KIND_FOLDER_LISTS : IDI_SKIN_FOLDER;
    return (HICON)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0);
}

int CVarnelMenuSection_Folder::UpdateSectionItemDefs()
{
    const int result = CVarnelMenuSection::UpdateSectionItemDefs();
    // The entries' icons come from the shell, not from icon paths: ask for them again.
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        if (IsEntry(Items[i]))
            Items[i]->CallbackAsked = 0;
    }
    if (IsRecentListToFit()) {
        Properties.MaxItems = RecentItemsToList;
        RefillListAndRedraw();
    }
    return result;
}

SIZE CVarnelMenuSection_Folder::CalcMinMaxSize(int bMin)
{
    if (!IsRecentListToFit() || !bMin)
        return CVarnelMenuSection::CalcMinMaxSize(bMin);
    const int saved = Properties.MinItems;
    if (Properties.MinItems > 1)
        Properties.MinItems = 1;
    const SIZE size = CVarnelMenuSection::CalcMinMaxSize(bMin);
    Properties.MinItems = saved;
    return size;
}

void CVarnelMenuSection_Folder::Draw(HDC dc, int bDrawItems, int bAlwaysBackground, int unused)
{
    if (IsRecentListToFit()) {
        Properties.MaxItems = RecentItemsToList;
        const int cx = SectionRect.right - SectionRect.left, cy = SectionRect.bottom - SectionRect.top;
        if (cx != LastFilledSize.cx || cy != LastFilledSize.cy) {
            LastFilledSize.cx = cx;
            LastFilledSize.cy = cy;
            // Refilling here would delete entries while the paint still walks them: the refill
            // runs after the paint.
            if (Bar && Bar->Window)
                PostMessageA(Bar->Window, FullRefreshMessage(), (WPARAM)this, 0);
        }
    }
    if (!Personalized || !Expanded) {
        CVarnelMenuSection::Draw(dc, bDrawItems, bAlwaysBackground, unused);
        return;
    }
    CVarnelMenuSection::Draw(dc, 0, bAlwaysBackground, unused);
    SKINDATA* skin = SkinHolder && *SkinHolder ? *SkinHolder : NULL;
    if (skin && dc) {
        int i = 0;
        while (i < MAX_SECTION_ITEMS && Items[i]) {
            CVarnelMenuItem_Shortcut* first = AsShortcut(Items[i]);
            if (!first || IsRectEmpty(&Items[i]->ItemRect)) {
                i++;
                continue;
            }
            RECT run;
            first->GetRealItemRect(&run);
            const int rarely = first->RarelyUsed;
            int j = i + 1;
            for (; j < MAX_SECTION_ITEMS && Items[j]; j++) {
                CVarnelMenuItem_Shortcut* next = AsShortcut(Items[j]);
                if (!next || next->RarelyUsed != rarely || IsRectEmpty(&Items[j]->ItemRect))
                    break;
                RECT r;
                next->GetRealItemRect(&r);
                if (r.right > run.right)
                    run.right = r.right;
                if (r.bottom > run.bottom)
                    run.bottom = r.bottom;
            }
            const int style = Properties.iSectionSkin + (rarely ? 1 : 0);
            DrawSkinState(skin, dc, &run, GetSectionStyleState(skin, SKINSTATE_SECTION, style), 0);
            i = j;
        }
    }
    if (bDrawItems) {
        for (int i = FirstVisible < 0 ? 0 : FirstVisible; i < MAX_SECTION_ITEMS && Items[i]; i++)
            Items[i]->Draw(dc, 0);
    }
}

LRESULT CVarnelMenuSection_Folder::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CKindMessages& m = GetKindMessages();
    if (message == m.BlockCopies)
        return 0;
    if (message == m.ExpandPersonalizedDelay) {
        if ((CVarnelMenuSection*)wParam == this)
            ExpandPersonalizedMenu();
        return 0;
    }
    if ((message == m.RecentProgsUpdated && (UsePinnedList || UseRecentList)) ||
        (message == m.PinnedAppsUpdated && UsePinnedList)) {
        RefillListAndRedraw();
        return 0;
    }
    // Filled while its bar loaded, a recent list could not yet know what the sections after it
    // show: it is filled again once the bar is loaded.
    static const UINT themeLoaded = RegisterWindowMessageA(BARSTR_MENUOBJECTTHEMELOADED);
    if (message == themeLoaded && (CVarnelMenuObject*)wParam == Bar && UseRecentList) {
        RefillListAndRedraw();
        return CVarnelMenuSection::ProcessUserMessage(message, wParam, lParam);
    }
    if (message == FullRefreshMessage()) {
        if ((CVarnelMenuSection*)wParam == this)
            FullRefresh();
        return 0;
    }
    return CVarnelMenuSection::ProcessUserMessage(message, wParam, lParam);
}

// --- Context menus -------------------------------------------------------------------------------

int CVarnelMenuSection_Folder::InitSimpleContextMenu(HMENU menu)
{
    if (!menu)
        return 1;
    char name[MAX_PATH];
    InsertMenuA(menu, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_SEPARATOR, 0, NULL);
    if (GetMenuOrderValueName(name, sizeof(name)) || UsePinnedList)
        InsertMenuA(menu, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_STRING, FOLDER_CMD_REFRESH, "Refresh Folder");
    if (!UsePinnedList && !UseRecentList)
        InsertMenuA(menu, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_STRING, FOLDER_CMD_SORT_BY_NAME,
                    "Sort Folder by Name");
    return 1;
}

void CVarnelMenuSection_Folder::InitCustomContextMenu(HMENU menu, HMENU)
{
    if (!menu)
        return;
    char name[MAX_PATH];
    if (GetMenuOrderValueName(name, sizeof(name)) || UsePinnedList)
        InsertMenuA(menu, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_STRING, FOLDER_CMD_REFRESH, "Refresh");
    if (!UseRecentList)
        InsertMenuA(menu, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_STRING, FOLDER_CMD_SORT_BY_NAME,
                    "Sort by Name");
    InsertMenuA(menu, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_SEPARATOR, 0, NULL);
    char title[SECTION_MENU_TITLE_SIZE];
    SafeFormat(title, sizeof(title), "Folder: %s", Title);
    BuildSectionMenuTitle(title, 0);
}

void CVarnelMenuSection_Folder::UnInitCustomContextMenu(HMENU, HMENU) {}

int CVarnelMenuSection_Folder::DoCustomContextMenuCommand(int command)
{
    if (command == FOLDER_CMD_REFRESH) {
        if (Bar && Bar->Window)
            PostMessageA(Bar->Window, FullRefreshMessage(), (WPARAM)this, 0);
        return 1;
    }
    if (command == FOLDER_CMD_SORT_BY_NAME) {
        SortFolderByName();
        return 1;
    }
    return 0;
}
