// State-machine behaviours get their messages: the behaviours of the key only, in list order, with the controller
// playable when the method takes it, skipping disabled and missing ones, stopping once the sender goes, and logging
// an identifier that names no message.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/StateBehaviourDispatch.h"
#include "Runtime/Animation/Animator/StateBehaviourLookups.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class TestSender final : public StateBehaviourSender
{
public:
    bool IsSenderValid() const override { return validChecks < 0 || checks++ < validChecks; }
    const StateBehaviourTable& Behaviours() const override { return table; }
    Animator* SenderAnimator() const override { return animator; }
    PlayableHandle ControllerHandle() const override { return controller; }

    StateBehaviourTable table;
    Animator* animator = nullptr;
    PlayableHandle controller;
    int32_t validChecks = -1;
    mutable int32_t checks = 0;
};

class StateBehaviourDispatchTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        RegisterStateBehaviourMethodSlots();
        GameObject* owner = Node("owner");
        sender.animator = Make<Animator>();
        owner->AddComponentInternal(sender.animator);
        owner->Activate();
        sender.controller.version = 17;
        ScriptTrace().clear();
    }
    // A behaviour asset of the script class, listed in the table.
    ZiviDozavadod* Behaviour(const char* className)
    {
        ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
        made.push_back(behaviour->GetInstanceID());
        behaviour->SetScript(PPtr<MonoScript>(Script(className)));
        behaviour->PostLoad(3);
        sender.table.behaviours.push_back(behaviour->GetInstanceID());
        return behaviour;
    }
    // Keys in sorted order, each over the listed behaviour positions.
    void Key(uint32_t id, int32_t layer, std::initializer_list<uint32_t> positions)
    {
        StateBehaviourKeyRange range;
        range.key = {id, layer};
        range.first = uint32_t(sender.table.indices.size());
        range.count = uint32_t(positions.size());
        for (uint32_t position : positions)
            sender.table.indices.push_back(position);
        sender.table.keyMap.push_back(range);
    }
    static movrel::ClipStateInfo State(uint32_t fullName)
    {
        movrel::ClipStateInfo info;
        info.fullNameID = fullName;
        info.normalizedTime = 0.25f;
        return info;
    }
    static bool Logged(const CapturedLog& log, const std::string& text)
    {
        return std::any_of(log.entries.begin(), log.entries.end(),
                           [&](const CapturedLog::Entry& entry) { return entry.message == text; });
    }

    TestSender sender;
};

TEST_F(StateBehaviourDispatchTest, TheKeysBehavioursGetTheMessageWithTheControllerWhenTheyTakeIt)
{
    ZiviDozavadod* three = Behaviour("StateReceiver");
    ZiviDozavadod* four = Behaviour("ControllerStateReceiver");
    ZiviDozavadod* other = Behaviour("StateReceiver");
    Key(5, 0, {0, 1});
    Key(5, 1, {2});
    Key(9, 0, {0, 1});

    EXPECT_TRUE(SendStateMessage(sender, State(5), 0, 1));
    EXPECT_EQ(CallsOf(*three), Names({"OnStateEnter animator=1 state=5 t=0.25 layer=0"}));
    EXPECT_EQ(CallsOf(*four), Names({"OnStateEnter animator=1 state=5 t=0.25 layer=0 controller=17"}));
    EXPECT_TRUE(CallsOf(*other).empty());

    // A key without behaviours, and a message no behaviour of the key has a method for.
    ScriptTrace().clear();
    EXPECT_FALSE(SendStateMessage(sender, State(6), 0, 1));
    EXPECT_FALSE(SendStateMessage(sender, State(5), 0, 2));
    EXPECT_TRUE(ScriptTrace().empty());

    // Sub-machine messages: the identifier instead of the state, the controller for the three-parameter form.
    EXPECT_TRUE(SendStateMachineMessage(sender, 9, 0, 32));
    EXPECT_TRUE(SendStateMachineMessage(sender, 9, 0, 64));
    EXPECT_EQ(CallsOf(*three), Names({"OnStateMachineEnter animator=1 id=9"}));
    EXPECT_EQ(CallsOf(*four), Names({"OnStateMachineExit animator=1 id=9 controller=17"}));
}

TEST_F(StateBehaviourDispatchTest, DisabledGoneAndOutOfRangeBehavioursAreSkipped)
{
    ZiviDozavadod* disabled = Behaviour("StateReceiver");
    ZiviDozavadod* gone = Behaviour("StateReceiver");
    ZiviDozavadod* kept = Behaviour("StateReceiver");
    disabled->SetEnabled(false);
    DeleteObjectNow(gone);
    // Position 7 lies past the behaviour list.
    Key(5, 0, {0, 1, 7, 2});
    ScriptTrace().clear();
    EXPECT_TRUE(SendStateMessage(sender, State(5), 0, 1));
    ASSERT_EQ(ScriptTrace().size(), 1u);
    EXPECT_EQ(CallsOf(*kept).size(), 1u);
}

TEST_F(StateBehaviourDispatchTest, AnExceptionCountsAsNotCompletedAndTheOthersStillRun)
{
    ZiviDozavadod* raising = Behaviour("RaisingStateReceiver");
    ZiviDozavadod* after = Behaviour("StateReceiver");
    Key(5, 0, {0});
    Key(6, 0, {0, 1});
    CapturedLog log;
    EXPECT_FALSE(SendStateMessage(sender, State(5), 0, 1));
    EXPECT_TRUE(SendStateMessage(sender, State(6), 0, 1));
    EXPECT_EQ(CallsOf(*raising).size(), 2u);
    EXPECT_EQ(CallsOf(*after).size(), 1u);
}

TEST_F(StateBehaviourDispatchTest, TheWalkStopsOnceTheSenderGoes)
{
    Behaviour("StateReceiver");
    Behaviour("StateReceiver");
    Key(5, 0, {0, 1});
    sender.validChecks = 1;
    EXPECT_TRUE(SendStateMessage(sender, State(5), 0, 1));
    EXPECT_EQ(ScriptTrace().size(), 1u);
}

TEST_F(StateBehaviourDispatchTest, AnIdentifierThatNamesNoMessageIsLoggedInHexadecimal)
{
    ZiviDozavadod* behaviour = Behaviour("StateReceiver");
    Key(5, 0, {0});
    for (const auto& [message, text] : {std::pair<int32_t, const char*>{128, "Unknow Message ID: 80"}, {3, "Unknow Message ID: 3"}})
    {
        CapturedLog log;
        EXPECT_FALSE(SendStateMessage(sender, State(5), 0, message)) << message;
        EXPECT_TRUE(Logged(log, text)) << message;
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(log.entries[0].instanceID, behaviour->GetInstanceID());
    }
    EXPECT_TRUE(ScriptTrace().empty());
}
} // namespace
