#pragma once
// The records of one loaded skin, the numbering of its drawable states and the two lookups
// every drawing routine uses. A record is filled by the loader and afterwards only read,
// except for the fields the cache keeps (RefCount, Overrides, companion names).
#include <windows.h>

class CIniOverrides;

// Window property set on the external skin editor's window while a skin's override table names
// that window as its editor. Its value only identifies the table and is never followed.
#define LV_SKIN_EDITOR_TABLE_PROP "LVChangedList!"

// Section styles a skin can define; every per-style array holds this many entries.
constexpr int SKIN_MAX_SECTION_STYLES = 25;
// States before the first style block: background and the three arrow-item states.
constexpr int SKIN_FIXED_STATE_COUNT = 4;
// States of each section style: section, separator, normal, mouse-over, selected, clicked.
constexpr int SKIN_STATES_PER_STYLE = 6;
constexpr int SKIN_MAX_STATE_COUNT = SKIN_FIXED_STATE_COUNT + SKIN_STATES_PER_STYLE * SKIN_MAX_SECTION_STYLES;

constexpr int SKIN_NAME_SIZE = 150;
constexpr int SKIN_PATH_SIZE = 270;

// Skin state indexes of style index 0; style index s adds 6 x s to the indexes from 4 on.
enum SkinStateIndex {
    SKINSTATE_BACKGROUND = 0,
    SKINSTATE_ARROW_NORMAL = 1,
    SKINSTATE_ARROW_MOUSEOVER = 2,
    SKINSTATE_ARROW_SELECTED = 3,
    SKINSTATE_SECTION = 4,
    SKINSTATE_SEPARATOR = 5,
    SKINSTATE_NORMAL = 6,
    SKINSTATE_MOUSEOVER = 7,
    SKINSTATE_SELECTED = 8,
    SKINSTATE_CLICKED = 9,
};

// Attribute bits of SKINFONT::FontFlags and SKINSTATE::FontFlags.
enum SkinFontFlag {
    SKINFONT_BOLD = 1,
    SKINFONT_ITALIC = 2,
    SKINFONT_UNDERLINE = 4,
    SKINFONT_STRIKEOUT = 8,
    SKINFONT_NOT_ANTIALIASED = 16,
};

// One drawable state.
struct SKINSTATE {
    int Present;
    HBITMAP hBitmap;          // all animation frames side by side
    HBITMAP Mask;             // with ColorKeyed: monochrome mask; the key pixels of hBitmap are black
    int FrameWidth;
    int ImageHeight;
    void* AlphaPixels;        // premultiplied BGRA pixels of a TGA image, owned by hBitmap
    int ColorKeyed;           // never set for state 0
    COLORREF TransparentyColor;
    int TopHeight;
    int CenterHeight;
    int BottomHeight;
    int TileVCenter;
    int LeftWidth;
    int CenterWidth;
    int RightWidth;
    int TileCenter;
    int Effect;               // above 0: icons and text get a shadow or glow
    int BlurIcons;
    int BlurText;
    int IntensityIcons;       // percent
    int IntensityText;        // percent
    COLORREF EffectColor;
    POINT IconShadowOffset;
    POINT TextShadowOffset;
    COLORREF TextColor;
    COLORREF DisabledTextColor;
    int OmitCenter;
    // The frames block; the item animator keeps pointers into it, so these six stay together.
    int InFrames;
    int LoopFrames;
    int OutFrames;
    int Loop;                 // below 0 forever, 0 or 1 once, n n times
    int ForceOut;
    int Delay;                // milliseconds per frame
    int FontMade;
    HFONT hFont;
    int FontSize;
    int FontFlags;
    COLORREF FontDefColor;
    POINT TextOffset;
    POINT IconOffset;
};

// The images of one arrow kind.
struct ARROWBITMAPSETS {
    int Present;
    HBITMAP hBitmap;
    HBITMAP Mask;
    HBITMAP hBitmapGrayed;    // the normal handles when the skin names no grayed image
    HBITMAP GrayedMask;
    HBITMAP hBitmapSelected;  // popup arrow only
    HBITMAP SelectedMask;
    HBITMAP hBitmapMouseover; // popup arrow only
    HBITMAP MouseoverMask;
    void* AlphaPixels;
    void* MouseoverAlphaPixels;
    void* SelectedAlphaPixels;
    void* GrayedAlphaPixels;
    BITMAP Header;            // the normal image's header; its size is the arrow's size
    int ColorKeyed;
    COLORREF TransparentyColor;
    int xOffset[SKIN_MAX_SECTION_STYLES];
    int yOffset[SKIN_MAX_SECTION_STYLES];
    int xAlign;               // 0 left, 1 right
    int yAlign;               // 0 top, 1 bottom
};

// A font set of the skin.
struct SKINFONT {
    int Made;
    HFONT hFont;
    int FontSize;             // points
    int FontFlags;            // SkinFontFlag bits
    COLORREF FontDefColor;
};

struct SKINCOMPANIONS {
    char Popup[SKIN_PATH_SIZE];
    char TaskbarGroupPopup[SKIN_PATH_SIZE];
};

// One loaded skin.
struct SKINDATA {
    int RefCount;
    FILETIME FileTime;        // zero when the file could not be opened
    int Loaded;
    char SkinName[SKIN_NAME_SIZE];
    char Folder[SKIN_PATH_SIZE];   // ends in a backslash; image paths are relative to it
    char Path[SKIN_PATH_SIZE];     // canonical path, the cache key; empty marks a free slot
    SKINCOMPANIONS CompanionSkin;  // file names in Folder
    int SkinHeight;
    int cxTileSize;
    int cyTileSize;
    int ItemTextAlign_Vertical;    // 0 left, 1 right, 2 centre
    int ResizeBase;
    int ResizeMultiple;
    int ItemHeight;
    int ItemHeightPerStyle[SKIN_MAX_SECTION_STYLES];
    SIZE ItemSpacing;
    int ItemWidthBuffer;
    int TightItemWidthBuffer;
    int EdgeBuffer_Left;
    int EdgeBuffer_Right;
    int EdgeBuffer_Top;
    int EdgeBuffer_Bottom;
    int SectionBuffer_Left[SKIN_MAX_SECTION_STYLES];
    int SectionBuffer_Right[SKIN_MAX_SECTION_STYLES];
    int SectionBuffer_Top[SKIN_MAX_SECTION_STYLES];
    int SectionBuffer_Bottom[SKIN_MAX_SECTION_STYLES];
    char* SectionType[SKIN_MAX_SECTION_STYLES];   // heap copies, null when not given
    // Pixels of the bar's own edge of that name that stay visible while it hides against the
    // opposite screen edge.
    int PixelsToShowOnThisEdgeOnAutohide_Left;
    int PixelsToShowOnThisEdgeOnAutohide_Top;
    int PixelsToShowOnThisEdgeOnAutohide_Right;
    int PixelsToShowOnThisEdgeOnAutohide_Bottom;
    int DockedOverhang_Left;
    int DockedOverhang_Top;
    int DockedOverhang_Right;
    int DockedOverhang_Bottom;
    int ItemTextOnlyBuffer_LeftOfText[SKIN_MAX_SECTION_STYLES];
    int ItemIconBuffer_LeftOfIcon[SKIN_MAX_SECTION_STYLES];
    int ItemIconBuffer_BetweenTextAndIcon[SKIN_MAX_SECTION_STYLES];
    int ItemIconBuffer_RightTextClip[SKIN_MAX_SECTION_STYLES];
    int TitleOffset_Top;
    int TitleOffset_Left;
    int TitleOffset_Bottom;
    int TitleOffset_Right;
    int TitleAlignment;
    int TaskbarGroupForceParenthesis;
    SKINFONT ItemFont;
    SKINFONT TaskbarGroupHeaderFont;
    SKINFONT TitleFont;
    ARROWBITMAPSETS LeftArrow;
    ARROWBITMAPSETS RightArrow;
    ARROWBITMAPSETS DownArrow;
    ARROWBITMAPSETS UpArrow;
    ARROWBITMAPSETS PopupArrow;
    SKINSTATE* States;             // heap array of StateCount records
    int Shaped;                    // the background image holds magenta: bars get a window region
    COLORREF BackgroundColor;
    RECT ResizeBorderSize;         // each side 4 or more
    int GripWidth[SKIN_MAX_SECTION_STYLES];
    int Alpha;                     // bar opacity 0 to 255
    int TransparentOnlyInMargins;
    RECT TransparentMargins;       // -1 for a strip without magenta
    CIniOverrides* Overrides;      // pending edits of the external skin editor, owned here
    int NumberOfSectionStyles;     // 1 to 25
    int StateCount;                // 4 + 6 x NumberOfSectionStyles
    HBITMAP MenuExpanderImage;
    int PersonalizedMenus_ExpanderButtonItemSectionStyle;   // -1 when not given
    int ItemHeightBuffer;
};

// The state of that index. The index must be below skin->StateCount.
SKINSTATE* GetSkinState(SKINDATA* skin, int index);

// The state index to draw for base index and style index: base + 6 x style when that state
// exists and is Present, else base (also for a null skin, base 0 or a negative style).
int GetSectionStyleState(const SKINDATA* skin, int baseIndex, int styleIndex);

// Name of the skin file section that holds state index (for example "MouseoverItemSkin_2").
// Returns 0 for an index outside 0 to SKIN_MAX_STATE_COUNT - 1.
int GetSkinStateSectionName(int index, char* name, int size);
