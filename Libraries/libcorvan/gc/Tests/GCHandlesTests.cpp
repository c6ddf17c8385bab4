#include "Libraries/libcorvan/gc/GCHandles.h"

#include "Libraries/libcorvan/gc/Tests/GCTestSupport.h"

#include <algorithm>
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

// Earlier cases leave the tables grown and their search hints anywhere, so the case learns the slot a new handle of
// each type gets (a freed slot is the next one given) and checks the handle names that slot. Only a table no case
// has used yet (this executable's first run, or this case alone) also shows where the slots start.
TEST_F(GCHandlesTest, HandleIsTypePlusOneAndEightTimesItsSlot)
{
    RunOnRegisteredThread([] {
        TestObject* object = NewScannedObject();
        ASSERT_NE(object, nullptr);
        for (int32_t type = 0; type < 4; ++type)
        {
            SCOPED_TRACE(type);
            const bool unused = GCHandleTableSize(type) == 0;
            const uint32_t learned = GCHandleNewOfType(AsObject(object), type);
            ASSERT_NE(learned, 0u);
            GCHandleFree(learned);
            const uint32_t slot = learned >> kGCHandleSlotShift;

            const uint32_t handle = GCHandleNewOfType(AsObject(object), type);
            EXPECT_EQ(handle, static_cast<uint32_t>(type + 1) + 8 * slot);
            EXPECT_EQ(GCHandleGetType(handle), type);
            EXPECT_EQ(GCHandleGetTarget(handle), AsObject(object));
            EXPECT_LT(slot, GCHandleTableSize(type));
            if (unused)
            {
                EXPECT_EQ(handle, static_cast<uint32_t>(type + 1));
                EXPECT_EQ(GCHandleTableSize(type), kGCHandleInitialTableSize);
            }
            GCHandleFree(handle);
        }
    });
}

// Handles are taken until one finds its table full: whatever earlier cases left, that one doubles the table and gets
// the first slot of the new half, and every handle taken before keeps its target through the move. On a table no
// case has used yet that is the 33rd handle, in slot 32.
TEST_F(GCHandlesTest, HandleThatFindsItsTableFullDoublesItAndGetsTheFirstNewSlot)
{
    for (int32_t type = 0; type < 4; ++type)
    {
        SCOPED_TRACE(type);
        const bool unused = GCHandleTableSize(type) == 0;
        // At most a table's worth of free slots, then the handle that grows it.
        const uint32_t limit = std::max(GCHandleTableSize(type), kGCHandleInitialTableSize) + 1;
        std::vector<uint32_t> handles;
        uint32_t keeper = 0, sizeBefore = 0, sizeAfter = 0;
        RunOnRegisteredThread([&] {
            // One strong array keeps every target alive so weak entries must survive the move to the new table.
            auto** targets = static_cast<TestObject**>(AllocateFixed(limit * sizeof(TestObject*)));
            ASSERT_NE(targets, nullptr);
            keeper = GCHandleNew(AsObject(NewScannedObject()), false);
            static_cast<TestObject*>(static_cast<void*>(GCHandleGetTarget(keeper)))->reference = targets;
            for (uint32_t i = 0; i < limit && sizeAfter == sizeBefore; ++i)
            {
                targets[i] = NewScannedObject();
                targets[i]->value = i;
                sizeBefore = GCHandleTableSize(type);
                handles.push_back(GCHandleNewOfType(AsObject(targets[i]), type));
                sizeAfter = GCHandleTableSize(type);
                // The table's creation is no growth.
                if (sizeBefore == 0)
                    sizeBefore = sizeAfter;
            }
        });
        ASSERT_NE(sizeAfter, sizeBefore) << "no handle grew the table in " << limit;
        EXPECT_EQ(sizeAfter, 2 * sizeBefore);
        EXPECT_EQ(handles.back() >> kGCHandleSlotShift, sizeBefore);
        EXPECT_EQ(handles.back() & kGCHandleTypeMask, static_cast<uint32_t>(type + 1));
        if (unused)
        {
            EXPECT_EQ(handles.size(), kGCHandleInitialTableSize + 1);
            EXPECT_EQ(handles.back() >> kGCHandleSlotShift, kGCHandleInitialTableSize);
        }

        CollectFully();
        // Targets are read on another thread, so no address of them lingers on this stack.
        RunOnRegisteredThread([&] {
            for (size_t i = 0; i < handles.size(); ++i)
            {
                auto* target = reinterpret_cast<TestObject*>(GCHandleGetTarget(handles[i]));
                ASSERT_NE(target, nullptr) << i;
                EXPECT_EQ(target->value, i);
            }
            auto* holder = reinterpret_cast<TestObject*>(GCHandleGetTarget(keeper));
            FreeFixed(holder->reference);
            holder->reference = nullptr;
        });
        for (uint32_t handle : handles)
            GCHandleFree(handle);
        GCHandleFree(keeper);
    }
}

TEST_F(GCHandlesTest, WeakHandlesDoNotKeepTheirTargets)
{
    uint32_t weakOnly = 0, trackingOnly = 0;
    RunOnRegisteredThread([&] {
        weakOnly = GCHandleNewWeak(AsObject(NewScannedObject()), false);
        trackingOnly = GCHandleNewWeak(AsObject(NewScannedObject()), true);
    });
    CollectFully();
    EXPECT_EQ(GCHandleGetTarget(weakOnly), nullptr);
    EXPECT_EQ(GCHandleGetTarget(trackingOnly), nullptr);
    for (uint32_t handle : {weakOnly, trackingOnly})
        GCHandleFree(handle);
}

// A strong handle keeps its target, and once it is freed the target may die and its weak handle reads null. The
// scan is conservative: after the many-threaded allocation case a run now and then keeps one object that nothing
// reachable names, so an object that outlives its strong handle is tried again with a new one; a freed handle that
// still kept its target would keep every one.
TEST_F(GCHandlesTest, StrongHandlesKeepTheirTargetsUntilFreed)
{
    constexpr int kTries = 8;
    for (const bool pinned : {false, true})
    {
        SCOPED_TRACE(pinned ? "pinned" : "normal");
        int died = 0;
        for (int attempt = 0; attempt < kTries && died == 0; ++attempt)
        {
            uint32_t strong = 0, weak = 0;
            RunOnRegisteredThread([&] {
                TestObject* object = NewScannedObject();
                strong = GCHandleNew(AsObject(object), pinned);
                weak = GCHandleNewWeak(AsObject(object), pinned);
            });
            CollectFully();
            // Targets are read on another thread, so no address of them lingers on this stack.
            RunOnRegisteredThread([&] {
                ASSERT_NE(GCHandleGetTarget(strong), nullptr);
                EXPECT_EQ(GCHandleGetTarget(weak), GCHandleGetTarget(strong));
                EXPECT_EQ(reinterpret_cast<TestObject*>(GCHandleGetTarget(strong))->value, 0x5eedu);
            });
            GCHandleFree(strong);
            CollectFully();
            if (GCHandleGetTarget(weak) == nullptr)
                ++died;
            GCHandleFree(weak);
        }
        EXPECT_EQ(died, 1) << "no target died in " << kTries << " tries once its strong handle was freed";
    }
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
