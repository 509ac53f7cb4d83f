// Where the bar meets the rest of the program: the bar list, the skin cache and the theme's
// state.
#include "bar/menu_object.h"

#include "support/ini_section.h"

void CVarnelMenuObject::OnWindowCreated() {}
void CVarnelMenuObject::OnWindowClosing() {}
int CVarnelMenuObject::IsClosingWithoutSave() { return 0; }

void CVarnelMenuObject::SetSkin(SKINDATA* skin) { Skin = skin; }

CVarnelMenuObject* CVarnelMenuObject::FindDesktopMenuBar() { return LastHoveredBar; }

int CVarnelMenuObject::IsThemeLoading() { return 0; }
const char* CVarnelMenuObject::GetSkinPath() { return ""; }

void CVarnelMenuObject::LoadBarSkin(CIniSection& reader, const char*)
{
    char skin[MAX_PATH];
    reader.GetString("LastSkin", skin, "");
}

void CVarnelMenuObject::SelectMonitorByName() { LastMonitor[0] = '\0'; }
void CVarnelMenuObject::OnAutohideBarsChanged() {}
