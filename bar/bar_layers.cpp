/*
 * Flags the volatile layers as hidden when the foreground has gone to a window that is neither a
 * bar nor marked with the dialog property, then tells the main window. The flags are set before
 * the message, so its handler finds them ready.
 */
#include "bar/bar_layers.h"

#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "state/global_state.h"

int HideVolatileLayers(int send)
{
    HWND foreground = GetForegroundWindow();
    if (!foreground)
        return 1;
    if (GetBarFromWindow(foreground) || GetPropA(foreground, LV_CONFIGDIALOG_PROP))
        return 0;
    int any = 0;
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (LayerVolatileFlags[i]) {
            LayerHiddenFlags[i] = 1;
            any = 1;
        }
    }
    if (!any)
        return 1;
    static UINT updateHiddenLayers = RegisterWindowMessageA(BARSTR_UPDATEHIDDENLAYERS);
    if (MainWindowHandle) {
        if (send)
            SendMessageA(MainWindowHandle, updateHiddenLayers, 0, 0);
        else
            PostMessageA(MainWindowHandle, updateHiddenLayers, 0, 0);
    }
    return 1;
}
