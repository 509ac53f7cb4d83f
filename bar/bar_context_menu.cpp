// The bar's part of the right-click edit menu: its check marks and title entry, and the bar
// commands the menu and other callers give it.
#include "bar/menu_object.h"

#include <cstring>

#include "app/app_services.h"
#include "bar/bar_context_seams.h"
#include "bar/bar_menu_titles.h"
#include "bar/bar_messages.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "resources/resource.h"
#include "skin/skin_data.h"
#include "support/safe_string.h"
#include "themes/theme_services.h"

namespace {

// Prepares the edit menu for one bar and carries out the commands chosen there. InitContextMenu
// sets the marks and the title before the menu opens, and UnInitContextMenu clears up after it.
// DoContextMenuCommand takes the chosen number, changes the bar's settings, marks the theme as
// modified where the setting is stored, and lays the bar out again where its place or shape
// depends on it. Starting a program and reading the keyboard go through a replaceable table of
// functions, whose real entries begin here.
HINSTANCE RealShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                           const char* folder, int show)
{
    return ShellExecuteA(owner, verb, file, parameters, folder, show);
}

// GetKeyState sets the high bit while a key is down, which makes its signed result negative.
int RealIsKeyDown(int key) { return GetKeyState(key) < 0; }

// The four docking numbers must stay consecutive from CMD_DOCK_TOP, because DoContextMenuCommand
// subtracts it to index its table of edges.
enum {
    CMD_ALWAYS_ON_TOP_SAVED = 40074,
    CMD_GROW_UP = 40075,
    CMD_GROW_DOWN = 40076,
    CMD_VERTICAL = 40078,
    CMD_AUTOHIDE = 40079,
    CMD_NOTHING = 40080,
    CMD_SHOW_TITLE = 40081,
    CMD_GROW_LEFT = 40082,
    CMD_GROW_RIGHT = 40083,
    CMD_HORIZONTAL = 40084,
    CMD_UNDOCK = 40085,
    CMD_DOCK_TOP = 40086,
    CMD_DOCK_BOTTOM = 40087,
    CMD_DOCK_LEFT = 40088,
    CMD_DOCK_RIGHT = 40089,
    CMD_IGNORE_SKIN_AUTOHIDE = 40090,
    CMD_EDIT_SKIN = 40105,
    CMD_THEME_EDITOR = 40072,
    CMD_THEME_EDITOR2 = 40106,
    CMD_DOCK_TOGGLE = 40191,
};

void CheckEntry(HMENU menu, UINT command)
{
    CheckMenuItem(menu, command, MF_BYCOMMAND | MF_CHECKED);
}

}  // namespace

// The table in use, which can be changed; the constant copy below keeps the real functions for
// putting it back.
CBarContextSeams g_BarContextSeams = {RealShellExecute, RealIsKeyDown};
const CBarContextSeams g_DefaultBarContextSeams = {RealShellExecute, RealIsKeyDown};

int CVarnelMenuObject::InitSimpleContextMenu(HMENU menu)
{
    if (UseAutohide)
        CheckEntry(menu, CMD_AUTOHIDE);
    return 1;
}

HMENU CVarnelMenuObject::InitContextMenu(HMENU menu)
{
    if (AlwaysOnTop) {
        CheckEntry(menu, IDM_BAREDIT_ALWAYS_ON_TOP);
        CheckEntry(menu, CMD_ALWAYS_ON_TOP_SAVED);
    }
    if (UseAutohide)
        CheckEntry(menu, CMD_AUTOHIDE);
    // A docked or autohiding bar loses the always-on-top entry that also marks the theme as
    // modified. The plain always-on-top entry is not removed here.
    if (DockToEdge >= 0) {
        CheckEntry(menu, CMD_DOCK_TOGGLE);
        DeleteMenu(menu, CMD_ALWAYS_ON_TOP_SAVED, MF_BYCOMMAND);
    } else if (UseAutohide) {
        DeleteMenu(menu, CMD_ALWAYS_ON_TOP_SAVED, MF_BYCOMMAND);
    }
    BuildBarMenuTitle(ShownTitle);
    InsertMenuTitleEntry(menu, MENU_TITLE_BAR_COMMAND);
    return NULL;
}

void CVarnelMenuObject::UnInitContextMenu()
{
    if (ContextSubmenu)
        DestroyMenu(ContextSubmenu);
    // Cleared so that a second call does not destroy the same menu again.
    ContextSubmenu = NULL;
    BuildBarMenuTitle(NULL);
    OnMenuTitleLoopEnd();
}

void CVarnelMenuObject::RelayoutAfterCommand()
{
    SortThemeTreeBars();
    UpdatePos();
    RecalcRects(1, 1);
    RecalcRects(1, 1);
}

// An edge of -1 undocks. Docking is refused when the edge does not suit the bar's direction: a
// horizontal bar goes only to the top or bottom (1, 3), a vertical one to the left or right (0,
// 2). Docking to the present edge, or undocking a free bar, changes nothing.
void CVarnelMenuObject::DockFromCommand(int edge)
{
    if (edge >= 0) {
        const int vertical = DisplayVertically != 0;
        const int edgeIsSide = edge == 0 || edge == 2;
        if (vertical != edgeIsSide || DockToEdge == edge)
            return;
    } else if (DockToEdge < 0) {
        return;
    }
    DockToEdge = edge;
    // The bar counts as shown with no offset before it is laid out at its new place. A later
    // AutoHide(1, ...) is then not refused as already hidden.
    if (UseAutohide) {
        AHHidden = 0;
        AHOffset = 0;
    }
    SetModifiedSilent();
    RelayoutAfterCommand();
}

void CVarnelMenuObject::ToggleAlwaysOnTop()
{
    AlwaysOnTop = !AlwaysOnTop;
    UpdatePos();
    if (!Window)
        return;
    // The message ID is registered once and reused. The sent copy is handled before this returns,
    // the posted one when the message loop gets to it.
    static const UINT changed = RegisterWindowMessageA(BARSTR_AOTCHANGED);
    SendMessageA(Window, changed, (WPARAM)this, AlwaysOnTop);
    PostMessageA(Window, changed, (WPARAM)this, AlwaysOnTop);
}

// Opens the skin in the skin editor, or in Notepad while Ctrl is held. A bar without a skin path
// does nothing.
void CVarnelMenuObject::EditSkinFromCommand()
{
    if (!Skin || !Skin->Path[0])
        return;
    if (!g_BarContextSeams.IsKeyDown(VK_CONTROL)) {
        EditSkinInEditor(Skin->Path);
        return;
    }
    // A path with blanks would reach notepad as several file names.
    char quoted[SKIN_PATH_SIZE + 3];
    SafeFormat(quoted, sizeof(quoted), "\"%s\"", Skin->Path);
    g_BarContextSeams.Launch(NULL, NULL, "notepad.exe", quoted, NULL, SW_SHOWDEFAULT);
}

// Only a bar flagged Volatile or IsHiddenVolitle is hidden. The result is 1 either way, so the
// command counts as handled.
int CVarnelMenuObject::HideFromCommand()
{
    if (!Volatile && !IsHiddenVolitle)
        return 1;
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
        char name[64] = "";
        Sections[i]->GetCustomSectionName(name, sizeof(name));
        if (!strcmp(name, "System Tray")) {
            // The tray section's icons answer the click first; the bar hides a moment later.
            if (Window)
                SetTimer(Window, BAR_HIDE_TIMER_ID, BAR_HIDE_TIMER_MS, NULL);
            return 1;
        }
    }
    Hide(0);
    return 1;
}

// Returns 1 for a command known here, even when it had nothing to change, and 0 for others, which
// lets the caller tell them apart.
int CVarnelMenuObject::DoContextMenuCommand(int command)
{
    switch (command) {
    case 0:
    case CMD_NOTHING:
        return 1;
    case IDM_BAREDIT_CLOSE_BAR:
        RemoveThemeTreeNodeOf(this);
        RequestHiddenTaskbarUpdate();
        // Last: the release may delete the bar.
        Release();
        return 1;
    case CMD_THEME_EDITOR:
    case CMD_THEME_EDITOR2:
        ShowInThemeEditor(this, 0);
        return 1;
    case CMD_ALWAYS_ON_TOP_SAVED:
        SetModifiedSilent();
        ToggleAlwaysOnTop();
        return 1;
    case IDM_BAREDIT_ALWAYS_ON_TOP:
        ToggleAlwaysOnTop();
        return 1;
    case CMD_GROW_UP:
    case CMD_GROW_DOWN:
        ResizingMovingUp = command == CMD_GROW_UP;
        SetModifiedSilent();
        return 1;
    case CMD_GROW_LEFT:
    case CMD_GROW_RIGHT:
        ResizingMovingLeft = command == CMD_GROW_LEFT;
        SetModifiedSilent();
        return 1;
    case CMD_VERTICAL:
    case CMD_HORIZONTAL: {
        const int vertical = command == CMD_VERTICAL;
        // A docked bar keeps its direction, since its edge depends on it, and choosing the present
        // direction is ignored.
        if (DockToEdge < 0 && (DisplayVertically != 0) != vertical) {
            SetModified();
            ChangeOrientation(vertical);
            RelayoutAfterCommand();
        }
        return 1;
    }
    case CMD_AUTOHIDE:
        UseAutohide = !UseAutohide;
        UpdatePos();
        // The forced edge is dropped before AutoHide picks one, so a bar that is not docked goes
        // to its nearest edge. Switching the option off passes 0 and slides the bar back.
        ForcedAutoHideEdge = -1;
        AutoHide(UseAutohide, 1);
        if (UseAutohide)
            MoveToNearestSide();
        SetModifiedSilent();
        TellStatsMonitorBarsChanged(StatsMonitor);
        return 1;
    case CMD_SHOW_TITLE:
        ShowTitle = !ShowTitle;
        SetModifiedSilent();
        return 1;
    case CMD_UNDOCK:
        DockFromCommand(-1);
        return 1;
    case CMD_DOCK_TOP:
    case CMD_DOCK_BOTTOM:
    case CMD_DOCK_LEFT:
    case CMD_DOCK_RIGHT: {
        // Indexed by distance from CMD_DOCK_TOP and giving autohide's edge numbers: CMD_DOCK_LEFT
        // is 40088 - 40086 = 2, which gives edge 0.
        static const int edges[] = {1, 3, 0, 2};
        DockFromCommand(edges[command - CMD_DOCK_TOP]);
        return 1;
    }
    case CMD_IGNORE_SKIN_AUTOHIDE:
        bIgnoreSkinAutohideSettings = !bIgnoreSkinAutohideSettings;
        UpdatePos();
        // AutoHide returns early for a bar already hidden, so it is shown and hidden again to work
        // out the distance under the changed setting.
        if (UseAutohide) {
            AutoHide(0, 1);
            AutoHide(1, 1);
        }
        SetModifiedSilent();
        return 1;
    case CMD_EDIT_SKIN:
        EditSkinFromCommand();
        return 1;
    case CMD_DOCK_TOGGLE:
        if (DockToEdge < 0)
            DockToNearestSide();
        else
            UnDock();
        FillElementList(NULL, NULL);
        return 1;
    case IDM_BAREDIT_REMOVED_ENTRY:
        return HideFromCommand();
    }
    return 0;
}
