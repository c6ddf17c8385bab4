// HeapPartOwnership: the part slots threads hold for the pooled heaps, and the hand-back of the
// parts a thread owns when it ends.
//
// A pooled heap has one part per slot (and a shared one). While a thread holds a slot it may
// own that part of every pooled heap: it then allocates and frees there without a lock. A slot
// is held from a thread's first request until it ends; at its end the thread hands back every
// part it owns (its cached and remotely freed blocks go back to the part's heaps) and then the
// slot. Heaps register while they live, so a thread ending after a heap is gone skips it.
#pragma once
#include <cstdint>

namespace HeapPartOwnership
{
enum { kPartSlots = 16 };

struct Registration
{
    Registration* next = nullptr;
    uint64_t generation = 0;
    // Hands part `slot` back; called on the ending owner's thread, under the registry's lock.
    void (*releasePart)(Registration* heap, int slot) = nullptr;
};
void Register(Registration& heap);
// After it returns no hand-back of one of the heap's parts runs or starts.
void Unregister(Registration& heap);

struct ThreadState
{
    unsigned token;  // unique to the thread, never 0
    int slot;        // -1 while the thread holds no slot (all taken, or the thread is ending)
};
namespace Detail
{
extern constinit thread_local ThreadState t_State;
const ThreadState& Acquire();
}  // namespace Detail

inline const ThreadState& Current()
{
    const ThreadState& state = Detail::t_State;
    return __builtin_expect(state.token != 0, 1) ? state : Detail::Acquire();
}

// Makes room in the calling thread's record of owned parts (dropping heaps that are gone);
// false when it stays full or the thread is ending. Never called under a part's lock.
bool HasRoomForAnotherPart();
// Records that the calling thread owns its slot's part of `heap`; called under that part's
// lock after HasRoomForAnotherPart answered true.
void RecordOwnedPart(Registration& heap);
}  // namespace HeapPartOwnership
