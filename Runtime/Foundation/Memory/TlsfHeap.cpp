/*
 * Serves allocations from one memory area supplied by the caller, with the control data at its
 * start and a header before each block. Free blocks hang in doubly linked lists by size class, and
 * two levels of bitmaps lead straight to a list that has one. An allocation takes a block out of
 * its list, returns what it can split off and marks the rest used; a free merges the block with
 * its free neighbours and lists the result. Between calls no two free blocks are neighbours.
 * Nothing here locks, so calls on one heap must not overlap.
 */
#include "Runtime/Foundation/Memory/TlsfHeap.h"
#include <cstdint>
#include <cstdio>
#include <cstring>

// The heap's steps are small and each runs on every request: inlined into the two entry points
// they leave no calls and spills on the paths that every allocation and free take.
#define TLSF_INLINE inline __attribute__((always_inline))

namespace
{
enum : size_t
{
    kAlignSize = 8,
    kSecondLevelLog2 = 5,
    kSecondLevelCount = 1 << kSecondLevelLog2,
    kFirstLevelShift = kSecondLevelLog2 + 3,
    // Sizes stay below 4 GB, so the highest bit is at most 31, which maps to first level 31 - 7 =
    // 24.
    kFirstLevelCount = 25,
    kSmallBlockSize = 1 << kFirstLevelShift,
    kBlockHeaderOverhead = 8,  // the size word; the predecessor link lives in the previous block
    kUserOffset = 16,
};
// Block sizes are multiples of 8, which leaves the low bits of the size word free for these two
// flags.
const uint64_t kBlockFreeBit = 1;
const uint64_t kBlockPrevFreeBit = 2;
const uint64_t kBlockSizeMax = uint64_t(1) << 32;

// Overlaps its surroundings to save space. prevPhysical occupies the last 8 bytes of the block
// before and is meaningful while that block is free; otherwise those bytes are user data. nextFree
// and prevFree lie in the block's own user area and hold while it is free.
struct BlockHeader
{
    BlockHeader* prevPhysical;
    uint64_t size;
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};
// A free block needs room for its two list links and for the prevPhysical of its successor: 32 - 8
// = 24 bytes.
const size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
static_assert(kBlockSizeMin == kTlsfMinimumBlockSize);

// nullBlock ends each list in place of a null pointer, so linking and unlinking can write to a
// neighbour without testing for one. A bit in slBitmap says its list has a block, and a bit in
// flBitmap says its row of lists has one.
struct Control
{
    BlockHeader nullBlock;
    uint32_t flBitmap;
    uint32_t slBitmap[kFirstLevelCount];
    BlockHeader* blocks[kFirstLevelCount][kSecondLevelCount];
};
static_assert(sizeof(Control) == kTlsfControlSize);
static_assert(kTlsfPoolOverhead == kTlsfControlSize + 2 * kBlockHeaderOverhead);
static_assert(kTlsfMinimumPoolBytes == kTlsfPoolOverhead + kBlockSizeMin);

// The argument must not be 0, for which the builtin has no defined result.
inline int HighestBit(uint64_t v) { return 63 - __builtin_clzll(v); }
inline int LowestBit(uint32_t v) { return __builtin_ctz(v); }

inline size_t BlockSize(const BlockHeader* b) { return size_t(b->size & ~(kBlockFreeBit | kBlockPrevFreeBit)); }
// Keeps the flag bits already in the word, so a new header must be zeroed first.
inline void SetSize(BlockHeader* b, size_t size) { b->size = size | (b->size & (kBlockFreeBit | kBlockPrevFreeBit)); }
inline bool IsLast(const BlockHeader* b) { return BlockSize(b) == 0; }
inline bool IsFree(const BlockHeader* b) { return (b->size & kBlockFreeBit) != 0; }
inline void SetFree(BlockHeader* b) { b->size |= kBlockFreeBit; }
inline void SetUsed(BlockHeader* b) { b->size &= ~kBlockFreeBit; }
inline bool IsPrevFree(const BlockHeader* b) { return (b->size & kBlockPrevFreeBit) != 0; }
inline void SetPrevFree(BlockHeader* b) { b->size |= kBlockPrevFreeBit; }
inline void SetPrevUsed(BlockHeader* b) { b->size &= ~kBlockPrevFreeBit; }

inline BlockHeader* FromPointer(const void* p) { return (BlockHeader*)((const char*)p - kUserOffset); }
inline void* ToPointer(const BlockHeader* b) { return (char*)b + kUserOffset; }
inline BlockHeader* OffsetToBlock(const void* p, ptrdiff_t offset) { return (BlockHeader*)((char*)p + offset); }
// The next header starts 8 bytes before the end of this user area, because its first field
// overlaps it.
inline BlockHeader* BlockNext(const BlockHeader* b) { return OffsetToBlock(ToPointer(b), ptrdiff_t(BlockSize(b)) - ptrdiff_t(kBlockHeaderOverhead)); }
inline BlockHeader* LinkNext(BlockHeader* b)
{
    BlockHeader* next = BlockNext(b);
    next->prevPhysical = b;
    return next;
}
// Sets both sides of the state: the block's own bit, and the link and bit by which its successor
// can find it.
inline void MarkAsFree(BlockHeader* b)
{
    SetPrevFree(LinkNext(b));
    SetFree(b);
}
inline void MarkAsUsed(BlockHeader* b)
{
    SetPrevUsed(BlockNext(b));
    SetUsed(b);
}

inline size_t AlignUp(size_t x, size_t align) { return (x + (align - 1)) & ~(align - 1); }
inline size_t AlignDown(size_t x, size_t align) { return x - (x & (align - 1)); }
inline char* AlignPointer(const void* p, size_t align) { return (char*)AlignUp((uintptr_t)p, align); }

// 0 when the request cannot be served (size 0 or 4 GB and more).
TLSF_INLINE size_t AdjustRequestSize(size_t size, size_t align)
{
    // Size 0 wraps to the largest value, so one comparison refuses both 0 and sizes from 4 GB up.
    // Rounding can still reach 4 GB, which the second test catches.
    if (size - 1 >= size_t(0xFFFFFFFFu))
        return 0;
    const size_t aligned = AlignUp(size, align);
    if (aligned >= kBlockSizeMax)
        return 0;
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

// Gives the class whose range contains the size. Below 256 the classes are 8 bytes apart, so 104
// is in class 0, 13. Above that each power of two has 32 classes: for 1000 the highest bit is 9,
// 1000 >> 4 is 62, and without its top bit that gives class 2, 30.
TLSF_INLINE void MappingInsert(size_t size, int* fl, int* sl)
{
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = int(size / (kSmallBlockSize / kSecondLevelCount));
    }
    else
    {
        const int f = HighestBit(size);
        *sl = int((size >> (f - kSecondLevelLog2)) ^ (size_t(1) << kSecondLevelLog2));
        *fl = f - int(kFirstLevelShift - 1);
    }
}

// Rounds the request up so that any block of the class found is large enough.
TLSF_INLINE void MappingSearch(size_t size, int* fl, int* sl)
{
    // 1000 becomes 1015, which falls into class 2, 31, where blocks start at 1008. A free block of
    // exactly 1000 is passed over, as its class also holds blocks of 992.
    if (size >= (size_t(1) << kSecondLevelLog2))
        size += (size_t(1) << (HighestBit(size) - kSecondLevelLog2)) - 1;
    MappingInsert(size, fl, sl);
}

// Looks for a list at or above the wanted class in the same row, then takes the smallest class of
// the next row that has any. The class found is written back, because the caller must unlink the
// block from that list and not from the one it asked for.
TLSF_INLINE BlockHeader* SearchSuitableBlock(Control* control, int* fli, int* sli)
{
    int fl = *fli;
    int sl = *sli;
    uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
    if (!slMap)
    {
        const uint32_t flMap = control->flBitmap & (~0u << (fl + 1));
        if (!flMap)
            return nullptr;
        fl = LowestBit(flMap);
        *fli = fl;
        slMap = control->slBitmap[fl];
    }
    sl = LowestBit(slMap);
    *sli = sl;
    return control->blocks[fl][sl];
}

// The class must be the one the block was listed under, or the head and bitmaps are not updated.
// When the list runs empty its bit is cleared, and with the last list of a row the row's bit goes
// too.
TLSF_INLINE void RemoveFreeBlock(Control* control, BlockHeader* b, int fl, int sl)
{
    BlockHeader* prev = b->prevFree;
    BlockHeader* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == b)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->nullBlock)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (!control->slBitmap[fl])
                control->flBitmap &= ~(1u << fl);
        }
    }
}

// New blocks go to the head, so the block freed last in a class is the first to be reused.
TLSF_INLINE void InsertFreeBlock(Control* control, BlockHeader* b, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    b->nextFree = current;
    b->prevFree = &control->nullBlock;
    current->prevFree = b;
    control->blocks[fl][sl] = b;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

TLSF_INLINE void BlockRemove(Control* control, BlockHeader* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), &fl, &sl);
    RemoveFreeBlock(control, b, fl, sl);
}

TLSF_INLINE void BlockInsert(Control* control, BlockHeader* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), &fl, &sl);
    InsertFreeBlock(control, b, fl, sl);
}

// The rest needs its own 8-byte size word and at least 24 bytes, so the block must exceed the
// request by 32.
inline bool BlockCanSplit(const BlockHeader* b, size_t size) { return BlockSize(b) >= sizeof(BlockHeader) + size; }

// Cuts b down to `size` and returns the rest as a free block that is in no list yet. The flags of
// b stay as they were. Splitting 200 at 64 leaves 200 - 72 = 128.
TLSF_INLINE BlockHeader* BlockSplit(BlockHeader* b, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(ToPointer(b), ptrdiff_t(size) - ptrdiff_t(kBlockHeaderOverhead));
    const size_t remainSize = BlockSize(b) - (size + kBlockHeaderOverhead);
    remaining->size = 0;
    SetSize(remaining, remainSize);
    SetSize(b, size);
    MarkAsFree(remaining);
    return remaining;
}

// The header of b becomes part of the user area, so its 8 bytes are gained as well: 24 and 24
// merge to 56. Both sizes are multiples of 8, so the addition leaves the flags of prev alone.
TLSF_INLINE BlockHeader* BlockAbsorb(BlockHeader* prev, BlockHeader* b)
{
    prev->size += BlockSize(b) + kBlockHeaderOverhead;
    LinkNext(prev);
    return prev;
}

TLSF_INLINE BlockHeader* MergeNext(Control* control, BlockHeader* b)
{
    BlockHeader* next = BlockNext(b);
    if (IsFree(next))
    {
        // Unlinked first, since the class is worked out from the size in its header.
        BlockRemove(control, next);
        b = BlockAbsorb(b, next);
    }
    return b;
}

void TrimUsed(Control* control, BlockHeader* b, size_t size)
{
    if (BlockCanSplit(b, size))
    {
        BlockHeader* remaining = BlockSplit(b, size);
        SetPrevUsed(remaining);
        // When a used block shrinks, its old successor may be free; without this merge two free
        // blocks would lie side by side.
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

// Cuts `size` bytes off the front as a free block and returns the part behind it. The front keeps
// size - 8 bytes, because the header of the second part takes the other 8, so the returned user
// pointer lies exactly `size` bytes further on.
BlockHeader* TrimFreeLeading(Control* control, BlockHeader* b, size_t size)
{
    BlockHeader* remaining = b;
    if (BlockCanSplit(b, size))
    {
        remaining = BlockSplit(b, size - kBlockHeaderOverhead);
        SetPrevFree(remaining);
        // BlockSplit leaves this link unset; it is needed here because the front block is free and
        // a later free of the second part follows it.
        LinkNext(b);
        BlockInsert(control, b);
    }
    return remaining;
}

TLSF_INLINE BlockHeader* LocateFree(Control* control, size_t size)
{
    if (!size)
        return nullptr;
    int fl, sl;
    MappingSearch(size, &fl, &sl);
    // Rounding up a size close to 4 GB can lead to row 25, one past the end of the tables.
    if (fl >= int(kFirstLevelCount))
        return nullptr;
    BlockHeader* b = SearchSuitableBlock(control, &fl, &sl);
    if (b)
        RemoveFreeBlock(control, b, fl, sl);
    return b;
}

// Trims the free block b (out of its list) to `size` and marks it used. Its successor's link and
// predecessor-free bit already describe b as free, so each header is written once: a split leaves
// the successor's bit set (its predecessor is the free rest now), and the rest's own predecessor, b,
// is used. b keeps its predecessor-free bit (a leading gap split off before may be free).
TLSF_INLINE void* PrepareUsed(Control* control, BlockHeader* b, size_t size)
{
    if (!b)
        return nullptr;
    const uint64_t word = b->size;
    const size_t blockSize = size_t(word & ~(kBlockFreeBit | kBlockPrevFreeBit));
    BlockHeader* next = OffsetToBlock(ToPointer(b), ptrdiff_t(blockSize) - ptrdiff_t(kBlockHeaderOverhead));
    // A block of 56 and a request of 24 leave a rest of 24, the smallest allowed. A block of 48
    // could not hold such a rest and is handed out whole.
    if (blockSize >= sizeof(BlockHeader) + size)
    {
        BlockHeader* remaining = OffsetToBlock(ToPointer(b), ptrdiff_t(size) - ptrdiff_t(kBlockHeaderOverhead));
        const size_t remainSize = blockSize - (size + kBlockHeaderOverhead);
        remaining->size = remainSize | kBlockFreeBit;
        next->prevPhysical = remaining;
        b->size = size | (word & kBlockPrevFreeBit);
        int fl, sl;
        MappingInsert(remainSize, &fl, &sl);
        InsertFreeBlock(control, remaining, fl, sl);
    }
    else
    {
        b->size = word & ~kBlockFreeBit;
        next->size &= ~kBlockPrevFreeBit;
    }
    return ToPointer(b);
}

// For 16-byte alignment: a size of 16k + 8, so that a block whose user pointer is aligned
// leaves the block after it aligned too (a block and its header take size + 8 bytes). A pool
// served with such sizes stays aligned throughout, and aligned requests need no padding.
TLSF_INLINE size_t AlignedSixteenSize(size_t adjust)
{
    // 104 stays 104, since 104 + 8 is a multiple of 16, while 32 becomes 40.
    return AlignUp(adjust + kBlockHeaderOverhead, 16) - kBlockHeaderOverhead;
}
inline bool IsSixteenAlignment(size_t alignment) { return alignment > kAlignSize && alignment <= 16; }

// The header begins 8 bytes before the pool, so its prevPhysical shares memory with the last list
// head in Control. That field must never be written, and the block's predecessor-free bit must
// stay clear.
BlockHeader* FirstBlock(Control* control)
{
    return OffsetToBlock(control, ptrdiff_t(kTlsfControlSize) - ptrdiff_t(kBlockHeaderOverhead));
}

void PrintBlock(void* pointer, size_t size, int used, void*)
{
    printf("\t%p %s size: %x (%p)\n", pointer, used ? "used" : "free", unsigned(size), (void*)FromPointer(pointer));
}
}  // namespace

// Returns the area itself as the heap, so the memory must outlive it. Its alignment is not
// checked: the first user pointer is memory + 6544, a multiple of 16 when the area is aligned to
// 16.
tlsf_t tlsf_create(void* memory, size_t bytes)
{
    const size_t poolBytes = bytes >= kTlsfPoolOverhead ? AlignDown(bytes - kTlsfPoolOverhead, kAlignSize) : 0;
    if (poolBytes < kBlockSizeMin || poolBytes >= kBlockSizeMax)
    {
        printf("tlsf_create: Pool size must be at least %d bytes.\n", int(kTlsfMinimumPoolBytes));
        return nullptr;
    }
    Control* control = (Control*)memory;
    control->nullBlock.prevPhysical = nullptr;
    control->nullBlock.size = 0;
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->flBitmap = 0;
    for (size_t i = 0; i < kFirstLevelCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (size_t j = 0; j < kSecondLevelCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    BlockHeader* block = FirstBlock(control);
    block->size = poolBytes;
    SetFree(block);
    SetPrevUsed(block);
    BlockInsert(control, block);

    // The closing header has size 0, which ends walks, and is marked used, which keeps merges from
    // running past the pool. It needs its predecessor bit set because the block before it starts
    // out free.
    BlockHeader* closing = LinkNext(block);
    closing->size = 0;
    SetUsed(closing);
    SetPrevFree(closing);
    return control;
}

// The heap owns no memory beyond the caller's area, so there is nothing to release.
void tlsf_destroy(tlsf_t) {}

void* tlsf_memalign(tlsf_t heap, size_t alignment, size_t size)
{
    Control* control = (Control*)heap;
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (!adjust)
        return nullptr;
    if (IsSixteenAlignment(alignment))
    {
        adjust = AlignedSixteenSize(adjust);
        // The common case: a block of the unpadded class that is aligned already.
        if (BlockHeader* block = LocateFree(control, adjust))
        {
            if (((uintptr_t)ToPointer(block) & 15) == 0)
                return PrepareUsed(control, block, adjust);
            // The block is not aligned, so it goes back to its list before the padded search
            // below, which may find it again.
            BlockInsert(control, block);
        }
    }
    const size_t gapMinimum = sizeof(BlockHeader);
    size_t searchSize = adjust;
    if (alignment > kAlignSize)
    {
        // Room for the worst gap is added before searching, so the block found still holds the
        // request after its front is cut off.
        searchSize = AdjustRequestSize(adjust + alignment + gapMinimum, alignment);
        if (!searchSize)
            return nullptr;
    }
    BlockHeader* block = LocateFree(control, searchSize);
    if (block && alignment > kAlignSize)
    {
        char* pointer = (char*)ToPointer(block);
        char* aligned = AlignPointer(pointer, alignment);
        size_t gap = size_t(aligned - pointer);
        // A gap becomes a free block of its own and must be at least 32 bytes. With alignment 16
        // and a gap of 8, the pointer moves on by 24 and is rounded up again, which makes the gap
        // 40.
        if (gap && gap < gapMinimum)
        {
            const size_t gapRemain = gapMinimum - gap;
            const size_t offset = gapRemain > alignment ? gapRemain : alignment;
            aligned = AlignPointer(aligned + offset, alignment);
            gap = size_t(aligned - pointer);
        }
        if (gap)
            block = TrimFreeLeading(control, block, gap);
    }
    return PrepareUsed(control, block, adjust);
}

void* tlsf_malloc(tlsf_t heap, size_t size)
{
    return tlsf_memalign(heap, kAlignSize, size);
}

// Null is ignored. The pointer must be one this heap returned and not yet freed, as the header in
// front of it is taken at its word.
void tlsf_free(tlsf_t heap, void* pointer)
{
    if (!pointer)
        return;
    Control* control = (Control*)heap;
    // The merges worked out on the size words read once; the merged block's header and its
    // successor's are written once at the end.
    BlockHeader* block = FromPointer(pointer);
    const uint64_t word = block->size;
    size_t size = size_t(word & ~(kBlockFreeBit | kBlockPrevFreeBit));
    BlockHeader* next = OffsetToBlock(pointer, ptrdiff_t(size) - ptrdiff_t(kBlockHeaderOverhead));
    int fl, sl;
    // prevPhysical may be read because the bit is set; with the bit clear those bytes belong to
    // the user of the block before.
    if (word & kBlockPrevFreeBit)
    {
        BlockHeader* prev = block->prevPhysical;
        const size_t prevSize = BlockSize(prev);
        MappingInsert(prevSize, &fl, &sl);
        RemoveFreeBlock(control, prev, fl, sl);
        size += prevSize + kBlockHeaderOverhead;
        block = prev;
    }
    const uint64_t nextWord = next->size;
    if (nextWord & kBlockFreeBit)
    {
        const size_t nextSize = size_t(nextWord & ~(kBlockFreeBit | kBlockPrevFreeBit));
        MappingInsert(nextSize, &fl, &sl);
        // The block behind must leave its list too, since its header disappears into the merged
        // block.
        RemoveFreeBlock(control, next, fl, sl);
        size += nextSize + kBlockHeaderOverhead;
        next = OffsetToBlock(ToPointer(next), ptrdiff_t(nextSize) - ptrdiff_t(kBlockHeaderOverhead));
    }
    // No two free blocks are neighbours, so the merged block's predecessor is used.
    block->size = size | kBlockFreeBit;
    next->prevPhysical = block;
    next->size |= kBlockPrevFreeBit;
    MappingInsert(size, &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

// Size 0 frees the block and null allocates. Otherwise the block shrinks or grows in place where
// it can, and moves if it is misaligned or too small. When null is returned for a size other than
// 0, the old block is still valid.
void* tlsf_realloc(tlsf_t heap, void* pointer, size_t alignment, size_t size)
{
    Control* control = (Control*)heap;
    if (pointer && size == 0)
    {
        tlsf_free(heap, pointer);
        return nullptr;
    }
    if (!pointer)
        return tlsf_memalign(heap, alignment, size);

    BlockHeader* block = FromPointer(pointer);
    BlockHeader* next = BlockNext(block);
    const size_t currentSize = BlockSize(block);
    // The size after absorbing the successor; it counts below when that successor is free.
    const size_t combined = currentSize + BlockSize(next) + kBlockHeaderOverhead;
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (!adjust)
        return nullptr;
    if (IsSixteenAlignment(alignment))
        adjust = AlignedSixteenSize(adjust);

    const bool aligned = alignment <= kAlignSize || ((uintptr_t)pointer & (alignment - 1)) == 0;
    const bool fits = adjust <= currentSize || (IsFree(next) && adjust <= combined);
    if (!aligned || !fits)
    {
        void* moved = tlsf_memalign(heap, alignment, size);
        if (moved)
        {
            // A misaligned block may move to a smaller size, so the shorter of the two lengths is
            // copied.
            memcpy(moved, pointer, currentSize < size ? currentSize : size);
            tlsf_free(heap, pointer);
        }
        return moved;
    }
    if (adjust > currentSize)
    {
        // Growing takes in the whole free successor, then clears the free bit it left in the
        // header behind it. TrimUsed afterwards returns the part that is not needed.
        MergeNext(control, block);
        MarkAsUsed(block);
    }
    TrimUsed(control, block, adjust);
    return pointer;
}

size_t tlsf_block_size(const void* pointer)
{
    return pointer ? BlockSize(FromPointer(pointer)) : 0;
}

// Returns the number of rules found broken, 0 for a consistent heap. The first pass goes through
// the lists and the second through the blocks in address order, so a block missing from its list
// is noticed as well as a wrong one in it.
int tlsf_check(tlsf_t heap)
{
    Control* control = (Control*)heap;
    int failures = 0;
    auto expect = [&failures](bool condition) {
        if (!condition)
            ++failures;
    };

    for (int fl = 0; fl < int(kFirstLevelCount); ++fl)
    {
        for (int sl = 0; sl < int(kSecondLevelCount); ++sl)
        {
            const bool flBit = (control->flBitmap & (1u << fl)) != 0;
            const uint32_t slList = control->slBitmap[fl];
            const bool slBit = (slList & (1u << sl)) != 0;
            BlockHeader* block = control->blocks[fl][sl];
            expect(flBit || !slList);
            if (!slBit)
            {
                expect(block == &control->nullBlock);
                continue;
            }
            expect(block != &control->nullBlock);
            for (; block != &control->nullBlock; block = block->nextFree)
            {
                expect(IsFree(block));
                // A free neighbour on either side would mean that a merge was missed.
                expect(!IsPrevFree(block));
                expect(!IsFree(BlockNext(block)));
                expect(IsPrevFree(BlockNext(block)));
                expect(BlockSize(block) >= kBlockSizeMin);
                int fli, sli;
                MappingInsert(BlockSize(block), &fli, &sli);
                expect(fli == fl && sli == sl);
            }
        }
    }

    // Physical walk: neighbour flags agree and every free block sits in the list of its class.
    bool prevFree = false;
    for (BlockHeader* block = FirstBlock(control);; block = BlockNext(block))
    {
        // Each header's predecessor bit is compared with the state of the block just passed. This
        // runs before the end test, so the closing header is checked too.
        expect(IsPrevFree(block) == prevFree);
        if (IsLast(block))
            break;
        expect(BlockSize(block) >= kBlockSizeMin);
        prevFree = IsFree(block);
        if (prevFree)
        {
            int fl, sl;
            MappingInsert(BlockSize(block), &fl, &sl);
            bool listed = false;
            if (fl < int(kFirstLevelCount))
                for (BlockHeader* b = control->blocks[fl][sl]; b != &control->nullBlock && !listed; b = b->nextFree)
                    listed = b == block;
            expect(listed);
        }
    }
    return failures;
}

// Calls the walker for each block in address order, used or free, but not for the closing header.
// The step to the next block reads the header after the walker returns, so a walker must not
// allocate or free in this heap.
void tlsf_walk_pool(tlsf_t heap, tlsf_walker walker, void* user)
{
    if (!walker)
        walker = PrintBlock;
    for (BlockHeader* block = FirstBlock((Control*)heap); !IsLast(block); block = BlockNext(block))
        walker(ToPointer(block), BlockSize(block), !IsFree(block), user);
}
