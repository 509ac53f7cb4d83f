#pragma once
// A real main window without the start-up theme, for tests that load a theme of their own.
#include <windows.h>

#include "test_support/test_env.h"

#include <gtest/gtest.h>

class CVarnelMenuObject;

namespace lvtest {

class AppWithTheme : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The first listed bar with this title, or null.
    static CVarnelMenuObject* FindBar(const char* title);

    CScratchKey m_settings;
    HWND m_main = NULL;
};

} // namespace lvtest
