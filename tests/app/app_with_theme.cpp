#include "app/app_with_theme.h"

#include "app/app_messages.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "state/global_options.h"
#include "support/text_helpers.h"
#include "themes/theme_lifecycle.h"

#include <cstring>

namespace lvtest {

void AppWithTheme::SetUp()
{
    SetSettingsKeyPath(m_settings.SubKey().c_str());
    GlobalAddAtomA(LV_START_ATOM);
    RegisterWindowClasses(GetModuleHandleA(NULL));
    m_main = CreateMainWindow(GetModuleHandleA(NULL));
    ASSERT_NE((HWND)NULL, m_main);
    CloseThemeWithoutSaving();
}

void AppWithTheme::TearDown()
{
    CloseThemeWithoutSaving();
    if (IsWindow(m_main))
        DestroyWindow(m_main);
    MSG msg;
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    GlobalDeleteAtomAll(LV_START_ATOM);
    SetSettingsKeyPath(NULL);
}

CVarnelMenuObject* AppWithTheme::FindBar(const char* title)
{
    for (HWND w = GetNextBarWindow(NULL); w; w = GetNextBarWindow(w)) {
        CVarnelMenuObject* bar = GetBarFromWindow(w);
        if (bar && strcmp(bar->Title, title) == 0)
            return bar;
    }
    return NULL;
}

} // namespace lvtest
