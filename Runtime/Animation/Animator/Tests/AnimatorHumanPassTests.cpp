// The write pass of Animators whose avatar has a human (a test avatar over the records' 25-bone fixture, its nodes
// named by the paths of a hierarchy built to match): the human step retargets onto the skeleton and the skeleton pose
// reaches the bone Transforms from node 1 on, the root left to root motion; the IK callbacks run for the layers whose
// IK pass is set; rows of one hierarchy are written alike inline and on two workers. Without the hierarchy kept an
// avatar's skeleton pose comes from the values and shows in the exposed Transforms, and the skinned pose is the one
// the write left or one built for the caller.
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Animator/BindingCache.h"
#include "Runtime/Animation/Animator/AnimatorHumanPass.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Animator/Tests/TestHumanAvatar.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Playables/ControllerSubgraph.h"
#include "Runtime/Animation/Playables/Tests/FixtureClip.h"
#include "Runtime/Animation/Playables/Tests/FixtureController.h"
#include "Runtime/Animation/Records/Tests/HumanFixture.h"
#include "Runtime/Animation/Records/Tests/OneLayerController.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using movrel::testing::HumanFixture;

// Node n of the fixture is the game object "N<n>" below its parent's, so its identifier is its path's hash.
std::vector<std::string> NodePaths()
{
    std::vector<std::string> paths(HumanFixture::kNodeCount);
    const HumanFixture shape;
    for (int n = 1; n < HumanFixture::kNodeCount; ++n)
    {
        const int parent = shape.Bones().nodes[uint32_t(n)].parentId;
        paths[size_t(n)] = (parent > 0 ? paths[size_t(parent)] + "/" : std::string()) + "N" + std::to_string(n);
    }
    return paths;
}

std::vector<uint32_t> PathHashes()
{
    std::vector<uint32_t> ids;
    for (const std::string& path : NodePaths())
        ids.push_back(TransformPathHash(path.c_str()));
    return ids;
}

struct Character
{
    Animator* animator = nullptr;
    // Node n's Transform (0 the Animator's own).
    std::vector<Transform*> nodes;
    ZiviDozavadod* script = nullptr;
};

Vector3f V3(const movrel::float4& v) { return Vector3f(v.x, v.y, v.z); }

class AnimatorHumanPassTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        DirectorManager::Create();
        DirectorManager::Instance()->SetUseJobs(false);
        CreateBindingCache();
        ScriptTrace().clear();
    }
    void TearDown() override
    {
        ScriptBehaviourTest::TearDown();
        DestroyBindingCache();
        DirectorManager::Destroy();
    }

    // A character below parent (none: a root of its own) with the avatar and a source for its own output.
    Character Build(Transform* parent = nullptr, const char* script = nullptr)
    {
        Character c;
        GameObject* root = Node("Character");
        c.nodes.push_back(static_cast<Transform*>(root->GetTransformComponent()));
        if (parent != nullptr)
            c.nodes[0]->SetParent(parent, Transform::kLocalPositionStays);
        for (int n = 1; n < HumanFixture::kNodeCount; ++n)
        {
            GameObject* go = Node(("N" + std::to_string(n)).c_str());
            auto* t = static_cast<Transform*>(go->GetTransformComponent());
            t->SetParent(c.nodes[size_t(m_Avatar.Human().skeleton->nodes[uint32_t(n)].parentId)], Transform::kLocalPositionStays);
            c.nodes.push_back(t);
        }
        c.animator = Make<Animator>();
        root->AddComponentInternal(c.animator);
        if (script != nullptr)
            c.script = Attach(*root, Script(script));
        root->Activate();
        c.animator->SetAvatarObject(&m_Avatar);
        return c;
    }
    static PlayableGraph& GraphOf(Animator& animator) { return *static_cast<PlayableGraph*>(animator.GetGraphHandle().Target()); }
    static AnimationPlayableOutput& OutputOf(Animator& animator)
    {
        return *static_cast<AnimationPlayableOutput*>(animator.GetOutputHandle().Target());
    }
    // Without a controller: an empty mixer is what its own output plays.
    static void PlayMixer(Animator& animator)
    {
        ASSERT_TRUE(OutputOf(animator).SetSourcePlayable(CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(animator))));
    }
    static void Frame(Animator& animator, double dt = 0.1) { PlayableGraph::Evaluate(GraphOf(animator), dt); }

    HumanAvatar m_Avatar{PathHashes()};
};

// A controller of one machine (state 10) run by one layer per entry, each with that IK-pass byte.
struct LayeredController
{
    explicit LayeredController(const std::vector<uint8_t>& ikPasses, std::vector<movrel::HumanPoseMask> bodyMasks = {})
    {
        records.bodyMasks = std::move(bodyMasks);
        movrel::testing::MachineSource source;
        source.states.resize(1);
        source.states[0].id = 10;
        object.constant = records.Build(source, {}, ikPasses);
    }
    movrel::testing::OneLayerController records;
    FixtureController object;
};

std::vector<Vector3f> Positions(const Character& c)
{
    std::vector<Vector3f> out;
    for (const Transform* t : c.nodes)
        out.push_back(t->ReadLocalPosition());
    return out;
}

TEST_F(AnimatorHumanPassTest, TheSkeletonPoseReachesTheBonesFromNodeOneAndLeavesTheRootToRootMotion)
{
    Character c = Build();
    ASSERT_TRUE(c.animator->HasHumanAvatar());
    PlayMixer(*c.animator);
    for (Transform* t : c.nodes)
        t->WriteLocalPosition(Vector3f(9, 9, 9));
    Frame(*c.animator);
    // The root keeps what it had; the hips take the human pose's body placement; every other node its pose.
    const std::vector<Vector3f> p = Positions(c);
    EXPECT_EQ(p[0], Vector3f(9, 9, 9));
    EXPECT_NE(p[1], Vector3f(9, 9, 9));
    const movrel::SkeletonPose& pose = *m_Avatar.Human().defaultPose;
    for (int n = 2; n < HumanFixture::kNodeCount; ++n)
    {
        const Vector3f expected = V3(pose.transforms[uint32_t(n)].t);
        EXPECT_NEAR(p[size_t(n)].x, expected.x, 1e-5f) << n;
        EXPECT_NEAR(p[size_t(n)].y, expected.y, 1e-5f) << n;
        EXPECT_NEAR(p[size_t(n)].z, expected.z, 1e-5f) << n;
    }
    // The bones' change messages were sent: the world positions follow.
    EXPECT_NEAR(c.nodes[4]->ComputeWorldPosition().y - c.nodes[2]->ComputeWorldPosition().y, -0.45f, 1e-5f);
}

// The root's motion 2 forward over the clip's second (with the root's scale held at 1).
AnimationClipPlayable* Walking(Animator& animator, std::unique_ptr<FixtureClip>& clip)
{
    movrel::testing::ClipSource source;
    source.denseCurves = 10;
    source.dense = {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 2, 0, 0, 0, 1};
    for (int i = 0; i < 7; ++i)
        source.attributes.emplace_back(7 + i, 3 + i);
    ClipCurveBinding scale;
    scale.attribute = kCurveScale;
    clip = std::make_unique<FixtureClip>(std::vector<ClipCurveBinding>{scale}, source);
    auto* playable = CreateAnimationPlayable<AnimationClipPlayable>(*static_cast<PlayableGraph*>(animator.GetGraphHandle().Target()));
    playable->SetClip(clip.get());
    return playable;
}

// A position curve on a bone's Transform is left unbound (the skeleton pose writes it); one on a finger's phalanx,
// which is no bone, is written over the skeleton pose.
TEST_F(AnimatorHumanPassTest, ACurveOnAHumanBoneIsNotBound)
{
    const std::vector<std::string> paths = NodePaths();
    movrel::testing::ClipSource source;
    // Frame-major: the leg (5, 5, 5) and the phalanx (6, 6, 6) at 0, both 7 at the end.
    source.denseCurves = 6;
    source.dense = {5, 5, 5, 6, 6, 6, 7, 7, 7, 7, 7, 7};
    ClipCurveBinding leg, finger;
    leg.pathHash = TransformPathHash(paths[4].c_str());
    leg.attribute = kCurvePosition;
    finger.pathHash = TransformPathHash(paths[26].c_str());
    finger.attribute = kCurvePosition;
    const auto clip = std::make_unique<FixtureClip>(std::vector<ClipCurveBinding>{leg, finger}, source);
    Character c = Build();
    AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(*c.animator));
    playable->SetClip(clip.get());
    ASSERT_TRUE(OutputOf(*c.animator).SetSourcePlayable(playable));
    Frame(*c.animator, 0.0);
    EXPECT_NEAR(c.nodes[4]->ReadLocalPosition().y, -0.45f, 1e-5f);
    EXPECT_EQ(c.nodes[26]->ReadLocalPosition(), Vector3f(6, 6, 6));
    ASSERT_NE(c.animator->GetBoundValues(), nullptr);
    int bound = 0;
    for (const BoundTransform& binding : c.animator->GetBoundValues()->transforms.bound)
    {
        EXPECT_NE(binding.transform, c.nodes[4]);
        bound += binding.transform != nullptr ? 1 : 0;
    }
    EXPECT_EQ(bound, 1);
}

// A human's root motion is in units of its scale: the prepare pass's delta and velocity are scaled by it.
// The walking clip's step of one unit along z over half a second: played after one frame (the feet pivot of that
// frame recorded) or as if on the Animator's first evaluation (no pivot yet).
struct WalkStep
{
    AnimatorMotion motion;
    movrel::xform avatarX;
};

WalkStep WalkHalfASecond(Animator& animator, bool firstEvaluation)
{
    std::unique_ptr<FixtureClip> clip;
    AnimationClipPlayable* walking = Walking(animator, clip);
    auto* output = static_cast<AnimationPlayableOutput*>(animator.GetOutputHandle().Target());
    EXPECT_TRUE(output->SetSourcePlayable(walking));
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(output);
    walking->SetTime(0.0);
    PlayableGraph::Evaluate(*static_cast<PlayableGraph*>(animator.GetGraphHandle().Target()), 0.5);
    walking->AdvanceTime(0.5);
    if (firstEvaluation && animator.GetAvatarMemory() != nullptr)
        animator.GetAvatarMemory()->firstEval = 1;
    AnimatorPreparePass(outputs);
    WalkStep step{animator.Motion(), {}};
    if (animator.GetAvatarMemory() != nullptr)
        step.avatarX = animator.GetAvatarMemory()->avatarX;
    animator.GetGameObject()->Deactivate(0);
    return step;
}

TEST_F(AnimatorHumanPassTest, AHumansRootMotionIsScaledByItsHumanScale)
{
    m_Avatar.SetScale(2.0f);
    float deltas[2] = {};
    for (int human = 0; human < 2; ++human)
    {
        Character c = Build();
        if (human == 0)
            c.animator->SetAvatarObject(nullptr);
        const WalkStep step = WalkHalfASecond(*c.animator, true);
        deltas[human] = step.motion.deltaPosition.z;
        // The avatar's transform step carries the avatar transform as far as the motion reaches.
        EXPECT_NEAR(step.motion.movedPosition.z, deltas[human], 1e-4f) << human;
        EXPECT_NEAR(step.avatarX.t.z, deltas[human], 1e-4f) << human;
    }
    EXPECT_NEAR(deltas[0], 1.0f, 1e-4f);
    EXPECT_NEAR(deltas[1], 2.0f, 1e-4f);
}

TEST_F(AnimatorHumanPassTest, AHumansFeetPivotHoldsARootWhoseFeetStayAndPlacesBodyAndPivot)
{
    // The clip moves its root but not its feet: after a frame the pivot between the planted feet takes the step back,
    // while the generic Animator (no feet) walks on.
    for (int human = 0; human < 2; ++human)
    {
        Character c = Build();
        if (human == 0)
            c.animator->SetAvatarObject(nullptr);
        const WalkStep step = WalkHalfASecond(*c.animator, false);
        EXPECT_NEAR(step.motion.deltaPosition.z, human != 0 ? 0.0f : 1.0f, 1e-4f) << human;
        EXPECT_NEAR(step.motion.velocity.z, human != 0 ? 0.0f : 2.0f, 1e-4f) << human;
        if (human == 0)
            continue;
        // Neither the body transform nor the pivot leave the moved avatar transform when the clip has none.
        EXPECT_NEAR(step.motion.bodyPosition.z, step.motion.movedPosition.z, 1e-4f);
        EXPECT_NEAR(step.motion.pivotPosition.z, step.motion.movedPosition.z, 1e-4f);
        EXPECT_NEAR(step.motion.bodyRotation.w, step.motion.movedRotation.w, 1e-4f);
    }
}

// A bone destroyed during play is skipped; the others are still written, and releasing the bindings after it is sound.
TEST_F(AnimatorHumanPassTest, ADestroyedBoneIsSkippedWithoutError)
{
    Character c = Build();
    PlayMixer(*c.animator);
    Frame(*c.animator);
    // The left foot (node 6) goes, the left toes below it with it.
    DestroyGameObjectHierarchy(*c.nodes[6]->GetGameObject());
    c.nodes[4]->WriteLocalPosition(Vector3f(9, 9, 9));
    Frame(*c.animator);
    EXPECT_NEAR(c.nodes[4]->ReadLocalPosition().y, -0.45f, 1e-5f);
    c.animator->SetAvatarObject(nullptr);
    EXPECT_FALSE(c.animator->HasHumanAvatar());
}

TEST_F(AnimatorHumanPassTest, TheIKCallbacksRunForTheLayersWhoseIKPassIsSet)
{
    struct Case
    {
        std::vector<uint8_t> ikPasses;
        bool human;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{0, 1}, true, {"OnAnimatorIK=1"}},
        {{1, 1}, true, {"OnAnimatorIK=0", "OnAnimatorIK=1"}},
        {{1, 0}, true, {"OnAnimatorIK=0"}},
        {{0, 0}, true, {}},
        // Without a human avatar there is no IK pass at all.
        {{1, 1}, false, {}},
    };
    for (const Case& k : cases)
    {
        LayeredController controller(k.ikPasses);
        Character c = Build(nullptr, "IKReceiver");
        if (!k.human)
            c.animator->SetAvatarObject(nullptr);
        ZiviDozavadod* receiver = c.script;
        c.animator->SetControllerObject(&controller.object);
        ScriptTrace().clear();
        Frame(*c.animator);
        EXPECT_EQ(CallsOf(*receiver), k.calls) << int(k.ikPasses[0]) << int(k.ikPasses[1]) << k.human;
        EXPECT_EQ(c.animator->GetGuardFlags() & kAnimatorGuardIK, 0);
        // Once written, no Animator's IK is still asked for: the next frame starts over.
        if (k.human)
        {
            const movrel::AvatarWorkspace& workspace = *c.animator->GetAvatarRecords()->workspace;
            EXPECT_EQ(workspace.flags[kWorkspaceIKFirstPass], 0);
            EXPECT_EQ(workspace.flags[kWorkspaceWriteNeeded], 0);
        }
        c.animator->SetControllerObject(nullptr);
    }
}

// A callback that deactivates the character unbinds its Animator mid-pass: the later layers, the solve and the writes
// leave it alone, and the other character of the pass is written as usual.
TEST_F(AnimatorHumanPassTest, AnIKCallbackThatUnbindsItsAnimatorEndsItsPass)
{
    LayeredController controller({1, 1});
    Character leaving = Build(nullptr, "DeactivatingIKReceiver");
    Character staying = Build(nullptr, "IKReceiver");
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    for (Character* c : {&leaving, &staying})
    {
        c->animator->SetControllerObject(&controller.object);
        outputs.push_back(&OutputOf(*c->animator));
    }
    staying.nodes[4]->WriteLocalPosition(Vector3f(9, 9, 9));
    ScriptTrace().clear();
    AnimatorPreparePass(outputs);
    AnimatorWritePass(outputs);
    EXPECT_EQ(CallsOf(*leaving.script), Names({"OnAnimatorIK=0"}));
    EXPECT_EQ(CallsOf(*staying.script), Names({"OnAnimatorIK=0", "OnAnimatorIK=1"}));
    EXPECT_FALSE(leaving.animator->IsBound());
    EXPECT_EQ(leaving.animator->GetAvatarRecords(), nullptr);
    EXPECT_NEAR(staying.nodes[4]->ReadLocalPosition().y, -0.45f, 1e-5f);
    for (Character* c : {&leaving, &staying})
        c->animator->SetControllerObject(nullptr);
}

TEST_F(AnimatorHumanPassTest, TheHumanStepUsesTheSecondPoseOnlyForSingleLayerControllersOrWhenAskedTo)
{
    struct Case
    {
        int layers;  // 0: no controller, an empty mixer plays
        bool asked;
        bool expected;
    };
    for (const Case& k : {Case{0, false, false}, Case{1, false, true}, Case{2, false, false}, Case{0, true, true},
                          Case{2, true, true}})
    {
        LayeredController controller(std::vector<uint8_t>(size_t(k.layers > 0 ? k.layers : 1), 0));
        Character c = Build();
        if (k.layers == 0)
            PlayMixer(*c.animator);
        else
            c.animator->SetControllerObject(&controller.object);
        c.animator->GetAvatarRecords()->input->noSecondPose = k.asked ? 1 : 0;
        EXPECT_EQ(HumanStepUsesSecondPose(*c.animator), k.expected) << k.layers << k.asked;
        c.animator->SetControllerObject(nullptr);
    }
}

// Characters in pairs below one parent (one hierarchy, one row), each placed and turned its own way: their bones'
// world positions come out the same inline and on two workers.
TEST_F(AnimatorHumanPassTest, RowsOfOneHierarchyAreWrittenAlikeInlineAndOnTwoWorkers)
{
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    auto run = [&](bool jobs) {
        DirectorManager::Instance()->SetUseJobs(jobs);
        std::vector<Character> characters;
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        for (int pair = 0; pair < 4; ++pair)
        {
            GameObject* group = Node("Group");
            group->Activate();
            auto* parent = static_cast<Transform*>(group->GetTransformComponent());
            parent->WriteLocalPosition(Vector3f(float(pair), 0, 0));
            for (int i = 0; i < 2; ++i)
            {
                Character c = Build(parent);
                c.nodes[0]->WriteLocalPosition(Vector3f(0, 0, float(i)));
                c.nodes[0]->WriteLocalRotation(Quaternionf(0, std::sin(0.2f * float(pair * 2 + i)), 0, std::cos(0.2f * float(pair * 2 + i))));
                PlayMixer(*c.animator);
                outputs.push_back(&OutputOf(*c.animator));
                characters.push_back(c);
            }
        }
        EXPECT_EQ(characters[0].nodes[0]->GetHierarchy(), characters[1].nodes[0]->GetHierarchy());
        AnimatorPreparePass(outputs);
        AnimatorWritePass(outputs);
        std::vector<float> out;
        for (const Character& c : characters)
            for (const Transform* t : c.nodes)
            {
                const Vector3f p = t->ComputeWorldPosition();
                out.insert(out.end(), {p.x, p.y, p.z});
            }
        for (const Character& c : characters)
            c.animator->GetGameObject()->Deactivate(0);
        return out;
    };
    const std::vector<float> inline_ = run(false);
    const std::vector<float> jobs = run(true);
    EXPECT_EQ(inline_, jobs);
    if (!hadJobs)
        CleanupJobSystem();
    DirectorManager::Instance()->SetUseJobs(false);
}

// A non-human avatar of three nodes: the root, "Arm" (1 up) and "Arm/Hand" (0.5 along x), its default pose.
class ArmAvatar final : public AnimatorAvatarObject
{
public:
    ArmAvatar()
    {
        m_Nodes = {{-1, -1}, {0, -1}, {1, -1}};
        m_Ids = {0, TransformPathHash("Arm"), TransformPathHash("Arm/Hand")};
        m_Skeleton.nodes.count = 3;
        m_Skeleton.nodes.data = m_Nodes.data();
        m_Skeleton.ids = m_Ids.data();
        m_Poses.assign(3, movrel::IdentityTransform());
        m_Poses[1].t = movrel::math::F4(0, 1, 0, 0);
        m_Poses[2].t = movrel::math::F4(0.5f, 0, 0, 0);
        m_Pose.transforms.count = 3;
        m_Pose.transforms.data = m_Poses.data();
        m_Constant = movrel::CreateAvatarConstant(&m_Skeleton, &m_Pose, &m_Pose, nullptr, nullptr, -1,
                                                  movrel::IdentityTransform(), m_Allocator);
    }
    ~ArmAvatar() { movrel::DestroyAvatarConstant(m_Constant, m_Allocator); }
    const movrel::AvatarConstant* GetConstant() const override { return m_Constant; }

private:
    std::vector<movrel::SkeletonNode> m_Nodes;
    std::vector<uint32_t> m_Ids;
    std::vector<movrel::xform> m_Poses;
    movrel::Skeleton m_Skeleton;
    movrel::SkeletonPose m_Pose;
    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    movrel::AvatarConstant* m_Constant = nullptr;
};

class ExposedTransformTest : public AnimatorHumanPassTest
{
protected:
    void SetUp() override
    {
        AnimatorHumanPassTest::SetUp();
        GameObject* root = Node("Rig");
        rig = static_cast<Transform*>(root->GetTransformComponent());
        rig->WriteLocalPosition(Vector3f(3, 0, 0));
        arm = static_cast<Transform*>(Node("Arm")->GetTransformComponent());
        arm->SetParent(rig, Transform::kLocalPositionStays);
        hand = static_cast<Transform*>(Node("Hand")->GetTransformComponent());
        hand->SetParent(arm, Transform::kLocalPositionStays);
        animator = Make<Animator>();
        root->AddComponentInternal(animator);
        root->Activate();
        animator->SetHasTransformHierarchy(false);
    }
    // The arm's position from (0, 1, 0) to (0, 3, 0) over the clip's second.
    AnimationClipPlayable* RaisingArm()
    {
        movrel::testing::ClipSource source;
        source.denseCurves = 3;
        source.dense = {0, 1, 0, 0, 3, 0};
        ClipCurveBinding binding;
        binding.pathHash = TransformPathHash("Arm");
        binding.attribute = kCurvePosition;
        clip = std::make_unique<FixtureClip>(std::vector<ClipCurveBinding>{binding}, source);
        AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(*animator));
        playable->SetClip(clip.get());
        return playable;
    }

    ArmAvatar avatar;
    std::unique_ptr<FixtureClip> clip;
    Animator* animator = nullptr;
    Transform* rig = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
};

TEST_F(ExposedTransformTest, WithoutTheHierarchyTheExposedChildShowsItsNodeAndTheSkinnedPoseIsTheWrittenOne)
{
    // Without an avatar and without the hierarchy nothing binds.
    EXPECT_FALSE(animator->IsBound());
    animator->SetAvatarObject(&avatar);
    ASSERT_TRUE(animator->IsBound());
    AnimationClipPlayable* raising = RaisingArm();
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(raising));
    arm->WriteLocalPosition(Vector3f(7, 7, 7));
    hand->WriteLocalPosition(Vector3f(8, 8, 8));
    raising->SetTime(0.5);
    Frame(*animator, 0.0);
    // The clip drives the arm's node; the exposed arm shows it relative to the root. The hand is no direct child.
    EXPECT_NEAR(arm->ReadLocalPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(arm->ReadLocalPosition().x, 0.0f, 1e-5f);
    EXPECT_EQ(hand->ReadLocalPosition(), Vector3f(8, 8, 8));
    ASSERT_EQ(animator->GetAvatarMemory()->skeletonPoseOutputReady, 1);

    // The skinned pose is the written global pose, its root where the Animator stands.
    SkinnedPose skinned;
    ASSERT_TRUE(ComputeSkinnedPose(*animator, skinned, 0));
    EXPECT_EQ(skinned.owned, nullptr);
    EXPECT_NEAR(skinned.root.t.x, 3.0f, 1e-5f);
    EXPECT_NEAR(skinned.pose->transforms[2].t.x, 3.5f, 1e-5f);
    EXPECT_NEAR(skinned.pose->transforms[2].t.y, 2.0f, 1e-5f);
    ReleaseSkinnedPose(skinned);
    EXPECT_EQ(skinned.pose, nullptr);
}

// Without the hierarchy no Transform is bound to a value: what a clip leaves to the defaults is the avatar's default
// pose, not what the Transforms held when the Animator bound (the arm was moved to (7, 7, 7) before).
TEST_F(ExposedTransformTest, WithoutTheHierarchyTheDefaultsAreTheAvatarsDefaultPose)
{
    arm->WriteLocalPosition(Vector3f(7, 7, 7));
    animator->SetAvatarObject(&avatar);
    ASSERT_TRUE(animator->IsBound());
    auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(GraphOf(*animator));
    AnimationClipPlayable* raising = RaisingArm();
    mixer->SetInputCount(1);
    ASSERT_TRUE(PlayableGraph::Connect(raising, 0, mixer, 0));
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(mixer));
    mixer->SetInputWeight(0, 0.5f);
    raising->SetTime(0.5);
    Frame(*animator, 0.0);
    // Half the clip's (0, 2, 0) and half the default pose's (0, 1, 0).
    EXPECT_NEAR(arm->ReadLocalPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(arm->ReadLocalPosition().y, 1.5f, 1e-5f);
    EXPECT_NEAR(arm->ReadLocalPosition().z, 0.0f, 1e-5f);
    const AnimatorBoundValues* values = animator->GetBoundValues();
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(values->transforms.bound.empty());
    EXPECT_EQ(values->transforms.rootPosition, -1);
}

// Without the hierarchy a float curve binds only on a node of the avatar's skeleton; with it, on any object below.
TEST_F(ExposedTransformTest, WithoutTheHierarchyFloatCurvesBindOnlyOnTheSkeletonsNodes)
{
    GameObject* prop = Node("Prop");
    static_cast<Transform*>(prop->GetTransformComponent())->SetParent(rig, Transform::kLocalPositionStays);
    prop->Activate();
    const auto active = [](const char* path) {
        ClipCurveBinding binding;
        binding.pathHash = TransformPathHash(path);
        binding.attribute = CRC32Table::OfText("m_IsActive");
        binding.classID = GameObject::GetTypeRecordStatic()->classID;
        return binding;
    };
    movrel::testing::ClipSource source;
    source.denseCurves = 2;
    source.dense = {0, 0, 0, 0};
    clip = std::make_unique<FixtureClip>(std::vector<ClipCurveBinding>{active("Arm"), active("Prop")}, source);
    animator->SetAvatarObject(&avatar);
    for (const bool hierarchy : {false, true})
    {
        arm->GetGameObject()->Activate();
        prop->Activate();
        animator->SetHasTransformHierarchy(hierarchy);
        ASSERT_TRUE(animator->IsBound()) << hierarchy;
        AnimationClipPlayable* hiding = CreateAnimationPlayable<AnimationClipPlayable>(GraphOf(*animator));
        hiding->SetClip(clip.get());
        ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(hiding));
        Frame(*animator, 0.0);
        EXPECT_FALSE(arm->GetGameObject()->IsSelfActive()) << hierarchy;
        EXPECT_EQ(prop->IsSelfActive(), !hierarchy) << hierarchy;
    }
}

TEST_F(ExposedTransformTest, WithTheHierarchyTheSkinnedPoseIsBuiltFromTheOutputForTheCaller)
{
    animator->SetAvatarObject(&avatar);
    animator->SetHasTransformHierarchy(true);
    ASSERT_TRUE(animator->IsBound());
    ASSERT_TRUE(OutputOf(*animator).SetSourcePlayable(RaisingArm()));
    Frame(*animator, 0.0);
    // With the hierarchy the clip writes the arm itself, and no skeleton pose is made for a non-human avatar.
    EXPECT_NEAR(arm->ReadLocalPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(animator->GetAvatarMemory()->skeletonPoseOutputReady, 0);
    SkinnedPose skinned;
    EXPECT_FALSE(ComputeSkinnedPose(*animator, skinned, 0));
}

TEST_F(AnimatorHumanPassTest, ASkinnedPoseNotYetWrittenIsBuiltFromTheLocalPoseAtTheAvatarTransform)
{
    Character c = Build();
    c.nodes[0]->WriteLocalPosition(Vector3f(0, 0, 5));
    PlayMixer(*c.animator);
    Frame(*c.animator);
    ASSERT_EQ(c.animator->GetAvatarMemory()->skeletonPoseOutputReady, 0);
    SkinnedPose skinned;
    ASSERT_TRUE(ComputeSkinnedPose(*c.animator, skinned, 0));
    ASSERT_NE(skinned.owned, nullptr);
    EXPECT_NEAR(skinned.root.t.z, 5.0f, 1e-5f);
    // Node 4 (left lower leg) lies where its Transform was written.
    const Vector3f leg = c.nodes[4]->ComputeWorldPosition();
    EXPECT_NEAR(skinned.pose->transforms[4].t.x, leg.x, 1e-4f);
    EXPECT_NEAR(skinned.pose->transforms[4].t.y, leg.y, 1e-4f);
    EXPECT_NEAR(skinned.pose->transforms[4].t.z, leg.z, 1e-4f);
    ReleaseSkinnedPose(skinned);
    EXPECT_FALSE(ComputeSkinnedPose(*c.animator, skinned, 99));
}
}  // namespace

namespace
{
// A character whose skeleton sits one level down: "Hero" holds "Character", below which the nodes' paths are.
TEST_F(AnimatorHumanPassTest, TheAvatarRootIsTheTransformBelowWhichTheSkeletonIsFound)
{
    Character c = Build();
    GameObject* hero = Node("Hero");
    auto* heroTransform = static_cast<Transform*>(hero->GetTransformComponent());
    c.nodes[0]->SetParent(heroTransform, Transform::kLocalPositionStays);
    const movrel::AvatarConstant* constant = m_Avatar.GetConstant();
    struct Case { Transform* from; bool hierarchy; Transform* expected; };
    for (const Case& k : {Case{heroTransform, true, c.nodes[0]}, Case{heroTransform, false, c.nodes[0]},
                          Case{c.nodes[0], true, c.nodes[0]}, Case{c.nodes[2], true, c.nodes[2]}})
        EXPECT_EQ(&FindAvatarRoot(constant, *k.from, k.hierarchy), k.expected) << k.from << " " << k.hierarchy;
    // Without a skeleton there is nothing to look for.
    EXPECT_EQ(&FindAvatarRoot(nullptr, *heroTransform, true), heroTransform);

    // An Animator on the outer object binds its skeleton below the character and keeps its own avatar transform.
    c.animator->SetAvatarObject(nullptr);
    heroTransform->WriteLocalPositionSilently(Vector3f(0, 0, 5));
    heroTransform->FlushPendingChanges();
    auto* outer = Make<Animator>();
    hero->AddComponentInternal(outer);
    hero->Activate();
    outer->SetAvatarObject(&m_Avatar);
    ASSERT_NE(outer->GetAvatarRecords(), nullptr);
    EXPECT_EQ(outer->GetAvatarRecords()->skeletonTransforms[1], c.nodes[1]);
    EXPECT_EQ(outer->GetAvatarMemory()->avatarX.t.z, 5.0f);
}
}  // namespace

namespace
{
// A clip that nods the head (its head-nod muscle at nod) and holds a finger phalanx, which is no bone, at (6, 6, 6).
AnimationClipPlayable* Nodding(Animator& animator, std::unique_ptr<FixtureClip>& clip, float nod)
{
    const std::vector<std::string> paths = NodePaths();
    movrel::testing::ClipSource source;
    source.denseCurves = 4;
    source.dense = {6, 6, 6, nod, 6, 6, 6, nod};
    source.attributes.emplace_back(42 + 12, 3);
    ClipCurveBinding finger;
    finger.pathHash = TransformPathHash(paths[26].c_str());
    finger.attribute = kCurvePosition;
    clip = std::make_unique<FixtureClip>(std::vector<ClipCurveBinding>{finger}, source);
    auto* playable = CreateAnimationPlayable<AnimationClipPlayable>(*static_cast<PlayableGraph*>(animator.GetGraphHandle().Target()));
    playable->SetClip(clip.get());
    return playable;
}

Quaternionf HeadRotation(const Character& c, const HumanAvatar& avatar)
{
    return c.nodes[size_t(avatar.Human().Node(movrel::kHead))]->ReadLocalRotation();
}

float Angle(const Quaternionf& a, const Quaternionf& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(dot, 1.0f));
}

// The muscle a clip drives reaches the bone through the human step: the head turns with the nod, further for a larger
// one, and comes back when the clip stops driving it; the whole pass writes alike inline and on two workers.
TEST_F(AnimatorHumanPassTest, AClipsMuscleCurveMovesTheBoneItDrivesInlineAndOnTwoWorkersAlike)
{
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    const float nods[] = {0.0f, 0.5f, 1.0f};
    auto run = [&](bool jobs) {
        DirectorManager::Instance()->SetUseJobs(jobs);
        std::vector<std::unique_ptr<FixtureClip>> clips(3);
        std::vector<Character> characters;
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        for (size_t i = 0; i < 3; ++i)
        {
            Character c = Build();
            EXPECT_TRUE(OutputOf(*c.animator).SetSourcePlayable(Nodding(*c.animator, clips[i], nods[i])));
            outputs.push_back(&OutputOf(*c.animator));
            characters.push_back(c);
        }
        AnimatorPreparePass(outputs);
        AnimatorWritePass(outputs);
        std::vector<Quaternionf> heads;
        for (const Character& c : characters)
        {
            heads.push_back(HeadRotation(c, m_Avatar));
            EXPECT_EQ(c.nodes[26]->ReadLocalPosition(), Vector3f(6, 6, 6));
        }
        for (const Character& c : characters)
            c.animator->GetGameObject()->Deactivate(0);
        return heads;
    };
    const std::vector<Quaternionf> inline_ = run(false);
    const std::vector<Quaternionf> jobs = run(true);
    if (!hadJobs)
        CleanupJobSystem();
    DirectorManager::Instance()->SetUseJobs(false);
    ASSERT_EQ(inline_.size(), 3u);
    const float half = Angle(inline_[0], inline_[1]);
    const float full = Angle(inline_[0], inline_[2]);
    EXPECT_GT(half, 0.05f);
    EXPECT_GT(full, half + 0.05f);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(inline_[i].x, jobs[i].x) << i;
        EXPECT_EQ(inline_[i].y, jobs[i].y) << i;
        EXPECT_EQ(inline_[i].z, jobs[i].z) << i;
        EXPECT_EQ(inline_[i].w, jobs[i].w) << i;
    }
}

// A clip whose muscle stays at 0 leaves the head as a player of no clip does: the rest pose of the muscles.
TEST_F(AnimatorHumanPassTest, AMuscleCurveAtZeroGivesTheRestPose)
{
    Character still = Build();
    PlayMixer(*still.animator);
    Frame(*still.animator);
    std::unique_ptr<FixtureClip> clip;
    Character nodding = Build();
    ASSERT_TRUE(OutputOf(*nodding.animator).SetSourcePlayable(Nodding(*nodding.animator, clip, 0.0f)));
    Frame(*nodding.animator);
    EXPECT_LT(Angle(HeadRotation(still, m_Avatar), HeadRotation(nodding, m_Avatar)), 1e-4f);
}

// Mixers and layers blend the clips' human poses: each case's head turns as far as one clip nodding by the blended
// muscle value does.
TEST_F(AnimatorHumanPassTest, MixersAndLayersBlendTheClipsHumanPoses)
{
    struct Input { float nod; float weight; bool additive; bool masked; };
    struct Case { const char* name; bool layers; std::vector<Input> inputs; float expected; };
    const std::vector<Case> cases = {
        {"a mixer halves two clips", false, {{0.0f, 0.5f, false, false}, {1.0f, 0.5f, false, false}}, 0.5f},
        {"a mixer by a quarter", false, {{0.2f, 0.25f, false, false}, {1.0f, 0.75f, false, false}}, 0.8f},
        {"a mixer's one input at half", false, {{1.0f, 0.5f, false, false}}, 0.5f},
        {"a layer over half", true, {{0.2f, 1.0f, false, false}, {1.0f, 0.5f, false, false}}, 0.6f},
        {"an additive layer", true, {{0.2f, 1.0f, false, false}, {0.3f, 1.0f, true, false}}, 0.5f},
        {"a layer masking the head out", true, {{0.2f, 1.0f, false, false}, {1.0f, 1.0f, false, true}}, 0.2f},
        {"one layer masking the head out", true, {{1.0f, 1.0f, false, true}}, 0.0f},
    };
    movrel::HumanPoseMask noHead = movrel::GetFullHumanPoseMask();
    noHead.Set(movrel::kMaskFirstMuscle + 12, false);
    for (const Case& k : cases)
    {
        std::vector<std::unique_ptr<FixtureClip>> clips(k.inputs.size() + 1);
        Character blended = Build();
        PlayableGraph& graph = GraphOf(*blended.animator);
        AnimationPlayable* mixer = k.layers ? static_cast<AnimationPlayable*>(CreateAnimationPlayable<AnimationLayerMixerPlayable>(graph))
                                            : CreateAnimationPlayable<AnimationMixerPlayable>(graph);
        for (size_t i = 0; i < k.inputs.size(); ++i)
        {
            PlayableGraph::Connect(Nodding(*blended.animator, clips[i], k.inputs[i].nod), 0, mixer, -1);
            mixer->SetInputWeight(int32_t(i), k.inputs[i].weight);
            if (auto* layers = dynamic_cast<AnimationLayerMixerPlayable*>(mixer))
            {
                layers->SetLayerAdditive(int32_t(i), k.inputs[i].additive);
                if (k.inputs[i].masked)
                    layers->SetLayerHumanMask(int32_t(i), noHead);
            }
        }
        ASSERT_TRUE(OutputOf(*blended.animator).SetSourcePlayable(mixer)) << k.name;
        Frame(*blended.animator);
        Character single = Build();
        ASSERT_TRUE(OutputOf(*single.animator).SetSourcePlayable(Nodding(*single.animator, clips.back(), k.expected)));
        Frame(*single.animator);
        EXPECT_LT(Angle(HeadRotation(blended, m_Avatar), HeadRotation(single, m_Avatar)), 1e-4f) << k.name;
        blended.animator->GetGameObject()->Deactivate(0);
        single.animator->GetGameObject()->Deactivate(0);
    }
}

// A controller's compiled body mask reaches its layer mixer when the Animator binds it: layer 1 nods fully over
// layer 0's 0.2 and wins the head, unless its body mask leaves the head out; then the head nods as layer 0 alone.
TEST_F(AnimatorHumanPassTest, AControllerLayersBodyMaskKeepsItOffThePartsItLeavesOut)
{
    struct Case { const char* name; bool head; float expected; };
    const Case cases[] = {{"a full body mask", true, 1.0f}, {"a body mask without the head", false, 0.2f}};
    for (const Case& k : cases)
    {
        movrel::HumanPoseMask body = movrel::GetFullHumanPoseMask();
        body.Set(movrel::kMaskFirstMuscle + 12, k.head);
        LayeredController controller({0, 0}, {movrel::GetFullHumanPoseMask(), body});
        Character layered = Build();
        layered.animator->SetControllerObject(&controller.object);
        AnimatorControllerPlayable* playable = layered.animator->GetOwnedControllerPlayable();
        ASSERT_TRUE(playable != nullptr && playable->IsInitialised()) << k.name;
        auto& g = const_cast<ControllerSubgraph&>(playable->Subgraph());
        std::vector<std::unique_ptr<FixtureClip>> clips(3);
        const float nods[] = {0.2f, 1.0f};
        for (uint32_t layer = 0; layer < 2; ++layer)
        {
            Nodding(*layered.animator, clips[layer], nods[layer]);
            g.ClipAt(layer, movrel::kCurrentSlot, 0)->SetClip(clips[layer].get());
            g.SetStateInputWeight(layer, movrel::kCurrentSlot, 0, 1.0f);
        }
        g.LayerMixer()->SetInputWeight(1, 1.0f);
        movrel::ClipPlayableFrame frame;
        frame.localTime = 0.5;
        for (uint32_t layer = 0; layer < 2; ++layer)
            g.PrepareClip(layer, movrel::kCurrentSlot, 0, frame);
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        outputs.push_back(&OutputOf(*layered.animator));
        AnimatorPreparePass(outputs);
        AnimatorWritePass(outputs);
        EXPECT_EQ(g.LayerMixer()->LayerHumanMask(1).Test(movrel::kMaskFirstMuscle + 12), k.head) << k.name;
        Character single = Build();
        ASSERT_TRUE(OutputOf(*single.animator).SetSourcePlayable(Nodding(*single.animator, clips[2], k.expected)));
        Frame(*single.animator);
        EXPECT_LT(Angle(HeadRotation(layered, m_Avatar), HeadRotation(single, m_Avatar)), 1e-4f) << k.name;
        layered.animator->SetControllerObject(nullptr);
        layered.animator->GetGameObject()->Deactivate(0);
        single.animator->GetGameObject()->Deactivate(0);
    }
}

// The feet pass runs when a clip that wrote the human pose applies foot IK; a clip without human curves writes no
// pose and asks for none.
TEST_F(AnimatorHumanPassTest, TheFeetPassIsAskedByAHumanClipThatAppliesFootIK)
{
    struct Case { const char* name; bool humanCurves; bool footIK; uint8_t expected; };
    for (const Case& k : {Case{"a human clip applying foot IK", true, true, 1},
                          Case{"a human clip without foot IK", true, false, 0},
                          Case{"a clip without human curves", false, true, 0}})
    {
        std::unique_ptr<FixtureClip> clip;
        Character c = Build();
        AnimationClipPlayable* playable = k.humanCurves ? Nodding(*c.animator, clip, 0.5f) : Walking(*c.animator, clip);
        playable->SetApplyFootIK(k.footIK);
        ASSERT_TRUE(OutputOf(*c.animator).SetSourcePlayable(playable)) << k.name;
        Frame(*c.animator);
        ASSERT_NE(c.animator->GetAvatarRecords(), nullptr);
        EXPECT_EQ(c.animator->GetAvatarRecords()->input->feetPass, k.expected) << k.name;
        c.animator->GetGameObject()->Deactivate(0);
    }
}
}  // namespace

namespace
{
// On a human avatar the pose captures the human pose too: after a frame of a nodding clip the mixer hands over to
// the pose; asked to capture, the head keeps the nod while the clip (weight 0) no longer drives it; not asked, the
// head is at rest as with no clip. Alike inline and on two workers.
TEST_F(AnimatorHumanPassTest, APosePlayableAskedToCaptureReplaysTheHumanPoseLastWritten)
{
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    Character still = Build();
    PlayMixer(*still.animator);
    Frame(*still.animator);
    const Quaternionf rest = HeadRotation(still, m_Avatar);
    const float nods[] = {0.4f, 0.7f, 1.0f};
    auto run = [&](bool capture, bool jobs) {
        DirectorManager::Instance()->SetUseJobs(jobs);
        std::vector<std::unique_ptr<FixtureClip>> clips(3);
        std::vector<Character> characters;
        std::vector<AnimationMixerPlayable*> mixers;
        std::vector<AnimationPosePlayable*> poses;
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        for (size_t i = 0; i < 3; ++i)
        {
            Character c = Build();
            PlayableGraph& graph = GraphOf(*c.animator);
            auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(graph);
            auto* pose = CreateAnimationPlayable<AnimationPosePlayable>(graph);
            PlayableGraph::Connect(Nodding(*c.animator, clips[i], nods[i]), 0, mixer, -1);
            PlayableGraph::Connect(pose, 0, mixer, -1);
            mixer->SetInputWeight(0, 1.0f);
            mixer->SetInputWeight(1, 0.0f);
            EXPECT_TRUE(OutputOf(*c.animator).SetSourcePlayable(mixer));
            outputs.push_back(&OutputOf(*c.animator));
            characters.push_back(c);
            mixers.push_back(mixer);
            poses.push_back(pose);
        }
        std::vector<Quaternionf> heads;
        for (int f = 0; f < 2; ++f)
        {
            if (f == 1)
                for (size_t i = 0; i < mixers.size(); ++i)
                {
                    if (capture)
                        poses[i]->RequestCapture();
                    mixers[i]->SetInputWeight(0, 0.0f);
                    mixers[i]->SetInputWeight(1, 1.0f);
                }
            AnimatorPreparePass(outputs);
            AnimatorWritePass(outputs);
            for (const Character& c : characters)
                heads.push_back(HeadRotation(c, m_Avatar));
        }
        for (const Character& c : characters)
            c.animator->GetGameObject()->Deactivate(0);
        return heads;
    };
    for (const bool capture : {true, false})
    {
        const std::vector<Quaternionf> inline_ = run(capture, false);
        const std::vector<Quaternionf> jobs = run(capture, true);
        ASSERT_EQ(inline_.size(), 6u);
        for (size_t i = 0; i < 3; ++i)
        {
            // The nod turned the head in the first frame.
            EXPECT_GT(Angle(inline_[i], rest), 0.05f) << i;
            const Quaternionf& expected = capture ? inline_[i] : rest;
            EXPECT_LT(Angle(inline_[3 + i], expected), 1e-4f) << "capture " << capture << " character " << i;
        }
        for (size_t i = 0; i < inline_.size(); ++i)
        {
            EXPECT_EQ(inline_[i].x, jobs[i].x) << i;
            EXPECT_EQ(inline_[i].y, jobs[i].y) << i;
            EXPECT_EQ(inline_[i].z, jobs[i].z) << i;
            EXPECT_EQ(inline_[i].w, jobs[i].w) << i;
        }
    }
    DirectorManager::Instance()->SetUseJobs(false);
    if (!hadJobs)
        CleanupJobSystem();
}
}  // namespace
