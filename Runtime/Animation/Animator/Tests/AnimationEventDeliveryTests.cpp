// Animation events reach the script components of the Animator's game object: the parameter class picks the event's
// value, a wrong signature logs the error and calls nothing, every script with the function is called in component
// order, and the prepare pass fires a playing clip's events until a function unbinds the Animator, then offers its
// root motion to the scripts that move the object themselves or as built-in motion, whose root values are written
// either way.
#include "Runtime/Animation/Animator/AnimationEventDelivery.h"
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/Tests/FixtureClip.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char kSignatureError[] =
    "Failed to call AnimationEvent %s of class EventReceiver.\nThe function must have either 0 or 1 parameters and the "
    "parameter can only be: string, float, int, enum, Object and AnimationEvent.";

std::string SignatureError(const char* function)
{
    char text[512];
    std::snprintf(text, sizeof(text), kSignatureError, function);
    return text;
}

AnimationEvent EventCalling(const char* function, float time = 0.5f)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    event.stringParameter = "hi";
    event.floatParameter = 0.25f;
    event.intParameter = 1;
    return event;
}

struct EventClip final : AnimationClipObject
{
    std::vector<AnimationEvent> events;
    double GetLength() const override { return 1.0; }
    bool IsLooping() const override { return true; }
    const AnimationEvent* GetEvents(int32_t& count) const override
    {
        count = int32_t(events.size());
        return events.data();
    }
};

class AnimationEventDeliveryTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        DirectorManager::Create();
        DirectorManager::Instance()->SetUseJobs(false);
        owner = Node("owner");
        receiver = Attach(*owner, Script("EventReceiver"));
        animator = Make<Animator>();
        owner->AddComponentInternal(animator);
        owner->Activate();
        ScriptTrace().clear();
    }
    void TearDown() override
    {
        ScriptBehaviourTest::TearDown();
        DirectorManager::Destroy();
    }
    std::vector<std::string> Deliver(const AnimationEvent& event, bool* delivered = nullptr)
    {
        ScriptTrace().clear();
        const movrel::ClipStateInfo state{0.5f, 1.0f, 1.0f, 1.0f, 11, 12, 13, 14, 0};
        const AnimationEventClipInfo clip{0, 0.5f};
        const bool result = DeliverAnimationEvent(event, *animator, nullptr, &state, &clip);
        if (delivered != nullptr)
            *delivered = result;
        return CallsOf(*receiver);
    }
    static bool Logged(const CapturedLog& log, const std::string& text)
    {
        return std::any_of(log.entries.begin(), log.entries.end(),
                           [&](const CapturedLog::Entry& entry) { return entry.message == text; });
    }

    GameObject* owner = nullptr;
    ZiviDozavadod* receiver = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimationEventDeliveryTest, TheParameterClassPicksTheEventsValue)
{
    struct Case
    {
        const char* function;
        int32_t reference;  // 0 none, 1 the owner's Transform
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Step", 0, {"Step"}},
        {"TakeFloat", 0, {"TakeFloat=0.25"}},
        {"TakeInt", 0, {"TakeInt=1"}},
        {"TakeString", 0, {"TakeString=hi"}},
        // An enum gets the int parameter.
        {"TakeColour", 0, {"TakeColour=1"}},
        // An object parameter without a reference gets null; with a fitting one its wrapper.
        {"TakeTransform", 0, {"TakeTransform=null"}},
        {"TakeTransform", 1, {"TakeTransform"}},
        // The record carries the parameters, source 2 (clip information), the state (its full path) and the clip
        // information.
        {"TakeEvent", 1, {"TakeEvent TakeEvent t=0.5 s=hi f=0.25 i=1 o=0 src=2 obj=1 state=11 clip=0 w=0.5"}},
        // No component has the function: nothing is called and nothing is wrong.
        {"Missing", 0, {}},
    };
    for (const Case& c : cases)
    {
        CapturedLog log;
        AnimationEvent event = EventCalling(c.function);
        event.objectReferenceParameter = c.reference != 0 ? owner->GetComponentAtIndex(0)->GetInstanceID() : 0;
        bool delivered = false;
        EXPECT_EQ(Deliver(event, &delivered), c.expected) << c.function;
        EXPECT_TRUE(delivered) << c.function;
        EXPECT_TRUE(log.entries.empty()) << c.function << ": " << (log.entries.empty() ? "" : log.entries[0].message);
    }
}

TEST_F(AnimationEventDeliveryTest, AWrongSignatureLogsTheErrorAndCallsNothing)
{
    struct Case
    {
        const char* function;
        bool animatorAsReference;
    };
    // bool is no event value; two parameters are too many; an Animator is no Transform.
    for (const Case& c : {Case{"TakeBool", false}, Case{"TakeTwo", false}, Case{"TakeTransform", true}})
    {
        CapturedLog log;
        AnimationEvent event = EventCalling(c.function);
        event.objectReferenceParameter = c.animatorAsReference ? animator->GetInstanceID() : 0;
        EXPECT_TRUE(Deliver(event).empty()) << c.function;
        ASSERT_EQ(log.entries.size(), 1u) << c.function;
        EXPECT_EQ(log.entries[0].message, SignatureError(c.function));
        EXPECT_EQ(log.entries[0].instanceID, receiver->GetInstanceID());
    }
}

TEST_F(AnimationEventDeliveryTest, EveryScriptWithTheFunctionIsCalledInComponentOrderDespiteExceptions)
{
    ZiviDozavadod* other = Attach(*owner, Script("OtherReceiver"));
    ZiviDozavadod* second = Attach(*owner, Script("EventReceiver"));
    Deliver(EventCalling("Step"));
    const std::vector<std::string> expected = {std::to_string(receiver->GetInstanceID()) + ":Step",
                                               std::to_string(other->GetInstanceID()) + ":Step",
                                               std::to_string(second->GetInstanceID()) + ":Step"};
    EXPECT_EQ(ScriptTrace(), expected);

    // The first receiver's exception is logged with it as context; the second is still called.
    CapturedLog log;
    Deliver(EventCalling("Raise"));
    EXPECT_EQ(CallsOf(*receiver), Names({"Raise"}));
    EXPECT_EQ(CallsOf(*second), Names({"Raise"}));
    const size_t raised = std::count_if(log.entries.begin(), log.entries.end(), [](const CapturedLog::Entry& entry) {
        return entry.message.find("raised in Raise") != std::string::npos;
    });
    EXPECT_EQ(raised, 2u);
    // The guard word is back to what it was.
    EXPECT_EQ(ReadObjectGuardFlags(), 0u);
}

TEST_F(AnimationEventDeliveryTest, AnInactiveGameObjectGetsNothing)
{
    owner->Deactivate(0);
    bool delivered = true;
    EXPECT_TRUE(Deliver(EventCalling("Step"), &delivered).empty());
    EXPECT_FALSE(delivered);
}

TEST_F(AnimationEventDeliveryTest, ThePreparePassFiresAPlayingClipsEventsUntilTheAnimatorIsUnbound)
{
    EventClip clip;
    clip.events = {EventCalling("Step", 0.1f), EventCalling("TakeInt", 0.2f), EventCalling("Deactivate", 0.3f),
                   EventCalling("Step", 0.4f)};
    PlayableGraph& graph = *static_cast<PlayableGraph*>(animator->GetGraphHandle().Target());
    AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(graph);
    playable->SetClip(&clip);
    AnimationPlayableOutput& output = *static_cast<AnimationPlayableOutput*>(animator->GetOutputHandle().Target());
    ASSERT_TRUE(output.SetSourcePlayable(playable));
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(&output);

    struct Step
    {
        double dt;
        bool fireEvents;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        // Entering at 0.05: nothing yet.
        {0.05, true, {}},
        // 0.05 to 0.15 passes the first event.
        {0.1, true, {"Step"}},
        // With events off the range passes unseen.
        {0.1, false, {}},
        // 0.25 to 0.45: the function at 0.3 deactivates the game object and ends the walk before 0.4.
        {0.2, true, {"Deactivate"}},
    };
    for (const Step& step : steps)
    {
        ScriptTrace().clear();
        animator->SetFireEvents(step.fireEvents);
        playable->AdvanceTime(step.dt);
        AnimatorPreparePass(outputs);
        EXPECT_EQ(CallsOf(*receiver), step.expected) << step.dt;
    }
    EXPECT_FALSE(animator->IsBound());
    EXPECT_EQ(animator->GetGuardFlags() & kAnimatorGuardEvents, 0);
}

TEST_F(AnimationEventDeliveryTest, AScriptAnsweringOnAnimatorMoveStopsTheBuiltInMotion)
{
    PlayableGraph& graph = *static_cast<PlayableGraph*>(animator->GetGraphHandle().Target());
    AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(graph);
    AnimationPlayableOutput& output = *static_cast<AnimationPlayableOutput*>(animator->GetOutputHandle().Target());
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(&output);

    // Without a source there is nothing to move by.
    animator->SetApplyRootMotion(true);
    AnimatorPreparePass(outputs);
    EXPECT_EQ(animator->Counts().builtinRootMotions, 0u);

    ASSERT_TRUE(output.SetSourcePlayable(playable));
    struct Step
    {
        bool applyRootMotion;
        bool mover;
        uint32_t builtin;
        size_t moves;
    };
    ZiviDozavadod* mover = nullptr;
    // Root motion applied: offered as built-in motion; off: not; a script that moves the object: it is called, each
    // frame, whether root motion is applied or not, and the built-in motion stands back.
    for (const Step& step : {Step{true, false, 1, 0}, Step{false, false, 0, 0}, Step{true, true, 0, 1},
                             Step{false, true, 0, 1}})
    {
        if (step.mover && mover == nullptr)
            mover = Attach(*owner, Script("MoveReceiver"));
        ScriptTrace().clear();
        animator->SetApplyRootMotion(step.applyRootMotion);
        const uint32_t before = animator->Counts().builtinRootMotions;
        AnimatorPreparePass(outputs);
        EXPECT_EQ(animator->Counts().builtinRootMotions - before, step.builtin);
        EXPECT_EQ(mover != nullptr ? CallsOf(*mover).size() : 0u, step.moves);
        EXPECT_EQ(animator->GetGuardFlags() & kAnimatorGuardRootMotion, 0);
    }
}

TEST_F(AnimationEventDeliveryTest, AMoveCallbackThatUnbindsItsAnimatorLeavesThePassesToTheOthers)
{
    // The first Animator's script deactivates its object from "OnAnimatorMove" (destroying it there at once is
    // refused, as in every animation callback); the second, after it in the same pass, still gets its callback, and
    // the write pass that follows writes only the Animator still bound.
    GameObject* second = Node("second");
    ZiviDozavadod* secondMover = Attach(*second, Script("MoveReceiver"));
    auto* secondAnimator = Make<Animator>();
    second->AddComponentInternal(secondAnimator);
    second->Activate();
    ZiviDozavadod* leaving = Attach(*owner, Script("DeactivatingMoveReceiver"));
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    for (Animator* each : {animator, secondAnimator})
    {
        PlayableGraph& graph = *static_cast<PlayableGraph*>(each->GetGraphHandle().Target());
        auto& output = *static_cast<AnimationPlayableOutput*>(each->GetOutputHandle().Target());
        ASSERT_TRUE(output.SetSourcePlayable(CreateAnimationPlayable<AnimationClipPlayable>(graph)));
        outputs.push_back(&output);
    }
    ScriptTrace().clear();
    AnimatorPreparePass(outputs);
    EXPECT_FALSE(animator->IsBound());
    EXPECT_EQ(CallsOf(*leaving), std::vector<std::string>{"OnAnimatorMove"});
    EXPECT_EQ(CallsOf(*secondMover), std::vector<std::string>{"OnAnimatorMove"});
    EXPECT_EQ(animator->GetGuardFlags() & kAnimatorGuardRootMotion, 0);
    AnimatorWritePass(outputs);
    EXPECT_EQ(animator->Counts().writes, 0u);
    EXPECT_EQ(secondAnimator->Counts().writes, 1u);
}

TEST_F(AnimationEventDeliveryTest, AScriptThatMovesTheObjectStopsTheRootMotionButNotTheRootsValues)
{
    // The root's scale from 1 to 3 and its root motion 2 forward (z) over the second.
    movrel::testing::ClipSource source;
    source.denseCurves = 10;
    source.dense = {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 0, 0, 2, 0, 0, 0, 1};
    for (int i = 0; i < 7; ++i)
        source.attributes.emplace_back(7 + i, 3 + i);
    ClipCurveBinding scale;
    scale.attribute = kCurveScale;
    const std::unique_ptr<FixtureClip> clip(new FixtureClip({scale}, source));
    PlayableGraph& graph = *static_cast<PlayableGraph*>(animator->GetGraphHandle().Target());
    AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(graph);
    playable->SetClip(clip.get());
    AnimationPlayableOutput& output = *static_cast<AnimationPlayableOutput*>(animator->GetOutputHandle().Target());
    ASSERT_TRUE(output.SetSourcePlayable(playable));
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(&output);
    auto* transform = static_cast<Transform*>(owner->GetTransformComponent());
    struct Case
    {
        bool mover;
        float z;
    };
    ZiviDozavadod* mover = nullptr;
    animator->SetApplyRootMotion(true);
    // Half a second: the motion moves the object 1 forward unless a script moves it; the scale is written either way.
    for (const Case& c : {Case{false, 1.0f}, Case{true, 0.0f}})
    {
        if (c.mover)
            mover = Attach(*owner, Script("MoveReceiver"));
        transform->WriteLocalPosition(Vector3f(0, 0, 0));
        transform->WriteLocalScale(Vector3f(1, 1, 1));
        playable->SetTime(0.0);
        // A frame of the graph gives the passes its time step (the graph does not play here: the clip stays at 0);
        // then the clip moves from 0 to 0.5 and the prepare pass runs.
        PlayableGraph::Evaluate(graph, 0.5);
        transform->WriteLocalPosition(Vector3f(0, 0, 0));
        ScriptTrace().clear();
        playable->AdvanceTime(0.5);
        AnimatorPreparePass(outputs);
        EXPECT_NEAR(transform->ReadLocalPosition().z, c.z, 1e-4f) << c.mover;
        EXPECT_NEAR(transform->ReadLocalScale().x, 2.0f, 1e-4f) << c.mover;
        EXPECT_EQ(mover != nullptr ? CallsOf(*mover).size() : 0u, c.mover ? 1u : 0u);
    }
}
} // namespace
