// State-machine behaviours get their messages: the behaviours of the key only, in list order, with the controller
// playable when the method takes it, skipping disabled and missing ones, stopping once the sender goes, and logging
// an identifier that names no message.
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorClassHooks.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/StateBehaviourDispatch.h"
#include "Runtime/Animation/Animator/StateBehaviourLookups.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Animator/Tests/TestHumanAvatar.h"
#include "Runtime/Animation/Records/Tests/OneLayerController.h"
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
    Object* SenderAnimator() const override { return animator; }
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
    ZiviDozavadod* Behaviour(const char* className) { return Behaviour(className, sender.table); }
    ZiviDozavadod* Behaviour(const char* className, StateBehaviourTable& table)
    {
        ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
        made.push_back(behaviour->GetInstanceID());
        behaviour->SetScript(PPtr<MonoScript>(Script(className)));
        behaviour->PostLoad(3);
        table.behaviours.push_back(behaviour->GetInstanceID());
        return behaviour;
    }
    // Keys in sorted order, each over the listed behaviour positions.
    void Key(uint32_t id, int32_t layer, std::initializer_list<uint32_t> positions) { Key(id, layer, positions, sender.table); }
    static void Key(uint32_t id, int32_t layer, std::initializer_list<uint32_t> positions, StateBehaviourTable& table)
    {
        StateBehaviourKeyRange range;
        range.key = {id, layer};
        range.first = uint32_t(table.indices.size());
        range.count = uint32_t(positions.size());
        for (uint32_t position : positions)
            table.indices.push_back(position);
        table.keyMap.push_back(range);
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

// A controller of one layer whose machine goes from state 10 to state 11 when trigger 3 is set, with behaviours.
struct BehaviourController final : AnimatorControllerObject
{
    const movrel::ControllerConstant* constant = nullptr;
    StateBehaviourTable table;
    const movrel::ControllerConstant* GetConstant() const override { return constant; }
    movrel::ClipList GetClipTable() const override { return movrel::ClipList{}; }
    const char* GetName() const override { return "Behaviour Controller"; }
    int32_t GetInstanceID() const override { return 43; }
    const StateBehaviourTable* GetBehaviours() const override { return &table; }
};

class ControllerBehaviourTest : public StateBehaviourDispatchTest
{
protected:
    void SetUp() override
    {
        using namespace movrel;
        using namespace movrel::testing;
        StateBehaviourDispatchTest::SetUp();
        InitializeAnimatorClass();
        DirectorManager::Create();
        DirectorManager::Instance()->SetUseJobs(false);
        GameObject* owner = Node("controlled");
        animator = Make<Animator>();
        owner->AddComponentInternal(animator);
        owner->Activate();

        MachineSource source;
        source.states.resize(2);
        source.states[0].id = 10;
        source.states[1].id = 11;
        TransitionSource go;
        go.destination = 1;
        go.conditions = {{1, 3}};
        source.states[0].transitions = {go};
        Shape(source);
        controller.constant = records.Build(source, {{3, kTriggerType, 0}}, IKPasses());
    }
    void TearDown() override
    {
        StateBehaviourDispatchTest::TearDown();
        DirectorManager::Destroy();
        CleanupAnimatorClass();
    }
    // A fixture's change to the machine before it is built.
    virtual void Shape(movrel::testing::MachineSource&) {}
    // The layer's IK-pass byte.
    virtual std::vector<uint8_t> IKPasses() { return {0}; }
    // The controller playable as the source of the Animator's own output.
    AnimatorControllerPlayable* Play()
    {
        PlayableGraph& graph = *static_cast<PlayableGraph*>(animator->GetGraphHandle().Target());
        playable = CreateAnimationPlayable<AnimatorControllerPlayable>(graph);
        playable->SetController(&controller);
        output = static_cast<AnimationPlayableOutput*>(animator->GetOutputHandle().Target());
        EXPECT_TRUE(output->SetSourcePlayable(playable));
        return playable;
    }
    // One frame: the machine advances (the first frame with time enters the state), then the prepare pass.
    void Frame(float dt)
    {
        auto* memory = const_cast<movrel::ControllerMemory*>(playable->Memory());
        if (memory->m_FirstEval == 0)
            memory->m_FirstEval = 1;
        playable->EvaluateStateMachines(dt);
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        outputs.push_back(output);
        AnimatorPreparePass(outputs);
    }

    Animator* animator = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    AnimationPlayableOutput* output = nullptr;
    movrel::testing::OneLayerController records;
    BehaviourController controller;
};

TEST_F(ControllerBehaviourTest, ThePreparePassSendsTheEnteredStatesMessageToItsBehaviours)
{
    ZiviDozavadod* onFirst = Behaviour("ControllerStateReceiver", controller.table);
    ZiviDozavadod* onSecond = Behaviour("StateReceiver", controller.table);
    Key(10, 0, {0}, controller.table);
    Key(11, 0, {1}, controller.table);
    Play();
    ScriptTrace().clear();
    Frame(0.1f);
    // The controller playable's own handle is the fourth argument.
    EXPECT_EQ(CallsOf(*onFirst), Names({("OnStateEnter animator=1 state=10 t=0.1 layer=0 controller=" +
                                        std::to_string(playable->GetHandle().version)).c_str()}));
    EXPECT_TRUE(CallsOf(*onSecond).empty());
    // Staying in the state sends updates, which neither behaviour answers.
    ScriptTrace().clear();
    Frame(0.1f);
    EXPECT_TRUE(ScriptTrace().empty()) << (ScriptTrace().empty() ? "" : ScriptTrace()[0]);
    EXPECT_EQ(playable->SenderAnimator(), animator);
}

TEST_F(ControllerBehaviourTest, WithoutBehavioursOrOnceTheAnimatorIsGoneNothingIsSent)
{
    Behaviour("StateReceiver", controller.table);
    Key(10, 0, {0}, controller.table);
    Play();
    // The Animator unbound: the prepare pass dispatches nothing.
    animator->GetGameObject()->Deactivate(0);
    ScriptTrace().clear();
    Frame(0.1f);
    EXPECT_TRUE(ScriptTrace().empty());
    EXPECT_FALSE(animator->DispatchBehaviourMessages(7));
}

// The trigger leads through the entry junction 77 of a sub-machine.
class JunctionBehaviourTest : public ControllerBehaviourTest
{
protected:
    void Shape(movrel::testing::MachineSource& source) override
    {
        source.states[0].transitions[0].destination = movrel::kJunctionBase;
        source.junctions = {{true, 77, {{1, {}}}}};
    }
};

TEST_F(JunctionBehaviourTest, ASubMachinesEntryReachesItsBehavioursWhileTheMachineRuns)
{
    ZiviDozavadod* behaviour = Behaviour("StateReceiver", controller.table);
    Key(77, 0, {0}, controller.table);
    Play();
    Frame(0.1f);
    ScriptTrace().clear();
    ASSERT_EQ(playable->SetTrigger(3), kParameterStatusDone);
    Frame(0.1f);
    EXPECT_EQ(CallsOf(*behaviour), Names({"OnStateMachineEnter animator=1 id=77"}));
}

// With a human avatar and its layer's IK pass set, the write pass's IK callbacks send the current state's IK message.
class IKBehaviourTest : public ControllerBehaviourTest
{
protected:
    std::vector<uint8_t> IKPasses() override { return {1}; }
    HumanAvatar avatar;
};

TEST_F(IKBehaviourTest, TheIKPassSendsTheStatesIKMessageToItsBehaviours)
{
    ZiviDozavadod* behaviour = Behaviour("IKStateReceiver", controller.table);
    Key(10, 0, {0}, controller.table);
    animator->SetAvatarObject(&avatar);
    Play();
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(output);
    // The first frame enters the state; staying in it, the next one leaves the update, move and IK messages.
    Frame(0.1f);
    Frame(0.1f);
    ScriptTrace().clear();
    AnimatorWritePass(outputs);
    ASSERT_EQ(CallsOf(*behaviour).size(), 1u);
    EXPECT_EQ(CallsOf(*behaviour)[0].rfind("OnStateIK animator=1 state=10", 0), 0u) << CallsOf(*behaviour)[0];
    // Without the human avatar there is no IK pass.
    animator->SetAvatarObject(nullptr);
    Frame(0.1f);
    ScriptTrace().clear();
    AnimatorWritePass(outputs);
    EXPECT_TRUE(CallsOf(*behaviour).empty());
}
} // namespace
