// The runtime's layer over the conservative collector: start-up, the allocation kinds, threads, collections and
// stopping the world. Objects never move. This header does not expose the collector's own headers.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>
#include <cstdint>

struct VmClassRecord;

namespace corvan::gc
{
// How large the heap starts and how fast it grows. The collector's own defaults (a heap of a few hundred KiB and a
// collection every few dozen KiB allocated) suit small tools, not a game that allocates every frame: the defaults
// here start at 16 MiB and collect after about half the heap has been allocated again.
struct HeapSettings
{
    size_t initialHeapBytes = size_t{16} << 20;
    // The collector grows the heap rather than collect while less than heap / divisor was allocated since the last
    // collection: lower values mean fewer collections and a larger heap.
    uint32_t freeSpaceDivisor = 2;
    // Parallel marker threads, the caller included. 0 picks half the processors, at most 4, so that several
    // programs on one machine do not each start a marker per processor.
    uint32_t markerThreads = 0;
};
// Applies before Initialize; once the collector runs, the initial size and the marker count no longer change, the
// growth does.
void SetHeapSettings(const HeapSettings& settings);
HeapSettings GetHeapSettings();
// The marker count Initialize uses for a request of markerThreads on this machine.
uint32_t MarkerThreadsFor(uint32_t requested);

// Once per process; later calls do nothing. The collected heap lives until the process ends.
void Initialize();
bool IsInitialized();
// The collector's own de-initialisation at runtime shutdown.
void Shutdown();

// Allocation kinds. Every entry point answers null when the collector cannot satisfy the request; the object
// layer turns that into the managed out-of-memory exception, so callers must check.
//
// Typed: the class record becomes the object's first word and the collector reads the object's layout from the
// record's descriptor. A class whose descriptor is 0 is scanned conservatively in full instead.
[[nodiscard]] CorvanObject* AllocateTyped(size_t size, VmClassRecord* klass);
// Small: an object of at most kSmallObjectLimit bytes, zeroed but for its class word, taken from the calling
// thread's own lists of free scanned blocks, which are refilled from the collector a batch at a time: no lock, no
// call into the collector per object. The object is scanned conservatively in full (the lists link blocks through
// their first word, so only scanned blocks can be kept on them); larger sizes answer null. The calling thread must be
// registered; UnregisterThread drops its lists.
inline constexpr size_t kSmallObjectLimit = 256;
[[nodiscard]] inline CorvanObject* AllocateSmall(size_t size, VmClassRecord* klass);
// Scanned: zeroed, scanned conservatively in full.
[[nodiscard]] void* Allocate(size_t size);
// Pointer-free: never scanned, and not cleared.
[[nodiscard]] void* AllocatePointerFree(size_t size);
// Fixed: zeroed, never collected, scanned as a root; freed only by FreeFixed.
[[nodiscard]] void* AllocateFixed(size_t size);
void FreeFixed(void* block);

// True when address lies in a block of the collected heap (any kind).
bool IsHeapPointer(const void* address);

// Thread registration: stackBase is used when the platform cannot tell the calling thread's stack. True when the
// thread is registered afterwards (already registered included). Unregistering an unknown thread answers false.
bool RegisterThread(void* stackBase);
bool UnregisterThread();
// Registers the calling thread only when the collector does not know it yet: true when this call registered it.
bool RegisterThreadIfUnknown(void* stackBase);

// For an allocation a native thread may make before it attaches (the first look at the root domain, say): an
// allocation can start a collection, and the collector aborts the process when one starts on a thread it does
// not know. A thread unknown at the start is registered for the scope and unregistered at its end; a known one is
// left as it is.
class ThreadRegistrationScope
{
public:
    ThreadRegistrationScope()
    {
        int stackMarker = 0;
        m_RegisteredHere = RegisterThreadIfUnknown(&stackMarker);
    }
    ~ThreadRegistrationScope()
    {
        if (m_RegisteredHere)
            UnregisterThread();
    }
    ThreadRegistrationScope(const ThreadRegistrationScope&) = delete;
    ThreadRegistrationScope& operator=(const ThreadRegistrationScope&) = delete;

private:
    bool m_RegisteredHere = false;
};

void Collect();
// Collection is off while the count of Disable calls exceeds that of Enable calls.
void Disable();
void Enable();

// Suspend and resume every registered thread other than the caller, holding the allocation lock in between.
// The caller must not allocate or take locks that a suspended thread may hold until StartWorld.
void StopWorld();
void StartWorld();

using AllocLockedFunction = void* (*)(void* data);
void* CallWithAllocLock(AllocLockedFunction function, void* data);

// Collection events and heap growth, for profilers. Both run with the allocation lock held: they must not
// allocate from the collected heap or touch collector handles.
enum class CollectionEvent : int32_t
{
    Start = 0,
    MarkStart = 1,
    MarkEnd = 2,
    ReclaimStart = 3,
    ReclaimEnd = 4,
    End = 5,
    PreStopWorld = 6,
    PostStopWorld = 7,
    PreStartWorld = 8,
    PostStartWorld = 9,
    ThreadSuspended = 10,
    ThreadUnsuspended = 11,
};
using CollectionEventCallback = void (*)(CollectionEvent event);
using HeapResizeCallback = void (*)(size_t newHeapSize);
void SetCollectionEventCallback(CollectionEventCallback callback);
void SetHeapResizeCallback(HeapResizeCallback callback);

size_t GetHeapSize();
size_t GetUsedHeapSize();
// AllocateSmall's pop inline: generated code's `newobj` of a small class is then the class checks and these few
// loads and stores, with a call only when the thread's list of that size is empty.
namespace detail
{
inline constexpr size_t kGranuleBytes = 16;
inline constexpr size_t kSmallListCount = (kSmallObjectLimit + 1 + kGranuleBytes - 1) / kGranuleBytes + 1;
// A thread's free lists, one per size in granules, each linked through the blocks' first words. The block holding
// them is fixed memory the collector scans, and the listed blocks are scanned ones, so a collection marks every
// listed block through the chain and never hands one out again. Null until the thread's first small allocation.
// A refill takes several of the collector's lists at once (one heap block each), since every list taken costs the
// collector's allocation lock: the first is the live list, the others wait in `reserve` and each later empty list
// takes the next one without a lock. The batch per size grows from one list to kMaxRefillLists as the thread keeps
// allocating that size, so a thread that makes a few objects of a size holds one block of it.
inline constexpr size_t kMaxRefillLists = 8;
struct SmallFreeLists
{
    void* lists[kSmallListCount];
    void* reserve[kSmallListCount][kMaxRefillLists - 1];
    uint8_t reserveCount[kSmallListCount];
    uint8_t nextBatch[kSmallListCount];
};
extern __thread SmallFreeLists* t_SmallFreeLists;
// The byte the collector adds to every block (1, or 0 without interior pointers), set once by Initialize.
extern size_t g_ExtraBytes;
// Fills the calling thread's list of `granules` from the collector, then takes its first block.
[[nodiscard]] CorvanObject* AllocateSmallRefilling(size_t granules, VmClassRecord* klass);
} // namespace detail

inline CorvanObject* AllocateSmall(size_t size, VmClassRecord* klass)
{
    if (size > kSmallObjectLimit)
        return nullptr;
    const size_t granules = (size + detail::g_ExtraBytes + detail::kGranuleBytes - 1) / detail::kGranuleBytes;
    detail::SmallFreeLists* freeLists = detail::t_SmallFreeLists;
    void* block = freeLists != nullptr ? freeLists->lists[granules] : nullptr;
    if (__builtin_expect(block == nullptr, 0))
        return detail::AllocateSmallRefilling(granules, klass);
    // A parallel marker may read the list while this thread runs: the head changes in one store. The next block is
    // fetched now so the next allocation does not wait for its link word.
    void* next = *static_cast<void**>(block);
    __atomic_store_n(&freeLists->lists[granules], next, __ATOMIC_RELAXED);
    __builtin_prefetch(next, 1);
    auto* object = static_cast<CorvanObject*>(block);
    object->klass = klass;  // the link word; the rest of the block came zeroed
    return object;
}
} // namespace corvan::gc
