// Keyboard input of the bar window.
#include "bar/menu_object.h"

void CVarnelMenuObject::ProcessKeyboardMessage(UINT, WPARAM, LPARAM) {}
