// Reading a bar file into the bar: its [Object] keys, its sections and their items.
#include "bar/bar_file_seams.h"
#include "bar/bar_messages.h"
#include "bar/menu_object.h"

#include <cstdlib>
#include <cstring>

#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "support/ini_file_sections.h"
#include "support/ini_section.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"

namespace {

// Turns each pair of 0xAF bytes into a line break. Two bytes replace two bytes, so the text keeps
// its length and writing never overtakes reading. A single 0xAF is copied as it is, and of three
// in a row the first two become the break. Looking at c[1] stays within the string because the
// terminator follows the last character.
void DecodeCommentsInPlace(char* text)
{
    char* o = text;
    for (char* c = text; *c; c++) {
        if ((unsigned char)c[0] == 0xAF && (unsigned char)c[1] == 0xAF) {
            *o++ = '\r';
            *o++ = '\n';
            c++;
        } else {
            *o++ = *c;
        }
    }
    *o = '\0';
}

// The highest n for which [Section<n>] exists (at most MAX_BAR_SECTIONS), so that one broken
// or empty section does not hide the ones after it.
int HighestSectionNumber(const CIniFileSections& sections)
{
    int highest = 0;
    for (int i = 0; i < sections.GetSectionCount(); i++) {
        const char* name = sections.GetSectionName(i);
        if (_strnicmp(name, "Section", 7) != 0)
            continue;
        char* end = NULL;
        // The number must run to the end of the name: "Section12" gives 12, while "Section3.Item1"
        // stops at the dot and is passed over. A bare "Section" gives 0, which never exceeds
        // highest.
        const long n = strtol(name + 7, &end, 10);
        if (end && !*end && n > highest && n <= MAX_BAR_SECTIONS)
            highest = (int)n;
    }
    return highest;
}

}  // namespace

// Replaces the bar's contents with those of a file. The old sections go first, and the skin is
// loaded before the keys because LoadObjectKeys looks at the skin and its path when UseVXSkin is
// absent. The path is stored before the reader is made, since the reader opens BarPath.
int CVarnelMenuObject::LoadTheme(char* path, int bShow, char* skinPath)
{
    RemoveSection(-1, 1);
    SafeCopy(BarPath, path ? path : "");
    CIniSection reader(BarPath, "Object", NULL);
    GetParentFolder(BarFolder, BarPath, 1);
    RemoveStaleBarSaveFiles(BarFolder);
    // Both locks are set here and released near the end of LoadObjectKeys, once positions,
    // sections and sizes are all known.
    GeometryLocked = 1;
    LayoutLocked = 1;
    Hide(0);
    LoadBarSkin(reader, skinPath);
    LoadObjectKeys(reader, bShow);
    return 1;
}

// Reads the [Object] keys and finishes the load. The order matters: the monitor comes before
// positions and sizes that refer to it, the sections before their clean-up, and the layout after
// everything else. The caller must have set both locks, which are cleared here.
void CVarnelMenuObject::LoadObjectKeys(CIniSection& reader, int bShow)
{
    char text[BAR_COMMENTS_MAX + 1];
    reader.GetString("Title", text, "Unnamed Object");
    SetTitle(text);
    ShowTitle = reader.GetBool("ShowTitle", 0);
    bIgnoreSkinAutohideSettings = reader.GetBool("bIgnoreSkinAutohideSettings", 0);
    bUseActiveWindowsTitle = reader.GetBool("bUseActiveWindowsTitle", 0);
    bUseScreenSizes = reader.GetBool("bUseScreenSizes", 1);
    IsHiddenVolitle = reader.GetBool("IsHiddenVolitle", 0);
    reader.GetString("Comments", text, "");
    // An empty or missing key leaves the earlier Comments in place, as does a failed allocation,
    // because the old text is freed only once the new copy exists.
    if (text[0]) {
        DecodeCommentsInPlace(text);
        const size_t size = strlen(text) + 1;
        if (char* comments = (char*)malloc(size)) {
            memcpy(comments, text, size);
            free(Comments);
            Comments = comments;
        }
    }
    reader.GetString("LastMonitor", LastMonitor, "");
    // The monitor is settled here because MonitorSize and MonitorOrigin are used further down for
    // the screen size and the window's place.
    SelectMonitorByName();
    UpdateMonitorPoints(1);
    Alpha = reader.GetInt("Alpha", -1);
    // The present value is the default, so a file without the key keeps the bar's orientation.
    DisplayVertically = reader.GetInt("DisplayVertically", DisplayVertically);
    ResizingMovingLeft = reader.GetInt("ResizingMovingLeft", 0);
    ResizingMovingUp = reader.GetInt("ResizingMovingUp", 0);

    LoadSections();

    IsATabStop = reader.GetBool("IsATabStop", 1);
    RespondToWindowsKey = reader.GetBool("RespondToWindowsKey", 0);
    vkHotkey = reader.GetInt("vkHotkey", 0);
    vkHotkeyModifiers = reader.GetInt("vkHotkeyModifiers", 0);
    bHideBarUntilHotkey = reader.GetInt("bHideBarUntilHotkey", 0);
    if (bHideBarUntilHotkey)
        bReshowUnderMouse = reader.GetInt("bReshowUnderMouse", 0);
    UpdateHotkey(0);
    FreeResizing = reader.GetBool("FreeResizing", 0);
    static const char* const ruleKeys[] = {"ptMINPixels.x", "ptMINPixels.y", "ptMINModifiers.x", "ptMINModifiers.y",
                                           "ptMINSubtract.x", "ptMINSubtract.y", "ptMAXPixels.x", "ptMAXPixels.y",
                                           "ptMAXModifiers.x", "ptMAXModifiers.y", "ptMAXSubtract.x", "ptMAXSubtract.y"};
    // Twelve int values could overflow an int, so they are added in a wider type. A file with
    // ptMINPixels.x = 100 and the rest 0 gives 100, which turns FreeResizing on even if its own
    // key says 0.
    long long sum = 0;
    for (const char* key : ruleKeys)
        sum += reader.GetInt(key, 0);
    if (sum != 0)
        FreeResizing = 1;
    WidthResizableWhenVertical2 = reader.GetBool("WidthResizableWhenVertical2", 1);
    UseAutohide = reader.GetBool("UseAutohide", 0);
    ForcedAutoHideEdge = reader.GetInt("ForcedAutoHideEdge", -1);
    DockToEdge = reader.GetInt("DockToEdge", -1);
    // Only -1 to 3 are kept: 3 stays, while 4 or -2 becomes -1.
    if (DockToEdge >= 4 || DockToEdge < -1)
        DockToEdge = -1;
    // The saved tab order counts only while a whole theme loads; a bar loaded alone gets -1.
    LastTabOrder = IsThemeLoading() ? reader.GetInt("LastTabOrder", -1) : -1;
    AlwaysOnTop = reader.GetBool("AlwaysOnTop", 1);
    ShowOnTaskbar = reader.GetBool("ShowOnTaskbar", 1);
    AlwaysOnTopOrder = reader.GetInt("AlwaysOnTopOrder", 0);
    LastScreenSize.cx = reader.GetInt("LastScreenSize.cx", 0);
    LastScreenSize.cy = reader.GetInt("LastScreenSize.cy", 0);
    // A missing, zero or negative saved size falls back to the current monitor's, each axis for
    // itself.
    if (LastScreenSize.cx <= 0)
        LastScreenSize.cx = MonitorSize.cx;
    if (LastScreenSize.cy <= 0)
        LastScreenSize.cy = MonitorSize.cy;
    LastPos.x = reader.GetInt("LastPos.x", 0);
    LastPos.y = reader.GetInt("LastPos.y", 0);
    WindowPos = LastPos;
    LastSize.cx = reader.GetInt("LastSize.cx", 10);
    LastSize.cy = reader.GetInt("LastSize.cy", 10);
    // LastPos is relative to the monitor: 50 on a monitor whose origin is 1920 puts the window at
    // 1970. WindowPos keeps the relative value.
    if (Window)
        SetWindowPos(Window, NULL, MonitorOrigin.x + LastPos.x, MonitorOrigin.y + LastPos.y, LastSize.cx, LastSize.cy,
                     SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);

    const int vxSkin = reader.GetInt("UseVXSkin", -1);
    // -1 means the key is absent, so the value is worked out from the skin's path instead.
    if (vxSkin == -1) {
        UseVXSkin = 0;
        const char* skinPath = GetSkinPath();
        if (Skin && strstr(skinPath, "VexilarSkins\\CurrentSkin")) {
            static const char* const words[] = {"Horizontal", "Vertical", "Popup", "Top", "Bottom", "Left", "Right"};
            for (int i = 0; i < 7; i++) {
                // The first word found anywhere in the path wins, and its place in the list plus 1
                // is the value: "Vertical" gives 2. The comparison is case-sensitive.
                if (strstr(skinPath, words[i])) {
                    UseVXSkin = (short)(i + 1);
                    break;
                }
            }
            // The value was deduced and is not in the file, so the bar is marked as modified.
            if (UseVXSkin)
                SetModifiedSilent();
        }
    } else {
        UseVXSkin = (short)vxSkin;
    }
    BlockLustrel = reader.GetBool("BlockLustrel", 0);
    if (BlockLustrel && Window)
        RemovePropA(Window, LV_ADDSHADOW_PROP);
    SetAsHidden = reader.GetBool("SetAsHidden", 0);
    // Overrides the caller's wish, so Show is not called at the end.
    if (SetAsHidden)
        bShow = 0;
    bWasHiddenOnLastCloseByPopup = IsThemeLoading() ? reader.GetBool("bWasHiddenOnLastCloseByPopup", 0) : 0;

    // Written by every save; read back so that they outlast the bar object.
    bRestrictMaximumSize = reader.GetInt("bRestrictMaximumSize", 0);
    bScaleCX = reader.GetInt("bScaleCX", 0);
    bScaleCY = reader.GetInt("bScaleCY", 0);
    bScaleX = reader.GetInt("bScaleX", 0);
    bScaleY = reader.GetInt("bScaleY", 0);
    bAlignX = reader.GetInt("bAlignX", 0);
    bAlignY = reader.GetInt("bAlignY", 0);

    // Merging and dropping sections comes before the layout passes, so that they measure the final
    // set.
    CleanUpLoadedSections();

    // Geometry is released first so that the position can be applied, while the layout stays
    // locked through two preparatory passes.
    GeometryLocked = 0;
    UpdatePos();
    UpdateAlpha();
    // Only the last pass's picture is ever shown: it alone is composed.
    RecalcRects(0, 1);
    RecalcRects(0, 1);
    LayoutLocked = 0;
    RecalcRects(1, 1);
    if (Window)
        PostMessageA(Window, RegisterWindowMessageA(BARSTR_DOAUTOHIDE), 0, 0);
    // Shown only after the final layout pass.
    if (bShow)
        Show(0);
    if (Owner)
        SendMessageA(Owner, RegisterWindowMessageA(BARSTR_MENUOBJECTTHEMELOADED), (WPARAM)this, 0);
    OnAutohideBarsChanged();
}

void CVarnelMenuObject::LoadSections()
{
    LoadingSections = 1;
    // Each section is read from the file once; the section, its items and their kinds share it.
    CIniFileSections sections(BarPath);
    // The reader points to the local sections object, so it must be deleted before this function
    // returns. That is why the failures in the loop break out and do not return.
    IniReader = new CIniSection(NULL);
    IniReader->SetFileSections(&sections);
    IniReader->Load(BarPath, "Object");
    const int highest = HighestSectionNumber(sections);
    for (int n = 1; n <= highest; n++) {
        char section[32];
        BuildSectionString(section, sizeof(section), n, NULL);
        char type[MAX_PATH];
        sections.GetString(section, "Properties.Type", "", type, sizeof(type));
        // A missing [Section<n>] leaves a gap that later sections close.
        const CIniSectionText* text = sections.Find(section);
        if (!text || text->lines.empty())
            continue;
        // From here on the slot, not the file number n, addresses the section; the two differ once
        // a number was missing or a section was dropped.
        const int slot = AddSection(type, n, 0);
        if (slot < 0)
            break;
        CVarnelMenuSection* created = Sections[slot];
        if (!created)
            break;
        if (!created->Properties.ForceValid) {
            // An empty section is dropped; the sections after it still load.
            RemoveSection(slot, 1);
        }
    }
    delete IniReader;
    IniReader = NULL;
    LoadingSections = 0;
}

// Drops empty sections and merges neighbours that need not be apart. The loop header does not
// advance i: each branch either steps on or, after a removal, starts again at 0 because the later
// sections have moved. It ends because every restart leaves one section fewer.
void CVarnelMenuObject::CleanUpLoadedSections()
{
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i];) {
        CVarnelMenuSection* section = Sections[i];
        char name[ELEMENT_NAME_SIZE];
        section->GetCustomSectionName(name, sizeof(name));
        // Taskbar and Folder sections stay even when empty, as do any contents of the first
        // section, which has no predecessor to merge into.
        if (!lstrcmpiA(name, "Taskbar") || !lstrcmpiA(name, "Folder") || i == 0) {
            i++;
            continue;
        }
        CVarnelMenuSection* previous = Sections[i - 1];
        char previousName[ELEMENT_NAME_SIZE];
        previous->GetCustomSectionName(previousName, sizeof(previousName));
        // A section that makes its own entries would take the items for its own and never store
        // them again: nothing is merged into it.
        const int previousMakesEntries = !lstrcmpiA(previousName, "Folder") || !lstrcmpiA(previousName, "Taskbar");
        const int count = section->GetItemCount();
        if (count == 0) {
            // The section before the dropped one is made resizable in its place.
            previous->Properties.bResizable = 1;
            RemoveSection(i, 1);
            i = 0;
            continue;
        }
        // A section joins the one before it only if it does not start a group, that one already
        // has items and makes none itself, and both together fit. A sum of exactly
        // MAX_SECTION_ITEMS still merges.
        if (!section->Common_GetStartOfGroup() && !previousMakesEntries && previous->GetItemCount() > 0 &&
            previous->GetNumOfItems() + section->GetNumOfItems() <= MAX_SECTION_ITEMS) {
            // Item 0 is taken each time because a removal brings the next item to the front.
            while (section->Items[0]) {
                CVarnelMenuItem* item = section->Items[0];
                section->RemoveItem(0, 0);
                previous->InsertItem(-1, item);
                // The item's parents are updated before its old section is removed below, so it is
                // not left pointing to that section.
                item->UpdateParents(this, previous);
            }
            RemoveSection(i, 1);
            i = 0;
            continue;
        }
        i++;
    }
}
