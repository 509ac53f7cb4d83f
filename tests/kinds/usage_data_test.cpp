// The shell's usage records and the most-used list: reading, recording, the ring and the
// registry form.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "kinds/mfu_list.h"
#include "kinds/usage_data.h"
#include "test_support/test_env.h"

namespace {

const char COUNT_KEY[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count";

// Has the exact layout of a stored record: two 4-byte numbers and an 8-byte time, 16 bytes without
// padding. It can therefore be read from and written to the registry as it is.
struct Record {
    DWORD First, Runs;
    FILETIME Last;
};

FILETIME MakeTime(int year, int month, int day)
{
    // The fields left at zero make it midnight UTC, so two calls with the same date compare as
    // equal.
    SYSTEMTIME st = {};
    st.wYear = (WORD)year;
    st.wMonth = (WORD)month;
    st.wDay = (WORD)day;
    FILETIME ft = {};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

std::string Rotated(const std::string& text)
{
    // Rot13 changes its text in place, so it works on a copy and the caller keeps the plain name.
    std::string copy = text;
    Rot13(&copy[0]);
    return copy;
}

// Empties the usage records before and after each case and keeps a folder of programs below
// the user's Programs folder.
class UsageData : public ::testing::Test {
protected:
    // The records and the reference time outlast a single case, so both are cleared here as well
    // as in TearDown. The folder lies below the real Programs folder because a program elsewhere
    // gets no record.
    void SetUp() override
    {
        RegDeleteKeyA(HKEY_CURRENT_USER, COUNT_KEY);
        ClearMfuReferenceTime();
        m_folder = std::string(GetUserProgramsFolder()) + "\\LvUsageTest";
        CreateDirectoryA(m_folder.c_str(), NULL);
    }
    void TearDown() override
    {
        RegDeleteKeyA(HKEY_CURRENT_USER, COUNT_KEY);
        ClearMfuReferenceTime();
        // The files go first, since the folder can be removed only when empty.
        for (const std::string& file : m_files)
            DeleteFileA(file.c_str());
        RemoveDirectoryA(m_folder.c_str());
    }
    std::string MakeProgram(const char* name)
    {
        std::string path = m_folder + "\\" + name;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        CloseHandle(file);
        // Remembered for TearDown. The file itself is empty: the cases need it to exist, not to
        // run.
        m_files.push_back(path);
        return path;
    }
    static bool ReadRecord(const std::string& plainName, Record* record)
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, COUNT_KEY, 0, KEY_READ, &key))
            return false;
        DWORD size = sizeof(*record);
        // The value names in this key are stored rotated, so the plain name is turned before the
        // lookup. The size goes in as the room available and comes back as the bytes found.
        const LONG rc =
            RegQueryValueExA(key, Rotated(plainName).c_str(), NULL, NULL, (BYTE*)record, &size);
        RegCloseKey(key);
        // A record of another length counts as not found, even when the query itself succeeded.
        return rc == ERROR_SUCCESS && size == 16;
    }
    // Takes raw bytes and a size, not a Record, so that a case can store a record of the wrong
    // length. It returns void because ASSERT_EQ can be used only in such functions.
    static void SeedRecord(const std::string& plainName, const void* data, DWORD size)
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, COUNT_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                                 &key, NULL));
        RegSetValueExA(key, Rotated(plainName).c_str(), 0, REG_BINARY, (const BYTE*)data, size);
        RegCloseKey(key);
    }
    std::string m_folder;
    std::vector<std::string> m_files;
};

}  // namespace

TEST(UsageRot13, RotatesLettersOnlyAndTurnsBack)
{
    // The sample mixes capitals, small letters, a digit and signs. Only the letters move, so
    // "%csidl2%" becomes "%pfvqy2%".
    char text[] = "UEME_RUNPIDL:%csidl2%\\Accessories\\Zz.lnk";
    Rot13(text);
    EXPECT_STREQ("HRZR_EHACVQY:%pfvqy2%\\Npprffbevrf\\Mm.yax", text);
    // Two turns of 13 make 26, the whole alphabet, so the same call also decodes.
    Rot13(text);
    EXPECT_STREQ("UEME_RUNPIDL:%csidl2%\\Accessories\\Zz.lnk", text);
    Rot13(NULL);
}

TEST_F(UsageData, RecordingARunWritesTheProgramItsFolderAndTheRoot)
{
    const std::string program = MakeProgram("Notepad.lnk");
    ASSERT_EQ(1, RecordProgramRun(program.c_str()));
    // One run is counted at three levels: the program, the folder that holds it, and the Programs
    // folder itself, which appears as the bare "%csidl2%".
    const char* names[] = {"UEME_RUNPIDL:%csidl2%\\LvUsageTest\\Notepad.lnk", "UEME_RUNPIDL:%csidl2%\\LvUsageTest",
                           "UEME_RUNPIDL:%csidl2%"};
    // The key was emptied in SetUp, so these are the values of a first run, and the two folders
    // get the same numbers as the program.
    for (const char* name : names) {
        Record record = {};
        ASSERT_TRUE(ReadRecord(name, &record)) << name;
        EXPECT_EQ(14u, record.First) << name;
        EXPECT_EQ(6u, record.Runs) << name;
        EXPECT_NE(0u, record.Last.dwLowDateTime | record.Last.dwHighDateTime) << name;
    }
    // A path outside both Programs folders has no record.
    lvtest::CTempFolder temp;
    EXPECT_EQ(0, RecordProgramRun(temp.Write("x.exe", "").c_str()));
    EXPECT_EQ(0, RecordProgramRun(""));
}

TEST_F(UsageData, ARecordOfSixteenBytesGivesTheTimeAndTheReferenceTimeIsTheFloor)
{
    const std::string program = MakeProgram("Seeded.lnk");
    Record record = {1, 2, MakeTime(2020, 5, 1)};
    SeedRecord("UEME_RUNPIDL:%csidl2%\\LvUsageTest\\Seeded.lnk", &record, sizeof(record));
    FILETIME time;
    ASSERT_EQ(1, GetProgramLastRunTime(program.c_str(), &time, NULL));
    EXPECT_EQ(0, CompareFileTime(&time, &record.Last));
    // The later of the two times is returned: the record says 2020 and the reference 2021, so the
    // answer moves up to 2021.
    SetMfuReferenceTime(MakeTime(2021, 1, 1));
    ASSERT_EQ(1, GetProgramLastRunTime(program.c_str(), &time, NULL));
    FILETIME floor = MakeTime(2021, 1, 1);
    EXPECT_EQ(0, CompareFileTime(&time, &floor));
    // Another size is ignored: the fallback stands in.
    ClearMfuReferenceTime();
    // Written over the good record of the same name. The reference time was cleared just before,
    // as it would otherwise still lift the answer above the fallback of 2019.
    BYTE twelve[12] = {};
    SeedRecord("UEME_RUNPIDL:%csidl2%\\LvUsageTest\\Seeded.lnk", twelve, sizeof(twelve));
    FILETIME fallback = MakeTime(2019, 3, 3);
    ASSERT_EQ(1, GetProgramLastRunTime(program.c_str(), &time, &fallback));
    EXPECT_EQ(0, CompareFileTime(&time, &fallback));
    // A file that cannot be opened answers 1 with the time 0.
    ASSERT_EQ(1, GetProgramLastRunTime("C:\\no\\such\\file.exe", &time, NULL));
    EXPECT_EQ(0u, time.dwLowDateTime | time.dwHighDateTime);
}

TEST(MfuList, TheRingReplacesTheOldestAndKeepsItsPlaceAcrossSaves)
{
    lvtest::CScratchKey scratch;
    CMfuList list(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 100);
    for (int i = 0; i < 100; i++)
        list.Add(("C:\\p" + std::to_string(i) + ".exe").c_str(), NULL, 0);
    ASSERT_EQ(100, list.Count);
    list.Add("C:\\new0.exe", NULL, 0);
    // StartOffset is the slot written last, and the next run goes into the one after it. The first
    // run past 100 entries lands in slot 0, the second in slot 1.
    EXPECT_EQ(0, list.StartOffset);
    EXPECT_STREQ("C:\\new0.exe", list.Entries[0]->Path);
    list.Add("C:\\new1.exe", NULL, 1);
    EXPECT_EQ(1, list.StartOffset);
    EXPECT_STREQ("C:\\new1.exe", list.Entries[1]->Path);
    ASSERT_EQ(1, list.Save());

    CMfuList again(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 100);
    ASSERT_EQ(1, again.Load());
    EXPECT_EQ(100, again.Count);
    EXPECT_EQ(1, again.StartOffset);
    // The position came back from the registry as 1, so the next run takes slot 2. A position lost
    // in the save would overwrite slot 0, a newer entry.
    again.Add("C:\\new2.exe", NULL, 0);
    EXPECT_STREQ("C:\\new2.exe", again.Entries[2]->Path);
}

TEST(MfuList, ASaveRemovesTheEntryValuesPastItsOwnAndLeavesOtherNames)
{
    lvtest::CScratchKey scratch;
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 0, NULL, 0, KEY_ALL_ACCESS,
                                             NULL, &key, NULL));
    const BYTE byte = 1;
    // All digits, so it looks like an entry's number, but it is too long to be one and has to be
    // left alone.
    const std::string longName(40, '9');  // longer than any entry's name
    for (const char* name : {"0", "1", "2", "7", "99", "100", "07", "x", longName.c_str()})
        RegSetValueExA(key, name, 0, REG_BINARY, &byte, 1);
    {
        CMfuList list(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 5);
        list.Add("C:\a.exe", NULL, 0);
        list.Add("C:\b.exe", NULL, 0);
        ASSERT_EQ(1, list.Save());
    }
    // The two saved entries own "0" and "1". "100" lies past the numbers the cleaning covers, and
    // "07" is not how slot 7 is written, so both survive as foreign names.
    for (const char* name : {"0", "1", "100", "07", "x", "StartOffset", "MaxEntries"})
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, name, NULL, NULL, NULL, NULL)) << name;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, longName.c_str(), NULL, NULL, NULL, NULL));
    // Plain slot numbers from 2 upwards are removed even beyond this list's maximum of 5, as "7"
    // and "99" show.
    for (const char* name : {"2", "7", "99"})
        EXPECT_NE(ERROR_SUCCESS, RegQueryValueExA(key, name, NULL, NULL, NULL, NULL)) << name;
    RegCloseKey(key);
}

TEST(MfuList, AStoredPositionAtTheMaximumStaysInsideTheSlots)
{
    lvtest::CScratchKey scratch;
    {
        CMfuList list(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 3);
        for (int i = 0; i < 3; i++)
            list.Add(("C:\\p" + std::to_string(i) + ".exe").c_str(), NULL, 0);
        list.Save();
    }
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 0, KEY_ALL_ACCESS, &key));
    // Three slots are numbered 0 to 2, so a stored 3 points just past the end.
    int offset = 3;
    RegSetValueExA(key, "StartOffset", 0, REG_BINARY, (const BYTE*)&offset, sizeof(offset));
    // A value too long for a path is passed over, not cut.
    std::string longPath = "C:\\" + std::string(300, 'a') + ".exe";
    std::vector<BYTE> data(longPath.begin(), longPath.end());
    data.resize(data.size() + 9, 0);
    RegSetValueExA(key, "1", 0, REG_BINARY, data.data(), (DWORD)data.size());
    RegCloseKey(key);

    // Value "1" is dropped for its long path, which leaves two entries. The position 3 is not
    // taken over either and reads as -1, meaning that no slot has been replaced yet.
    CMfuList list(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 3);
    ASSERT_EQ(1, list.Load());
    EXPECT_EQ(2, list.Count);
    EXPECT_EQ(-1, list.StartOffset);
    EXPECT_EQ(nullptr, list.FindEntry(longPath.c_str()));
    // The first addition fills the free third slot and leaves the position alone. The second finds
    // the list full and moves from -1 to 0, so it replaces the entry in slot 0.
    list.Add("C:\\q.exe", NULL, 0);
    list.Add("C:\\r.exe", NULL, 0);
    EXPECT_EQ(3, list.Count);
    EXPECT_EQ(0, list.StartOffset);
    EXPECT_STREQ("C:\\r.exe", list.Entries[0]->Path);
    // The path has 3 + 300 + 4 = 307 characters, more than MAX_PATH allows, and Add refuses it
    // with 0.
    EXPECT_EQ(0, list.Add(longPath.c_str(), NULL, 0));
}

TEST(MfuList, RepeatedRunsCountOnTheFirstEntryWithTheEarliestTime)
{
    lvtest::CScratchKey scratch;
    CMfuList list(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 100);
    // The times are deliberately out of order, t2 before t1 before t3, so neither the first nor
    // the last one added is the earliest.
    FILETIME t1 = MakeTime(2022, 3, 1), t2 = MakeTime(2021, 3, 1), t3 = MakeTime(2023, 3, 1);
    list.Add("C:\\a.exe", &t1, 0);
    list.Add("C:\\b.exe", &t3, 0);
    list.Add("c:\\A.EXE", &t2, 0);
    list.Add("C:\\a.exe", &t3, 1);
    // Three runs of the same path, whatever its letter case, are counted on its first entry. The
    // later ones keep their slots but are marked -1, so the program is not counted twice.
    EXPECT_EQ(3, list.Entries[0]->Order);
    EXPECT_EQ(-1, list.Entries[2]->Order);
    EXPECT_EQ(-1, list.Entries[3]->Order);
    EXPECT_EQ(0, CompareFileTime(&list.Entries[0]->LastRun, &t2));
    // Most used last in the view.
    EXPECT_EQ(list.Entries[0], list.SortedView[3]);
    EXPECT_EQ(list.Entries[1], list.SortedView[2]);
}

TEST(MfuList, RemovingFromAFullListRewritesItAndTheRingStillReplacesTheOldest)
{
    lvtest::CScratchKey scratch;
    CMfuList list(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 100);
    for (int i = 0; i < 103; i++)
        list.Add(("C:\\p" + std::to_string(i) + ".exe").c_str(), NULL, 0);
    ASSERT_EQ(2, list.StartOffset);  // p100..p102 took slots 0 to 2; p3 is the oldest
    // The path is given in capitals, so Remove has to ignore case as well.
    list.Remove("C:\\P100.EXE");  // before the ring position
    EXPECT_EQ(99, list.Count);
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 0, KEY_READ, &key));
    // The 99 entries left are stored as "0" to "98", and "99" must be gone. No Save is called
    // here, so Remove has written the registry itself.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "98", NULL, NULL, NULL, NULL));
    EXPECT_NE(ERROR_SUCCESS, RegQueryValueExA(key, "99", NULL, NULL, NULL, NULL));
    RegCloseKey(key);
    list.Add("C:\\fill.exe", NULL, 0);  // back to 100
    // After the removal p3 to p99, p101 and p102 are left, and fill.exe makes 100 again. If the
    // old ring position were kept over the changed slots, this run would push out a newer entry.
    list.Add("C:\\next.exe", NULL, 0);  // the ring must drop the oldest run, p3
    EXPECT_EQ(nullptr, list.FindEntry("C:\\p3.exe"));
    EXPECT_NE(nullptr, list.FindEntry("C:\\p4.exe"));
    EXPECT_NE(nullptr, list.FindEntry("C:\\p102.exe"));
    EXPECT_NE(nullptr, list.FindEntry("C:\\fill.exe"));
}

TEST_F(UsageData, AnEmptyListIsRebuiltFromTheRecordsKeepingTheLatestRuns)
{
    lvtest::CScratchKey scratch;
    const char* names[] = {"Old.lnk", "Mid.lnk", "New.lnk"};
    // With room for two entries, the program of 2018 has to drop out.
    const int years[] = {2018, 2020, 2022};
    for (int i = 0; i < 3; i++) {
        MakeProgram(names[i]);
        Record record = {14, 6, MakeTime(years[i], 1, 1)};
        SeedRecord(std::string("UEME_RUNPIDL:%csidl2%\\LvUsageTest\\") + names[i], &record, sizeof(record));
    }
    // A record of a program that is gone is not listed.
    Record gone = {14, 6, MakeTime(2023, 1, 1)};
    // This record is the latest of all. If missing files were not skipped, it would take one of
    // the two places and push out Mid.lnk.
    SeedRecord("UEME_RUNPIDL:%csidl2%\\LvUsageTest\\Gone.lnk", &gone, sizeof(gone));

    CMfuList list(HKEY_CURRENT_USER, scratch.SubKey().c_str(), 2);
    // The scratch key holds no list, so Load falls back on the usage records and still answers 1.
    ASSERT_EQ(1, list.Load());
    ASSERT_EQ(2, list.Count);
    EXPECT_EQ(2, list.MaxEntries);
    EXPECT_EQ(nullptr, list.FindEntry((m_folder + "\\Old.lnk").c_str()));
    EXPECT_NE(nullptr, list.FindEntry((m_folder + "\\Mid.lnk").c_str()));
    EXPECT_NE(nullptr, list.FindEntry((m_folder + "\\New.lnk").c_str()));
}
