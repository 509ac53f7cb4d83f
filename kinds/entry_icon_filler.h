#pragma once
// Icons of folder entries, made after the entries are first painted: a few milliseconds at a time
// from a short timer, so that a large folder shows its names at once and the pointer and keys
// never wait on the shell for icons.
class CVarnelMenuItem_Shortcut;

// The entry gets its icon (and is redrawn) on a later tick.
void QueueEntryIcon(CVarnelMenuItem_Shortcut* entry);
// The entry goes: it is not filled in.
void ForgetEntryIcon(CVarnelMenuItem_Shortcut* entry);
// How many entries still wait.
int GetPendingEntryIconCount();
// The time a tick may take, in milliseconds (tests and the benchmark read it).
enum { ENTRY_ICON_SLICE_MS = 8, ENTRY_ICON_TICK_MS = 10 };
