/*
 * Hands out records of input and output ports by size class and takes them back for reuse. Acquire
 * pops a free record or makes a new one, Grow trades a full record for one of the next class
 * through Acquire and Release, and Refill tops up the classes whose lists ran empty. Reuse starts
 * with Setup: while a class has no list, Acquire allocates and Release frees. m_Total counts the
 * records that exist in a class, m_InUse those handed out.
 */
#include "Runtime/Animation/Director/PlayableConnections.h"
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

PlayableConnectionPool& PlayableConnectionPool::Instance()
{
    static PlayableConnectionPool pool;
    return pool;
}

void PlayableConnectionPool::Setup()
{
    m_GrowthFactor = 1.0f;
    for (LockFreeNodeStack*& list : m_Free)
        if (list == nullptr)
            list = LockFreeNodeStack::Create();
}

void PlayableConnectionPool::Teardown()
{
    for (int c = 0; c < kConnectionSizeClasses; ++c)
    {
        if (m_Free[c] == nullptr)
            continue;
        for (LockFreeNode* node = m_Free[c]->PopAll(); node != nullptr;)
        {
            LockFreeNode* next = node->next;
            PlayableConnections* record = reinterpret_cast<PlayableConnections*>(node);
            VELMO_DELETE(record, kMemDirector);
            m_Total[c].fetch_sub(1);
            node = next;
        }
        LockFreeNodeStack::Destroy(m_Free[c]);
        m_Free[c] = nullptr;
    }
}

PlayableConnections* PlayableConnectionPool::NewRecord(int sizeClass)
{
    PlayableConnections* record = VELMO_NEW(PlayableConnections, kMemDirector);
    record->link.next = nullptr;
    record->inputs.set_memory_label(kMemDirector);
    record->outputs.set_memory_label(kMemDirector);
    // Reserves room without adding ports: class 0 gets 4 per array, class 3 gets 4 << 3 = 32.
    record->inputs.reserve(size_t(4) << sizeClass);
    record->outputs.reserve(size_t(4) << sizeClass);
    record->sizeClass = sizeClass;
    m_Total[sizeClass].fetch_add(1);
    return record;
}

PlayableConnections* PlayableConnectionPool::Acquire(int sizeClass)
{
    // The link is the first member of PlayableConnections, so the address of a popped node is also
    // the address of its record.
    LockFreeNode* node = m_Free[sizeClass] != nullptr ? m_Free[sizeClass]->Pop() : nullptr;
    PlayableConnections* record;
    if (node != nullptr)
        record = reinterpret_cast<PlayableConnections*>(node);
    else
    {
        record = NewRecord(sizeClass);
        int32_t expected = 0;
        m_Grew.compare_exchange_strong(expected, 1);
    }
    m_InUse[sizeClass].fetch_add(1);
    record->inputs.clear_elements();
    record->outputs.clear_elements();
    return record;
}

void PlayableConnectionPool::Release(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    m_InUse[record->sizeClass].fetch_sub(1);
    if (m_Free[record->sizeClass] != nullptr)
        m_Free[record->sizeClass]->Push(&record->link);
    else
    {
        m_Total[record->sizeClass].fetch_sub(1);
        VELMO_DELETE(record, kMemDirector);
    }
}

PlayableConnections* PlayableConnectionPool::Grow(PlayableConnections* record)
{
    if (record->sizeClass >= kConnectionSizeClasses - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableConnections* bigger = Acquire(record->sizeClass + 1);
    for (const PlayablePort& port : record->inputs)
        bigger->inputs.push_back(port);
    for (const PlayablePort& port : record->outputs)
        bigger->outputs.push_back(port);
    // The ports are copied by now and the old record can be handed out again at once, so callers
    // must go on with the returned pointer only.
    Release(record);
    return bigger;
}

void PlayableConnectionPool::Refill()
{
    if (m_Grew.load() == 0)
        return;
    for (int c = 0; c < kConnectionSizeClasses; ++c)
    {
        int32_t total = m_Total[c].load();
        if (total == 0 || m_Free[c] == nullptr || m_Free[c]->MayHaveNodes())
            continue;
        // The count is fixed before NewRecord raises m_Total: a class with 6 records gets 6 more
        // and then totals 12.
        int32_t count = int32_t(float(total) * m_GrowthFactor);
        for (int32_t i = 0; i < count; ++i)
            m_Free[c]->Push(&NewRecord(c)->link);
    }
    m_Grew.store(0);
}
