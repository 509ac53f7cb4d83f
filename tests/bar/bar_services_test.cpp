/*
 * Exercises the parts of a bar that touch its real window and the program-wide layer arrays:
 * transparency, showing and hiding, and the cached drawing bitmap. The tests set fields of the bar
 * or of a zeroed skin directly, call a service and read back fields, window styles or visibility.
 * Showing and hiding may finish only after messages have run, so those tests pump until the window
 * agrees or a time limit passes. The layer arrays outlive a bar, so the fixture saves and restores
 * them.
 */
#include "bar/menu_object.h"

#include "app/app_messages.h"
#include "skin/skin_data.h"
#include "state/global_state.h"
#include "test_support/bar_test_owner.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class BarServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bar = new CVarnelMenuObject(m_owner.Window());
        memset(&m_skin, 0, sizeof(m_skin));
        m_skin.TransparentMargins = {-1, -1, -1, -1};
        memcpy(m_savedVolatile, LayerVolatileFlags, sizeof(m_savedVolatile));
        memcpy(m_savedHidden, LayerHiddenFlags, sizeof(m_savedHidden));
    }
    void TearDown() override
    {
        // The skin is a member of the fixture, so the bar drops its pointer before Release. NoSave
        // keeps Release from writing a bar file.
        m_bar->Skin = NULL;
        m_bar->NoSave = 1;
        m_bar->Release();
        memcpy(LayerVolatileFlags, m_savedVolatile, sizeof(m_savedVolatile));
        memcpy(LayerHiddenFlags, m_savedHidden, sizeof(m_savedHidden));
    }
    bool Visible() { return IsWindowVisible(m_bar->Window) != 0; }

    lvtest::CBarTestOwner m_owner;
    CVarnelMenuObject* m_bar = NULL;
    SKINDATA m_skin;
    int m_savedVolatile[LAYER_COUNT], m_savedHidden[LAYER_COUNT];
};

} // namespace

TEST_F(BarServices, AlphaComesFromTheBarOrItsSkin)
{
    // The bar's own alpha counts unless it is -1, which hands over to the skin: -1 with a skin of
    // 128 gives 128. Zero and 300 both end as 255, and so does a skin alpha of 0.
    struct Row {
        int barAlpha;
        int skinAlpha;
        bool withSkin;
        int expected;
    } rows[] = {
        {0, 128, true, 255}, {300, 128, true, 255}, {-1, 128, true, 128},
        {200, 128, true, 200}, {-1, 0, true, 255}, {-1, 0, false, 255},
    };
    for (const Row& row : rows) {
        m_bar->Alpha = row.barAlpha;
        m_skin.Alpha = row.skinAlpha;
        m_bar->Skin = row.withSkin ? &m_skin : NULL;
        EXPECT_EQ(row.expected, m_bar->GetAlpha()) << row.barAlpha << " " << row.skinAlpha;
    }
}

TEST_F(BarServices, UpdateAlphaChangesTheWindowOnce)
{
    ASSERT_EQ(1, CVarnelMenuObject::LoadSetLayeredWindowAttributes());
    m_bar->Skin = &m_skin;
    m_skin.Shaped = 1;
    m_skin.TransparentMargins.left = 3; // magenta only in the margins: no colour key
    m_bar->Alpha = 200;
    // No real alpha is -1, so the first call has something to apply; the second finds 200 already
    // applied and returns 0.
    m_bar->AppliedAlpha = -1;
    EXPECT_EQ(1, m_bar->UpdateAlpha());
    EXPECT_EQ(0, m_bar->ColorKeyActive);
    EXPECT_NE(0, GetWindowLongA(m_bar->Window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(0, m_bar->UpdateAlpha());
    m_bar->Alpha = 255;
    EXPECT_EQ(1, m_bar->UpdateAlpha());
    EXPECT_EQ(0, GetWindowLongA(m_bar->Window, GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(BarServices, HiddenVolatileLayerKeepsItsBarsHidden)
{
    m_bar->AlwaysOnTop = 1;
    m_bar->AlwaysOnTopOrder = 3;
    LayerVolatileFlags[3] = 1;
    LayerHiddenFlags[3] = 1;
    m_bar->Show(1);
    EXPECT_EQ(1, m_bar->HiddenByLayer);
    lvtest::PumpFor(20);
    EXPECT_FALSE(Visible());
    LayerHiddenFlags[3] = 0;
    m_bar->UpdateHiddenLayers();
    EXPECT_EQ(0, m_bar->HiddenByLayer);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return Visible(); }, 3000));
}

TEST_F(BarServices, HideAsSettingKeepsTheChoiceSilently)
{
    m_bar->Show(1);
    ASSERT_TRUE(lvtest::PumpUntil([&] { return Visible(); }, 3000));
    m_bar->HideAsSetting(1);
    EXPECT_EQ(1, m_bar->SetAsHidden);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return !Visible(); }, 3000));
    // Cleared after the hide, so the 1 below can come only from showing the bar again.
    m_bar->ModifiedSilent = 0;
    m_bar->HideAsSetting(0);
    EXPECT_EQ(0, m_bar->SetAsHidden);
    EXPECT_EQ(1, m_bar->ModifiedSilent);
    EXPECT_EQ(0, m_bar->Modified);
    EXPECT_TRUE(lvtest::PumpUntil([&] { return Visible(); }, 3000));
}

TEST_F(BarServices, MemoryBitmapIsKeptForTheSameSize)
{
    HDC dc = GetDC(NULL);
    int created = 0;
    SIZE size = {20, 10};
    HBITMAP first = m_bar->LoadMemoryBitmap(dc, size, &created);
    EXPECT_EQ(1, created);
    EXPECT_EQ(first, m_bar->LoadMemoryBitmap(dc, size, &created));
    EXPECT_EQ(0, created);
    size.cx = 30;
    m_bar->LoadMemoryBitmap(dc, size, &created);
    EXPECT_EQ(1, created);
    m_bar->FreeMemoryBitmap();
    EXPECT_EQ(0, m_bar->MemoryBitmapInUse);
    ReleaseDC(NULL, dc);
}
