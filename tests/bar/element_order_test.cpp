// The element order of real bars: the flat list and the moves of items, sections and groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bar/element_order.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "test_support/test_env.h"

namespace {

// One section of a test bar: its type ("" default, "Folder"), group flag and item titles.
struct CSectionSpec {
    const char* type;
    int startOfGroup;
    std::vector<std::string> items;
};

std::string BarText(const std::vector<CSectionSpec>& sections)
{
    std::string text = "[Object]\r\nTitle=Order\r\nLastSize.cx=900\r\nLastSize.cy=40\r\n";
    int n = 1;
    for (const CSectionSpec& s : sections) {
        text += "[Section" + std::to_string(n++) + "]\r\nProperties.ForceValid=1\r\n";
        text += "Properties.StartOfGroup=" + std::to_string(s.startOfGroup) + "\r\n";
        if (s.type[0])
            text += std::string("Properties.Type=") + s.type + "\r\n";
        int m = 1;
        for (const std::string& item : s.items)
            text += "Item" + std::to_string(m++) + ".Title=" + item + "\r\n";
    }
    return text;
}

// The bar as text: "[a1 a2]" for a section listing its items, "<Folder>" for one that does
// not, "|" before every section but the first that starts a group; the spacer is left out.
std::string Describe(CVarnelMenuObject* bar)
{
    std::string out;
    for (int i = 0; i < MAX_BAR_SECTIONS && bar->Sections[i]; i++) {
        CVarnelMenuSection* s = bar->Sections[i];
        if (s->IsOfficialSpacer())
            continue;
        if (i > 0 && s->Common_GetStartOfGroup())
            out += "|";
        if (!s->ItemsAreElements) {
            char name[ELEMENT_NAME_SIZE];
            s->GetCustomSectionName(name, sizeof(name));
            out += std::string("<") + name + ">";
            continue;
        }
        out += "[";
        for (int k = 0; k < MAX_SECTION_ITEMS && s->Items[k]; k++) {
            // Every item knows the section that holds it, and only one section holds it.
            EXPECT_EQ(s, s->Items[k]->Section) << s->Items[k]->Title;
            out += (k ? " " : "") + std::string(s->Items[k]->Title);
        }
        out += "]";
    }
    return out;
}

CVarnelMenuProperties* FindElement(CVarnelMenuObject* bar, const std::string& name)
{
    for (int i = 0; i < MAX_BAR_SECTIONS && bar->Sections[i]; i++) {
        CVarnelMenuSection* s = bar->Sections[i];
        char custom[ELEMENT_NAME_SIZE];
        s->GetCustomSectionName(custom, sizeof(custom));
        if (!s->ItemsAreElements && name == custom)
            return s;
        for (int k = 0; k < MAX_SECTION_ITEMS && s->Items[k]; k++) {
            if (name == s->Items[k]->Title)
                return s->Items[k];
        }
    }
    return nullptr;
}

class ElementOrderTest : public ::testing::Test {
protected:
    CVarnelMenuObject* Load(const std::vector<CSectionSpec>& sections)
    {
        const std::string path = m_folder.Write("order.lvbar", BarText(sections));
        CVarnelMenuObject* bar = m_fixture.LoadBar(path);
        m_bars.push_back(bar);
        return bar;
    }
    void TearDown() override
    {
        for (CVarnelMenuObject* bar : m_bars)
            bar->Release();
        lvtest::PumpFor(0);
    }

    lvtest::CBarWindowFixture m_fixture;
    lvtest::CTempFolder m_folder;
    std::vector<CVarnelMenuObject*> m_bars;
};

struct CMoveCase {
    const char* name;
    std::vector<CSectionSpec> bar;
    const char* before;
    const char* element;
    int up;
    int result;
    const char* after;
};

} // namespace

TEST_F(ElementOrderTest, ListHoldsItemsFoldersAndMarkedEmptySections)
{
    CVarnelMenuObject* bar = Load({{"", 1, {"a1", "a2"}}, {"Folder", 0, {}}, {"", 1, {"b1"}}});
    bar->Sections[0]->Items[1]->Separator = 1;
    ElementList* list = BuildElementList(bar, NULL);
    ASSERT_NE(nullptr, list);
    // a1, the separator, the folder, b1 and the spacer, an empty section listed as itself.
    ASSERT_EQ(5, list->count);
    EXPECT_STREQ("-----Separator-----", bar->Sections[0]->Items[1]->Title);
    EXPECT_EQ(bar->Sections[1], list->elements[2]);
    EXPECT_EQ(bar->Sections[3], list->elements[4]);
    EXPECT_TRUE(bar->Sections[3]->IsOfficialSpacer());
    EXPECT_EQ(1, bar->Sections[3]->PlaceholderTitle);
    EXPECT_STREQ("--------------Extra Space--------------", bar->Sections[3]->Title);
    EXPECT_EQ(2, IndexOfElement(list, bar->Sections[1]));
    EXPECT_EQ(-1, IndexOfElement(list, NULL));
    EXPECT_EQ(nullptr, GetPreviousElement(list, list->elements[0]));
    EXPECT_EQ(list->elements[0], GetSecondPreviousElement(list, list->elements[2]));
    EXPECT_EQ(list->elements[4], GetSecondNextElement(list, list->elements[2]));
    EXPECT_EQ(nullptr, GetNextElement(list, list->elements[4]));
    FreeElementList(list);

    // The collapsed section stands for its items.
    list = BuildElementList(bar, bar->Sections[0]);
    EXPECT_EQ(bar->Sections[0], list->elements[0]);
    EXPECT_EQ(4, list->count);
    FreeElementList(list);
}

TEST_F(ElementOrderTest, MovesAlongTheOrder)
{
    const std::vector<CMoveCase> cases = {
        {"merges into the previous group", {{"", 1, {"a1", "a2"}}, {"", 1, {"b1"}}}, "[a1 a2]|[b1]", "b1", 1, 1,
         "[a1 a2 b1]"},
        {"first element stays", {{"", 1, {"a1", "a2"}}, {"", 1, {"b1"}}}, "[a1 a2]|[b1]", "a1", 1, 0,
         "[a1 a2]|[b1]"},
        {"last element stays", {{"", 1, {"a1", "a2"}}}, "[a1 a2]", "", 0, 0, "[a1 a2]"},
        {"swaps within a section", {{"", 1, {"a1", "a2", "a3"}}}, "[a1 a2 a3]", "a3", 1, 1, "[a1 a3 a2]"},
        {"swaps down within a section", {{"", 1, {"a1", "a2", "a3"}}}, "[a1 a2 a3]", "a1", 0, 1, "[a2 a1 a3]"},
        {"takes the next group's start", {{"", 1, {"a1", "a2"}}, {"", 1, {"b1"}}}, "[a1 a2]|[b1]", "a2", 0, 1,
         "[a1]|[a2 b1]"},
        {"a folder past an item splits the section", {{"", 1, {"a1", "a2"}}, {"Folder", 0, {}}},
         "[a1 a2]<Folder>", "Folder", 1, 1, "[a1]<Folder>[a2]"},
        {"a folder past the bar's first item starts the bar", {{"", 1, {"a1"}}, {"Folder", 0, {}}, {"", 0, {"a2"}}},
         "[a1]<Folder>[a2]", "Folder", 1, 1, "<Folder>[a1 a2]"},
        {"a folder down past an item", {{"Folder", 1, {}}, {"", 0, {"a1", "a2"}}}, "<Folder>[a1 a2]", "Folder", 0, 1,
         "[a1]<Folder>[a2]"},
        {"an item up past a folder joins the item before", {{"", 1, {"a1"}}, {"Folder", 0, {}}, {"", 0, {"b1", "b2"}}},
         "[a1]<Folder>[b1 b2]", "b1", 1, 1, "[a1 b1]<Folder>[b2]"},
        {"an item up past a folder that starts a group", {{"", 1, {"a1"}}, {"Folder", 1, {}}, {"", 0, {"b1", "b2"}}},
         "[a1]|<Folder>[b1 b2]", "b1", 1, 1, "[a1]|[b1]<Folder>[b2]"},
        {"an item down past a folder into the next item's section",
         {{"", 1, {"a1", "a2"}}, {"Folder", 0, {}}, {"", 0, {"b1"}}}, "[a1 a2]<Folder>[b1]", "a2", 0, 1,
         "[a1]<Folder>[a2 b1]"},
        // At the group's end the item keeps a section of its own: the next group keeps its start.
        {"an item down past a folder at the group's end", {{"", 1, {"a1", "a2"}}, {"Folder", 0, {}}, {"", 1, {"b1"}}},
         "[a1 a2]<Folder>|[b1]", "a2", 0, 1, "[a1]<Folder>[a2]|[b1]"},
        {"two sections swap their group starts", {{"", 1, {"a1"}}, {"Folder", 1, {}}, {"Folder", 0, {}}},
         "[a1]|<Folder><Folder>", "", 1, 1, "[a1]|<Folder><Folder>"},
    };
    for (const CMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnelMenuObject* bar = Load(c.bar);
        ASSERT_EQ(c.before, Describe(bar));
        CVarnelMenuProperties* element = c.element[0] ? FindElement(bar, c.element) : nullptr;
        if (!element) {
            // Up: the element before the spacer; down: the spacer, the last element.
            ElementList* list = BuildElementList(bar, NULL);
            element = list->elements[list->count - (c.up ? 2 : 1)];
            FreeElementList(list);
        }
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(c.result, c.up ? element->Common_MoveUp() : element->Common_MoveDown());
        EXPECT_EQ(c.after, Describe(bar));
        if (c.result) {
            EXPECT_EQ(1, bar->ModifiedSilent);
        }
    }
}

TEST_F(ElementOrderTest, SecondSectionMergedUpLeavesItsLengthToTheFirst)
{
    CVarnelMenuObject* bar = Load({{"", 1, {"a1", "a2"}}, {"", 1, {"b1"}}});
    ASSERT_EQ(3, bar->GetSectionCount());
    CVarnelMenuSection* first = bar->Sections[0];
    CVarnelMenuSection* second = bar->Sections[1];
    // The removal adds the emptied section's length to the first's; with the geometry held the
    // layouts that follow leave the sum as it was given.
    first->Properties.LastWidth = 300;
    second->Properties.LastWidth = 200;
    first->Properties.bResizable = 1;
    first->Properties.MaxItems = -1;
    bar->GeometryLocked = 1;
    CVarnelMenuProperties* b1 = second->Items[0];
    ASSERT_EQ(1, b1->Common_MoveUp());
    EXPECT_EQ(500, first->Properties.LastWidth);
    bar->GeometryLocked = 0;
    EXPECT_EQ(2, bar->GetSectionCount());
    EXPECT_EQ(first, bar->Sections[0]);
    EXPECT_EQ(3, first->GetNumOfItems());
    EXPECT_EQ(first, static_cast<CVarnelMenuItem*>(b1)->Section);
}

TEST_F(ElementOrderTest, NeighbouringItemsOfTwoSectionsCrossTheBorder)
{
    // A section that starts no group and is kept while empty is not joined by the layout: its
    // first item neighbours the last item of the section before it.
    for (int up = 0; up <= 1; up++) {
        SCOPED_TRACE(up ? "up" : "down");
        CVarnelMenuObject* bar = Load({{"", 1, {"a1", "a2"}}, {"", 1, {"b1", "b2"}}});
        CVarnelMenuSection* second = bar->Sections[1];
        second->Properties.StartOfGroup = 0;
        second->KeepWhileEmpty = 1;
        bar->RecalcRects(0, 1);
        ASSERT_EQ("[a1 a2][b1 b2]", Describe(bar));
        CVarnelMenuProperties* element = up ? FindElement(bar, "b1") : FindElement(bar, "a2");
        ASSERT_EQ(1, up ? element->Common_MoveUp() : element->Common_MoveDown());
        EXPECT_EQ("[a1 b1 a2][b2]", Describe(bar));
        // b2 up empties the second section, which goes.
        ASSERT_EQ(1, FindElement(bar, "b2")->Common_MoveUp());
        EXPECT_EQ("[a1 b1 b2 a2]", Describe(bar));
        EXPECT_EQ(2, bar->GetSectionCount());
    }
}

TEST_F(ElementOrderTest, GroupsMovePastEachOtherWithTheirSections)
{
    struct CGroupCase {
        const char* element;
        int up;
        int result;
        const char* after;
    };
    const std::vector<CGroupCase> cases = {
        {"c1", 1, 1, "[x1]|[c1]|[a1 a2]<Folder>"},
        {"a1", 1, 1, "[a1 a2]<Folder>|[x1]|[c1]"},
        {"Folder", 1, 1, "[a1 a2]<Folder>|[x1]|[c1]"},
        {"x1", 1, 0, "[x1]|[a1 a2]<Folder>|[c1]"},
        {"x1", 0, 1, "[a1 a2]<Folder>|[x1]|[c1]"},
        {"a2", 0, 1, "[x1]|[c1]|[a1 a2]<Folder>"},
    };
    for (const CGroupCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + (c.up ? " up" : " down"));
        CVarnelMenuObject* bar =
            Load({{"", 1, {"x1"}}, {"", 1, {"a1", "a2"}}, {"Folder", 0, {}}, {"", 1, {"c1"}}});
        ASSERT_EQ("[x1]|[a1 a2]<Folder>|[c1]", Describe(bar));
        CVarnelMenuProperties* element = FindElement(bar, c.element);
        EXPECT_EQ(c.result, c.up ? MoveGroupUp(element) : MoveGroupDown(element));
        EXPECT_EQ(c.after, Describe(bar));
        EXPECT_TRUE(bar->Sections[bar->GetSectionCount() - 1]->IsOfficialSpacer());
    }
    // The last group does not move down; nothing outside a bar moves.
    CVarnelMenuObject* bar = Load({{"", 1, {"x1"}}, {"", 1, {"c1"}}});
    ElementList* list = BuildElementList(bar, NULL);
    CVarnelMenuProperties* last = list->elements[list->count - 1];
    FreeElementList(list);
    EXPECT_EQ(0, MoveGroupDown(last));
    EXPECT_EQ(0, MoveGroupUp(nullptr));
    EXPECT_EQ(0, MoveElementUp(nullptr));
    EXPECT_EQ(0, MoveElementDown(nullptr));
}

TEST_F(ElementOrderTest, GroupStartOfAnItemSplitsAndJoins)
{
    CVarnelMenuObject* bar = Load({{"", 1, {"a1", "a2", "a3"}}, {"", 1, {"b1"}}});
    bar->Sections[0]->Properties.iSectionSkin = 3;
    CVarnelMenuItem* a2 = static_cast<CVarnelMenuItem*>(FindElement(bar, "a2"));
    a2->Common_SetStartOfGroup(1, 1);
    EXPECT_EQ("[a1]|[a2 a3]|[b1]", Describe(bar));
    EXPECT_EQ(3, a2->Section->Properties.iSectionSkin);
    EXPECT_EQ(1, a2->Common_GetStartOfGroup());
    EXPECT_EQ(1, bar->ModifiedSilent);

    // Joining back moves the section's items behind the item before it.
    a2->Common_SetStartOfGroup(0, 1);
    EXPECT_EQ("[a1 a2 a3]|[b1]", Describe(bar));
    EXPECT_EQ(3, bar->GetSectionCount());

    // The bar's first element always starts a group; a later item that starts none joins nothing.
    CVarnelMenuItem* a1 = static_cast<CVarnelMenuItem*>(FindElement(bar, "a1"));
    a1->Common_SetStartOfGroup(0, 1);
    EXPECT_EQ("[a1 a2 a3]|[b1]", Describe(bar));
    EXPECT_EQ(1, a1->Common_GetStartOfGroup());
    FindElement(bar, "a3")->Common_SetStartOfGroup(0, 1);
    EXPECT_EQ("[a1 a2 a3]|[b1]", Describe(bar));
    // The first item of a section starts its section's group without a split.
    FindElement(bar, "b1")->Common_SetStartOfGroup(1, 1);
    EXPECT_EQ("[a1 a2 a3]|[b1]", Describe(bar));
    EXPECT_EQ(3, bar->GetSectionCount());
}

TEST_F(ElementOrderTest, SectionsSwapTheirGroupStartFlags)
{
    CVarnelMenuObject* bar = Load({{"", 1, {"a1"}}, {"Folder", 1, {}}, {"Folder", 0, {}}});
    CVarnelMenuSection* start = bar->Sections[1];
    CVarnelMenuSection* follower = bar->Sections[2];
    SwapStartOfGroup(start, follower);
    EXPECT_EQ(0, start->Properties.StartOfGroup);
    EXPECT_EQ(1, follower->Properties.StartOfGroup);
    // Between two items nothing changes.
    SwapStartOfGroup(bar->Sections[0]->Items[0], bar->Sections[0]->Items[0]);
    EXPECT_EQ(1, bar->Sections[0]->Properties.StartOfGroup);
}
