/*
 * Keeps the program's shared state as plain globals with small functions that read, change or
 * derive values from them. InitAppFolders fills the program paths. SetCurrentThemePath sets the
 * theme path and the folder from which the bar folder functions build theirs, and records both old
 * and new theme in the registry list. The window functions remember the last full-screen result
 * and the last activated window with its tick, so their answers depend on earlier calls.
 * ExpandUserNameToken replaces nothing until InitUserName or SetUserNameForToken has switched it
 * on.
 */
#include "state/global_state.h"

#include "state/state_messages.h"
#include "support/path_helpers.h"
#include "support/registry_mru.h"
#include "support/safe_string.h"

#include <cstring>
#include <memory>
#include <string>

int LayerVolatileFlags[LAYER_COUNT];
int LayerHiddenFlags[LAYER_COUNT];

HWND MainWindowHandle = NULL;
HINSTANCE AppInstance = NULL;
int OSVersionClass = 0;
CMfuList* MfuList = NULL;
HWND ThemeEditorWindow = NULL;
HWND ThemeEditorTree = NULL;
int ThemeClosing = 0;
int ThemeSaving = 0;
int AppClosing = 0;

char AppFolder[MAX_PATH];
char AppFolderForBars[MAX_PATH];
char LegacyIniPath[MAX_PATH];
char StartupThemePath[MAX_PATH];
char CurrentThemePath[MAX_PATH];
char CurrentThemeFolder[MAX_PATH];

// Holds the last identifier given out, not the next one: NextUniqueId increments before it
// returns.
int NextUniqueIdCounter = 81;
const char RecentThemesValuePrefix[] = "Recent Theme #";

namespace {

const char kDefaultRecentThemesKey[] = "Software\\Norvanta\\Lunavex\\Recent\\";
const char kUserNameToken[] = "%username%";
const DWORD kActivationDelayMs = 800;

int g_fullScreenAppActive = 0;
int g_disableSystrayTimeFiltering = 0;
// Must stay the same text as kDefaultRecentThemesKey, which SetRecentThemesKeyPath copies back
// here for a null path.
char g_recentThemesKey[MRU_KEY_PATH_SIZE] = "Software\\Norvanta\\Lunavex\\Recent\\";

HWND g_recentWindow = NULL;
DWORD g_recentTick = 0;
// A flag of its own, because 0 is a legal tick value once the counter wraps and so cannot stand
// for "nothing stored".
int g_recentTickSet = 0;
DWORD (*g_tickCount)() = NULL;

int g_userNameTokenEnabled = 0;
char g_userName[USER_NAME_TOKEN_SIZE];

// The layer functions below test their index here before they touch the flag arrays, so a number
// outside the range reads as 0 and changes nothing.
int ValidLayer(int layer)
{
    return layer >= 0 && layer < LAYER_COUNT;
}

DWORD Now()
{
    return g_tickCount ? g_tickCount() : GetTickCount();
}

// A result of 1 means that there was a buffer to write to; it does not tell whether the path had
// to be cut.
int FolderWith(char* out, size_t outSize, const char* base, const char* sub)
{
    if (!out || outSize == 0)
        return 0;
    SafeCopy(out, outSize, base);
    SafeAppend(out, outSize, sub);
    return 1;
}

// Opened afresh for each use, so a key set by SetRecentThemesKeyPath counts from the next call on.
std::unique_ptr<CRegistryMRUList> OpenRecentThemes()
{
    return std::unique_ptr<CRegistryMRUList>(
        new CRegistryMRUList(g_recentThemesKey, RECENT_THEMES_MAX, RecentThemesValuePrefix));
}

} // namespace

// --- Layers ------------------------------------------------------------------------------------

int IsLayerVolatile(int layer)
{
    return ValidLayer(layer) ? LayerVolatileFlags[layer] : 0;
}

int IsLayerHidden(int layer)
{
    return ValidLayer(layer) ? LayerHiddenFlags[layer] : 0;
}

int IsVolatileLayerHidden(int layer)
{
    return ValidLayer(layer) && LayerVolatileFlags[layer] && LayerHiddenFlags[layer] ? 1 : 0;
}

int ToggleLayerHidden(int layer)
{
    if (!ValidLayer(layer))
        return 0;
    // Any nonzero value counts as set: a stored 5 turns into 0, and the next toggle makes it 1.
    LayerHiddenFlags[layer] = LayerHiddenFlags[layer] ? 0 : 1;
    return LayerHiddenFlags[layer];
}

int ToggleLayerVolatile(int layer)
{
    if (!ValidLayer(layer))
        return 0;
    LayerVolatileFlags[layer] = LayerVolatileFlags[layer] ? 0 : 1;
    return LayerVolatileFlags[layer];
}

// --- Folders -----------------------------------------------------------------------------------

void InitAppFolders(const char* folder)
{
    char path[MAX_PATH];
    if (folder)
        SafeCopy(path, folder);
    else
        GetModuleDirectory(path);
    size_t len = strlen(path);
    // The length test keeps an empty path from being read at index -1. "C:\Apps" becomes
    // "C:\Apps\" and gives "C:\Apps\Velmora.ini"; a folder that already ends in a backslash is
    // left as it is.
    if (len > 0 && path[len - 1] != '\\')
        SafeAppend(path, "\\");
    SafeCopy(AppFolder, path);
    SafeCopy(AppFolderForBars, path);
    FolderWith(LegacyIniPath, sizeof(LegacyIniPath), path, "Lunavex.ini");
    FolderWith(StartupThemePath, sizeof(StartupThemePath), path, "Velmora.ini");
}

HWND GetMainWindow() { return MainWindowHandle; }
HWND GetMainHwnd() { return MainWindowHandle; }
HINSTANCE GetAppInstance() { return AppInstance; }
int GetAppOSClass() { return OSVersionClass; }
int GetProgramVersion() { return PROGRAM_VERSION; }
const char* GetAppFolder() { return AppFolder; }
const char* GetCurrentThemePath() { return CurrentThemePath; }
const char* GetCurrentThemeFolder() { return CurrentThemeFolder; }

int GetBarsFolder(char* out, size_t outSize)
{
    return FolderWith(out, outSize, CurrentThemeFolder, "QVBars\\");
}

int GetBarIconsFolder(char* out, size_t outSize)
{
    return FolderWith(out, outSize, CurrentThemeFolder, "QVBars\\Icons\\");
}

int GetBarBitmapsFolder(char* out, size_t outSize)
{
    return FolderWith(out, outSize, CurrentThemeFolder, "QVBars\\Bitmaps\\");
}

int GetPluginFolder(char* out, size_t outSize)
{
    // The result tells only that the path was built: it is 1 even when the folder could not be
    // created.
    if (!FolderWith(out, outSize, AppFolder, "NVPlugins"))
        return 0;
    CreateDirectoryA(out, NULL); // it may exist already
    SafeAppend(out, outSize, "\\");
    return 1;
}

CMfuList* GetMfuList() { return MfuList; }
HWND GetThemeEditorWindow() { return ThemeEditorWindow; }
HWND GetThemeEditorHwnd() { return ThemeEditorWindow; }
HWND GetThemeEditorTree() { return ThemeEditorTree; }

int IsThemeEditorBusy()
{
    // IsWindow is asked first because IsWindowEnabled also gives 0 for a destroyed window, which
    // would then pass for a busy editor.
    return ThemeEditorWindow && IsWindow(ThemeEditorWindow) && !IsWindowEnabled(ThemeEditorWindow) ? 1 : 0;
}

int IsSavingTheme() { return ThemeSaving; }
// Also 1 while the whole program closes, even if no theme has set its own flag yet.
int IsThemeClosing() { return AppClosing || ThemeClosing ? 1 : 0; }
void SetAppClosing(int closing) { AppClosing = closing ? 1 : 0; }
int IsFullScreenAppActive() { return g_fullScreenAppActive; }
int GetDisableSystrayTimeFiltering() { return g_disableSystrayTimeFiltering; }
void SetDisableSystrayTimeFiltering(int flag) { g_disableSystrayTimeFiltering = flag; }

// --- Current theme -----------------------------------------------------------------------------

void SetRecentThemesKeyPath(const char* keyPath)
{
    SafeCopy(g_recentThemesKey, keyPath ? keyPath : kDefaultRecentThemesKey);
}

const char* GetRecentThemesKeyPath()
{
    return g_recentThemesKey;
}

void SetCurrentThemePath(const char* path)
{
    char newPath[MAX_PATH];
    SafeCopy(newPath, path); // the path may be our own buffer
    {
        std::unique_ptr<CRegistryMRUList> recent = OpenRecentThemes();
        // CurrentThemePath still holds the old theme here and is overwritten only after the list
        // is closed. Going from A.ini to B.ini adds A.ini first, so B.ini ends up in front. Empty
        // paths are left out, as when no theme was current before.
        if (CurrentThemePath[0])
            recent->Add(CurrentThemePath);
        if (newPath[0])
            recent->Add(newPath);
        recent->Close();
    }
    SafeCopy(CurrentThemePath, newPath);
    // A bare name has no folder of its own: an empty folder is safer than the name itself.
    if (!GetParentFolder(CurrentThemeFolder, newPath, 1))
        CurrentThemeFolder[0] = '\0';
}

void ClearRecentThemes()
{
    std::unique_ptr<CRegistryMRUList> recent = OpenRecentThemes();
    recent->Clear();
    recent->Close();
}

// --- Windows seen by the bars ------------------------------------------------------------------

void CheckFullScreenWindow(HWND window)
{
    if (!window)
        return;
    LONG style = GetWindowLongA(window, GWL_STYLE);
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    // WS_CAPTION consists of two style bits, so the whole mask is compared: a window with only a
    // thin border still counts as having no caption. Just the size is tested, not the position,
    // against the primary screen. At 1920 x 1080, a maximized window slightly larger than that but
    // with a caption is not full-screen.
    int fullScreen = (style & WS_CAPTION) != WS_CAPTION && rect.bottom - rect.top >= GetSystemMetrics(SM_CYSCREEN) &&
                     rect.right - rect.left >= GetSystemMetrics(SM_CXSCREEN);
    if (fullScreen == g_fullScreenAppActive)
        return;
    // Stored before the message is posted, so its receiver already reads the new state from
    // IsFullScreenAppActive. Without a main window the change is kept but not announced.
    g_fullScreenAppActive = fullScreen;
    static UINT shownOrHidden = RegisterWindowMessageA(LVSTR_ONTOPAPPSHOWNORHIDDEN);
    if (MainWindowHandle)
        PostMessageA(MainWindowHandle, shownOrHidden, (WPARAM)window, 0);
}

void SetRecentlyActivatedWindow(HWND window)
{
    g_recentWindow = window;
    g_recentTick = window ? Now() : 0;
    g_recentTickSet = window ? 1 : 0;
}

int HasActivationDelayElapsed()
{
    // The unsigned difference stays right when the tick counter wraps: stored at 0xFFFFFF00 and
    // read at 0x220, it is 256 + 544 = 800, so the delay is over. Asking has a side effect: once
    // elapsed, the time is dropped and later calls give 1 until another window is stored.
    if (!g_recentTickSet || Now() - g_recentTick >= kActivationDelayMs) {
        g_recentTickSet = 0;
        g_recentTick = 0;
        return 1;
    }
    return 0;
}

HWND GetRecentlyActivatedWindow()
{
    if (HasActivationDelayElapsed())
        return NULL;
    // The window may have been destroyed during the delay; it is then forgotten together with its
    // time.
    if (!g_recentWindow || !IsWindow(g_recentWindow)) {
        g_recentWindow = NULL;
        g_recentTickSet = 0;
        g_recentTick = 0;
        return NULL;
    }
    // There may be no foreground window while activation changes hands. That case, or one of
    // another thread, gives NULL but forgets nothing, so a later call within the delay can still
    // return the window.
    HWND foreground = GetForegroundWindow();
    if (foreground && GetWindowThreadProcessId(foreground, NULL) == GetCurrentThreadId())
        return g_recentWindow;
    return NULL;
}

void SetActivationClock(DWORD (*tickCount)())
{
    // Change the source before a window is stored, or a tick from one clock is compared with a
    // tick from the other.
    g_tickCount = tickCount;
}

// --- Identifiers and the user-name token -------------------------------------------------------

int NextUniqueId()
{
    return ++NextUniqueIdCounter;
}

void InitUserName()
{
    char expanded[USER_NAME_TOKEN_SIZE];
    DWORD got = ExpandEnvironmentStringsA(kUserNameToken, expanded, sizeof(expanded));
    // An undefined variable is left in the text unchanged, so getting the token back means it is
    // not defined. A count above the buffer size means the value did not fit; that case also goes
    // on to GetUserNameA.
    if (got > 0 && got <= sizeof(expanded) && strcmp(expanded, kUserNameToken) != 0) {
        // Titles get the name through their own environment expansion.
        g_userNameTokenEnabled = 0;
        g_userName[0] = '\0';
        return;
    }
    DWORD size = sizeof(g_userName);
    // If the name cannot be read, replacement is still switched on with an empty name, so tokens
    // disappear from the text.
    if (!GetUserNameA(g_userName, &size))
        g_userName[0] = '\0';
    g_userName[sizeof(g_userName) - 1] = '\0';
    g_userNameTokenEnabled = 1;
}

void SetUserNameForToken(const char* name)
{
    g_userNameTokenEnabled = name ? 1 : 0;
    SafeCopy(g_userName, name);
}

int ExpandUserNameToken(const char* source, char* destination, size_t destSize)
{
    // This 0 leaves the destination untouched, whereas the 0 for a text without a token comes
    // after the source has been copied.
    if (!g_userNameTokenEnabled || !source || !destination || destSize == 0)
        return 0;
    // Each search goes on after the name just put in, so a name that itself holds the token
    // cannot make the replacement run forever.
    std::string result;
    const size_t tokenLen = sizeof(kUserNameToken) - 1;
    int found = 0;
    const char* p = source;
    // With the name "Ann", "Hi %username%!" adds "Hi " and "Ann" in the first round and the
    // remaining "!" in the second. The match is case-sensitive. Collecting in result keeps the
    // source intact until the final copy, which lets both be one buffer.
    for (;;) {
        const char* hit = strstr(p, kUserNameToken);
        if (!hit) {
            result += p;
            break;
        }
        result.append(p, hit - p);
        result += g_userName;
        p = hit + tokenLen;
        found = 1;
    }
    SafeCopy(destination, destSize, result.c_str());
    return found;
}

char* AppendSecondNul(char* text, size_t size)
{
    if (!text)
        return NULL;
    // Two NULs need two bytes: a one-byte buffer becomes the empty string, and one of size 0 is
    // not touched.
    if (size < 2)
        return size == 1 ? (text[0] = '\0', text) : text;
    size_t len = strnlen(text, size);
    // With size 8, "abcdefg" has length 7 and 7 + 2 exceeds 8, so it is cut to "abcdef" with NULs
    // at 6 and 7. Text with no NUL within the size gives a length equal to size and is cut the
    // same way.
    if (len + 2 > size)
        len = size - 2;
    text[len] = '\0';
    text[len + 1] = '\0';
    return text;
}
