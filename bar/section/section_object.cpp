// The section's construction, destruction and the base answers of its editor interface and
// of the simple virtual operations.
#include "bar/bar_messages.h"
#include "bar/section/menu_section.h"

#include <cstring>
#include <vector>

#include "bar/ini_key_scan.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "editor/editor_services.h"
#include "support/ini_section.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"
#include "support/window_helpers.h"

// Brings a section up in a fixed order: neutral values, the bar as parent, the ini name from the
// index, properties from the bar's reader or new-section values, the built-in arrow and overflow
// items, and last the numbered items. The reader belongs to the bar, so its current content is
// shared state that the loading steps replace and rely on. Items is filled without gaps, and the
// loops over it stop at the first NULL. The remaining methods answer from Properties and Bar, with
// a neutral answer where there is no bar.
void CVarnelMenuSection::SetDefaults()
{
    ItemsAreElements = 1;
    KeepWhileEmpty = 0;
    NoItemSave = 0;
    HasGrip = 0;
    CurrentPhase = 0;
    SizeFixed = 0;
    memset(&Properties, 0, sizeof(Properties));
    Properties.StartOfGroup = 1;
    Properties.LastWidth = -1;
    Properties.CenterItems = 1;
    Properties.MaxmizeItems2 = 1;
    Properties.ShowIconsByDef = 1;
    Properties.ShowTextByDef = 1;
    Properties.DefaultIconSize = 16;
    Properties.MinItemWidth = 24;
    Properties.MaxItemWidth = 300;
    memset(PageWindows, 0, sizeof(PageWindows));
    MarkerShown = 0;
    SetRectEmpty(&MarkerRect);
    PlaceholderTitle = 0;
    GeneratedContent = 0;
    TransitionRunning = TransitionStep = TransitionSteps = 0;
    TransitionTimerId = SECTION_TRANSITION_TIMER_ID;
    OverflowMenu = NULL;
    OverflowMenuHandle = NULL;
    StyleRefresh = 0;
    ContextSubmenu = NULL;
    SetRectEmpty(&Margins);
    OrderChanged = 0;
    IsHiddenAtLoad = 0;
    LastGripPoint.x = LastGripPoint.y = 0;
    RowCount = 1;
    Index = 0;
    Title[0] = '\0';
    SetRectEmpty(&TitleRect);
    memset(Items, 0, sizeof(Items));
    Bar = NULL;
    SkinHolder = NULL;
    FirstVisible = 0;
    SetRectEmpty(&SectionRect);
    SetRectEmpty(&InnerRect);
    // The constructor calls UpdateParents before these exist, and the destructor deletes them even
    // if no bar was given; both depend on NULL here.
    LeftArrowItem = RightArrowItem = OverflowItem = NULL;
    SetRectEmpty(&ArrowMargins);
    IniSectionName[0] = '\0';
}

// Without a bar the section stays at its defaults, with no ini name and no built-in items.
CVarnelMenuSection::CVarnelMenuSection(CVarnelMenuObject* bar, int index, int bLoadItems)
{
    SetDefaults();
    if (!bar)
        return;
    // ReadKeys, SetNewSectionDefaults and MakeBuiltInItems use Bar without a test, so it has to be
    // set first.
    UpdateParents(bar);
    Index = index;
    BuildString(IniSectionName, sizeof(IniSectionName), NULL);
    UpdateThisSectionBuffer();

    // Both are needed: ReadKeys and LoadItems use the reader without testing it.
    const int loading = bar->LoadingSections && bar->IniReader;
    if (loading)
        ReadKeys();
    else
        SetNewSectionDefaults();

    MakeBuiltInItems();

    if (loading && bLoadItems) {
        // An empty section leaves here, so ForceValid keeps what ReadKeys found instead of being
        // set to 1 below.
        if (!LoadItems())
            return;
    }
    if (Properties.IsHidden)
        ProcessUserMessage(RegisterWindowMessageA(BARSTR_REMOVESECTIONDELAY), (WPARAM)this, Properties.IsHidden);
    Properties.ForceValid = 1;
}

// Leaves the reader loaded with this section, which LoadItems builds on. A missing key gives the
// default passed with it.
void CVarnelMenuSection::ReadKeys()
{
    CIniSection* reader = Bar->IniReader;
    reader->Load(reader->GetFilePath(), IniSectionName);
    reader->GetString("Title", Title, "");
    Properties.Title.Visible = reader->GetBool("Properties.Title.Visible", 0);
    Properties.UseSectionSkinning = reader->GetBool("Properties.UseSectionSkinning", 1);
    Properties.iSectionSkin = reader->GetInt("Properties.iSectionSkin", 0);
    Properties.bCombineSkin = reader->GetBool("Properties.bCombineSkin", 0);
    Properties.UseTightItemWidthBuffer = reader->GetBool("Properties.UseTightItemWidthBuffer", 0);
    Properties.MaxmizeItems2 = reader->GetBool("Properties.MaxmizeItems2", 1);
    Properties.CenterItems = reader->GetBool("Properties.CenterItems", 1);
    Properties.AlwaysShowPopupArrows = reader->GetBool("Properties.AlwaysShowPopupArrows", 0);
    Properties.UseDownArrow = reader->GetBool("Properties.UseDownArrow", 0);
    Properties.ShowUnneededArrows = reader->GetBool("Properties.ShowUnneededArrows", 0);
    Properties.bAllowShowingOfLeftGrayedArrow = reader->GetBool("Properties.bAllowShowingOfLeftGrayedArrow", 1);
    Properties.bResizable = reader->GetBool("Properties.bResizable", 1);
    reader->GetInt("Properties.SpacerAfter", -1);
    Properties.MinItems = reader->GetInt("Properties.MinItems", -1);
    Properties.MaxItems = reader->GetInt("Properties.MaxItems", -1);
    Properties.EqualWidths = reader->GetBool("Properties.EqualWidths", 0);
    Properties.AllowMultipleRowsCols = reader->GetBool("Properties.AllowMultipleRowsCols", 0);
    Properties.SwapVertArrowStyle = reader->GetBool("Properties.SwapVertArrowStyle", 0);
    Properties.SwapHorzArrowStyle = reader->GetBool("Properties.SwapHorzArrowStyle", 0);
    Properties.IsHidden = reader->GetBool("Properties.IsHidden", 0);
    // Keeps the state from the file, as Properties.IsHidden can change later and LoadItems clears
    // it for a while.
    IsHiddenAtLoad = Properties.IsHidden;
    Properties.ShowIconsByDef = reader->GetBool("Properties.ShowIconsByDef", 1);
    Properties.ShowTextByDef = reader->GetBool("Properties.ShowTextByDef", 1);
    Properties.DefaultIconSize = reader->GetInt("Properties.DefaultIconSize", 16);
    // A size outside 1 to 256 falls back to 16, not to the nearest limit: 300 gives 16, not 256.
    if (Properties.DefaultIconSize < 1 || Properties.DefaultIconSize > 256)
        Properties.DefaultIconSize = 16;
    if (!Properties.ForceValid)
        Properties.ForceValid = reader->GetBool("Properties.ForceValid", 0);
    Properties.StartOfGroup = reader->GetInt("Properties.StartOfGroup", 1);
    Properties.FullyShowing = reader->GetBool("Properties.FullyShowing", 0);
    Properties.MinItemWidth = 24;
    Properties.MaxItemWidth = 300;
}

// The constants repeat the defaults ReadKeys uses for missing keys; only EqualWidths depends on
// the bar.
void CVarnelMenuSection::SetNewSectionDefaults()
{
    Title[0] = '\0';
    Properties.UseSectionSkinning = 1;
    Properties.bAllowShowingOfLeftGrayedArrow = 1;
    Properties.bResizable = 1;
    Properties.MinItems = -1;
    Properties.MaxItems = -1;
    Properties.MinItemWidth = 24;
    Properties.MaxItemWidth = 300;
    // A vertical bar whose width cannot be resized gives 1, any other bar 0.
    Properties.EqualWidths = (Bar->DisplayVertically && !Bar->WidthResizableWhenVertical2) ? 1 : 0;
}

void CVarnelMenuSection::MakeBuiltInItems()
{
    // The built-in items must not read keys of the file being loaded.
    const int loading = Bar->LoadingSections;
    Bar->LoadingSections = 0;
    // They list no entries of their own.
    const int defer = CVarnelMenuItem::DeferEntryMenus;
    // This flag is static and reaches items of other sections too, so its previous value is put
    // back afterwards, not simply 0.
    CVarnelMenuItem::DeferEntryMenus = 1;
    // The three built-in items are kept outside Items, so UpdateParents and the destructor have to
    // deal with each by name.
    LeftArrowItem = new CVarnelMenuItem(Bar, this, "Left Arrow");
    LeftArrowItem->IsArrow = 1;
    RightArrowItem = new CVarnelMenuItem(Bar, this, "Right Arrow");
    RightArrowItem->IsArrow = 1;
    OverflowItem = new CVarnelMenuItem_Popup(Bar, this, -1, 1);
    OverflowItem->Action = 1;
    OverflowItem->IsArrow = 1;
    CVarnelMenuItem::DeferEntryMenus = defer;
    Bar->LoadingSections = loading;
}

namespace {

// Rebuilds one item's lines as zero-terminated "key=value" strings, such as "Item3.Type=x", and
// loads them in place of what the reader held.
void GiveItemLinesToReader(const CRawIniSection& raw, const char* prefix, CIniSection* reader)
{
    const size_t prefixLength = strlen(prefix);
    std::vector<char> text;
    std::vector<int> lines;
    raw.GetLinesWithPrefix(prefix, lines);
    for (const int i : lines) {
        const char* key;
        size_t keyLength;
        const char* value;
        raw.GetLine(i, &key, &keyLength, &value);
        if (keyLength < prefixLength)
            continue;
        text.insert(text.end(), key, key + keyLength);
        text.push_back('=');
        text.insert(text.end(), value, value + strlen(value));
        text.push_back('\0');
    }
    // Two zeros are added even when no line matched, so the text is properly ended when empty as
    // well.
    text.push_back('\0');
    text.push_back('\0');
    char name[SECTION_INI_NAME_SIZE];
    SafeCopy(name, reader->GetSectionName());
    reader->LoadText(name, text.data(), text.size());
}

}  // namespace

// Returns 0 when the section ends empty (its validity then rests on Properties.ForceValid).
// An item that lacks its title, or a gap in the numbering, does not hide the items after it:
// every numbered item that has keys in the file is loaded.
int CVarnelMenuSection::LoadItems()
{
    CIniSection* reader = Bar->IniReader;
    CRawIniSection raw(reader->GetFilePath(), IniSectionName, reader->GetFileSections());
    std::vector<int> numbers;
    raw.GetItemNumbers("", numbers);
    // The shared reader holds a limited number of lines; a longer section is handed to it one
    // item at a time, so that no item reads an empty set of keys.
    const int truncated = raw.GetLineCount() > reader->GetLineCount();
    int count = 0;
    for (const int m : numbers) {
        char key[64];
        // With an empty key this gives a prefix such as "Item3."; the dot keeps Item30 from
        // matching it.
        BuildItemString("", key, sizeof(key), m, "");
        if (truncated)
            GiveItemLinesToReader(raw, key, reader);
        char type[MAX_PATH];
        BuildItemString("", key, sizeof(key), m, "Type");
        reader->GetString(key, type, "");
        // m is the number in the file and slot the place in Items; the two can differ when the
        // numbering has gaps.
        const int slot = AddItem(type, m, 0);
        // A failed add ends the loading, but the items already added stay and still count for the
        // result.
        if (slot < 0 || !Items[slot])
            break;
        // Saving always writes the title, so an untitled item comes back the same way.
        Items[slot]->Valid = 1;
        count++;
    }
    // The reader now holds only the last item's lines, while the width and spacer keys read below
    // belong to the section itself.
    if (truncated)
        reader->Load(reader->GetFilePath(), IniSectionName);
    // The width is applied with the flag clear. The loaded value must be put back, because the
    // constructor tests it after this call.
    const int hidden = Properties.IsHidden;
    Properties.IsHidden = 0;
    const int lastWidth = reader->GetInt("Properties.LastWidth", -1, 0);
    Properties.WasSpacerAfter = reader->GetInt("Properties.WasSpacerAfter", 0, 0);
    // -1 means that no width was stored; a stored 0 is still applied.
    if (lastWidth >= 0) {
        Properties.LastWidth = lastWidth;
        Phase(2);
        SetWidth(lastWidth);
    }
    Properties.IsHidden = hidden;
    return count > 0;
}

// The editor is told first, while the section and its items are still whole. Open pages are closed
// before the items go.
CVarnelMenuSection::~CVarnelMenuSection()
{
    EditorElementDeleted(this);
    PlaceholderTitle = 0;
    UnInitContextMenu();
    for (HWND page : PageWindows) {
        // Sent, not posted, so the page has handled the message before the destruction goes on.
        if (page && IsWindow(page))
            SendMessageA(page, WM_COMMAND, 1, (LPARAM)-1);
    }
    RemoveItem(-1, 1);
    delete LeftArrowItem;
    delete RightArrowItem;
    delete OverflowItem;
}

// The name is made from the current Index. IniSectionName is a copy taken in the constructor and
// does not follow a later change by itself.
void CVarnelMenuSection::BuildString(char* out, size_t outSize, const char* suffix)
{
    if (!out)
        return;
    JoinKeyPieces(out, outSize, "Section", 1, Index, suffix, 0, 0, NULL);
}

// Number 3 with key "Type" and no prefix gives "Item3.Type". A negative number leaves out
// untouched, so the caller must not count on it being filled.
void CVarnelMenuSection::BuildItemString(const char* prefix, char* out, size_t outSize, int n, const char* key)
{
    if (!out || n < 0)
        return;
    // Formatting into a separate buffer lets prefix or key point into out.
    char built[SECTION_INI_NAME_SIZE];
    SafeFormat(built, sizeof(built), "%sItem%i.%s", prefix ? prefix : "", n, key ? key : "");
    SafeCopy(out, outSize, built);
}

// Also passes the bar on to the items, so a change of bar needs only this call. A null bar returns
// 0 and keeps the old parents.
int CVarnelMenuSection::UpdateParents(CVarnelMenuObject* bar)
{
    if (!bar)
        return 0;
    Bar = bar;
    SkinHolder = bar->SkinHolder;
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++)
        Items[i]->UpdateParents(bar, this);
    if (OverflowItem)
        OverflowItem->UpdateParents(bar, this);
    if (LeftArrowItem)
        LeftArrowItem->UpdateParents(bar, this);
    if (RightArrowItem)
        RightArrowItem->UpdateParents(bar, this);
    return 1;
}

void CVarnelMenuSection::Common_RemoveSelf(int)
{
    // Posting lets the running call finish before the removal is handled. The message carries the
    // bare section pointer.
    if (Bar && Bar->Owner)
        PostMessageA(Bar->Owner, RegisterWindowMessageA(BARSTR_REMOVESECTIONDELAY), (WPARAM)this, 0);
}

void CVarnelMenuSection::Common_Hilight()
{
    if (!Bar || !Bar->Window)
        return;
    RECT rect = InnerRect;
    RECT window;
    GetWindowRect(Bar->Window, &window);
    // InnerRect is relative to the bar window's corner: with the window at 100 and a left side of
    // 10, the flash starts at screen position 110. The shift is made on a copy.
    OffsetRect(&rect, window.left, window.top);
    FlashScreenRect(&rect);
}

int CVarnelMenuSection::Common_Type() { return 1; }

// An untitled hidden section is called "Default (Hidden)" unless GetCustomSectionName is
// overridden.
void CVarnelMenuSection::Common_GetName(char* out, size_t outSize)
{
    if (!out || !outSize)
        return;
    if (Title[0])
        SafeCopy(out, outSize, Title);
    else
        GetCustomSectionName(out, outSize);
    if (Properties.IsHidden)
        SafeAppend(out, outSize, " (Hidden)");
}

int CVarnelMenuSection::Common_IsItem() { return 0; }
int CVarnelMenuSection::Common_IsSection() { return 1; }
CVarnelMenuObject* CVarnelMenuSection::Common_GetBar() { return Bar; }
CVarnelMenuSection* CVarnelMenuSection::Common_GetSection() { return this; }

int CVarnelMenuSection::Common_GetStartOfGroup()
{
    if (!Bar)
        return 0;
    if (Properties.StartOfGroup)
        return 1;
    // The bar's first section starts a group even with its flag at 0.
    return Bar->GetPreviousSection(this) == NULL ? 1 : 0;
}

void CVarnelMenuSection::Common_SetStartOfGroup(int, int) {}

int CVarnelMenuSection::IsOfficialSpacer() { return 0; }

// The stored value counts only on an internal, freely resizing or docked bar. LoadItems reads it,
// so a section made without loading items keeps 0.
int CVarnelMenuSection::Spacer()
{
    if (Bar && (Bar->IsInternalBar || Bar->FreeResizing || Bar->DockToEdge >= 0))
        return Properties.WasSpacerAfter;
    return 0;
}

// EqualWidths has no effect here on a vertical bar.
int CVarnelMenuSection::Flexible()
{
    if (!Bar || Bar->DisplayVertically)
        return 0;
    return Properties.EqualWidths;
}

int CVarnelMenuSection::GetItemCount() { return GetNumOfItems(); }

int CVarnelMenuSection::InitSimpleContextMenu(HMENU) { return 0; }
int CVarnelMenuSection::DoCustomContextMenuCommand(int) { return 0; }
void CVarnelMenuSection::InitCustomContextMenu(HMENU, HMENU) {}
void CVarnelMenuSection::UnInitCustomContextMenu(HMENU, HMENU) {}

int CVarnelMenuSection::GetCustomSectionName(char* out, size_t outSize)
{
    if (out)
        SafeCopy(out, outSize, "Default");
    return 1;
}

int CVarnelMenuSection::AllowDrop() { return 1; }

// The base section has no such value; out is emptied so that a caller ignoring the 0 finds an
// empty string.
int CVarnelMenuSection::GetMenuOrderValueName(char* out, size_t outSize)
{
    if (out && outSize) out[0] = 0;
    return 0;
}
int CVarnelMenuSection::IsLockedSection() { return 1; }
int CVarnelMenuSection::AllowEnumItems() { return 1; }

// The section keeps ownership of the returned item. NULL marks an empty slot or an index out of
// range.
CVarnelMenuItem* CVarnelMenuSection::GUI_CustomEnumItems(int i)
{
    if (i < 0 || i >= MAX_SECTION_ITEMS)
        return NULL;
    return Items[i];
}

int CVarnelMenuSection::SaveExternal() { return 0; }
HICON CVarnelMenuSection::GetCustomIcon() { return NULL; }

// Overwrites the settings of each item in Items, while the arrow and overflow items keep theirs.
// The icon is refreshed last, once the new size is set.
int CVarnelMenuSection::UpdateSectionItemDefs()
{
    for (int i = 0; i < MAX_SECTION_ITEMS && Items[i]; i++) {
        Items[i]->ShowIcon = Properties.ShowIconsByDef;
        Items[i]->ShowText = Properties.ShowTextByDef;
        Items[i]->IconSize = Properties.DefaultIconSize;
        Items[i]->RefreshIcon();
    }
    return 1;
}
