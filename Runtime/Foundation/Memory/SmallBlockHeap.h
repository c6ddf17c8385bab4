// SmallBlockHeap: the process-wide heap for small blocks. Each
// thread allocates from pages of its own (one size class per 64 KB page, carved out of one
// reserved address range), so the common path takes no lock and touches no shared cache line.
// Ownership is exact and answered from the address alone: inside the range, on a block start
// of an active page, with the block's live bit set. A block freed by another thread than its
// page's owner goes onto the page's remote list (one compare-and-swap) and is taken back by the
// owner when it runs out of room; until then it still counts as live.
//
// Pages belong to a page set: each thread heap has one for the operator-new allocator, and an
// allocator may keep page sets of its own (one per thread heap index), so that the page answers
// which allocator a block belongs to without any map or lock. The operations without a client
// answer for the operator-new pages only.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace SmallBlockHeap
{
// Largest request served; larger ones (and alignments above 16) go to the system heap.
const size_t kMaxBlockSize = 512;
const int kClassCount = 20;

// One thread's pages for one client. Only the thread holding heap index `heapIndex` allocates
// from it; frees come from any thread.
struct PageSet
{
    void* current[kClassCount];
    void* others[kClassCount];  // the class's other pages, doubly linked
    const void* client;         // null for the operator-new pages
    int heapIndex;
};

namespace Detail
{
// The reserved range's start and committed length, and the calling thread's heap index (-1
// while it has no heap), for the inline queries below.
extern std::atomic<char*> g_Base;
extern std::atomic<size_t> g_CommittedEnd;
extern constinit thread_local int t_HeapIndex;
int AcquireHeapIndex();
}  // namespace Detail

// The calling thread's heap index (its heap is made on first use); -1 when none can be had.
inline int CurrentHeapIndex()
{
    const int index = Detail::t_HeapIndex;
    return __builtin_expect(index >= 0, 1) ? index : Detail::AcquireHeapIndex();
}
// A block of at least `size` bytes from `set`, whose heap index must be the calling thread's;
// null when size > kMaxBlockSize or no page can be had.
void* AllocIn(PageSet& set, size_t size);
// When `block` is a live block of a page of `client`, frees it and answers true.
bool FreeIfClient(void* block, const void* client);
bool ClientOwns(const void* block, const void* client);
// Ends a set whose client goes away: its empty pages are given back; pages with live blocks
// stay as they are, so those blocks remain valid memory, but belong to no one from then on. No
// thread may use the set meanwhile.
void AbandonSet(PageSet& set);

// A block of at least `size` bytes, 16-byte aligned; null when size > kMaxBlockSize or the
// reserved range is exhausted or unavailable.
void* Alloc(size_t size);
// True when the pointer is a live block of this heap (it is then freed).
bool FreeIfOwned(void* block);
bool Owns(const void* pointer);
// The block's usable size (its size class), 0 when not owned.
size_t BlockSize(const void* block);
// True when the pointer lies in the heap's reserved range (owned or not).
inline bool InRange(const void* pointer)
{
    char* base = Detail::g_Base.load(std::memory_order_acquire);
    return base != nullptr && (uintptr_t)pointer - (uintptr_t)base < Detail::g_CommittedEnd.load(std::memory_order_acquire);
}
// For a pointer into an active page, the index of the per-thread heap that owns the page
// (stable while the page has live blocks); -1 otherwise. Callers use it to keep per-thread
// state of their own apart.
int OwnerIndex(const void* pointer);
}  // namespace SmallBlockHeap
