// The item animator: phases of skin state frames played on the bar window's timers.
#include "skin/item_animator.h"

#include <cstring>

#include "skin/skin_data.h"

namespace {

void SleepForReal(DWORD ms) { Sleep(ms); }

// A delay of zero or less still needs a running timer to move the animation on, so the shortest
// period is 1 ms.
UINT TimerPeriod(int delay) { return delay > 0 ? (UINT)delay : 1; }

void FillPhase(ANIMATIONPHASE* phase, int state, const SKINSTATE* block, int first, int count)
{
    // A nonzero State also marks the phase as still to be played; Step skips phases whose State is
    // 0.
    phase->State = state;
    phase->First = first;
    phase->Count = count;
    phase->Loop = block->Loop;
    phase->ForceOut = block->ForceOut;
    phase->Delay = block->Delay;
}

}  // namespace

CItemAnimator::SleepFn CItemAnimator::Sleeper = SleepForReal;

int GetRestingFrame(SKINDATA* skin, int state)
{
    SKINSTATE* s = GetSkinState(skin, state);
    if (!s)
        return 0;
    // A state's frames lie in the order in, loop, out, and it rests on the last loop frame: 3 in
    // frames and 4 loop frames give 3 + 4 - 1 = 6. A state with neither rests on frame 0.
    const int frame = s->InFrames + s->LoopFrames - 1;
    return frame > 0 ? frame : 0;
}

// Takes over host, which the destructor deletes. timerIds, if given, must hold ANIMATOR_SLOT_COUNT
// identifiers, and each slot keeps its own for good.
CItemAnimator::CItemAnimator(HWND window, const UINT* timerIds, IItemAnimatorHost* host)
    : Window(window), Running(0), Host(host)
{
    memset(Slots, 0, sizeof(Slots));
    for (int i = 0; i < ANIMATOR_SLOT_COUNT; i++) {
        TimerIds[i] = timerIds ? timerIds[i] : 0;
        Slots[i].TimerId = TimerIds[i];
    }
}

CItemAnimator::~CItemAnimator()
{
    StopAll();
    delete Host;
}

namespace {

// Running slots in table order; the walk ends once every running slot was seen.
template <typename Match> AnimationSlot* FindRunningSlot(AnimationSlot* slots, int running, Match match)
{
    int seen = 0;
    for (int i = 0; i < ANIMATOR_SLOT_COUNT && seen < running; i++) {
        if (!slots[i].Item)
            continue;
        seen++;
        if (match(slots[i]))
            return &slots[i];
    }
    return NULL;
}

}  // namespace

AnimationSlot* CItemAnimator::FindSlotByItem(void* item)
{
    return FindRunningSlot(Slots, Running, [item](const AnimationSlot& s) { return s.Item == item; });
}

AnimationSlot* CItemAnimator::FindSlotByTimer(UINT timerId)
{
    return FindRunningSlot(Slots, Running, [timerId](const AnimationSlot& s) { return s.TimerId == timerId; });
}

void CItemAnimator::StopSlot(AnimationSlot* slot)
{
    if (!slot || !slot->Item)
        return;
    if (Window)
        KillTimer(Window, slot->TimerId);
    const UINT id = slot->TimerId;
    // Clearing Item is what frees the slot. The timer identifier is put back because it belongs to
    // the slot, not to the animation that has ended.
    memset(slot, 0, sizeof(*slot));
    slot->TimerId = id;
    Running--;
}

void CItemAnimator::StopItem(void* item)
{
    if (item)
        StopSlot(FindSlotByItem(item));
}

void CItemAnimator::StopAll()
{
    for (int i = 0; i < ANIMATOR_SLOT_COUNT; i++)
        StopSlot(&Slots[i]);
    Running = 0;
}

void CItemAnimator::Start(void* item, int oldState, int newState)
{
    if (!item)
        return;
    // An item holds at most one slot, so a new change of state replaces the animation that is
    // still playing.
    StopItem(item);
    SKINDATA* skin = Host ? Host->GetAnimatorSkin() : NULL;
    if (!skin) {
        if (Host)
            Host->SetAnimatedFrame(item, newState, 0);
        return;
    }
    // Shown before anything can go wrong: each return below that starts no animation leaves the
    // item at rest in its new state.
    Host->SetAnimatedFrame(item, newState, GetRestingFrame(skin, newState));
    if (Host->AreAnimationsDisabled() || Running >= ANIMATOR_SLOT_COUNT || !Window)
        return;
    AnimationSlot* slot = NULL;
    for (int i = 0; i < ANIMATOR_SLOT_COUNT && !slot; i++)
        if (!Slots[i].Item)
            slot = &Slots[i];
    if (!slot)
        return;

    const UINT id = slot->TimerId;
    memset(slot, 0, sizeof(*slot));
    slot->TimerId = id;
    const SKINSTATE* o = GetSkinState(skin, oldState);
    const SKINSTATE* n = GetSkinState(skin, newState);
    ANIMATIONPHASE* phases = slot->Phases;
    // The out frames come from the state being left and follow its other frames: with 2 in, 3 loop
    // and 4 out frames, the phase starts at 5 and covers frames 5 to 8.
    if (o && o->OutFrames >= 1)
        FillPhase(&phases[ANIMATION_PHASE_OUT], oldState, o, o->InFrames + o->LoopFrames, o->OutFrames);
    if (n && n->InFrames >= 1)
        FillPhase(&phases[ANIMATION_PHASE_IN], newState, n, 0, n->InFrames);
    // Entered even without loop frames, so that Step ends on the new state's resting frame.
    if (n)
        FillPhase(&phases[ANIMATION_PHASE_LOOP], newState, n, n->InFrames, n->LoopFrames);
    // Item has not been set yet, so returning here leaves the slot free.
    if (!phases[ANIMATION_PHASE_OUT].State && !phases[ANIMATION_PHASE_IN].State &&
        phases[ANIMATION_PHASE_LOOP].Count < 2)
        return;  // the resting frame is all there is to show

    // Item and Running change together, because FindRunningSlot stops searching after Running
    // occupied slots.
    slot->Item = item;
    Running++;
    Host->SetAnimatedFrame(item, 0, 0);
    // Shows the first frame now instead of after the first timer tick.
    Step(slot);
}

int CItemAnimator::OnTimer(UINT timerId)
{
    int ours = 0;
    // Tells the animator's timers from the window's others: 0 lets the caller handle a foreign
    // timer, while a late tick of our own still counts as handled.
    for (int i = 0; i < ANIMATOR_SLOT_COUNT && !ours; i++)
        ours = TimerIds[i] == timerId;
    if (!ours)
        return 0;
    AnimationSlot* slot = FindSlotByTimer(timerId);
    if (!slot) {
        // A tick that was already queued when its slot stopped.
        if (Window)
            KillTimer(Window, timerId);
        return 1;
    }
    // The item may have gone away since the last tick, so the host is asked before the pointer is
    // used again.
    if (!Host->IsAnimatedItemLive(slot->Item)) {
        StopSlot(slot);
        return 1;
    }
    Step(slot);
    return 1;
}

void CItemAnimator::EndPhase(AnimationSlot* slot, int phase)
{
    if (Window)
        KillTimer(Window, slot->TimerId);
    // Marks the phase as played, so that the next pass in Step picks the following one and begins
    // at its first frame.
    slot->Phases[phase].State = 0;
    slot->FrameCounter = 0;
}

// Shows one frame per call and leaves the next to the timer. A forced out phase is the exception:
// it plays to its end within the call, sleeping between frames.
void CItemAnimator::Step(AnimationSlot* slot)
{
    if (!slot || !slot->Item)
        return;
    void* item = slot->Item;
    DWORD slept = 0;
    for (;;) {
        int p = 0;
        while (p < ANIMATION_PHASE_COUNT && !slot->Phases[p].State)
            p++;
        if (p == ANIMATION_PHASE_COUNT) {
            StopSlot(slot);
            return;
        }
        ANIMATIONPHASE& phase = slot->Phases[p];
        const int isLoop = p == ANIMATION_PHASE_LOOP;
        const int force = p == ANIMATION_PHASE_OUT ? phase.ForceOut : 0;
        // A loop without frames would count on past the image for ever: the item rests on the
        // state's last frame before it, as it does when nothing plays.
        if (isLoop && phase.Count < 1) {
            Host->SetAnimatedFrame(item, phase.State, phase.First > 0 ? phase.First - 1 : 0);
            Host->RedrawAnimatedItem(item);
            EndPhase(slot, p);
            continue;
        }
        // A phase begins here. The in and loop phases share the new state, so a change of state
        // does not reveal the loop; its frame counter of 0 does. A loop that wraps does not start
        // over, since its counter is back at 1 before the next tick.
        if (slot->ShownState != phase.State || (isLoop && slot->FrameCounter == 0)) {
            slot->ShownState = phase.State;
            Host->SetAnimatedFrame(item, phase.State, phase.First);
            slot->FrameCounter = 0;
            slot->LoopCounter = 0;
            if (Window) {
                KillTimer(Window, slot->TimerId);
                // A forced phase is paced by Sleeper and needs no timer.
                if (!force)
                    SetTimer(Window, slot->TimerId, TimerPeriod(phase.Delay), NULL);
            }
        }
        // With 3 frames, three calls show offsets 0 to 2; the fourth finds the counter at 3, ends
        // the phase and goes straight on to the next one's first frame without losing a tick.
        if (slot->FrameCounter >= phase.Count) {
            if (!isLoop) {
                EndPhase(slot, p);
                continue;
            }
            slot->FrameCounter = 0;
            slot->LoopCounter++;
            // A negative Loop repeats until the item is stopped. Loop 2 with 3 frames shows 6
            // frames and then rests on the first; Loop 0 ends after one pass, just as 1 does.
            if (phase.Loop >= 0 && slot->LoopCounter >= phase.Loop) {
                Host->SetAnimatedFrame(item, phase.State, phase.First);
                Host->RedrawAnimatedItem(item);
                EndPhase(slot, p);
                continue;
            }
        }
        Host->SetAnimatedFrame(item, phase.State, phase.First + slot->FrameCounter);
        Host->RedrawAnimatedItem(item);
        slot->FrameCounter++;
        if (!force)
            return;
        const DWORD delay = phase.Delay > 0 ? (DWORD)phase.Delay : 0;
        // Sleeping blocks the window's thread, so the total per call is limited. Once the next
        // delay would exceed the limit, the remaining frames are shown without waiting.
        if (slept + delay <= ANIMATOR_FORCEOUT_LIMIT_MS) {
            Sleeper(delay);
            slept += delay;
        }
    }
}
