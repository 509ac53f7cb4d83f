#pragma once
// The section kinds the bar's section factory makes by type name.
#include "bar/section/menu_section.h"
#include "kinds/carried_keys.h"
#include "kinds/folder_section.h"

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
