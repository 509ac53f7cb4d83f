// Skin pictures: BMP files through the system, uncompressed 32-bit TGA files read here.
#include "skin/skin_images.h"

#include "support/bitmap_helpers.h"
#include "support/safe_string.h"
#include "support/win_helpers.h"

#include <shlwapi.h>

#include <cstring>

namespace {

#pragma pack(push, 1)
struct TgaHeader {
    BYTE idLength;
    BYTE colorMapType;
    BYTE imageType;
    BYTE colorMapSpec[5];
    WORD xOrigin;
    WORD yOrigin;
    WORD width;
    WORD height;
    BYTE bitsPerPixel;
    BYTE descriptor;
};
#pragma pack(pop)
static_assert(sizeof(TgaHeader) == 18, "TGA header is 18 bytes");

class CFileHandle {
public:
    // Only files on disk are opened; a device name such as CON counts as not found.
    explicit CFileHandle(const char* path)
        : m_handle(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (IsOpen() && GetFileType(m_handle) != FILE_TYPE_DISK) {
            CloseHandle(m_handle);
            m_handle = INVALID_HANDLE_VALUE;
        }
    }
    ~CFileHandle()
    {
        if (IsOpen())
            CloseHandle(m_handle);
    }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool Read(void* buffer, DWORD size)
    {
        DWORD done = 0;
        return ReadFile(m_handle, buffer, size, &done, nullptr) && done == size;
    }
    long long Size() const
    {
        LARGE_INTEGER size;
        return GetFileSizeEx(m_handle, &size) ? size.QuadPart : -1;
    }
    bool Skip(DWORD bytes) { return SetFilePointer(m_handle, (LONG)bytes, nullptr, FILE_CURRENT) != INVALID_SET_FILE_POINTER; }

private:
    HANDLE m_handle;
};

} // namespace

int IsDevicePath(const char* path)
{
    if (!path || !*path)
        return 0;
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    int device = GetFileType(handle) != FILE_TYPE_DISK ? 1 : 0;
    CloseHandle(handle);
    return device;
}

int IsTgaPath(const char* path)
{
    if (!path)
        return 0;
    return lstrcmpiA(PathFindExtensionA(path), ".tga") == 0 ? 1 : 0;
}

HBITMAP ReadTgaFile(const char* path, void** pixels)
{
    if (pixels)
        *pixels = nullptr;
    if (!path || !*path)
        return nullptr;
    CFileHandle file(path);
    if (!file.IsOpen())
        return nullptr;
    TgaHeader header;
    if (!file.Read(&header, sizeof(header)))
        return nullptr;
    if (header.colorMapType != 0 || header.imageType != 2 || header.bitsPerPixel != 32 || header.descriptor != 8)
        return nullptr;
    // A header may claim more pixels than the file holds; such a file is refused rather than
    // shown with a hole, and no buffer larger than the file's own data is ever made.
    const long long width = header.width, height = header.height;
    if (!IsImageSizeAccepted(width, height))
        return nullptr;
    const long long dataBytes = width * height * 4;
    if (file.Size() < (long long)sizeof(header) + header.idLength + dataBytes)
        return nullptr;
    if (header.idLength && !file.Skip(header.idLength))
        return nullptr;

    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32((int)width, (int)height, &bits);
    if (!bitmap)
        return nullptr;
    if (!file.Read(bits, (DWORD)dataBytes)) {
        DeleteObject(bitmap);
        return nullptr;
    }
    // AlphaBlend wants premultiplied colours.
    BYTE* p = (BYTE*)bits;
    for (long long i = 0; i < width * height; ++i, p += 4) {
        unsigned a = p[3];
        p[0] = (BYTE)(p[0] * a / 255);
        p[1] = (BYTE)(p[1] * a / 255);
        p[2] = (BYTE)(p[2] * a / 255);
    }
    GdiFlush();
    if (pixels)
        *pixels = bits;
    return bitmap;
}

int IsBitmapFileSound(const char* path)
{
    if (!path || !*path)
        return 0;
    CFileHandle file(path);
    if (!file.IsOpen())
        return 0;
    BITMAPFILEHEADER fileHeader;
    DWORD infoSize = 0;
    if (!file.Read(&fileHeader, sizeof(fileHeader)) || fileHeader.bfType != 0x4D42 || !file.Read(&infoSize, sizeof(infoSize)))
        return 0;
    long long width, height;
    int bitCount;
    DWORD compression = BI_RGB;
    DWORD coloursUsed = 0;
    DWORD imageSize = 0;
    long long entrySize = 4;
    if (infoSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        core.bcSize = infoSize;
        if (!file.Read((BYTE*)&core + sizeof(DWORD), sizeof(core) - sizeof(DWORD)))
            return 0;
        width = core.bcWidth;
        height = core.bcHeight;
        bitCount = core.bcBitCount;
        entrySize = 3;
    } else if (infoSize >= sizeof(BITMAPINFOHEADER) && infoSize <= 1024) {
        BITMAPINFOHEADER info;
        info.biSize = infoSize;
        if (!file.Read((BYTE*)&info + sizeof(DWORD), sizeof(info) - sizeof(DWORD)))
            return 0;
        width = info.biWidth;
        height = info.biHeight < 0 ? -(long long)info.biHeight : info.biHeight;
        bitCount = info.biBitCount;
        compression = info.biCompression;
        coloursUsed = info.biClrUsed;
        imageSize = info.biSizeImage;
    } else {
        return 0;
    }
    if (!IsImageSizeAccepted(width, height))
        return 0;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return 0;
    // The system's decoder takes the colour table and the pixels where the headers say, without
    // looking at the file's size: everything it will read must be inside the file.
    long long colours = coloursUsed ? (coloursUsed < 256 ? coloursUsed : 256) : (bitCount <= 8 ? 1LL << bitCount : 0);
    long long tableEnd = (long long)sizeof(fileHeader) + infoSize + colours * entrySize;
    if (compression == BI_BITFIELDS && infoSize == sizeof(BITMAPINFOHEADER))
        tableEnd += 3 * sizeof(DWORD);
    const long long dataStart = fileHeader.bfOffBits ? (long long)fileHeader.bfOffBits : tableEnd;
    if (tableEnd > file.Size() || dataStart < tableEnd)
        return 0;
    if (compression == BI_RGB || compression == BI_BITFIELDS) {
        long long stride = ((width * bitCount + 31) / 32) * 4;
        return dataStart + stride * height <= file.Size();
    }
    if ((compression == BI_RLE8 && bitCount == 8) || (compression == BI_RLE4 && bitCount == 4))
        return imageSize != 0 && dataStart + imageSize <= file.Size();
    return 0;
}

HBITMAP LoadSkinImage(HINSTANCE instance, const char* path, void** pixels, int useSystemColors)
{
    if (pixels)
        *pixels = nullptr;
    if (!path || !*path)
        return nullptr;
    char copy[MAX_PATH];
    if (!SafeCopy(copy, path))
        return nullptr;
    if (!IsTgaPath(copy)) {
        // The header is checked first so that a damaged or hostile file never reaches the
        // system's decoder.
        if (IsBitmapFileSound(copy)) {
            // Section bitmaps: every menu paint selects and blits them many times, and a
            // device-dependent bitmap is several times slower to select than a DIB section.
            const UINT load = LR_LOADFROMFILE | LR_CREATEDIBSECTION;
            UINT flags = load | (useSystemColors ? LR_LOADMAP3DCOLORS : 0);
            HBITMAP bitmap = (HBITMAP)LoadImageA(instance, copy, IMAGE_BITMAP, 0, 0, flags);
            if (!bitmap && useSystemColors)
                bitmap = (HBITMAP)LoadImageA(instance, copy, IMAGE_BITMAP, 0, 0, load);
            if (bitmap)
                return bitmap;
        }
        CharLowerA(copy);
        char* bmp = strstr(copy, ".bmp");
        if (!bmp)
            return nullptr;
        memcpy(bmp, ".tga", 5);
        if (!FileExists(copy))
            return nullptr;
    }
    if (!pixels)
        return nullptr;
    return ReadTgaFile(copy, pixels);
}
