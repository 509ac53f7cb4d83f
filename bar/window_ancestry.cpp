/*
 * Climbs parent links, then owner links, until the next one is null; a null window comes back as
 * null.
 */
#include "bar/window_ancestry.h"

HWND TopLevelWindowOf(HWND window)
{
    HWND parent;
    while (window && (parent = GetParent(window)) != NULL)
        window = parent;
    return window;
}

HWND RootWindowOf(HWND window)
{
    window = TopLevelWindowOf(window);
    HWND owner;
    while (window && (owner = GetWindow(window, GW_OWNER)) != NULL)
        window = owner;
    return TopLevelWindowOf(window);
}
