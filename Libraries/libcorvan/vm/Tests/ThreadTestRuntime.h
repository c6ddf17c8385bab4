// A running runtime with the thread services up: the object runtime of the other tests plus InitializeManagedThreads,
// and helpers for the threads the tests start. Tear-down ends and forgets every attached thread.
#pragma once

#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/ThreadStaticData.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace corvan::vm::testing
{
class ThreadRuntimeTest : public ObjectRuntimeTest
{
protected:
    void SetUp() override
    {
        ObjectRuntimeTest::SetUp();
        if (HasFatalFailure())
            return;
        InitializeManagedThreads();
    }

    void TearDown() override
    {
        ReleaseThreadStaticData();
        ShutdownManagedThreads();
        ObjectRuntimeTest::TearDown();
    }
};

// A one-shot gate between test threads.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Condition.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Condition.wait(lock, [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Open = false;
};
} // namespace corvan::vm::testing
