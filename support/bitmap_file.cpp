#include "support/bitmap_file.h"

#include "support/safe_string.h"

#include <cstring>

namespace {

// Pixels go to the file in pieces no larger than this.
const DWORD kWritePiece = 100000;

int ColorTableEntries(const BITMAPINFOHEADER& header)
{
    if (header.biBitCount >= 24)
        return 0;
    return header.biClrUsed ? (int)header.biClrUsed : 1 << header.biBitCount;
}

int WriteAll(HANDLE file, const void* data, DWORD size)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    while (size) {
        DWORD piece = size < kWritePiece ? size : kWritePiece;
        DWORD written = 0;
        if (!WriteFile(file, p, piece, &written, NULL) || written != piece)
            return 0;
        p += piece;
        size -= piece;
    }
    return 1;
}

// A temporary file in the folder of path; 0 when none can be made there.
int MakeSiblingTempFile(const char* path, char* temp, size_t tempSize)
{
    char folder[MAX_PATH];
    if (!SafeCopy(folder, path))
        return 0;
    char* slash = strrchr(folder, '\\');
    if (!slash)
        SafeCopy(folder, ".");
    else
        *slash = '\0';
    char name[MAX_PATH];
    if (!GetTempFileNameA(folder, "lvs", 0, name))
        return 0;
    if (!SafeCopy(temp, tempSize, name)) {
        DeleteFileA(name);
        return 0;
    }
    return 1;
}

} // namespace

BITMAPINFO* BuildBitmapInfo(HBITMAP bitmap)
{
    BITMAP bm;
    if (!bitmap || GetObjectA(bitmap, sizeof(bm), &bm) != sizeof(bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return NULL;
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
    long long row = (((long long)bm.bmWidth * count + 31) / 32) * 4;
    long long image = row * bm.bmHeight;
    if (image > 0x7FFFFFFF)
        return NULL;
    header.biSizeImage = (DWORD)image;
    if (count < 24)
        header.biClrUsed = 1u << count;
    SIZE_T size = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * ColorTableEntries(header);
    BITMAPINFO* info = static_cast<BITMAPINFO*>(LocalAlloc(LPTR, size));
    if (info)
        info->bmiHeader = header;
    return info;
}

int WriteBitmapFile(const char* path, BITMAPINFO* info, HBITMAP bitmap, HDC dc)
{
    if (!path || !*path || !info || !bitmap || !dc)
        return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biHeight <= 0 || !header.biSizeImage)
        return 0;
    BYTE* pixels = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, header.biSizeImage));
    if (!pixels)
        return 0;
    int ok = GetDIBits(dc, bitmap, 0, (UINT)header.biHeight, pixels, info, DIB_RGB_COLORS) == header.biHeight;
    DWORD tableBytes = sizeof(RGBQUAD) * ColorTableEntries(header);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + tableBytes;
    file.bfSize = file.bfOffBits + header.biSizeImage;

    char temp[MAX_PATH];
    if (ok)
        ok = MakeSiblingTempFile(path, temp, sizeof(temp));
    if (ok) {
        HANDLE handle = CreateFileA(temp, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ok = handle != INVALID_HANDLE_VALUE;
        if (ok) {
            ok = WriteAll(handle, &file, sizeof(file)) && WriteAll(handle, &header, sizeof(header)) &&
                 (!tableBytes || WriteAll(handle, info->bmiColors, tableBytes)) &&
                 WriteAll(handle, pixels, header.biSizeImage);
            if (!CloseHandle(handle))
                ok = 0;
        }
        if (ok)
            ok = MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
        if (!ok)
            DeleteFileA(temp);
    }
    LocalFree(pixels);
    return ok;
}
