/*
 * Gives threads a small set of part slots and hands back what a thread owns when it ends. A
 * thread's first Current() call reaches Acquire, which claims a bit in s_TakenSlots;
 * RecordOwnedPart then adds each owned part to the thread's t_Owned. The destructor of that record
 * calls releasePart for heaps still registered, then frees the bit. One mutex guards the heap
 * list, while slots and tokens are atomics.
 */
#include "Runtime/Foundation/Memory/HeapPartOwnership.h"
#include "Runtime/Foundation/Threads/FastMutex.h"
#include <atomic>

constinit thread_local HeapPartOwnership::ThreadState HeapPartOwnership::Detail::t_State{0, -1};

namespace
{
constinit FastMutex s_RegistryMutex;
HeapPartOwnership::Registration* s_Heaps = nullptr;
uint64_t s_NextGeneration = 1;
std::atomic<unsigned> s_NextToken{1};
std::atomic<uint32_t> s_TakenSlots{0};

// The caller holds s_RegistryMutex. The address alone is not enough: a new heap may be registered
// where a dead one stood, and the generation tells them apart.
bool IsRegistered(const HeapPartOwnership::Registration* heap, uint64_t generation)
{
    for (const HeapPartOwnership::Registration* h = s_Heaps; h != nullptr; h = h->next)
        if (h == heap && h->generation == generation)
            return true;
    return false;
}

int TakeSlot()
{
    uint32_t taken = s_TakenSlots.load(std::memory_order_relaxed);
    while (true)
    {
        // Free slots are the clear bits among the low 16: taken 0x0007 gives 0xFFF8, so slot 3 is
        // picked.
        const uint32_t free = ~taken & ((uint32_t(1) << HeapPartOwnership::kPartSlots) - 1);
        if (free == 0)
            return -1;
        const int slot = __builtin_ctz(free);
        // A failed exchange reloads taken, so the loop picks again. Acquire pairs with the release
        // in ~OwnedParts, so a new holder sees the previous holder's hand-back completed.
        if (s_TakenSlots.compare_exchange_weak(taken, taken | (uint32_t(1) << slot), std::memory_order_acquire))
            return slot;
    }
}

// The parts a thread owns; its destructor (at the thread's end) hands them back, then the slot.
struct OwnedParts
{
    enum { kCapacity = 32 };
    struct Entry
    {
        HeapPartOwnership::Registration* heap;
        uint64_t generation;
    };
    Entry entries[kCapacity];
    int count = 0;
    bool ended = false;

    ~OwnedParts()
    {
        HeapPartOwnership::ThreadState& state = HeapPartOwnership::Detail::t_State;
        const int slot = state.slot;
        {
            // Held across the releasePart calls, so Unregister cannot return while one of them
            // runs.
            FastMutex::AutoLock lock(s_RegistryMutex);
            for (int i = 0; i < count; ++i)
                if (IsRegistered(entries[i].heap, entries[i].generation))
                    entries[i].heap->releasePart(entries[i].heap, slot);
            count = 0;
            ended = true;
        }
        // Requests made later on this thread (other objects' destructors) use the shared parts.
        state.slot = -1;
        // Comes last, because once the bit is clear another thread may take the slot and its
        // parts.
        if (slot >= 0)
            s_TakenSlots.fetch_and(~(uint32_t(1) << slot), std::memory_order_release);
    }
};
thread_local OwnedParts t_Owned;
}  // namespace

void HeapPartOwnership::Register(Registration& heap)
{
    FastMutex::AutoLock lock(s_RegistryMutex);
    heap.generation = s_NextGeneration++;
    heap.next = s_Heaps;
    s_Heaps = &heap;
}

void HeapPartOwnership::Unregister(Registration& heap)
{
    FastMutex::AutoLock lock(s_RegistryMutex);
    for (Registration** link = &s_Heaps; *link != nullptr; link = &(*link)->next)
        if (*link == &heap)
        {
            *link = heap.next;
            break;
        }
    heap.next = nullptr;
}

const HeapPartOwnership::ThreadState& HeapPartOwnership::Detail::Acquire()
{
    ThreadState& state = t_State;
    // Touching the record makes its destructor run when the thread ends, which gives the slot back.
    OwnedParts& owned = t_Owned;
    state.slot = owned.ended ? -1 : TakeSlot();
    state.token = s_NextToken.fetch_add(1, std::memory_order_relaxed);
    return state;
}

bool HeapPartOwnership::HasRoomForAnotherPart()
{
    OwnedParts& owned = t_Owned;
    if (owned.ended)
        return false;
    // Dead heaps are swept out only when all 32 entries are used; below that no lock is taken.
    if (owned.count < OwnedParts::kCapacity)
        return true;
    FastMutex::AutoLock lock(s_RegistryMutex);
    int kept = 0;
    for (int i = 0; i < owned.count; ++i)
        if (IsRegistered(owned.entries[i].heap, owned.entries[i].generation))
            owned.entries[kept++] = owned.entries[i];
    owned.count = kept;
    return kept < OwnedParts::kCapacity;
}

void HeapPartOwnership::RecordOwnedPart(Registration& heap)
{
    OwnedParts& owned = t_Owned;
    owned.entries[owned.count++] = OwnedParts::Entry{&heap, heap.generation};
}
