#pragma once
// Paths and files: the program's folder, pieces of paths, existence tests and shell file moves.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>

// The full path of a module's file (null: the program's). 0 for a null buffer or a failure.
int GetModuleFilePath(HMODULE module, char* out, size_t outSize);
// The program file's folder, ending with a backslash. 0 for a null buffer.
int GetModuleDirectory(char* out, size_t outSize);
// The path without its last component (a backslash at the very end does not count); keepSlash
// keeps the separating backslash. 0, with out holding a copy of the path, when the path has no
// such backslash or is shorter than 2 characters; 0 for null arguments.
int GetParentFolder(char* out, size_t outSize, const char* path, int keepSlash);
// The last name of the path (a backslash at the very end is ignored). A path without a
// backslash gives 0 and the whole path; null or empty arguments give 0.
int GetLastPathComponent(char* out, size_t outSize, const char* path);
// 1 when the file can be opened (folders give 0; PathExists serves them).
int FileExists(const char* path);
// 1 when the shell knows the path (files, folders and other shell paths).
int PathExists(const char* path);
// The desktop folder, ending with a backslash; 0 and "" when the system names none.
int GetDesktopFolderPath(char* out, size_t outSize);
// SHFileOperationA on one source and destination path (one trailing backslash dropped from
// each), with FOF_ALLOWUNDO added to flags. Returns 1 when the operation succeeded; 0 for a null
// source, a null destination of anything but FO_DELETE, or a failed or aborted operation.
// The path relative to the folder (".\x", "..\y\z"), the path canonicalised first; a path the
// folder cannot reach (another drive) stays absolute. One leading backslash is dropped. 1 when
// the result fit.
int MakeRelativePath(const char* folder, const char* path, char* out, size_t outSize);
// 1 when path (canonicalised) is folder or lies inside it, ignoring case.
int IsPathAtOrInside(const char* path, const char* folder);
// 1 when the name (up to its first dot) is one Windows keeps for a device: CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, CLOCK$. Such a name opens the device, never a file.
int IsReservedDeviceName(const char* name);
int ShellFileOperation(const char* destination, const char* source, UINT operation, FILEOP_FLAGS flags);
int MoveFiles(const char* destination, const char* source, FILEOP_FLAGS flags);

template <size_t N> inline int GetModuleDirectory(char (&out)[N]) { return GetModuleDirectory(out, N); }
template <size_t N> inline int GetParentFolder(char (&out)[N], const char* path, int keepSlash)
{
    return GetParentFolder(out, N, path, keepSlash);
}
template <size_t N> inline int GetLastPathComponent(char (&out)[N], const char* path)
{
    return GetLastPathComponent(out, N, path);
}
template <size_t N> inline int GetDesktopFolderPath(char (&out)[N]) { return GetDesktopFolderPath(out, N); }
