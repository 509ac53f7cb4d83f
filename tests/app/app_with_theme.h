#pragma once
// A real main window without the start-up theme, for tests that load a theme of their own.
#include <windows.h>

#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

class CVarnelMenuObject;

namespace lvtest {

// Creates the main window with the options in settings and closes the start-up theme; null on
// failure. EndMainWindow closes whatever theme is open and destroys the window.
HWND StartMainWindow(const CScratchKey& settings);
void EndMainWindow(HWND main);

class AppWithTheme : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static CVarnelMenuObject* FindBar(const char* title) { return FindBarByTitle(title); }

    CScratchKey m_settings;
    HWND m_main = NULL;
};

} // namespace lvtest
