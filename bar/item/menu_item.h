#pragma once
// An item of a section: what the user sees (title, icons, bitmaps, custom states), what it does
// (an action, a hot key, a simple popup menu of further actions) and its state. The base of
// every item kind.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>

#include "bar/menu_properties.h"

struct SKINDATA;

enum {
    MAX_CUSTOM_STATES = 200,
    CUSTOM_STATE_NAME_SIZE = 32,
    ITEM_INI_NAME_SIZE = 20,
    ITEM_PAGE_COUNT = 6,
    MAX_MENU_ENTRIES = 500,
    MENU_ENTRY_TEXT_SIZE = 400,
    ITEM_STATE_NORMAL = 6,
    ITEM_STATE_MOUSEOVER = 7,
    ITEM_STATE_SELECTED = 8,
    ITEM_STATE_CLICKED = 9,
};

class CVarnelMenuItem : public CVarnelMenuProperties {
public:
    // An item made at run time.
    CVarnelMenuItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, const char* title);
    // The key reader: item index of the section being loaded; with a parent menu, an entry of
    // the parent item's simple popup menu that only appends itself to that menu.
    CVarnelMenuItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index, HMENU parentMenu,
                    int parentIndex);
    // A bare scratch record: every field cleared, nothing to release.
    explicit CVarnelMenuItem(void* bare);

    CVarnelMenuItem(const CVarnelMenuItem&) = delete;
    CVarnelMenuItem& operator=(const CVarnelMenuItem&) = delete;

    // 0-13: the editor interface (item_object.cpp)
    void Common_Properties() override;
    int Common_MoveUp() override;
    int Common_MoveDown() override;
    void Common_RemoveSelf(int unused) override;
    CVarnelMenuProperties* Common_Duplicate() override;
    void Common_Hilight() override;
    int Common_Type() override;
    void Common_GetName(char* out, size_t outSize) override;
    int Common_IsItem() override;
    int Common_IsSection() override;
    CVarnelMenuObject* Common_GetBar() override;
    CVarnelMenuSection* Common_GetSection() override;
    int Common_GetStartOfGroup() override;
    void Common_SetStartOfGroup(int bStart, int bUpdate) override;
    // 14-23
    virtual void DragDrop_Dropped(unsigned long effect);
    virtual void* GetDragDropDataObject(unsigned long* effects);
    virtual int TryNoAltDrag();
    virtual int DoCustomContextMenuCommand(int command);
    virtual HMENU InitCustomContextMenu(HMENU menu, HMENU submenu);
    virtual void UnInitCustomContextMenu(HMENU menu, HMENU submenu);
    virtual HMENU InitContextMenu(HMENU menu);
    virtual void UnInitContextMenu();
    virtual int DoContextMenuCommand(int command);
    virtual int InitSimpleContextMenu(HMENU menu);
    // 24
    virtual ~CVarnelMenuItem();
    // 25-40
    virtual void DragHover();
    virtual CVarnelMenuObject* GetChildObject();
    virtual int DoNewItemWizzard();
    virtual CVarnelMenuItem* Duplicate();
    virtual int IsPopup();
    virtual int GetPopupDelay();
    virtual int GetPopupRequiredKeys();
    virtual void UpdateHiddenPopup();
    virtual int GetCustomItemName(char* out, size_t outSize);
    virtual int CreatePopupSection(CVarnelMenuObject* child, int* flag);
    virtual void PrePopup(CVarnelMenuObject* child);
    virtual HICON GetCustomIcon();
    virtual int UpdateParents(CVarnelMenuObject* bar, CVarnelMenuSection* section);
    virtual int ExecuteStandardCommand(int actionClass, int action, char* name, char* className);
    virtual int Save(int index);
    virtual int SaveExternal();
    // 41-53
    virtual void Draw(HDC dc, int unused);
    virtual SIZE CalcSize(int bNoFill, int unused);
    virtual void OnClick();
    virtual void OnDblClick();
    virtual void OnRClick(int* handled);
    virtual void GettingKeyboardFocus();
    virtual void SetItemTitle(const char* title, int split);
    virtual LRESULT ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual int TrackPopupMenuDoubleClick();
    virtual int TrackPopupMenu(int flags);
    virtual void InitMenu(HMENU menu);
    virtual void UnInitMenu(HMENU menu);
    // 54-62
    virtual HMENU GetPopupMenu();
    virtual void SetState(unsigned state, int bTextOnly);
    virtual HICON IconCallback(int effect);
    virtual int PreventEditExtraStates();
    virtual HWND CallProperties();
    virtual HWND CallPropertiesSub();
    virtual INT_PTR PropertiesSubProcB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    virtual INT_PTR PropertiesSub2ProcB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    virtual HWND CallConfigDialogEx(HWND parent);
    // The procedure of every kind's first page: finds the item through the property window
    // (the page's top-level window) and hands the message to the kind's part.
    static INT_PTR CALLBACK PropertiesSubProc_Static(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

    // Keys (item_file.cpp)
    // "Item<index>.<key>", or "Item<parent>.Item<index>.<key>" for a menu entry.
    void BuildString(char* out, size_t outSize, const char* key);
    int IsValid() const { return Valid; }

    // Drawing, sizing, images and behaviour (item_drawing.cpp, item_icons.cpp, item_bitmaps.cpp,
    // item_behaviour.cpp)
    int UpdateTooltips(int bTextOnly);
    int FreeBitmaps();
    int RefreshBitmaps();
    void SwitchOverBitmapPath(char* path, size_t pathSize, int bToAbsolute);
    int RefreshIcon();
    // Destroys both icons when the item owns them; icons a kind lent it are left alone.
    void FreeIcons();
    void SetBitmap(HBITMAP bitmap, HBITMAP mask, int bMakeMask, unsigned long keyColor, int which);
    HICON UpdateDrawingTypes();
    int UpdateTextSize(int bForce);
    void GetRealItemRect(RECT* out);
    unsigned GetDrawState(int* frame);
    // The bar's animator plays the change from one item state to the other (item_animation.cpp);
    // without an animator the item simply rests on the new state's frame.
    void StartStateAnimation(int oldState, int newState);
    void StopStateAnimation();
    void RedrawItem(int unused);
    int Copy(CVarnelMenuItem* target, int bKeepAction);
    int DisplayError(const char* text);
    // Refuses a new state once MAX_CUSTOM_STATES are held (returns 0).
    int AddCustomState(const char* name, const char* path);
    int FindCustomState(const char* name, HBITMAP* bitmap, HBITMAP* mask);
    int EditCustomState(const char* name, const char* path);
    int RemoveCustomState(const char* name);
    HBITMAP MyLoadImage(const char* path);
    void UpdateImagePath(char* path, size_t pathSize, int bToAbsolute);
    int IsItemHiddenNeedsScrolling();
    int IsMouseReallyOver();
    // which 1 Icon, 2 Icon2; bitmaps 1 normal, 2 mouse-over, 3 selected. Neither reloads. A path
    // of MAX_PATH characters or more, or another which, is refused: 0 and the old path stays.
    int SetIconPath(int which, const char* path);
    int SetBitmapPath(int which, const char* path);
    void UpdateHotkey(int bRemoveOnly);
    int RefreshVisiblePropPage(int bFocus);
    static int EnableShutdownPrivilege();
    // A custom state's image from its file at its own size, with its mask under UseTransparency;
    // its header becomes the item's bitmap header. Null when it does not load.
    HBITMAP LoadCustomStateImage(const char* path, HBITMAP* mask);
    // "This CMenuObject Skin Changing": images relative to the skin are loaded again and the bar
    // relaid; texts are measured again in the new skin's fonts.
    void OnSkinChanging();
    // What the item's hot key, the Windows key or a plug-in's activation request does.
    void Activate();
    // Moves the block of bars (layer 0 to 9, or below 0 a popup item's associated bars) next to
    // the item.
    void PlaceLayerNextToItem(int layer, int direction);

    // Fields, in the order the item keeps them.
    int TextOnlyAlign;
    int PlainTitle;
    char KeyLetter;
    int Dragging;
    RECT DragRect;
    int PathRelativeToSkin;
    int TitleSplit;
    int ParentIndex;
    int RespondToWindowsKey;
    int vkHotkey, vkHotkeyModifiers;
    unsigned short HotkeyId;
    int TooltipWanted;
    // The tooltip window and bar window the item's tool was added to (NULL: none yet). The tool
    // joins when the tip is first wanted: a tooltip searches its tools one by one for each
    // message, so a tool for every item of a big bar made its layout quadratic.
    HWND ToolTipOfTool, ToolBarWindow;
    HIMAGELIST ImageList;
    int ImageIndex;
    int IsSectionAnchor;
    int IsArrow;
    int IconSize;
    int Disabled;
    int Separator;
    int ZeroSize;
    int Valid;
    int Bare;
    // The simple popup menu. Items read from a bar file and a section's own arrows and overflow
    // item make it only when an entry is added (EntryMenu): under Wine each menu handle is a
    // round trip to the server, and most items never list entries.
    HMENU PopupMenu;
    RECT ItemRect;
    char* Title;
    char* DisplayTitle;
    int Action;
    int ActionClass;
    int iLayerToActOn;
    int bAttachLayer;
    int UseActiveIcon, UseActiveText;
    int TextAlign;
    int IconAndText;
    int TextWidth, TextHeight;
    HFONT MeasuredFont;
    char* Icon;
    int IconIndex;
    HICON hIcon;
    char* Icon2;
    int IconIndex2;
    HICON hIcon2;
    int OwnsIcons;
    int IconByCallback;
    int CallbackAsked;
    COLORREF KeyColor;
    BITMAP BitmapHeader;
    int UseTransparency;
    int ShowSkinBehindBitmap;
    HBITMAP NormalBmp, NormalMask;
    DWORD* NormalAlpha;
    HBITMAP SelectedBmp, SelectedMask;
    DWORD* SelectedAlpha;
    HBITMAP MouseoverBmp, MouseoverMask;
    DWORD* MouseoverAlpha;
    int BitmapAlign;
    char* NormalBitmap;
    char* MouseoverBitmap;
    char* SelectedBitmap;
    int ShowIcon, ShowText;
    int DisplayAsBitmap;
    CVarnelMenuObject* Bar;
    CVarnelMenuSection* Section;
    // Near the fields a save reads: a big bar's save goes through a thousand items in a row, and
    // each item is several kilobytes.
    int Index;
    char IniSectionName[ITEM_INI_NAME_SIZE];
    int nCustomStates;
    char* CustomStateNames[MAX_CUSTOM_STATES];
    char* CustomStatePaths[MAX_CUSTOM_STATES];
    HBITMAP CustomStateBitmaps[MAX_CUSTOM_STATES];
    HBITMAP CustomStateMasks[MAX_CUSTOM_STATES];
    char CurrentCustomState[CUSTOM_STATE_NAME_SIZE];
    int State;
    HWND PageWindows[ITEM_PAGE_COUNT];
    SKINDATA** SkinHolder;
    int AnimatedState, AnimationFrame;
    // A slide from one layout to the next (a section's transition): while Animated is set the
    // item is drawn and hit-tested at TransitionRect.
    RECT StartRect, EndRect, TransitionRect;
    int Animated;

protected:
    // Replaces a heap path with a copy (null stores ""); 0 and no change for a path too long.
    static int StorePath(char** slot, const char* path);
    void SetDefaults();
    void ReadKeys(HMENU parentMenu);
    void ReadMenuEntries();
    void AddTool();
    void RemoveTool();

public:
    // The simple popup menu, made on the first ask.
    HMENU EntryMenu();
    // While set, new items leave their simple popup menu to EntryMenu (the sections' own items).
    static int DeferEntryMenus;

protected:
    void SaveMenuEntries();
    // The standard commands (standard_commands.cpp).
    void RunStandardCommand(int action);
    void ToggleGrouping(int bNext);
    void CloseRelatedPopups();
    void PopupStartMenuAtItem();
};
