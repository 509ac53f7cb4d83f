// Painting the bar, its title and its screenshot.
#include "bar/menu_object.h"

#include "support/safe_string.h"

void CVarnelMenuObject::SetTitle(const char* title)
{
    SafeCopy(Title, title ? title : "");
    SafeCopy(ShownTitle, Title);
    if (Window)
        SetWindowTextA(Window, Title);
}

int CVarnelMenuObject::SaveScreenshot(int) { return 0; }
