#pragma once
// The small process-wide state that bars, items and the application share: the ten
// always-on-top layers, the program and theme folders, the current theme with its recent list,
// closing flags, full-screen detection, the recently activated window, unique identifiers and
// the user-name token of titles. User-interface thread only; no locks.
#include <windows.h>

#include <cstddef>

class CMfuList;

enum { LAYER_COUNT = 10, USER_NAME_TOKEN_SIZE = 349, PROGRAM_VERSION = 200 };

// --- Layers ------------------------------------------------------------------------------------
// Read from and written to the theme's options; changed by the layer commands.
extern int LayerVolatileFlags[LAYER_COUNT];
extern int LayerHiddenFlags[LAYER_COUNT];

int IsLayerVolatile(int layer);
int IsLayerHidden(int layer);
// 1 when the layer is volatile and hidden.
int IsVolatileLayerHidden(int layer);
// Flip the flag and return its new value; 0 without change for a layer outside 0-9.
int ToggleLayerHidden(int layer);
int ToggleLayerVolatile(int layer);

// --- State that other parts own and set; kept here so that there is one copy ----------------
extern HWND MainWindowHandle;     // set first thing when the main window is created
extern HINSTANCE AppInstance;     // set at start-up before the window classes
extern int OSVersionClass;        // kept at start-up (GetOSVersionClass)
extern CMfuList* MfuList;         // the most-used program list of the main window
extern HWND ThemeEditorWindow;    // the Legacy Theme Editor while it exists
extern HWND ThemeEditorTree;
extern int ThemeClosing;          // 1 while a theme releases its bars
extern int ThemeSaving;           // 1 while a theme is being saved
extern int AppClosing;            // 1 while the main window saves and closes

// --- Folders and paths (folders end with a backslash) ------------------------------------------
extern char AppFolder[MAX_PATH];
extern char AppFolderForBars[MAX_PATH];
extern char LegacyIniPath[MAX_PATH];
extern char StartupThemePath[MAX_PATH];
extern char CurrentThemePath[MAX_PATH];
extern char CurrentThemeFolder[MAX_PATH];

// Sets the program folders from the given folder, or from the program file's folder when null.
void InitAppFolders(const char* folder = NULL);

// --- Accessors ---------------------------------------------------------------------------------
HWND GetMainWindow();
HWND GetMainHwnd();
HINSTANCE GetAppInstance();
int GetAppOSClass();
int GetProgramVersion();
const char* GetAppFolder();
const char* GetCurrentThemePath();
const char* GetCurrentThemeFolder();
// Folder builders: copy into the caller's buffer (cut to size) and return 1; 0 for a null buffer.
int GetBarsFolder(char* out, size_t outSize);       // theme folder + "QVBars\"
int GetBarIconsFolder(char* out, size_t outSize);   // theme folder + "QVBars\Icons\"
int GetBarBitmapsFolder(char* out, size_t outSize); // theme folder + "QVBars\Bitmaps\"
int GetPluginFolder(char* out, size_t outSize);     // program folder + "NVPlugins\" (made if missing)
template <size_t N> inline int GetBarsFolder(char (&out)[N]) { return GetBarsFolder(out, N); }
template <size_t N> inline int GetBarIconsFolder(char (&out)[N]) { return GetBarIconsFolder(out, N); }
template <size_t N> inline int GetBarBitmapsFolder(char (&out)[N]) { return GetBarBitmapsFolder(out, N); }
template <size_t N> inline int GetPluginFolder(char (&out)[N]) { return GetPluginFolder(out, N); }
CMfuList* GetMfuList();
HWND GetThemeEditorWindow();
HWND GetThemeEditorHwnd();
HWND GetThemeEditorTree();
// 1 while the Legacy Theme Editor exists and is disabled by a modal dialog of its own.
int IsThemeEditorBusy();
int IsSavingTheme();
int IsThemeClosing();
void SetAppClosing(int closing);
int IsFullScreenAppActive();
int GetDisableSystrayTimeFiltering();
void SetDisableSystrayTimeFiltering(int flag);

// --- Current theme and recent themes -----------------------------------------------------------
// Moves the old current theme and then the new one to the front of the recent themes, and makes
// the path current with its folder (empty for an empty path).
void SetCurrentThemePath(const char* path);
void ClearRecentThemes();
// The key of the recent themes under HKEY_CURRENT_USER (tests point it at a scratch key; null
// restores "Software\Norvanta\Lunavex\Recent\").
void SetRecentThemesKeyPath(const char* keyPath);
const char* GetRecentThemesKeyPath();
enum { RECENT_THEMES_MAX = 10 };
extern const char RecentThemesValuePrefix[]; // "Recent Theme #"

// --- Windows seen by the bars ------------------------------------------------------------------
// Stores whether the window covers the screen without a full caption; on a change posts
// "MyOnTopApp ShownOrHidden" to the main window.
void CheckFullScreenWindow(HWND window);
void SetRecentlyActivatedWindow(HWND window);
// 1 (forgetting the time) when nothing was stored or 800 ms have passed since.
int HasActivationDelayElapsed();
// The stored window while the delay runs and the foreground window belongs to this thread.
HWND GetRecentlyActivatedWindow();
// The tick source of the activation delay (null restores GetTickCount); for tests.
void SetActivationClock(DWORD (*tickCount)());

// --- Identifiers and the user-name token -------------------------------------------------------
extern int NextUniqueIdCounter;
// The next process-wide unique identifier (the first is 82).
int NextUniqueId();
// Decides at start-up whether titles need "%username%" replaced here (only when the environment
// does not define the variable) and reads the user name.
void InitUserName();
// Enables the replacement with the given name, or disables it for null; for tests.
void SetUserNameForToken(const char* name);
// Copies source to destination (destSize bytes, cut to fit; the two may be the same buffer) with
// every "%username%" replaced by the user name. Returns 1 when a token was replaced; 0 when
// none was, the replacement is off, or an argument is null.
int ExpandUserNameToken(const char* source, char* destination, size_t destSize);
template <size_t N> inline int ExpandUserNameToken(const char* source, char (&destination)[N])
{
    return ExpandUserNameToken(source, destination, N);
}


// Writes a second NUL after the text (the double-NUL lists of SHFileOperationA), cutting the text
// by one character when the buffer has no room for it. Null for a null text.
char* AppendSecondNul(char* text, size_t size);
