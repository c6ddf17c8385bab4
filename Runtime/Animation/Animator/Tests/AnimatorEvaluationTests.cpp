// Clips evaluated by an Animator's passes: a clip's curves reach the Transforms they name below the Animator (the
// root included), mixers blend by their port weights with what is short of 1 taken from the scene's values, a new
// clip rebinds the tree, culled or unbound values are not written, and a destroyed clip playable is let go.
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"

#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/BindingCache.h"
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Animator/PropertyBinding.h"
#include "Runtime/Animation/Animator/SampledClipPlayer.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/ControllerSubgraph.h"
#include "Runtime/Animation/Playables/Tests/FixtureController.h"
#include "Runtime/Animation/Playables/Tests/FixtureClip.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/Tests/OneLayerController.h"
#include "Runtime/Animation/Records/Tests/StateMachineFixture.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Tests/RecordingAnimation.h"
#include "Runtime/Player/PlayerFrameState.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using movrel::testing::ClipSource;

// Two frames at one frame a second of every curve: frame 0, then frame 1.
class DenseClip
{
public:
    static FixtureClip* Make(std::vector<ClipCurveBinding> bindings, const std::vector<float>& first, const std::vector<float>& last)
    {
        ClipSource source;
        source.denseCurves = uint32_t(first.size());
        source.dense = first;
        source.dense.insert(source.dense.end(), last.begin(), last.end());
        return new FixtureClip(std::move(bindings), source);
    }
};

ClipCurveBinding Binding(const char* path, uint32_t attribute, uint8_t customType = 0)
{
    ClipCurveBinding binding;
    binding.pathHash = TransformPathHash(path);
    binding.attribute = attribute;
    binding.customType = customType;
    return binding;
}

// A float curve on a component type's field, by the CRC-32 of its name.
ClipCurveBinding FloatBinding(const char* path, const TypeRecord* type, const char* field)
{
    ClipCurveBinding binding;
    binding.pathHash = TransformPathHash(path);
    binding.attribute = CRC32Table::OfText(field);
    binding.classID = type->classID;
    return binding;
}

// Position x of the child "Tile" from 0 to 2.
FixtureClip* SlidingTile() { return DenseClip::Make({Binding("Tile", kCurvePosition)}, {0, 0, 0}, {2, 0, 0}); }
// Position x of "Tile" held at 10.
FixtureClip* ParkedTile() { return DenseClip::Make({Binding("Tile", kCurvePosition)}, {10, 0, 0}, {10, 0, 0}); }

class AnimatorEvaluationTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        animator = NewAnimator("Animated");
        tile = Child("Tile", Vector3f(4, 0, 0));
    }
    Transform* RootTransform() { return static_cast<Transform*>(animator->GetGameObject()->GetTransformComponent()); }
    Transform* Child(const char* name, const Vector3f& position)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        auto* t = static_cast<Transform*>(go->GetTransformComponent());
        t->SetParent(RootTransform(), Transform::kLocalPositionStays);
        t->WriteLocalPosition(position);
        return t;
    }
    // A clip playable in the fixture Animator's graph, or in the graph of the Animator whose tree it joins (playables
    // of two graphs cannot be connected).
    AnimationClipPlayable* ClipOf(const FixtureClip* clip, Animator* owner = nullptr)
    {
        m_Clips.emplace_back(clip);
        AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(owner != nullptr ? *owner : *animator));
        playable->SetClip(clip);
        return playable;
    }
    // One frame of the Animator's own graph: times advance by dt, then its prepare and write passes run.
    void Frame(double dt) { PlayableGraph::Evaluate(GraphOf(*animator), dt); }

    Animator* animator = nullptr;
    Transform* tile = nullptr;
    std::vector<std::unique_ptr<const FixtureClip>> m_Clips;
};

struct CaptureCase
{
    bool capture;
    std::vector<float> expected;
};

// Each case run inline and on two workers: the inline run gives the expected figures, and the two agree bit for bit.
template <class Run>
void ExpectInlineAndOnWorkers(Run run, const std::vector<CaptureCase>& cases, float tolerance)
{
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    for (const CaptureCase& c : cases)
    {
        const std::vector<float> inline_ = run(c.capture, false);
        const std::vector<float> jobs = run(c.capture, true);
        EXPECT_EQ(inline_.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size() && i < inline_.size(); ++i)
            EXPECT_NEAR(inline_[i], c.expected[i], tolerance) << "capture " << c.capture << " at " << i;
        EXPECT_EQ(inline_, jobs) << "capture " << c.capture;
    }
    DirectorManager::Instance()->SetUseJobs(false);
    if (!hadJobs)
        CleanupJobSystem();
}

TEST_F(AnimatorEvaluationTest, AClipMovesTheTransformItsPathNamesAsItsTimeAdvances)
{
    AnimationClipPlayable* clip = ClipOf(SlidingTile());
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(clip));
    Frame(0.25);
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 0.5f);
    Frame(0.5);
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 1.5f);
    // The root is not named by the clip: it stays where it is.
    EXPECT_EQ(RootTransform()->ReadLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(animator->Counts().writes, 2u);
}

TEST_F(AnimatorEvaluationTest, AMixerBlendsByItsWeightsAndTakesWhatIsShortOfOneFromTheScene)
{
    // The tile stands at x 4; the sliding clip is at 1 at half a second, the parked one at 10.
    struct Case
    {
        float a, b, expected;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f},       // one input of weight 1: that input alone
        {0.5f, 0.5f, 5.5f},       // weights summing to 1: no default
        {0.25f, 0.25f, 4.75f},    // half from the scene
        {0.999f, 0.0f, 1.003f},   // the blend path: 0.001 of the scene
        {0.0f, 0.0f, 4.0f},       // nothing drives the tile: the scene's value
    };
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*animator));
    mixer->SetInputCount(2);
    AnimationClipPlayable* sliding = ClipOf(SlidingTile());
    AnimationClipPlayable* parked = ClipOf(ParkedTile());
    ASSERT_TRUE(PlayableGraph::Connect(sliding, 0, mixer, 0));
    ASSERT_TRUE(PlayableGraph::Connect(parked, 0, mixer, 1));
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(mixer));
    sliding->SetTime(0.5);
    parked->SetTime(0.5);
    for (const Case& c : cases)
    {
        tile->WriteLocalPosition(Vector3f(4, 0, 0));
        // A new set of values reads the scene again.
        animator->BindValues();
        mixer->SetInputWeight(0, c.a);
        mixer->SetInputWeight(1, c.b);
        Frame(0.0);
        EXPECT_NEAR(tile->ReadLocalPosition().x, c.expected, 1e-5f) << c.a << " " << c.b;
    }
}

TEST_F(AnimatorEvaluationTest, RootCurvesMoveTheAnimatorAndEulerCurvesTurnTheirTransform)
{
    // The empty path is the Animator's own Transform; the tile turns about z by Euler angles (order 4, XYZ... +10).
    AnimationClipPlayable* clip = ClipOf(DenseClip::Make({Binding("", kCurvePosition), Binding("Tile", kCurveEuler, 14)},
                                                       {0, 0, 0, 0, 0, 0}, {0, 6, 0, 0, 0, 180}));
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(clip));
    Frame(0.5);
    EXPECT_FLOAT_EQ(RootTransform()->ReadLocalPosition().y, 3.0f);
    // With root motion applied the motion places the root (none is evaluated here): the root curve is not written.
    animator->SetApplyRootMotion(true);
    Frame(0.25);
    EXPECT_FLOAT_EQ(RootTransform()->ReadLocalPosition().y, 3.0f);
    animator->SetApplyRootMotion(false);
    Frame(0.0);
    EXPECT_FLOAT_EQ(RootTransform()->ReadLocalPosition().y, 4.5f);
    const Quaternionf q = tile->ReadLocalRotation();
    // 135 degrees about z at 0.75 s.
    EXPECT_NEAR(q.z, std::sin(0.375f * 3.14159265f), 1e-4f);
    EXPECT_NEAR(q.w, std::cos(0.375f * 3.14159265f), 1e-4f);
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
}

TEST_F(AnimatorEvaluationTest, ANewClipRebindsTheTreeAndValuesWithoutATargetAreNotWritten)
{
    Transform* other = Child("Other", Vector3f(0, 0, 0));
    AnimationClipPlayable* clip = ClipOf(SlidingTile());
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(clip));
    Frame(0.5);
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 1.0f);

    // The other clip names "Other" and a path that nothing below the Animator has.
    m_Clips.emplace_back(DenseClip::Make({Binding("Other", kCurveScale), Binding("Missing/Arm", kCurvePosition)},
                                       {1, 1, 1, 5, 5, 5}, {3, 3, 3, 5, 5, 5}));
    clip->SetClip(m_Clips.back().get());
    Frame(0.0);
    EXPECT_FLOAT_EQ(other->ReadLocalScale().x, 2.0f);
    // The tile is no longer animated: it keeps its last value.
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 1.0f);
    ASSERT_NE(animator->GetBoundValues(), nullptr);
    EXPECT_EQ(animator->GetBoundValues()->transforms.bound.size(), 2u);
}

// A bound child destroyed during play is forgotten by the values and skipped without error.
TEST_F(AnimatorEvaluationTest, ADestroyedBoundChildIsSkippedWithoutError)
{
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(ClipOf(SlidingTile())));
    Frame(0.25);
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 0.5f);
    DestroyGameObjectHierarchy(*tile->GetGameObject());
    Frame(0.25);
    ASSERT_NE(animator->GetBoundValues(), nullptr);
    for (const BoundTransform& bound : animator->GetBoundValues()->transforms.bound)
        EXPECT_EQ(bound.transform, nullptr);
    animator->ReleaseValues();
}

TEST_F(AnimatorEvaluationTest, ACulledAnimatorWritesNothingAndADestroyedClipIsLetGo)
{
    AnimationClipPlayable* clip = ClipOf(SlidingTile());
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(clip));
    animator->SetCullingMode(kCullingSkipWrites);
    Frame(0.5);
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 4.0f);
    animator->SetCullingMode(kCullingNone);
    Frame(0.0);
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 1.0f);

    // The bound clip goes with the frame; releasing the values afterwards must not reach it.
    PlayableGraph::DestroyPlayable(GraphOf(*animator), clip->GetHandle());
    Frame(0.25);
    animator->ReleaseValues();
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 1.0f);
}
}  // namespace

namespace
{
TEST_F(AnimatorEvaluationTest, TheFirstEvaluationEndsWithTheFirstNonzeroStepOfAPassTheAnimatorTakes)
{
    struct Case
    {
        const char* name;
        AnimatorCullingMode culling;
        bool visible;
        std::vector<double> steps;
        uint8_t firstEvaluation;
    };
    const Case cases[] = {
        {"zero steps keep it", kCullingNone, true, {0.0, 0.0}, 1},
        {"the write ends it", kCullingNone, true, {0.0, 0.25}, 0},
        {"a later zero step does not bring it back", kCullingNone, true, {0.25, 0.0}, 0},
        {"the written visible skipper", kCullingSkipWrites, true, {0.25}, 0},
        // Invisible, the write is skipped: the prepare pass ends it instead.
        {"the unwritten invisible skipper", kCullingSkipWrites, false, {0.25}, 0},
        {"the invisible skipper at a zero step", kCullingSkipWrites, false, {0.0}, 1},
        // Completely culled and invisible, no pass runs for it.
        {"the completely culled", kCullingComplete, false, {0.25}, 1},
    };
    for (const Case& c : cases)
    {
        animator = NewAnimator(c.name);
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(ClipOf(SlidingTile()))) << c.name;
        animator->SetCullingMode(c.culling);
        animator->SetVisible(c.visible);
        ASSERT_NE(animator->GetAvatarMemory(), nullptr) << c.name;
        ASSERT_EQ(animator->GetAvatarMemory()->firstEval, 1) << c.name;
        for (double dt : c.steps)
            Frame(dt);
        EXPECT_EQ(animator->GetAvatarMemory()->firstEval, c.firstEvaluation) << c.name;
    }
}

TEST_F(AnimatorEvaluationTest, ALayerMixerOverridesOrAddsEachLayerByItsWeight)
{
    // The tile stands at x 4. At half a second the sliding clip is at 1, the parked one at 10, the rising one at 2 (an
    // additive layer adds it: its reference is 0).
    struct Case
    {
        const char* what;
        int32_t layers;
        float w0, w1;
        bool additive0, additive1;
        float expected;
    };
    const Case cases[] = {
        {"one layer in full whatever its weight", 1, 0.0f, 0.0f, false, false, 1.0f},
        {"one additive layer takes the blend: the scene plus the layer", 1, 1.0f, 0.0f, true, false, 6.0f},
        {"an additive layer at half over the base", 2, 1.0f, 0.5f, false, true, 2.0f},
        {"a base at half over the scene", 2, 0.5f, 0.0f, false, true, 2.5f},
    };
    for (const Case& c : cases)
    {
        AnimationLayerMixerPlayable* mixer = CreateAnimationPlayable<AnimationLayerMixerPlayable>(GraphOf(*animator));
        mixer->SetInputCount(c.layers);
        AnimationClipPlayable* sliding = ClipOf(SlidingTile());
        AnimationClipPlayable* rising = ClipOf(DenseClip::Make({Binding("Tile", kCurvePosition)}, {0, 0, 0}, {4, 0, 0}));
        ASSERT_TRUE(PlayableGraph::Connect(c.additive0 ? rising : sliding, 0, mixer, 0));
        if (c.layers == 2)
        {
            ASSERT_TRUE(PlayableGraph::Connect(rising, 0, mixer, 1));
        }
        mixer->SetLayerAdditive(0, c.additive0);
        mixer->SetLayerAdditive(1, c.additive1);
        mixer->SetInputWeight(0, c.w0);
        if (c.layers == 2)
            mixer->SetInputWeight(1, c.w1);
        sliding->SetTime(0.5);
        rising->SetTime(0.5);
        tile->WriteLocalPosition(Vector3f(4, 0, 0));
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(mixer));
        Frame(0.0);
        EXPECT_NEAR(tile->ReadLocalPosition().x, c.expected, 1e-5f) << c.what;
    }
}
}  // namespace

namespace
{
// Two Animators fed by one clip playable through outputs of one graph: the first also plays a clip moving "Other",
// so its values are shaped differently from the second's. Each evaluates the shared clip for its own values (a clip
// bound against the other's would read its table past its end), and on two workers the two jobs never evaluate the
// shared clip side by side (ThreadSanitizer sees it otherwise). Both runs give the same Transforms.
TEST_F(AnimatorEvaluationTest, AnimatorsSharingAClipPlayableEachEvaluateItForTheirOwnValues)
{
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    Transform* other = Child("Other", Vector3f(0, 7, 0));
    Animator* second = NewAnimator("Second");
    GameObject* go = CreateGameObject("Tile", "Transform", nullptr);
    auto* secondTile = static_cast<Transform*>(go->GetTransformComponent());
    secondTile->SetParent(static_cast<Transform*>(second->GetGameObject()->GetTransformComponent()), Transform::kLocalPositionStays);
    PlayableGraph* graph = director->CreateGraph();
    m_Clips.emplace_back(SlidingTile());
    auto* shared = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
    shared->SetClip(m_Clips.back().get());
    m_Clips.emplace_back(DenseClip::Make({Binding("Other", kCurvePosition)}, {0, 0, 0}, {0, 4, 0}));
    auto* lifting = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
    lifting->SetClip(m_Clips.back().get());
    struct Feed
    {
        Animator* target;
        AnimationClipPlayable* source;
        float weight;
    };
    for (const Feed& feed : {Feed{animator, shared, 1.0f}, Feed{animator, lifting, 0.5f}, Feed{second, shared, 1.0f}})
    {
        AnimationPlayableOutput* output = AnimationPlayableOutput::Create(*graph, "shared");
        output->SetTarget(feed.target);
        output->SetWeight(feed.weight);
        ASSERT_TRUE(output->SetSourcePlayable(feed.source));
    }
    auto run = [&](bool jobs) {
        director->SetUseJobs(jobs);
        std::vector<float> seen;
        for (int f = 0; f < 6; ++f)
        {
            shared->SetTime(0.1 * f);
            lifting->SetTime(0.1 * f);
            PlayableGraph::Evaluate(*graph, 0.1);
            seen.insert(seen.end(), {tile->ReadLocalPosition().x, other->ReadLocalPosition().y, secondTile->ReadLocalPosition().x});
        }
        return seen;
    };
    const std::vector<float> inline_ = run(false);
    const std::vector<float> workers = run(true);
    if (!hadJobs)
        CleanupJobSystem();
    ASSERT_EQ(inline_.size(), 18u);
    EXPECT_EQ(inline_, workers);
    // At half a second the shared clip has the tiles at 1 ("Other" at its 7), the lifting one "Other" at 2 (the
    // first tile at its 4); the first Animator takes the second half way: 2.5 and 4.5. The second tile is at 1.
    EXPECT_NEAR(inline_[15], 2.5f, 1e-5f);
    EXPECT_NEAR(inline_[16], 4.5f, 1e-5f);
    EXPECT_NEAR(inline_[17], 1.0f, 1e-5f);
}
}  // namespace

namespace
{
// Many Animators, each a mixer of two clips at its own weights, evaluated inline and as jobs on two workers: the same
// values reach the Transforms.
TEST_F(AnimatorEvaluationTest, AnimatorsEvaluateTheSameInlineAndAsJobsOnTwoWorkers)
{
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    auto run = [&](bool jobs) {
        director->SetUseJobs(jobs);
        std::vector<Transform*> tiles;
        std::vector<AnimationClipPlayable*> clips;
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        for (int a = 0; a < 12; ++a)
        {
            Animator* each = NewAnimator("Each");
            GameObject* go = CreateGameObject("Tile", "Transform", nullptr);
            auto* t = static_cast<Transform*>(go->GetTransformComponent());
            t->SetParent(static_cast<Transform*>(each->GetGameObject()->GetTransformComponent()), Transform::kLocalPositionStays);
            t->WriteLocalPosition(Vector3f(float(a), 0, 0));
            tiles.push_back(t);
            AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*each));
            mixer->SetInputCount(2);
            AnimationClipPlayable* sliding = ClipOf(SlidingTile(), each);
            AnimationClipPlayable* parked = ClipOf(ParkedTile(), each);
            PlayableGraph::Connect(sliding, 0, mixer, 0);
            PlayableGraph::Connect(parked, 0, mixer, 1);
            mixer->SetInputWeight(0, 0.1f + 0.05f * float(a));
            mixer->SetInputWeight(1, 0.3f);
            clips.push_back(sliding);
            OutputOf(*each).SetSourcePlayable(mixer);
            outputs.push_back(&OutputOf(*each));
        }
        std::vector<float> xs;
        for (int f = 0; f < 4; ++f)
        {
            for (size_t c = 0; c < clips.size(); ++c)
                clips[c]->SetTime(0.1 * f * (1.0 + 0.1 * double(c)));
            AnimatorPreparePass(outputs);
            AnimatorWritePass(outputs);
            for (Transform* t : tiles)
                xs.push_back(t->ReadLocalPosition().x);
        }
        return xs;
    };
    const std::vector<float> inline_ = run(false);
    const std::vector<float> jobs = run(true);
    if (!hadJobs)
        CleanupJobSystem();
    ASSERT_EQ(inline_.size(), 48u);
    EXPECT_EQ(inline_, jobs);
    // The tiles moved.
    EXPECT_NE(inline_[0], inline_[12]);
}
}  // namespace

namespace
{
// Random edits of an animated tree between frames (clips made, connected, given other clips, disconnected and
// destroyed, the mixer replaced, weights changed): every frame evaluates what is there and writes finite values.
TEST_F(AnimatorEvaluationTest, RandomEditsBetweenFramesKeepTheValuesSound)
{
    const FixtureClip* clips[] = {SlidingTile(), ParkedTile(),
                                  DenseClip::Make({Binding("", kCurveScale), Binding("Tile", kCurveEuler, 12)},
                                                  {1, 1, 1, 0, 0, 0}, {2, 2, 2, 90, 45, 0})};
    for (const FixtureClip* clip : clips)
        m_Clips.emplace_back(clip);
    std::mt19937 random(100);
    PlayableGraph& graph = GraphOf(*animator);
    PlayableHandle mixerHandle;
    std::vector<PlayableHandle> made;
    auto live = [&](const PlayableHandle& h) {
        Playable* p = static_cast<Playable*>(h.Target());
        return p != nullptr && !p->IsDestroyed() ? p : nullptr;
    };
    for (int step = 0; step < 400; ++step)
    {
        auto* mixer = static_cast<AnimationMixerPlayable*>(live(mixerHandle));
        if (mixer == nullptr)
        {
            mixer = CreateAnimationPlayable<AnimationMixerPlayable>(graph);
            mixer->SetInputCount(3);
            OutputOf(*animator).SetSourcePlayable(mixer);
            mixerHandle = mixer->GetHandle();
        }
        const int port = int(random() % 3);
        switch (random() % 6)
        {
        case 0:
        {
            AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(graph);
            clip->SetClip(clips[random() % 3]);
            clip->SetTime(double(random() % 100) / 50.0);
            PlayableGraph::Connect(clip, 0, mixer, port);
            made.push_back(clip->GetHandle());
            break;
        }
        case 1:
            PlayableGraph::Disconnect(mixer, port);
            break;
        case 2:
            if (!made.empty())
                if (auto* clip = static_cast<AnimationClipPlayable*>(live(made[random() % made.size()])))
                    clip->SetClip(random() % 4 == 0 ? nullptr : clips[random() % 3]);
            break;
        case 3:
            if (!made.empty())
            {
                const PlayableHandle h = made[random() % made.size()];
                if (live(h) != nullptr)
                    PlayableGraph::DestroyPlayable(graph, h);
            }
            break;
        case 4:
            mixer->SetInputWeight(port, float(random() % 5) * 0.25f);
            break;
        default:
            if (random() % 8 == 0)
                PlayableGraph::DestroyPlayable(graph, mixer->GetHandle());
            break;
        }
        Frame(0.05);
        const Vector3f p = tile->ReadLocalPosition();
        const Quaternionf q = tile->ReadLocalRotation();
        const Vector3f s = RootTransform()->ReadLocalScale();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(q.x) && std::isfinite(q.w) && std::isfinite(s.x)) << step;
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-3f) << step;
    }
}
}  // namespace

namespace
{
// A controller's subgraph driven by its state machine, evaluated by the Animator: the tile follows state 10's sliding
// clip, cross-fades to state 11's parked clip by the machine mixer's weights while the triggered transition runs,
// and stands at the parked clip's value once it ended.
TEST_F(AnimatorEvaluationTest, AStateMachineTransitionCrossFadesTheTransformBetweenItsStatesClips)
{
    using namespace movrel;
    using namespace movrel::testing;
    m_Clips.emplace_back(SlidingTile());
    m_Clips.emplace_back(ParkedTile());
    ControllerSubgraph subgraph;
    const uint32_t slots[] = {1};
    const float weights[] = {1.0f};
    ASSERT_NE(subgraph.Build(GraphOf(*animator), nullptr, slots, weights, 1), nullptr);
    MachineSource source;
    StateSource from;
    from.id = 10;
    from.clips = {0};
    TransitionSource go;
    go.destination = 1;
    go.conditions = {{1, 1}};  // trigger 1 set
    go.duration = 0.25f;
    from.transitions = {go};
    StateSource to;
    to.id = 11;
    to.clips = {1};
    source.states = {from, to};
    MachineHarness machine(source, subgraph, {kTriggerType}, {m_Clips[0].get(), m_Clips[1].get()});
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(subgraph.LayerMixer()));

    auto step = [&](float dt) {
        machine.Step(dt);
        machine.values->bools[0] = 0;
        machine.triggers[0] = 0;
        Frame(0.0);
        return tile->ReadLocalPosition().x;
    };
    // State 10 alone: the sliding clip at the state's time (normalised over its 2 s, played on the 1 s clip).
    const float alone = step(0.1f);
    const double slidingTime = subgraph.ClipAt(0, kCurrentSlot, 0)->GetTime();
    EXPECT_NEAR(alone, 2.0 * slidingTime, 1e-5);
    machine.values->bools[0] = 1;
    machine.Step(0.1f);
    machine.values->bools[0] = 0;
    machine.triggers[0] = 0;
    bool faded = false;
    for (int frame = 0; frame < 6 && machine.memory->m_InTransition; ++frame)
    {
        const float x = step(0.05f);
        const float w = subgraph.MachineMixer(0)->GetInputWeight(1);
        const double t = subgraph.ClipAt(0, kCurrentSlot, 0)->GetTime();
        const double sliding = std::min(2.0 * std::fmod(t, 1.0), 2.0);
        if (w > 0.0f && w < 1.0f)
        {
            faded = true;
            EXPECT_NEAR(x, (1.0f - w) * float(sliding) + w * 10.0f, 1e-3f) << frame;
        }
    }
    EXPECT_TRUE(faded);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(machine.memory->m_InTransition, 0);
    EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 10.0f);
}
}  // namespace

TEST_F(AnimatorEvaluationTest, FloatCurvesDriveTheFieldsTheyNameAndLeaveWhatTheyCannotFindAlone)
{
    auto* player = static_cast<SampledClipPlayer*>(
        AddComponents(*tile->GetGameObject(), SampledClipPlayer::GetTypeRecordStatic(), nullptr, nullptr));
    ASSERT_NE(player, nullptr);
    const TypeRecord* playerType = SampledClipPlayer::GetTypeRecordStatic();
    // Sample rate 0 → 60, the loop byte 0 → 1, the Tile active 1 → 0; then what binds to nothing: a field the type
    // lacks, a type the node lacks, a path that is not there, and the Animator's own active flag.
    m_Clips.emplace_back(DenseClip::Make(
        {FloatBinding("Tile", playerType, "m_SampleRate"), FloatBinding("Tile", playerType, "m_Loop"),
         FloatBinding("Tile", GameObject::GetTypeRecordStatic(), "m_IsActive"),
         FloatBinding("Tile", playerType, "m_NoSuchField"), FloatBinding("", playerType, "m_SampleRate"),
         FloatBinding("Gone", playerType, "m_SampleRate"), FloatBinding("", GameObject::GetTypeRecordStatic(), "m_IsActive")},
        {0, 0, 1, 5, 5, 5, 0}, {60, 1, 0, 5, 5, 5, 0}));
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(*animator));
    clip->SetClip(m_Clips.back().get());
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(clip));

    Frame(0.25);
    EXPECT_FLOAT_EQ(player->GetSampleRate(), 15.0f);
    EXPECT_TRUE(player->GetLoop());
    EXPECT_TRUE(tile->GetGameObject()->IsSelfActive());
    EXPECT_TRUE(animator->GetGameObject()->IsSelfActive());
    Frame(0.5);
    EXPECT_FLOAT_EQ(player->GetSampleRate(), 45.0f);
    EXPECT_TRUE(tile->GetGameObject()->IsSelfActive());
    // The active flag goes off only once the curve is within 0.001 of 0.
    Frame(0.2495);
    EXPECT_NEAR(player->GetSampleRate(), 59.97f, 1e-3f);
    EXPECT_FALSE(tile->GetGameObject()->IsSelfActive());
    EXPECT_TRUE(animator->GetGameObject()->IsSelfActive());

    // The component goes while its binding is kept: the next frames write nowhere.
    DestroyObjectChecked(player, false);
    Frame(0.1);
    Frame(0.1);
    EXPECT_FALSE(tile->GetGameObject()->IsSelfActive());
}

TEST_F(AnimatorEvaluationTest, AFloatCurveWeightedBelowOneTakesTheRestFromTheFieldAsBindingFoundIt)
{
    auto* player = static_cast<SampledClipPlayer*>(
        AddComponents(*tile->GetGameObject(), SampledClipPlayer::GetTypeRecordStatic(), nullptr, nullptr));
    ASSERT_NE(player, nullptr);
    ASSERT_FLOAT_EQ(player->GetSampleRate(), 30.0f);
    m_Clips.emplace_back(DenseClip::Make({FloatBinding("Tile", SampledClipPlayer::GetTypeRecordStatic(), "m_SampleRate")},
                                         {10}, {10}));
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*animator));
    mixer->SetInputCount(1);
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(*animator));
    clip->SetClip(m_Clips.back().get());
    ASSERT_TRUE(PlayableGraph::Connect(clip, 0, mixer, 0));
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(mixer));
    mixer->SetInputWeight(0, 0.25f);
    Frame(0.0);
    EXPECT_NEAR(player->GetSampleRate(), 0.25f * 10 + 0.75f * 30, 1e-4f);
}

TEST_F(AnimatorEvaluationTest, APropertyTableHoldsTheFloatAndBoolLeavesAtTheirOffsetsSortedByHash)
{
    auto* player = static_cast<SampledClipPlayer*>(
        AddComponents(*tile->GetGameObject(), SampledClipPlayer::GetTypeRecordStatic(), nullptr, nullptr));
    ASSERT_NE(player, nullptr);
    BindingCache cache;
    ASSERT_NE(cache.TableOf(*player), nullptr);
    const PropertyTable& table = *cache.TableOf(*player);
    EXPECT_EQ(cache.TableOf(*player), &table);
    const PropertyEntry* rate = nullptr;
    const PropertyEntry* loop = nullptr;
    for (size_t i = 0; i < table.entries.size(); ++i)
    {
        if (i > 0)
        {
            EXPECT_LT(table.entries[i - 1].hash, table.entries[i].hash);
        }
        if (table.entries[i].hash == CRC32Table::OfText("m_SampleRate"))
            rate = &table.entries[i];
        if (table.entries[i].hash == CRC32Table::OfText("m_Loop"))
            loop = &table.entries[i];
        // Arrays and their elements live outside the object.
        EXPECT_NE(table.entries[i].hash, CRC32Table::OfText("m_Samples"));
    }
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(rate->kind, kBoundFloat);
    EXPECT_EQ(loop->kind, kBoundBool);
    const auto* bytes = reinterpret_cast<const uint8_t*>(player);
    EXPECT_EQ(*reinterpret_cast<const float*>(bytes + rate->offset), player->GetSampleRate());
    player->SetLoop(true);
    EXPECT_EQ(bytes[loop->offset], 1);
    player->SetLoop(false);
    EXPECT_EQ(bytes[loop->offset], 0);
}

TEST_F(AnimatorEvaluationTest, AnimatorsBindingOneTypeShareOneTableWalkedOnce)
{
    const TypeRecord* playerType = SampledClipPlayer::GetTypeRecordStatic();
    const FixtureClip* rate = DenseClip::Make({FloatBinding("Tile", playerType, "m_SampleRate")}, {12}, {12});
    m_Clips.emplace_back(rate);
    BindingCache& cache = *GetBindingCache();
    const uint32_t builtBefore = cache.NativeTablesBuilt();
    std::vector<SampledClipPlayer*> players;
    for (int i = 0; i < 4; ++i)
    {
        Animator* owner = NewAnimator("Owner");
        GameObject* tileObject = CreateGameObject("Tile", "Transform", nullptr);
        static_cast<Transform*>(tileObject->GetTransformComponent())
            ->SetParent(static_cast<Transform*>(owner->GetGameObject()->GetTransformComponent()), Transform::kLocalPositionStays);
        players.push_back(static_cast<SampledClipPlayer*>(AddComponents(*tileObject, playerType, nullptr, nullptr)));
        ASSERT_NE(players.back(), nullptr);
        AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(*owner));
        clip->SetClip(rate);
        ASSERT_TRUE(OutputOf(*owner).SetSourcePlayable(clip));
        PlayableGraph::Evaluate(GraphOf(*owner), 0.0);
    }
    for (const SampledClipPlayer* player : players)
        EXPECT_FLOAT_EQ(player->GetSampleRate(), 12.0f);
    // The process's cache walked the player's type tree for the first Animator only.
    EXPECT_EQ(cache.NativeTablesBuilt(), builtBefore + 1);
}

TEST(PropertyBinding, BoundWritesStoreTheValueAndReportWhetherItChanged)
{
    struct Case
    {
        float value;
        bool stored;
    };
    uint8_t byte = 0;
    const BoundProperty boolProperty{&byte, kBoundBool, nullptr};
    for (const Case& c : {Case{0.0005f, false}, Case{-0.002f, true}, Case{0.002f, true}, Case{-0.0005f, false}})
    {
        byte = c.stored ? 0 : 1;
        EXPECT_TRUE(WriteBoundFloat(boolProperty, c.value)) << c.value;
        EXPECT_EQ(byte != 0, c.stored) << c.value;
        EXPECT_FALSE(WriteBoundFloat(boolProperty, c.value)) << c.value;
        EXPECT_EQ(ReadBoundFloat(boolProperty), c.stored ? 1.0f : 0.0f);
    }
    float number = 2.0f;
    const BoundProperty floatProperty{&number, kBoundFloat, nullptr};
    EXPECT_FALSE(WriteBoundFloat(floatProperty, 2.0f));
    EXPECT_TRUE(WriteBoundFloat(floatProperty, -3.5f));
    EXPECT_EQ(ReadBoundFloat(floatProperty), -3.5f);
    EXPECT_FALSE(WriteBoundFloat(BoundProperty(), 1.0f));
    EXPECT_EQ(ReadBoundFloat(BoundProperty()), 0.0f);
}

namespace
{
// A module's own binding: it reads a value of its own, records what it is given and picks attribute + 1 for it.
struct RecordingCurveBinding final : IAnimationBinding
{
    float held = 7.0f;
    int32_t heldReference = 0;
    bool refuses = false;
    mutable std::vector<std::pair<uint32_t, float>> floats;
    mutable std::vector<int32_t> references;
    mutable const Object* target = nullptr;

    float ReadFloat(const BoundAnimationCurve&) const override { return held; }
    void WriteFloat(const BoundAnimationCurve& curve, float value) const override
    {
        floats.emplace_back(curve.attribute, value);
        target = curve.target;
    }
    void WriteObjectReference(const BoundAnimationCurve& curve, int32_t instanceID) const override
    {
        references.push_back(instanceID);
        target = curve.target;
    }
    int32_t ReadObjectReference(const BoundAnimationCurve&) const override { return heldReference; }
    bool ParsePath(const core::string&, int32_t, AnimationBindingDescription&) const override { return false; }
    const TypeRecord* Bind(const AnimationBindingDescription& description, uint32_t& boundAttribute) const override
    {
        boundAttribute = description.attribute + 1;
        return refuses ? nullptr : Object::GetTypeRecordStatic();
    }
};

ClipCurveBinding CustomBinding(const char* path, const TypeRecord* type, uint32_t attribute, uint8_t kind, bool reference)
{
    ClipCurveBinding binding;
    binding.pathHash = TransformPathHash(path);
    binding.attribute = attribute;
    binding.classID = type->classID;
    binding.customType = kind;
    binding.isReference = reference ? 1 : 0;
    return binding;
}

class AnimatorCustomBindingTest : public AnimatorEvaluationTest
{
protected:
    void SetUp() override
    {
        AnimatorEvaluationTest::SetUp();
        previous = GetAnimationInterface();
        SetAnimationInterface(&animation);
        player = static_cast<SampledClipPlayer*>(
            AddComponents(*tile->GetGameObject(), SampledClipPlayer::GetTypeRecordStatic(), nullptr, nullptr));
    }
    void TearDown() override
    {
        AnimatorEvaluationTest::TearDown();
        SetAnimationInterface(previous);
    }
    // The clip at that time as the Animator's only source, through a mixer of that weight.
    void Play(FixtureClip* made, float weight, double time)
    {
        AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*animator));
        mixer->SetInputCount(1);
        AnimationClipPlayable* clip = ClipOf(made);
        clip->SetTime(time);
        ASSERT_TRUE(PlayableGraph::Connect(clip, 0, mixer, 0));
        mixer->SetInputWeight(0, weight);
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(mixer));
    }

    IAnimation* previous = nullptr;
    RecordingAnimation animation;
    RecordingCurveBinding binding;
    SampledClipPlayer* player = nullptr;
};
}  // namespace

TEST_F(AnimatorCustomBindingTest, AFloatCurveWithACustomByteGoesToTheBindingRegisteredForItsTypeAndKind)
{
    struct Case
    {
        const char* name;
        const TypeRecord* registeredType;
        uint8_t curveKind;
        bool refuses;
        float weight;
        std::vector<std::pair<uint32_t, float>> expected;
    };
    const TypeRecord* playerType = SampledClipPlayer::GetTypeRecordStatic();
    const Case cases[] = {
        // The clip is at 15 at half a second; the binding gets the attribute it chose.
        {"registered", playerType, 23, false, 1.0f, {{101, 15.0f}}},
        // Half the weight: the rest is the value the binding read when the values were built.
        {"half weight", playerType, 23, false, 0.5f, {{101, 11.0f}}},
        {"another kind", playerType, 24, false, 1.0f, {}},
        {"refused", playerType, 23, true, 1.0f, {}},
        {"another type", Transform::GetTypeRecordStatic(), 23, false, 1.0f, {}},
        // A module's kind that is also a field kind's number still goes to the module, never to a field pointer.
        {"kind of a float field", playerType, 5, false, 1.0f, {{101, 15.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        animation.registered = {{c.registeredType, c.curveKind == 5 ? 5 : 23, &binding}};
        binding.refuses = c.refuses;
        binding.floats.clear();
        Play(DenseClip::Make({CustomBinding("Tile", playerType, 100, c.curveKind, false)}, {10}, {20}), c.weight, 0.5);
        Frame(0.0);
        ASSERT_EQ(binding.floats.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(binding.floats[i].first, c.expected[i].first);
            EXPECT_NEAR(binding.floats[i].second, c.expected[i].second, 1e-4f);
            EXPECT_EQ(binding.target, player);
        }
    }
}

TEST_F(AnimatorCustomBindingTest, AReferenceCurvePicksTheClipsObjectByItsSampledIndex)
{
    // The index curve runs 0 → 2 over the second; an index is taken whole (1.5 is the second object).
    struct Case
    {
        double time;
        std::vector<int32_t> table;
        int32_t expected;
    };
    const Case cases[] = {
        {0.25, {101, 102, 103}, 101},
        {0.75, {101, 102, 103}, 102},
        {1.0, {101, 102, 103}, 103},
        // Past the table the last object.
        {1.0, {101, 102}, 102},
        // A clip without objects writes the value the binding held when the values were built.
        {0.75, {}, 55},
    };
    const TypeRecord* playerType = SampledClipPlayer::GetTypeRecordStatic();
    animation.registered = {{playerType, 23, &binding}};
    binding.heldReference = 55;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        binding.references.clear();
        FixtureClip* made = DenseClip::Make({CustomBinding("Tile", playerType, 0, 23, true)}, {0}, {2});
        made->WithReferences(c.table);
        Play(made, 1.0f, c.time);
        Frame(0.0);
        ASSERT_EQ(binding.references.size(), 1u);
        EXPECT_EQ(binding.references[0], c.expected);
        EXPECT_EQ(binding.target, player);
    }
}

TEST_F(AnimatorEvaluationTest, OnlyAFieldWriteThatChangesTheValueGivesItsObjectAPostLoad)
{
    // A playing SampledClipPlayer compiles its curves again in its PostLoad and so plays a new clip playable: the
    // playable tells whether a PostLoad ran.
    // It plays into the Animator of its own game object.
    ASSERT_NE(AddComponents(*tile->GetGameObject(), Animator::GetTypeRecordStatic(), nullptr, nullptr), nullptr);
    auto* player = static_cast<SampledClipPlayer*>(
        AddComponents(*tile->GetGameObject(), SampledClipPlayer::GetTypeRecordStatic(), nullptr, nullptr));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->SetCurves(dynamic_array<uint32_t>(1, 0u, kMemTempAlloc), dynamic_array<uint32_t>(1, 1u, kMemTempAlloc),
                                  dynamic_array<float>(6, 0.0f, kMemTempAlloc), 1.0f, true));
    ASSERT_TRUE(player->IsAddedToManager());
    const TypeRecord* playerType = SampledClipPlayer::GetTypeRecordStatic();
    struct Case
    {
        const char* name;
        float loop;
        bool restarted;
    };
    // The loop byte is 1: a curve at 1 changes nothing, one at 0 clears it.
    for (const Case& c : {Case{"unchanged", 1.0f, false}, Case{"changed", 0.0f, true}})
    {
        SCOPED_TRACE(c.name);
        player->SetLoop(true);
        const PlayableHandle before = player->GetClipPlayable();
        m_Clips.emplace_back(DenseClip::Make({FloatBinding("Tile", playerType, "m_Loop")}, {c.loop}, {c.loop}));
        AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(*animator));
        clip->SetClip(m_Clips.back().get());
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(clip));
        Frame(0.1);
        EXPECT_EQ(player->GetLoop(), c.loop != 0.0f);
        EXPECT_EQ(!(player->GetClipPlayable() == before), c.restarted);
        // Once written, the value stands: no second PostLoad.
        const PlayableHandle after = player->GetClipPlayable();
        Frame(0.1);
        EXPECT_TRUE(player->GetClipPlayable() == after);
    }
    // A curve on the enabled byte takes the behaviour out of its update lists through the same PostLoad.
    m_Clips.emplace_back(DenseClip::Make({FloatBinding("Tile", playerType, "m_Enabled")}, {0}, {0}));
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(*animator));
    clip->SetClip(m_Clips.back().get());
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(clip));
    Frame(0.1);
    EXPECT_FALSE(player->GetEnabled());
    EXPECT_FALSE(player->IsAddedToManager());
}

namespace
{
// Position x of "Tile" at 5, and root curves that carry the root 2 forward (z) over the second; the root's own
// Transform is named by no curve.
FixtureClip* WalkingForward()
{
    ClipSource source;
    source.denseCurves = 10;
    source.dense = {5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0, 2, 0, 0, 0, 1};
    for (int i = 0; i < 7; ++i)
        source.attributes.emplace_back(7 + i, 3 + i);
    return new FixtureClip({Binding("Tile", kCurvePosition)}, source);
}
}  // namespace

TEST_F(AnimatorEvaluationTest, RootMotionIsComputedInTheWorldAndMovesTheTransformOnlyWhenApplied)
{
    struct Case
    {
        const char* name;
        bool apply;
        float weight;
        Quaternionf turn;
        float scale;
        double step;
        Vector3f moved;
    };
    const float half = std::sqrt(0.5f);
    const Case cases[] = {
        // Two steps of a quarter second at 2 a second.
        {"applied", true, 1.0f, Quaternionf(0, 0, 0, 1), 1.0f, 0.25, Vector3f(0, 0, 1.0f)},
        // Reported but not applied: the Transform stays.
        {"not applied", false, 1.0f, Quaternionf(0, 0, 0, 1), 1.0f, 0.25, Vector3f(0, 0, 0)},
        // Half the weight through a mixer: half the motion.
        {"half weight", true, 0.5f, Quaternionf(0, 0, 0, 1), 1.0f, 0.25, Vector3f(0, 0, 0.5f)},
        // Turned a quarter about y and scaled twice: forward is world x, twice as far.
        {"turned and scaled", true, 1.0f, Quaternionf(0, half, 0, half), 2.0f, 0.25, Vector3f(2.0f, 0, 0)},
        // No time passes: no motion.
        {"no time", true, 1.0f, Quaternionf(0, 0, 0, 1), 1.0f, 0.0, Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform* root = RootTransform();
        root->WriteLocalPosition(Vector3f(0, 0, 0));
        root->WriteLocalRotation(c.turn);
        root->WriteLocalScale(Vector3f(c.scale, c.scale, c.scale));
        animator->SetApplyRootMotion(c.apply);
        AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*animator));
        mixer->SetInputCount(1);
        AnimationClipPlayable* clip = ClipOf(WalkingForward());
        ASSERT_TRUE(PlayableGraph::Connect(clip, 0, mixer, 0));
        mixer->SetInputWeight(0, c.weight);
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(mixer));
        const uint32_t offered = animator->Counts().builtinRootMotions;
        Frame(c.step);
        const Vector3f perStep = animator->Motion().deltaPosition;
        Frame(c.step);
        const Vector3f p = root->ComputeWorldPosition();
        EXPECT_NEAR(p.x, c.moved.x, 1e-4f);
        EXPECT_NEAR(p.y, c.moved.y, 1e-4f);
        EXPECT_NEAR(p.z, c.moved.z, 1e-4f);
        // The motion of a step is reported whether or not it is applied, in the world.
        const float expected = 2.0f * c.weight * c.scale * float(c.step);
        EXPECT_NEAR(Magnitude(perStep), expected, 1e-4f);
        EXPECT_NEAR(Magnitude(animator->Motion().velocity), c.step > 0.0 ? 2.0f * c.weight * c.scale : 0.0f, 1e-3f);
        // Built-in motion is offered once a frame while applied.
        EXPECT_EQ(animator->Counts().builtinRootMotions - offered, c.apply ? 2u : 0u);
        // The tile is written by the write pass all the same.
        EXPECT_FLOAT_EQ(tile->ReadLocalPosition().x, 5.0f);
    }
}

TEST_F(AnimatorEvaluationTest, LinearVelocityBlendingKeepsTheClipsVelocitiesInsteadOfItsDisplacementOverTheFrame)
{
    // The clip is moved from 0 to half a second (1 forward at 2 a second) in a frame of `step` seconds. Blended as
    // displacements the frame moves the clip's 1 (a velocity of 1 / step, none without a step); blended linearly
    // the clip's velocity of 2 stands and moves the root by 2 x step.
    struct Case
    {
        bool linear;
        double step;
        float velocity;
        float delta;
    };
    const Case cases[] = {
        {false, 0.25, 4.0f, 1.0f},
        {false, 0.0, 0.0f, 0.0f},
        {true, 0.25, 2.0f, 0.5f},
        {true, 0.0, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "linear " << c.linear << " step " << c.step);
        Transform* root = RootTransform();
        root->WriteLocalPosition(Vector3f(0, 0, 0));
        animator->SetApplyRootMotion(true);
        animator->SetLinearVelocityBlending(c.linear);
        AnimationClipPlayable* clip = ClipOf(WalkingForward());
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(clip));
        clip->SetTime(0.0);
        Frame(0.0);
        clip->SetTime(0.5);
        Frame(c.step);
        EXPECT_EQ(animator->GetAvatarInput().linearVelocityBlending, c.linear ? 1 : 0);
        EXPECT_FLOAT_EQ(animator->GetAvatarInput().timeStep, float(c.step));
        EXPECT_NEAR(animator->Motion().velocity.z, c.velocity, 1e-4f);
        EXPECT_NEAR(animator->Motion().deltaPosition.z, c.delta, 1e-4f);
        EXPECT_NEAR(root->ComputeWorldPosition().z, c.delta, 1e-4f);
    }
}

TEST_F(AnimatorEvaluationTest, AnAnimatorOnUnscaledTimeTakesTheUnscaledStepWhileTheWorldPlays)
{
    // The frame's step is 0.25 (the graph's), the unscaled one 0.5.
    struct Case
    {
        int32_t mode;
        bool playing;
        float step;
    };
    const Case cases[] = {
        {kAnimatorUpdateUnscaledTime, true, 0.5f},
        {kAnimatorUpdateUnscaledTime, false, 0.25f},
        {kAnimatorUpdateNormal, true, 0.25f},
    };
    const bool wasPlaying = g_PlayerFrameState.isWorldPlayingThisFrame;
    director->GameTime().unscaledDelta = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " playing " << c.playing);
        g_PlayerFrameState.isWorldPlayingThisFrame = c.playing;
        animator->SetUpdateMode(c.mode);
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(ClipOf(SlidingTile())));
        Frame(0.25);
        EXPECT_FLOAT_EQ(animator->GetAvatarInput().timeStep, c.step);
    }
    g_PlayerFrameState.isWorldPlayingThisFrame = wasPlaying;
}

TEST_F(AnimatorEvaluationTest, ThePreparePassEvaluatesOnlyTheRootsValuesAndTheWritePassTheRest)
{
    // One clip moves the root (y 0 to 6) and the tile (x 0 to 2); at half a second they are at 3 and 1. The tile
    // stands at x 4 in the scene, which is its default.
    struct Case
    {
        const char* what;
        int shape; // 0 the clip alone, 1 a mixer of two copies at half each, 2 a layer mixer over a parked layer
    };
    const Case cases[] = {
        {"one clip", 0},
        {"a mixer", 1},
        {"a layer mixer", 2},
    };
    auto bothMoving = [] {
        return DenseClip::Make({Binding("", kCurvePosition), Binding("Tile", kCurvePosition)}, {0, 0, 0, 0, 0, 0},
                               {0, 6, 0, 2, 0, 0});
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RootTransform()->WriteLocalPosition(Vector3f(0, 0, 0));
        tile->WriteLocalPosition(Vector3f(4, 0, 0));
        AnimationClipPlayable* moving = ClipOf(bothMoving());
        moving->SetTime(0.5);
        AnimationPlayable* source = moving;
        if (c.shape == 1)
        {
            auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*animator));
            mixer->SetInputCount(2);
            AnimationClipPlayable* twin = ClipOf(bothMoving());
            twin->SetTime(0.5);
            ASSERT_TRUE(PlayableGraph::Connect(moving, 0, mixer, 0));
            ASSERT_TRUE(PlayableGraph::Connect(twin, 0, mixer, 1));
            mixer->SetInputWeight(0, 0.5f);
            mixer->SetInputWeight(1, 0.5f);
            source = mixer;
        }
        else if (c.shape == 2)
        {
            auto* mixer = CreateAnimationPlayable<AnimationLayerMixerPlayable>(GraphOf(*animator));
            mixer->SetInputCount(2);
            AnimationClipPlayable* parked = ClipOf(ParkedTile());
            parked->SetTime(0.5);
            ASSERT_TRUE(PlayableGraph::Connect(parked, 0, mixer, 0));
            ASSERT_TRUE(PlayableGraph::Connect(moving, 0, mixer, 1));
            mixer->SetInputWeight(0, 1.0f);
            mixer->SetInputWeight(1, 1.0f);
            source = mixer;
        }
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(source));
        animator->BindValues();
        const AnimatorBoundValues* values = animator->GetBoundValues();
        ASSERT_NE(values, nullptr);
        const uint32_t rootIndex = values->snapshot.root.position;
        ASSERT_NE(rootIndex, movrel::kNoIndex);
        const uint32_t tileIndex = rootIndex == 0 ? 1u : 0u;
        const movrel::ValueArray& out = *values->output->values;
        ASSERT_EQ(out.positions.size(), 2u);

        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        outputs.push_back(&OutputOf(*animator));
        AnimatorPreparePass(outputs);
        // The root's value is evaluated and written; the tile's value in the output is still its default.
        EXPECT_NEAR(out.positions[rootIndex].y, 3.0f, 1e-5f);
        EXPECT_NEAR(RootTransform()->ReadLocalPosition().y, 3.0f, 1e-5f);
        EXPECT_NEAR(out.positions[tileIndex].x, 4.0f, 1e-5f);
        EXPECT_NEAR(tile->ReadLocalPosition().x, 4.0f, 1e-5f);

        AnimatorWritePass(outputs);
        EXPECT_NEAR(out.positions[tileIndex].x, 1.0f, 1e-5f);
        EXPECT_NEAR(tile->ReadLocalPosition().x, 1.0f, 1e-5f);
        EXPECT_NEAR(RootTransform()->ReadLocalPosition().y, 3.0f, 1e-5f);
    }
}

namespace
{
// A pose playable replays what the Animator wrote when it was asked to capture: after a frame of the sliding clip
// alone, the mixer hands over to the pose. Asked, the tiles stay where the clip left them while the clip (weight 0)
// moves on; not asked, the pose drives nothing and the tiles take the scene's values. Alike inline and on two workers.
TEST_F(AnimatorEvaluationTest, APosePlayableAskedToCaptureReplaysTheValuesLastWritten)
{
    auto run = [&](bool capture, bool jobs) {
        director->SetUseJobs(jobs);
        std::vector<Transform*> tiles;
        std::vector<AnimationMixerPlayable*> mixers;
        std::vector<AnimationPosePlayable*> poses;
        std::vector<AnimationClipPlayable*> clips;
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        for (int a = 0; a < 3; ++a)
        {
            Animator* each = NewAnimator("Each");
            GameObject* go = CreateGameObject("Tile", "Transform", nullptr);
            auto* t = static_cast<Transform*>(go->GetTransformComponent());
            t->SetParent(static_cast<Transform*>(each->GetGameObject()->GetTransformComponent()), Transform::kLocalPositionStays);
            t->WriteLocalPosition(Vector3f(4, 0, 0));
            tiles.push_back(t);
            AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*each));
            mixer->SetInputCount(2);
            // The tile slides along x, the Animator's own Transform rises along y.
            AnimationClipPlayable* sliding = ClipOf(DenseClip::Make({Binding("Tile", kCurvePosition), Binding("", kCurvePosition)},
                                                                    {0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 6, 0}), each);
            AnimationPosePlayable* pose = CreateAnimationPlayable<AnimationPosePlayable>(GraphOf(*each));
            PlayableGraph::Connect(sliding, 0, mixer, 0);
            PlayableGraph::Connect(pose, 0, mixer, 1);
            mixer->SetInputWeight(0, 1.0f);
            mixer->SetInputWeight(1, 0.0f);
            sliding->SetTime(0.5 + 0.1 * a);
            OutputOf(*each).SetSourcePlayable(mixer);
            outputs.push_back(&OutputOf(*each));
            mixers.push_back(mixer);
            poses.push_back(pose);
            clips.push_back(sliding);
        }
        std::vector<float> xs;
        for (int f = 0; f < 3; ++f)
        {
            if (f == 1)
                for (size_t a = 0; a < mixers.size(); ++a)
                {
                    if (capture)
                        poses[a]->RequestCapture();
                    mixers[a]->SetInputWeight(0, 0.0f);
                    mixers[a]->SetInputWeight(1, 1.0f);
                }
            for (AnimationClipPlayable* clip : clips)
                clip->SetTime(clip->GetTime() + 0.25);
            AnimatorPreparePass(outputs);
            AnimatorWritePass(outputs);
            for (Transform* t : tiles)
                xs.push_back(t->ReadLocalPosition().x);
            for (PlayableOutput* output : outputs)
                xs.push_back(static_cast<Transform*>(static_cast<AnimationPlayableOutput*>(output)->GetTarget()
                                                         ->GetGameObject()->GetTransformComponent())->ReadLocalPosition().y);
        }
        for (AnimationPosePlayable* pose : poses)
            EXPECT_FALSE(pose->CaptureRequested());
        return xs;
    };
    // Frame 0: the clip at 0.75, 0.85, 0.95 s (tiles x 1.5, 1.7, 1.9, roots y 4.5, 5.1, 5.7); then the pose for frames
    // 1 and 2: the captured values, or the scene's (x 4, y 0).
    const std::vector<float> first = {1.5f, 1.7f, 1.9f, 4.5f, 5.1f, 5.7f};
    const std::vector<float> scene = {4.0f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f};
    auto frames = [](std::vector<float> a, const std::vector<float>& b) {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<CaptureCase> cases = {{true, frames(first, first)}, {false, frames(first, scene)}};
    ExpectInlineAndOnWorkers(run, cases, 1e-5f);
}
}  // namespace

namespace
{
// A pose replays the root motion it captured: after a frame of walking forward (a quarter second at 2 a second) the
// mixer hands over to the pose, and the Animator goes on 0.5 a frame; a pose never asked to capture hands on none.
// Alike inline and on two workers.
TEST_F(AnimatorEvaluationTest, APosePlayableHandsOnTheRootMotionItCaptured)
{
    auto run = [&](bool capture, bool jobs) {
        director->SetUseJobs(jobs);
        Transform* root = RootTransform();
        root->WriteLocalPosition(Vector3f(0, 0, 0));
        animator->SetApplyRootMotion(true);
        AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*animator));
        mixer->SetInputCount(2);
        AnimationClipPlayable* clip = ClipOf(WalkingForward());
        AnimationPosePlayable* pose = CreateAnimationPlayable<AnimationPosePlayable>(GraphOf(*animator));
        PlayableGraph::Connect(clip, 0, mixer, 0);
        PlayableGraph::Connect(pose, 0, mixer, 1);
        mixer->SetInputWeight(0, 1.0f);
        mixer->SetInputWeight(1, 0.0f);
        EXPECT_TRUE(OutputOf(*animator).SetSourcePlayable(mixer));
        std::vector<float> zs;
        for (int f = 0; f < 3; ++f)
        {
            if (f == 1)
            {
                if (capture)
                    pose->RequestCapture();
                mixer->SetInputWeight(0, 0.0f);
                mixer->SetInputWeight(1, 1.0f);
            }
            Frame(0.25);
            zs.push_back(root->ComputeWorldPosition().z);
            zs.push_back(animator->Motion().velocity.z);
        }
        EXPECT_EQ(pose->CaptureCount(), capture ? 1u : 0u);
        return zs;
    };
    const std::vector<CaptureCase> cases = {
        {true, {0.5f, 2.0f, 1.0f, 2.0f, 1.5f, 2.0f}},
        {false, {0.5f, 2.0f, 0.5f, 0.0f, 0.5f, 0.0f}},
    };
    ExpectInlineAndOnWorkers(run, cases, 1e-4f);
}
}  // namespace

namespace
{
// A controller of one machine (state 10, one clip slot) run by two overriding layers of weight 1.
struct TwoLayerController
{
    TwoLayerController()
    {
        movrel::testing::MachineSource source;
        source.states.resize(1);
        source.states[0].id = 10;
        object.constant = records.Build(source, {}, {0, 0});
    }
    movrel::testing::OneLayerController records;
    FixtureController object;
};

// Layer 0 slides "Tile" (x 0 to 2 over the second), layer 1 "Other" (x 0 to 6); the state machines are not stepped:
// the test writes into the subgraph what they would. After a frame layer 1 is interrupted: its pose playable stands
// for the interrupted state. It captured layer 1's own pose, so "Other" holds where layer 1 left it while layer 0
// goes on moving "Tile"; a capture of the whole Animator's output would freeze "Tile" as well. Never asked to
// capture, the pose drives nothing and "Other" takes the scene's value. Alike inline and on two workers.
TEST_F(AnimatorEvaluationTest, AnInterruptedLayerReplaysItsOwnCapturedPose)
{
    TwoLayerController controller;
    auto run = [&](bool capture, bool jobs) {
        director->SetUseJobs(jobs);
        std::vector<Transform*> tiles;
        std::vector<AnimatorControllerPlayable*> playables;
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        for (int a = 0; a < 2; ++a)
        {
            Animator* each = NewAnimator("Layered");
            for (const char* name : {"Tile", "Other"})
            {
                GameObject* go = CreateGameObject(name, "Transform", nullptr);
                auto* t = static_cast<Transform*>(go->GetTransformComponent());
                t->SetParent(static_cast<Transform*>(each->GetGameObject()->GetTransformComponent()), Transform::kLocalPositionStays);
                t->WriteLocalPosition(Vector3f(4, 0, 0));
                tiles.push_back(t);
            }
            each->SetControllerObject(&controller.object);
            AnimatorControllerPlayable* playable = each->GetOwnedControllerPlayable();
            EXPECT_TRUE(playable != nullptr && playable->IsInitialised());
            if (playable == nullptr)
                return std::vector<float>();
            const ControllerSubgraph& g = playable->Subgraph();
            g.ClipAt(0, movrel::kCurrentSlot, 0)->SetClip(m_Clips.emplace_back(SlidingTile()).get());
            g.ClipAt(1, movrel::kCurrentSlot, 0)->SetClip(
                m_Clips.emplace_back(DenseClip::Make({Binding("Other", kCurvePosition)}, {0, 0, 0}, {6, 0, 0})).get());
            for (uint32_t layer = 0; layer < 2; ++layer)
                const_cast<ControllerSubgraph&>(g).SetStateInputWeight(layer, movrel::kCurrentSlot, 0, 1.0f);
            // Layer 1's weight as the layer weights take it once its machine ran (its motion set's own weight 1).
            g.LayerMixer()->SetInputWeight(1, 1.0f);
            playables.push_back(playable);
            outputs.push_back(&OutputOf(*each));
        }
        std::vector<float> xs;
        for (int f = 0; f < 3; ++f)
        {
            for (AnimatorControllerPlayable* playable : playables)
            {
                auto& g = const_cast<ControllerSubgraph&>(playable->Subgraph());
                if (f == 1)
                {
                    // A capture ends the controller's changed frame.
                    playable->SetControllerChanged(true);
                    if (capture)
                        g.CaptureInterruptedPose(1);
                    g.RewireForInterruption(1, 0);
                }
                // As the state step prepares the current state's clips: the time, and only what they animate driven.
                movrel::ClipPlayableFrame frame;
                frame.localTime = 0.25 * (f + 1);
                frame.previousTime = 0.25 * f;
                for (uint32_t layer = 0; layer < 2; ++layer)
                    g.PrepareClip(layer, movrel::kCurrentSlot, 0, frame);
            }
            AnimatorPreparePass(outputs);
            AnimatorWritePass(outputs);
            for (Transform* t : tiles)
                xs.push_back(t->ReadLocalPosition().x);
        }
        for (AnimatorControllerPlayable* playable : playables)
        {
            EXPECT_EQ(playable->ControllerChanged(), !capture);
            EXPECT_EQ(playable->Subgraph().MachinePose(1)->CaptureCount(), capture ? 1u : 0u);
            EXPECT_FALSE(playable->CaptureRequestedBelow());
        }
        return xs;
    };
    // Per frame the two Animators' Tile and Other.
    const std::vector<CaptureCase> cases = {
        {true, {0.5f, 1.5f, 0.5f, 1.5f, 1.0f, 1.5f, 1.0f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}},
        {false, {0.5f, 1.5f, 0.5f, 1.5f, 1.0f, 4.0f, 1.0f, 4.0f, 1.5f, 4.0f, 1.5f, 4.0f}},
    };
    ExpectInlineAndOnWorkers(run, cases, 1e-5f);
}
}  // namespace

namespace
{
// A layer's avatar mask keeps it to the Transforms it names: the masked layer moves "Tile" only and "Other" keeps what
// the layer below made (or, for a lone layer, the scene's value); without a mask the layer drives both.
TEST_F(AnimatorEvaluationTest, ALayersAvatarMaskKeepsItToTheTransformsItNames)
{
    Transform* other = Child("Other", Vector3f(4, 0, 0));
    struct Case
    {
        const char* name;
        bool below;
        bool masked;
        float tile, other;
    };
    const Case cases[] = {
        {"over a parked layer, masked", true, true, 1.0f, 10.0f},
        {"over a parked layer, unmasked", true, false, 1.0f, 3.0f},
        {"alone, masked", false, true, 1.0f, 4.0f},
        {"alone, unmasked", false, false, 1.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tile->WriteLocalPosition(Vector3f(4, 0, 0));
        other->WriteLocalPosition(Vector3f(4, 0, 0));
        auto* layers = CreateAnimationPlayable<AnimationLayerMixerPlayable>(GraphOf(*animator));
        if (c.below)
            PlayableGraph::Connect(ClipOf(DenseClip::Make({Binding("Tile", kCurvePosition), Binding("Other", kCurvePosition)},
                                                          {10, 0, 0, 10, 0, 0}, {10, 0, 0, 10, 0, 0})),
                                   0, layers, -1);
        // Both slide: Tile 0 to 2, Other 0 to 6 over the second; at half a second 1 and 3.
        AnimationClipPlayable* sliding = ClipOf(DenseClip::Make({Binding("Tile", kCurvePosition), Binding("Other", kCurvePosition)},
                                                                {0, 0, 0, 0, 0, 0}, {2, 0, 0, 6, 0, 0}));
        PlayableGraph::Connect(sliding, 0, layers, -1);
        const int32_t top = layers->GetInputCount() - 1;
        for (int32_t i = 0; i <= top; ++i)
            layers->SetInputWeight(i, 1.0f);
        if (c.masked)
        {
            AvatarMaskRecord mask;
            mask.elements.push_back(AvatarMaskElement{core::string("Tile"), 1.0f});
            layers->SetLayerMaskFromAvatarMask(top, mask);
        }
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(layers));
        sliding->SetTime(0.5);
        Frame(0.0);
        EXPECT_NEAR(tile->ReadLocalPosition().x, c.tile, 1e-5f);
        EXPECT_NEAR(other->ReadLocalPosition().x, c.other, 1e-5f);
    }
}
}  // namespace

namespace
{
// What each layer of a controller drives follows the masks its controller carries, handed to the layer mixer when
// the Animator binds: layer 0 parks "Tile" and "Other" at 10, layer 1 slides them (at half a second 1 and 3) unless
// its avatar mask keeps it to what it names. A body mask leaves a generic Animator's Transforms alone; the layer
// mixer holds it as compiled. Alike inline and on two workers.
TEST_F(AnimatorEvaluationTest, AControllersLayerMasksDecideWhatEachLayerDrives)
{
    AvatarMaskRecord tileOnly;
    tileOnly.elements.push_back(AvatarMaskElement{core::string("Tile"), 1.0f});
    AvatarMaskRecord tileAtZero;
    tileAtZero.elements.push_back(AvatarMaskElement{core::string("Tile"), 0.0f});
    movrel::HumanPoseMask noHead = movrel::GetFullHumanPoseMask();
    noHead.Set(movrel::kMaskFirstMuscle + 12, false);
    struct Case
    {
        const char* name;
        const AvatarMaskRecord* mask;
        movrel::HumanPoseMask body;
        float tile, other;
        bool rootMotion;
    };
    const Case cases[] = {
        {"no mask", nullptr, movrel::GetFullHumanPoseMask(), 1.0f, 3.0f, true},
        {"a partial body mask", nullptr, noHead, 1.0f, 3.0f, true},
        {"a skeleton mask naming Tile", &tileOnly, movrel::GetFullHumanPoseMask(), 1.0f, 10.0f, false},
        {"a skeleton mask naming Tile at weight 0", &tileAtZero, movrel::GetFullHumanPoseMask(), 10.0f, 10.0f, false},
    };
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> xs[2];
        for (int jobs = 0; jobs < 2; ++jobs)
        {
            director->SetUseJobs(jobs != 0);
            movrel::testing::MachineSource source;
            source.states.resize(1);
            source.states[0].id = 10;
            movrel::testing::OneLayerController records;
            records.bodyMasks = {movrel::GetFullHumanPoseMask(), c.body};
            FixtureController controller;
            controller.constant = records.Build(source, {}, {0, 0});
            controller.masks = {nullptr, c.mask};
            Animator* each = NewAnimator("Masked");
            std::vector<Transform*> moved;
            for (const char* name : {"Tile", "Other"})
            {
                GameObject* go = CreateGameObject(name, "Transform", nullptr);
                auto* t = static_cast<Transform*>(go->GetTransformComponent());
                t->SetParent(static_cast<Transform*>(each->GetGameObject()->GetTransformComponent()), Transform::kLocalPositionStays);
                t->WriteLocalPosition(Vector3f(4, 0, 0));
                moved.push_back(t);
            }
            each->SetControllerObject(&controller);
            AnimatorControllerPlayable* playable = each->GetOwnedControllerPlayable();
            ASSERT_TRUE(playable != nullptr && playable->IsInitialised());
            auto& g = const_cast<ControllerSubgraph&>(playable->Subgraph());
            g.ClipAt(0, movrel::kCurrentSlot, 0)->SetClip(m_Clips.emplace_back(DenseClip::Make(
                {Binding("Tile", kCurvePosition), Binding("Other", kCurvePosition)}, {10, 0, 0, 10, 0, 0}, {10, 0, 0, 10, 0, 0})).get());
            g.ClipAt(1, movrel::kCurrentSlot, 0)->SetClip(m_Clips.emplace_back(DenseClip::Make(
                {Binding("Tile", kCurvePosition), Binding("Other", kCurvePosition)}, {0, 0, 0, 0, 0, 0}, {2, 0, 0, 6, 0, 0})).get());
            for (uint32_t layer = 0; layer < 2; ++layer)
                g.SetStateInputWeight(layer, movrel::kCurrentSlot, 0, 1.0f);
            g.LayerMixer()->SetInputWeight(1, 1.0f);
            movrel::ClipPlayableFrame frame;
            frame.localTime = 0.5;
            for (uint32_t layer = 0; layer < 2; ++layer)
                g.PrepareClip(layer, movrel::kCurrentSlot, 0, frame);
            dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
            outputs.push_back(&OutputOf(*each));
            AnimatorPreparePass(outputs);
            AnimatorWritePass(outputs);
            const AnimationLayerMixerPlayable& mixer = *g.LayerMixer();
            for (int w = 0; w < 3; ++w)
                EXPECT_EQ(mixer.LayerHumanMask(1).words[w], c.body.words[w]);
            EXPECT_EQ(mixer.LayerHandsOnRootMotion(1), c.rootMotion);
            for (Transform* t : moved)
                xs[jobs].push_back(t->ReadLocalPosition().x);
            each->SetControllerObject(nullptr);
            each->GetGameObject()->Deactivate(0);
        }
        ASSERT_EQ(xs[0].size(), 2u);
        EXPECT_NEAR(xs[0][0], c.tile, 1e-5f);
        EXPECT_NEAR(xs[0][1], c.other, 1e-5f);
        EXPECT_EQ(xs[0], xs[1]);
    }
    director->SetUseJobs(false);
    if (!hadJobs)
        CleanupJobSystem();
}
}  // namespace

namespace
{
uint32_t ParameterHash(const char* name) { return CRC32Table::OfText(name); }

// A float curve of the Animator's own object that drives the parameter of that name.
ClipCurveBinding ParameterBinding(const char* name)
{
    ClipCurveBinding binding;
    binding.pathHash = 0;
    binding.attribute = ParameterHash(name);
    binding.classID = Animator::GetTypeRecordStatic()->classID;
    return binding;
}

struct ParameterFrame
{
    float speed;
    bool leftIdle;
    float tile;
    bool operator==(const ParameterFrame& o) const { return speed == o.speed && leftIdle == o.leftIdle && tile == o.tile; }
};

// State 10 plays a clip whose curve drives the parameter "Speed" from 0 to 1 over its second (and slides "Tile" 0 to
// 2); once "Speed" is above 0.5 the machine goes to state 11, whose clip parks "Tile" at 10 and animates no
// parameter: "Speed" takes its default again. "Free" is animated by nothing.
class CurveParameterTest : public AnimatorEvaluationTest
{
protected:
    void SetUp() override
    {
        AnimatorEvaluationTest::SetUp();
        using namespace movrel::testing;
        MachineSource source;
        StateSource idle;
        idle.id = 10;
        idle.clips = {0};
        TransitionSource go;
        go.destination = 1;
        go.conditions = {{3, ParameterHash("Speed"), 0.5f}};
        idle.transitions = {go};
        StateSource parked;
        parked.id = 11;
        parked.clips = {1};
        source.states = {idle, parked};
        controller.constant = records.Build(source, {{ParameterHash("Speed"), movrel::kFloatType, 0},
                                                     {ParameterHash("Free"), movrel::kFloatType, 1}});
        // "Speed" rests at 0.25 where no curve drives it.
        const_cast<movrel::ValueArray*>(controller.constant->m_DefaultValues.Get())->floats[0] = 0.25f;
        m_Clips.emplace_back(DenseClip::Make({Binding("Tile", kCurvePosition), ParameterBinding("Speed")}, {0, 0, 0, 0}, {2, 0, 0, 1}));
        m_Clips.emplace_back(ParkedTile());
        controller.AddClip(m_Clips[0].get());
        controller.AddClip(m_Clips[1].get());
    }
    AnimatorControllerPlayable* Play(Animator& a)
    {
        a.SetControllerObject(&controller);
        return a.GetOwnedControllerPlayable();
    }

    movrel::testing::OneLayerController records;
    FixtureController controller;
};

TEST_F(CurveParameterTest, AParameterACurveAnimatesAnswersSixteenToItsSettersAndFollowsTheCurve)
{
    AnimatorControllerPlayable* playable = Play(*animator);
    ASSERT_TRUE(playable != nullptr && playable->IsInitialised());
    // Unbound, no curve is known yet.
    EXPECT_EQ(playable->SetFloat(ParameterHash("Speed"), 0.0f), kParameterStatusDone);
    Frame(0.0);
    ASSERT_TRUE(playable->IsBound());
    EXPECT_EQ(playable->IsParameterControlledByCurve(ParameterHash("Speed")), kParameterStatusCurve);
    EXPECT_EQ(playable->IsParameterControlledByCurve(ParameterHash("Free")), kParameterStatusDone);
    EXPECT_EQ(playable->IsParameterControlledByCurve(ParameterHash("None")), kParameterStatusMissing);
    // 16 comes before the type check; getters still read.
    EXPECT_EQ(playable->SetFloat(ParameterHash("Speed"), 0.9f), kParameterStatusCurve);
    EXPECT_EQ(playable->SetInteger(ParameterHash("Speed"), 1), kParameterStatusCurve);
    EXPECT_EQ(playable->SetBool(ParameterHash("Speed"), true), kParameterStatusCurve);
    EXPECT_EQ(playable->SetFloat(ParameterHash("Free"), 0.9f), kParameterStatusDone);
    float speed = -1.0f;
    EXPECT_EQ(playable->GetFloat(ParameterHash("Speed"), speed), kParameterStatusDone);
    LogCapture log;
    playable->ReportParameterStatus(playable->SetFloat(ParameterHash("Speed"), 0.9f), "Speed");
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].message.c_str(), "Parameter 'Speed' is controlled by a curve.");
    // The map goes with the binding; the next frame binds it again.
    playable->Unbind();
    EXPECT_EQ(playable->SetFloat(ParameterHash("Speed"), 0.9f), kParameterStatusDone);
    playable->MarkNeedsRebinding();
    Frame(0.0);
    EXPECT_EQ(playable->IsParameterControlledByCurve(ParameterHash("Speed")), kParameterStatusCurve);
}

// Per frame the parameter as the curve left it, whether the machine left state 10 and the tile; alike inline and on
// two workers.
TEST_F(CurveParameterTest, TheStateMachineReadsTheCurvesValueInlineAndOnTwoWorkersAlike)
{
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    auto run = [&](bool jobs) {
        director->SetUseJobs(jobs);
        Animator* each = NewAnimator("Curved");
        GameObject* go = CreateGameObject("Tile", "Transform", nullptr);
        auto* t = static_cast<Transform*>(go->GetTransformComponent());
        t->SetParent(static_cast<Transform*>(each->GetGameObject()->GetTransformComponent()), Transform::kLocalPositionStays);
        AnimatorControllerPlayable* playable = Play(*each);
        std::vector<ParameterFrame> frames;
        for (int f = 0; f < 6 && playable != nullptr; ++f)
        {
            PlayableGraph::Evaluate(GraphOf(*each), 0.2);
            float speed = 0.0f;
            playable->GetFloat(ParameterHash("Speed"), speed);
            movrel::ClipStateInfo info;
            playable->GetStateInfo(0, 0, info);
            frames.push_back({speed, info.fullNameID != 10u, t->ReadLocalPosition().x});
        }
        each->SetControllerObject(nullptr);
        each->GetGameObject()->Deactivate(0);
        return frames;
    };
    const std::vector<ParameterFrame> inline_ = run(false);
    const std::vector<ParameterFrame> workers = run(true);
    director->SetUseJobs(false);
    if (!hadJobs)
        CleanupJobSystem();
    // The machine reads in a frame what the curve gave in the frame before: it leaves state 10 in the frame after the
    // curve passed 0.5. From then on nothing drives "Speed": it rests at its default.
    const std::vector<ParameterFrame> expected = {
        {0.2f, false, 0.4f}, {0.4f, false, 0.8f}, {0.6f, false, 1.2f}, {0.25f, true, 10.0f}, {0.25f, true, 10.0f}, {0.25f, true, 10.0f}};
    ASSERT_EQ(inline_.size(), expected.size());
    for (size_t f = 0; f < expected.size(); ++f)
    {
        EXPECT_NEAR(inline_[f].speed, expected[f].speed, 1e-5f) << f;
        EXPECT_EQ(inline_[f].leftIdle, expected[f].leftIdle) << f;
        EXPECT_NEAR(inline_[f].tile, expected[f].tile, 1e-5f) << f;
    }
    EXPECT_TRUE(inline_ == workers);
}
}  // namespace

namespace
{
// An offset carries the motion frame its clip makes in the root-motion pass: a clip walking the root 0.5 forward by a
// quarter second, under an offset of (1, 0, 0) turned a quarter about y, puts it at (1.5, 0, 0) turned that quarter.
// The motion of the step (what moves the Transform) is the clip's as it was.
TEST_F(AnimatorEvaluationTest, AnOffsetCarriesTheMotionFrameByItsPositionAndRotation)
{
    const float half = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        bool offset;
        AnimationOffsetPlayable::Rotation rotation;
        Vector3f position;
        Quaternionf turn;
    };
    const Case cases[] = {
        {"no offset", false, {0, 0, 0, 1}, Vector3f(0, 0, 0.5f), Quaternionf(0, 0, 0, 1)},
        {"moved and turned", true, {0, half, 0, half}, Vector3f(1.5f, 0, 0), Quaternionf(0, half, 0, half)},
        // A stored rotation of another length turns as its normalised one.
        {"a rotation of length 2", true, {0, 2 * half, 0, 2 * half}, Vector3f(1.5f, 0, 0), Quaternionf(0, half, 0, half)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RootTransform()->WriteLocalPosition(Vector3f(0, 0, 0));
        AnimationPlayable* source = ClipOf(WalkingForward());
        if (c.offset)
        {
            auto* offset = CreateAnimationPlayable<AnimationOffsetPlayable>(GraphOf(*animator));
            offset->SetPosition({1, 0, 0});
            offset->SetRotation(c.rotation);
            ASSERT_TRUE(PlayableGraph::Connect(source, 0, offset, -1));
            source = offset;
        }
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(source));
        Frame(0.25);
        ASSERT_NE(animator->GetBoundValues(), nullptr);
        const movrel::MotionOutput* motion = animator->GetBoundValues()->rootOutput->motion;
        ASSERT_NE(motion, nullptr);
        const movrel::xform& frame = motion->motion[1];
        EXPECT_NEAR(frame.t.x, c.position.x, 1e-4f);
        EXPECT_NEAR(frame.t.y, c.position.y, 1e-4f);
        EXPECT_NEAR(frame.t.z, c.position.z, 1e-4f);
        EXPECT_NEAR(frame.q.y, c.turn.y, 1e-4f);
        EXPECT_NEAR(frame.q.w, c.turn.w, 1e-4f);
        EXPECT_NEAR(Magnitude(animator->Motion().deltaPosition), 0.5f, 1e-4f);
    }
}
}  // namespace
