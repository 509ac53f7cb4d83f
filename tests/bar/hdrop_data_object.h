/*
 * Serves a fixed list of paths to a drop target through COM. A target can ask QueryGetData whether
 * the format is offered, then GetData builds a fresh global memory block from the stored names on
 * each call. The other data and notification methods answer E_NOTIMPL.
 */
#pragma once
// A data object that offers file names as the shell does (CF_HDROP), for drop tests.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace lvtest {

class CHdropDataObject : public IDataObject {
public:
    explicit CHdropDataObject(const std::vector<std::string>& files) : m_files(files) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants and Release deletes nothing, so the creator owns the object and
    // must keep it alive while a target holds a pointer.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        // The extra byte is the empty string that ends the list: "a" and "bc" need the header plus
        // 1 + 2 + 3 bytes.
        size_t size = sizeof(DROPFILES) + 1;
        for (const std::string& file : m_files)
            size += file.size() + 1;
        // GHND zeroes the block, which leaves fWide at 0 for ANSI names and supplies the closing
        // null.
        HGLOBAL memory = GlobalAlloc(GHND, size);
        DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
        drop->pFiles = sizeof(DROPFILES);
        char* names = (char*)(drop + 1);
        for (const std::string& file : m_files) {
            memcpy(names, file.c_str(), file.size() + 1);
            names += file.size() + 1;
        }
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object, the receiver frees the memory through ReleaseStgMedium.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    std::vector<std::string> m_files;
};

} // namespace lvtest
