// The most-used list: its ring of runs, its order and its registry form.
#include "kinds/mfu_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "kinds/usage_data.h"
#include "support/registry_key.h"
#include "support/safe_string.h"

const char MFU_MAIN_LIST_KEY[] = "Software\\Norvanta\\Lunavex\\MFUList";

namespace {

// VALUE_READ_SIZE limits the bytes Load takes from one value; NAME_SIZE holds an entry number as
// text or "StartOffset".
enum { VALUE_READ_SIZE = 760, SAVE_CLEAR_UP_TO = 100, NAME_SIZE = 16 };

// The arguments point to array elements that are pointers themselves. Sorts ascending: nulls, then
// repeated runs (-1), then by number of runs, with equal numbers ordered by older time first. The
// most used program therefore ends up last.
int CompareEntries(const void* a, const void* b)
{
    const MfuEntry* left = *(const MfuEntry* const*)a;
    const MfuEntry* right = *(const MfuEntry* const*)b;
    if (!left || !right)
        return left ? 1 : (right ? -1 : 0);
    if (left->Order != right->Order)
        return left->Order < right->Order ? -1 : 1;
    return CompareFileTime(&left->LastRun, &right->LastRun);
}

int IsExistingFile(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The entry number a value name spells as Save writes it ("%i"), or -1.
int EntryNumberOf(const char* name)
{
    // Only the exact spelling counts: "7" gives 7, while "07", "1000" and "StartOffset" give -1.
    if (!name[0] || (name[0] == '0' && name[1]) || strlen(name) > 3)
        return -1;
    int number = 0;
    for (const char* c = name; *c; c++) {
        if (*c < '0' || *c > '9')
            return -1;
        number = number * 10 + (*c - '0');
    }
    return number;
}

// Removes the entry values numbered from `first` up to SAVE_CLEAR_UP_TO that the key holds. The
// key holds a few values, and each registry call is a round trip to the server under Wine: the
// names are listed once rather than every possible name deleted.
void DeleteStaleEntryValues(HKEY key, int first)
{
    // Names are collected before anything is deleted, because deleting during the enumeration
    // would shift the indexes and skip values.
    char stale[SAVE_CLEAR_UP_TO][NAME_SIZE];
    int count = 0;
    for (DWORD index = 0;; index++) {
        char name[NAME_SIZE];
        DWORD length = sizeof(name);
        const LONG result = RegEnumValueA(key, index, name, &length, NULL, NULL, NULL, NULL);
        if (result == ERROR_MORE_DATA)
            continue;  // a name too long to be an entry's
        if (result != ERROR_SUCCESS)
            break;
        // Other values such as "MaxEntries" give -1, which is below first, and so stay.
        const int number = EntryNumberOf(name);
        if (number >= first && number < SAVE_CLEAR_UP_TO && count < SAVE_CLEAR_UP_TO)
            SafeCopy(stale[count++], name);
    }
    for (int i = 0; i < count; i++)
        RegDeleteValueA(key, stale[i]);
}

// Holds local time in a FILETIME, as MfuEntry expects; it stays zero if the conversion fails.
FILETIME LocalNow()
{
    SYSTEMTIME local;
    GetLocalTime(&local);
    FILETIME now = {};
    SystemTimeToFileTime(&local, &now);
    return now;
}

}  // namespace

// StartOffset -1 means that the ring has not overwritten a slot yet, or that the entries lie in
// order from slot 0.
CMfuList::CMfuList(HKEY root, const char* subKey, int maxEntries)
    : Count(0), Sorted(1), StartOffset(-1), Root(root), MaxEntries(maxEntries)
{
    memset(Entries, 0, sizeof(Entries));
    memset(SortedView, 0, sizeof(SortedView));
    SafeCopy(SubKey, subKey ? subKey : "");
}

CMfuList::~CMfuList() { Clear(); }

// A maximum of -1 gives 0, 100 gives 100 and 9000 gives MFU_MAX_SLOTS.
int CMfuList::RingSize() const
{
    if (MaxEntries < 1)
        return 0;
    return MaxEntries < MFU_MAX_SLOTS ? MaxEntries : MFU_MAX_SLOTS;
}

// Each call records one run, so a path may occur many times; Sort does the counting. A null time
// stands for now. Returns 0 when nothing was added.
int CMfuList::Add(const char* path, const FILETIME* time, int resort)
{
    if (!path || strlen(path) >= MFU_PATH_SIZE)
        return 0;
    MfuEntry* entry = new (std::nothrow) MfuEntry;
    if (!entry)
        return 0;
    SafeCopy(entry->Path, path);
    entry->LastRun = time ? *time : LocalNow();
    entry->Order = 0;
    const int ring = RingSize();
    if (ring && Count >= ring) {
        // Steps to the slot to overwrite, which holds the oldest run. With a ring of 100, -1 leads
        // to 0, 41 to 42 and 99 back to 0.
        StartOffset = (StartOffset + 1 >= ring || StartOffset < -1) ? 0 : StartOffset + 1;
        // The sorted view shares the entry pointers, so it must let go of the old entry before
        // that is deleted.
        for (int i = 0; i < Count; i++)
            if (SortedView[i] == Entries[StartOffset])
                SortedView[i] = entry;
        delete Entries[StartOffset];
        Entries[StartOffset] = entry;
    } else if (Count < MFU_MAX_SLOTS) {
        // Reached while the ring is not full, or when there is no ring.
        Entries[Count++] = entry;
    } else {
        delete entry;
        return 0;
    }
    // Without a sort the run counts and the view are out of date, which Sorted = 0 records.
    if (resort)
        Sort();
    else
        Sorted = 0;
    return 1;
}

void CMfuList::UnwindRing()
{
    // No valid ring position means the entries are taken to be in order already.
    if (StartOffset < 0 || StartOffset >= Count) {
        StartOffset = -1;
        return;
    }
    // The newest entry sits at the ring position; the one after it is the oldest.
    MfuEntry* copy[MFU_MAX_SLOTS];
    // With 4 entries and StartOffset 1, the slots are copied in the order 2, 3, 0, 1.
    const int oldest = StartOffset + 1;
    for (int i = 0; i < Count; i++)
        copy[i] = Entries[(oldest + i) % Count];
    memcpy(Entries, copy, Count * sizeof(copy[0]));
    StartOffset = -1;
}

// Blanks every run of the path, lets Save leave the blank ones out, and reads the shortened list
// back. If no entry is left, Load fills the list from the UserAssist records.
void CMfuList::Remove(const char* path)
{
    if (!path)
        return;
    if (Count > 0) {
        // Must come before Save: leaving entries out renumbers the rest, and the old ring position
        // would then name a different slot.
        UnwindRing();
        for (int i = 0; i < Count; i++)
            if (Entries[i] && !_stricmp(Entries[i]->Path, path))
                Entries[i]->Path[0] = 0;
    }
    Save();
    Clear();
    Load();
}

// Returns the lowest slot with this path, compared without case. Sort relies on that to choose one
// entry to stand for all runs of a path.
MfuEntry* CMfuList::FindEntry(const char* path)
{
    if (!path)
        return NULL;
    for (int i = 0; i < Count; i++)
        if (Entries[i] && !_stricmp(Entries[i]->Path, path))
            return Entries[i];
    return NULL;
}

// Counts the runs of each path and rebuilds the view; Entries keeps its order, which the ring
// depends on. For runs A, B, A the first A gets 2, B gets 1 and the second A gets -1.
void CMfuList::Sort()
{
    // Counts from an earlier sort would otherwise be added to.
    for (int i = 0; i < Count; i++)
        if (Entries[i])
            Entries[i]->Order = 0;
    for (int i = 0; i < Count; i++) {
        MfuEntry* entry = Entries[i];
        if (!entry)
            continue;
        MfuEntry* first = FindEntry(entry->Path);
        if (!first)
            continue;
        first->Order++;
        if (first != entry) {
            if (CompareFileTime(&entry->LastRun, &first->LastRun) < 0)
                first->LastRun = entry->LastRun;
            entry->Order = -1;
        }
    }
    memset(SortedView, 0, sizeof(SortedView));
    memcpy(SortedView, Entries, Count * sizeof(Entries[0]));
    qsort(SortedView, Count, sizeof(SortedView[0]), CompareEntries);
    Sorted = 1;
}

// Entries owns the objects and SortedView only points to them, so each is deleted once.
// StartOffset is left as it is.
void CMfuList::Clear()
{
    for (int i = 0; i < MFU_MAX_SLOTS; i++) {
        delete Entries[i];
        Entries[i] = NULL;
        SortedView[i] = NULL;
    }
    Count = 0;
}

// Returns 0 and leaves the list untouched when the key cannot be opened.
int CMfuList::Load()
{
    CRegistryKey key;
    key.SetRootKey(Root);
    if (!key.Open(SubKey, 1))
        return 0;
    Clear();
    for (int i = 0; i < MFU_MAX_SLOTS; i++) {
        char name[NAME_SIZE];
        SafeFormat(name, sizeof(name), "%i", i);
        BYTE data[VALUE_READ_SIZE + 1];
        DWORD size = VALUE_READ_SIZE;
        DWORD type = 0;
        // Entries are numbered without gaps, so the first number that cannot be read ends the
        // list.
        if (RegQueryValueExA(key.GetKey(), name, NULL, &type, data, &size) != ERROR_SUCCESS)
            break;
        // Registry data need not end in a zero; the buffer has one byte spare for it.
        data[size < VALUE_READ_SIZE ? size : VALUE_READ_SIZE] = 0;
        const size_t length = strlen((const char*)data);
        if (!length)
            break;
        // A value whose path does not fit an entry is passed over; the rest of the list stays.
        if (length >= MFU_PATH_SIZE)
            continue;
        FILETIME time = {};
        // The time follows the path's zero. A path of 20 characters needs 29 bytes in all; a
        // shorter value leaves the time zero.
        if (size >= length + 1 + sizeof(time))
            memcpy(&time, data + length + 1, sizeof(time));
        // Sorting waits until all entries are in, since each sort searches the list for every
        // entry.
        Add((const char*)data, &time, 0);
    }
    int offset = -1;
    DWORD size = sizeof(offset);
    DWORD type = 0;
    if (RegQueryValueExA(key.GetKey(), "StartOffset", NULL, &type, (BYTE*)&offset, &size) != ERROR_SUCCESS ||
        size != sizeof(offset))
        offset = -1;
    // The position names a slot the ring has; at the ring's size it would step past the slots.
    StartOffset = (offset < 0 || offset >= RingSize() || offset >= Count) ? -1 : offset;
    key.Close();
    if (!Count)
        RebuildFromUserAssist();
    else
        Sort();
    return 1;
}

// Writes the entries in slot order, so that the ring position saved with them still fits after
// loading.
int CMfuList::Save()
{
    CRegistryKey key;
    key.SetRootKey(Root);
    if (!key.Open(SubKey, 1))
        return 0;
    int written = 0;
    for (int i = 0; i < Count; i++) {
        const MfuEntry* entry = Entries[i];
        if (!entry || !entry->Path[0])
            continue;
        char name[NAME_SIZE];
        // The number advances only for entries written, which keeps the names free of the gaps
        // that would stop Load.
        SafeFormat(name, sizeof(name), "%i", written++);
        BYTE data[MFU_PATH_SIZE + sizeof(FILETIME)];
        const size_t length = strlen(entry->Path);
        memcpy(data, entry->Path, length + 1);
        memcpy(data + length + 1, &entry->LastRun, sizeof(FILETIME));
        RegSetValueExA(key.GetKey(), name, 0, REG_BINARY, data, (DWORD)(length + 1 + sizeof(FILETIME)));
    }
    // After 40 written entries this removes the values "40" to "99" left from a longer list.
    DeleteStaleEntryValues(key.GetKey(), written);
    RegSetValueExA(key.GetKey(), "StartOffset", 0, REG_BINARY, (const BYTE*)&StartOffset, sizeof(StartOffset));
    RegSetValueExA(key.GetKey(), "MaxEntries", 0, REG_BINARY, (const BYTE*)&MaxEntries, sizeof(MaxEntries));
    return 1;
}

int CMfuList::RebuildFromUserAssist()
{
    const int savedMax = MaxEntries;
    // Switches the ring off so that Add appends up to the slot limit instead of overwriting. Every
    // return puts the maximum back.
    MaxEntries = -1;
    CRegistryKey key;
    if (!OpenUserAssistKey(key, 0)) {
        MaxEntries = savedMax;
        return 0;
    }
    const char* user = GetUserProgramsFolder();
    const char* common = GetCommonProgramsFolder();
    char prefix[64];
    SafeCopy(prefix, USERASSIST_RUN_PREFIX);
    const size_t prefixLength = strlen(prefix);
    for (DWORD index = 0; Count < MFU_MAX_SLOTS; index++) {
        char name[271];
        DWORD nameSize = sizeof(name);
        BYTE data[16];
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        const LONG rc = RegEnumValueA(key.GetKey(), index, name, &nameSize, NULL, &type, data, &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        // Only records of exactly 16 bytes are used; their last 8 bytes are the time of the run.
        if (rc != ERROR_SUCCESS || dataSize != sizeof(data))
            continue;
        FILETIME time;
        memcpy(&time, data + 8, sizeof(time));
        if (!time.dwLowDateTime && !time.dwHighDateTime)
            continue;
        // UserAssist value names are stored in ROT13, so they are decoded before the prefix is
        // looked for.
        Rot13(name);
        const char* rest = strstr(name, prefix);
        if (!rest)
            continue;
        rest += prefixLength;
        // The records of the enclosing folders name no program.
        char path[MAX_PATH];
        // The user's Programs folder is tried first, then the common one; a record with no file in
        // either is passed over.
        if (!*user || !SafeFormat(path, sizeof(path), "%s\\%s", user, rest) || !IsExistingFile(path)) {
            if (!*common || !SafeFormat(path, sizeof(path), "%s\\%s", common, rest) || !IsExistingFile(path))
                continue;
        }
        Add(path, &time, 0);
    }
    Sort();
    // Puts the entries themselves in sorted order, fewest runs first and older before newer, so
    // that trimming drops the least used.
    memcpy(Entries, SortedView, Count * sizeof(Entries[0]));
    memset(SortedView, 0, sizeof(SortedView));
    MaxEntries = savedMax;
    TrimToMax();
    return 1;
}

void CMfuList::TrimToMax()
{
    if (MaxEntries < 1)
        return;
    const int keep = RingSize();
    if (Count > keep) {
        // The entries run oldest first: the surplus at the front is what goes.
        const int drop = Count - keep;
        // With 130 entries and a ring of 100, the first 30 are deleted and slots 30 to 129 move
        // down to 0 to 99.
        for (int i = 0; i < drop; i++)
            delete Entries[i];
        memmove(Entries, Entries + drop, keep * sizeof(Entries[0]));
        // The moved pointers still stand in these slots too; Clear goes through every slot and
        // would delete them twice.
        for (int i = keep; i < Count; i++)
            Entries[i] = NULL;
        Count = keep;
        // The oldest entry is now in slot 0, which is where Add goes next from -1.
        StartOffset = -1;
    }
    // Also replaces the view's pointers to entries just deleted.
    Sort();
}
