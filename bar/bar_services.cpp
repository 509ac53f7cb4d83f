// Showing and hiding the bar, transparency, its hot key and reloading its skin.
#include "bar/menu_object.h"

void CVarnelMenuObject::Show(int)
{
    SetAsHidden = 0;
    if (Window)
        ShowWindow(Window, SW_SHOWNOACTIVATE);
}

void CVarnelMenuObject::Hide(int)
{
    ShownByPopupItem = 0;
    if (Window)
        ShowWindow(Window, SW_HIDE);
}

void CVarnelMenuObject::UpdateHiddenLayers() {}
void CVarnelMenuObject::UpdateHotkey(int) {}
int CVarnelMenuObject::ReloadSkin(int) { return 1; }
