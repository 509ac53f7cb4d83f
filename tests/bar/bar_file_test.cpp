// Bar files: loading, saving, the conditional keys, merges and broken input.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bar/bar_file_seams.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "skin/skin_lists.h"
#include "test_support/test_env.h"

namespace {

// Section name to key to value. The maps are sorted, so comparing two files ignores the order of
// their lines, and a key listed twice keeps its last value.
typedef std::map<std::string, std::map<std::string, std::string>> IniFile;

// Reads through the Windows profile functions, so values arrive as those functions deliver them.
// The raw bytes have to be checked with ReadWholeFile instead.
IniFile ReadIni(const std::string& path)
{
    IniFile ini;
    std::vector<char> names(65536);
    GetPrivateProfileSectionNamesA(names.data(), (DWORD)names.size(), path.c_str());
    // The names come as one block of strings, each with its own terminator, and an empty string
    // ends the block. The lines of a section are laid out the same way.
    for (const char* name = names.data(); *name; name += strlen(name) + 1) {
        std::vector<char> lines(1 << 20);
        GetPrivateProfileSectionA(name, lines.data(), (DWORD)lines.size(), path.c_str());
        // Looking the section up creates it, so a section without keys still counts when the
        // numbers of sections are compared.
        auto& section = ini[name];
        for (const char* line = lines.data(); *line; line += strlen(line) + 1) {
            // The first equals sign splits the line, so a value may contain more of them. Lines
            // without one are left out.
            const char* equals = strchr(line, '=');
            if (equals)
                section[std::string(line, equals)] = equals + 1;
        }
    }
    return ini;
}

// Tests work on a copy, because saving writes files next to the bar and loading may delete
// leftovers there.
std::string CopyFixture(const lvtest::CTempFolder& folder, const char* name)
{
    const std::string target = folder.File(name);
    CopyFileA(lvtest::FixturePath((std::string("bars\\") + name).c_str()).c_str(), target.c_str(), FALSE);
    return target;
}

// A bar without a window, loaded from a copy of the fixture.
struct CLoadedBar {
    CVarnelMenuObject* bar;
    // Loads right away, without a parent or window. The tests put such a bar in a block of its
    // own, so that it is released before the files it wrote are compared.
    explicit CLoadedBar(const std::string& path) : bar(new CVarnelMenuObject(NULL))
    {
        bar->LoadTheme(const_cast<char*>(path.c_str()), 0, NULL);
    }
    ~CLoadedBar() { bar->Release(); }
    CVarnelMenuObject* operator->() { return bar; }
};

// Plays a save dialog that the user cancels: 0 means that no name was chosen.
int NoDialog(CVarnelMenuObject*, char*, size_t) { return 0; }

}  // namespace

// The fixture is saved as first, and first is loaded and saved as second. Equal copies show that
// one more round changes nothing, and the comparison with the fixture shows that the first round
// lost nothing. Either check alone would miss a case: a key dropped on the first save would leave
// both copies equal.
TEST(BarFile, RoundTripKeepsEveryKeyAndValue)
{
    lvtest::CTempFolder folder;
    const std::string source = CopyFixture(folder, "full.lvbar");
    const IniFile original = ReadIni(source);
    const std::string first = folder.File("first.lvbar");
    const std::string second = folder.File("second.lvbar");
    {
        CLoadedBar bar(source);
        ASSERT_EQ(3, bar->GetSectionCount());
        ASSERT_EQ(1, bar->Save(const_cast<char*>(first.c_str())));
    }
    {
        CLoadedBar bar(first);
        ASSERT_EQ(1, bar->Save(const_cast<char*>(second.c_str())));
    }
    const IniFile saved = ReadIni(first);
    EXPECT_EQ(saved, ReadIni(second));

    // Every key of the original comes back with its value, but for the ones a save rewrites and
    // the geometry, which placement fits to the screen the test runs on.
    const std::map<std::string, std::string> rewritten = {
        {"Object/LastTabOrder", ""},     {"Section1/Properties.ForceValid", ""}, {"Object/LastPos.x", ""},
        {"Object/LastPos.y", ""},        {"Object/LastSize.cx", ""},             {"Object/LastSize.cy", ""},
        {"Object/LastScreenSize.cx", ""}, {"Object/LastScreenSize.cy", ""},
        // Every layout sets these item counts and lengths anew; the last ones set are saved.
        {"Section1/Properties.LastWidth", ""}, {"Section1/Properties.MaxItems", ""},
        {"Section1/Properties.MinItems", ""}};
    // The comparison runs from the original to the copy, so keys that a save adds are not reported
    // here.
    for (const auto& section : original) {
        for (const auto& key : section.second) {
            const std::string where = section.first + "/" + key.first;
            if (rewritten.count(where))
                continue;
            auto s = saved.find(section.first);
            // ASSERT, because the next lines use the iterator and must not do so with end().
            ASSERT_NE(s, saved.end()) << where;
            auto k = s->second.find(key.first);
            ASSERT_NE(k, s->second.end()) << where;
            EXPECT_EQ(key.second, k->second) << where;
        }
    }
}

TEST(BarFile, LoadedValuesReachTheObjects)
{
    lvtest::CTempFolder folder;
    CLoadedBar bar(CopyFixture(folder, "full.lvbar"));
    EXPECT_STREQ("Tools", bar->Title);
    // The two lines are stored in the file on one line and get their break back on loading.
    EXPECT_STREQ("line one\r\nline two", bar->Comments);
    EXPECT_EQ(1, bar->DockToEdge);
    EXPECT_EQ(0, bar->IsATabStop);
    CVarnelMenuSection* main = bar->Sections[0];
    EXPECT_EQ(32, main->Properties.DefaultIconSize);
    EXPECT_EQ(1, main->Properties.IsHidden);
    EXPECT_EQ(1, main->IsHiddenAtLoad);
    ASSERT_EQ(7, main->GetItemCount());
    EXPECT_STREQ("Note\npad", main->Items[0]->Title);
    // Comes out as a full path inside the bar's own folder. The copy lies in a temporary folder,
    // so the path can't have been stored in the fixture that way.
    EXPECT_EQ(folder.File("Icons\\note.ico"), main->Items[0]->Icon);
    ASSERT_NE(nullptr, main->Items[1]->GetPopupMenu());
    EXPECT_EQ(3, GetMenuItemCount(main->Items[1]->GetPopupMenu()));
    EXPECT_EQ(2, main->Items[3]->nCustomStates);
    EXPECT_EQ(0, main->Items[3]->UseTransparency);
    // The kind of item is chosen while loading, so the cast also checks that a popup item was
    // created and not a plain one.
    CVarnelMenuItem_Popup* popup = dynamic_cast<CVarnelMenuItem_Popup*>(main->Items[4]);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(2, popup->nBarsToPopup);
    EXPECT_EQ(folder.File("Sub\\child.lvbar"), popup->Popup);
    char name[ELEMENT_NAME_SIZE];
    bar->Sections[1]->GetCustomSectionName(name, sizeof(name));
    EXPECT_STREQ("Folder", name);
}

struct BarCase {
    const char* file;
    // Runs on the bar straight after loading. An empty function means that this half of the case
    // is skipped, and the same goes for checkSaved.
    std::function<void(CVarnelMenuObject*)> checkLoaded;
    std::function<void(const IniFile&, const std::string& path)> checkSaved;
};

TEST(BarFile, ConditionalKeysMergesAndBrokenInput)
{
    // Each row loads one fixture, checks the objects, saves them under another name and checks the
    // result. Rows with a null check still have to survive the save.
    const BarCase cases[] = {
        {"dock7.lvbar", [](CVarnelMenuObject* b) { EXPECT_EQ(-1, b->DockToEdge); },
         [](const IniFile& ini, const std::string&) { EXPECT_EQ(0u, ini.at("Object").count("DockToEdge")); }},
        {"size_rule.lvbar", [](CVarnelMenuObject* b) { EXPECT_EQ(1, b->FreeResizing); },
         [](const IniFile& ini, const std::string&) {
             EXPECT_EQ("1", ini.at("Object").at("FreeResizing"));
             // Once the bar counts as freely resizable, the pixel limit is left out of the file.
             EXPECT_EQ(0u, ini.at("Object").count("ptMAXPixels.x"));
         }},
        {"no_width.lvbar", [](CVarnelMenuObject* b) { EXPECT_EQ(10, b->LastSize.cx); }, nullptr},
        {"comment.lvbar", [](CVarnelMenuObject* b) { EXPECT_STREQ("a\r\nb", b->Comments); },
         [](const IniFile&, const std::string& path) {
             // A line break can't stand inside an ini value, so it is stored as two 0xAF bytes.
             // This needs the raw file, and it shows that the pair is written back unchanged.
             EXPECT_NE(std::string::npos, lvtest::ReadWholeFile(path).find("Comments=a\xAF\xAF" "b\r\n"));
             // The static reader gets the comment from the file without building a bar, and must
             // decode it as loading does.
             char text[100];
             CVarnelMenuObject::ReadBarComments(path.c_str(), text, sizeof(text));
             EXPECT_STREQ("a\r\nb", text);
         }},
        // A missing [Section2] does not hide [Section3].
        {"gap.lvbar",
         [](CVarnelMenuObject* b) {
             // The sections are numbered without gaps in memory, so the third one is written back
             // as Section2.
             ASSERT_EQ(2, b->GetSectionCount());
             EXPECT_STREQ("three", b->Sections[1]->Items[0]->Title);
         },
         [](const IniFile& ini, const std::string&) { EXPECT_EQ("three", ini.at("Section2").at("Item1.Title")); }},
        {"merge.lvbar",
         [](CVarnelMenuObject* b) {
             // All five items end up in a single section with their order kept, so the last one is
             // still e.
             ASSERT_EQ(1, b->GetSectionCount());
             ASSERT_EQ(5, b->Sections[0]->GetItemCount());
             EXPECT_STREQ("e", b->Sections[0]->Items[4]->Title);
         },
         nullptr},
        // An empty section is dropped, its neighbour becomes resizable, the next one still loads.
        {"empty_second.lvbar",
         [](CVarnelMenuObject* b) {
             ASSERT_EQ(2, b->GetSectionCount());
             // A section is dropped, and the one before it must take over the resizing, or no
             // section would be left to do it.
             EXPECT_EQ(1, b->Sections[0]->Properties.bResizable);
             EXPECT_STREQ("after", b->Sections[1]->Items[0]->Title);
         },
         nullptr},
        // An empty section without the keep flag is dropped; the sections after it still load.
        {"empty_invalid.lvbar",
         [](CVarnelMenuObject* b) {
             ASSERT_EQ(2, b->GetSectionCount());
             EXPECT_STREQ("after", b->Sections[1]->Items[0]->Title);
         },
         nullptr},
        // An untitled item or menu entry does not end the list and is kept.
        {"untitled_item.lvbar",
         [](CVarnelMenuObject* b) {
             ASSERT_EQ(4, b->Sections[0]->GetItemCount());
             EXPECT_STREQ("c", b->Sections[0]->Items[2]->Title);
             EXPECT_EQ(3, GetMenuItemCount(b->Sections[0]->Items[3]->PopupMenu));
         },
         [](const IniFile& ini, const std::string&) {
             // The lookup with at() throws if the key is missing, so this proves that the empty
             // title is written and not left out.
             EXPECT_EQ("", ini.at("Section1").at("Item2.Title"));
             EXPECT_EQ("e3", ini.at("Section1").at("Item4.Item3.Title"));
         }},
        // More lines than the shared reader holds at once: every item still gets its own keys.
        {"big_section.lvbar",
         [](CVarnelMenuObject* b) {
             // The last item is checked by both title and action, since a reader that loses its
             // place in a long section could hand it another item's keys.
             ASSERT_EQ(160, b->Sections[0]->GetItemCount());
             EXPECT_STREQ("item 160", b->Sections[0]->Items[159]->Title);
             EXPECT_EQ(160, b->Sections[0]->Items[159]->Action);
         },
         [](const IniFile& ini, const std::string&) { EXPECT_EQ("item 150", ini.at("Section1").at("Item150.Title")); }},
        {"many_names.lvbar",
         [](CVarnelMenuObject* b) {
             CVarnelMenuItem_Popup* p = dynamic_cast<CVarnelMenuItem_Popup*>(b->Sections[0]->Items[0]);
             ASSERT_NE(nullptr, p);
             // Names beyond the limit are dropped while loading, and a later attempt to add one is
             // refused with 0.
             EXPECT_EQ(MAX_POPUP_BARS, p->nBarsToPopup);
             EXPECT_EQ(0, p->AddBarName("one more"));
         },
         nullptr},
        {"many_states.lvbar",
         [](CVarnelMenuObject* b) {
             CVarnelMenuItem* item = b->Sections[0]->Items[0];
             // The states follow the same pattern as the popup names: filled up to the limit, then
             // refused.
             EXPECT_EQ(MAX_CUSTOM_STATES, item->nCustomStates);
             EXPECT_EQ(0, item->AddCustomState("extra", ""));
         },
         nullptr},
        // A default item writes exactly its seven keys; a default section no optional ones.
        {"default_item.lvbar", nullptr,
         [](const IniFile& ini, const std::string&) {
             // Collects the keys of the first item without their prefix. The dot belongs to the
             // six characters compared, so Item10 and the like would not be mixed in.
             std::vector<std::string> itemKeys;
             for (const auto& key : ini.at("Section1")) {
                 if (key.first.compare(0, 6, "Item1.") == 0)
                     itemKeys.push_back(key.first.substr(6));
             }
             // The map hands the keys over sorted, so the expected list must be in that order too.
             // A new key that is written for default items breaks this check and has to be added
             // here.
             EXPECT_EQ((std::vector<std::string>{"Action", "ActionClass", "IconSize", "ShowIcon", "ShowText",
                                                 "TextOnlyAlign", "Title"}),
                       itemKeys);
             const auto& section = ini.at("Section1");
             EXPECT_EQ(0u, section.count("Properties.DefaultIconSize"));
             EXPECT_EQ(0u, section.count("Properties.IsHidden"));
             EXPECT_EQ(0u, section.count("Properties.LastWidth"));
             EXPECT_EQ("0", section.at("Properties.SpacerAfter"));
             EXPECT_EQ("1", section.at("Properties.ForceValid"));
             // A bar of defaults writes its keys that are always written and none of the others.
             std::vector<std::string> objectKeys;
             for (const auto& key : ini.at("Object"))
                 objectKeys.push_back(key.first);
             // Sorted by byte value, which puts capitals before small letters:
             // WidthResizableWhenVertical2 comes ahead of bAlignX.
             EXPECT_EQ((std::vector<std::string>{
                           "AlwaysOnTop", "AlwaysOnTopOrder", "DisplayVertically", "FreeResizing", "LastMonitor",
                           "LastPos.x", "LastPos.y", "LastScreenSize.cx", "LastScreenSize.cy", "LastSize.cx",
                           "LastSize.cy", "LastSkin", "LastTabOrder", "ShowOnTaskbar", "ShowTitle", "Title",
                           "UseVXSkin", "WidthResizableWhenVertical2", "bAlignX", "bAlignY", "bHideBarUntilHotkey",
                           "bRestrictMaximumSize", "bScaleCX", "bScaleCY", "bScaleX", "bScaleY",
                           "bUseActiveWindowsTitle", "bUseScreenSizes", "bWasHiddenOnLastCloseByPopup"}),
                       objectKeys);
         }},
    };
    for (const BarCase& c : cases) {
        // Names the fixture in a failure reported from inside one of the lambdas, whose line alone
        // might not tell which case it was.
        SCOPED_TRACE(c.file);
        // A new folder for each case, so no leftover of one can be loaded or deleted by the next.
        lvtest::CTempFolder folder;
        const std::string path = CopyFixture(folder, c.file);
        const std::string saved = folder.File("saved.lvbar");
        {
            CLoadedBar bar(path);
            if (c.checkLoaded)
                c.checkLoaded(bar.bar);
            ASSERT_EQ(1, bar->Save(const_cast<char*>(saved.c_str())));
        }
        // By now the bar has been released, so the file is read as it stands after the whole
        // cycle.
        if (c.checkSaved)
            c.checkSaved(ReadIni(saved), saved);
    }
}

// Three ways to fail: a folder where the file should go, a target held open by someone else, and a
// parent folder that doesn't exist. Each must return 0, and the first two must also leave BarPath
// and the old picture alone. At the end the source file is compared byte for byte.
TEST(BarFile, FailedSaveKeepsTheOldFileAndSaysSo)
{
    lvtest::CTempFolder folder;
    const std::string path = CopyFixture(folder, "default_item.lvbar");
    const std::string before = lvtest::ReadWholeFile(path);
    // A folder in the way of the file: the replacement cannot happen.
    const std::string blocked = folder.File("blocked.lvbar");
    CreateDirectoryA(blocked.c_str(), NULL);
    // The picture of a save is put in place only once its bar file is.
    const std::string picture = folder.Write("blocked_ss.bmp", "the old picture");
    {
        CLoadedBar bar(path);
        EXPECT_EQ(0, bar->Save(const_cast<char*>(blocked.c_str())));
        // A failed save must not take over the new name, or the next plain save would go to a
        // place that can't be written.
        EXPECT_EQ(path, bar->BarPath);
        // Compared inside EXPECT_TRUE, so that a failure prints the short message and not the
        // contents of a picture.
        EXPECT_TRUE(lvtest::ReadWholeFile(picture) == "the old picture") << "the picture was replaced";
        // A big bar file is written on the save's thread: one held open without leave to be
        // replaced stays as it was, and so does its picture.
        const std::string big(70 * 1024, 'x');
        const std::string held = folder.Write("held.lvbar", big);
        const std::string heldPicture = folder.Write("held_ss.bmp", "the old picture");
        // Sharing is limited to reading. Without leave to write or delete, Windows refuses to
        // replace the file for as long as this handle is open.
        HANDLE open = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, open);
        EXPECT_EQ(0, bar->Save(const_cast<char*>(held.c_str())));
        // Closed before the contents are checked, so that the handle can't get in the way of
        // reading or of removing the folder.
        CloseHandle(open);
        EXPECT_EQ(path, bar->BarPath);
        EXPECT_TRUE(lvtest::ReadWholeFile(held) == big) << "the bar file was replaced";
        EXPECT_TRUE(lvtest::ReadWholeFile(heldPicture) == "the old picture") << "the picture was replaced";
        EXPECT_EQ(0, bar->Save(const_cast<char*>(folder.File("missing\\x.lvbar").c_str())));
        // Set ahead of the release at the end of the block, so that the comparison below sees what
        // the failed saves left behind.
        bar->NoSave = 1;
    }
    EXPECT_EQ(before, lvtest::ReadWholeFile(path));
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(folder.File("*.tmp").c_str(), &found);
    // FindFirstFile gives this value when nothing matches. A failed save must take its temporary
    // files with it.
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST(BarFile, SaveReplacesReadOnlyHiddenAndPlainFiles)
{
    lvtest::CTempFolder folder;
    const std::string source = CopyFixture(folder, "full.lvbar");
    const IniFile original = ReadIni(source);
    // Replacing a file can fail on its attributes alone: Windows refuses to overwrite a read-only
    // one, and hidden or system files need the same marks when they are opened for overwriting.
    const DWORD marks[] = {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_READONLY,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
    for (DWORD mark : marks) {
        const std::string target = folder.File("target.lvbar");
        // From the second round on the target still carries the last round's marks, and a
        // read-only file would make the write below fail.
        ASSERT_TRUE(lvtest::FileExists(target) ? SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL) : TRUE);
        ASSERT_TRUE(WritePrivateProfileStringA("Object", "Title", "Old", target.c_str()));
        // With all three names null the call flushes the profile cache, so the old title is on
        // disk before the save replaces the file. It has no useful result to check.
        WritePrivateProfileStringA(NULL, NULL, NULL, target.c_str());
        ASSERT_TRUE(SetFileAttributesA(target.c_str(), mark));
        {
            CLoadedBar bar(source);
            EXPECT_EQ(1, bar->Save(const_cast<char*>(target.c_str()))) << mark;
            bar->NoSave = 1;
        }
        const IniFile saved = ReadIni(target);
        // The title was Old before the save, so equality shows that the contents were really
        // replaced.
        EXPECT_EQ(original.at("Object").at("Title"), saved.at("Object").at("Title")) << mark;
        // Every save writes the bar's picture beside it.
        EXPECT_EQ("BM", lvtest::ReadWholeFile(folder.File("target_ss.bmp")).substr(0, 2)) << mark;
        // Removed so that the next round has to write the picture anew and can't pass on this one.
        DeleteFileA(folder.File("target_ss.bmp").c_str());
        EXPECT_EQ(original.size(), saved.size()) << mark;
    }
    // The last round leaves the file hidden and marked as system; plain attributes let the folder
    // be cleaned up.
    SetFileAttributesA(folder.File("target.lvbar").c_str(), FILE_ATTRIBUTE_NORMAL);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(folder.File("*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST(BarFile, NamesFromTitlesStayInTheThemeFolder)
{
    // Static, because the seam is a plain function pointer. A lambda converts to one just when it
    // captures nothing, and then it can reach static variables but not locals.
    static std::string themeFolder;
    lvtest::CTempFolder folder;
    themeFolder = folder.Path() + "\\";
    // The seams are global to the process. They are copied here and put back at the end, or later
    // tests would run with these.
    const BarFileSeams kept = g_BarFileSeams;
    // Keeps a dialog from opening and waiting for a user if the automatic name should fail.
    g_BarFileSeams.AskSaveName = NoDialog;
    g_BarFileSeams.AutoSaveBars = []() { return 1; };
    g_BarFileSeams.GetThemeFolder = [](char* out, size_t size) {
        lstrcpynA(out, themeFolder.c_str(), (int)size);
        return 1;
    };
    CreateDirectoryA(folder.File("Bars").c_str(), NULL);
    lvtest::CTempFolder outside;
    // An empty file takes the name Tools.lvbar, so the first bar of that title becomes Tools_1.
    // Its file stays, which pushes the second one to Tools_2.
    CloseHandle(CreateFileA(folder.File("Bars\\Tools.lvbar").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL));
    // Characters that could lead out of the folder or break a name turn into underscores: the four
    // dots and two backslashes ahead of evil give six of them. CON is a device name on Windows, so
    // it gets an underscore in front instead.
    const struct {
        const char* title;
        const char* file;
    } rows[] = {
        {"Tools", "Tools_1.lvbar"},
        {"Tools", "Tools_2.lvbar"},
        {"..\\..\\evil", "______evil.lvbar"},
        {"a/b:c", "a_b_c.lvbar"},
        {"CON", "_CON.lvbar"},
        {"..", "__.lvbar"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
        bar->SetTitle(row.title);
        // Without a path the name comes from the title. The bar then has to take over the path it
        // was given.
        EXPECT_EQ(1, bar->Save(NULL));
        EXPECT_EQ(folder.File((std::string("Bars\\") + row.file).c_str()), bar->BarPath);
        EXPECT_TRUE(lvtest::FileExists(bar->BarPath));
        bar->NoSave = 1;
        bar->Release();
    }
    char name[MAX_PATH];
    // The last argument caps the length, so 400 characters are cut to 200 although the buffer
    // would hold more.
    MakeSafeFileName(std::string(400, 'x').c_str(), name, sizeof(name), 200);
    EXPECT_EQ(200u, strlen(name));
    // Without a theme folder or the option, the user is asked; a cancelled dialog saves nothing.
    g_BarFileSeams.AutoSaveBars = []() { return 0; };
    CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
    bar->SetTitle("Asked");
    EXPECT_EQ(0, bar->Save(NULL));
    bar->Release();
    g_BarFileSeams = kept;
}

namespace {

// A global, because the hook hands out a pointer to its characters. The string has to outlive each
// call, and every case gives it a new folder.
std::string ForeignTheme;
std::vector<std::string> SaveMessages;

const char* ForeignThemeFolder() { return ForeignTheme.c_str(); }
// Stands in for the message box. It notes the caption and answers OK at once, so the test doesn't
// wait for a click.
int RecordSaveMessage(HWND, const char*, const char* caption, UINT)
{
    SaveMessages.push_back(caption);
    return IDOK;
}

// Reads the stored text as it is. The path is relative to the theme folder, so the caller has to
// join the two before comparing.
std::string SavedLastSkin(const std::string& barPath)
{
    char value[MAX_PATH];
    GetPrivateProfileStringA("Object", "LastSkin", "", value, sizeof(value), barPath.c_str());
    return value;
}

} // namespace

// The bar uses a skin from outside the current theme. When the copy works, the file points to the
// copy, one message appears and the mark is cleared. When it can't be made, the bar is saved all
// the same with the skin's old place, there is no message and the mark stays.
TEST(BarFile, SkinOfAnotherThemeIsCopiedInOnSaveAndTheUserToldOnce)
{
    lvtest::CTempFolder folder;
    CreateDirectoryA(folder.File("Glass").c_str(), NULL);
    const std::string skin = folder.Write("Glass\\glass.lvskin", "[General]\r\nSkinName=Glass\r\nItemHeight=20\r\n");
    const BarFileSeams kept = g_BarFileSeams;
    g_BarFileSeams.ShowMessage = RecordSaveMessage;
    // Zeroed first, so that the hooks this test doesn't need are null.
    SKINLISTHOOKS hooks = {};
    hooks.GetCurrentThemeFolder = ForeignThemeFolder;
    SetSkinListHooks(&hooks);
    struct Case {
        const char* theme;
        int blocked;
    } cases[] = {{"theme", 0}, {"blocked", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        // The list is shared by both cases, and the blocked one expects it to be empty.
        SaveMessages.clear();
        ForeignTheme = folder.File(c.theme) + "\\";
        CreateDirectoryA(ForeignTheme.c_str(), NULL);
        if (c.blocked) {
            CreateDirectoryA((ForeignTheme + "Skins").c_str(), NULL);
            // A file called Imported sits where a folder of that name is needed, so the folder
            // can't be created and the copy fails.
            folder.Write((std::string(c.theme) + "\\Skins\\Imported").c_str(), "a file in the way");
        }
        const std::string barPath = folder.Write((std::string(c.theme) + "\\bar.lvbar").c_str(), "[Object]\r\nTitle=Glassy\r\n");
        CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
        // The third argument names the skin to load, as the bar file itself has none.
        bar->LoadTheme(const_cast<char*>(barPath.c_str()), 0, const_cast<char*>(skin.c_str()));
        ASSERT_NE(nullptr, bar->Skin);
        // Marks the skin by hand as belonging to another theme, which is what makes the save try
        // to copy it.
        bar->ForeignSkin = 1;
        ASSERT_EQ(1, bar->Save(const_cast<char*>(barPath.c_str())));
        char resolved[MAX_PATH];
        const std::string joined = ForeignTheme + SavedLastSkin(barPath);
        // The stored path may climb out of the theme folder with dots. Both sides have to be in
        // resolved form before they can be compared as text.
        PathCanonicalizeA(resolved, joined.c_str());
        if (c.blocked) {
            EXPECT_TRUE(SaveMessages.empty());
            EXPECT_EQ(0, _stricmp(skin.c_str(), resolved)) << SavedLastSkin(barPath);
            EXPECT_EQ(1, bar->ForeignSkin);
        } else {
            ASSERT_EQ(1u, SaveMessages.size());
            EXPECT_EQ("Lunavex - Saving Bar", SaveMessages[0]);
            // Case is ignored, as it is in Windows file names.
            EXPECT_EQ(0, _stricmp((ForeignTheme + "Skins\\Imported\\Glass\\glass.lvskin").c_str(), resolved))
                << SavedLastSkin(barPath);
            EXPECT_EQ(0, bar->ForeignSkin);
        }
        bar->NoSave = 1;
        bar->Release();
    }
    // The hooks and seams point to this test's own functions and strings, so both are taken out
    // before it ends.
    SetSkinListHooks(NULL);
    g_BarFileSeams = kept;
}

// Leftovers are recognised by name, not just by extension: lvb and lvs files ending in tmp go,
// while notes.tmp in the same folder stays. Loading the bar is what triggers the clean-up.
TEST(BarFile, LoadRemovesWhatACutOffSaveLeft)
{
    lvtest::CTempFolder folder;
    const std::string path = folder.Write("a.lvbar", "[Object]\r\nTitle=a\r\n");
    // Cut off in the middle of a word, like a file whose writing was interrupted. It must neither
    // be loaded nor kept.
    const std::string stale = folder.Write("lvb1A2B.tmp", "[Object]\r\nTitle=half writ");
    const std::string stalePicture = folder.Write("lvs3C4D.tmp", "BM");
    const std::string kept = folder.Write("notes.tmp", "not ours");
    {
        CLoadedBar bar(path);
        // The bar beside the leftovers has to load as usual, with its own title and not the one
        // from the unfinished file.
        EXPECT_STREQ("a", bar->Title);
    }
    EXPECT_FALSE(lvtest::FileExists(stale));
    EXPECT_FALSE(lvtest::FileExists(stalePicture));
    EXPECT_TRUE(lvtest::FileExists(kept));
    EXPECT_TRUE(lvtest::FileExists(path));
}
