// Runs a lambda on an OsThread, so waits inside it belong to a thread the registry knows.
#pragma once

#include "Libraries/libcorvan/os/OsThread.h"

#include <chrono>
#include <functional>
#include <memory>

namespace corvan::os::testing
{
// The destructor waits for the body to end, so a lambda may capture locals by reference if they
// are declared before the TestThread.
class TestThread
{
public:
    explicit TestThread(std::function<void()> body) : m_Body(std::move(body)), m_Thread(new OsThread())
    {
        // Run comes last because the new thread may call m_Body at once. It keeps this object's
        // address, so the object must stay where it is; if Run fails, there is nothing to join.
        m_Started = m_Thread->Run(&TestThread::Entry, this) == 0;
    }
    ~TestThread()
    {
        if (m_Started)
            m_Thread->Join();
    }
    bool Started() const { return m_Started; }
    OsThread& Thread() { return *m_Thread; }
    int Join(int32_t timeoutMs) { return m_Thread->Join(timeoutMs); }

private:
    static void* Entry(void* self)
    {
        static_cast<TestThread*>(self)->m_Body();
        return nullptr;
    }

    std::function<void()> m_Body;
    std::unique_ptr<OsThread> m_Thread;
    bool m_Started = false;
};

inline int64_t MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
} // namespace corvan::os::testing
