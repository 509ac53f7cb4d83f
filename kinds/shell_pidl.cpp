// Item-ID lists: size, copies, joins, splits, parsing and binding through the desktop folder.
#include "kinds/shell_pidl.h"

#include <cstdlib>
#include <cstring>

#include "support/safe_string.h"

namespace {

// The shell's task allocator, taken on first use: a static initialiser of another file may need
// a list before this file's statics exist. Released when the process ends.
class CShellAllocatorHolder {
public:
    // When SHGetMalloc fails the pointer stays NULL: PidlAlloc and PidlCopy then return NULL and
    // PidlFree does nothing.
    CShellAllocatorHolder() : m_malloc(NULL)
    {
        if (FAILED(SHGetMalloc(&m_malloc)))
            m_malloc = NULL;
    }
    ~CShellAllocatorHolder()
    {
        if (m_malloc)
            m_malloc->Release();
    }
    // A borrowed pointer: callers must not Release it, because the destructor gives back the one
    // reference the holder took.
    IMalloc* Get() const { return m_malloc; }

private:
    IMalloc* m_malloc;
};

IMalloc* ShellAllocator()
{
    static CShellAllocatorHolder holder;
    return holder.Get();
}

// An item begins with its size in bytes, these two bytes included, and a size of 0 ends the list.
// Items follow one another at byte offsets, so the field may be unaligned and is read with memcpy.
USHORT ItemSize(LPCITEMIDLIST item)
{
    USHORT size;
    memcpy(&size, item, sizeof(size));
    return size;
}

// Heap copy of a STRRET's text, the wide form freed with the task allocator.
char* StrRetToHeapString(STRRET* value, LPCITEMIDLIST list)
{
    switch (value->uType) {
    case STRRET_WSTR: {
        WCHAR* wide = value->pOleStr;
        if (!wide)
            return NULL;
        // With a source length of -1 the count includes the terminator, so "abc" needs 4 bytes and
        // nothing is added for malloc.
        const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, NULL, 0, NULL, NULL);
        char* text = length > 0 ? (char*)malloc((size_t)length) : NULL;
        if (text && !WideCharToMultiByte(CP_ACP, 0, wide, -1, text, length, NULL, NULL)) {
            free(text);
            text = NULL;
        }
        // The wide text belongs to the caller of GetDisplayNameOf, so it is freed whether or not
        // the conversion worked.
        if (IMalloc* allocator = ShellAllocator())
            allocator->Free(wide);
        return text;
    }
    case STRRET_OFFSET: {
        if (!list)
            return NULL;
        // The text lies inside the item list itself, so list has to be the very list that was
        // given to GetDisplayNameOf.
        const char* source = (const char*)list + value->uOffset;
        const size_t length = strlen(source);
        char* text = (char*)malloc(length + 1);
        if (text)
            memcpy(text, source, length + 1);
        return text;
    }
    case STRRET_CSTR: {
        // The search stops one short of the array's end, so a text without a terminator is still
        // bounded; the copy gets its own terminator.
        const size_t length = strnlen(value->cStr, sizeof(value->cStr) - 1);
        char* text = (char*)malloc(length + 1);
        if (text) {
            memcpy(text, value->cStr, length);
            text[length] = 0;
        }
        return text;
    }
    }
    return NULL;
}

}  // namespace

LPCITEMIDLIST PidlNextItem(LPCITEMIDLIST item)
{
    if (!item || !ItemSize(item))
        return NULL;
    LPCITEMIDLIST next = (LPCITEMIDLIST)((const BYTE*)item + ItemSize(item));
    return ItemSize(next) ? next : NULL;
}

UINT PidlGetSize(LPCITEMIDLIST list)
{
    if (!list)
        return 0;
    // Starts with the 2 bytes of the terminator: items of 20 and 30 bytes give 2 + 20 + 30 = 52.
    UINT size = sizeof(USHORT);
    for (const BYTE* item = (const BYTE*)list; ItemSize((LPCITEMIDLIST)item); item += ItemSize((LPCITEMIDLIST)item))
        size += ItemSize((LPCITEMIDLIST)item);
    return size;
}

LPITEMIDLIST PidlAlloc(UINT size)
{
    IMalloc* allocator = ShellAllocator();
    if (!allocator)
        return NULL;
    LPITEMIDLIST list = (LPITEMIDLIST)allocator->Alloc(size);
    // Zeroed memory already reads as an empty list, provided size is at least 2.
    if (list)
        memset(list, 0, size);
    return list;
}

void PidlFree(LPITEMIDLIST list)
{
    if (!list)
        return;
    if (IMalloc* allocator = ShellAllocator())
        allocator->Free(list);
}

LPITEMIDLIST PidlConcat(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    if (!second)
        return NULL;
    // The terminator of first is left out, since its zero size would end the joined list before
    // second. Lists of 52 and 12 bytes give 50 + 12 = 62. PidlGetSize gives at least 2 for a list,
    // so the subtraction cannot wrap.
    const UINT firstSize = first ? PidlGetSize(first) - sizeof(USHORT) : 0;
    const UINT secondSize = PidlGetSize(second);
    LPITEMIDLIST list = PidlAlloc(firstSize + secondSize);
    if (!list)
        return NULL;
    if (firstSize)
        memcpy(list, first, firstSize);
    memcpy((BYTE*)list + firstSize, second, secondSize);
    return list;
}

LPITEMIDLIST PidlCopy(LPCITEMIDLIST list)
{
    if (!list)
        return NULL;
    IMalloc* allocator = ShellAllocator();
    if (!allocator)
        return NULL;
    const UINT size = PidlGetSize(list);
    // Not PidlAlloc: the copy overwrites the whole block, so zeroing it first would be wasted.
    LPITEMIDLIST copy = (LPITEMIDLIST)allocator->Alloc(size);
    if (copy)
        memcpy(copy, list, size);
    return copy;
}

int PidlGetLastItem(LPCITEMIDLIST list, LPITEMIDLIST* out)
{
    if (!out)
        return 0;
    *out = NULL;
    if (!list || !ItemSize(list))
        return 0;
    LPCITEMIDLIST last = list;
    // Stops on the item whose successor is the terminator. Copying from there takes that item and
    // the terminator, which makes a complete list of one item.
    while (LPCITEMIDLIST next = PidlNextItem(last))
        last = next;
    *out = PidlCopy(last);
    // A failed copy also gives 0, so a result of 1 guarantees a list that the caller must free.
    return *out ? 1 : 0;
}

LPITEMIDLIST PidlGetParent(LPCITEMIDLIST list)
{
    // The cut is made in a copy, so the caller's list stays whole. NULL comes back as NULL.
    LPITEMIDLIST copy = PidlCopy(list);
    if (!copy || !ItemSize(copy))
        return copy;
    // Finds the start of the last item in the copy. A list of one item is cut at its first byte
    // and becomes the empty list, which stands for the desktop.
    LPITEMIDLIST last = copy;
    while (LPCITEMIDLIST next = PidlNextItem(last))
        last = (LPITEMIDLIST)next;
    // The terminator where the last item began.
    memset(last, 0, sizeof(USHORT));
    return copy;
}

LPITEMIDLIST PathToPidl(const char* path)
{
    if (!path)
        return NULL;
    IShellFolder* desktop = NULL;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return NULL;
    WCHAR wide[520];
    LPITEMIDLIST list = NULL;
    // The 520 characters include the terminator. A longer path makes the conversion return 0, and
    // the result is NULL rather than a list for a shortened path.
    if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, path, -1, wide, 520)) {
        ULONG eaten = 0;
        if (FAILED(desktop->ParseDisplayName(NULL, NULL, wide, &eaten, &list, NULL)))
            list = NULL;
    }
    desktop->Release();
    return list;
}

IShellFolder* PidlBindToFolder(LPCITEMIDLIST list)
{
    if (!list)
        return NULL;
    IShellFolder* desktop = NULL;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return NULL;
    IShellFolder* folder = NULL;
    if (FAILED(desktop->BindToObject(list, NULL, IID_IShellFolder, (void**)&folder)))
        folder = NULL;
    // The bound folder carries its own reference, so the desktop can go at once; the caller
    // releases the folder.
    desktop->Release();
    return folder;
}

char* GetDisplayNameWithFlags(LPCITEMIDLIST list, IShellFolder* folder, DWORD flags)
{
    if (!folder || !list)
        return NULL;
    STRRET value = {};
    if (FAILED(folder->GetDisplayNameOf(list, flags, &value)))
        return NULL;
    return StrRetToHeapString(&value, list);
}

char* GetParsingNameOf(LPCITEMIDLIST list, IShellFolder* folder)
{
    return GetDisplayNameWithFlags(list, folder, SHGDN_FORPARSING);
}

int CopyDisplayNameOf(LPCITEMIDLIST list, IShellFolder* folder, DWORD flags, char* out, size_t outSize)
{
    if (!out || !outSize)
        return 0;
    out[0] = 0;
    char* name = GetDisplayNameWithFlags(list, folder, flags);
    if (!name)
        return 0;
    SafeCopy(out, outSize, name);
    free(name);
    return 1;
}

char* PidlGetPath(LPCITEMIDLIST list)
{
    IShellFolder* desktop = NULL;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return NULL;
    // A NULL list is turned away inside and gives NULL, so the desktop is released on that way
    // too.
    char* path = GetParsingNameOf(list, desktop);
    desktop->Release();
    return path;
}

int FreeShellString(char* text)
{
    if (!text)
        return 0;
    free(text);
    return 1;
}
