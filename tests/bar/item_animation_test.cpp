// Item state animations on a real bar: the animator takes the bar's first timers, plays a skin's
// solid-colour mouse-over frames in order, and survives the skin being read again and the bar
// closing while it plays.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "skin/item_animator.h"
#include "skin/skin_data.h"
#include "test_support/test_env.h"

namespace {

using lvtest::CCapture;

// The colour most pixels of the rectangle have.
DWORD DominantColour(HWND window, const RECT& r)
{
    CCapture capture(window);
    std::map<DWORD, int> counts;
    for (int y = r.top; y < r.bottom && y < capture.height; y++)
        for (int x = r.left; x < r.right && x < capture.width; x++)
            counts[capture.At(x, y)]++;
    DWORD best = 0;
    int most = -1;
    for (const auto& c : counts)
        if (c.second > most) {
            most = c.second;
            best = c.first;
        }
    return best;
}

// Frame n of the fixture image runs from red 20 n to 20 n + 18 across its ten columns.
int FrameOf(DWORD colour)
{
    if (colour & 0xFFFF)
        return -1;
    return (int)(colour >> 16) / 20;
}

class ItemAnimationBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryA(m_folder.File("images").c_str(), NULL);
        const char* const images[] = {"frames90.bmp", "blue16.bmp"};
        for (const char* name : images) {
            const std::string source = lvtest::FixturePath((std::string("skins\\images\\") + name).c_str());
            ASSERT_TRUE(CopyFileA(source.c_str(), m_folder.File((std::string("images\\") + name).c_str()).c_str(),
                                  FALSE));
        }
        m_skinPath = m_folder.File("animated.lvskin");
        ASSERT_TRUE(CopyFileA(lvtest::FixturePath("skins\\animated.lvskin").c_str(), m_skinPath.c_str(), FALSE));
        const std::string barPath = m_folder.File("animated.lvbar");
        ASSERT_TRUE(CopyFileA(lvtest::FixturePath("bars\\animated.lvbar").c_str(), barPath.c_str(), FALSE));
        m_bar = m_fixture.NewBar();
        m_fixture.Forget(m_bar);
        m_bar->Skin = NULL;
        m_bar->LoadTheme(const_cast<char*>(barPath.c_str()), 1, const_cast<char*>(m_skinPath.c_str()));
        ASSERT_NE(nullptr, m_bar->Skin);
        ASSERT_TRUE(lvtest::PumpUntil([&] { return IsWindowVisible(m_bar->Window) != FALSE; }));
        lvtest::PumpFor(50);
        ASSERT_NE(nullptr, m_bar->Sections[0]);
        m_item = m_bar->Sections[0]->Items[0];
        ASSERT_NE(nullptr, m_item);
        m_item->GetRealItemRect(&m_rect);
        ASSERT_FALSE(IsRectEmpty(&m_rect));
    }
    void TearDown() override
    {
        if (m_bar)
            m_bar->Release();
    }
    UINT SlotTimer()
    {
        AnimationSlot* slot = m_bar->Animator ? m_bar->Animator->FindSlotByItem(m_item) : nullptr;
        return slot ? slot->TimerId : 0;
    }
    DWORD Shown() { return DominantColour(m_bar->Window, m_rect); }
    // The skin file with another mouse-over state, a newer file time, and the bar told.
    void RewriteMouseover(const char* image, int frames)
    {
        const char* p = m_skinPath.c_str();
        WritePrivateProfileStringA("MouseoverItemSkin", "hBitmap", image, p);
        WritePrivateProfileStringA("MouseoverItemSkin", "InFrames", frames ? "3" : "0", p);
        WritePrivateProfileStringA("MouseoverItemSkin", "LoopFrames", frames ? "3" : "1", p);
        WritePrivateProfileStringA("MouseoverItemSkin", "OutFrames", frames ? "3" : "0", p);
        WritePrivateProfileStringA(NULL, NULL, NULL, p);
        SendMessageA(m_bar->Window, RegisterWindowMessageA(BARSTR_RELOADSKIN), 0, 0);
    }

    lvtest::CBarWindowFixture m_fixture;
    lvtest::CTempFolder m_folder;
    std::string m_skinPath;
    CVarnelMenuObject* m_bar = nullptr;
    CVarnelMenuItem* m_item = nullptr;
    RECT m_rect = {};
};

}  // namespace

TEST(ItemAnimationTimers, TheAnimatorTakesTheBarsFirstHundredTimers)
{
    lvtest::CBarWindowFixture fixture;
    CVarnelMenuObject* bar = fixture.NewBar();
    ASSERT_NE(nullptr, bar->Animator);
    const UINT* ids = bar->Animator->GetTimerIds();
    for (int i = 0; i < ANIMATOR_SLOT_COUNT; i++)
        EXPECT_EQ((UINT)(i + 1), ids[i]);
    EXPECT_EQ(ANIMATOR_SLOT_COUNT + 1, bar->ReserveTimerID());
    // A bar without a window has no animator; its items rest on their frames.
    CVarnelMenuObject* bare = new CVarnelMenuObject(NULL);
    EXPECT_EQ(nullptr, bare->Animator);
    bare->Release();
}

TEST_F(ItemAnimationBar, MouseOverFramesShowInOrderUnderThePointer)
{
    // Made and loaded items rest; nothing plays before a state changes.
    EXPECT_EQ(0, m_bar->Animator->GetRunning());
    m_item->SetState(ITEM_STATE_NORMAL, 0);
    EXPECT_EQ(0, m_bar->Animator->GetRunning());
    const DWORD normal = Shown();
    m_item->SetState(ITEM_STATE_MOUSEOVER, 0);
    EXPECT_EQ(0, FrameOf(Shown())) << "the first frame at once";
    const UINT id = SlotTimer();
    ASSERT_NE(0u, id);
    // In frames 0 to 2, then the loop 3 to 5 again and again.
    const int expected[] = {1, 2, 3, 4, 5, 3, 4};
    for (int frame : expected) {
        SendMessageA(m_bar->Window, WM_TIMER, id, 0);
        EXPECT_EQ(frame, FrameOf(Shown()));
    }
    // The same state again plays nothing new: the loop goes on where it is.
    const int frameBefore = m_item->AnimationFrame;
    m_item->SetState(ITEM_STATE_MOUSEOVER, 0);
    EXPECT_EQ(id, SlotTimer());
    EXPECT_EQ(frameBefore, m_item->AnimationFrame);
    // The bar's own timer plays on by itself.
    EXPECT_TRUE(lvtest::PumpUntil([&] { return m_item->AnimationFrame == 5; }, 2000));

    // Leaving plays the out frames 6 to 8, then the item rests in its normal look.
    m_item->SetState(ITEM_STATE_NORMAL, 0);
    EXPECT_EQ(6, FrameOf(Shown()));
    SendMessageA(m_bar->Window, WM_TIMER, SlotTimer(), 0);
    EXPECT_EQ(7, FrameOf(Shown()));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return m_bar->Animator->GetRunning() == 0; }, 2000));
    EXPECT_EQ(normal, Shown());
}

TEST_F(ItemAnimationBar, AReloadedSkinRepaintsTheItemAndClosingMidAnimationIsSafe)
{
    m_item->SetState(ITEM_STATE_MOUSEOVER, 0);
    SendMessageA(m_bar->Window, WM_TIMER, SlotTimer(), 0);
    SendMessageA(m_bar->Window, WM_TIMER, SlotTimer(), 0);
    ASSERT_EQ(1, m_bar->Animator->GetRunning());
    // The mouse-over picture becomes a still blue square.
    RewriteMouseover("images\\blue16.bmp", 0);
    EXPECT_EQ(0, m_bar->Animator->GetRunning()) << "the reload stops the bar's animations";
    EXPECT_EQ(ITEM_STATE_MOUSEOVER, m_item->State);
    EXPECT_EQ(0, m_item->AnimationFrame) << "resting on the new skin's frame";
    EXPECT_EQ(0x0000FFu, Shown());

    // Frames again, an animation running, and the bar closes under it.
    RewriteMouseover("images\\frames90.bmp", 1);
    m_item->SetState(ITEM_STATE_NORMAL, 0);
    m_item->SetState(ITEM_STATE_MOUSEOVER, 0);
    ASSERT_EQ(1, m_bar->Animator->GetRunning());
    CVarnelMenuObject* bar = m_bar;
    m_bar = nullptr;
    bar->Release();
    lvtest::PumpFor(100);
    SUCCEED() << "the process lives on";
}
