#pragma once
// The item kinds the section's item factory makes by type name. Each reads its keys while its
// bar loads and writes its type back when saved.
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "kinds/carried_keys.h"
#include "kinds/shortcut_item.h"

// The kinds that derive from the item base; kindName is their type in the bar file.
class CVarnelMenuItem_Kind : public CVarnelMenuItem {
public:
    CVarnelMenuItem_Kind(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index, const char* kindName);
    int GetCustomItemName(char* out, size_t outSize) override;
    int SaveExternal() override;

private:
    const char* m_kindName;
    CCarriedKeys m_carried;
};

class CVarnelMenuItem_Clock : public CVarnelMenuItem_Kind {
public:
    CVarnelMenuItem_Clock(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index);
};

class CVarnelMenuItem_Widget : public CVarnelMenuItem_Kind {
public:
    CVarnelMenuItem_Widget(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index);
};

class CVarnelMenuItem_SpecialMenu : public CVarnelMenuItem_Kind {
public:
    CVarnelMenuItem_SpecialMenu(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index);
};

class CVarnelMenuItem_Plugin : public CVarnelMenuItem_Kind {
public:
    CVarnelMenuItem_Plugin(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index);
};
