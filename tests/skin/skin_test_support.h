#pragma once
// Helpers of the skin tests: a clean cache per test and skin files written on the fly.
#include "skin/skin_cache.h"

#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace skintest {

// Every test starts and ends with an empty cache.
class SkinTest : public ::testing::Test {
protected:
    void SetUp() override { InitSkinCache(GetModuleHandleA(nullptr)); }
    void TearDown() override { FreeAllSkins(); }

    // Writes a skin file into the temporary folder, beside a copy of the fixture images.
    std::string WriteSkin(const char* name, const std::string& text);
    // Writes and loads a skin with one reference.
    SKINDATA* LoadText(const std::string& text, const char* name = "test.lvskin");
    // Gives the file another last-write time, so that the cache sees it changed.
    static void TouchFile(const std::string& path, int minutesBack);

    lvtest::CTempFolder m_folder;
    bool m_imagesCopied = false;
};

std::string FixtureSkin(const char* name);

} // namespace skintest
