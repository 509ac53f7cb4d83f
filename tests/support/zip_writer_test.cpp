/*
 * Exercises the archive writer from outside: the entry names it takes, the bytes it writes and
 * what it leaves on disk when it fails. The tests that write open the writer on a target in a
 * scratch folder, add entries, then call Commit or let the writer go out of scope. Entries go to a
 * temporary file, and the target changes only when Commit succeeds. A refused entry makes the
 * later Commit return 0 as well, so an older archive stays as it was. Finished archives are read
 * back with ReadZip, and FolderNames shows stray files.
 */
#include "support/zip_writer.h"

#include "test_support/test_env.h"
#include "test_support/zip_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lvtest::CTempFolder;
using lvtest::CZipEntry;
using lvtest::ReadWholeFile;

namespace {

// Everything in the folder but "." and "..", to see that no temporary file is left behind.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    // A search that cannot start gives an empty list, the same result as an empty folder.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, ".."))
            names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

// Larger than one read chunk and not all alike, so that deflate has real work.
std::string SampleData(size_t size)
{
    std::string data(size, '\0');
    unsigned seed = 12345;
    for (size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same bytes on each run and a
        // failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        // Bytes 0, 7, 14 and so on are pseudo-random; the rest cycle through 13 letters, so byte 1
        // is 'b' and byte 15 is 'c'. The cast keeps the low eight bits of the shifted seed.
        data[i] = (char)((i % 7 == 0) ? (seed >> 16) : 'a' + (i % 13));
    }
    return data;
}

} // namespace

TEST(ZipWriter, EntryNamesAreRelativeWithForwardSlashesOnly)
{
    // A dot is refused only when "." or ".." is a whole path part: "Glass/.x" passes, "Glass/./a"
    // does not. A trailing slash is accepted, since it marks a directory, but an empty part in the
    // middle is not.
    struct Row {
        const char* name;
        int safe;
    } rows[] = {
        {"Glass/Glass.lvtheme", 1}, {"Glass/", 1}, {"Glass/Skins/Blue/", 1}, {"a", 1}, {"Glass/.x", 1},
        {"", 0}, {"/Glass/a", 0}, {"C:/Glass/a", 0}, {"C:a", 0}, {"Glass\\a", 0}, {"Glass/../a", 0},
        {"..", 0}, {"../a", 0}, {"Glass/..", 0}, {"Glass//a", 0}, {"./a", 0}, {"Glass/./a", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.safe, IsSafeZipEntryName(row.name)) << row.name;
    EXPECT_EQ(0, IsSafeZipEntryName(nullptr));
}

TEST(ZipWriter, WritesDeflatedFilesStoredDirectoriesAndNoComment)
{
    CTempFolder folder;
    // 200 * 1024 is 204800 bytes, while the second text is a few dozen, so both a long and a short
    // stream are checked.
    const std::string big = SampleData(200 * 1024), small = "[Settings]\r\nIsExpansionPack=1\r\n";
    const std::string source = folder.Write("big.bin", big);
    const std::string target = folder.File("out.lvpack");
    {
        CZipWriter writer;
        ASSERT_EQ(1, writer.Open(target.c_str()));
        EXPECT_FALSE(lvtest::FileExists(target)); // only the temporary file exists until the end
        EXPECT_TRUE(lvtest::FileExists(writer.GetTempFilePath()));
        ASSERT_EQ(1, writer.AddDirectory("Glass", nullptr));
        ASSERT_EQ(1, writer.AddFile("Glass/big.bin", source.c_str(), nullptr));
        ASSERT_EQ(1, writer.AddData("Glass/marker.ini", small.data(), small.size(), nullptr));
        ASSERT_EQ(1, writer.AddData("Glass/empty.txt", "", 0, nullptr));
        ASSERT_EQ(1, writer.Commit());
        EXPECT_EQ(ZIP_OK, writer.GetLastError());
    }
    std::vector<CZipEntry> entries;
    // Starts as "x" so that the empty string checked below must have come from ReadZip.
    std::string comment = "x";
    ASSERT_TRUE(lvtest::ReadZip(ReadWholeFile(target), &entries, &comment));
    EXPECT_EQ("", comment);
    // Stops the test here on a wrong count, because the lines below index the entries and the four
    // expected texts.
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("Glass/", entries[0].Name);
    EXPECT_EQ(0u, entries[0].Method);
    EXPECT_EQ((unsigned)FILE_ATTRIBUTE_DIRECTORY, entries[0].ExternalAttributes & 0xFF);
    // In the order the entries were added; the directory comes first and has no data.
    const std::string expected[] = {"", big, small, ""};
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].Name);
        EXPECT_TRUE(entries[i].CrcMatches);
        EXPECT_TRUE(entries[i].LocalHeaderMatches);
        EXPECT_EQ(expected[i], entries[i].Data);
        EXPECT_EQ(0u, entries[i].Flags & 1); // never encrypted
        if (i > 0) {
            // Method 8 is deflate. It is expected for the empty file too, so only the directory is
            // stored.
            EXPECT_EQ(8u, entries[i].Method);
            EXPECT_EQ(2u, entries[i].Flags & 6); // "maximum" compression
        }
    }
    EXPECT_LT(ReadWholeFile(target).size(), big.size()); // it really compressed
    EXPECT_EQ(std::vector<std::string>({"big.bin", "out.lvpack"}).size(), FolderNames(folder.Path()).size());
}

TEST(ZipWriter, RefusesUnsafeNamesAndUnreadableFilesAndKeepsTheOlderArchive)
{
    CTempFolder folder;
    const std::string target = folder.Write("out.lvpack", "older archive");
    struct Row {
        const char* what;
        const char* name;
        const char* source;
        ZipError error;
    } rows[] = {
        {"absolute name", "/etc/passwd", nullptr, ZIP_BAD_NAME},
        {"climbing name", "Glass/../../x", nullptr, ZIP_BAD_NAME},
        {"drive name", "C:/x", nullptr, ZIP_BAD_NAME},
        {"missing source", "Glass/missing.bin", "missing.bin", ZIP_CANNOT_READ},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new writer for each row, so an error from the row before cannot carry over, and its
        // destructor runs before the next row opens the same target.
        CZipWriter writer;
        ASSERT_EQ(1, writer.Open(target.c_str()));
        ASSERT_EQ(1, writer.AddDirectory("Glass", nullptr));
        // The rows with a bad name get a source that exists, so only the name can be the reason
        // for the refusal. The last row gets a path that File builds without making the file.
        const std::string source = row.source ? folder.File(row.source) : folder.Write("real.txt", "text");
        EXPECT_EQ(0, writer.AddFile(row.name, source.c_str(), nullptr));
        EXPECT_EQ(row.error, writer.GetLastError());
        EXPECT_EQ(0, writer.Commit()); // nothing is dropped silently: the archive is not finished
        EXPECT_EQ("older archive", ReadWholeFile(target));
    }
    // By now the writers of the four rows are destroyed, so a temporary file they left would show
    // up here.
    for (const std::string& name : FolderNames(folder.Path()))
        EXPECT_TRUE(name == "out.lvpack" || name == "real.txt") << name;
}

TEST(ZipWriter, ArchiveHeldOpenByAnotherKeepsItsContentAndLeavesNoTemporaryFile)
{
    CTempFolder folder;
    const std::string target = folder.Write("out.lvpack", "older archive");
    // Share mode 0 bars other opens of the file, including the one needed to replace it.
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    CZipWriter writer;
    ASSERT_EQ(1, writer.Open(target.c_str()));
    ASSERT_EQ(1, writer.AddData("Glass/a.txt", "abc", 3, nullptr));
    EXPECT_EQ(0, writer.Commit());
    EXPECT_EQ(ZIP_CANNOT_REPLACE, writer.GetLastError());
    // Closed before the content is read, since the exclusive handle would make that read fail as
    // well.
    CloseHandle(held);
    EXPECT_EQ("older archive", ReadWholeFile(target));
    // The writer is still alive here, so the failed Commit itself must have removed the temporary
    // file.
    EXPECT_EQ(std::vector<std::string>({"out.lvpack"}), FolderNames(folder.Path()));
}

TEST(ZipWriter, AbortDropsTheTemporaryFile)
{
    CTempFolder folder;
    const std::string target = folder.File("out.lvpack");
    {
        CZipWriter writer;
        ASSERT_EQ(1, writer.Open(target.c_str()));
        ASSERT_EQ(1, writer.AddData("Glass/a.txt", "abc", 3, nullptr));
        // going out of scope without Commit
    }
    EXPECT_TRUE(FolderNames(folder.Path()).empty());
}

TEST(ZipWriter, StopsAtTheEntryLimitOfPlainArchives)
{
    CTempFolder folder;
    // Declared after the folder and so destroyed before it: the writer lets go of its temporary
    // file before the folder is deleted.
    CZipWriter writer;
    ASSERT_EQ(1, writer.Open(folder.File("many.zip").c_str()));
    char name[32];
    int added = 0;
    // A plain archive counts its entries in 16 bits, and 65535 is the highest number that fits.
    // The names run from d/0 to d/65534.
    for (int i = 0; i < 65535; ++i) {
        snprintf(name, sizeof(name), "d/%d", i);
        // AddDirectory returns 1 for success, so the sum equals 65535 only if no call failed.
        added += writer.AddDirectory(name, nullptr);
    }
    EXPECT_EQ(65535, added);
    EXPECT_EQ(0, writer.AddDirectory("d/one-more", nullptr));
    EXPECT_EQ(ZIP_TOO_MANY, writer.GetLastError());
    EXPECT_EQ(0, writer.Commit());
    EXPECT_FALSE(lvtest::FileExists(folder.File("many.zip")));
}

TEST(ZipWriter, RefusesAFileOfFourGigabytesWithoutReadingIt)
{
    CTempFolder folder;
    const std::string big = folder.File("big.bin");
    HANDLE file = CreateFileA(big.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end;
    end.QuadPart = 0xFFFFFFFFll; // one byte more than a plain archive can hold
    // Moving the end of the file sets its size without writing the data. Where the disk refuses,
    // the test is skipped rather than failed.
    const bool sized = SetFilePointerEx(file, end, NULL, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!sized) {
        DeleteFileA(big.c_str());
        GTEST_SKIP() << "no room for a sparse 4 GB file here";
    }
    const std::string target = folder.Write("out.lvpack", "older archive");
    CZipWriter writer;
    ASSERT_EQ(1, writer.Open(target.c_str()));
    EXPECT_EQ(0, writer.AddFile("Glass/big.bin", big.c_str(), nullptr));
    EXPECT_EQ(ZIP_TOO_BIG, writer.GetLastError());
    EXPECT_EQ(0, writer.Commit());
    EXPECT_EQ("older archive", ReadWholeFile(target));
    DeleteFileA(big.c_str());
}
