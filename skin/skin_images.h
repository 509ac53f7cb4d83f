#pragma once
// Loading skin pictures (BMP, or uncompressed 32-bit TGA with alpha) and creating the fonts
// that skins describe by face, size and attribute bits.
#include <windows.h>

// Font attribute bits beyond those of SKINFONT (quality choices).
enum SkinFontQualityFlag {
    SKINFONT_QUALITY_PROOF = 32,
    SKINFONT_QUALITY_ANTIALIASED = 64,
};

// A BMP or TGA file as a bitmap the caller owns, or null. *pixels (may be null) is cleared and
// receives the premultiplied pixels of a TGA image, owned by the bitmap. A ".bmp" name that does
// not load falls back to the ".tga" file of the same name (only when pixels is given).
HBITMAP LoadSkinImage(HINSTANCE instance, const char* path, void** pixels, int useSystemColors);

// An uncompressed 32-bit TGA (bottom-up, 8 alpha bits) as a 32-bit DIB section with premultiplied
// colours, or null for any other or damaged file.
HBITMAP ReadTgaFile(const char* path, void** pixels);

// 1 when the path's extension is ".tga", ignoring case.
int IsTgaPath(const char* path);

// 1 when the path opens as something other than a file on disk (a console, a port, a pipe):
// reading such a "file" could wait for ever, so skins never read one.
int IsDevicePath(const char* path);

// 1 when path names a BMP file whose header is sound: a known bit count, a size the image
// helpers accept, and (uncompressed) pixel data that the file really holds.
int IsBitmapFileSound(const char* path);

// Font of height in tenths of a point (or a negative pixel height, used as it is) and width in
// tenths of a point (0: the face's own) for the device context. unused1 and unused2 are ignored.
HFONT CreatePointFont(HDC dc, const char* face, int height, int width, int unused1, int unused2,
                      int attributes, int logicalResolution);
HFONT CreatePointFontDefault(HDC dc, const char* face, int height, int width, int attributes,
                             int logicalResolution);
// The shared 12-point bold Verdana, made on first use and kept for the life of the process;
// callers never delete it.
HFONT GetVerdanaBoldFont();
// Font with a CreateFontIndirectA height and weight; the bold bit is not used.
HFONT CreateSkinFont(const char* face, int height, int weight, int attributes);
