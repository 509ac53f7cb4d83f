// Reading and writing the shell's usage records of the Start menu's programs.
#include "kinds/usage_data.h"

#include <cstring>

#include "state/global_options.h"
#include "support/safe_string.h"

// RecordNameFor passes this as an argument of the format and not as the format itself, because its
// percent signs would be read as conversions.
const char USERASSIST_RUN_PREFIX[] = "UEME_RUNPIDL:%csidl2%\\";

namespace {

const char USERASSIST_COUNT_KEY[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count";

// The name buffer holds the 23 characters of the prefix and a path part of up to MAX_PATH.
enum { RECORD_SIZE = 16, RECORD_NAME_SIZE = 300 };

// Read from and written to the registry as raw bytes, so the order and sizes of the fields are the
// stored format: 4 + 4 + 8 = 16.
struct UserAssistRecord {
    DWORD FirstCounter;
    DWORD RunCount;
    FILETIME LastRun;
};
static_assert(sizeof(UserAssistRecord) == RECORD_SIZE, "the shell's record is 16 bytes");

// An empty string stands for a folder that the system does not have.
char g_userPrograms[MAX_PATH];
char g_commonPrograms[MAX_PATH];
int g_programsLookedUp;

FILETIME g_referenceTime;
// g_referenceTime means something only while this is set.
int g_referenceSet;

void LookUpProgramsFolders()
{
    if (g_programsLookedUp)
        return;
    // Set before the lookups, so a folder that could not be found is not asked for again.
    g_programsLookedUp = 1;
    if (!SHGetSpecialFolderPathA(NULL, g_userPrograms, CSIDL_PROGRAMS, FALSE))
        g_userPrograms[0] = 0;
    if (!SHGetSpecialFolderPathA(NULL, g_commonPrograms, CSIDL_COMMON_PROGRAMS, FALSE))
        g_commonPrograms[0] = 0;
}

// The part of path below folder (after its backslash), or null when path does not lie below it.
const char* PartBelow(const char* path, const char* folder)
{
    const size_t length = strlen(folder);
    // strstr finds an empty string in every path, so an unknown folder has to be ruled out here.
    if (!length)
        return NULL;
    const char* at = strstr(path, folder);
    // The folder name must end at a backslash with something after it. For "C:\Programs", the path
    // "C:\Programs\Games\a.lnk" gives "Games\a.lnk", while "C:\Programs2\a.lnk" and "C:\Programs\"
    // give null.
    if (!at || at[length] != '\\' || !at[length + 1])
        return NULL;
    return at + length + 1;
}

// The rotated record name of a path below a Programs folder; 0 when it is below neither or the
// name does not fit.
int RecordNameFor(const char* path, char* name, size_t nameSize)
{
    // Both folders must have been looked up by now; the public functions call
    // LookUpProgramsFolders before they come here.
    const char* part = PartBelow(path, g_userPrograms);
    if (!part)
        part = PartBelow(path, g_commonPrograms);
    if (!part)
        return 0;
    if (!SafeFormat(name, nameSize, "%s%s", USERASSIST_RUN_PREFIX, part))
        return 0;
    // The prefix is rotated too. Backslashes are not letters and stay, which lets RecordProgramRun
    // cut the rotated name at them.
    Rot13(name);
    return 1;
}

int ReadRecord(HKEY key, const char* name, UserAssistRecord* record)
{
    DWORD type = 0;
    DWORD size = sizeof(*record);
    memset(record, 0, sizeof(*record));
    if (RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(record), &size) != ERROR_SUCCESS ||
        size != RECORD_SIZE) {
        // A failed read may have filled part of the record; callers count on zeros whenever there
        // is no valid one.
        memset(record, 0, sizeof(*record));
        return 0;
    }
    return 1;
}

void StampRecord(HKEY key, const char* name, const FILETIME& now)
{
    UserAssistRecord record;
    // The result is not needed: a missing record reads as zeros and gets the starting counters 14
    // and 6 below. Counters that are already there are kept, so a RunCount of 9 stays 9 and only
    // LastRun moves.
    ReadRecord(key, name, &record);
    record.LastRun = now;
    if (!record.FirstCounter)
        record.FirstCounter = 14;
    if (!record.RunCount)
        record.RunCount = 6;
    RegSetValueExA(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&record), sizeof(record));
}

int IsZeroTime(const FILETIME& time) { return !time.dwLowDateTime && !time.dwHighDateTime; }

}  // namespace

// Applying it twice restores the text: 'a' becomes 'n', and 'n' becomes (13 + 13) % 26 = 0, which
// is 'a' again.
void Rot13(char* text)
{
    if (!text)
        return;
    for (char* c = text; *c; c++) {
        if (*c >= 'a' && *c <= 'z')
            *c = (char)('a' + (*c - 'a' + 13) % 26);
        else if (*c >= 'A' && *c <= 'Z')
            *c = (char)('A' + (*c - 'A' + 13) % 26);
    }
}

int OpenUserAssistKey(CRegistryKey& key, int create)
{
    key.SetRootKey(HKEY_CURRENT_USER);
    return key.Open(USERASSIST_COUNT_KEY, create);
}

const char* GetUserProgramsFolder()
{
    LookUpProgramsFolders();
    return g_userPrograms;
}

const char* GetCommonProgramsFolder()
{
    LookUpProgramsFolders();
    return g_commonPrograms;
}

// Takes the first time it can get: the shell's record, then the caller's fallback, then the last
// write time of the file itself.
int GetProgramLastRunTime(const char* path, FILETIME* time, const FILETIME* fallback)
{
    if (!time)
        return 0;
    memset(time, 0, sizeof(*time));
    if (!path)
        return 0;
    LookUpProgramsFolders();
    char name[RECORD_NAME_SIZE];
    int found = 0;
    if (RecordNameFor(path, name, sizeof(name))) {
        CRegistryKey key;
        UserAssistRecord record;
        if (OpenUserAssistKey(key, 0) && ReadRecord(key.GetKey(), name, &record) && !IsZeroTime(record.LastRun)) {
            *time = record.LastRun;
            found = 1;
        }
    }
    if (!found) {
        if (fallback) {
            *time = *fallback;
        } else {
            HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
            // The time is still zero here and skips the reference time below, so
            // IsProgramUnusedSinceCutoff sees the earliest possible time.
            if (file == INVALID_HANDLE_VALUE)
                return 1;
            GetFileTime(file, NULL, NULL, time);
            CloseHandle(file);
            if (IsZeroTime(*time))
                return 0;
        }
    }
    // Raises an earlier time to the reference: with a reference in March, a last run in January is
    // reported as March.
    if (g_referenceSet && CompareFileTime(time, &g_referenceTime) < 0)
        *time = g_referenceTime;
    return 1;
}

int IsProgramUnusedSinceCutoff(const char* path, const FILETIME* fallback)
{
    if (!path || !*path)
        return 0;
    FILETIME time;
    // A program whose time cannot be determined counts as unused, whereas a missing path above
    // does not.
    if (!GetProgramLastRunTime(path, &time, fallback))
        return 1;
    // A time equal to the cutoff still counts as used.
    return CompareFileTime(&time, GetSmartMenuCutoffTime()) < 0 ? 1 : 0;
}

int IsProgramUnusedSinceCutoffPidl(LPCITEMIDLIST list, const FILETIME* fallback)
{
    char path[MAX_PATH];
    // Items without a file system path, such as virtual folders, are not reported as unused.
    if (!list || !SHGetPathFromIDListA(list, path))
        return 0;
    return IsProgramUnusedSinceCutoff(path, fallback);
}

int RecordProgramRun(const char* path)
{
    if (!path || !*path)
        return 0;
    LookUpProgramsFolders();
    char name[RECORD_NAME_SIZE];
    if (!RecordNameFor(path, name, sizeof(name)))
        return 0;
    SYSTEMTIME local;
    GetLocalTime(&local);
    FILETIME now;
    if (!SystemTimeToFileTime(&local, &now))
        return 0;
    CRegistryKey key;
    if (!OpenUserAssistKey(key, 1))
        return 0;
    // Stamps the program, then each folder above it. "UEME_RUNPIDL:%csidl2%\Games\Chess.lnk",
    // shown unrotated, is followed by "UEME_RUNPIDL:%csidl2%\Games" and "UEME_RUNPIDL:%csidl2%",
    // where no backslash is left and the loop ends.
    for (;;) {
        StampRecord(key.GetKey(), name, now);
        char* cut = strrchr(name, '\\');
        if (!cut || cut == name || cut[-1] == '\\')
            break;
        *cut = 0;
    }
    return 1;
}

int RecordProgramRunPidl(LPCITEMIDLIST list)
{
    char path[MAX_PATH];
    if (!list || !SHGetPathFromIDListA(list, path))
        return 0;
    return RecordProgramRun(path);
}

void SetMfuReferenceTime(FILETIME time)
{
    g_referenceTime = time;
    g_referenceSet = 1;
}

// The pointer leads to the module's own variable, so a later SetMfuReferenceTime changes what it
// shows.
const FILETIME* GetMfuReferenceTime() { return g_referenceSet ? &g_referenceTime : NULL; }

void ClearMfuReferenceTime() { g_referenceSet = 0; }
