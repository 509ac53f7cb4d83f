/*
 * Fills MainMessages with the message numbers Windows assigns to a table of strings. Programs that
 * register the same string get the same number for the session, so separate processes can share a
 * message without a fixed constant. Each table row pairs a string with the field that receives its
 * number, and one loop does the rest. Registration has to run before a field is used: until then
 * it holds 0, which is WM_NULL.
 */
#include "app/app_messages.h"

#include <cstddef>

CMainWindowMessages MainMessages;

namespace {

struct CMessageName {
    const char* text;
    // A pointer to member picks the field without naming an object; the loop below applies it to
    // MainMessages.
    UINT CMainWindowMessages::*id;
};

// Every field of CMainWindowMessages has a row here; a new field without one would stay 0.
const CMessageName MessageNames[] = {
    {LVSTR_UPDATEVXSKINRUNNING, &CMainWindowMessages::UpdateVxSkinRunning},
    {LVSTR_THEMESTATUS, &CMainWindowMessages::ThemeStatus},
    {LVSTR_SHOULDENABLEMOUSEHOOK, &CMainWindowMessages::ShouldEnableMousehook},
    {LVSTR_CONFIGUREPLUGIN, &CMainWindowMessages::ConfigurePlugin},
    {LVSTR_HIDEMENUSISWNDALLOWED, &CMainWindowMessages::HideMenusIsWndAllowed},
    {LVSTR_EXITVXCONVERTER, &CMainWindowMessages::ExitVxConverter},
    {LVSTR_ACTIVATETASKBAR, &CMainWindowMessages::ActivateTaskbar},
    {BARSTR_DESKTOPRIGHTCLICK, &CMainWindowMessages::DesktopRightClick},
    {LVSTR_V13TEST, &CMainWindowMessages::V13Test},
    {LVSTR_INVOKESHORTCUTCOMMAND, &CMainWindowMessages::InvokeShortcutCommand},
    {LVSTR_FOLDERMENUEXEPIDL, &CMainWindowMessages::FolderMenuExePidl},
    {LVSTR_SHOWTRAYICON, &CMainWindowMessages::ShowTrayIcon},
    {BARSTR_VOLITLECLOSE, &CMainWindowMessages::VolitleClose},
    {BARSTR_VOLITLELAYERCHECK, &CMainWindowMessages::VolitleLayerCheck},
    {LVSTR_REMOVETEMPNOCLOSEVOLITLE, &CMainWindowMessages::RemoveTempNoCloseVolitle},
    {LVSTR_ONTOPAPPSHOWNORHIDDEN, &CMainWindowMessages::OnTopAppShownOrHidden},
    {BARSTR_THEMECLOSINGCHECKMODIFIED, &CMainWindowMessages::ThemeClosingCheckModified},
    {LVSTR_SWAPITEMS, &CMainWindowMessages::SwapItems},
    {BARSTR_REMOVEITEMDELAY, &CMainWindowMessages::RemoveItemDelay},
    {BARSTR_REMOVESECTIONDELAY, &CMainWindowMessages::RemoveSectionDelay},
    {BARSTR_CLOSEBARDELAY, &CMainWindowMessages::CloseBarDelay},
    {BARSTR_CHECKFORUNASSOCIATEDTOCLOSE, &CMainWindowMessages::CheckForUnassociatedToClose},
    {LVSTR_TIMEFILTERING, &CMainWindowMessages::TimeFiltering},
    {LVSTR_HIDETASKBARINTERNAL, &CMainWindowMessages::HideTaskbarInternal},
    {BARSTR_UPDATEHIDDENLAYERS, &CMainWindowMessages::UpdateHiddenLayers},
    {BARSTR_GETAFTERWINDOWONTOP, &CMainWindowMessages::GetAfterWindowOnTop},
    {BARSTR_MENUOBJECTNEWPOPUP, &CMainWindowMessages::MenuObjectNewPopup},
    {BARSTR_MENUOBJECTTHEMELOADED, &CMainWindowMessages::MenuObjectThemeLoaded},
    {BARSTR_MENUOBJECTCREATED, &CMainWindowMessages::MenuObjectCreated},
    {BARSTR_MENUOBJECTCLOSING, &CMainWindowMessages::MenuObjectClosing},
    {BARSTR_MENUOBJECTCLOSED, &CMainWindowMessages::MenuObjectClosed},
    {BARSTR_MENUOBJECTSHOWING, &CMainWindowMessages::MenuObjectShowing},
    {BARSTR_MENUOBJECTHIDING, &CMainWindowMessages::MenuObjectHiding},
    {LVSTR_CALLRUNDIALOG, &CMainWindowMessages::CallRunDialog},
    {LVSTR_TASKBARCREATED, &CMainWindowMessages::TaskbarCreated},
    {LVSTR_GUISELECTITEMDELAY, &CMainWindowMessages::GuiSelectItemDelay},
    {LVSTR_UPDATEHIDDENTASKBARDELAY, &CMainWindowMessages::UpdateHiddenTaskbarDelay},
};

bool Registered = false;

} // namespace

// The numbers are known only at run time, so message handlers must compare them with if, not use
// them as case labels.
void RegisterMainWindowMessages()
{
    if (Registered)
        return;
    // Each number lies between 0xC000 and 0xFFFF; a failed registration returns 0, and that is
    // what the field then holds.
    for (const CMessageName& name : MessageNames)
        MainMessages.*name.id = RegisterWindowMessageA(name.text);
    Registered = true;
}
