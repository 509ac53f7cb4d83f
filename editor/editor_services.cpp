#include "editor/editor_services.h"

#include <windows.h>

void HelperLinesBarHook() {}
void HelperLinesRecalcHook() {}
void HelperLinesMainHook() {}

int UpdateThemeTreeLabel(void*, const char*)
{
    // The element lists show the new names first; there is no theme tree yet.
    RedrawElementLists(NULL);
    return 0;
}

int CreateNewItem(CVarnelMenuObject*, CVarnelMenuSection*, CVarnelMenuItem*, const char*)
{
    return 0;
}

int ShowInThemeEditor(void*, int)
{
    return 0;
}

int ChooseCustomIconSize(HWND, int)
{
    return 0;
}

void SortThemeTreeBars() {}

int FillBehaviorTypeCombo(CVarnelMenuItem*, HWND)
{
    return 0;
}

int OnBehaviorTypeSelected(CVarnelMenuItem*, HWND)
{
    return 0;
}

CVarnelMenuObject* RunCreateNewBarDlg(HWND)
{
    return NULL;
}

void SelectBarInThemeTree(CVarnelMenuObject*) {}

void ShowThemeEditor() {}

void* FindThemeTreeItem(void*, int, void*)
{
    return NULL;
}

void* SelectThemeTreeItem(void* node, int)
{
    return node;
}

void* InsertSectionInThemeTree(CVarnelMenuSection*, void*, int)
{
    return NULL;
}

void SortThemeTreeChildren(void*) {}

int GetThemeEditorSectionPage()
{
    return 0;
}
