// A sampled clip played on its game object's Animator: while enabled its own graph moves the Transforms its curves
// name; curves that do not fit together are refused; disabling it lets the Animator go; damaged stored forms load as
// a clip that plays nothing, never a crash.
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"

#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Animator/SampledClipPlayer.h"
#include "Runtime/Serialize/Tests/StoredFormFuzz.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
class SampledClipPlayerTest : public AnimatorTest
{
protected:
    SampledClipPlayer* NewPlayer(Animator& animator)
    {
        return static_cast<SampledClipPlayer*>(
            AddComponents(*animator.GetGameObject(), SampledClipPlayer::GetTypeRecordStatic(), nullptr, nullptr));
    }
    static dynamic_array<uint32_t> U32(std::initializer_list<uint32_t> values)
    {
        dynamic_array<uint32_t> out(kMemTempAlloc);
        for (uint32_t v : values)
            out.push_back(v);
        return out;
    }
    static dynamic_array<float> Floats(std::initializer_list<float> values)
    {
        dynamic_array<float> out(kMemTempAlloc);
        for (float v : values)
            out.push_back(v);
        return out;
    }
    static PlayableGraph* GraphOfPlayer(const SampledClipPlayer& player)
    {
        Playable* clip = static_cast<Playable*>(player.GetClipPlayable().Target());
        return clip != nullptr ? clip->GetGraph() : nullptr;
    }
};

TEST_F(SampledClipPlayerTest, WhileEnabledItsGraphMovesTheAnimatorsTransform)
{
    Animator* animator = NewAnimator("Sliding");
    SampledClipPlayer* player = NewPlayer(*animator);
    // The root's position from (-2, 0, 0) to (2, 0, 0) over two seconds.
    ASSERT_TRUE(player->SetCurves(U32({0}), U32({kCurvePosition}), Floats({-2, 0, 0, 2, 0, 0}), 0.5f, false));
    EXPECT_DOUBLE_EQ(player->GetLength(), 2.0);
    PlayableGraph* graph = GraphOfPlayer(*player);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(animator->HasBoundPlayables());
    auto* transform = static_cast<Transform*>(animator->GetGameObject()->GetTransformComponent());
    PlayableGraph::Evaluate(*graph, 0.5);
    EXPECT_FLOAT_EQ(transform->ReadLocalPosition().x, -1.0f);
    PlayableGraph::Evaluate(*graph, 1.0);
    EXPECT_FLOAT_EQ(transform->ReadLocalPosition().x, 1.0f);
    // Past its end a clip that does not loop holds its last frame.
    PlayableGraph::Evaluate(*graph, 5.0);
    EXPECT_FLOAT_EQ(transform->ReadLocalPosition().x, 2.0f);

    player->SetEnabled(false);
    EXPECT_FALSE(player->GetClipPlayable().IsValid());
    director->ProcessPendingRequests();
    EXPECT_FALSE(animator->HasBoundPlayables());
    player->SetEnabled(true);
    EXPECT_NE(GraphOfPlayer(*player), nullptr);
}

TEST_F(SampledClipPlayerTest, ARootCurveMovesTheObjectAsRootMotionWhenTheAnimatorAppliesIt)
{
    // Root motion of 4 forward (x) over two seconds beside a scale curve of the child "Tile"; the root's own place is
    // named by no curve, so only root motion can move it.
    struct Case
    {
        bool apply;
        float x;
    };
    for (const Case& c : {Case{true, -1.0f}, Case{false, -2.0f}})
    {
        Animator* animator = NewAnimator("Walking");
        animator->SetApplyRootMotion(c.apply);
        GameObject* child = CreateGameObject("Tile", "Transform", nullptr);
        auto* tile = static_cast<Transform*>(child->GetTransformComponent());
        auto* transform = static_cast<Transform*>(animator->GetGameObject()->GetTransformComponent());
        tile->SetParent(transform, Transform::kLocalPositionStays);
        transform->WriteLocalPosition(Vector3f(-2, 0, 0));
        SampledClipPlayer* player = NewPlayer(*animator);
        ASSERT_TRUE(player->SetCurves(U32({0, TransformPathHash("Tile")}), U32({kSampledRootPosition, kCurveScale}),
                                      Floats({0, 0, 0, 1, 1, 1, 4, 0, 0, 3, 3, 3}), 0.5f, false));
        PlayableGraph* graph = GraphOfPlayer(*player);
        ASSERT_NE(graph, nullptr);
        PlayableGraph::Evaluate(*graph, 0.25);
        PlayableGraph::Evaluate(*graph, 0.25);
        EXPECT_NEAR(transform->ReadLocalPosition().x, c.x, 1e-4f) << c.apply;
        EXPECT_NEAR(animator->Motion().deltaPosition.x, 0.5f, 1e-4f) << c.apply;
        // The scale curve plays as before.
        EXPECT_NEAR(tile->ReadLocalScale().x, 1.5f, 1e-4f) << c.apply;
    }
}

TEST_F(SampledClipPlayerTest, CurvesThatDoNotFitTogetherAreRefused)
{
    Animator* animator = NewAnimator("Refusing");
    SampledClipPlayer* player = NewPlayer(*animator);
    ASSERT_TRUE(player->SetCurves(U32({0}), U32({kCurveScale}), Floats({1, 1, 1}), 10.0f, true));
    struct Case
    {
        const char* what;
        dynamic_array<uint32_t> paths, attributes;
        dynamic_array<float> samples;
        float rate;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no curve", U32({}), U32({}), Floats({1, 2, 3}), 1.0f},
        {"a path without attribute", U32({0, 5}), U32({1}), Floats({1, 2, 3}), 1.0f},
        {"a quaternion attribute", U32({0}), U32({kCurveRotation}), Floats({0, 0, 0}), 1.0f},
        {"a part of a frame", U32({0}), U32({kCurvePosition}), Floats({1, 2, 3, 4}), 1.0f},
        {"no frame", U32({0}), U32({kCurvePosition}), Floats({}), 1.0f},
        {"rate 0", U32({0}), U32({kCurvePosition}), Floats({1, 2, 3}), 0.0f},
        {"rate NaN", U32({0}), U32({kCurvePosition}), Floats({1, 2, 3}), nan},
        {"two roots", U32({0, 0}), U32({kSampledRootPosition, kSampledRootPosition}), Floats({1, 2, 3, 4, 5, 6}), 1.0f},
        // A human curve names three attributes from its index: all in the table, none driven twice.
        {"human attributes past the table", U32({159}), U32({kSampledHumanValues}), Floats({1, 2, 3}), 1.0f},
        {"two human curves on one attribute", U32({14, 16}), U32({kSampledHumanValues, kSampledHumanValues}),
         Floats({1, 2, 3, 4, 5, 6}), 1.0f},
        {"a human curve on the root's attributes", U32({0, 6}), U32({kSampledRootPosition, kSampledHumanValues}),
         Floats({1, 2, 3, 4, 5, 6}), 1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(player->SetCurves(c.paths, c.attributes, c.samples, c.rate, false)) << c.what;
        // The curves it had stay.
        EXPECT_EQ(player->GetAttributes().size(), 1u) << c.what;
        EXPECT_EQ(player->GetSampleRate(), 10.0f) << c.what;
        EXPECT_NE(player->GetClipConstant(), nullptr) << c.what;
    }
    EXPECT_FALSE(player->SetSampleRate(-1.0f));
}

TEST_F(SampledClipPlayerTest, DamagedStoredFormsLoadAsAClipThatPlaysNothingOrPlaysSoundly)
{
    Animator* animator = NewAnimator("Written");
    SampledClipPlayer* written = NewPlayer(*animator);
    ASSERT_TRUE(written->SetCurves(U32({0, 7}), U32({kCurvePosition, kCurveEuler}), Floats({0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 90}),
                                   30.0f, true));
    Animator* other = NewAnimator("Read");
    SampledClipPlayer* read = NewPlayer(*other);
    FuzzReads(*written, *read, 1203, [&] {
        read->PostLoad(0);
        // Either nothing compiled, or a clip whose bindings and curves agree.
        if (const movrel::ClipConstant* constant = read->GetClipConstant())
        {
            int32_t count = 0;
            read->GetCurveBindings(count);
            // A root curve (a bit flip may make one) adds its 3 positions and 4 rotations behind the bound curves,
            // and each human curve (so may one) its 3 values behind those.
            const dynamic_array<uint32_t>& attributes = read->GetAttributes();
            const bool root = std::find(attributes.begin(), attributes.end(), uint32_t(kSampledRootPosition)) != attributes.end();
            const auto human = std::count(attributes.begin(), attributes.end(), uint32_t(kSampledHumanValues));
            EXPECT_EQ(uint64_t(count) * 3 + (root ? 7 : 0) + uint64_t(human) * 3, constant->curves->CurveCount());
            EXPECT_TRUE(std::isfinite(read->GetLength()));
        }
        else
            EXPECT_FALSE(read->GetClipPlayable().IsValid());
    });
}
}  // namespace
