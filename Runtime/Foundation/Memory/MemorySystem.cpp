/*
 * Routes labelled allocations, frees and resizes through a per-label table, and searches for a
 * block's owner when the label's allocator did not make it. Until m_Initialized is set, and again
 * after the main thread's clean-up, new blocks come from the fallback heap. The main thread's
 * first ThreadInitialize builds the allocators in the static arena, fills the table and sets that
 * flag last. Outside debug-allocator mode a thread also attaches its own stack, which
 * kMemTempAlloc tries before turning to kMemTempOverflow. The main thread's clean-up destroys the
 * allocators, newest first, and rewinds the arena.
 */
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/DebugAllocator.h"
#include "Runtime/Foundation/Memory/DynamicHeapAllocator.h"
#include "Runtime/Foundation/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include "Runtime/Foundation/Memory/SmallBlockHeap.h"
#include "Runtime/Foundation/Memory/StackAllocator.h"
#include "Runtime/Foundation/Memory/StaticArena.h"
#include "Runtime/Foundation/Memory/SystemHeapBlockRecord.h"
#include "Runtime/Foundation/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Foundation/Memory/TLSAllocator.h"
#include "Runtime/Foundation/Memory/VelmoDefaultAllocator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <pthread.h>

typedef DynamicHeapAllocator<LowLevelAllocator> FallbackHeap;
typedef VelmoDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef TLSAllocator<StackAllocator> TempThreadAllocator;

namespace
{
pthread_mutex_t s_CreationMutex = PTHREAD_MUTEX_INITIALIZER;

const size_t kMainThreadTempSize = 1024 * 1024;
const size_t kFallbackPoolSize = 1024 * 1024;
const size_t kOverflowSlack = 65537;

inline bool IsBuiltInLabel(MemoryLabel label) { return label >= 0 && label < kMemLabelCount; }
inline bool IsCustomLabel(MemoryLabel label) { return label >= kMemFirstCustomLabel && label <= kMemLastCustomLabel; }
inline bool IsTempLabel(MemoryLabel label) { return label >= kMemTempLabels && label <= kMemTempOverflow; }
}  // namespace

std::atomic<MemorySystem*> g_MemorySystemInstance{nullptr};

// Slow path of GetMemorySystem, taken while the pointer is still null. The constructor runs with
// the mutex held and before the pointer is published, so nothing it calls may reach
// GetMemorySystem: that would lock a non-recursive mutex twice on one thread.
MemorySystem* CreateMemorySystemInstance()
{
    pthread_mutex_lock(&s_CreationMutex);
    // Read again under the lock because two threads can both have seen null; the second to enter
    // takes the first one's instance.
    MemorySystem* system = g_MemorySystemInstance.load(std::memory_order_acquire);
    if (system == nullptr)
    {
        system = new (StaticArena::Allocate(sizeof(MemorySystem), alignof(MemorySystem))) MemorySystem();
        // Pairs with the acquire load in GetMemorySystem, so a thread that sees the pointer also
        // sees the finished object.
        g_MemorySystemInstance.store(system, std::memory_order_release);
    }
    pthread_mutex_unlock(&s_CreationMutex);
    return system;
}

MemorySystem::MemorySystem()
    : m_NumAllocators(0)
    , m_Allocators{}
    , m_AllocatorsSetUp(false)
    , m_Initialized(false)
    , m_DebugAllocatorMode(false)
    , m_TLSAllocator(nullptr)
    , m_FallbackAllocator(nullptr)
    , m_PreInitTempBlocks(0)
    , m_NewDeleteIsSmallBlockHeap(false)
{
    m_FallbackAllocator = StaticArena::New<FallbackHeap>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    // A free slot holds a small number, from 1 in slot 0 up to kMemCustomLabelSlots in the last.
    // Readers take only a larger word for an allocator pointer.
    for (size_t i = 0; i < kMemCustomLabelSlots; ++i)
        m_CustomAllocators[i] = i + 1;
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_FallbackAllocator, 0};
    // Taken after the fallback heap is in the arena, so rewinding to it in ThreadCleanupImpl drops
    // the set-up allocators but keeps that heap and this object.
    m_ArenaMarkAfterSetUp = StaticArena::Mark();
}

BaseAllocator* MemorySystem::GetRegisteredAllocator(int index) const
{
    return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr;
}

BaseAllocator* MemorySystem::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

void MemorySystem::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
        __builtin_trap();
    // Position matters: GetAllocator expects the debug allocator at index 0, owner searches follow
    // this order and clean-up reverses it.
    m_Allocators[m_NumAllocators++] = allocator;
}

BaseAllocator* MemorySystem::GetAllocator(MemoryLabel label)
{
    MemorySystem* m = GetMemorySystem();
    if (label >= kMemLabelCount)
    {
        // Custom labels are settled before the debug check below, so they keep their own allocator
        // even in debug-allocator mode.
        if (!IsCustomLabel(label))
            return nullptr;
        const uintptr_t word = m->m_CustomAllocators[label - kMemFirstCustomLabel];
        return word > kMemCustomLabelSlots ? (BaseAllocator*)word : nullptr;
    }
    if (label < 0)
        return nullptr;
    // InitializeDebugAllocator registers first, so entry 0 is the debug allocator. The table would
    // answer differently for kMemTempAlloc, whose entry names the thread-stack allocator even in
    // this mode.
    if (m->m_DebugAllocatorMode && m->m_NumAllocators > 0)
        return m->m_Allocators[0];
    return m->m_Labels[label].allocator;
}

MemoryLabel MemorySystem::GetAliasLabel(MemoryLabel label)
{
    if (!IsBuiltInLabel(label))
        return label;
    const int32_t alias = GetMemorySystem()->m_Labels[label].alias;
    // Zero means no alias, so label 0 cannot be given as one. Set-up stores a single alias,
    // kMemTempJobAlloc for kMemTempAlloc, and clean-up clears it.
    return alias != 0 ? alias : label;
}

// Custom labels without an allocator (and ids outside every range) are served like "Default".
BaseAllocator* MemorySystem::RouteAllocator(MemoryLabel label) const
{
    // Null comes back for a negative label, an id outside both ranges or a free custom slot;
    // kMemDefault is a built-in label and so has a table entry.
    BaseAllocator* allocator = GetAllocator(label);
    return allocator ? allocator : GetAllocator(kMemDefault);
}

BaseAllocator* MemorySystem::FindOwningAllocator(const void* pointer)
{
    return GetMemorySystem()->FindOwningAllocatorImpl(pointer);
}

// Asks the registered allocators in list order, then the fallback heap, the custom table and last
// the thread-stack allocator. Null is an ordinary answer, which FreeUnlabeled and MoveToLabel
// follow with checks of their own.
BaseAllocator* MemorySystem::FindOwningAllocatorImpl(const void* pointer)
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* a = m_Allocators[i];
        if (a->IsActiveOnThread() && a->Owns(pointer))
            return a;
    }
    if (m_FallbackAllocator->Owns(pointer))
        return m_FallbackAllocator;
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        for (uintptr_t word : m_CustomAllocators)
            if (word > kMemCustomLabelSlots && ((BaseAllocator*)word)->Owns(pointer))
                return (BaseAllocator*)word;
    }
    // Asked here without the activity test, so its blocks are still recognised on a thread where
    // the loop above passed it over.
    if (m_TLSAllocator != nullptr && m_TLSAllocator->Owns(pointer))
        return m_TLSAllocator;
    return nullptr;
}

void* MemorySystem::HandleFailedAllocation(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    // The report itself allocates, but with this option set, so a failure there comes back as null
    // and does not start another report.
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

// Refuses a request whose size plus alignment slack would overflow (reported as a warning when
// the request may fail, else as an error, with the caller's line), and raises the alignment to
// the effective one: ((alignment - 1) | 15) + 1.
static bool CheckRequestAndAlign(size_t size, size_t& alignment, int options, int warningLine, int errorLine)
{
    if (alignment == 0)
        alignment = 1;
    // Setting the low four bits makes the result at least 16: alignments 0, 1 and 8 all give mask
    // 15 and become 16, while 64 gives mask 63 and stays 64.
    const size_t mask = (alignment - 1) | 15;
    // Compared by subtraction because adding to a huge size could wrap and pass. With mask 15 the
    // largest accepted size is SIZE_MAX - 65552.
    if (size > SIZE_MAX - mask - kOverflowSlack)
    {
        if (options & kAllocateOptionReturnNullIfOutOfMemory)
            ReportLogMessage("Overflow in memory allocator.", 0, "", warningLine, 0x200);
        else
            ReportLogMessage("Overflow in memory allocator.", 0, "", errorLine, 0x11);
        return false;
    }
    alignment = mask + 1;
    return true;
}

void* MemorySystem::AllocateLabeled(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    // An empty request is served as one byte, so it yields a real block that must be freed like
    // the rest.
    if (size == 0)
        size = 1;
    if (!CheckRequestAndAlign(size, alignment, options, 1137, 1133))
        return nullptr;

    // Pairs with the release store that ends the set-up: once true is seen, the label table and
    // m_TLSAllocator are filled in.
    if (!m_Initialized.load(std::memory_order_acquire))
    {
        if (label <= kMemTempOverflow)
            m_PreInitTempBlocks.fetch_add(1, std::memory_order_relaxed);
        // A failure at this stage gives null without the out-of-memory report.
        return m_FallbackAllocator->Alloc(size, alignment);
    }
    if (label == kMemTempAlloc)
    {
        if (void* p = m_TLSAllocator->Alloc(size, alignment))
            return p;
        // Recurses only once, since the label is now a different one. A failure report will name
        // kMemTempOverflow, not the caller's label.
        return AllocateLabeled(size, alignment, kMemTempOverflow, options, file, line);
    }
    // What the new-delete allocator would do for a small block, without the routing.
    if (label == kMemNewDelete && m_NewDeleteIsSmallBlockHeap && alignment == 16)
        if (void* p = SmallBlockHeap::Alloc(size))
            return p;
    // Built-in labels route through their table entry (debug-allocator mode fills every entry).
    BaseAllocator* allocator = (unsigned)label < (unsigned)kMemLabelCount ? m_Labels[label].allocator : RouteAllocator(label);
    // The unsigned comparison above turns a negative label into a large number, so it goes through
    // RouteAllocator to kMemDefault instead of indexing before the table.
    if (void* p = allocator->Alloc(size, alignment))
        return p;
    return HandleFailedAllocation(size, alignment, label, options, file, line);
}

void MemorySystem::FreeLabeled(void* pointer, MemoryLabel label)
{
    if (pointer == nullptr)
        return;
    if (!m_Initialized.load(std::memory_order_acquire))
    {
        if (label <= kMemTempOverflow)
            m_PreInitTempBlocks.fetch_sub(1, std::memory_order_relaxed);
        FreeUnlabeled(pointer);
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (m_TLSAllocator->FreeIfOwned(pointer))
            return;
        // The stack does not own the block, so it is looked for under the label AllocateLabeled
        // turns to when the stack cannot serve a request.
        label = kMemTempOverflow;
    }
    if (label == kMemNewDelete && m_NewDeleteIsSmallBlockHeap && SmallBlockHeap::FreeIfOwned(pointer))
        return;
    // Every allocator answers FreeIfOwned in the same pass as Free, so asking costs nothing and
    // a block freed under a label that did not make it (a fallback block from before
    // initialisation, say) still reaches its owner.
    BaseAllocator* allocator = (unsigned)label < (unsigned)kMemLabelCount ? m_Labels[label].allocator : RouteAllocator(label);
    if (allocator->FreeIfOwned(pointer))
        return;
    // A temporary block in the fallback heap was handed out and counted before set-up, so its
    // count is taken back here.
    if (IsTempLabel(label) && m_FallbackAllocator->Owns(pointer))
        m_PreInitTempBlocks.fetch_sub(1, std::memory_order_relaxed);
    FreeUnlabeled(pointer);
}

void MemorySystem::FreeUnlabeled(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (BaseAllocator* owner = FindOwningAllocatorImpl(pointer))
    {
        owner->Free(pointer);
        return;
    }
    // Blocks of the operator-new allocator are known exactly even after that allocator is gone.
    if (IphoneNewLabelAllocator::FreeRecordedBlock(pointer))
        return;
    // Nobody made this block: passing it to the system heap could corrupt it (an interior
    // pointer, a block of an allocator that no longer exists), so it is left alone.
    if (m_Initialized.load(std::memory_order_acquire))
    {
        char message[128];
        snprintf(message, sizeof(message), "Freeing %p, which no allocator owns; the block is left alone.", pointer);
        ReportLogMessage(message, 0, "", 0, 1);
    }
}

// Moves a block that the label's allocator does not own into a new block under the label.
void* MemorySystem::MoveToLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    // The copy below needs the old block's length. malloc_usable_size is defined only for live
    // system-heap blocks, so it is asked last and only for a recorded pointer.
    size_t oldSize;
    if (BaseAllocator* owner = FindOwningAllocatorImpl(pointer))
        oldSize = owner->BlockSize(pointer);
    else if (SmallBlockHeap::Owns(pointer))
        oldSize = SmallBlockHeap::BlockSize(pointer);
    else if (SystemHeapBlockRecord::Contains(pointer))
        oldSize = malloc_usable_size(pointer);
    else
    {
        char message[128];
        snprintf(message, sizeof(message), "Reallocating %p, which no allocator owns; the request is refused.", pointer);
        ReportLogMessage(message, 0, "", 0, 1);
        return nullptr;
    }
    // Obtained before the old block is freed; on failure the caller gets null and still owns the
    // old block with its contents.
    void* moved = AllocateLabeled(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    // Copies the shorter length: 40 bytes both when 40 grow to 100 and when 100 shrink to 40.
    memcpy(moved, pointer, oldSize < size ? oldSize : size);
    FreeUnlabeled(pointer);
    return moved;
}

void* MemorySystem::ReallocateLabeled(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (pointer == nullptr)
        return AllocateLabeled(size, alignment, label, options, file, line);
    // Null is the normal answer here and does not mean failure.
    if (size == 0)
    {
        FreeLabeled(pointer, label);
        return nullptr;
    }
    // Checked before the block is touched, so a refused size leaves it as it was.
    if (!CheckRequestAndAlign(size, alignment, options, 1223, 1219))
        return nullptr;

    if (!m_Initialized.load(std::memory_order_acquire))
    {
        if (m_FallbackAllocator->Owns(pointer))
            return m_FallbackAllocator->Realloc(pointer, size, alignment);
        return MoveToLabel(pointer, size, alignment, label, options, file, line);
    }
    if (label == kMemTempAlloc)
    {
        if (m_TLSAllocator->Owns(pointer))
            if (void* p = m_TLSAllocator->Realloc(pointer, size, alignment))
                return p;
        // Reached when the stack does not own the block or cannot resize it. In the second case
        // the overflow allocator is not the owner either, so MoveToLabel copies the block out of
        // the stack.
        label = kMemTempOverflow;
    }
    BaseAllocator* allocator = RouteAllocator(label);
    if (!allocator->Owns(pointer))
        return MoveToLabel(pointer, size, alignment, label, options, file, line);
    if (void* p = allocator->Realloc(pointer, size, alignment))
        return p;
    // With the standard allocators, a kMemTempJobAlloc block that its allocator cannot resize is
    // moved to the default allocator this way. Excluding kMemTempOverflow ends the recursion.
    if (IsTempLabel(label) && label != kMemTempOverflow)
        return ReallocateLabeled(pointer, size, alignment, kMemTempOverflow, options, file, line);
    return HandleFailedAllocation(size, alignment, label, options, file, line);
}

void MemorySystem::ThreadInitialize(size_t tempSize)
{
    GetMemorySystem()->ThreadInitializeImpl(tempSize);
}

void MemorySystem::ThreadInitializeImpl(size_t tempSize)
{
    const bool mainThread = CurrentThreadIsMainThread();
    // A thread that arrives before the main thread's set-up finds m_TLSAllocator null below and
    // leaves without a stack.
    if (mainThread && !m_AllocatorsSetUp)
        InitializeDefaultAllocators();
    if (m_DebugAllocatorMode || m_TLSAllocator == nullptr)
        return;
    // A repeated call keeps the first stack and ignores the new tempSize.
    if (m_TLSAllocator->GetThreadAllocator() != nullptr)
        return;
    void* memory = AllocateLabeled(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* stack = new (memory) StackAllocator(tempSize, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD");
    m_TLSAllocator->AttachThreadAllocator(stack);
}

void MemorySystem::ThreadCleanup()
{
    GetMemorySystem()->ThreadCleanupImpl();
}

void MemorySystem::ThreadCleanupImpl()
{
    // Each ending thread runs this loop; the rest is for the main thread alone. It empties the
    // shared list without a lock, so no other thread may still be using the allocators.
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->DetachThreadAllocator();
    if (!CurrentThreadIsMainThread() || !m_AllocatorsSetUp)
        return;

    // Both are cleared before the destructors run, so what those allocate or free goes to the
    // fallback heap and the owner search, no longer through the label table or a thread stack.
    m_TLSAllocator = nullptr;
    m_Initialized.store(false, std::memory_order_release);
    // Newest first; each leaves the list before it is destroyed, so owner searches made by the
    // destructors (freeing their own records) only see live allocators.
    while (m_NumAllocators > 0)
    {
        // The standard set-up registers seven allocators, so entries 6 down to 0 go in turn: the
        // thread-stack allocator first, the default allocator last.
        BaseAllocator* allocator = m_Allocators[--m_NumAllocators];
        m_Allocators[m_NumAllocators] = nullptr;
        allocator->~BaseAllocator();
    }
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_FallbackAllocator, 0};
    m_NewDeleteIsSmallBlockHeap = false;
    // Lets a later ThreadInitialize on the main thread set everything up again.
    m_AllocatorsSetUp = false;
    m_DebugAllocatorMode = false;
    // The destroyed allocators' places in the arena are reused by the next set-up.
    StaticArena::Rewind(m_ArenaMarkAfterSetUp);
}

void MemorySystem::FrameMaintenance(bool cleanup)
{
    MemorySystem* m = GetMemorySystem();
    for (int i = 0; i < m->m_NumAllocators; ++i)
        m->m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemorySystem::ThreadTempFrameMaintenance()
{
    MemorySystem* m = GetMemorySystem();
    if (m->m_TLSAllocator != nullptr)
        m->m_TLSAllocator->FrameMaintenance(false);
}

// Requests made while this runs still land in the fallback heap, because m_Initialized is set by
// the last statement. Setting it earlier would expose half-filled label entries to other threads.
void MemorySystem::InitializeDefaultAllocators()
{
    if (CommandLine::HasArgument("debugallocator"))
    {
        InitializeDebugAllocator();
        m_DebugAllocatorMode = true;
    }
    else if (!m_DebugAllocatorMode)
    {
        CreateStandardAllocators();
    }
    // Made in both modes and after the other allocators: its table entry has to replace the one
    // their set-up wrote, and index 0 has to stay with the first of them.
    TempThreadAllocator* tls = StaticArena::New<TempThreadAllocator>("ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAlloc] = LabelEntry{tls, kMemTempJobAlloc};
    RegisterAllocator(tls);
    m_TLSAllocator = tls;
    m_AllocatorsSetUp = true;
    m_Initialized.store(true, std::memory_order_release);
}

void MemorySystem::InitializeDebugAllocator()
{
    DebugAllocator* debug = StaticArena::New<DebugAllocator>("ALLOC_DEBUG");
    RegisterAllocator(debug);
    for (LabelEntry& entry : m_Labels)
        entry.allocator = debug;
    const char* value = CommandLine::GetArgumentValue("debugallocator");
    // Only the first character counts: "0" gives mode 0, "1" and "10" give 1, and "7" gives 2.
    debug->SetGuardMode(value[0] == '0' ? 0 : value[0] == '1' ? 1 : 2);
}

void MemorySystem::CreateStandardAllocators()
{
    // Has to come first: the loop gives every label this allocator, and the steps below replace
    // only chosen entries.
    DefaultAllocator* defaultAllocator = StaticArena::New<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    for (LabelEntry& entry : m_Labels)
        entry.allocator = defaultAllocator;

    ThreadsafeLinearAllocator* jobTemp = StaticArena::New<ThreadsafeLinearAllocator>(262144, 64, "ALLOC_TEMP_JOB");
    RegisterAllocator(jobTemp);
    m_Labels[kMemTempJobAlloc].allocator = jobTemp;

    IphoneNewLabelAllocator* newDelete = StaticArena::New<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDelete);
    m_Labels[kMemNewDelete].allocator = newDelete;
    // Stays false in debug-allocator mode, so new-delete blocks reach the debug allocator there
    // and do not bypass it.
    m_NewDeleteIsSmallBlockHeap = true;

    DefaultAllocator* gameObject = StaticArena::New<DefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    m_Labels[kMemBaseObject].allocator = gameObject;

    DefaultAllocator* gfx = StaticArena::New<DefaultAllocator>("ALLOC_GFX");
    RegisterAllocator(gfx);
    for (MemoryLabel label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_Labels[label].allocator = gfx;

    DefaultAllocator* profiler = StaticArena::New<DefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(profiler);
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_Labels[label].allocator = profiler;

    // The loop above gave this label the default allocator; putting it back keeps it on the
    // fallback heap after set-up as well as before.
    m_Labels[kMemBootstrap].allocator = m_FallbackAllocator;
}

void MemorySystem::ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    const size_t kHeapBufferSize = 32768;
    // Length of the heading below with its terminator: 17 characters plus 1.
    const size_t kOverviewReserve = 18;
    char stackBuffer[512];
    char* heapBuffer = (char*)AllocateLabeled(kHeapBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    char* buffer = heapBuffer ? heapBuffer : stackBuffer;
    const size_t capacity = heapBuffer ? kHeapBufferSize : sizeof(stackBuffer);

    const int written = snprintf(buffer, capacity,
                                 "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. MemoryLabel: %s\nAllocation happend at: Line:%d in %s\n",
                                 size, alignment, GetMemoryLabelName(label), line, file ? file : "");
    // snprintf returns the length the whole text needs, so 512 or more with the stack buffer means
    // it was cut, and a fixed short message goes out instead.
    if (written < 0 || size_t(written) >= capacity)
    {
        const char* shortText = "Could not allocate memory: System out of memory!\n";
        ConsolePrintf("%s", shortText);
        ReportLogMessage(shortText, 0, "", 1029, 0x8011);
        FreeLabeled(heapBuffer, kMemTempAlloc);
        return;
    }
    size_t length = size_t(written);
    if (heapBuffer != nullptr && capacity - length >= kOverviewReserve)
    {
        const char* heading = "Memory overview\n\n";
        memcpy(buffer + length, heading, strlen(heading) + 1);
        length += strlen(heading);
        for (int i = 0; i < m_NumAllocators; ++i)
        {
            BaseAllocator* a = m_Allocators[i];
            if (a == nullptr)
                continue;
            char line[256];
            const int n = snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                                   a->GetName(), a->BytesRequested(), a->PeakBytes(), a->BytesReserved());
            if (n < 0 || size_t(n) >= sizeof(line))
                continue;
            // The first row that would eat into the reserve ends the overview, while a row too
            // long for its own 256 bytes is merely skipped.
            if (size_t(n) >= capacity - length - kOverviewReserve)
                break;
            // The extra byte is the terminator, so the text is complete after each row and the
            // next row overwrites it.
            memcpy(buffer + length, line, size_t(n) + 1);
            length += size_t(n);
        }
    }
    ConsolePrintf("%s", buffer);
    ReportLogMessage(buffer, 0, "", 1045, 0x8011);
    FreeLabeled(heapBuffer, kMemTempAlloc);
}

void InitializeMemorySystem()
{
    MemorySystem* m = GetMemorySystem();
    // Makes a repeated call harmless. After CleanupMemorySystem both conditions hold again, so the
    // system can be started anew; off the main thread ThreadInitialize would build no allocators.
    if (m->GetRegisteredAllocatorCount() == 0 && !m->IsInitialized())
        MemorySystem::ThreadInitialize(kMainThreadTempSize);
}

void CleanupMemorySystem()
{
    MemorySystem::ThreadCleanup();
}
