/*
 * Checks conversion between Euler angles and quaternions in all six axis orders. A table lists the
 * axes each order applies, and single-axis rotations run in that sequence serve as the reference.
 * Round trips then test the way back, with the ambiguous case of a quarter turn on the middle axis
 * handled separately.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "Runtime/Foundation/Math/EulerAngles.h"

namespace
{
struct OrderAxes
{
    int order;
    int axes[3];  // applied first to last
};
const OrderAxes kOrders[] = {
    {kOrderXYZ, {0, 1, 2}}, {kOrderXZY, {0, 2, 1}}, {kOrderYZX, {1, 2, 0}},
    {kOrderYXZ, {1, 0, 2}}, {kOrderZXY, {2, 0, 1}}, {kOrderZYX, {2, 1, 0}},
};
const Vector3f kAxes[3] = {Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis};

// The vector turned by each axis rotation in the order's sequence.
Vector3f RotateInSequence(const Vector3f& angles, const OrderAxes& o, Vector3f v)
{
    // Each step turns the already rotated vector about a fixed world axis, so the sequence
    // matters.
    for (int axis : o.axes)
        v = RotateVectorByQuat(AxisAngleToQuaternion(kAxes[axis], angles[axis]), v);
    return v;
}

void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    // Compares rotated vectors instead of components, because q and -q are the same rotation.
    // Several vectors are needed, as one lying on the rotation axis would not show a difference.
    for (const Vector3f& v : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0.3f, -0.5f, 0.8f)})
    {
        const Vector3f ra = RotateVectorByQuat(a, v);
        const Vector3f rb = RotateVectorByQuat(b, v);
        EXPECT_NEAR(ra.x, rb.x, tolerance);
        EXPECT_NEAR(ra.y, rb.y, tolerance);
        EXPECT_NEAR(ra.z, rb.z, tolerance);
    }
}
}

TEST(EulerAngles, OrderNamesTheSequenceOfAxisRotations)
{
    const Vector3f angles(0.4f, -1.1f, 2.3f);
    for (const OrderAxes& o : kOrders)
    {
        const Quaternionf q = EulerToQuaternion(angles, o.order);
        const Vector3f v(0.3f, -0.5f, 0.8f);
        const Vector3f expected = RotateInSequence(angles, o, v);
        const Vector3f actual = RotateVectorByQuat(q, v);
        EXPECT_NEAR(expected.x, actual.x, 1e-5f) << o.order;
        EXPECT_NEAR(expected.y, actual.y, 1e-5f) << o.order;
        EXPECT_NEAR(expected.z, actual.z, 1e-5f) << o.order;
    }
}

TEST(EulerAngles, RoundTripsInEveryOrder)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> full(-3.1f, 3.1f);
    std::uniform_real_distribution<float> middle(-1.5f, 1.5f);
    for (const OrderAxes& o : kOrders)
    {
        for (int i = 0; i < 500; ++i)
        {
            Vector3f angles(full(rng), full(rng), full(rng));
            angles[o.axes[1]] = middle(rng);
            const Vector3f back = QuaternionToEuler(EulerToQuaternion(angles, o.order), o.order);
            ASSERT_NEAR(angles.x, back.x, 2e-3f) << "order " << o.order;
            ASSERT_NEAR(angles.y, back.y, 2e-3f) << "order " << o.order;
            ASSERT_NEAR(angles.z, back.z, 2e-3f) << "order " << o.order;
        }
    }
}

TEST(EulerAngles, GimbalLockPutsTheWholeTurnOnTheLastAxis)
{
    const float halfPi = 1.57079632679f;
    for (const OrderAxes& o : kOrders)
    {
        for (float sign : {1.0f, -1.0f})
        {
            Vector3f angles;
            angles[o.axes[0]] = 0.7f;
            // At a quarter turn the first and last axes line up, so only the sum or difference of
            // their angles survives: 0.7 and -0.4 merge into 0.3 or -1.1, depending on order and
            // sign.
            angles[o.axes[1]] = sign * halfPi;
            angles[o.axes[2]] = -0.4f;
            const Quaternionf q = EulerToQuaternion(angles, o.order);
            const Vector3f back = QuaternionToEuler(q, o.order);
            EXPECT_EQ(0.0f, back[o.axes[0]]) << "order " << o.order;
            EXPECT_NEAR(sign * halfPi, back[o.axes[1]], 2e-3f) << "order " << o.order;
            // The last angle differs from the input by design, so only the resulting rotation can
            // be compared.
            ExpectSameRotation(q, EulerToQuaternion(back, o.order), 2e-3f);
        }
    }
}
