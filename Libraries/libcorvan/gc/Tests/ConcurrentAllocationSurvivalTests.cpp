// Allocation from eight threads while another thread collects over and over: every object held through a handle or
// through a field of a held object must come through with its class word and contents, whichever allocation path
// made it (the thread-local free lists of small objects, typed allocation by descriptor).
#include "Libraries/libcorvan/gc/GCDescriptors.h"
#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/gc/Tests/GCTestSupport.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace corvan::gc
{
namespace
{
using testing::CollectFully;
using testing::RunOnRegisteredThread;

constexpr int kThreads = 8;
constexpr int kAllocationsPerThread = 40000;
constexpr int kKeepEvery = 8;     // one object in this many is held, the rest are garbage
constexpr int kHandleEvery = 16;  // one held object in this many gets a handle of its own besides the chain
constexpr int kMaxCollections = 400;

// Both shapes keep a reference in word 2 and a plain value in word 3.
struct SmallObject
{
    CorvanObject header;
    SmallObject* next;
    uintptr_t value;
};
static_assert(sizeof(SmallObject) == 32);

struct TypedObject
{
    CorvanObject header;
    SmallObject* next;
    uintptr_t value;
    uintptr_t padding[4];
};
static_assert(sizeof(TypedObject) == 64);

// Stands in for a class record: typed allocation reads its second word, the descriptor.
struct StandInClassRecord
{
    const void* image;
    uintptr_t gcDescriptor;
};

StandInClassRecord s_SmallClass;
StandInClassRecord s_TypedClass;
StandInClassRecord s_GarbageClass;

VmClassRecord* AsClass(StandInClassRecord* record)
{
    return reinterpret_cast<VmClassRecord*>(record);
}

// A value no address looks like, so a held object's contents cannot keep anything alive by accident.
uintptr_t ValueFor(int thread, int index)
{
    return (uintptr_t{0x5a5a} << 48) | (uintptr_t(thread) << 32) | uintptr_t(index);
}

struct HeldObject
{
    uint32_t handle;
    uintptr_t value;
    bool typed;
};

struct ThreadResult
{
    uint32_t chainHead = 0;
    int kept = 0;
    std::vector<HeldObject> handled;
    bool allocationFailed = false;
};

// Held objects alternate between the two paths; the first one is the chain's head, held through a handle, and each
// later one is reached only through the previous one's field (or a handle of its own besides).
void AllocateAndHold(int thread, ThreadResult& result)
{
    SmallObject* tail = nullptr;
    for (int i = 0; i < kAllocationsPerThread; ++i)
    {
        if (i % kKeepEvery != 0)
        {
            if (AllocateSmall(sizeof(SmallObject), AsClass(&s_GarbageClass)) == nullptr)
                result.allocationFailed = true;
            continue;
        }
        const bool typed = (i / kKeepEvery) % 2 == 1;
        auto* object = typed ? reinterpret_cast<SmallObject*>(AllocateTyped(sizeof(TypedObject), AsClass(&s_TypedClass)))
                             : reinterpret_cast<SmallObject*>(AllocateSmall(sizeof(SmallObject), AsClass(&s_SmallClass)));
        if (object == nullptr)
        {
            result.allocationFailed = true;
            return;
        }
        object->value = ValueFor(thread, result.kept);
        if (tail == nullptr)
            result.chainHead = GCHandleNew(&object->header, false);
        else
            tail->next = object;
        if (result.kept % kHandleEvery == 0)
            result.handled.push_back({GCHandleNew(&object->header, result.kept % 2 == 0), object->value, typed});
        tail = object;
        ++result.kept;
    }
}

TEST(ConcurrentAllocationSurvival, ObjectsHeldThroughHandlesAndFieldsSurviveCollectionsDuringAllocation)
{
    Initialize();
    uintptr_t bitmap = uintptr_t{1} << 2;
    s_TypedClass.gcDescriptor = MakeDescriptor(&bitmap, sizeof(TypedObject) / sizeof(void*));

    std::atomic<int> running{kThreads};
    std::atomic<int> collections{0};
    std::vector<ThreadResult> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &results, &running] {
            RunOnRegisteredThread([t, &results] { AllocateAndHold(t, results[t]); });
            running.fetch_sub(1);
        });
    std::thread collector([&running, &collections] {
        RunOnRegisteredThread([&running, &collections] {
            while (running.load() > 0 && collections.load() < kMaxCollections)
            {
                Collect();
                collections.fetch_add(1);
            }
        });
    });
    for (std::thread& thread : threads)
        thread.join();
    collector.join();
    EXPECT_GT(collections.load(), 0);

    // Blocks the collections freed go out again and are overwritten: a held object among them would show.
    CollectFully();
    RunOnRegisteredThread([] {
        for (int i = 0; i < kThreads * kAllocationsPerThread; ++i)
        {
            auto* garbage = reinterpret_cast<SmallObject*>(AllocateSmall(sizeof(SmallObject), AsClass(&s_GarbageClass)));
            ASSERT_NE(garbage, nullptr);
            garbage->value = ~uintptr_t{0};
        }
    });

    for (int t = 0; t < kThreads; ++t)
    {
        SCOPED_TRACE(t);
        const ThreadResult& result = results[t];
        ASSERT_FALSE(result.allocationFailed);
        ASSERT_EQ(result.kept, kAllocationsPerThread / kKeepEvery);
        int length = 0;
        for (auto* object = reinterpret_cast<SmallObject*>(GCHandleGetTarget(result.chainHead)); object != nullptr;
             object = object->next, ++length)
        {
            ASSERT_LT(length, result.kept);
            const bool typed = length % 2 == 1;
            ASSERT_EQ(object->header.klass, AsClass(typed ? &s_TypedClass : &s_SmallClass)) << "link " << length;
            ASSERT_EQ(object->value, ValueFor(t, length)) << "link " << length;
        }
        EXPECT_EQ(length, result.kept);
        for (const HeldObject& held : result.handled)
        {
            auto* object = reinterpret_cast<SmallObject*>(GCHandleGetTarget(held.handle));
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->header.klass, AsClass(held.typed ? &s_TypedClass : &s_SmallClass));
            EXPECT_EQ(object->value, held.value);
            GCHandleFree(held.handle);
        }
        GCHandleFree(result.chainHead);
    }
}
} // namespace
} // namespace corvan::gc
