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
