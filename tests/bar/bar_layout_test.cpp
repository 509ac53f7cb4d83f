// Layout of real bars, sections and items with the sample skin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "skin/skin_cache.h"
#include "skin/skin_data.h"
#include "test_support/test_env.h"

namespace {

// Builds the path from the running executable's own folder, so the Skins folder has to sit beside
// the test program, whatever the working directory is.
std::string SampleSkinPath()
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    return std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
}

// An item whose content needs exactly the given size.
class CFixedItem : public CVarnelMenuItem {
public:
    // The fixed title plays no part in the expected rects, because CalcSize below ignores the
    // text.
    CFixedItem(CVarnelMenuObject* bar, CVarnelMenuSection* section, SIZE size)
        : CVarnelMenuItem(bar, section, "fixed"), m_size(size)
    {
    }
    // Both arguments are ignored and the stored size is returned, so the expected rects follow
    // from the numbers in the tables and not from fonts or icons.
    SIZE CalcSize(int, int) override { return m_size; }

private:
    SIZE m_size;
};

// One section as MakeBar builds it: the widths become CFixedItem objects in this order, and the
// three flags are copied to the section's Properties before it joins the bar.
struct CSectionShape {
    std::vector<int> widths;  // item widths; every item 22 high
    int equalWidths;
    int hidden;
    // With 1 a new group begins here; with 0 the section continues the group before it and has no
    // margin where the two meet.
    int startOfGroup;
};

// A plain aggregate, so that the case tables can list rects as four bare numbers; Describe turns
// it into a RECT for comparing.
struct CRectSpec {
    int left, top, right, bottom;
};

// One bar to build and the rects it must end up with. The outer lists of sectionRects and
// itemRects need an entry for each section, since the test indexes them by section number.
struct CLayoutCase {
    const char* name;
    int vertical;
    SIZE barSize;
    std::vector<CSectionShape> sections;
    // These are in the bar's coordinates, while item rects count from the section's room inside
    // its margins. That is why the items of a section that starts at 38 still start at 0.
    std::vector<CRectSpec> sectionRects;             // expected SectionRect of each section
    std::vector<std::vector<CRectSpec>> itemRects;   // expected ItemRect of each item, per section
    int overflowShown;                               // expected: the first section shows its overflow item
};

// Holds one sample skin for the whole test. The bars only borrow it: each test clears bar->Skin
// before releasing its bar, and TearDown releases the skin once.
class BarLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_skin
        // without checking it.
        m_skin = LoadSkin(SampleSkinPath().c_str(), 0);
        ASSERT_NE(nullptr, m_skin);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when m_skin may still be null.
        if (m_skin)
            ReleaseSkin(m_skin);
    }

    // A bar of the given orientation and size with the sample skin and these sections.
    CVarnelMenuObject* MakeBar(int vertical, SIZE size, const std::vector<CSectionShape>& shapes)
    {
        // The bar is a real window from the fixture. The caller has to lay it out, then make the
        // fixture forget it, clear its Skin and release it.
        CVarnelMenuObject* bar = m_fixture.NewBar();
        bar->Skin = m_skin;
        bar->DisplayVertically = vertical;
        for (const CSectionShape& shape : shapes) {
            // Section numbers start at 1, because the count is taken before the new section is
            // inserted.
            CVarnelMenuSection* section = new CVarnelMenuSection(bar, bar->GetSectionCount() + 1, 0);
            section->Properties.EqualWidths = shape.equalWidths;
            section->Properties.IsHidden = shape.hidden;
            section->Properties.StartOfGroup = shape.startOfGroup;
            for (int width : shape.widths) {
                SIZE itemSize = {width, 22};
                // Position -1 appends, so Items[i] matches widths[i].
                section->InsertItem(-1, new CFixedItem(bar, section, itemSize));
            }
            bar->InsertSection(-1, section);
        }
        // The size is stored by hand and matches the window size set below.
        bar->LastSize = size;
        // RecalcRects returns 0 while this is 0, so the bar has to count as placed before a layout
        // can do anything.
        bar->PositionApplied = 1;
        SetWindowPos(bar->Window, NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        return bar;
    }

    // The phases of a full layout, without the spacer section a full layout adds at the end.
    static void LayOut(CVarnelMenuObject* bar)
    {
        // Runs before the phases here; a test that wants the resize flags to reflect the finished
        // layout has to call it once more afterwards.
        bar->UpdateGripStuff();
        // All sections go through one phase before any enters the next, and the bar recalculates
        // between phases, so a later phase starts from rects that already take every section into
        // account.
        for (int phase = 0; phase <= 2; phase++) {
            // The Sections array ends with a null pointer.
            for (int i = 0; bar->Sections[i]; i++)
                bar->Sections[i]->Phase(phase);
            bar->RecalcRectsFlexible();
            bar->RecalcRectsFlexible();
        }
    }

    lvtest::CBarWindowFixture m_fixture;
    // Owned by the fixture and lent to each bar. It has to outlive them all, since several bars in
    // a row use it within one test.
    SKINDATA* m_skin = nullptr;
};

// Gives text such as "4,4,158,26", so that a failed EXPECT_EQ prints both rects in full.
std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Goes through the RECT version so that expected and actual text have the same format.
std::string Describe(const CRectSpec& r) { return Describe(RECT{r.left, r.top, r.right, r.bottom}); }

TEST_F(BarLayoutTest, SectionsAndItemsTakeTheirPlaces)
{
    // The bar keeps 4 pixels free at its ends and a section adds a margin of 2 on each side: 40 +
    // 50 + 60 = 150, plus 4 makes 154, so the section runs from 4 to 158. In the 400 case the
    // fixed sections take 34 each, which leaves 38 to 362, or 320 inside the margins and 160 per
    // item. A top of -2 comes from centring a 22 high item in 18 pixels. In the overflow case 88
    // pixels would hold two items of 40, but the overflow item needs more than the 8 left over.
    const CLayoutCase cases[] = {
        {"one fixed section in a bar that fits it", 0, {162, 30},
         {{{40, 50, 60}, 0, 0, 1}},
         {{4, 4, 158, 26}},
         {{{0, -2, 40, 20}, {40, -2, 90, 20}, {90, -2, 150, 20}}}, 0},
        {"a fixed section ends at the far edge of a longer bar", 0, {300, 30},
         {{{40, 50, 60}, 0, 0, 1}},
         {{142, 4, 296, 26}},
         {{{0, -2, 40, 20}, {40, -2, 90, 20}, {90, -2, 150, 20}}}, 0},
        {"a column in a vertical bar starts at its top", 1, {60, 200},
         {{{40, 30}, 0, 0, 1}},
         {{4, 0, 56, 48}},
         {{{0, 0, 40, 22}, {0, 22, 30, 44}}}, 0},
        {"an equal-width section fills the gap between fixed ones", 0, {400, 30},
         {{{30}, 0, 0, 1}, {{20, 20}, 1, 0, 1}, {{30}, 0, 0, 1}},
         {{4, 4, 38, 26}, {38, 4, 362, 26}, {362, 4, 396, 26}},
         {{{0, -2, 30, 20}}, {{0, -2, 160, 20}, {160, -2, 320, 20}}, {{0, -2, 30, 20}}}, 0},
        {"a hidden section takes no room", 0, {400, 30},
         {{{30}, 0, 0, 1}, {{50}, 0, 1, 1}, {{20, 20}, 1, 0, 1}},
         {{4, 4, 38, 26}, {0, 0, 0, 0}, {38, 4, 396, 26}},
         {{{0, -2, 30, 20}}, {{0, 0, 0, 0}}, {{0, -2, 177, 20}, {177, -2, 354, 20}}}, 0},
        {"margins only at the ends of a group", 0, {400, 30},
         {{{30}, 0, 0, 1}, {{20, 20}, 1, 0, 0}, {{30}, 0, 0, 0}},
         {{4, 4, 36, 26}, {36, 4, 364, 26}, {364, 4, 396, 26}},
         {{{0, -2, 30, 20}}, {{0, -2, 164, 20}, {164, -2, 328, 20}}, {{0, -2, 30, 20}}}, 0},
        {"items that overflow leave room for the overflow item", 0, {100, 30},
         {{{40, 40, 40, 40, 40}, 0, 0, 1}},
         {{4, 4, 96, 26}},
         {{{0, -2, 40, 20}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}, 1},
    };
    for (const CLayoutCase& c : cases) {
        // Adds the case name to any failure below, as the checks themselves only print numbers.
        SCOPED_TRACE(c.name);
        CVarnelMenuObject* bar = MakeBar(c.vertical, c.barSize, c.sections);
        LayOut(bar);
        for (size_t s = 0; s < c.sections.size(); s++) {
            CVarnelMenuSection* section = bar->Sections[s];
            ASSERT_NE(nullptr, section);
            EXPECT_EQ(Describe(c.sectionRects[s]), Describe(section->SectionRect)) << "section " << s;
            for (size_t i = 0; i < c.itemRects[s].size(); i++)
                EXPECT_EQ(Describe(c.itemRects[s][i]), Describe(section->Items[i]->ItemRect))
                    << "section " << s << " item " << i;
        }
        // A part that is not shown has an empty rect, so visibility is read from the rect. The
        // double negative gives 1 or 0 to match the table.
        EXPECT_EQ(c.overflowShown, !IsRectEmpty(&bar->Sections[0]->OverflowItem->ItemRect) ? 1 : 0);
        // The skin serves the next case too, so the bar gives up its pointer before it is
        // released.
        m_fixture.Forget(bar);
        bar->Skin = NULL;
        bar->Release();
    }
}

// firstVisible and allowGrayedBack are set before the layout; the rest is expected afterwards.
// backGrayed counts only when backShown is 1.
struct CArrowCase {
    const char* name;
    int firstVisible;
    int allowGrayedBack;
    int backShown, backGrayed, forwardShown;
    int firstShownItem;
};

TEST_F(BarLayoutTest, VerticalSectionsScrollWithArrows)
{
    const CArrowCase cases[] = {
        {"unscrolled: only the forward arrow", 0, 0, 0, 0, 1, 0},
        {"unscrolled with a grayed back arrow allowed", 0, 1, 1, 1, 1, 0},
        {"scrolled down keeps its place and shows the back arrow", 2, 0, 1, 0, 1, 2},
    };
    for (const CArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Ten items of 22 need 220 pixels, far more than the 60 high section set below, so part of
        // the column has to stay hidden.
        CVarnelMenuObject* bar = MakeBar(1, {80, 200}, {{{40, 40, 40, 40, 40, 40, 40, 40, 40, 40}, 0, 0, 1}});
        CVarnelMenuSection* section = bar->Sections[0];
        section->Properties.bAllowShowingOfLeftGrayedArrow = c.allowGrayedBack;
        section->SetSectionRect(0, 0, 120, 60, 1);
        // Set after the section rect and directly before the recalculation that has to respect it.
        section->FirstVisible = c.firstVisible;
        ASSERT_EQ(1, section->RecalcRectsFlexible());
        // Starting at item 2 still leaves eight items, 176 pixels, so there is no reason to scroll
        // back and the position has to stay at 2.
        EXPECT_EQ(c.firstShownItem, section->FirstVisible);
        EXPECT_EQ(c.backShown, !IsRectEmpty(&section->LeftArrowItem->ItemRect) ? 1 : 0);
        EXPECT_EQ(c.forwardShown, !IsRectEmpty(&section->RightArrowItem->ItemRect) ? 1 : 0);
        if (c.backShown)
            EXPECT_EQ(c.backGrayed, section->LeftArrowItem->Disabled);
        // A column that scrolls with arrows does not show the overflow item as well.
        EXPECT_TRUE(IsRectEmpty(&section->OverflowItem->ItemRect));
        // The shown items lie between the arrows and never overlap them.
        const RECT& back = section->LeftArrowItem->ItemRect;
        const RECT& forward = section->RightArrowItem->ItemRect;
        int shown = 0;
        for (int i = 0; section->Items[i]; i++) {
            const RECT& r = section->Items[i]->ItemRect;
            if (IsRectEmpty(&r)) {
                // An item may be missing only before the first visible one or after at least one
                // was shown. With a start of 2, items 0 and 1 may be empty, but item 2 may not.
                EXPECT_TRUE(i < c.firstShownItem || shown > 0) << i;
                continue;
            }
            shown++;
            EXPECT_GE(i, c.firstShownItem);
            // The back arrow can be absent, and its empty rect sets no limit. The forward arrow
            // shows in all three cases, so the check against it needs no condition.
            if (!IsRectEmpty(&back))
                EXPECT_GE(r.top, back.bottom) << i;
            EXPECT_LE(r.bottom, forward.top) << i;
        }
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, 10);
        m_fixture.Forget(bar);
        bar->Skin = NULL;
        bar->Release();
    }
}

// Asking a menu of one-item minimum for its sizes measures the arrows it would need when cut down;
// the arrows it draws stay those of its layout, where every item fits and none shows.
TEST_F(BarLayoutTest, MeasuringTheSmallestSizeLeavesTheArrowsOfTheLayout)
{
    // Three items of 22 take 66 pixels, which fit the 120 high section set below without arrows.
    CVarnelMenuObject* bar = MakeBar(1, {120, 200}, {{{40, 40, 40}, 1, 0, 1}});
    CVarnelMenuSection* section = bar->Sections[0];
    section->Properties.MinItems = 1;
    section->SetSectionRect(0, 0, 120, 120, 1);
    ASSERT_EQ(1, section->RecalcRectsFlexible());
    for (int i = 0; i < 3; i++)
        ASSERT_FALSE(IsRectEmpty(&section->Items[i]->ItemRect)) << i;
    // Argument 1 asks for the smallest size and 0 for the largest. With MinItems at 1 the smallest
    // needs room for one item instead of three, hence the smaller height.
    const SIZE smallest = section->CalcMinMaxSize(1);
    const SIZE largest = section->CalcMinMaxSize(0);
    EXPECT_LT(smallest.cy, largest.cy);
    // Checked after both measurements, because the point is that measuring must not leave rects
    // behind in the arrow items.
    EXPECT_TRUE(IsRectEmpty(&section->LeftArrowItem->ItemRect)) << Describe(section->LeftArrowItem->ItemRect);
    EXPECT_TRUE(IsRectEmpty(&section->RightArrowItem->ItemRect)) << Describe(section->RightArrowItem->ItemRect);
    EXPECT_TRUE(IsRectEmpty(&section->OverflowItem->ItemRect));
    m_fixture.Forget(bar);
    bar->Skin = NULL;
    bar->Release();
}

TEST_F(BarLayoutTest, EqualWidthsNarrowerThanTheMinimumShowFewerItemsAtTheMinimum)
{
    CVarnelMenuObject* bar = MakeBar(0, {400, 30}, {{{30, 30, 30, 30, 30}, 1, 0, 1}});
    CVarnelMenuSection* section = bar->Sections[0];
    section->Properties.MinItemWidth = 24;
    section->Properties.MaxItemWidth = 300;
    // 100 pixels inside the margins of 2: 100 / 5 = 20 is too narrow, so fewer items at 24.
    section->SetSectionRect(0, 0, 104, 26, 0);
    // The recalculation returns 1 when it laid the section out; a hidden section returns 0.
    ASSERT_EQ(1, section->RecalcRectsFlexible());
    int shown = 0;
    for (int i = 0; section->Items[i]; i++) {
        const RECT& r = section->Items[i]->ItemRect;
        if (IsRectEmpty(&r))
            continue;
        EXPECT_EQ(24, r.right - r.left) << i;
        // Shown items stand side by side from 0 without gaps: the third starts at 2 * 24 = 48.
        EXPECT_EQ(shown * 24, r.left) << i;
        shown++;
    }
    // 100 / 24 gives 4 places with 4 pixels over. The overflow item may cost one of them, so both
    // 3 and 4 are accepted.
    EXPECT_GE(shown, 3);
    EXPECT_LE(shown, 4);
    // Five items can never fit in four places, so the overflow item has to show.
    EXPECT_FALSE(IsRectEmpty(&section->OverflowItem->ItemRect));
    m_fixture.Forget(bar);
    bar->Skin = NULL;
    bar->Release();
}

TEST_F(BarLayoutTest, ItemsSpreadOverRows)
{
    struct CRowsCase {
        const char* name;
        int vertical, equalWidths;
        std::vector<int> widths;  // every item 22 high
        SIZE inner;               // the section's room inside its margins
        int minWidth, maxWidth;
        int multipleRows, maximize, center;
        // Rows actually used, which can be fewer than the height allows: two rows in a room of 66
        // that could hold three.
        int rowCount;
        std::vector<CRectSpec> rects;  // expected ItemRect of each item; empty: see the checks
    };
    // The parentheses matter: they mean four items of 60 and ten of 30, where braces would make
    // lists of two numbers.
    const std::vector<int> four(4, 60), ten(10, 30);
    // Six equal items over two rows get 200 / 3 = 66 each, with 2 pixels left over. Three items at
    // the widest 60 need 180, so one row is enough, and centring it in 44 puts it at (44 - 22) / 2
    // = 11. Maximised rows split the height by the rows used: 66 / 2 = 33, so the second starts at
    // 33. Flowing items of 60 break after two, since a third would reach 180 in a room of 150.
    const CRowsCase cases[] = {
        {"equal widths share one row", 0, 1, four, {200, 22}, 24, 300, 0, 0, 0, 1,
         {{0, 0, 50, 22}, {50, 0, 100, 22}, {100, 0, 150, 22}, {150, 0, 200, 22}}},
        {"equal widths split the items evenly over two rows", 0, 1, std::vector<int>(6, 30), {200, 44}, 24, 100,
         1, 0, 0, 2,
         {{0, 0, 66, 22}, {66, 0, 132, 22}, {132, 0, 198, 22},
          {0, 22, 66, 44}, {66, 22, 132, 44}, {132, 22, 198, 44}}},
        {"equal widths that fit one row at the widest width are centred in it", 0, 1, {30, 30, 30}, {200, 44}, 24,
         60, 1, 0, 1, 1,
         {{0, 11, 60, 33}, {60, 11, 120, 33}, {120, 11, 180, 33}}},
        {"maximised equal-width rows share the height of the rows used", 0, 1, {30, 30}, {200, 66}, 24, 300, 1, 1,
         0, 2,
         {{0, 0, 200, 22}, {0, 33, 200, 55}}},
        {"equal widths too narrow over two rows: fewer items at the minimum width", 0, 1, ten, {100, 44}, 24, 300,
         1, 0, 0, 2, {}},
        {"items flow into two rows", 0, 0, four, {150, 44}, 24, 300, 1, 0, 1, 2,
         {{0, 0, 60, 22}, {60, 0, 120, 22}, {0, 22, 60, 44}, {60, 22, 120, 44}}},
        {"rows that leave room are centred", 0, 0, four, {150, 66}, 24, 300, 1, 0, 1, 2,
         {{0, 11, 60, 33}, {60, 11, 120, 33}, {0, 33, 60, 55}, {60, 33, 120, 55}}},
        {"maximised rows share the height", 0, 0, four, {150, 66}, 24, 300, 1, 1, 1, 2,
         {{0, 0, 60, 22}, {60, 0, 120, 22}, {0, 33, 60, 55}, {60, 33, 120, 55}}},
        {"an item wider than the section keeps its row", 0, 0, {200, 60}, {150, 44}, 24, 300, 1, 0, 1, 2,
         {{0, 0, 200, 22}, {0, 22, 60, 44}}},
        {"a grid in a vertical bar", 1, 0, {40, 40, 40, 40}, {100, 50}, 24, 300, 1, 0, 1, 2,
         {{0, 0, 40, 22}, {40, 0, 80, 22}, {0, 22, 40, 44}, {40, 22, 80, 44}}},
    };
    for (const CRowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnelMenuObject* bar = MakeBar(c.vertical, {400, 400}, {{c.widths, c.equalWidths, 0, 1}});
        CVarnelMenuSection* section = bar->Sections[0];
        section->Properties.MinItemWidth = c.minWidth;
        section->Properties.MaxItemWidth = c.maxWidth;
        section->Properties.AllowMultipleRowsCols = c.multipleRows;
        section->Properties.MaxmizeItems2 = c.maximize;
        section->Properties.CenterItems = c.center;
        // Adds the margins of 2 on each side back to the wanted room. The two checks below make
        // sure of that, as the expected rects depend on it.
        section->SetSectionRect(0, 0, c.inner.cx + 4, c.inner.cy + 4, 0);
        ASSERT_EQ(c.inner.cx, section->InnerRect.right - section->InnerRect.left);
        ASSERT_EQ(c.inner.cy, section->InnerRect.bottom - section->InnerRect.top);
        ASSERT_EQ(1, section->RecalcRectsFlexible());
        EXPECT_EQ(c.rowCount, section->RowCount);
        // The grid keeps the section's own centring setting once it is done.
        EXPECT_EQ(c.center, section->Properties.CenterItems);
        // A case without rects allows more than one valid result, so it is checked by limits
        // instead.
        if (!c.rects.empty()) {
            for (size_t i = 0; i < c.rects.size(); i++)
                EXPECT_EQ(Describe(c.rects[i]), Describe(section->Items[i]->ItemRect)) << i;
            EXPECT_TRUE(IsRectEmpty(&section->OverflowItem->ItemRect));
        } else {
            // Every shown item is exactly the minimum wide, no row holds more than fits, and
            // nothing reaches past the section's room.
            int shown = 0, perRow[2] = {0, 0};
            for (int i = 0; section->Items[i]; i++) {
                const RECT& r = section->Items[i]->ItemRect;
                if (IsRectEmpty(&r))
                    continue;
                shown++;
                EXPECT_EQ(c.minWidth, r.right - r.left) << i;
                EXPECT_LE(r.right, c.inner.cx) << i;
                // Has to be fatal: the top is used as an index below, and only 0 and 22 give a
                // valid row, 0 or 1.
                ASSERT_TRUE(r.top == 0 || r.top == 22) << i;
                perRow[r.top / 22]++;
            }
            // Ten items in two rows would get 100 / 5 = 20 each, below the minimum of 24. At 24 a
            // row holds 4, so at most 8 show, and the lower limit of 6 leaves room for the
            // overflow item.
            EXPECT_GE(shown, 6);
            EXPECT_LE(perRow[0], 4);
            EXPECT_LE(perRow[1], 4);
            EXPECT_GT(perRow[1], 0);
            EXPECT_FALSE(IsRectEmpty(&section->OverflowItem->ItemRect));
        }
        m_fixture.Forget(bar);
        bar->Skin = NULL;
        bar->Release();
    }
}

// A hidden section answers 0 to each way of measuring it, and its items keep empty rects even
// though they have sizes of their own.
TEST_F(BarLayoutTest, HiddenSectionReportsNoSize)
{
    CVarnelMenuObject* bar = MakeBar(0, {400, 30}, {{{30, 30}, 0, 1, 1}});
    CVarnelMenuSection* section = bar->Sections[0];
    EXPECT_EQ(0, section->CalcSize().cx);
    EXPECT_EQ(0, section->CalcMinMaxSize(1).cx);
    EXPECT_EQ(0, section->CalcMinMaxSize(0).cy);
    EXPECT_EQ(0, section->SetWidth(100));
    EXPECT_EQ(0, section->RecalcRectsFlexible());
    EXPECT_TRUE(IsRectEmpty(&section->Items[0]->ItemRect));
    m_fixture.Forget(bar);
    bar->Skin = NULL;
    bar->Release();
}

TEST_F(BarLayoutTest, PhaseZeroPresetsOfAnOrdinarySection)
{
    CVarnelMenuObject* bar = MakeBar(0, {400, 30}, {{{30, 30}, 0, 0, 1}});
    CVarnelMenuSection* section = bar->Sections[0];
    // Only phase 0 is run, as it is the one that writes these presets. The values set below would
    // otherwise have to survive it.
    section->Phase(0);
    EXPECT_EQ(0, section->Properties.bResizable);
    EXPECT_EQ(-3, section->Properties.MaxItems);
    EXPECT_EQ(1, section->Properties.MinItems);
    section->Properties.bResizable = 1;
    section->Properties.MaxItems = -2;
    const SIZE grip = section->CalcMinMaxSize(0);
    // With these two settings the largest width is the skin's grip alone; the two items of 30 do
    // not count.
    EXPECT_EQ(bar->Skin->GripWidth[0], grip.cx);
    m_fixture.Forget(bar);
    bar->Skin = NULL;
    bar->Release();
}

TEST_F(BarLayoutTest, RecalcRectsWaitsForThePlacedWindowAndMarksResizeDirections)
{
    // Three items of 40 need 120 pixels in a bar of 60, so some stay hidden after the layout.
    CVarnelMenuObject* bar = MakeBar(0, {60, 30}, {{{40, 40, 40}, 0, 0, 1}});
    bar->PositionApplied = 0;
    EXPECT_EQ(0, bar->RecalcRects(0, 0));
    bar->PositionApplied = 1;
    LayOut(bar);
    // LayOut calls this before it places anything, so it is called again now that the rects show
    // which items did not fit.
    bar->UpdateGripStuff();
    // Its content does not all show: the bar may be lengthened, not thickened.
    EXPECT_EQ(1, bar->ResizableWidth);
    EXPECT_EQ(0, bar->ResizableHeight);
    // Free resizing opens both directions, whatever the content needs.
    bar->FreeResizing = 1;
    bar->UpdateGripStuff();
    EXPECT_EQ(1, bar->ResizableWidth);
    EXPECT_EQ(1, bar->ResizableHeight);
    m_fixture.Forget(bar);
    bar->Skin = NULL;
    bar->Release();
}

// shown is the expected DisplayTitle and keyLetter the expected upper-case key for the menu.
struct CTitleCase {
    const char* title;
    int plain;
    const char* shown;
    char keyLetter;
};

TEST_F(BarLayoutTest, ItemTitlesLineBreaksKeyLettersAndVariables)
{
    // Set before any title is given, because the variable is expanded when the title is set.
    SetEnvironmentVariableA("LV_LAYOUT_TEST", "Expanded");
    // The doubled backslash is a real backslash followed by n, which becomes a line break unless
    // the title is plain. The key is the letter after a single "&"; a doubled "&" or one at the
    // end marks nothing, so the first character counts. The key comes from the title as written,
    // which is why the variable gives '%' and not 'E'.
    const CTitleCase cases[] = {
        {"One\\nTwo", 0, "One\nTwo", 'O'},
        {"One\\nTwo", 1, "One\\nTwo", 'O'},
        {"E&xit", 0, "E&xit", 'X'},
        {"a&&b", 0, "a&&b", 'A'},
        {"ab&", 0, "ab&", 'A'},
        {"%LV_LAYOUT_TEST%", 0, "Expanded", '%'},
    };
    CVarnelMenuObject* bar = MakeBar(0, {400, 30}, {{{}, 0, 0, 1}});
    CVarnelMenuSection* section = bar->Sections[0];
    for (const CTitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        CVarnelMenuItem* item = new CVarnelMenuItem(bar, section, "");
        // Has to come before SetItemTitle, which reads it while it builds the displayed title.
        item->PlainTitle = c.plain;
        item->SetItemTitle(c.title, 0);
        EXPECT_STREQ(c.shown, item->DisplayTitle);
        EXPECT_EQ(c.keyLetter, item->KeyLetter);
        section->InsertItem(-1, item);
    }
    // The same title again in other case changes nothing.
    CVarnelMenuItem* expanded = section->Items[5];
    // This compares addresses, not text: an unchanged pointer shows that the stored title was not
    // replaced.
    const char* before = expanded->Title;
    expanded->SetItemTitle("%lv_layout_test%", 0);
    EXPECT_EQ(before, expanded->Title);
    // Two lines measure taller than one.
    EXPECT_GT(section->Items[0]->TextHeight, section->Items[2]->TextHeight);
    m_fixture.Forget(bar);
    bar->Skin = NULL;
    bar->Release();
}

TEST_F(BarLayoutTest, ItemSizesFollowTheSkinBuffers)
{
    CVarnelMenuObject* bar = MakeBar(1, {200, 300}, {{{}, 0, 0, 1}});
    CVarnelMenuSection* section = bar->Sections[0];
    // The section's defaults ask for icons without text, the opposite of what the item sets for
    // itself, so a text-only size shows that the item's own settings win.
    section->Properties.ShowIconsByDef = 1;
    section->Properties.ShowTextByDef = 0;
    section->Properties.MaxmizeItems2 = 1;
    section->SetSectionRect(0, 0, 200, 100, 1);
    CVarnelMenuItem* text = new CVarnelMenuItem(bar, section, "");
    text->ShowText = 1;
    text->ShowIcon = 0;
    text->SetItemTitle("A rather long title", 0);
    section->InsertItem(-1, text);
    const SIZE size = text->CalcSize(1, 0);
    // Text only: the lead buffer, the text, and the tight buffers.
    const int expected = m_skin->ItemTextOnlyBuffer_LeftOfText[0] + text->TextWidth + 2 + 4 +
                         2 * m_skin->TightItemWidthBuffer;
    // An item is never narrower than 24, so a short text in a small font would still give 24.
    EXPECT_EQ(expected > 24 ? expected : 24, size.cx);
    EXPECT_EQ(22, size.cy);

    CVarnelMenuItem* separator = new CVarnelMenuItem(bar, section, "");
    separator->Separator = 1;
    section->InsertItem(-1, separator);
    const SIZE line = separator->CalcSize(0, 0);
    // The separator image is 5 pixels high; the item takes the section's width.
    EXPECT_EQ(5, line.cy);
    // The width comes from the room inside the margins, so the section rect has to be set before
    // the separator is measured.
    EXPECT_EQ(section->InnerRect.right - section->InnerRect.left, line.cx);
    m_fixture.Forget(bar);
    bar->Skin = NULL;
    bar->Release();
}

}  // namespace
