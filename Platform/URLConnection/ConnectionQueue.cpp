/*
 * Runs queued work on threads that wait on one condition variable, with the deque, thread list and
 * counters guarded by m_Lock. Enqueue adds work and may start a thread; Work takes items from the
 * front and runs them unlocked.
 */
#include "Platform/URLConnection/ConnectionQueue.h"
#include <pthread.h>
#include "Runtime/Foundation/Threads/CpuCoreCount.h"

namespace url_connection
{
ConnectionQueue::ConnectionQueue(std::string name, int maxThreads) : m_Name(std::move(name)), m_MaxThreads(maxThreads < 1 ? 1 : maxThreads)
{
}

ConnectionQueue::~ConnectionQueue()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
}

void ConnectionQueue::Enqueue(std::function<void()> work)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Work.push_back(std::move(work));
    // Idle threads are compared with the queue length, not with zero, because a woken thread still
    // counts as idle until it regains the lock: one idle thread and two queued items start
    // another.
    if (m_Idle < static_cast<int>(m_Work.size()) && static_cast<int>(m_Threads.size()) < m_MaxThreads)
    {
        m_Threads.emplace_back([this] { Work(); });
        pthread_setname_np(m_Threads.back().native_handle(), m_Name.substr(0, 15).c_str());
    }
    m_Wake.notify_one();
}

int ConnectionQueue::GetThreadCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return static_cast<int>(m_Threads.size());
}

void ConnectionQueue::Work()
{
    std::unique_lock<std::mutex> guard(m_Lock);
    for (;;)
    {
        ++m_Idle;
        m_Wake.wait(guard, [this] { return m_Stopping || !m_Work.empty(); });
        --m_Idle;
        // Empty after the wait means stopping, so queued work is drained before a thread leaves.
        if (m_Work.empty())
            return;
        std::function<void()> work = std::move(m_Work.front());
        m_Work.pop_front();
        guard.unlock();
        work();
        guard.lock();
    }
}

ConnectionQueue& GetWebConnectionQueue()
{
    static ConnectionQueue queue("URLConnection", 5 * CpuCoreCount());
    return queue;
}

ConnectionQueue& GetFileConnectionQueue()
{
    static ConnectionQueue queue("URLFileQueue", CpuCoreCount());
    return queue;
}
} // namespace url_connection
