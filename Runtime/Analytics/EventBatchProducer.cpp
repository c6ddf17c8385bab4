/*
 * Collects posted events into batches on the job thread and hands finished batches to a listener.
 * PostEvent queues one job per event; AddEvent puts the event into the open slot, m_Current, and
 * closes the batch when it is full, when the group changes or when an event asks to be sent at
 * once. Update closes it through TimerJob when its time runs out. FinishBatch saves the batch,
 * offers it to the listener and resets the slot unless the batch was kept.
 */
#include "Runtime/Analytics/EventBatchProducer.h"
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Analytics/CloudServiceEvent.h"
#include "Runtime/Foundation/Utilities/FormatString.h"

namespace VelmoEngine::CloudWebService
{
// Events can share a batch when these texts are equal. An empty text stands for the configured
// mode; a direct event's text carries its URL, which the dispatcher reads back from behind the
// bar.
core::string EventGroupText(const QueuedCloudEvent& event)
{
    if (event.dispatchModeRequest == kDispatchModeDirect)
        return FormatString("%u|%s", kDispatchModeDirect, event.directUrl.c_str());
    if (event.dispatchModeRequest == kDispatchModeLines)
        return core::string("2");
    return core::string();
}

namespace
{
uint64_t TimerTokenOf(const ArchivedEventBatch& batch)
{
    // The slot sits in the low 16 bits, where Update finds it, and the creation time tells a
    // reused slot from its previous batch: slot 2 created at 1000 gives 65536002.
    return static_cast<uint64_t>(batch.slotIndex) | (static_cast<uint64_t>(batch.createdTime) << 16);
}
} // namespace

EventBatchProducer::EventBatchProducer() = default;

EventBatchProducer::~EventBatchProducer() = default;

bool EventBatchProducer::Initialize(const core::string& archiveDir, ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kNotInitialized)
        return false;
    m_Scheduler = scheduler;
    m_Current.store(kSlotCount);
    for (int i = 0; i < kSlotCount; ++i)
    {
        m_Batches[i].Reset();
        m_Batches[i].slotIndex = static_cast<uint16_t>(i);
        m_Batches[i].owner = this;
        m_Batches[i].archiveDir = archiveDir;
    }
    m_State.store(kStopped);
    return true;
}

bool EventBatchProducer::Start(const core::string& sessionHeader, int32_t maxEventsPerBatch, int32_t batchTimeoutSec)
{
    const uint32_t state = m_State.load();
    if (state == kNotInitialized)
        return false;
    if (state == kRunning)
        return true;
    {
        // A paused producer still takes events: the job thread may be opening a batch with the header.
        RecursiveMutex::AutoLock lock(m_OpenLock);
        m_SessionHeader = sessionHeader;
    }
    m_MaxEventsPerBatch = maxEventsPerBatch;
    m_BatchTimeoutSec = batchTimeoutSec;
    m_TimerArmed.store(0);
    m_TimerToken.store(0);
    m_LastToken = 0;
    m_TimerStart = 0;
    m_State.store(kRunning);
    return true;
}

bool EventBatchProducer::Pause(bool flush)
{
    if (m_State.load() != kRunning)
        return false;
    m_State.store(kPaused);
    if (flush)
        m_Scheduler->Schedule(&CloseCurrentJob, this);
    return true;
}

bool EventBatchProducer::Flush()
{
    if (m_State.load() == kNotInitialized)
        return false;
    return m_Scheduler->Schedule(&CloseCurrentJob, this);
}

bool EventBatchProducer::Stop()
{
    if (!RunningOrPaused())
        return false;
    m_State.store(kStopped);
    m_TimerArmed.store(0);
    // The open batch is finished on the job thread, after the adds and closes already queued: finished here, it
    // would race a close of the same batch there.
    if (m_Scheduler->Schedule(&FinishOpenJob, this))
        return true;
    // The scheduler took no job: the batch is finished here, unless adds are pending, in which
    // case the last AddEvent does it.
    const int32_t current = m_Current.load();
    if (m_PendingAdds.load() == 0 && current != kSlotCount)
        FinishBatch(m_Batches[current]);
    return true;
}

void EventBatchProducer::Shutdown()
{
    m_State.store(kNotInitialized);
}

bool EventBatchProducer::PostEvent(QueuedCloudEvent* event)
{
    if (!RunningOrPaused())
        return false;
    // Counted and retained before scheduling, since the job may run at once and then releases the
    // event and counts down.
    m_PendingAdds.fetch_add(1);
    event->owner = this;
    event->Retain();
    if (!m_Scheduler->Schedule(&AddEventJob, event))
    {
        m_PendingAdds.fetch_sub(1);
        event->Release();
        return false;
    }
    return true;
}

void EventBatchProducer::AddEventJob(void* argument)
{
    QueuedCloudEvent* event = static_cast<QueuedCloudEvent*>(argument);
    EventBatchProducer* producer = event->owner;
    producer->AddEvent(event);
    event->Release();
    // Counted down last, so within AddEvent a value of 1 means that no other add is waiting.
    producer->m_PendingAdds.fetch_sub(1);
}

void EventBatchProducer::FinishOpenJob(void* argument)
{
    EventBatchProducer* producer = static_cast<EventBatchProducer*>(argument);
    const int32_t current = producer->m_Current.load();
    // A Start that came before this job keeps the batch open.
    if (current != kSlotCount && producer->m_State.load() == kStopped)
        producer->FinishBatch(producer->m_Batches[current]);
}

void EventBatchProducer::CloseCurrentJob(void* argument)
{
    EventBatchProducer* producer = static_cast<EventBatchProducer*>(argument);
    const int32_t current = producer->m_Current.load();
    if (current != kSlotCount)
        producer->CloseCurrent(producer->m_Batches[current]);
}

bool EventBatchProducer::OpenBatch()
{
    RecursiveMutex::AutoLock lock(m_OpenLock);
    for (int i = 0; i < kSlotCount; ++i)
    {
        ArchivedEventBatch& slot = m_Batches[i];
        if (slot.inUse)
            continue;
        slot.inUse = true;
        slot.sessionHeader = m_SessionHeader;
        slot.headerDirty = true;
        int32_t expected = m_Current.load();
        while (!m_Current.compare_exchange_weak(expected, i)) {}
        return true;
    }
    m_Current.store(kSlotCount);
    return false;
}

void EventBatchProducer::AddEvent(QueuedCloudEvent* event)
{
    const core::string group = EventGroupText(*event);
    for (;;)
    {
        if (m_Current.load() == kSlotCount && !OpenBatch())
            return;  // all four slots in use: the event is lost
        ArchivedEventBatch& batch = m_Batches[m_Current.load()];
        if (!group.empty() || !batch.groupText.empty())
        {
            // An empty batch takes on the event's group. Otherwise a different group closes it,
            // and so does a direct event whatever its group: two direct events with the same URL
            // go into two batches.
            if (batch.EventCount() == 0)
            {
                batch.groupText = group;
                batch.headerDirty = true;
            }
            else if (event->dispatchModeRequest == kDispatchModeDirect || group != batch.groupText)
            {
                CloseCurrent(batch);
                continue;
            }
        }
        batch.AddEvent(event);
        // A limit of 0 or less counts as 0, so each event then closes its batch.
        bool full = batch.EventCount() >= static_cast<size_t>(m_MaxEventsPerBatch > 0 ? m_MaxEventsPerBatch : 0);
        if (RunningOrPaused())
        {
            if ((event->level & kEventLevelSendNow) != 0)
                full = true;
            else if ((event->level & kEventLevelSaveNow) != 0)
            {
                batch.Save();
                if (batch.EventCount() == 1 && m_Listener != nullptr)
                    m_Listener->OnBatchStarted(batch);
            }
            if (!batch.timerArmed && !full)
            {
                // Armed once per batch, so later events do not extend the time. The token is
                // stored before the flag that lets Update read it.
                m_TimerToken.store(TimerTokenOf(batch));
                batch.timerArmed = true;
                batch.timerFired = false;
                m_TimerArmed.store(1);
            }
            if (full)
                CloseCurrent(batch);
        }
        else if (full || m_PendingAdds.load() == 1)
            FinishBatch(batch);
        return;
    }
}

void EventBatchProducer::CloseCurrent(ArchivedEventBatch& batch)
{
    m_TimerArmed.store(0);
    FinishBatch(batch);
}

void EventBatchProducer::FinishBatch(ArchivedEventBatch& batch)
{
    int32_t expected = batch.slotIndex;
    // Changes m_Current just when it still names this batch, and before the listener runs, so that
    // the next event opens another slot.
    m_Current.compare_exchange_strong(expected, kSlotCount);
    batch.timerArmed = false;
    batch.timerFired = false;
    // Saved before the listener is told, because a busy dispatcher declines the batch and finds it
    // later in the archive. After Stop the listener is not told, and the saved folder is what
    // remains.
    if (batch.dirty)
        batch.Save();
    if (m_Listener != nullptr && RunningOrPaused())
        m_Listener->OnBatchReady(batch);
    if (!batch.kept)
        batch.Reset();
}

void EventBatchProducer::Update()
{
    if (m_State.load() != kRunning || m_TimerArmed.load() == 0)
        return;
    const uint32_t now = CloudRealtimeSeconds();
    const uint64_t token = m_TimerToken.load();
    // A new token means another batch, whose time starts when Update first sees it.
    if (token != m_LastToken)
    {
        m_LastToken = token;
        m_TimerStart = now;
    }
    if (static_cast<int32_t>(now - m_TimerStart) < m_BatchTimeoutSec)
        return;
    m_TimerArmed.store(0);
    ArchivedEventBatch& batch = m_Batches[m_LastToken & 0xFFFFu];
    batch.timerFired = true;
    m_Scheduler->Schedule(&TimerJob, &batch);
}

void EventBatchProducer::TimerJob(void* argument)
{
    ArchivedEventBatch& batch = *static_cast<ArchivedEventBatch*>(argument);
    EventBatchProducer* producer = batch.owner;
    // FinishBatch clears both flags, so a timer job that runs after its batch was closed does
    // nothing.
    if (batch.timerArmed && batch.timerFired && producer->RunningOrPaused())
        producer->FinishBatch(batch);
}
} // namespace VelmoEngine::CloudWebService
