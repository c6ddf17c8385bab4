// A sampled clip played on its game object's Animator: while enabled its own graph moves the Transforms its curves
// name; curves that do not fit together are refused; disabling it lets the Animator go; damaged stored forms load as
// a clip that plays nothing, never a crash.
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"

#include "Runtime/Animation/Animator/SampledClipPlayer.h"
#include "Runtime/Serialize/Tests/StoredFormFuzz.h"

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
            EXPECT_EQ(uint64_t(count) * 3, constant->curves->CurveCount());
            EXPECT_TRUE(std::isfinite(read->GetLength()));
        }
        else
            EXPECT_FALSE(read->GetClipPlayable().IsValid());
    });
}
}  // namespace
