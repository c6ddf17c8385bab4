/*
 * Tests the memory manager through its label-based entry points: which allocator serves a label,
 * what steps in when that one cannot, and how a block gets back to its owner when it is freed or
 * moved under another label. Tests on the fixture run with a memory system held by the fixture
 * object, while the life-cycle tests start and stop it themselves. The memory system and the
 * command line are shared by the whole process, so a test has to leave both as it found them.
 * Where other blocks may be live, counters are compared with a value read beforehand.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Foundation/Memory/HeadedBlock.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/StackAllocator.h"
#include "Runtime/Foundation/Memory/ThreadAllocationCount.h"
#include "Runtime/Foundation/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Foundation/Memory/Tests/MemoryTestSupport.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"

#if defined(VELMO_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
// These tests ask for impossible sizes on purpose: the sanitizer must answer null, as the system
// heap does, instead of stopping the process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
#if defined(VELMO_THREAD_SANITIZER)
// The ThreadSanitizer runtime looks this function up by its plain C name, so neither the name nor
// the linkage may change.
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace
{
// Far more than this machine's address space allows, yet clear of the overflow check.
const size_t kUnobtainableSize = size_t(1) << 46;

class MemoryManagerTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so this member is made before the
    // test's body runs and destroyed after it.
    ScopedMemorySystem m_Memory;
};

TEST_F(MemoryManagerTest, RegistersTheStandardAllocatorsInCreationOrder)
{
    const char* expected[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT",
                              "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    MemorySystem* m = GetMemorySystem();
    ASSERT_EQ(m->GetRegisteredAllocatorCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(m->GetRegisteredAllocator(i)->GetName(), expected[i]);
}

TEST_F(MemoryManagerTest, RoutesLabelsToTheirAllocators)
{
    struct Case
    {
        MemoryLabel label;
        const char* allocator;
    };
    const Case cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"}, {kMemTempOverflow, "ALLOC_DEFAULT"}, {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
        {kMemNewDelete, "IOS new_delete"}, {kMemBaseObject, "ALLOC_GAMEOBJECT"}, {kMemVertexData, "ALLOC_GFX"},
        {kMemTexture, "ALLOC_GFX"}, {kMemShader, "ALLOC_DEFAULT"}, {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemBootstrap, "ALLOC_FALLBACK"}, {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(MemorySystem::GetAllocator(c.label)->GetName(), c.allocator) << "label " << c.label;
    // A custom label without an allocator is answered with null here, although allocating under it
    // works: the entry points then turn to the default allocator.
    EXPECT_EQ(MemorySystem::GetAllocator(kMemFirstCustomLabel + 3), nullptr);
    EXPECT_EQ(MemorySystem::GetAliasLabel(kMemTempAlloc), kMemTempJobAlloc);
    EXPECT_EQ(MemorySystem::GetAliasLabel(kMemTexture), kMemTexture);
    EXPECT_EQ(MemorySystem::GetAliasLabel(kMemFirstCustomLabel + 3), kMemFirstCustomLabel + 3);
}

TEST_F(MemoryManagerTest, RaisesAlignmentToAtLeastSixteen)
{
    struct Case
    {
        size_t requested, effective;
    };
    // Requests below 16 are raised to 16, and 24, which is no power of two, goes up to 32. Powers
    // of two from 16 on stay as they are.
    const Case cases[] = {{1, 16}, {4, 16}, {16, 16}, {24, 32}, {64, 64}, {4096, 4096}};
    for (const Case& c : cases)
    {
        for (MemoryLabel label : {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete})
        {
            void* p = AllocateWithLabel(40, c.requested, label, 0, __FILE__, __LINE__);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ((uintptr_t)p % c.effective, 0u) << "alignment " << c.requested << " label " << label;
            FreeWithLabel(p, label);
        }
    }
}

TEST_F(MemoryManagerTest, ZeroSizeGivesAUsableBlock)
{
    void* p = AllocateWithLabel(0, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    // A size of zero is served as one byte, so the caller gets a block that can be written to and
    // has to be freed like any other.
    EXPECT_EQ(MemorySystem::GetAllocator(kMemDefault)->BlockSize(p), 1u);
    *(char*)p = 7;
    FreeWithLabel(p, kMemDefault);
}

TEST_F(MemoryManagerTest, RefusesRequestsThatWouldOverflow)
{
    MemoryLogRecorder log;
    EXPECT_EQ(AllocateWithLabel(SIZE_MAX - 100, 16, kMemDefault, 0, "", 0), nullptr);
    // One byte past the limit: sizes pass up to 65,552 bytes (65,537 + 15) below SIZE_MAX. The
    // option to return null changes the mode of the report from 0x11 to 0x200 but does not silence
    // it, unlike for a plain lack of memory.
    EXPECT_EQ(AllocateWithLabel(SIZE_MAX - 65537 - 15 + 1, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0), nullptr);
    EXPECT_EQ(ReallocateWithLabel(nullptr, SIZE_MAX, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0), nullptr);
    const std::vector<MemoryLogRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& e : entries)
        EXPECT_EQ(e.message, "Overflow in memory allocator.");
    EXPECT_EQ(entries[0].mode, 0x11);
    EXPECT_EQ(entries[0].line, 1133);
    EXPECT_EQ(entries[1].mode, 0x200);
    EXPECT_EQ(entries[1].line, 1137);

    // The largest size that still passes.
    void* p = AllocateWithLabel(64, 16, kMemDefault, 0, "", 0);
    // This size passes the overflow check and fails only because no system can supply it, so the
    // number of overflow messages stays at three. A failed reallocation leaves the old block
    // alone, which is why p is still freed afterwards.
    void* q = ReallocateWithLabel(p, SIZE_MAX - 65537 - 15, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(log.CountContaining("Overflow"), 3);
    FreeWithLabel(p, kMemDefault);
}

TEST_F(MemoryManagerTest, ReportsOutOfMemoryWithAnOverviewAndCarriesOn)
{
    MemoryLogRecorder log;
    testing::internal::CaptureStdout();
    // The size is 2^46 bytes, the 70368744177664B of the expected text. It is clear of the
    // overflow check, so the failure comes from the heap itself. The file name and line passed
    // here must reappear in the report.
    void* p = AllocateWithLabel(kUnobtainableSize, 16, kMemTexture, 0, "Renderer.cpp", 77);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p, nullptr);

    const MemoryLogRecorder::Entry report = log.Find("Could not allocate memory: System out of memory!");
    ASSERT_EQ(report.line, 1045);
    EXPECT_EQ(report.mode, 0x8011);
    const std::string& text = report.message;
    EXPECT_NE(text.find("Trying to allocate: 70368744177664B with 16 alignment. MemoryLabel: Texture\n"), std::string::npos);
    EXPECT_NE(text.find("Allocation happend at: Line:77 in Renderer.cpp\n"), std::string::npos);
    EXPECT_NE(text.find("Memory overview\n\n[ ALLOC_DEFAULT ] used: "), std::string::npos);
    for (const char* name : {"ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"})
        EXPECT_NE(text.find(std::string("[ ") + name + " ] used: "), std::string::npos) << name;
    EXPECT_NE(text.find("B | peak: "), std::string::npos);
    EXPECT_NE(console.find("Memory overview"), std::string::npos);

    // A request that may fail stays silent.
    const size_t before = log.Entries().size();
    EXPECT_EQ(AllocateWithLabel(kUnobtainableSize, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0), nullptr);
    EXPECT_EQ(log.Entries().size(), before);

    // And the process carries on allocating.
    void* q = VELMO_MALLOC(kMemTexture, 128);
    EXPECT_NE(q, nullptr);
    VELMO_FREE(kMemTexture, q);
}

#if !defined(VELMO_NO_OPERATOR_NEW_REPLACEMENT)
TEST_F(MemoryManagerTest, NoThrowNewReturnsNullWhenMemoryRunsOut)
{
    // Capturing keeps whatever the failed request prints out of the test output. The text itself
    // is not checked.
    testing::internal::CaptureStdout();
    void* p = ::operator new(kUnobtainableSize, std::nothrow);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p, nullptr);
}

TEST(MemoryManagerDeathTest, ThrowingNewNeverReturnsNull)
{
    // The threadsafe style runs the statement in a newly started test process. This test has no
    // fixture, so the statement brings up the memory system itself. The volatile pointer keeps the
    // compiler from removing the allocation along with the write.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The report goes to the console; the process then stops with SIGABRT.
    EXPECT_EXIT(
        {
            SetMainThreadId(CurrentThreadId());
            InitializeMemorySystem();
            void* volatile p = ::operator new(kUnobtainableSize);
            // Not reached: a null from the throwing form would be used as memory here.
            *(char*)p = 1;
        },
        testing::KilledBySignal(SIGABRT), "");
}
#endif

TEST_F(MemoryManagerTest, OverlongStackRequestsOverflowToTheJobTempAllocatorOnTheMainThread)
{
    // Leave only a little room on the main thread's 1 MB stack.
    void* filler = AllocateWithLabel(1024 * 1024 - 4096, 16, kMemTempAlloc, 0, "", 0);
    ASSERT_NE(filler, nullptr);
    BaseAllocator* tempThread = MemorySystem::GetAllocator(kMemTempAlloc);
    EXPECT_EQ(MemorySystem::FindOwningAllocator(filler), tempThread);

    BaseAllocator* jobTemp = MemorySystem::GetAllocator(kMemTempJobAlloc);
    const size_t jobBytesBefore = jobTemp->BytesRequested();
    // At most 4,096 bytes are left on the stack, so 100,000 cannot fit, and the job-temporary
    // allocator, whose label is the alias of this one, steps in.
    void* p = AllocateWithLabel(100000, 16, kMemTempAlloc, 0, "", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemorySystem::FindOwningAllocator(p), jobTemp);
    EXPECT_GT(jobTemp->BytesRequested(), jobBytesBefore);
    memset(p, 0x5A, 100000);

    // Freed under the label it was asked for. The caller cannot tell which allocator served the
    // request, so the free has to find that out.
    FreeWithLabel(p, kMemTempAlloc);
    EXPECT_EQ(jobTemp->BytesRequested(), jobBytesBefore);
    FreeWithLabel(filler, kMemTempAlloc);
    EXPECT_EQ(tempThread->BytesRequested(), 0u);
}

TEST_F(MemoryManagerTest, OverlongStackRequestsOverflowToLabelThreeOnOtherThreads)
{
    BaseAllocator* defaultAllocator = MemorySystem::GetAllocator(kMemTempOverflow);
    std::thread worker([&] {
        // Gives this thread a stack allocator of its own, so the same label leads to a different
        // allocator than on the main thread. The 100,000 bytes asked for below exceed the whole 64
        // KB stack, so they overflow however empty it is.
        MemorySystem::ThreadInitialize(64 * 1024);
        void* small = AllocateWithLabel(1000, 16, kMemTempAlloc, 0, "", 0);
        EXPECT_EQ(MemorySystem::FindOwningAllocator(small), MemorySystem::GetAllocator(kMemTempAlloc));

        const int32_t liveBefore = defaultAllocator->LiveBlockCount();
        void* big = AllocateWithLabel(100000, 16, kMemTempAlloc, 0, "", 0);
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(MemorySystem::FindOwningAllocator(big), defaultAllocator);
        FreeWithLabel(big, kMemTempAlloc);
        EXPECT_EQ(defaultAllocator->LiveBlockCount(), liveBefore);
        FreeWithLabel(small, kMemTempAlloc);
        MemorySystem::ThreadCleanup();

        // Without a stack allocator, label 1 is served under label 3.
        void* unattached = AllocateWithLabel(64, 16, kMemTempAlloc, 0, "", 0);
        EXPECT_EQ(MemorySystem::FindOwningAllocator(unattached), defaultAllocator);
        FreeWithLabel(unattached, kMemTempAlloc);
    });
    worker.join();
}

TEST_F(MemoryManagerTest, FreesAndMovesBlocksUnderLabelsThatDidNotMakeThem)
{
    char* p = (char*)AllocateWithLabel(300, 16, kMemBaseObject, 0, "", 0);
    for (int i = 0; i < 300; ++i)
        p[i] = char(i);
    BaseAllocator* gameObject = MemorySystem::GetAllocator(kMemBaseObject);
    BaseAllocator* defaultAllocator = MemorySystem::GetAllocator(kMemDefault);

    // The block shrinks, but the new label belongs to another allocator, so its contents are
    // copied over and the old block goes back to its owner. Only 100 of the 300 bytes are carried
    // along.
    char* moved = (char*)ReallocateWithLabel(p, 100, 16, kMemDefault, 0, "", 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(MemorySystem::FindOwningAllocator(moved), defaultAllocator);
    EXPECT_FALSE(gameObject->Owns(p));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], char(i));

    // Freed under a label whose allocator did not make it: found through the owner search.
    FreeWithLabel(moved, kMemTexture);
    EXPECT_FALSE(defaultAllocator->Owns(moved));

    // Reallocation that grows keeps the old contents.
    char* q = (char*)VELMO_MALLOC(kMemDefault, 16);
    // Sixteen bytes take in the terminating zero, which the string comparison after the move
    // relies on.
    memcpy(q, "0123456789abcde", 16);
    q = (char*)VELMO_REALLOC(kMemDefault, q, 100000);
    EXPECT_STREQ(q, "0123456789abcde");
    VELMO_FREE(kMemDefault, q);
}

TEST_F(MemoryManagerTest, CustomLabelsWithoutAllocatorAreServedLikeDefault)
{
    void* p = AllocateWithLabel(64, 16, kMemFirstCustomLabel + 10, 0, "", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemorySystem::FindOwningAllocator(p), MemorySystem::GetAllocator(kMemDefault));
    p = ReallocateWithLabel(p, 128, 16, kMemFirstCustomLabel + 10, 0, "", 0);
    FreeWithLabel(p, kMemFirstCustomLabel + 10);
}

TEST_F(MemoryManagerTest, WarnsOnceAboutJobTempAllocationsOlderThanFourFrames)
{
    MemoryLogRecorder log;
    const char* warning = "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
    void* fresh = AllocateWithLabel(256, 16, kMemTempJobAlloc, 0, "", 0);
    FreeWithLabel(fresh, kMemTempJobAlloc);
    // The age of this block is counted in FrameMaintenance calls: three pass in silence and the
    // fourth brings the warning. Eight more add nothing, so an old block does not fill the log
    // frame after frame. The block freed before it must play no part.
    void* old = AllocateWithLabel(256, 16, kMemTempJobAlloc, 0, "", 0);
    for (int frame = 0; frame < 3; ++frame)
        MemorySystem::FrameMaintenance(false);
    EXPECT_EQ(log.CountContaining(warning), 0);
    MemorySystem::FrameMaintenance(false);
    ASSERT_EQ(log.CountContaining(warning), 1);
    EXPECT_EQ(log.Find(warning).mode, 0x200);
    EXPECT_EQ(log.Find(warning).line, 371);
    for (int frame = 0; frame < 8; ++frame)
        MemorySystem::FrameMaintenance(false);
    EXPECT_EQ(log.CountContaining(warning), 1);

    // Passing true brings a different message, about blocks that remain at all. The block is still
    // valid after it and is freed as usual.
    MemorySystem::FrameMaintenance(true);
    EXPECT_EQ(log.CountContaining("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance"), 1);
    FreeWithLabel(old, kMemTempJobAlloc);
}

TEST_F(MemoryManagerTest, KeepsBlocksIntactUnderConcurrentMixedLabels)
{
    const MemoryLabel labels[] = {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemProfiler, kMemBootstrap};
    const char* heaps[] = {"ALLOC_DEFAULT", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    int32_t liveBefore[std::size(heaps)];
    // These heaps may already hold blocks before the threads start, so the final counts are
    // compared with these values and not with zero.
    for (size_t i = 0; i < std::size(heaps); ++i)
        liveBefore[i] = RegisteredAllocatorNamed(heaps[i])->LiveBlockCount();
    std::atomic<int> corrupt{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            MemorySystem::ThreadInitialize(64 * 1024);
            struct Live
            {
                unsigned char* p;
                size_t size;
                MemoryLabel label;
            };
            std::vector<Live> live;
            unsigned x = 7u + unsigned(t);
            for (int i = 0; i < 6000; ++i)
            {
                x = x * 1664525u + 1013904223u;
                // The top four bits are below 10 in ten of sixteen cases, so a thread allocates
                // more often than it releases. At 32 live blocks the step has to go the other way,
                // which bounds the memory in use.
                if (live.size() < 32 && (x >> 28) < 10)
                {
                    const size_t size = 1 + (x >> 8) % 3000;
                    const MemoryLabel label = labels[(x >> 4) % std::size(labels)];
                    auto* p = (unsigned char*)AllocateWithLabel(size, 16, label, 0, "", 0);
                    // Each thread marks its blocks with its own number, 1 to 8. A block handed to
                    // two threads, or cut short by a move, shows up as a wrong first or last byte.
                    // Zero is not used, so cleared memory is noticed too.
                    memset(p, t + 1, size);
                    live.push_back(Live{p, size, label});
                }
                else if (!live.empty())
                {
                    Live& l = live[(x >> 6) % live.size()];
                    if (l.p[0] != t + 1 || l.p[l.size - 1] != t + 1)
                        corrupt++;
                    // One visit in four resizes the block to between 1 and 5,000 bytes, unless it
                    // is temporary. The whole block is filled again afterwards, because a part
                    // gained by growing has no defined contents.
                    if ((x >> 3) % 4 == 0 && l.label != kMemTempAlloc && l.label != kMemTempJobAlloc)
                    {
                        const size_t size = 1 + (x >> 10) % 5000;
                        auto* p = (unsigned char*)ReallocateWithLabel(l.p, size, 16, l.label, 0, "", 0);
                        memset(p, t + 1, size);
                        l.p = p;
                        l.size = size;
                        continue;
                    }
                    // Temporary blocks are freed newest first, as their users do.
                    Live& victim = (l.label == kMemTempAlloc) ? live.back() : l;
                    // A block that is not from the stack is freed under a label picked at random,
                    // so its owner often has to be searched for while other threads allocate. If a
                    // stack block was picked, victim is the newest block, which may be of another
                    // kind, hence the second look at the label.
                    FreeWithLabel(victim.p, victim.label == kMemTempAlloc ? kMemTempAlloc : labels[(x >> 12) % std::size(labels)]);
                    // Fills the gap with the last entry, so the list stays dense. If victim is the
                    // last entry, this copies it onto itself.
                    victim = live.back();
                    live.pop_back();
                }
            }
            // Goes from newest to oldest, and comes before ThreadCleanup, which ends this thread's
            // stack.
            for (auto it = live.rbegin(); it != live.rend(); ++it)
                FreeWithLabel(it->p, it->label);
            MemorySystem::ThreadCleanup();
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(corrupt.load(), 0);
    for (size_t i = 0; i < std::size(heaps); ++i)
        EXPECT_EQ(RegisteredAllocatorNamed(heaps[i])->LiveBlockCount(), liveBefore[i]) << heaps[i];
    EXPECT_EQ(MemorySystem::GetAllocator(kMemTempJobAlloc)->BytesRequested(), 0u);
}

// The bring-up and tear-down cases run without the fixture: they drive the life cycle.
TEST(MemorySystemLifecycle, BlocksFromBeforeInitialisationCanBeFreedAfterItUnderAnyLabel)
{
    SetMainThreadId(CurrentThreadId());
    MemorySystem* m = GetMemorySystem();
    // The early blocks must come from the fallback heap, so an earlier test that left the memory
    // system running would stop this one here.
    ASSERT_FALSE(m->IsInitialized());
    BaseAllocator* fallback = m->GetFallbackAllocator();
    // Large enough to be the fallback heap's own large blocks, which it knows by exact address.
    const size_t kSize = 2 << 20;

    const MemoryLabel freeLabels[] = {kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture};
    std::vector<void*> early;
    // Makes one block for each label it will be freed under. Once the system is up, all of those
    // labels lead to other allocators, and the free must still reach the fallback heap.
    for (size_t i = 0; i < std::size(freeLabels); ++i)
        early.push_back(AllocateWithLabel(kSize, 16, kMemString, 0, "", 0));
    const int32_t tempCountBefore = m->GetPreInitializationTempBlockCount();
    void* earlyTemp = AllocateWithLabel(kSize, 16, kMemTempAlloc, 0, "", 0);
    EXPECT_EQ(m->GetPreInitializationTempBlockCount(), tempCountBefore + 1);
    char* toMove = (char*)AllocateWithLabel(kSize, 16, kMemString, 0, "", 0);
    memset(toMove, 0x33, kSize);
    for (void* p : early)
        EXPECT_TRUE(fallback->Owns(p));

    {
        ScopedMemorySystem memory;
        MemoryLogRecorder log;
        for (size_t i = 0; i < early.size(); ++i)
        {
            FreeWithLabel(early[i], freeLabels[i]);
            EXPECT_FALSE(fallback->Owns(early[i])) << "label " << freeLabels[i];
        }
        const int32_t tempCount = m->GetPreInitializationTempBlockCount();
        FreeWithLabel(earlyTemp, kMemTempAlloc);
        EXPECT_FALSE(fallback->Owns(earlyTemp));
        EXPECT_EQ(m->GetPreInitializationTempBlockCount(), tempCount - 1);

        // Moves the block from the fallback heap into the default one. Byte kSize - 1 is the last
        // of the old contents, so it shows that the copy reached the end.
        char* moved = (char*)ReallocateWithLabel(toMove, kSize + 100, 16, kMemDefault, 0, "", 0);
        ASSERT_NE(moved, nullptr);
        EXPECT_FALSE(fallback->Owns(toMove));
        EXPECT_EQ((unsigned char)moved[kSize - 1], 0x33);
        EXPECT_EQ(MemorySystem::FindOwningAllocator(moved), MemorySystem::GetAllocator(kMemDefault));
        EXPECT_EQ(log.Entries().size(), 0u);
        VELMO_FREE(kMemDefault, moved);
    }
}

TEST(MemorySystemLifecycle, AllocationWorksAfterMainThreadCleanupAndAgainAfterReinitialising)
{
    SetMainThreadId(CurrentThreadId());
    for (int round = 0; round < 3; ++round)
    {
        InitializeMemorySystem();
        ASSERT_EQ(GetMemorySystem()->GetRegisteredAllocatorCount(), 7);
        // Stays live across CleanupMemorySystem, so its allocator no longer exists when the block
        // is freed at the end of the round.
        void* during = VELMO_MALLOC(kMemDefault, 64);
#if defined(VELMO_ADDRESS_SANITIZER)
        // Left behind on purpose (see below); not a leak to report.
        __lsan_ignore_object(HeadedBlock::SystemBlock(during));
#endif
        // 100 characters are too many for the string's internal buffer, so both the object and its
        // text are separate blocks that outlive the cleanup.
        std::string* viaNew = new std::string(100, 'x');
        CleanupMemorySystem();

        EXPECT_FALSE(GetMemorySystem()->IsInitialized());
        EXPECT_EQ(GetMemorySystem()->GetRegisteredAllocatorCount(), 0);
        EXPECT_STREQ(MemorySystem::GetAllocator(kMemDefault)->GetName(), "ALLOC_FALLBACK");
        void* after = VELMO_MALLOC(kMemDefault, 64);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(MemorySystem::FindOwningAllocator(after), GetMemorySystem()->GetFallbackAllocator());
        void* temp = AllocateWithLabel(64, 16, kMemTempAlloc, 0, "", 0);
        ASSERT_NE(temp, nullptr);
        FreeWithLabel(temp, kMemTempAlloc);
        VELMO_FREE(kMemDefault, after);
        // A block of a destroyed allocator is not handed to the system heap.
        VELMO_FREE(kMemDefault, during);
        // A block of operator new made while initialised is still released exactly.
        delete viaNew;
    }
}

TEST(MemorySystemLifecycle, DebugAllocatorArgumentRoutesEveryLabelToOneAllocator)
{
    SetMainThreadId(CurrentThreadId());
    const char* argv[] = {"player", "-DebugAllocator", "1"};
    // Has to come before InitializeMemorySystem, because the mode is chosen there.
    CommandLine::Initialize(3, argv);
    InitializeMemorySystem();
    MemorySystem* m = GetMemorySystem();
    EXPECT_TRUE(m->IsDebugAllocatorMode());
    BaseAllocator* debug = m->GetRegisteredAllocator(0);
    ASSERT_NE(debug, nullptr);
    EXPECT_STREQ(debug->GetName(), "ALLOC_DEBUG");
    for (MemoryLabel label = 0; label < kMemLabelCount; ++label)
        ASSERT_EQ(MemorySystem::GetAllocator(label), debug) << label;

    // No stack allocator in this mode: label 1 falls through to label 3's allocator.
    void* temp = AllocateWithLabel(64, 16, kMemTempAlloc, 0, "", 0);
    EXPECT_EQ(MemorySystem::FindOwningAllocator(temp), debug);
    EXPECT_EQ(debug->BlockSize(temp), 64u);
    FreeWithLabel(temp, kMemTempAlloc);

    // Request sizes are kept exactly here, which shows what operator new asks for.
    void* zero = AllocateWithLabel(0, 16, kMemDefault, 0, "", 0);
    EXPECT_EQ(debug->BlockSize(zero), 1u);
    FreeWithLabel(zero, kMemDefault);
#if !defined(VELMO_NO_OPERATOR_NEW_REPLACEMENT)
    void* viaNew = ::operator new(0);
    // The throwing form turns a size of 0 into 4 bytes, while the nothrow form asks for 1, as a
    // labelled request does.
    EXPECT_EQ(debug->BlockSize(viaNew), 4u);
    ::operator delete(viaNew);
    void* viaNoThrow = ::operator new(0, std::nothrow);
    EXPECT_EQ(debug->BlockSize(viaNoThrow), 1u);
    ::operator delete(viaNoThrow);
#endif
    CleanupMemorySystem();
    // The arguments hold for the whole process, so they are cleared before the next start.
    // Otherwise later tests would run in debug mode as well.
    CommandLine::Initialize(0, nullptr);

    InitializeMemorySystem();
    EXPECT_FALSE(GetMemorySystem()->IsDebugAllocatorMode());
    EXPECT_STREQ(MemorySystem::GetAllocator(kMemDefault)->GetName(), "ALLOC_DEFAULT");
    CleanupMemorySystem();
}
}  // namespace

namespace
{
// Label-1 blocks keep the same counters whether the inline stack path or the routed one serves
// them (alignments above 16 are routed), and a shut-down memory system's stack is never reached.
TEST_F(MemoryManagerTest, TemporaryBlocksCountTheSameOnTheInlineAndTheRoutedPath)
{
    BaseAllocator* tempThread = MemorySystem::GetAllocator(kMemTempAlloc);
    const size_t requestedBefore = tempThread->BytesRequested();
    const size_t bookkeepingBefore = tempThread->BookkeepingBytes();
    // The four requests cover both paths: a size of zero that counts as 1 byte, an alignment of 8
    // that is raised to 16, an alignment of 64 that is routed, and a larger plain block.
    void* a = AllocateWithLabel(0, 16, kMemTempAlloc, 0, "", 0);
    void* b = AllocateWithLabel(100, 8, kMemTempAlloc, 0, "", 0);
    void* c = AllocateWithLabel(40, 64, kMemTempAlloc, 0, "", 0);
    void* d = AllocateWithLabel(5000, 16, kMemTempAlloc, 0, "", 0);
    for (void* p : {a, b, d})
        EXPECT_EQ(uintptr_t(p) % 16, 0u);
    EXPECT_EQ(uintptr_t(c) % 64, 0u);
    for (void* p : {a, b, c, d})
        EXPECT_EQ(MemorySystem::FindOwningAllocator(p), tempThread);
    EXPECT_GT((char*)b, (char*)a);
    EXPECT_GT((char*)c, (char*)b + 100);
    // Counts the sizes asked for, 1 + 100 + 40 + 5,000 = 5,141 bytes, without the gaps left for
    // alignment. The bookkeeping grows by one header per block on either path.
    EXPECT_EQ(tempThread->BytesRequested() - requestedBefore, 1u + 100 + 40 + 5000);
    EXPECT_EQ(tempThread->BookkeepingBytes() - bookkeepingBefore, 4u * StackAllocator::kHeaderSize);

    // b lies under c and d, so its place cannot be reused yet, but its 100 bytes leave the count
    // at once. d is on top and is popped. Of the 5,141 bytes, the 41 of a and c remain.
    FreeWithLabel(b, kMemTempAlloc);
    FreeWithLabel(d, kMemTempAlloc);
    EXPECT_EQ(tempThread->BytesRequested() - requestedBefore, 41u);
    // c is on top again: the next block goes right after it, where d was.
    void* e = AllocateWithLabel(16, 16, kMemTempAlloc, 0, "", 0);
    EXPECT_EQ(e, d);
    FreeWithLabel(e, kMemTempAlloc);
    FreeWithLabel(c, kMemTempAlloc);
    // b was only marked; with c gone it is popped too, and the next block takes its place.
    void* f = AllocateWithLabel(8, 16, kMemTempAlloc, 0, "", 0);
    EXPECT_EQ(f, b);
    FreeWithLabel(f, kMemTempAlloc);
    FreeWithLabel(a, kMemTempAlloc);
    EXPECT_EQ(tempThread->BytesRequested(), requestedBefore);
    EXPECT_EQ(tempThread->BookkeepingBytes(), bookkeepingBefore);

    // Shuts the fixture's system down in the middle of the test. This thread had a stack until
    // now, so the next request shows whether the inline path notices that it is gone. The block
    // must come from the fallback allocator and be counted as an early temporary one.
    CleanupMemorySystem();
    const int32_t preInit = GetMemorySystem()->GetPreInitializationTempBlockCount();
    void* early = AllocateWithLabel(64, 16, kMemTempAlloc, 0, "", 0);
    EXPECT_EQ(GetMemorySystem()->GetPreInitializationTempBlockCount(), preInit + 1);
    EXPECT_TRUE(GetMemorySystem()->GetFallbackAllocator()->Owns(early));
    FreeWithLabel(early, kMemTempAlloc);
    EXPECT_EQ(GetMemorySystem()->GetPreInitializationTempBlockCount(), preInit);
    // Puts the system back as the fixture had it, since the fixture's member is destroyed only
    // after this body ends.
    InitializeMemorySystem();
}
}  // namespace

namespace
{
// Each entry point counts one allocation for the calling thread; another thread's allocations are not counted.
TEST_F(MemoryManagerTest, TheThreadsAllocationCountCountsEachEntryPointOnItsOwnThreadOnly)
{
    // Lambdas that capture nothing convert to plain function pointers, and a call through one
    // allocates nothing that would disturb the count.
    struct Case
    {
        const char* what;
        void* (*allocate)();
        void (*release)(void*);
    };
    const Case cases[] = {
        {"a labelled block", [] { return VELMO_MALLOC(kMemDefault, 64); }, [](void* p) { VELMO_FREE(kMemDefault, p); }},
        {"a large labelled block", [] { return VELMO_MALLOC(kMemDefault, 100000); }, [](void* p) { VELMO_FREE(kMemDefault, p); }},
        {"a job-temporary block", [] { return VELMO_MALLOC(kMemTempJobAlloc, 64); }, [](void* p) { VELMO_FREE(kMemTempJobAlloc, p); }},
        {"a reallocation", [] { return VELMO_REALLOC(kMemDefault, nullptr, 64); }, [](void* p) { VELMO_FREE(kMemDefault, p); }},
#if !defined(VELMO_NO_OPERATOR_NEW_REPLACEMENT)
        {"operator new", [] { return static_cast<void*>(new int(3)); }, [](void* p) { delete static_cast<int*>(p); }},
#endif
    };
    for (const Case& c : cases)
    {
        const uint64_t before = ThreadAllocationCount();
        void* block = c.allocate();
        // The count must rise by exactly one, also where one entry point might be built on
        // another, so that nothing is counted twice on its way down.
        EXPECT_EQ(ThreadAllocationCount() - before, 1u) << c.what;
        c.release(block);
        EXPECT_EQ(ThreadAllocationCount() - before, 1u) << c.what << ": a free is no allocation";
    }
    // Made first: starting a thread allocates its state on this one.
    std::thread other([] {
        for (int i = 0; i < 10; ++i)
            VELMO_FREE(kMemDefault, VELMO_MALLOC(kMemDefault, 32));
    });
    const uint64_t before = ThreadAllocationCount();
    // The join makes certain that all ten allocations of the other thread have happened before
    // this thread's count is compared.
    other.join();
    EXPECT_EQ(ThreadAllocationCount(), before);
}
}  // namespace
