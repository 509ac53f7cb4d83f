// The section's context commands on a real bar: the settings they change, the questions they ask
// and what answering No leaves alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/section/section_input_seams.h"
#include "bar_window_fixture.h"
#include "skin/skin_cache.h"
#include "test_support/test_env.h"

namespace {

// Plain globals, because the question hook is a bare function pointer and cannot carry state.
// SetUp resets only the counter, so a test that expects a question sets the answer itself.
int g_answer = IDNO;
int g_questions = 0;
std::string g_caption;

// Stands in for the message box: it returns at once with the prepared answer and keeps the
// caption, so a test can tell which question was asked.
int TestAskUser(HWND, const char*, const char* caption, UINT)
{
    g_questions++;
    g_caption = caption;
    return g_answer;
}

// Builds a bar of three sections with one item each and tests the middle one, which therefore has
// a neighbour on both sides.
class SectionContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_skin = LoadSkin(lvtest::SampleSkinPath().c_str(), 0);
        ASSERT_NE(nullptr, m_skin);
        g_SectionInputSeams.AskUser = TestAskUser;
        g_questions = 0;
        m_bar = m_fixture.NewBar();
        m_bar->Skin = m_skin;
        m_bar->LastSize = SIZE{300, 30};
        m_bar->PositionApplied = 1;
        for (int i = 0; i < 3; i++) {
            CVarnelMenuSection* section = new CVarnelMenuSection(m_bar, i + 1, 0);
            section->InsertItem(-1, new CVarnelMenuItem(m_bar, section, "item"));
            m_bar->InsertSection(-1, section);
        }
        m_section = m_bar->Sections[1];
        // Building the bar may have set the flag. From here on a 1 comes from what the test does.
        m_bar->Modified = 0;
    }
    void TearDown() override
    {
        // The hooks are global, so they are restored as a whole to keep the test's answers out of
        // later tests.
        g_SectionInputSeams = g_DefaultSectionInputSeams;
        // The order matters: the fixture drops the bar first, since the test releases it itself,
        // and the skin is taken off the bar before that release, so that it is given back
        // separately by ReleaseSkin.
        m_fixture.Forget(m_bar);
        m_bar->Skin = NULL;
        m_bar->Release();
        if (m_skin)
            ReleaseSkin(m_skin);
    }

    lvtest::CBarWindowFixture m_fixture;
    SKINDATA* m_skin = nullptr;
    CVarnelMenuObject* m_bar = nullptr;
    CVarnelMenuSection* m_section = nullptr;
};

}  // namespace

// The rows run in order on one section and build on each other. Commands that flip a setting
// appear once and are compared with the opposite of the starting value. 40116 and 40118 appear
// twice, once for each field they set, so running them again must not change the result.
TEST_F(SectionContextMenuTest, SettingCommandsChangeTheirFieldAndMarkTheBarModified)
{
    struct Case {
        int command;
        const char* field;
        std::function<int(const SECTIONPROPERTIES&)> read;
        int expected;
    };
    // The layout phases of an internal bar leave the sections' sizing settings as they are set.
    m_bar->IsInternalBar = 1;
    // A copy taken before any command runs, because the flipped settings are expected as the
    // opposite of these values.
    const SECTIONPROPERTIES start = m_section->Properties;
    const Case cases[] = {
        {40092, "UseTightItemWidthBuffer", [](const SECTIONPROPERTIES& p) { return p.UseTightItemWidthBuffer; },
         !start.UseTightItemWidthBuffer},
        {40094, "bResizable", [](const SECTIONPROPERTIES& p) { return p.bResizable; }, !start.bResizable},
        {40096, "MinItems", [](const SECTIONPROPERTIES& p) { return p.MinItems; }, 1},
        {40095, "MinItems", [](const SECTIONPROPERTIES& p) { return p.MinItems; }, -1},
        {40097, "UseDownArrow", [](const SECTIONPROPERTIES& p) { return p.UseDownArrow; }, 1},
        {40098, "UseDownArrow", [](const SECTIONPROPERTIES& p) { return p.UseDownArrow; }, 0},
        {40101, "EqualWidths", [](const SECTIONPROPERTIES& p) { return p.EqualWidths; }, 1},
        {40100, "EqualWidths", [](const SECTIONPROPERTIES& p) { return p.EqualWidths; }, 0},
        {40102, "AllowMultipleRowsCols", [](const SECTIONPROPERTIES& p) { return p.AllowMultipleRowsCols; },
         !start.AllowMultipleRowsCols},
        {40103, "CenterItems", [](const SECTIONPROPERTIES& p) { return p.CenterItems; }, !start.CenterItems},
        {40104, "MaxmizeItems2", [](const SECTIONPROPERTIES& p) { return p.MaxmizeItems2; }, !start.MaxmizeItems2},
        {40109, "iSectionSkin", [](const SECTIONPROPERTIES& p) { return p.iSectionSkin; }, 2},
        {40107, "iSectionSkin", [](const SECTIONPROPERTIES& p) { return p.iSectionSkin; }, 0},
        {40113, "DefaultIconSize", [](const SECTIONPROPERTIES& p) { return p.DefaultIconSize; }, 48},
        {40111, "DefaultIconSize", [](const SECTIONPROPERTIES& p) { return p.DefaultIconSize; }, 16},
        {40116, "ShowIconsByDef", [](const SECTIONPROPERTIES& p) { return p.ShowIconsByDef; }, 0},
        {40116, "ShowTextByDef", [](const SECTIONPROPERTIES& p) { return p.ShowTextByDef; }, 1},
        {40118, "ShowIconsByDef", [](const SECTIONPROPERTIES& p) { return p.ShowIconsByDef; }, 1},
        {40118, "ShowTextByDef", [](const SECTIONPROPERTIES& p) { return p.ShowTextByDef; }, 0},
        {40117, "ShowTextByDef", [](const SECTIONPROPERTIES& p) { return p.ShowTextByDef; }, 1},
        {40122, "AlwaysShowPopupArrows", [](const SECTIONPROPERTIES& p) { return p.AlwaysShowPopupArrows; },
         !start.AlwaysShowPopupArrows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + c.field);
        // Cleared for each row, otherwise the flag left by the previous command would hide one
        // that fails to set it.
        m_bar->Modified = 0;
        EXPECT_EQ(1, m_section->DoContextMenuCommand(c.command));
        EXPECT_EQ(c.expected, c.read(m_section->Properties));
        EXPECT_EQ(1, m_bar->Modified);
    }
    // The items follow the section's defaults.
    EXPECT_EQ(1, m_section->Items[0]->ShowText);
    // Follows from the order of the rows: 40113 sets 48 and 40111 then sets 16. In the same way
    // 40117 comes last among the text commands and leaves the text shown.
    EXPECT_EQ(16, m_section->Items[0]->IconSize);
    EXPECT_EQ(0, g_questions);
}

// The command runs on the middle section. The first section still has the same iSectionSkin and is
// combined with it, while the last is given another value beforehand and must be left out.
TEST_F(SectionContextMenuTest, CombiningSkinsReachesTheNeighboursOfTheSameStyle)
{
    m_bar->Sections[2]->Properties.iSectionSkin = 1;
    EXPECT_EQ(1, m_section->DoContextMenuCommand(40091));
    EXPECT_EQ(1, m_section->Properties.bCombineSkin);
    EXPECT_EQ(1, m_bar->Sections[0]->Properties.bCombineSkin);
    EXPECT_EQ(0, m_bar->Sections[2]->Properties.bCombineSkin);
    EXPECT_EQ(1, m_bar->Modified);
}

// Answers No to both questions, then Yes to both, which makes the four questions counted at the
// end. Removal comes before hiding in the Yes part, which works because removal is only announced
// by a message at that point.
TEST_F(SectionContextMenuTest, HideAndRemoveAskFirstAndNoChangesNothing)
{
    g_answer = IDNO;
    EXPECT_EQ(1, m_section->DoContextMenuCommand(40119));
    EXPECT_EQ("Velmora - Hide Section", g_caption);
    EXPECT_EQ(0, m_section->Properties.IsHidden);
    EXPECT_EQ(0, m_bar->Modified);

    const UINT removeDelay = RegisterWindowMessageA("Remove Section Delay");
    EXPECT_EQ(1, m_section->DoContextMenuCommand(40121));
    EXPECT_EQ("Velmora - Remove Section", g_caption);
    MSG msg;
    // Looks for this one message only. Finding none shows that answering No did not even post the
    // request.
    EXPECT_FALSE(PeekMessageA(&msg, m_fixture.Owner(), removeDelay, removeDelay, PM_REMOVE));

    g_answer = IDYES;
    EXPECT_EQ(1, m_section->DoContextMenuCommand(40121));
    ASSERT_TRUE(PeekMessageA(&msg, m_fixture.Owner(), removeDelay, removeDelay, PM_REMOVE));
    // The message carries the section itself and the bar still has all three. The test takes the
    // message off the queue without dispatching it, so m_section stays valid for the hide command
    // below.
    EXPECT_EQ((WPARAM)m_section, msg.wParam);
    EXPECT_EQ(3, m_bar->GetSectionCount());

    EXPECT_EQ(1, m_section->DoContextMenuCommand(40119));
    EXPECT_EQ(1, m_section->Properties.IsHidden);
    // Saved as hidden when the theme closes.
    EXPECT_EQ(0, m_bar->Modified);
    // Hiding alone left Modified at 0; it is this message that makes the bar notice the hidden
    // section and set the flag. The text must match the one the bar registers.
    m_bar->ProcessUserMessage(RegisterWindowMessageA("Theme is closing... check for modified!"), 0, 0);
    EXPECT_EQ(1, m_bar->Modified);
    EXPECT_EQ(4, g_questions);
}

// Covers commands that must leave the settings as they are. The return value differs: 0 and 40206
// are answered with 1, while 40500 gives 0.
TEST_F(SectionContextMenuTest, OtherCommandsChangeNoSetting)
{
    const SECTIONPROPERTIES before = m_section->Properties;
    EXPECT_EQ(1, m_section->DoContextMenuCommand(0));
    // Not a section command: the kind's answer (none for the base section).
    EXPECT_EQ(0, m_section->DoContextMenuCommand(40500));
    // The bar is not volatile: nothing to hide.
    EXPECT_EQ(1, m_section->DoContextMenuCommand(40206));
    // Compares the whole structure byte by byte, so a change in a setting that no test names is
    // caught too.
    EXPECT_EQ(0, memcmp(&before, &m_section->Properties, sizeof(before)));
    EXPECT_EQ(0, m_bar->Modified);
}
