/*
 * Routes each call to the stack allocator the calling thread attached, found without a lock
 * through one thread-local slot. Every instance draws its own generation number, and a slot counts
 * only while it carries that number, so a pointer left from a destroyed instance is ignored.
 * Beside the slots, a mutex-guarded table lists attached allocators; the byte totals walk it, and
 * the destructor uses it to free what threads left behind. A thread must attach before its
 * allocations can succeed, and detaching destroys its allocator.
 */
#include "Runtime/Foundation/Memory/TLSAllocator.h"
#include "Runtime/Foundation/Memory/StackAllocator.h"
#include "Runtime/Foundation/Memory/TempStackFastPath.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <atomic>

// Generation 0 with a null stack is the detached state. When no instance is live, 0 equals 0 in
// CurrentTempStack, and the null stack still makes the answer null.
constinit thread_local TempThreadSlot t_TempThreadSlot = {nullptr, 0};
std::atomic<uint32_t> g_LiveTempGeneration{0};

namespace
{
std::atomic<int> s_InstanceCount{0};
// Starts at 1 because 0 stands for "none"; an instance numbered 0 would match every detached slot.
std::atomic<uint32_t> s_NextGeneration{1};
}  // namespace

template<class ThreadAllocator>
TLSAllocator<ThreadAllocator>::TLSAllocator(const char* name)
    : BaseAllocator(name)
    , m_Generation(s_NextGeneration.fetch_add(1))
{
    if (s_InstanceCount.fetch_add(1) + 1 > 1)
        ReportLogMessage("Only one instance of the TLS allocator is allowed because of TLS implementation", 0, "", 20, 1);
    g_LiveTempGeneration.store(m_Generation, std::memory_order_relaxed);
}

template<class ThreadAllocator>
TLSAllocator<ThreadAllocator>::~TLSAllocator()
{
    // Threads that never detached: their allocators go with this one.
    RecursiveMutex::AutoLock lock(m_TableMutex);
    for (ThreadAllocator*& a : m_Threads)
    {
        if (a == nullptr)
            continue;
        a->~ThreadAllocator();
        // The destructor has just been run by hand, so only the memory is returned here; an
        // attached allocator must therefore have been placed in kMemManager memory.
        FreeWithLabel(a, kMemManager);
        a = nullptr;
    }
    // Only the destroying thread's own slot can be reached. Other threads keep their old pointers,
    // which no longer match a live generation.
    TempThreadSlot& slot = t_TempThreadSlot;
    if (slot.generation == m_Generation)
        slot = TempThreadSlot{nullptr, 0};
    uint32_t live = m_Generation;
    // Clears the live generation only if it is still this one: with instances 1 and 2 alive,
    // destroying 1 leaves 2 in place.
    g_LiveTempGeneration.compare_exchange_strong(live, 0, std::memory_order_relaxed);
    s_InstanceCount.fetch_sub(1);
}

template<class ThreadAllocator>
int TLSAllocator<ThreadAllocator>::InstanceCount()
{
    return s_InstanceCount.load();
}

template<class ThreadAllocator>
ThreadAllocator* TLSAllocator<ThreadAllocator>::GetThreadAllocator() const
{
    const TempThreadSlot& slot = t_TempThreadSlot;
    return slot.generation == m_Generation ? (ThreadAllocator*)slot.stack : nullptr;
}

template<class ThreadAllocator>
void* TLSAllocator<ThreadAllocator>::Alloc(size_t size, size_t alignment)
{
    ThreadAllocator* a = GetThreadAllocator();
    return a ? a->Alloc(size, alignment) : nullptr;
}

template<class ThreadAllocator>
void* TLSAllocator<ThreadAllocator>::Realloc(void* block, size_t size, size_t alignment)
{
    ThreadAllocator* a = GetThreadAllocator();
    return a ? a->Realloc(block, size, alignment) : nullptr;
}

template<class ThreadAllocator>
void TLSAllocator<ThreadAllocator>::Free(void* block)
{
    if (ThreadAllocator* a = GetThreadAllocator())
        a->Free(block);
}

template<class ThreadAllocator>
bool TLSAllocator<ThreadAllocator>::FreeIfOwned(void* block)
{
    ThreadAllocator* a = GetThreadAllocator();
    return a != nullptr && a->FreeIfOwned(block);
}

template<class ThreadAllocator>
bool TLSAllocator<ThreadAllocator>::Owns(const void* pointer) const
{
    ThreadAllocator* a = GetThreadAllocator();
    return a != nullptr && a->Owns(pointer);
}

template<class ThreadAllocator>
size_t TLSAllocator<ThreadAllocator>::BlockSize(const void* block) const
{
    ThreadAllocator* a = GetThreadAllocator();
    return a ? a->BlockSize(block) : 0;
}

template<class ThreadAllocator>
template<class F>
size_t TLSAllocator<ThreadAllocator>::SumOverThreads(F f) const
{
    // Detach removes an entry under this lock before destroying the allocator, so f is not handed
    // a destroyed one.
    RecursiveMutex::AutoLock lock(m_TableMutex);
    size_t sum = 0;
    for (ThreadAllocator* a : m_Threads)
        if (a != nullptr)
            sum += f(a);
    return sum;
}

template<class ThreadAllocator>
size_t TLSAllocator<ThreadAllocator>::BytesRequested() const
{
    return SumOverThreads([](ThreadAllocator* a) { return a->BytesRequested(); });
}

template<class ThreadAllocator>
size_t TLSAllocator<ThreadAllocator>::BytesReserved() const
{
    return SumOverThreads([](ThreadAllocator* a) { return a->BytesReserved(); });
}

template<class ThreadAllocator>
size_t TLSAllocator<ThreadAllocator>::BookkeepingBytes() const
{
    return SumOverThreads([](ThreadAllocator* a) { return a->BookkeepingBytes(); });
}

template<class ThreadAllocator>
void TLSAllocator<ThreadAllocator>::AttachThreadAllocator(BaseAllocator* allocator)
{
    t_TempThreadSlot = TempThreadSlot{static_cast<StackAllocator*>(allocator), m_Generation};
    RecursiveMutex::AutoLock lock(m_TableMutex);
    for (ThreadAllocator*& a : m_Threads)
    {
        if (a == nullptr)
        {
            a = static_cast<ThreadAllocator*>(allocator);
            return;
        }
    }
}

template<class ThreadAllocator>
void TLSAllocator<ThreadAllocator>::DetachThreadAllocator()
{
    ThreadAllocator* a = GetThreadAllocator();
    t_TempThreadSlot = TempThreadSlot{nullptr, 0};
    // Null also covers a slot from an earlier instance, whose destructor already freed the
    // allocator; going on would free it twice.
    if (a == nullptr)
        return;
    {
        RecursiveMutex::AutoLock lock(m_TableMutex);
        for (ThreadAllocator*& slot : m_Threads)
            if (slot == a)
                slot = nullptr;
    }
    a->~ThreadAllocator();
    FreeWithLabel(a, kMemManager);
}

template<class ThreadAllocator>
void TLSAllocator<ThreadAllocator>::FrameMaintenance(bool cleanup)
{
    if (ThreadAllocator* a = GetThreadAllocator())
        a->FrameMaintenance(cleanup);
}

// The member bodies live in this .cpp, so this instantiation supplies the code that the header's
// extern template promises.
template class TLSAllocator<StackAllocator>;
