/*
 * Checks quaternion interpolation, conversion to and from matrices, and the building of rotations
 * from vectors. Results are mostly judged by what they do, such as turning one vector onto
 * another, because a rotation has two quaternions and some inputs admit many valid answers. Exact
 * comparison is kept for cases whose arithmetic or fallback value is fixed. Random inputs come
 * from generators with fixed seeds, so a run can be repeated.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Quaternion.h"

namespace
{
// Expects unit quaternions, whose dot product is the cosine of half the angle between the
// rotations. The cosine is flat near 1, so a tolerance of 1e-6 still lets the rotations differ by
// roughly 0.003 radians.
void ExpectQuaternionsAgree(const Quaternionf& expected, const Quaternionf& actual, float tolerance)
{
    // q and -q are the same rotation.
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected, actual)), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

void ExpectVectorsNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Four independent normal samples, once normalised, are spread evenly over all rotations. The
// generator is taken by reference so that successive calls differ.
Quaternionf RandomRotation(std::mt19937& rng)
{
    std::normal_distribution<float> n;
    return Normalize(Quaternionf(n(rng), n(rng), n(rng), n(rng)));
}
}

TEST(Quaternion, SlerpBetweenQAndMinusQStaysAtQ)
{
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.5f));
    // The dot product is -1, so taking the shorter arc flips -q back to q and leaves no distance
    // to travel. Components are compared one by one because the sign matters here.
    const Quaternionf r = Slerp(q, -q, 0.5f);
    EXPECT_NEAR(q.x, r.x, 1e-6f);
    EXPECT_NEAR(q.y, r.y, 1e-6f);
    EXPECT_NEAR(q.z, r.z, 1e-6f);
    EXPECT_NEAR(q.w, r.w, 1e-6f);
}

TEST(Quaternion, SlerpUsesTheNormalisedBlendForCloseInputs)
{
    const Quaternionf a = Quaternionf::identity();
    // Half angle acos(0.96): dot 0.96.
    const float half = std::acos(0.96f);
    // A turn about x with w = 0.96 and x = 0.28.
    const Quaternionf b(std::sin(half), 0.0f, 0.0f, std::cos(half));
    // Guards the premise: the blend formula below is expected only while the inputs are this
    // close.
    ASSERT_GE(Dot(a, b), 0.95f);
    const Quaternionf r = Slerp(a, b, 0.3f);
    const Quaternionf expected = Normalize(a + (b - a) * 0.3f);
    // Exact equality requires the same blend and normalise arithmetic, not just a nearby rotation.
    EXPECT_EQ(expected, r);
}

TEST(Quaternion, SlerpFollowsTheShorterArcAtConstantSpeed)
{
    // The rotations are 2 radians apart, so their dot product is cos(1), about 0.54, well away
    // from the close-input case. Constant speed means t = 0.25 gives 0.5 radians.
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::zAxis, 0.0f);
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::zAxis, 2.0f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        ExpectQuaternionsAgree(AxisAngleToQuaternion(Vector3f::zAxis, 2.0f * t), Slerp(a, b, t), 1e-6f);
    // b given as -b still goes the short way.
    ExpectQuaternionsAgree(AxisAngleToQuaternion(Vector3f::zAxis, 1.0f), Slerp(a, -b, 0.5f), 1e-6f);
}

TEST(Quaternion, MatrixRoundTripCoversEveryBranch)
{
    std::mt19937 rng(21);
    const float pi = 3.14159265f;
    // Half turns make the trace negative and pick each largest diagonal element in turn.
    std::vector<Quaternionf> cases = {
        Quaternionf::identity(),
        AxisAngleToQuaternion(Vector3f::xAxis, pi),
        AxisAngleToQuaternion(Vector3f::yAxis, pi),
        AxisAngleToQuaternion(Vector3f::zAxis, pi),
        AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 3.0f),
    };
    for (int i = 0; i < 200; ++i)
        cases.push_back(RandomRotation(rng));
    for (const Quaternionf& q : cases)
    {
        Matrix4x4f m;
        QuaternionToMatrix(q, m);
        ExpectQuaternionsAgree(q, MatrixToQuaternion(m), 1e-6f);
        // Checks the matrix on its own. A transposed matrix read back by an equally transposed
        // conversion would pass the round trip but rotate this vector differently.
        ExpectVectorsNear(RotateVectorByQuat(q, Vector3f(1, 2, 3)), m.MultiplyVector3(Vector3f(1, 2, 3)), 1e-5f);
    }
}

TEST(Quaternion, RotationBetweenTurnsFromOntoTo)
{
    std::mt19937 rng(22);
    std::normal_distribution<float> n;
    for (int i = 0; i < 200; ++i)
    {
        const Vector3f from = Normalize(Vector3f(n(rng), n(rng), n(rng)));
        const Vector3f to = Normalize(Vector3f(n(rng), n(rng), n(rng)));
        Matrix3x3f m;
        // The matrix and quaternion overloads get the same pair and must both turn from onto to.
        RotationBetween(from, to, m);
        ExpectVectorsNear(to, m.MultiplyVector3(from), 1e-5f);
        ExpectVectorsNear(to, RotateVectorByQuat(RotationBetween(from, to), from), 1e-5f);
    }
    // Zero tolerance: equal vectors must give the identity without rounding error.
    ExpectQuaternionsAgree(Quaternionf::identity(), RotationBetween(Vector3f::yAxis, Vector3f::yAxis), 0.0f);
}

TEST(Quaternion, RotationBetweenOppositeVectorsIsAHalfTurnAboutAPerpendicular)
{
    // The cross product of opposite vectors is zero and gives no axis. Many perpendicular axes are
    // valid, so the checks test the properties of the result rather than one fixed quaternion.
    for (const Vector3f& from : {Vector3f::xAxis, Vector3f::yAxis, -Vector3f::zAxis, Normalize(Vector3f(1, 2, 3))})
    {
        const Quaternionf q = RotationBetween(from, -from);
        EXPECT_NEAR(0.0f, q.w, 1e-6f);  // 180 degrees
        EXPECT_NEAR(0.0f, Dot(Vector3f(q.x, q.y, q.z), from), 1e-6f);  // axis perpendicular to from
        ExpectVectorsNear(-from, RotateVectorByQuat(q, from), 1e-5f);
    }
}

TEST(Quaternion, LookRotationPointsZAlongForward)
{
    Quaternionf q;
    // The length of 5 shows that forward need not be normalised by the caller.
    ASSERT_TRUE(LookRotation(Vector3f(0, 0, 5), Vector3f::yAxis, q));
    ExpectQuaternionsAgree(Quaternionf::identity(), q, 1e-7f);

    const Vector3f forward(1, 2, -3);
    ASSERT_TRUE(LookRotation(forward, Vector3f::yAxis, q));
    ExpectVectorsNear(Normalize(forward), RotateVectorByQuat(q, Vector3f::zAxis), 1e-6f);
    const Vector3f up = RotateVectorByQuat(q, Vector3f::yAxis);
    // Forward is tilted, so up cannot equal the y axis; it only has to stay on its upper side.
    EXPECT_GT(up.y, 0.0f);
    EXPECT_NEAR(0.0f, RotateVectorByQuat(q, Vector3f::xAxis).y, 1e-6f);  // no roll

    struct Degenerate { Vector3f forward, up; };
    // Zero forward, forward parallel to up, and zero up: in each the cross product that would give
    // the sideways axis vanishes.
    const Degenerate cases[] = {{Vector3f(0, 0, 0), Vector3f::yAxis}, {Vector3f(0, 3, 0), Vector3f::yAxis}, {Vector3f::zAxis, Vector3f::zero}};
    for (const Degenerate& c : cases)
    {
        // Preset to a half turn about x, so the identity seen below must have been written by the
        // failing call. The matrix of twos serves the same purpose.
        q = Quaternionf(1, 0, 0, 0);
        EXPECT_FALSE(LookRotation(c.forward, c.up, q));
        EXPECT_EQ(Quaternionf::identity(), q);
        Matrix3x3f m(2, 2, 2, 2, 2, 2, 2, 2, 2);
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, m));
        EXPECT_EQ(1.0f, m.Get(1, 1));
        EXPECT_EQ(0.0f, m.Get(0, 1));
    }
}
