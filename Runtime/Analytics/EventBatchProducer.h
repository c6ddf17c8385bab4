// Groups posted events into batches that share one session header and one dispatch mode: a batch closes when it
// is full, when an urgent event arrives or when it has waited long enough, and is then handed to the listener.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Analytics/ArchivedEventBatch.h"
#include "Runtime/Analytics/CloudJobScheduler.h"
#include "Runtime/Foundation/Threads/Mutex.h"

namespace VelmoEngine::CloudWebService
{
class IDataProducerListener
{
public:
    // A batch reached the disk while still open: the archive scan must not take it.
    virtual void OnBatchStarted(ArchivedEventBatch& batch) = 0;
    // A batch is closed; the listener may keep it (sets `kept`).
    virtual bool OnBatchReady(ArchivedEventBatch& batch) = 0;
    virtual ~IDataProducerListener() = default;
};

// The group text of an event: "3|url" for a direct event, "2" for a newline-delimited one, else empty.
core::string EventGroupText(const QueuedCloudEvent& event);

class EventBatchProducer
{
public:
    enum State : uint32_t { kNotInitialized = 0, kRunning = 1, kPaused = 2, kStopped = 3 };
    static constexpr int kSlotCount = 4;

    EventBatchProducer();
    ~EventBatchProducer();

    bool Initialize(const core::string& archiveDir, ICloudJobScheduler* scheduler);
    bool Start(const core::string& sessionHeader, int32_t maxEventsPerBatch, int32_t batchTimeoutSec);
    bool Pause(bool flush);
    bool Flush();
    bool Stop();
    void Shutdown();
    bool PostEvent(QueuedCloudEvent* event);
    // Main thread, every frame: the batch timer.
    void Update();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    uint32_t GetState() const { return m_State.load(); }
    ArchivedEventBatch& Slot(int index) { return m_Batches[index]; }
    int CurrentIndex() const { return m_Current.load(); }

    // Job thread.
    void AddEvent(QueuedCloudEvent* event);
    void FinishBatch(ArchivedEventBatch& batch);

private:
    static void AddEventJob(void* event);
    static void CloseCurrentJob(void* producer);
    static void FinishOpenJob(void* producer);
    static void TimerJob(void* batch);
    bool OpenBatch();
    void CloseCurrent(ArchivedEventBatch& batch);
    bool RunningOrPaused() const { const uint32_t s = m_State.load(); return s == kRunning || s == kPaused; }

    std::atomic<uint32_t> m_State{kNotInitialized};
    int32_t m_MaxEventsPerBatch = 0;
    int32_t m_BatchTimeoutSec = 0;
    core::string m_SessionHeader{kMemCloudService};
    RecursiveMutex m_OpenLock;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    ArchivedEventBatch m_Batches[kSlotCount];
    std::atomic<int32_t> m_Current{kSlotCount};
    std::atomic<int32_t> m_PendingAdds{0};
    std::atomic<uint32_t> m_TimerArmed{0};
    std::atomic<uint64_t> m_TimerToken{0};
    uint64_t m_LastToken = 0;
    uint32_t m_TimerStart = 0;
};
} // namespace VelmoEngine::CloudWebService
