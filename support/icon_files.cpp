/*
 * Copies icon groups out of modules into .ico files and runs the modal dialog that picks an icon
 * by position. A group goes from module resources to heap copies in LoadIconGroupFromModule, then
 * to WriteIconFile, and the caller releases it with FreeIconGroup. The dialog is a separate path:
 * ChooseIconDialog puts its input in the g_dialog variables, ChangeIconDlgProc and FillIconList
 * work on them, and only an OK result is copied back. That state is static, so a second dialog
 * must not start while one is open.
 */
#include "support/icon_files.h"

#include "resources/resource.h"
#include "support/file_dialogs.h"
#include "support/safe_string.h"

#include <shellapi.h>

#include <cstring>
#include <new>

namespace {

#pragma pack(push, 2)
// The 2-byte packing makes this 14 bytes, as the resource stores it; natural alignment would pad
// it to 16 and misplace the entries after the first. An entry in an .ico file is 16 bytes, because
// a 4-byte file offset takes the place of Id.
struct GroupEntry {
    BYTE Width, Height, ColorCount, Reserved;
    WORD Planes, BitCount;
    DWORD BytesInRes;
    WORD Id;
};
struct GroupHead {
    WORD Reserved, Type, Count;
};
#pragma pack(pop)

const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// State of one enumeration. id may point at name in the same struct, so the struct must stay where
// it is until id has been used.
struct FindGroup {
    int wanted;
    int position;
    char name[MAX_PATH];
    LPSTR id;
};

// Lets groups pass until the wanted position, then returns FALSE to end the enumeration. With
// wanted 2, the calls at positions 0 and 1 return TRUE and the third one stores its id. With fewer
// groups id stays null.
BOOL CALLBACK FindGroupProc(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    FindGroup* find = reinterpret_cast<FindGroup*>(param);
    if (find->position++ != find->wanted)
        return TRUE;
    // An integer id is a plain value and can be kept; a text name belongs to the enumeration and
    // has to be copied to outlive it.
    if (IS_INTRESOURCE(name))
        find->id = name;
    else {
        SafeCopy(find->name, name);
        find->id = find->name;
    }
    return FALSE;
}

// Counts the 4-byte colours between header and pixels. A nonzero biClrUsed wins; otherwise 1, 4
// and 8 bits mean a full palette and other depths none.
int PaletteEntries(const BITMAPINFOHEADER& header)
{
    if (header.biClrUsed)
        return (int)header.biClrUsed;
    switch (header.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    }
    return 0;
}

// Fills the image record from its resource bytes; 0 when the data is too short for what it says.
int DescribeImage(ICONIMAGE* image, const GroupEntry& entry)
{
    image->Planes = entry.Planes;
    image->BitCount = entry.BitCount;
    // The length is tested first so that short data is not read past its end. A PNG image leaves
    // Header, XorBits and AndBits as they were, null in the zeroed record of the loader.
    if (image->DataSize >= sizeof(kPngSignature) && !memcmp(image->Data, kPngSignature, sizeof(kPngSignature))) {
        image->IsPng = 1;
        // A directory byte cannot hold 256, so 0 stands for it.
        image->Width = entry.Width ? entry.Width : 256;
        image->Height = entry.Height ? entry.Height : 256;
        image->ColorBits = (DWORD)entry.Planes * entry.BitCount;
        return 1;
    }
    if (image->DataSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(image->Data);
    // biHeight counts two stacked images, hence a limit twice that of the width. Negative heights,
    // which mean top-down bitmaps, are refused.
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight <= 0 ||
        header->biWidth > 4096 || header->biHeight > 8192)
        return 0;
    image->Header = header;
    image->Width = (DWORD)header->biWidth;
    image->Height = (DWORD)header->biHeight / 2;
    image->ColorBits = (DWORD)header->biPlanes * header->biBitCount;
    // Rows are padded to 4 bytes, and 64-bit arithmetic keeps the products from wrapping before
    // they are compared with DataSize. For 32 x 32 at 4 bits, (128 + 31) / 8 = 19 is cut to 16
    // bytes a row; with a 40-byte header the colours start at 40 + 4 * 16 = 104 and the mask at
    // 104 + 32 * 16 = 616.
    unsigned long long rowBytes = (((unsigned long long)header->biWidth * header->biPlanes * header->biBitCount + 31) / 8) & ~3ull;
    unsigned long long xorOffset = header->biSize + 4ull * PaletteEntries(*header);
    unsigned long long andOffset = xorOffset + (unsigned long long)image->Height * rowBytes;
    if (xorOffset > image->DataSize || andOffset > image->DataSize)
        return 0;
    // Both point into Data, so they end with it and must not be freed themselves.
    image->XorBits = image->Data + xorOffset;
    image->AndBits = image->Data + andOffset;
    return 1;
}

// A write that succeeds but stores fewer bytes than asked counts as a failure.
int WriteAll(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, data, size, &written, NULL) && written == size;
}

int RealMessage(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

int RealAskOpenFile(HWND owner, char* path, size_t pathSize, const char* title, const char* filter, const char* folder)
{
    return ShowOpenFileDialog(owner, path, pathSize, title, filter, folder, 1);
}

// The one dialog that can be open.
char g_dialogPath[MAX_PATH];
int g_dialogIndex;
int g_dialogBrowse;

// Label and pattern pairs, each string ended by a NUL. The last written NUL and the literal's own
// one together end the list.
const char kIconFilter[] = "Icon Files (*.ico)\0*.ico\0Icon Libraries (*.dll,*.icl)\0*.dll;*.icl\0Executables "
                           "(*.exe)\0*.exe\0All Files (*.*)\0*.*\0";

int IconCount(const char* path)
{
    return (int)(INT_PTR)ExtractIconA(GetModuleHandleA(NULL), path, (UINT)-1);
}

// Shows the icons of a file or, after a message, those of SHELL32.DLL when the file is missing or
// has none. The path really listed goes into both the file field and g_dialogPath, which is how
// the OK handler recognises newly typed text. An empty name only clears the list.
void FillIconList(HWND dialog, const char* file, int index)
{
    HWND list = GetDlgItem(dialog, IDC_CHANGEICON_LIST);
    // Clearing makes the list send WM_DELETEITEM for its old entries, and their icons are
    // destroyed there.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, LB_SETCOLUMNWIDTH, 36, 0);
    if (!file || !file[0])
        return;
    char path[MAX_PATH];
    // A copy is needed: the fallback rewrites it, and file may be g_dialogPath itself, which is
    // assigned at the end.
    SafeCopy(path, file);
    char message[MAX_PATH + 64];
    DWORD attributes = GetFileAttributesA(path);
    int fallBack = 0;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        SafeFormat(message, sizeof(message), "Lunavex cannot find file %s.", path);
        fallBack = 1;
    } else if (IconCount(path) <= 0) {
        SafeFormat(message, sizeof(message), "The file %s contains no icons.", path);
        fallBack = 1;
    }
    if (fallBack) {
        g_IconFileSeams.ShowMessage(dialog, message, "Change Icon", MB_ICONEXCLAMATION);
        char system[MAX_PATH];
        GetSystemDirectoryA(system, sizeof(system));
        SafeFormat(path, sizeof(path), "%s\\SHELL32.DLL", system);
        index = 0;
    }
    int count = IconCount(path);
    for (int i = 0; i < count; ++i) {
        HICON icon = ExtractIconA(GetModuleHandleA(NULL), path, (UINT)i);
        // The handle is passed where text would normally go and comes back as the item data. Once
        // added, the icon is released through WM_DELETEITEM; one that the list refuses (a negative
        // answer) has to be destroyed here.
        int entry = (int)SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)icon);
        if (entry < 0 && icon)
            DestroyIcon(icon);
    }
    if (index < 0 || index >= count)
        index = 0;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    SetFocus(list);
    SetDlgItemTextA(dialog, IDC_CHANGEICON_FILE, path);
    SafeCopy(g_dialogPath, path);
    g_dialogIndex = index;
}

// path is output only: its content is replaced by the proposed pattern, and it holds a choice only
// when the result is nonzero.
int BrowseForIconFile(HWND dialog, char* path, size_t pathSize, const char* initialFolder)
{
    SafeCopy(path, pathSize, "*.ico");
    return g_IconFileSeams.AskOpenFile(dialog, path, pathSize, "Browse For Icon", kIconFilter, initialFolder);
}

void DrawIconEntry(const DRAWITEMSTRUCT* draw)
{
    if (draw->itemAction != ODA_DRAWENTIRE && draw->itemAction != ODA_SELECT)
        return;
    // An empty list asks for item -1, which has no icon.
    if ((int)draw->itemID < 0)
        return;
    int selected = (draw->itemState & ODS_SELECTED) != 0;
    FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    HICON icon = (HICON)draw->itemData;
    if (icon) {
        // Centres the 32-pixel icon; in a 36 x 44 cell it sits 2 pixels from the left and 6 from
        // the top.
        int x = (draw->rcItem.left + draw->rcItem.right - 32) / 2;
        int y = (draw->rcItem.top + draw->rcItem.bottom - 32) / 2;
        DrawIconEx(draw->hDC, x, y, icon, 32, 32, 0, NULL, DI_NORMAL);
    }
}

} // namespace

ICONFILESEAMS g_IconFileSeams = {RealMessage, RealAskOpenFile, NULL};

void ResetIconFileSeams()
{
    g_IconFileSeams = {RealMessage, RealAskOpenFile, NULL};
}

// All or nothing: one image that is absent, empty or malformed discards the whole group. The
// images are copied because resource memory goes away with FreeLibrary. A directory that lists no
// images gives a group with ImageCount 0.
ICONGROUPDATA* LoadIconGroupFromModule(const char* file, int index)
{
    if (!file || !file[0])
        return NULL;
    HMODULE module = LoadLibraryExA(file, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        module = LoadLibraryExA(file, NULL, LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES);
    if (!module)
        return NULL;
    FindGroup find = {};
    find.wanted = index < 0 ? 0 : index;
    EnumResourceNamesA(module, RT_GROUP_ICON, FindGroupProc, reinterpret_cast<LONG_PTR>(&find));
    ICONGROUPDATA* group = NULL;
    HRSRC resource = find.id ? FindResourceA(module, find.id, RT_GROUP_ICON) : NULL;
    HGLOBAL loaded = resource ? LoadResource(module, resource) : NULL;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : NULL;
    DWORD size = resource ? SizeofResource(module, resource) : 0;
    if (bytes && size >= sizeof(GroupHead)) {
        const GroupHead* head = reinterpret_cast<const GroupHead*>(bytes);
        DWORD count = head->Count;
        // The stated count is checked against the resource size before an entry is read: 3 images
        // need 6 + 3 * 14 = 48 bytes.
        if (sizeof(GroupHead) + (size_t)count * sizeof(GroupEntry) <= size) {
            // ICONGROUPDATA already contains one image record, so only count - 1 are added.
            size_t recordSize = sizeof(ICONGROUPDATA) + (count ? count - 1 : 0) * sizeof(ICONIMAGE);
            // The zeroing is relied on: FreeIconGroup must find ImageCount 0 and null Data in a
            // partly filled group.
            group = static_cast<ICONGROUPDATA*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, recordSize));
            if (group) {
                SafeCopy(group->SourceFile, file);
                group->Name[0] = '\0';
                const GroupEntry* entries = reinterpret_cast<const GroupEntry*>(bytes + sizeof(GroupHead));
                for (DWORD i = 0; i < count && group; ++i) {
                    HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(entries[i].Id), RT_ICON);
                    HGLOBAL imageLoaded = image ? LoadResource(module, image) : NULL;
                    const void* imageBytes = imageLoaded ? LockResource(imageLoaded) : NULL;
                    DWORD imageSize = image ? SizeofResource(module, image) : 0;
                    ICONIMAGE& record = group->Images[i];
                    record.Data = imageBytes && imageSize ? static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, imageSize)) : NULL;
                    if (record.Data) {
                        memcpy(record.Data, imageBytes, imageSize);
                        record.DataSize = imageSize;
                        // Counted before DescribeImage can fail, so that FreeIconGroup also
                        // releases the data of this image.
                        group->ImageCount = i + 1;
                    }
                    if (!record.Data || !DescribeImage(&record, entries[i])) {
                        FreeIconGroup(group);
                        group = NULL;
                    }
                }
            }
        }
    }
    FreeLibrary(module);
    return group;
}

void FreeIconGroup(ICONGROUPDATA* group)
{
    if (!group)
        return;
    for (DWORD i = 0; i < group->ImageCount; ++i)
        if (group->Images[i].Data)
            HeapFree(GetProcessHeap(), 0, group->Images[i].Data);
    HeapFree(GetProcessHeap(), 0, group);
}

int WriteIconFile(const ICONGROUPDATA* group, const char* path)
{
    if (!group || !path || !path[0])
        return 0;
    char folder[MAX_PATH], temp[MAX_PATH];
    // The temporary file is made in the target's own folder, so the final move is a rename within
    // one volume.
    SafeCopy(folder, path);
    char* slash = strrchr(folder, '\\');
    if (slash)
        *slash = '\0';
    else
        SafeCopy(folder, ".");
    DWORD attributes = GetFileAttributesA(path);
    HANDLE file = INVALID_HANDLE_VALUE;
    // A directory at path is refused before a temporary file exists. GetTempFileNameA with 0
    // creates the file to reserve its name, and CREATE_ALWAYS then opens that same file.
    if ((attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) &&
        GetTempFileNameA(folder, "lvi", 0, temp))
        file = CreateFileA(temp, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        g_IconFileSeams.ShowMessage(NULL, "Error Opening File for Writing", path, MB_ICONERROR);
        return 0;
    }
    DWORD count = group->ImageCount;
    WORD head[3] = {0, 1, (WORD)count};
    int ok = 1;
    for (WORD field : head)
        ok = ok && WriteAll(file, &field, sizeof(field));
    if (!ok) {
        g_IconFileSeams.ShowMessage(NULL, "Error Writing ICO File", path, MB_ICONERROR);
        CloseHandle(file);
        DeleteFileA(temp);
        return 0;
    }
    // Image data starts behind the 6-byte head and the 16-byte entries. Two images of 744 and 296
    // bytes get the offsets 38 and 782.
    DWORD offset = 6 + 16 * count;
    for (DWORD i = 0; i < count && ok; ++i) {
        const ICONIMAGE& image = group->Images[i];
        // A bitmap's own header takes precedence over the group directory; PNG images have only
        // the directory's values.
        WORD planes = image.Header ? image.Header->biPlanes : image.Planes;
        WORD bits = image.Header ? image.Header->biBitCount : image.BitCount;
        DWORD product = (DWORD)planes * bits;
        BYTE entry[16] = {};
        // Only the low byte is kept, so 256 is written as 0.
        entry[0] = (BYTE)(image.Width & 0xFF);
        entry[1] = (BYTE)(image.Height & 0xFF);
        // The number of colours where it fits a byte: 1 bit gives 2, 4 bits give 16, and 8 or more
        // give 0.
        entry[2] = product < 8 ? (BYTE)(1u << product) : 0;
        memcpy(entry + 4, &planes, 2);
        memcpy(entry + 6, &bits, 2);
        memcpy(entry + 8, &image.DataSize, 4);
        memcpy(entry + 12, &offset, 4);
        ok = WriteAll(file, entry, sizeof(entry));
        offset += image.DataSize;
    }
    for (DWORD i = 0; i < count && ok; ++i) {
        const ICONIMAGE& image = group->Images[i];
        if (image.IsPng || !image.Header) {
            ok = WriteAll(file, image.Data, image.DataSize);
            continue;
        }
        // The image-size field goes out as 0, as .ico files carry it; the copy in memory stays.
        BITMAPINFOHEADER header = *image.Header;
        header.biSizeImage = 0;
        // The rest follows from byte 40 on, so the total stays DataSize and the offsets already
        // written remain right. A longer header loses nothing, since its extra bytes belong to the
        // rest.
        ok = WriteAll(file, &header, sizeof(header)) &&
             WriteAll(file, image.Data + sizeof(header), image.DataSize - (DWORD)sizeof(header));
    }
    // Closing comes before the move because the file was opened without sharing; a failed close
    // also counts as a failed write.
    if (!CloseHandle(file))
        ok = 0;
    if (ok)
        ok = MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
    if (!ok)
        DeleteFileA(temp);
    return ok;
}

int ChooseIconDialog(char* path, int* index, int browse, HWND owner)
{
    SafeCopy(g_dialogPath, path ? path : "");
    g_dialogIndex = index ? *index : 0;
    g_dialogBrowse = browse;
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_CHANGE_ICON), owner, ChangeIconDlgProc, 0);
    // Only the OK handler ends the dialog with 1. Cancelling gives 2 and a dialog that could not
    // be created gives 0 or -1, and then path and index keep their values.
    if (result != 1)
        return 0;
    if (path)
        SafeCopy(path, MAX_PATH, g_dialogPath);
    if (index)
        *index = g_dialogIndex;
    return 1;
}

INT_PTR CALLBACK ChangeIconDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (g_dialogBrowse) {
            char chosen[MAX_PATH];
            if (!BrowseForIconFile(dialog, chosen, sizeof(chosen), g_dialogPath)) {
                EndDialog(dialog, 2);
                return TRUE;
            }
            FillIconList(dialog, chosen, 0);
        } else
            FillIconList(dialog, g_dialogPath, g_dialogIndex);
        // FALSE keeps the focus that FillIconList put on the list; TRUE would let the dialog
        // manager choose a control.
        return FALSE;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Must match the column width set in FillIconList.
        measure->itemWidth = 36;
        measure->itemHeight = 44;
        return TRUE;
    }
    case WM_DRAWITEM:
        DrawIconEntry(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DELETEITEM: {
        HICON icon = (HICON)reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->itemData;
        if (icon)
            DestroyIcon(icon);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            char typed[MAX_PATH];
            GetDlgItemTextA(dialog, IDC_CHANGEICON_FILE, typed, sizeof(typed));
            // OK closes the dialog only while the field still names the listed file. Other text is
            // listed first and the dialog stays open, so the user sees the icons and confirms with
            // a second OK.
            if (!_stricmp(typed, g_dialogPath)) {
                int selected = (int)SendDlgItemMessageA(dialog, IDC_CHANGEICON_LIST, LB_GETCURSEL, 0, 0);
                // LB_GETCURSEL answers -1 without a selection, which is taken as the first icon.
                g_dialogIndex = selected < 0 ? 0 : selected;
                EndDialog(dialog, 1);
            } else
                FillIconList(dialog, typed, 0);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 2);
            return TRUE;
        case IDC_CHANGEICON_BROWSE: {
            char folder[MAX_PATH] = "";
            if (g_IconFileSeams.GetIconFolder)
                g_IconFileSeams.GetIconFolder(folder, sizeof(folder));
            char chosen[MAX_PATH];
            if (BrowseForIconFile(dialog, chosen, sizeof(chosen), folder[0] ? folder : NULL))
                FillIconList(dialog, chosen, 0);
            return TRUE;
        }
        }
        return FALSE;
    }
    return FALSE;
}
