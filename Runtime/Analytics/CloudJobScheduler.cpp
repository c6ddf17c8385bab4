/*
 * Runs queued functions on one owned thread. Schedule appends under m_Lock and wakes Run, which
 * takes the job at m_Head and calls it outside the lock, so a job may itself schedule more. Stop
 * sets m_Quit, joins the thread and only then empties the queue.
 */
#include "Runtime/Analytics/CloudJobScheduler.h"

namespace VelmoEngine::CloudWebService
{
CloudJobScheduler::CloudJobScheduler() : m_Jobs(kMemCloudService)
{
    m_Thread.SetName(kThreadName);
    m_Thread.SetTemporaryAllocatorSize(0x8000);
}

CloudJobScheduler::~CloudJobScheduler()
{
    Stop();
}

bool CloudJobScheduler::Start()
{
    if (m_Started)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Quit = false;
    }
    m_Started = true;
    if (!m_Thread.Start(&ThreadMain, this))
    {
        m_Started = false;
        return false;
    }
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!m_Started)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Quit = true;
    }
    m_Wake.notify_all();
    // m_Lock must be free here, since Run needs it to fetch the remaining jobs before it can
    // return.
    m_Thread.WaitForExit();
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Started = false;
    m_Jobs.clear();
    m_Head = 0;
    return true;
}

bool CloudJobScheduler::Schedule(CloudJobFunction function, void* argument)
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Started)
            return false;
        m_Jobs.push_back(Job{function, argument});
    }
    m_Wake.notify_one();
    return true;
}

bool CloudJobScheduler::IsIdle()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return !m_RunningJob && m_Head >= m_Jobs.size();
}

void* CloudJobScheduler::ThreadMain(void* scheduler)
{
    static_cast<CloudJobScheduler*>(scheduler)->Run();
    return nullptr;
}

void CloudJobScheduler::Run()
{
    for (;;)
    {
        Job job{};
        {
            std::unique_lock<std::mutex> guard(m_Lock);
            m_RunningJob = false;
            m_Wake.wait(guard, [this] { return m_Quit || m_Head < m_Jobs.size(); });
            // An empty queue after the wait means m_Quit is set; while jobs remain, quitting waits
            // for them.
            if (m_Head >= m_Jobs.size())
                return;
            job = m_Jobs[m_Head++];
            m_RunningJob = true;
            // With three jobs queued, taking the third makes m_Head 3 equal the size: both return
            // to 0 and the storage can be reused.
            if (m_Head == m_Jobs.size())
            {
                m_Jobs.resize_uninitialized(0);
                m_Head = 0;
            }
        }
        job.function(job.argument);
    }
}
} // namespace VelmoEngine::CloudWebService
