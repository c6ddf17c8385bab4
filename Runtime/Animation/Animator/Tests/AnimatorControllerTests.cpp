// The controller asset: a stored constant with its names, clips and layer masks loads into what the controller
// playable plays and an Animator that names it plays it; a damaged or inconsistent stored controller is reported,
// plays nothing, and an Animator over it binds without a controller playable.
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Records/ControllerSource.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
uint32_t Hash(const char* name)
{
    return CRC32Table::Of(name, std::strlen(name));
}

class AnimatorControllerTest : public AnimatorTest
{
protected:
    // The Animators go first: their controller playables point at the assets.
    void TearDown() override
    {
        AnimatorTest::TearDown();
        for (Object* object : m_Assets)
            DeleteObjectNow(object);
        m_Assets.clear();
    }

    template<class T>
    T* Make(const char* name)
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        object->SetObjectName(name);
        m_Assets.push_back(object);
        return object;
    }
    // A clip holding the root at x.
    AnimationClip* Clip(const char* name, float x)
    {
        AnimationClip* clip = Make<AnimationClip>(name);
        SampledCurves curves;
        curves.pathHashes.push_back(0);
        curves.attributes.push_back(kCurvePosition);
        for (float v : {x, 0.0f, 0.0f, x, 0.0f, 0.0f})
            curves.samples.push_back(v);
        curves.sampleRate = 1.0f;
        EXPECT_TRUE(clip->SetCurves(curves));
        return clip;
    }
    // Two states: "Left" plays clip 0, "Blended" blends clips 1 and 2 by "Blend"; "Go" leads from the first to the
    // second in half a second.
    static movrel::ControllerSource Source()
    {
        movrel::ControllerSource source;
        source.parameters = {{Hash("Go"), movrel::kTriggerType}, {Hash("Blend"), movrel::kFloatType, 0.5f}};
        movrel::LayerSource layer;
        layer.nameID = Hash("Base Layer");
        movrel::StateSource left;
        left.id = Hash("Base Layer.Left");
        left.clips = {0};
        movrel::TransitionSource go;
        go.destination = 1;
        go.duration = 0.5f;
        go.fixed = true;
        go.conditions = {{1, Hash("Go")}};
        left.transitions = {go};
        movrel::StateSource blended;
        blended.id = Hash("Base Layer.Blended");
        blended.blend.parameter = Hash("Blend");
        blended.blend.children = {{1, 0.0f}, {2, 1.0f}};
        layer.machine.states = {left, blended};
        source.layers = {layer};
        return source;
    }
    struct Stored
    {
        dynamic_array<uint8_t> bytes{kMemTempAlloc};
        dynamic_array<uint32_t> hashes{kMemTempAlloc};
        dynamic_array<core::string> names{kMemTempAlloc};
        dynamic_array<PPtr<AnimationClip>> clips{kMemTempAlloc};
        dynamic_array<PPtr<AvatarMask>> masks{kMemTempAlloc};
    };
    Stored StoredOf(const movrel::ControllerSource& source)
    {
        Stored stored;
        EXPECT_TRUE(movrel::WriteControllerConstant(source, stored.bytes));
        for (const char* name : {"Base Layer", "Go", "Blend"})
        {
            stored.hashes.push_back(Hash(name));
            stored.names.push_back(name);
        }
        stored.clips.push_back(PPtr<AnimationClip>(Clip("Left", -2.0f)));
        stored.clips.push_back(PPtr<AnimationClip>(Clip("Top", 0.0f)));
        stored.clips.push_back(PPtr<AnimationClip>(Clip("Right", 2.0f)));
        return stored;
    }
    bool Load(AnimatorController& controller, const Stored& stored)
    {
        return controller.SetStored(stored.bytes, stored.hashes, stored.names, stored.clips, stored.masks);
    }

    std::vector<Object*> m_Assets;
};

TEST_F(AnimatorControllerTest, AStoredControllerLoadsAndItsAnimatorPlaysIt)
{
    AnimatorController* controller = Make<AnimatorController>("Steps");
    const Stored stored = StoredOf(Source());
    ASSERT_TRUE(Load(*controller, stored));
    const AnimatorControllerObject* played = controller->GetControllerObject();
    ASSERT_NE(played, nullptr);
    EXPECT_STREQ(played->GetName(), "Steps");
    EXPECT_EQ(played->GetInstanceID(), controller->GetInstanceID());
    EXPECT_STREQ(played->ResolveHash(Hash("Base Layer")), "Base Layer");
    EXPECT_EQ(played->ResolveHash(Hash("Nothing")), nullptr);
    EXPECT_EQ(played->GetLayerMask(0), nullptr);
    ASSERT_EQ(played->GetConstant()->m_LayerArray.size(), 1u);
    // The clip table follows the clips: a destroyed clip plays nothing.
    movrel::ClipList table = played->GetClipTable();
    ASSERT_EQ(table.count, 3u);
    for (uint32_t i = 0; i < table.count; ++i)
        EXPECT_NE(table.entries[i].constant, nullptr) << i;
    DeleteObjectNow(m_Assets[3]);
    m_Assets.erase(m_Assets.begin() + 3);
    table = played->GetClipTable();
    EXPECT_EQ(table.entries[2].clip, nullptr);
    EXPECT_EQ(table.entries[2].constant, nullptr);

    // An Animator naming the asset plays it through a controller playable of its own.
    Animator* animator = NewAnimator();
    animator->SetControllerReference(controller->GetInstanceID());
    ASSERT_TRUE(animator->EnsureBound());
    AnimatorControllerPlayable* playable = animator->GetOwnedControllerPlayable();
    ASSERT_NE(playable, nullptr);
    EXPECT_TRUE(playable->IsInitialised());
    EXPECT_EQ(playable->GetAnimationClip(), played);
    // Another reference lets the old playable go.
    animator->SetControllerReference(0);
    EXPECT_EQ(animator->GetOwnedControllerPlayable(), nullptr);
}

// An asset that goes is let go by everything that plays it: the Animator's own controller playable goes, a controller
// playable of another graph forgets the controller, and every clip playable (the controller's own included) its clip.
TEST_F(AnimatorControllerTest, ADestroyedControllerOrClipIsLetGoByWhatPlaysIt)
{
    AnimatorController* controller = Make<AnimatorController>("Steps");
    ASSERT_TRUE(Load(*controller, StoredOf(Source())));
    Animator* animator = NewAnimator();
    animator->SetControllerReference(controller->GetInstanceID());
    ASSERT_TRUE(animator->EnsureBound());
    ASSERT_NE(animator->GetOwnedControllerPlayable(), nullptr);
    PlayableGraph* graph = director->CreateGraph();
    auto* other = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
    other->SetController(controller->GetControllerObject());
    auto* clipPlayable = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
    AnimationClip* left = controller->GetClips()[0].Get();
    clipPlayable->SetClip(left);

    DeleteObjectNow(left);
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), left));
    EXPECT_EQ(clipPlayable->GetAnimationClip(), nullptr);
    dynamic_array<AnimationClipPlayable*> clips(kMemTempAlloc);
    animator->GetOwnedControllerPlayable()->CollectClipPlayables(clips);
    for (AnimationClipPlayable* clip : clips)
        EXPECT_NE(clip->GetAnimationClip(), static_cast<const void*>(static_cast<const AnimationClipObject*>(left)));

    DeleteObjectNow(controller);
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), controller));
    EXPECT_EQ(animator->GetOwnedControllerPlayable(), nullptr);
    EXPECT_EQ(other->GetAnimationClip(), nullptr);
    EXPECT_FALSE(other->IsInitialised());
    // Bound again, the Animator finds no controller under its reference.
    animator->ClearBindings();
    ASSERT_TRUE(animator->EnsureBound());
    EXPECT_EQ(animator->GetOwnedControllerPlayable(), nullptr);
    director->DestroyGraph(PlayableGraph::GetHandle(*graph));
}

// A target match brings the root to the target over the window of the base layer's current state, each frame by the
// part of the way left that its stretch of the window takes, exactly at the window's end, which ends the request.
TEST_F(AnimatorControllerTest, AMatchedTargetIsReachedOverTheStatesWindow)
{
    AnimatorController* controller = Make<AnimatorController>("Steps");
    ASSERT_TRUE(Load(*controller, StoredOf(Source())));
    Animator* animator = NewAnimator();
    {
        LogCapture log;
        EXPECT_FALSE(animator->MatchTarget(Vector3f(4, 0, 0), Quaternionf(0, 0, 0, 1), 0, Vector3f(1, 1, 1), 1.0f, 0.2f, 0.6f));
        EXPECT_NE(log.Messages().at(0).find("the Animator plays no controller"), std::string::npos);
    }
    animator->SetControllerReference(controller->GetInstanceID());
    ASSERT_TRUE(animator->EnsureBound());
    AnimatorControllerPlayable& playable = *animator->GetOwnedControllerPlayable();
    playable.EvaluateStateMachines(0.0f);
    struct Refused
    {
        int32_t part;
        float start, target;
        const char* why;
    };
    for (const Refused& r : {Refused{2, 0.2f, 0.6f, "only the root (0) is matched"}, Refused{0, 0.7f, 0.6f, "past the target"}})
    {
        LogCapture log;
        EXPECT_FALSE(animator->MatchTarget(Vector3f(4, 0, 0), Quaternionf(0, 0, 0, 1), r.part, Vector3f(1, 1, 1), 1.0f, r.start, r.target));
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_NE(log.Messages()[0].find(r.why), std::string::npos) << log.Messages()[0];
        EXPECT_FALSE(animator->IsMatchingTarget());
    }
    // Turned a quarter about y at the end; the y weight 0 leaves the height to the motion.
    const Quaternionf quarter(0, 0.70710678f, 0, 0.70710678f);
    ASSERT_TRUE(animator->MatchTarget(Vector3f(4, 1, 0), quarter, 0, Vector3f(1, 0, 1), 1.0f, 0.2f, 0.6f));
    EXPECT_TRUE(animator->IsMatchingTarget());
    Vector3f at(0, 0, 0);
    Quaternionf facing(0, 0, 0, 1);
    // The clip moves nothing: each frame's motion is the matching's alone. Normalised times 0.25, 0.5, 0.75 (a 1 s clip).
    const float expectedX[] = {0.5f, 0.5f + 3.5f * (0.25f / 0.35f), 4.0f};
    for (int frame = 0; frame < 3; ++frame)
    {
        playable.EvaluateStateMachines(0.25f);
        AnimatorMotion motion;
        motion.avatarPosition = at;
        motion.avatarRotation = facing;
        animator->ApplyTargetMatching(motion);
        at = motion.avatarPosition + motion.deltaPosition;
        facing = motion.avatarRotation * motion.deltaRotation;
        EXPECT_NEAR(at.x, expectedX[frame], 1e-4f) << frame;
        EXPECT_EQ(at.y, 0.0f) << frame;
        EXPECT_EQ(animator->GetTargetMatch().targetReached, frame == 2 ? 1 : 0) << frame;
    }
    EXPECT_NEAR(std::fabs(facing.y), 0.70710678f, 1e-4f);
    EXPECT_FALSE(animator->IsMatchingTarget());
    // The next frame clears the byte and moves nothing.
    AnimatorMotion still;
    animator->ApplyTargetMatching(still);
    EXPECT_EQ(animator->GetTargetMatch().targetReached, 0);
    EXPECT_FALSE(still.matched);
}

TEST_F(AnimatorControllerTest, ADamagedStoredControllerIsReportedAndPlaysNothing)
{
    using SourceDamage = std::function<void(movrel::ControllerSource&)>;
    using StoredDamage = std::function<void(Stored&)>;
    struct Case
    {
        const char* what;
        SourceDamage source;
        StoredDamage stored;
        const char* message;
    };
    const Case cases[] = {
        {"truncated", nullptr, [](Stored& s) { s.bytes.resize_uninitialized(8); }, "stored record is truncated"},
        {"an offset out of its block", nullptr,
         [](Stored& s) {
             const int64_t far = int64_t(1) << 20;
             std::memcpy(s.bytes.begin() + 8, &far, sizeof(far));
         },
         "stored record is corrupt"},
        {"a transition to no state", [](movrel::ControllerSource& c) { c.layers[0].machine.states[0].transitions[0].destination = 5; },
         nullptr, "a transition leads to no state or junction"},
        {"a default state past the states", [](movrel::ControllerSource& c) { c.layers[0].machine.defaultState = 2; }, nullptr,
         "default state is not one of its states"},
        {"a clip past the clip list", [](movrel::ControllerSource& c) { c.layers[0].machine.states[1].blend.children[1].clip = 3; },
         nullptr, "a blend tree plays a clip the controller does not list"},
        {"names without their hashes", nullptr, [](Stored& s) { s.names.push_back("Extra"); },
         "its name hashes and names differ in count"},
        {"masks not one per layer", nullptr, [](Stored& s) { s.masks.resize_initialized(2, PPtr<AvatarMask>()); },
         "its layer masks are not one per layer"},
    };
    for (const Case& c : cases)
    {
        movrel::ControllerSource source = Source();
        if (c.source)
            c.source(source);
        Stored written = StoredOf(source);
        if (c.stored)
            c.stored(written);
        AnimatorController* controller = Make<AnimatorController>("Damaged");
        LogCapture log;
        EXPECT_FALSE(Load(*controller, written)) << c.what;
        EXPECT_EQ(controller->GetControllerObject(), nullptr) << c.what;
        const std::vector<std::string> messages = log.Messages();
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_NE(messages[0].find("AnimatorController 'Damaged'"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        // An Animator naming it binds and plays no controller.
        Animator* animator = NewAnimator();
        animator->SetControllerReference(controller->GetInstanceID());
        EXPECT_TRUE(animator->EnsureBound()) << c.what;
        EXPECT_EQ(animator->GetOwnedControllerPlayable(), nullptr) << c.what;
    }
}
}  // namespace
