/*
 * Holds the program's options in one global struct of ints, fills it from the registry and writes
 * changes back. Loading and saving walk tables that pair a value name with a field offset, and
 * share a snapshot of the stored values that tells a save what to write. Load before the first
 * save, or every value is written. The rest of the program is reached through optional hooks,
 * which must be set before a load to be called by it. The smart-menu counts yield a cut-off date
 * that is cached until something marks it out of date.
 */
#include "state/global_options.h"

#include "skin/skin_painter.h"
#include "state/global_state.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

// Initialised by position, so the list must follow the field order of the struct. Every field must
// be an int: Field, OptionIndex and kOptionCount treat the struct as an int array.
GLOBALOPTIONS GlobalOptions = {
    0, // LastLVVersion
    0, // UseSimpleMenus
    0, // bDisableGlow
    0, // bDisableTaskbarAnimation
    0, // bDisableDoubleClicking
    1, // bUseTearoff
    0, // bDisableAnimations
    0, // bDisableTrayserverAtStart
    0, // bHideBehaviorWarning
    0, // bHideTrayIcon
    1, // bAutoSaveBars
    0, // bHideMenubars
    1, // bHideExplorerMenubars
    0, // bHelperEnabled
    0, // bUserModeMenus
    0, // bDesktopIconsHidden
    1, // bDesktopRClickingEnabled
    0, // SmartMenusEnabled
    0, // SmartMenus_Months
    1, // SmartMenus_Weeks
    0, // SmartMenus_Days
    1, // bWinTabEnabled
};

namespace {

const char kDefaultSettingsKey[] = "Software\\Norvanta\\Velmora";
char g_settingsKey[MAX_PATH] = "";

GLOBALOPTIONSHOOKS g_hooks;

// What the registry was last known to hold (after a load or a save): a save writes only the
// values that differ from it, so that starting and closing the program rewrites nothing. A
// value the registry lacks is written once it differs from the default a load would give.
const int kOptionCount = sizeof(GLOBALOPTIONS) / sizeof(int);
GLOBALOPTIONS g_stored = GlobalOptions;
// Indexed by the field's place in the struct; 1 when the value was found by a load or written by a
// save.
int g_storedPresent[kOptionCount];
// While 0, g_stored says nothing about the current key and a save writes the whole table.
int g_storedKnown = 0;

FILETIME g_cutoff;
int g_cutoffDirty = 1;
int g_smartMenusExpanded = 0;


struct OptionValue {
    const char* name;
    size_t offset;
    int defaultValue;
};
// The field name doubles as the registry value name, so renaming a field loses what users have
// stored under the old name.
#define LV_OPTION(field, def) {#field, offsetof(GLOBALOPTIONS, field), def}

// Read in this order, each over its default.
const OptionValue kLoadOrder[] = {
    LV_OPTION(LastLVVersion, 0),          LV_OPTION(UseSimpleMenus, 0),         LV_OPTION(bDisableGlow, 0),
    LV_OPTION(bDisableTaskbarAnimation, 0), LV_OPTION(bDisableDoubleClicking, 0), LV_OPTION(bUseTearoff, 1),
    LV_OPTION(bDisableAnimations, 0),     LV_OPTION(bDisableTrayserverAtStart, 0), LV_OPTION(bHideBehaviorWarning, 0),
    LV_OPTION(bHideTrayIcon, 0),          LV_OPTION(bAutoSaveBars, 1),          LV_OPTION(bHideMenubars, 0),
    LV_OPTION(bHideExplorerMenubars, 1),  LV_OPTION(bHelperEnabled, 0),         LV_OPTION(bUserModeMenus, 0),
    LV_OPTION(bDesktopIconsHidden, 0),    LV_OPTION(bDesktopRClickingEnabled, 1),
};

// Written in this order (LastLVVersion first, as the program's version).
const OptionValue kSaveOrder[] = {
    LV_OPTION(LastLVVersion, 0),        LV_OPTION(UseSimpleMenus, 0),          LV_OPTION(bDisableGlow, 0),
    LV_OPTION(bDisableTaskbarAnimation, 0), LV_OPTION(bDisableDoubleClicking, 0), LV_OPTION(bDisableTrayserverAtStart, 0),
    LV_OPTION(bHideBehaviorWarning, 0), LV_OPTION(bAutoSaveBars, 1),           LV_OPTION(bHideMenubars, 0),
    LV_OPTION(bHideExplorerMenubars, 1), LV_OPTION(bUseTearoff, 1),            LV_OPTION(bDisableAnimations, 0),
    LV_OPTION(bHideTrayIcon, 0),        LV_OPTION(bDesktopIconsHidden, 0),     LV_OPTION(bDesktopRClickingEnabled, 1),
    LV_OPTION(SmartMenusEnabled, 0),    LV_OPTION(SmartMenus_Months, 0),       LV_OPTION(SmartMenus_Weeks, 1),
    LV_OPTION(SmartMenus_Days, 0),      LV_OPTION(bWinTabEnabled, 1),          LV_OPTION(bHelperEnabled, 0),
    LV_OPTION(bUserModeMenus, 0),
};
#undef LV_OPTION

int& Field(GLOBALOPTIONS& options, const OptionValue& value)
{
    return *reinterpret_cast<int*>(reinterpret_cast<char*>(&options) + value.offset);
}

int OptionIndex(const int* field)
{
    // A pointer to a local, such as version in IsFirstRun, falls outside the struct and gives -1,
    // so QueryInt records no presence for it.
    ptrdiff_t index = field - reinterpret_cast<const int*>(&GlobalOptions);
    return index >= 0 && index < kOptionCount ? (int)index : -1;
}

// Reads a DWORD value over *target as far as the system fills it; 1 when the value exists.
int QueryInt(HKEY key, const char* name, int* target)
{
    DWORD size = sizeof(*target);
    // When the value is missing, *target keeps what the caller put there, which is how defaults
    // survive.
    int present = RegQueryValueExA(key, name, NULL, NULL, reinterpret_cast<BYTE*>(target), &size) == ERROR_SUCCESS;
    int index = OptionIndex(target);
    if (index >= 0)
        g_storedPresent[index] = present;
    return present;
}

void WriteInt(HKEY key, const char* name, int value)
{
    DWORD data = (DWORD)value;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
}

HKEY OpenKeyChain(HKEY root)
{
    // Each parent handle is closed as soon as its child is open; the child stays valid. The caller
    // closes the key returned.
    HKEY software = NULL;
    if (RegOpenKeyExA(root, "Software", 0, KEY_ALL_ACCESS, &software) != ERROR_SUCCESS)
        return NULL;
    HKEY maker = NULL;
    LONG rc = RegCreateKeyExA(software, "Norvanta", 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              NULL, &maker, NULL);
    RegCloseKey(software);
    if (rc != ERROR_SUCCESS)
        return NULL;
    HKEY settings = NULL;
    rc = RegCreateKeyExA(maker, "Velmora", 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                         &settings, NULL);
    RegCloseKey(maker);
    return rc == ERROR_SUCCESS ? settings : NULL;
}

// The skin painter asks the options whether glow is switched off.
struct CGlowOptionLink {
    // Runs during static initialisation, so the painter has its callback before the program's
    // entry function.
    CGlowOptionLink() { g_SkinGlowDisabled = GetDisableGlow; }
} g_glowOptionLink;

void CallUpdateDesktopClickAtom()
{
    if (g_hooks.UpdateDesktopClickAtom)
        g_hooks.UpdateDesktopClickAtom();
}


void RememberStored()
{
    g_stored = GlobalOptions;
    g_storedKnown = 1;
}

void ApplyMissingKeyDefaults()
{
    GLOBALOPTIONS& o = GlobalOptions;
    o.bDisableGlow = 0;
    o.bWinTabEnabled = 1;
    o.bDisableTaskbarAnimation = 0;
    o.bDisableDoubleClicking = 0;
    o.bUseTearoff = 1;
    o.bDisableTrayserverAtStart = 0;
    o.bHideTrayIcon = 0;
    o.bHideBehaviorWarning = 0;
    o.bAutoSaveBars = 1;
    o.bHideMenubars = 0;
    o.bHideExplorerMenubars = 1;
    o.bDesktopIconsHidden = 0;
    o.bDesktopRClickingEnabled = 1;
    o.SmartMenusEnabled = 0;
}

void LoadSmartMenuTime(HKEY key)
{
    FILETIME stored = {0, 0};
    DWORD size = sizeof(stored);
    RegQueryValueExA(key, "OriginalSmartMenuTime", NULL, NULL, reinterpret_cast<BYTE*>(&stored), &size);
    // Zero means no stored time, since a failed read leaves the zeros in place.
    if (!stored.dwLowDateTime && !stored.dwHighDateTime)
        return;
    SYSTEMTIME nowLocal;
    GetLocalTime(&nowLocal);
    FILETIME now = {0, 0};
    if (!SystemTimeToFileTime(&nowLocal, &now) || (!now.dwLowDateTime && !now.dwHighDateTime))
        return;
    // Relies on LastLVVersion already being loaded, so this runs after the option loop. A version
    // below 100 drops the stored time without handing it on.
    if (GlobalOptions.LastLVVersion < 100) {
        RegDeleteValueA(key, "OriginalSmartMenuTime");
    } else if (CompareFileTime(&stored, &now) < 0) {
        if (g_hooks.SetMfuReferenceTime)
            g_hooks.SetMfuReferenceTime(stored);
    } else {
        RegDeleteValueA(key, "OriginalSmartMenuTime"); // a reference time in the future is bogus
    }
}

int IsLeapYear(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int RealMonthLength(long long year, long long month)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

long long ClampCount(int value)
{
    // Counts come from the registry unchecked: keep them "before today" and within the calendar.
    if (value < 0)
        return 0;
    return value > 1000000 ? 1000000 : value;
}

} // namespace

int StartWithWindowsEnabled()
{
    return g_hooks.IsStartWithWindowsEnabled ? (g_hooks.IsStartWithWindowsEnabled() ? 1 : 0) : 0;
}

const GLOBALOPTIONSHOOKS* GetGlobalOptionsHooks()
{
    return &g_hooks;
}

void SetGlobalOptionsHooks(const GLOBALOPTIONSHOOKS* hooks)
{
    // The table is copied, so the caller's may go away. Null removes all hooks.
    if (hooks)
        g_hooks = *hooks;
    else
        memset(&g_hooks, 0, sizeof(g_hooks));
}

void SetSettingsKeyPath(const char* subKeyPath)
{
    SafeCopy(g_settingsKey, subKeyPath ? subKeyPath : "");
    // The snapshot describes the previous key. Without a load in between, the next save writes
    // every value to the new one.
    g_storedKnown = 0;
}

HKEY OpenSettingsKey()
{
    // The chain opens Software but never creates it, while RegCreateKeyExA below creates all
    // missing keys in a custom path.
    if (!g_settingsKey[0] || strcmp(g_settingsKey, kDefaultSettingsKey) == 0)
        return OpenKeyChain(HKEY_CURRENT_USER);
    HKEY key = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, g_settingsKey, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, NULL, &key, NULL) != ERROR_SUCCESS)
        return NULL;
    return key;
}

HKEY OpenMachineSettingsKey()
{
    // Full access under HKEY_LOCAL_MACHINE normally needs administrator rights; otherwise this
    // gives NULL.
    return OpenKeyChain(HKEY_LOCAL_MACHINE);
}

int LoadGlobalOptions()
{
    HKEY key = OpenSettingsKey();
    if (!key) {
        ApplyMissingKeyDefaults();
        g_storedKnown = 0;
        return 0;
    }
    memset(g_storedPresent, 0, sizeof(g_storedPresent));
    for (const OptionValue& value : kLoadOrder) {
        int& field = Field(GlobalOptions, value);
        field = value.defaultValue;
        QueryInt(key, value.name, &field);
    }
    CallUpdateDesktopClickAtom();

    GlobalOptions.SmartMenusEnabled = 0;
    // The counts are replaced as a set once one of them exists: with only SmartMenus_Months stored
    // as 2, weeks and days become 0, not the initial one week. With none stored they stay as they
    // were.
    if (QueryInt(key, "SmartMenusEnabled", &GlobalOptions.SmartMenusEnabled)) {
        int months = 0, weeks = 0, days = 0;
        int any = QueryInt(key, "SmartMenus_Months", &months);
        any |= QueryInt(key, "SmartMenus_Weeks", &weeks);
        any |= QueryInt(key, "SmartMenus_Days", &days);
        if (any) {
            GlobalOptions.SmartMenus_Months = months;
            GlobalOptions.SmartMenus_Weeks = weeks;
            GlobalOptions.SmartMenus_Days = days;
        }
    }
    g_cutoffDirty = 1;

    GlobalOptions.bWinTabEnabled = 1;
    QueryInt(key, "bWinTabEnabled", &GlobalOptions.bWinTabEnabled);
    CallUpdateDesktopClickAtom();

    LoadSmartMenuTime(key);
    RegCloseKey(key);
    // Taken before the change below, so that a bDisableTrayserverAtStart reset to 0 there differs
    // from the snapshot and the next save writes it.
    RememberStored();

    if (GlobalOptions.bDisableTrayserverAtStart && StartWithWindowsEnabled()) {
        GlobalOptions.bDisableTrayserverAtStart = 0;
        if (g_hooks.RefreshTrayServer)
            g_hooks.RefreshTrayServer();
    }
    return 1;
}

int SaveGlobalOptions()
{
    HKEY key = OpenSettingsKey();
    if (!key)
        return 0;
    GLOBALOPTIONS current = GlobalOptions;
    // Only the copy gets the current version; GlobalOptions keeps the one that was loaded.
    current.LastLVVersion = PROGRAM_VERSION;
    for (const OptionValue& value : kSaveOrder) {
        int now = Field(current, value);
        int index = (int)(value.offset / sizeof(int));
        // For an absent bUseTearoff known is 1: a 1 is not written, a 0 is.
        int known = g_storedPresent[index] ? Field(g_stored, value) : value.defaultValue;
        // The version is written even when it equals its default, because IsFirstRun looks for its
        // presence.
        int isVersion = value.offset == offsetof(GLOBALOPTIONS, LastLVVersion);
        if (!g_storedKnown || (isVersion && !g_storedPresent[index]) || now != known) {
            WriteInt(key, value.name, now);
            g_storedPresent[index] = 1;
        }
    }
    RegCloseKey(key);
    g_stored = current;
    g_storedKnown = 1;
    return 1;
}

int IsFirstRun()
{
    HKEY key = OpenSettingsKey();
    if (!key)
        return 1;
    // Opening creates the key, so its existence proves nothing; a missing LastLVVersion leaves the
    // -1 in place.
    int version = -1;
    QueryInt(key, "LastLVVersion", &version);
    RegCloseKey(key);
    return version == -1 ? 1 : 0;
}

int WriteLastProgramPath()
{
    HKEY key = OpenSettingsKey();
    if (!key)
        return 0;
    char path[MAX_PATH];
    GetModuleFilePath(AppInstance, path, sizeof(path));
    RegSetValueExA(key, "LastLVPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), (DWORD)strlen(path) + 1);
    RegCloseKey(key);
    return 1;
}

int GetAutoSaveBars() { return GlobalOptions.bAutoSaveBars; }
int GetHideBehaviorWarning() { return GlobalOptions.bHideBehaviorWarning; }
int IsTaskbarAnimationEnabled() { return GlobalOptions.bDisableTaskbarAnimation ? 0 : 1; }
// Also the callback behind g_SkinGlowDisabled, so a change to the option shows at the next
// drawing.
int GetDisableGlow() { return GlobalOptions.bDisableGlow; }
int GetDisableDoubleClicking() { return GlobalOptions.bDisableDoubleClicking; }
int GetDisableAnimations() { return GlobalOptions.bDisableAnimations; }
int GetSmartMenusEnabled() { return GlobalOptions.SmartMenusEnabled; }
int GetDesktopRClickingEnabled() { return GlobalOptions.bDesktopRClickingEnabled; }
int IsDetachOnMoveEnabled() { return 0; }
int IsMenuHidingEnabled() { return 0; }
int IsExplorerMenuHidingEnabled() { return 0; }

// --- Smart-menu cut-off ------------------------------------------------------------------------

void ComputeSmartMenuCutoff(const SYSTEMTIME& today, int months, int weeks, int days, SYSTEMTIME* cutoff)
{
    if (!cutoff)
        return;
    long long year = today.wYear;
    long long month = (long long)today.wMonth - ClampCount(months);
    if (month < 1) {
        // Number of years to step back. March 2024 less 15 months gives month -12, so years is 2
        // and the result is December 2022.
        long long years = (12 - month) / 12;
        year -= years;
        month += 12 * years;
    }
    // 31 March less one month is the last day of February, not 31 February.
    long long day = today.wDay;
    if (month >= 1 && month <= 12 && day > RealMonthLength(year, month))
        day = RealMonthLength(year, month);
    day -= ClampCount(days) + 7 * ClampCount(weeks);
    static const int borrowLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Borrows whole months until the day is positive: 10 May less two weeks is day -4, plus
    // April's 30 is 26 April. The year bound stops very large counts early.
    while (day < 1 && year >= 1601) {
        if (--month < 1) {
            --year;
            month = 12;
        }
        day += borrowLengths[month - 1];
    }
    if (year < 1601 || month < 1 || month > 12 || day < 1) {
        year = 1601; // the earliest date a FILETIME holds
        month = 1;
        day = 1;
    }
    *cutoff = today;
    // wDayOfWeek still holds today's weekday, which SystemTimeToFileTime ignores.
    cutoff->wYear = (WORD)year;
    cutoff->wMonth = (WORD)month;
    cutoff->wDay = (WORD)day;
    cutoff->wHour = 0;
    cutoff->wMinute = 0;
    cutoff->wSecond = 0;
    cutoff->wMilliseconds = 0;
}

FILETIME* GetSmartMenuCutoffTime()
{
    // Callers share this one static value, and a later recalculation changes it under them.
    if (!g_cutoffDirty)
        return &g_cutoff;
    // Cleared first, so a failed conversion is kept as a zero time and not tried again until the
    // next invalidation.
    g_cutoffDirty = 0;
    SYSTEMTIME today;
    GetLocalTime(&today);
    SYSTEMTIME cutoff;
    ComputeSmartMenuCutoff(today, GlobalOptions.SmartMenus_Months, GlobalOptions.SmartMenus_Weeks,
                           GlobalOptions.SmartMenus_Days, &cutoff);
    if (!SystemTimeToFileTime(&cutoff, &g_cutoff))
        memset(&g_cutoff, 0, sizeof(g_cutoff));
    return &g_cutoff;
}

void InvalidateSmartMenuCutoff()
{
    // Needed after changing the SmartMenus counts directly; the date is worked out on the next
    // request.
    g_cutoffDirty = 1;
}

void SetSmartMenusExpanded(int flag)
{
    // Collapsing marks the date stale, so a program left running picks up the new day.
    if (!flag && g_smartMenusExpanded)
        g_cutoffDirty = 1;
    g_smartMenusExpanded = flag;
}

int GetSmartMenusExpanded()
{
    return g_smartMenusExpanded;
}

