#pragma once
// Program-wide options kept as values of HKEY_CURRENT_USER "Software\Norvanta\Velmora": loaded
// when the main window is created, saved when it is destroyed and on every OK or Apply of the
// General Options dialog (app/options_dialog.h). Also the first-run test, the program path value
// and the smart-menu cut-off date.
#include <windows.h>

// Every option is a 32-bit integer named as its registry value.
struct GLOBALOPTIONS {
    int LastLVVersion;
    int UseSimpleMenus;
    int bDisableGlow;
    int bDisableTaskbarAnimation;
    int bDisableDoubleClicking;
    int bUseTearoff;
    int bDisableAnimations;
    int bDisableTrayserverAtStart;
    int bHideBehaviorWarning;
    int bHideTrayIcon;
    int bAutoSaveBars;
    int bHideMenubars;
    int bHideExplorerMenubars;
    int bHelperEnabled;
    int bUserModeMenus;
    int bDesktopIconsHidden;
    int bDesktopRClickingEnabled;
    int SmartMenusEnabled;
    int SmartMenus_Months;
    int SmartMenus_Weeks;
    int SmartMenus_Days;
    int bWinTabEnabled;
};

extern GLOBALOPTIONS GlobalOptions;

// What the options need of other parts of the program, set by the main window as those parts
// exist. A null entry is skipped (AddTabItem falls back to a plain tab insert).
struct GLOBALOPTIONSHOOKS {
    void (*UpdateDesktopClickAtom)();
    void (*SetMfuReferenceTime)(FILETIME time);
    int (*IsStartWithWindowsEnabled)();
    void (*SetStartWithWindows)(int enable);
    int (*RefreshTrayServer)();
    INT_PTR (*PaintTransparentControls)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int tabId);
    int (*AddTabItem)(HWND tab, const char* text, int index, int image, LPARAM data);
};
void SetGlobalOptionsHooks(const GLOBALOPTIONSHOOKS* hooks);
const GLOBALOPTIONSHOOKS* GetGlobalOptionsHooks();
// What the start-with-Windows hook answers; 0 while it is unset.
int StartWithWindowsEnabled();

// The options' key below HKEY_CURRENT_USER (tests point it at a scratch key; null restores
// "Software\Norvanta\Velmora").
void SetSettingsKeyPath(const char* subKeyPath);
// The options' key (created when missing) or null; the caller closes it.
HKEY OpenSettingsKey();
// The same below HKEY_LOCAL_MACHINE.
HKEY OpenMachineSettingsKey();

// 1, or 0 (the missing-key defaults applied) when the key cannot be opened.
int LoadGlobalOptions();
// Writes the values that differ from what the registry was last known to hold. 1, or 0
// without the key.
int SaveGlobalOptions();
// 1 when the key cannot be opened or holds no LastLVVersion.
int IsFirstRun();
// LastLVPath = the program's full path.
int WriteLastProgramPath();

int GetAutoSaveBars();
int GetHideBehaviorWarning();
int IsTaskbarAnimationEnabled();
int GetDisableGlow();
int GetDisableDoubleClicking();
int GetDisableAnimations();
int GetSmartMenusEnabled();
int GetDesktopRClickingEnabled();
int IsDetachOnMoveEnabled();
int IsMenuHidingEnabled();
int IsExplorerMenuHidingEnabled();

// The cached cut-off of smart menus (shortcuts not used since are hidden), computed again when
// marked dirty.
FILETIME* GetSmartMenuCutoffTime();
void InvalidateSmartMenuCutoff();
void SetSmartMenusExpanded(int flag);
int GetSmartMenusExpanded();
// The cut-off date for the given day: months, weeks and days before it, at midnight. Always a
// valid date (a day past the end of the month reached lands on its last day).
void ComputeSmartMenuCutoff(const SYSTEMTIME& today, int months, int weeks, int days, SYSTEMTIME* cutoff);
