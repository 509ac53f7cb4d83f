/*
 * Saves a GDI bitmap as an uncompressed BMP file. BuildBitmapInfo describes the bitmap and
 * reserves its color table; WriteBitmapFile has GDI fill that block and the pixels, then writes
 * the result to a temporary file that takes the target's place only when complete. The temporary
 * file is either supplied by the caller or made on the spot by CreateBitmapTempFile.
 */
#include "support/bitmap_file.h"

#include "support/safe_string.h"
#include "support/temp_files.h"

#include <cstring>

namespace {

// A biClrUsed of 0 means a full table: 4 bits per pixel give 16 entries, 8 bits give 256.
int ColorTableEntries(const BITMAPINFOHEADER& header)
{
    if (header.biBitCount >= 24)
        return 0;
    return header.biClrUsed ? (int)header.biClrUsed : 1 << header.biBitCount;
}

}  // namespace

const char BITMAP_TEMP_PREFIX[] = "lvs";

HANDLE CreateBitmapTempFile(const char* path, char* temp, size_t tempSize)
{
    char folder[MAX_PATH];
    if (!path || !SafeCopy(folder, path))
        return INVALID_HANDLE_VALUE;
    // The temporary file goes into the target's own folder: "C:\pics\a.bmp" gives "C:\pics", and a
    // bare "a.bmp" the current folder.
    char* slash = strrchr(folder, '\\');
    if (!slash)
        SafeCopy(folder, ".");
    else
        *slash = '\0';
    return CreateNewTempFile(folder, BITMAP_TEMP_PREFIX, temp, tempSize);
}

// The block comes from LocalAlloc and belongs to the caller, who frees it with LocalFree. NULL
// means no usable bitmap, an image too large or no memory.
BITMAPINFO* BuildBitmapInfo(HBITMAP bitmap)
{
    BITMAP bm;
    if (!bitmap || GetObjectA(bitmap, sizeof(bm), &bm) != sizeof(bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return NULL;
    // Rounded up to the next depth in the list: 15 becomes 16, and anything above 32 stays at 32.
    int bits = bm.bmPlanes * bm.bmBitsPixel;
    static const int kCounts[] = {1, 4, 8, 16, 24, 32};
    int count = 32;
    for (int c : kCounts) {
        if (bits <= c) {
            count = c;
            break;
        }
    }
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = (WORD)count;
    header.biCompression = BI_RGB;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes. The 64-bit arithmetic lets the limit below see an oversized product
    // before it is narrowed.
    long long row = (((long long)bm.bmWidth * count + 31) / 32) * 4;
    long long image = row * bm.bmHeight;
    if (image > 0x7FFFFFFF)
        return NULL;
    header.biSizeImage = (DWORD)image;
    if (count < 24)
        header.biClrUsed = 1u << count;
    // Room for the whole color table is needed because GetDIBits writes the colors behind the
    // header.
    SIZE_T size = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * ColorTableEntries(header);
    BITMAPINFO* info = static_cast<BITMAPINFO*>(LocalAlloc(LPTR, size));
    if (info)
        info->bmiHeader = header;
    return info;
}

int WriteBitmapFile(const char* path, BITMAPINFO* info, HBITMAP bitmap, HDC dc)
{
    const CBitmapFileWrite how = {INVALID_HANDLE_VALUE, NULL, NULL, NULL};
    return WriteBitmapFile(path, info, bitmap, dc, how);
}

int WriteBitmapFile(const char* path, BITMAPINFO* info, HBITMAP bitmap, HDC dc, const CBitmapFileWrite& how)
{
    // A temporary file made beforehand is put in place or deleted, whatever happens here.
    struct CGivenFile {
        HANDLE file;
        const char* path;
        ~CGivenFile()
        {
            if (file != INVALID_HANDLE_VALUE)
                DiscardTempFile(file, path);
        }
    } given = {how.tempPath ? how.tempFile : INVALID_HANDLE_VALUE, how.tempPath};
    if (!path || !*path || !info || !bitmap || !dc)
        return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    // Only bottom-up images, with a positive height, are taken; the height also serves as the
    // number of rows to read.
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biHeight <= 0 || !header.biSizeImage)
        return 0;
    const DWORD tableBytes = sizeof(RGBQUAD) * ColorTableEntries(header);
    const DWORD offBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + tableBytes;
    // Keeps the sum of offset and image within a signed 32-bit size, so the DWORD additions below
    // cannot wrap. The offset is 14 + 40 = 54 bytes without a table and 54 + 1024 = 1078 with 256
    // colors.
    if (header.biSizeImage > 0x7FFFFFFF - offBits)
        return 0;
    // The whole file is built in one block and handed to the system in one write: under Wine
    // each write is a trip to the server.
    BYTE* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, offBits + header.biSizeImage));
    if (!block)
        return 0;
    // Remembered now because GetDIBits may rewrite the header it is given.
    const DWORD imageBytes = header.biSizeImage;
    int ok = GetDIBits(dc, bitmap, 0, (UINT)header.biHeight, block + offBits, info, DIB_RGB_COLORS) == header.biHeight;
    // The header goes to the file as GetDIBits leaves it; a header it rewrites to another layout
    // than the block was made for is not written.
    if (ok)
        ok = header.biSizeImage == imageBytes && sizeof(RGBQUAD) * ColorTableEntries(header) == tableBytes;
    if (ok) {
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;
        file.bfOffBits = offBits;
        file.bfSize = offBits + imageBytes;
        memcpy(block, &file, sizeof(file));
        memcpy(block + sizeof(file), &header, sizeof(header));
        if (tableBytes)
            memcpy(block + sizeof(file) + sizeof(header), info->bmiColors, tableBytes);
    }

    char made[MAX_PATH];
    const char* temp = made;
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (ok && given.file != INVALID_HANDLE_VALUE) {
        handle = given.file;
        temp = given.path;
        // Ownership passes to handle, so the destructor of given no longer discards the file.
        given.file = INVALID_HANDLE_VALUE;
    } else if (ok) {
        handle = CreateBitmapTempFile(path, made, sizeof(made));
    }
    ok = ok && handle != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD written = 0;
        ok = WriteFile(handle, block, offBits + imageBytes, &written, NULL) && written == offBits + imageBytes;
        // Asked only after the full image is written, as the last step before the target is
        // replaced. A 0 discards the temporary file and leaves the target as it was.
        if (ok && how.mayReplace)
            ok = how.mayReplace(how.arg);
        if (ok)
            ok = PutTempFileInPlace(handle, temp, path, 0);
        else
            DiscardTempFile(handle, temp);
    }
    // Once the block is allocated, failures run through ok instead of returning early, so it is
    // freed here in every case.
    LocalFree(block);
    return ok;
}
