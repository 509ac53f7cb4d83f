// Item-ID lists: sizes, joins and splits of lists made by hand, and paths and parsing names
// through the real shell namespace.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinds/shell_pidl.h"
#include "test_support/test_env.h"

namespace {

// A list of items whose sizes (each counting its two size bytes) are given, each filled with
// its own byte value.
LPITEMIDLIST MakeList(const std::vector<USHORT>& sizes)
{
    // The first two bytes counted here are the zero size that ends the list, so {5, 9} gives 2 + 5
    // + 9 = 16.
    UINT total = 2;
    for (USHORT size : sizes)
        total += size;
    // The loop below does not write the last two bytes. They end the list because PidlAlloc
    // returns zeroed memory.
    BYTE* list = (BYTE*)PidlAlloc(total);
    BYTE* at = list;
    for (size_t i = 0; i < sizes.size(); i++) {
        memcpy(at, &sizes[i], 2);
        // A size includes its own two bytes, so it must be at least 2, or the unsigned subtraction
        // wraps. The first item is filled with 0x41, the second with 0x42.
        memset(at + 2, (int)(0x41 + i), sizes[i] - 2u);
        at += sizes[i];
    }
    return (LPITEMIDLIST)list;
}

// The size is compared first, which keeps memcmp from reading past the end of a shorter list.
bool SameBytes(LPCITEMIDLIST a, const void* b, UINT size) { return a && PidlGetSize(a) == size && !memcmp(a, b, size); }

std::string PathOf(LPCITEMIDLIST list)
{
    // The path is the caller's to free, so it is copied into a string first. A null path becomes
    // an empty string and fails the comparisons.
    char* path = PidlGetPath(list);
    std::string text = path ? path : "";
    FreeShellString(path);
    return text;
}

}  // namespace

TEST(ShellPidl, SizesCopiesAndJoins)
{
    EXPECT_EQ(0u, PidlGetSize(NULL));
    LPITEMIDLIST empty = MakeList({});
    EXPECT_EQ(2u, PidlGetSize(empty));
    LPITEMIDLIST one = MakeList({20});
    EXPECT_EQ(22u, PidlGetSize(one));
    LPITEMIDLIST two = MakeList({5, 9});
    EXPECT_EQ(16u, PidlGetSize(two));

    LPITEMIDLIST copy = PidlCopy(two);
    EXPECT_TRUE(SameBytes(copy, two, 16));
    EXPECT_EQ(nullptr, PidlCopy(NULL));

    // Joining to nothing gives a copy with its own memory, so both lists are freed below.
    LPITEMIDLIST alone = PidlConcat(NULL, one);
    EXPECT_TRUE(SameBytes(alone, one, 22));
    EXPECT_NE(one, alone);
    LPITEMIDLIST joined = PidlConcat(two, one);
    // The first list loses its end mark in the join: 16 + 22 - 2 = 36, with the second list
    // starting at byte 14.
    ASSERT_EQ(36u, PidlGetSize(joined));
    EXPECT_EQ(0, memcmp(joined, two, 14));
    EXPECT_EQ(0, memcmp((BYTE*)joined + 14, one, 22));
    EXPECT_EQ(nullptr, PidlConcat(one, NULL));

    LPITEMIDLIST zeroed = PidlAlloc(8);
    ASSERT_NE(nullptr, zeroed);
    const BYTE zeros[8] = {};
    EXPECT_EQ(0, memcmp(zeroed, zeros, 8));
    for (LPITEMIDLIST list : {empty, one, two, copy, alone, joined, zeroed})
        PidlFree(list);
    PidlFree(NULL);
    EXPECT_EQ(0, FreeShellString(NULL));
}

TEST(ShellPidl, LastItemAndParent)
{
    LPITEMIDLIST three = MakeList({6, 4, 8});
    LPITEMIDLIST last = NULL;
    ASSERT_EQ(1, PidlGetLastItem(three, &last));
    // The last item is copied out as a list of its own: 8 bytes plus the end mark, taken from
    // offset 6 + 4 = 10.
    ASSERT_EQ(10u, PidlGetSize(last));
    EXPECT_EQ(0, memcmp(last, (BYTE*)three + 10, 8));
    LPITEMIDLIST parent = PidlGetParent(three);
    // The parent keeps the first two items and gets a new end mark: 6 + 4 + 2 = 12.
    ASSERT_EQ(12u, PidlGetSize(parent));
    EXPECT_EQ(0, memcmp(parent, three, 10));

    // An empty list has no last item: the output is cleared rather than left as it was.
    LPITEMIDLIST empty = MakeList({});
    LPITEMIDLIST out = three;
    EXPECT_EQ(0, PidlGetLastItem(empty, &out));
    EXPECT_EQ(nullptr, out);
    out = three;
    EXPECT_EQ(0, PidlGetLastItem(NULL, &out));
    EXPECT_EQ(nullptr, out);
    // An empty list has an empty parent, which is a separate allocation and not null.
    LPITEMIDLIST emptyParent = PidlGetParent(empty);
    EXPECT_EQ(2u, PidlGetSize(emptyParent));
    for (LPITEMIDLIST list : {three, last, parent, empty, emptyParent})
        PidlFree(list);
}

TEST(ShellPidl, PathsAndParsingNamesGoThroughTheNamespace)
{
    lvtest::CTempFolder folder;
    const std::string file = folder.Write("note.txt", "x");
    LPITEMIDLIST folderList = PathToPidl(folder.Path().c_str());
    ASSERT_NE(nullptr, folderList);
    EXPECT_EQ(0, lstrcmpiA(folder.Path().c_str(), PathOf(folderList).c_str()));
    LPITEMIDLIST fileList = PathToPidl(file.c_str());
    ASSERT_NE(nullptr, fileList);
    EXPECT_EQ(0, lstrcmpiA(file.c_str(), PathOf(fileList).c_str()));

    // Splitting the file's list gives its folder and its name in that folder.
    LPITEMIDLIST child = NULL;
    ASSERT_EQ(1, PidlGetLastItem(fileList, &child));
    LPITEMIDLIST parentList = PidlGetParent(fileList);
    IShellFolder* parent = PidlBindToFolder(parentList);
    ASSERT_NE(nullptr, parent);
    char* name = GetParsingNameOf(child, parent);
    ASSERT_NE(nullptr, name);
    // The parsing name is the full path, although the child list holds just the last item.
    EXPECT_EQ(0, lstrcmpiA(file.c_str(), name));
    FreeShellString(name);
    EXPECT_EQ(nullptr, GetParsingNameOf(child, NULL));
    parent->Release();

    LPITEMIDLIST empty = PidlAlloc(2);
    EXPECT_EQ(nullptr, PidlBindToFolder(empty));
    EXPECT_EQ(nullptr, PidlBindToFolder(NULL));
    EXPECT_EQ(nullptr, PathToPidl(folder.File("missing.txt").c_str()));
    EXPECT_EQ(nullptr, PathToPidl(NULL));

    // A parsing name of a virtual folder parses, and a virtual folder answers one.
    LPITEMIDLIST computer = PathToPidl("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    ASSERT_NE(nullptr, computer);
    EXPECT_EQ(0, PathOf(computer).compare(0, 2, "::"));
    LPITEMIDLIST controls = NULL;
    ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(NULL, CSIDL_CONTROLS, &controls)));
    EXPECT_EQ(0, PathOf(controls).compare(0, 2, "::")) << PathOf(controls);
    // The controls list was allocated by the shell, so PidlFree has to work with the shell's
    // allocator too.
    for (LPITEMIDLIST list : {folderList, fileList, child, parentList, empty, computer, controls})
        PidlFree(list);
}
