#pragma once
// The keyboard's process-wide state: the clock item's hidden key sequence.

class CVarnelMenuItem;

// Armed exactly while a clock item is selected; the keys F, A, S, T typed then with the left
// button held post "LunavexWM_CLOCKEGG" to the bar.
void SetClockEggArmed(CVarnelMenuItem* item, int armed);
// -1 disarmed; 0 armed; 1 to 3 after F, A, S.
int GetClockEggState();
