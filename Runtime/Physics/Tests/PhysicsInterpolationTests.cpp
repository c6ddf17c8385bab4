/*
 * Tests how the pose drawn for a body is worked out from its simulated one: the factor for a
 * frame's time, the list of bodies that take part, interpolation, teleports and extrapolation. A
 * step moves the actor, InterpolateAt then changes the transform alone, and ResetInterpolatedPoses
 * puts the simulated pose back. Comparing the height of the transform with that of the actor shows
 * which of the two was moved.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Runtime/Physics/Tests/PhysicsWorldTestSupport.h"

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(InterpolationFactor, IsTheFrameShareOfTheLastStepAndOneWithoutAStepLength)
{
    // The factor is elapsed / length held between 0 and 1: 0.005 / 0.02 is 0.25. A length of zero
    // or less and an elapsed time of NaN give 1, the latest simulated pose, so neither reaches the
    // result.
    const struct
    {
        double elapsed;
        float length;
        float factor;
    } cases[] = {
        {-0.01, 0.02f, 0.0f},  // a frame before the last step
        {0.0, 0.02f, 0.0f},    {0.005, 0.02f, 0.25f}, {0.02, 0.02f, 1.0f},
        {0.05, 0.02f, 1.0f},   // more than one step later
        {0.01, 0.0f, 1.0f},    // no step taken yet: the simulated pose, not a division by zero
        {0.01, -0.02f, 1.0f},  {kNaN, 0.02f, 1.0f},   {kInfinity, 0.02f, 1.0f}, {-kInfinity, 0.02f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(InterpolationFactor(c.elapsed, c.length), c.factor) << c.elapsed << " / " << c.length;
}

class PhysicsInterpolationTest : public PhysicsWorldTest
{
protected:
    // The tests use 0 for no interpolation, 1 for a pose between the last two steps and 2 for one
    // ahead of the last step.
    Rigidbody* FallingCube(uint8_t interpolation)
    {
        GameObject* go = NewObject("Cube", Vector3f(0, 10, 0));
        Add<BoxCollider>(*go);
        Rigidbody* body = Add<Rigidbody>(*go);
        body->SetInterpolation(interpolation);
        return body;
    }
    // The height that is drawn, from the transform; ActorHeight gives the simulated one.
    static float Height(Rigidbody& body) { return TransformOf(*body.GetGameObject()).ComputeWorldPosition().y; }
    static float ActorHeight(Rigidbody& body) { return body.GetActor()->getGlobalPose().p.y; }
};

TEST_F(PhysicsInterpolationTest, ABodyIsListedWhileItInterpolatesInTheScene)
{
    Rigidbody* body = FallingCube(1);
    EXPECT_TRUE(m_Manager->IsInterpolatedBody(*body));
    body->SetInterpolation(0);
    EXPECT_FALSE(m_Manager->IsInterpolatedBody(*body));
    body->SetInterpolation(2);
    EXPECT_TRUE(m_Manager->IsInterpolatedBody(*body));
    // A value out of range is stored as 0, so the body also leaves the list.
    body->SetInterpolation(7);
    EXPECT_EQ(body->GetInterpolation(), 0);
    EXPECT_FALSE(m_Manager->IsInterpolatedBody(*body));
    body->SetInterpolation(1);
    // Deactivating takes the body off the list but keeps its setting, so activating it again is
    // enough to list it.
    body->GetGameObject()->SetActive(false);
    EXPECT_FALSE(m_Manager->IsInterpolatedBody(*body));
    body->GetGameObject()->SetActive(true);
    EXPECT_TRUE(m_Manager->IsInterpolatedBody(*body));
    // A destroyed body leaves no entry behind for the next frame to read.
    GameObject* go = body->GetGameObject();
    // Removed from the fixture's list, because the object is destroyed here and not in the
    // teardown.
    m_GameObjects.erase(std::remove(m_GameObjects.begin(), m_GameObjects.end(), go), m_GameObjects.end());
    DestroyGameObjectHierarchy(*go);
    m_Manager->InterpolateAt(0.01);
    m_Manager->ResetInterpolatedPoses();
}

TEST_F(PhysicsInterpolationTest, TheTransformLiesBetweenTheLastTwoStepsAndGoesBackBeforeTheNext)
{
    Rigidbody* body = FallingCube(1);
    Step(3);
    // Heights at the last two steps, the two ends the drawn pose has to lie between.
    const float before = ActorHeight(*body);
    Step();
    const float after = ActorHeight(*body);
    ASSERT_LT(after, before);
    // Without a time manager the last step's time is 0: a frame a quarter step later.
    m_Manager->InterpolateAt(0.005);
    // The step is 0.02 s, so 0.005 s is a factor of 0.25: a quarter of the newer height and three
    // quarters of the older.
    EXPECT_NEAR(Height(*body), before * 0.75f + after * 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(ActorHeight(*body), after) << "drawing between the steps leaves the simulation alone";
    m_Manager->ResetInterpolatedPoses();
    EXPECT_FLOAT_EQ(Height(*body), after);
    // A body that is not asked to interpolate keeps its simulated pose.
    body->SetInterpolation(0);
    Step();
    m_Manager->InterpolateAt(0.005);
    // With interpolation off the transform follows the actor exactly, although a frame time
    // between steps was given.
    EXPECT_FLOAT_EQ(Height(*body), ActorHeight(*body));
}

TEST_F(PhysicsInterpolationTest, ATeleportedBodyShowsWhereItWasPutUntilTheNextStep)
{
    Rigidbody* body = FallingCube(1);
    Step(3);
    body->SetPosition(Vector3f(0, 50, 0));
    const float shown = Height(*body);
    m_Manager->InterpolateAt(0.005);
    // Both ends of the interpolation move with the teleport, so the body is not drawn sliding from
    // its old height to 50.
    EXPECT_FLOAT_EQ(Height(*body), shown);
    Step();
    const float stepped = ActorHeight(*body);
    m_Manager->InterpolateAt(0.01);
    // The put position now counts as the older pose, and 0.01 s of a 0.02 s step is halfway to the
    // new one.
    EXPECT_NEAR(Height(*body), (50.0f + stepped) * 0.5f, 1e-3f);
}

TEST_F(PhysicsInterpolationTest, ExtrapolationRunsAheadByTheVelocityAndNoInfinityReachesTheTransform)
{
    Rigidbody* body = FallingCube(2);
    Step(5);
    const float height = ActorHeight(*body);
    const float velocity = body->GetVelocity().y;
    // The body has to be moving, or a pose that never ran ahead would pass too.
    ASSERT_LT(velocity, 0.0f);
    m_Manager->InterpolateAt(0.01);
    // The drawn height goes on from the last step by velocity times time, here 0.01 s.
    EXPECT_NEAR(Height(*body), height + velocity * 0.01f, 1e-4f);
    const Vector3f kept = TransformOf(*body->GetGameObject()).ComputeWorldPosition();
    for (const double now : {kInfinity, -kInfinity, kNaN})
    {
        m_Manager->InterpolateAt(now);
        const Vector3f shown = TransformOf(*body->GetGameObject()).ComputeWorldPosition();
        EXPECT_TRUE(std::isfinite(shown.x) && std::isfinite(shown.y) && std::isfinite(shown.z)) << now;
        // A time that is not finite leaves the pose of the last good frame in place.
        EXPECT_FLOAT_EQ(shown.y, kept.y) << now;
    }
}
}  // namespace
