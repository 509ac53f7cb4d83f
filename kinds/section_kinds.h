#pragma once
// The section kinds the bar's section factory makes by type name.
#include "bar/section/menu_section.h"
#include "kinds/carried_keys.h"

// The kinds as far as the bars need them now; typeName is written back as "Properties.Type".
class CVarnelMenuSection_Kind : public CVarnelMenuSection {
public:
    CVarnelMenuSection_Kind(CVarnelMenuObject* bar, int index, int bLoadItems, const char* typeName,
                            const char* displayName);
    int GetCustomSectionName(char* out, size_t outSize) override;
    int SaveExternal() override;

private:
    const char* m_typeName;
    const char* m_displayName;
    CCarriedKeys m_carried;
};

class CVarnelMenuSection_Spacer : public CVarnelMenuSection_Kind {
public:
    CVarnelMenuSection_Spacer(CVarnelMenuObject* bar, int index);
    int IsOfficialSpacer() override;
};

class CVarnelMenuSection_Folder : public CVarnelMenuSection_Kind {
public:
    CVarnelMenuSection_Folder(CVarnelMenuObject* bar, int index);

    // What the section's generated entries read of it.
    int UseRecentList;  // the section lists the most used programs
    int UsePinnedList;  // the section lists the pinned programs
    int Personalized;   // rarely used entries hide
    int ShowAll;        // the personalised menu is expanded
};

class CVarnelMenuSection_Systray : public CVarnelMenuSection_Kind {
public:
    CVarnelMenuSection_Systray(CVarnelMenuObject* bar, int index);
};

class CVarnelMenuSection_Taskbar : public CVarnelMenuSection_Kind {
public:
    CVarnelMenuSection_Taskbar(CVarnelMenuObject* bar, int index);
};

class CVarnelMenuSection_VirtualDesktops : public CVarnelMenuSection_Kind {
public:
    CVarnelMenuSection_VirtualDesktops(CVarnelMenuObject* bar, int index);
};

// "Replacable" sections (flag 0) and the default sections (flag 1).
class CVarnelMenuSection_Replacable : public CVarnelMenuSection_Kind {
public:
    CVarnelMenuSection_Replacable(CVarnelMenuObject* bar, int index, int bLoadItems, int bDefault);
};
