// Where the bar meets the rest of the program: the bar list, the skin cache and the theme's
// state.
#include "bar/menu_object.h"

#include <cstring>

#include "app/app_services.h"
#include "bar/bar_list.h"
#include "bar/drag_drop_object.h"
#include "bar/tab_order.h"
#include "skin/skin_cache.h"
#include "state/global_state.h"
#include "support/ini_section.h"
#include "support/monitors.h"
#include "support/safe_string.h"
#include "themes/theme_services.h"

void CVarnelMenuObject::OnWindowCreated()
{
    AddBarWindow(Window);
    DropTarget = GetDragDropObject();
    DropTarget->Register(Window);
    if (!::IsThemeLoading()) {
        AddBarToTabOrder(this);
        RequestHiddenTaskbarUpdate();
    }
}

void CVarnelMenuObject::OnWindowClosing()
{
    RemoveBarFromTabOrder(this);
    if (DropTarget && Window)
        DropTarget->Revoke(Window);
    DropTarget = NULL;
    if (Window)
        RemoveBarWindow(Window);
}

// A bar released while its theme or the program closes, or one told not to, does not save.
// A theme that says never to save keeps its bar files as they are when a bar closes on its own too.
int CVarnelMenuObject::IsClosingWithoutSave()
{
    return NoSave || IsThemeClosing() || AppClosing || IsAutoSaveDisabled();
}

int CVarnelMenuObject::IsThemeLoading() { return ::IsThemeLoading(); }

void CVarnelMenuObject::SetSkin(SKINDATA* skin)
{
    SKINDATA* old = Skin;
    Skin = skin;
    if (old)
        ReleaseSkin(old);
    if (old != skin)
        RestItemAnimations();
}

const char* CVarnelMenuObject::GetSkinPath() { return Skin ? Skin->Path : ""; }

void CVarnelMenuObject::LoadBarSkin(CIniSection& reader, const char* skinPath)
{
    int given = 0;
    const int hadSkin = Skin && Skin->Path[0] && lstrcmpiA(Skin->Path, "INVALID_SKIN") != 0;
    if (skinPath && skinPath[0]) {
        if (SKINDATA* skin = LoadSkin(skinPath, 0)) {
            SetSkin(skin);
            given = hadSkin;
        }
    }
    char relative[MAX_PATH];
    reader.GetString("LastSkin", relative, "");
    if (given || !relative[0])
        return;
    char path[MAX_PATH];
    if (MakePathAbsolute(relative, path, sizeof(path), NULL)) {
        if (SKINDATA* skin = LoadSkin(path, 0))
            SetSkin(skin);
    }
}

void CVarnelMenuObject::SelectMonitorByName()
{
    if (!LastMonitor[0])
        return;
    HMONITOR found = FindMonitorByName(LastMonitor);
    if (found)
        Monitor = found;
    else
        LastMonitor[0] = '\0';
}

void CVarnelMenuObject::OnAutohideBarsChanged()
{
    if (UseAutohide)
        TellStatsMonitorBarsChanged(StatsMonitor);
}

CVarnelMenuObject* CVarnelMenuObject::FindDesktopMenuBar()
{
    if (LastHoveredBar)
        return LastHoveredBar;
    const int count = GetBarWindowCount();
    for (int i = 0; i < count; i++) {
        CVarnelMenuObject* bar = GetBarFromWindow(GetBarWindowAt(i));
        if (bar && !lstrcmpiA(bar->Title, "Desktop Menu"))
            return bar;
    }
    return NULL;
}
