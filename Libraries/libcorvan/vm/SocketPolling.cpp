// The socket poll record, the "Socket I/O Polling Thread" and the blocking socket transfers of pool threads.
#include "Libraries/libcorvan/vm/SocketPolling.h"

#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/vm/AsyncDelegates.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ThreadPool.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace corvan::vm
{
namespace
{
constexpr uint8_t kWakeByte = 1;
constexpr uint8_t kStopByte = 0;
constexpr short kEveryEvent = POLLIN | POLLPRI | POLLOUT | POLLRDNORM | POLLRDBAND | POLLWRNORM | POLLWRBAND;

std::atomic<int (*)(intptr_t)> s_DescriptorOf{nullptr};
std::atomic<int32_t (*)(intptr_t, uint8_t*, int32_t, int32_t, int32_t*)> s_Receive{nullptr};
std::atomic<int32_t (*)(intptr_t, const uint8_t*, int32_t, int32_t, int32_t*)> s_Send{nullptr};

class SocketPollRecord
{
public:
    SocketPollRecord() = default;
    ~SocketPollRecord() = default;
    SocketPollRecord(const SocketPollRecord&) = delete;
    SocketPollRecord& operator=(const SocketPollRecord&) = delete;

    void Add(AsyncResultObject* asyncResult);
    void Stop();
    bool Runs() const { return m_Thread.load(std::memory_order_acquire) != nullptr; }

private:
    // False when the thread could not start or could not make its pipe.
    bool EnsureThread();
    static void* ThreadMain(void* record);
    void Run();
    bool OpenPipe();
    void ClosePipe();
    void PollLoop();
    // False when the pipe is full: the polling thread has wake-ups to read already.
    bool Wake(uint8_t byte) const;

    os::OsLock m_Lock;
    ObjectQueue m_Pending;  // AsyncResult objects not yet in the poll set
    std::atomic<os::OsThread*> m_Thread{nullptr};
    os::OsEvent m_Ready{true, false};
    bool m_StartFailed = false;
    int m_Pipe[2] = {-1, -1};  // read end, write end
};

std::atomic<SocketPollRecord*> s_PollRecord{nullptr};

SocketOperationObject* OperationOf(CorvanObject* asyncResult)
{
    auto* delegate = reinterpret_cast<DelegateObject*>(reinterpret_cast<AsyncResultObject*>(asyncResult)->async_delegate);
    return delegate != nullptr ? reinterpret_cast<SocketOperationObject*>(delegate->target) : nullptr;
}

int DescriptorOf(CorvanObject* asyncResult)
{
    const SocketOperationObject* operation = OperationOf(asyncResult);
    const auto descriptorOf = s_DescriptorOf.load(std::memory_order_acquire);
    if (operation == nullptr || descriptorOf == nullptr)
        return -1;
    return descriptorOf(operation->socket);
}

void SocketPollRecord::Add(AsyncResultObject* asyncResult)
{
    {
        os::OsLock::AutoLock lock(m_Lock);
        if (!EnsureThread())
            RaiseManagedException(
                MakeExecutionEngineException("Initialization socket polling thread for thread pool failed!"));
        m_Pending.Push(&asyncResult->object);
    }
    Wake(kWakeByte);
}

bool SocketPollRecord::EnsureThread()
{
    if (m_Thread.load(std::memory_order_acquire) != nullptr)
        return true;
    m_Ready.Reset();
    m_StartFailed = false;
    auto* thread = new os::OsThread();
    if (thread->Run(&SocketPollRecord::ThreadMain, this) != 0)
    {
        delete thread;
        return false;
    }
    m_Ready.Wait(false);
    if (m_StartFailed)
    {
        // The thread has given up and ends by itself; wait for that before its object goes.
        thread->Join();
        delete thread;
        ClosePipe();
        return false;
    }
    m_Thread.store(thread, std::memory_order_release);
    return true;
}

void* SocketPollRecord::ThreadMain(void* record)
{
    static_cast<SocketPollRecord*>(record)->Run();
    return nullptr;
}

void SocketPollRecord::Run()
{
    ManagedThreadObject* thread = AttachPoolThread("Socket I/O Polling Thread");
    if (thread != nullptr && OpenPipe())
    {
        m_Ready.Set();
        try
        {
            PollLoop();
        }
        catch (const Thread::NativeThreadAbortException&)
        {
        }
        catch (const CorvanExceptionWrapper&)
        {
            // Out of memory while handing an operation on: the thread stops polling.
        }
    }
    else
    {
        m_StartFailed = true;
        m_Ready.Set();
    }
    if (thread == nullptr)
        return;
    // The OS thread object is the record's to delete (after the join); the thread object, which may outlive it,
    // must not hand it to anyone.
    {
        ManagedThreadLock lock(thread);
        thread->native_thread = nullptr;
    }
    DetachThread(thread);
}

// Both ends stay open until the thread is joined, so a wake-up never writes to a descriptor that was reused, nor to
// a pipe without a reader.
bool SocketPollRecord::OpenPipe()
{
    if (pipe(m_Pipe) != 0)
        return false;
    fcntl(m_Pipe[0], F_SETFD, FD_CLOEXEC);
    fcntl(m_Pipe[1], F_SETFD, FD_CLOEXEC);
    fcntl(m_Pipe[1], F_SETFL, fcntl(m_Pipe[1], F_GETFL) | O_NONBLOCK);
    return true;
}

void SocketPollRecord::ClosePipe()
{
    for (int& descriptor : m_Pipe)
    {
        if (descriptor >= 0)
            close(descriptor);
        descriptor = -1;
    }
}

void SocketPollRecord::PollLoop()
{
    // The operations being polled, in the order of `descriptors` after its first entry (the pipe).
    ObjectQueue polled;
    std::vector<pollfd> descriptors;
    for (;;)
    {
        {
            os::OsLock::AutoLock lock(m_Lock);
            polled.TakeAll(m_Pending);
        }
        descriptors.assign(1, pollfd{m_Pipe[0], POLLIN, 0});
        for (ObjectQueueNode* node = polled.First(); node != nullptr;)
        {
            ObjectQueueNode* next = node->next;
            const int descriptor = DescriptorOf(node->object);
            // A socket that is gone never becomes ready: the operation runs now and reports the failure.
            if (descriptor < 0)
                QueueWorkItem(AsyncIoThreadPool(), polled.Remove(node));
            else
                descriptors.push_back(pollfd{descriptor, kEveryEvent, 0});
            node = next;
        }
        if (poll(descriptors.data(), descriptors.size(), -1) < 0)
        {
            if (errno == EINTR)
                continue;
            fprintf(stderr, "The socket polling thread stops: poll failed (errno %d).\n", errno);
            return;
        }
        if ((descriptors[0].revents & (POLLIN | POLLHUP)) != 0)
        {
            uint8_t byte = kStopByte;
            if (read(m_Pipe[0], &byte, 1) != 1 || byte == kStopByte)
                return;
        }
        size_t index = 1;
        for (ObjectQueueNode* node = polled.First(); node != nullptr; ++index)
        {
            ObjectQueueNode* next = node->next;
            if (descriptors[index].revents != 0)
                QueueWorkItem(AsyncIoThreadPool(), polled.Remove(node));
            node = next;
        }
    }
}

bool SocketPollRecord::Wake(uint8_t byte) const
{
    for (;;)
    {
        if (write(m_Pipe[1], &byte, 1) == 1)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void SocketPollRecord::Stop()
{
    os::OsThread* thread = m_Thread.exchange(nullptr, std::memory_order_acq_rel);
    if (thread == nullptr)
        return;
    // A full pipe empties while the thread reads it; a thread that stopped by itself reads nothing more.
    while (!Wake(kStopByte) && thread->GetState() != os::OsThreadState::Finished)
        os::OsThread::Sleep(1, false);
    thread->Join();
    delete thread;
    ClosePipe();
}

bool ValidRange(const SocketOperationObject* operation)
{
    const ManagedArrayHeader* buffer = operation->buffer;
    return buffer != nullptr && operation->offset >= 0 && operation->size >= 0 &&
           static_cast<uint64_t>(operation->offset) + static_cast<uint64_t>(operation->size) <= buffer->max_length;
}
} // namespace

void SetSocketOperationHooks(const SocketOperationHooks& hooks)
{
    s_DescriptorOf.store(hooks.descriptor_of, std::memory_order_release);
    s_Receive.store(hooks.receive, std::memory_order_release);
    s_Send.store(hooks.send, std::memory_order_release);
}

bool IsPolledSocketOperation(const SocketOperationObject* operation)
{
    const int32_t code = operation->operation;
    if (code < 0 || code >= kSocketOperationPolledLimit)
        return false;
    return code != kSocketOperationConnect || operation->blocking == 0;
}

void PollSocketOperation(AsyncResultObject* asyncResult)
{
    SocketPollRecord* record = s_PollRecord.load(std::memory_order_acquire);
    if (record == nullptr)
        RaiseManagedException(MakeExecutionEngineException("Initialization socket polling thread for thread pool failed!"));
    record->Add(asyncResult);
}

void PerformSocketOperation(CorvanObject* object)
{
    auto* operation = reinterpret_cast<SocketOperationObject*>(object);
    if (operation == nullptr ||
        (operation->operation != kSocketOperationReceive && operation->operation != kSocketOperationSend))
        return;
    operation->total = 0;
    if (!ValidRange(operation))
    {
        operation->error = os::WSAEINVAL;
        return;
    }
    const auto receive = s_Receive.load(std::memory_order_acquire);
    const auto send = s_Send.load(std::memory_order_acquire);
    auto* bytes = static_cast<uint8_t*>(ArrayFirstElement(operation->buffer)) + operation->offset;
    int32_t error = 0;
    if (operation->operation == kSocketOperationReceive && receive != nullptr)
        operation->total = receive(operation->socket, bytes, operation->size, operation->socket_flags, &error);
    else if (operation->operation == kSocketOperationSend && send != nullptr)
        operation->total = send(operation->socket, bytes, operation->size, operation->socket_flags, &error);
    else
        error = os::WSAEOPNOTSUPP;
    operation->error = error;
}

void CreateSocketPollRecord()
{
    SocketPollRecord* expected = nullptr;
    auto* record = new SocketPollRecord();
    if (!s_PollRecord.compare_exchange_strong(expected, record, std::memory_order_acq_rel))
        delete record;
}

void ShutdownSocketPolling()
{
    SocketPollRecord* record = s_PollRecord.exchange(nullptr, std::memory_order_acq_rel);
    if (record == nullptr)
        return;
    record->Stop();
    delete record;
}

bool SocketPollingThreadRuns()
{
    const SocketPollRecord* record = s_PollRecord.load(std::memory_order_acquire);
    return record != nullptr && record->Runs();
}
} // namespace corvan::vm
