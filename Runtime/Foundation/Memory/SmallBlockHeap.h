// SmallBlockHeap: the process-wide heap for small blocks of the operator-new allocator. Each
// thread allocates from pages of its own (one size class per 64 KB page, carved out of one
// reserved address range), so the common path takes no lock and touches no shared cache line.
// Ownership is exact and answered from the address alone: inside the range, on a block start
// of an active page, with the block's live bit set. A block freed by another thread than its
// page's owner goes onto the page's remote list (one compare-and-swap) and is taken back by the
// owner when it runs out of room; until then it still counts as live.
#pragma once
#include <cstddef>

namespace SmallBlockHeap
{
// Largest request served; larger ones (and alignments above 16) go to the system heap.
const size_t kMaxBlockSize = 512;

// A block of at least `size` bytes, 16-byte aligned; null when size > kMaxBlockSize or the
// reserved range is exhausted or unavailable.
void* Alloc(size_t size);
// True when the pointer is a live block of this heap (it is then freed).
bool FreeIfOwned(void* block);
bool Owns(const void* pointer);
// The block's usable size (its size class), 0 when not owned.
size_t BlockSize(const void* block);
// True when the pointer lies in the heap's reserved range (owned or not).
bool InRange(const void* pointer);
// For a pointer into an active page, the index of the per-thread heap that owns the page
// (stable while the page has live blocks); -1 otherwise. Callers use it to keep per-thread
// state of their own apart.
int OwnerIndex(const void* pointer);
}  // namespace SmallBlockHeap
