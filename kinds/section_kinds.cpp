// The section kinds as far as the bars need them now: their names, the spacer rule and their
// part of the bar file.
#include "kinds/section_kinds.h"

#include "bar/menu_object.h"
#include "support/ini_section.h"
#include "support/ini_text_writer.h"
#include "support/safe_string.h"

// Both names are kept as pointers and must outlive the section. typeName is the type written to
// the bar file, and null writes none; displayName null leaves the naming to the base.
CVarnelMenuSection_Kind::CVarnelMenuSection_Kind(CVarnelMenuObject* bar, int index, int bLoadItems,
                                                 const char* typeName, const char* displayName)
    : CVarnelMenuSection(bar, index, bLoadItems), m_typeName(typeName), m_displayName(displayName)
{
    // Captures only while the bar loads from a file. The prefix is empty because section keys
    // stand in the file without one, unlike the items' "Item3." keys.
    if (bar && bar->LoadingSections && bar->IniReader)
        m_carried.Capture(bar->IniReader->GetFilePath(), IniSectionName, "", SECTION_BASE_KEYS, SECTION_BASE_KEY_COUNT,
                          bar->IniReader->GetFileSections());
}

// A null out still returns 1 when there is a display name.
int CVarnelMenuSection_Kind::GetCustomSectionName(char* out, size_t outSize)
{
    if (!m_displayName)
        return CVarnelMenuSection::GetCustomSectionName(out, outSize);
    if (out)
        SafeCopy(out, outSize, m_displayName);
    return 1;
}

// Returns 0 whether or not anything was written, and does not call the base's save.
int CVarnelMenuSection_Kind::SaveExternal()
{
    if (!Bar)
        return 0;
    if (m_typeName)
        WriteIniString(IniSectionName, "Properties.Type", m_typeName, Bar->BarPath);
    m_carried.Write(Bar->BarPath, IniSectionName, "");
    return 0;
}

// With no display name of its own, a spacer is named by the base.
CVarnelMenuSection_Spacer::CVarnelMenuSection_Spacer(CVarnelMenuObject* bar, int index)
    : CVarnelMenuSection_Kind(bar, index, 1, "Spacer", NULL)
{
}

int CVarnelMenuSection_Spacer::IsOfficialSpacer() { return 1; }

CVarnelMenuSection_Systray::CVarnelMenuSection_Systray(CVarnelMenuObject* bar, int index)
    : CVarnelMenuSection_Kind(bar, index, 1, "System Tray", "System Tray")
{
    // Set in the body, after the base constructors have run, so these values replace whatever
    // those set.
    ItemsAreElements = 0;
    SizeFixed = 1;
}

CVarnelMenuSection_Taskbar::CVarnelMenuSection_Taskbar(CVarnelMenuObject* bar, int index)
    : CVarnelMenuSection_Kind(bar, index, 1, "Taskbar", "Taskbar")
{
    ItemsAreElements = 0;
}

CVarnelMenuSection_VirtualDesktops::CVarnelMenuSection_VirtualDesktops(CVarnelMenuObject* bar, int index)
    : CVarnelMenuSection_Kind(bar, index, 1, "Virtual Desktops", "Virtual Desktops")
{
}

// With bDefault set, saving writes no "Properties.Type" for the section; otherwise the type is
// "Replacable". The display name is "Default" either way.
CVarnelMenuSection_Replacable::CVarnelMenuSection_Replacable(CVarnelMenuObject* bar, int index, int bLoadItems,
                                                             int bDefault)
    : CVarnelMenuSection_Kind(bar, index, bLoadItems, bDefault ? NULL : "Replacable", "Default")
{
}
