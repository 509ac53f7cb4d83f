#pragma once
// The item that opens further bars: its own child popup bar or bars of the theme named by
// title. With the default-kind flag it is the default item kind.
#include "bar/item/menu_item.h"

enum {
    MAX_POPUP_BARS = 20,
    POPUP_BAR_NAME_SIZE = 200,
    POPUP_PATH_SIZE = 264,
};

// The line that lists of bars show between groups; it never names a bar.
#define POPUP_SEPARATOR_LINE " ------------------ "

// How far a block of bars moves to sit next to an item, and which ways its bars then grow
// (1 left/up, 0 right/down, -1 unchanged).
struct LayerOffset {
    int dx, dy;
    int growsLeft, growsUp;
};
// item and block in screen coordinates of the monitor whose screen is `screen`; vertical puts the
// block beside the item, else above or below it; direction as Popup.PopupDirection.
LayerOffset ComputeLayerOffset(const RECT& item, const RECT& block, const RECT& screen, int vertical, int direction);

// Where a popup item's own child bar goes, in coordinates of the item bar's monitor: B the item
// bar's rectangle, I the item's rectangle inside it, S the screen, workArea the work area.
struct PopupPlacement {
    RECT rect;
    int growsUp, growsLeft;
};
PopupPlacement ComputePopupPlacement(const RECT& B, const RECT& I, const RECT& S, const RECT& workArea, SIZE size,
                                     int barVertical, int preserveSize, int groupPopup, int edgeBufferTop);

// Where a message for the user goes; tests make it silent.
extern int (*g_PopupItemMessageBox)(HWND owner, const char* text, const char* caption, UINT flags);

class CVarnelMenuItem_Popup : public CVarnelMenuItem {
public:
    CVarnelMenuItem_Popup(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index, int bDefaultKind);
    CVarnelMenuItem_Popup(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index, HMENU menu);
    ~CVarnelMenuItem_Popup() override;

    int IsPopup() override;
    int GetPopupDelay() override;
    int GetPopupRequiredKeys() override;
    int TrackPopupMenu(int flags) override;
    int TrackPopupMenuDoubleClick() override;
    void SetState(unsigned state, int bTextOnly) override;
    LRESULT ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int GetCustomItemName(char* out, size_t outSize) override;
    int SaveExternal() override;
    CVarnelMenuObject* GetChildObject() override;
    CVarnelMenuItem* Duplicate() override;

    // Refuses a name once MAX_POPUP_BARS are held (returns 0, telling the user unless silent);
    // longer titles are cut.
    int AddBarName(const char* title, int bSilent = 1);
    // Removes the first name equal to the title ignoring case; the later names move up. 0 when
    // none was equal.
    int RemoveBarName(const char* title);

    // The pages (popup_item_pages.cpp). An item that shows a single menu edits that menu in the
    // menu editor instead of showing its property window, unless Ctrl or Shift is held.
    HWND CallProperties() override;
    HWND CallPropertiesSub() override;
    INT_PTR PropertiesSubProcB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND CallConfigDialogEx(HWND parent) override;
    // Closes every page and dialog that edits this item (its destructor does this first).
    void ClosePages();

    // Opening, closing and placing what the item opens (popup_item.cpp, popup_item_placement.cpp).
    void ClosePopupBar();
    void ShowPopupBar(int bRepopup);
    void CalcPopupPosition();
    int IsAssociatedBar(HWND window);
    int AreAssociatedBarsShown();
    void ShowAssociatedBars();
    void HideAssociatedBars();
    void PositionAssociatedBars(int bShow);
    void RestoreAssociatedBars(int bHide);
    CVarnelMenuObject* FindFirstAssociatedBar();
    // For the keyboard: among the other bars this item shows with bar's orientation, the nearest
    // in the direction (0 left, 1 up, 2 right, 3 down; left and right from a vertical bar, up and
    // down from a horizontal one), and there the shown item closest across the direction to bar's
    // keyboard item (or its first item). NULL when there is none.
    CVarnelMenuItem* FindAdjacentPopupBar(CVarnelMenuObject* bar, int direction);
    int CreateNewPopupBarUnlessShift();
    void CreateNewPopupBar();

    int SingleMenu;
    int AssociatedShown;
    HWND PageWindow;
    CVarnelMenuObject* ChildBar;
    int GroupPopup;
    int Volitle;
    int HideOnClose;
    int AlignPopupNextToBar;
    int PopupDirection;
    int DefaultKind;  // before the names: every save of an item reads it
    char BarNames[MAX_POPUP_BARS][POPUP_BAR_NAME_SIZE];
    int nBarsToPopup;
    int DesktopPopup;
    int PreserveSize;
    int CompanionIndex;
    int ForceAssociatedPopupSkin;
    char Popup[POPUP_PATH_SIZE];
    int Toggle;
    int AutoReposition;

    int PopupTimerId;
    int PopupTimerRunning;

private:
    int IsBarVolatileContext();
    int EdgeBufferTop();
    void RecheckMouse();
    CVarnelMenuObject* NewChildBar();
    int OpenChildFromMenu();
    void SetPopupDefaults();
    void ReadPopupKeys();
};

// Tells every popup item, through the owner window's relay to all bars, that a bar's title
// changes, so that the items that open it by title follow. The titles travel as pointers: an
// item takes them only while this call runs, so a posted copy of the message is never read.
void SendBarRenamed(HWND owner, const char* oldTitle, const char* newTitle);
