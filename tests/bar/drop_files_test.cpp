// Files dropped from outside on a shown bar: shortcut items behind the insertion point on an
// ordinary section, moves into the folder of a folder section, and what either refuses.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/shell_links.h"
#include "bar/drag_drop_object.h"
#include "drop_test_fixture.h"
#include "tools/hdrop_list.h"
#include "kinds/shortcut_item.h"
#include "support/safe_string.h"

namespace {


using lvtest::ItemPoint;
using lvtest::Order;

// Writes real files and links into a temporary folder, packs their names into a data object and
// passes it to the shared drag-and-drop object, DragEnter first and Drop after it, as OLE would.
// On an ordinary section each file taken becomes a shortcut item and stays where it is. On a
// folder section the file is moved into the folder the section names, and its item appears only
// together with the move. The tests check the disk and the section side by side there, for drops
// that are taken as well as for refused ones.
std::string DisplayName(const std::string& path)
{
    SHFILEINFOA info = {};
    // The shell's name depends on whether the user hides file extensions, so the tests ask the
    // shell instead of writing the titles out. If the call fails, the zeroed structure gives an
    // empty string.
    SHGetFileInfoA(path.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME);
    return info.szDisplayName;
}

void MakeLink(const std::string& link, const std::string& target, const char* arguments, const char* icon, int index)
{
    SHELLLINKDATA data = {};
    SafeCopy(data.target, target.c_str());
    if (arguments) {
        data.fields |= SLD_ARGUMENTS;
        SafeCopy(data.arguments, arguments);
    }
    if (icon) {
        data.fields |= SLD_ICON;
        SafeCopy(data.iconFile, icon);
        data.iconIndex = index;
    }
    // A failed assertion leaves only this function; the calling test goes on without the link.
    ASSERT_TRUE(SUCCEEDED(CreateShellLink(link.c_str(), &data))) << link;
}

CVarnelMenuItem_Shortcut* ShortcutAt(CVarnelMenuSection* section, int index)
{
    return dynamic_cast<CVarnelMenuItem_Shortcut*>(section->Items[index]);
}

// A folder section of the test's own: it lists the folder it is given.
class CTestFolderSection : public CVarnelMenuSection {
public:
    CTestFolderSection(CVarnelMenuObject* bar, const std::string& folder) : CVarnelMenuSection(bar, -1, 0), m_folder(folder)
    {
        GeneratedContent = 1;
        Properties.ForceValid = 1;
    }
    int GetCustomSectionName(char* out, size_t outSize) override { return SafeCopy(out, outSize, "Folder"); }
    // The drop takes its destination folder from this name, so a test redirects the section by
    // changing m_folder. The answer is 1 even for an empty name; refusing that is left to the
    // drop.
    int GetMenuOrderValueName(char* out, size_t outSize) override
    {
        SafeCopy(out, outSize, m_folder.c_str());
        return 1;
    }
    std::string m_folder;
};

class DropFilesTest : public lvtest::CDropBarTest {
protected:
    // A drop of the files from outside at the point with the effects offered; the effect taken.
    DWORD DropFiles(const std::vector<std::string>& files, POINTL at, DWORD offered)
    {
        CFileDragObject data(files);
        CVarnelDragDropObject* object = GetDragDropObject();
        DWORD effect = offered;
        EXPECT_EQ(S_OK, object->DragEnter(&data, MK_LBUTTON, at, &effect));
        // The effect is passed in and out: DragEnter has put its answer there, while Drop has to
        // see all the effects the source offers.
        effect = offered;
        EXPECT_EQ(S_OK, object->Drop(&data, 0, at, &effect));
        return effect;
    }
    // A folder section with one entry behind the first section, laid out.
    CTestFolderSection* AddFolderSection(const std::string& folder)
    {
        CTestFolderSection* section = new CTestFolderSection(m_bar, folder);
        section->AddItem(NULL, -1, 0);
        section->Items[0]->SetItemTitle("entry", 0);
        m_bar->InsertSection(m_section, section);
        m_bar->RecalcRects(1, 1);
        return section;
    }
};

} // namespace

TEST_F(DropFilesTest, LinksAndFilesBecomeShortcutsBehindTheInsertionPoint)
{
    const std::string tool = m_folder.Write("tool one.exe", "x");
    const std::string other = m_folder.Write("other.exe", "x");
    const std::string alpha = m_folder.File("Alpha.lnk");
    const std::string beta = m_folder.File("Beta.lnk");
    MakeLink(alpha, tool, "--x 1", NULL, 0);
    MakeLink(beta, other, NULL, "C:\\windows\\system32\\shell32.dll", 3);
    const std::string notes = m_folder.Write("notes.txt", "x");
    m_bar->Modified = 0;

    EXPECT_EQ((DWORD)DROPEFFECT_LINK,
              DropFiles({alpha, beta, notes}, ItemPoint(m_section->Items[0], 0.75), DROPEFFECT_COPY | DROPEFFECT_LINK));
    // Each file goes behind the one before it, not directly behind "one", so the list keeps its
    // order at indexes 1, 2 and 3.
    EXPECT_EQ("one " + DisplayName(alpha) + " " + DisplayName(beta) + " " + DisplayName(notes) + " two three",
              Order(m_section));
    EXPECT_EQ("Alpha", DisplayName(alpha));
    ASSERT_NE(nullptr, ShortcutAt(m_section, 1));
    ASSERT_NE(nullptr, ShortcutAt(m_section, 2));
    ASSERT_NE(nullptr, ShortcutAt(m_section, 3));
    // With arguments the target is quoted, so the space in "tool one.exe" does not end the program
    // name; without arguments the plain path is stored, as the next line expects.
    EXPECT_EQ("\"" + tool + "\" --x 1", std::string(ShortcutAt(m_section, 1)->Target));
    EXPECT_EQ(other, std::string(ShortcutAt(m_section, 2)->Target));
    EXPECT_EQ(notes, std::string(ShortcutAt(m_section, 3)->Target));
    // The second link names an icon of its own.
    ASSERT_NE(nullptr, ShortcutAt(m_section, 2)->Icon);
    EXPECT_STREQ("C:\\windows\\system32\\shell32.dll", ShortcutAt(m_section, 2)->Icon);
    EXPECT_EQ(3, ShortcutAt(m_section, 2)->IconIndex);
    EXPECT_TRUE(ShortcutAt(m_section, 1)->Icon == nullptr || !ShortcutAt(m_section, 1)->Icon[0]);
    EXPECT_EQ(1, m_bar->Modified);
    EXPECT_EQ(0, m_section->MarkerShown);

    // An Internet shortcut gives its address.
    const std::string site = m_folder.Write("Site.url", "[InternetShortcut]\r\nURL=http://example.com/lunavex\r\n");
    DropFiles({site}, ItemPoint(m_section->Items[0], 0.75), DROPEFFECT_LINK);
    ASSERT_NE(nullptr, ShortcutAt(m_section, 1));
    EXPECT_STREQ("http://example.com/lunavex", ShortcutAt(m_section, 1)->Target);

    // Onto the left half of the first item: first.
    const std::string first = m_folder.Write("first.txt", "x");
    DropFiles({first}, ItemPoint(m_section->Items[0], 0.25), DROPEFFECT_LINK);
    EXPECT_EQ(DisplayName(first), std::string(m_section->Items[0]->Title));
}

TEST_F(DropFilesTest, WhatAnOrdinarySectionRefusesOrSkips)
{
    const std::string notes = m_folder.Write("notes.txt", "x");
    // A name of more than 269 characters is skipped, never cut; the others are taken.
    const std::string longName = m_folder.Path() + "\\" + std::string(280 - m_folder.Path().size(), 'a') + ".txt";
    // A link whose command line no item can hold opens the link itself.
    const std::string deep = m_folder.File(std::string(120, 'd').c_str());
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), NULL));
    const std::string tool = m_folder.Write((std::string(120, 'd') + "\\tool.exe").c_str(), "x");
    const std::string wordy = m_folder.File("Wordy.lnk");
    // The command line would need at least 382 characters: 129 for the folder and tool name, 2
    // quotes, a space and 250 for the arguments, the temporary folder's path not counted.
    MakeLink(wordy, tool, std::string(250, 'w').c_str(), NULL, 0);
    DropFiles({longName, notes, wordy}, ItemPoint(m_section->Items[2], 0.75), DROPEFFECT_LINK);
    EXPECT_EQ("one two three " + DisplayName(notes) + " " + DisplayName(wordy), Order(m_section));
    ASSERT_NE(nullptr, ShortcutAt(m_section, 4));
    EXPECT_EQ(wordy, std::string(ShortcutAt(m_section, 4)->Target));

    // No file names, or a section of another name: nothing.
    m_bar->Modified = 0;
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, DropFiles({}, ItemPoint(m_section->Items[0], 0.75), DROPEFFECT_LINK));
    EXPECT_EQ(1, GetDragDropObject()->RejectData);
    EXPECT_EQ(5, m_section->GetNumOfItems());
    EXPECT_EQ(0, m_bar->Modified);
    // The object is shared, so the flag would outlast this test.
    GetDragDropObject()->RejectData = 0;
}

TEST_F(DropFilesTest, AFolderSectionTakesFilesOnlyByMovingThemIntoAnExistingFolder)
{
    lvtest::CTempFolder target;
    struct CFolderCase {
        const char* name;
        std::string destination;
        DWORD offered;
        bool moves;
    };
    // Only a full path to an existing folder counts, and only if the source allows a move; a copy
    // is not made in its place. The trailing backslash must not end up doubled in the item's
    // target.
    const CFolderCase cases[] = {
        {"moved", target.Path(), DROPEFFECT_MOVE | DROPEFFECT_COPY | DROPEFFECT_LINK, true},
        {"with a trailing backslash", target.Path() + "\\", DROPEFFECT_MOVE, true},
        {"copy-only source", target.Path(), DROPEFFECT_COPY | DROPEFFECT_LINK, false},
        {"pinned list", "PinnedApplications", DROPEFFECT_MOVE, false},
        {"no folder", "", DROPEFFECT_MOVE, false},
        {"relative", "sub", DROPEFFECT_MOVE, false},
        {"missing", target.Path() + "\\missing", DROPEFFECT_MOVE, false},
        {"a file, not a folder", m_folder.Write("plain.txt", "x"), DROPEFFECT_MOVE, false},
    };
    CTestFolderSection* section = AddFolderSection(target.Path());
    // Each row gets a fresh file name, so that a file left in the target by an earlier row cannot
    // pass for this row's result.
    int n = 0;
    for (const CFolderCase& c : cases) {
        section->m_folder = c.destination;
        const std::string name = "file" + std::to_string(++n) + ".txt";
        const std::string source = m_folder.Write(name.c_str(), "x");
        const int before = section->GetNumOfItems();
        m_bar->Modified = 0;
        section->OrderChanged = 0;
        const DWORD effect = DropFiles({source}, ItemPoint(section->Items[0], 0.75), c.offered);
        const std::string moved = target.File(name.c_str());
        // The file has to be in exactly one of the two places: in the target after a move, at its
        // source after a refusal.
        EXPECT_EQ(c.moves, lvtest::FileExists(moved)) << c.name;
        EXPECT_EQ(!c.moves, lvtest::FileExists(source)) << c.name;
        EXPECT_EQ(before + (c.moves ? 1 : 0), section->GetNumOfItems()) << c.name;
        EXPECT_EQ(c.moves ? 1 : 0, section->OrderChanged) << c.name;
        // A moved file marks the section's order as changed, but not the bar as modified, unlike a
        // drop on an ordinary section.
        EXPECT_EQ(0, m_bar->Modified) << c.name;
        if (c.moves) {
            EXPECT_EQ((DWORD)DROPEFFECT_MOVE, effect) << c.name;
            CVarnelMenuItem_Shortcut* item = ShortcutAt(section, 1);
            ASSERT_NE(nullptr, item) << c.name;
            EXPECT_EQ(moved, std::string(item->Target)) << c.name;
            EXPECT_EQ(1, item->Generated) << c.name;
            section->RemoveItem(1, 1);
        }
        EXPECT_EQ(0, section->MarkerShown) << c.name;
    }
}

TEST_F(DropFilesTest, AFolderDropSkipsLongNamesKeepsFilesOfTheSameNameAndStopsAtAFullSection)
{
    lvtest::CTempFolder target;
    CTestFolderSection* section = AddFolderSection(target.Path());
    const POINTL at = ItemPoint(section->Items[0], 0.75);
    // Comes to 285 characters whatever the folder's path is, as its length P cancels out: P + 1 +
    // (280 - P) + 4. No such file is created; only the name is dropped.
    const std::string longName = m_folder.Path() + "\\" + std::string(280 - m_folder.Path().size(), 'a') + ".txt";
    const std::string taken = m_folder.Write("taken.txt", "new");
    const std::string kept = m_folder.Write("kept.txt", "new");
    // The contents tell the two files apart: "old" afterwards means the one in the folder was not
    // overwritten. "kept" is dropped before "taken", so the clash must not stop the files behind
    // it.
    target.Write("kept.txt", "old");
    DropFiles({longName, kept, taken}, at, DROPEFFECT_MOVE);
    EXPECT_TRUE(lvtest::FileExists(target.File("taken.txt")));
    EXPECT_EQ("old", lvtest::ReadWholeFile(target.File("kept.txt")));
    EXPECT_TRUE(lvtest::FileExists(kept));
    EXPECT_EQ(2, section->GetNumOfItems());

    // A full section: no file moves without its item.
    while (section->GetNumOfItems() < MAX_SECTION_ITEMS)
        section->AddItem(NULL, -1, 0);
    const std::string waiting = m_folder.Write("waiting.txt", "x");
    // A free slot is needed before the file moves; otherwise it would sit in the folder with no
    // item for it.
    DropFiles({waiting}, at, DROPEFFECT_MOVE);
    EXPECT_TRUE(lvtest::FileExists(waiting));
    EXPECT_FALSE(lvtest::FileExists(target.File("waiting.txt")));
    EXPECT_EQ(MAX_SECTION_ITEMS, section->GetNumOfItems());
}
