#pragma once
// The owner-drawn title entries of the right-click edit menu: one set of texts for the whole
// program, since one menu is open at a time. Items, sections and the bar fill them as they add
// their entries; the bar window measures and draws them.
#include <windows.h>

enum {
    MENU_TITLE_ITEM_COMMAND = 40063,
    MENU_TITLE_SECTION_COMMAND = 40068,
    MENU_TITLE_BAR_COMMAND = 40069,
    ITEM_MENU_TITLE_SIZE = 108,
    SECTION_MENU_TITLE_SIZE = 100,
    BAR_MENU_TITLE_SIZE = 108,
};

extern char ItemMenuTitle[ITEM_MENU_TITLE_SIZE];
extern char SectionMenuTitle[SECTION_MENU_TITLE_SIZE];
extern char BarMenuTitle[BAR_MENU_TITLE_SIZE];
extern int MenuTitleTwoLines;
extern HFONT MenuTitleFont;

// A NULL name empties the text.
void BuildItemMenuTitle(const char* name, int twoLines, int withPrefix);
void BuildSectionMenuTitle(const char* name, int withPrefix);
void BuildBarMenuTitle(const char* name);

// Puts the disabled owner-drawn title entry of that command before the menu's "Properties"
// entry, once; nothing when the menu has no such entry.
void InsertMenuTitleEntry(HMENU menu, UINT command);

// The menu loop's font: made from the system menu font in bold while any title is set.
void OnMenuTitleLoopStart();
void OnMenuTitleLoopEnd();
// WM_MEASUREITEM and WM_DRAWITEM of a title entry; 0 for any other entry.
int MeasureMenuTitle(MEASUREITEMSTRUCT* measure);
int DrawMenuTitle(const DRAWITEMSTRUCT* draw);
