// Running a shell entry: its default context-menu command, or the shell's "open" of its list.
#include "kinds/shell_folder_menu.h"

namespace {

// The range QueryContextMenu numbers its commands in.
const UINT FIRST_VERB_ID = 100;
const UINT LAST_VERB_ID = 200;

}  // namespace

CShellLaunchSeams g_ShellLaunchSeams = {ShellExecuteExA};

int InvokeDefaultVerb(HWND owner, IShellFolder* parent, LPCITEMIDLIST child)
{
    if (!parent || !child)
        return 0;
    IContextMenu* context = NULL;
    if (FAILED(parent->GetUIObjectOf(owner, 1, &child, IID_IContextMenu, NULL, (void**)&context)) || !context)
        return 0;
    int result = 0;
    HMENU menu = CreatePopupMenu();
    if (menu && SUCCEEDED(context->QueryContextMenu(menu, 0, FIRST_VERB_ID, LAST_VERB_ID, CMF_DEFAULTONLY))) {
        // Without a default entry there is no verb to give: a verb number outside the menu would be
        // read as a verb name.
        const UINT id = GetMenuDefaultItem(menu, FALSE, 0);
        if (id != (UINT)-1 && id >= FIRST_VERB_ID && id <= LAST_VERB_ID) {
            CMINVOKECOMMANDINFO info = {};
            info.cbSize = 36;
            info.hwnd = owner;
            info.lpVerb = MAKEINTRESOURCEA(id - FIRST_VERB_ID);
            info.nShow = SW_SHOWNORMAL;
            result = SUCCEEDED(context->InvokeCommand(&info)) ? 1 : 0;
        }
    }
    if (menu)
        DestroyMenu(menu);
    context->Release();
    return result;
}

int OpenShellPidl(LPCITEMIDLIST absolute, const char* startIn, int show)
{
    if (!absolute || !g_ShellLaunchSeams.ExecuteEx)
        return 0;
    SHELLEXECUTEINFOA info = {};
    info.cbSize = 60;
    info.fMask = SEE_MASK_IDLIST | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = "";
    info.lpParameters = "";
    info.lpDirectory = startIn;
    info.nShow = show;
    info.lpIDList = (void*)absolute;
    return g_ShellLaunchSeams.ExecuteEx(&info) ? 1 : 0;
}
