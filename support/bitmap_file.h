#pragma once
// Writing a bitmap as a BMP file: the header as the bitmap describes itself, the pixels as
// GetDIBits gives them.
#include <windows.h>

// A zeroed BITMAPINFO (LocalAlloc) for the bitmap with room for its colour table: bit count
// rounded up to 1, 4, 8, 16, 24 or 32, biSizeImage of rows padded to 4 bytes. Null when the
// bitmap cannot be read. The caller frees it with LocalFree.
BITMAPINFO* BuildBitmapInfo(HBITMAP bitmap);

// Writes the bitmap's pixels (read through dc) as a BMP file. The file is written whole beside
// the path first and then put in its place, so a failure at any step keeps the old file as it
// was. 1 on success, 0 when a step fails.
int WriteBitmapFile(const char* path, BITMAPINFO* info, HBITMAP bitmap, HDC dc);
// How a picture is written where its caller has more to say.
struct CBitmapFileWrite {
    // The temporary file made beforehand by CreateBitmapTempFile for the path (which this puts in
    // place or deletes), or INVALID_HANDLE_VALUE to make one here.
    HANDLE tempFile;
    const char* tempPath;
    // Asked once the new file is written whole, before it replaces the old; 0 keeps the old
    // picture and deletes the new. Null: always replaced.
    int (*mayReplace)(void* arg);
    void* arg;
};
int WriteBitmapFile(const char* path, BITMAPINFO* info, HBITMAP bitmap, HDC dc, const CBitmapFileWrite& how);
// Makes the temporary file a picture at path is first written to, beside it (see
// CreateNewTempFile).
HANDLE CreateBitmapTempFile(const char* path, char* temp, size_t tempSize);
// The prefix of the temporary file WriteBitmapFile writes before it replaces the picture.
extern const char BITMAP_TEMP_PREFIX[];
