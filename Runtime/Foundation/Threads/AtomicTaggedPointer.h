// A 16-byte {pointer, tag} pair changed only with 128-bit compare-and-swap (cmpxchg16b).
// The legacy __sync builtins are used on purpose: they are inlined as lock-free instructions,
// while 16-byte std::atomic and __atomic may fall back to a lock inside libatomic.
#pragma once
#if defined(VELMO_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif
#include <cstdint>

struct TaggedPointer
{
    void* pointer;
    uint64_t tag;
};

class alignas(16) AtomicTaggedPointer
{
public:
    typedef unsigned __int128 Bits;

    static Bits Pack(void* pointer, uint64_t tag)
    {
        return (static_cast<Bits>(tag) << 64) | static_cast<Bits>(reinterpret_cast<uintptr_t>(pointer));
    }
    static TaggedPointer Unpack(Bits bits)
    {
        TaggedPointer pair;
        pair.pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint64_t>(bits)));
        pair.tag = static_cast<uint64_t>(bits >> 64);
        return pair;
    }

    // Atomic 128-bit read (a compare-and-swap that writes back what it found); acquire and release.
    TaggedPointer Load() const { return Unpack(LoadBits()); }
    void* LoadPointer() const { return Load().pointer; }
    uint64_t LoadTag() const { return Load().tag; }

    // A relaxed 64-bit look at the pointer half, without the bus-locking compare-and-swap: for
    // spin loops that only want a hint (it may be stale, never torn).
    void* PeekPointer() const
    {
        // Acquire costs nothing more than a plain load on the targets here.
        void* pointer = reinterpret_cast<void*>(__atomic_load_n(&Halves()[0], __ATOMIC_ACQUIRE));
#if defined(VELMO_THREAD_SANITIZER)
        __tsan_acquire(const_cast<AtomicTaggedPointer*>(this));
#endif
        return pointer;
    }

    // The same for the tag half: a whole atomic read of the tag alone, cheap enough for every
    // completion test and spin loop.
    uint64_t PeekTag() const
    {
        const uint64_t tag = __atomic_load_n(&Halves()[1], __ATOMIC_ACQUIRE);
#if defined(VELMO_THREAD_SANITIZER)
        __tsan_acquire(const_cast<AtomicTaggedPointer*>(this));
#endif
        return tag;
    }

    // Both halves read one after the other, the tag first: exact for a pair only the caller
    // changes, else a first guess for a compare-and-swap (a torn guess just fails). Since tags only
    // grow, an unchanged PeekTag afterwards proves the pair stood unchanged all along.
    TaggedPointer Peek() const
    {
        TaggedPointer pair;
        pair.tag = PeekTag();
        pair.pointer = PeekPointer();
        return pair;
    }

    void Store(void* pointer, uint64_t tag) { ExchangeBits(Pack(pointer, tag)); }
    // Sets the tag of a pair whose pointer is null and that no other thread can change now
    // (readers may look): one ordinary release store of the tag word, no locked instruction.
    void StoreTagOfIdlePair(uint64_t tag)
    {
#if defined(VELMO_THREAD_SANITIZER)
        __tsan_release(this);
#endif
        __atomic_store_n(&MutableHalves()[1], tag, __ATOMIC_RELEASE);
    }
    void Clear() { Store(nullptr, 0); }

    // One compare-and-swap of the whole pair; on failure expected receives the current pair.
    bool CompareExchange(TaggedPointer& expected, void* pointer, uint64_t tag)
    {
        const Bits want = Pack(expected.pointer, expected.tag);
        const Bits found = CompareAndSwap(want, Pack(pointer, tag));
        if (found == want)
            return true;
        expected = Unpack(found);
        return false;
    }

    // Swaps in {pointer, tag} whatever the pair held; returns the old pair.
    TaggedPointer Exchange(void* pointer, uint64_t tag) { return Unpack(ExchangeBits(Pack(pointer, tag))); }

    // Swaps in {null, newTag}; returns the old pointer.
    void* ExchangeTag(uint64_t newTag) { return Exchange(nullptr, newTag).pointer; }

    // While the tag still equals expectedTag, replaces the pointer keeping the tag. Before each
    // attempt link(currentPointer) runs so a chain is linked to the list it is put in front of.
    // False as soon as the tag differs.
    template<class LinkFunction>
    bool ExchangeIfTagMatches(void* newPointer, void*& oldPointer, uint64_t expectedTag, LinkFunction link)
    {
        // A guess is enough: the swap checks it, and a tag other than expectedTag is a later one.
        TaggedPointer current = Peek();
        while (current.tag == expectedTag)
        {
            link(current.pointer);
            if (CompareExchange(current, newPointer, expectedTag))
            {
                oldPointer = current.pointer;
                return true;
            }
        }
        return false;
    }
    bool ExchangeIfTagMatches(void* newPointer, void*& oldPointer, uint64_t expectedTag)
    {
        return ExchangeIfTagMatches(newPointer, oldPointer, expectedTag, [](void*) {});
    }

    // {pointer, tag} -> {null, tag + 1}; returns the pointer, or null when the pair had changed.
    void* TakeIfUnchanged(void* pointer, uint64_t tag)
    {
        TaggedPointer expected = {pointer, tag};
        return CompareExchange(expected, nullptr, tag + 1) ? pointer : nullptr;
    }

private:
    // The pointer is the low word, the tag the high one (little-endian targets).
    typedef uint64_t __attribute__((may_alias)) AliasedWord;
    const AliasedWord* Halves() const { return reinterpret_cast<const AliasedWord*>(&m_Bits); }
    AliasedWord* MutableHalves() { return reinterpret_cast<AliasedWord*>(&m_Bits); }

    // The thread sanitizer does not see the 16-byte compare-and-swap as the full barrier it is:
    // it is told so, or every hand-over through a stack or group would look like a race.
    Bits CompareAndSwap(Bits expected, Bits desired)
    {
#if defined(VELMO_THREAD_SANITIZER)
        __tsan_release(this);
        const Bits found = __sync_val_compare_and_swap(&m_Bits, expected, desired);
        __tsan_acquire(this);
        return found;
#else
        return __sync_val_compare_and_swap(&m_Bits, expected, desired);
#endif
    }

    Bits LoadBits() const
    {
        return const_cast<AtomicTaggedPointer*>(this)->CompareAndSwap(Bits(0), Bits(0));
    }
    Bits ExchangeBits(Bits desired)
    {
        // A first guess from two relaxed halves: torn, it only costs one retry.
        const AliasedWord* halves = Halves();
        Bits current = Bits(__atomic_load_n(&halves[0], __ATOMIC_RELAXED)) | (Bits(__atomic_load_n(&halves[1], __ATOMIC_RELAXED)) << 64);
        for (;;)
        {
            const Bits found = CompareAndSwap(current, desired);
            if (found == current)
                return found;
            current = found;
        }
    }

    Bits m_Bits = 0;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the halves are read as pointer word then tag word");
static_assert(sizeof(AtomicTaggedPointer) == 16 && alignof(AtomicTaggedPointer) == 16, "the pair must fit one cmpxchg16b");
