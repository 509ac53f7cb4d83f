#pragma once
// The one object that is data object, drop source and drop target of every bar window: items
// are dragged between sections and bars with it.
#include <windows.h>
#include <ole2.h>

class CVarnelMenuObject;
class CVarnelMenuSection;
class CVarnelMenuItem;

class CVarnelDragDropObject : public IDataObject, public IDropSource, public IDropTarget {
public:
    explicit CVarnelDragDropObject(int bTreeMode);
    virtual ~CVarnelDragDropObject();
    CVarnelDragDropObject(const CVarnelDragDropObject&) = delete;
    CVarnelDragDropObject& operator=(const CVarnelDragDropObject&) = delete;

    // IUnknown; Release never deletes the object.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDataObject: the object carries no data of its own.
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP QueryGetData(FORMATETC* format) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    STDMETHODIMP DUnadvise(DWORD connection) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override;
    // IDropSource
    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    STDMETHODIMP GiveFeedback(DWORD effect) override;
    // IDropTarget
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    STDMETHODIMP DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
    STDMETHODIMP DragLeave() override;
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

    int Register(HWND window);
    void Revoke(HWND window);
    // Drags the item until it is dropped or cancelled; 0 when refused.
    int DoDragDrop(CVarnelMenuItem* item);
    CVarnelMenuItem* GetDragItem() { return DragItem; }
    int IsInInternalDragDrop() { return InternalDrag; }

    // The bar section under a screen point, the insertion point there (an item, NULL for the
    // end, (CVarnelMenuItem*)-1 for the start) and the item under it; 0 when no section is hit.
    int HitTestReal(POINT screen, CVarnelMenuSection** section, CVarnelMenuItem** insertAfter,
                    CVarnelMenuItem** hovered);
    // Restarts the hover timer for a newly hovered item (stops it for none); when it fires the
    // item's DragHover runs. Only drags from outside hover.
    void SetHoverTimer(CVarnelMenuItem* item);
    void HoverTimer();
    // Moves the marker to the insertion point of section (NULL: no marker).
    void SetHilight(CVarnelMenuItem* insertAfter, CVarnelMenuSection* section);

    CVarnelMenuSection* TargetSection;
    CVarnelMenuItem* InsertAfter;
    int NewElementType;
    CVarnelMenuItem* HoverItem;
    int RefCount;
    HWND TreeWindow;
    int InternalDrag;
    CVarnelMenuItem* DragItem;
    CVarnelMenuSection* DragSection;
    int TreeMode;
    int RejectData;

private:
    // The effect a drag over this section gets; DROPEFFECT_NONE when it takes nothing.
    DWORD AcceptedEffect(CVarnelMenuSection* section, DWORD offered);
    DWORD m_allowedEffects;
    HWND m_hoverWindow;
};

// The bars' shared object (bar mode), made on first use; it lives as long as the process.
CVarnelDragDropObject* GetDragDropObject();
