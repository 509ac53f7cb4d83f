#pragma once
// The theme file: an ini file that names the theme, lists the bar files to open with the skin of
// each, and keeps the always-on-top layer flags and the taskbar state. This header holds the
// format alone (reading and writing its sections); opening and saving the bars is
// theme_loader.h.
#include <windows.h>

#include <cstddef>

enum {
    THEME_TEXT_SIZE = 501,          // 500 characters and the NUL
    THEME_NOTES_SIZE = 5001,
    THEME_MAX_OPEN_BARS = 499,
    THEME_LAYER_KEYS = 10,
    THEME_LEGACY_VERSION = 35,      // files without LVVersion
    THEME_FILE_VERSION = 200,       // what saving writes
};

#define THEME_FILE_EXTENSION "lvtheme"
#define THEME_SECTION_INFO "Theme Info"
#define THEME_SECTION_OPTIONS "Options"
#define THEME_SECTION_OPEN_BARS "OpenBars"

// The values of [Theme Info].
struct CThemeInfo {
    char Name[THEME_TEXT_SIZE];
    char Version[THEME_TEXT_SIZE];
    char Author[THEME_TEXT_SIZE];
    char Company[THEME_TEXT_SIZE];
    char Email[THEME_TEXT_SIZE];
    char Website[THEME_TEXT_SIZE];
    char Notes[THEME_NOTES_SIZE];   // with CR LF in memory
    int AutoSaveOption;             // 0 save without asking, 1 ask when modified, 2 never save
    int ScreenshotType;
    int DisableSystrayTimeFiltering;
    int LVVersion;
    int UseVXSkin;
};

// One line pair of [OpenBars], as stored (paths relative to the theme's folder).
struct CThemeBarEntry {
    char BarPath[MAX_PATH];
    char SkinPath[MAX_PATH];
};

// Defaults of a file without [Theme Info]: empty texts, AutoSaveOption 1, LVVersion 35, UseVXSkin 0.
void SetThemeInfoDefaults(CThemeInfo* info);
// Reads [Theme Info]; a missing file or section gives the defaults. 0 for null arguments.
int ReadThemeInfo(const char* path, CThemeInfo* info);
// Replaces [Theme Info] of the file with info (LVVersion is always written as 200). The caller
// decides where the file is (normally a temporary copy, see CThemeFileWriter). 1 when written.
int WriteThemeInfo(const char* path, const CThemeInfo* info);

// Reads the layer keys of [Options] into the two arrays of ten flags (cleared first); values
// outside 0-9 and values that are not numbers are ignored. 0 for null arguments.
int ReadThemeLayers(const char* path, int* volatileFlags, int* hiddenFlags);
// Replaces [Options] with HideTaskbar (only when set) and the layer keys numbered from 1.
int WriteThemeOptions(const char* path, int hideTaskbar, const int* volatileFlags, const int* hiddenFlags);
// HideTaskbar of [Options] (default 0).
int ReadThemeHideTaskbar(const char* path);

// Reads "Bar%i" / "SkinForBar%i" from 1 until the first empty or missing "Bar%i", at most
// maxEntries (and never more than 499). Returns the number read.
int ReadOpenBarEntries(const char* path, CThemeBarEntry* entries, int maxEntries);
// Replaces [OpenBars] with the entries, numbered from 1; an empty SkinPath writes no skin key.
int WriteOpenBarEntries(const char* path, const CThemeBarEntry* entries, int count);

// folder + relative, canonicalised. 0 (out empty) for null or empty arguments or a result too long.
int ResolveThemePath(const char* folder, const char* relative, char* out, size_t outSize);
// The file a "Bar%i" value names: in the program's bar folder first for files of version 35 or
// less, else (or when not found there) in the theme's folder; canonicalised and in lower case.
// Returns 1 when the file exists (out holds the path tried last either way).
int ResolveThemeBarPath(const char* themeFolder, const char* value, int lvVersion, char* out, size_t outSize);
// The path relative to the folder as [OpenBars] stores it (no leading ".\" or backslash); a path
// on another drive is kept whole. 0 for null arguments.
int MakeThemeRelativePath(const char* themeFolder, const char* path, char* out, size_t outSize);
// 1 when path (canonicalised) lies inside folder. Comparison ignores case.
int IsPathInsideFolder(const char* path, const char* folder);
// 1 when a save may write to path: it lies inside the theme's folder or the program's folder.
int IsThemeWritablePath(const char* path, const char* themeFolder);

// The theme path with its last 8 characters replaced by "_ss.bmp". 0 when the path is shorter.
int GetThemeScreenshotPath(const char* themePath, char* out, size_t outSize);
// Name, and " v" + Version (no "v" added when Version starts with one) unless Name holds
// "Use Vexilar". 0 (out empty) for null arguments or an empty name.
int GetThemeDisplayName(const char* path, char* out, size_t outSize);
// Notes with every 0xAF 0xAF turned into CR LF. 0 for null arguments.
int ReadThemeNotes(const char* path, char* out, size_t outSize);
// The first ".lvtheme" file of the folder, else of its sub-folders depth first. 1 when found.
int FindThemeFileInFolder(const char* folder, char* out, size_t outSize);

// Writes a theme file without ever leaving it half written: the edits go to a copy in the same
// folder, which then replaces the file. Sections the edits do not touch are kept.
class CThemeFileWriter {
public:
    explicit CThemeFileWriter(const char* path);
    ~CThemeFileWriter();   // a writer not committed removes its copy
    CThemeFileWriter(const CThemeFileWriter&) = delete;
    CThemeFileWriter& operator=(const CThemeFileWriter&) = delete;
    // The copy to write to; empty when it could not be made.
    const char* GetTempPath() const { return m_temp; }
    int IsReady() const { return m_temp[0] != '\0'; }
    // Replaces the file with the copy. 1 when done.
    int Commit();

private:
    char m_path[MAX_PATH];
    char m_temp[MAX_PATH];
};

template <size_t N> inline int GetThemeDisplayName(const char* path, char (&out)[N])
{
    return GetThemeDisplayName(path, out, N);
}
template <size_t N> inline int ReadThemeNotes(const char* path, char (&out)[N]) { return ReadThemeNotes(path, out, N); }
template <size_t N> inline int FindThemeFileInFolder(const char* folder, char (&out)[N])
{
    return FindThemeFileInFolder(folder, out, N);
}
