// Culling groups: Dispose frees the native group once; the finalizer of a disposed group calls nothing, and one of
// an undisposed group reports it and frees it on the main thread, queued when it runs elsewhere.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"
#include "BindingsTests.gen.h"

#include "Runtime/Bindings/CullingGroupBindings.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"

#include <thread>
#include <vector>

namespace
{
// The release hook is a plain function pointer and cannot carry state, so the groups it receives
// are kept here, in the order they were released. SetUp empties the list for each test.
std::vector<void*> g_Released;

void RecordRelease(void* group)
{
    g_Released.push_back(group);
}

// The groups in these tests are bare memory blocks, not constructed engine groups. The recorder
// therefore takes the place of the function that releases a group's contents, and a test counts
// frees by its entries.
class CullingGroupBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        g_Released.clear();
        SetCullingGroupContentsRelease(&RecordRelease);
    }
    // A later fixture that needs the real release has to install it again in its own SetUp.
    void TearDown() override { SetCullingGroupContentsRelease(nullptr); }

    static VelmoEngine_CullingGroup* NewGroup(void*& group)
    {
        auto* managed = reinterpret_cast<VelmoEngine_CullingGroup*>(ScriptingObjectNew(FindEngineClassByName("CullingGroup")));
        // The constructor is not run, so the block is allocated and put into nativePtr by hand.
        // The address also goes out through the parameter, because nativePtr is 0 once the group
        // is freed.
        group = AllocateWithLabel(64, 16, kMemCulling, kAllocateOptionNone, __FILE__, __LINE__);
        managed->nativePtr = reinterpret_cast<intptr_t>(group);
        return managed;
    }
};

TEST_F(CullingGroupBindingsTest, DisposeFreesOnceAndTheFinalizerThenCallsNothing)
{
    void* group = nullptr;
    VelmoEngine_CullingGroup* managed = NewGroup(group);
    VelmoEngine_CullingGroup_Dispose(managed, nullptr);
    EXPECT_EQ(managed->nativePtr, 0);
    VelmoEngine_CullingGroup_Dispose(managed, nullptr);
    // Capturing starts after both Dispose calls, so the entries are the finalizer's alone.
    CapturedLog log;
    VelmoEngine_CullingGroup_Finalize(managed, nullptr);
    EXPECT_TRUE(log.entries.empty());
    // Two disposals and a finalizer have run by now, and one release is recorded.
    ASSERT_EQ(g_Released.size(), 1u);
    EXPECT_EQ(g_Released[0], group);
}

TEST_F(CullingGroupBindingsTest, AnUndisposedGroupIsReportedAndFreedOnTheMainThread)
{
    void* onMain = nullptr;
    VelmoEngine_CullingGroup* managed = NewGroup(onMain);
    CapturedLog log;
    VelmoEngine_CullingGroup_Finalize(managed, nullptr);
    // On the main thread the report and the free both happen inside the finalizer call, so one
    // release is already recorded below.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message,
              "Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely "
              "result in a crash.");
    EXPECT_EQ(managed->nativePtr, 0);
    ASSERT_EQ(g_Released.size(), 1u);

    // From the finalizer thread the free waits for the main thread's next frame.
    void* elsewhere = nullptr;
    VelmoEngine_CullingGroup* late = NewGroup(elsewhere);
    std::thread finalizer([&] {
        corvan::vm::ThreadAttachScope attach;
        VelmoEngine_CullingGroup_Finalize(late, nullptr);
    });
    finalizer.join();
    // The pointer is cleared at once although the block is not freed yet; the queue now holds the
    // address, and the release count stays at 1 until it runs.
    EXPECT_EQ(late->nativePtr, 0);
    EXPECT_EQ(g_Released.size(), 1u);
    // This is an absolute count, so the test relies on the queue being empty when it starts.
    EXPECT_EQ(QueuedMainThreadReleaseCount(), 1u);
    RunQueuedMainThreadReleases();
    EXPECT_EQ(QueuedMainThreadReleaseCount(), 0u);
    ASSERT_EQ(g_Released.size(), 2u);
    EXPECT_EQ(g_Released[1], elsewhere);
}

TEST_F(CullingGroupBindingsTest, SendEventsHandsEachEventToTheCurrentHandler)
{
    void* group = nullptr;
    VelmoEngine_CullingGroup* managed = NewGroup(group);
    // The first number of each event is the sphere's index. The handler adds index + 1, so indices
    // 0, 4 and 9 give 1 + 5 + 10 = 16.
    const VelmoEngine_CullingGroupEvent events[3] = {{0, 0, 1}, {4, 1, 0}, {9, 0, 1}};
    const intptr_t address = reinterpret_cast<intptr_t>(events);
    // Taking the sum also resets it, so this discards whatever an earlier test left.
    BindingsTests_Board_TakeEventSum(nullptr);

    // No handler yet: nothing happens.
    VelmoEngine_CullingGroup_SendEvents(managed, address, 3, nullptr);
    BindingsTests_Board_ListenTo(managed, nullptr);
    VelmoEngine_CullingGroup_SendEvents(managed, address, 0, nullptr);
    // One check covers both earlier sends: three events without a handler and zero events with
    // one.
    EXPECT_EQ(BindingsTests_Board_TakeEventSum(nullptr), 0);
    VelmoEngine_CullingGroup_SendEvents(managed, address, 3, nullptr);
    EXPECT_EQ(BindingsTests_Board_TakeEventSum(nullptr), 1 + 5 + 10);
    EXPECT_EQ(Raised([&] { VelmoEngine_CullingGroup_SendEvents(nullptr, address, 3, nullptr); }).rfind("NullReferenceException", 0), 0u);
    VelmoEngine_CullingGroup_Dispose(managed, nullptr);
}
} // namespace
