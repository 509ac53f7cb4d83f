#pragma once
// Messages that reach the plug-in items of a bar which asked for broadcasts.
#include <windows.h>

class CVarnelMenuObject;

enum {
    NVM_INITBARMENU = 1100,     // p1: the bar edit menu, before it is shown
    NVM_BARMENUCOMMAND = 1101,  // p1: the command chosen in the bar edit menu
};

// Sends the message to every registered plug-in item of the bar (of every bar for NULL); no
// plug-in item registers until the plug-in host exists.
void BroadcastToPlugins(CVarnelMenuObject* bar, int code, LPARAM p1, LPARAM p2);
