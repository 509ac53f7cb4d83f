#include "test_support/bar_test_owner.h"

#include "app/app_messages.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "state/global_state.h"

#include <cstdio>
#include <cstring>

namespace lvtest {

CBarTestOwner::CBarTestOwner(WNDPROC procedure)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    static int serial = 0;
    char ownerClass[64];
    // A class name keeps the procedure it was first registered with, so each owner takes a new
    // name: LvBarTestOwner1, then LvBarTestOwner2.
    snprintf(ownerClass, sizeof(ownerClass), "LvBarTestOwner%d", ++serial);
    WNDCLASSA owner = {};
    owner.lpfnWndProc = procedure;
    owner.hInstance = instance;
    owner.lpszClassName = ownerClass;
    RegisterClassA(&owner);
    WNDCLASSA bar = {};
    bar.lpfnWndProc = CVarnelMenuObject::BarWindowProc_Static;
    bar.hInstance = instance;
    bar.lpszClassName = LV_TOOLBAR_CLASS;
    RegisterClassA(&bar);
    m_window = CreateWindowA(ownerClass, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, instance, NULL);
    m_savedMain = MainWindowHandle;
    MainWindowHandle = m_window;
}

CBarTestOwner::~CBarTestOwner()
{
    MainWindowHandle = m_savedMain;
    DestroyWindow(m_window);
}

CVarnelMenuObject* FindBarByTitle(const char* title)
{
    for (HWND w = GetNextBarWindow(NULL); w; w = GetNextBarWindow(w)) {
        CVarnelMenuObject* bar = GetBarFromWindow(w);
        if (bar && strcmp(bar->Title, title) == 0)
            return bar;
    }
    return NULL;
}

} // namespace lvtest
