// Where the bar meets the rest of the program: the bar list, the skin cache and the theme's
// state.
#include "bar/menu_object.h"

#include "app/global_state.h"
#include "bar/bar_list.h"
#include "bar/tab_order.h"
#include "support/ini_section.h"
#include "themes/theme_lifecycle.h"

void CVarnelMenuObject::OnWindowCreated()
{
    AddBarWindow(Window);
    if (!::IsThemeLoading())
        AddBarToTabOrder(this);
}

void CVarnelMenuObject::OnWindowClosing()
{
    RemoveBarFromTabOrder(this);
    if (Window)
        RemoveBarWindow(Window);
}

// A bar released while its theme or the program closes, or one told not to, does not save.
int CVarnelMenuObject::IsClosingWithoutSave() { return NoSave || IsThemeClosing(); }

void CVarnelMenuObject::SetSkin(SKINDATA* skin) { Skin = skin; }

CVarnelMenuObject* CVarnelMenuObject::FindDesktopMenuBar() { return LastHoveredBar; }

int CVarnelMenuObject::IsThemeLoading() { return ::IsThemeLoading(); }
const char* CVarnelMenuObject::GetSkinPath() { return ""; }

void CVarnelMenuObject::LoadBarSkin(CIniSection& reader, const char*)
{
    char skin[MAX_PATH];
    reader.GetString("LastSkin", skin, "");
}

void CVarnelMenuObject::SelectMonitorByName() { LastMonitor[0] = '\0'; }
void CVarnelMenuObject::OnAutohideBarsChanged() {}
