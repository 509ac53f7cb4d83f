#pragma once
// Plays the animation frames of skin states when an item changes state: the out frames of the
// old state, then the in and loop frames of the new one, one frame per timer tick of the bar
// window. Up to 100 items of one bar animate at once.
//
// The animator knows items only as keys and reaches them through the host its bar hands it. A
// slot keeps state indexes and copies of the frame counts, never pointers into a skin, so a skin
// read again in place or replaced under a running animation leaves nothing dangling.
#include <windows.h>

struct SKINDATA;

enum {
    ANIMATOR_SLOT_COUNT = 100,
    // The most a state's forced out frames may hold the thread up; later frames are drawn at once.
    ANIMATOR_FORCEOUT_LIMIT_MS = 500,
};

// What the animator asks of the bar whose items it animates.
class IItemAnimatorHost {
public:
    virtual ~IItemAnimatorHost() {}
    // The skin the bar draws with now; may be null.
    virtual SKINDATA* GetAnimatorSkin() = 0;
    virtual int AreAnimationsDisabled() = 0;
    // 1 while the key is one of the bar's items.
    virtual int IsAnimatedItemLive(void* item) = 0;
    // The skin state and frame the item draws.
    virtual void SetAnimatedFrame(void* item, int state, int frame) = 0;
    virtual void RedrawAnimatedItem(void* item) = 0;
};

// One phase of a slot: the frames State's image holds from First on, with the values of that
// state's frames block copied when the animation started.
struct ANIMATIONPHASE {
    int State;      // 0: the phase is dropped or done
    int First;
    int Count;
    int Loop;
    int ForceOut;
    int Delay;
};

enum { ANIMATION_PHASE_OUT = 0, ANIMATION_PHASE_IN = 1, ANIMATION_PHASE_LOOP = 2, ANIMATION_PHASE_COUNT = 3 };

struct AnimationSlot {
    void* Item;         // null: free
    int FrameCounter;
    UINT TimerId;
    int LoopCounter;
    int ShownState;     // the state this slot last gave the item
    ANIMATIONPHASE Phases[ANIMATION_PHASE_COUNT];
};

// The frame an item rests on in a state when nothing plays: the last frame of its loop.
int GetRestingFrame(SKINDATA* skin, int state);

class CItemAnimator {
public:
    // Timers are set on the window with the given ANIMATOR_SLOT_COUNT identifiers, one a slot.
    // The animator owns the host.
    CItemAnimator(HWND window, const UINT* timerIds, IItemAnimatorHost* host);
    // Stops every slot: a timer left running would name an item that is gone.
    ~CItemAnimator();
    CItemAnimator(const CItemAnimator&) = delete;
    CItemAnimator& operator=(const CItemAnimator&) = delete;

    void Start(void* item, int oldState, int newState);
    // 1 when the identifier is one of the animator's (whether or not a slot ran on it).
    int OnTimer(UINT timerId);
    AnimationSlot* FindSlotByItem(void* item);
    AnimationSlot* FindSlotByTimer(UINT timerId);
    void StopSlot(AnimationSlot* slot);
    void StopItem(void* item);
    void StopAll();
    void Step(AnimationSlot* slot);
    int GetRunning() const { return Running; }
    const UINT* GetTimerIds() const { return TimerIds; }

    // How forced out frames wait; tests count instead of sleeping.
    typedef void (*SleepFn)(DWORD ms);
    static SleepFn Sleeper;

private:
    void EndPhase(AnimationSlot* slot, int phase);

    HWND Window;
    UINT TimerIds[ANIMATOR_SLOT_COUNT];
    AnimationSlot Slots[ANIMATOR_SLOT_COUNT];
    int Running;
    IItemAnimatorHost* Host;
};
