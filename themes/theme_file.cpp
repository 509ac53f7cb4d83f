/*
 * Reads and writes the sections of a theme's ini file, and turns the paths stored there into full
 * paths and back. Reading takes single keys through CIniSection; writing gathers lines in a
 * CIniSectionLines and replaces the section whole, so a key that is not added again is gone
 * afterwards. The writing functions edit whatever file they are given. A save that must not damage
 * the theme therefore makes a CThemeFileWriter, checks IsReady, gives GetTempPath to those
 * functions and ends with Commit.
 */
#include "themes/theme_file.h"

#include "state/global_state.h"
#include "support/ini_section.h"
#include "support/ini_section_lines.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "support/text_helpers.h"

#include <shlwapi.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// An ini value ends with its line, so a line break in the notes is stored as two of these bytes.
const char NotesLineBreak = static_cast<char>(0xAF);

// Works in place, since the stored pair and CR LF are both two bytes long. Pairs are taken from
// the left: of three such bytes in a row the first two become CR LF and the third stays.
void NotesFromStored(char* text)
{
    for (char* p = text; p[0] && p[1]; ++p) {
        if (p[0] == NotesLineBreak && p[1] == NotesLineBreak) {
            p[0] = '\r';
            p[1] = '\n';
            ++p;
        }
    }
}

void NotesToStored(const char* text, char* out, size_t outSize)
{
    SafeCopy(out, outSize, text);
    for (char* p = out; p[0] && p[1]; ++p) {
        if (p[0] == '\r' && p[1] == '\n') {
            p[0] = NotesLineBreak;
            p[1] = NotesLineBreak;
            ++p;
        }
    }
}

// Accepts a drive letter with a colon or a network path. A single leading backslash counts as
// relative, and ResolveThemePath then drops it.
int IsAbsolutePath(const char* path)
{
    return (path[0] && path[1] == ':') || (path[0] == '\\' && path[1] == '\\');
}

// A layer key's value: a layer number 0-9 or -1.
int ParseLayerValue(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    // Without this test strtol would turn an empty value or a word into layer 0. Text after the
    // digits is ignored: "3 top" gives 3, while "12" is out of range and gives -1.
    if (!isdigit(static_cast<unsigned char>(*text)))
        return -1;
    long n = strtol(text, NULL, 10);
    return n >= 0 && n < LAYER_COUNT ? static_cast<int>(n) : -1;
}

// The number in the key is a running count; the value names the layer, so LayerHidden1=7 sets
// flags[7]. Flags are set here but not cleared, so the caller zeroes the array first. A gap in the
// numbering is passed over.
void ReadLayerKeys(CIniSection& options, const char* format, int* flags)
{
    for (int k = 1; k <= THEME_LAYER_KEYS; ++k) {
        char key[32], value[MAX_PATH];
        SafeFormat(key, sizeof(key), format, k);
        options.GetString(key, value, "", NULL, 0);
        if (!value[0])
            continue;
        int layer = ParseLayerValue(value);
        if (layer >= 0)
            flags[layer] = 1;
    }
}

// The counter n rises only for a set flag, so the keys have no gaps: flags for layers 2 and 7 give
// key 1 the value 2 and key 2 the value 7.
void AddLayerKeys(CIniSectionLines& lines, const char* format, const int* flags)
{
    int n = 1;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (!flags[layer])
            continue;
        char key[32];
        SafeFormat(key, sizeof(key), format, n++);
        lines.AddInt(key, layer);
    }
}

int SearchFolderForTheme(const char* folder, char* out, size_t outSize, int depth)
{
    // The start folder has depth 0. The limit also ends the recursion when a directory link leads
    // back to a parent folder.
    if (depth > 32)
        return 0;
    char base[MAX_PATH];
    SafeCopy(base, folder);
    size_t len = strlen(base);
    if (len && base[len - 1] != '\\' && !SafeAppend(base, "\\"))
        return 0;
    char pattern[MAX_PATH];
    if (!SafeCopy(pattern, base) || !SafeAppend(pattern, "*"))
        return 0;

    // Files come in the first pass and sub-folders in the second, so a theme file directly in the
    // folder wins over a deeper one, whatever order the names are listed in.
    for (int pass = 0; pass < 2; ++pass) {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(pattern, &data);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        int found = 0;
        do {
            int isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (pass == 0 && !isFolder) {
                const char* dot = strrchr(data.cFileName, '.');
                if (dot && lstrcmpiA(dot + 1, THEME_FILE_EXTENSION) == 0) {
                    found = SafeCopy(out, outSize, base) && SafeAppend(out, outSize, data.cFileName);
                }
            } else if (pass == 1 && isFolder && strcmp(data.cFileName, ".") != 0 && strcmp(data.cFileName, "..") != 0) {
                char sub[MAX_PATH];
                if (SafeCopy(sub, base) && SafeAppend(sub, data.cFileName))
                    found = SearchFolderForTheme(sub, out, outSize, depth + 1);
            }
        } while (!found && FindNextFileA(find, &data));
        FindClose(find);
        if (found)
            return 1;
    }
    return 0;
}

} // namespace

void SetThemeInfoDefaults(CThemeInfo* info)
{
    if (!info)
        return;
    memset(info, 0, sizeof(*info));
    info->AutoSaveOption = 1;
    info->LVVersion = THEME_LEGACY_VERSION;
}

int ReadThemeInfo(const char* path, CThemeInfo* info)
{
    if (!path || !info)
        return 0;
    SetThemeInfoDefaults(info);
    CIniSection section(path, THEME_SECTION_INFO, NULL);
    info->LVVersion = section.GetInt("LVVersion", THEME_LEGACY_VERSION, 0);
    section.GetString("Name", info->Name, "", NULL, 0);
    section.GetString("Version", info->Version, "", NULL, 0);
    section.GetString("Author", info->Author, "", NULL, 0);
    section.GetString("Company", info->Company, "", NULL, 0);
    section.GetString("Email", info->Email, "", NULL, 0);
    section.GetString("Website", info->Website, "", NULL, 0);
    section.GetString("Notes", info->Notes, "", NULL, 0);
    NotesFromStored(info->Notes);
    // Here -1 marks a missing key, and the theme's name then decides. A stored 0 is kept even if
    // the name holds the phrase.
    info->UseVXSkin = section.GetInt("UseVXSkin", -1, 0);
    if (info->UseVXSkin == -1)
        info->UseVXSkin = strstr(info->Name, "Use Vexilar Skin") ? 1 : 0;
    info->ScreenshotType = section.GetInt("ScreenshotType", 0, 0);
    info->DisableSystrayTimeFiltering = section.GetInt("DisableSystrayTimeFiltering", 0, 0);
    info->AutoSaveOption = section.GetInt("AutoSaveOption", 1, 0);
    return 1;
}

int WriteThemeInfo(const char* path, const CThemeInfo* info)
{
    if (!path || !info)
        return 0;
    CIniSectionLines lines;
    lines.Add("Name", info->Name);
    lines.Add("Version", info->Version);
    lines.Add("Author", info->Author);
    lines.Add("Company", info->Company);
    lines.Add("Email", info->Email);
    lines.Add("Website", info->Website);
    char notes[THEME_NOTES_SIZE];
    NotesToStored(info->Notes, notes, sizeof(notes));
    lines.Add("Notes", notes);
    lines.AddInt("AutoSaveOption", info->AutoSaveOption);
    // A missing key reads back as 0 in ReadThemeInfo, so leaving out a zero loses nothing.
    if (info->ScreenshotType != 0)
        lines.AddInt("ScreenshotType", info->ScreenshotType);
    if (info->DisableSystrayTimeFiltering)
        lines.Add("DisableSystrayTimeFiltering", "1");
    // Writes the current format version, not the one in info. A theme read as 35 is 200 after
    // saving, and with that version ResolveThemeBarPath no longer tries the program's bar folder.
    lines.AddInt("LVVersion", THEME_FILE_VERSION);
    lines.AddInt("UseVXSkin", info->UseVXSkin);
    lines.Replace(path, THEME_SECTION_INFO);
    return 1;
}

int ReadThemeLayers(const char* path, int* volatileFlags, int* hiddenFlags)
{
    if (!path || !volatileFlags || !hiddenFlags)
        return 0;
    for (int i = 0; i < LAYER_COUNT; ++i)
        volatileFlags[i] = hiddenFlags[i] = 0;
    CIniSection options(path, THEME_SECTION_OPTIONS, NULL);
    // The spelling of this key is part of the file format and must stay the same as in
    // WriteThemeOptions, or saved flags are not found again.
    ReadLayerKeys(options, "LayerVolitle%i", volatileFlags);
    ReadLayerKeys(options, "LayerHidden%i", hiddenFlags);
    return 1;
}

int ReadThemeHideTaskbar(const char* path)
{
    if (!path)
        return 0;
    CIniSection options(path, THEME_SECTION_OPTIONS, NULL);
    return options.GetInt("HideTaskbar", 0, 0);
}

int WriteThemeOptions(const char* path, int hideTaskbar, const int* volatileFlags, const int* hiddenFlags)
{
    if (!path || !volatileFlags || !hiddenFlags)
        return 0;
    CIniSectionLines lines;
    if (hideTaskbar)
        lines.Add("HideTaskbar", "1");
    AddLayerKeys(lines, "LayerVolitle%i", volatileFlags);
    AddLayerKeys(lines, "LayerHidden%i", hiddenFlags);
    lines.Replace(path, THEME_SECTION_OPTIONS);
    return 1;
}

// Each path is read straight into entries[count], and an empty one ends the loop uncounted: Bar1,
// Bar2 and Bar4 give 2. A missing skin key just leaves SkinPath empty.
int ReadOpenBarEntries(const char* path, CThemeBarEntry* entries, int maxEntries)
{
    if (!path || !entries || maxEntries <= 0)
        return 0;
    if (maxEntries > THEME_MAX_OPEN_BARS)
        maxEntries = THEME_MAX_OPEN_BARS;
    CIniSection bars(path, THEME_SECTION_OPEN_BARS, NULL);
    int count = 0;
    for (int i = 1; count < maxEntries; ++i) {
        char key[32];
        SafeFormat(key, sizeof(key), "Bar%i", i);
        CThemeBarEntry& entry = entries[count];
        bars.GetString(key, entry.BarPath, "", NULL, 0);
        if (!entry.BarPath[0])
            break;
        SafeFormat(key, sizeof(key), "SkinForBar%i", i);
        bars.GetString(key, entry.SkinPath, "", NULL, 0);
        ++count;
    }
    return count;
}

// Each entry needs a BarPath, because ReadOpenBarEntries stops at the first empty one and would
// miss those after it. Null entries are accepted with a count of 0.
int WriteOpenBarEntries(const char* path, const CThemeBarEntry* entries, int count)
{
    if (!path || (!entries && count > 0))
        return 0;
    CIniSectionLines lines;
    for (int i = 0; i < count; ++i) {
        char key[32];
        SafeFormat(key, sizeof(key), "Bar%i", i + 1);
        lines.Add(key, entries[i].BarPath);
        if (entries[i].SkinPath[0]) {
            SafeFormat(key, sizeof(key), "SkinForBar%i", i + 1);
            lines.Add(key, entries[i].SkinPath);
        }
    }
    lines.Replace(path, THEME_SECTION_OPEN_BARS);
    return 1;
}

// PathCanonicalizeA takes out "." and "..", so the folder C:\Themes\Blue with ..\Red\a.ini gives
// C:\Themes\Red\a.ini. The result may thus lie outside the folder; IsThemeWritablePath is the test
// for that.
int ResolveThemePath(const char* folder, const char* relative, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    if (!folder || !relative || !relative[0])
        return 0;
    // Larger than MAX_PATH so that a join too long for PathCanonicalizeA can be measured and
    // refused below.
    char joined[MAX_PATH * 2];
    if (IsAbsolutePath(relative)) {
        SafeCopy(joined, relative);
    } else {
        SafeCopy(joined, folder);
        size_t len = strlen(joined);
        if (len && joined[len - 1] != '\\')
            SafeAppend(joined, "\\");
        SafeAppend(joined, relative[0] == '\\' ? relative + 1 : relative);
    }
    if (strlen(joined) >= MAX_PATH)
        return 0;
    char canonical[MAX_PATH];
    if (!PathCanonicalizeA(canonical, joined))
        return 0;
    if (!SafeCopy(out, outSize, canonical)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int ResolveThemeBarPath(const char* themeFolder, const char* value, int lvVersion, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    if (!themeFolder || !value || !value[0])
        return 0;
    // Attempt 0 is the program's bar folder, attempt 1 the theme's. Version 35 starts at 0 and may
    // go on to 1; version 200 starts at 1.
    int programFirst = lvVersion <= THEME_LEGACY_VERSION;
    for (int attempt = programFirst ? 0 : 1; attempt < 2; ++attempt) {
        const char* base = attempt == 0 ? AppFolderForBars : themeFolder;
        if (!ResolveThemePath(base, value, out, outSize))
            continue;
        CharLowerA(out);
        if (FileExists(out))
            return 1;
    }
    return 0;
}

int MakeThemeRelativePath(const char* themeFolder, const char* path, char* out, size_t outSize)
{
    if (!themeFolder || !path || !out || outSize == 0)
        return 0;
    char folder[MAX_PATH];
    SafeCopy(folder, themeFolder);
    size_t len = strlen(folder);
    if (len > 3 && folder[len - 1] == '\\')
        folder[len - 1] = '\0';
    char relative[MAX_PATH];
    if (!MakeRelativePath(folder, path, relative, sizeof(relative)))
        return 0;
    const char* p = relative;
    if (p[0] == '.' && p[1] == '\\')
        p += 2;
    return SafeCopy(out, outSize, p);
}

// Both paths are canonicalised first, so C:\Themes\Blue\..\x.ini is not inside C:\Themes\Blue. The
// folder is not inside itself either.
int IsPathInsideFolder(const char* path, const char* folder)
{
    if (!path || !folder || !path[0] || !folder[0])
        return 0;
    char canonicalPath[MAX_PATH], canonicalFolder[MAX_PATH];
    if (!PathCanonicalizeA(canonicalPath, path) || !PathCanonicalizeA(canonicalFolder, folder))
        return 0;
    size_t len = strlen(canonicalFolder);
    if (len == 0)
        return 0;
    if (canonicalFolder[len - 1] != '\\' && !SafeAppend(canonicalFolder, "\\"))
        return 0;
    len = strlen(canonicalFolder);
    return strlen(canonicalPath) > len && _strnicmp(canonicalPath, canonicalFolder, len) == 0;
}

int IsThemeWritablePath(const char* path, const char* themeFolder)
{
    return IsPathInsideFolder(path, themeFolder) || IsPathInsideFolder(path, AppFolder);
}

int GetThemeScreenshotPath(const char* themePath, char* out, size_t outSize)
{
    if (!themePath || !out || outSize == 0)
        return 0;
    out[0] = '\0';
    // The picture is named as the file without its extension. Cutting a fixed eight characters
    // (".lvtheme") would name the start-up theme "Velmora.ini"'s picture "Vel_ss.bmp".
    size_t keep = strlen(themePath);
    const char* dot = strrchr(themePath, '.');
    const char* slash = strrchr(themePath, '\\');
    // A dot before the last backslash belongs to a folder name: C:\v1.2\Blue keeps its whole
    // length and gives C:\v1.2\Blue_ss.bmp.
    if (dot && (!slash || dot > slash))
        keep = (size_t)(dot - themePath);
    if (keep == 0 || !SafeCopyN(out, outSize, themePath, keep))
        return 0;
    return SafeAppend(out, outSize, "_ss.bmp");
}

int GetThemeDisplayName(const char* path, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    if (!path)
        return 0;
    CIniSection section(path, THEME_SECTION_INFO, NULL);
    char name[THEME_TEXT_SIZE], version[THEME_TEXT_SIZE];
    section.GetString("Name", name, "", NULL, 0);
    section.GetString("Version", version, "", NULL, 0);
    if (!name[0])
        return 0;
    SafeCopy(out, outSize, name);
    // Name "Blue" with version "1.2" gives "Blue v1.2"; with "V2" it gives "Blue V2".
    if (!strstr(name, "Use Vexilar") && version[0]) {
        SafeAppend(out, outSize, " ");
        if (version[0] != 'v' && version[0] != 'V')
            SafeAppend(out, outSize, "v");
        SafeAppend(out, outSize, version);
    }
    return 1;
}

int ReadThemeNotes(const char* path, char* out, size_t outSize)
{
    if (!path || !out || outSize == 0)
        return 0;
    CIniSection section(path, THEME_SECTION_INFO, NULL);
    // Converted in a buffer of the full notes size before the copy to out, because a smaller out
    // could split a stored pair.
    char notes[THEME_NOTES_SIZE];
    section.GetString("Notes", notes, "", NULL, 0);
    NotesFromStored(notes);
    SafeCopy(out, outSize, notes);
    return 1;
}

int FindThemeFileInFolder(const char* folder, char* out, size_t outSize)
{
    if (!folder || !out || outSize == 0)
        return 0;
    out[0] = '\0';
    return SearchFolderForTheme(folder, out, outSize, 0);
}

// The copy is made in the target's own folder, so that Commit can replace the file by a rename. On
// failure m_temp is left empty, which is what IsReady, Commit and the destructor test. A theme
// that does not exist yet starts from an empty copy.
CThemeFileWriter::CThemeFileWriter(const char* path)
{
    m_path[0] = m_temp[0] = '\0';
    if (!path || !path[0] || !SafeCopy(m_path, path))
        return;
    char folder[MAX_PATH];
    if (!GetParentFolder(folder, path, 0))
        SafeCopy(folder, ".");
    if (!GetTempFileNameA(folder, "lvt", 0, m_temp)) {
        m_temp[0] = '\0';
        return;
    }
    if (FileExists(path) && !CopyFileA(path, m_temp, FALSE)) {
        DeleteFileA(m_temp);
        m_temp[0] = '\0';
        return;
    }
    // CopyFileA carries the attributes over, and a read-only copy could be neither edited nor
    // deleted.
    SetFileAttributesA(m_temp, FILE_ATTRIBUTE_NORMAL);
}

CThemeFileWriter::~CThemeFileWriter()
{
    if (m_temp[0]) {
        WritePrivateProfileStringA(NULL, NULL, NULL, m_temp);
        DeleteFileA(m_temp);
    }
}

// The order matters: cached edits reach the disk, the target loses its read-only mark, which would
// stop MoveFileExA, and then the copy takes its place. If the move fails, the old file gets its
// attributes back and the copy stays until the destructor, so Commit can be tried again.
int CThemeFileWriter::Commit()
{
    if (!m_temp[0])
        return 0;
    WritePrivateProfileStringA(NULL, NULL, NULL, m_temp); // flush the profile cache to disk
    DWORD attributes = GetFileAttributesA(m_path);
    // INVALID_FILE_ATTRIBUTES has all bits set and would look read-only, so a target that does not
    // exist yet is ruled out first.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(m_path, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!MoveFileExA(m_temp, m_path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(m_path, attributes);
        return 0;
    }
    // Tells the destructor that there is no copy left to delete; a second Commit returns 0.
    m_temp[0] = '\0';
    WritePrivateProfileStringA(NULL, NULL, NULL, m_path);
    return 1;
}
