// Mouse input of the bar window.
#include "bar/menu_object.h"

void CVarnelMenuObject::ProcessMouseMessage(UINT, WPARAM, LPARAM) {}
