#pragma once
// Registered messages of the item and section kinds.
#include "bar/bar_messages.h"

#define KINDSTR_BLOCKCOPIES BARSTR_BLOCKCOPIES
#define KINDSTR_UPDATEPERSONALIZEDDATA "UpdatePersonalizedData"
#define KINDSTR_STOPPOPUPFORCEDDELAY "My WM_STOPPOPUPFORCEDDELAY"
#define KINDSTR_RECENTPROGSUPDATED "Folder-RecentProgsUpdated"
#define KINDSTR_PINNEDAPPSUPDATED "Folder-PinnedAppsUpdated"
#define KINDSTR_EXPANDPERSONALIZEDDELAY "ExpandPersonalized - Delay"
#define KINDSTR_RESETSORTING "FolderAdv - Reset Sorting"
#define KINDSTR_UPDATESORTING BARSTR_UPDATESORTING
#define KINDSTR_GETWRITEORDERLEN BARSTR_GETWRITEORDERLEN
// wParam a text buffer, lParam its size.
#define KINDSTR_WRITEORDERDATA BARSTR_WRITEORDERDATA
// Posted to the main window, which acts on them.
#define KINDSTR_INVOKESHORTCUTCOMMAND "WM_INVOKESHORTCUTCOMMAND"
#define KINDSTR_FOLDERMENUEXEPIDL "WM_FOLDERMENUEXEPIDL"

struct CKindMessages {
    unsigned BlockCopies;
    unsigned UpdatePersonalizedData;
    unsigned StopPopupForcedDelay;
    unsigned RecentProgsUpdated;
    unsigned PinnedAppsUpdated;
    unsigned ExpandPersonalizedDelay;
    unsigned ResetSorting;
    unsigned UpdateSorting;
    unsigned GetWriteOrderLen;
    unsigned WriteOrderData;
    unsigned InvokeShortcutCommand;
    unsigned FolderMenuExePidl;
};

// Registered on the first call.
const CKindMessages& GetKindMessages();
