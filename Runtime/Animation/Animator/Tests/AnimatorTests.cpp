/*
 * Checks how an Animator, its playable graph and the director work together, from creation through
 * culling and scheduling to destruction, and how its stored form is read back. The graph tests
 * reach the Animator's own graph and output through the fixture, attach playables, and look at
 * bindings, trigger statuses, stages and pass counts. The storage tests write one Animator to
 * bytes, change the bytes or the type tree, and read the result into another. Some changes only
 * show after an explicit step such as ProcessPendingRequests, RebuildSchedule or
 * FlushDestroyedPlayables, so the order of calls within a test matters.
 */
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include <zlib.h>
#include <climits>
#include <cstring>
#include <string>
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Serialize/Tests/StoredFormFuzz.h"

namespace
{
TEST_F(AnimatorTest, AnAnimatorOwnsAGraphWithItsOutputOnTheStageOfItsUpdateMode)
{
    Animator* animator = NewAnimator();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->GetGraphHandle().IsValid());
    PlayableGraph& graph = GraphOf(*animator);
    AnimationPlayableOutput& output = OutputOf(*animator);
    // The output is identified by the hash of its name, so this string has to match the name used
    // at creation letter for letter.
    EXPECT_EQ(output.GetNameHash(), OutputNameHash("AnimatorOuput"));
    EXPECT_EQ(output.GetTarget(), animator);
    // Stage 3 is the prepare stage of a playing Animator in update mode 0, as the table in the
    // next test shows.
    EXPECT_EQ(graph.GetStage(), 3);
    EXPECT_EQ(graph.GetUpdateMode(), kUpdateGameTime);
    EXPECT_TRUE(graph.HasFlag(kGraphPlaying));
    EXPECT_TRUE(animator->IsBound());
    // No controller playable: nothing is bound, the triggers answer "no bound output".
    EXPECT_FALSE(animator->HasBoundPlayables());
    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Open")), kParameterNoBoundOutput);
    EXPECT_EQ(animator->ResetTrigger(0), kParameterNoBoundOutput);
    // No target-matching request, and the AvatarInput's target-match fields keep the values nothing writes.
    const AnimatorTargetMatch& match = animator->GetTargetMatch();
    EXPECT_FALSE(match.IsRequested());
    EXPECT_EQ(match.startNormalizedTime, -1.0f);
    EXPECT_EQ(match.stateID, -1);
    EXPECT_EQ(match.targetPosition, Vector3f(0, 0, 0));
    EXPECT_EQ(match.targetRotation, Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(match.positionWeights, Vector3f(1, 1, 1));
    EXPECT_EQ(match.rotationWeight, 0.0f);
    EXPECT_EQ(match.targetReached, 0);
    EXPECT_EQ(animator->GetAvatarInput().targetIndex, -1);
    EXPECT_EQ(animator->GetAvatarInput().targetTime, 1.0f);
    EXPECT_EQ(animator->GetAvatarInput().noSecondPose, 0);
}

TEST_F(AnimatorTest, PassStagesFollowTheUpdateModeAndTheWorld)
{
    struct Case { int32_t mode; bool playing; int32_t prepare; int32_t write; };
    // A playing world gives modes 0 and 2 the same stages, 3 and 4, and mode 1 the earlier pair, 0
    // and 1. Outside play the mode no longer matters: the table expects 2 and 5 for both modes it
    // tries.
    for (const Case& c : {Case{0, true, 3, 4}, Case{2, true, 3, 4}, Case{1, true, 0, 1}, Case{0, false, 2, 5}, Case{1, false, 2, 5}})
    {
        const AnimatorPassStages stages = StagesForUpdateMode(c.mode, c.playing);
        EXPECT_EQ(stages.prepare, c.prepare) << c.mode << c.playing;
        EXPECT_EQ(stages.write, c.write) << c.mode << c.playing;
    }
    Animator* animator = NewAnimator();
    animator->SetUpdateMode(kAnimatorUpdateAnimatePhysics);
    EXPECT_EQ(GraphOf(*animator).GetStage(), 3);  // a playing graph keeps its stage
    // Leaving the update lists takes effect here once the pending requests are processed; after
    // that the graph no longer holds on to its stage.
    animator->LeaveUpdateLists();
    director->ProcessPendingRequests();
    // This repeats the mode already passed above and must still move the stage from 3 to 0, so the
    // setter cannot skip its work just because the value is unchanged.
    animator->SetUpdateMode(kAnimatorUpdateAnimatePhysics);
    EXPECT_EQ(GraphOf(*animator).GetStage(), 0);
}

TEST_F(AnimatorTest, ScriptBuiltSourcesBindAndFollowTheCulling)
{
    Animator* animator = NewAnimator();
    PlayableGraph& graph = GraphOf(*animator);
    AnimationPlayableOutput& output = OutputOf(*animator);
    // An animation-typed source is always an AnimationPlayable (the passes and trigger calls cast it as one).
    Playable* source = CreateAnimationPlayable<AnimationMixerPlayable>(graph);
    ASSERT_TRUE(output.SetSourcePlayable(source));
    EXPECT_TRUE(animator->HasBoundPlayables());
    // With a source bound the answer changes from "no bound output" to "no controller", because a
    // mixer alone holds no controller playable to take the trigger.
    EXPECT_EQ(animator->SetTrigger(1), kParameterNoController);
    output.SetSourcePlayable(source);  // the same output twice keeps one entry
    EXPECT_EQ(animator->GetBoundOutputs().size(), 1u);
    EXPECT_EQ(Animator::RootPlayableOf(animator->GetBoundOutputs()[0]), source);

    struct Case { int32_t culling; int32_t state; bool prepares; bool writes; };
    // The Animator has not been made visible yet, so each culling mode takes effect. Skipping
    // writes drops the write pass and keeps preparing, while complete culling pauses the source
    // itself and drops both passes.
    for (const Case& c : {Case{kCullingNone, kPlayStatePlaying, true, true}, Case{kCullingSkipWrites, kPlayStatePlaying, true, false},
                          Case{kCullingComplete, kPlayStatePaused, false, false}})
    {
        animator->SetCullingMode(c.culling);
        EXPECT_EQ(source->GetPlayState(), c.state) << c.culling;
        EXPECT_EQ(AnimatorTakesPreparePass(*animator), c.prepares) << c.culling;
        EXPECT_EQ(AnimatorTakesWritePass(*animator), c.writes) << c.culling;
    }
    // The loop's last row leaves complete culling set and the source paused, so visibility alone
    // must resume it. With another row last, the source would already be playing and this check
    // would prove nothing.
    animator->SetVisible(true);
    EXPECT_EQ(source->GetPlayState(), kPlayStatePlaying);

    // A destroyed source still counts until the flush clears it from the output.
    PlayableGraph::DestroyPlayable(graph, source->GetHandle());
    EXPECT_TRUE(animator->HasBoundPlayables());
    // Destroying only marks the playable as far as the output is concerned; the flush is the step
    // that unbinds it.
    PlayableGraph::FlushDestroyedPlayables(graph);
    EXPECT_FALSE(animator->HasBoundPlayables());
}

TEST_F(AnimatorTest, AnAudioSourceIsRefusedAndTheOutputStaysBound)
{
    Animator* animator = NewAnimator();
    PlayableGraph& graph = GraphOf(*animator);
    AnimationPlayableOutput& output = OutputOf(*animator);
    Playable* script = PlayableGraph::CreatePlayable(graph);
    // Constructed directly so that the audio data type can be given. The constructor takes no
    // graph, so the playable is added to one in a separate step.
    Playable* audio = VELMO_NEW(Playable, kMemDirector)(kPlayableDataAudio);
    PlayableGraph::AddPlayable(graph, *audio);
    // The script source is bound first so that the refusal below has a binding it could wrongly
    // disturb.
    ASSERT_TRUE(output.SetSourcePlayable(script));
    EXPECT_FALSE(output.SetSourcePlayable(audio));
    EXPECT_EQ(output.GetSourcePlayable(), script);
    EXPECT_TRUE(animator->HasBoundPlayables());
    // A script-typed source binds, but its root animation playable is looked for along the source port.
    EXPECT_EQ(Animator::RootPlayableOf(animator->GetBoundOutputs()[0]), nullptr);
}

TEST_F(AnimatorTest, TheDirectorRunsEachAnimatorsPassesOncePerFrame)
{
    Animator* a = NewAnimator("a");
    Animator* b = NewAnimator("b");
    // The stage callbacks inspected below are there only once the new graphs' pending requests
    // have been processed.
    director->ProcessPendingRequests();
    // Callbacks are grouped: two Animators share one entry per stage, and that entry lists both of
    // their outputs.
    ASSERT_EQ(director->StageCallbacks(3).size(), 1u);
    ASSERT_EQ(director->StageCallbacks(4).size(), 1u);
    EXPECT_EQ(director->StageCallbacks(3)[0]->outputs.size(), 2u);
    // A second output targeting a lists it twice; it still runs once.
    AnimationPlayableOutput* extra = AnimationPlayableOutput::Create(GraphOf(*a), "extra");
    extra->SetTarget(a);
    // The extra output was added after the schedule was inspected, so the schedule is rebuilt to
    // take it in before the stages run.
    director->RebuildSchedule();
    // Stage 3 prepares and stage 4 writes for the default update mode, so this loop stands for one
    // frame of both Animators.
    for (int stage = 3; stage <= 4; ++stage)
        director->RunStageCallbacks(stage);
    EXPECT_EQ(a->Counts().prepares, 1u);
    EXPECT_EQ(a->Counts().writes, 1u);
    EXPECT_EQ(b->Counts().prepares, 1u);
}

TEST_F(AnimatorTest, StringToHashIsTheCrc32OfTheName)
{
    // The length comes from strlen, so a name with accented letters is hashed over its encoded
    // bytes and not its characters. Both sides are cast to uint32_t, so a hash with its top bit
    // set compares equal even if it is returned as a negative number.
    for (const char* name : {"", "Open", "Close", "Pressed", "Arm/Hand", "Ünïcode"})
        EXPECT_EQ(uint32_t(Animator::StringToHash(name)), uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name))))) << name;
    EXPECT_EQ(Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(Animator::StringToHash(""), 0);
}

TEST_F(AnimatorTest, StatusTextsNameTheParameter)
{
    char buffer[128];
    struct Case { int32_t status; const char* text; };
    // The status is matched as a whole, not bit by bit: 5 is 4 | 1, yet it gives no text and not
    // the "does not exist" message of 4. This matters because the trigger calls OR the statuses of
    // several playables together. Statuses without a message give an empty string, not null.
    for (const Case& c : {Case{16, "Parameter 'Go' is controlled by a curve."}, Case{4, "Parameter 'Go' does not exist."},
                          Case{2, "Parameter type 'Go' does not match."}, Case{5, ""}, Case{1, ""}, Case{0, ""}, Case{64, ""}})
        EXPECT_STREQ(Animator::StatusText(c.status, "Go", buffer, sizeof(buffer)), c.text) << c.status;
}

TEST_F(AnimatorTest, StoredFormsReadTheirVersionsAndRepairBadValues)
{
    Animator* written = NewAnimator("written");
    written->SetUpdateMode(kAnimatorUpdateUnscaledTime);
    written->SetCullingMode(kCullingSkipWrites);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    }
    TypeTree tree;
    // The tree is generated with the same transfer flag as the bytes, since it has to describe
    // exactly the fields that were written.
    GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
    // The version cases below assume that 3 is the current version; if the class moves on, the
    // test stops here and the table needs another look.
    ASSERT_EQ(tree.Root().Node().m_Version, 3);
    // Version 2 takes the update mode from "m_AnimatePhysics", which is missing here: 0 whatever "m_UpdateMode" held.
    struct Case { int16_t version; int32_t updateMode; };
    for (const Case& c : {Case{3, kAnimatorUpdateUnscaledTime}, Case{2, kAnimatorUpdateNormal}})
    {
        // Only the version in the tree changes. Both cases read the same bytes, so a different
        // result comes from the version handling alone.
        tree.GetNode(tree.Root()).m_Version = c.version;
        Animator* read = NewAnimator("read");
        MemoryCacheReader reader(bytes);
        ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        EXPECT_EQ(read->GetUpdateMode(), c.updateMode) << c.version;
        EXPECT_EQ(read->GetCullingMode(), kCullingSkipWrites) << c.version;
        EXPECT_TRUE(read->GetHasTransformHierarchy());
    }
    Animator* read = NewAnimator("fuzzed");
    // Altered input has no single right answer, so the callback checks ranges and not exact
    // values. Both modes have the values 0 to 2, and nothing outside that may survive a read.
    FuzzReads(*written, *read, 95, [&] {
        EXPECT_GE(read->GetUpdateMode(), 0);
        EXPECT_LE(read->GetUpdateMode(), 2);
        EXPECT_GE(read->GetCullingMode(), 0);
        EXPECT_LE(read->GetCullingMode(), 2);
    });
}

// The stored bytes of an Animator and their type tree.
struct StoredAnimator
{
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    TypeTree tree;
};

StoredAnimator Store(Animator& animator)
{
    StoredAnimator stored;
    MemoryCacheWriter writer(stored.bytes);
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // function that returns one.
    EXPECT_GE(WriteObjectToCache(animator, writer, kTransferSkipOwnerBoundFields), 0);
    GenerateTypeTree(static_cast<Object&>(animator), stored.tree, kTransferSkipOwnerBoundFields);
    return stored;
}

// Where an int32 field lies in the stream: the first byte two forms that differ only in it tell apart.
size_t OffsetOfDifference(const dynamic_array<uint8_t>& a, const dynamic_array<uint8_t>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return i;
    // Reached when no difference was found, so callers must check that the result is below the
    // size before using it as an offset.
    return a.size();
}

TEST_F(AnimatorTest, OlderMissingAndOutOfRangeStoredValuesReadSoundly)
{
    // Written: unscaled time (2), skip writes (1), root motion applied. The reader starts at physics (1), complete
    // culling (2) and no root motion, so a key that is missing shows as the reader's own value.
    Animator* written = NewAnimator("written");
    written->SetUpdateMode(kAnimatorUpdateUnscaledTime);
    written->SetCullingMode(kCullingSkipWrites);
    written->SetApplyRootMotion(true);
    const StoredAnimator stored = Store(*written);
    // One field is changed at a time, so the first differing byte belongs to that field: here the
    // update mode goes from 2 to 1.
    written->SetUpdateMode(kAnimatorUpdateAnimatePhysics);
    const size_t updateAt = OffsetOfDifference(stored.bytes, Store(*written).bytes);
    // The update mode is put back before the culling mode changes from 1 to 2. Otherwise the two
    // forms would differ in both fields, and the search would stop at whichever comes first in the
    // stream.
    written->SetUpdateMode(kAnimatorUpdateUnscaledTime);
    written->SetCullingMode(kCullingComplete);
    const size_t cullingAt = OffsetOfDifference(stored.bytes, Store(*written).bytes);
    ASSERT_LT(updateAt, stored.bytes.size());
    ASSERT_LT(cullingAt, stored.bytes.size());

    struct Case
    {
        const char* name;
        int16_t version;
        // A key renamed in the tree (the stream is unchanged): the old form's key, or one the reader does not know.
        const char* from;
        const char* to;
        // An int32 of the stream overwritten: at the update mode's or the culling mode's offset.
        int32_t updateValue, cullingValue;
        // True reads through the type tree by field name; false reads the stream directly without
        // the tree, so a renamed key or another version in the tree would have no effect there.
        bool byName;
        int32_t updateMode, cullingMode;
        bool rootMotion;
    };
    // Marks a value that is left as written. It has to be a number no row wants to store, which is
    // why -1 would not do: one row writes it.
    const int32_t keep = INT32_MIN;
    // Renaming m_ApplyRootMotion to m_AnimatePhysics lets its stored true serve as the physics
    // flag. Version 2 then reads update mode 1, while version 3 still takes 2 from m_UpdateMode.
    // Root motion is missing in both, so the reader keeps its own false. Out-of-range numbers fall
    // back to 0 and not to the nearest valid value: culling mode 3 becomes kCullingNone, not
    // kCullingComplete.
    const Case cases[] = {
        {"as written", 3, nullptr, nullptr, keep, keep, true, kAnimatorUpdateUnscaledTime, kCullingSkipWrites, true},
        {"version 2 with the physics flag set", 2, "m_ApplyRootMotion", "m_AnimatePhysics", keep, keep, true,
         kAnimatorUpdateAnimatePhysics, kCullingSkipWrites, false},
        {"version 3 ignores the physics flag", 3, "m_ApplyRootMotion", "m_AnimatePhysics", keep, keep, true,
         kAnimatorUpdateUnscaledTime, kCullingSkipWrites, false},
        {"version 2 without the physics flag", 2, nullptr, nullptr, keep, keep, true, kAnimatorUpdateNormal, kCullingSkipWrites, true},
        {"culling mode missing", 3, "m_CullingMode", "m_Unknown", keep, keep, true, kAnimatorUpdateUnscaledTime, kCullingComplete, true},
        {"update mode missing", 3, "m_UpdateMode", "m_Unknown", keep, keep, true, kAnimatorUpdateAnimatePhysics, kCullingSkipWrites, true},
        {"update mode 7 by name", 3, nullptr, nullptr, 7, keep, true, kAnimatorUpdateNormal, kCullingSkipWrites, true},
        {"update mode -1 plainly", 3, nullptr, nullptr, -1, keep, false, kAnimatorUpdateNormal, kCullingSkipWrites, true},
        {"culling mode 3 by name", 3, nullptr, nullptr, keep, 3, true, kAnimatorUpdateUnscaledTime, kCullingNone, true},
        {"culling mode -5 plainly", 3, nullptr, nullptr, keep, -5, false, kAnimatorUpdateUnscaledTime, kCullingNone, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Bytes and tree are copied for each case, so an overwritten value or renamed key cannot
        // carry over into the next row.
        dynamic_array<uint8_t> bytes = stored.bytes;
        // The value is copied bytewise, since the field's offset in the stream need not be aligned
        // for an int32_t.
        if (c.updateValue != keep)
            std::memcpy(&bytes[updateAt], &c.updateValue, sizeof(int32_t));
        if (c.cullingValue != keep)
            std::memcpy(&bytes[cullingAt], &c.cullingValue, sizeof(int32_t));
        TypeTree tree = stored.tree;
        tree.GetNode(tree.Root()).m_Version = c.version;
        // The walk covers only the root's direct children, which is where the keys named in the
        // table are looked up.
        if (c.from != nullptr)
            for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
                if (std::string(child.FieldName()) == c.from)
                    tree.SetFieldName(child, c.to);
        Animator* read = NewAnimator("read");
        // Starting at 1 keeps the outcomes of most rows apart: 2 means the stored update mode was
        // read, 0 that a fallback was used, and 1 that a missing key left the reader alone.
        read->SetUpdateMode(kAnimatorUpdateAnimatePhysics);
        read->SetCullingMode(kCullingComplete);
        read->SetApplyRootMotion(false);
        MemoryCacheReader reader(bytes);
        if (c.byName)
            ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        else
            ReadObjectFromCache(*read, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        EXPECT_EQ(read->GetUpdateMode(), c.updateMode);
        EXPECT_EQ(read->GetCullingMode(), c.cullingMode);
        EXPECT_EQ(read->GetApplyRootMotion(), c.rootMotion);
    }
}

TEST_F(AnimatorTest, AnOutputWithoutSourceForgetsADestroyedTarget)
{
    // Targeting without a source does not bind the output, yet it reads its target every frame (the stages of its
    // passes): the target's destruction must reach it, or the next frame reads a freed Animator.
    Animator* animator = NewAnimator("gone");
    // The output lives in a graph of its own, so it outlives the Animator and the graph that goes
    // with it.
    PlayableGraph* other = director->CreateGraph();
    AnimationPlayableOutput* waiting = AnimationPlayableOutput::Create(*other, "waiting");
    waiting->SetTarget(animator);
    ASSERT_FALSE(animator->HasBoundPlayables());
    // The Animator was created last, so its object is at the back. Popping it afterwards keeps
    // TearDown from destroying it again.
    DestroyGameObjectHierarchy(*m_GameObjects.back());
    m_GameObjects.pop_back();
    EXPECT_EQ(waiting->GetTarget(), nullptr);
    dynamic_array<StageCallbackRequest> requests(kMemTempAlloc);
    // This is the step that reads the target. With the target gone it must still add both of its
    // requests.
    waiting->CollectStageCallbacks(requests);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(AnimatorTest, DestroyingTheAnimatorDestroysItsGraphAndReleasesOutputsThatTargetIt)
{
    Animator* animator = NewAnimator("gone");
    PlayableGraph* other = director->CreateGraph();
    AnimationPlayableOutput* foreign = AnimationPlayableOutput::Create(*other, "foreign");
    foreign->SetTarget(animator);
    // The source is what makes this output count as bound, in contrast to the waiting output of
    // the previous test. Destruction has to release both kinds.
    foreign->SetSourcePlayable(PlayableGraph::CreatePlayable(*other));
    ASSERT_TRUE(animator->HasBoundPlayables());
    // The handle is copied out beforehand, because the Animator cannot be asked for it once
    // destroyed. The copy must then report that the graph is gone.
    const PlayableGraphHandle own = animator->GetGraphHandle();
    DestroyGameObjectHierarchy(*m_GameObjects.back());
    m_GameObjects.pop_back();
    EXPECT_FALSE(own.IsValid());
    EXPECT_EQ(foreign->GetTarget(), nullptr);
    // The other graph still exists but was never set playing, so an empty list shows that the
    // Animator's own graph has left it.
    director->ProcessPendingRequests();
    EXPECT_TRUE(director->PlayingGraphs().empty());
}
}  // namespace

#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

namespace
{
// The trigger statuses of the listed controller playables are ORed: a controller playable without controller answers
// "not initialised", a tree without controller playables 0.
TEST_F(AnimatorTest, TriggerStatusesComeFromTheControllerPlayablesBelowTheOutputs)
{
    Animator* animator = NewAnimator();
    PlayableGraph& graph = GraphOf(*animator);
    AnimationPlayableOutput& own = OutputOf(*animator);
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(graph);
    // The mixer is bound while it still has no inputs, which gives the "no controller" answer to
    // compare with below.
    own.SetSourcePlayable(mixer);
    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Open")), kParameterNoController);
    AnimatorControllerPlayable* controller = CreateAnimationPlayable<AnimatorControllerPlayable>(graph);
    // The controller is connected after the mixer became the source, and the source is not set
    // again. The count of 1 below therefore shows that the Animator notices changes further down
    // the tree of a bound output.
    PlayableGraph::Connect(controller, 0, mixer, -1);
    EXPECT_EQ(animator->GetControllerPlayableCount(), 1);
    // The controller playable is now found but has no controller assigned, so the status moves
    // from "no controller" to "not initialised".
    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Open")), kParameterNotInitialized);
    EXPECT_EQ(animator->ResetTrigger(Animator::StringToHash("Open")), kParameterNotInitialized);
}
}  // namespace
