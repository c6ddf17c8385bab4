#include "Runtime/BaseClasses/DelayedCallManager.h"
#include <limits>
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

VELMO_DEFINE_NATIVE_CLASS(DelayedCallManager, 98, &ProduceNativeObject<DelayedCallManager>, nullptr, nullptr, nullptr)

namespace
{
const float kSmallestRepeatRate = 0.00001f;

// Only objects already in memory count: a call never loads its target from disk.
Object* FindLoaded(int32_t instanceID)
{
    InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr ? map->Find(instanceID) : nullptr;
}
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Next(m_Queue.end())
    , m_PassCounter(0)
{
}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::ReleaseBeforeDestroy()
{
    ClearAll();
    GlobalGameManager::ReleaseBeforeDestroy();
}

void DelayedCallManager::Schedule(DelayedCallback callback, int32_t objectInstanceID, void* userData,
                                  DelayedCallCleanup cleanup, int32_t mode, float delay, float repeatRate)
{
    // A tiny rate would let one record run without end inside a single pass.
    if (repeatRate != 0.0f && repeatRate <= kSmallestRepeatRate)
    {
        VELMO_LOG_ERROR_OBJECT("Invoke repeat rate has to be larger than 0.00001F)", objectInstanceID);
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    double base = std::numeric_limits<double>::max();
    if ((mode & kRunInFixedStep) != 0)
        base = GetFixedClockTime();
    if ((mode & kRunInFrame) != 0)
    {
        const double frame = GetFrameClockTime();
        base = frame < base ? frame : base;
    }
    if ((mode & (kRunInFixedStep | kRunInFrame)) == 0)
        base = GetActiveClockTime();

    DelayedCallRecord record;
    record.dueTime = base + static_cast<double>(delay);
    record.notBeforeFrame = (mode & kNotThisFrame) != 0 ? GetEngineFrameCount() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeating = repeatRate != 0.0f;
    record.userData = userData;
    record.callback = callback;
    record.cleanup = cleanup;
    record.objectInstanceID = objectInstanceID;
    record.mode = mode;
    record.passStamp = m_PassCounter;
    m_Queue.insert(record);
}

DelayedCallManager::Queue::iterator DelayedCallManager::EraseRecord(Queue::iterator it)
{
    if (it == m_Next)
        ++m_Next;
    return m_Queue.erase(it);
}

template<class Predicate>
void DelayedCallManager::CancelWhere(int32_t objectInstanceID, Predicate matches)
{
    for (Queue::iterator it = m_Queue.begin(); it != m_Queue.end();)
    {
        if (it->objectInstanceID != objectInstanceID || !matches(*it))
        {
            ++it;
            continue;
        }
        const DelayedCallCleanup cleanup = it->cleanup;
        void* const userData = it->userData;
        it = EraseRecord(it);
        // The clean-up may cancel further records: continue from a position that stays valid.
        if (cleanup != nullptr)
        {
            const Queue::iterator saved = m_Next;
            m_Next = it;
            cleanup(userData);
            it = m_Next;
            m_Next = saved;
        }
    }
}

void DelayedCallManager::Cancel(int32_t objectInstanceID, DelayedCallback callback, DelayedCallMatch match, void* matchData)
{
    CancelWhere(objectInstanceID, [&](const DelayedCallRecord& record) {
        return record.callback == callback && (match == nullptr || match(record.userData, matchData) != 0);
    });
}

void DelayedCallManager::CancelEither(int32_t objectInstanceID, DelayedCallback callbackA, DelayedCallback callbackB)
{
    CancelWhere(objectInstanceID, [&](const DelayedCallRecord& record) {
        return record.callback == callbackA || record.callback == callbackB;
    });
}

bool DelayedCallManager::HasPending(int32_t objectInstanceID, DelayedCallback callback, DelayedCallMatch match, void* matchData) const
{
    for (const DelayedCallRecord& record : m_Queue)
    {
        if (record.objectInstanceID != objectInstanceID || record.callback != callback)
            continue;
        if (match == nullptr || (match(record.userData, matchData) & 1) != 0)
            return true;
    }
    return false;
}

void DelayedCallManager::RunPass(int32_t mask)
{
    const double now = GetActiveClockTime();
    const int32_t frame = GetEngineFrameCount();
    ++m_PassCounter;
    Queue::iterator it = m_Queue.begin();
    while (it != m_Queue.end() && it->dueTime <= now)
    {
        m_Next = std::next(it);
        const DelayedCallRecord& record = *it;
        const bool eligible = (record.mode & mask) != 0 && record.passStamp != m_PassCounter && record.notBeforeFrame <= frame;
        if (eligible)
        {
            Object* object = FindLoaded(record.objectInstanceID);
            if (object != nullptr && record.repeating)
            {
                DelayedCallRecord copy = record;
                copy.dueTime += static_cast<double>(copy.repeatRate);
                if ((copy.mode & kNotThisFrame) != 0)
                    copy.notBeforeFrame = frame + 1;
                EraseRecord(it);
                m_Queue.insert(copy);
                copy.callback(object, copy.userData);
            }
            else if (object != nullptr)
            {
                const DelayedCallRecord once = record;
                EraseRecord(it);
                if (once.callback(object, once.userData) == 1 && once.cleanup != nullptr)
                    once.cleanup(once.userData);
            }
            else
            {
                const DelayedCallRecord dropped = record;
                EraseRecord(it);
                if (dropped.cleanup != nullptr)
                    dropped.cleanup(dropped.userData);
            }
        }
        it = m_Next;
    }
    m_Next = m_Queue.end();
}

void DelayedCallManager::ClearAll()
{
    // Callbacks may schedule while the records are visited: they go into the live queue, which
    // is emptied (with clean-ups) after the walk of the moved-out records.
    Queue records;
    records.swap(m_Queue);
    m_Next = m_Queue.end();
    for (const DelayedCallRecord& record : records)
    {
        if ((record.mode & kRunOnClear) != 0)
            if (Object* object = FindLoaded(record.objectInstanceID))
                record.callback(object, record.userData);
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
    Queue late;
    late.swap(m_Queue);
    m_Next = m_Queue.end();
    for (const DelayedCallRecord& record : late)
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
}

DelayedCallManager* DelayedCallManagerInstance()
{
    return static_cast<DelayedCallManager*>(GameManagerInSlotIfLoaded(kDelayedCallManagerSlot));
}

void DestroyObjectDelayed(Object* object, float delay)
{
    DelayedCallManager* manager = DelayedCallManagerInstance();
    if (object == nullptr || manager == nullptr)
        return;
    manager->Schedule([](Object* target, void*) -> int32_t {
        DestroyObjectChecked(target, false);
        return 0;
    }, object->GetInstanceID(), nullptr, nullptr, kRunInFixedStep | kRunInFrame | kRunOnClear, delay, 0.0f);
}
