#pragma once
// A new temporary file made and opened in one step. GetTempFileName creates its file and closes
// it, so a caller that then opens it for writing pays a second create and a close: under Wine each
// is a trip to the server.
#include <windows.h>

#include <cstddef>

// Makes a file named <prefix><hex number>.tmp in folder (only the first three characters of
// prefix count, as with GetTempFileName), opened for writing and shared for reading, and puts
// its path in path. Returns INVALID_HANDLE_VALUE when no file can be made there or the name does
// not fit pathSize.
HANDLE CreateNewTempFile(const char* folder, const char* prefix, char* path, size_t pathSize);
