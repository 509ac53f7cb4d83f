#include "support/background_job.h"

namespace {

// The one worker thread, its job and the two signals between it and the caller.
struct CWorker {
    CRITICAL_SECTION turn;  // held by the caller from Start to Finish
    HANDLE go = NULL;       // set by Start, taken by the thread
    HANDLE done = NULL;     // set by the thread after finished, to wake a Finish that waits
    volatile LONG finished = 0;  // the job handed out has ended: Finish need not ask the system
    HANDLE thread = NULL;
    CBackgroundJob::JobFn job = NULL;
    void* arg = NULL;
    int result = 0;
    bool ready = false;
    bool busy = false;  // a job is with the thread; only the holder of the turn looks

    CWorker()
    {
        InitializeCriticalSection(&turn);
    }
};

CWorker& Worker()
{
    static CWorker worker;
    return worker;
}

DWORD WINAPI WorkerThread(void* parameter)
{
    CWorker* worker = static_cast<CWorker*>(parameter);
    while (WaitForSingleObject(worker->go, INFINITE) == WAIT_OBJECT_0) {
        worker->result = worker->job(worker->arg);
        InterlockedExchange(&worker->finished, 1);
        SetEvent(worker->done);
    }
    return 0;
}

// Makes the thread the first time it is needed; called with the turn held.
bool MakeReady(CWorker& worker)
{
    if (worker.ready)
        return true;
    if (!worker.go)
        worker.go = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!worker.done)
        worker.done = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!worker.go || !worker.done)
        return false;
    DWORD id = 0;
    worker.thread = CreateThread(NULL, 64 * 1024, WorkerThread, &worker, STACK_SIZE_PARAM_IS_A_RESERVATION, &id);
    worker.ready = worker.thread != NULL;
    return worker.ready;
}

}  // namespace

CBackgroundJob::~CBackgroundJob()
{
    Finish();
}

void CBackgroundJob::Start(JobFn job, void* arg)
{
    Finish();
    m_result = 0;
    CWorker& worker = Worker();
    EnterCriticalSection(&worker.turn);
    m_started = true;
    m_handed = false;
    // A job started while this thread's earlier one is still out (a save inside a save) runs here.
    if (m_onThread && !worker.busy && MakeReady(worker)) {
        worker.job = job;
        worker.arg = arg;
        InterlockedExchange(&worker.finished, 0);
        m_handed = worker.busy = SetEvent(worker.go) != FALSE;
    }
    if (!m_handed)
        m_result = job(arg);
}

int CBackgroundJob::Finish()
{
    if (!m_started)
        return m_result;
    CWorker& worker = Worker();
    if (m_handed) {
        // A job that ended before it is asked for costs no wait. The signal of one whose end was
        // seen that way is still set and is passed over by the next.
        while (!InterlockedCompareExchange(&worker.finished, 0, 0)) {
            if (WaitForSingleObject(worker.done, INFINITE) != WAIT_OBJECT_0)
                Sleep(1);
        }
        m_result = worker.result;
        m_handed = worker.busy = false;
    }
    m_started = false;
    LeaveCriticalSection(&worker.turn);
    return m_result;
}
