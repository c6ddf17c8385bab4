#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

namespace
{
std::atomic<int> s_Destructed{0};
std::atomic<int> s_DestructedOffMain{0};
std::thread::id s_MainThread;

class CountedObject : public TestObject
{
public:
    CountedObject(MemoryLabel label, ObjectCreationMode mode) : TestObject(label, mode) {}
    ~CountedObject() override
    {
        s_Destructed.fetch_add(1);
        if (std::this_thread::get_id() != s_MainThread)
            s_DestructedOffMain.fetch_add(1);
    }
};

CountedObject* MakeCounted()
{
    EnsureNativeClassesRegistered();
    TestObject::s_NextType = FindTypeByName("GameObject");
    CountedObject* object = VELMO_NEW(CountedObject, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(object);
    return object;
}

class ObjectDeleteBatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_MainThread = std::this_thread::get_id();
        s_Destructed = 0;
        s_DestructedOffMain = 0;
        StartBatchDeleteThread();
    }
    void TearDown() override { StopBatchDeleteThread(); }
};
}

TEST_F(ObjectDeleteBatchTest, DeletingByIdSplitsIntoBatchesOf256AndFreesOnTheBatchThread)
{
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    std::vector<int32_t> ids;
    for (int i = 0; i < 600; ++i)
        ids.push_back(MakeCounted()->GetInstanceID());
    ids.push_back(-999998);  // unknown: a null slot
    const uint64_t before = GetCommittedDeleteBatchCount();
    DeleteObjectsByInstanceId(ids.data(), ids.size());
    EXPECT_EQ(GetCommittedDeleteBatchCount() - before, 3u);  // 256, 256, 89 (one of them null)
    for (int32_t id : ids)
        EXPECT_EQ(GetInstanceIdMap()->Find(id), nullptr);
    WaitForBatchDeleteIdle();
    EXPECT_EQ(s_Destructed.load(), 600);
    EXPECT_EQ(s_DestructedOffMain.load(), 600);
}

TEST_F(ObjectDeleteBatchTest, BeginCapsAtOneBatchAndAFullBatchCommitsOnAdd)
{
    ObjectDeleteBatch batch;
    batch.Begin(1000);
    EXPECT_EQ(batch.GetCapacity(), 256u);
    const uint64_t before = GetCommittedDeleteBatchCount();
    for (int i = 0; i < 257; ++i)
        batch.Add(MakeCounted());
    EXPECT_EQ(GetCommittedDeleteBatchCount() - before, 1u);
    EXPECT_EQ(batch.GetCapacity(), 256u);
    EXPECT_EQ(batch.GetSize(), 1u);
    batch.Commit();
    WaitForBatchDeleteIdle();
    EXPECT_EQ(s_Destructed.load(), 257);
}

TEST_F(ObjectDeleteBatchTest, UnusedSlotsAreNulledAndOnlyFilledOnesFreed)
{
    ObjectDeleteBatch batch;
    batch.Begin(10);
    batch.Add(MakeCounted());
    batch.Add(MakeCounted());
    batch.Commit();
    WaitForBatchDeleteIdle();
    EXPECT_EQ(s_Destructed.load(), 2);
}

TEST(ObjectDeleteBatchWithoutThread, DestroysOnTheCommittingThread)
{
    ASSERT_FALSE(IsBatchDeleteThreadRunning());
    s_MainThread = std::this_thread::get_id();
    s_Destructed = 0;
    ObjectDeleteBatch batch;
    batch.Begin(3);
    const int32_t id = [&] { CountedObject* o = MakeCounted(); batch.Add(o); return o->GetInstanceID(); }();
    batch.Commit();
    EXPECT_EQ(s_Destructed.load(), 1);
    EXPECT_EQ(GetInstanceIdMap()->Find(id), nullptr);
}

namespace
{
class TestOperation : public AsyncOperation
{
public:
    explicit TestOperation(bool* destroyed) : AsyncOperation(kMemBaseObject), m_Destroyed(destroyed) {}
    ~TestOperation() override { *m_Destroyed = true; }
    bool IsDone() const override { return false; }
    float GetProgress() const override { return 0.5f; }
    int32_t GetPriority() const override { return m_Priority; }
    void SetPriority(int32_t priority) override { m_Priority = priority; }

private:
    bool* m_Destroyed;
    int32_t m_Priority = 3;
};

int s_Resumed = 0;
int s_Cleaned = 0;
}

TEST(AsyncOperation, CoroutineRunsOnceAndCleanupAlwaysRuns)
{
    EnsureNativeClassesRegistered();
    bool destroyed = false;
    TestOperation* operation = VELMO_NEW(TestOperation, kMemBaseObject)(&destroyed);
    TestObject* behaviour = MakeTestObject();
    s_Resumed = s_Cleaned = 0;
    auto resume = [](Object*, void* data) { ++*static_cast<int*>(data); };
    auto clean = [](void*) { ++s_Cleaned; };
    operation->SetCoroutineCallback(resume, behaviour, &s_Resumed, clean);
    operation->InvokeCoroutine();
    operation->InvokeCoroutine();
    EXPECT_EQ(s_Resumed, 1);
    EXPECT_EQ(s_Cleaned, 1);

    // The waiting behaviour is gone: only the clean-up.
    operation->SetCoroutineCallback(resume, behaviour, &s_Resumed, clean);
    DeleteObjectNow(behaviour);
    operation->InvokeCoroutine();
    EXPECT_EQ(s_Resumed, 1);
    EXPECT_EQ(s_Cleaned, 2);

    operation->SetCoroutineCallback(resume, nullptr, &s_Resumed, clean);
    operation->CleanCoroutine();
    operation->CleanCoroutine();
    EXPECT_EQ(s_Cleaned, 3);

    {
        LogRecorder log;
        SetAsyncOperationPriorityFromScript(*operation, -5);
        EXPECT_EQ(log.Count("Priority can't be set to negative value"), 1);
        EXPECT_EQ(operation->GetPriority(), 0);
    }
    operation->Retain();
    operation->Release();
    EXPECT_FALSE(destroyed);
    operation->Release();
    EXPECT_TRUE(destroyed);
}
