#pragma once
// A section of a bar: an ordered run of up to 500 items with its own appearance settings,
// layout rules and scroll state. The base of every section kind. Its keys in the bar file
// begin with "Properties.".
#include <windows.h>

#include <cstddef>

#include "bar/menu_properties.h"

class CVarnelMenuItem;
class CIconMenu;
struct SKINDATA;
struct ARROWBITMAPSETS;

enum {
    MAX_SECTION_ITEMS = 500,
    SECTION_TITLE_SIZE = 1000,
    SECTION_INI_NAME_SIZE = 500,
    SECTION_TRANSITION_TIMER_ID = 2233,
};

// The settings a section keeps under "Properties." keys.
struct SECTIONPROPERTIES {
    int FullyShowing;
    int WasSpacerAfter;
    int StartOfGroup;
    int AlwaysShowPopupArrows;
    int CenterItems;
    int iSectionSkin;
    int bCombineSkin;
    int ShowIconsByDef, ShowTextByDef;
    int DefaultIconSize;
    int IsHidden;
    int MaxmizeItems2;
    int AllowMultipleRowsCols;
    int ForceValid;
    int LastWidth;
    int bResizable;
    int MinItemWidth, MaxItemWidth;
    int EqualWidths;
    int ShowUnneededArrows;
    int bAllowShowingOfLeftGrayedArrow;
    int MinItems, MaxItems;
    int UseTightItemWidthBuffer;
    int UseSectionSkinning;
    int SwapVertArrowStyle, SwapHorzArrowStyle;
    struct {
        int Visible;
    } Title;
    int UseDownArrow;
};

class CVarnelMenuSection : public CVarnelMenuProperties {
public:
    CVarnelMenuSection(CVarnelMenuObject* bar, int index, int bLoadItems);

    CVarnelMenuSection(const CVarnelMenuSection&) = delete;
    CVarnelMenuSection& operator=(const CVarnelMenuSection&) = delete;

    // Slots 0-13: the editor interface (section_object.cpp)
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
    // 14-19
    virtual int NowFullyShowing();
    virtual void Phase(int phase);
    virtual int IsOfficialSpacer();
    virtual int Spacer();
    virtual int Flexible();
    virtual int GetItemCount();
    // 20-27
    virtual HWND CallPropertiesSub();
    virtual INT_PTR PropertiesSubProcB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    virtual INT_PTR PropertiesSub2ProcB(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    virtual int InitSimpleContextMenu(HMENU menu);
    virtual int DoCustomContextMenuCommand(int command);
    virtual void InitCustomContextMenu(HMENU menu, HMENU submenu);
    virtual void UnInitCustomContextMenu(HMENU menu, HMENU submenu);
    virtual HMENU InitContextMenu(HMENU menu);
    // 28
    virtual ~CVarnelMenuSection();
    // 29-37
    virtual int GetCustomSectionName(char* out, size_t outSize);
    virtual int AllowDrop();
    virtual int IsLockedSection();
    virtual int AllowEnumItems();
    virtual CVarnelMenuItem* GUI_CustomEnumItems(int i);
    virtual int SetHidden(int bHidden, int bThisOnly);
    virtual int SaveExternal();
    virtual HICON GetCustomIcon();
    virtual int UpdateSectionItemDefs();
    // 38-41
    virtual void Draw(HDC dc, int bDrawItems, int bAlwaysBackground, int unused);
    virtual int ProcessMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, POINT pt, int* pResult);
    virtual LRESULT ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // 42-48
    virtual SIZE CalcSize();
    virtual SIZE CalcIdealSize();
    virtual int RecalcRectsFlexible();
    virtual int SetWidth(int length);
    virtual SIZE CalcMinMaxSize(int bMin);
    virtual int SetSectionRect(int a1, int b1, int a2, int b2, int bSwap);
    virtual HWND CallConfigDialogEx(HWND parent);
    // The folder a generated section lists (its order's value name): empty for every other kind.
    virtual int GetMenuOrderValueName(char* out, size_t outSize);

    // Item array (section_items.cpp)
    int AddItem(char* type, int index, int bEnumOnly);
    void RemoveItem(int index, int bDelete);
    void RemoveItem(CVarnelMenuItem* item, int bDelete);
    // Return 1 when the item was placed, 0 when refused (NULL item or a full section).
    int InsertItem(int index, CVarnelMenuItem* item);
    int InsertItem(CVarnelMenuItem* after, CVarnelMenuItem* item);
    int GetIndex(CVarnelMenuItem* item);
    CVarnelMenuItem* GetPreviousItem(CVarnelMenuItem* item);
    CVarnelMenuItem* GetNextItem(CVarnelMenuItem* item);
    int GetNumOfItems();
    int TransformItem(CVarnelMenuItem** slot, CVarnelMenuItem* newItem);
    int UpdateTooltips();
    int UpdateParents(CVarnelMenuObject* bar);
    void Copy(CVarnelMenuSection* target);
    int Save(int n);
    int SetEqualWidths(int bEqual, int bThisOnly);
    void UnInitContextMenu();
    int DoContextMenuCommand(int command);
    // The first shown item from FirstVisible under pt, else the left arrow, the right arrow or
    // the overflow item under it; HitTestSection leaves the built-in items out.
    CVarnelMenuItem* HitTestItems(POINT pt);
    CVarnelMenuItem* HitTestSection(POINT pt);
    // 1 when the user drags from the cursor's position (the system's drag rectangle applies).
    int DetectDragAtCursor(HWND window, int cx, int cy);
    // The drop marker (section_drop_marker.cpp): erases the one shown and, for the drop target,
    // inverts an 8-pixel band at the insertion point (insertAfter: an item, NULL for the end,
    // (CVarnelMenuItem*)-1 for the start) on the bar window.
    void UpdateInvertRect(int bTarget, CVarnelMenuItem* insertAfter);
    // A slide of every item from its old to its new place (section_scrolling.cpp): mark the
    // start, change the items and lay the bar out, mark the end, start; the timer
    // TransitionTimerId on the bar window then moves the items in TransitionSteps steps.
    void MarkStartTransition();
    void MarkEndTransition();
    void StartTransition();
    void EndTransition();
    void UpdateTransitions();

    // Layout and painting helpers named by the layout code (section_layout.cpp, section_sizing.cpp)
    void UpdateThisSectionBuffer();
    int CalcTitleRect(int x, int y);
    void UpdateFullyShowing();
    int MarkedAsFullyShowing();
    void GetGripRect(RECT* out);
    int IsInGripSection(POINT pt);
    void SetLastGripPoint(POINT pt);
    void GetLastGripPoint(POINT* out);
    int RedrawSection();
    // Decides which arrows show and places them; margins receives the room they take.
    int AdjustArrows(RECT* margins, int bMeasure, int bBoth);
    int SetArrowPosition(CVarnelMenuItem* item, ARROWBITMAPSETS* hSet, ARROWBITMAPSETS* vSet, int x1, int y1, int x2,
                         int y2, RECT* margins, int bGrayed, int bHorizontal, int bMeasure);
    int IsArrowLeftAligned(CVarnelMenuItem* item, ARROWBITMAPSETS* hSet, ARROWBITMAPSETS* vSet, int bHorizontal);

    // "Section" + Index + suffix; prefix + "Item" + n + "." + key (prefix may be out itself).
    void BuildString(char* out, size_t outSize, const char* suffix);
    static void BuildItemString(const char* prefix, char* out, size_t outSize, int n, const char* key);

    // Fields, in the order the section keeps them.
    int ItemsAreElements;
    int KeepWhileEmpty;
    int NoItemSave;
    int HasGrip;
    int CurrentPhase;
    int SizeFixed;
    SECTIONPROPERTIES Properties;
    HWND PageWindows[7];
    int MarkerShown;
    RECT MarkerRect;
    int PlaceholderTitle;
    int GeneratedContent;
    int TransitionRunning, TransitionStep, TransitionSteps, TransitionTimerId;
    CIconMenu* OverflowMenu;
    HMENU OverflowMenuHandle;
    int StyleRefresh;
    HMENU ContextSubmenu;
    RECT Margins;
    int OrderChanged;
    int IsHiddenAtLoad;
    POINT LastGripPoint;
    int RowCount;
    int Index;
    char Title[SECTION_TITLE_SIZE];
    RECT TitleRect;
    CVarnelMenuItem* Items[MAX_SECTION_ITEMS];
    CVarnelMenuObject* Bar;
    SKINDATA** SkinHolder;
    int FirstVisible;
    RECT SectionRect;
    RECT InnerRect;
    CVarnelMenuItem* LeftArrowItem;
    CVarnelMenuItem* RightArrowItem;
    CVarnelMenuItem* OverflowItem;
    RECT ArrowMargins;
    char IniSectionName[SECTION_INI_NAME_SIZE];

    // One scroll step back or forward (section_scrolling.cpp); 1 when the section scrolled.
    int ArrowL(int bRedraw);
    int ArrowR(int bRedraw);

protected:
    // A tick of the bar's arrow repeat timer.
    void OnArrowRepeatTimer();
    // The menu of the items that do not fit, shown from the overflow item (section_input.cpp).
    void ShowOverflowMenu();
    void OnOverflowContextMenu();
    void DragItem(CVarnelMenuItem* item);
    // The part of DoContextMenuCommand that changes a setting (section_context_menu.cpp); 1 handled.
    int DoSettingCommand(int command);

    void SetDefaults();
    void ReadKeys();
    void SetNewSectionDefaults();
    void MakeBuiltInItems();
    int LoadItems();
};
