/*
 * Tests the list of bar windows: the order and indexes it keeps, the walks over it and the lookup
 * from a window to its bar object. The fixture lists four hidden windows, each with a property
 * that points at an int used only for its address. The list outlives a single test, so teardown
 * has to empty it for the next one. The walk callbacks record into a shared vector, which a test
 * clears before it walks.
 */
#include "bar/bar_list.h"
#include "test_support/test_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class BarListTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            m_windows[i] = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
            SetPropA(m_windows[i], LV_MENU_OBJECT_PROP, &m_objects[i]);
            AddBarWindow(m_windows[i]);
        }
    }
    void TearDown() override
    {
        for (HWND w : m_windows) {
            // Repeats until the list reports nothing removed, so a window that a test already took
            // off, or listed more than once, leaves no entry behind.
            while (RemoveBarWindow(w)) {
            }
            RemovePropA(w, LV_MENU_OBJECT_PROP);
            DestroyWindow(w);
        }
    }
    HWND m_windows[4] = {};
    int m_objects[4] = {};
};

std::vector<HWND> Visited;
HWND RemoveOnVisit = NULL;

int NoteVisit(HWND window, LPARAM)
{
    Visited.push_back(window);
    // Removing during the walk shifts the later windows down one index while the walk is still
    // running.
    if (window == RemoveOnVisit)
        RemoveBarWindow(window);
    return 1;
}

int StopAtSecond(HWND window, LPARAM)
{
    Visited.push_back(window);
    // Gives 1 on the first visit and 0 on the second; the 0 ends the walk.
    return Visited.size() < 2;
}

TEST_F(BarListTest, KeepsCreationOrderWithoutGaps)
{
    EXPECT_EQ(GetBarWindowCount(), 4);
    EXPECT_EQ(IndexOfBarWindow(m_windows[2]), 2);
    EXPECT_EQ(RemoveBarWindow(m_windows[1]), 1);
    EXPECT_EQ(RemoveBarWindow(m_windows[1]), 0);
    EXPECT_EQ(IndexOfBarWindow(m_windows[2]), 1);
    // Three windows remain at indexes 0 to 2, so index 3 is just past the end.
    EXPECT_EQ(GetBarWindowAt(3), (HWND)NULL);
    EXPECT_EQ(IndexOfBarWindow(NULL), -1);
    EXPECT_EQ(AddBarWindow(NULL), 0);
}

TEST_F(BarListTest, SafeWalkVisitsTheBarThatMovedIntoARemovedSlot)
{
    Visited.clear();
    RemoveOnVisit = m_windows[1];
    EXPECT_EQ(EnumBarWindowsSafe(NoteVisit, 0), 1);
    // Once window 1 is gone, window 2 sits at index 1. A walk that simply stepped on to index 2
    // would miss it.
    EXPECT_EQ(Visited, (std::vector<HWND>{m_windows[0], m_windows[1], m_windows[2], m_windows[3]}));
    RemoveOnVisit = NULL;
}

TEST_F(BarListTest, WalksSkipDeadWindowsAndStopWhenAsked)
{
    DestroyWindow(m_windows[0]);
    Visited.clear();
    // The destroyed window gets no callback and does not count as a visit. The result 0 reports a
    // walk that was stopped; a full walk gives 1, as does one without a callback.
    EXPECT_EQ(EnumBarWindows(StopAtSecond, 0), 0);
    EXPECT_EQ(Visited, (std::vector<HWND>{m_windows[1], m_windows[2]}));
    EXPECT_EQ(EnumBarWindows(NULL, 0), 1);
    // NULL asks for the first live window, here the second one listed.
    EXPECT_EQ(GetNextBarWindow(NULL), m_windows[1]);
    EXPECT_EQ(GetNextBarWindow(m_windows[2]), m_windows[3]);
    EXPECT_EQ(GetNextBarWindow(m_windows[3]), (HWND)NULL);
}

struct CThreadWindow {
    HWND window;
    HANDLE made;
    HANDLE done;
};

DWORD WINAPI MakeWindowOnOtherThread(LPVOID param)
{
    CThreadWindow* t = static_cast<CThreadWindow*>(param);
    t->window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    SetPropA(t->window, LV_MENU_OBJECT_PROP, t);
    // Signalled after the property is set, so the waiting test sees a complete window.
    SetEvent(t->made);
    WaitForSingleObject(t->done, 10000);
    // A window can be destroyed only by the thread that created it, so this thread stays alive
    // until the test has looked.
    DestroyWindow(t->window);
    return 0;
}

TEST_F(BarListTest, BarsAreKnownOnlyFromListedWindowsOfThisThread)
{
    EXPECT_EQ((void*)GetBarFromWindow(m_windows[2]), (void*)&m_objects[2]);
    EXPECT_EQ(IsLiveBar(reinterpret_cast<CVarnelMenuObject*>(&m_objects[2])), 1);
    int stranger = 0;
    EXPECT_EQ(IsLiveBar(reinterpret_cast<CVarnelMenuObject*>(&stranger)), 0);
    EXPECT_EQ(IsLiveBar(NULL), 0);
    RemoveBarWindow(m_windows[2]);
    EXPECT_EQ(IsLiveBar(reinterpret_cast<CVarnelMenuObject*>(&m_objects[2])), 0);

    // A window of another thread, even one carrying the property, is not a bar of ours.
    CThreadWindow other = {NULL, CreateEventA(NULL, TRUE, FALSE, NULL), CreateEventA(NULL, TRUE, FALSE, NULL)};
    HANDLE thread = CreateThread(NULL, 0, MakeWindowOnOtherThread, &other, 0, NULL);
    ASSERT_EQ(WaitForSingleObject(other.made, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(GetBarFromWindow(other.window), nullptr);
    SetEvent(other.done);
    // The thread uses the struct on this stack and its events until it ends, so the wait comes
    // before the handles are closed.
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CloseHandle(other.made);
    CloseHandle(other.done);
}

TEST(BarListFull, TakesNoMoreThanItsRoom)
{
    HWND window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    int added = 0;
    // The same window is accepted repeatedly, so one is enough to fill the list. The extra 5 ends
    // the loop if the list never refuses.
    while (AddBarWindow(window) && added < BAR_WINDOW_LIST_SIZE + 5)
        ++added;
    EXPECT_EQ(added, BAR_WINDOW_LIST_SIZE);
    while (RemoveBarWindow(window)) {
    }
    EXPECT_EQ(GetBarWindowCount(), 0);
    DestroyWindow(window);
}

} // namespace
