// The bars' drag-and-drop object: its COM side, the hit test, the marker and item drops.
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

int HasFileNames(IDataObject* data)
{
    if (!data)
        return 0;
    FORMATETC format = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(data->GetData(&format, &medium)))
        return 0;
    const int count = medium.hGlobal ? (int)DragQueryFileA((HDROP)medium.hGlobal, 0xFFFFFFFF, NULL, 0) : 0;
    ReleaseStgMedium(&medium);
    return count > 0;
}

void CALLBACK DragHoverTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    KillTimer(window, id);
    GetDragDropObject()->HoverTimer();
}

int NameIs(CVarnelMenuSection* section, const char* name)
{
    char buffer[ELEMENT_NAME_SIZE] = "";
    section->GetCustomSectionName(buffer, sizeof(buffer));
    return strcmp(buffer, name) == 0;
}

} // namespace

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

STDMETHODIMP_(ULONG) CVarnelDragDropObject::Release()
{
    --RefCount;
    return RefCount > 0 ? (ULONG)RefCount : 0;
}

STDMETHODIMP CVarnelDragDropObject::GetData(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::QueryGetData(FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::EnumFormatEtc(DWORD, IEnumFORMATETC**) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::DUnadvise(DWORD) { return E_NOTIMPL; }
STDMETHODIMP CVarnelDragDropObject::EnumDAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }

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
    if (TreeMode) {
        if (TreeWindow)
            RevokeDragDrop(TreeWindow);
        TreeWindow = window;
    }
    return SUCCEEDED(RegisterDragDrop(window, static_cast<IDropTarget*>(this))) ? 1 : 0;
}

void CVarnelDragDropObject::Revoke(HWND window)
{
    if (TreeMode) {
        if (TreeWindow)
            RevokeDragDrop(TreeWindow);
        TreeWindow = NULL;
        return;
    }
    if (window)
        RevokeDragDrop(window);
}

int CVarnelDragDropObject::HitTestReal(POINT screen, CVarnelMenuSection** section, CVarnelMenuItem** insertAfter,
                                       CVarnelMenuItem** hovered)
{
    *section = NULL;
    *insertAfter = NULL;
    *hovered = NULL;
    HWND window = WindowFromPoint(screen);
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
    if (item == HoverItem)
        return;
    HoverItem = item;
    if (InternalDrag)
        return;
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

DWORD CVarnelDragDropObject::AcceptedEffect(CVarnelMenuSection* section, DWORD offered)
{
    if (!section)
        return DROPEFFECT_NONE;
    if (InternalDrag) {
        const DWORD effect = (m_allowedEffects & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_LINK;
        if (!section->AllowDrop())
            return DROPEFFECT_NONE;
        if (NewElementType)
            return effect;
        if (!DragItem)
            return DROPEFFECT_NONE;
        CVarnelMenuSection* own = DragItem->Section;
        // Built-in sections are locked: an item moves only inside its own section.
        if ((section->IsLockedSection() || (own && own->IsLockedSection())) && section != own)
            return DROPEFFECT_NONE;
        return effect;
    }
    if (RejectData)
        return DROPEFFECT_NONE;
    if (NameIs(section, "Default"))
        return DROPEFFECT_LINK;
    if (NameIs(section, "Folder"))
        return (offered & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
}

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
    const DWORD offered = *effect;
    CVarnelMenuSection* section;
    CVarnelMenuItem* insertAfter;
    CVarnelMenuItem* hovered;
    POINT screen = {pt.x, pt.y};
    HitTestReal(screen, &section, &insertAfter, &hovered);
    SetHoverTimer(hovered);
    *effect = AcceptedEffect(section, offered);
    if (*effect == DROPEFFECT_NONE)
        SetHilight(NULL, NULL);
    else if (section != TargetSection || insertAfter != InsertAfter)
        SetHilight(insertAfter, section);
    return S_OK;
}

STDMETHODIMP CVarnelDragDropObject::DragLeave()
{
    SetHoverTimer(NULL);
    SetHilight(NULL, NULL);
    return S_OK;
}

STDMETHODIMP CVarnelDragDropObject::Drop(IDataObject*, DWORD, POINTL pt, DWORD* effect)
{
    SetHoverTimer(NULL);
    DropHandled = 1;
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    CVarnelMenuSection* section;
    CVarnelMenuItem* insertAfter;
    CVarnelMenuItem* hovered;
    POINT screen = {pt.x, pt.y};
    HitTestReal(screen, &section, &insertAfter, &hovered);
    const DWORD accepted = AcceptedEffect(section, offered);
    SetHilight(NULL, NULL);
    if (effect)
        *effect = accepted;
    // OLE's loop ran posted messages: the item, its section and the bars may have gone.
    if (accepted == DROPEFFECT_NONE || !InternalDrag || NewElementType || !DragItem || !IsLiveItem(DragItem) ||
        !IsLiveSection(section) || insertAfter == DragItem)
        return S_OK;
    if (insertAfter && insertAfter != (CVarnelMenuItem*)-1 && section->GetIndex(insertAfter) < 0)
        return S_OK;
    CVarnelMenuItem* item = DragItem;
    CVarnelMenuSection* from = item->Section;
    CVarnelMenuObject* fromBar = item->Bar;
    CVarnelMenuObject* toBar = section->Bar;
    if (!from || !toBar || (from != section && section->GetNumOfItems() >= MAX_SECTION_ITEMS))
        return S_OK;
    from->RemoveItem(item, 0);
    item->UpdateParents(toBar, section);
    section->InsertItem(insertAfter, item);
    if (from == section) {
        section->OrderChanged = 1;
        if (section->GeneratedContent) {
            toBar->RecalcRects(1, 1);
        } else {
            toBar->SetModified();
            toBar->RecalcRects(1, 1);
        }
    } else if (fromBar == toBar) {
        toBar->SetModified();
        toBar->UpdatePos();
        toBar->RecalcRects(1, 1);
    } else {
        CVarnelMenuObject* bars[] = {fromBar, toBar};
        for (CVarnelMenuObject* bar : bars) {
            if (!bar || !IsLiveBar(bar))
                continue;
            bar->SetModified();
            bar->UpdatePos();
            bar->RecalcRects(1, 1);
            bar->RecalcRects(1, 1);
        }
    }
    return S_OK;
}

int CVarnelDragDropObject::DoDragDrop(CVarnelMenuItem* item)
{
    if (!item || InternalDrag)
        return 0;
    InternalDrag = 1;
    DragItem = item;
    DragSection = NULL;
    OleInitialize(NULL);
    DWORD allowed = DROPEFFECT_MOVE;
    IDataObject* own = (IDataObject*)item->GetDragDropDataObject(&allowed);
    m_allowedEffects = allowed;
    DropHandled = 0;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = ::DoDragDrop(own ? own : static_cast<IDataObject*>(this),
                                        static_cast<IDropSource*>(this), allowed, &effect);
    if (result == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE && !DropHandled && IsLiveItem(item))
        item->DragDrop_Dropped(2);
    if (own)
        own->Release();
    OleUninitialize();
    DragItem = NULL;
    DragSection = NULL;
    InternalDrag = 0;
    m_allowedEffects = DROPEFFECT_MOVE;
    return 1;
}

CVarnelDragDropObject* GetDragDropObject()
{
    // Never destroyed: OLE is not to be shut down from the process's exit code.
    static CVarnelDragDropObject* shared = new CVarnelDragDropObject(0);
    return shared;
}
