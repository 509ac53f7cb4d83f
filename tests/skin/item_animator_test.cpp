// The item animator against a host that records every frame it is told to show, on a real
// window's timers; the ticks are given by hand so that the frame order is exact.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "skin/item_animator.h"
#include "skin/skin_data.h"

namespace {

// A skin of the style-0 states with their frames blocks.
struct CFrameSkin {
    SKINDATA skin = {};
    std::vector<SKINSTATE> states;
    // The table gets its full size here and is not resized afterwards, because skin.States points
    // straight into the vector's storage. LoopFrames starts at 1, so a state that no test sets up
    // is a single still frame: without in or out frames it has nothing to animate.
    CFrameSkin() : states(SKIN_FIXED_STATE_COUNT + SKIN_STATES_PER_STYLE)
    {
        skin.StateCount = (int)states.size();
        skin.States = states.data();
        for (SKINSTATE& s : states)
            s.LoopFrames = 1;
    }
    SKINSTATE& At(int index) { return states[index]; }
    // Frames of a state are numbered in one run: in frames first, then the loop, then the out
    // frames. With in 1, loopFrames 2 and out 2, frame 0 leads in, 1 and 2 loop, and 3 and 4 lead
    // out. A loop of -1 repeats without end.
    void Set(int index, int in, int loopFrames, int out, int loop, int delay, int forceOut = 0)
    {
        SKINSTATE& s = states[index];
        s.Present = 1;
        s.InFrames = in;
        s.LoopFrames = loopFrames;
        s.OutFrames = out;
        s.Loop = loop;
        s.Delay = delay;
        s.ForceOut = forceOut;
    }
};

struct CShown {
    int state, frame;
    bool operator==(const CShown& o) const { return state == o.state && frame == o.frame; }
};

class CRecordingHost : public IItemAnimatorHost {
public:
    SKINDATA* skin = nullptr;
    int disabled = 0;
    // Items are known only by address. A test takes an address out of this list to play an item
    // that has gone; the pointer is compared, never followed.
    std::vector<void*> live;
    std::vector<CShown> drawn;
    // No real state or frame is -1, so a test cannot pass on a frame that was never set.
    CShown current = {-1, -1};
    SKINDATA* GetAnimatorSkin() override { return skin; }
    int AreAnimationsDisabled() override { return disabled; }
    int IsAnimatedItemLive(void* item) override
    {
        for (void* l : live)
            if (l == item)
                return 1;
        return 0;
    }
    // Setting a frame and redrawing are recorded apart: only a redraw adds to drawn. A resting
    // frame that is set without a redraw therefore shows in current alone.
    void SetAnimatedFrame(void*, int state, int frame) override { current = {state, frame}; }
    void RedrawAnimatedItem(void*) override { drawn.push_back(current); }
};

// Filled in place of real sleeping, so the waits of forced out frames can be added up without the
// test taking that long.
std::vector<DWORD> g_sleeps;
void RecordSleep(DWORD ms) { g_sleeps.push_back(ms); }

class ItemAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = CreateWindowExA(0, "STATIC", "animator", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        UINT ids[ANIMATOR_SLOT_COUNT];
        // The ids run from 1 to ANIMATOR_SLOT_COUNT, one for each slot; a test later uses a number
        // beyond them as a foreign timer.
        for (int i = 0; i < ANIMATOR_SLOT_COUNT; i++)
            ids[i] = i + 1;
        m_host = new CRecordingHost();
        m_host->skin = &m_skin.skin;
        m_host->live.push_back(&m_item);
        m_animator.reset(new CItemAnimator(m_window, ids, m_host));
        g_sleeps.clear();
        // Sleeper is static and outlives the fixture, which is why TearDown has to put a real
        // Sleep back.
        CItemAnimator::Sleeper = RecordSleep;
    }
    void TearDown() override
    {
        // The animator goes first, while the window that carries its timers and the skin its host
        // points to still exist.
        m_animator.reset();
        DestroyWindow(m_window);
        CItemAnimator::Sleeper = [](DWORD ms) { Sleep(ms); };
    }
    // Ticks the item's slot n times (nothing when it has stopped).
    void Tick(int n)
    {
        for (int i = 0; i < n; i++) {
            // The slot is looked up anew for each tick, since the tick before may have ended the
            // animation. Tests can thus ask for more ticks than an animation needs.
            AnimationSlot* slot = m_animator->FindSlotByItem(&m_item);
            if (!slot)
                return;
            m_animator->OnTimer(slot->TimerId);
        }
    }
    std::vector<CShown> Frames(int state, std::vector<int> frames)
    {
        std::vector<CShown> out;
        for (int f : frames)
            out.push_back({state, f});
        return out;
    }

    HWND m_window = NULL;
    CFrameSkin m_skin;
    CRecordingHost* m_host = nullptr;
    std::unique_ptr<CItemAnimator> m_animator;
    int m_item = 0;
};

}  // namespace

TEST_F(ItemAnimatorTest, DisabledOrStillStatesRestOnTheLastLoopFrame)
{
    m_skin.Set(SKINSTATE_MOUSEOVER, 3, 4, 0, -1, 50);
    m_host->disabled = 1;
    m_animator->Start(&m_item, SKINSTATE_NORMAL, SKINSTATE_MOUSEOVER);
    EXPECT_EQ(0, m_animator->GetRunning());
    // Three in frames and four loop frames: the last loop frame is 3 + 4 - 1 = 6.
    EXPECT_TRUE(m_host->current == (CShown{SKINSTATE_MOUSEOVER, 6}));

    // One loop frame, no in and out frames: nothing starts.
    m_host->disabled = 0;
    m_skin.Set(SKINSTATE_SELECTED, 0, 1, 0, -1, 50);
    m_animator->Start(&m_item, SKINSTATE_MOUSEOVER, SKINSTATE_SELECTED);
    EXPECT_EQ(0, m_animator->GetRunning());
    EXPECT_TRUE(m_host->current == (CShown{SKINSTATE_SELECTED, 0}));
    // Neither change started an animation, so the frames were only set and no redraw was asked
    // for.
    EXPECT_TRUE(m_host->drawn.empty());
}

TEST_F(ItemAnimatorTest, InFramesThenTheLoopForEver)
{
    m_skin.Set(SKINSTATE_MOUSEOVER, 3, 4, 0, -1, 50);
    m_animator->Start(&m_item, SKINSTATE_NORMAL, SKINSTATE_MOUSEOVER);
    EXPECT_EQ(1, m_animator->GetRunning());
    // Start draws frame 0 itself, so 11 ticks make 12 drawings: 0 to 2 once, 3 to 6 once, then 3
    // again as the loop wraps.
    Tick(11);
    EXPECT_EQ(Frames(SKINSTATE_MOUSEOVER, {0, 1, 2, 3, 4, 5, 6, 3, 4, 5, 6, 3}), m_host->drawn);
    EXPECT_EQ(1, m_animator->GetRunning()) << "Loop -1 never ends";
}

TEST_F(ItemAnimatorTest, LoopCountsEndOnTheLoopsFirstFrame)
{
    struct Case {
        int loop;
        int passes;
    };
    // Loop 0 and loop 1 both play a single pass. Loop 3 over two frames draws 0, 1 three times and
    // then the closing 0, seven drawings in all.
    const Case cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const Case& c : cases) {
        m_host->drawn.clear();
        m_skin.Set(SKINSTATE_MOUSEOVER, 0, 2, 0, c.loop, 30);
        m_animator->Start(&m_item, SKINSTATE_NORMAL, SKINSTATE_MOUSEOVER);
        Tick(20);
        std::vector<CShown> expected;
        for (int i = 0; i < c.passes; i++) {
            expected.push_back({SKINSTATE_MOUSEOVER, 0});
            expected.push_back({SKINSTATE_MOUSEOVER, 1});
        }
        expected.push_back({SKINSTATE_MOUSEOVER, 0});
        EXPECT_EQ(expected, m_host->drawn) << "Loop " << c.loop;
        EXPECT_EQ(0, m_animator->GetRunning()) << "Loop " << c.loop;
    }
}

TEST_F(ItemAnimatorTest, OutFramesOfTheOldStateComeFirst)
{
    m_skin.Set(SKINSTATE_MOUSEOVER, 1, 2, 2, 0, 70);
    m_skin.Set(SKINSTATE_NORMAL, 2, 1, 0, 0, 20);
    m_animator->Start(&m_item, SKINSTATE_MOUSEOVER, SKINSTATE_NORMAL);
    Tick(10);
    // The old state's out frames start after its one in frame and two loop frames, at 1 + 2 = 3.
    // The new state then plays in frames 0 and 1 and its loop frame 2, which is drawn once more as
    // the animation ends.
    std::vector<CShown> expected = Frames(SKINSTATE_MOUSEOVER, {3, 4});
    for (CShown s : Frames(SKINSTATE_NORMAL, {0, 1, 2, 2}))
        expected.push_back(s);
    EXPECT_EQ(expected, m_host->drawn);
    EXPECT_EQ(0, m_animator->GetRunning());
    // ForceOut is 0 here, so the out frames wait for timer ticks and Start never sleeps.
    EXPECT_TRUE(g_sleeps.empty());
}

TEST_F(ItemAnimatorTest, ForcedOutFramesAreDrawnAtOnceWithinTheirBound)
{
    struct Case {
        int delay;
        DWORD expectedSleep;
    };
    // Three frames of 40 ms sleep 120 ms; three of 400 ms would hold the thread 1.2 s: the
    // wait stops at 500 ms and the rest is drawn at once.
    const Case cases[] = {{40, 120}, {400, 400}};
    for (const Case& c : cases) {
        g_sleeps.clear();
        m_host->drawn.clear();
        m_skin.Set(SKINSTATE_CLICKED, 0, 1, 3, 0, c.delay, 1);
        m_skin.Set(SKINSTATE_NORMAL, 2, 1, 0, 0, 20);
        m_animator->Start(&m_item, SKINSTATE_CLICKED, SKINSTATE_NORMAL);
        DWORD slept = 0;
        for (DWORD s : g_sleeps)
            slept += s;
        // With 400 ms frames only one sleep fits: a second would bring the total to 800 ms, over
        // the limit. All three out frames are still drawn.
        EXPECT_EQ(c.expectedSleep, slept) << c.delay;
        EXPECT_LE(slept, (DWORD)ANIMATOR_FORCEOUT_LIMIT_MS);
        // All out frames and the first in frame within the Start call, the rest on the timer.
        EXPECT_EQ((std::vector<CShown>{{SKINSTATE_CLICKED, 1}, {SKINSTATE_CLICKED, 2}, {SKINSTATE_CLICKED, 3},
                                       {SKINSTATE_NORMAL, 0}}),
                  m_host->drawn)
            << c.delay;
        EXPECT_EQ(1, m_animator->GetRunning());
        Tick(5);
        EXPECT_EQ(0, m_animator->GetRunning());
    }
}

TEST_F(ItemAnimatorTest, AnEmptyLoopEndsAtOnce)
{
    // In frames, then a loop of no frames that would count on past the image.
    m_skin.Set(SKINSTATE_MOUSEOVER, 2, 0, 0, -1, 10);
    m_animator->Start(&m_item, SKINSTATE_NORMAL, SKINSTATE_MOUSEOVER);
    // Loop is -1, which would normally run for ever; the 50 ticks show that having no loop frames
    // overrides it.
    Tick(50);
    EXPECT_EQ(Frames(SKINSTATE_MOUSEOVER, {0, 1, 1}), m_host->drawn) << "it rests on its last in frame";
    EXPECT_EQ(0, m_animator->GetRunning());
}

TEST_F(ItemAnimatorTest, SlotsAreLimitedRestartedAndStopped)
{
    m_skin.Set(SKINSTATE_MOUSEOVER, 3, 1, 0, 0, 10);
    // Sized once, so that each element keeps the address by which the animator and the host know
    // it.
    std::vector<int> items(ANIMATOR_SLOT_COUNT + 1);
    for (int& item : items) {
        m_host->live.push_back(&item);
        m_animator->Start(&item, SKINSTATE_NORMAL, SKINSTATE_MOUSEOVER);
    }
    EXPECT_EQ(ANIMATOR_SLOT_COUNT, m_animator->GetRunning()) << "the 101st change is not animated";
    EXPECT_EQ(nullptr, m_animator->FindSlotByItem(&items.back()));
    // The item without a slot was started last, so the host's current frame is the one it was
    // given: 3 + 1 - 1 = 3.
    EXPECT_TRUE(m_host->current == (CShown{SKINSTATE_MOUSEOVER, 3})) << "it rests on its frame";

    // A new change of an item stops its running animation first.
    AnimationSlot* before = m_animator->FindSlotByItem(&items[5]);
    ASSERT_NE(nullptr, before);
    m_animator->Start(&items[5], SKINSTATE_MOUSEOVER, SKINSTATE_NORMAL);
    // The normal state is still at its default single frame, so the stopped animation is not
    // replaced and its slot stays free.
    EXPECT_EQ(ANIMATOR_SLOT_COUNT - 1, m_animator->GetRunning());
    EXPECT_EQ(nullptr, m_animator->FindSlotByItem(&items[5]));

    // An item that has gone is dropped at its next tick; foreign timers are not the animator's.
    AnimationSlot* slot = m_animator->FindSlotByItem(&items[7]);
    ASSERT_NE(nullptr, slot);
    // Copied before the tick, because the tick gives up the slot.
    const UINT id = slot->TimerId;
    m_host->live.clear();
    // The id belongs to a slot, so the timer counts as handled even though its item has gone. The
    // other items are gone too, but their slots stay until their own tick or StopAll.
    EXPECT_EQ(1, m_animator->OnTimer(id));
    EXPECT_EQ(nullptr, m_animator->FindSlotByItem(&items[7]));
    EXPECT_EQ(0, m_animator->OnTimer(1562));
    m_animator->StopAll();
    EXPECT_EQ(0, m_animator->GetRunning());
}

TEST_F(ItemAnimatorTest, SlotsKeepCopiesSoAReplacedSkinLeavesNothingDangling)
{
    m_skin.Set(SKINSTATE_MOUSEOVER, 2, 3, 0, -1, 10);
    m_animator->Start(&m_item, SKINSTATE_NORMAL, SKINSTATE_MOUSEOVER);
    // The skin's states are read again into a new, smaller table; the old one is wiped.
    std::vector<SKINSTATE> old = m_skin.states;
    // The old table is filled with junk rather than just dropped, so a slot still reading from it
    // would show wrong frames.
    for (SKINSTATE& s : m_skin.states)
        memset(&s, 0xCD, sizeof(s));
    m_skin.skin.States = nullptr;
    m_skin.skin.StateCount = 0;
    Tick(6);
    // Two in frames, then loop frames 2 to 4 and round again: one drawing from Start and six from
    // the ticks, all from the values copied at the start.
    EXPECT_EQ(Frames(SKINSTATE_MOUSEOVER, {0, 1, 2, 3, 4, 2, 3}), m_host->drawn);
    // Starting afresh on a skin without that state rests on frame 0.
    m_animator->Start(&m_item, SKINSTATE_MOUSEOVER, SKINSTATE_NORMAL);
    EXPECT_EQ(0, m_animator->GetRunning());
    EXPECT_TRUE(m_host->current == (CShown{SKINSTATE_NORMAL, 0}));
    m_skin.states = old;
    // The pointer is taken again after the vector is assigned, as an assignment may move its
    // storage.
    m_skin.skin.States = m_skin.states.data();
    m_skin.skin.StateCount = (int)m_skin.states.size();
}

TEST(ItemAnimatorRestingFrame, LastFrameOfTheLoop)
{
    CFrameSkin skin;
    skin.Set(SKINSTATE_NORMAL, 3, 4, 2, 0, 10);
    // 3 + 4 - 1 = 6; the two out frames do not count.
    EXPECT_EQ(6, GetRestingFrame(&skin.skin, SKINSTATE_NORMAL));
    skin.Set(SKINSTATE_NORMAL, 0, 0, 0, 0, 10);
    // With no in or loop frames the sum would be -1, so the result is held at 0.
    EXPECT_EQ(0, GetRestingFrame(&skin.skin, SKINSTATE_NORMAL));
    EXPECT_EQ(0, GetRestingFrame(&skin.skin, 99));
    EXPECT_EQ(0, GetRestingFrame(nullptr, SKINSTATE_NORMAL));
}
