/*
 * Runs one detached thread that takes submitted command buffers from a queue, waits for the fence
 * of each in turn and completes it. Watch adds at the back and Loop removes from the front, both
 * under the worker's mutex. The thread starts on the first call that reaches TheWorker.
 */
#include "Platform/MetalKit/MTKCompletionThread.h"
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKVulkan.h"
#include "Runtime/Foundation/Threads/ThreadName.h"

namespace
{
struct Worker
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MTKCommandBuffer*> pending;
    std::thread thread;
    std::thread::id id;
};

Worker& TheWorker();
}

// A friend of MTKCompletionThread, so that the loop can call its private Complete while Worker
// stays local to this source file.
class MTKCompletionThreadRun
{
public:
    static void Loop(Worker* worker);
};

namespace
{
Worker& TheWorker()
{
    // Made once and never destroyed: the thread may still be waiting when the process exits.
    static Worker* worker = [] {
        Worker* made = new Worker();
        made->thread = std::thread(&MTKCompletionThreadRun::Loop, made);
        // Copied before detach, after which the thread object no longer reports the id that
        // IsCurrent compares.
        made->id = made->thread.get_id();
        made->thread.detach();
        return made;
    }();
    return *worker;
}
}

void MTKCompletionThreadRun::Loop(Worker* worker)
{
    SetCurrentThreadName("MetalKitCompletion");
    for (;;)
    {
        MTKCommandBuffer* buffer = nullptr;
        {
            std::unique_lock<std::mutex> lock(worker->mutex);
            worker->wake.wait(lock, [worker] { return !worker->pending.empty(); });
            buffer = worker->pending.front();
            worker->pending.pop_front();
        }
        // Outside the lock, so that Watch is not blocked during a fence wait.
        MTKCompletionThread::Complete(buffer);
    }
}

void MTKCompletionThread::Watch(MTKCommandBuffer* buffer)
{
    buffer->retain();
    Worker& worker = TheWorker();
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        worker.pending.push_back(buffer);
    }
    worker.wake.notify_one();
}

bool MTKCompletionThread::IsCurrent()
{
    return std::this_thread::get_id() == TheWorker().id;
}

void MTKCompletionThread::Complete(MTKCommandBuffer* buffer)
{
    const VkDevice device = buffer->device()->vulkan().Device();
    // There is no practical timeout; a result other than success, such as a lost device, counts as
    // failed.
    const bool failed = vkWaitForFences(device, 1, &buffer->m_Fence, VK_TRUE, UINT64_MAX) != VK_SUCCESS;
    buffer->Complete(failed);
    buffer->release();
}
