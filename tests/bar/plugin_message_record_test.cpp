/*
 * Posts a record to one window, takes the posted message off the queue and tries its wParam in
 * several ways: the record must come out for its own window alone, and a single time.
 */
#include <gtest/gtest.h>

#include "bar/bar_messages.h"
#include "bar/plugin_message_record.h"
#include "test_support/test_env.h"

TEST(PluginMessageRecord, OnlyARecordMadeForTheWindowIsTakenAndOnlyOnce)
{
    HWND bar = CreateWindowExA(0, "STATIC", "bar", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(bar && other);
    ASSERT_EQ(1, PostPluginMessageRecord(bar, WM_USER + 7, 11, 22));
    MSG posted = {};
    ASSERT_TRUE(PeekMessageA(&posted, bar, BarMessages.FormatedMsgFromPlugin, BarMessages.FormatedMsgFromPlugin, PM_REMOVE));

    MSG out = {};
    char stranger[sizeof(MSG)] = {};
    // The refused takes run before the good one, which thereby also shows that a refusal does not
    // use the record up.
    EXPECT_EQ(0, TakePluginMessageRecord(bar, (WPARAM)stranger, &out));
    EXPECT_EQ(0, TakePluginMessageRecord(bar, 0, &out));
    EXPECT_EQ(0, TakePluginMessageRecord(other, posted.wParam, &out));
    ASSERT_EQ(1, TakePluginMessageRecord(bar, posted.wParam, &out));
    EXPECT_EQ((UINT)(WM_USER + 7), out.message);
    EXPECT_EQ((WPARAM)11, out.wParam);
    EXPECT_EQ((LPARAM)22, out.lParam);
    EXPECT_EQ(0, TakePluginMessageRecord(bar, posted.wParam, &out));

    EXPECT_EQ(0, PostPluginMessageRecord(NULL, WM_USER, 0, 0));
    // This record is never taken: its window goes first, and the drop is then given nothing but
    // the old handle value.
    ASSERT_EQ(1, PostPluginMessageRecord(other, WM_USER, 0, 0));
    DestroyWindow(other);
    DropPluginMessageRecords(other);
    DestroyWindow(bar);
    lvtest::PumpFor(10);
}
