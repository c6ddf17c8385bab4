#include "Runtime/Foundation/Memory/SmallBlockHeap.h"
#include "Runtime/Foundation/Threads/FastMutex.h"
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <pthread.h>
#include <sys/mman.h>
#if defined(VELMO_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

std::atomic<char*> SmallBlockHeap::Detail::g_Base{nullptr};
std::atomic<size_t> SmallBlockHeap::Detail::g_CommittedEnd{0};
constinit thread_local int SmallBlockHeap::Detail::t_HeapIndex = -1;

namespace
{
const size_t kPageBytes = 64 * 1024;
const size_t kPageHeaderBytes = 1024;
const size_t kReserveBytes = size_t(8) << 30;
const size_t kCommitChunk = size_t(4) << 20;
const uint32_t kMaxBlocksPerPage = uint32_t((kPageBytes - kPageHeaderBytes) / 16);
// Classes: 16..256 in steps of 16, then 320..512 in steps of 64.
using SmallBlockHeap::kClassCount;
using SmallBlockHeap::PageSet;

inline int ClassOf(size_t size)
{
    if (size <= 256)
        return size == 0 ? 0 : int((size - 1) >> 4);
    return 16 + int((size - 257) >> 6);
}
inline uint32_t ClassSize(int c) { return c < 16 ? uint32_t(c + 1) * 16 : 256 + uint32_t(c - 15) * 64; }

// Lives in the first kPageHeaderBytes of its page. `format` (block size | reciprocal << 32) is
// 0 while the page is free; only the owning set's thread writes the rest, other threads read
// `format`, `owner` and the live bits to answer ownership and push onto `remoteFree`.
struct Page
{
    std::atomic<uint64_t> format;
    std::atomic<PageSet*> owner;
    uint32_t blockCount;
    uint32_t used;  // live blocks, remotely freed ones included until collected
    uint32_t bump;  // blocks below this index have been handed out at least once
    int32_t sizeClass;
    void* localFree;
    Page* prev;
    Page* next;
    alignas(64) std::atomic<void*> remoteFree;
    alignas(64) std::atomic<uint64_t> live[(kMaxBlocksPerPage + 63) / 64];
};
static_assert(sizeof(Page) <= kPageHeaderBytes, "page header overflows its reserve");

struct Heap
{
    PageSet own;  // the operator-new pages
    Heap* poolNext;
    int index;
};

inline Page*& CurrentOf(PageSet* set, int sizeClass) { return reinterpret_cast<Page*&>(set->current[sizeClass]); }
inline Page*& OthersOf(PageSet* set, int sizeClass) { return reinterpret_cast<Page*&>(set->others[sizeClass]); }

FastMutex s_Mutex;  // the page and heap pools, committing the range
char* s_Base = nullptr;
size_t s_NextPage = 0;
size_t s_Reserved = 0;
bool s_ReserveTried = false;
Page* s_FreePages = nullptr;
Heap* s_FreeHeaps = nullptr;
int s_HeapCount = 0;
pthread_key_t s_HeapKey;
thread_local Heap* t_Heap = nullptr;

inline char* BlockAt(Page* page, uint32_t index, uint32_t size)
{
    return (char*)page + kPageHeaderBytes + size_t(index) * size;
}

// The page and block index of a live block of this heap, or false.
inline bool Locate(const void* pointer, Page** pageOut, uint32_t* indexOut)
{
    char* base = SmallBlockHeap::Detail::g_Base.load(std::memory_order_acquire);
    const uintptr_t offset = (uintptr_t)pointer - (uintptr_t)base;
    if (base == nullptr || offset >= SmallBlockHeap::Detail::g_CommittedEnd.load(std::memory_order_acquire))
        return false;
    Page* page = (Page*)(base + (offset & ~(kPageBytes - 1)));
    const uint64_t format = page->format.load(std::memory_order_acquire);
    const uint32_t inPage = uint32_t(offset & (kPageBytes - 1));
    if (format == 0 || inPage < kPageHeaderBytes)
        return false;
    const uint32_t size = uint32_t(format);
    const uint32_t relative = inPage - kPageHeaderBytes;
    const uint32_t index = uint32_t((uint64_t(relative) * (format >> 32)) >> 32);
    if (index * size != relative || index >= kMaxBlocksPerPage)
        return false;
    if (((page->live[index >> 6].load(std::memory_order_relaxed) >> (index & 63)) & 1) == 0)
        return false;
    *pageOut = page;
    *indexOut = index;
    return true;
}

inline uint32_t IndexOf(const Page* page, const void* block)
{
    const uint64_t format = page->format.load(std::memory_order_relaxed);
    const uint32_t relative = uint32_t((const char*)block - (const char*)page - kPageHeaderBytes);
    return uint32_t((uint64_t(relative) * (format >> 32)) >> 32);
}

// Only the owner writes the live bits, so a plain read-modify-write of the word is enough.
inline void SetLive(Page* page, uint32_t index)
{
    std::atomic<uint64_t>& word = page->live[index >> 6];
    word.store(word.load(std::memory_order_relaxed) | (uint64_t(1) << (index & 63)), std::memory_order_relaxed);
}
inline void ClearLive(Page* page, uint32_t index)
{
    std::atomic<uint64_t>& word = page->live[index >> 6];
    word.store(word.load(std::memory_order_relaxed) & ~(uint64_t(1) << (index & 63)), std::memory_order_relaxed);
}

inline void* TakeBlock(Page* page)
{
    uint32_t index;
    void* block = page->localFree;
    if (block != nullptr)
    {
        page->localFree = *(void**)block;
        index = IndexOf(page, block);
    }
    else if (page->bump < page->blockCount)
    {
        index = page->bump++;
        block = BlockAt(page, index, ClassSize(page->sizeClass));
    }
    else
    {
        return nullptr;
    }
    SetLive(page, index);
    page->used++;
    return block;
}

void Collect(Page* page)
{
    void* list = page->remoteFree.exchange(nullptr, std::memory_order_acquire);
    while (list != nullptr)
    {
        void* next = *(void**)list;
        ClearLive(page, IndexOf(page, list));
        *(void**)list = page->localFree;
        page->localFree = list;
        page->used--;
        list = next;
    }
}

void Unlink(PageSet* set, Page* page)
{
    if (page->prev)
        page->prev->next = page->next;
    else
        OthersOf(set, page->sizeClass) = page->next;
    if (page->next)
        page->next->prev = page->prev;
    page->prev = page->next = nullptr;
}

void LinkFront(PageSet* set, Page* page)
{
    Page*& head = OthersOf(set, page->sizeClass);
    page->prev = nullptr;
    page->next = head;
    if (head)
        head->prev = page;
    head = page;
}

bool ReserveLocked()
{
    if (s_ReserveTried)
        return s_Base != nullptr;
    s_ReserveTried = true;
    void* range = mmap(nullptr, kReserveBytes + kPageBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED)
        return false;
#if defined(VELMO_ADDRESS_SANITIZER)
    // The leak checker looks for pointers only in the memory it knows (globals, stacks, the system heap): a system
    // block held only by a small block (a table's entries, a stack allocator's buffer) would look lost at exit. It
    // scans a root region only where it is mapped readable, so just the committed pages.
    __lsan_register_root_region(range, kReserveBytes + kPageBytes);
#endif
    const uintptr_t aligned = ((uintptr_t)range + kPageBytes - 1) & ~uintptr_t(kPageBytes - 1);
    s_Base = (char*)aligned;
    s_Reserved = kReserveBytes;
    SmallBlockHeap::Detail::g_Base.store(s_Base, std::memory_order_release);
    return true;
}

Page* NewPageLocked()
{
    if (Page* page = s_FreePages)
    {
        s_FreePages = page->next;
        return page;
    }
    if (!ReserveLocked() || s_NextPage + kPageBytes > s_Reserved)
        return nullptr;
    const size_t committed = SmallBlockHeap::Detail::g_CommittedEnd.load(std::memory_order_relaxed);
    if (s_NextPage + kPageBytes > committed)
    {
        if (mprotect(s_Base + committed, kCommitChunk, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        SmallBlockHeap::Detail::g_CommittedEnd.store(committed + kCommitChunk, std::memory_order_release);
    }
    Page* page = (Page*)(s_Base + s_NextPage);
    s_NextPage += kPageBytes;
    return page;
}

Page* AcquirePage(PageSet* set, int sizeClass)
{
    Page* page;
    {
        FastMutex::AutoLock lock(s_Mutex);
        page = NewPageLocked();
    }
    if (page == nullptr)
        return nullptr;
    const uint32_t size = ClassSize(sizeClass);
    page->owner.store(set, std::memory_order_relaxed);
    page->blockCount = uint32_t((kPageBytes - kPageHeaderBytes) / size);
    page->used = 0;
    page->bump = 0;
    page->sizeClass = sizeClass;
    page->localFree = nullptr;
    page->prev = page->next = nullptr;
    page->remoteFree.store(nullptr, std::memory_order_relaxed);
    // Exact for every offset inside a page: the error term stays below one block.
    const uint64_t reciprocal = (uint64_t(1) << 32) / size + 1;
    page->format.store(uint64_t(size) | (reciprocal << 32), std::memory_order_release);
    return page;
}

void ReleasePage(Page* page)
{
    page->format.store(0, std::memory_order_release);
    page->owner.store(nullptr, std::memory_order_relaxed);
    FastMutex::AutoLock lock(s_Mutex);
    page->next = s_FreePages;
    s_FreePages = page;
}

// A thread's heap goes back to the pool when the thread ends, pages and all; the next thread
// to start takes it over (and with it the blocks freed into its pages meanwhile).
void ReleaseHeap(void* value)
{
    Heap* heap = (Heap*)value;
    if (t_Heap == heap)
    {
        t_Heap = nullptr;
        SmallBlockHeap::Detail::t_HeapIndex = -1;
    }
    FastMutex::AutoLock lock(s_Mutex);
    heap->poolNext = s_FreeHeaps;
    s_FreeHeaps = heap;
}

pthread_once_t s_KeyOnce = PTHREAD_ONCE_INIT;
bool s_KeyMade = false;
void MakeKey() { s_KeyMade = pthread_key_create(&s_HeapKey, ReleaseHeap) == 0; }

Heap* AcquireHeap()
{
    pthread_once(&s_KeyOnce, MakeKey);
    Heap* heap;
    {
        FastMutex::AutoLock lock(s_Mutex);
        heap = s_FreeHeaps;
        if (heap)
            s_FreeHeaps = heap->poolNext;
    }
    if (heap == nullptr)
    {
        heap = (Heap*)calloc(1, sizeof(Heap));
        if (heap == nullptr)
            return nullptr;
        FastMutex::AutoLock lock(s_Mutex);
        heap->index = s_HeapCount++;
        heap->own.heapIndex = heap->index;
    }
    t_Heap = heap;
    SmallBlockHeap::Detail::t_HeapIndex = heap->index;
    if (s_KeyMade)
        pthread_setspecific(s_HeapKey, heap);
    return heap;
}

void* AllocSlow(PageSet* set, int sizeClass)
{
    Page* current = CurrentOf(set, sizeClass);
    if (current != nullptr)
    {
        Collect(current);
        if (void* block = TakeBlock(current))
            return block;
    }
    // Another page of the class with a worthwhile share free (an eighth), so that a page with a
    // single free slot does not send every request back here.
    Page* fallback = nullptr;
    for (Page* page = OthersOf(set, sizeClass); page != nullptr; page = page->next)
    {
        Collect(page);
        const uint32_t free = page->blockCount - page->used;
        if (free == 0)
            continue;
        if (fallback == nullptr)
            fallback = page;
        if (free >= page->blockCount / 8)
        {
            fallback = page;
            break;
        }
    }
    Page* next = fallback;
    bool fresh = false;
    if (next == nullptr || next->blockCount - next->used < next->blockCount / 8)
    {
        if (Page* page = AcquirePage(set, sizeClass))
        {
            next = page;
            fresh = true;
        }
    }
    if (next == nullptr)
        return nullptr;
    if (!fresh)
        Unlink(set, next);
    if (current != nullptr)
        LinkFront(set, current);
    CurrentOf(set, sizeClass) = next;
    return TakeBlock(next);
}
inline void* AllocFrom(PageSet* set, size_t size)
{
    const int sizeClass = ClassOf(size);
    if (Page* page = CurrentOf(set, sizeClass))
        if (void* block = TakeBlock(page))
            return block;
    return AllocSlow(set, sizeClass);
}

inline Heap* CurrentHeap()
{
    Heap* heap = t_Heap;
    return __builtin_expect(heap != nullptr, 1) ? heap : AcquireHeap();
}

// Frees a located block: onto its page when the calling thread holds the page's set, onto the
// page's remote list otherwise.
inline void FreeLocated(Page* page, uint32_t index, void* block)
{
    PageSet* set = page->owner.load(std::memory_order_relaxed);
    Heap* heap = t_Heap;
    if (heap != nullptr && set->heapIndex == heap->index)
    {
        ClearLive(page, index);
        *(void**)block = page->localFree;
        page->localFree = block;
        if (--page->used == 0 && CurrentOf(set, page->sizeClass) != page)
        {
            Unlink(set, page);
            ReleasePage(page);
        }
        return;
    }
    void* head = page->remoteFree.load(std::memory_order_relaxed);
    do
        *(void**)block = head;
    while (!page->remoteFree.compare_exchange_weak(head, block, std::memory_order_release, std::memory_order_relaxed));
}

inline bool LocateFor(const void* pointer, const void* client, Page** page, uint32_t* index)
{
    if (!Locate(pointer, page, index))
        return false;
    const PageSet* set = (*page)->owner.load(std::memory_order_relaxed);
    return set != nullptr && set->client == client;
}
}  // namespace

void* SmallBlockHeap::Alloc(size_t size)
{
    if (size > kMaxBlockSize)
        return nullptr;
    Heap* heap = CurrentHeap();
    return heap != nullptr ? AllocFrom(&heap->own, size) : nullptr;
}

void* SmallBlockHeap::AllocIn(PageSet& set, size_t size)
{
    return size <= kMaxBlockSize ? AllocFrom(&set, size) : nullptr;
}

int SmallBlockHeap::Detail::AcquireHeapIndex()
{
    Heap* heap = CurrentHeap();
    return heap != nullptr ? heap->index : -1;
}

bool SmallBlockHeap::FreeIfOwned(void* block)
{
    return FreeIfClient(block, nullptr);
}

bool SmallBlockHeap::FreeIfClient(void* block, const void* client)
{
    Page* page;
    uint32_t index;
    if (!LocateFor(block, client, &page, &index))
        return false;
    FreeLocated(page, index, block);
    return true;
}

bool SmallBlockHeap::ClientOwns(const void* block, const void* client)
{
    Page* page;
    uint32_t index;
    return LocateFor(block, client, &page, &index);
}

void SmallBlockHeap::AbandonSet(PageSet& set)
{
    // The pages left with live blocks move to a set no client and no thread heap matches.
    static PageSet s_Abandoned = {{}, {}, &s_Abandoned, -1};
    auto abandon = [](Page* page) {
        Collect(page);
        page->prev = page->next = nullptr;
        if (page->used == 0)
            ReleasePage(page);
        else
            page->owner.store(&s_Abandoned, std::memory_order_release);
    };
    for (int c = 0; c < kClassCount; ++c)
    {
        if (Page* page = CurrentOf(&set, c))
            abandon(page);
        for (Page* page = OthersOf(&set, c); page != nullptr;)
        {
            Page* next = page->next;
            abandon(page);
            page = next;
        }
        set.current[c] = nullptr;
        set.others[c] = nullptr;
    }
}

bool SmallBlockHeap::Owns(const void* pointer)
{
    return ClientOwns(pointer, nullptr);
}

size_t SmallBlockHeap::BlockSize(const void* block)
{
    Page* page;
    uint32_t index;
    if (!LocateFor(block, nullptr, &page, &index))
        return 0;
    return size_t(uint32_t(page->format.load(std::memory_order_relaxed)));
}


int SmallBlockHeap::OwnerIndex(const void* pointer)
{
    char* base = SmallBlockHeap::Detail::g_Base.load(std::memory_order_acquire);
    const uintptr_t offset = (uintptr_t)pointer - (uintptr_t)base;
    if (base == nullptr || offset >= SmallBlockHeap::Detail::g_CommittedEnd.load(std::memory_order_acquire))
        return -1;
    Page* page = (Page*)(base + (offset & ~(kPageBytes - 1)));
    if (page->format.load(std::memory_order_acquire) == 0)
        return -1;
    PageSet* owner = page->owner.load(std::memory_order_relaxed);
    return owner ? owner->heapIndex : -1;
}
