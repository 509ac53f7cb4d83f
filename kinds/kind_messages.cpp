/*
 * Registers the window messages of the kinds by name and hands out their numbers from one static
 * table. The first call fills the table, and later calls return the same reference.
 */
#include "kinds/kind_messages.h"

#include <windows.h>

const CKindMessages& GetKindMessages()
{
    static CKindMessages m;
    static int registered = 0;
    // The table must be filled at run time, since Windows assigns the numbers when the names are
    // registered.
    if (!registered) {
        registered = 1;
        // Equal strings get equal numbers throughout the session, so names defined through the
        // BARSTR_ strings match a registration of those strings elsewhere.
        m.BlockCopies = RegisterWindowMessageA(KINDSTR_BLOCKCOPIES);
        m.UpdatePersonalizedData = RegisterWindowMessageA(KINDSTR_UPDATEPERSONALIZEDDATA);
        m.StopPopupForcedDelay = RegisterWindowMessageA(KINDSTR_STOPPOPUPFORCEDDELAY);
        m.RecentProgsUpdated = RegisterWindowMessageA(KINDSTR_RECENTPROGSUPDATED);
        m.PinnedAppsUpdated = RegisterWindowMessageA(KINDSTR_PINNEDAPPSUPDATED);
        m.ExpandPersonalizedDelay = RegisterWindowMessageA(KINDSTR_EXPANDPERSONALIZEDDELAY);
        m.ResetSorting = RegisterWindowMessageA(KINDSTR_RESETSORTING);
        m.UpdateSorting = RegisterWindowMessageA(KINDSTR_UPDATESORTING);
        m.GetWriteOrderLen = RegisterWindowMessageA(KINDSTR_GETWRITEORDERLEN);
        m.WriteOrderData = RegisterWindowMessageA(KINDSTR_WRITEORDERDATA);
        m.InvokeShortcutCommand = RegisterWindowMessageA(KINDSTR_INVOKESHORTCUTCOMMAND);
        m.FolderMenuExePidl = RegisterWindowMessageA(KINDSTR_FOLDERMENUEXEPIDL);
    }
    return m;
}
