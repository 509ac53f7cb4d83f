// The item kinds as far as the bars need them now: their type names and their part of the
// bar file.
#include "kinds/item_kinds.h"

#include "bar/menu_object.h"
#include "support/safe_string.h"

CVarnelMenuItem_Shortcut::CVarnelMenuItem_Shortcut(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index)
    : CVarnelMenuItem_Popup(bar, section, index, 0)
{
}

int CVarnelMenuItem_Shortcut::GetCustomItemName(char* out, size_t outSize)
{
    if (out)
        SafeCopy(out, outSize, "Shortcut");
    return 1;
}

int CVarnelMenuItem_Shortcut::SaveExternal()
{
    const int result = CVarnelMenuItem_Popup::SaveExternal();
    if (Bar) {
        char key[128];
        BuildString(key, sizeof(key), "Type");
        WritePrivateProfileStringA(IniSectionName, key, "Shortcut", Bar->BarPath);
    }
    return result;
}

CVarnelMenuItem_Kind::CVarnelMenuItem_Kind(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index,
                                           const char* kindName)
    : CVarnelMenuItem(bar, section, index, NULL, -1), m_kindName(kindName)
{
}

int CVarnelMenuItem_Kind::GetCustomItemName(char* out, size_t outSize)
{
    if (out)
        SafeCopy(out, outSize, m_kindName);
    return 1;
}

int CVarnelMenuItem_Kind::SaveExternal()
{
    if (Bar) {
        char key[128];
        BuildString(key, sizeof(key), "Type");
        WritePrivateProfileStringA(IniSectionName, key, m_kindName, Bar->BarPath);
    }
    return CVarnelMenuItem::SaveExternal();
}

CVarnelMenuItem_Clock::CVarnelMenuItem_Clock(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index)
    : CVarnelMenuItem_Kind(bar, section, index, "Clock")
{
}

CVarnelMenuItem_Widget::CVarnelMenuItem_Widget(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index)
    : CVarnelMenuItem_Kind(bar, section, index, "Widget")
{
}

CVarnelMenuItem_SpecialMenu::CVarnelMenuItem_SpecialMenu(CVarnelMenuObject* bar, CVarnelMenuSection* section,
                                                         int index)
    : CVarnelMenuItem_Kind(bar, section, index, "SpecialMenu")
{
}

CVarnelMenuItem_Plugin::CVarnelMenuItem_Plugin(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index)
    : CVarnelMenuItem_Kind(bar, section, index, "Plugin")
{
}
