#pragma once
// The rows of the theme browser and the styles dialog: themes found below a folder, each with
// its styles (the theme files of one folder), or bar files, one row each.
#include <windows.h>

#include <cstddef>

enum {
    BROWSER_MAX_ENTRIES = 150,
    BROWSER_MAX_STYLES = 200,
    BROWSER_LABEL_SIZE = 260,
    BROWSER_NAME_SIZE = 260,
    BROWSER_PATH_SIZE = 260,
    BROWSER_NOTES_SIZE = 400,
};

// A preview not looked for yet.
#define BROWSER_PREVIEW_UNLOADED ((HBITMAP)(LONG_PTR)-1)

struct ThemeStyleRecord {
    HBITMAP Preview;                  // BROWSER_PREVIEW_UNLOADED until first drawn, 0 when none
    char DisplayName[BROWSER_NAME_SIZE];
    char Path[BROWSER_PATH_SIZE];
    char Notes[BROWSER_NOTES_SIZE];
    int Current;                      // the loaded theme
};

struct BrowserEntry {
    ThemeStyleRecord Styles[BROWSER_MAX_STYLES];
    char Label[BROWSER_LABEL_SIZE];   // the folder of its theme files; empty at the scanned root
    int StyleCount;
    int SelectedStyle;
};

enum { BROWSER_THEME_PAGE = 0, BROWSER_BAR_PAGE = 2 };

// One page's table of rows.
struct BrowserPage {
    BrowserEntry* Entries[BROWSER_MAX_ENTRIES];
    int Count;
};

// The part of a style's display name that names the style: the rest after the label (and its
// blanks) when the name begins with it, else the whole name.
void GetStyleName(char* out, size_t outSize, const char* displayName, const char* label);
// By display name; names beginning with '*' after all others.
int CompareThemeStyles(const ThemeStyleRecord* a, const ThemeStyleRecord* b);
int CompareBrowserEntries(const BrowserEntry* a, const BrowserEntry* b);

// Adds the themes (page 0) or bar files (page 2) below folder (ending with a backslash) to the
// page; relative is "" at the root. Sub-folders named "parcelle" are passed over, and paths too
// long for a record are skipped, never cut.
void ScanThemeFolder(BrowserPage* page, int pageKind, const char* folder, const char* relative);
void SortBrowserPage(BrowserPage* page);
// Deletes the previews and entries; the count becomes 0.
void FreeBrowserPage(BrowserPage* page);

// The style's preview, loaded on first use ("<file less its extension>_ss.bmp"); 0 when there is
// none or the file is not a sound bitmap.
HBITMAP GetStylePreview(ThemeStyleRecord* style);
// Deletes the previews the entry's styles hold.
void DeleteStylePreviews(BrowserEntry* entry);
// "Arial" at the screen's resolution, as the browser and the styles dialog draw their rows.
HFONT CreateArialFont(int points, int weight);
// The style index clamped into the entry's styles.
int ClampStyle(const BrowserEntry* entry, int index);
