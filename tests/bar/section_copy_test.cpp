// Section copies on real bars, through the temporary bar file in the program folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bar/item/menu_item.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/section/section_copy.h"
#include "bar_window_fixture.h"
#include "state/global_state.h"
#include "test_support/test_env.h"

namespace {

// Three sections and, once loaded, a spacer behind them, so a fresh bar counts four. Tools has two
// items, Places is a folder section with a key of its own and Last is hidden, which gives each
// kind of copy its source.
const char TwoSections[] = "[Object]\r\nTitle=Copies\r\nLastSize.cx=900\r\nLastSize.cy=40\r\n"
                           "[Section1]\r\nTitle=Tools\r\nProperties.ForceValid=1\r\nProperties.iSectionSkin=2\r\n"
                           "Item1.Title=t1\r\nItem2.Title=t2\r\n"
                           "[Section2]\r\nTitle=Places\r\nProperties.Type=Folder\r\nProperties.ForceValid=1\r\n"
                           "Folder.UsePopup=1\r\n"
                           "[Section3]\r\nTitle=Last\r\nProperties.ForceValid=1\r\nProperties.IsHidden=1\r\n"
                           "Item1.Title=l1\r\n";

// Each test points the process-wide program folder at m_app, so the copy code writes its temporary
// file there. Bars are loaded from m_folder, a separate folder, which keeps the two kinds of file
// apart.
class SectionCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept as a std::string because InitAppFolders on the next line replaces the folder;
        // TearDown needs the old text to put it back.
        m_keptApp = AppFolder;
        InitAppFolders(m_app.Path().c_str());
    }
    void TearDown() override
    {
        // Load hands out bars without giving up ownership: a test must not release one itself, or
        // it would be released twice. They go while the program folder is still the temporary one.
        for (CVarnelMenuObject* bar : m_bars)
            bar->Release();
        lvtest::PumpFor(0);
        InitAppFolders(m_keptApp.c_str());
    }
    CVarnelMenuObject* Load(const char* text)
    {
        const std::string path = m_folder.Write("copies.lvbar", text);
        CVarnelMenuObject* bar = m_fixture.LoadBar(path);
        // Cleared after loading, so that a later 1 comes from what the test did and not from the
        // load.
        bar->Modified = 0;
        m_bars.push_back(bar);
        return bar;
    }
    std::string TempFile() const { return m_app.File("TempSectionCopy.tmp"); }

    lvtest::CBarWindowFixture m_fixture;
    lvtest::CTempFolder m_folder;
    lvtest::CTempFolder m_app;
    std::string m_keptApp;
    std::vector<CVarnelMenuObject*> m_bars;
};

} // namespace

TEST(SectionCopyTitle, NamesTheCopy)
{
    struct CNameCase {
        const char* title;
        const char* copy;
    };
    // A title without the marker gets one appended. Otherwise everything from the marker on is
    // replaced by the next number: "(Copy)" counts as 1 and becomes 2, "(Copy x)" reads as 0 and
    // becomes 1. The last row goes one past the largest signed int and must not turn negative.
    const CNameCase cases[] = {
        {"Tools", "Tools (Copy)"},
        {"Tools (Copy)", "Tools (Copy 2)"},
        {"Tools (Copy 2)", "Tools (Copy 3)"},
        {"Tools (Copy 9)", "Tools (Copy 10)"},
        {"Tools (Copy) old", "Tools (Copy 2)"},
        {"Tools (Copy x)", "Tools (Copy 1)"},
        {"", " (Copy)"},
        {"Big (Copy 2147483647)", "Big (Copy 2147483648)"},
    };
    for (const CNameCase& c : cases) {
        char out[SECTION_TITLE_SIZE];
        MakeCopyTitle(c.title, out, sizeof(out));
        EXPECT_STREQ(c.copy, out) << c.title;
    }
    // A title at the field's limit is cut so that the whole marker fits.
    const std::string full(SECTION_TITLE_SIZE - 1, 'x');
    char out[SECTION_TITLE_SIZE];
    MakeCopyTitle(full.c_str(), out, sizeof(out));
    // One byte of the buffer is for the terminator, so SECTION_TITLE_SIZE - 1 characters is the
    // longest result.
    EXPECT_EQ(SECTION_TITLE_SIZE - 1, (int)strlen(out));
    EXPECT_STREQ(" (Copy)", out + strlen(out) - 7);
    // The marker "(Copy 99)" has 9 characters, so this title also fills the field exactly. "(Copy
    // 100)" needs 10, so one 'y' has to go for the length to stay the same.
    const std::string numbered = std::string(SECTION_TITLE_SIZE - 10, 'y') + "(Copy 99)";
    MakeCopyTitle(numbered.c_str(), out, sizeof(out));
    EXPECT_STREQ("(Copy 100)", out + strlen(out) - 10);
    EXPECT_EQ(SECTION_TITLE_SIZE - 1, (int)strlen(out));
}

TEST_F(SectionCopyTest, CopyIsALoadedSectionRightBehindItsSource)
{
    CVarnelMenuObject* bar = Load(TwoSections);
    ASSERT_EQ(4, bar->GetSectionCount());
    CVarnelMenuSection* tools = bar->Sections[0];
    CVarnelMenuSection* copy = static_cast<CVarnelMenuSection*>(tools->Common_Duplicate());
    ASSERT_NE(nullptr, copy);
    EXPECT_FALSE(lvtest::FileExists(TempFile()));
    ASSERT_EQ(5, bar->GetSectionCount());
    EXPECT_EQ(copy, bar->Sections[1]);
    EXPECT_STREQ("Tools (Copy)", copy->Title);
    EXPECT_EQ(2, copy->Properties.iSectionSkin);
    EXPECT_EQ(1, copy->Properties.StartOfGroup);
    ASSERT_EQ(2, copy->GetNumOfItems());
    EXPECT_STREQ("t1", copy->Items[0]->Title);
    EXPECT_STREQ("t2", copy->Items[1]->Title);
    // The copy owns items of its own. Changing a title in the copy below must therefore leave the
    // source's title alone.
    EXPECT_NE(tools->Items[0], copy->Items[0]);
    EXPECT_EQ(copy, copy->Items[0]->Section);
    copy->Items[0]->SetItemTitle("changed", 0);
    EXPECT_STREQ("t1", tools->Items[0]->Title);
    EXPECT_EQ(1, bar->Modified);
    // Three sources and one copy take indexes 0 to 3, which moves the spacer to 4.
    EXPECT_TRUE(bar->Sections[4]->IsOfficialSpacer());
    // The copy is read through the bar's own loading code, so the bar must come out still naming
    // its own file, with the lock, the loading flag and the reader back at rest.
    EXPECT_STRNE("", bar->BarPath);
    EXPECT_EQ(std::string::npos, std::string(bar->BarPath).find("TempSectionCopy"));
    EXPECT_EQ(0, bar->GeometryLocked);
    EXPECT_EQ(0, bar->LoadingSections);
    EXPECT_EQ(nullptr, bar->IniReader);

    // A copy of the copy is numbered.
    CVarnelMenuSection* second = DuplicateSection(copy, 0);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("Tools (Copy 2)", second->Title);
    EXPECT_EQ(second, bar->Sections[2]);
}

TEST_F(SectionCopyTest, KindsHiddenSectionsAndTheSpacerLast)
{
    CVarnelMenuObject* bar = Load(TwoSections);
    // A folder section gives a folder section with its own keys.
    CVarnelMenuSection* folder = bar->Sections[1];
    CVarnelMenuSection* copy = DuplicateSection(folder, 1);
    ASSERT_NE(nullptr, copy);
    char name[ELEMENT_NAME_SIZE];
    copy->GetCustomSectionName(name, sizeof(name));
    EXPECT_STREQ("Folder", name);
    EXPECT_EQ(0, copy->ItemsAreElements);
    EXPECT_EQ(copy, bar->Sections[2]);
    // The folder's own key is checked through a saved file, since the section's general fields do
    // not show it.
    const std::string saved = m_folder.File("saved.lvbar");
    bar->NoSave = 0;
    ASSERT_EQ(1, bar->Save(const_cast<char*>(saved.c_str())));
    bar->NoSave = 1;
    char value[32];
    // Section names in the file count from 1, so the copy at index 2 is Section3. The empty
    // default keeps a missing key from passing as "1".
    GetPrivateProfileStringA("Section3", "Folder.UsePopup", "", value, sizeof(value), saved.c_str());
    EXPECT_STREQ("1", value);

    // The last section before the spacer: the copy comes behind it and the spacer stays last.
    CVarnelMenuSection* last = bar->Sections[3];
    ASSERT_STREQ("Last", last->Title);
    const int count = bar->GetSectionCount();
    CVarnelMenuSection* lastCopy = DuplicateSection(last, 0);
    ASSERT_NE(nullptr, lastCopy);
    EXPECT_EQ(count + 1, bar->GetSectionCount());
    EXPECT_EQ(lastCopy, bar->Sections[4]);
    EXPECT_EQ(1, lastCopy->Properties.IsHidden);
    EXPECT_TRUE(bar->Sections[5]->IsOfficialSpacer());
    EXPECT_EQ(folder, bar->Sections[1]);
    EXPECT_EQ(copy, bar->Sections[2]);
    EXPECT_FALSE(lvtest::FileExists(TempFile()));
}

TEST_F(SectionCopyTest, StaleOrUnwritableTemporaryFileAndRefusedSources)
{
    CVarnelMenuObject* bar = Load(TwoSections);
    // Keys an earlier copy left behind are not read into this one.
    m_app.Write("TempSectionCopy.tmp", "[Section1]\r\nItem5.Title=leaked\r\nTitle=Stale\r\n");
    CVarnelMenuSection* copy = DuplicateSection(bar->Sections[0], 0);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, copy->GetNumOfItems());
    EXPECT_STREQ("Tools (Copy)", copy->Title);
    EXPECT_FALSE(lvtest::FileExists(TempFile()));

    // A program folder that cannot take the file: no copy, the bar unchanged.
    const int count = bar->GetSectionCount();
    bar->Modified = 0;
    // The parent folder "missing" does not exist, so the temporary file cannot be created.
    InitAppFolders(m_app.File("missing\\folder").c_str());
    EXPECT_EQ(nullptr, DuplicateSection(bar->Sections[0], 0));
    EXPECT_EQ(count, bar->GetSectionCount());
    EXPECT_EQ(0, bar->Modified);
    // Without the working folder back, the refusals below would return null for the wrong reason.
    InitAppFolders(m_app.Path().c_str());

    // The spacer and no section at all are not copied.
    EXPECT_EQ(nullptr, DuplicateSection(bar->Sections[count - 1], 0));
    EXPECT_EQ(nullptr, DuplicateSection(nullptr, 0));
    EXPECT_EQ(count, bar->GetSectionCount());

    // A source without items gives an empty copy that the bar drops at once: none is reported.
    CVarnelMenuSection* empty = bar->Sections[0];
    // Lets the bar keep the source while the loop takes its items away.
    empty->KeepWhileEmpty = 1;
    std::vector<CVarnelMenuItem*> items;
    // Items ends with a null pointer and closes up after a removal, so index 0 is the next item
    // each time. Removed items stay alive, and the vector holds them meanwhile.
    while (empty->Items[0]) {
        items.push_back(empty->Items[0]);
        empty->RemoveItem(0, 0);
    }
    EXPECT_EQ(nullptr, DuplicateSection(empty, 0));
    EXPECT_EQ(count, bar->GetSectionCount());
    EXPECT_FALSE(lvtest::FileExists(TempFile()));
    // Appending in the kept order restores the section and gives the items back to the bar, which
    // is released in TearDown.
    for (CVarnelMenuItem* item : items)
        empty->InsertItem(-1, item);
}
