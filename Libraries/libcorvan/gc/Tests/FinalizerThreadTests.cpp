#include "Libraries/libcorvan/gc/FinalizerThread.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/gc/Tests/GCTestSupport.h"

#include <atomic>
#include <cstring>
#include <pthread.h>

namespace corvan::gc
{
namespace
{
using testing::CollectFully;
using testing::NewScannedObject;
using testing::RunOnRegisteredThread;
using testing::TestObject;

constexpr uintptr_t kFinalizableMark = 0xF1A1;
constexpr uintptr_t kSuppressedMark = 0x5A5A;

std::atomic<int> s_Finalized{0};
std::atomic<int> s_SuppressedFinalized{0};
std::atomic<int> s_OffThread{0};
std::atomic<int> s_AttachCalls{0};
std::atomic<int> s_DetachCalls{0};
int s_ManagedThreadToken = 0;

// What a small object's class word points at; the collector reads nothing of it.
struct StandInClass
{
    const void* image;
    uintptr_t gcDescriptor;
};

void RecordFinalization(CorvanObject* object)
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    if (strcmp(name, "GC Finalizer") != 0 || !IsCurrentThreadFinalizerThread())
        s_OffThread.fetch_add(1);
    const uintptr_t mark = reinterpret_cast<TestObject*>(object)->value;
    if (mark == kFinalizableMark)
        s_Finalized.fetch_add(1);
    else if (mark == kSuppressedMark)
        s_SuppressedFinalized.fetch_add(1);
}

void* AttachToken()
{
    s_AttachCalls.fetch_add(1);
    int stackMarker = 0;
    RegisterThread(&stackMarker);
    return &s_ManagedThreadToken;
}

void DetachToken(void* managedThread)
{
    if (managedThread == &s_ManagedThreadToken)
        s_DetachCalls.fetch_add(1);
    UnregisterThread();
}

class FinalizerThreadTest : public testing::CollectorTest
{
protected:
    static void SetUpTestSuite()
    {
        testing::CollectorTest::SetUpTestSuite();
        SetFinalizeObjectFunction(&RecordFinalization);
        SetFinalizerThreadAttachFunctions(&AttachToken, &DetachToken);
        ASSERT_TRUE(StartFinalizerThread());
    }
    static void TearDownTestSuite() { StopFinalizerThread(); }
};

TEST_F(FinalizerThreadTest, FinalizersRunOnTheFinalizerThreadUnlessSuppressed)
{
    constexpr int kObjects = 16;
    s_Finalized = 0;
    s_SuppressedFinalized = 0;
    s_OffThread = 0;
    RunOnRegisteredThread([] {
        for (int i = 0; i < kObjects; ++i)
        {
            TestObject* object = NewScannedObject();
            object->value = kFinalizableMark;
            EXPECT_FALSE(RegisterFinalizer(&object->header));

            TestObject* suppressed = NewScannedObject();
            suppressed->value = kSuppressedMark;
            EXPECT_FALSE(RegisterFinalizer(&suppressed->header));
            EXPECT_TRUE(RegisterFinalizer(&suppressed->header));
            SuppressFinalize(&suppressed->header);
        }
    });
    CollectFully();
    // Finalization happens on demand only: nothing ran on this thread during the collections.
    WaitForPendingFinalizers();

    EXPECT_EQ(s_Finalized.load(), kObjects);
    EXPECT_EQ(s_SuppressedFinalized.load(), 0);
    EXPECT_EQ(s_OffThread.load(), 0);
}

// Small objects come from the thread's lists, refilled several heap blocks at a time: an object with a finaliser
// from any of those blocks is finalised once it is unreachable, and one still held is not.
TEST_F(FinalizerThreadTest, SmallObjectsFromBatchedListsAreFinalizedWhenUnreachable)
{
    static StandInClass s_Class;
    constexpr int kObjects = 6000;
    constexpr int kEvery = 100;
    s_Finalized = 0;
    s_OffThread = 0;
    uint32_t held = 0;
    RunOnRegisteredThread([&] {
        for (int i = 0; i < kObjects; ++i)
        {
            auto* object = reinterpret_cast<TestObject*>(AllocateSmall(sizeof(TestObject), reinterpret_cast<VmClassRecord*>(&s_Class)));
            ASSERT_NE(object, nullptr);
            if (i % kEvery != 0)
                continue;
            object->value = kFinalizableMark;
            EXPECT_FALSE(RegisterFinalizer(&object->header));
            if (i == 0)
                held = GCHandleNew(&object->header, false);
        }
    });
    CollectFully();
    WaitForPendingFinalizers();
    EXPECT_EQ(s_Finalized.load(), kObjects / kEvery - 1);
    EXPECT_EQ(s_OffThread.load(), 0);
    GCHandleFree(held);
    CollectFully();
    WaitForPendingFinalizers();
    EXPECT_EQ(s_Finalized.load(), kObjects / kEvery);
}

TEST_F(FinalizerThreadTest, FinalizedObjectsAreCollectedAfterwards)
{
    uint32_t weak = 0;
    RunOnRegisteredThread([&] {
        TestObject* object = NewScannedObject();
        object->value = kFinalizableMark;
        RegisterFinalizer(&object->header);
        weak = GCHandleNewWeak(&object->header, false);
    });
    // Weak links clear before finalization; the object memory goes with a later collection.
    CollectFully();
    WaitForPendingFinalizers();
    CollectFully();
    EXPECT_EQ(GCHandleGetTarget(weak), nullptr);
    GCHandleFree(weak);
}

// The collector outlives a runtime run: an object registered before the finaliser thread stopped may come due after
// it started again, when what its finaliser would touch is gone. Only objects registered in the new run are finalised.
TEST_F(FinalizerThreadTest, ObjectsRegisteredBeforeAStopAreNotFinalizedAfterTheRestart)
{
    constexpr int kObjects = 8;
    const auto registerObjects = [] {
        RunOnRegisteredThread([] {
            for (int i = 0; i < kObjects; ++i)
            {
                TestObject* object = NewScannedObject();
                object->value = kFinalizableMark;
                RegisterFinalizer(&object->header);
            }
        });
    };
    s_Finalized = 0;
    registerObjects();
    ASSERT_TRUE(StopFinalizerThread());
    ASSERT_TRUE(StartFinalizerThread());
    CollectFully();
    WaitForPendingFinalizers();
    EXPECT_EQ(s_Finalized.load(), 0);

    registerObjects();
    CollectFully();
    WaitForPendingFinalizers();
    EXPECT_EQ(s_Finalized.load(), kObjects);
}

TEST_F(FinalizerThreadTest, StopAndStartAttachAndDetachTheThread)
{
    EXPECT_TRUE(IsFinalizerThread(&s_ManagedThreadToken));
    EXPECT_FALSE(IsFinalizerThread(nullptr));
    EXPECT_FALSE(IsCurrentThreadFinalizerThread());
    EXPECT_FALSE(StartFinalizerThread());

    const int attachesBefore = s_AttachCalls.load();
    const int detachesBefore = s_DetachCalls.load();
    ASSERT_TRUE(StopFinalizerThread());
    EXPECT_EQ(s_DetachCalls.load(), detachesBefore + 1);
    EXPECT_FALSE(IsFinalizerThread(&s_ManagedThreadToken));
    EXPECT_FALSE(StopFinalizerThread());
    WaitForPendingFinalizers(); // returns at once without a thread

    ASSERT_TRUE(StartFinalizerThread());
    EXPECT_EQ(s_AttachCalls.load(), attachesBefore + 1);
    EXPECT_TRUE(IsFinalizerThread(&s_ManagedThreadToken));
}
} // namespace
} // namespace corvan::gc
