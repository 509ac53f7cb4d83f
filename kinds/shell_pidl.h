#pragma once
// Item-ID lists of the shell namespace and their memory, parsing names and binding to folders.
// Every list made or taken here comes from the shell's task allocator and is freed with
// PidlFree; every string comes from the C heap and is freed with FreeShellString.
#include <windows.h>
#include <shlobj.h>

// 0 for NULL, 2 for an empty list, else the item sizes + 2.
UINT PidlGetSize(LPCITEMIDLIST list);
// Zeroed memory from the task allocator, or NULL.
LPITEMIDLIST PidlAlloc(UINT size);
void PidlFree(LPITEMIDLIST list);
// The items of first (NULL: none) followed by second with its terminator; NULL when out of memory.
LPITEMIDLIST PidlConcat(LPCITEMIDLIST first, LPCITEMIDLIST second);
LPITEMIDLIST PidlCopy(LPCITEMIDLIST list);
// *out becomes a new list of the last item alone and the result is 1; an empty or NULL list gives
// *out NULL and 0.
int PidlGetLastItem(LPCITEMIDLIST list, LPITEMIDLIST* out);
// A copy that ends before the last item; an empty list gives an empty copy.
LPITEMIDLIST PidlGetParent(LPCITEMIDLIST list);
// A path or parsing name ("::{...}") as an absolute list, or NULL.
LPITEMIDLIST PathToPidl(const char* path);
// The folder an absolute list names; NULL on failure and for the empty list (the desktop).
IShellFolder* PidlBindToFolder(LPCITEMIDLIST list);
// The parsing name of an absolute list: a file-system path, or "::{...}" for a virtual folder.
char* PidlGetPath(LPCITEMIDLIST list);
// The folder's parsing name (SHGDN_FORPARSING) of a list relative to it; NULL on failure.
char* GetParsingNameOf(LPCITEMIDLIST list, IShellFolder* folder);
// As GetParsingNameOf with any SHGDN flags.
char* GetDisplayNameWithFlags(LPCITEMIDLIST list, IShellFolder* folder, DWORD flags);
// Copies the folder's name of the list into out; 0 (out empty) on failure.
int CopyDisplayNameOf(LPCITEMIDLIST list, IShellFolder* folder, DWORD flags, char* out, size_t outSize);
// 0 for NULL, else frees the string and gives 1.
int FreeShellString(char* text);
// The next item of a list, or NULL at its end.
LPCITEMIDLIST PidlNextItem(LPCITEMIDLIST item);
