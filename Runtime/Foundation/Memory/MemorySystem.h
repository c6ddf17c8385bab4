// MemorySystem: the process-wide memory manager. It routes every labelled request to an
// allocator, serves everything from a fallback heap until the player initialises it, and
// returns to that fallback heap after the main thread's clean-up.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Threads/Mutex.h"

class BaseAllocator;
class StackAllocator;
template<class T> class TLSAllocator;
class LowLevelAllocator;
template<class T> class DynamicHeapAllocator;

class MemorySystem
{
public:
    enum { kMaxAllocators = 16 };

    // The per-thread and per-frame entry points act on the singleton; they may be called as
    // MemorySystem::ThreadInitialize(...) or GetMemorySystem()->ThreadInitialize(...).

    // Every engine thread at its start, with its temporary-stack size. On the main thread the
    // first call also sets up the standard allocators.
    static void ThreadInitialize(size_t tempSize);
    // Every engine thread at its end. On the main thread it destroys the allocators and
    // returns every label to the fallback heap.
    static void ThreadCleanup();
    // FrameMaintenance(cleanup) on every registered allocator, in list order.
    static void FrameMaintenance(bool cleanup);
    // FrameMaintenance(false) on the calling thread's temporary stack allocator alone.
    static void ThreadTempFrameMaintenance();

    // Custom table for labels above 137 (null when free), the first registered allocator in
    // debug-allocator mode, else the label table's allocator.
    static BaseAllocator* GetAllocator(MemoryLabel label);
    static MemoryLabel GetAliasLabel(MemoryLabel label);
    static BaseAllocator* FindOwningAllocator(const void* pointer);

    // The allocator a request under a directly routed label (IsDirectlyRoutedLabel) goes to
    // without any of the routing steps once the system is initialised, else null. Whatever it
    // answers, the routed operation would answer the same.
    BaseAllocator* DirectRoute(MemoryLabel label) const
    {
        return m_Initialized.load(std::memory_order_acquire) ? m_Labels[label].allocator : nullptr;
    }
    // Whether the new-delete label's small blocks (alignment 16) come straight from the
    // small-block heap, as its allocator would serve them.
    bool NewDeleteUsesSmallBlocks() const { return m_NewDeleteIsSmallBlockHeap && m_Initialized.load(std::memory_order_acquire); }

    // Routed operations behind AllocateWithLabel, FreeWithLabel and ReallocateWithLabel.
    void* AllocateLabeled(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void FreeLabeled(void* pointer, MemoryLabel label);
    void FreeUnlabeled(void* pointer);
    void* ReallocateLabeled(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);

    // Introspection (tests, tools, the out-of-memory report).
    int GetRegisteredAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetRegisteredAllocator(int index) const;
    BaseAllocator* GetFallbackAllocator() const;
    bool IsInitialized() const { return m_Initialized.load(std::memory_order_acquire); }
    bool IsDebugAllocatorMode() const { return m_DebugAllocatorMode; }
    int32_t GetPreInitializationTempBlockCount() const { return m_PreInitTempBlocks.load(); }

    // Writes the out-of-memory report with the memory overview; does not stop the program.
    void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);

private:
    friend MemorySystem* CreateMemorySystemInstance();
    MemorySystem();
    ~MemorySystem() = delete;

    void InitializeDefaultAllocators();
    void InitializeDebugAllocator();
    void CreateStandardAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    BaseAllocator* RouteAllocator(MemoryLabel label) const;
    BaseAllocator* FindOwningAllocatorImpl(const void* pointer);
    void ThreadInitializeImpl(size_t tempSize);
    void ThreadCleanupImpl();
    void* MoveToLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void* HandleFailedAllocation(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);

    struct LabelEntry
    {
        BaseAllocator* allocator;
        int32_t alias;
    };

    int32_t m_NumAllocators;
    BaseAllocator* m_Allocators[kMaxAllocators];
    bool m_AllocatorsSetUp;
    std::atomic<bool> m_Initialized;
    bool m_DebugAllocatorMode;
    TLSAllocator<StackAllocator>* m_TLSAllocator;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    std::atomic<int32_t> m_PreInitTempBlocks;
    RecursiveMutex m_Mutex;
    uintptr_t m_CustomAllocators[kMemCustomLabelSlots];
    LabelEntry m_Labels[kMemLabelCount];
    // Label 8 is served by the new-delete allocator, whose small blocks come from the
    // small-block heap: allocation and free may go there directly.
    bool m_NewDeleteIsSmallBlockHeap;
    size_t m_ArenaMarkAfterSetUp;  // where the set-up allocators start in the static arena
};

// The singleton, built on first use in the static arena (first call during static
// initialisation on the main thread). Inline: every allocation starts here.
extern std::atomic<MemorySystem*> g_MemorySystemInstance;
MemorySystem* CreateMemorySystemInstance();
inline MemorySystem* GetMemorySystem()
{
    MemorySystem* system = g_MemorySystemInstance.load(std::memory_order_acquire);
    return __builtin_expect(system != nullptr, 1) ? system : CreateMemorySystemInstance();
}

// The player's early start-up, on the main thread after the main-thread id is stored:
// sets up the allocators and gives the main thread its 1 MB temporary stack.
void InitializeMemorySystem();
// The last step of engine shutdown, on the main thread: ThreadCleanup.
void CleanupMemorySystem();
