/*
 * Checks the two halves of saving through a temporary file: CreateNewTempFile makes a new file
 * open for writing, and PutTempFileInPlace moves it over the target. The tests follow the file by
 * its path and look at the folder itself for leftovers. When the move fails, the old target must
 * be unchanged and the temporary file gone. WrittenTempFile prepares the open, filled file that
 * the second half takes over.
 */
#include <gtest/gtest.h>

#include "support/temp_files.h"
#include "test_support/test_env.h"

#include <cstring>
#include <set>
#include <string>

TEST(TempFiles, EachCallMakesANewFileOpenForWriting)
{
    lvtest::CTempFolder folder;
    // The files stay in the folder between rounds, so three different names here mean that no call
    // reused an existing one.
    std::set<std::string> names;
    for (int i = 0; i < 3; i++) {
        char path[MAX_PATH];
        HANDLE file = CreateNewTempFile(folder.Path().c_str(), "lvbar", path, sizeof(path));
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        const char* name = strrchr(path, '\\') + 1;
        EXPECT_EQ(0, strncmp(name, "lvb", 3)) << path;  // only three characters of the prefix
        EXPECT_STREQ(".tmp", strrchr(name, '.')) << path;
        // The name must start right after the folder and one separator, which shows that the file
        // was made in that folder and not below it.
        EXPECT_EQ(folder.Path().size() + 1, (size_t)(name - path)) << path;
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, "text", 4, &written, NULL));
        // Others may read it while it is written, when they let it be renamed meanwhile.
        HANDLE reader = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                    OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, reader) << path;
        // Zeroed and read with one byte to spare, so the text is terminated for the comparison.
        char text[8] = {};
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(reader, text, sizeof(text) - 1, &read, NULL));
        EXPECT_STREQ("text", text);
        CloseHandle(reader);
        CloseHandle(file);
        names.insert(path);
    }
    EXPECT_EQ(3u, names.size());
}

TEST(TempFiles, NoFileWhereTheFolderIsMissingOrTheNameTooLong)
{
    lvtest::CTempFolder folder;
    // Filled beforehand, so that the empty string shows a failed call clears the path.
    char path[MAX_PATH] = "junk";
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateNewTempFile((folder.Path() + "\\missing").c_str(), "lvb", path, sizeof(path)));
    EXPECT_STREQ("", path);
    // Eight bytes cannot hold the folder and a file name together, so the call must fail although
    // the folder exists.
    char small[8] = "junk";
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateNewTempFile(folder.Path().c_str(), "lvb", small, sizeof(small)));
    EXPECT_STREQ("", small);
    // Looks for a file left behind by the calls above: a failure must not leave one whose name the
    // caller never got.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder.Path() + "\\*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search);
    // The check before it does not stop the test, so a search that did find something still has to
    // be closed.
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
}

namespace {

// A temporary file beside target holding text, still open as a save leaves it.
HANDLE WrittenTempFile(const std::string& folder, const char* text, char* path, size_t pathSize)
{
    // The handle is returned open and PutTempFileInPlace takes it over, so the callers below do
    // not close it themselves. On failure the invalid handle is passed on for the caller to check.
    HANDLE file = CreateNewTempFile(folder.c_str(), "lvb", path, pathSize);
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE)
        WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
    return file;
}

size_t TempFilesIn(const std::string& folder)
{
    size_t count = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    // FindFirstFileA has already delivered the first match, so it is counted before the next one
    // is asked for.
    do
        count++;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

}  // namespace

TEST(TempFiles, AWrittenFileReplacesItsTargetOrLeavesItAsItWas)
{
    lvtest::CTempFolder folder;
    const std::string target = folder.Path() + "\\target.lvbar";
    char path[MAX_PATH];
    // Made new, then replaced; the replaced file is closed and can be opened at once.
    for (const char* text : {"first", "second, longer"}) {
        HANDLE file = WrittenTempFile(folder.Path(), text, path, sizeof(path));
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        EXPECT_EQ(1, PutTempFileInPlace(file, path, target.c_str(), 0));
        EXPECT_EQ(text, lvtest::ReadWholeFile(target));
        // The temporary name must be gone, which shows that the file was moved and not copied.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path));
        // Opening with share mode 0 fails while another handle to the file is open, so success
        // proves that the writing handle was closed.
        HANDLE again = CreateFileA(target.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_NE(INVALID_HANDLE_VALUE, again);
        CloseHandle(again);
    }
    // A target held open without sharing, or one that is a folder, stays; the new file goes.
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    HANDLE file = WrittenTempFile(folder.Path(), "lost", path, sizeof(path));
    EXPECT_EQ(0, PutTempFileInPlace(file, path, target.c_str(), 0));
    // This handle shares nothing, so it must be closed before the target can be read back.
    CloseHandle(held);
    EXPECT_EQ("second, longer", lvtest::ReadWholeFile(target));
    const std::string sub = folder.Path() + "\\sub";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), NULL));
    // The path buffer is used again, as the previous file should be gone by now.
    file = WrittenTempFile(folder.Path(), "lost", path, sizeof(path));
    EXPECT_EQ(0, PutTempFileInPlace(file, path, sub.c_str(), 0));
    EXPECT_NE(0u, GetFileAttributesA(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // Counted after both failures, so one leftover from either of them would show.
    EXPECT_EQ(0u, TempFilesIn(folder.Path()));
}
