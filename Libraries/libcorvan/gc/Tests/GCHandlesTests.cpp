#include "Libraries/libcorvan/gc/GCHandles.h"

#include "Libraries/libcorvan/gc/Tests/GCTestSupport.h"

#include <atomic>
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

class GCHandlesTest : public testing::CollectorTest
{
};

CorvanObject* AsObject(TestObject* object)
{
    return &object->header;
}

// Must stay the first test: it sees every table unused.
TEST_F(GCHandlesTest, FirstHandleOfEachTypeIsTypePlusOne)
{
    RunOnRegisteredThread([] {
        TestObject* object = NewScannedObject();
        ASSERT_NE(object, nullptr);
        for (int32_t type = 0; type < 4; ++type)
        {
            ASSERT_EQ(GCHandleTableSize(type), 0u);
            const uint32_t handle = GCHandleNewOfType(AsObject(object), type);
            EXPECT_EQ(handle, static_cast<uint32_t>(type + 1));
            EXPECT_EQ(GCHandleGetType(handle), type);
            EXPECT_EQ(GCHandleGetTarget(handle), AsObject(object));
            EXPECT_EQ(GCHandleTableSize(type), kGCHandleInitialTableSize);
            GCHandleFree(handle);
        }
    });
}

TEST_F(GCHandlesTest, ThirtyThirdHandleGrowsTableAndGetsSlot32)
{
    for (int32_t type = 0; type < 4; ++type)
    {
        SCOPED_TRACE(type);
        std::vector<uint32_t> handles;
        uint32_t keeper = 0;
        RunOnRegisteredThread([&] {
            // One strong array keeps every target alive so weak entries must survive the move to the new table.
            auto** targets = static_cast<TestObject**>(AllocateFixed(33 * sizeof(TestObject*)));
            ASSERT_NE(targets, nullptr);
            for (int i = 0; i < 33; ++i)
            {
                targets[i] = NewScannedObject();
                targets[i]->value = static_cast<uintptr_t>(i);
                handles.push_back(GCHandleNewOfType(AsObject(targets[i]), type));
            }
            keeper = GCHandleNew(AsObject(NewScannedObject()), false);
            static_cast<TestObject*>(static_cast<void*>(GCHandleGetTarget(keeper)))->reference = targets;
        });
        ASSERT_EQ(handles.size(), 33u);
        EXPECT_EQ(handles[32] >> kGCHandleSlotShift, 32u);
        EXPECT_EQ(handles[32] & kGCHandleTypeMask, static_cast<uint32_t>(type + 1));
        EXPECT_GE(GCHandleTableSize(type), 64u);

        CollectFully();
        for (int i = 0; i < 33; ++i)
        {
            auto* target = reinterpret_cast<TestObject*>(GCHandleGetTarget(handles[i]));
            ASSERT_NE(target, nullptr) << i;
            EXPECT_EQ(target->value, static_cast<uintptr_t>(i));
        }
        auto* holder = reinterpret_cast<TestObject*>(GCHandleGetTarget(keeper));
        FreeFixed(holder->reference);
        holder->reference = nullptr;
        holder = nullptr;
        for (uint32_t handle : handles)
            GCHandleFree(handle);
        GCHandleFree(keeper);
    }
}

TEST_F(GCHandlesTest, WeakHandlesTrackWhileStrongHandlesKeep)
{
    uint32_t weakOnly = 0, normal = 0, weakOfNormal = 0, pinned = 0, weakOfPinned = 0, trackingOnly = 0;
    RunOnRegisteredThread([&] {
        weakOnly = GCHandleNewWeak(AsObject(NewScannedObject()), false);
        trackingOnly = GCHandleNewWeak(AsObject(NewScannedObject()), true);
        TestObject* kept = NewScannedObject();
        normal = GCHandleNew(AsObject(kept), false);
        weakOfNormal = GCHandleNewWeak(AsObject(kept), false);
        TestObject* fixedInPlace = NewScannedObject();
        pinned = GCHandleNew(AsObject(fixedInPlace), true);
        weakOfPinned = GCHandleNewWeak(AsObject(fixedInPlace), true);
    });
    CollectFully();

    EXPECT_EQ(GCHandleGetTarget(weakOnly), nullptr);
    EXPECT_EQ(GCHandleGetTarget(trackingOnly), nullptr);
    // Targets are read on another thread, so no address of them lingers on this stack.
    RunOnRegisteredThread([&] {
        ASSERT_NE(GCHandleGetTarget(normal), nullptr);
        EXPECT_EQ(GCHandleGetTarget(weakOfNormal), GCHandleGetTarget(normal));
        EXPECT_EQ(reinterpret_cast<TestObject*>(GCHandleGetTarget(normal))->value, 0x5eedu);
        ASSERT_NE(GCHandleGetTarget(pinned), nullptr);
        EXPECT_EQ(GCHandleGetTarget(weakOfPinned), GCHandleGetTarget(pinned));
    });

    // Once the strong handles go, the weak ones see their objects die.
    GCHandleFree(normal);
    GCHandleFree(pinned);
    CollectFully();
    EXPECT_EQ(GCHandleGetTarget(weakOfNormal), nullptr);
    EXPECT_EQ(GCHandleGetTarget(weakOfPinned), nullptr);

    for (uint32_t handle : {weakOnly, trackingOnly, weakOfNormal, weakOfPinned})
        GCHandleFree(handle);
}

TEST_F(GCHandlesTest, WeakHandleToStaticStorageKeepsItsTarget)
{
    static TestObject s_StaticObject;
    const uint32_t handle = GCHandleNewWeak(AsObject(&s_StaticObject), false);
    CollectFully();
    EXPECT_EQ(GCHandleGetTarget(handle), AsObject(&s_StaticObject));
    GCHandleFree(handle);
    EXPECT_EQ(GCHandleGetTarget(handle), nullptr);
}

TEST_F(GCHandlesTest, DoubleFreeIsHarmless)
{
    for (int32_t type = 0; type < 4; ++type)
    {
        SCOPED_TRACE(type);
        uint32_t freed = 0, other = 0;
        RunOnRegisteredThread([&] {
            freed = GCHandleNewOfType(AsObject(NewScannedObject()), type);
            other = GCHandleNewOfType(AsObject(NewScannedObject()), type);
        });
        GCHandleFree(freed);
        GCHandleFree(freed);
        EXPECT_EQ(GCHandleGetTarget(freed), nullptr);
        if (type >= kGCHandleNormal)
        {
            EXPECT_NE(GCHandleGetTarget(other), nullptr);
        }
        GCHandleFree(other);
    }
}

TEST_F(GCHandlesTest, HandlesThatNameNoTableOrSlotHaveNoTarget)
{
    uint32_t live = 0;
    RunOnRegisteredThread([&] { live = GCHandleNew(AsObject(NewScannedObject()), false); });
    const uint32_t slot = live >> kGCHandleSlotShift;
    const uint32_t invalid[] = {
        0,
        (slot << kGCHandleSlotShift) | 5,
        (slot << kGCHandleSlotShift) | 6,
        (slot << kGCHandleSlotShift) | 7,
        (100000u << kGCHandleSlotShift) | 3, // past the end of the table
        0xFFFFFFFBu,                          // the highest slot of a normal handle
    };
    for (uint32_t handle : invalid)
    {
        SCOPED_TRACE(handle);
        EXPECT_EQ(GCHandleGetType(handle) == -1, (handle & 7) == 0 || (handle & 7) > 4);
        EXPECT_EQ(GCHandleGetTarget(handle), nullptr);
        GCHandleFree(handle);
        EXPECT_EQ(GCHandleSetTarget(nullptr, handle, -1), handle);
    }
    EXPECT_NE(GCHandleGetTarget(live), nullptr);
    GCHandleFree(live);
}

TEST_F(GCHandlesTest, SetTargetRetargetsInPlaceOrMakesANewHandle)
{
    for (int32_t type = 0; type < 4; ++type)
    {
        SCOPED_TRACE(type);
        uint32_t handle = 0, keepFirst = 0, keepSecond = 0;
        RunOnRegisteredThread([&] {
            TestObject* first = NewScannedObject();
            TestObject* second = NewScannedObject();
            keepFirst = GCHandleNew(AsObject(first), false);
            keepSecond = GCHandleNew(AsObject(second), false);
            handle = GCHandleNewOfType(AsObject(first), type);
            EXPECT_EQ(GCHandleSetTarget(AsObject(second), handle, -1), handle);
            EXPECT_EQ(GCHandleGetTarget(handle), AsObject(second));
        });
        // The first object's death must not clear a handle that now names the second.
        GCHandleFree(keepFirst);
        CollectFully();
        EXPECT_EQ(GCHandleGetTarget(handle), GCHandleGetTarget(keepSecond));
        EXPECT_NE(GCHandleGetTarget(handle), nullptr);

        EXPECT_EQ(GCHandleSetTarget(nullptr, handle, -1), handle);
        EXPECT_EQ(GCHandleGetTarget(handle), nullptr);

        const uint32_t made = GCHandleSetTarget(GCHandleGetTarget(keepSecond), handle, kGCHandleNormal);
        EXPECT_NE(made, handle);
        EXPECT_EQ(GCHandleGetType(made), kGCHandleNormal);
        EXPECT_EQ(GCHandleGetTarget(made), GCHandleGetTarget(keepSecond));
        EXPECT_EQ(GCHandleSetTarget(GCHandleGetTarget(keepSecond), handle, 4), 0u);
        EXPECT_EQ(GCHandleSetTarget(GCHandleGetTarget(keepSecond), handle, -2), 0u);

        for (uint32_t h : {handle, keepSecond, made})
            GCHandleFree(h);
    }
}

TEST_F(GCHandlesTest, ConcurrentThreadsGetDistinctHandles)
{
    constexpr int kThreads = 4;
    constexpr int kHandlesPerThread = 500;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&mismatches, t] {
            int stackMarker = 0;
            RegisterThread(&stackMarker);
            std::vector<uint32_t> handles;
            // Fixed memory: the weak handles' targets must stay alive while the test compares them.
            auto** objects = static_cast<CorvanObject**>(AllocateFixed(kHandlesPerThread * sizeof(CorvanObject*)));
            for (int i = 0; i < kHandlesPerThread; ++i)
            {
                CorvanObject* object = AsObject(NewScannedObject());
                objects[i] = object;
                handles.push_back(GCHandleNewOfType(object, (t + i) % 4));
            }
            for (int i = 0; i < kHandlesPerThread; ++i)
                if (GCHandleGetTarget(handles[i]) != objects[i])
                    mismatches.fetch_add(1);
            for (uint32_t handle : handles)
                GCHandleFree(handle);
            FreeFixed(objects);
            UnregisterThread();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}
} // namespace
} // namespace corvan::gc
