/*
 * Builds the table of rows that the browser lists and manages what those rows hold.
 * ScanThemeFolder walks a folder tree and turns matching files into style records; the themes of
 * one sub-folder share a row, while bar files and themes at the root get a row each. Rows are heap
 * objects held by the page until FreeBrowserPage, and sorting the page is a separate step for the
 * caller after the scan. Preview bitmaps are loaded on demand by GetStylePreview and stay with the
 * record until DeleteStylePreviews.
 */
#include "themes/theme_browser_entries.h"

#include "skin/skin_images.h"
#include "state/global_state.h"
#include "support/ini_section.h"
#include "support/safe_string.h"
#include "themes/theme_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

const char kBarExtension[] = "lvbar";

const char* ExtensionOf(const char* name)
{
    const char* dot = strrchr(name, '.');
    return dot ? dot + 1 : "";
}

// A bar file's [Object] Comments, with its stored line breaks turned back into CR LF.
void ReadBarComments(const char* path, char* out, size_t outSize)
{
    char raw[BROWSER_NOTES_SIZE * 2];
    GetPrivateProfileStringA("Object", "Comments", "", raw, sizeof(raw), path);
    size_t o = 0;
    for (size_t i = 0; raw[i] && o + 1 < outSize; ++i) {
        // Two 0xAF bytes stand for one line break, so "a", 0xAF, 0xAF, "b" becomes a, CR, LF, b.
        // Reading raw[i + 1] stays within the text because raw[i] is not the terminator. A lone
        // 0xAF is copied as it is.
        if ((unsigned char)raw[i] == 0xAF && (unsigned char)raw[i + 1] == 0xAF) {
            // CR, LF and the final null must all fit; otherwise the text ends before the break, so
            // no single CR is left behind.
            if (o + 2 >= outSize)
                break;
            out[o++] = '\r';
            out[o++] = '\n';
            ++i;
        } else
            out[o++] = raw[i];
    }
    out[o] = '\0';
}

int StyleLess(const ThemeStyleRecord& a, const ThemeStyleRecord& b)
{
    return CompareThemeStyles(&a, &b) < 0;
}

// A leading star outranks the letters, so "*Abc" comes after "Zed"; two starred or two plain names
// are compared without regard to case.
int CompareNames(const char* a, const char* b)
{
    int starA = a[0] == '*', starB = b[0] == '*';
    if (starA != starB)
        return starA ? 1 : -1;
    return _stricmp(a, b);
}

// A row with several styles sorts by its folder's label, a row with one by that style's own name.
const char* EntryKey(const BrowserEntry* entry)
{
    return entry->StyleCount < 2 ? entry->Styles[0].DisplayName : entry->Label;
}

// Fills the next style of the entry from the file; 0 when its path does not fit a record.
int AddStyle(BrowserEntry* entry, int pageKind, const char* path, const char* relative, const char* name)
{
    if (entry->StyleCount >= BROWSER_MAX_STYLES)
        return 0;
    ThemeStyleRecord& style = entry->Styles[entry->StyleCount];
    memset(&style, 0, sizeof(style));
    if (!SafeCopy(style.Path, path))
        return 0;
    style.Preview = BROWSER_PREVIEW_UNLOADED;
    if (pageKind == BROWSER_THEME_PAGE)
        GetThemeDisplayName(path, style.DisplayName, sizeof(style.DisplayName));
    // Bars arrive here with an empty name, as do themes whose name came back empty, and get the
    // path below the scanned root: "Sub\" and "Blue.lvbar" give "Sub\Blue.lvbar".
    if (!style.DisplayName[0])
        SafeFormat(style.DisplayName, sizeof(style.DisplayName), "%s%s", relative, name);
    if (pageKind == BROWSER_THEME_PAGE) {
        char notes[THEME_NOTES_SIZE];
        ReadThemeNotes(path, notes);
        SafeCopy(style.Notes, notes);
    } else
        ReadBarComments(path, style.Notes, sizeof(style.Notes));
    const char* current = GetCurrentThemePath();
    style.Current = current && *current && !_stricmp(path, current);
    // Counted last, so a record whose path did not fit stays outside the count and its slot is
    // used again.
    ++entry->StyleCount;
    return 1;
}

BrowserEntry* NewEntry(BrowserPage* page, const char* label)
{
    if (page->Count >= BROWSER_MAX_ENTRIES)
        return nullptr;
    BrowserEntry* entry = new (std::nothrow) BrowserEntry();
    if (!entry)
        return nullptr;
    SafeCopy(entry->Label, label);
    page->Entries[page->Count++] = entry;
    return entry;
}

void SortStyles(BrowserEntry* entry)
{
    if (entry->StyleCount < 2)
        return;
    std::stable_sort(entry->Styles, entry->Styles + entry->StyleCount, StyleLess);
    // Sorting moves the records, so the selection is looked for only afterwards; without a current
    // theme among them it stays at the first style.
    for (int i = 0; i < entry->StyleCount; ++i) {
        if (entry->Styles[i].Current) {
            entry->SelectedStyle = i;
            break;
        }
    }
}

} // namespace

void GetStyleName(char* out, size_t outSize, const char* displayName, const char* label)
{
    if (!out || !outSize)
        return;
    if (!displayName)
        displayName = "";
    size_t labelLength = label ? strlen(label) : 0;
    // With the label "Blue", the name "blue Dark" gives "Dark", and a name equal to the label
    // gives an empty string.
    if (labelLength && !_strnicmp(displayName, label, labelLength)) {
        const char* rest = displayName + labelLength;
        while (*rest == ' ')
            ++rest;
        SafeCopy(out, outSize, rest);
    } else
        SafeCopy(out, outSize, displayName);
}

int CompareThemeStyles(const ThemeStyleRecord* a, const ThemeStyleRecord* b)
{
    return CompareNames(a->DisplayName, b->DisplayName);
}

int CompareBrowserEntries(const BrowserEntry* a, const BrowserEntry* b)
{
    return CompareNames(EntryKey(a), EntryKey(b));
}

void ScanThemeFolder(BrowserPage* page, int pageKind, const char* folder, const char* relative)
{
    if (!page || !folder || !relative)
        return;
    char label[BROWSER_LABEL_SIZE] = "";
    size_t relativeLength = strlen(relative);
    // relative ends with a backslash, which is cut off first: "Pack\Blue\" becomes "Pack\Blue" and
    // the label is "Blue". At the root the label stays empty, which later keeps root themes in
    // separate rows.
    if (relativeLength) {
        char trimmed[MAX_PATH];
        if (!SafeCopyN(trimmed, sizeof(trimmed), relative, relativeLength - 1))
            return;
        const char* last = strrchr(trimmed, '\\');
        SafeCopy(label, last ? last + 1 : trimmed);
    }
    char pattern[MAX_PATH];
    if (!SafeFormat(pattern, sizeof(pattern), "%s*.*", folder))
        return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    BrowserEntry* folderEntry = nullptr;
    do {
        const char* name = found.cFileName;
        if (!strcmp(name, ".") || !strcmp(name, ".."))
            continue;
        char path[MAX_PATH];
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A junction or link could lead back up and never end.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT || !_stricmp(name, "parcelle"))
                continue;
            char subRelative[MAX_PATH];
            if (SafeFormat(path, sizeof(path), "%s%s\\", folder, name) &&
                SafeFormat(subRelative, sizeof(subRelative), "%s%s\\", relative, name))
                ScanThemeFolder(page, pageKind, path, subRelative);
            continue;
        }
        const char* extension = ExtensionOf(name);
        int isTheme = pageKind == BROWSER_THEME_PAGE && !_stricmp(extension, THEME_FILE_EXTENSION);
        int isBar = pageKind == BROWSER_BAR_PAGE && !_stricmp(extension, kBarExtension);
        if (!isTheme && !isBar)
            continue;
        if (!SafeFormat(path, sizeof(path), "%s%s", folder, name) || strlen(path) >= BROWSER_PATH_SIZE)
            continue;
        BrowserEntry* entry = nullptr;
        if (isTheme && label[0] && folderEntry)
            entry = folderEntry;
        else {
            entry = NewEntry(page, isTheme ? label : "");
            if (isTheme && label[0])
                folderEntry = entry;
        }
        if (!entry)
            continue;
        // AddStyle also fails on a full row, but that row has styles and must stay; only a row
        // made just now can still be at 0.
        if (!AddStyle(entry, pageKind, path, relative, name) && entry->StyleCount == 0) {
            // An entry made for a style that could not be added is taken back.
            delete entry;
            // NewEntry put this row last and nothing was added since, so lowering the count drops
            // exactly its slot.
            --page->Count;
            if (entry == folderEntry)
                folderEntry = nullptr;
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    if (folderEntry)
        SortStyles(folderEntry);
}

void SortBrowserPage(BrowserPage* page)
{
    if (!page)
        return;
    std::stable_sort(page->Entries, page->Entries + page->Count,
                     [](const BrowserEntry* a, const BrowserEntry* b) { return CompareBrowserEntries(a, b) < 0; });
}

void FreeBrowserPage(BrowserPage* page)
{
    if (!page)
        return;
    for (int i = 0; i < page->Count; ++i) {
        BrowserEntry* entry = page->Entries[i];
        if (entry)
            DeleteStylePreviews(entry);
        delete entry;
        page->Entries[i] = nullptr;
    }
    page->Count = 0;
}

HBITMAP GetStylePreview(ThemeStyleRecord* style)
{
    if (!style)
        return NULL;
    if (style->Preview != BROWSER_PREVIEW_UNLOADED)
        return style->Preview;
    // Marked as absent before the attempt, so a failed load is remembered and later calls do not
    // go to the disk again.
    style->Preview = NULL;
    size_t length = strlen(style->Path);
    // ".lvbar" has 6 characters and ".lvtheme" has 8, so "Blue.lvtheme" leads to "Blue_ss.bmp".
    size_t cut = strstr(style->Path, ".lvbar") ? 6 : 8;
    char path[MAX_PATH];
    if (length > cut && SafeCopyN(path, sizeof(path), style->Path, length - cut) && SafeAppend(path, "_ss.bmp") &&
        IsBitmapFileSound(path))
        style->Preview = (HBITMAP)LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    return style->Preview;
}

void DeleteStylePreviews(BrowserEntry* entry)
{
    for (int s = 0; entry && s < entry->StyleCount; ++s) {
        HBITMAP preview = entry->Styles[s].Preview;
        if (preview && preview != BROWSER_PREVIEW_UNLOADED)
            DeleteObject(preview);
        entry->Styles[s].Preview = BROWSER_PREVIEW_UNLOADED;
    }
}

HFONT CreateArialFont(int points, int weight)
{
    HDC screen = GetDC(NULL);
    // A negative height asks for the character height without internal leading; 9 points at 96
    // dots per inch give -12. The 96 also stands in when there is no screen context.
    int height = -MulDiv(points, screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96, 72);
    if (screen)
        ReleaseDC(NULL, screen);
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
}

// With 3 styles, -1 becomes 0 and 5 becomes 2. A null or empty entry also yields 0, although no
// style is filled there.
int ClampStyle(const BrowserEntry* entry, int index)
{
    if (!entry || entry->StyleCount <= 0)
        return 0;
    if (index < 0)
        return 0;
    return index >= entry->StyleCount ? entry->StyleCount - 1 : index;
}
