// The loading thread and its queues: budgets, priorities, activation, completion and stopping.
#include <atomic>
#include <thread>
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/SceneManager/AsyncProcessingHooks.h"
#include "Runtime/SceneManager/Tests/SceneTestSupport.h"

namespace
{
std::vector<std::string> s_Log;
std::atomic<int> s_Performed{0};

// Records its steps; each time-sliced integration costs sliceMs on the fake clock.
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(const char* name, int priority = 0) : PreloadManagerOperation(kMemManager), name(name) { SetPriority(priority); }
    void Perform() override
    {
        performedOrder = s_Performed.fetch_add(1) + 1;
        if (holdThread)
            while (!released.load())
                SleepForSeconds(0.001);
    }
    bool IntegrateTimeSliced(int32_t) override
    {
        scene_test::AdvanceClockMs(sliceMs);
        return true;
    }
    void IntegrateMainThread() override { s_Log.push_back(name); }
    bool GetAllowSceneActivation() const override { return allow; }
    void SetAllowSceneActivation(bool value) override { allow = value; }
    bool MustCompleteNextFrame() override { return mustComplete; }
    bool ThreadContinuesBeforeIntegration() override { return continues; }

    std::string name;
    uint64_t sliceMs = 3;
    bool allow = true;
    bool mustComplete = false;
    bool continues = true;
    bool holdThread = false;
    std::atomic<bool> released{false};
    std::atomic<int> performedOrder{0};
};

bool WaitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition())
            return true;
        SleepForSeconds(0.001);
    }
    return false;
}

bool AllPerformed(const std::vector<RecordingOperation*>& operations)
{
    return WaitUntil([&] {
        for (RecordingOperation* operation : operations)
            if (operation->GetState() != kPreloadPerformed)
                return false;
        return true;
    });
}
}  // namespace

class PreloadManagerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        scene_test::s_UseFakeClock = true;
        SceneTest::SetUp();
        s_Log.clear();
        s_Performed = 0;
        preload = &LoadingThreadManagerInstance();
    }
    void TearDown() override
    {
        for (RecordingOperation* operation : owned)
            operation->released = true;
        DestroyPreloadManager();
        for (RecordingOperation* operation : owned)
            operation->Release();
        scene_test::s_UseFakeClock = false;
        SceneTest::TearDown();
    }
    RecordingOperation* Queue(const char* name, int priority = 0)
    {
        RecordingOperation* operation = VELMO_NEW(RecordingOperation, kMemManager)(name, priority);
        owned.push_back(operation);
        preload->AddToQueue(operation);
        return operation;
    }
    // Starts the thread (the first step of an update does); the operations given may not activate
    // meanwhile, so the step completes none of them.
    void StartThread(const std::vector<RecordingOperation*>& held = {})
    {
        for (RecordingOperation* operation : held)
            operation->allow = false;
        preload->UpdateStep(0, 0);
        for (RecordingOperation* operation : held)
            operation->allow = true;
    }

    PreloadManager* preload = nullptr;
    std::vector<RecordingOperation*> owned;
};

TEST_F(PreloadManagerTest, BudgetFollowsThePriorityOfTheThread)
{
    EXPECT_EQ(preload->GetThreadPriority(), kBelowNormalPriority);
    const int expected[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {7, 4}};
    for (const auto& row : expected)
        EXPECT_EQ(PreloadManager::IntegrationBudgetMs(row[0]), row[1]) << row[0];

    // Three finished loads of 3 ms each: 4 ms take two of them, 10 ms all three.
    for (int priority : {kBelowNormalPriority, kNormalPriority})
    {
        SCOPED_TRACE(priority);
        s_Log.clear();
        preload->SetThreadPriority(priority);
        std::vector<RecordingOperation*> three = {Queue("a"), Queue("b"), Queue("c")};
        StartThread(three);
        ASSERT_TRUE(AllPerformed(three));
        preload->UpdatePreloading();
        EXPECT_EQ(s_Log.size(), priority == kBelowNormalPriority ? 2u : 3u);
        preload->UpdatePreloading();
        EXPECT_EQ(s_Log.size(), 3u);
        EXPECT_EQ(s_Log, (std::vector<std::string>{"a", "b", "c"}));
    }
}

TEST_F(PreloadManagerTest, HigherPriorityIsPerformedFirstAndEqualOnesInQueueOrder)
{
    // Nothing runs until the thread starts, so all three are pending together.
    RecordingOperation* low = Queue("low", 0);
    RecordingOperation* high = Queue("high", 5);
    RecordingOperation* lowToo = Queue("low too", 0);
    preload->CompleteAll();
    EXPECT_EQ(high->performedOrder, 1);
    EXPECT_EQ(low->performedOrder, 2);
    EXPECT_EQ(lowToo->performedOrder, 3);
    EXPECT_TRUE(low->IsDone() && high->IsDone() && lowToo->IsDone());
    EXPECT_FALSE(preload->HasPendingWork());
    // Nothing pending: the thread's step returns at once.
    preload->PerformNext();
}

TEST_F(PreloadManagerTest, MustCompleteNextFrameCompletesEverythingQueuedBeforeIt)
{
    Queue("first");
    Queue("second")->allow = false;
    Queue("urgent")->mustComplete = true;
    preload->UpdatePreloading();
    EXPECT_EQ(s_Log, (std::vector<std::string>{"first", "second", "urgent"}));
    EXPECT_FALSE(preload->HasPendingWork());
}

TEST_F(PreloadManagerTest, AHeldActivationBlocksLaterOperationsUntilAllowed)
{
    RecordingOperation* held = Queue("held");
    held->allow = false;
    RecordingOperation* later = Queue("later");
    StartThread({later});
    held->allow = false;
    ASSERT_TRUE(AllPerformed({held, later}));
    for (int frame = 0; frame < 3; ++frame)
        preload->UpdatePreloading();
    EXPECT_TRUE(s_Log.empty());
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(later->IsDone());
    held->SetAllowSceneActivation(true);
    preload->UpdatePreloading();
    EXPECT_EQ(s_Log, (std::vector<std::string>{"held", "later"}));
    EXPECT_TRUE(later->IsDone());
}

TEST_F(PreloadManagerTest, AnOperationThatHoldsTheThreadBlocksItUntilIntegrated)
{
    RecordingOperation* holding = Queue("holding");
    holding->continues = false;
    RecordingOperation* next = Queue("next");
    StartThread({holding});
    ASSERT_TRUE(AllPerformed({holding}));
    // The thread waits for the integration, so the next one is not performed meanwhile.
    SleepForSeconds(0.02);
    EXPECT_EQ(next->GetState(), kPreloadQueued);
    preload->UpdateStep(0, 100);
    EXPECT_EQ(s_Log, (std::vector<std::string>{"holding"}));
    ASSERT_TRUE(AllPerformed({next}));
}

TEST_F(PreloadManagerTest, AWaitingUpdateIntegratesInTheSameUpdatesHoweverSlowTheThreadIs)
{
    SetPreloadingWaitsForTheThread(true);
    // A slow load, one that holds the thread until integrated, and one behind it.
    RecordingOperation* slow = Queue("slow");
    slow->holdThread = true;
    RecordingOperation* holding = Queue("holding");
    holding->continues = false;
    Queue("behind");
    std::thread releaser([slow] {
        SleepForSeconds(0.05);
        slow->released = true;
    });
    // Operations queued before an update are waited for from the next one on and integrated without a time budget.
    std::vector<std::vector<std::string>> perUpdate;
    for (int update = 0; update < 4; ++update)
    {
        preload->UpdatePreloading();
        perUpdate.push_back(s_Log);
        if (update == 1)
            Queue("queued later");
    }
    releaser.join();
    SetPreloadingWaitsForTheThread(false);
    // The first update only starts the thread, as without waiting; the one holding the thread lets the one behind
    // it be performed only after its integration, so that one follows an update later.
    const std::vector<std::vector<std::string>> expected = {{},
                                                            {"slow", "holding"},
                                                            {"slow", "holding", "behind"},
                                                            {"slow", "holding", "behind", "queued later"}};
    EXPECT_EQ(perUpdate, expected);
}

TEST_F(PreloadManagerTest, StopCleansUpPendingCoroutinesWithoutPerformingThem)
{
    static int s_Cleanups = 0;
    static int s_Resumed = 0;
    s_Cleanups = s_Resumed = 0;
    RecordingOperation* running = Queue("running");
    running->holdThread = true;
    RecordingOperation* pending = Queue("pending");
    pending->SetCoroutineCallback([](Object*, void*) { ++s_Resumed; }, nullptr, nullptr, [](void*) { ++s_Cleanups; });
    StartThread();
    ASSERT_TRUE(WaitUntil([&] { return running->performedOrder == 1; }));
    running->released = true;
    preload->Stop();
    EXPECT_FALSE(preload->IsThreadRunning());
    EXPECT_TRUE(running->IsDone());
    EXPECT_EQ(pending->GetState(), kPreloadQueued);
    EXPECT_EQ(pending->performedOrder, 0);
    EXPECT_EQ(s_Cleanups, 1);
    EXPECT_EQ(s_Resumed, 0);
    EXPECT_FALSE(pending->HasCoroutineCallback());
    EXPECT_FALSE(preload->HasPendingWork());
    // Only the owners' references are left.
    EXPECT_EQ(pending->GetRefCount(), 1);
    EXPECT_EQ(running->GetRefCount(), 1);
}

TEST_F(PreloadManagerTest, TheUnusedAssetCollectionRunsOnTheMainThreadWhileTheThreadWaits)
{
    static int s_Mode;
    s_Mode = -1;
    SceneManagerHooks hooks = GetSceneManagerHooks();
    hooks.unloadUnusedAssetsImmediate = [](int mode) { s_Mode = mode; };
    SetSceneManagerHooks(&hooks);
    // A held operation in front keeps the collection from completing while the test looks.
    RecordingOperation* blocker = Queue("blocker");
    blocker->allow = false;
    UnloadUnusedAssetsOperation* unload = QueueUnloadUnusedAssets(1);
    RecordingOperation* next = Queue("next");
    StartThread();
    ASSERT_TRUE(WaitUntil([&] { return unload->GetState() == kPreloadPerformed; }));
    SleepForSeconds(0.02);
    EXPECT_EQ(next->GetState(), kPreloadQueued);
    EXPECT_EQ(s_Mode, -1);
    blocker->allow = true;
    preload->CompleteAll();
    EXPECT_EQ(s_Mode, 1);
    EXPECT_FLOAT_EQ(unload->GetProgress(), 1.0f);
    EXPECT_TRUE(next->IsDone());
    unload->Release();
}

namespace
{
// A stand-in for the work beside the loading: busy for a number of its steps, counting starts, steps and waits.
struct FakeProcessing
{
    std::atomic<int> started{0};
    int busySteps = 0;
    std::vector<bool> steps;  // each step's from-loading flag
    int waits = 0;
};
FakeProcessing* s_Processing = nullptr;

const AsyncProcessingHooks kFakeProcessingHooks{
    [] { ++s_Processing->started; },
    [] { return s_Processing->busySteps > 0; },
    [](bool fromLoading) {
        s_Processing->steps.push_back(fromLoading);
        --s_Processing->busySteps;
    },
    [] { ++s_Processing->waits; },
};
}  // namespace

// A load counts as finished only when the work beside the loading is done: every start is told, each update step
// runs that work while it is busy (from the loading in the step that completes everything), and the operation
// completes in the first step that finds it idle.
TEST_F(PreloadManagerTest, LoadsWaitForTheProcessingBesideThemAndEachStepRunsIt)
{
    FakeProcessing processing;
    s_Processing = &processing;
    SetAsyncProcessingHooks(&kFakeProcessingHooks);
    RecordingOperation* operation = Queue("textured");
    StartThread({operation});
    ASSERT_TRUE(AllPerformed({operation}));
    EXPECT_EQ(processing.started.load(), 1);
    processing.busySteps = 2;
    preload->UpdatePreloading();
    EXPECT_FALSE(operation->IsDone()) << "the processing is still busy";
    EXPECT_EQ(processing.steps, (std::vector<bool>{false}));
    preload->CompleteAll();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(processing.steps, (std::vector<bool>{false, true}));
    EXPECT_EQ(s_Log, (std::vector<std::string>{"textured"}));
    WaitForAsyncProcessingQueue();
    EXPECT_EQ(processing.waits, 1);
    SetAsyncProcessingHooks(nullptr);
    s_Processing = nullptr;
    // Without the table nothing is busy and nothing waits.
    EXPECT_FALSE(AsyncProcessingIsBusy());
    WaitForAsyncProcessingQueue();
    EXPECT_EQ(processing.waits, 1);
}
