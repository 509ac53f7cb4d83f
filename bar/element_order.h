#pragma once
// A bar flattened into the list of elements the editors show (the items of sections that list
// them, other sections as themselves), and the moves of single elements and whole groups along
// that order.
#include "bar/menu_properties.h"

class CVarnelMenuObject;
class CVarnelMenuSection;
class CVarnelMenuItem;

enum { MAX_ELEMENTS = 500 };

struct ElementList {
    CVarnelMenuObject* bar;
    CVarnelMenuProperties* elements[MAX_ELEMENTS];
    int count;
};

// A snapshot of the bar's order; the caller frees it with FreeElementList. collapsedSection is
// listed as itself even when it lists its items. Separators and empty sections get their list
// titles, which stay.
ElementList* BuildElementList(CVarnelMenuObject* bar, CVarnelMenuSection* collapsedSection);
void FreeElementList(ElementList* list);
int IndexOfElement(ElementList* list, CVarnelMenuProperties* element);
CVarnelMenuProperties* GetPreviousElement(ElementList* list, CVarnelMenuProperties* element);
CVarnelMenuProperties* GetSecondPreviousElement(ElementList* list, CVarnelMenuProperties* element);
CVarnelMenuProperties* GetNextElement(ElementList* list, CVarnelMenuProperties* element);
CVarnelMenuProperties* GetSecondNextElement(ElementList* list, CVarnelMenuProperties* element);

// One place up or down in the bar's order; 0 when nothing moved.
int MoveElementUp(CVarnelMenuProperties* element);
int MoveElementDown(CVarnelMenuProperties* element);
// The element's whole group past the previous or next group; 0 when nothing moved.
int MoveGroupUp(CVarnelMenuProperties* element);
int MoveGroupDown(CVarnelMenuProperties* element);

// The pieces the moves are made of.
void SplitSectionAtItem(CVarnelMenuItem* item);
void SwapStartOfGroup(CVarnelMenuProperties* a, CVarnelMenuProperties* b);
int MoveItemToPreviousSection(CVarnelMenuItem* item, CVarnelMenuProperties* element);
int MoveItemToNextSection(CVarnelMenuItem* item, CVarnelMenuProperties* element);
int SwapElementsUp(CVarnelMenuProperties* element, CVarnelMenuProperties* previous);
int SwapElementsDown(CVarnelMenuProperties* element, CVarnelMenuProperties* next);
void CopySectionSettingsTo(CVarnelMenuProperties* from, CVarnelMenuProperties* to);

// 1 for the bar's first section and the first item of that section.
int IsFirstElementOfBar(CVarnelMenuProperties* element);
// Splits the item's section at the item so that it starts a group (bStart 1), or joins its
// section to the previous item's (bStart 0): the item's group start.
void SetItemStartOfGroup(CVarnelMenuItem* item, int bStart, int bUpdate);
