#include "bar/bar_menu_track.h"

UINT TrackBarMenuModal(HMENU menu, HWND owner, POINT at)
{
    if (!menu)
        return 0;
    // Without the foreground a menu does not close when the user clicks elsewhere.
    if (owner)
        SetForegroundWindow(owner);
    const UINT command = (UINT)TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0,
                                              owner, NULL);
    if (owner)
        PostMessageA(owner, WM_NULL, 0, 0);
    return command;
}

BarMenuTrackFn g_TrackBarMenu = TrackBarMenuModal;
