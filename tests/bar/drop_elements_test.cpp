// New elements dropped from an editor, the marker in the bar's picture, and the tree mode: an
// editor's tree view whose nodes carry bars, sections and items takes item and section drops.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>

#include "bar/bar_list.h"
#include "bar/drag_drop_object.h"
#include "bar/item/menu_item_popup.h"
#include "drop_test_fixture.h"
#include "editor/editor_services.h"
#include "kinds/item_kinds.h"
#include "kinds/shortcut_item.h"

namespace {

using lvtest::ItemPoint;
using lvtest::Order;

// Hands made-up drags straight to a drag-and-drop object through DragOver and Drop, without OLE's
// own loop, then reads the outcome from the bars, the marker and the bar's pixels. The fixture
// points the new-item wizard hook at a function of its own, so WizardAnswer decides whether a new
// element is kept and WizardRuns counts the questions. For the tree mode a small tree view carries
// the element pointers in its nodes and turns a node into a screen point to drop on. Its nodes are
// never rebuilt, so they keep their places while the drops move the elements.
int WizardAnswer = 1;
int WizardRuns = 0;
int AnswerWizard(CVarnelMenuItem*)
{
    WizardRuns++;
    return WizardAnswer;
}

// Turns drops away through AllowDrop alone; it can still hold items, which the test needs to have
// something to aim at.
class CNoDropSection : public CVarnelMenuSection {
public:
    explicit CNoDropSection(CVarnelMenuObject* bar) : CVarnelMenuSection(bar, -1, 0) { Properties.ForceValid = 1; }
    int AllowDrop() override { return 0; }
};

class DropElementsTest : public lvtest::CDropBarTest {
protected:
    void SetUp() override
    {
        lvtest::CDropBarTest::SetUp();
        // The hook is a global that outlives the test, so its old value is kept before it is
        // overwritten and TearDown puts it back.
        m_savedWizard = g_RunNewItemWizard;
        g_RunNewItemWizard = AnswerWizard;
    }
    void TearDown() override
    {
        g_RunNewItemWizard = m_savedWizard;
        lvtest::CDropBarTest::TearDown();
    }
    int (*m_savedWizard)(CVarnelMenuItem*) = nullptr;
};

// A tree view of the test's own: a node per bar, its sections below, their items below those.
class CElementTree {
public:
    CElementTree()
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        m_window = CreateWindowExA(WS_EX_TOPMOST, WC_TREEVIEWA, "", WS_POPUP | WS_VISIBLE | TVS_HASLINES, 700, 100,
                                   300, 600, NULL, NULL, GetModuleHandleA(NULL), NULL);
    }
    ~CElementTree() { DestroyWindow(m_window); }
    // A NULL parent makes a root node. The object is stored as a bare pointer without its type, so
    // the depth of the node has to tell what it is: 0 a bar, 1 a section, 2 an item.
    HTREEITEM Add(HTREEITEM parent, const char* text, void* object)
    {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = (char*)text;
        insert.item.lParam = (LPARAM)object;
        HTREEITEM node = (HTREEITEM)SendMessageA(m_window, TVM_INSERTITEMA, 0, (LPARAM)&insert);
        // A parent can only be expanded once it has a child, so this comes after the insertion.
        // Under a collapsed parent the new node would have no rectangle and PointOf no place to
        // aim at.
        if (parent)
            SendMessageA(m_window, TVM_EXPAND, TVE_EXPAND, (LPARAM)parent);
        return node;
    }
    // The bar's node with all its sections and items; the node of each element is remembered.
    HTREEITEM AddBar(CVarnelMenuObject* bar)
    {
        HTREEITEM barNode = Add(NULL, bar->Title, bar);
        // The arrays are filled from the front: the first null ends them, and the constant bounds
        // guard a full one. Only sections and items enter the map, so the caller keeps the bar's
        // node from the return value.
        for (int s = 0; s < MAX_BAR_SECTIONS && bar->Sections[s]; s++) {
            CVarnelMenuSection* section = bar->Sections[s];
            m_nodes[section] = Add(barNode, "section", section);
            for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++)
                m_nodes[section->Items[i]] = Add(m_nodes[section], section->Items[i]->Title, section->Items[i]);
        }
        return barNode;
    }
    HTREEITEM NodeOf(void* element) { return m_nodes[element]; }
    POINTL PointOf(HTREEITEM node)
    {
        // TVM_GETITEMRECT expects the node's handle in the first bytes of the rectangle it then
        // fills. With TRUE it measures the label alone, so a label from 40 to 100 is hit at x =
        // 70.
        RECT r;
        *(HTREEITEM*)&r = node;
        SendMessageA(m_window, TVM_GETITEMRECT, TRUE, (LPARAM)&r);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(m_window, &p);
        POINTL out = {p.x, p.y};
        return out;
    }
    HTREEITEM DropHilight() { return (HTREEITEM)SendMessageA(m_window, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0); }
    HWND m_window;

private:
    std::map<void*, HTREEITEM> m_nodes;
};

} // namespace

TEST_F(DropElementsTest, NewElementsBecomeItemsOnceTheWizardIsFinished)
{
    struct CNewElementCase {
        int type;
        int answer;
        const char* title;
        bool inserted;
        int wizardRuns;
    };
    // A null title leaves the title unchecked, or means that nothing is made. Type 999 still gets
    // the marker and a move effect while it hovers: an unknown type is turned down only at the
    // drop, without asking the wizard.
    const CNewElementCase cases[] = {
        {NEW_ELEMENT_SEPARATOR, 1, "-------------", true, 0},
        {NEW_ELEMENT_SEPARATOR, 0, "-------------", true, 0},  // separators skip the wizard
        {NEW_ELEMENT_ITEM, 1, "New Item", true, 1},
        {NEW_ELEMENT_ITEM, 0, nullptr, false, 1},
        {NEW_ELEMENT_SHORTCUT, 1, "New Shortcut Item", true, 1},
        {NEW_ELEMENT_SHORTCUT, 0, nullptr, false, 1},
        {NEW_ELEMENT_POPUP, 1, "New Popup Item", true, 1},
        {NEW_ELEMENT_POPUP, 0, nullptr, false, 1},
        {NEW_ELEMENT_CLOCK, 1, nullptr, true, 1},
        {NEW_ELEMENT_CLOCK, 0, nullptr, false, 1},
        {999, 1, nullptr, false, 0},
    };
    CVarnelDragDropObject object(0);
    object.InternalDrag = 1;
    for (const CNewElementCase& c : cases) {
        object.NewElementType = c.type;
        WizardAnswer = c.answer;
        WizardRuns = 0;
        m_bar->Modified = 0;
        const int bars = GetBarWindowCount();
        DWORD effect = DROPEFFECT_MOVE;
        // The right half of the first item means behind it: the new item lands at index 1 and
        // "two" moves to index 2.
        const POINTL at = ItemPoint(m_section->Items[0], 0.75);
        ASSERT_EQ(S_OK, object.DragOver(MK_LBUTTON, at, &effect));
        EXPECT_EQ((DWORD)DROPEFFECT_MOVE, effect) << c.type;
        EXPECT_EQ(1, m_section->MarkerShown) << c.type;
        ASSERT_EQ(S_OK, object.Drop(nullptr, 0, at, &effect));
        EXPECT_EQ(0, m_section->MarkerShown) << c.type;
        EXPECT_EQ(c.wizardRuns, WizardRuns) << c.type << " " << c.answer;
        if (!c.inserted) {
            EXPECT_EQ("one two three", Order(m_section)) << c.type << " " << c.answer;
            EXPECT_EQ(0, m_bar->Modified) << c.type << " " << c.answer;
            // Not even the popup bar made for a new popup item stays.
            EXPECT_EQ(bars, GetBarWindowCount()) << c.type << " " << c.answer;
            continue;
        }
        ASSERT_EQ(4, m_section->GetNumOfItems()) << c.type << " " << c.answer;
        CVarnelMenuItem* made = m_section->Items[1];
        if (c.title)
            EXPECT_STREQ(c.title, made->Title) << c.type;
        EXPECT_EQ(c.type == NEW_ELEMENT_SEPARATOR ? 1 : 0, made->Separator) << c.type;
        if (c.type == NEW_ELEMENT_SHORTCUT) {
            CVarnelMenuItem_Shortcut* shortcut = dynamic_cast<CVarnelMenuItem_Shortcut*>(made);
            ASSERT_NE(nullptr, shortcut);
            EXPECT_STREQ("", shortcut->Target);
        }
        if (c.type == NEW_ELEMENT_POPUP) {
            EXPECT_EQ(1, static_cast<CVarnelMenuItem_Popup*>(made)->nBarsToPopup);
            EXPECT_EQ(bars + 1, GetBarWindowCount());
        }
        if (c.type == NEW_ELEMENT_CLOCK)
            EXPECT_NE(nullptr, dynamic_cast<CVarnelMenuItem_Clock*>(made));
        EXPECT_EQ(1, m_bar->Modified) << c.type;
        // Back to three items and a fresh layout, because the next pass takes its point from the
        // item rectangles and expects "one two three" if its drop is refused.
        m_section->RemoveItem(1, 1);
        m_bar->RecalcRects(1, 1);
    }

    // A section that takes no drops shows no marker and gets nothing; a full one gets nothing.
    CNoDropSection* closed = new CNoDropSection(m_bar);
    closed->AddItem(NULL, -1, 0);
    m_bar->InsertSection(m_section, closed);
    m_bar->RecalcRects(1, 1);
    object.NewElementType = NEW_ELEMENT_ITEM;
    WizardAnswer = 1;
    DWORD effect = DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, object.DragOver(MK_LBUTTON, ItemPoint(closed->Items[0], 0.75), &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    EXPECT_EQ(0, closed->MarkerShown);
    // Drop is called although DragOver answered none, since it has to respect AllowDrop on its
    // own.
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, ItemPoint(closed->Items[0], 0.75), &effect));
    EXPECT_EQ(1, closed->GetNumOfItems());
    const POINTL at = ItemPoint(m_section->Items[0], 0.75);
    while (m_section->GetNumOfItems() < MAX_SECTION_ITEMS)
        m_section->AddItem(NULL, -1, 0);
    WizardRuns = 0;
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, at, &effect));
    EXPECT_EQ(MAX_SECTION_ITEMS, m_section->GetNumOfItems());
    // The wizard's answer is still 1, so a count of zero shows that the room is checked before the
    // wizard is asked.
    EXPECT_EQ(0, WizardRuns);
}

TEST_F(DropElementsTest, TheBarsPictureShowsTheMarker)
{
    CVarnelDragDropObject object(0);
    m_section->RedrawSection();
    lvtest::CCapture before(m_bar->Window);
    object.SetHilight(m_section->Items[1], m_section);
    ASSERT_EQ(1, m_section->MarkerShown);
    const RECT band = m_section->MarkerRect;
    m_section->RedrawSection();
    lvtest::CCapture with(m_bar->Window);
    // No RedrawSection follows this call, so the last capture also expects that clearing the
    // marker repaints the bar by itself.
    object.SetHilight(NULL, NULL);
    ASSERT_GT(before.width, band.right);
    int inverted = 0, total = 0;
    for (int y = band.top; y < band.bottom; y++) {
        for (int x = band.left; x < band.right; x++) {
            total++;
            // Inversion flips the three colour bytes and the mask drops the fourth, which ~ would
            // set: 0x102030 has to become 0xEFDFCF. Each match adds 1.
            inverted += with.At(x, y) == (~before.At(x, y) & 0xFFFFFF);
        }
    }
    EXPECT_EQ(total, inverted);
    // Beside the band nothing changed.
    EXPECT_EQ(before.At(band.right + 2, (band.top + band.bottom) / 2), with.At(band.right + 2, (band.top + band.bottom) / 2));
    // Once the marker is gone, the picture shows none either.
    lvtest::CCapture after(m_bar->Window);
    int same = 0;
    for (int y = band.top; y < band.bottom; y++)
        for (int x = band.left; x < band.right; x++)
            same += after.At(x, y) == before.At(x, y);
    EXPECT_EQ(total, same);
}

TEST_F(DropElementsTest, TreeModeMovesItemsInsideTheirSectionAndSectionsBetweenBars)
{
    CVarnelMenuObject* second =
        m_fixture.LoadBar(m_folder.Write("second.lvbar", "[Object]\r\nTitle=Second\r\n[Section1]\r\n"
                                                         "Properties.ForceValid=1\r\nItem1.Title=far\r\n"
                                                         "[Section2]\r\nProperties.Type=Spacer\r\n"));
    CElementTree tree;
    ASSERT_NE(nullptr, tree.m_window);
    HTREEITEM barNode = tree.AddBar(m_bar);
    HTREEITEM secondNode = tree.AddBar(second);
    CVarnelMenuSection* other = m_bar->Sections[1];
    CVarnelMenuItem* one = m_section->Items[0];
    CVarnelMenuItem* three = m_section->Items[2];
    EXPECT_EQ(0, GetThemeTreeDepth(tree.m_window, barNode));
    EXPECT_EQ(1, GetThemeTreeDepth(tree.m_window, tree.NodeOf(m_section)));
    EXPECT_EQ(2, GetThemeTreeDepth(tree.m_window, tree.NodeOf(one)));

    // The tree view clears its drop highlight only while a node is selected.
    SendMessageA(tree.m_window, TVM_SELECTITEM, TVGN_CARET, (LPARAM)barNode);
    CVarnelDragDropObject object(1);
    ASSERT_EQ(1, object.Register(tree.m_window));
    // A node answers for its own level and those above: an item's node gives item, section and
    // bar, a section's node no item, a bar's node no section.
    EXPECT_EQ(m_bar, object.GetObjectA(tree.NodeOf(one)));
    EXPECT_EQ(m_section, object.GetSection(tree.NodeOf(one)));
    EXPECT_EQ(one, object.GetItem(tree.NodeOf(one)));
    EXPECT_EQ(nullptr, object.GetItem(tree.NodeOf(m_section)));
    EXPECT_EQ(m_bar, object.GetObjectA(barNode));
    EXPECT_EQ(nullptr, object.GetSection(barNode));

    // An item: over another item of its section it shows the drop highlight; over a bar or
    // another section nothing.
    object.InternalDrag = 1;
    object.DragItem = one;
    struct CTreeOverCase {
        HTREEITEM node;
        DWORD effect;
    };
    // The accepted node comes first, so the refused bar node after it also proves that an earlier
    // highlight is cleared. The section's own node takes the item too, not just the nodes of its
    // items.
    const CTreeOverCase over[] = {
        {tree.NodeOf(three), DROPEFFECT_MOVE},
        {barNode, DROPEFFECT_NONE},
        {tree.NodeOf(other->Items[0]), DROPEFFECT_NONE},
        {tree.NodeOf(m_section), DROPEFFECT_MOVE},
    };
    for (const CTreeOverCase& c : over) {
        DWORD effect = DROPEFFECT_MOVE;
        ASSERT_EQ(S_OK, object.DragOver(MK_LBUTTON, tree.PointOf(c.node), &effect));
        EXPECT_EQ(c.effect, effect);
        EXPECT_EQ(c.effect == DROPEFFECT_NONE ? nullptr : c.node, tree.DropHilight());
    }
    DWORD effect = DROPEFFECT_MOVE;
    // The middle of the node is hit, and the item goes behind the one dropped on: "one" leaves
    // index 0 and ends up after "three".
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, tree.PointOf(tree.NodeOf(three)), &effect));
    EXPECT_EQ("two three one", Order(m_section));
    EXPECT_EQ(1, m_bar->Modified);
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, tree.PointOf(tree.NodeOf(other->Items[0])), &effect));
    EXPECT_EQ("two three one", Order(m_section));
    EXPECT_EQ("other", Order(other));

    // A section: onto another bar's node it goes to that bar's end (before its spacer, if any).
    object.DragItem = nullptr;
    object.DragSection = other;
    second->Modified = 0;
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, tree.PointOf(secondNode), &effect));
    // The section and its items each keep a pointer to their bar, and the move has to change both;
    // an item left out would still name the old bar.
    EXPECT_EQ(second, other->Bar);
    EXPECT_EQ(second, other->Items[0]->Bar);
    EXPECT_EQ(-1, m_bar->GetSectionIndex(other));
    const int count = second->GetSectionCount();
    ASSERT_EQ(3, count);
    EXPECT_EQ(1, second->Sections[2]->IsOfficialSpacer());
    EXPECT_EQ(1, second->GetSectionIndex(other));
    EXPECT_EQ(1, second->Modified);
    // Onto a bar's spacer: before it, the spacer staying last.
    CVarnelMenuSection* spacer = second->Sections[2];
    // This drop only brings the section home, so that the next one is again a move between two
    // bars. The second bar is back to two sections by then, which gives the same indexes 1 and 2.
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, tree.PointOf(tree.NodeOf(m_section)), &effect));
    ASSERT_EQ(m_bar, other->Bar);
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, tree.PointOf(tree.NodeOf(spacer)), &effect));
    EXPECT_EQ(1, second->GetSectionIndex(other));
    EXPECT_EQ(2, second->GetSectionIndex(spacer));
    // Onto an item's node: behind that item's section; onto its own node: nothing.
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, tree.PointOf(tree.NodeOf(one)), &effect));
    EXPECT_EQ(m_bar, other->Bar);
    EXPECT_EQ(1, m_bar->GetSectionIndex(other));
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, tree.PointOf(tree.NodeOf(other)), &effect));
    EXPECT_EQ(1, m_bar->GetSectionIndex(other));

    // A full bar does not take it: it stays where it was.
    while (second->GetSectionCount() < MAX_BAR_SECTIONS)
        second->InsertSection(0, new CVarnelMenuSection(second, -1, 0));
    // The room in the target bar has to be checked before the section leaves its own; otherwise a
    // refused drop would leave it in no bar.
    ASSERT_EQ(S_OK, object.Drop(nullptr, 0, tree.PointOf(secondNode), &effect));
    EXPECT_EQ(m_bar, other->Bar);
    EXPECT_EQ(1, m_bar->GetSectionIndex(other));
    while (second->GetSectionCount() > count)
        second->RemoveSection(0, 1);

    object.InternalDrag = 0;
    object.DragSection = nullptr;
    object.Revoke(tree.m_window);
    EXPECT_EQ(nullptr, object.TreeWindow);
    second->Release();
}
