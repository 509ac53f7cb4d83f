// Asks a program file whether a theme package is already unpacked, the way another program of
// the maker does: loads the file without starting it and calls its export.
// Usage: lvpackquery <program file> <package name> [null]
// Prints "result=<n> folder=<folder> guard=<intact|broken>"; "null" passes no folder buffer.
#include <windows.h>

#include <cstdio>
#include <cstring>

typedef int(WINAPI* CheckUnpackedProc)(char* folder, const char* packageName);

// Wine maps a program file loaded as a library but neither relocates it nor binds its imports
// (it does both only for DLLs). These two finish the loading as the system's loader does, so
// that the export runs in the real program file. A mapped header that still names another base
// than the one the file got tells that nothing was relocated.
static bool ApplyLeftRelocations(HMODULE module)
{
    BYTE* base = (BYTE*)module;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    const DWORD_PTR delta = (DWORD_PTR)base - nt->OptionalHeader.ImageBase;
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC];
    if (!delta)
        return true;
    if (!directory.VirtualAddress)
        return false; // a file without relocations cannot live at another base
    BYTE* block = base + directory.VirtualAddress;
    BYTE* end = block + directory.Size;
    while (block < end) {
        IMAGE_BASE_RELOCATION* header = (IMAGE_BASE_RELOCATION*)block;
        if (header->SizeOfBlock < sizeof(*header))
            return false;
        BYTE* page = base + header->VirtualAddress;
        DWORD old = 0;
        if (!VirtualProtect(page, 0x1000 + sizeof(DWORD), PAGE_EXECUTE_READWRITE, &old))
            return false;
        const WORD* entries = (const WORD*)(header + 1);
        const size_t count = (header->SizeOfBlock - sizeof(*header)) / sizeof(WORD);
        for (size_t i = 0; i < count; ++i) {
            const int type = entries[i] >> 12;
            if (type == IMAGE_REL_BASED_HIGHLOW)
                *(DWORD*)(page + (entries[i] & 0xFFF)) += (DWORD)delta;
            else if (type != IMAGE_REL_BASED_ABSOLUTE)
                return false;
        }
        VirtualProtect(page, 0x1000 + sizeof(DWORD), old, &old);
        block += header->SizeOfBlock;
    }
    return true;
}

// Slots still holding their name entry (or nothing) are unbound.
static bool BindLeftImports(HMODULE module)
{
    BYTE* base = (BYTE*)module;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress)
        return true;
    for (IMAGE_IMPORT_DESCRIPTOR* entry = (IMAGE_IMPORT_DESCRIPTOR*)(base + directory.VirtualAddress); entry->Name;
         ++entry) {
        if (!entry->OriginalFirstThunk)
            continue;
        IMAGE_THUNK_DATA* names = (IMAGE_THUNK_DATA*)(base + entry->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + entry->FirstThunk);
        if (slots->u1.Function && slots->u1.Function != names->u1.AddressOfData)
            continue; // bound already
        HMODULE library = LoadLibraryA((const char*)(base + entry->Name));
        if (!library)
            return false;
        for (; names->u1.AddressOfData; ++names, ++slots) {
            FARPROC function = IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)
                                   ? GetProcAddress(library, (LPCSTR)IMAGE_ORDINAL(names->u1.Ordinal))
                                   : GetProcAddress(library, (LPCSTR)((IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData))->Name);
            DWORD old = 0;
            if (!function || !VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &old))
                return false;
            slots->u1.Function = (DWORD_PTR)function;
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: lvpackquery program package [null]\n");
        return 2;
    }
    HMODULE program = LoadLibraryA(argv[1]);
    if (!program) {
        fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 3;
    }
    if (!ApplyLeftRelocations(program) || !BindLeftImports(program)) {
        fprintf(stderr, "cannot finish loading %s\n", argv[1]);
        return 3;
    }
    CheckUnpackedProc check = (CheckUnpackedProc)GetProcAddress(program, "Unpack_CheckAlreadyUnpacked");
    if (!check) {
        fprintf(stderr, "no export Unpack_CheckAlreadyUnpacked\n");
        return 4;
    }
    // The export may use 260 characters; the bytes past them must stay as they were.
    char buffer[MAX_PATH + 64];
    memset(buffer, 'x', sizeof(buffer));
    const bool noBuffer = argc == 4 && strcmp(argv[3], "null") == 0;
    int result = check(noBuffer ? NULL : buffer, argv[2]);
    bool intact = true;
    for (size_t i = MAX_PATH; i < sizeof(buffer); ++i)
        intact = intact && buffer[i] == 'x';
    buffer[MAX_PATH - 1] = 0;
    printf("result=%d folder=%s guard=%s\n", result, noBuffer ? "" : buffer, intact ? "intact" : "broken");
    fflush(stdout);
    return 0;
}
