// One table of the siblings of the bar being resized: links hold the partner's index plus one,
// 0 for none.
#include "bar/popup_sibling_bars.h"

#include <cstring>

#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/bar_placement.h"
#include "bar/menu_object.h"

namespace {

// The rectangles are in screen coordinates: oldRect is the start of a resize and newRect its
// result. The Neighbour links name a bar touching that side, the same links a bar whose equal edge
// lies on the same coordinate. The Linked fields are plain flags.
struct CSiblingRecord {
    HWND window;
    RECT oldRect;
    RECT newRect;
    CVarnelMenuObject* bar;
    int moved;
    int leftNeighbour, topNeighbour, rightNeighbour, bottomNeighbour;
    int sameLeft, sameTop, sameRight, sameBottom;
    int leftLinked, topLinked, rightLinked, bottomLinked;
};

struct CSiblingState {
    CSiblingRecord records[POPUP_SIBLING_TABLE_SIZE];
    CVarnelMenuItem* item;
    HWND resizedWindow;
    int resized;  // record index, -1 none
    int last;     // index of the last record, -1 none
    RECT change;
} g_siblings = {};

int RecordCount() { return g_siblings.last + 1; }

// Links a partner unless the slot already names the resized bar.
void LinkUnlessResized(int* slot, int partner, int resized)
{
    // A slot holds one partner and later matches replace earlier ones. A link to the resized bar
    // must survive that, because GlueAxis follows only links equal to its number.
    if (*slot != resized)
        *slot = partner;
}

// Edges that lie on the same coordinate, and the link each gives.
struct CSameEdge {
    LONG RECT::*edge;
    int CSiblingRecord::*link;
};
const CSameEdge SAME_EDGES[] = {
    {&RECT::top, &CSiblingRecord::sameTop},
    {&RECT::bottom, &CSiblingRecord::sameBottom},
    {&RECT::left, &CSiblingRecord::sameLeft},
    {&RECT::right, &CSiblingRecord::sameRight},
};

// Links are found by comparing every ordered pair of records, so all bars must be collected first.
void LinkRecords()
{
    const int r = g_siblings.resized + 1;
    const int count = RecordCount();
    for (int i = 0; i < count; i++) {
        for (int j = 0; j < count; j++) {
            if (i == j)
                continue;
            CSiblingRecord& a = g_siblings.records[i];
            CSiblingRecord& b = g_siblings.records[j];
            // Bars also count as touching with one pixel between them: a right edge at 300 matches
            // a left edge at 300 or 301.
            if (a.oldRect.left == b.oldRect.right || a.oldRect.left - 1 == b.oldRect.right) {
                a.leftNeighbour = j + 1;
                b.rightNeighbour = i + 1;
            }
            if (a.oldRect.top == b.oldRect.bottom || a.oldRect.top - 1 == b.oldRect.bottom) {
                LinkUnlessResized(&a.topNeighbour, j + 1, r);
                LinkUnlessResized(&b.bottomNeighbour, i + 1, r);
            }
            for (const CSameEdge& same : SAME_EDGES) {
                if (a.oldRect.*same.edge == b.oldRect.*same.edge) {
                    LinkUnlessResized(&(a.*same.link), j + 1, r);
                    LinkUnlessResized(&(b.*same.link), i + 1, r);
                }
            }
        }
    }
    // These flags tell GlueAxis whether an edge is held by another bar, which decides between
    // shifting and stretching.
    for (int i = 0; i < count; i++) {
        CSiblingRecord& k = g_siblings.records[i];
        k.leftLinked = k.sameLeft || k.leftNeighbour;
        k.topLinked = k.sameTop || k.topNeighbour;
        k.rightLinked = k.sameRight || k.rightNeighbour;
        k.bottomLinked = k.sameBottom || k.bottomNeighbour;
    }
}

// One axis of the glue: lo and hi are the sibling's edges, dLo and dHi the resized bar's.
void GlueAxis(CSiblingRecord& k, int r, LONG* lo, LONG* hi, int dLo, int dHi, int sameLo, int sameHi, int loNeighbour,
              int hiNeighbour, int loLinked, int hiLinked)
{
    // Only the high edge moved. A sibling that shares it or starts at it follows; its other edge
    // comes along only when nothing is linked there. With dHi 20, a right neighbour at 300..400
    // becomes 320..420 when free on the right, but 320..400 when linked there.
    if (dLo == 0 && dHi != 0) {
        if (sameHi == r) {
            k.moved = 1;
            if (!loLinked)
                *lo += dHi;
            *hi += dHi;
        } else if (loNeighbour == r) {
            k.moved = 1;
            *lo += dHi;
            if (!hiLinked)
                *hi += dHi;
        }
    }
    // A moving low edge takes precedence, and dHi is then ignored. With dLo -10, a left neighbour
    // at 100..200 becomes 90..190 when free on the left, or 100..190 when linked there.
    if (dLo != 0) {
        if (sameLo == r) {
            k.moved = 1;
            *lo += dLo;
            if (!hiLinked)
                *hi += dLo;
        } else if (hiNeighbour == r) {
            k.moved = 1;
            if (!loLinked)
                *lo += dLo;
            *hi += dLo;
        }
    }
}

// How far the resized bar's moving edge must give way for a sibling held at its minimum.
void LimitChange(LONG* dLo, LONG* dHi, int requested, int corrected, int oldLength)
{
    if (requested == corrected)
        return;
    // The sign depends on whether the resized bar and the sibling change length in opposite
    // directions (1) or the same one (-1). Say dHi is 20 and a neighbour of length 100 is asked to
    // be 80 but needs 90: diff is -10, s is 1, and dHi becomes 10, which leaves the neighbour its
    // 90.
    const int diff = requested - corrected;
    const int shrinking = (*dHi - *dLo) < 0;
    const int smaller = requested < oldLength;
    const int s = shrinking != smaller ? 1 : -1;
    if (*dLo)
        *dLo -= s * diff;
    else if (*dHi)
        *dHi += s * diff;
}

// The first pass may reduce the shared change while it walks the siblings, so those handled
// earlier were placed with a larger one. The second pass places them all again with the final
// change and applies no limits.
void ComputeSiblings(int firstPass)
{
    const int r = g_siblings.resized + 1;
    RECT& c = g_siblings.change;
    for (int i = 0; i < RecordCount(); i++) {
        if (i == g_siblings.resized)
            continue;
        CSiblingRecord& k = g_siblings.records[i];
        // Starting from oldRect keeps the two passes from adding up.
        k.newRect = k.oldRect;
        RECT& n = k.newRect;
        GlueAxis(k, r, &n.left, &n.right, c.left, c.right, k.sameLeft, k.sameRight, k.leftNeighbour,
                 k.rightNeighbour, k.leftLinked, k.rightLinked);
        GlueAxis(k, r, &n.top, &n.bottom, c.top, c.bottom, k.sameTop, k.sameBottom, k.topNeighbour,
                 k.bottomNeighbour, k.topLinked, k.bottomLinked);
        if (!firstPass || !k.moved || !k.bar)
            continue;
        SIZE requested = {n.right - n.left, n.bottom - n.top};
        SIZE corrected = requested;
        k.bar->AdjustForMinimumSize(&corrected, NULL, 1);
        LimitChange(&c.left, &c.right, requested.cx, corrected.cx, k.oldRect.right - k.oldRect.left);
        LimitChange(&c.top, &c.bottom, requested.cy, corrected.cy, k.oldRect.bottom - k.oldRect.top);
    }
}

// 0 when a batched move lost the shared batch: the moves must be made again one by one.
int MoveSiblings(int batched)
{
    for (int i = 0; i < RecordCount(); i++) {
        CSiblingRecord& k = g_siblings.records[i];
        // A bar closed since the collection is left alone.
        if (!k.moved || !k.bar || GetBarFromWindow(k.window) != k.bar)
            continue;
        const RECT& n = k.newRect;
        // SetPos takes coordinates relative to the bar's monitor: screen x 2020 on a monitor
        // starting at 1920 is passed as 100.
        k.bar->SetPos(n.left - k.bar->MonitorOrigin.x, n.top - k.bar->MonitorOrigin.y, n.right - n.left,
                      n.bottom - n.top, NULL, 0, 1, 0);
        // A failed deferred move loses the whole batch, including the moves already queued in it.
        if (batched && !GetSharedDeferHandle())
            return 0;
    }
    return 1;
}

}  // namespace

int CollectPopupSiblingProc(HWND window, LPARAM)
{
    CVarnelMenuObject* bar = GetBarFromWindow(window);
    if (!bar || !g_siblings.item || bar->LinkedPopupItem != g_siblings.item)
        return 1;
    // A popup item shows at most 20 bars; the table ends at its size whatever else is linked.
    if (RecordCount() >= POPUP_SIBLING_TABLE_SIZE)
        return 1;
    // The resized bar gets a record too, since the others are linked to it by its index.
    const int index = ++g_siblings.last;
    CSiblingRecord& k = g_siblings.records[index];
    k.window = window;
    k.bar = bar;
    GetWindowRect(window, &k.oldRect);
    k.newRect = k.oldRect;
    if (window == g_siblings.resizedWindow)
        g_siblings.resized = index;
    return 1;
}

int ClearNoSendChangingProp(HWND window, LPARAM)
{
    if (CVarnelMenuObject* bar = GetBarFromWindow(window))
        bar->MovingItself = 0;
    return 1;
}

int GetPopupSiblingCount() { return RecordCount(); }

// Lets a caller check that the table still belongs to this window and item before reusing it; a
// null argument gives 0.
int ArePopupSiblingsCollectedFor(HWND window, CVarnelMenuItem* item)
{
    return window && item && g_siblings.item == item && g_siblings.resizedWindow == window;
}

int CollectPopupSiblingBars(HWND window, CVarnelMenuItem* item, RECT* change)
{
    g_siblings.item = item;
    if (!item)
        return 0;
    // A null item makes ResizePopupSiblingBars refuse to work on the old records.
    if (!window) {
        g_siblings.item = NULL;
        return 0;
    }
    memset(g_siblings.records, 0, sizeof(g_siblings.records));
    SetRectEmpty(&g_siblings.change);
    g_siblings.resizedWindow = window;
    g_siblings.resized = -1;
    g_siblings.last = -1;
    EnumBarWindows(CollectPopupSiblingProc, 0);
    LinkRecords();
    // The rectangles were read a moment ago, so they are not read again.
    if (change)
        ResizePopupSiblingBars(change, 0);
    return 1;
}

// On return, change holds the edge movements actually allowed, which may be smaller than those
// asked for.
int ResizePopupSiblingBars(RECT* change, int reRead)
{
    if (!change || !g_siblings.item)
        return 0;
    g_siblings.change = *change;
    // Only positions and moved flags are renewed; the links stay as they were found at collection.
    if (reRead) {
        for (int i = 0; i < RecordCount(); i++) {
            CSiblingRecord& k = g_siblings.records[i];
            GetWindowRect(k.window, &k.oldRect);
            k.moved = 0;
        }
    }
    ComputeSiblings(1);
    ComputeSiblings(0);

    int moved = 0;
    for (int i = 0; i < RecordCount(); i++)
        moved += g_siblings.records[i].moved && i != g_siblings.resized;
    // A single move needs no batch.
    int batched = moved > 1;
    if (batched)
        SetSharedDeferHandle(BeginDeferWindowPos(moved));
    // This also covers a batch that could not be created. Clearing the handle first keeps the
    // repeated moves out of it, and repeating is harmless because newRect is an absolute position.
    if (!MoveSiblings(batched)) {
        SetSharedDeferHandle(NULL);
        batched = 0;
        MoveSiblings(0);
    }
    if (batched) {
        // The shared handle is cleared before the batch ends, so that a move made while the
        // windows receive their position messages cannot join a finished batch.
        HDWP batch = GetSharedDeferHandle();
        SetSharedDeferHandle(NULL);
        if (batch)
            EndDeferWindowPos(batch);
    }
    // Comes after the batch has ended, because bars skip their position messages while
    // MovingItself is set. It clears the flag on every bar enumerated, not just the siblings.
    EnumBarWindows(ClearNoSendChangingProp, 0);
    *change = g_siblings.change;
    return 1;
}
