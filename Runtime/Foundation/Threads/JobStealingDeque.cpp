#include "Runtime/Foundation/Threads/JobStealingDeque.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include <new>

namespace
{
constexpr int64_t kMask = int64_t(JobStealingDeque::kCapacity) - 1;
static_assert((int64_t(JobStealingDeque::kCapacity) & kMask) == 0, "the capacity is a power of two");

uintptr_t CurrentThreadKey()
{
    return uintptr_t(pthread_self());
}
}

JobStealingDeque* JobStealingDeque::Create()
{
    void* memory = VELMO_MALLOC_ALIGNED(kMemThread, sizeof(JobStealingDeque), 64);
    if (memory == nullptr)
        return nullptr;
    JobStealingDeque* deque = new (memory) JobStealingDeque();
    for (std::atomic<JobNode*>& slot : deque->m_Slots)
        slot.store(nullptr, std::memory_order_relaxed);
    return deque;
}

void JobStealingDeque::Destroy(JobStealingDeque* deque)
{
    if (deque == nullptr)
        return;
    deque->~JobStealingDeque();
    VELMO_FREE(kMemThread, deque);
}

bool JobStealingDeque::IsOwnedByCurrentThread()
{
    const uintptr_t self = CurrentThreadKey();
    uintptr_t owner = m_Owner.load(std::memory_order_relaxed);
    if (owner == self)
        return true;
    // The main thread schedules most work (each frame's passes); other threads keep the stack.
    if (owner != 0 || !CurrentThreadIsMainThread())
        return false;
    return m_Owner.compare_exchange_strong(owner, self, std::memory_order_relaxed);
}

bool JobStealingDeque::IsOwner() const
{
    return m_Owner.load(std::memory_order_relaxed) == CurrentThreadKey();
}

bool JobStealingDeque::Push(JobNode* job)
{
    const int64_t bottom = m_Bottom.load(std::memory_order_relaxed);
    // A stale top is only smaller: the deque then looks fuller than it is, never emptier.
    if (bottom - m_OwnerTop >= int64_t(kCapacity))
    {
        m_OwnerTop = m_Top.load(std::memory_order_acquire);
        if (bottom - m_OwnerTop >= int64_t(kCapacity))
            return false;
    }
    m_Slots[bottom & kMask].store(job, std::memory_order_relaxed);
    // Publishes the slot (and the job node written before it) to the thieves' look at the bottom.
    m_Bottom.store(bottom + 1, std::memory_order_release);
    return true;
}

JobNode* JobStealingDeque::Take()
{
    const int64_t bottom = m_Bottom.load(std::memory_order_relaxed) - 1;
    // The lowered bottom and the look at the top must not pass each other (a full barrier): a
    // thief either sees the bottom lowered or the owner sees its raised top.
    m_Bottom.store(bottom, std::memory_order_seq_cst);
    int64_t top = m_Top.load(std::memory_order_seq_cst);
    if (top > bottom)
    {
        m_Bottom.store(bottom + 1, std::memory_order_release);
        return nullptr;
    }
    JobNode* job = m_Slots[bottom & kMask].load(std::memory_order_relaxed);
    if (top == bottom)
    {
        // The last job: thieves may be after it too, and the top decides.
        if (!m_Top.compare_exchange_strong(top, top + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
            job = nullptr;
        // Release, like every store of the bottom: a thief that reads it reads the slots too.
        m_Bottom.store(bottom + 1, std::memory_order_release);
    }
    return job;
}

JobNode* JobStealingDeque::Steal()
{
    int64_t top = m_Top.load(std::memory_order_seq_cst);
    const int64_t bottom = m_Bottom.load(std::memory_order_seq_cst);
    if (top >= bottom)
        return nullptr;
    // The slot cannot be refilled before the top passes it, and then the swap below fails.
    JobNode* job = m_Slots[top & kMask].load(std::memory_order_relaxed);
    if (!m_Top.compare_exchange_strong(top, top + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
        return nullptr;
    return job;
}

int32_t JobStealingDeque::ApproximateCount() const
{
    const int64_t count = m_Bottom.load(std::memory_order_relaxed) - m_Top.load(std::memory_order_relaxed);
    return count > 0 ? int32_t(count) : 0;
}
