#pragma once
// The rules behind docking, snapping and linked-bar moves, kept apart from the windows so that
// they can be checked on their own: which edges of a rectangle snap to the work area and to other
// bars, where a snapped move or resize puts the bar, and moving a group of bars by one delta.
#include <windows.h>

// A difference of up to this many pixels either way snaps.
enum { SNAP_DISTANCE = 8 };

struct SnapInfo {
    HWND VerticalWindow;   // the window snapped to at the top or bottom
    HWND HorizontalWindow; // the window snapped to at the left or right
    int Left, Top, Right, Bottom;
    int LeftAt, TopAt, RightAt, BottomAt;
};

// Another bar a rectangle may snap to.
struct SnapTarget {
    HWND window;
    RECT rect;
};

// Fills out for rect against the work area and the other bars (all in one coordinate space);
// 1 when any edge snapped.
int FindSnapEdgesIn(const RECT* rect, const RECT* workArea, const SnapTarget* others, int count, SnapInfo* out);

enum SnapMode { SNAP_MOVE = 0, SNAP_RESIZE = 1, SNAP_GROUP_MOVE = 2 };
// Applies a snap to the bar's proposed rectangle. group is the moved group's rectangle (group
// moves only); heightSteps keeps a resize from snapping.
void ApplySnap(const SnapInfo* info, int mode, const RECT* group, int heightSteps, int* x, int* y, int* cx,
               int* cy);

// The edge a bar docks to along its orientation: 0/2 for a vertical bar, 1/3 for a horizontal one,
// by the half of the screen its centre lies in.
int NearestDockSide(int vertical, POINT pos, SIZE size, SIZE screen);

// A skin's docked overhang, kept to 0 .. the bar's thickness so that the strip never turns inside out.
int ClampOverhang(int overhang, int thickness);

// One bar of a linked move: where it is and the screen it must stay on.
struct LinkedMove {
    void* bar;
    POINT pos;
    SIZE size;
    SIZE screen;
};
// How a linked move reaches the windows: begin a shared batch for count bars (0 when none could be
// had), move one bar to its target (0 when a batched move lost the shared handle), and end the
// batch (commit 1) or drop it (commit 0).
struct LinkedMoveOps {
    int (*begin)(int count, void* context);
    int (*move)(void* bar, POINT target, void* context);
    void (*end)(int commit, void* context);
    void* context;
};
// Clamps delta so that every bar stays on its screen, then moves each bar to its place once:
// batched when more than one moves; after a lost batch the walk is repeated unbatched, to the
// same targets. Returns 1 when a batched walk completed, else 0.
int MoveLinkedBarsWith(LinkedMove* bars, int count, POINT* delta, const LinkedMoveOps* ops);
