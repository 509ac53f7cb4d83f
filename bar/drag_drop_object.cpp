// The bars' drag-and-drop object: its COM side, the hit test, the marker, what a drag may drop
// where, and the start of internal drags.
#include "bar/drag_drop_object.h"

#include <shellapi.h>

#include <cstring>

#include "bar/bar_list.h"
#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"

namespace {

// Set when a drop reached one of our windows, so that the source knows the item stayed here.
int DropHandled = 0;

// Returns 1 only if the data offers a CF_HDROP list with at least one name that has a length.
// Failure to deliver the format counts as no files.
int HasFileNames(IDataObject* data)
{
    if (!data)
        return 0;
    FORMATETC format = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(data->GetData(&format, &medium)))
        return 0;
    HDROP drop = medium.tymed == TYMED_HGLOBAL ? (HDROP)medium.hGlobal : NULL;
    // The index 0xFFFFFFFF asks for the number of files. With a real index and no buffer, as in
    // the loop, the call returns the length of that name.
    const UINT count = drop ? DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0) : 0;
    // An empty list is counted as one empty name by some systems: a name must have a length.
    int named = 0;
    for (UINT i = 0; i < count && !named; i++)
        named = DragQueryFileA(drop, i, NULL, 0) > 0;
    ReleaseStgMedium(&medium);
    return named;
}

// SetTimer repeats until killed, so the kill makes this a single shot. The call goes to the shared
// bar object, since DragOver starts hover timers only outside tree mode.
void CALLBACK DragHoverTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    KillTimer(window, id);
    GetDragDropObject()->HoverTimer();
}

} // namespace

// OLE initialization is counted per thread; this call is paired with the one in the destructor,
// and each DoDragDrop adds a pair of its own.
CVarnelDragDropObject::CVarnelDragDropObject(int bTreeMode)
    : TargetSection(NULL), InsertAfter(NULL), NewElementType(0), HoverItem(NULL), RefCount(1), TreeWindow(NULL),
      InternalDrag(0), DragItem(NULL), DragSection(NULL), TreeMode(bTreeMode ? 1 : 0), RejectData(0),
      m_allowedEffects(DROPEFFECT_MOVE), m_hoverWindow(NULL)
{
    OleInitialize(NULL);
}

CVarnelDragDropObject::~CVarnelDragDropObject() { OleUninitialize(); }

STDMETHODIMP CVarnelDragDropObject::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = NULL;
    // Each interface needs its own cast, as the bases have different addresses inside the object.
    // IUnknown goes through IDataObject every time, because COM compares that pointer to tell
    // whether two interfaces belong to one object.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject))
        *out = static_cast<IDataObject*>(this);
    else if (IsEqualIID(iid, IID_IDropSource))
        *out = static_cast<IDropSource*>(this);
    else if (IsEqualIID(iid, IID_IDropTarget))
        *out = static_cast<IDropTarget*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CVarnelDragDropObject::AddRef() { return (ULONG)++RefCount; }

// The count never deletes the object: its lifetime belongs to whoever created it, and OLE's
// references do not extend it.
STDMETHODIMP_(ULONG) CVarnelDragDropObject::Release()
{
    --RefCount;
    return RefCount > 0 ? (ULONG)RefCount : 0;
}

// An object that carries no data is enough for internal drags: the target reads DragItem,
// DragSection and NewElementType instead, and DragEnter skips the file test while InternalDrag is
// set.
STDMETHODIMP CVarnelDragDropObject::GetData(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::QueryGetData(FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::EnumFormatEtc(DWORD, IEnumFORMATETC**) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::DUnadvise(DWORD) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::EnumDAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }

// Escape is tested first, so it cancels even when the buttons are released at the same moment. The
// drag goes on while either the left or the right button is held.
STDMETHODIMP CVarnelDragDropObject::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if (!(keyState & (MK_LBUTTON | MK_RBUTTON)))
        return DRAGDROP_S_DROP;
    return S_OK;
}

STDMETHODIMP CVarnelDragDropObject::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

int CVarnelDragDropObject::Register(HWND window)
{
    if (!window)
        return 0;
    // A tree-mode object serves one window at a time, so the earlier one is revoked first. Outside
    // tree mode the same object can be registered for many bar windows.
    if (TreeMode) {
        if (TreeWindow)
            RevokeDragDrop(TreeWindow);
        TreeWindow = window;
    }
    return SUCCEEDED(RegisterDragDrop(window, static_cast<IDropTarget*>(this))) ? 1 : 0;
}

void CVarnelDragDropObject::Revoke(HWND window)
{
    // In tree mode the argument is ignored and the remembered window is revoked.
    if (TreeMode) {
        if (TreeWindow)
            RevokeDragDrop(TreeWindow);
        TreeWindow = NULL;
        return;
    }
    if (window)
        RevokeDragDrop(window);
}

int CVarnelDragDropObject::IsSectionNamed(CVarnelMenuSection* section, const char* name)
{
    char buffer[ELEMENT_NAME_SIZE] = "";
    section->GetCustomSectionName(buffer, sizeof(buffer));
    return strcmp(buffer, name) == 0;
}

// Returns 1 as soon as a section is hit, even with no item under the pointer. insertAfter is then
// an item to insert behind, -1 for the place before the first item, or NULL when no item is
// singled out. Callers must rule out -1 before using it as a pointer.
int CVarnelDragDropObject::HitTestReal(POINT screen, CVarnelMenuSection** section, CVarnelMenuItem** insertAfter,
                                       CVarnelMenuItem** hovered)
{
    *section = NULL;
    *insertAfter = NULL;
    *hovered = NULL;
    HWND window = WindowFromPoint(screen);
    // The point may lie on a child window inside the bar, while bars are looked up by their
    // top-level window.
    HWND top = window ? GetAncestor(window, GA_ROOT) : NULL;
    CVarnelMenuObject* bar = top ? GetBarFromWindow(top) : NULL;
    if (!bar || !bar->Window)
        return 0;
    POINT client = screen;
    ScreenToClient(bar->Window, &client);
    CVarnelMenuSection* hit = bar->HitTest(client);
    if (!hit)
        return 0;
    *section = hit;
    const int vertical = bar->DisplayVertically;
    if (CVarnelMenuItem* item = hit->HitTestSection(client)) {
        *hovered = item;
        RECT r;
        item->GetRealItemRect(&r);
        // For an item from x 100 to 140 the middle is 120: x 125 inserts behind it, x 110 behind
        // the item before it, or at the front (-1) if there is none.
        const int secondHalf = vertical ? client.y >= r.top + (r.bottom - r.top) / 2
                                        : client.x >= r.left + (r.right - r.left) / 2;
        if (secondHalf) {
            *insertAfter = item;
        } else {
            CVarnelMenuItem* before = hit->GetPreviousItem(item);
            *insertAfter = before ? before : (CVarnelMenuItem*)-1;
        }
        return 1;
    }
    // The pointer is in the section but on no item. Only the first item with a non-empty
    // rectangle, counted from FirstVisible, is compared: before it means the front, otherwise
    // insertAfter is NULL.
    for (int i = hit->FirstVisible > 0 ? hit->FirstVisible : 0; i < MAX_SECTION_ITEMS && hit->Items[i]; i++) {
        RECT r;
        hit->Items[i]->GetRealItemRect(&r);
        if (IsRectEmpty(&r))
            continue;
        const int before = vertical ? client.y <= r.top : client.x < r.left;
        *insertAfter = before ? (CVarnelMenuItem*)-1 : NULL;
        break;
    }
    return 1;
}

void CVarnelDragDropObject::SetHoverTimer(CVarnelMenuItem* item)
{
    // DragOver comes again and again while the pointer rests; without this test each call would
    // restart the delay and it would never run out. As HoverTimer leaves HoverItem set, an item is
    // also not triggered twice in one stay.
    if (item == HoverItem)
        return;
    HoverItem = item;
    if (InternalDrag)
        return;
    // The timer is stopped through the remembered window, because the item it was started for may
    // be gone by now.
    if (m_hoverWindow)
        KillTimer(m_hoverWindow, DRAG_HOVER_TIMER_ID);
    m_hoverWindow = NULL;
    if (item && item->Bar && item->Bar->Window) {
        m_hoverWindow = item->Bar->Window;
        SetTimer(m_hoverWindow, DRAG_HOVER_TIMER_ID, DRAG_HOVER_TIMER_MS, DragHoverTimerProc);
    }
}

void CVarnelDragDropObject::HoverTimer()
{
    if (m_hoverWindow)
        KillTimer(m_hoverWindow, DRAG_HOVER_TIMER_ID);
    m_hoverWindow = NULL;
    // The item may have gone while the timer ran.
    if (HoverItem && IsLiveItem(HoverItem))
        HoverItem->DragHover();
}

// TargetSection and InsertAfter are stored as well as drawn, since DragOver compares against them
// to see whether the marker must move. The old section is touched only if it still exists.
void CVarnelDragDropObject::SetHilight(CVarnelMenuItem* insertAfter, CVarnelMenuSection* section)
{
    CVarnelMenuSection* old = TargetSection;
    TargetSection = section;
    InsertAfter = section ? insertAfter : NULL;
    if (old && old != section && IsLiveSection(old))
        old->UpdateInvertRect(0, NULL);
    if (section)
        section->UpdateInvertRect(1, InsertAfter);
}

// Every field is cleared first, so a miss leaves bar NULL, which AcceptedEffect turns into a
// refusal.
void CVarnelDragDropObject::FindDropPlace(POINTL pt, CDropPlace* place)
{
    place->bar = NULL;
    place->section = NULL;
    place->insertAfter = NULL;
    place->hovered = NULL;
    place->node = NULL;
    POINT screen = {pt.x, pt.y};
    if (TreeMode) {
        place->node = HitTest(screen);
        if (!place->node)
            return;
        place->bar = GetObjectA(place->node);
        place->section = GetSection(place->node);
        place->insertAfter = GetItem(place->node);
        return;
    }
    HitTestReal(screen, &place->section, &place->insertAfter, &place->hovered);
    place->bar = place->section ? place->section->Bar : NULL;
}

// DragOver and Drop both decide here, so the cursor shown and the drop carried out follow the same
// rules. offered matters only for drags from outside; internal ones use m_allowedEffects.
DWORD CVarnelDragDropObject::AcceptedEffect(const CDropPlace& place, DWORD offered)
{
    CVarnelMenuSection* section = place.section;
    if (!place.bar)
        return DROPEFFECT_NONE;
    if (InternalDrag) {
        const DWORD effect = (m_allowedEffects & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_LINK;
        if (DragSection) {
            // A section goes behind a section or, over a bar's node, to that bar's end.
            return (section && !section->AllowDrop()) ? DROPEFFECT_NONE : effect;
        }
        if (!section || !section->AllowDrop())
            return DROPEFFECT_NONE;
        if (NewElementType)
            return TreeMode ? DROPEFFECT_NONE : effect;
        if (!DragItem)
            return DROPEFFECT_NONE;
        // With B locked and A not, an item can go neither from A to B nor from B to A, but it can
        // still be reordered within B.
        CVarnelMenuSection* own = DragItem->Section;
        // Built-in sections are locked: an item moves only inside its own section.
        if ((section->IsLockedSection() || (own && own->IsLockedSection())) && section != own)
            return DROPEFFECT_NONE;
        return effect;
    }
    if (RejectData || !section)
        return DROPEFFECT_NONE;
    if (IsSectionNamed(section, "Default"))
        return DROPEFFECT_LINK;
    // A folder takes files only by moving them, and only when the source lets them go.
    if (IsSectionNamed(section, "Folder"))
        return (offered & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    return DROPEFFECT_NONE;
}

void CVarnelDragDropObject::ClearDropFeedback()
{
    if (TreeMode)
        SetTreeDropHilight(NULL);
    else
        SetHilight(NULL, NULL);
}

// OLE hands over the data object here but not in DragOver, so the verdict on the files is kept in
// RejectData for the rest of the drag.
STDMETHODIMP CVarnelDragDropObject::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect)
{
    RejectData = 0;
    if (!InternalDrag && !HasFileNames(data))
        RejectData = 1;
    return DragOver(keyState, pt, effect);
}

STDMETHODIMP CVarnelDragDropObject::DragOver(DWORD, POINTL pt, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    // effect is both input and output: the source's offer must be saved before the answer
    // overwrites it.
    const DWORD offered = *effect;
    CDropPlace place;
    FindDropPlace(pt, &place);
    if (!TreeMode)
        SetHoverTimer(place.hovered);
    *effect = AcceptedEffect(place, offered);
    // The marker is redrawn only when section or insertion point changes, as this runs many times
    // during a drag.
    if (TreeMode)
        SetTreeDropHilight(*effect == DROPEFFECT_NONE ? NULL : place.node);
    else if (*effect == DROPEFFECT_NONE)
        SetHilight(NULL, NULL);
    else if (place.section != TargetSection || place.insertAfter != InsertAfter)
        SetHilight(place.insertAfter, place.section);
    return S_OK;
}

STDMETHODIMP CVarnelDragDropObject::DragLeave()
{
    SetHoverTimer(NULL);
    ClearDropFeedback();
    return S_OK;
}

STDMETHODIMP CVarnelDragDropObject::Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect)
{
    SetHoverTimer(NULL);
    // Set even when the drop is then refused: the item landed on one of the program's windows, so
    // DoDragDrop must not treat it as dropped outside.
    DropHandled = 1;
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    CDropPlace place;
    // The place is worked out afresh at the drop point instead of reusing the marker's, whose
    // section may no longer exist.
    FindDropPlace(pt, &place);
    const DWORD accepted = AcceptedEffect(place, offered);
    ClearDropFeedback();
    if (effect)
        *effect = accepted;
    if (accepted == DROPEFFECT_NONE)
        return S_OK;
    // OLE's loop ran posted messages: whatever is dragged may have gone (checked by each drop).
    if (!InternalDrag)
        DropFiles(data, place, accepted);
    else if (NewElementType)
        DropNewElement(place);
    else if (DragSection)
        DropSection(place);
    else
        DropItem(place);
    ClearDropFeedback();
    return S_OK;
}

int CVarnelDragDropObject::DoDragDrop(CVarnelMenuItem* item) { return DoDragDrop(item, NULL); }

int CVarnelDragDropObject::DoDragDrop(CVarnelMenuSection* section) { return DoDragDrop(NULL, section); }

// Takes an item or a section, not both; outside tree mode only items can be dragged. The result 1
// says that a drag was run, not that anything was dropped.
int CVarnelDragDropObject::DoDragDrop(CVarnelMenuItem* item, CVarnelMenuSection* section)
{
    if ((item && section) || InternalDrag)
        return 0;
    if (TreeMode ? (!item && !section) : !item)
        return 0;
    InternalDrag = 1;
    DragItem = item;
    DragSection = section;
    OleInitialize(NULL);
    DWORD allowed = DROPEFFECT_MOVE;
    // The item may supply its own data object and change the allowed effects. Without one, this
    // object stands in as the source.
    IDataObject* own = item ? (IDataObject*)item->GetDragDropDataObject(&allowed) : NULL;
    m_allowedEffects = allowed;
    DropHandled = 0;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = ::DoDragDrop(own ? own : static_cast<IDataObject*>(this),
                                        static_cast<IDropSource*>(this), allowed, &effect);
    // Reached when another target accepted the item as a move. The item is checked first, since it
    // may have been deleted while OLE's loop ran.
    if (item && result == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE && !DropHandled && IsLiveItem(item))
        item->DragDrop_Dropped(2);
    if (own)
        own->Release();
    OleUninitialize();
    // The state must be reset on the way out: with InternalDrag left set, later drags would be
    // refused and file drags taken for internal ones.
    DragItem = NULL;
    DragSection = NULL;
    InternalDrag = 0;
    m_allowedEffects = DROPEFFECT_MOVE;
    return 1;
}

int CVarnelDragDropObject::DoDragDrop(int, int elementType)
{
    if (TreeMode || InternalDrag)
        return 0;
    InternalDrag = 1;
    DragItem = NULL;
    DragSection = NULL;
    // A non-zero type marks the drag as a new element for AcceptedEffect and Drop, which test it
    // before DragItem; 0 would leave nothing to drop.
    NewElementType = elementType;
    OleInitialize(NULL);
    m_allowedEffects = DROPEFFECT_MOVE;
    DWORD effect = DROPEFFECT_NONE;
    ::DoDragDrop(static_cast<IDataObject*>(this), static_cast<IDropSource*>(this), DROPEFFECT_MOVE, &effect);
    OleUninitialize();
    NewElementType = 0;
    DragItem = NULL;
    DragSection = NULL;
    InternalDrag = 0;
    return 1;
}

CVarnelDragDropObject* GetDragDropObject()
{
    // Never destroyed: OLE is not to be shut down from the process's exit code.
    static CVarnelDragDropObject* shared = new CVarnelDragDropObject(0);
    return shared;
}
