/*
 * Packs file names into one block of global memory and serves it to an OLE drag through a single
 * object that is both data object and drop source. Each request for data builds a new block from
 * the object's own copy of the names, so the receiver can own and free what it gets.
 */
#pragma once
// File names as the shell hands them over in a drag (CF_HDROP): a DROPFILES header and the
// names, each ended by a NUL, with one more NUL after the last; and a data object and drop
// source that offers them.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

inline HGLOBAL MakeHdropList(const std::vector<std::string>& files)
{
    // Two spare bytes, plus a NUL for each name: C:\a and C:\bc take 2 + 5 + 6 = 13 bytes after
    // the header. GHND fills the block with zeros, which ends the list and leaves fWide at 0,
    // meaning ANSI names.
    size_t size = sizeof(DROPFILES) + 2;
    for (const std::string& file : files)
        size += file.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, size);
    if (!memory)
        return NULL;
    DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
    drop->pFiles = sizeof(DROPFILES);
    char* names = (char*)(drop + 1);
    for (const std::string& file : files) {
        memcpy(names, file.c_str(), file.size() + 1);
        names += file.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

class CFileDragObject : public IDataObject, public IDropSource {
public:
    explicit CFileDragObject(const std::vector<std::string>& files) : m_files(files) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        // Both bases derive from IUnknown, so a request for it gets the IDataObject pointer each
        // time and the object keeps one identity.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject))
            *out = static_cast<IDataObject*>(this);
        else if (IsEqualIID(iid, IID_IDropSource))
            *out = static_cast<IDropSource*>(this);
        else {
            *out = NULL;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // The object lives on the stack for the whole drag (or test).
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        HGLOBAL memory = MakeHdropList(m_files);
        if (!memory)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object, the receiver frees the memory itself through ReleaseStgMedium.
        medium->pUnkForRelease = NULL;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) override
    {
        // tymed is a set of flags: a caller may accept several media as long as global memory is
        // among them.
        return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = NULL;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        // Only formats to read are listed, in line with SetData, which takes nothing.
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        static FORMATETC format = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, out);
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        // The drop comes once neither button is down, so a drag with the right button works too.
        return (keys & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
    }
    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    std::vector<std::string> m_files;
};
