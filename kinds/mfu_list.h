#pragma once
// The program's own list of runs, most used programs first when read from the end of the sorted
// view. Kept in the registry as numbered binary values; used as a ring once it holds its
// maximum.
#include <windows.h>

enum {
    MFU_MAX_SLOTS = 5000,
    MFU_PATH_SIZE = 268,
    MFU_SUBKEY_SIZE = 600,
    MFU_MAIN_MAX_ENTRIES = 100,
};

// Where the main window keeps its list, below HKEY_CURRENT_USER.
extern const char MFU_MAIN_LIST_KEY[];

struct MfuEntry {
    char Path[MFU_PATH_SIZE];
    FILETIME LastRun;  // local time
    // After a sort: the number of runs of this path on its first entry, -1 on the later ones.
    int Order;
};

class CMfuList {
public:
    CMfuList(HKEY root, const char* subKey, int maxEntries);
    ~CMfuList();
    CMfuList(const CMfuList&) = delete;
    CMfuList& operator=(const CMfuList&) = delete;

    // A path too long for an entry is refused (0): a cut path would name another program.
    int Add(const char* path, const FILETIME* time, int resort);
    void Remove(const char* path);
    void Sort();
    MfuEntry* FindEntry(const char* path);
    void Clear();
    int Load();
    int Save();
    int RebuildFromUserAssist();
    void TrimToMax();

    int Count;
    int Sorted;
    MfuEntry* Entries[MFU_MAX_SLOTS];
    MfuEntry* SortedView[MFU_MAX_SLOTS];
    int StartOffset;
    HKEY Root;
    char SubKey[MFU_SUBKEY_SIZE];
    int MaxEntries;

private:
    // The ring's size: the maximum, never more than the slots; 0 for no ring.
    int RingSize() const;
    // Puts the entries in the order they were made, oldest first, and forgets the ring position.
    void UnwindRing();
};
