#include "editor/editor_services.h"

void HelperLinesBarHook() {}
void HelperLinesRecalcHook() {}
void HelperLinesMainHook() {}

int UpdateThemeTreeLabel(void*, const char*)
{
    return 0;
}

void RefreshEditorBarList() {}

void RefreshEditorBarListStub()
{
    RefreshEditorBarList();
}

int ShowInThemeEditor(void*, int)
{
    return 0;
}

int ChooseCustomIconSize(HWND, int)
{
    return 0;
}
