/*
 * Brings a real main window up on a scratch settings key for a test and afterwards takes down the
 * theme, the window, the start atom and the key path.
 */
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

HWND StartMainWindow(const CScratchKey& settings)
{
    SetSettingsKeyPath(settings.SubKey().c_str());
    GlobalAddAtomA(LV_START_ATOM);
    RegisterWindowClasses(GetModuleHandleA(NULL));
    HWND main = CreateMainWindow(GetModuleHandleA(NULL));
    CloseThemeWithoutSaving();
    return main;
}

void EndMainWindow(HWND main)
{
    CloseThemeWithoutSaving();
    if (IsWindow(main))
        DestroyWindow(main);
    MSG msg;
    // DestroyWindow may leave a WM_QUIT in this thread's queue, and it would end the message loop
    // of a later test.
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    GlobalDeleteAtomAll(LV_START_ATOM);
    SetSettingsKeyPath(NULL);
}

void AppWithTheme::SetUp()
{
    m_main = StartMainWindow(m_settings);
    ASSERT_NE((HWND)NULL, m_main);
}

void AppWithTheme::TearDown() { EndMainWindow(m_main); }

} // namespace lvtest
