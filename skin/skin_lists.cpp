/*
 * Fills combo boxes with skins and themes, and copies a chosen skin into the current theme.
 * AddEntry packs the shown name and the path into one combo string and GetSelectedListPath takes
 * the path out again, so the two depend on the same marker. Theme names and the current theme's
 * folder come through g_hooks; until SetSkinListHooks has run, themes are listed by folder name
 * and CopySkinToImportedFolder returns 0. The copy goes in stages: SkinImages collects the files,
 * FolderAgrees finds a folder without a conflicting file, and only then is anything written.
 */
#include "skin/skin_lists.h"

#include "skin/skin_data.h"
#include "skin/skin_images.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"

#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Starts zeroed, so every pointer is null until SetSkinListHooks runs; callers test a pointer
// before they use it.
SKINLISTHOOKS g_hooks;

// Stands between the shown name and the marker, so that the path lies far to the right of the
// name. Reading the path back does not depend on the length.
const char kBlanks[] = "                                                                       "; // 71
const char kVexilarCurrent[] = "\\Skins\\VexilarSkins\\CurrentSkin\\";
const int kMaxSameNameFolders = 100;

// FillSkinList looks for key inside a SkinName and puts shown in its place; the first match in
// table order wins.
struct VexilarElement {
    const char* key;
    const char* shown;
};
const VexilarElement kElements[] = {
    {" StartPanel - Left", "Left Start Panel"},     {" StartPanel - Right", "Right Start Panel"},
    {" StartPanel - User Pane", "Top Start Panel"}, {" StartPanel - Bottom", "Bottom Start Panel"},
    {" Horiz. Bar", "Horiz. Bar"},                  {" Vert. Bar", "Vert. Bar"},
    {" Menus", "Menus"},
};

// Returns the index of the new entry, or a negative value when the combo box refuses it, which
// callers test before selecting. A std::string holds the text, so a long path is not cut.
int AddEntry(HWND combo, const char* display, const char* path)
{
    std::string text = std::string(display) + kBlanks + SKIN_LIST_MARKER + path;
    return (int)SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.c_str());
}

int IsFolderEntry(const WIN32_FIND_DATAA& found)
{
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Both names are returned by FindFirstFile searches; following them in FillSkinList would recurse
// without end.
int IsDots(const char* name)
{
    return !strcmp(name, ".") || !strcmp(name, "..");
}

// Folder + name (+ a backslash); 0 when it does not fit, so such a path is skipped, never cut.
int JoinPath(char* out, size_t outSize, const char* folder, const char* name, int asFolder)
{
    return SafeFormat(out, outSize, asFolder ? "%s%s\\" : "%s%s", folder, name);
}

int FileExistsPlain(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file that cannot be opened or read counts as different, so FolderAgrees then turns the folder
// down instead of assuming a match.
int SameFileContent(const char* a, const char* b)
{
    HANDLE fa = CreateFileA(a, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    HANDLE fb = CreateFileA(b, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    int same = fa != INVALID_HANDLE_VALUE && fb != INVALID_HANDLE_VALUE && GetFileSize(fa, NULL) == GetFileSize(fb, NULL);
    char ba[4096], bb[4096];
    while (same) {
        DWORD ra = 0, rb = 0;
        // Both files are read in equal blocks; differing counts mean differing lengths, and zero
        // bytes from both means the end was reached with no difference.
        if (!ReadFile(fa, ba, sizeof(ba), &ra, NULL) || !ReadFile(fb, bb, sizeof(bb), &rb, NULL) || ra != rb)
            same = 0;
        else if (!ra)
            break;
        else if (memcmp(ba, bb, ra))
            same = 0;
    }
    if (fa != INVALID_HANDLE_VALUE)
        CloseHandle(fa);
    if (fb != INVALID_HANDLE_VALUE)
        CloseHandle(fb);
    return same;
}

// Every section name of the ini file, however many there are.
std::vector<std::string> SectionNames(const char* path)
{
    std::vector<char> buffer(4096);
    for (;;) {
        DWORD got = GetPrivateProfileSectionNamesA(buffer.data(), (DWORD)buffer.size(), path);
        // A return of size minus 2 means the list was cut: 4094 for the first 4096 bytes leads to
        // a retry with 8192. Growth stops at 16 MB.
        if (got < buffer.size() - 2 || buffer.size() >= (1u << 24))
            break;
        buffer.resize(buffer.size() * 2);
    }
    std::vector<std::string> names;
    // The names follow one another, each ending in a null, with an empty name closing the list; an
    // ini file without sections gives an empty vector.
    for (const char* p = buffer.data(); *p; p += strlen(p) + 1)
        names.push_back(p);
    return names;
}

struct ImageCopy {
    std::string source;
    std::string relative; // as the skin names it, below the skin's folder
};

// The images the skin names that lie in its own folder tree and can be copied.
std::vector<ImageCopy> SkinImages(const char* skinPath, const char* skinFolder)
{
    std::vector<ImageCopy> images;
    for (const std::string& section : SectionNames(skinPath)) {
        for (const char* key : {"hBitmap", "hBitmapGrayed"}) {
            // Longer than MAX_PATH on purpose of the check below: a value cut at 269 characters
            // cannot fit into joined, so a shortened name is skipped.
            char value[270];
            GetPrivateProfileStringA(section.c_str(), key, "", value, sizeof(value), skinPath);
            char joined[MAX_PATH], source[MAX_PATH];
            if (!value[0] || !JoinPath(joined, sizeof(joined), skinFolder, value, 0) || !PathCanonicalizeA(source, joined))
                continue;
            // Only what lies below the skin's folder keeps the same place below the copy.
            if (!IsPathAtOrInside(source, skinFolder) || IsDevicePath(source) || !FileExistsPlain(source))
                continue;
            ImageCopy image;
            image.source = source;
            // Needs skinFolder in canonical form with its final backslash. For "C:\S\Blue\" and
            // "img\a.bmp" this gives "img\a.bmp"; "..\Red\a.bmp" resolves to "C:\S\Red\a.bmp" and
            // was skipped above.
            image.relative = std::string(source + strlen(skinFolder));
            bool seen = false;
            // Several sections may name one image; names differing only in case are the same file
            // on Windows.
            for (const ImageCopy& other : images)
                seen = seen || !_stricmp(other.relative.c_str(), image.relative.c_str());
            if (!seen)
                images.push_back(image);
        }
    }
    return images;
}

// 1 when the folder holds no file of these names that differs from ours.
int FolderAgrees(const std::string& folder, const char* skinPath, const char* fileName, const std::vector<ImageCopy>& images)
{
    // A missing file is no conflict, so a folder that does not exist yet agrees as well.
    std::string target = folder + fileName;
    if (FileExistsPlain(target.c_str()) && !SameFileContent(skinPath, target.c_str()))
        return 0;
    for (const ImageCopy& image : images) {
        std::string imageTarget = folder + image.relative;
        if (FileExistsPlain(imageTarget.c_str()) && !SameFileContent(image.source.c_str(), imageTarget.c_str()))
            return 0;
    }
    return 1;
}

void CreateFoldersFor(const std::string& filePath)
{
    // Starts behind the "C:\" of a drive path and creates each parent in turn, outermost first.
    // Results are ignored because most parents usually exist; a real failure shows when the file
    // is copied.
    for (size_t i = 3; i < filePath.size(); ++i)
        if (filePath[i] == '\\')
            CreateDirectoryA(filePath.substr(0, i).c_str(), NULL);
}

} // namespace

void SetSkinListHooks(const SKINLISTHOOKS* hooks)
{
    // The struct is copied, so the caller's may go away afterwards; null removes all hooks.
    if (hooks)
        g_hooks = *hooks;
    else
        memset(&g_hooks, 0, sizeof(g_hooks));
}

int GetFileExtension(const char* path, char* out, size_t outSize)
{
    if (!out || !outSize)
        return 0;
    out[0] = '\0';
    if (!path)
        return 0;
    const char* dot = strrchr(path, '.');
    if (!dot || !dot[1])
        return 0;
    // An extension too long for out gives an empty string and 0, not a shortened one that could
    // match a wrong type.
    return SafeCopy(out, outSize, dot + 1) ? 1 : (out[0] = '\0', 0);
}

// Lists the direct subfolders only. 0 means a null argument; an empty, missing or overlong folder
// still returns 1.
int FillThemeList(HWND, HWND combo, const char* folder, const char* select)
{
    if (!combo || !folder)
        return 0;
    char pattern[MAX_PATH];
    if (!JoinPath(pattern, sizeof(pattern), folder, "*.*", 0))
        return 1;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    do {
        if (!IsFolderEntry(found) || IsDots(found.cFileName) || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        char path[MAX_PATH];
        if (!JoinPath(path, sizeof(path), folder, found.cFileName, 1))
            continue;
        char display[MAX_PATH] = "", theme[MAX_PATH];
        if (g_hooks.FindThemeFileInFolder && g_hooks.FindThemeFileInFolder(path, theme, sizeof(theme)) &&
            g_hooks.GetThemeDisplayName)
            g_hooks.GetThemeDisplayName(theme, display, sizeof(display));
        // Without a theme file, a hook or a name, the folder name in quotes is shown.
        if (!display[0])
            SafeFormat(display, sizeof(display), "\"%s\"", found.cFileName);
        int index = AddEntry(combo, display, path);
        // select may be a file somewhere below the theme folder. As path ends in a backslash,
        // "Blue\" does not match a selection in "Blue2\".
        if (select && strstr(select, path) && index >= 0)
            SendMessageA(combo, CB_SETCURSEL, index, 0);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return 1;
}

// Walks the tree depth first and adds to the same combo box at every level; the caller empties the
// box beforehand if it wants a fresh list.
int FillSkinList(HWND owner, HWND combo, const char* folder, const char* select)
{
    if (!combo || !folder)
        return 0;
    char pattern[MAX_PATH];
    if (!JoinPath(pattern, sizeof(pattern), folder, "*.*", 0))
        return 1;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    do {
        if (IsDots(found.cFileName))
            continue;
        char path[MAX_PATH];
        if (IsFolderEntry(found)) {
            // A junction or link could lead back up and never end.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                JoinPath(path, sizeof(path), folder, found.cFileName, 1))
                FillSkinList(owner, combo, path, select);
            continue;
        }
        char extension[MAX_PATH];
        GetFileExtension(found.cFileName, extension, sizeof(extension));
        if (_stricmp(extension, "lvskin") && _stricmp(extension, "menuskin"))
            continue;
        if (!JoinPath(path, sizeof(path), folder, found.cFileName, 0))
            continue;
        char display[270];
        GetPrivateProfileStringA("General", "SkinName", "", display, sizeof(display), path);
        if (strstr(path, kVexilarCurrent)) {
            for (const VexilarElement& element : kElements) {
                // The name is cut where the key starts and then rebuilt: "Ocean StartPanel - Left"
                // becomes "VX3 Skin: Left Start Panel (Ocean)".
                char* at = strstr(display, element.key);
                if (!at)
                    continue;
                *at = '\0';
                char shown[400];
                SafeFormat(shown, sizeof(shown), "VX3 Skin: %s (%s)", element.shown, display);
                SafeCopy(display, shown);
                break;
            }
        }
        int index = AddEntry(combo, display, path);
        if (select && !_stricmp(select, path) && index >= 0)
            SendMessageA(combo, CB_SETCURSEL, index, 0);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return 1;
}

int GetSelectedListPath(HWND combo, char* out, size_t outSize)
{
    if (!out || !outSize)
        return 0;
    out[0] = '\0';
    int index = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return 0;
    int length = (int)SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0)
        return 0;
    // One more than the reported length, for the terminating null that CB_GETLBTEXT writes.
    std::vector<char> text(length + 1);
    if (SendMessageA(combo, CB_GETLBTEXT, index, (LPARAM)text.data()) <= 0)
        return 0;
    const char* marker = NULL;
    for (const char* p = strstr(text.data(), SKIN_LIST_MARKER); p; p = strstr(p + 1, SKIN_LIST_MARKER))
        marker = p;
    if (!marker || !SafeCopy(out, outSize, marker + strlen(SKIN_LIST_MARKER))) {
        out[0] = '\0';
        return 0;
    }
    return out[0] ? 1 : 0;
}

int CopySkinToImportedFolder(char* path, size_t pathSize)
{
    if (!path || !path[0] || !g_hooks.GetCurrentThemeFolder)
        return 0;
    const char* theme = g_hooks.GetCurrentThemeFolder();
    char skin[MAX_PATH], skinFolder[MAX_PATH];
    // Canonical form first, so that the folder taken from it below can be compared with the
    // canonical image paths in SkinImages.
    if (!theme || !theme[0] || !PathCanonicalizeA(skin, path) || IsDevicePath(skin) || !FileExistsPlain(skin))
        return 0;
    SafeCopy(skinFolder, skin);
    char* slash = strrchr(skinFolder, '\\');
    if (!slash)
        return 0;
    slash[1] = '\0';
    const char* fileName = PathFindFileNameA(skin);
    char folderName[MAX_PATH];
    SafeCopy(folderName, skinFolder);
    folderName[strlen(folderName) - 1] = '\0';
    const char* name = strrchr(folderName, '\\');
    name = name ? name + 1 : folderName;
    // A skin in a drive's root gives the name "C:", which cannot serve as a folder name.
    if (!fileName || !fileName[0] || !name[0] || strchr(name, ':'))
        return 0;

    std::string imported = std::string(theme) + "Skins\\Imported\\";
    std::vector<ImageCopy> images = SkinImages(skin, skinFolder);
    std::string target;
    for (int n = 1; n <= kMaxSameNameFolders && target.empty(); ++n) {
        char candidate[MAX_PATH];
        if (!SafeFormat(candidate, sizeof(candidate), n == 1 ? "%s%s\\" : "%s%s (%d)\\", imported.c_str(), name, n))
            return 0;
        if (FolderAgrees(candidate, skin, fileName, images))
            target = candidate;
    }
    std::string copy = target + fileName;
    // Length checks come before any folder or file is created, so a failure here leaves disk and
    // path untouched.
    if (target.empty() || copy.size() >= MAX_PATH || copy.size() >= pathSize)
        return 0;
    CreateFoldersFor(copy);
    // A file already there was found equal by FolderAgrees. TRUE makes CopyFileA fail rather than
    // overwrite one that appeared since.
    if (!FileExistsPlain(copy.c_str()) && !CopyFileA(skin, copy.c_str(), TRUE))
        return 0;
    for (const ImageCopy& image : images) {
        std::string imageTarget = target + image.relative;
        if (imageTarget.size() >= MAX_PATH || FileExistsPlain(imageTarget.c_str()))
            continue;
        CreateFoldersFor(imageTarget);
        // A failed image copy is not reported: the result depends on the skin file alone.
        CopyFileA(image.source.c_str(), imageTarget.c_str(), TRUE);
    }
    return SafeCopy(path, pathSize, copy.c_str());
}

int MakeSkinPathRelative(const SKINDATA* skin, const char* folder, char* out, size_t outSize, const char* path)
{
    if (!skin || !folder || !out || !outSize)
        return 0;
    // skin is required even when path is given and replaces its Path.
    MakeRelativePath(folder, path && path[0] ? path : skin->Path, out, outSize);
    return 1;
}
