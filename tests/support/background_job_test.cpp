// Work handed to the background thread: where it runs, what Finish gives, and the turns callers take.
#include "support/background_job.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct CRecord {
    DWORD thread = 0;
    int result = 0;
    HANDLE release = NULL;  // waited for before the job ends, when set
};

int RecordThread(void* arg)
{
    CRecord* record = static_cast<CRecord*>(arg);
    record->thread = GetCurrentThreadId();
    if (record->release)
        WaitForSingleObject(record->release, 5000);
    return record->result;
}

}  // namespace

TEST(BackgroundJob, AJobRunsBesideItsCallerAndOneStartedMeanwhileRunsAtOnce)
{
    CRecord outer;
    outer.result = 7;
    outer.release = CreateEventA(NULL, TRUE, FALSE, NULL);
    CBackgroundJob job;
    job.Start(RecordThread, &outer);
    // While the first job is out, a second one on this thread runs here and now.
    CRecord inner;
    inner.result = 3;
    CBackgroundJob nested;
    nested.Start(RecordThread, &inner);
    EXPECT_EQ(GetCurrentThreadId(), inner.thread);
    EXPECT_EQ(3, nested.Finish());
    SetEvent(outer.release);
    EXPECT_EQ(7, job.Finish());
    EXPECT_EQ(7, job.Finish());
    EXPECT_NE(0u, outer.thread);
    EXPECT_NE(GetCurrentThreadId(), outer.thread);
    // The thread is kept for the next job.
    CRecord next;
    next.result = 11;
    job.Start(RecordThread, &next);
    EXPECT_EQ(11, job.Finish());
    EXPECT_EQ(outer.thread, next.thread);
    // A job kept off the thread runs at Start.
    CRecord here;
    here.result = 2;
    CBackgroundJob small(false);
    small.Start(RecordThread, &here);
    EXPECT_EQ(GetCurrentThreadId(), here.thread);
    EXPECT_EQ(2, small.Finish());
    CloseHandle(outer.release);
}

namespace {

struct COtherCaller {
    CRecord record;
    HANDLE started = NULL;
    bool finished = false;
};

DWORD WINAPI StartFromAnotherThread(void* arg)
{
    COtherCaller* other = static_cast<COtherCaller*>(arg);
    SetEvent(other->started);
    CBackgroundJob job;
    job.Start(RecordThread, &other->record);
    job.Finish();
    other->finished = true;
    return 0;
}

}  // namespace

TEST(BackgroundJob, AnotherThreadsJobWaitsUntilTheOneOutIsFinished)
{
    CRecord first;
    first.release = CreateEventA(NULL, TRUE, FALSE, NULL);
    CBackgroundJob job;
    job.Start(RecordThread, &first);
    COtherCaller other;
    other.record.result = 5;
    other.started = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE thread = CreateThread(NULL, 0, StartFromAnotherThread, &other, 0, NULL);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other.started, 5000));
    // The other caller's job does not run while this one's is out, though its thread is free to.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 100));
    EXPECT_EQ(0u, other.record.thread);
    SetEvent(first.release);
    job.Finish();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    EXPECT_TRUE(other.finished);
    EXPECT_EQ(first.thread, other.record.thread);
    CloseHandle(thread);
    CloseHandle(other.started);
    CloseHandle(first.release);
}
