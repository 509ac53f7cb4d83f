#pragma once
// The item that opens further bars: its own child popup bar or bars of the theme named by
// title. With the default-kind flag it is the default item kind.
#include "bar/menu_item.h"

enum {
    MAX_POPUP_BARS = 20,
    POPUP_BAR_NAME_SIZE = 200,
    POPUP_PATH_SIZE = 264,
};

class CVarnelMenuItem_Popup : public CVarnelMenuItem {
public:
    CVarnelMenuItem_Popup(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index, int bDefaultKind);
    CVarnelMenuItem_Popup(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index, HMENU menu);
    ~CVarnelMenuItem_Popup() override;

    int IsPopup() override;
    int GetCustomItemName(char* out, size_t outSize) override;
    int SaveExternal() override;
    CVarnelMenuObject* GetChildObject() override;

    // Refuses a name once MAX_POPUP_BARS are held (returns 0); longer titles are cut.
    int AddBarName(const char* title);

    int SingleMenu;
    int AssociatedShown;
    HWND PageWindow;
    CVarnelMenuObject* ChildBar;
    int GroupPopup;
    int Volitle;
    int HideOnClose;
    int AlignPopupNextToBar;
    int PopupDirection;
    char BarNames[MAX_POPUP_BARS][POPUP_BAR_NAME_SIZE];
    int nBarsToPopup;
    int DesktopPopup;
    int PreserveSize;
    int CompanionIndex;
    int ForceAssociatedPopupSkin;
    int DefaultKind;
    char Popup[POPUP_PATH_SIZE];
    int Toggle;
    int AutoReposition;

private:
    void SetPopupDefaults();
    void ReadPopupKeys();
};
