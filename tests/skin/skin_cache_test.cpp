/*
 * Checks the table of loaded skins, in which each file has one record with a reference count.
 * LoadSkin and GetCompanionSkin hand out a reference that ReleaseSkin gives back, while
 * FindLoadedSkin only looks and leaves the count alone. A record also holds references on the
 * companion skins it names, except where that would close a cycle. The tests follow the counts
 * through loading, reloading in place, a full table and cycles, and end with a real sample skin.
 */
#include "skin/skin_cache.h"

#include "skin_test_support.h"
#include "support/ini_section.h"

#include <string>
#include <vector>

namespace {

using skintest::FixtureSkin;
using skintest::SkinTest;

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class SkinCacheTest : public SkinTest {};

TEST_F(SkinCacheTest, SameFileSharesOneRecordUntilTheLastRelease)
{
    std::string path = WriteSkin("a.lvskin", "[General]\r\nSkinName=A\r\n");
    SKINDATA* first = LoadSkin(path.c_str(), 0);
    SKINDATA* second = LoadSkin(path.c_str(), 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(2, first->RefCount);
    EXPECT_EQ(first, FindLoadedSkin(first->Path));
    // The result says that the skin was found, not how many references remain: both releases
    // return 1.
    EXPECT_EQ(1, ReleaseSkin(first));
    EXPECT_EQ(first, FindLoadedSkin(first->Path));
    EXPECT_EQ(1, ReleaseSkin(second));
    // The lookup uses the test's own string, since the record has just given up its last
    // reference.
    EXPECT_EQ(nullptr, FindLoadedSkin(path.c_str()));
    EXPECT_EQ(0, ReleaseSkin(nullptr));
    // A record that didn't come from LoadSkin isn't in the table, so releasing it is refused.
    SKINDATA foreign = {};
    EXPECT_EQ(0, ReleaseSkin(&foreign));
    EXPECT_EQ(nullptr, LoadSkin("", 0));
    EXPECT_EQ(nullptr, LoadSkin(nullptr, 0));
}

TEST_F(SkinCacheTest, StepsBackIntoTheSameFolderShareTheCanonicalRecord)
{
    CreateDirectoryA(m_folder.File("A").c_str(), nullptr);
    std::string path = WriteSkin("A\\a.lvskin", "[General]\r\nSkinName=A\r\n");
    SKINDATA* direct = LoadSkin(path.c_str(), 0);
    // The path leaves folder A and enters it again, so a plain string comparison with the first
    // path would miss the match.
    SKINDATA* roundabout = LoadSkin(m_folder.File("A\\..\\A\\a.lvskin").c_str(), 0);
    EXPECT_EQ(direct, roundabout);
    EXPECT_EQ(2, direct->RefCount);
}

TEST_F(SkinCacheTest, ChangedFileIsReadAgainInPlace)
{
    std::string path = WriteSkin("a.lvskin", "[General]\r\nSkinName=Old\r\n");
    TouchFile(path, 60);
    SKINDATA* skin = LoadSkin(path.c_str(), 0);
    ASSERT_NE(nullptr, skin);
    // A marker pointer: reading the file again must refill the record without losing the overrides
    // attached to it.
    CIniOverrides* overrides = new CIniOverrides(skin->Path);
    skin->Overrides = overrides;
    WriteSkin("a.lvskin", "[General]\r\nSkinName=New\r\nItemHeight=12\r\n");
    TouchFile(path, 0);
    // The load notices the changed file and refills the record, so the older pointer sees the new
    // name and height too. It still counts as a load, taking the count from 1 to 2.
    SKINDATA* again = LoadSkin(path.c_str(), 0);
    EXPECT_EQ(skin, again);
    EXPECT_EQ(2, skin->RefCount);
    EXPECT_STREQ("New", skin->SkinName);
    EXPECT_EQ(12, skin->ItemHeight);
    EXPECT_EQ(overrides, skin->Overrides);

    SKINSTATE* states = skin->States;
    SKINDATA* third = LoadSkin(path.c_str(), 0);
    EXPECT_EQ(3, third->RefCount);
    WriteSkin("a.lvskin", "[General]\r\nSkinName=Newer\r\n");
    // An explicit reload reads the file again without adding a reference, so the count stays at 3.
    EXPECT_EQ(1, ReloadSkinFile(skin));
    EXPECT_EQ(3, skin->RefCount);
    EXPECT_STREQ("Newer", skin->SkinName);
    EXPECT_EQ(states, skin->States);   // pointers into the states stay valid across reloads
    EXPECT_EQ(overrides, skin->Overrides);
    EXPECT_EQ(0, ReloadSkinFile(nullptr));
}

TEST_F(SkinCacheTest, MissingFileSharesItsRecordUntilTheFileAppears)
{
    std::string path = m_folder.File("later.lvskin");
    SKINDATA* skin = LoadSkin(path.c_str(), 0);
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(skin, LoadSkin(path.c_str(), 0));
    // A missing file still gives a usable record, with an item height of 1 until a file supplies
    // one.
    EXPECT_EQ(1, skin->ItemHeight);
    WriteSkin("later.lvskin", "[General]\r\nItemHeight=9\r\n");
    // The third load finds the file and fills the record the first two already share, so all
    // earlier holders get the height of 9.
    EXPECT_EQ(skin, LoadSkin(path.c_str(), 0));
    EXPECT_EQ(3, skin->RefCount);
    EXPECT_EQ(9, skin->ItemHeight);
}

TEST_F(SkinCacheTest, TwentySlotsAtMost)
{
    std::vector<SKINDATA*> skins;
    for (int i = 0; i < SKIN_CACHE_SLOTS; ++i) {
        std::string name = "s" + std::to_string(i) + ".lvskin";
        SKINDATA* skin = LoadText("[General]\r\nSkinName=" + name + "\r\n", name.c_str());
        ASSERT_NE(nullptr, skin) << i;
        skins.push_back(skin);
    }
    // A new file has no slot left and gets null; no loaded skin is pushed out to make room.
    EXPECT_EQ(nullptr, LoadText("[General]\r\n", "one_too_many.lvskin"));
    std::string name = "s7.lvskin";
    // A full table still serves files that it already holds, both for another load and for a
    // reload.
    SKINDATA* again = LoadSkin(m_folder.File(name.c_str()).c_str(), 0);
    EXPECT_EQ(skins[7], again);
    EXPECT_EQ(2, again->RefCount);
    EXPECT_EQ(1, ReloadSkinFile(again));
    EXPECT_EQ(2, again->RefCount);
    // This was the only reference to that skin, so its slot becomes free for the file refused
    // above.
    ReleaseSkin(skins[3]);
    EXPECT_NE(nullptr, LoadSkin(m_folder.File("one_too_many.lvskin").c_str(), 0));
}

TEST_F(SkinCacheTest, CompanionSkins)
{
    // Naming itself: no reference on itself, so one release frees it.
    SKINDATA* self = LoadSkin(FixtureSkin("companions\\self.lvskin").c_str(), 0);
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(1, self->RefCount);
    SKINDATA* companion = GetCompanionSkin(self, 0);
    EXPECT_EQ(self, companion);
    // The caller gets a reference of its own even when the answer is the same skin, so the count
    // goes from 1 to 2 and two releases are due.
    EXPECT_EQ(2, self->RefCount);
    ReleaseSkin(companion);
    ReleaseSkin(self);
    EXPECT_EQ(nullptr, FindLoadedSkin(FixtureSkin("companions\\self.lvskin").c_str()));

    // A quoted name loses its quotes; a missing group-popup companion answers with the popup one.
    SKINDATA* quoted = LoadSkin(FixtureSkin("companions\\quoted.lvskin").c_str(), 0);
    ASSERT_NE(nullptr, quoted);
    EXPECT_STREQ("Popup.lvskin", quoted->CompanionSkin.Popup);
    SKINDATA* popup = FindLoadedSkin(FixtureSkin("companions\\Popup.lvskin").c_str());
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(2, popup->RefCount);   // one for each companion kind of the quoted skin
    EXPECT_EQ(popup, GetCompanionSkin(quoted, 0));
    EXPECT_EQ(popup, GetCompanionSkin(quoted, 1));
    EXPECT_EQ(4, popup->RefCount);
    // These return the two references taken by GetCompanionSkin, 4 down to 2; releasing the quoted
    // skin then drops its own two and frees the popup skin.
    ReleaseSkin(popup);
    ReleaseSkin(popup);
    ReleaseSkin(quoted);
    EXPECT_EQ(nullptr, FindLoadedSkin(FixtureSkin("companions\\Popup.lvskin").c_str()));
    EXPECT_EQ(nullptr, GetCompanionSkin(nullptr, 0));
}

TEST_F(SkinCacheTest, CompanionCyclesNeitherHangNorKeepSkinsAlive)
{
    SKINDATA* a = LoadSkin(FixtureSkin("companions\\cycle_a.lvskin").c_str(), 0);
    ASSERT_NE(nullptr, a);
    // Loading the first skin has brought in the other two. They are only looked up here, so the
    // test holds a single reference, the one on a.
    SKINDATA* b = FindLoadedSkin(FixtureSkin("companions\\cycle_b.lvskin").c_str());
    SKINDATA* c = FindLoadedSkin(FixtureSkin("companions\\cycle_c.lvskin").c_str());
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, c);
    // A count of 1 means that no skin in the cycle holds a reference back to a; otherwise the
    // release below couldn't free it.
    EXPECT_EQ(1, a->RefCount);
    // The popup companions still come by name, whatever references are kept.
    SKINDATA* fromC = GetCompanionSkin(c, 0);
    EXPECT_EQ(a, fromC);
    ReleaseSkin(fromC);
    SKINDATA* fromB = GetCompanionSkin(b, 1);
    EXPECT_EQ(a, fromB);
    ReleaseSkin(fromB);
    ReleaseSkin(a);
    EXPECT_EQ(nullptr, FindLoadedSkin(FixtureSkin("companions\\cycle_a.lvskin").c_str()));
    EXPECT_EQ(nullptr, FindLoadedSkin(FixtureSkin("companions\\cycle_b.lvskin").c_str()));
    EXPECT_EQ(nullptr, FindLoadedSkin(FixtureSkin("companions\\cycle_c.lvskin").c_str()));
}

TEST_F(SkinCacheTest, CompanionEditedIntoACycleLaterKeepsNoCycle)
{
    std::string pathA = WriteSkin("a.lvskin", "[General]\r\nCompanionSkin.Popup=b.lvskin\r\n");
    WriteSkin("b.lvskin", "[General]\r\nSkinName=B\r\n");
    SKINDATA* a = LoadSkin(pathA.c_str(), 0);
    ASSERT_NE(nullptr, a);
    SKINDATA* b = GetCompanionSkin(a, 0);   // as a popup bar on B would
    ASSERT_NE(a, b);
    // One reference from the call above and two from A, whose missing group-popup companion falls
    // back to the popup one.
    EXPECT_EQ(3, b->RefCount);
    // Copied while both records are loaded, so the lookups after the releases don't depend on the
    // records.
    std::string canonicalA = a->Path, canonicalB = b->Path;
    WriteSkin("b.lvskin", "[General]\r\nCompanionSkin.Popup=a.lvskin\r\n");
    ReloadSkinFile(b);
    EXPECT_EQ(3, b->RefCount);
    EXPECT_EQ(1, a->RefCount);   // B keeps no reference that would close the cycle
    // This takes B from 3 to 2. Releasing A then frees it, and A's two references on B go with it,
    // so B is freed as well.
    ReleaseSkin(b);
    ReleaseSkin(a);
    EXPECT_EQ(nullptr, FindLoadedSkin(canonicalA.c_str()));
    EXPECT_EQ(nullptr, FindLoadedSkin(canonicalB.c_str()));
}

TEST_F(SkinCacheTest, FreeAllSkinsEmptiesTheTable)
{
    SKINDATA* a = LoadSkin(FixtureSkin("companions\\quoted.lvskin").c_str(), 0);
    LoadSkin(FixtureSkin("companions\\quoted.lvskin").c_str(), 0);
    ASSERT_NE(nullptr, a);
    // Clears everything whatever the counts: the skin was loaded twice and never released, and its
    // companion goes too.
    EXPECT_EQ(1, FreeAllSkins());
    EXPECT_EQ(nullptr, FindLoadedSkin(FixtureSkin("companions\\quoted.lvskin").c_str()));
    EXPECT_EQ(nullptr, FindLoadedSkin(FixtureSkin("companions\\Popup.lvskin").c_str()));
    // The old pointer is read after the clearing, so a record's memory must stay readable with its
    // count at 0.
    EXPECT_EQ(0, a->RefCount);
}

TEST_F(SkinCacheTest, SampleSkinLoadsShapedWithEveryItemState)
{
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    // The sample is looked for beside the test program, so the Skins folder must be there whatever
    // the current directory is.
    std::string path = std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
    SKINDATA* skin = LoadSkin(path.c_str(), 0);
    ASSERT_NE(nullptr, skin);
    EXPECT_STREQ("Slate", skin->SkinName);
    EXPECT_EQ(1, skin->Shaped);
    EXPECT_EQ(1, skin->TransparentOnlyInMargins);
    // The state number is added to the message, because a failure inside the loop wouldn't tell
    // which image is absent.
    for (int state : {SKINSTATE_BACKGROUND, SKINSTATE_SEPARATOR, SKINSTATE_MOUSEOVER, SKINSTATE_SELECTED, SKINSTATE_CLICKED})
        EXPECT_NE(nullptr, skin->States[state].hBitmap) << state;
    EXPECT_EQ(1, skin->States[SKINSTATE_MOUSEOVER].ColorKeyed);
    EXPECT_EQ(1, skin->PopupArrow.Present);
    EXPECT_NE(nullptr, skin->PopupArrow.MouseoverAlphaPixels);
    EXPECT_EQ(1, skin->UpArrow.Present);
    EXPECT_EQ(1, skin->DownArrow.Present);
    EXPECT_EQ(1, skin->ItemFont.Made);
}

} // namespace
