// The shortcut item: its target, its keys in the bar file, its icon and its part in Folder
// sections (generated entries, order keys, personalised menus).
#include "kinds/shortcut_item.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "kinds/entry_icon_filler.h"
#include "kinds/kind_messages.h"
#include "kinds/section_kinds.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shell_pidl.h"
#include "kinds/special_folders.h"
#include "kinds/usage_data.h"
#include "resources/resource.h"
#include "skin/skin_data.h"
#include "state/global_options.h"
#include "support/ini_section.h"
#include "support/ini_text_writer.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

namespace {

// Keeps a menu item that starts a target or opens a folder, and carries it between the bar file,
// the shell and the screen. The target arrives as text through SetShortcutFile or as a shell menu
// entry through SetShortcutFromMenuEntry; TargetSet then refuses another until
// ClearShortcutTarget. Title and IsFolder follow from it at once, the icon later through
// IconCallback and MakeIcon. An entry holds a reference on ShellMenu because EntryData comes from
// that menu's records. In Folder sections, messages drive the order keys and the hiding of rarely
// used programs.
const char* const SHORTCUT_KEYS[] = {
    "Shortcut.*", "Folder.IsFolder", "Folder.UsePopup", "Folder.PopupText", "Folder.PopupIconSize",
    "Folder.HideLinkOverlaysFromPopup",
};

// The item base's keys and the shortcut's own: everything else is carried.
const char* const* KnownShortcutKeys(size_t* count)
{
    static const char* known[64];
    static size_t total = 0;
    // Filled on the first call and reused afterwards. Both loops stop at the table's 64 places; a
    // key left out would be treated as unknown and carried.
    if (!total) {
        for (size_t i = 0; i < ITEM_BASE_KEY_COUNT && total < 64; i++)
            known[total++] = ITEM_BASE_KEYS[i];
        for (const char* key : SHORTCUT_KEYS)
            if (total < 64)
                known[total++] = key;
    }
    *count = total;
    return known;
}

CVarnelMenuSection_Folder* FolderSectionOf(CVarnelMenuSection* section)
{
    // The cast gives NULL for a NULL section as well as for one of another kind, so callers need a
    // single test.
    return dynamic_cast<CVarnelMenuSection_Folder*>(section);
}

int IsDriveRoot(const char* target)
{
    const size_t length = strlen(target);
    // Accepts "C:" and "C:\" but not "C:x". The length is tested first, so the characters looked
    // at exist.
    return (length == 2 || length == 3) && target[1] == ':' && (length == 2 || target[2] == '\\');
}

// Cheap tests on the text come first; the shell is asked only about what they leave open, since
// its lookup may have to reach the disk.
int IsTargetFolder(const char* target)
{
    if (IsExtensionTarget(target) || IsBareProgramName(target))
        return 0;
    // A dot or a backslash rules out a keyword, so a file path is not looked up as a special
    // folder.
    if (!strchr(target, '.') && !strchr(target, '\\') && FindSpecialFolderKeyword(target))
        return 1;
    if (IsDriveRoot(target))
        return 1;
    SHFILEINFOA info = {};
    // With SHGFI_ATTR_SPECIFIED this is the mask of attributes wanted, which spares the shell from
    // working out the others. The call then overwrites it with the answer.
    info.dwAttributes = SFGAO_FOLDER | SFGAO_BROWSABLE;
    if (!SHGetFileInfoA(target, 0, &info, sizeof(info), SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED))
        return 0;
    return (info.dwAttributes & SFGAO_FOLDER) ? 1 : 0;
}

// The shell's icon of an absolute list, in the first size and then the other.
HICON IconOfPidl(LPCITEMIDLIST list, int small, int byIndex, int* imageIndex)
{
    if (!list)
        return NULL;
    for (int attempt = 0; attempt < 2; attempt++) {
        // With small set the sizes tried are small, then large; with small 0 they are large, then
        // small.
        const UINT size = (attempt == 0) == (small != 0) ? SHGFI_SMALLICON : SHGFI_LARGEICON;
        SHFILEINFOA info = {};
        // By index, the shell returns its image list and the icon's place in it, and no icon
        // handle. The plain image taken from that list lacks the link overlay.
        const UINT flags = SHGFI_PIDL | SHGFI_SHELLICONSIZE | size | (byIndex ? SHGFI_SYSICONINDEX : SHGFI_ICON);
        const DWORD_PTR result = SHGetFileInfoA((LPCSTR)list, 0, &info, sizeof(info), flags);
        if (byIndex && result) {
            *imageIndex = info.iIcon;
            HIMAGELIST images = (HIMAGELIST)result;
            // ImageList_GetIcon makes a new icon, so the caller owns it just like the handle
            // returned below.
            return ImageList_GetIcon(images, info.iIcon, ILD_TRANSPARENT);
        }
        if (info.hIcon)
            return info.hIcon;
    }
    return NULL;
}

// The system image list's icon that the folder itself names for its child: the folder answers
// without the shell opening the file.
HICON IconOfFolderChild(IShellFolder* parent, LPCITEMIDLIST child, int small)
{
    if (!parent || !child)
        return NULL;
    IShellIcon* icons = NULL;
    if (FAILED(parent->QueryInterface(IID_IShellIcon, (void**)&icons)) || !icons)
        return NULL;
    int index = -1;
    const HRESULT found = icons->GetIconOf(child, GIL_FORSHELL, &index);
    icons->Release();
    // S_FALSE is a success code too, but it means that the folder has no index to give, so only
    // S_OK counts.
    if (found != S_OK || index < 0)
        return NULL;
    // The system image lists are shared by the process and must not be destroyed, so their handles
    // are fetched once for each size: place 0 is small, place 1 large.
    static HIMAGELIST lists[2];
    HIMAGELIST& list = lists[small ? 0 : 1];
    if (!list) {
        SHFILEINFOA info = {};
        char windows[MAX_PATH];
        if (!GetWindowsDirectoryA(windows, sizeof(windows)))
            return NULL;
        // The Windows directory is just a path that exists; the call is made for the image list it
        // returns, not for that folder's icon.
        list = (HIMAGELIST)SHGetFileInfoA(windows, 0, &info, sizeof(info),
                                          SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON));
        if (!list)
            return NULL;
    }
    return ImageList_GetIcon(list, index, ILD_TRANSPARENT);
}

// Tries the sizes in the same order as IconOfPidl, but takes a path and has no form that works by
// index.
HICON IconOfFile(const char* path, int small)
{
    for (int attempt = 0; attempt < 2; attempt++) {
        const UINT size = (attempt == 0) == (small != 0) ? SHGFI_SMALLICON : SHGFI_LARGEICON;
        SHFILEINFOA info = {};
        SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SHELLICONSIZE | size);
        if (info.hIcon)
            return info.hIcon;
    }
    return NULL;
}

}  // namespace

// Overwrites pointers without releasing them, so it is only for an item under construction;
// ClearShortcutTarget is the way to empty one in use.
void CVarnelMenuItem_Shortcut::SetShortcutDefaults()
{
    OrderPosition = NULL;
    ShellContextMenu = NULL;
    FirstShellCommand = LastShellCommand = 0;
    ForegroundIfRunning = 0;
    ProgramsRoot = RecentListEntry = Expander = 0;
    HideLinkOverlays = HideLinkOverlaysFromPopup = 0;
    QuickLaunchKeyword = Generated = 0;
    IsFolder = FolderFound = 0;
    Personalized = RarelyUsed = Hidden = 0;
    Target[0] = 0;
    StartIn[0] = 0;
    RunAs = 0;
    TargetSet = 0;
    UsePopup = 1;
    PopupIconSize = 16;
    PopupText = 1;
    ShellMenu = NULL;
    MenuHandle = NULL;
    EntryIndex = 0;
    EntryData = NULL;
}

// Leaves the item without a target, to be filled by SetShortcutFile or SetShortcutFromMenuEntry.
CVarnelMenuItem_Shortcut::CVarnelMenuItem_Shortcut(CVarnelMenuObject* bar, CVarnelMenuSection* section)
    : CVarnelMenuItem_Popup(bar, section, -1, 1)
{
    SetShortcutDefaults();
}

CVarnelMenuItem_Shortcut::CVarnelMenuItem_Shortcut(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index)
    : CVarnelMenuItem_Popup(bar, section, index, 1)
{
    SetShortcutDefaults();
    // The keys are read only while the bar is loading its sections and its reader exists.
    // Otherwise the empty strings make SetShortcutFile return 0, and TargetSet stays 0 so that a
    // target can still be given.
    if (bar && section && bar->LoadingSections && bar->IniReader)
        ReadShortcutKeys();
    else
        SetShortcutFile(Title, "", "", "", "", 0);
    Valid = 1;
}

void CVarnelMenuItem_Shortcut::ReadShortcutKeys()
{
    CIniSection* reader = Bar->IniReader;
    char key[128];
#define ITEM_KEY(name) (BuildString(key, sizeof(key), name), key)
    // Longer than the fields: a value that does not fit is refused rather than cut, since a cut
    // path can name another program.
    char file[SHORTCUT_TARGET_SIZE * 2];
    char registryName[SHORTCUT_TARGET_SIZE * 2];
    char extension[SHORTCUT_TARGET_SIZE * 2];
    char startIn[SHORTCUT_STARTIN_SIZE * 2];
    reader->GetString(ITEM_KEY("Shortcut.File"), file, "");
    reader->GetString(ITEM_KEY("Shortcut.UseExtention"), extension, "");
    reader->GetString(ITEM_KEY("Shortcut.GetFromRegistry"), registryName, "");
    reader->GetString(ITEM_KEY("Shortcut.StartIn"), startIn, "");
    // A folder that is too long leaves StartIn empty.
    if (strlen(startIn) < sizeof(StartIn))
        SafeCopy(StartIn, startIn);
    RunAs = reader->GetInt(ITEM_KEY("Shortcut.RunAs"), 0);
    ForegroundIfRunning = reader->GetBool(ITEM_KEY("Shortcut.ForegroundIfRunning"), 0);
    reader->GetBool(ITEM_KEY("Folder.IsFolder"), 0);
    UsePopup = reader->GetBool(ITEM_KEY("Folder.UsePopup"), 1);
    PopupText = reader->GetInt(ITEM_KEY("Folder.PopupText"), 1);
    PopupIconSize = reader->GetInt(ITEM_KEY("Folder.PopupIconSize"), 16);
    HideLinkOverlaysFromPopup = reader->GetBool(ITEM_KEY("Folder.HideLinkOverlaysFromPopup"), 0);
#undef ITEM_KEY
    size_t count = 0;
    const char* const* known = KnownShortcutKeys(&count);
    char prefix[32];
    // The item's keys share a numbered prefix, such as "Item3." for Index 3. Capture gets it with
    // the known names, so that SaveExternal can write back the keys this class does not
    // understand.
    SafeFormat(prefix, sizeof(prefix), "Item%i.", Index);
    m_carried.Capture(reader->GetFilePath(), IniSectionName, prefix, known, count);
    SetShortcutFile(Title, file, registryName, extension, "", 0);
}

CVarnelMenuItem_Shortcut::~CVarnelMenuItem_Shortcut()
{
    // IconCallback may have queued this pointer, so it has to leave the queue before the item is
    // gone.
    ForgetEntryIcon(this);
    if (ShellContextMenu)
        ShellContextMenu->Release();
    ShellContextMenu = NULL;
    if (ShellMenu)
        ShellMenu->Release();
    ShellMenu = NULL;
}

// True only for an item filled from a shell menu whose entry has an absolute list. Code that uses
// EntryData->Absolute tests this first.
int CVarnelMenuItem_Shortcut::IsShellEntry() const { return ShellMenu && EntryData && EntryData->Absolute; }

// Takes the target from extension, else registryName, else file, and gives 1 once it is set. It
// gives 0 and leaves the old state when a target is already set, when the text does not fit or
// when all sources are empty.
int CVarnelMenuItem_Shortcut::SetShortcutFile(const char* title, const char* file, const char* registryName,
                                              const char* extension, const char*, int)
{
    if (TargetSet)
        return 0;
    QuickLaunchKeyword = 0;
    char mapped[SHORTCUT_TARGET_SIZE];
    mapped[0] = 0;
    if (file) {
        if (strlen(file) >= sizeof(mapped))
            return 0;
        SafeCopy(mapped, file);
        // A special folder given by its display name is stored as its keyword, so the saved target
        // does not depend on the display name.
        for (const SpecialFolderKeyword& row : SpecialFolderKeywords) {
            if (!lstrcmpiA(mapped, row.DisplayName)) {
                SafeCopy(mapped, row.Keyword);
                break;
            }
        }
        if (!lstrcmpiA(mapped, "QuickLaunch"))
            QuickLaunchKeyword = 1;
    }
    char target[SHORTCUT_TARGET_SIZE];
    target[0] = 0;
    int fits = 1;
    if (extension && *extension)
        fits = SafeFormat(target, sizeof(target), "%s%s", extension[0] == '.' ? "" : ".", extension);
    else if (registryName && *registryName)
        fits = SafeCopy(target, registryName);
    if (!target[0] && file)
        SafeCopy(target, mapped);
    // A cut extension or registry name could mean another target, so nothing is stored unless the
    // whole text fitted.
    if (!fits || !target[0])
        return 0;
    SafeCopy(Target, target);

    FolderFound = IsTargetFolder(Target);
    char* resolved = ResolveTargetPath(Target);
    // A title the user or the bar file gave is kept; only an empty one or the placeholder of a new
    // item is replaced.
    if (!Title || !Title[0] || !lstrcmpiA(Title, "New Shortcut Item")) {
        char chosen[MAX_PATH * 2];
        chosen[0] = 0;
        // For a real path the caller's title wins. Without one the shell's display name is used,
        // and failing that the resolved text itself.
        if (resolved && (strstr(resolved, ":\\") || PathExists(resolved)) && title && *title) {
            SafeCopy(chosen, title);
        } else if (resolved) {
            SHFILEINFOA info = {};
            if (SHGetFileInfoA(resolved, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0]) {
                SafeCopy(chosen, info.szDisplayName);
                // Menu text takes an ampersand as the mark of an underlined letter, so a plain one
                // in a file name has to be escaped. A title from the caller is taken as it is.
                EscapeAmpersands(chosen);
            } else {
                SafeCopy(chosen, resolved);
            }
        }
        SetItemTitle(chosen, 0);
    }
    IconByCallback = 1;
    // Lets the icon be asked for again, now for the new target.
    CallbackAsked = 0;
    // IsFolder follows from the target itself, not from the Folder.IsFolder key that SaveExternal
    // writes.
    IsFolder = FolderFound;
    ProgramsRoot = Personalized = (resolved && !lstrcmpiA(resolved, "Programs")) ? 1 : 0;
    free(resolved);
    TargetSet = 1;
    return 1;
}

// Opens the item for a new target: with TargetSet at 0 both setters work again. EntryData is
// dropped together with the menu it came from.
int CVarnelMenuItem_Shortcut::ClearShortcutTarget()
{
    TargetSet = 0;
    Target[0] = 0;
    if (ShellMenu)
        ShellMenu->Release();
    ShellMenu = NULL;
    MenuHandle = NULL;
    EntryIndex = 0;
    EntryData = NULL;
    RefreshIcon();
    return 1;
}

// Gives 1 when the entry was taken, 0 when a target is already set or no record is found, and -1
// when the record has no data. The item is unchanged in the last two cases.
int CVarnelMenuItem_Shortcut::SetShortcutFromMenuEntry(CShellFolderMenu* menu, HMENU menuHandle, int index)
{
    if (TargetSet)
        return 0;
    IconMenuRecord* record = NULL;
    if (menu && menuHandle && index >= 0)
        record = menu->FindItemData(menuHandle, (UINT_PTR)index, 1, 0);
    if (!record)
        return 0;
    if (!record->Data)
        return -1;
    MenuHandle = menuHandle;
    EntryIndex = index;
    EntryData = (ShellEntryData*)record->Data;
    // The entry is known by its item list, so the text target stays empty; SaveExternal fills it
    // in when a path is needed.
    Target[0] = 0;
    IsFolder = record->Submenu ? 1 : 0;
    // The menu's text is the display name its folder gave when it was read: asking the shell
    // again per entry costs milliseconds each.
    char title[MAX_PATH * 2];
    // Reads at most MAX_PATH characters into a buffer twice that size, which leaves room for what
    // EscapeAmpersands adds: 259 ampersands, each doubled, make 518 characters and a terminator
    // within 520.
    if (GetMenuStringA(menuHandle, (UINT)index, title, MAX_PATH, MF_BYPOSITION) > 0 && title[0]) {
        EscapeAmpersands(title);
        SetItemTitle(title, 0);
    }
    IconByCallback = 1;
    CallbackAsked = 0;
    // EntryData is not copied, so the item keeps the menu alive with its own reference until
    // ClearShortcutTarget or the destructor.
    menu->AddRef();
    ShellMenu = menu;
    TargetSet = 1;
    return 1;
}

int CVarnelMenuItem_Shortcut::GetCustomItemName(char* out, size_t outSize)
{
    if (out)
        SafeCopy(out, outSize, "Shortcut");
    return 1;
}

HICON CVarnelMenuItem_Shortcut::GetCustomIcon()
{
    // Loaded without LR_SHARED, so a call makes a new icon that the receiver has to destroy.
    return (HICON)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDI_KIND_SHORTCUT), IMAGE_ICON, 16, 16, 0);
}

// OnDblClick relies on UsePopup being read here at the time of the call: clearing it for a moment
// makes a folder act as a plain item.
int CVarnelMenuItem_Shortcut::IsPopup() { return IsFolder && UsePopup && !Expander; }

int CVarnelMenuItem_Shortcut::TryNoAltDrag()
{
    // A folder whose ChildBar does not exist yet refuses, even when it is generated; the order of
    // these tests matters.
    if (IsFolder && !ChildBar)
        return 0;
    if (Generated)
        return 1;
    return CVarnelMenuItem_Popup::TryNoAltDrag();
}

int CVarnelMenuItem_Shortcut::UpdateParents(CVarnelMenuObject* bar, CVarnelMenuSection* section)
{
    CVarnelMenuSection_Folder* folder = FolderSectionOf(section);
    // Worked out again whenever the parents change, so an item counts as generated exactly while
    // its section is a Folder section.
    Generated = folder ? 1 : 0;
    RecentListEntry = folder ? folder->UseRecentList : 0;
    return CVarnelMenuItem_Popup::UpdateParents(bar, section);
}

void CVarnelMenuItem_Shortcut::Common_Properties()
{
    // A generated entry has no properties of its own, so the request goes to the section that made
    // it.
    if (Generated && Section) {
        Section->Common_Properties();
        return;
    }
    CallProperties();
}

int CVarnelMenuItem_Shortcut::SaveExternal()
{
    // The base writes its keys first, and its result is the one returned. Without a bar there is
    // no file for the shortcut's own keys.
    const int result = CVarnelMenuItem_Popup::SaveExternal();
    if (!Bar)
        return result;
    if (IsShellEntry() && !Target[0]) {
        char path[MAX_PATH];
        // Turns the entry's list into a path that can be stored. A virtual folder has no
        // file-system path, so the call fails and Target stays empty.
        if (SHGetPathFromIDListA(EntryData->Absolute, path))
            SafeCopy(Target, path);
    }
    const char* file = Bar->BarPath;
    const char* section = IniSectionName;
    char key[128];
#define ITEM_KEY(name) (BuildString(key, sizeof(key), name), key)
    WriteIniString(section, ITEM_KEY("Type"), "Shortcut", file);
    // The keyword is written instead of Target so that the file keeps a name that can be resolved
    // afresh at the next load.
    WriteIniString(section, ITEM_KEY("Shortcut.File"), QuickLaunchKeyword ? "QuickLaunch" : Target, file);
    if (StartIn[0])
        WriteIniString(section, ITEM_KEY("Shortcut.StartIn"), StartIn, file);
    if (RunAs)
        WritePrivateProfileInt(RunAs, section, ITEM_KEY("Shortcut.RunAs"), file);
    if (ForegroundIfRunning)
        WritePrivateProfileInt(1, section, ITEM_KEY("Shortcut.ForegroundIfRunning"), file);
    if (IsFolder)
        WritePrivateProfileInt(1, section, ITEM_KEY("Folder.IsFolder"), file);
    WritePrivateProfileInt(UsePopup ? 1 : 0, section, ITEM_KEY("Folder.UsePopup"), file);
    if (!PopupText)
        WritePrivateProfileInt(0, section, ITEM_KEY("Folder.PopupText"), file);
    // Left out when it equals the default used by ReadShortcutKeys: a size of 16 is not written
    // and reads back as 16. A change to a default has to be made in both places.
    if (PopupIconSize != 16)
        WritePrivateProfileInt(PopupIconSize, section, ITEM_KEY("Folder.PopupIconSize"), file);
    if (HideLinkOverlaysFromPopup)
        WritePrivateProfileInt(1, section, ITEM_KEY("Folder.HideLinkOverlaysFromPopup"), file);
#undef ITEM_KEY
    char prefix[32];
    SafeFormat(prefix, sizeof(prefix), "Item%i.", Index);
    // The prefix is built from the present Index, so carried keys follow an item whose number has
    // changed since they were captured.
    m_carried.Write(file, section, prefix);
    return result;
}

// Gives a new item in the same bar and section, or NULL when out of memory. Fields added to the
// class must be added here too, unless Copy in the base covers them.
CVarnelMenuItem* CVarnelMenuItem_Shortcut::Duplicate()
{
    CVarnelMenuItem_Shortcut* copy = new (std::nothrow) CVarnelMenuItem_Shortcut(Bar, Section, -1);
    if (!copy)
        return NULL;
    Copy(copy, 1);
    copy->QuickLaunchKeyword = QuickLaunchKeyword;
    copy->HideLinkOverlaysFromPopup = HideLinkOverlaysFromPopup;
    copy->HideLinkOverlays = HideLinkOverlays;
    SafeCopy(copy->StartIn, StartIn);
    copy->RunAs = RunAs;
    copy->ForegroundIfRunning = ForegroundIfRunning;
    copy->UsePopup = UsePopup;
    SafeCopy(copy->Target, Target);
    copy->TargetSet = TargetSet;
    copy->IsFolder = IsFolder;
    copy->FolderFound = FolderFound;
    copy->PopupIconSize = PopupIconSize;
    copy->PopupText = PopupText;
    copy->Personalized = Personalized;
    copy->ProgramsRoot = ProgramsRoot;
    // Both items use the same entry data, so the copy needs its own reference on the menu. The new
    // reference is taken before the copy's old one is dropped, so a menu common to both cannot
    // reach zero in between.
    if (ShellMenu)
        ShellMenu->AddRef();
    if (copy->ShellMenu)
        copy->ShellMenu->Release();
    copy->ShellMenu = ShellMenu;
    copy->MenuHandle = MenuHandle;
    copy->EntryIndex = EntryIndex;
    copy->EntryData = EntryData;
    return copy;
}

HICON CVarnelMenuItem_Shortcut::IconCallback(int)
{
    // Asked once per target: the shell's icon lookups are slow, and the base keeps the icon.
    if (hIcon)
        return hIcon;
    // A folder's entries show first and get their icons a slice at a time afterwards.
    if (Generated && IsShellEntry() && FolderSectionOf(Section)) {
        // NULL means no icon yet: the item shows without one until its turn in the queue.
        QueueEntryIcon(this);
        return NULL;
    }
    return MakeIcon();
}

// Tries the sources in order and stops at the first icon: the folder's own answer, the entry's
// list, the target parsed as a path, the target as a folder keyword, and last the file named by a
// command line. NULL when all fail.
HICON CVarnelMenuItem_Shortcut::MakeIcon()
{
    if (hIcon)
        return hIcon;
    // Size 16 asks for the small icon first; other sizes ask for the large one.
    const int small = IconSize == 16;
    int imageIndex = -1;
    HICON icon = NULL;
    // Asked first only when link overlays are hidden, because this icon comes from the image list
    // without them.
    if (IsShellEntry() && HideLinkOverlays)
        icon = IconOfFolderChild(EntryData->ParentFolder, EntryData->Child, small);
    if (!icon && IsShellEntry())
        icon = IconOfPidl(EntryData->Absolute, small, HideLinkOverlays, &imageIndex);
    char* resolved = icon ? NULL : ResolveTargetPath(Target);
    if (!icon && resolved && *resolved) {
        // The list is made here and freed here; PidlFree and IconOfPidl both accept NULL, so a
        // failed parse just leads to the next attempt.
        LPITEMIDLIST list = PathToPidl(resolved);
        icon = IconOfPidl(list, small, HideLinkOverlays, &imageIndex);
        PidlFree(list);
        if (!icon) {
            CShellFolderMenu folder(1);
            // GetFolderPidl is used but not freed, and the icon has to be taken before folder goes
            // out of scope.
            if (folder.SetFolder(resolved))
                icon = IconOfPidl(folder.GetFolderPidl(), small, HideLinkOverlays, &imageIndex);
        }
        // IconOfFile cannot leave an overlay out, so this way is closed when overlays are to be
        // hidden.
        if (!icon && !HideLinkOverlays) {
            char path[SHORTCUT_TARGET_SIZE];
            if (SafeCopy(path, resolved)) {
                // Variables are expanded before the line is split, and quotes go last because they
                // show where a path with spaces ends. A line such as "C:\My Apps\a.exe" -x is thus
                // reduced to the bare program path.
                ExpandEnvironmentInPlace(path, sizeof(path));
                SplitCommandLine(path, sizeof(path), NULL, 0);
                PathUnquoteSpacesA(path);
                icon = IconOfFile(path, small);
                char found[MAX_PATH];
                // A program given without its folder, such as notepad.exe, is looked up along the
                // system's search path.
                if (!icon && SearchPathA(NULL, path, NULL, sizeof(found), found, NULL))
                    icon = IconOfFile(found, small);
            }
        }
    }
    free(resolved);
    return icon;
}

void CVarnelMenuItem_Shortcut::Draw(HDC dc, int unused)
{
    if (Hidden)
        return;
    // The expander is drawn in the style the skin gives it, for this one drawing.
    SKINDATA* skin = SkinHolder && *SkinHolder ? *SkinHolder : (Bar ? Bar->Skin : NULL);
    // -1 stands for no special style: an ordinary item, or no skin or section to take it from. A
    // negative value in the skin has the same effect.
    const int style = Expander && skin && Section ? skin->PersonalizedMenus_ExpanderButtonItemSectionStyle : -1;
    if (style < 0) {
        CVarnelMenuItem_Popup::Draw(dc, unused);
        return;
    }
    const int saved = Section->Properties.iSectionSkin;
    Section->Properties.iSectionSkin = style;
    CVarnelMenuItem_Popup::Draw(dc, unused);
    // The section's properties are shared with its other items, so the borrowed style must not
    // outlast this drawing.
    Section->Properties.iSectionSkin = saved;
}

SIZE CVarnelMenuItem_Shortcut::CalcSize(int bNoFill, int unused)
{
    if (Hidden) {
        // A hidden item stays in the section but takes up no space; Draw skips it as well.
        ZeroSize = 1;
        SIZE none = {0, 0};
        return none;
    }
    return CVarnelMenuItem_Popup::CalcSize(bNoFill, unused);
}

void CVarnelMenuItem_Shortcut::OnDblClick()
{
    if (Expander)
        return;
    // On a Volatile bar an item with a text target ignores the double click, while an entry whose
    // Target is empty goes on.
    if (Bar && Bar->Volatile && Target[0])
        return;
    const int saved = UsePopup;
    // Makes IsPopup answer 0 while OnClick runs, so a double click on a folder acts on the folder
    // itself. The user's setting is put back afterwards.
    UsePopup = 0;
    OnClick();
    UsePopup = saved;
}

void CVarnelMenuItem_Shortcut::OnRClick(int* handled)
{
    if (Expander) {
        // The expander has no context menu, so the click is reported as not handled and the base
        // never sees it.
        if (handled)
            *handled = 0;
        return;
    }
    CVarnelMenuItem_Popup::OnRClick(handled);
}

void CVarnelMenuItem_Shortcut::GettingKeyboardFocus()
{
    // The expander is passed over by the keyboard: it opens the full menu instead.
    if (!Expander || !Bar || !Bar->Window) {
        CVarnelMenuItem_Popup::GettingKeyboardFocus();
        return;
    }
    // Both are posted, not sent, so they run after the present change of focus has finished: first
    // the step past the expander, then the opening of the full menu.
    PostMessageA(Bar->Window, WM_KEYDOWN, VK_UP, 0);
    PostMessageA(Bar->Window, GetKindMessages().ExpandPersonalizedDelay, (WPARAM)Section, 0);
}

// Must agree with what AppendOrderKey writes: "Paint" gives 5 + 2 = 7 for ":Paint/". The string's
// terminator is not counted.
int CVarnelMenuItem_Shortcut::OrderKeyLength()
{
    // The colon, the title and the closing mark.
    return (int)strlen(Title ? Title : "") + 2;
}

void CVarnelMenuItem_Shortcut::AppendOrderKey(char* out, size_t outSize)
{
    char key[MAX_PATH * 2];
    // The closing mark tells a folder from a program of the same title, ":Games\" against
    // ":Games/". With the colon it also keeps ":Paint/" from being found inside ":Paint 3D/".
    SafeFormat(key, sizeof(key), ":%s%c", Title ? Title : "", IsFolder ? '\\' : '/');
    SafeAppend(out, outSize, key);
}

void CVarnelMenuItem_Shortcut::UpdatePersonalizedData(int recompute)
{
    CVarnelMenuSection_Folder* folder = FolderSectionOf(Section);
    // Personalised menus need both the section's setting and the global option; outside a Folder
    // section the result is 0.
    const int enabled = folder && folder->Personalized && GetSmartMenusEnabled();
    const int expanded = folder ? folder->Expanded : 0;
    if (!recompute)
        Hidden = 0;
    // The slow usage lookup below runs only when the state changes. With recompute 0 the item has
    // already been made visible by the line above.
    if (enabled == Personalized)
        return;
    Personalized = enabled;
    Hidden = 0;
    if (!enabled || !recompute)
        return;
    if (!IsShellEntry()) {
        char* path = ResolveTargetPath(Target);
        RarelyUsed = path ? IsProgramUnusedSinceCutoff(path, NULL) : 0;
        free(path);
    } else {
        WIN32_FIND_DATAA data = {};
        // Points into data when set, so data has to live until the usage lookup is done. It stays
        // NULL if the shell gives no file data.
        FILETIME* fallback = NULL;
        IShellFolder* desktop = NULL;
        LPITEMIDLIST child = NULL;
        IShellFolder* parent = NULL;
        if (PidlGetLastItem(EntryData->Absolute, &child)) {
            LPITEMIDLIST parentList = PidlGetParent(EntryData->Absolute);
            parent = PidlBindToFolder(parentList);
            PidlFree(parentList);
            if (!parent && SUCCEEDED(SHGetDesktopFolder(&desktop)))
                parent = desktop, desktop = NULL;
        }
        if (parent && child &&
            SUCCEEDED(SHGetDataFromIDListA(parent, child, SHGDFIL_FINDDATA, &data, sizeof(data)))) {
            // The last write time is used unless both its halves are 0; then the creation time
            // takes its place.
            fallback = (data.ftLastWriteTime.dwLowDateTime || data.ftLastWriteTime.dwHighDateTime)
                           ? &data.ftLastWriteTime
                           : &data.ftCreationTime;
        }
        RarelyUsed = IsProgramUnusedSinceCutoffPidl(EntryData->Absolute, fallback);
        if (parent)
            parent->Release();
        PidlFree(child);
    }
    // A rarely used item is hidden only while the section is not expanded: 1, not expanded and 1
    // give hidden, and expanding gives 0.
    Hidden = Personalized && !expanded && RarelyUsed;
}

LRESULT CVarnelMenuItem_Shortcut::ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CKindMessages& m = GetKindMessages();
    // The pointer-carrying notices reach items only from the sections that own the pointers;
    // the bar window drops them when they arrive as window messages.
    if (message == m.BlockCopies) {
        int* flag = (int*)lParam;
        const char* path = (const char*)wParam;
        // Clears the sender's flag when this item already has the same target, compared without
        // regard to case; other items leave the flag alone.
        if (flag && *flag && path && !lstrcmpiA(path, Target))
            *flag = 0;
    } else if (message == m.UpdatePersonalizedData) {
        UpdatePersonalizedData((int)wParam);
    } else if (message == m.StopPopupForcedDelay) {
        if (Bar)
            Bar->ClickIgnoreUntil = (DWORD)-1;
    } else if (message == m.ResetSorting) {
        OrderPosition = NULL;
    } else if (message == m.UpdateSorting) {
        OrderPosition = NULL;
        const char* order = (const char*)wParam;
        if (order) {
            char key[MAX_PATH * 2];
            key[0] = 0;
            AppendOrderKey(key, sizeof(key));
            // Points into the sender's order string, so that string has to stay alive until
            // ResetSorting clears the pointer. NULL means the order does not mention this item.
            OrderPosition = strstr(order, key);
        }
    } else if (message == m.GetWriteOrderLen) {
        // Asked before WriteOrderData so that the sender can size its buffer. The expander is left
        // out of both, which keeps the sum and the written text in step.
        if (!Expander && wParam)
            *(int*)wParam += OrderKeyLength();
    } else if (message == m.WriteOrderData) {
        // lParam carries the buffer's size, so that a key never runs past its end.
        if (!Expander && wParam && lParam > 0)
            AppendOrderKey((char*)wParam, (size_t)lParam);
    }
    // The base sees the messages handled above as well, since none of the branches returns early.
    return CVarnelMenuItem_Popup::ProcessUserMessage(message, wParam, lParam);
}
