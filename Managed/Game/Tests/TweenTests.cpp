// The tween layer on real transforms, advanced by its hidden runner in stepped frames: ease numbers against the
// game's curves, yoyo loops, delays, kills with and without completion, destroyed targets, completions that start,
// kill or raise, and the rotation modes.
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Runtime/Sprites/SpriteRenderer.h"

#include <cmath>

namespace
{
using game_tests::GameSceneTest;

// A quarter is exact in binary, so four such frames add up to exactly one second and a tween of
// that length ends on the fourth.
constexpr float kQuarter = 0.25f;

class TweenTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        probe = reinterpret_cast<GameTests_TweenProbe_StaticFields*>(GameTests_TweenProbe_State(nullptr));
        // The probe's fields are static and outlive a test, so what the last test counted or
        // started has to be cleared before the next one.
        probe->s_Completions = 0;
        probe->s_Started = nullptr;
    }
    void TearDown() override
    {
        // The static field would otherwise go on holding a transform of this test's scene after
        // the base class has taken the scene down.
        probe->s_Transform = nullptr;
        GameSceneTest::TearDown();
    }
    VelmoEngine_Transform* NewTransform(const char* name = "target")
    {
        return TransformOf(*Node(name));
    }
    static VelmoEngine_Vector3 Position(VelmoEngine_Transform* t) { return VelmoEngine_Transform_get_position(t, nullptr); }
    static VelmoEngine_Vector3 LocalPosition(VelmoEngine_Transform* t) { return VelmoEngine_Transform_get_localPosition(t, nullptr); }
    // The angle is the world one and lies between 0 and 360, so a turn of 30° downward from 0
    // reads as 330, not as −30.
    static float ZAngle(VelmoEngine_Transform* t)
    {
        VelmoEngine_Quaternion q = VelmoEngine_Transform_get_rotation(t, nullptr);
        return VelmoEngine_Quaternion_get_EulerDegrees(&q, nullptr).z;
    }
    // The target is the point (x, 0, 0) in world space, so y and z are driven to 0 as well. From a
    // start at the origin with distance 1, x is directly the value of the ease curve.
    static Game_Tween* MoveX(VelmoEngine_Transform* t, float x, float duration)
    {
        return Game_Tweens_Move(t, VelmoEngine_Vector3{x, 0.0f, 0.0f}, duration, nullptr);
    }
    // The number picks what the completion does after counting itself: 0 does nothing more, 1
    // raises an exception, 2 starts a tween on s_Transform and 3 kills that transform's tweens.
    static System_Action* Probe(int32_t which) { return GameTests_TweenProbe_Make(which, nullptr); }
    GameTests_TweenProbe_StaticFields* probe = nullptr;
};
} // namespace

TEST_F(TweenTest, EachEaseNumberFollowsItsCurveAtAQuarterHalfAndThreeQuarters)
{
    struct Case
    {
        int32_t ease;
        float (*curve)(float);
    };
    const Case cases[] = {
        {1, [](float t) { return Game_Easing_Linear_None(t, nullptr); }},
        {3, [](float t) { return Game_Easing_Sinusoidal_Out(t, nullptr); }},
        {8, [](float t) { return Game_Easing_Cubic_In(t, nullptr); }},
        {9, [](float t) { return Game_Easing_Cubic_Out(t, nullptr); }},
        {26, [](float t) { return Game_Easing_Back_In(t, nullptr); }},
        {27, [](float t) { return Game_Easing_Back_Out(t, nullptr); }},
        {33, [](float t) { return t * t * (0.5f + 0.5f * std::fabs(std::cos(6.2831855f * t))); }},
        {0, [](float t) { return Game_Easing_Quadratic_Out(t, nullptr); }},
    };
    for (const Case& c : cases)
    {
        // A new transform for each case makes each curve start from 0, whatever the case before it
        // left behind.
        VelmoEngine_Transform* t = NewTransform();
        Game_Tween_SetEase_0(MoveX(t, 1.0f, 1.0f), c.ease, nullptr);
        for (int32_t step = 1; step <= 3; ++step)
        {
            Frame(kQuarter);
            EXPECT_NEAR(Position(t).x, c.curve(kQuarter * float(step)), 1e-5f) << "ease " << c.ease << " at " << kQuarter * float(step);
        }
        Frame(kQuarter);
        // The end has to be the target itself whatever the curve does on the way, hence the
        // tighter tolerance than for the points in between.
        EXPECT_NEAR(Position(t).x, 1.0f, 1e-6f) << "ease " << c.ease;
    }
    // In-flash's blinks: half its in-quad envelope at a quarter and three quarters, the whole envelope at the middle.
    EXPECT_NEAR(Game_TweenEase_Evaluate(33, 0.25f, 0.0f, nullptr), 0.03125f, 1e-6f);
    // In numbers: 0.25 × 0.25 × 0.5 = 0.03125 at the first quarter, 0.5 × 0.5 × 1 = 0.25 here and
    // 0.75 × 0.75 × 0.5 = 0.28125 at the third quarter.
    EXPECT_NEAR(Game_TweenEase_Evaluate(33, 0.5f, 0.0f, nullptr), 0.25f, 1e-6f);
    EXPECT_NEAR(Game_TweenEase_Evaluate(33, 0.75f, 0.0f, nullptr), 0.28125f, 1e-6f);
}

TEST_F(TweenTest, TheBackEasesTakeTheTweensOvershoot)
{
    VelmoEngine_Transform* t = NewTransform();
    Game_Tween_SetEase_Overshoot(MoveX(t, 1.0f, 1.0f), 26, 3.0f, nullptr);
    Frame(0.5f);
    // With overshoot s the curve is t² × ((s + 1) × t − s). For s = 3 and t = 0.5 that is 0.25 ×
    // (2 − 3) = −0.25, so the target is behind its start at half time.
    EXPECT_NEAR(Position(t).x, 0.25f * (4.0f * 0.5f - 3.0f), 1e-6f);
}

TEST_F(TweenTest, AnEndlessYoyoGoesThereAndBackAgain)
{
    VelmoEngine_Transform* t = NewTransform();
    VelmoEngine_Transform_set_localPosition(t, VelmoEngine_Vector3{0.5f, 2.0f, 3.0f}, nullptr);
    Game_Tween* tween = Game_Tweens_LocalMoveAxis(t, 0, 0.0f, 0.75f, nullptr);
    Game_Tween_SetLoops(Game_Tween_SetEase_0(tween, 1, nullptr), -1, true, nullptr);
    // One way takes 0.75 seconds, which is two frames, so the eight values are two full trips from
    // 0.5 to 0 and back.
    const float expected[] = {0.25f, 0.0f, 0.25f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f};
    for (float x : expected)
    {
        Frame(0.375f);
        EXPECT_NEAR(LocalPosition(t).x, x, 1e-5f);
        // Exact comparisons: a tween of one axis must hand the other two back unchanged.
        EXPECT_EQ(LocalPosition(t).y, 2.0f);
        EXPECT_EQ(LocalPosition(t).z, 3.0f);
    }
    EXPECT_TRUE(Game_Tween_get_isActive(tween, nullptr));
}

TEST_F(TweenTest, ADelayedTweenStartsFromWhereItsTargetIsWhenTheDelayEnds)
{
    VelmoEngine_Transform* t = NewTransform();
    Game_Tween_SetDelay(Game_Tween_SetEase_0(MoveX(t, 1.0f, 1.0f), 1, nullptr), 0.5f, nullptr);
    Frame(0.25f);
    EXPECT_EQ(Position(t).x, 0.0f);
    // The target is moved while the delay still runs. A tween that had stored its start when it
    // was made would go from 0 and be at 0.25 after the next frame.
    VelmoEngine_Transform_set_position(t, VelmoEngine_Vector3{-1.0f, 0.0f, 0.0f}, nullptr);
    Frame(0.5f); // 0.25 s into the tween: a quarter of the way from -1
    EXPECT_NEAR(Position(t).x, -0.5f, 1e-6f);
    Frame(0.75f);
    EXPECT_NEAR(Position(t).x, 1.0f, 1e-6f);
}

TEST_F(TweenTest, KillWithoutCompletionStopsWhereItIsAndRaisesNothing)
{
    VelmoEngine_Transform* t = NewTransform();
    Game_Tween_OnComplete(Game_Tween_SetEase_0(MoveX(t, 1.0f, 1.0f), 1, nullptr), Probe(0), nullptr);
    Frame(0.5f);
    // Kill looks tweens up by their target and returns how many it ended, here the one move.
    EXPECT_EQ(Game_Tweens_Kill(AsObject(t), false, nullptr), 1);
    Frames(3, 0.5f);
    EXPECT_NEAR(Position(t).x, 0.5f, 1e-6f);
    EXPECT_EQ(probe->s_Completions, 0);
    EXPECT_EQ(Game_Tweens_get_RunningCount(nullptr), 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndRaisesOnce)
{
    VelmoEngine_Transform* t = NewTransform();
    // The delay of 2 seconds is longer than the frame below, so the tween is killed before its
    // first step. It must still jump to its end and complete.
    Game_Tween* tween = Game_Tween_OnComplete(Game_Tween_SetDelay(MoveX(t, 1.0f, 1.0f), 2.0f, nullptr), Probe(0), nullptr);
    Frame(0.5f);
    EXPECT_EQ(Game_Tweens_Kill(AsObject(t), true, nullptr), 1);
    EXPECT_NEAR(Position(t).x, 1.0f, 1e-6f);
    EXPECT_EQ(probe->s_Completions, 1);
    // The tween has already ended, so killing it again, by reference here and by target below,
    // raises no second completion.
    Game_Tween_Kill(tween, true, nullptr);
    Frames(3, 1.0f);
    EXPECT_EQ(probe->s_Completions, 1);
    EXPECT_EQ(Game_Tweens_Kill(AsObject(t), true, nullptr), 0);
}

TEST_F(TweenTest, ADestroyedTargetsTweensAreDroppedSilently)
{
    GameObject* node = Node("doomed");
    VelmoEngine_Transform* t = TransformOf(*node);
    Game_Tween_OnComplete(MoveX(t, 1.0f, 1.0f), Probe(0), nullptr);
    // The two tweens have different lengths, and both are under way when the target goes. The two
    // seconds of frames afterwards pass both ends, where a completion would have been counted.
    Game_Tween_OnComplete(Game_Tweens_Scale_0(t, 2.0f, 0.5f, nullptr), Probe(0), nullptr);
    Frame(0.25f);
    DestroyGameObjectHierarchy(*node);
    Frames(4, 0.5f);
    EXPECT_EQ(Game_Tweens_get_RunningCount(nullptr), 0);
    EXPECT_EQ(probe->s_Completions, 0);
    EXPECT_TRUE(game_tests::Recorded().logLines.empty());
}

TEST_F(TweenTest, ACompletionMayStartATweenOnTheSameTarget)
{
    VelmoEngine_Transform* t = NewTransform();
    // This must be set before the frame in which the tween ends, because the completion reads the
    // transform from here.
    probe->s_Transform = t;
    Game_Tween_OnComplete(Game_Tween_SetEase_0(MoveX(t, 1.0f, 0.5f), 1, nullptr), Probe(2), nullptr);
    Frame(0.5f);
    EXPECT_EQ(probe->s_Completions, 1);
    ASSERT_NE(probe->s_Started, nullptr);
    // The tween started by the completion has not stepped in this frame, or x would already be
    // past 1.
    EXPECT_NEAR(Position(t).x, 1.0f, 1e-6f);
    // The new tween moves from where the first one ended, from the next frame on.
    Game_Tween_SetEase_0(probe->s_Started, 1, nullptr);
    Frame(0.5f);
    EXPECT_NEAR(Position(t).x, 3.0f, 1e-5f);
}

TEST_F(TweenTest, ACompletionMayKillTweensThatAreStillToStepInTheSameFrame)
{
    VelmoEngine_Transform* t = NewTransform();
    probe->s_Transform = t;
    // The scale is created first and so steps first. It ends after 0.25 seconds, within the single
    // frame of 0.5, and its completion kills the move before the move's turn comes.
    Game_Tween_OnComplete(Game_Tweens_Scale_0(t, 2.0f, 0.25f, nullptr), Probe(3), nullptr);
    Game_Tween* later = Game_Tween_OnComplete(Game_Tween_SetEase_0(MoveX(t, 1.0f, 1.0f), 1, nullptr), Probe(0), nullptr);
    Frame(0.5f);
    EXPECT_FALSE(Game_Tween_get_isActive(later, nullptr));
    // An x of exactly 0 shows that the killed move did not step even once, although it was in the
    // same frame's round.
    EXPECT_EQ(Position(t).x, 0.0f);
    EXPECT_EQ(probe->s_Completions, 1);
    Frames(3, 0.5f);
    EXPECT_EQ(probe->s_Completions, 1);
}

TEST_F(TweenTest, ARaisingCompletionIsLoggedAndTheOthersRun)
{
    VelmoEngine_Transform* a = NewTransform("a");
    VelmoEngine_Transform* b = NewTransform("b");
    // The raising completion belongs to the tween that was made first, so an exception that got
    // out of the runner's loop would keep the second one from completing.
    Game_Tween_OnComplete(MoveX(a, 1.0f, 0.5f), Probe(1), nullptr);
    Game_Tween_OnComplete(MoveX(b, 1.0f, 0.5f), Probe(0), nullptr);
    Frame(0.5f);
    EXPECT_EQ(probe->s_Completions, 2);
    EXPECT_NEAR(Position(b).x, 1.0f, 1e-6f);
    ASSERT_EQ(game_tests::Recorded().logLines.size(), 1u);
    EXPECT_EQ(game_tests::Recorded().logLines[0].first, VelmoEngine_LogType_Error);
    EXPECT_EQ(game_tests::Recorded().logLines[0].second, "A tween's completion raised InvalidOperationException: probe raised");
}

TEST_F(TweenTest, WorldRotationTakesTheShortestPathOrAddsAboutTheLocalAxis)
{
    VelmoEngine_Transform* shortest = NewTransform("shortest");
    Game_Tween_SetEase_0(Game_Tweens_Rotate(shortest, VelmoEngine_Vector3{0.0f, 0.0f, 300.0f}, 1.0f, 0, nullptr), 1, nullptr);
    VelmoEngine_Transform* added = NewTransform("added");
    VelmoEngine_Transform_set_rotation(added, VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3{0.0f, 0.0f, 90.0f}, nullptr), nullptr);
    // Mode 3 adds the angles to the current rotation, while mode 0 above goes to them. A full turn
    // of 360° only exists when added, since the shortest path to it is no turn at all.
    Game_Tween_SetEase_0(Game_Tweens_Rotate(added, VelmoEngine_Vector3{0.0f, 0.0f, 360.0f}, 1.0f, 3, nullptr), 1, nullptr);
    Frame(0.5f);
    // 300 degrees is 60 the other way round: half way is 330.
    EXPECT_NEAR(ZAngle(shortest), 330.0f, 0.01f);
    // Half of the full turn is added to the start: 90 + 180 = 270. At three quarters it is 90 +
    // 270 = 360, which reads as 0, and at the end the angle is back at 90.
    EXPECT_NEAR(ZAngle(added), 270.0f, 0.01f);
    Frame(0.25f);
    EXPECT_NEAR(ZAngle(added), 0.0f, 0.01f);
    Frame(0.25f);
    EXPECT_NEAR(ZAngle(shortest), 300.0f, 0.01f);
    EXPECT_NEAR(ZAngle(added), 90.0f, 0.01f);
}

TEST_F(TweenTest, LocalRotationAndScalesReachTheirEnds)
{
    GameObject* parent = Node("parent");
    VelmoEngine_Transform* child = NewTransform("child");
    VelmoEngine_Transform_SetParent(child, TransformOf(*parent), nullptr);
    VelmoEngine_Transform_set_rotation(TransformOf(*parent), VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3{0.0f, 0.0f, 45.0f}, nullptr), nullptr);
    Game_Tweens_LocalRotate(child, VelmoEngine_Vector3{0.0f, 0.0f, 30.0f}, 0.5f, nullptr);
    Game_Tweens_Scale_Vector(TransformOf(*parent), VelmoEngine_Vector3{1.0f, 2.0f, 3.0f}, 0.5f, nullptr);
    Frames(2, 0.25f);
    VelmoEngine_Quaternion local = VelmoEngine_Transform_get_localRotation(child, nullptr);
    EXPECT_NEAR(VelmoEngine_Quaternion_get_EulerDegrees(&local, nullptr).z, 30.0f, 0.01f);
    // The child's world angle is the parent's 45° plus its own 30°. A tween that wrote the world
    // rotation would give 30 here and −15 for the local angle.
    EXPECT_NEAR(ZAngle(child), 75.0f, 0.01f);
    const VelmoEngine_Vector3 scale = VelmoEngine_Transform_get_localScale(TransformOf(*parent), nullptr);
    EXPECT_NEAR(scale.y, 2.0f, 1e-6f);
    EXPECT_NEAR(scale.z, 3.0f, 1e-6f);
}

TEST_F(TweenTest, AnAxisOtherThanXYOrZIsRefused)
{
    VelmoEngine_Transform* t = NewTransform();
    const auto raised = game_tests::RaisedBy([&] { Game_Tweens_LocalMoveAxis(t, 3, 1.0f, 1.0f, nullptr); });
    EXPECT_EQ(raised.first, "ArgumentException");
    // The axis is refused before a tween is entered, so the error leaves nothing running.
    EXPECT_EQ(Game_Tweens_get_RunningCount(nullptr), 0);
}

TEST_F(TweenTest, ColourAndAlphaTweensOfOneRendererChangeOnlyTheirOwnChannels)
{
    GameObject* node = Node("sprite");
    auto* renderer = Wrapper<VelmoEngine_SpriteRenderer>(AddNative<SpriteRenderer>(*node));
    VelmoEngine_SpriteRenderer_set_color(renderer, VelmoEngine_Color{1.0f, 1.0f, 1.0f, 0.5f}, nullptr);
    Game_Tween_SetEase_0(Game_Tweens_Color(renderer, VelmoEngine_Color{0.0f, 0.5f, 1.0f, 1.0f}, 1.0f, nullptr), 1, nullptr);
    // The fade runs on the same renderer at the same time. The colour tween's target has alpha 1,
    // but it must leave that channel to the fade.
    Game_Tween* fade = Game_Tweens_Fade(renderer, 0.0f, 0.75f, nullptr);
    Game_Tween_SetLoops(Game_Tween_SetEase_0(fade, 1, nullptr), -1, true, nullptr);
    Frame(0.375f);
    VelmoEngine_Color c = VelmoEngine_SpriteRenderer_get_color(renderer, nullptr);
    // The colour is 0.375 of its way: red 1 − 0.375 = 0.625 and green 1 − 0.375 × 0.5 = 0.8125.
    // The fade is at half of its 0.75 seconds, so alpha is 0.25.
    EXPECT_NEAR(c.r, 0.625f, 1e-6f);
    EXPECT_NEAR(c.g, 0.8125f, 1e-6f);
    EXPECT_NEAR(c.b, 1.0f, 1e-6f);
    EXPECT_NEAR(c.a, 0.25f, 1e-6f);
    Frames(2, 0.375f);
    c = VelmoEngine_SpriteRenderer_get_color(renderer, nullptr);
    EXPECT_NEAR(c.a, 0.25f, 1e-6f); // on its way back up: 0.5 → 0 → 0.5
    Frame(0.375f);
    c = VelmoEngine_SpriteRenderer_get_color(renderer, nullptr);
    EXPECT_NEAR(c.r, 0.0f, 1e-6f);
    EXPECT_NEAR(c.g, 0.5f, 1e-6f);
    EXPECT_NEAR(c.a, 0.5f, 1e-6f);
    // The colour tween ended at one second, so only the endless fade is left to be killed.
    EXPECT_EQ(Game_Tweens_Kill(AsObject(renderer), false, nullptr), 1);
}

TEST_F(TweenTest, OneHiddenRunnerAdvancesTheTweensAndIsMadeAgainWhenDestroyed)
{
    Game_Tweens_Init(nullptr);
    Game_TweenRunner* runner = Game_Tweens_get_Runner(nullptr);
    ASSERT_NE(runner, nullptr);
    Game_Tweens_Init(nullptr);
    EXPECT_EQ(Game_Tweens_get_Runner(nullptr), runner);
    auto* holder = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(runner), nullptr);
    EXPECT_EQ(int32_t(VelmoEngine_Object_get_hideFlags(AsObject(holder), nullptr)), 61);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(AsObject(holder), nullptr)), "Tween Runner");

    // Destroying the native game object takes the runner with it. The next tween has to notice
    // that and get a new runner, or it would never advance.
    DestroyGameObjectHierarchy(*reinterpret_cast<GameObject*>(AsObject(holder)->cachedPtr));
    VelmoEngine_Transform* t = NewTransform();
    Game_Tween_SetEase_0(MoveX(t, 1.0f, 1.0f), 1, nullptr);
    Game_TweenRunner* again = Game_Tweens_get_Runner(nullptr);
    ASSERT_NE(again, nullptr);
    // A managed object can outlive its native half, so a reference that is not null is not enough:
    // the native pointer must be set too.
    EXPECT_NE(AsObject(again)->cachedPtr, 0);
    Frame(0.5f);
    EXPECT_NEAR(Position(t).x, 0.5f, 1e-6f);
}
