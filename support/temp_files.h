#pragma once
// A new temporary file made and opened in one step. GetTempFileName creates its file and closes
// it, so a caller that then opens it for writing pays a second create and a close: under Wine each
// is a trip to the server.
#include <windows.h>

#include <cstddef>

// Makes a file named <prefix><hex number>.tmp in folder (only the first three characters of
// prefix count, as with GetTempFileName), opened for writing and for being put in place (see
// PutTempFileInPlace) and shared for reading by those that let it be renamed, and puts its path
// in path. Returns INVALID_HANDLE_VALUE when no file can be made there or the name does
// not fit pathSize.
HANDLE CreateNewTempFile(const char* folder, const char* prefix, char* path, size_t pathSize);

// Puts the temporary file that file holds open, written in full, in place of target (replacing
// what is there) and closes it. Where the system renames an open file, it is renamed through
// file: under Wine MoveFileEx opens both files again first, which costs more than the rename.
// Elsewhere, or when that rename is refused, the file is closed and moved with MoveFileEx and
// moveFlags (MOVEFILE_REPLACE_EXISTING is always added). Returns 1 when target holds the new
// file and the file closed cleanly; when it could not be put in place, the temporary file is
// deleted, target is left as it was and 0 is returned.
int PutTempFileInPlace(HANDLE file, const char* tempPath, const char* target, DWORD moveFlags);
// Closes a temporary file that is not to be used and deletes it.
void DiscardTempFile(HANDLE file, const char* tempPath);
