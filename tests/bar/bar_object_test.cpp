// The bar object: its sections, the spacer rule, reference counting, timer identifiers and
// what a bar leaves behind when it goes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "kinds/section_kinds.h"
#include "skin/skin_cache.h"
#include "test_support/test_env.h"

namespace {

// The section is fetched through the returned slot, since a new section need not end up last. The
// type name sits in a writable array because AddSection takes a plain char pointer and, when asked
// for a name, writes into it.
CVarnelMenuSection* AddDefault(CVarnelMenuObject* bar, int items, int startOfGroup)
{
    char type[] = "Default";
    const int slot = bar->AddSection(type, -1, 0);
    CVarnelMenuSection* section = bar->Sections[slot];
    for (int i = 0; i < items; i++)
        section->AddItem(NULL, -1, 0);
    section->Properties.StartOfGroup = startOfGroup;
    return section;
}

std::vector<std::string> SectionNames(CVarnelMenuObject* bar)
{
    std::vector<std::string> names;
    // The index is checked before the slot is read, so a full array without an empty slot at its
    // end is not overrun.
    for (int i = 0; i < MAX_BAR_SECTIONS && bar->Sections[i]; i++)
        names.push_back(bar->Sections[i]->IsOfficialSpacer() ? "spacer" : bar->Sections[i]->Title);
    return names;
}

}  // namespace

TEST(BarObject, NewSectionsGoBeforeTheSpacer)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
    char spacer[] = "Spacer";
    EXPECT_EQ(0, bar->AddSection(spacer, -1, 0));
    char folder[] = "folder";
    // The folder section takes slot 0 and pushes the spacer to 1; the next section takes slot 1
    // and pushes it to 2.
    EXPECT_EQ(0, bar->AddSection(folder, -1, 0));
    EXPECT_EQ(1, bar->AddSection(NULL, -1, 0));
    EXPECT_EQ(1, bar->Sections[1]->KeepWhileEmpty);
    EXPECT_EQ(1, bar->Sections[2]->IsOfficialSpacer());
    char name[MAX_PATH];
    // With a last argument of 1 the call looks up the name of a section kind by number. It gives 1
    // and fills the buffer, or 0 when the number names no kind, as 5 does.
    EXPECT_EQ(1, bar->AddSection(name, 3, 1));
    EXPECT_STREQ("System Tray", name);
    EXPECT_EQ(0, bar->AddSection(name, 5, 1));
    bar->Release();
}

TEST(BarObject, SpacerRuleMergesAndKeepsOneSpacerLast)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
    CVarnelMenuSection* a = AddDefault(bar, 2, 1);
    lstrcpyA(a->Title, "A");
    lstrcpyA(AddDefault(bar, 3, 0)->Title, "B");
    lstrcpyA(AddDefault(bar, 1, 1)->Title, "C");
    // Slot 2 lies between B and C, so this spacer is not the last section and breaks the rule.
    bar->InsertSection(2, new CVarnelMenuSection_Spacer(bar, -1));
    bar->CheckSpacerExistance();
    // The spacer in the middle went and one was appended; B, not a group start, joined A.
    EXPECT_EQ((std::vector<std::string>{"A", "C", "spacer"}), SectionNames(bar));
    // A's 2 items and B's 3 make 5. Item 4 came from B, so its pointer to the owning section must
    // have been changed to A.
    EXPECT_EQ(5, bar->Sections[0]->GetItemCount());
    EXPECT_EQ(bar->Sections[0], bar->Sections[0]->Items[4]->Section);
    EXPECT_EQ(1, bar->Sections[1]->Properties.WasSpacerAfter);
    bar->Release();
}

TEST(BarObject, FixedArraysRefuseWhatDoesNotFit)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
    for (int i = 0; i < MAX_BAR_SECTIONS; i++)
        ASSERT_GE(bar->AddSection(NULL, -1, 0), 0);
    EXPECT_EQ(-1, bar->AddSection(NULL, -1, 0));
    CVarnelMenuSection* extra = new CVarnelMenuSection(bar, -1, 0);
    bar->InsertSection(0, extra);
    // The full bar refused the section without taking it over, so the test still owns it and must
    // delete it. The item that the full section refuses further down is treated the same way.
    EXPECT_EQ(-1, bar->GetSectionIndex(extra));
    delete extra;

    CVarnelMenuSection* section = bar->Sections[0];
    for (int i = 0; i < MAX_SECTION_ITEMS; i++)
        ASSERT_GE(section->AddItem(NULL, -1, 0), 0);
    EXPECT_EQ(-1, section->AddItem(NULL, -1, 0));
    CVarnelMenuItem* item = new CVarnelMenuItem(bar, section, "extra");
    EXPECT_EQ(0, section->InsertItem(-1, item));
    delete item;
    // Two full sections never merge into one.
    bar->Sections[1]->AddItem(NULL, -1, 0);
    // Without a group start and without KeepWhileEmpty this section would be joined to the one
    // before. Only the lack of room keeps its single item out: MAX_SECTION_ITEMS + 1 does not fit.
    bar->Sections[1]->Properties.StartOfGroup = 0;
    bar->Sections[1]->KeepWhileEmpty = 0;
    section->KeepWhileEmpty = 0;
    bar->CheckSpacerExistance();
    EXPECT_EQ(MAX_SECTION_ITEMS, bar->Sections[0]->GetItemCount());
    EXPECT_EQ(1, bar->Sections[1]->GetItemCount());
    bar->Release();
}

TEST(BarObject, ItemArrayAndFactory)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
    // A scratch bar: the section hidden below would have it ask where to save itself.
    bar->NoSave = 1;
    CVarnelMenuSection* section = AddDefault(bar, 0, 1);
    section->Properties.StartOfGroup = 0;
    // Kind names are matched without regard to case, and the item reports the official spelling.
    char clock[] = "cLoCk";
    section->AddItem(clock, -1, 0);
    char name[ELEMENT_NAME_SIZE];
    section->Items[0]->GetCustomItemName(name, sizeof(name));
    EXPECT_STREQ("Clock", name);
    EXPECT_EQ(0, section->Items[0]->ShowIcon);
    // An unknown name still adds an item, of the default kind, instead of failing.
    char odd[] = "NoSuchKind";
    section->AddItem(odd, -1, 0);
    section->Items[1]->GetCustomItemName(name, sizeof(name));
    EXPECT_STREQ("Default Item", name);
    char type[MAX_PATH];
    // As with sections, the last argument 1 asks for a kind's name: number 6 is past the end,
    // number 5 is the last one.
    EXPECT_EQ(0, section->AddItem(type, 6, 1));
    EXPECT_EQ(1, section->AddItem(type, 5, 1));
    EXPECT_STREQ("Widget", type);

    CVarnelMenuItem* first = new CVarnelMenuItem(bar, section, "first");
    CVarnelMenuItem* last = new CVarnelMenuItem(bar, section, "last");
    // The pointer value -1 picks the overload that takes a neighbouring item and means the front.
    // A negative index means the end, so with four items the last one has index 3.
    section->InsertItem((CVarnelMenuItem*)-1, first);
    section->InsertItem(-5, last);
    EXPECT_EQ(0, section->GetIndex(first));
    EXPECT_EQ(3, section->GetIndex(last));

    CVarnelMenuItem* replacement = new CVarnelMenuItem_Popup(bar, section, -1, 0);
    // The slot is passed by address because the object in it is exchanged. The new item takes over
    // the title, and a null slot gives 0.
    EXPECT_EQ(1, section->TransformItem(&section->Items[0], replacement));
    EXPECT_STREQ("first", section->Items[0]->Title);
    EXPECT_EQ(0, section->TransformItem(NULL, replacement));

    // The copy is never inserted into the bar, so the test deletes it itself.
    CVarnelMenuSection* copy = new CVarnelMenuSection(bar, -1, 0);
    section->Properties.IsHidden = 1;
    section->Copy(copy);
    EXPECT_EQ(1, copy->Properties.IsHidden);
    EXPECT_EQ(1, copy->IsHiddenAtLoad);
    delete copy;
    bar->Release();
}

TEST(BarObject, ReferencesTimersAndTheDesktopMenu)
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(NULL);
    // Identifiers count up from 1 for a new bar.
    EXPECT_EQ(1, bar->ReserveTimerID());
    EXPECT_EQ(2, bar->ReserveTimerID());
    EXPECT_EQ(2, bar->AddRef());
    bar->Release();
    EXPECT_EQ(1, bar->RefCount);
    // The last hovered bar is the one found as the desktop menu here. The final Release must reset
    // this static pointer, or it would point to a deleted bar.
    CVarnelMenuObject::LastHoveredBar = bar;
    EXPECT_EQ(bar, CVarnelMenuObject::FindDesktopMenuBar());
    bar->Release();
    EXPECT_EQ(nullptr, CVarnelMenuObject::LastHoveredBar);
}

TEST(BarObject, HundredBarsLeaveNothingBehind)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    RegisterWindowClasses(instance);
    InitSkinCache(instance);
    HWND owner = CreateWindowExA(0, "STATIC", "owner", 0, 0, 0, 10, 10, NULL, NULL, instance, NULL);
    ASSERT_NE(nullptr, owner);
    lvtest::CTempFolder folder;
    const std::string skin = lvtest::FixturePath("skins\\styles.lvskin");
    const std::string path = folder.Write("menu.lvbar", "[Object]\r\nTitle=Menu\r\nLastSkin=" + skin +
                                                             "\r\n[Section1]\r\nProperties.ForceValid=1\r\n"
                                                             "Item1.Title=one\r\nItem2.Title=two\r\n");
    char canonical[MAX_PATH];
    lstrcpynA(canonical, skin.c_str(), MAX_PATH);
    // Lets pending messages finish first, so that the counts taken next are a steady baseline.
    lvtest::PumpFor(50);
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const int listedBefore = GetBarWindowCount();

    std::vector<CVarnelMenuObject*> bars;
    std::vector<HWND> windows;
    for (int i = 0; i < 100; i++) {
        CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
        ASSERT_NE(nullptr, bar->Window);
        bar->LoadTheme(const_cast<char*>(path.c_str()), 1, NULL);
        // Set after loading, so that these scratch bars do not write themselves to the file they
        // all share.
        bar->NoSave = 1;
        bars.push_back(bar);
        windows.push_back(bar->Window);
    }
    EXPECT_EQ(listedBefore + 100, GetBarWindowCount());
    // The bars share one loaded skin, which holds one reference for each of them.
    SKINDATA* loaded = FindLoadedSkin(canonical);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(100, loaded->RefCount);
    EXPECT_EQ(2, bars[0]->Sections[0]->GetItemCount());

    for (CVarnelMenuObject* bar : bars)
        bar->Release();
    // Windows, list entries, skin and handles may go only as messages are handled. The result of
    // the wait is not used, because each condition is checked again below, where a failure shows
    // which one did not hold.
    lvtest::PumpUntil([&] {
        for (HWND window : windows)
            if (IsWindow(window))
                return false;
        return GetBarWindowCount() == listedBefore && !FindLoadedSkin(canonical) &&
               GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) == gdiBefore &&
               GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS) == userBefore;
    });
    for (HWND window : windows)
        EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(listedBefore, GetBarWindowCount());
    EXPECT_EQ(nullptr, FindLoadedSkin(canonical));
    EXPECT_EQ(gdiBefore, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    EXPECT_EQ(userBefore, GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    // The owner already existed when the baseline was taken, so it must live until the user
    // objects have been compared.
    DestroyWindow(owner);
}
