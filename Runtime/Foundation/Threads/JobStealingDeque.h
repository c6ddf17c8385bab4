// A bounded work-stealing deque of ready jobs for the one thread that schedules into it: that
// thread pushes and takes at the bottom (newest first) with plain stores, other threads steal
// at the top (oldest first) with one compare-and-swap. A burst of jobs scheduled one after
// another then costs its scheduler no locked instruction and no cache line the workers write,
// unlike the shared ready stack, whose head every push and every pop takes in turn.
#pragma once
#include <atomic>
#include <cstdint>

struct JobNode;

class JobStealingDeque
{
public:
    enum { kCapacity = 4096 };

    // Null (nothing reported) when memory ran out; the caller then schedules through the stack.
    static JobStealingDeque* Create();
    static void Destroy(JobStealingDeque* deque);

    // Whether the calling thread owns the deque; the first main-thread caller claims it.
    bool IsOwnedByCurrentThread();
    // Whether the calling thread is the owner, without claiming.
    bool IsOwner() const;

    // Owner only: whether the owner schedules again without having waited since its last
    // schedule (a burst); either way the schedule is noted. A wait ends the burst.
    bool NoteScheduleInBurst()
    {
        const bool bursting = m_OwnerScheduledSinceWait;
        if (!bursting)
            m_OwnerScheduledSinceWait = true;
        return bursting;
    }
    void NoteOwnerWaits()
    {
        if (m_OwnerScheduledSinceWait)
            m_OwnerScheduledSinceWait = false;
    }

    // Owner only. False when the deque is full (the job is not taken).
    bool Push(JobNode* job);
    // Owner only: the newest job, or null.
    JobNode* Take();
    // Any thread: the oldest job, or null when none was there or another thread won it.
    JobNode* Steal();

    // Hints for spin loops (may be stale).
    bool MayHaveJobs() const { return m_Top.load(std::memory_order_relaxed) < m_Bottom.load(std::memory_order_relaxed); }
    int32_t ApproximateCount() const;
    // Moves with every push and every take or steal: a cheap sign of activity.
    uint64_t Activity() const
    {
        return uint64_t(m_Top.load(std::memory_order_relaxed)) * 2 + uint64_t(m_Bottom.load(std::memory_order_relaxed));
    }

private:
    JobStealingDeque() = default;

    // Lines of their own: thieves write the top, the owner the bottom (which everyone reads),
    // the owner's id is read by every look for work, and the owner's private state is written
    // on every schedule and wait without taking a line from anyone.
    alignas(64) std::atomic<int64_t> m_Top{0};
    alignas(64) std::atomic<int64_t> m_Bottom{0};
    alignas(64) std::atomic<uintptr_t> m_Owner{0};
    alignas(64) int64_t m_OwnerTop = 0;  // the owner's last look at the top: pushes read the thieves' line only when full
    bool m_OwnerScheduledSinceWait = false;
    alignas(64) std::atomic<JobNode*> m_Slots[kCapacity];
};
