// Reading an item's keys from the bar file being loaded and writing them back.
#include "bar/item/menu_item.h"

#include <cstdlib>
#include <cstring>

#include "bar/ini_key_scan.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "support/ini_section.h"
#include "support/ini_text_writer.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

namespace {

// An item's key names as BuildString makes them, with "Item<n>." made once: a big bar's save
// names thousands of item keys.
class CItemKeyNames {
public:
    explicit CItemKeyNames(CVarnelMenuItem* item)
    {
        item->BuildString(m_name, sizeof(m_name), "");
        m_prefix = strlen(m_name);
    }
    // The whole name of key, cut to fit as BuildString cuts it; valid until the next call.
    CIniKeyName Of(const char* key)
    {
        size_t at = m_prefix;
        for (; *key && at + 1 < sizeof(m_name); key++)
            m_name[at++] = *key;
        m_name[at] = '\0';
        return CIniKeyName{m_name, at};
    }

private:
    char m_name[128];
    size_t m_prefix;
};

// The title as the file keeps it: line breaks as the two characters "\n", carriage returns left
// out, cut at the first character that does not fit whole.
void EscapeTitle(const char* title, char* out, size_t outSize)
{
    size_t at = 0;
    for (const char* c = title ? title : ""; *c; c++) {
        if (*c == '\r')
            continue;
        if (*c == '\n') {
            if (at + 1 < outSize)
                out[at++] = '\\';
            if (at + 1 >= outSize)
                break;
            out[at++] = 'n';
            continue;
        }
        if (at + 1 >= outSize)
            break;
        out[at++] = *c;
    }
    out[at] = '\0';
}

// A stored path as the file holds it: absolute paths become relative to the bar's folder.
void WritePathKey(CVarnelMenuItem* item, const CIniNewKeys& keys, CIniKeyName name, const char* path, int relativeToBar)
{
    char value[MAX_PATH * 2];
    if (!relativeToBar || !item->Bar->MakePathRelative(path, value, sizeof(value), NULL) || !value[0])
        SafeCopy(value, path);
    keys.Write(name, value);
}

}  // namespace

void CVarnelMenuItem::BuildString(char* out, size_t outSize, const char* key)
{
    if (!out)
        return;
    // Saves build tens of thousands of keys: no format string for each.
    if (ParentIndex >= 0)
        SafeFormat(out, outSize, "Item%i.Item%i.%s", ParentIndex, Index, key ? key : "");
    else
        JoinKeyPieces(out, outSize, "Item", 1, Index, ".", 0, 0, key);
}

void CVarnelMenuItem::ReadKeys(HMENU parentMenu)
{
    CIniSection* reader = Bar->IniReader;
    char key[128];
    char text[MENU_ENTRY_TEXT_SIZE * 3];
#define ITEM_KEY(name) (BuildString(key, sizeof(key), name), key)
    Separator = reader->GetBool(ITEM_KEY("Separator"), 0);
    IsSectionAnchor = reader->GetBool(ITEM_KEY("IsSectionAnchor"), 0);
    const int hasTitle = reader->GetString(ITEM_KEY("Title"), text, "");
    SetItemTitle(text, 0);
    Valid = 1;
    if (!text[0] && !hasTitle && !(parentMenu && Separator))
        Valid = 0;

    ShowIcon = Section->Properties.ShowIconsByDef;
    ShowText = Section->Properties.ShowTextByDef;
    IconSize = Section->Properties.DefaultIconSize;
    TextOnlyAlign = reader->GetInt(ITEM_KEY("TextOnlyAlign"), -1);
    ShowText = reader->GetInt(ITEM_KEY("ShowText"), ShowText);
    ShowIcon = reader->GetInt(ITEM_KEY("ShowIcon"), ShowIcon);
    Action = reader->GetInt(ITEM_KEY("Action"), 0);
    ActionClass = reader->GetInt(ITEM_KEY("ActionClass"), -1);
    iLayerToActOn = reader->GetInt(ITEM_KEY("iLayerToActOn"), -1);
    bAttachLayer = reader->GetBool(ITEM_KEY("bAttachLayer"), 0);
    RespondToWindowsKey = reader->GetBool(ITEM_KEY("RespondToWindowsKey"), 0);
    vkHotkey = reader->GetInt(ITEM_KEY("vkHotkey"), 0);
    vkHotkeyModifiers = reader->GetInt(ITEM_KEY("vkHotkeyModifiers"), 0);
    if (ActionClass < 0) {
        ActionClass = 0;
        if (Action > 0)
            ActionClass = ExecuteStandardCommand(-2, Action, NULL, NULL);
    }
    SetState(State, 0);

    if (parentMenu) {
        if (Valid) {
            if (Separator)
                AppendMenuA(parentMenu, MF_SEPARATOR, 0, NULL);
            else
                AppendMenuA(parentMenu, MF_STRING, (UINT_PTR)Action, Title ? Title : "");
        }
        return;
    }
    // Only an item that stays takes its global hot key, not a menu entry read for its title.
    UpdateHotkey(0);

    IconSize = reader->GetInt(ITEM_KEY("IconSize"), IconSize);
    // The size comes from a shared file: keep it to sizes an icon can have.
    if (IconSize < 1 || IconSize > 256)
        IconSize = 16;
    // Room beyond MAX_PATH so that a path too long is seen whole and refused, never cut to
    // another file's name.
    char path[MAX_PATH * 2];
    char absolute[MAX_PATH * 2];
    reader->GetString(ITEM_KEY("Icon"), path, "");
    if (path[0] && Bar->MakePathAbsolute(path, absolute, sizeof(absolute), NULL))
        SetIconPath(1, absolute);
    IconIndex = reader->GetInt(ITEM_KEY("IconIndex"), 0);
    reader->GetString(ITEM_KEY("Icon2"), path, "");
    if (path[0] && Bar->MakePathAbsolute(path, absolute, sizeof(absolute), NULL))
        SetIconPath(2, absolute);
    IconIndex2 = reader->GetInt(ITEM_KEY("IconIndex2"), 0);
    RefreshIcon();
    UseActiveIcon = reader->GetBool(ITEM_KEY("UseActiveIcon"), 0);
    UseActiveText = reader->GetBool(ITEM_KEY("UseActiveText"), 0);

    if (Valid)
        ReadMenuEntries();

    DisplayAsBitmap = reader->GetBool(ITEM_KEY("DisplayAsBitmap"), 0);
    PathRelativeToSkin = reader->GetBool(ITEM_KEY("PathRelativeToSkin"), 0);
    BitmapAlign = reader->GetInt(ITEM_KEY("BitmapAlign"), 1);
    const char* const bitmapKeys[] = {"NormalBitmap", "MouseoverBitmap", "SelectedBitmap"};
    for (int i = 0; i < 3; i++) {
        reader->GetString(ITEM_KEY(bitmapKeys[i]), path, "");
        if (!path[0])
            continue;
        if (!PathRelativeToSkin && Bar->MakePathAbsolute(path, absolute, sizeof(absolute), NULL))
            SetBitmapPath(i + 1, absolute);
        else
            SetBitmapPath(i + 1, path);
    }
    ShowSkinBehindBitmap = reader->GetBool(ITEM_KEY("ShowSkinBehindBitmap"), 0);
    // Read back so that a saved choice survives the next load.
    UseTransparency = reader->GetBool(ITEM_KEY("UseTransparency"), 1);
    const int states = reader->GetInt(ITEM_KEY("nCustomStates"), 0);
    // The file's count is not trusted: the table holds MAX_CUSTOM_STATES.
    for (int i = 0; i < states && i < MAX_CUSTOM_STATES; i++) {
        char name[64];
        char stateName[MAX_PATH];
        SafeFormat(name, sizeof(name), "CustomState%i.Name", i);
        reader->GetString(ITEM_KEY(name), stateName, "");
        SafeFormat(name, sizeof(name), "CustomState%i.BmpPath", i);
        reader->GetString(ITEM_KEY(name), path, "");
        if (stateName[0])
            AddCustomState(stateName, path);
    }
    RefreshBitmaps();
#undef ITEM_KEY
}

void CVarnelMenuItem::ReadMenuEntries()
{
    char prefix[64];
    SafeFormat(prefix, sizeof(prefix), "Item%i.", Index);
    CIniSection* reader = Bar->IniReader;
    CRawIniSection raw(reader->GetFilePath(), IniSectionName, reader->GetFileSections());
    const int highest = raw.HighestItemNumber(prefix, MAX_MENU_ENTRIES);
    // Most items have no entries; making an entry only to find that out costs a menu and a
    // title measurement each.
    if (!highest)
        return;
    for (int n = 1; n <= MAX_MENU_ENTRIES; n++) {
        CVarnelMenuItem entry(Bar, Section, n, EntryMenu(), Index);
        if (entry.IsValid())
            continue;
        // An entry without its title does not hide the entries after it.
        if (n >= highest)
            break;
        char entryPrefix[96];
        SafeFormat(entryPrefix, sizeof(entryPrefix), "%sItem%i.", prefix, n);
        if (raw.HasKeyWithPrefix(entryPrefix))
            AppendMenuA(EntryMenu(), MF_STRING, (UINT_PTR)entry.Action, "");
    }
}

int CVarnelMenuItem::Save(int index)
{
    if (!Bar || !Section)
        return 0;
    ParentIndex = -1;
    Index = index;
    Section->BuildString(IniSectionName, sizeof(IniSectionName), NULL);
    const char* file = Bar->BarPath;
    const CIniNewKeys keys(IniSectionName, file);
    CItemKeyNames names(this);
#define ITEM_KEY(name) names.Of(name)
#define WRITE_INT(name, value) keys.WriteInt(ITEM_KEY(name), (value))

    char title[SECTION_TITLE_SIZE * 2];
    EscapeTitle(Title, title, sizeof(title));
    keys.Write(ITEM_KEY("Title"), title);
    keys.Write(ITEM_KEY("Type"), NULL);
    WRITE_INT("Action", Action);
    WRITE_INT("ActionClass", ActionClass);
    if (iLayerToActOn > 0) {
        WRITE_INT("iLayerToActOn", iLayerToActOn);
        WRITE_INT("bAttachLayer", bAttachLayer);
    }
    if (RespondToWindowsKey)
        WRITE_INT("RespondToWindowsKey", 1);
    if (vkHotkey) {
        WRITE_INT("vkHotkey", vkHotkey);
        WRITE_INT("vkHotkeyModifiers", vkHotkeyModifiers);
    }
    if (Separator) {
        WRITE_INT("Separator", 1);
        if (IsSectionAnchor)
            WRITE_INT("IsSectionAnchor", 1);
    }
    if (DisplayAsBitmap) {
        WRITE_INT("DisplayAsBitmap", 1);
        WRITE_INT("BitmapAlign", BitmapAlign);
        WritePathKey(this, keys, ITEM_KEY("NormalBitmap"), NormalBitmap ? NormalBitmap : "", !PathRelativeToSkin);
        WritePathKey(this, keys, ITEM_KEY("MouseoverBitmap"), MouseoverBitmap ? MouseoverBitmap : "", !PathRelativeToSkin);
        WritePathKey(this, keys, ITEM_KEY("SelectedBitmap"), SelectedBitmap ? SelectedBitmap : "", !PathRelativeToSkin);
        WRITE_INT("UseTransparency", UseTransparency);
        WRITE_INT("ShowSkinBehindBitmap", ShowSkinBehindBitmap);
        WRITE_INT("PathRelativeToSkin", PathRelativeToSkin);
        WRITE_INT("nCustomStates", nCustomStates);
        for (int i = 0; i < nCustomStates && i < MAX_CUSTOM_STATES; i++) {
            char name[64];
            SafeFormat(name, sizeof(name), "CustomState%i.Name", i);
            keys.Write(ITEM_KEY(name), CustomStateNames[i] ? CustomStateNames[i] : "");
            SafeFormat(name, sizeof(name), "CustomState%i.BmpPath", i);
            keys.Write(ITEM_KEY(name), CustomStatePaths[i] ? CustomStatePaths[i] : "");
        }
    }
    if (Icon && Icon[0]) {
        WritePathKey(this, keys, ITEM_KEY("Icon"), Icon, 1);
        if (IconIndex > 0)
            WRITE_INT("IconIndex", IconIndex);
    }
    if (Icon2 && Icon2[0]) {
        WritePathKey(this, keys, ITEM_KEY("Icon2"), Icon2, 1);
        if (IconIndex2 > 0)
            WRITE_INT("IconIndex2", IconIndex2);
    }
    if (UseActiveIcon)
        WRITE_INT("UseActiveIcon", 1);
    if (UseActiveText)
        WRITE_INT("UseActiveText", 1);
    WRITE_INT("IconSize", IconSize);
    WRITE_INT("TextOnlyAlign", TextOnlyAlign);
    WRITE_INT("ShowText", ShowText);
    WRITE_INT("ShowIcon", ShowIcon);
#undef WRITE_INT
#undef ITEM_KEY
    SaveExternal();
    return 1;
}

int CVarnelMenuItem::SaveExternal()
{
    if (Action == 1)
        SaveMenuEntries();
    return 1;
}

void CVarnelMenuItem::SaveMenuEntries()
{
    if (!PopupMenu || !Bar)
        return;
    const int ownIndex = Index;
    const int count = GetMenuItemCount(PopupMenu);
    char key[128];
    for (int n = 1; n <= count && n <= MAX_MENU_ENTRIES; n++) {
        ParentIndex = ownIndex;
        Index = n;
        MENUITEMINFOA info;
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoA(PopupMenu, n - 1, TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            BuildString(key, sizeof(key), "Separator");
            WritePrivateProfileInt(1, IniSectionName, key, Bar->BarPath);
            continue;
        }
        char text[MENU_ENTRY_TEXT_SIZE];
        text[0] = '\0';
        GetMenuStringA(PopupMenu, n - 1, text, sizeof(text) - 1, MF_BYPOSITION);
        BuildString(key, sizeof(key), "Title");
        WriteIniString(IniSectionName, key, text, Bar->BarPath);
        BuildString(key, sizeof(key), "Action");
        WritePrivateProfileInt((int)info.wID, IniSectionName, key, Bar->BarPath);
    }
    ParentIndex = -1;
    Index = ownIndex;
}
