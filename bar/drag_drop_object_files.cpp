// Files dropped from the shell: on an ordinary section each becomes a shortcut item behind the
// insertion point; on a folder section each is moved into the folder and listed there.
#include "bar/drag_drop_object.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>

#include "app/app_services.h"
#include "bar/bar_list.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "kinds/shortcut_item.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

namespace {

// Dropped names longer than this are skipped: a cut name is another file.
const UINT MAX_DROPPED_PATH = 269;

// The folder a folder section takes files into, without a trailing backslash; 0 unless it is an
// existing folder named by an absolute path (a list name such as "PinnedApplications" is none).
int GetDropFolder(CVarnelMenuSection* section, char* folder, size_t folderSize)
{
    folder[0] = 0;
    section->GetMenuOrderValueName(folder, folderSize);
    size_t length = strlen(folder);
    while (length > 3 && folder[length - 1] == '\\')
        folder[--length] = 0;
    if (!folder[0] || PathIsRelativeA(folder) || length >= folderSize - 1)
        return 0;
    const DWORD attributes = GetFileAttributesA(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Moves the file into the folder; the new path, or 0 when it did not move (a file of that name
// is already there and is never replaced).
int MoveIntoFolder(const char* folder, const char* file, char* moved, size_t movedSize)
{
    const char* name = PathFindFileNameA(file);
    const char* separator = folder[strlen(folder) - 1] == '\\' ? "" : "\\";
    if (!name || !*name || !SafeFormat(moved, movedSize, "%s%s%s", folder, separator, name) ||
        strlen(moved) > MAX_DROPPED_PATH)
        return 0;
    if (GetFileAttributesA(moved) != INVALID_FILE_ATTRIBUTES)
        return 0;
    MoveFiles(moved, file, FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR);
    return GetFileAttributesA(moved) != INVALID_FILE_ATTRIBUTES;
}

// Points the new item at the file (a link at its target) and titles it with the shell's name.
void SetDroppedFile(CVarnelMenuItem_Shortcut* item, const char* file, int bInFolder)
{
    char target[SHORTCUT_TARGET_SIZE];
    char icon[MAX_PATH];
    int iconIndex = 0;
    if (bInFolder)
        SafeCopy(target, file);
    else
        GetDroppedFileTarget(file, target, sizeof(target), icon, sizeof(icon), &iconIndex);
    if (bInFolder || !item->SetShortcutFile(NULL, target, NULL, NULL, NULL, 0))
        item->SetShortcutFile(NULL, file, NULL, NULL, NULL, 0);
    else if (icon[0]) {
        item->SetIconPath(1, icon);
        item->SetIconPath(2, "");
        item->IconIndex = iconIndex;
        item->RefreshIcon();
    }
    SHFILEINFOA info = {};
    if (SHGetFileInfoA(file, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0]) {
        char title[MAX_PATH * 2];
        SafeCopy(title, info.szDisplayName);
        EscapeAmpersands(title);
        item->SetItemTitle(title, 0);
    }
}

} // namespace

void CVarnelDragDropObject::DropFiles(IDataObject* data, const CDropPlace& place, DWORD effect)
{
    CVarnelMenuObject* bar = place.bar;
    CVarnelMenuSection* section = place.section;
    if (!data || !bar || !section || !IsLiveSection(section))
        return;
    const int inFolder = IsSectionNamed(section, "Folder");
    char folder[MAX_PATH];
    if (inFolder && (!(effect & DROPEFFECT_MOVE) || !GetDropFolder(section, folder, sizeof(folder))))
        return;
    FORMATETC format = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(data->GetData(&format, &medium)))
        return;
    HDROP drop = medium.tymed == TYMED_HGLOBAL ? (HDROP)medium.hGlobal : NULL;
    const UINT count = drop ? DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0) : 0;
    SuspendThemeEditorPages(1);
    ClearDropFeedback();
    CVarnelMenuItem* after = place.insertAfter;
    if (after && after != (CVarnelMenuItem*)-1 && section->GetIndex(after) < 0)
        after = NULL;
    void* lastNode = NULL;
    int made = 0;
    for (UINT i = 0; i < count; i++) {
        // A full section takes no more: checked before a file moves, so none moves without its item.
        if (section->GetNumOfItems() >= MAX_SECTION_ITEMS)
            break;
        const UINT length = DragQueryFileA(drop, i, NULL, 0);
        if (length == 0 || length > MAX_DROPPED_PATH)
            continue;
        char file[MAX_PATH * 2];
        if (DragQueryFileA(drop, i, file, sizeof(file)) != length)
            continue;
        char moved[MAX_PATH * 2];
        if (inFolder) {
            if (!MoveIntoFolder(folder, file, moved, sizeof(moved)))
                continue;
            section->OrderChanged = 1;
        }
        CVarnelMenuItem_Shortcut* item = new CVarnelMenuItem_Shortcut(bar, section, -1);
        // Made without a file, the item would point at a keyword.
        item->ClearShortcutTarget();
        if (!section->InsertItem(after, item)) {
            delete item;
            break;
        }
        SetDroppedFile(item, inFolder ? moved : file, inFolder);
        if (inFolder)
            item->Generated = 1;
        else
            lastNode = InsertItemInThemeTree(item, NULL, 0);
        after = item;
        made++;
    }
    ReleaseStgMedium(&medium);
    if (lastNode)
        SelectThemeTreeItem(lastNode, -1);
    SuspendThemeEditorPages(0);
    if (made)
        UpdateBarsAfterDrop(bar, NULL, !inFolder);
}
