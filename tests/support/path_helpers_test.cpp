/*
 * Checks the path helpers in two ways: the text functions through tables of path, result and
 * output, and the ones that touch the disk inside a temporary folder. The text functions return 1
 * when they found a separator to cut at, and otherwise 0 with the input copied out. The disk tests
 * move and delete real folders through the shell and look at the result with the separate
 * lvtest::FileExists.
 */
#include <gtest/gtest.h>

#include "support/path_helpers.h"
#include "test_support/test_env.h"

#include <cstring>
#include <string>

TEST(PathHelpers, ParentFolder)
{
    struct Row { const char* path; int keep; int ok; const char* want; };
    // keep decides whether the parent ends in a backslash. A trailing backslash on the input does
    // not count as a level: "C:\a\b\" gives "C:\a", not "C:\a\b". Without a parent, as for "C:" or
    // "name.ini", the result is 0 and the text comes back unchanged.
    const Row rows[] = {
        {"C:\\a\\b\\", 0, 1, "C:\\a"},
        {"C:\\a\\b\\", 1, 1, "C:\\a\\"},
        {"C:\\a\\b.lvtheme", 1, 1, "C:\\a\\"},
        {"C:\\x", 0, 1, "C:"},
        {"C:", 0, 0, "C:"},
        {"b", 1, 0, "b"},
        {"name.ini", 1, 0, "name.ini"},
    };
    for (const Row& r : rows) {
        char out[MAX_PATH];
        EXPECT_EQ(r.ok, GetParentFolder(out, r.path, r.keep)) << r.path;
        EXPECT_STREQ(r.want, out) << r.path;
    }
    char out[MAX_PATH];
    EXPECT_EQ(0, GetParentFolder(out, nullptr, 1));
    // The size is taken from the array. The parent "C:\long\" needs 9 bytes, so 4 bytes hold "C:\"
    // and the terminator, and the result is still 1.
    char small[4];
    EXPECT_EQ(1, GetParentFolder(small, "C:\\long\\x", 1));
    EXPECT_STREQ("C:\\", small);
    // Source and target are the same buffer here, which the function has to support.
    char self[MAX_PATH] = "C:\\a\\b";
    EXPECT_EQ(1, GetParentFolder(self, self, 0));
    EXPECT_STREQ("C:\\a", self);
}

TEST(PathHelpers, LastPathComponent)
{
    struct Row { const char* path; int ok; const char* want; };
    // The result tells whether a folder part was cut off, so a bare name gives 0 although it is
    // copied out whole.
    const Row rows[] = {
        {"C:\\Themes\\Blue\\", 1, "Blue"},
        {"C:\\Themes\\Blue.lvtheme", 1, "Blue.lvtheme"},
        {"Blue.lvtheme", 0, "Blue.lvtheme"},
        {"", 0, ""},
    };
    for (const Row& r : rows) {
        char out[MAX_PATH];
        EXPECT_EQ(r.ok, GetLastPathComponent(out, r.path)) << r.path;
        EXPECT_STREQ(r.want, out) << r.path;
    }
    char out[MAX_PATH] = "x";
    EXPECT_EQ(0, GetLastPathComponent(out, nullptr));
}

TEST(PathHelpers, ModuleAndDesktopFolders)
{
    char folder[MAX_PATH];
    ASSERT_EQ(1, GetModuleDirectory(folder));
    size_t len = strlen(folder);
    ASSERT_GT(len, 0u);
    EXPECT_EQ('\\', folder[len - 1]);
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof(module));
    // The folder must be a leading part of the module's path, and the next check finds no
    // backslash after it. Together they show that the cut was made at the last separator.
    EXPECT_EQ(0, strncmp(folder, module, len));
    EXPECT_EQ(nullptr, strchr(module + len, '\\'));
    EXPECT_EQ(0, GetModuleDirectory(nullptr, 0));

    char desktop[MAX_PATH];
    ASSERT_EQ(1, GetDesktopFolderPath(desktop));
    len = strlen(desktop);
    ASSERT_GT(len, 1u);
    EXPECT_EQ('\\', desktop[len - 1]);
}

TEST(PathHelpers, ExistenceAndShellMoves)
{
    lvtest::CTempFolder temp;
    std::string file = temp.Write("a.txt", "x");
    EXPECT_EQ(1, FileExists(file.c_str()));
    EXPECT_EQ(0, FileExists(temp.File("none.txt").c_str()));
    EXPECT_EQ(0, FileExists(nullptr));
    EXPECT_EQ(1, PathExists(file.c_str()));
    EXPECT_EQ(1, PathExists(temp.Path().c_str()));
    EXPECT_EQ(0, PathExists(temp.File("none.txt").c_str()));
    EXPECT_EQ(0, PathExists(nullptr));

    std::string from = temp.File("x");
    CreateDirectoryA(from.c_str(), NULL);
    temp.Write("x\\inner.txt", "y");
    std::string to = temp.File("moved");
    // Keeps the shell from showing questions, progress or errors, which would leave the test
    // waiting for a user.
    const FILEOP_FLAGS quiet = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    // A trailing backslash still names the folder itself.
    EXPECT_EQ(1, MoveFiles(to.c_str(), (from + "\\").c_str(), quiet));
    EXPECT_TRUE(lvtest::FileExists(to + "\\inner.txt"));
    EXPECT_FALSE(lvtest::FileExists(from));
    // The target comes first and the source second. A move needs both, so a missing one on either
    // side gives 0.
    EXPECT_EQ(0, ShellFileOperation(nullptr, to.c_str(), FO_MOVE, quiet));
    EXPECT_EQ(0, ShellFileOperation(to.c_str(), nullptr, FO_MOVE, quiet));
    // Deleting has no target, so NULL is accepted there, and the trailing backslash is tolerated
    // as it is for a move.
    EXPECT_EQ(1, ShellFileOperation(nullptr, (to + "\\").c_str(), FO_DELETE, quiet));
    EXPECT_FALSE(lvtest::FileExists(to));
}
