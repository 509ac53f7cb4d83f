// The shortcut's part of its context menu (the target's shell menu and removal) and its drag
// data.
#include "kinds/shortcut_item.h"

#include <cstdlib>

#include "app/app_services.h"
#include "bar/bar_messages.h"
#include "bar/menu_object.h"
#include "kinds/kind_messages.h"
#include "kinds/mfu_list.h"
#include "kinds/section_kinds.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shell_pidl.h"
#include "resources/resource.h"
#include "state/global_state.h"

// Builds the shell part of a shortcut's context menu, runs the commands chosen from it and
// supplies the data for dragging the item. Menu and drag data both start by turning the target
// into a parent folder and a child list, which the caller releases and frees. The shell's menu
// object stays in the item from InitCustomContextMenu until UnInitCustomContextMenu, and a shell
// command can only run in between. Removing the shortcut and invoking a shell command are posted
// to the bar's owner window instead of being done in place.
int CVarnelMenuItem_Shortcut::GetTargetFolderAndChild(IShellFolder** folder, LPITEMIDLIST* child)
{
    *folder = NULL;
    *child = NULL;
    // A shell entry already knows its folder and child, so no path is parsed. The child is copied
    // and the folder gets a reference, so that the caller cleans up the same way as after the path
    // branch.
    if (IsShellEntry() && EntryData->ParentFolder && EntryData->Child) {
        *child = PidlCopy(EntryData->Child);
        if (!*child)
            return 0;
        *folder = EntryData->ParentFolder;
        (*folder)->AddRef();
        return 1;
    }
    char* path = ResolveTargetPath(Target);
    if (!path || !*path) {
        free(path);
        return 0;
    }
    // A path names its own list; a keyword names a folder the shell folder menu resolves.
    LPITEMIDLIST own = PathToPidl(path);
    // Declared at method level because list may be the resolver's own, which has to stay valid
    // until the parent list is made. Only own is freed here.
    CShellFolderMenu resolver(1);
    if (!own)
        resolver.SetFolder(path);
    free(path);
    LPCITEMIDLIST list = own ? own : resolver.GetFolderPidl();
    // The empty list of the desktop has no last item, so it ends here with 0 and both outputs
    // NULL.
    if (!list || !PidlGetLastItem(list, child)) {
        PidlFree(own);
        return 0;
    }
    LPITEMIDLIST parentList = PidlGetParent(list);
    *folder = PidlBindToFolder(parentList);
    PidlFree(parentList);
    PidlFree(own);
    // A list of one item has an empty parent, for which PidlBindToFolder gives NULL; the desktop
    // is that item's folder.
    if (!*folder && FAILED(SHGetDesktopFolder(folder)))
        *folder = NULL;
    if (!*folder) {
        // On failure the caller gets neither output and has nothing to free.
        PidlFree(*child);
        *child = NULL;
        return 0;
    }
    return 1;
}

HMENU CVarnelMenuItem_Shortcut::InitCustomContextMenu(HMENU menu, HMENU submenu)
{
    // Drops a menu object left from an earlier opening before its pointer is overwritten.
    if (ShellContextMenu)
        ShellContextMenu->Release();
    ShellContextMenu = NULL;
    FirstShellCommand = LastShellCommand = 0;
    HMENU target = submenu ? submenu : menu;
    if (!target)
        return NULL;
    HWND owner = Bar ? Bar->Owner : NULL;
    IShellFolder* folder = NULL;
    LPITEMIDLIST child = NULL;
    if (GetTargetFolderAndChild(&folder, &child)) {
        LPCITEMIDLIST items[1] = {child};
        if (FAILED(folder->GetUIObjectOf(owner, 1, items, IID_IContextMenu, NULL, (void**)&ShellContextMenu)))
            ShellContextMenu = NULL;
        folder->Release();
        PidlFree(child);
    }
    if (ShellContextMenu) {
        HMENU shell = CreatePopupMenu();
        // Holding Shift while the menu opens asks the shell for its extended commands as well.
        const UINT flags = (GetKeyState(VK_SHIFT) < 0) ? CMF_EXTENDEDVERBS : 0;
        // The shell numbers its commands from SHORTCUT_FIRST_SHELL_COMMAND upwards, which keeps
        // them apart from the item's own commands and lets a chosen one be turned back into an
        // offset.
        const HRESULT result = shell ? ShellContextMenu->QueryContextMenu(shell, 0, SHORTCUT_FIRST_SHELL_COMMAND,
                                                                          SHORTCUT_LAST_SHELL_COMMAND, flags)
                                     : E_FAIL;
        if (SUCCEEDED(result)) {
            FirstShellCommand = SHORTCUT_FIRST_SHELL_COMMAND;
            LastShellCommand = SHORTCUT_FIRST_SHELL_COMMAND + HRESULT_CODE(result);
            // The inserted popup now belongs to target and is destroyed with it; the branch below
            // destroys one that was never inserted. This and the later inserts go in front of the
            // same marker command, so they appear in the order of the code.
            InsertMenuA(target, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_POPUP | MF_STRING, (UINT_PTR)shell,
                        "File System Menu...");
        } else if (shell) {
            DestroyMenu(shell);
        }
    }
    CVarnelMenuSection_Folder* folderSection = dynamic_cast<CVarnelMenuSection_Folder*>(Section);
    // A generated entry has no keys of its own to remove, so it is offered removal only from a
    // recent or pinned list.
    if (Generated) {
        if (folderSection && (folderSection->UseRecentList || folderSection->UsePinnedList))
            InsertMenuA(target, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_STRING, SHORTCUT_CMD_REMOVE_FROM_LIST,
                        "Remove item &from This List");
    } else {
        InsertMenuA(target, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_STRING, SHORTCUT_CMD_REMOVE_SHORTCUT,
                    "Remove this shortcut");
        InsertMenuA(target, IDM_BAREDIT_EXTENDED_PLACE, MF_BYCOMMAND | MF_SEPARATOR, 0, NULL);
    }
    return target;
}

void CVarnelMenuItem_Shortcut::UnInitCustomContextMenu(HMENU, HMENU)
{
    // With the pointer NULL and the range at 0, a command that arrives later fails the range test
    // and is reported as not handled.
    if (ShellContextMenu)
        ShellContextMenu->Release();
    ShellContextMenu = NULL;
    FirstShellCommand = LastShellCommand = 0;
}

// Gives 1 when the command is one of the item's own, even if there was no owner window to post to,
// and 0 when someone else has to handle it.
int CVarnelMenuItem_Shortcut::DoCustomContextMenuCommand(int command)
{
    HWND owner = Bar ? Bar->Owner : NULL;
    if (command == SHORTCUT_CMD_REMOVE_FROM_LIST) {
        CVarnelMenuSection_Folder* folder = dynamic_cast<CVarnelMenuSection_Folder*>(Section);
        if (folder && folder->UseRecentList) {
            if (CMfuList* list = GetMfuList()) {
                char* path = ResolveTargetPath(Target);
                list->Remove(path);
                free(path);
            }
            if (owner)
                PostMessageA(owner, GetKindMessages().RecentProgsUpdated, 0, 0);
        }
        return 1;
    }
    if (command == SHORTCUT_CMD_REMOVE_SHORTCUT) {
        // The message carries this item's pointer. Posting lets the method return before the
        // removal is handled.
        if (owner)
            PostMessageA(owner, RegisterWindowMessageA(BARSTR_REMOVEITEMDELAY), (WPARAM)this, 0);
        return 1;
    }
    // The last test keeps command 0 out while no shell menu is loaded, when both ends of the range
    // are 0.
    if (ShellContextMenu && command >= FirstShellCommand && command <= LastShellCommand && FirstShellCommand) {
        if (owner && ExpectPostedObject(ShellContextMenu)) {
            // The posted pointer travels with its own reference, since the item may drop the menu
            // object before the message is read. If the post fails nobody will receive it, so the
            // reference is taken back.
            ShellContextMenu->AddRef();
            if (!PostMessageA(owner, GetKindMessages().InvokeShortcutCommand, (WPARAM)ShellContextMenu,
                              command - FirstShellCommand))
                ShellContextMenu->Release();
        }
        return 1;
    }
    return 0;
}

void* CVarnelMenuItem_Shortcut::GetDragDropDataObject(unsigned long* effects)
{
    // Moving is offered for generated entries only, as they stand for the files themselves.
    if (effects)
        *effects = DROPEFFECT_COPY | DROPEFFECT_LINK | (Generated ? DROPEFFECT_MOVE : 0);
    IShellFolder* folder = NULL;
    LPITEMIDLIST child = NULL;
    if (!GetTargetFolderAndChild(&folder, &child))
        return NULL;
    IDataObject* data = NULL;
    LPCITEMIDLIST items[1] = {child};
    HWND owner = Bar ? Bar->Owner : NULL;
    if (FAILED(folder->GetUIObjectOf(owner, 1, items, IID_IDataObject, NULL, (void**)&data)))
        data = NULL;
    folder->Release();
    PidlFree(child);
    // The caller owns the data object and releases it; NULL means the item cannot be dragged as a
    // shell object.
    return data;
}

void CVarnelMenuItem_Shortcut::DragDrop_Dropped(unsigned long)
{
    if (!Generated)
        return;
    // The data object serves only as a test: if the shell still supplies one, the target is still
    // there and the entry stays. Otherwise the drop took it away and the entry's removal is
    // posted.
    IDataObject* data = (IDataObject*)GetDragDropDataObject(NULL);
    if (data) {
        data->Release();
        return;
    }
    HWND owner = Bar ? Bar->Owner : NULL;
    if (owner)
        PostMessageA(owner, RegisterWindowMessageA(BARSTR_REMOVEITEMDELAY), (WPARAM)this, 0);
}
