// The drag-and-drop object on a shown bar: its COM answers, the hit test by item halves, the
// marker and item drops inside a section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bar/drag_drop_object.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "drop_test_fixture.h"
#include "test_support/test_env.h"

namespace {

using lvtest::ItemPoint;
using lvtest::Order;
using DragDropObjectTest = lvtest::CDropBarTest;

} // namespace

TEST(DragDropObject, ComAnswersAndContinuing)
{
    CVarnelDragDropObject object(0);
    struct CContinueCase {
        BOOL escape;
        DWORD keys;
        HRESULT result;
    };
    const CContinueCase cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL}, {FALSE, MK_LBUTTON, S_OK},   {FALSE, MK_RBUTTON, S_OK},
        {FALSE, 0, DRAGDROP_S_DROP},           {FALSE, MK_SHIFT, DRAGDROP_S_DROP}, {TRUE, 0, DRAGDROP_S_CANCEL},
    };
    for (const CContinueCase& c : cases)
        EXPECT_EQ(c.result, object.QueryContinueDrag(c.escape, c.keys)) << c.escape << " " << c.keys;
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, object.GiveFeedback(DROPEFFECT_MOVE));

    void* out = nullptr;
    ASSERT_EQ(S_OK, object.QueryInterface(IID_IDropTarget, &out));
    EXPECT_EQ(static_cast<IDropTarget*>(&object), out);
    ASSERT_EQ(S_OK, object.QueryInterface(IID_IDropSource, &out));
    EXPECT_EQ(static_cast<IDropSource*>(&object), out);
    ASSERT_EQ(S_OK, object.QueryInterface(IID_IUnknown, &out));
    EXPECT_EQ(static_cast<IDataObject*>(&object), out);
    EXPECT_EQ(E_NOINTERFACE, object.QueryInterface(IID_IStream, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(4, object.RefCount);
    // Release never deletes: the count stops at nothing below zero.
    for (int i = 0; i < 6; i++)
        object.Release();
    EXPECT_EQ(0u, object.Release());
    FORMATETC format = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    EXPECT_EQ(E_NOTIMPL, object.GetData(&format, &medium));
}

TEST_F(DragDropObjectTest, HitTestByItemHalvesAndTheMarker)
{
    CVarnelDragDropObject object(0);
    CVarnelMenuItem* one = m_section->Items[0];
    CVarnelMenuItem* two = m_section->Items[1];
    struct CHitCase {
        CVarnelMenuItem* item;
        double fraction;
        CVarnelMenuItem* insertAfter;
    };
    const CHitCase cases[] = {
        {one, 0.25, (CVarnelMenuItem*)-1},
        {one, 0.75, one},
        {two, 0.25, one},
        {two, 0.75, two},
    };
    for (const CHitCase& c : cases) {
        const POINTL p = ItemPoint(c.item, c.fraction);
        POINT screen = {p.x, p.y};
        CVarnelMenuSection* section;
        CVarnelMenuItem* insertAfter;
        CVarnelMenuItem* hovered;
        ASSERT_EQ(1, object.HitTestReal(screen, &section, &insertAfter, &hovered)) << c.item->Title << c.fraction;
        EXPECT_EQ(m_section, section);
        EXPECT_EQ(c.item, hovered);
        EXPECT_EQ(c.insertAfter, insertAfter) << c.item->Title << " " << c.fraction;
    }
    // Outside every bar: no section.
    POINT away = {5, 900};
    CVarnelMenuSection* section = m_section;
    CVarnelMenuItem* insertAfter;
    CVarnelMenuItem* hovered;
    EXPECT_EQ(0, object.HitTestReal(away, &section, &insertAfter, &hovered));
    EXPECT_EQ(nullptr, section);

    // The marker: an 8-pixel band centred on the right edge of the insertion point.
    object.SetHilight(two, m_section);
    RECT r;
    two->GetRealItemRect(&r);
    EXPECT_EQ(1, m_section->MarkerShown);
    EXPECT_EQ(r.right - 4, m_section->MarkerRect.left);
    EXPECT_EQ(r.right + 4, m_section->MarkerRect.right);
    object.SetHilight((CVarnelMenuItem*)-1, m_section);
    one->GetRealItemRect(&r);
    EXPECT_EQ(r.left - 4, m_section->MarkerRect.left);
    object.SetHilight(NULL, NULL);
    EXPECT_EQ(0, m_section->MarkerShown);
    EXPECT_EQ(nullptr, object.TargetSection);
}

TEST_F(DragDropObjectTest, ItemDropsInsideItsSectionOnly)
{
    CVarnelDragDropObject object(0);
    CVarnelMenuItem* one = m_section->Items[0];
    CVarnelMenuItem* three = m_section->Items[2];
    CVarnelMenuSection* other = m_bar->Sections[1];
    ASSERT_EQ("other", Order(other));
    object.InternalDrag = 1;
    object.DragItem = one;

    // Over another section (locked): no effect, no marker, and a drop there changes nothing.
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, object.DragOver(MK_LBUTTON, ItemPoint(other->Items[0], 0.75), &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    EXPECT_EQ(0, other->MarkerShown);
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, object.Drop(nullptr, 0, ItemPoint(other->Items[0], 0.75), &effect));
    EXPECT_EQ("one two three", Order(m_section));
    EXPECT_EQ("other", Order(other));

    // Onto the right half of the third item: behind it.
    m_bar->Modified = 0;
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, object.DragOver(MK_LBUTTON, ItemPoint(three, 0.75), &effect));
    EXPECT_EQ((DWORD)DROPEFFECT_MOVE, effect);
    EXPECT_EQ(1, m_section->MarkerShown);
    EXPECT_EQ(S_OK, object.Drop(nullptr, 0, ItemPoint(three, 0.75), &effect));
    EXPECT_EQ("two three one", Order(m_section));
    EXPECT_EQ(0, m_section->MarkerShown);
    EXPECT_EQ(1, m_section->OrderChanged);
    EXPECT_EQ(1, m_bar->Modified);

    // Onto the left half of the first item: first again. A drop onto itself changes nothing.
    EXPECT_EQ(S_OK, object.Drop(nullptr, 0, ItemPoint(m_section->Items[0], 0.25), &effect));
    EXPECT_EQ("one two three", Order(m_section));
    EXPECT_EQ(S_OK, object.Drop(nullptr, 0, ItemPoint(one, 0.75), &effect));
    EXPECT_EQ("one two three", Order(m_section));

    // An outside drag without file names is refused everywhere.
    object.InternalDrag = 0;
    object.DragItem = nullptr;
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(S_OK, object.DragEnter(nullptr, MK_LBUTTON, ItemPoint(three, 0.75), &effect));
    EXPECT_EQ(1, object.RejectData);
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, effect);
    EXPECT_EQ(S_OK, object.DragLeave());
}

namespace {

class CHoverItem : public CVarnelMenuItem {
public:
    CHoverItem(CVarnelMenuObject* bar, CVarnelMenuSection* section) : CVarnelMenuItem(bar, section, "hover") {}
    void DragHover() override { ++hovers; }
    int hovers = 0;
};

} // namespace

TEST_F(DragDropObjectTest, AnOutsideDragRestingOnAnItemLetsItHover)
{
    CHoverItem* item = new CHoverItem(m_bar, m_section);
    item->SetItemTitle("hover", 0);
    ASSERT_EQ(1, m_section->InsertItem(-1, item));
    m_bar->RecalcRects(1, 1);
    CVarnelDragDropObject* shared = GetDragDropObject();
    shared->RejectData = 1;
    DWORD effect = DROPEFFECT_LINK;

    // Leaving before the delay: no hover.
    ASSERT_EQ(S_OK, shared->DragOver(MK_LBUTTON, ItemPoint(item, 0.5), &effect));
    EXPECT_EQ(item, shared->HoverItem);
    shared->DragLeave();
    lvtest::PumpFor(1700);
    EXPECT_EQ(0, item->hovers);

    // Resting on it: it hovers once.
    ASSERT_EQ(S_OK, shared->DragOver(MK_LBUTTON, ItemPoint(item, 0.5), &effect));
    EXPECT_TRUE(lvtest::PumpUntil([&] { return item->hovers == 1; }, 4000));
    lvtest::PumpFor(200);
    EXPECT_EQ(1, item->hovers);
    shared->DragLeave();
    shared->RejectData = 0;
    EXPECT_EQ(nullptr, shared->HoverItem);
}

TEST_F(DragDropObjectTest, DropsCheckThatWhatIsDraggedIsStillThereAndDragsAreRefusedWhereTheyCannotRun)
{
    // OLE's loop runs posted messages during a drag: the dragged item may have left its bar.
    CVarnelDragDropObject object(0);
    CVarnelMenuItem* one = m_section->Items[0];
    CVarnelMenuItem* three = m_section->Items[2];
    const POINTL at = ItemPoint(three, 0.75);
    m_section->RemoveItem(one, 0);
    m_bar->RecalcRects(1, 1);
    object.InternalDrag = 1;
    object.DragItem = one;
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, object.Drop(nullptr, 0, ItemPoint(three, 0.75), &effect));
    EXPECT_EQ("two three", Order(m_section));
    delete one;
    // A section that is gone is not moved either.
    CVarnelMenuSection* loose = new CVarnelMenuSection(m_bar, -1, 0);
    object.DragItem = nullptr;
    object.DragSection = loose;
    EXPECT_EQ(S_OK, object.Drop(nullptr, 0, at, &effect));
    EXPECT_EQ(-1, m_bar->GetSectionIndex(loose));
    delete loose;
    object.DragSection = nullptr;

    // Refused before any drag starts: a second drag while one runs, nothing or both to drag, a
    // section on the bars (only a tree drags sections), a new element in a tree.
    EXPECT_EQ(0, object.DoDragDrop(three));
    EXPECT_EQ(0, object.DoDragDrop(0, NEW_ELEMENT_ITEM));
    object.InternalDrag = 0;
    EXPECT_EQ(0, object.DoDragDrop((CVarnelMenuItem*)nullptr));
    EXPECT_EQ(0, object.DoDragDrop(m_section));
    CVarnelDragDropObject tree(1);
    EXPECT_EQ(0, tree.DoDragDrop(0, NEW_ELEMENT_ITEM));
    EXPECT_EQ(0, tree.DoDragDrop((CVarnelMenuSection*)nullptr));
    EXPECT_EQ(0, tree.InternalDrag);
    EXPECT_EQ(0, object.InternalDrag);
}
