#pragma once
// Archives theme folders into a package: each named folder with its whole tree, entries named
// relative to the root folder, hidden and system files, links and junctions left out.
#include <windows.h>

#include <cstddef>

// A file the package holds that is written from memory; a file of that path on disk stays out.
struct CPackageMemoryFile {
    const char* Path; // full path inside one of the named folders
    const void* Data;
    size_t Size;
};

// What the package leaves out and adds beyond the folders' trees, and where a failure is told.
struct CPackageContent {
    const char* const* Excluded; // full paths of files or folders left out
    int ExcludedCount;
    const CPackageMemoryFile* MemoryFiles;
    int MemoryFileCount;
    char* Error; // filled with the reason packing stopped, naming the file (may be null)
    size_t ErrorSize;
};

// Writes the zip file from count folders (full paths, or paths relative to root), each inside
// root. The zip file and its temporary file never go in. An older zip file stays until the new
// one is complete. 1 on success, else 0 with the reason in content->Error.
int ZipFolderForPackage(const char* zipFile, int count, const char* const* names, const char* root,
                        const CPackageContent* content = NULL);
