// A queue of worker threads for blocking transfers: threads are started as work needs them, up to a limit, and
// stay for later work; the queue's destructor lets queued work finish and joins them.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace url_connection
{
class ConnectionQueue
{
public:
    ConnectionQueue(std::string name, int maxThreads);
    ~ConnectionQueue();
    ConnectionQueue(const ConnectionQueue&) = delete;
    ConnectionQueue& operator=(const ConnectionQueue&) = delete;

    void Enqueue(std::function<void()> work);
    int GetThreadCount() const;

private:
    void Work();

    std::string m_Name;
    int m_MaxThreads;
    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Work;
    std::vector<std::thread> m_Threads;
    int m_Idle = 0;
    bool m_Stopping = false;
};

// The queue for network URLs (five threads per processor) and the one for file URLs (one per processor).
ConnectionQueue& GetWebConnectionQueue();
ConnectionQueue& GetFileConnectionQueue();
} // namespace url_connection
