/*
 * Writes and reads shortcut files through the shell's COM objects. Link fields pass through
 * IShellLinkA and Internet addresses through IUniformResourceLocatorA, while the disk is reached
 * through the same object's IPersistFile. Fields must be set before Save and can be read only
 * after Load. Each function opens a CComScope before creating its object and releases its
 * interfaces before returning, so COM is still initialised at the last Release.
 */
#include "app/shell_links.h"

#include "support/safe_string.h"

#include <intshcut.h>
#include <objbase.h>
#include <shlguid.h>

#include <cctype>
#include <cstring>

namespace {

// Each call keeps COM initialised for its own duration only.
class CComScope {
public:
    // Only a successful CoInitialize may be balanced by CoUninitialize. S_FALSE, given when the
    // thread had COM already, counts as success and needs the balance; RPC_E_CHANGED_MODE does
    // not.
    CComScope() : m_ok(SUCCEEDED(CoInitialize(NULL))) {}
    ~CComScope()
    {
        if (m_ok)
            CoUninitialize();
    }
private:
    bool m_ok;
};

// IPersistFile takes wide paths only. The first write covers a conversion that stores nothing, the
// last one a conversion that fills the buffer before reaching the terminator.
void ToWide(const char* path, WCHAR* wide, int size)
{
    wide[0] = 0;
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, size);
    wide[size - 1] = 0;
}

int IsAdvertisedTarget(const char* path)
{
    char lower[MAX_PATH];
    SafeCopy(lower, path);
    for (char* c = lower; *c; ++c)
        *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    return strstr(lower, "installer\\{") && strstr(lower, "}\\");
}

} // namespace

HRESULT CreateShellLink(const char* linkPath, const SHELLLINKDATA* data)
{
    if (!linkPath || !data)
        return E_INVALIDARG;
    CComScope com;
    IShellLinkA* link = NULL;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                      reinterpret_cast<void**>(&link));
    if (FAILED(result))
        return result;
    if (data->target[0])
        link->SetPath(data->target);
    if (data->fields & SLD_ARGUMENTS)
        link->SetArguments(data->arguments);
    if (data->fields & SLD_DESCRIPTION)
        link->SetDescription(data->description);
    if (data->fields & SLD_ICON)
        link->SetIconLocation(data->iconFile, data->iconIndex);
    if (data->fields & SLD_WORKINGDIR)
        link->SetWorkingDirectory(data->workingDirectory);
    if (data->fields & SLD_SHOWCMD)
        link->SetShowCmd(data->showCommand);
    if (data->fields & SLD_HOTKEY)
        link->SetHotkey(data->hotKey);
    if ((data->fields & SLD_IDLIST) && data->idList)
        link->SetIDList(data->idList);
    IPersistFile* file = NULL;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(result)) {
        WCHAR wide[520];
        ToWide(linkPath, wide, 520);
        result = file->Save(wide, TRUE);
        file->Release();
    }
    link->Release();
    return result;
}

int GetShortcutInfo(const char* linkPath, char* buffer, int bufferSize, int what)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    buffer[0] = '\0';
    if (!linkPath)
        return 0;
    CComScope com;
    IShellLinkA* link = NULL;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return 0;
    int result = 0;
    IPersistFile* file = NULL;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        WCHAR wide[520];
        ToWide(linkPath, wide, 520);
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            // The last byte is kept for the NUL written below: a 261-byte buffer gives limit 260
            // and a NUL at index 260. A one-byte buffer leaves no room, so no field is read and
            // the result is 0.
            int limit = bufferSize - 1;
            if (limit > 0) {
                switch (what) {
                case SHORTCUT_ARGUMENTS:
                    result = SUCCEEDED(link->GetArguments(buffer, limit)) ? 1 : 0;
                    break;
                case SHORTCUT_ICON: {
                    int index = 0;
                    // The index is the result here, so 0 can mean the first icon as well as a link
                    // that could not be read.
                    link->GetIconLocation(buffer, limit, &index);
                    result = index;
                    break;
                }
                case SHORTCUT_WORKINGDIR:
                    result = SUCCEEDED(link->GetWorkingDirectory(buffer, limit)) ? 1 : 0;
                    break;
                default: {
                    WIN32_FIND_DATAA found;
                    result = SUCCEEDED(link->GetPath(buffer, limit, &found, SLGP_UNCPRIORITY)) ? 1 : 0;
                    // Only the text is dropped: the result stays as GetPath gave it, so a caller
                    // can get 1 with an empty buffer.
                    if (IsAdvertisedTarget(buffer))
                        buffer[0] = '\0';
                    break;
                }
                }
                buffer[bufferSize - 1] = '\0';
            }
        }
        file->Release();
    }
    link->Release();
    return result;
}

HRESULT GetInternetShortcutUrl(const char* urlPath, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    buffer[0] = '\0';
    if (!urlPath)
        return 0;
    CComScope com;
    IUniformResourceLocatorA* locator = NULL;
    HRESULT result = CoCreateInstance(CLSID_InternetShortcut, NULL, CLSCTX_INPROC_SERVER, IID_IUniformResourceLocatorA,
                                      reinterpret_cast<void**>(&locator));
    if (FAILED(result))
        return result;
    IPersistFile* file = NULL;
    result = locator->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(result)) {
        WCHAR wide[520];
        ToWide(urlPath, wide, 520);
        result = file->Load(wide, STGM_READ);
        if (SUCCEEDED(result)) {
            char* url = NULL;
            result = locator->GetURL(&url);
            // S_FALSE passes SUCCEEDED as well, so the pointer is tested too. The string comes
            // from the shell's allocator and must go back to it once copied.
            if (SUCCEEDED(result) && url) {
                SafeCopy(buffer, static_cast<size_t>(bufferSize), url);
                IMalloc* allocator = NULL;
                if (SUCCEEDED(SHGetMalloc(&allocator))) {
                    allocator->Free(url);
                    allocator->Release();
                }
            }
        }
        file->Release();
    }
    locator->Release();
    return result;
}
