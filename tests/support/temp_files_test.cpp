#include <gtest/gtest.h>

#include "support/temp_files.h"
#include "test_support/test_env.h"

#include <cstring>
#include <set>
#include <string>

TEST(TempFiles, EachCallMakesANewFileOpenForWriting)
{
    lvtest::CTempFolder folder;
    std::set<std::string> names;
    for (int i = 0; i < 3; i++) {
        char path[MAX_PATH];
        HANDLE file = CreateNewTempFile(folder.Path().c_str(), "lvbar", path, sizeof(path));
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        const char* name = strrchr(path, '\\') + 1;
        EXPECT_EQ(0, strncmp(name, "lvb", 3)) << path;  // only three characters of the prefix
        EXPECT_STREQ(".tmp", strrchr(name, '.')) << path;
        EXPECT_EQ(folder.Path().size() + 1, (size_t)(name - path)) << path;
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, "text", 4, &written, NULL));
        // Others may read it while it is written.
        EXPECT_EQ("text", lvtest::ReadWholeFile(path));
        CloseHandle(file);
        names.insert(path);
    }
    EXPECT_EQ(3u, names.size());
}

TEST(TempFiles, NoFileWhereTheFolderIsMissingOrTheNameTooLong)
{
    lvtest::CTempFolder folder;
    char path[MAX_PATH] = "junk";
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateNewTempFile((folder.Path() + "\\missing").c_str(), "lvb", path, sizeof(path)));
    EXPECT_STREQ("", path);
    char small[8] = "junk";
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateNewTempFile(folder.Path().c_str(), "lvb", small, sizeof(small)));
    EXPECT_STREQ("", small);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder.Path() + "\\*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search);
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
}
