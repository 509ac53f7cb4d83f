#pragma once
// A bar: one skinned top-level window holding up to 500 sections, its bar file, its skin, its
// position and autohide state. Reference counted; found from its window through the property
// "lpMenuObject". Its member definitions are spread over the files of their concerns
// (bar_object.cpp, bar_file.cpp, bar_window.cpp, bar_placement.cpp, ...).
#include <windows.h>
#include <shellapi.h>

#include <cstddef>

class CVarnelMenuSection;
class CVarnelMenuItem;
class CVarnelDragDropObject;
class CItemAnimator;
class CStatsMonitor;
class CIniSection;
struct SKINDATA;
struct CScreenshotPrep;

enum {
    MAX_BAR_SECTIONS = 500,
    BAR_TITLE_SIZE = 500,
    BAR_PATH_SIZE = 270,
    BAR_MONITOR_NAME_SIZE = 32,
    BAR_PAGE_COUNT = 5,
    BAR_COMMENTS_MAX = 5000,
    // The item animator takes the first identifiers a bar hands out.
    BAR_ANIMATOR_TIMER_IDS = 100,
};

extern const char* const BAR_WINDOW_CLASS;          // "Velmora Toolbar"
extern const char* const BAR_WINDOW_CLASS_DESKTOP;  // "Velmora Toolbar DESKTOP"
extern const char* const BAR_OBJECT_PROPERTY;       // "lpMenuObject"

struct SnapInfo;

// Set by the mouse code when it wants a cursor applied; SmartSetCursor clears it.
extern int CursorChangeRequested;

class CVarnelMenuObject {
public:
    explicit CVarnelMenuObject(HWND owner);
    virtual ~CVarnelMenuObject();
    // Writes the whole bar; NULL or "" lets the bar find a file name. 1 when written.
    virtual int Save(char* path);

    CVarnelMenuObject(const CVarnelMenuObject&) = delete;
    CVarnelMenuObject& operator=(const CVarnelMenuObject&) = delete;

    // Lifetime (bar_object.cpp)
    int AddRef();
    void Release();
    void Destroy();
    static void SetNextBarIsDesktopBar(int flag);
    static CVarnelMenuObject* FindDesktopMenuBar();

    // Sections (bar_sections.cpp)
    void InsertSection(int index, CVarnelMenuSection* section);
    void InsertSection(CVarnelMenuSection* after, CVarnelMenuSection* section);
    void RemoveSection(int index, int bDelete);
    void RemoveSection(CVarnelMenuSection* section, int bDelete);
    CVarnelMenuSection* GetPreviousSection(CVarnelMenuSection* section);
    CVarnelMenuSection* GetNextSection(CVarnelMenuSection* section);
    int GetSectionCount();
    int GetSectionIndex(CVarnelMenuSection* section);
    CVarnelMenuSection* HitTest(POINT pt);
    CVarnelMenuItem* HitTestItems(POINT pt);
    int UpdateTooltips();
    static void BuildSectionString(char* out, size_t outSize, int n, const char* suffix);
    int AddSection(char* type, int index, int bEnumTypes);
    void CheckSpacerExistance();

    // Bookkeeping (bar_object.cpp)
    void SetModified();
    void SetModifiedSilent();
    int ReserveTimerID();
    void ItemBeingDestroyed(CVarnelMenuItem* item);
    int SaveTheme();

    // Bar file (bar_file.cpp)
    int LoadTheme(char* path, int bShow, char* skinPath);
    int SavePosition();
    int SaveTabOrder();
    int MakePathAbsolute(const char* relative, char* out, size_t outSize, const char* folder);
    int MakePathRelative(const char* absolute, char* out, size_t outSize, const char* folder);
    static int ReadBarComments(const char* barPath, char* out, size_t outSize);
    static void MakeFileWritable(const char* path);
    static void OnFileWritten(const char* path);

    // Placement (bar_placement.cpp)
    void UpdateCurrentMonitor(int bUpdatePos);
    void UpdateMonitorPoints(int bUpdatePos);
    int GetWindowRectRel(HWND ignored, RECT* out);
    int UpdateResolution();
    int UpdatePos();
    int UpdatePosHard();
    int SetPos(int x, int y, int cx, int cy, RECT* outRect, int bOnlyIfSizeChanged, int bNoSizeCorrection,
               int bComputeOnly);
    SIZE* CalcMinMaxSize(SIZE* out, int bMinimum);
    int GetSize(int rule, int value, int bSubtract, int bWidth, char* text);
    int AdjustForMinimumSize(SIZE* size, POINT* pos, int bApplyRules);
    int CorrectAutoSizeChange(SIZE* newSize, RECT* outRect, int handle, POINT* pos, SIZE* outDelta, int bApplyRules);
    int CorrectAutoSizeChange(int x, int y, int cx, int cy, RECT* outRect, int handle, SIZE* outDelta,
                              int bApplyRules);
    int CorrectAutoSizeChange(int* x, int* y, int* cx, int* cy, int handle, SIZE* outDelta, int bApplyRules);
    int CheckHeightByMultiple(int* height, int bRoundDown);
    static BOOL CALLBACK RetrieveLostBarProc(HWND window, LPARAM param);
    static BOOL CALLBACK GetWindowAfterTopmostProc(HWND window, LPARAM param);

    // Docking and snapping (bar_docking.cpp; UserSetPos in bar_user_set_pos.cpp)
    int DockToNearestSide();
    int MoveToNearestSide();
    void UnDock();
    int UserSetPos(int x, int y, int cx, int cy, int bResize, int bForce);
    int FindSnapEdges(HWND window, SnapInfo* out, RECT* rect, CVarnelMenuItem* item);
    static void GetLinkedBarsRect(CVarnelMenuItem* item, RECT* out);
    static void MoveLinkedBars(CVarnelMenuItem* item, POINT* delta);

    // Autohide (bar_autohide.cpp)
    int AutoHide(int bHide, int bAnimate);
    int AHTimerProcInternal();
    int UpdateAHPos(int x, int y, POINT* out, int bUseStored);
    int GetWindowRectWithAH(RECT* out, int bRelative);
    int GetWindowRectWithAHInternal(RECT* out, int ignored);
    static void CALLBACK AutoHideSlideTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    static void CALLBACK AutoHideCheckTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    // Services (bar_services.cpp)
    void Show(int bSend);
    void Hide(int bSend);
    void HideAsSetting(int bHide);
    void UpdateHiddenLayers();
    int GetAlpha();
    int UpdateAlpha();
    static int LoadSetLayeredWindowAttributes();
    HBITMAP LoadMemoryBitmap(HDC dc, SIZE size, int* bCreated);
    void FreeMemoryBitmap();
    void RedrawVarnelWindow();
    void UpdateHotkey(int bUnregisterOnly);
    int ReloadSkin(int bUpdatePos);
    void Duplicate();
    static void SmartSetCursor(const char* cursorId);
    static HICON GetWindowSmallIcon(HWND window);
    static DWORD SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                     UINT timeout);

    // Window (bar_window.cpp): the procedure of both bar window classes finds the bar and hands
    // the message to it; carried is the message a plug-in's child window passed on, or NULL.
    static LRESULT CALLBACK BarWindowProc_Static(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT BarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const MSG* carried = NULL);

    // Mouse and keyboard input (bar_mouse_input.cpp, bar_mouse_drag.cpp, bar_keyboard.cpp)
    void ProcessMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int ProcessMouseMessage_Flexible(UINT message, WPARAM wParam, LPARAM lParam);
    int StartTracking(CVarnelMenuItem* item, int bHold);
    int EndTracking(CVarnelMenuItem* item);
    int IsInResizeBoundry(POINT pt);
    static const char* GetResizeCursor(int zone);
    char* IsInMoveBoundry(POINT pt);
    void StartClickIgnoreDelay();
    static void BeginMoveBar(CVarnelMenuObject* bar);
    static void CALLBACK ItemHoverDelayTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    static CVarnelMenuObject* FindOpenChildPopupBar(CVarnelMenuObject* bar);
    // 1 when the item is one of this bar's items (a remembered item may have gone meanwhile).
    int IsLiveItemOfBar(CVarnelMenuItem* item);
    // Item animation (bar_animation.cpp): the animator takes the bar's first timer identifiers;
    // a skin reload or change stops every animation and rests the items on the new skin's frames.
    void CreateAnimator();
    void DeleteAnimator();
    int IsAnimatableItem(CVarnelMenuItem* item);
    void RestItemAnimations();
    void ProcessKeyboardMessage(UINT message, WPARAM key, LPARAM lParam);
    void ChangeKeyboardSelection(CVarnelMenuItem* item);

    // Layout and painting (bar_layout.cpp, bar_painting.cpp)
    int RecalcRects(int bRedraw, int bUpdatePos);
    int RecalcRectsFlexible();
    void UpdateGripStuff();
    int ChangeOrientation(int bVertical);
    void UpdateToDrawBitmap(CVarnelMenuSection* section, CVarnelMenuItem* item, RECT* rect);
    void Draw(HDC dc, RECT* rect, int bSections);
    // prep: made beforehand for this bar's picture (null: made now); used or discarded.
    int SaveScreenshot(int bOnlyIfMissing, CScreenshotPrep* prep = NULL);
    // The path of the picture beside the bar file barPath ("<name>_ss.bmp"); 0 when none fits.
    static int ScreenshotPathOf(const char* barPath, char* path, size_t pathSize);
    void SetTitle(const char* title);
    HBITMAP MyLoadImage(int bSkinFolderFirst, const char* path, DWORD** pixels);
    void UpdateImagePath(int bMakeRelative, char* path, int bRelativeToBar);
    static BOOL CALLBACK ExcludePluginWindowsFromClip(HWND child, LPARAM dc);
    static BOOL CALLBACK ExcludeChildFromClipProc(HWND child, LPARAM dc);

    // User messages and context menu (bar_user_messages.cpp, bar_context_menu.cpp)
    LRESULT ProcessUserMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int InitSimpleContextMenu(HMENU menu);
    HMENU InitContextMenu(HMENU menu);
    void UnInitContextMenu();
    int DoContextMenuCommand(int command);
    // A volatile bar hides (a bar with a tray section a moment later); 1.
    int HideFromCommand();

    // Editing pages (editor)
    HWND CallConfigDialog(HWND parent);
    HWND CallConfigDialogEx(HWND parent);
    HWND CallConfigDialogAdv(HWND parent);
    HWND CallConfigDialogExtra(HWND parent);
    HWND CallConfigDialogKeyboard(HWND parent);

    // Fields, in the order the bar keeps them.
    int SpacerSuppressed;
    int ResizableWidth, ResizableHeight;
    int PositionApplied;
    DWORD LastLButtonDownTime;
    int LastClickWasDouble;
    int FreeResizing;
    int ChangingMonitor;
    HMONITOR Monitor;
    int IsTopmost;
    POINT MonitorOrigin;
    SIZE MonitorSize;
    char LastMonitor[BAR_MONITOR_NAME_SIZE];
    int SizeChanging;
    int BlockLustrel;
    int SetAsHidden;
    CVarnelMenuItem* HoverDelayItem;
    short UseVXSkin;
    short CompanionIsVXSkin;
    HRGN WindowRegion, WindowRegionCopy;
    int WidthResizableWhenVertical2;
    int ShownByPopupItem;
    int bWasHiddenOnLastCloseByPopup;
    CVarnelMenuItem* LinkedPopupItem;
    HMENU ContextSubmenu;
    int LinkDragActive;
    int IsInternalBar;
    DWORD ClickIgnoreUntil;
    int MovedSinceShow;
    POINT CursorAtShow;
    int bIgnoreSkinAutohideSettings;
    int ResizingMovingUp, ResizingMovingLeft;
    CIniSection* IniReader;
    int ThemeSaveMark;
    int Destroying;
    char PendingSkinPath[BAR_PATH_SIZE];
    int ForeignSkin;
    int LoadingSections;
    int IsATabStop;
    int LastTabOrder;
    SIZE AHSize;
    int AHAnimating;
    int AHEdge;
    int AHDirection;
    int AHDistance;
    int AHOffset;
    int AHStep;
    DWORD AHShowTime;
    int AHHidden;
    RECT AHKeepRect;
    RECT AHEdgeStrip;
    int AHMouseEntered;
    int UseAutohide;
    int ForcedAutoHideEdge;
    int GripModified;
    int MouseMoveState;
    int NoSave;
    int bRestrictMaximumSize;
    int HiddenByLayer;
    int ModifiedSilent;
    CVarnelDragDropObject* DropTarget;
    CItemAnimator* Animator;
    int RegionRefresh;
    int ShowTitle;
    int Modified;
    int GeometryLocked;
    // Set while the bar moves its own window: its WM_WINDOWPOSCHANGING/CHANGED handling is
    // skipped then. Kept on the object, as a window property it cost the window server a trip
    // on every set, removal and position message.
    int MovingItself;
    int LayoutLocked;
    // Where GetSectionIndex last found a section: the layout asks for each section in turn.
    int SectionIndexHint;
    RECT UndockedRect;
    int DockToEdge;
    int AppBarRegistered;
    APPBARDATA AppBarData;
    int UserMoved;
    int bUseScreenSizes;
    POINT ptMINPixels, ptMINModifiers, ptMINSubtract, ptMAXPixels, ptMAXModifiers, ptMAXSubtract;
    SIZE LastScreenSize;
    POINT LastPos;
    SIZE LastSize;
    POINT WindowPos;
    int bScaleCX, bScaleCY, bScaleX, bScaleY, bAlignX, bAlignY;
    int ResizeHandle;
    int Moving;
    int LayoutDirty, SizeDirty;
    HWND Owner;
    HINSTANCE Instance;
    char Title[BAR_TITLE_SIZE];
    char ShownTitle[BAR_TITLE_SIZE];
    char BarFolder[BAR_PATH_SIZE];
    char BarPath[BAR_PATH_SIZE];
    int bUseActiveWindowsTitle;
    CVarnelMenuItem* OpenerItem;
    int Volatile;
    int IsHiddenVolitle;
    int HiddenUntilHotkey;
    HWND Window;
    int AlwaysOnTop;
    int AlwaysOnTopOrder;
    int ShowOnTaskbar;
    int ColorKeyActive, AppliedAlpha;
    int Alpha;
    CVarnelMenuItem* KeyboardItem;
    SKINDATA* Skin;
    SKINDATA** SkinHolder;
    CStatsMonitor* StatsMonitor;
    int DisplayVertically;
    HBITMAP MemoryBitmap;
    int MemoryBitmapInUse;
    SIZE MemoryBitmapSize;
    CVarnelMenuSection* Sections[MAX_BAR_SECTIONS];
    HWND PageWindows[BAR_PAGE_COUNT];
    int RespondToWindowsKey;
    int vkHotkey, vkHotkeyModifiers;
    unsigned short HotkeyId;
    int bHideBarUntilHotkey, bReshowUnderMouse;
    HWND ToolTipWindow;
    int LastTimerId;
    int TrackingHeld;
    CVarnelMenuItem* TrackedItem;
    CVarnelMenuItem* PopupOpenItem;
    int HoverTracking;
    CVarnelMenuItem* HoveredItem;
    char* Comments;
    int RefCount;
    int Deleting;
    int IsTopmostCopy;
    int ArrowRepeat[2];
    HBITMAP CachedBackground;
    SIZE CachedBackgroundSize;

    // Process-wide: the next constructed bar takes the desktop class; the last bar (other than
    // the handler bar) that saw a mouse move.
    static int NextBarIsDesktopBar;
    static CVarnelMenuObject* LastHoveredBar;
    // Process-wide state of the mouse code: the bar where the right button went down (NULL for
    // the handler bar and after the release), the section whose grip is dragged (-1 none), the
    // cursor's offset from the dragged corner or edge, and the limits of a move.
    static CVarnelMenuObject* LinkSourceBar;
    static int GripDragSection;
    static POINT DragGrabOffset;
    static POINT DragMinPos, DragMaxPos;

private:
    void SetDefaults();
    void SetSkin(SKINDATA* skin);
    void OnWindowCreated();
    void OnWindowClosing();
    int IsClosingWithoutSave();
    int IsThemeLoading();
    const char* GetSkinPath();
    void LoadBarSkin(CIniSection& reader, const char* skinPath);
    void SelectMonitorByName();
    void OnAutohideBarsChanged();
    void LoadObjectKeys(CIniSection& reader, int bShow);
    void LoadSections();
    void CleanUpLoadedSections();
    int FindSaveName(char* out, size_t outSize);
    int WriteBarFile(const char* path);

    // Mouse input (bar_mouse_input.cpp, bar_mouse_drag.cpp)
    void TrackHoveredItem(UINT message, POINT client);
    // Keyboard (bar_keyboard.cpp): a found item becomes the selection (way: how it was found),
    // and the moves that reach the parent menu or another bar.
    void ApplyKeyboardSelection(CVarnelMenuItem* item, int way, int bRun);
    void MoveInParent(int bForward);
    void SelectInParent(CVarnelMenuItem* opening);
    void TakeSelectionIn(CVarnelMenuItem* found);
    void OnRightButtonUp(POINT client);
    void DragStep(POINT screen);
    void EndDrag();
    void DragGrip(POINT client);
    int TryGripAttempt(CVarnelMenuSection* grip, int gripIndex, int phase, int d, int c, int bLast);
    void StartArrowRepeat();
    void StopArrowRepeat();

    // Window (bar_window.cpp, bar_window_events.cpp)
    static LRESULT OnCreateWindow(HWND window, const CREATESTRUCTA* create);
    static int IsUntrustedPointerMessage(UINT message, WPARAM wParam);
    void RouteBarMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    int OnBarWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void OnDisplayChangeMonitor();
    void OnDestroyWindow(HWND window);
    void OnCloseWindow(HWND window);
    void OnWorkAreaChange();
    void OnProgramDeactivated();
    void OnActivate(HWND window, WPARAM wParam);
    void PlaceBehindAlwaysOnTopNeighbour(HWND window);

    // User messages and context commands (bar_user_messages.cpp, bar_context_menu.cpp)
    void OnBarActivate();
    void OnTopAppShownOrHidden(WPARAM wParam);
    void OnSkinChangingMessage(UINT message);
    int OnPluginRequest(UINT message, WPARAM wParam, LPARAM lParam, int sentHere);
    void OnTooltipNeedText(LPARAM lParam);
    void RelayoutAfterCommand();
    void DockFromCommand(int edge);
    void ToggleAlwaysOnTop();
    void EditSkinFromCommand();
    void OnWindowPosChange(HWND window, UINT message, WINDOWPOS* pos);
    void OnBarTimer(HWND window, WPARAM id);
    void OnMyShowWindow(HWND window, WPARAM wParam, LPARAM lParam);
    int HasSystemTraySection();
    int ShouldVolatileBarStayOpen(HWND foreground, WPARAM wParam, int* recheck);
    void OnVolitleClose(HWND window, WPARAM wParam);

    // Placement (bar_placement.cpp, bar_set_pos.cpp)
    void ApplySizeLimits(int* x, int* y, int* cx, int* cy);
    void ApplyDockedPlacement(int* x, int* y, int* cx, int* cy);
    void ApplyTaskbarButton(int docked);
    POINT AutohideShifted(int x, int y);
    void MoveBarWindow(HWND insertAfter, int cx, int cy, UINT flags, int topmostChanges);
    int IsWindowAlreadyAt(int cx, int cy, UINT flags, int topmostChanges);
};


