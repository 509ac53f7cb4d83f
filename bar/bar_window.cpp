// The window procedure of every bar window.
#include "bar/menu_object.h"

LRESULT CALLBACK BarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const CREATESTRUCTA* create = (const CREATESTRUCTA*)lParam;
        if (create && create->lpCreateParams)
            SetPropA(window, BAR_OBJECT_PROPERTY, (HANDLE)create->lpCreateParams);
        return 0;
    }
    CVarnelMenuObject* bar = (CVarnelMenuObject*)GetPropA(window, BAR_OBJECT_PROPERTY);
    switch (message) {
    case WM_CLOSE:
        if (bar) {
            RemovePropA(window, BAR_OBJECT_PROPERTY);
            bar->Release();
            return 0;
        }
        break;
    case WM_DESTROY:
        RemovePropA(window, BAR_OBJECT_PROPERTY);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
