/*
 * Runs script behaviours through the update, late-update and fixed-update managers and compares
 * the recorded calls with the expected order. MakeScript points each behaviour at the fixture's
 * one call list, so the order across behaviours can be read from a single vector; Frame empties
 * that list, runs one update pass and returns what it gathered. The tests build on this to check
 * ordering by key, joining and leaving in mid-pass, a pass nested in another, and list nodes that
 * outlive their manager.
 */
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/Tests/ScriptBehaviourTestSupport.h"

namespace
{
class BehaviourManagerTest : public GameObjectFixture
{
protected:
    TestScriptBehaviour* MakeScript(const char* name, int32_t order, GameObject* gameObject = nullptr)
    {
        if (gameObject == nullptr)
        {
            gameObject = MakeNode(name);
            gameObject->Activate();
        }
        // Name, order and call list are filled in before the add, because adding to an active game
        // object joins the update lists with no further step.
        TestScriptBehaviour* script = MakeComponent<TestScriptBehaviour>("Behaviour");
        script->name = name;
        script->executionOrder = order;
        script->calls = &calls;
        gameObject->AddComponentInternal(script);
        return script;
    }
    std::vector<std::string> Frame()
    {
        calls.clear();
        GetBehaviourManager().RunPass();
        return calls;
    }
    std::vector<std::string> calls;
};
}

TEST_F(BehaviourManagerTest, KeysRunInAscendingOrderAndMembersOfAKeyInJoinOrder)
{
    MakeScript("late", 100);
    MakeScript("first0", 0);
    MakeScript("early", -100);
    MakeScript("second0", 0);
    const std::vector<std::string> expected = {"early.Update", "first0.Update", "second0.Update", "late.Update"};
    EXPECT_EQ(Frame(), expected);
    EXPECT_EQ(Frame(), expected);  // order kept from pass to pass
    calls.clear();
    GetLateBehaviourManager().RunPass();
    EXPECT_EQ(calls, (std::vector<std::string>{"early.LateUpdate", "first0.LateUpdate", "second0.LateUpdate", "late.LateUpdate"}));
}

TEST_F(BehaviourManagerTest, MembersJoiningDuringAPassWaitAndMembersLeavingAreSkipped)
{
    TestScriptBehaviour* a = MakeScript("a", 0);
    TestScriptBehaviour* b = MakeScript("b", 0);
    TestScriptBehaviour* c = MakeScript("c", 0);
    // One pass beforehand, so that a, b and c are settled members when the pass under test starts.
    Frame();
    TestScriptBehaviour* joined = MakeScript("joined", 0, c->GetGameObject());
    // c's game object is active, so the new script would join at once; disabling it leaves the
    // joining to a's update.
    joined->SetEnabled(false);
    TestScriptBehaviour* newKey = nullptr;
    a->onUpdate = [&](TestScriptBehaviour&) {
        b->SetEnabled(false);
        joined->SetEnabled(true);
        if (newKey == nullptr)
        {
            newKey = MakeScript("newKey", 50);  // a key created mid-pass after this one: still joins pending
        }
    };
    c->onUpdate = [](TestScriptBehaviour& self) { self.SetEnabled(false); };
    // b is disabled before its turn and drops out; c disables itself only in its own update, so
    // that call still counts. joined and newKey first show up in the next frame, key 0 before key
    // 50.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "c.Update"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "joined.Update", "newKey.Update"}));
}

TEST_F(BehaviourManagerTest, DeactivationLeavesAndReactivationJoinsAgain)
{
    TestScriptBehaviour* script = MakeScript("s", 0);
    GameObject* gameObject = script->GetGameObject();
    gameObject->SetActive(false);
    // Deactivation takes the script out of the manager but leaves its own enabled flag set, which
    // is why reactivation alone brings it back.
    EXPECT_TRUE(script->GetEnabled());
    EXPECT_FALSE(script->IsAddedToManager());
    EXPECT_TRUE(Frame().empty());
    gameObject->SetActive(true);
    EXPECT_EQ(Frame(), std::vector<std::string>{"s.Update"});
    calls.clear();
    GetFixedBehaviourManager().RunPass();
    EXPECT_EQ(calls, std::vector<std::string>{"s.FixedUpdate"});
}

TEST_F(BehaviourManagerTest, APassRunFromAnUpdateKeepsTheOuterPassInStep)
{
    TestScriptBehaviour* a = MakeScript("a", 0);
    TestScriptBehaviour* b = MakeScript("b", 0);
    MakeScript("c", 0);
    Frame();
    // a's update runs the update pass again; in it b leaves while it is the outer pass's next member,
    // so the outer pass goes on with c.
    bool nested = false;
    a->onUpdate = [&](TestScriptBehaviour&) {
        // Without this flag a's update in the nested pass would start a further pass, and so on
        // without end.
        if (nested)
            return;
        nested = true;
        GetBehaviourManager().RunPass();
    };
    b->onUpdate = [](TestScriptBehaviour& self) { self.SetEnabled(false); };
    // The first a.Update belongs to the outer pass; the next a, b and c come from the nested one,
    // and the last c is the outer pass going on. The order also shows that a call is recorded
    // before onUpdate runs.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "a.Update", "b.Update", "c.Update", "c.Update"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "c.Update"}));
}

TEST_F(BehaviourManagerTest, AManagerGoingFirstLeavesItsMembersUnlinked)
{
    TestScriptBehaviour* walked = MakeScript("walked", 0);
    TestScriptBehaviour* waiting = MakeScript("waiting", 0);
    // Declared outside the inner block so that the nodes outlive the manager. One has been through
    // a pass and the other is inserted after it, so both states of membership are covered when the
    // manager goes.
    BehaviourListNode walkedNode;
    BehaviourListNode waitingNode;
    walkedNode.owner = walked;
    waitingNode.owner = waiting;
    {
        BehaviourManager manager;
        manager.Insert(walkedNode, 3);
        manager.RunPass();
        manager.Insert(waitingNode, 3);
        EXPECT_TRUE(walkedNode.IsLinked());
        EXPECT_TRUE(waitingNode.IsLinked());
    }
    // Unlinking afterwards (the behaviours' own destruction) must not touch the freed lists.
    EXPECT_FALSE(walkedNode.IsLinked());
    EXPECT_FALSE(waitingNode.IsLinked());
    walkedNode.Unlink();
    waitingNode.Unlink();
}
