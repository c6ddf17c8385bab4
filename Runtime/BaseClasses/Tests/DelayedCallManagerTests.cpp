/*
 * Checks when delayed calls run, repeat, are cancelled and are cleaned up, using a clock that the
 * tests set by hand. The fixture installs clock hooks that read s_Now and s_Frame, puts a fresh
 * manager in its slot and makes a target object. Schedule files a named record, and Pass runs one
 * pass and returns the log in which RecordCall and RecordCleanup write that name. Time stands
 * still between passes unless a test changes it.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

namespace
{
// Clock and log are at file scope because the hooks and callbacks are plain functions and cannot
// reach the fixture.
double s_Now = 0.0;
int32_t s_Frame = 0;
std::vector<std::string> s_Calls;

int32_t RecordCall(Object*, void* userData)
{
    s_Calls.push_back(static_cast<const char*>(userData));
    return 1;
}
void RecordCleanup(void* userData)
{
    s_Calls.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

class DelayedCallTest : public GameObjectFixture
{
public:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        s_Now = 0.0;
        s_Frame = 0;
        s_Calls.clear();
        EngineClockHooks hooks = {};
        hooks.fixedTime = hooks.frameTime = hooks.activeTime = [] { return s_Now; };
        hooks.frameCount = [] { return s_Frame; };
        SetEngineClockHooks(&hooks);
        manager = static_cast<DelayedCallManager*>(
            Object::Produce(FindTypeByName("DelayedCallManager"), 0, kMemBaseObject, ObjectCreationMode::Register));
        // Registered in its slot so that code going through DelayedCallManagerInstance, such as
        // the check in TearDown, finds this manager.
        SetGameManagerInSlot(kDelayedCallManagerSlot, manager);
        target = MakeTestObject();
    }
    void TearDown() override
    {
        if (DelayedCallManagerInstance() != nullptr)
            DeleteObjectNow(manager);
        // Looked up by ID because the target pointer keeps its value after a test has deleted the
        // object. The ID is set by the Schedule helper, so each test has to call that at least
        // once.
        if (GetInstanceIdMap()->Find(targetID()) != nullptr)
            DeleteObjectNow(target);
        SetEngineClockHooks(nullptr);
        GameObjectFixture::TearDown();
    }
    int32_t targetID() const { return targetInstanceID; }
    void Schedule(const char* name, int32_t mode, float delay, float rate = 0.0f)
    {
        targetInstanceID = target->GetInstanceID();
        // The name itself travels as user data without being copied here, so it must live as long
        // as the record; the tests pass string literals.
        manager->Schedule(&RecordCall, targetInstanceID, const_cast<char*>(name), &RecordCleanup, mode, delay, rate);
    }
    std::vector<std::string> Pass(int32_t mask)
    {
        s_Calls.clear();
        manager->RunPass(mask);
        return s_Calls;
    }

    DelayedCallManager* manager = nullptr;
    TestObject* target = nullptr;
    int32_t targetInstanceID = 0;
};
typedef std::vector<std::string> Calls;
}

TEST_F(DelayedCallTest, EqualDueTimesRunInScheduleOrderAndOnlyInMatchingPasses)
{
    Schedule("first", kRunInFrame, 0.0f);
    Schedule("second", kRunInFrame, 0.0f);
    Schedule("endOfFrame", kRunAtEndOfFrame, -1.0f);
    Schedule("startup", kRunInFixedStep | kRunInFrame | kRunEarly, -10.0f);
    EXPECT_EQ(Pass(kRunAfterSceneLoad), Calls{});
    EXPECT_EQ(Pass(kRunAtEndOfFrame), (Calls{"endOfFrame", "cleanup endOfFrame"}));
    // startup matches three kinds of pass, and the first of them to run uses it up. That is why it
    // is absent from the kRunInFrame pass below, although its due time is the earliest.
    EXPECT_EQ(Pass(kRunEarly), (Calls{"startup", "cleanup startup"}));
    EXPECT_EQ(Pass(kRunInFrame), (Calls{"first", "cleanup first", "second", "cleanup second"}));
}

TEST_F(DelayedCallTest, ScheduledDuringAPassWaitsAndNotThisFrameWaitsForTheNextFrame)
{
    // The callback is a plain function pointer, so its lambda cannot capture this; a static local
    // can be used without capture.
    static DelayedCallTest* self = nullptr;
    self = this;
    manager->Schedule([](Object*, void*) -> int32_t {
        self->Schedule("inner", kRunInFrame, 0.0f);
        return 1;
    }, target->GetInstanceID(), nullptr, nullptr, kRunInFrame, 0.0f, 0.0f);
    // Empty because the outer callback writes nothing to the log and the record it schedules has
    // to wait for the next pass.
    EXPECT_EQ(Pass(kRunInFrame), Calls{});
    EXPECT_EQ(Pass(kRunInFrame), (Calls{"inner", "cleanup inner"}));

    s_Frame = 5;
    Schedule("coroutine", kRunInFrame | kNotThisFrame, 0.0f);
    // Due at once, yet held back while the frame count is still the 5 it was scheduled in; at 6 it
    // runs with the clock unchanged.
    EXPECT_EQ(Pass(kRunInFrame), Calls{});
    s_Frame = 6;
    EXPECT_EQ(Pass(kRunInFrame), (Calls{"coroutine", "cleanup coroutine"}));
}

TEST_F(DelayedCallTest, RepeatingRecordsRunOncePerPassAndTinyRatesAreRefused)
{
    // First due at 1.0, then every 0.5. By 10.0 many periods have gone by, but the pass makes a
    // single call, and no clean-up appears because the record stays.
    Schedule("repeat", kRunInFrame, 1.0f, 0.5f);
    EXPECT_EQ(Pass(kRunInFrame), Calls{});
    s_Now = 1.0;
    EXPECT_EQ(Pass(kRunInFrame), Calls{"repeat"});
    s_Now = 10.0;  // a long frame: still one run per pass
    EXPECT_EQ(Pass(kRunInFrame), Calls{"repeat"});
    EXPECT_EQ(manager->GetRecordCount(), 1u);

    LogRecorder log;
    // 0.000001 is below the limit of 0.00001, so an error is logged and the count stays at the one
    // repeating record.
    Schedule("tiny", kRunInFrame, 0.0f, 0.000001f);
    EXPECT_EQ(log.Count("Invoke repeat rate has to be larger than 0.00001F)"), 1);
    EXPECT_EQ(manager->GetRecordCount(), 1u);
}

TEST_F(DelayedCallTest, ADestroyedTargetGetsOnlyItsCleanUp)
{
    Schedule("gone", kRunInFrame, 1.0f);
    DeleteObjectNow(target);
    s_Now = 2.0;
    // The record outlives its target: the call is left out, but the user data is still released
    // through the clean-up.
    EXPECT_EQ(Pass(kRunInFrame), Calls{"cleanup gone"});
}

TEST_F(DelayedCallTest, CancelWithAMatchFunctionRemovesOnlyAcceptedRecords)
{
    Schedule("keep", kRunInFrame, 1.0f);
    Schedule("drop", kRunInFrame, 1.0f);
    // Gets the record's user data first and the caller's match data second; a non-zero result
    // accepts the record. It compares text, not pointers.
    auto match = [](void* userData, void* matchData) -> int32_t {
        return std::string(static_cast<const char*>(userData)) == static_cast<const char*>(matchData);
    };
    EXPECT_TRUE(manager->HasPending(target->GetInstanceID(), &RecordCall, match, const_cast<char*>("drop")));
    s_Calls.clear();
    manager->Cancel(target->GetInstanceID(), &RecordCall, match, const_cast<char*>("drop"));
    // Cancelling cleans up at once, without waiting for a pass and without making the call.
    EXPECT_EQ(s_Calls, Calls{"cleanup drop"});
    EXPECT_FALSE(manager->HasPending(target->GetInstanceID(), &RecordCall, match, const_cast<char*>("drop")));
    s_Now = 1.0;
    EXPECT_EQ(Pass(kRunInFrame), (Calls{"keep", "cleanup keep"}));
}

TEST_F(DelayedCallTest, DestroyingTheManagerRunsDelayedDestroysAndEveryCleanUp)
{
    GameObject* node = MakeNode("Doomed");
    const int32_t nodeID = node->GetInstanceID();
    DestroyObjectDelayed(node, 100.0f);
    Schedule("pending", kRunInFrame, 100.0f);
    s_Calls.clear();
    // Both delays are still 100 seconds away. Deleting the manager destroys the node now, while
    // the pending call gets only its clean-up and is never made.
    DeleteObjectNow(manager);
    EXPECT_EQ(GetInstanceIdMap()->Find(nodeID), nullptr);
    EXPECT_EQ(s_Calls, Calls{"cleanup pending"});
    // The slot is empty again, which is what keeps TearDown from deleting the manager a second
    // time.
    EXPECT_EQ(DelayedCallManagerInstance(), nullptr);
}
