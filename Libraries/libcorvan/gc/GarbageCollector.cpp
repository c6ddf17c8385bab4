#include "Libraries/libcorvan/gc/GarbageCollector.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <gc/gc.h>
#include <gc/gc_gcj.h>
#include <gc/gc_inline.h>

#include <algorithm>
#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <string.h>
#include <thread>

namespace corvan::gc
{
// The collector adds a byte to every block so a pointer just past an object still names it, and never scans a
// block's last word; blocks taken here follow the same rule.
size_t detail::g_ExtraBytes = 1;
__thread detail::SmallFreeLists* detail::t_SmallFreeLists = nullptr;

static_assert(detail::kGranuleBytes == GC_GRANULE_BYTES);
static_assert(detail::kSmallListCount <= GC_TINY_FREELISTS);

namespace
{
std::atomic<bool> s_Initialized{false};
pthread_mutex_t s_InitializeLock = PTHREAD_MUTEX_INITIALIZER;

std::atomic<CollectionEventCallback> s_CollectionEventCallback{nullptr};
std::atomic<HeapResizeCallback> s_HeapResizeCallback{nullptr};
HeapSettings s_HeapSettings;  // guarded by s_InitializeLock

void GC_CALLBACK OnFinalizersPending()
{
    NotifyFinalizersPending();
}

// The collector scans its own frames on the collecting thread word by word, and one of them holds the register
// record it fills by getcontext, which writes only the x87 environment and MXCSR of its floating-point area: the
// rest of that area (the vector and x87 register slots, about 480 bytes) keeps whatever the stack held there. A mark
// loop of an earlier collection on the same thread runs at that depth and leaves the addresses of the objects it
// scanned in those words, so an object that collection found alive was found alive again after its last reference
// went (a thrown exception after its handler, in every round where one thread marks). Zeroing the stack where the
// collector's frames go leaves it only what it writes itself. The collector's frames below the start of marking take
// about 1.4 KiB in Debian's collector; the smallest thread stack is 16 KiB.
constexpr size_t kClearedStackBytes = 4096;

__attribute__((noinline, no_sanitize("address"))) void ClearStackBelowCaller()
{
    char area[kClearedStackBytes];
    explicit_bzero(area, sizeof(area));
}

void GC_CALLBACK OnCollectionEvent(GC_EventType event)
{
    CollectionEventCallback callback = s_CollectionEventCallback.load(std::memory_order_acquire);
    if (callback != nullptr)
        callback(static_cast<CollectionEvent>(event));
    // Called on the collecting thread with the world stopped, from the frame the mark loop and the root scan run
    // below, in every collection (asked for or started by an allocation).
    if (event == GC_EVENT_MARK_START)
        ClearStackBelowCaller();
}

void GC_CALLBACK OnHeapResize(GC_word newSize)
{
    HeapResizeCallback callback = s_HeapResizeCallback.load(std::memory_order_acquire);
    if (callback != nullptr)
        callback(static_cast<size_t>(newSize));
}

// Our threads enter the collector's list refill one at a time, each taking a batch of heap blocks: on the collector's
// own lock, taken once per block, eight allocating threads queued and were put to sleep and woken by the kernel
// about once per block, which took most of their time; here a wait and a wake-up come once per batch at most.
pthread_mutex_t s_RefillGate = PTHREAD_MUTEX_INITIALIZER;

void EnterRefillGate()
{
    pthread_mutex_lock(&s_RefillGate);
}

void LeaveRefillGate()
{
    pthread_mutex_unlock(&s_RefillGate);
}

// Takes the lists of one refill from the collector: the first becomes the live list, the rest the reserve.
void TakeListBatch(detail::SmallFreeLists& freeLists, size_t granules)
{
    const size_t batch = std::max<size_t>(freeLists.nextBatch[granules], 1);
    EnterRefillGate();
    GC_generic_malloc_many(granules * GC_GRANULE_BYTES, GC_I_NORMAL, &freeLists.lists[granules]);
    size_t reserved = 0;
    for (size_t taken = 1; taken < batch && freeLists.lists[granules] != nullptr; ++taken)
    {
        void* list = nullptr;
        GC_generic_malloc_many(granules * GC_GRANULE_BYTES, GC_I_NORMAL, &list);
        if (list == nullptr)
            break;
        // Stored whole: a parallel marker may read the reserve while this thread fills it.
        __atomic_store_n(&freeLists.reserve[granules][reserved++], list, __ATOMIC_RELAXED);
    }
    LeaveRefillGate();
    freeLists.reserveCount[granules] = static_cast<uint8_t>(reserved);
    freeLists.nextBatch[granules] = static_cast<uint8_t>(std::min(batch * 2, detail::kMaxRefillLists));
}

__attribute__((noinline)) void* RefillFreeList(size_t granules)
{
    detail::SmallFreeLists* freeLists = detail::t_SmallFreeLists;
    if (freeLists == nullptr)
    {
        // Collector memory comes zeroed: no lists, no reserve, batches of one.
        freeLists = static_cast<detail::SmallFreeLists*>(GC_malloc_uncollectable(sizeof(detail::SmallFreeLists)));
        if (freeLists == nullptr)
            return nullptr;
        detail::t_SmallFreeLists = freeLists;
    }
    void** list = &freeLists->lists[granules];
    if (*list != nullptr)
        return *list;
    if (uint8_t& reserved = freeLists->reserveCount[granules]; reserved != 0)
    {
        // The reserve's lists are taken from its end; the slot is cleared so a dropped list is not kept alive.
        --reserved;
        void*& next = freeLists->reserve[granules][reserved];
        __atomic_store_n(list, next, __ATOMIC_RELAXED);
        __atomic_store_n(&next, nullptr, __ATOMIC_RELAXED);
        return *list;
    }
    TakeListBatch(*freeLists, granules);
    return *list;
}

void DropThreadFreeLists()
{
    detail::SmallFreeLists* freeLists = detail::t_SmallFreeLists;
    detail::t_SmallFreeLists = nullptr;
    if (freeLists != nullptr)
        GC_free(freeLists);  // the listed blocks become garbage with it
}

// The base of the calling thread's stack (its highest address: stacks grow down here), or null when unknown.
void* CurrentThreadStackBase()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return nullptr;
    void* lowest = nullptr;
    size_t size = 0;
    int result = pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    if (result != 0 || lowest == nullptr)
        return nullptr;
    return static_cast<char*>(lowest) + size;
}
} // namespace

// The processors this process may run on: one started under a narrower affinity mask than the machine's (a
// container, a job pinned to two cores) would otherwise start markers that only wait for one another's processor.
static uint32_t UsableProcessors()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0 && CPU_COUNT(&mask) > 0)
        return static_cast<uint32_t>(CPU_COUNT(&mask));
    return std::max(1u, std::thread::hardware_concurrency());
}

uint32_t MarkerThreadsFor(uint32_t requested)
{
    if (requested != 0)
        return requested;
    return std::clamp(UsableProcessors() / 2, 1u, 4u);
}

void SetHeapSettings(const HeapSettings& settings)
{
    pthread_mutex_lock(&s_InitializeLock);
    s_HeapSettings = settings;
    if (s_HeapSettings.freeSpaceDivisor == 0)
        s_HeapSettings.freeSpaceDivisor = 1;
    if (s_Initialized.load(std::memory_order_relaxed))
        GC_set_free_space_divisor(s_HeapSettings.freeSpaceDivisor);
    pthread_mutex_unlock(&s_InitializeLock);
}

HeapSettings GetHeapSettings()
{
    pthread_mutex_lock(&s_InitializeLock);
    HeapSettings settings = s_HeapSettings;
    pthread_mutex_unlock(&s_InitializeLock);
    return settings;
}

void Initialize()
{
    if (s_Initialized.load(std::memory_order_acquire))
        return;
    pthread_mutex_lock(&s_InitializeLock);
    if (!s_Initialized.load(std::memory_order_relaxed))
    {
        // The runtime's roots live in fixed collector memory and on registered stacks, not in library data.
        GC_set_no_dls(1);
        GC_set_markers_count(MarkerThreadsFor(s_HeapSettings.markerThreads));
        GC_set_free_space_divisor(s_HeapSettings.freeSpaceDivisor);
        GC_INIT();
        detail::g_ExtraBytes = GC_get_all_interior_pointers() != 0 ? 1 : 0;
        const size_t heap = GC_get_heap_size();
        if (heap < s_HeapSettings.initialHeapBytes)
            GC_expand_hp(s_HeapSettings.initialHeapBytes - heap);
        GC_set_finalize_on_demand(1);
        GC_set_finalizer_notifier(&OnFinalizersPending);
        GC_allow_register_threads();
        // The descriptor sits in the class record's second word, where gcj-style allocation expects it.
        static_assert(offsetof(VmClassRecord, gc_descriptor) == sizeof(void*));
        GC_init_gcj_malloc(0, nullptr);
        GC_set_on_collection_event(&OnCollectionEvent);
        GC_set_on_heap_resize(&OnHeapResize);
        s_Initialized.store(true, std::memory_order_release);
    }
    pthread_mutex_unlock(&s_InitializeLock);
}

bool IsInitialized()
{
    return s_Initialized.load(std::memory_order_acquire);
}

void Shutdown()
{
    if (IsInitialized())
        GC_deinit();
}

CorvanObject* AllocateTyped(size_t size, VmClassRecord* klass)
{
    if (klass->gc_descriptor == 0)
    {
        // Without a descriptor the collector would scan nothing of the object; scan all of it instead.
        auto* object = static_cast<CorvanObject*>(GC_malloc(size));
        if (object != nullptr)
            object->klass = klass;
        return object;
    }
    return static_cast<CorvanObject*>(GC_gcj_malloc(size, klass));
}

CorvanObject* detail::AllocateSmallRefilling(size_t granules, VmClassRecord* klass)
{
    if (RefillFreeList(granules) == nullptr)
        return nullptr;
    SmallFreeLists* freeLists = t_SmallFreeLists;
    void* block = freeLists->lists[granules];
    __atomic_store_n(&freeLists->lists[granules], *static_cast<void**>(block), __ATOMIC_RELAXED);
    auto* object = static_cast<CorvanObject*>(block);
    object->klass = klass;
    return object;
}

void* Allocate(size_t size)
{
    return GC_malloc(size);
}

void* AllocatePointerFree(size_t size)
{
    return GC_malloc_atomic(size);
}

void* AllocateFixed(size_t size)
{
    return GC_malloc_uncollectable(size);
}

void FreeFixed(void* block)
{
    GC_free(block);
}

bool IsHeapPointer(const void* address)
{
    return address != nullptr && GC_base(const_cast<void*>(address)) != nullptr;
}

bool RegisterThread(void* stackBase)
{
    GC_stack_base base;
    base.mem_base = CurrentThreadStackBase();
    if (base.mem_base == nullptr)
        base.mem_base = stackBase;
    int result = GC_register_my_thread(&base);
    return result == GC_SUCCESS || result == GC_DUPLICATE;
}

bool UnregisterThread()
{
    // The collector does not check this itself and fails on a thread it does not know.
    if (!GC_thread_is_registered())
        return false;
    DropThreadFreeLists();
    return GC_unregister_my_thread() == GC_SUCCESS;
}

bool RegisterThreadIfUnknown(void* stackBase)
{
    // Before Initialize the collector takes no registrations (and collects nothing of ours).
    if (!IsInitialized() || GC_thread_is_registered())
        return false;
    return RegisterThread(stackBase);
}

void Collect()
{
    // The collector's frames above the start of marking leave slots unwritten too, where a caller's earlier calls
    // left the addresses of objects it has since dropped; a collection asked for clears them all.
    ClearStackBelowCaller();
    GC_gcollect();
}

void Disable()
{
    GC_disable();
}

void Enable()
{
    GC_enable();
}

void StopWorld()
{
    GC_stop_world_external();
}

void StartWorld()
{
    GC_start_world_external();
}

void* CallWithAllocLock(AllocLockedFunction function, void* data)
{
    return GC_call_with_alloc_lock(function, data);
}

void SetCollectionEventCallback(CollectionEventCallback callback)
{
    s_CollectionEventCallback.store(callback, std::memory_order_release);
}

void SetHeapResizeCallback(HeapResizeCallback callback)
{
    s_HeapResizeCallback.store(callback, std::memory_order_release);
}

size_t GetHeapSize()
{
    return GC_get_heap_size();
}

size_t GetUsedHeapSize()
{
    size_t heap = GC_get_heap_size();
    size_t free = GC_get_free_bytes();
    return heap > free ? heap - free : 0;
}
} // namespace corvan::gc
