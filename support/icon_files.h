#pragma once
// Icon groups of programs and DLLs copied out as .ico files, and the "Change Icon" dialog in
// which the user picks an icon of a file by index.
#include <windows.h>

#include <cstddef>

struct ICONIMAGE {
    DWORD Width;
    DWORD Height;        // of the picture (a bitmap header counts the XOR and AND images)
    DWORD ColorBits;     // planes x bits per pixel
    BYTE* Data;          // heap copy of the RT_ICON resource
    DWORD DataSize;
    BITMAPINFOHEADER* Header; // = Data; null for a PNG image
    BYTE* XorBits;
    BYTE* AndBits;
    int IsPng;           // the image is PNG data, written out unchanged
    WORD Planes;         // as the group directory gives them (PNG images)
    WORD BitCount;
};

struct ICONGROUPDATA {
    int Changed;
    char Name[MAX_PATH];
    char SourceFile[MAX_PATH];
    DWORD ImageCount;
    ICONIMAGE Images[1]; // ImageCount records
};

// The icon group at position index (from 0, negative counts as 0) among the file's groups; null
// when there is none or it cannot be read. Free it with FreeIconGroup.
ICONGROUPDATA* LoadIconGroupFromModule(const char* file, int index);
void FreeIconGroup(ICONGROUPDATA* group);
// Writes the group as an .ico file: whole beside the path first, then put in its place, so a
// failure leaves no partial file and keeps the old one. 1 when written.
int WriteIconFile(const ICONGROUPDATA* group, const char* path);

// What the icon helpers show and ask outside, replaced by tests.
struct ICONFILESEAMS {
    int (*ShowMessage)(HWND owner, const char* text, const char* caption, UINT flags);
    // The open dialog: path (pathSize bytes) holds the proposed name in and the choice out.
    int (*AskOpenFile)(HWND owner, char* path, size_t pathSize, const char* title, const char* filter,
                       const char* initialFolder);
    // The folder the Browse button starts in (the theme's icons); null: the program's own choice.
    int (*GetIconFolder)(char* out, size_t outSize);
};
extern ICONFILESEAMS g_IconFileSeams;
void ResetIconFileSeams();

// The modal "Change Icon" dialog. path (MAX_PATH characters) and index are read and, after OK,
// hold the chosen file and icon; either may be null. With browse the open dialog comes first.
// 1 after OK, 0 when cancelled (nothing changed).
int ChooseIconDialog(char* path, int* index, int browse, HWND owner);
INT_PTR CALLBACK ChangeIconDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
