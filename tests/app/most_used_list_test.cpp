// The main window's most-used list: made and loaded at its creation, saved when it ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "app/component_hooks.h"
#include "kinds/mfu_list.h"
#include "kinds/usage_data.h"
#include "state/global_state.h"

namespace {

const char COUNT_KEY[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count";

}  // namespace

// Records one program run, then makes and ends the list directly, without a window, and reads the
// result back from the registry.
TEST(MostUsedList, ProgramsOfTheUsageRecordsAreWrittenWhenTheMainWindowEnds)
{
    // Old usage records or a saved list would add entries, and the count of 1 below would not
    // hold.
    RegDeleteKeyA(HKEY_CURRENT_USER, COUNT_KEY);
    RegDeleteKeyA(HKEY_CURRENT_USER, MFU_MAIN_LIST_KEY);
    const std::string folder = std::string(GetUserProgramsFolder()) + "\\LvMfuAppTest";
    CreateDirectoryA(folder.c_str(), NULL);
    const std::string program = folder + "\\Tool.lnk";
    // An empty file is enough for the program to be recorded and listed.
    CloseHandle(CreateFileA(program.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    ASSERT_EQ(1, RecordProgramRun(program.c_str()));

    CreateMostUsedList();
    ASSERT_NE(nullptr, GetMfuList());
    EXPECT_EQ(1, GetMfuList()->Count);
    SaveAndDeleteMostUsedList();
    EXPECT_EQ(nullptr, GetMfuList());

    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, MFU_MAIN_LIST_KEY, 0, KEY_READ, &key));
    char data[400] = "";
    DWORD size = sizeof(data);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "0", NULL, NULL, (BYTE*)data, &size));
    EXPECT_STREQ(program.c_str(), data);
    // The value is the path, its terminating zero and eight more bytes; the text comparison above
    // stops at the zero.
    EXPECT_EQ(strlen(data) + 9, size);
    EXPECT_NE(ERROR_SUCCESS, RegQueryValueExA(key, "1", NULL, NULL, NULL, NULL));
    int value = 0;
    // The query overwrites size with the length it found, so it is set again before each call.
    size = sizeof(value);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "MaxEntries", NULL, NULL, (BYTE*)&value, &size));
    EXPECT_EQ(100, value);
    size = sizeof(value);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "StartOffset", NULL, NULL, (BYTE*)&value, &size));
    EXPECT_EQ(-1, value);
    RegCloseKey(key);

    // The keys and the folder are those of the current user, not scratch copies, so the test
    // removes what it made.
    RegDeleteKeyA(HKEY_CURRENT_USER, COUNT_KEY);
    RegDeleteKeyA(HKEY_CURRENT_USER, MFU_MAIN_LIST_KEY);
    DeleteFileA(program.c_str());
    RemoveDirectoryA(folder.c_str());
}
