/*
 * Checks that the global options survive a trip through the registry, that the smart-menu cutoff
 * date is computed and cached as intended, and that the options dialog edits the same data.
 * GlobalOptions is one process-wide structure, so a test sets the fields it cares about, calls
 * LoadGlobalOptions or the dialog, and then compares memory with the registry. Registry tests
 * build a CScratchOptions first, because it redirects the settings path that load and save use.
 * Calls that would reach the rest of the program go through hooks, replaced here by small
 * functions that record into file-level counters, which tests reset before relying on them.
 */
#include <gtest/gtest.h>

#include "app/options_dialog.h"
#include "resources/resource.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "test_support/test_env.h"

#include <commctrl.h>

#include <cstring>
#include <string>

namespace {

// Points the options at a scratch key for the life of a test.
struct CScratchOptions {
    // Must stay declared before path: members are initialized in declaration order, and the
    // initializer of path calls key.SubKey().
    lvtest::CScratchKey key;
    std::string path;
    CScratchOptions() : path(key.SubKey() + "\\Norvanta\\Velmora") { SetSettingsKeyPath(path.c_str()); }
    // The destructor body runs before the members are destroyed, so the settings path and the
    // hooks are reset while the scratch key object still exists.
    ~CScratchOptions()
    {
        SetSettingsKeyPath(nullptr);
        SetGlobalOptionsHooks(nullptr);
    }
    // Creates the key when it is absent and opens it otherwise, so a test can plant values before
    // the first load.
    void SetInt(const char* name, DWORD value) const
    {
        HKEY k;
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &k, NULL);
        RegSetValueExA(k, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
        RegCloseKey(k);
    }
    // The caller picks the registry type, which lets a test store binary data or a value whose
    // type does not match the option. For strings, size includes the terminating NUL.
    void SetBytes(const char* name, DWORD type, const void* data, DWORD size) const
    {
        HKEY k;
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &k, NULL);
        RegSetValueExA(k, name, 0, type, (const BYTE*)data, size);
        RegCloseKey(k);
    }
    // -1 when the value is absent.
    long long GetInt(const char* name) const
    {
        HKEY k;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
            return -1;
        // size goes in as the capacity of value and comes back as the stored length. Data longer
        // than four bytes makes the query fail, which then also yields -1.
        DWORD value = 0, size = sizeof(value);
        LONG rc = RegQueryValueExA(k, name, NULL, NULL, (BYTE*)&value, &size);
        RegCloseKey(k);
        // The wider return type keeps -1 apart from every DWORD: a stored 0xFFFFFFFF comes back as
        // 4294967295.
        return rc == ERROR_SUCCESS ? (long long)value : -1;
    }
    // Counts the values directly in the key, not its subkeys. A missing key and an empty one both
    // give 0.
    DWORD ValueCount() const
    {
        HKEY k;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
            return 0;
        DWORD count = 0;
        RegQueryInfoKeyA(k, NULL, NULL, NULL, NULL, NULL, NULL, &count, NULL, NULL, NULL, NULL);
        RegCloseKey(k);
        return count;
    }
};

// Fills every byte with 0x55, so an int reads 1431655765, which is neither 0 nor 1. A field that a
// load fails to set then shows up in the comparisons.
void Scramble()
{
    memset(&GlobalOptions, 0x55, sizeof(GlobalOptions));
}

FILETIME g_mfuTime;
int g_mfuCalls = 0;
// Keeps the last time and a call count. The count is needed because g_mfuTime still holds the
// previous value when the hook is not called.
void RecordMfuTime(FILETIME t)
{
    g_mfuTime = t;
    ++g_mfuCalls;
}

int g_startWithWindows = 0;
int g_setStartCalls = 0;
// Reads the variable that SetStart writes, so the pair behaves like one real start-up entry that
// can be switched and queried.
int IsStartEnabled() { return g_startWithWindows; }
void SetStart(int on)
{
    g_startWithWindows = on;
    ++g_setStartCalls;
}
int g_refreshCalls = 0;
// The comma operator counts the call first and then returns 0.
int Refresh() { return ++g_refreshCalls, 0; }

} // namespace

TEST(GlobalOptions, DefaultsForAnEmptyKeyAndFirstRun)
{
    CScratchOptions scratch;
    EXPECT_EQ(1, IsFirstRun());
    Scramble();
    // Set after Scramble because a load from a key without these numbers leaves them as they are
    // in memory; 0x55555555 would otherwise survive.
    GlobalOptions.SmartMenus_Months = 0;
    GlobalOptions.SmartMenus_Weeks = 1;
    GlobalOptions.SmartMenus_Days = 0;
    ASSERT_EQ(1, LoadGlobalOptions());
    const GLOBALOPTIONS& o = GlobalOptions;
    struct Row { const char* name; int got; int want; };
    // Pairing each value with its field name lets one loop check them all and still say which
    // field failed.
    const Row rows[] = {
        {"LastLVVersion", o.LastLVVersion, 0}, {"UseSimpleMenus", o.UseSimpleMenus, 0},
        {"bDisableGlow", o.bDisableGlow, 0}, {"bDisableTaskbarAnimation", o.bDisableTaskbarAnimation, 0},
        {"bDisableDoubleClicking", o.bDisableDoubleClicking, 0}, {"bUseTearoff", o.bUseTearoff, 1},
        {"bDisableAnimations", o.bDisableAnimations, 0}, {"bDisableTrayserverAtStart", o.bDisableTrayserverAtStart, 0},
        {"bHideBehaviorWarning", o.bHideBehaviorWarning, 0}, {"bHideTrayIcon", o.bHideTrayIcon, 0},
        {"bAutoSaveBars", o.bAutoSaveBars, 1}, {"bHideMenubars", o.bHideMenubars, 0},
        {"bHideExplorerMenubars", o.bHideExplorerMenubars, 1}, {"bHelperEnabled", o.bHelperEnabled, 0},
        {"bUserModeMenus", o.bUserModeMenus, 0}, {"bDesktopIconsHidden", o.bDesktopIconsHidden, 0},
        {"bDesktopRClickingEnabled", o.bDesktopRClickingEnabled, 1}, {"SmartMenusEnabled", o.SmartMenusEnabled, 0},
        {"SmartMenus_Weeks", o.SmartMenus_Weeks, 1}, {"bWinTabEnabled", o.bWinTabEnabled, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.want, r.got) << r.name;
    EXPECT_EQ(1, GetAutoSaveBars());
    EXPECT_EQ(1, IsTaskbarAnimationEnabled());
    EXPECT_EQ(1, GetDesktopRClickingEnabled());
    EXPECT_EQ(0, IsMenuHidingEnabled());
    // Gives 0 although bHideExplorerMenubars has just loaded as 1, so this function is not a plain
    // read of that field.
    EXPECT_EQ(0, IsExplorerMenuHidingEnabled());
    EXPECT_EQ(0, IsDetachOnMoveEnabled());

    // Saving after an unchanged start writes the version alone.
    ASSERT_EQ(1, SaveGlobalOptions());
    EXPECT_EQ(1u, scratch.ValueCount());
    EXPECT_EQ(200, scratch.GetInt("LastLVVersion"));
    // The same call returned 1 before the load; the save that wrote LastLVVersion lies between the
    // two.
    EXPECT_EQ(0, IsFirstRun());
}

TEST(GlobalOptions, RoundTripThroughTheRegistry)
{
    CScratchOptions scratch;
    ASSERT_EQ(1, LoadGlobalOptions());
    GlobalOptions.bDisableGlow = 1;
    GlobalOptions.bAutoSaveBars = 0;
    GlobalOptions.SmartMenusEnabled = 1;
    GlobalOptions.SmartMenus_Weeks = 0;
    GlobalOptions.SmartMenus_Days = 4;
    GlobalOptions.bHelperEnabled = 1;
    ASSERT_EQ(1, SaveGlobalOptions());
    EXPECT_EQ(-1, scratch.GetInt("bUseTearoff")); // unchanged values are not written
    // Wipes the values set above, so whatever the next load yields comes from the registry or from
    // the defaults.
    Scramble();
    ASSERT_EQ(1, LoadGlobalOptions());
    EXPECT_EQ(1, GetDisableGlow());
    EXPECT_EQ(0, GetAutoSaveBars());
    EXPECT_EQ(1, GetSmartMenusEnabled());
    EXPECT_EQ(0, GlobalOptions.SmartMenus_Weeks);
    EXPECT_EQ(4, GlobalOptions.SmartMenus_Days);
    EXPECT_EQ(1, GlobalOptions.bHelperEnabled);
    EXPECT_EQ(200, GlobalOptions.LastLVVersion);
    // This value was never written, so the 1 is the default that the load put over the scrambled
    // bytes.
    EXPECT_EQ(1, GlobalOptions.bUseTearoff);

    // A second start that changes nothing writes nothing: a foreign value stays as it is.
    scratch.SetBytes("bDisableAnimations", REG_SZ, "1", 2);
    // Counted after the foreign value is planted, so it is part of both totals.
    DWORD before = scratch.ValueCount();
    ASSERT_EQ(1, LoadGlobalOptions());
    ASSERT_EQ(1, SaveGlobalOptions());
    EXPECT_EQ(before, scratch.ValueCount());
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, scratch.path.c_str(), 0, KEY_READ, &k));
    DWORD type = 0;
    // Null data and size pointers ask for the type alone. The equal count is not enough: rewriting
    // the value as a REG_DWORD would leave the count unchanged, but not the type.
    RegQueryValueExA(k, "bDisableAnimations", NULL, &type, NULL, NULL);
    RegCloseKey(k);
    EXPECT_EQ(DWORD(REG_SZ), type);
}

TEST(GlobalOptions, SmartMenuNumbersLoadTogether)
{
    // In the four input columns -1 means that the value is not written at all, which differs from
    // storing 0.
    struct Row { int enabled; int months; int weeks; int days; int wantMonths; int wantWeeks; int wantDays; };
    const Row rows[] = {
        {1, -1, -1, 3, 0, 0, 3},   // only days present: the others become 0
        {1, -1, -1, -1, 0, 1, 0},  // none present: the numbers stay
        {-1, 2, 0, 0, 0, 1, 0},    // numbers without SmartMenusEnabled are not read
        {1, 2, 5, -1, 2, 5, 0},
    };
    for (const Row& r : rows) {
        // Built inside the loop so that the values of one row are not there for the next.
        CScratchOptions scratch;
        scratch.SetInt("LastLVVersion", 200);
        if (r.enabled >= 0)
            scratch.SetInt("SmartMenusEnabled", r.enabled);
        if (r.months >= 0)
            scratch.SetInt("SmartMenus_Months", r.months);
        if (r.weeks >= 0)
            scratch.SetInt("SmartMenus_Weeks", r.weeks);
        if (r.days >= 0)
            scratch.SetInt("SmartMenus_Days", r.days);
        // The starting numbers 0, 1, 0 are what the second and third rows expect to keep. In the
        // first row the stored days make the load replace all three, so weeks drops from 1 to 0.
        GlobalOptions.SmartMenus_Months = 0;
        GlobalOptions.SmartMenus_Weeks = 1;
        GlobalOptions.SmartMenus_Days = 0;
        ASSERT_EQ(1, LoadGlobalOptions());
        EXPECT_EQ(r.wantMonths, GlobalOptions.SmartMenus_Months);
        EXPECT_EQ(r.wantWeeks, GlobalOptions.SmartMenus_Weeks);
        EXPECT_EQ(r.wantDays, GlobalOptions.SmartMenus_Days);
    }
}

TEST(GlobalOptions, OriginalSmartMenuTimeRules)
{
    SYSTEMTIME nowLocal;
    // Local time is put into a FILETIME without a time zone shift, so the stored times are on the
    // local clock, not UTC.
    GetLocalTime(&nowLocal);
    FILETIME now;
    SystemTimeToFileTime(&nowLocal, &now);
    ULARGE_INTEGER past, future;
    past.LowPart = now.dwLowDateTime;
    past.HighPart = now.dwHighDateTime;
    future = past;
    // A FILETIME counts 100-nanosecond steps, 10,000,000 to the second, so this moves the time by
    // 864,000,000,000 steps, exactly one day. The 64-bit union is used because a FILETIME has no
    // arithmetic of its own.
    past.QuadPart -= 10000000ULL * 3600 * 24;
    future.QuadPart += 10000000ULL * 3600 * 24;
    struct Row { int version; ULARGE_INTEGER time; int kept; int handed; };
    // Only a past time stored beside version 200 is kept and handed to the hook. A time in the
    // future, or one beside version 99, is dropped.
    const Row rows[] = {{200, past, 1, 1}, {200, future, 0, 0}, {99, past, 0, 0}};
    for (const Row& r : rows) {
        CScratchOptions scratch;
        GLOBALOPTIONSHOOKS hooks = {};
        hooks.SetMfuReferenceTime = RecordMfuTime;
        SetGlobalOptionsHooks(&hooks);
        g_mfuCalls = 0;
        scratch.SetInt("LastLVVersion", r.version);
        FILETIME stored = {r.time.LowPart, r.time.HighPart};
        scratch.SetBytes("OriginalSmartMenuTime", REG_BINARY, &stored, sizeof(stored));
        ASSERT_EQ(1, LoadGlobalOptions());
        // Two values are the version and the time; one means that the load deleted the time from
        // the registry, not merely ignored it.
        EXPECT_EQ(r.kept ? 2u : 1u, scratch.ValueCount()) << r.version;
        EXPECT_EQ(r.handed, g_mfuCalls);
        if (r.handed) {
            EXPECT_EQ(0, CompareFileTime(&stored, &g_mfuTime));
        }
    }
}

TEST(GlobalOptions, MissingKeyGivesDefaultsAndSavesNothing)
{
    // A lasting key cannot be made below a volatile one.
    lvtest::CScratchKey scratch;
    std::string volatileKey = scratch.SubKey() + "\\Volatile";
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, volatileKey.c_str(), 0, NULL, REG_OPTION_VOLATILE,
                                             KEY_ALL_ACCESS, NULL, &k, NULL));
    // Closing the handle does not remove a volatile key, so it is still there as the parent that
    // blocks the creation below.
    RegCloseKey(k);
    std::string impossible = volatileKey + "\\Velmora";
    SetSettingsKeyPath(impossible.c_str());
    // Scrambling first proves that a failed load still writes defaults: the expected 0s and 1s
    // cannot be left over from before.
    Scramble();
    GlobalOptions.UseSimpleMenus = 7;
    EXPECT_EQ(0, LoadGlobalOptions());
    EXPECT_EQ(0, GlobalOptions.bDisableGlow);
    EXPECT_EQ(1, GlobalOptions.bWinTabEnabled);
    EXPECT_EQ(1, GlobalOptions.bAutoSaveBars);
    EXPECT_EQ(1, GlobalOptions.bHideExplorerMenubars);
    EXPECT_EQ(1, GlobalOptions.bDesktopRClickingEnabled);
    EXPECT_EQ(0, GlobalOptions.SmartMenusEnabled);
    EXPECT_EQ(7, GlobalOptions.UseSimpleMenus); // not in the missing-key list: kept
    EXPECT_EQ(0, SaveGlobalOptions());
    EXPECT_EQ(1, IsFirstRun());
    EXPECT_EQ(0, WriteLastProgramPath());
    // Reset by hand, since this test uses the bare scratch key and has no CScratchOptions
    // destructor to do it.
    SetSettingsKeyPath(nullptr);
}

TEST(GlobalOptions, TrayServerRefreshAtStartAndProgramPath)
{
    CScratchOptions scratch;
    GLOBALOPTIONSHOOKS hooks = {};
    hooks.IsStartWithWindowsEnabled = IsStartEnabled;
    hooks.RefreshTrayServer = Refresh;
    SetGlobalOptionsHooks(&hooks);
    // With the start-up entry enabled, the load is expected to turn this stored 1 into 0 and to
    // refresh the tray server once; the save then writes the 0 back.
    scratch.SetInt("bDisableTrayserverAtStart", 1);
    g_startWithWindows = 1;
    g_refreshCalls = 0;
    ASSERT_EQ(1, LoadGlobalOptions());
    EXPECT_EQ(0, GlobalOptions.bDisableTrayserverAtStart);
    EXPECT_EQ(1, g_refreshCalls);
    SaveGlobalOptions();
    EXPECT_EQ(0, scratch.GetInt("bDisableTrayserverAtStart"));

    EXPECT_EQ(1, WriteLastProgramPath());
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, scratch.path.c_str(), 0, KEY_READ, &k));
    // Starts empty, so a failed query leads to a failed comparison and not to a read of
    // uninitialized bytes.
    char path[MAX_PATH] = "";
    DWORD size = sizeof(path);
    RegQueryValueExA(k, "LastLVPath", NULL, NULL, (BYTE*)path, &size);
    RegCloseKey(k);
    char module[MAX_PATH];
    // A null module means the running executable, here the test program, and that is the path the
    // options code must have stored.
    GetModuleFileNameA(NULL, module, sizeof(module));
    EXPECT_STREQ(module, path);
    // The variable outlives the test, so it is put back for the tests that follow.
    g_startWithWindows = 0;
}

TEST(SmartMenuCutoff, DatesAreValidForEveryDay)
{
    // Today's date, the counts to go back, then the expected date. For 3 March less one week, 3 -
    // 7 = -4, and borrowing 28 gives 24 February in both years. For 31 March less one month and
    // one day, the month step lands on 28 February and the day step on the 27th, so months go
    // first. The huge counts stop at 1 January 1601, where FILETIME begins.
    struct Row { WORD y, m, d; int months, weeks, days; WORD wy, wm, wd; };
    const Row rows[] = {
        {2026, 3, 3, 0, 1, 0, 2026, 2, 24},   // February counts 28 days when borrowing
        {2024, 3, 3, 0, 1, 0, 2024, 2, 24},
        {2026, 1, 15, 2, 0, 0, 2025, 11, 15},
        {2026, 3, 31, 1, 0, 0, 2026, 2, 28},  // the last day of February
        {2024, 3, 31, 1, 0, 0, 2024, 2, 29},
        {2026, 5, 31, 1, 0, 0, 2026, 4, 30},
        {2026, 3, 31, 1, 0, 1, 2026, 2, 27},
        {2026, 1, 1, 0, 0, 1, 2025, 12, 31},
        {2026, 1, 31, 13, 0, 0, 2024, 12, 31},
        {2026, 6, 15, 0, 0, 0, 2026, 6, 15},
        {2026, 6, 15, -5, -1, -3, 2026, 6, 15}, // counts below 0 are taken as 0
        {2026, 6, 15, 2000000000, 2000000000, 2000000000, 1601, 1, 1},
    };
    for (const Row& r : rows) {
        SYSTEMTIME today = {};
        today.wYear = r.y;
        today.wMonth = r.m;
        today.wDay = r.d;
        // A time of day other than midnight, so the checks for hour and minute 0 below prove that
        // the cutoff clears it.
        today.wHour = 13;
        today.wMinute = 5;
        SYSTEMTIME cut;
        ComputeSmartMenuCutoff(today, r.months, r.weeks, r.days, &cut);
        EXPECT_EQ(r.wy, cut.wYear) << r.y << "-" << r.m << "-" << r.d;
        EXPECT_EQ(r.wm, cut.wMonth) << r.y << "-" << r.m << "-" << r.d;
        EXPECT_EQ(r.wd, cut.wDay) << r.y << "-" << r.m << "-" << r.d;
        EXPECT_EQ(0, cut.wHour);
        EXPECT_EQ(0, cut.wMinute);
        FILETIME ft;
        // The conversion rejects impossible dates such as 30 February, so success means that the
        // cutoff is a real calendar date.
        EXPECT_TRUE(SystemTimeToFileTime(&cut, &ft));
    }
    // Every day of a leap year and of a common year, with every month count up to 14.
    for (WORD year : {WORD(2024), WORD(2026)}) {
        for (WORD month = 1; month <= 12; ++month) {
            for (WORD day = 1; day <= 31; ++day) {
                SYSTEMTIME today = {};
                today.wYear = year;
                today.wMonth = month;
                today.wDay = day;
                FILETIME probe;
                // Skips days that the month lacks, which lets the day loop run to 31 for every
                // month.
                if (!SystemTimeToFileTime(&today, &probe))
                    continue;
                for (int months = 0; months <= 14; ++months) {
                    SYSTEMTIME cut;
                    // One week and three days take off ten days, so a borrow from the previous
                    // month occurs whenever the day reached by the month step is 10 or lower.
                    ComputeSmartMenuCutoff(today, months, 1, 3, &cut);
                    FILETIME ft;
                    ASSERT_TRUE(SystemTimeToFileTime(&cut, &ft)) << year << "-" << month << "-" << day << " -" << months;
                }
            }
        }
    }
}

TEST(SmartMenuCutoff, CachedUntilMarkedDirty)
{
    GlobalOptions.SmartMenus_Months = 0;
    GlobalOptions.SmartMenus_Weeks = 1;
    GlobalOptions.SmartMenus_Days = 0;
    // The cutoff is cached process-wide, so a value computed by earlier code must be dropped
    // before the first read.
    InvalidateSmartMenuCutoff();
    // Copies the structure out of the returned pointer, so a later recomputation cannot change the
    // value used for comparison.
    FILETIME first = *GetSmartMenuCutoffTime();
    GlobalOptions.SmartMenus_Weeks = 3;
    EXPECT_EQ(0, CompareFileTime(&first, GetSmartMenuCutoffTime())); // still cached
    SetSmartMenusExpanded(1);
    EXPECT_EQ(1, GetSmartMenusExpanded());
    SetSmartMenusExpanded(0); // closing the expanded menus recomputes
    // -1 means that the first argument is earlier: three weeks back lies before one week back, so
    // the changed number has now taken effect.
    EXPECT_EQ(-1, CompareFileTime(GetSmartMenuCutoffTime(), &first));
    GlobalOptions.SmartMenus_Weeks = 1;
    InvalidateSmartMenuCutoff();
    EXPECT_EQ(0, CompareFileTime(&first, GetSmartMenuCutoffTime()));
}

namespace {
// Pumps messages briefly after opening, so that queued ones are handled before a test looks at the
// controls.
HWND OpenDialog()
{
    HWND dialog = OpenGeneralOptionsDialog(NULL);
    lvtest::PumpFor(20);
    return dialog;
}
// Index 0 stands for days, 1 for weeks and 2 for months; -1 means that nothing is selected.
int ComboSelection(HWND dialog) { return (int)SendDlgItemMessageA(dialog, IDC_SMARTMENUS_UNIT, CB_GETCURSEL, 0, 0); }
std::string ItemText(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}
} // namespace

TEST(GeneralOptionsDialog, ShowsTheOptionsAndSwitchesPages)
{
    CScratchOptions scratch;
    ASSERT_EQ(1, LoadGlobalOptions());
    // These are changed in memory only and never saved, so the dialog must be filling its controls
    // from GlobalOptions and not from the registry.
    GlobalOptions.SmartMenusEnabled = 1;
    GlobalOptions.SmartMenus_Months = 2;
    GlobalOptions.SmartMenus_Weeks = 0;
    GlobalOptions.bHideTrayIcon = 1;
    HWND dialog = OpenDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(dialog, OpenGeneralOptionsDialog(NULL)); // one at a time
    char caption[64];
    GetWindowTextA(dialog, caption, sizeof(caption));
    EXPECT_STREQ("General Options", caption);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_SMARTMENUS_ENABLED));
    EXPECT_EQ(2, ComboSelection(dialog));
    EXPECT_EQ("2", ItemText(dialog, IDC_SMARTMENUS_NUMBER));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_HIDE_TRAY_ICON));
    HWND tab = GetDlgItem(dialog, IDC_OPTIONS_TAB);
    EXPECT_EQ(2, (int)SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_SMARTMENUS_UNIT)));
    // The box was found checked above although its page is hidden, so both pages are filled when
    // the dialog opens.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_HIDE_TRAY_ICON)));

    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    // TCM_SETCURSEL moves the selection without notifying the parent, so the test sends the
    // notification that a user's click would cause.
    NMHDR header = {tab, IDC_OPTIONS_TAB, (UINT)TCN_SELCHANGE};
    SendMessageA(dialog, WM_NOTIFY, IDC_OPTIONS_TAB, (LPARAM)&header);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SMARTMENUS_UNIT)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_HIDE_TRAY_ICON)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_START_WITH_WINDOWS)));

    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(nullptr, GetGeneralOptionsDialog());
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(1, GlobalOptions.bHideTrayIcon); // cancel changes nothing
}

TEST(GeneralOptionsDialog, ChangesSurviveARestart)
{
    CScratchOptions scratch;
    GLOBALOPTIONSHOOKS hooks = {};
    hooks.IsStartWithWindowsEnabled = IsStartEnabled;
    hooks.SetStartWithWindows = SetStart;
    SetGlobalOptionsHooks(&hooks);
    g_startWithWindows = 0;
    g_setStartCalls = 0;
    // Set before the load because the key is empty, and a load that finds no numbers leaves these
    // in place.
    GlobalOptions.SmartMenus_Months = 0;
    GlobalOptions.SmartMenus_Weeks = 1;
    GlobalOptions.SmartMenus_Days = 0;
    ASSERT_EQ(1, LoadGlobalOptions());
    HWND dialog = OpenDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, ComboSelection(dialog)); // weeks by default
    EXPECT_EQ("1", ItemText(dialog, IDC_SMARTMENUS_NUMBER));

    CheckDlgButton(dialog, IDC_SMARTMENUS_ENABLED, BST_CHECKED);
    SetDlgItemTextA(dialog, IDC_SMARTMENUS_NUMBER, "12");
    SendDlgItemMessageA(dialog, IDC_SMARTMENUS_UNIT, CB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, IDC_HIDE_TRAY_ICON, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, IDC_OPTIONS_APPLY, 0);
    EXPECT_TRUE(IsWindow(dialog)); // Apply leaves it open
    // The start-up box was not touched, so Apply must not call the setter. The registry reads that
    // follow show that Apply saves at once.
    EXPECT_EQ(0, g_setStartCalls);
    EXPECT_EQ(12, scratch.GetInt("SmartMenus_Days"));
    EXPECT_EQ(0, scratch.GetInt("SmartMenus_Weeks"));
    EXPECT_EQ(1, scratch.GetInt("bHideTrayIcon"));

    // A unit combo without a selection stores weeks; the start-up entry follows its box once.
    SendDlgItemMessageA(dialog, IDC_SMARTMENUS_UNIT, CB_SETCURSEL, (WPARAM)-1, 0);
    SetDlgItemTextA(dialog, IDC_SMARTMENUS_NUMBER, "5");
    CheckDlgButton(dialog, IDC_START_WITH_WINDOWS, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, IDC_OPTIONS_APPLY, 0);
    EXPECT_EQ(1, g_setStartCalls);
    EXPECT_EQ(1, g_startWithWindows);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(1, g_setStartCalls); // OK with no further change leaves the entry alone
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(nullptr, GetGeneralOptionsDialog());

    Scramble(); // a restart: nothing but the registry carries the options over
    ASSERT_EQ(1, LoadGlobalOptions());
    EXPECT_EQ(1, GlobalOptions.SmartMenusEnabled);
    EXPECT_EQ(5, GlobalOptions.SmartMenus_Weeks);
    // The 12 applied earlier is gone: only the unit in use keeps a number, and the others are
    // stored as 0.
    EXPECT_EQ(0, GlobalOptions.SmartMenus_Days);
    EXPECT_EQ(1, GlobalOptions.bHideTrayIcon);

    dialog = OpenDialog();
    ASSERT_NE(nullptr, dialog);
    // The box follows the IsStartWithWindowsEnabled hook, whose variable SetStart set to 1 and
    // Scramble did not touch.
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_START_WITH_WINDOWS));
    EXPECT_EQ("5", ItemText(dialog, IDC_SMARTMENUS_NUMBER));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(1, g_setStartCalls);
    g_startWithWindows = 0;
}
