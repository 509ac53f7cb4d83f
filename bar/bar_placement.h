#pragma once
// The free functions of bar placement: the deferred move that linked bars share, bringing lost
// bars back, and a bar's place among the always-on-top bars.
#include <windows.h>

// While a batch is set, every bar move joins it instead of moving at once.
void SetSharedDeferHandle(HDWP handle);
HDWP GetSharedDeferHandle();

// CVarnelMenuObject::RetrieveLostBarProc is the bar-list walk that moves bars lying partly off
// the primary screen back onto it; CVarnelMenuObject::GetWindowAfterTopmostProc the z-order walk
// behind FindWindowAfterTopmost.
// The bar window that a visible always-on-top bar of the given layer should sit behind, or NULL
// (also while a full-screen program is in front).
HWND FindWindowAfterTopmost(HWND asking, int order);
