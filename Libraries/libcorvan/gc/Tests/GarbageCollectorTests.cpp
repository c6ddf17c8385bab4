#include "Libraries/libcorvan/gc/GarbageCollector.h"

#include "Libraries/libcorvan/gc/GCDescriptors.h"
#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/gc/Tests/GCTestSupport.h"

#include <gc/gc.h>
#include <sched.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace corvan::gc
{
namespace
{
using testing::CollectFully;
using testing::NewScannedObject;
using testing::RunOnRegisteredThread;
using testing::TestObject;

class GarbageCollectorTest : public testing::CollectorTest
{
};

// Stands in for a class record: what typed allocation reads of one is its second word, the descriptor.
struct StandInRecord
{
    const void* image;
    uintptr_t gcDescriptor;
};

VmClassRecord* ClassOf(StandInRecord* record)
{
    return reinterpret_cast<VmClassRecord*>(record);
}

// Word 2 of a TestObject is a reference; word 3 is a plain value that may happen to look like an address.
uintptr_t TestObjectDescriptor()
{
    uintptr_t bitmap = uintptr_t{1} << 2;
    return MakeDescriptor(&bitmap, 4);
}

TEST_F(GarbageCollectorTest, MakeDescriptorCoversShortBitmapsOnly)
{
    const uintptr_t bits = 0x5;
    EXPECT_NE(MakeDescriptor(&bits, 3), 0u);
    EXPECT_NE(MakeDescriptor(&bits, kMaxDescriptorBits), 0u);
    EXPECT_EQ(MakeDescriptor(&bits, kMaxDescriptorBits + 1), 0u);
    EXPECT_EQ(MakeDescriptor(nullptr, 3), 0u);
}

struct TypedCase
{
    const char* name;
    bool precise;           // the class carries a descriptor
    bool valueWordKeepsAlive;
};

TEST_F(GarbageCollectorTest, TypedAllocationScansByTheClassRecordsDescriptor)
{
    const TypedCase cases[] = {
        {"precise", true, false},
        {"untyped class scanned in full", false, true},
    };
    for (const TypedCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        static StandInRecord s_Class;
        s_Class.gcDescriptor = test.precise ? TestObjectDescriptor() : 0;
        uint32_t owner = 0, referenced = 0, hidden = 0;
        RunOnRegisteredThread([&] {
            auto* object = reinterpret_cast<TestObject*>(AllocateTyped(sizeof(TestObject), ClassOf(&s_Class)));
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->header.klass, ClassOf(&s_Class));
            EXPECT_EQ(object->header.monitor, nullptr);
            EXPECT_EQ(object->reference, nullptr);
            EXPECT_EQ(object->value, 0u);
            TestObject* child = NewScannedObject();
            TestObject* other = NewScannedObject();
            object->reference = child;
            object->value = reinterpret_cast<uintptr_t>(other);
            owner = GCHandleNew(&object->header, false);
            referenced = GCHandleNewWeak(&child->header, false);
            hidden = GCHandleNewWeak(&other->header, false);
        });
        CollectFully();
        EXPECT_NE(GCHandleGetTarget(referenced), nullptr);
        EXPECT_EQ(GCHandleGetTarget(hidden) != nullptr, test.valueWordKeepsAlive);
        for (uint32_t handle : {owner, referenced, hidden})
            GCHandleFree(handle);
    }
}

struct KindCase
{
    const char* name;
    void* (*allocate)(size_t);
    bool keepsChild;
};

TEST_F(GarbageCollectorTest, AllocationKindsDecideWhetherContentsAreScanned)
{
    const KindCase cases[] = {
        {"scanned", &Allocate, true},
        {"pointer-free", &AllocatePointerFree, false},
        {"fixed", &AllocateFixed, true},
    };
    for (const KindCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        uint32_t owner = 0, child = 0;
        RunOnRegisteredThread([&] {
            auto* block = static_cast<TestObject*>(test.allocate(sizeof(TestObject)));
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(IsHeapPointer(block));
            TestObject* target = NewScannedObject();
            block->reference = target;
            owner = GCHandleNew(&block->header, false);
            child = GCHandleNewWeak(&target->header, false);
        });
        CollectFully();
        EXPECT_EQ(GCHandleGetTarget(child) != nullptr, test.keepsChild);
        if (test.allocate == &AllocateFixed)
            FreeFixed(GCHandleGetTarget(owner));
        GCHandleFree(owner);
        GCHandleFree(child);
    }
}

// The thread's own free lists: blocks come zeroed but for the class word, are never handed out twice, and a
// collection keeps a block reachable only through its last word (the lists keep the collector's extra end byte).
TEST_F(GarbageCollectorTest, SmallObjectsFromThreadListsAreZeroedDistinctAndScannedToTheirLastWord)
{
    static StandInRecord s_Chained, s_Other;
    constexpr int kChainLength = 2000;
    for (const size_t size : {size_t{16}, size_t{32}, size_t{40}, size_t{128}, kSmallObjectLimit})
    {
        SCOPED_TRACE(size);
        const size_t lastWord = size / sizeof(void*) - 1;
        uint32_t head = 0;
        bool zeroed = true;
        RunOnRegisteredThread([&] {
            void** previous = nullptr;
            for (int i = 0; i < kChainLength; ++i)
            {
                auto* words = reinterpret_cast<void**>(AllocateSmall(size, ClassOf(&s_Chained)));
                ASSERT_NE(words, nullptr);
                for (size_t w = 1; w < size / sizeof(void*); ++w)
                    zeroed = zeroed && words[w] == nullptr;
                if (previous == nullptr)
                    head = GCHandleNew(reinterpret_cast<CorvanObject*>(words), false);
                else
                    previous[lastWord] = words;
                previous = words;
                ASSERT_NE(AllocateSmall(size, ClassOf(&s_Other)), nullptr);  // garbage between the links
                if (i % 500 == 0)
                    Collect();
            }
        });
        EXPECT_TRUE(zeroed);
        CollectFully();
        // Blocks freed by the collections are handed out again: none of them may be a link of the chain.
        RunOnRegisteredThread([&] {
            for (int i = 0; i < 2 * kChainLength; ++i)
                ASSERT_NE(AllocateSmall(size, ClassOf(&s_Other)), nullptr);
        });
        int length = 0;
        for (auto* words = reinterpret_cast<void**>(GCHandleGetTarget(head)); words != nullptr;
             words = static_cast<void**>(words[lastWord]))
        {
            ASSERT_EQ(words[0], ClassOf(&s_Chained)) << "link " << length;
            ++length;
        }
        EXPECT_EQ(length, kChainLength);
        GCHandleFree(head);
    }
    RunOnRegisteredThread([] { EXPECT_EQ(AllocateSmall(kSmallObjectLimit + 1, ClassOf(&s_Other)), nullptr); });
}

// A thread that keeps allocating one size takes the collector's lists several at a time: the lists it holds in
// reserve are its own through collections (the collector neither frees nor hands out their blocks), each is taken
// whole when the live one runs out, and they become garbage when the thread leaves.
TEST_F(GarbageCollectorTest, AThreadsReservedListsStayItsOwnThroughCollectionsAndGoWhenItLeaves)
{
    static StandInRecord s_Class;
    constexpr size_t kSize = 32;
    std::vector<uint32_t> reservedHeads;
    RunOnRegisteredThread([&] {
        const size_t granules = (kSize + detail::g_ExtraBytes + detail::kGranuleBytes - 1) / detail::kGranuleBytes;
        // Enough refills that the batch has grown past one list.
        for (int i = 0; i < 20000 && (detail::t_SmallFreeLists == nullptr || detail::t_SmallFreeLists->reserveCount[granules] < 4); ++i)
            ASSERT_NE(AllocateSmall(kSize, ClassOf(&s_Class)), nullptr);
        detail::SmallFreeLists& lists = *detail::t_SmallFreeLists;
        ASSERT_GE(lists.reserveCount[granules], 4);
        std::vector<void*> heads(lists.reserve[granules], lists.reserve[granules] + lists.reserveCount[granules]);
        for (void* head : heads)
            reservedHeads.push_back(GCHandleNewWeak(static_cast<CorvanObject*>(head), false));
        CollectFully();
        for (size_t i = 0; i < heads.size(); ++i)
        {
            EXPECT_EQ(GCHandleGetTarget(reservedHeads[i]), heads[i]) << "reserved list " << i;
            EXPECT_EQ(lists.reserve[granules][i], heads[i]) << "reserved list " << i;
        }
        // Using up the live list takes the last reserved list next, head first.
        void* const nextHead = heads.back();
        while (lists.lists[granules] != nullptr)
            ASSERT_NE(AllocateSmall(kSize, ClassOf(&s_Class)), nullptr);
        EXPECT_EQ(static_cast<void*>(AllocateSmall(kSize, ClassOf(&s_Class))), nextHead);
        EXPECT_EQ(lists.reserveCount[granules], heads.size() - 1);
        EXPECT_EQ(lists.reserve[granules][heads.size() - 1], nullptr);
        GCHandleFree(reservedHeads.back());
        reservedHeads.pop_back();
    });
    CollectFully();
    for (uint32_t handle : reservedHeads)
    {
        EXPECT_EQ(GCHandleGetTarget(handle), nullptr);
        GCHandleFree(handle);
    }
}

TEST_F(GarbageCollectorTest, FixedBlocksSurviveWithoutReferencesUntilFreed)
{
    uint32_t weak = 0;
    uintptr_t hiddenAddress = 0;
    RunOnRegisteredThread([&] {
        void* block = AllocateFixed(64);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(memcmp(block, std::array<char, 64>{}.data(), 64), 0);
        weak = GCHandleNewWeak(static_cast<CorvanObject*>(block), false);
        hiddenAddress = ~reinterpret_cast<uintptr_t>(block);
    });
    CollectFully();
    EXPECT_NE(GCHandleGetTarget(weak), nullptr);
    GCHandleFree(weak);
    FreeFixed(reinterpret_cast<void*>(~hiddenAddress));
}

TEST_F(GarbageCollectorTest, ImpossibleRequestsAnswerNull)
{
    const size_t impossible = SIZE_MAX / 2;
    EXPECT_EQ(Allocate(impossible), nullptr);
    EXPECT_EQ(AllocatePointerFree(impossible), nullptr);
    EXPECT_EQ(AllocateFixed(impossible), nullptr);
    static StandInRecord s_Class{nullptr, TestObjectDescriptor()};
    EXPECT_EQ(AllocateTyped(impossible, ClassOf(&s_Class)), nullptr);
}

TEST_F(GarbageCollectorTest, ThreadRegistrationIsIdempotent)
{
    std::thread thread([] {
        int stackMarker = 0;
        EXPECT_TRUE(RegisterThread(&stackMarker));
        EXPECT_TRUE(RegisterThread(&stackMarker));
        EXPECT_NE(Allocate(32), nullptr);
        EXPECT_TRUE(UnregisterThread());
        EXPECT_FALSE(UnregisterThread());
    });
    thread.join();
}

// A collection started on a thread the collector does not know aborts the process; inside the scope it runs.
TEST_F(GarbageCollectorTest, RegistrationScopeLetsAnUnknownThreadCollectAndLeavesItAsItWas)
{
    std::thread unknown([] {
        {
            ThreadRegistrationScope registered;
            EXPECT_NE(GC_thread_is_registered(), 0);
            void* block = AllocateFixed(64);
            EXPECT_NE(block, nullptr);
            Collect();
            FreeFixed(block);
        }
        EXPECT_EQ(GC_thread_is_registered(), 0);
    });
    unknown.join();
    RunOnRegisteredThread([] {
        {
            ThreadRegistrationScope nested;
            Collect();
        }
        EXPECT_NE(GC_thread_is_registered(), 0);
    });
}

// Writes the address of a weak handle's target into every word of the 16 KiB of stack below its caller, as a mark
// loop run there by an earlier collection leaves the addresses of the objects it scanned. Without the address
// sanitizer's red zones, which would leave words of the area unwritten.
__attribute__((noinline, no_sanitize("address"))) void LeaveTheTargetsAddressBelow(uint32_t weak)
{
    volatile uintptr_t words[2048];
    const uintptr_t address = reinterpret_cast<uintptr_t>(GCHandleGetTarget(weak));
    for (volatile uintptr_t& word : words)
        word = address;
}

__attribute__((noinline)) void AllocateUntilACollectionRuns()
{
    const GC_word started = GC_get_gc_no();
    for (int i = 0; i < 1000000 && GC_get_gc_no() == started; ++i)
        (void)AllocatePointerFree(4096);
}

// The collector scans its own frames, whose slots it does not all write (the floating-point area of the register
// record it fills by getcontext); what earlier code left in the stack where those frames go must not keep a dead
// object, whether the collection is asked for or started by an allocation.
TEST_F(GarbageCollectorTest, WhatEarlierCodeLeftWhereTheCollectorsFramesGoKeepsNothingAlive)
{
    struct Case
    {
        const char* name;
        void (*collect)();
    };
    const Case cases[] = {
        {"asked for", &Collect},
        {"started by an allocation", &AllocateUntilACollectionRuns},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        uint32_t weak = 0;
        RunOnRegisteredThread([&] { weak = GCHandleNewWeak(&NewScannedObject()->header, false); });
        LeaveTheTargetsAddressBelow(weak);
        test.collect();
        EXPECT_EQ(GCHandleGetTarget(weak), nullptr);
        GCHandleFree(weak);
    }
}

std::atomic<int> s_CollectionStarts{0};
std::atomic<int> s_CollectionEnds{0};

TEST_F(GarbageCollectorTest, CollectionEventsReachTheCallback)
{
    SetCollectionEventCallback([](CollectionEvent event) {
        if (event == CollectionEvent::Start)
            s_CollectionStarts.fetch_add(1);
        else if (event == CollectionEvent::End)
            s_CollectionEnds.fetch_add(1);
    });
    Collect();
    SetCollectionEventCallback(nullptr);
    EXPECT_GE(s_CollectionStarts.load(), 1);
    EXPECT_EQ(s_CollectionStarts.load(), s_CollectionEnds.load());
    Collect();
    EXPECT_EQ(s_CollectionStarts.load(), s_CollectionEnds.load());
}

TEST_F(GarbageCollectorTest, StoppedWorldHaltsOtherRegisteredThreads)
{
    std::atomic<bool> quit{false};
    std::atomic<uint64_t> progress{0};
    std::thread worker([&] {
        int stackMarker = 0;
        RegisterThread(&stackMarker);
        while (!quit.load())
            progress.fetch_add(1);
        UnregisterThread();
    });
    while (progress.load() == 0)
        std::this_thread::yield();

    StopWorld();
    const uint64_t before = progress.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t after = progress.load();
    StartWorld();
    EXPECT_EQ(before, after);

    const uint64_t resumed = progress.load();
    while (progress.load() == resumed)
        std::this_thread::yield();
    quit.store(true);
    worker.join();
}

TEST_F(GarbageCollectorTest, CallWithAllocLockPassesDataAndResult)
{
    int value = 41;
    void* result = CallWithAllocLock(
        [](void* data) -> void* {
            ++*static_cast<int*>(data);
            return data;
        },
        &value);
    EXPECT_EQ(result, &value);
    EXPECT_EQ(value, 42);
}

TEST_F(GarbageCollectorTest, DisabledCollectorDoesNotCollect)
{
    Disable();
    const int before = s_CollectionStarts.load();
    SetCollectionEventCallback([](CollectionEvent event) {
        if (event == CollectionEvent::Start)
            s_CollectionStarts.fetch_add(1);
    });
    for (int i = 0; i < 20000; ++i)
        (void)Allocate(256);
    SetCollectionEventCallback(nullptr);
    Enable();
    EXPECT_EQ(s_CollectionStarts.load(), before);
}
} // namespace
} // namespace corvan::gc

namespace corvan::gc
{
namespace
{
// The heap is as large as asked only when the collector starts: collections later hand unused blocks back, so the
// size is read in a child process whose collector starts with the settings.
TEST(CollectorHeapSettingsDeathTest, TheCollectorStartsWithTheHeapTheSettingsAskFor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The default start: 16 MiB, not the collector's few hundred KiB that collect every few dozen KiB allocated.
    EXPECT_EQ(GetHeapSettings().initialHeapBytes, size_t{16} << 20);
    for (const size_t asked : {size_t{0}, size_t{40} << 20})
    {
        SCOPED_TRACE(asked);
        EXPECT_EXIT(
            {
                HeapSettings settings = GetHeapSettings();
                if (asked != 0)
                    settings.initialHeapBytes = asked;
                SetHeapSettings(settings);
                Initialize();
                const size_t heap = GetHeapSize();
                fprintf(stderr, "heap %zu of %zu\n", heap, settings.initialHeapBytes);
                exit(heap >= settings.initialHeapBytes ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "heap [0-9]+ of [0-9]+");
    }
}

TEST(CollectorHeapSettings, MarkerCountAndGrowthFollowTheSettings)
{
    // Half the processors, at most 4, at least 1; an explicit request is taken as it is.
    EXPECT_GE(MarkerThreadsFor(0), 1u);
    EXPECT_LE(MarkerThreadsFor(0), 4u);
    EXPECT_EQ(MarkerThreadsFor(2), 2u);
    // Counted over the processors the process may use, not those online: pinned to one, it marks alone.
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved))
        {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const uint32_t pinned = MarkerThreadsFor(0);
    ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    EXPECT_EQ(pinned, 1u);
    // The growth stays settable once the collector runs; a divisor of 0 is taken as 1.
    Initialize();
    const HeapSettings settings = GetHeapSettings();
    HeapSettings changed = settings;
    changed.freeSpaceDivisor = 0;
    SetHeapSettings(changed);
    EXPECT_EQ(GetHeapSettings().freeSpaceDivisor, 1u);
    SetHeapSettings(settings);
    EXPECT_EQ(GetHeapSettings().freeSpaceDivisor, settings.freeSpaceDivisor);
}
} // namespace
} // namespace corvan::gc
