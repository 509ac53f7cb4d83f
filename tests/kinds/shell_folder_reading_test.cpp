// Reading a folder apart from any menu: on a thread of its own, and from a static initialiser
// that runs before the helpers' own statics.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kinds/shell_folder_reading.h"
#include "kinds/shell_pidl.h"
#include "test_support/test_env.h"

namespace {

// Runs during static initialisation, in whatever order the linker gave the files.
int AllocatesDuringStaticInitialisation()
{
    LPITEMIDLIST list = PidlAlloc(2);
    const int ok = list != NULL;
    PidlFree(list);
    return ok;
}
const int g_staticAllocation = AllocatesDuringStaticInitialisation();

struct CReadJob {
    std::string folder;
    std::vector<std::string> names;
    std::vector<int> folders;
};

DWORD WINAPI ReadOnThread(void* param)
{
    CReadJob* job = (CReadJob*)param;
    CoInitialize(NULL);
    LPITEMIDLIST list = PathToPidl(job->folder.c_str());
    if (IShellFolder* folder = PidlBindToFolder(list)) {
        CShellFolderListing listing;
        listing.Read(folder, list);
        for (size_t i = 0; i < listing.Count(); i++) {
            job->names.push_back(listing[i].Name);
            job->folders.push_back(listing[i].IsFolder);
            char* path = PidlGetPath(listing[i].Absolute);
            if (!path || _strnicmp(path, job->folder.c_str(), job->folder.size()))
                job->names.back() += " (wrong list)";
            FreeShellString(path);
        }
        folder->Release();
    }
    PidlFree(list);
    CoUninitialize();
    return 0;
}

}  // namespace

TEST(ShellFolderReading, TheAllocatorIsThereForStaticInitialisers) { EXPECT_EQ(1, g_staticAllocation); }

TEST(ShellFolderReading, AFolderIsReadOnAThreadOfItsOwn)
{
    lvtest::CTempFolder folder;
    folder.Write("one.txt", "1");
    CreateDirectoryA(folder.File("Sub").c_str(), NULL);
    CReadJob job;
    job.folder = folder.Path();
    HANDLE thread = CreateThread(NULL, 0, ReadOnThread, &job, 0, NULL);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
    CloseHandle(thread);
    ASSERT_EQ(2u, job.names.size());
    const size_t sub = (size_t)(std::find(job.names.begin(), job.names.end(), "Sub") - job.names.begin());
    ASSERT_LT(sub, 2u);
    EXPECT_EQ(1, job.folders[sub]);
    EXPECT_EQ(0, job.folders[1 - sub]);
    EXPECT_EQ(0, job.names[1 - sub].compare(0, 3, "one"));
    EXPECT_EQ(std::string::npos, job.names[1 - sub].find("wrong"));

    // Without a folder nothing is read.
    CShellFolderListing listing;
    EXPECT_EQ(0, listing.Read(NULL, NULL));
    EXPECT_EQ(0u, listing.Count());
}

namespace {

void RegisterClassKey(const char* extension, const char* className, const char* flagValue)
{
    HKEY key;
    RegCreateKeyExA(HKEY_CLASSES_ROOT, extension, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE*)className, (DWORD)strlen(className) + 1);
    RegCloseKey(key);
    RegCreateKeyExA(HKEY_CLASSES_ROOT, className, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    if (flagValue)
        RegSetValueExA(key, flagValue, 0, REG_SZ, (const BYTE*)"", 1);
    RegCloseKey(key);
}

// Every name of the listing against the one the folder gives when asked for that entry alone.
void ExpectTheShellsOwnNames(const std::string& path, size_t expectedCount)
{
    LPITEMIDLIST list = PathToPidl(path.c_str());
    IShellFolder* folder = PidlBindToFolder(list);
    ASSERT_NE(nullptr, folder);
    CShellFolderListing listing;
    ASSERT_EQ(1, listing.Read(folder, list));
    // Wine leaves names that begin with a dot out, as hidden files.
    EXPECT_GE(listing.Count(), expectedCount - 1);
    EXPECT_LE(listing.Count(), expectedCount);
    for (size_t i = 0; i < listing.Count(); i++) {
        char own[MAX_PATH];
        ASSERT_EQ(1, CopyDisplayNameOf(listing[i].Child, folder, SHGDN_INFOLDER, own, sizeof(own)));
        EXPECT_STREQ(own, listing[i].Name);
    }
    folder->Release();
    PidlFree(list);
}

}  // namespace

TEST(ShellFolderReading, NamesLearnedFromOneFileOfAnExtensionAreTheShellsOwn)
{
    // One extension the shell always hides, one it always shows, one it leaves to the setting.
    RegisterClassKey(".lvhide", "LvHideFile", "NeverShowExt");
    RegisterClassKey(".lvshow", "LvShowFile", "AlwaysShowExt");
    lvtest::CTempFolder folder;
    const char* const names[] = {"a.lvhide", "b.lvhide", "c.d.lvhide", "e.lvshow", "f.LVSHOW", "g.txt",
                                 "h.txt",    "plain",    ".dotted",    "i.lvx",    "j.lvx"};
    for (const char* name : names)
        folder.Write(name, "x");
    CreateDirectoryA(folder.File("k.lvhide").c_str(), NULL);
    ExpectTheShellsOwnNames(folder.Path(), sizeof(names) / sizeof(names[0]) + 1);
    // With a desktop.ini every entry is asked.
    folder.Write("desktop.ini", "[.ShellClassInfo]\r\n");
    ExpectTheShellsOwnNames(folder.Path(), sizeof(names) / sizeof(names[0]) + 2);
    for (const char* key : {".lvhide", "LvHideFile", ".lvshow", "LvShowFile"})
        RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
}
