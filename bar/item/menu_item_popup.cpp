// The popup item's settings and its keys in the bar file.
#include "bar/item/menu_item_popup.h"

#include <cstring>

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "support/ini_section.h"
#include "support/ini_text_writer.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

// Fills, loads and saves the settings of a popup item. Both constructors start from the same
// defaults; the one that takes the default-kind flag then reads the item's keys if its bar is
// loading sections through an ini reader, and SaveExternal writes them back under the same names.
// The bar titles sit in a fixed table whose used part is counted by nBarsToPopup, and adding,
// removing, reading and saving all stay within that count and MAX_POPUP_BARS.
void CVarnelMenuItem_Popup::SetPopupDefaults()
{
    SingleMenu = 0;
    AssociatedShown = 0;
    PageWindow = NULL;
    ChildBar = NULL;
    GroupPopup = 0;
    Volitle = 1;
    HideOnClose = 0;
    AlignPopupNextToBar = 0;
    PopupDirection = 0;
    memset(BarNames, 0, sizeof(BarNames));
    nBarsToPopup = 0;
    DesktopPopup = 0;
    PreserveSize = 0;
    CompanionIndex = 0;
    ForceAssociatedPopupSkin = 0;
    DefaultKind = 0;
    Popup[0] = '\0';
    Toggle = 1;
    AutoReposition = 1;
    PopupTimerId = 0;
    PopupTimerRunning = 0;
}

CVarnelMenuItem_Popup::CVarnelMenuItem_Popup(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index,
                                             int bDefaultKind)
    : CVarnelMenuItem(bar, section, index, NULL, -1)
{
    SetPopupDefaults();
    // SetPopupDefaults clears DefaultKind, so the flag has to be stored after it.
    DefaultKind = bDefaultKind;
    // ReadPopupKeys uses the bar's reader without testing it, so this test is its precondition. An
    // item made outside a load keeps the defaults.
    if (bar && section && bar->LoadingSections && bar->IniReader)
        ReadPopupKeys();
}

CVarnelMenuItem_Popup::CVarnelMenuItem_Popup(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index,
                                             HMENU)
    : CVarnelMenuItem(bar, section, index, NULL, -1)
{
    SetPopupDefaults();
    // The defaults set Volitle and AutoReposition to 1, so these lines must follow the call.
    Volitle = 0;
    AutoReposition = 0;
    Valid = 0;
}

int (*g_PopupItemMessageBox)(HWND owner, const char* text, const char* caption, UINT flags) =
    [](HWND owner, const char* text, const char* caption, UINT flags) { return MessageBoxA(owner, text, caption, flags); };

int CVarnelMenuItem_Popup::AddBarName(const char* title, int bSilent)
{
    if (!title)
        return 0;
    // Refusing here, before anything is written, keeps the index used below within 0 to 19.
    if (nBarsToPopup >= MAX_POPUP_BARS) {
        if (!bSilent && g_PopupItemMessageBox) {
            char text[300];
            // At most 100 characters of the title go into the message, so the whole text fits the
            // 300 bytes.
            SafeFormat(text, sizeof(text), "A popup item can open at most %i bars; \"%.100s\" was not added.",
                       (int)MAX_POPUP_BARS, title);
            g_PopupItemMessageBox(Bar ? Bar->Window : NULL, text, "Lunavex", MB_OK | MB_ICONINFORMATION);
        }
        return 0;
    }
    SafeCopy(BarNames[nBarsToPopup], title);
    nBarsToPopup++;
    return 1;
}

int CVarnelMenuItem_Popup::RemoveBarName(const char* title)
{
    if (!title)
        return 0;
    const int count = nBarsToPopup < MAX_POPUP_BARS ? nBarsToPopup : MAX_POPUP_BARS;
    for (int i = 0; i < count; i++) {
        if (lstrcmpiA(BarNames[i], title))
            continue;
        // With A, B, C held and B removed, i is 1: C is copied to slot 1, slot 2 is emptied and
        // the count goes from 3 to 2.
        for (int j = i; j + 1 < count; j++)
            SafeCopy(BarNames[j], BarNames[j + 1]);
        BarNames[count - 1][0] = '\0';
        nBarsToPopup = count - 1;
        return 1;
    }
    return 0;
}

void CVarnelMenuItem_Popup::ReadPopupKeys()
{
    CIniSection* reader = Bar->IniReader;
    char key[128];
// Each use overwrites key and yields it, so a result is good only until the next use; no call may
// take two of them.
#define ITEM_KEY(name) (BuildString(key, sizeof(key), name), key)
    // Room beyond the field so that a path too long is seen whole and refused, never cut to
    // another file's name.
    char path[MAX_PATH * 2];
    char absolute[MAX_PATH * 2];
    reader->GetString(ITEM_KEY("Popup"), path, "");
    // A path that cannot be made absolute, or does not fit Popup with its terminator, leaves Popup
    // empty.
    if (path[0] && Bar->MakePathAbsolute(path, absolute, sizeof(absolute), NULL) && strlen(absolute) < sizeof(Popup))
        SafeCopy(Popup, absolute);
    Toggle = reader->GetBool(ITEM_KEY("Popup.Toggle"), 1);
    Volitle = reader->GetBool(ITEM_KEY("Popup.Volitle"), 1);
    AutoReposition = reader->GetBool(ITEM_KEY("Popup.AutoReposition"), 1);
    ForceAssociatedPopupSkin = reader->GetBool(ITEM_KEY("Popup.ForceAssociatedPopupSkin"), 0);
    PreserveSize = reader->GetBool(ITEM_KEY("Popup.PreserveSize"), 0);
    HideOnClose = reader->GetBool(ITEM_KEY("Popup.HideOnClose"), 0);
    PopupDirection = reader->GetInt(ITEM_KEY("Popup.PopupDirection"), 0);
    AlignPopupNextToBar = reader->GetInt(ITEM_KEY("Popup.AlignPopupNextToBar"), 0);
    const int names = reader->GetInt(ITEM_KEY("Popup.nBarsToPopup"), 0);
    // The file's count is not trusted: the table holds MAX_POPUP_BARS names.
    nBarsToPopup = 0;
    for (int i = 0; i < names && i < MAX_POPUP_BARS; i++) {
        char name[64];
        char title[BAR_TITLE_SIZE];
        SafeFormat(name, sizeof(name), "Popup.szBar%i", i);
        reader->GetString(ITEM_KEY(name), title, "");
        // An empty title still takes a slot, because only a null pointer or a full table is
        // refused; slot numbers thus stay in step with key numbers.
        AddBarName(title);
    }
    SingleMenu = reader->GetInt(ITEM_KEY("Popup.SingleMenu"), 2);
    // The value 2 means the choice is still to be derived from the names, so this must come after
    // the loop: one bar gives 1, none or three give 0.
    if (SingleMenu == 2)
        SingleMenu = nBarsToPopup == 1 ? 1 : 0;
#undef ITEM_KEY
}

int CVarnelMenuItem_Popup::IsPopup()
{
    return DefaultKind ? CVarnelMenuItem::IsPopup() : 1;
}

int CVarnelMenuItem_Popup::GetCustomItemName(char* out, size_t outSize)
{
    if (out)
        SafeCopy(out, outSize, DefaultKind ? "Default Item" : "Popup Item");
    return 1;
}

CVarnelMenuObject* CVarnelMenuItem_Popup::GetChildObject() { return ChildBar; }

int CVarnelMenuItem_Popup::SaveExternal()
{
    if (!Bar)
        return 0;
    const char* file = Bar->BarPath;
    const char* section = IniSectionName;
    char key[128];
#define ITEM_KEY(name) (BuildString(key, sizeof(key), name), key)
#define WRITE_INT(name, value) WritePrivateProfileInt((value), section, ITEM_KEY(name), file)
    char kind[ELEMENT_NAME_SIZE];
    GetCustomItemName(kind, sizeof(kind));
    if (!IsSameTextNoCase(kind, "Shortcut")) {
        // A default item with another action has no popup settings to keep, so only the base class
        // saves it.
        if (DefaultKind && Action != 1)
            return CVarnelMenuItem::SaveExternal();
        if (!DefaultKind) {
            WriteIniString(section, ITEM_KEY("Type"), "Popup", file);
            char relative[MAX_PATH * 2];
            relative[0] = '\0';
            // When no relative form can be made, the absolute path is written instead.
            if (Popup[0] && !Bar->MakePathRelative(Popup, relative, sizeof(relative), NULL))
                SafeCopy(relative, Popup);
            WriteIniString(section, ITEM_KEY("Popup"), relative, file);
        }
        WRITE_INT("Popup.Toggle", Toggle);
        WRITE_INT("Popup.AutoReposition", AutoReposition);
        WRITE_INT("Popup.ForceAssociatedPopupSkin", ForceAssociatedPopupSkin);
        WRITE_INT("Popup.Volitle", Volitle);
        WRITE_INT("Popup.PreserveSize", PreserveSize);
        // This key and Popup.PopupDirection are written only when not zero; ReadPopupKeys passes 0
        // as the default for both.
        if (HideOnClose)
            WRITE_INT("Popup.HideOnClose", 1);
    }
    if (PopupDirection)
        WRITE_INT("Popup.PopupDirection", PopupDirection);
    WRITE_INT("Popup.AlignPopupNextToBar", AlignPopupNextToBar);
    WRITE_INT("Popup.SingleMenu", SingleMenu);
    WRITE_INT("Popup.nBarsToPopup", nBarsToPopup);
    for (int i = 0; i < nBarsToPopup && i < MAX_POPUP_BARS; i++) {
        char name[64];
        SafeFormat(name, sizeof(name), "Popup.szBar%i", i);
        WriteIniString(section, ITEM_KEY(name), BarNames[i], file);
    }
#undef WRITE_INT
#undef ITEM_KEY
    return CVarnelMenuItem::SaveExternal();
}
