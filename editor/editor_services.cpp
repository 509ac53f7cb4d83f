/*
 * Answers the bars' calls to the editing windows with fixed results: an empty body, 0, NULL or the
 * node that was passed in, so callers carry on without a theme tree. UpdateThemeTreeLabel still
 * has an effect, because it redraws the element lists, and GetThemeTreeDepth walks whatever tree
 * view it is given. The new-item wizard is reached through a function pointer, whose default
 * reports success at once.
 */
#include "editor/editor_services.h"

#include <windows.h>
#include <commctrl.h>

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

namespace {

int FinishNewItemWizard(CVarnelMenuItem*)
{
    return 1;
}

} // namespace

int (*g_RunNewItemWizard)(CVarnelMenuItem* item) = FinishNewItemWizard;

int GetThemeTreeDepth(HWND tree, void* node)
{
    // Counts the steps up to the root: an item leads to its section (1), then its bar (2), then
    // NULL ends the loop at 2. A NULL tree or node gives 0.
    int depth = 0;
    HTREEITEM parent = (HTREEITEM)node;
    // A tree is never this deep; the bound keeps a broken handle from looping.
    while (tree && parent && depth < 64) {
        parent = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)parent);
        if (parent)
            depth++;
    }
    return depth;
}

void* InsertItemInThemeTree(CVarnelMenuItem*, void*, int)
{
    return NULL;
}

void RemoveThemeTreeItem(void*) {}
