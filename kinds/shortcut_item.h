#pragma once
// The item kind "Shortcut": a program, document, folder, address, special folder, extension or
// bare program name that a click runs. Folder sections make their entries of this kind too.
#include <windows.h>
#include <shlobj.h>

#include "bar/item/menu_item_popup.h"
#include "kinds/carried_keys.h"
#include "kinds/shortcut_target.h"

class CShellFolderMenu;
class CVarnelMenuSection_Folder;
struct SKINDATA;
struct ShellEntryData;

// What the launch asks of the system; tests replace the functions to fail them in turn.
struct CShortcutLaunchSeams {
    HINSTANCE(WINAPI* Execute)(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show);
};
extern CShortcutLaunchSeams g_ShortcutLaunchSeams;
// The user's menu delay is read again at its next use (after the setting changed).
void ForgetMenuShowDelay();

// EnumWindows callback: collects the visible, unowned task windows whose program file's base
// name equals programName (up to 100), for bringing a running program forward.
BOOL CALLBACK CollectProgramWindowsProc(HWND window, LPARAM programName);

enum {
    SHORTCUT_FIRST_SHELL_COMMAND = 10,
    SHORTCUT_LAST_SHELL_COMMAND = 999,  // below the item's own commands
    SHORTCUT_CMD_REMOVE_FROM_LIST = 1004,
    SHORTCUT_CMD_REMOVE_SHORTCUT = 1005,
};

class CVarnelMenuItem_Shortcut : public CVarnelMenuItem_Popup {
public:
    // A generated entry of a Folder section: nothing read.
    CVarnelMenuItem_Shortcut(CVarnelMenuObject* bar, CVarnelMenuSection* section);
    // From the bar file being loaded (index -1: defaults).
    CVarnelMenuItem_Shortcut(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index);
    ~CVarnelMenuItem_Shortcut() override;

    void Common_Properties() override;
    void DragDrop_Dropped(unsigned long effect) override;
    void* GetDragDropDataObject(unsigned long* effects) override;
    int TryNoAltDrag() override;
    int DoCustomContextMenuCommand(int command) override;
    HMENU InitCustomContextMenu(HMENU menu, HMENU submenu) override;
    void UnInitCustomContextMenu(HMENU menu, HMENU submenu) override;
    CVarnelMenuItem* Duplicate() override;
    int IsPopup() override;
    int GetPopupDelay() override;
    int GetPopupRequiredKeys() override;
    int TrackPopupMenu(int bFromHover) override;
    int GetCustomItemName(char* out, size_t outSize) override;
    HICON GetCustomIcon() override;
    int UpdateParents(CVarnelMenuObject* bar, CVarnelMenuSection* section) override;
    int SaveExternal() override;
    void Draw(HDC dc, int unused) override;
    SIZE CalcSize(int bNoFill, int unused) override;
    void OnClick() override;
    void OnDblClick() override;
    void OnRClick(int* handled) override;
    void GettingKeyboardFocus() override;
    LRESULT ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HICON IconCallback(int effect) override;

    int SetShortcutFile(const char* title, const char* file, const char* registryName, const char* extension,
                        const char* iconPath, int iconIndex);
    int ClearShortcutTarget();
    int SetShortcutFromMenuEntry(CShellFolderMenu* menu, HMENU menuHandle, int index);
    // 1 while the item stands for an entry of a shell folder menu.
    int IsShellEntry() const;
    // The parent folder (a reference) and the last item (the caller frees it) of the target.
    int GetTargetFolderAndChild(IShellFolder** folder, LPITEMIDLIST* child);
    // The target's shell icon, asked now (IconCallback may leave a folder entry's icon for later).
    HICON MakeIcon();
    // 1 while a shell entry whose file or folder is gone (a click then runs nothing).
    int IsEntryGone();

    // Fields, in the order the item keeps them.
    const char* OrderPosition;
    IContextMenu* ShellContextMenu;
    int FirstShellCommand, LastShellCommand;
    int ForegroundIfRunning;
    int ProgramsRoot;
    int RecentListEntry;
    int Expander;
    int HideLinkOverlays;
    int HideLinkOverlaysFromPopup;
    int QuickLaunchKeyword;
    int Generated;
    int IsFolder;
    int FolderFound;
    int Personalized;
    int RarelyUsed;
    int Hidden;
    char Target[SHORTCUT_TARGET_SIZE];
    char StartIn[SHORTCUT_STARTIN_SIZE];
    int RunAs;
    int TargetSet;
    int UsePopup;
    int PopupIconSize;
    int PopupText;
    CShellFolderMenu* ShellMenu;
    HMENU MenuHandle;
    int EntryIndex;
    ShellEntryData* EntryData;

    // The folder popup's parts (shortcut_popup.cpp).
    void SetUpPopupSection(CVarnelMenuSection_Folder* section);
    int OpenFolderPopup(int bFromHover);
    int OpenEntryPopup(int bFromHover);
    // A new child popup bar of the item with that skin (the bar takes the reference).
    CVarnelMenuObject* NewFolderPopupBar(int bFromHover, SKINDATA* skin);

private:
    void SetShortcutDefaults();
    void ReadShortcutKeys();
    void AppendOrderKey(char* out, size_t outSize);
    int OrderKeyLength();
    void UpdatePersonalizedData(int recompute);
    // The launch (shortcut_launch.cpp).
    int LaunchTarget(int* handedOver);
    void RecordRun(int launched);
    CCarriedKeys m_carried;
};
