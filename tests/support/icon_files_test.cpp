// Icon groups copied out of programs and DLLs as .ico files, and the Change Icon dialog.
#include "support/icon_files.h"

#include "support/safe_string.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using lvtest::CTempFolder;
using lvtest::ReadWholeFile;

namespace {

// Cuts the running test program's own path at its last backslash and appends the name. The files
// asked for must therefore lie beside the test executable, whatever the current directory is.
std::string ProgramFile(const char* name)
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, MAX_PATH);
    *strrchr(module, '\\') = '\0';
    return std::string(module) + "\\" + name;
}

// RecordMessage appends here. SetUp empties it, so a count in one test never includes messages of
// the test before.
std::vector<std::string> Messages;

// Takes the place of the message box: keeps "caption: text" and answers IDOK at once, so no test
// waits for a click.
int RecordMessage(HWND, const char* text, const char* caption, UINT)
{
    Messages.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// One 16-byte entry of an icon file's directory. The reserved byte after the color count is not
// kept.
struct IconEntry {
    BYTE width, height, colors;
    WORD planes, bits;
    DWORD size, offset;
};

// Reads the directory of an .ico file held in memory. Data shorter than the 6-byte header, or of a
// type other than 1 (icon), gives an empty list, which the caller's size check then reports.
std::vector<IconEntry> Entries(const std::string& data)
{
    std::vector<IconEntry> out;
    const BYTE* d = reinterpret_cast<const BYTE*>(data.data());
    if (data.size() < 6 || d[2] != 1)
        return out;
    int count = d[4] | d[5] << 8;
    // Stops at the first entry that does not fit whole, so a cut file cannot be read past its end.
    // With a count of 2 and 30 bytes, entry 0 ends at 22 and is taken; entry 1 would end at 38 and
    // is not.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= (int)data.size(); ++i) {
        const BYTE* e = d + 6 + 16 * i;
        IconEntry entry;
        entry.width = e[0];
        entry.height = e[1];
        entry.colors = e[2];
        memcpy(&entry.planes, e + 4, 2);
        memcpy(&entry.bits, e + 6, 2);
        memcpy(&entry.size, e + 8, 4);
        memcpy(&entry.offset, e + 12, 4);
        out.push_back(entry);
    }
    return out;
}

class IconFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seam is global, so TearDown has to put it back or later tests would go on recording
        // instead of showing.
        g_IconFileSeams.ShowMessage = RecordMessage;
        Messages.clear();
    }
    void TearDown() override { ResetIconFileSeams(); }
    CTempFolder m_folder;
};

} // namespace

TEST_F(IconFiles, GroupsOfADllAreWrittenAsIconFiles)
{
    const std::string dll = ProgramFile("lvicons.dll");
    // The fields ending in 0 describe the first image of the group; the index counts groups from
    // 0.
    struct Case {
        int index;
        DWORD images;
        BYTE width0, colors0;
        WORD bits0;
    } cases[] = {{0, 1, 16, 16, 4}, {1, 1, 32, 0, 8}, {2, 2, 32, 0, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ICONGROUPDATA* group = LoadIconGroupFromModule(dll.c_str(), c.index);
        ASSERT_NE(nullptr, group);
        EXPECT_EQ(c.images, group->ImageCount);
        EXPECT_STREQ(dll.c_str(), group->SourceFile);
        const std::string path = m_folder.File(("group" + std::to_string(c.index) + ".ico").c_str());
        ASSERT_EQ(1, WriteIconFile(group, path.c_str()));
        const std::string data = ReadWholeFile(path);
        std::vector<IconEntry> entries = Entries(data);
        ASSERT_EQ(c.images, entries.size());
        EXPECT_EQ(c.width0, entries[0].width);
        EXPECT_EQ(c.colors0, entries[0].colors);
        EXPECT_EQ(c.bits0, entries[0].bits);
        // The first image follows the directory directly: at 6 + 16 = 22 for one image, at 38 for
        // two.
        EXPECT_EQ(6u + 16u * c.images, entries[0].offset);
        // A bitmap image goes out with its image-size field 0.
        DWORD sizeImage;
        // Byte 20 of a bitmap info header is its biSizeImage field.
        memcpy(&sizeImage, data.data() + entries[0].offset + 20, 4);
        EXPECT_EQ(0u, sizeImage);
        if (c.images == 2) {
            // The 256 px image is PNG: its sizes come from the group (0 stands for 256) and its
            // data is written unchanged.
            EXPECT_EQ(0, entries[1].width);
            EXPECT_EQ(0, entries[1].height);
            EXPECT_EQ(0, memcmp(data.data() + entries[1].offset, "\x89PNG", 4));
            const std::string fixture = ReadWholeFile(lvtest::FixturePath("icons\\mixed.ico"));
            // Searching the fixture for the whole image proves the bytes are unchanged without
            // knowing where the fixture keeps them.
            EXPECT_NE(std::string::npos, fixture.find(data.substr(entries[1].offset, entries[1].size)));
        }
        // The system's own loader is a second judge of the file, independent of the Entries parser
        // above.
        HICON icon = (HICON)LoadImageA(NULL, path.c_str(), IMAGE_ICON, entries[0].width, entries[0].width, LR_LOADFROMFILE);
        EXPECT_NE(nullptr, icon);
        if (icon)
            DestroyIcon(icon);
        FreeIconGroup(group);
    }
    // The DLL has groups 0 to 2, so 3 is one past the last. This and the missing DLL give null
    // without a message, as the check of Messages at the end requires.
    EXPECT_EQ(nullptr, LoadIconGroupFromModule(dll.c_str(), 3));
    EXPECT_EQ(nullptr, LoadIconGroupFromModule(m_folder.File("missing.dll").c_str(), 0));
    ICONGROUPDATA* own = LoadIconGroupFromModule(ProgramFile("Lunavex.exe").c_str(), -5);
    ASSERT_NE(nullptr, own);
    EXPECT_GE(own->ImageCount, 1u);
    FreeIconGroup(own);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(IconFiles, AFailedWriteLeavesNoFileAndKeepsTheOldOne)
{
    ICONGROUPDATA* group = LoadIconGroupFromModule(ProgramFile("lvicons.dll").c_str(), 0);
    ASSERT_NE(nullptr, group);
    // A directory that already has the target's name makes opening it for writing fail.
    CreateDirectoryA(m_folder.File("folder.ico").c_str(), NULL);
    EXPECT_EQ(0, WriteIconFile(group, m_folder.File("folder.ico").c_str()));
    ASSERT_EQ(1u, Messages.size());
    EXPECT_NE(std::string::npos, Messages[0].find("Error Opening File for Writing"));

    const std::string held = m_folder.Write("held.ico", "old icon");
    // Share mode 0 keeps everyone else from opening the file while the handle is held. It must be
    // closed before ReadWholeFile, which would be shut out as well.
    HANDLE handle = CreateFileA(held.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    EXPECT_EQ(0, WriteIconFile(group, held.c_str()));
    CloseHandle(handle);
    EXPECT_EQ("old icon", ReadWholeFile(held));
    WIN32_FIND_DATAA found;
    // A failed write must not leave a temporary file behind either; the search fails when nothing
    // matches.
    HANDLE find = FindFirstFileA(m_folder.File("*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    FreeIconGroup(group);
}

namespace {

// Path the timer callback types into the dialog. Empty means it only presses OK. Set it before
// starting the timer.
std::string TypedFile;
// Icons listed when the dialog opens, then after the typed file is loaded. The second is written
// only when a file is typed.
int ListCounts[2];

// Plays the user. ChooseIconDialog does not return until the dialog closes, so the dialog's own
// message loop has to deliver this timer call.
void CALLBACK DriveChangeIcon(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", "Change Icon");
    // The timer is left running here, so the next tick looks again.
    if (!dialog)
        return;
    // Stopped before the dialog is driven, so a message loop run meanwhile cannot start a second
    // pass.
    KillTimer(NULL, id);
    ListCounts[0] = (int)SendDlgItemMessageA(dialog, 12297, LB_GETCOUNT, 0, 0);
    if (!TypedFile.empty()) {
        SetDlgItemTextA(dialog, 12290, TypedFile.c_str());
        SendMessageA(dialog, WM_COMMAND, IDOK, 0); // a new file: the list reloads, the dialog stays
        ListCounts[1] = (int)SendDlgItemMessageA(dialog, 12297, LB_GETCOUNT, 0, 0);
        SendDlgItemMessageA(dialog, 12297, LB_SETCURSEL, 1, 0);
    }
    // The path is no longer new at this point, so this OK closes the dialog with the current
    // selection.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST_F(IconFiles, ChangeIconReloadsATypedFileAndFallsBackToTheSystemIcons)
{
    char path[MAX_PATH];
    SafeCopy(path, ProgramFile("lvicons.dll").c_str());
    int index = 0;
    TypedFile = ProgramFile("Lunavex.exe");
    // Must come before the blocking call below. Without a window the system picks the timer id and
    // passes it to the callback, which needs it to stop the timer.
    SetTimer(NULL, 0, 30, DriveChangeIcon);
    ASSERT_EQ(1, ChooseIconDialog(path, &index, 0, NULL));
    EXPECT_EQ(3, ListCounts[0]);
    // The callback selects item 1, which needs at least two icons in the list.
    EXPECT_GE(ListCounts[1], 2);
    EXPECT_EQ(0, _stricmp(TypedFile.c_str(), path));
    EXPECT_EQ(1, index);

    // A missing file: the message, then SHELL32.DLL's icons with the first selected.
    SafeCopy(path, m_folder.File("gone.ico").c_str());
    // A value other than 0, so the check below shows that the fallback resets the index and does
    // not just leave it alone.
    index = 5;
    TypedFile.clear();
    SetTimer(NULL, 0, 30, DriveChangeIcon);
    ASSERT_EQ(1, ChooseIconDialog(path, &index, 0, NULL));
    ASSERT_EQ(1u, Messages.size());
    EXPECT_NE(std::string::npos, Messages[0].find("cannot find file"));
    EXPECT_NE(nullptr, strstr(path, "SHELL32.DLL")) << path;
    EXPECT_EQ(0, index);
    EXPECT_GT(ListCounts[0], 0);
}
