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
    // ownKey: a key the kind reads itself (not carried), or null.
    CVarnelMenuItem_Kind(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index, const char* kindName,
                         const char* ownKey = NULL);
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

class CIconMenu;

// "SpecialMenu": a native menu with icons, built each time it opens: the Programs menu (type 0)
// or the running applications (type 1).
class CVarnelMenuItem_SpecialMenu : public CVarnelMenuItem_Kind {
public:
    CVarnelMenuItem_SpecialMenu(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index);
    ~CVarnelMenuItem_SpecialMenu() override;
    CVarnelMenuItem* Duplicate() override;
    int IsPopup() override;
    HICON GetCustomIcon() override;
    int SaveExternal() override;
    void OnClick() override;
    LRESULT ProcessMenuMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int TrackPopupMenu(int flags) override;
    void InitMenu(HMENU menu) override;
    void UnInitMenu(HMENU menu) override;
    HMENU GetPopupMenu() override;
    HWND CallConfigDialogEx(HWND parent) override;

    void BuildMenuObject();
    // Changes the type and rebuilds the menu object.
    void SetMenuType(int type);
    CIconMenu* GetMenuObject() const { return m_menuObject; }
    int GetMenuType() const { return m_menuType; }

private:
    static INT_PTR CALLBACK PageProc_Static(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

    CIconMenu* m_menuObject;
    int m_menuType;
    HWND m_page;
};

class CVarnelMenuItem_Plugin : public CVarnelMenuItem_Kind {
public:
    CVarnelMenuItem_Plugin(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index);
};
