// The bar's side of the item animator: the host through which the animator reaches the bar's
// items, and resting every item on a frame of the skin the bar draws with now.
#include "bar/menu_object.h"

#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "skin/item_animator.h"
#include "skin/skin_data.h"
#include "state/global_options.h"

namespace {

// Connects the item animator to one bar, so that the animator can read the skin, set frames and
// redraw items without knowing the bar's classes. CreateAnimator builds the pair once the bar has
// a window, and frames then arrive through SetAnimatedFrame and RedrawAnimatedItem. Items travel
// as untyped pointers, and IsAnimatedItemLive lets the animator ask whether one still belongs to
// the bar. RestItemAnimations stops the animator and puts the bar's items on resting frames of the
// current skin.
class CBarAnimatorHost : public IItemAnimatorHost {
public:
    explicit CBarAnimatorHost(CVarnelMenuObject* bar) : m_bar(bar) {}
    SKINDATA* GetAnimatorSkin() override { return m_bar->Skin; }
    int AreAnimationsDisabled() override { return GetDisableAnimations(); }
    int IsAnimatedItemLive(void* item) override { return m_bar->IsAnimatableItem((CVarnelMenuItem*)item); }
    void SetAnimatedFrame(void* item, int state, int frame) override
    {
        CVarnelMenuItem* it = (CVarnelMenuItem*)item;
        it->AnimatedState = state;
        it->AnimationFrame = frame;
    }
    void RedrawAnimatedItem(void* item) override { ((CVarnelMenuItem*)item)->RedrawItem(1); }

private:
    CVarnelMenuObject* m_bar;
};

// The style comes from the item's section, or is 0 for an item without one. The state is
// translated for that style first, because the resting frame is looked up by the translated state.
void RestItem(CVarnelMenuItem* item, SKINDATA* skin)
{
    if (!item)
        return;
    const int style = item->Section ? item->Section->Properties.iSectionSkin : 0;
    const int state = GetSectionStyleState(skin, item->State, style);
    item->AnimatedState = state;
    item->AnimationFrame = GetRestingFrame(skin, state);
}

}  // namespace

// Does nothing without a window or when an animator already exists, so repeated calls are
// harmless. Each animator slot gets a timer ID of its own.
void CVarnelMenuObject::CreateAnimator()
{
    if (Animator || !Window)
        return;
    UINT ids[ANIMATOR_SLOT_COUNT];
    for (UINT& id : ids)
        id = (UINT)ReserveTimerID();
    Animator = new CItemAnimator(Window, ids, new CBarAnimatorHost(this));
}

void CVarnelMenuObject::DeleteAnimator()
{
    delete Animator;
    Animator = NULL;
}

// The arrows and the overflow item are not in a section's Items list, so they are compared here
// before the ordinary items are asked for. The section loop ends at the first null entry.
int CVarnelMenuObject::IsAnimatableItem(CVarnelMenuItem* item)
{
    if (!item)
        return 0;
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
        CVarnelMenuSection* s = Sections[i];
        if (s->LeftArrowItem == item || s->RightArrowItem == item || s->OverflowItem == item)
            return 1;
    }
    return IsLiveItemOfBar(item);
}

// Sets states and frames only; the redraw is left to the caller. The animator is stopped before
// the new frames are written.
void CVarnelMenuObject::RestItemAnimations()
{
    if (Animator)
        Animator->StopAll();
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++) {
        CVarnelMenuSection* s = Sections[i];
        for (int j = 0; j < MAX_SECTION_ITEMS && s->Items[j]; j++)
            RestItem(s->Items[j], Skin);
        RestItem(s->LeftArrowItem, Skin);
        RestItem(s->RightArrowItem, Skin);
        RestItem(s->OverflowItem, Skin);
    }
}
