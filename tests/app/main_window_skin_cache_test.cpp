/*
 * Checks that the skin cache lives as long as the main window: creating the window sets the
 * cache's instance, and destroying it drops a skin that was loaded in between.
 */
#include "app/app_messages.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "skin/skin_cache.h"
#include "support/text_helpers.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(MainWindowSkinCache, CreatedWithTheWindowAndEmptiedWhenItIsDestroyed)
{
    GlobalAddAtomA(LV_START_ATOM);
    RegisterWindowClasses(GetModuleHandleA(NULL));
    HWND main = CreateMainWindow(GetModuleHandleA(NULL));
    ASSERT_NE((HWND)NULL, main);
    EXPECT_EQ(GetModuleHandleA(NULL), GetSkinCacheInstance());
    lvtest::CTempFolder folder;
    std::string path = folder.Write("a.lvskin", "[General]\r\nSkinName=A\r\n");
    SKINDATA* skin = LoadSkin(path.c_str(), 0);
    ASSERT_NE(nullptr, skin);
    // The path is copied out first, because skin must not be read once the window is destroyed.
    char canonical[SKIN_PATH_SIZE];
    lstrcpynA(canonical, skin->Path, sizeof(canonical));
    DestroyWindow(main);
    EXPECT_EQ(nullptr, FindLoadedSkin(canonical));
    MSG msg;
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    GlobalDeleteAtomAll(LV_START_ATOM);
}

} // namespace
