#include "app/app_messages.h"

#include <cstddef>

CMainWindowMessages MainMessages;

namespace {

struct CMessageName {
    const char* text;
    UINT CMainWindowMessages::*id;
};

const CMessageName MessageNames[] = {
    {LVSTR_UPDATEVXSKINRUNNING, &CMainWindowMessages::UpdateVxSkinRunning},
    {LVSTR_THEMESTATUS, &CMainWindowMessages::ThemeStatus},
    {LVSTR_SHOULDENABLEMOUSEHOOK, &CMainWindowMessages::ShouldEnableMousehook},
    {LVSTR_CONFIGUREPLUGIN, &CMainWindowMessages::ConfigurePlugin},
    {LVSTR_HIDEMENUSISWNDALLOWED, &CMainWindowMessages::HideMenusIsWndAllowed},
    {LVSTR_EXITVXCONVERTER, &CMainWindowMessages::ExitVxConverter},
    {LVSTR_ACTIVATETASKBAR, &CMainWindowMessages::ActivateTaskbar},
    {LVSTR_DESKTOPRIGHTCLICK, &CMainWindowMessages::DesktopRightClick},
    {LVSTR_V13TEST, &CMainWindowMessages::V13Test},
    {LVSTR_INVOKESHORTCUTCOMMAND, &CMainWindowMessages::InvokeShortcutCommand},
    {LVSTR_FOLDERMENUEXEPIDL, &CMainWindowMessages::FolderMenuExePidl},
    {LVSTR_SHOWTRAYICON, &CMainWindowMessages::ShowTrayIcon},
    {LVSTR_VOLITLECLOSE, &CMainWindowMessages::VolitleClose},
    {LVSTR_VOLITLELAYERCHECK, &CMainWindowMessages::VolitleLayerCheck},
    {LVSTR_REMOVETEMPNOCLOSEVOLITLE, &CMainWindowMessages::RemoveTempNoCloseVolitle},
    {LVSTR_ONTOPAPPSHOWNORHIDDEN, &CMainWindowMessages::OnTopAppShownOrHidden},
    {LVSTR_THEMECLOSINGCHECKMODIFIED, &CMainWindowMessages::ThemeClosingCheckModified},
    {LVSTR_SWAPITEMS, &CMainWindowMessages::SwapItems},
    {LVSTR_REMOVEITEMDELAY, &CMainWindowMessages::RemoveItemDelay},
    {LVSTR_REMOVESECTIONDELAY, &CMainWindowMessages::RemoveSectionDelay},
    {LVSTR_CLOSEBARDELAY, &CMainWindowMessages::CloseBarDelay},
    {LVSTR_CHECKFORUNASSOCIATEDTOCLOSE, &CMainWindowMessages::CheckForUnassociatedToClose},
    {LVSTR_TIMEFILTERING, &CMainWindowMessages::TimeFiltering},
    {LVSTR_HIDETASKBARINTERNAL, &CMainWindowMessages::HideTaskbarInternal},
    {LVSTR_UPDATEHIDDENLAYERS, &CMainWindowMessages::UpdateHiddenLayers},
    {LVSTR_GETAFTERWINDOWONTOP, &CMainWindowMessages::GetAfterWindowOnTop},
    {LVSTR_MENUOBJECTNEWPOPUP, &CMainWindowMessages::MenuObjectNewPopup},
    {LVSTR_MENUOBJECTTHEMELOADED, &CMainWindowMessages::MenuObjectThemeLoaded},
    {LVSTR_MENUOBJECTCREATED, &CMainWindowMessages::MenuObjectCreated},
    {LVSTR_MENUOBJECTCLOSING, &CMainWindowMessages::MenuObjectClosing},
    {LVSTR_MENUOBJECTCLOSED, &CMainWindowMessages::MenuObjectClosed},
    {LVSTR_MENUOBJECTSHOWING, &CMainWindowMessages::MenuObjectShowing},
    {LVSTR_MENUOBJECTHIDING, &CMainWindowMessages::MenuObjectHiding},
    {LVSTR_CALLRUNDIALOG, &CMainWindowMessages::CallRunDialog},
    {LVSTR_TASKBARCREATED, &CMainWindowMessages::TaskbarCreated},
    {LVSTR_GUISELECTITEMDELAY, &CMainWindowMessages::GuiSelectItemDelay},
    {LVSTR_UPDATEHIDDENTASKBARDELAY, &CMainWindowMessages::UpdateHiddenTaskbarDelay},
};

bool Registered = false;

} // namespace

void RegisterMainWindowMessages()
{
    if (Registered)
        return;
    for (const CMessageName& name : MessageNames)
        MainMessages.*name.id = RegisterWindowMessageA(name.text);
    Registered = true;
}
