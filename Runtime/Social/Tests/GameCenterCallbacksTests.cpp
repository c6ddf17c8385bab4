/*
 * Checks the queue of calls waiting to go to managed code by installing an invoker that records
 * what it receives. Tests queue calls by method name, and each DeliverPendingGameCenterCall hands
 * the oldest one to RecordCallback, which appends it to s_Delivered for the assertions to read.
 * The queue, the invoker and the record are shared by the whole process, so the fixture clears
 * them around each test to keep one test's leftovers out of the next.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Social/GameCenterCallbacks.h"

namespace
{
// Integers are copied out by value, while the object is kept as a bare pointer to compare by
// address, so a record owns nothing.
struct Delivered
{
    std::string method;
    std::vector<int32_t> ints;
    void* object = nullptr;
};
std::vector<Delivered> s_Delivered;
bool s_QueueFromDelivery = false;

void RecordCallback(const char* methodName, const ScriptingArgumentBlock& arguments)
{
    Delivered call;
    call.method = methodName;
    for (int32_t i = 0; i < arguments.count; ++i)
    {
        // Arguments of other kinds are dropped, so a test that needs to see them has to extend
        // this loop.
        if (arguments.kinds[i] == kScriptingArgumentInt)
            call.ints.push_back(*static_cast<const int32_t*>(arguments.arguments[i]));
        else if (arguments.kinds[i] == kScriptingArgumentObject)
            call.object = arguments.arguments[i];
    }
    s_Delivered.push_back(call);
    if (s_QueueFromDelivery)
    {
        // Cleared before queuing so that only one extra call is made. Left set, each delivery
        // would queue another and the queue would not drain.
        s_QueueFromDelivery = false;
        QueueGameCenterCallback("TriggerResetAchievementCallback", 1);
    }
}

class GameCenterCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearPendingGameCenterCalls();
        SetGameCenterCallbackInvoker(&RecordCallback);
        s_Delivered.clear();
        s_QueueFromDelivery = false;
    }
    void TearDown() override
    {
        ClearPendingGameCenterCalls();
        SetGameCenterCallbackInvoker(nullptr);
    }
};

TEST_F(GameCenterCallbacksTest, AnEmptyQueueDeliversNothing)
{
    DeliverPendingGameCenterCall();
    EXPECT_TRUE(s_Delivered.empty());
}

TEST_F(GameCenterCallbacksTest, QueuedCallsAreDeliveredOneARunOldestFirst)
{
    QueueGameCenterCallback("ClearAchievementDescriptions", 0);
    QueueGameCenterCallback("AuthenticateCallbackWrapper", 1, 7);
    QueueGameCenterCallback("TriggerResetAchievementCallback", 0);
    // The size must match the run number after each step: a delivery that emptied the whole queue
    // would already give 3 on run 1.
    for (size_t run = 1; run <= 3; ++run)
    {
        DeliverPendingGameCenterCall();
        EXPECT_EQ(s_Delivered.size(), run);
    }
    ASSERT_EQ(s_Delivered.size(), 3u);
    EXPECT_EQ(s_Delivered[0].method, "ClearAchievementDescriptions");
    EXPECT_EQ(s_Delivered[1].method, "AuthenticateCallbackWrapper");
    EXPECT_EQ(s_Delivered[1].ints, (std::vector<int32_t>{1, 7}));
    EXPECT_EQ(s_Delivered[2].method, "TriggerResetAchievementCallback");
    EXPECT_EQ(PendingGameCenterCallCount(), 0u);
}

TEST_F(GameCenterCallbacksTest, ACallQueuedDuringADeliveryWaitsForTheNextRun)
{
    QueueGameCenterCallback("ClearFriends", 3);
    s_QueueFromDelivery = true;
    DeliverPendingGameCenterCall();
    ASSERT_EQ(s_Delivered.size(), 1u);
    // The call queued by RecordCallback is still pending, so the delivery took one record and did
    // not go on to the new one.
    EXPECT_EQ(PendingGameCenterCallCount(), 1u);
    DeliverPendingGameCenterCall();
    ASSERT_EQ(s_Delivered.size(), 2u);
    EXPECT_EQ(s_Delivered[1].method, "TriggerResetAchievementCallback");
}

TEST_F(GameCenterCallbacksTest, AnObjectCallbackPassesTheHeldObjectFirstAndTakesTheHandle)
{
    int stands = 0;
    ManagedObjectHandle held;
    held.kind = ManagedObjectHandle::kKindStrongCached;
    // The address of a local int serves as the object, because the assertion compares only the
    // pointer.
    held.cachedWrapper = &stands;
    QueueGameCenterObjectCallback("ProgressCallbackWrapper", held, true, 1);
    EXPECT_EQ(held.cachedWrapper, nullptr) << "the record owns the handle now";
    // A handle with no object must arrive as a null object argument, and as no integers are given
    // the list stays empty.
    ManagedObjectHandle none;
    QueueGameCenterObjectCallback("TriggerUsersCallbackWrapper", none);
    DeliverPendingGameCenterCall();
    DeliverPendingGameCenterCall();
    ASSERT_EQ(s_Delivered.size(), 2u);
    EXPECT_EQ(s_Delivered[0].object, &stands);
    EXPECT_EQ(s_Delivered[0].ints, std::vector<int32_t>{1});
    EXPECT_EQ(s_Delivered[1].object, nullptr);
    EXPECT_TRUE(s_Delivered[1].ints.empty());
}

TEST_F(GameCenterCallbacksTest, TheModuleDeliversFromSlot109)
{
    // The slot table outlives this test, so the earlier callback is kept and put back at the end.
    // The check before that is an EXPECT, which lets the restore run even when the count is wrong.
    PlayerLoopCallback before = GetPlayerLoopSlots().slots[kSlotUpdateGameCenter];
    RegisterGameCenterModule();
    QueueGameCenterCallback("ClearUsers", 0);
    GetPlayerLoopSlots().slots[kSlotUpdateGameCenter]();
    EXPECT_EQ(s_Delivered.size(), 1u);
    GetPlayerLoopSlots().slots[kSlotUpdateGameCenter] = before;
}
} // namespace
