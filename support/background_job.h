#pragma once
// One piece of work handed to a thread of its own while the caller goes on with another, for work
// that waits on the system (a file written and put in place) beside work that keeps the caller
// busy (a picture painted). The thread is made once and kept; a job that cannot be handed to it
// runs at once on the caller's thread, so every job runs and Finish always gives its result.
#include <windows.h>

class CBackgroundJob {
public:
    typedef int (*JobFn)(void* arg);

    // onThread false: every job runs at once on the caller's thread, for work too small to be
    // worth the thread (which is made only when a job is first handed to it).
    explicit CBackgroundJob(bool onThread = true) : m_onThread(onThread) {}
    // A job started and never finished is finished here.
    ~CBackgroundJob();
    CBackgroundJob(const CBackgroundJob&) = delete;
    CBackgroundJob& operator=(const CBackgroundJob&) = delete;

    // Starts job(arg). The job must touch nothing the caller uses until Finish returns, and
    // start no job itself. One job is with the thread at a time: a Start on another thread waits
    // until the job out is finished, one on the same thread runs its job at once.
    void Start(JobFn job, void* arg);
    // Waits for the job to end and gives back what it returned; called again, it gives the same
    // (0 when none was started).
    int Finish();

private:
    bool m_onThread;
    bool m_started = false;
    bool m_handed = false;  // to the thread, not run here
    int m_result = 0;
};
