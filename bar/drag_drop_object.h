#pragma once
// The one object that is data object, drop source and drop target of every bar window: items
// are dragged between sections and bars with it, files dropped from the shell become shortcuts,
// and an editor's tree view gets its own instance (tree mode) for moving items and sections.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

class CVarnelMenuObject;
class CVarnelMenuSection;
class CVarnelMenuItem;

// New elements an editor drags onto a bar.
enum {
    NEW_ELEMENT_SEPARATOR = 1134,
    NEW_ELEMENT_ITEM = 1255,
    NEW_ELEMENT_SHORTCUT = 1256,
    NEW_ELEMENT_POPUP = 1257,
    NEW_ELEMENT_CLOCK = 1258,
};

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

    // Tree mode remembers one window: registering another revokes the first.
    int Register(HWND window);
    void Revoke(HWND window);
    // Drags the item (bar or tree mode) or the section (tree mode only) until it is dropped or
    // cancelled; 0 when refused.
    int DoDragDrop(CVarnelMenuItem* item);
    int DoDragDrop(CVarnelMenuSection* section);
    // Drags a new element of the type (NEW_ELEMENT_*) that becomes an item where it is
    // dropped; refused (0) in tree mode and while another drag runs. The first argument is unused.
    int DoDragDrop(int unused, int elementType);
    CVarnelMenuItem* GetDragItem() { return DragItem; }
    int IsInInternalDragDrop() { return InternalDrag; }

    // The bar section under a screen point, the insertion point there (an item, NULL for the
    // end, (CVarnelMenuItem*)-1 for the start) and the item under it; 0 when no section is hit.
    int HitTestReal(POINT screen, CVarnelMenuSection** section, CVarnelMenuItem** insertAfter,
                    CVarnelMenuItem** hovered);
    // Tree mode: the node under a screen point that may take what is dragged (NULL for none);
    // an item node dragged onto with a section gives its section's node.
    HTREEITEM HitTest(POINT screen);
    // What a tree node stands for (live objects only): its section (a section node's own, an
    // item node's section), its item (item nodes only) and its bar (any node).
    CVarnelMenuSection* GetSection(HTREEITEM node);
    CVarnelMenuItem* GetItem(HTREEITEM node);
    CVarnelMenuObject* GetObjectA(HTREEITEM node);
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
    // Where a drag is over: bar, section and insertion point (bar mode from the hit test, tree
    // mode from the node).
    struct CDropPlace {
        CVarnelMenuObject* bar;
        CVarnelMenuSection* section;
        CVarnelMenuItem* insertAfter;
        CVarnelMenuItem* hovered;
        HTREEITEM node;
    };
    int DoDragDrop(CVarnelMenuItem* item, CVarnelMenuSection* section);
    void FindDropPlace(POINTL pt, CDropPlace* place);
    // The effect a drag over the place gets; DROPEFFECT_NONE when it takes nothing.
    DWORD AcceptedEffect(const CDropPlace& place, DWORD offered);
    void ClearDropFeedback();
    void SetTreeDropHilight(HTREEITEM node);
    // The drops (drag_drop_object_drops.cpp, drag_drop_object_files.cpp).
    void DropItem(const CDropPlace& place);
    void DropSection(const CDropPlace& place);
    void DropNewElement(const CDropPlace& place);
    void DropFiles(IDataObject* data, const CDropPlace& place, DWORD effect);
    static int IsSectionNamed(CVarnelMenuSection* section, const char* name);
    // Marks each live bar given modified (unless told not to), places it again and lays it out
    // twice: what a drop from another bar or from outside changes.
    static void UpdateBarsAfterDrop(CVarnelMenuObject* first, CVarnelMenuObject* second, int bModified);
    // An element moved from one bar to another (or within one): the bars are updated.
    static void UpdateBarsAfterMove(CVarnelMenuObject* fromBar, CVarnelMenuObject* toBar);
    DWORD m_allowedEffects;
    HWND m_hoverWindow;
};

// The bars' shared object (bar mode), made on first use; it lives as long as the process.
CVarnelDragDropObject* GetDragDropObject();
