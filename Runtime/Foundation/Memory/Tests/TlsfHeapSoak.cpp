// Long randomized soak of the TLSF heap: many pools sizes, alignments and realloc patterns, with
// the consistency check and a content check of every live block after each burst.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Foundation/Memory/TlsfHeap.h"

namespace
{
// One allocation as the test expects it: size is the requested size, not the heap's possibly
// larger block, and all of those bytes equal fill.
struct Live
{
    unsigned char* pointer;
    size_t size;
    unsigned char fill;
};

// Returns void because the ASSERT macros need that. The seed fixes the random numbers, so a
// failing run can be repeated.
void Soak(size_t poolBytes, unsigned seed, int steps)
{
    void* memory = aligned_alloc(64, poolBytes);
    tlsf_t heap = tlsf_create(memory, poolBytes);
    ASSERT_NE(heap, nullptr);
    std::mt19937_64 random(seed);
    std::vector<Live> live;
    // The stride samples at most 16 bytes per block: 512 bytes give a stride of 33 and 16 samples.
    auto verify = [&] {
        ASSERT_EQ(tlsf_check(heap), 0);
        for (const Live& l : live)
            for (size_t i = 0; i < l.size; i += 1 + l.size / 16)
                ASSERT_EQ(l.pointer[i], l.fill);
    };
    for (int step = 0; step < steps; ++step)
    {
        // Values 0 to 4 allocate, 5 to 7 free and 8 or 9 reallocate. An empty list forces an
        // allocation, which also keeps the modulo by live.size() below from dividing by zero.
        const unsigned action = unsigned(random() % 10);
        if (action < 5 || live.empty())
        {
            const size_t maxSize = random() % 16 == 0 ? poolBytes / 8 : 512;
            const size_t size = 1 + random() % maxSize;
            const size_t alignment = size_t(1) << (random() % 13);
            auto* p = (unsigned char*)tlsf_memalign(heap, alignment, size);
            // Null is a normal result when the pool has no fitting space, and the step is then
            // skipped.
            if (p)
            {
                ASSERT_EQ((uintptr_t)p % (alignment < 8 ? 8 : alignment), 0u);
                ASSERT_GE(tlsf_block_size(p), size);
                const unsigned char fill = (unsigned char)random();
                memset(p, fill, size);
                live.push_back(Live{p, size, fill});
            }
        }
        else if (action < 8)
        {
            const size_t i = random() % live.size();
            tlsf_free(heap, live[i].pointer);
            // Order in the list does not matter, so the last entry fills the gap without shifting
            // the others.
            live[i] = live.back();
            live.pop_back();
        }
        else
        {
            const size_t i = random() % live.size();
            const size_t size = 1 + random() % 2048;
            auto* p = (unsigned char*)tlsf_realloc(heap, live[i].pointer, 8, size);
            // On null the entry stays unchanged, and later checks expect the old block to be
            // intact.
            if (p)
            {
                const size_t kept = live[i].size < size ? live[i].size : size;
                for (size_t k = 0; k < kept; k += 1 + kept / 16)
                    ASSERT_EQ(p[k], live[i].fill);
                // Refills the whole new size, since bytes gained by growing hold no known value.
                memset(p, live[i].fill, size);
                live[i].pointer = p;
                live[i].size = size;
            }
        }
        if (step % 1000 == 0)
            verify();
    }
    verify();
    for (const Live& l : live)
        tlsf_free(heap, l.pointer);
    EXPECT_EQ(tlsf_check(heap), 0);
    free(memory);
}

TEST(TlsfHeapSoak, SmallPoolStaysConsistent) { Soak(32 * 1024, 1, 300000); }
TEST(TlsfHeapSoak, MegabytePoolStaysConsistent) { Soak(1024 * 1024, 2, 300000); }
TEST(TlsfHeapSoak, LargePoolWithManySeedsStaysConsistent)
{
    for (unsigned seed = 10; seed < 20; ++seed)
        Soak(8 * 1024 * 1024, seed, 50000);
}
}  // namespace
