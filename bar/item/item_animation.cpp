// An item's state change as its bar's animator plays it.
#include "bar/item/menu_item.h"

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/skin_values.h"
#include "skin/item_animator.h"
#include "skin/skin_data.h"

void CVarnelMenuItem::StartStateAnimation(int oldState, int newState)
{
    SKINDATA* skin = SkinOf(SkinHolder);
    const int style = Section ? Section->Properties.iSectionSkin : 0;
    const int from = GetSectionStyleState(skin, oldState, style);
    const int to = GetSectionStyleState(skin, newState, style);
    CItemAnimator* animator = Bar ? Bar->Animator : NULL;
    if (!animator) {
        AnimatedState = to;
        AnimationFrame = GetRestingFrame(skin, to);
        return;
    }
    // The same state again plays nothing: a loop that runs goes on, else the item rests.
    if (from == to) {
        if (!animator->FindSlotByItem(this)) {
            AnimatedState = to;
            AnimationFrame = GetRestingFrame(skin, to);
        }
        return;
    }
    animator->Start(this, from, to);
}

void CVarnelMenuItem::StopStateAnimation()
{
    if (Bar && Bar->Animator)
        Bar->Animator->StopItem(this);
}
