#pragma once
// Hiding the volatile always-on-top layers when the foreground leaves the bars. The flags
// themselves are part of the program's state (state/global_state.h).

// Hides every volatile layer unless a bar or an editor window is in the foreground, then sends
// (send != 0) or posts "UpdateHiddenLayers" to the main window. 0 when the foreground window is a
// bar or an editor window, else 1.
int HideVolatileLayers(int send);
