/*
 * Installs recording callbacks as the kit's allocator, loads one sound and checks which blocks
 * were asked for and that they were given back. The callbacks write to file-level records, which
 * the test clears first. Order matters: the callbacks go in while no block is live and before the
 * system exists, and they come out only after its release.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Platform/AudioKit/AudioKitSystem.h"

namespace
{
struct Recorded
{
    uint32_t type;
    uint32_t size;
};
std::vector<Recorded> s_Allocations;
long s_Frees = 0;

void* RecordAlloc(uint32_t size, uint32_t type, const char*)
{
    s_Allocations.push_back({type, size});
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up to 16:
    // 100 becomes 112, and 19200 stays as it is.
    return std::aligned_alloc(16, (size_t(size) + 15) & ~size_t(15));
}

void* RecordRealloc(void* block, uint32_t size, uint32_t, const char*)
{
    // A resize is left out of both tallies, so one free per recorded allocation still balances.
    return std::realloc(block, size);
}

void RecordFree(void* block, uint32_t, const char*)
{
    ++s_Frees;
    std::free(block);
}

// Every sample of a sound is a block of the sample type from the host's callbacks, and each goes back to them.
TEST(AudioKitMemory, ASoundsSamplesComeFromTheHostUnderTheSampleType)
{
    s_Allocations.clear();
    s_Frees = 0;
    // Memory_Initialize refuses while blocks live, so a block left over from earlier work has to
    // show here first.
    ASSERT_EQ(AudioKit::LiveMemoryBlocks(), 0u);
    ASSERT_EQ(AudioKit::Memory_Initialize(&RecordAlloc, &RecordRealloc, &RecordFree), AudioKit::kOk);
    {
        AudioKit::System* system = nullptr;
        ASSERT_EQ(AudioKit::System::Create(&system), AudioKit::kOk);
        system->setOutput(AudioKit::OutputType::kNoSound);
        ASSERT_EQ(system->init(32), AudioKit::kOk);
        std::vector<float> frames(4800, 0.5f);
        AudioKit::Sound* sound = nullptr;
        ASSERT_EQ(system->createSoundFromFrames(frames.data(), 4800, 1, 48000, AudioKit::kModeLoopOff, &sound), AudioKit::kOk);
        bool sampleBlock = false;
        // The system makes allocations of its own, so the list is searched for the one block of
        // 4800 * 4 = 19200 bytes under the sample type.
        for (const Recorded& r : s_Allocations)
            sampleBlock = sampleBlock || (r.type == AudioKit::kMemorySample && r.size == 4800 * sizeof(float));
        EXPECT_TRUE(sampleBlock);
        // While blocks live, the callbacks cannot change hands.
        EXPECT_EQ(AudioKit::Memory_Initialize(nullptr, nullptr, nullptr), AudioKit::kErrInitialized);
        system->release();
    }
    EXPECT_EQ(AudioKit::LiveMemoryBlocks(), 0u);
    EXPECT_EQ(s_Frees, long(s_Allocations.size()));
    // A set with only the resize callback missing is refused, while three nulls together are
    // accepted.
    EXPECT_EQ(AudioKit::Memory_Initialize(&RecordAlloc, nullptr, &RecordFree), AudioKit::kErrInvalidParam);
    EXPECT_EQ(AudioKit::Memory_Initialize(nullptr, nullptr, nullptr), AudioKit::kOk);
}
}  // namespace
