/*
 * Checks which window counts as a drop target for a dragged bar, and how the drag calls answer
 * when no drag is running. The first test builds one real bar per table row, alters its style,
 * owner, properties or child, and asks FindDraggableBarAt about the bar's centre. Each round
 * undoes its changes before the next, since all bars appear at the same place.
 */
#include "app/app_messages.h"
#include "app/bar_drag.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One bar setup per row. When found is set the bar itself must come back, even if a child lies
// under the point; otherwise the answer must be null.
struct CDropCase {
    const char* name;
    const char* className;
    DWORD style;
    bool barProperty;
    bool widgetProperty;
    bool captionedOwner;
    bool childUnderPoint;
    bool found;
};

TEST(BarDrag, DropFindsOnlyOurBarsOutsideCaptionedWindowsAndWidgets)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    RegisterWindowClasses(instance);
    const CDropCase cases[] = {
        {"bar", LV_TOOLBAR_CLASS, 0, true, false, false, false, true},
        {"child of a bar", LV_TOOLBAR_CLASS, 0, true, false, false, true, true},
        {"no bar object", LV_TOOLBAR_CLASS, 0, false, false, false, false, false},
        {"captioned", LV_TOOLBAR_CLASS, WS_CAPTION, true, false, false, false, false},
        {"hosted widget", LV_TOOLBAR_CLASS, 0, true, true, false, false, false},
        {"owned by a captioned window", LV_TOOLBAR_CLASS, 0, true, false, true, false, false},
        {"desktop bar class", LV_TOOLBAR_DESKTOP_CLASS, 0, true, false, false, false, false},
    };
    // Real bars: the bar window procedure follows the window's bar object.
    HWND barOwner = CreateWindowA("STATIC", "bar owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, instance, NULL);
    for (const CDropCase& c : cases) {
        HWND owner = c.captionedOwner ? CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, NULL,
                                                      NULL, NULL, NULL)
                                      : NULL;
        // Set in every round and before the constructor, which already creates the window, so no
        // row inherits the choice of the row before.
        CVarnelMenuObject::SetNextBarIsDesktopBar(strcmp(c.className, LV_TOOLBAR_DESKTOP_CLASS) == 0);
        CVarnelMenuObject* object = new CVarnelMenuObject(barOwner);
        object->NoSave = 1;
        HWND bar = object->Window;
        ASSERT_NE(bar, (HWND)NULL) << c.name;
        // For a top-level window GWLP_HWNDPARENT changes the owner, not the parent, so the bar
        // stays a top-level window.
        if (owner)
            SetWindowLongPtrA(bar, GWLP_HWNDPARENT, (LONG_PTR)owner);
        if (c.style)
            SetWindowLongA(bar, GWL_STYLE, GetWindowLongA(bar, GWL_STYLE) | c.style);
        // SWP_FRAMECHANGED makes the changed style take effect. Topmost keeps ordinary windows
        // from covering the tested point, which is the middle of 200 to 280, so (240, 240).
        SetWindowPos(bar, HWND_TOPMOST, 200, 200, 80, 80, SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        if (!c.barProperty)
            RemoveBarObjectOfWindow(bar);
        if (c.widgetProperty)
            SetPropA(bar, LV_QVWIDGET_PROP, bar);
        // The child fills the whole 80 by 80 bar, so the window directly under the centre is the
        // child and the search has to climb to the bar.
        HWND child = c.childUnderPoint ? CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 80, bar, NULL,
                                                       NULL, NULL)
                                       : NULL;
        lvtest::PumpFor(20);
        RECT client;
        GetWindowRect(bar, &client);
        POINT center = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
        EXPECT_EQ(FindDraggableBarAt(center), c.found ? bar : (HWND)NULL) << c.name;
        if (child)
            DestroyWindow(child);
        RemovePropA(bar, LV_QVWIDGET_PROP);
        // The row without a bar object took it off the window. It goes back before removal,
        // because the bar window procedure works through that object.
        SetBarObjectOfWindow(bar, object);
        RemoveBarWindow(bar);
        object->Release();
        // The owner goes last: destroying it earlier would destroy the bar it owns as well.
        if (owner)
            DestroyWindow(owner);
    }
    DestroyWindow(barOwner);
}

TEST(BarDrag, SuppressedDropIsIgnoredOnceAndNothingIsDraggedAfter)
{
    // The suppression is set with no drag under way, so the drop far off the screen must return 0
    // and leave no drag active for the move and cancel calls that follow.
    SuppressBarDragEnd();
    EXPECT_EQ(OnDragBarDrop(-5000, -5000), 0);
    EXPECT_EQ(IsBarDragActive(), 0);
    EXPECT_EQ(OnDragBarMove(10, 10), 0);
    EXPECT_EQ(OnDragBarCancel(), 0);
    EXPECT_EQ(IsBarDragActive(), 0);
}

} // namespace
