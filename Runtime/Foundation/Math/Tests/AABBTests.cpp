/*
 * Checks box construction, transformation, closest point and overlap queries, then the sphere
 * tests built on them. Small cases use coordinates that floats hold exactly, so they can compare
 * with EXPECT_EQ. Transformed boxes are compared with a bound built from their eight corners, and
 * transformed sphere tests with a densely sampled box.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Sphere.h"

namespace
{
// The second argument is the half size, so this box spans -1 to 1 on each axis.
const AABB kUnit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

// Rotation together with unequal scale makes each world axis depend on several local axes, which a
// plain translation would not exercise.
Matrix4x4f SomeTransform()
{
    Matrix4x4f m;
    m.SetTranslationRotationScale(Vector3f(5, -2, 1), EulerToQuaternion(Vector3f(0.3f, 0.9f, -0.4f), kOrderZXY), Vector3f(2, 1, 3));
    return m;
}
}

TEST(AABB, ZeroBoxAndCornerOrder)
{
    EXPECT_EQ(Vector3f::zero, AABB::zero.m_Center);
    EXPECT_EQ(Vector3f::zero, AABB::zero.m_Extent);
    Vector3f corners[8];
    // The box runs from (0, 0, 0) to (2, 4, 6). The checked corners show the index used as bits: 1
    // picks the x maximum, 2 the y maximum and 4 the z maximum, so corner 7 is the full maximum.
    AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)).GetCorners(corners);
    EXPECT_EQ(Vector3f(0, 0, 0), corners[0]);
    EXPECT_EQ(Vector3f(2, 0, 0), corners[1]);
    EXPECT_EQ(Vector3f(0, 4, 0), corners[2]);
    EXPECT_EQ(Vector3f(0, 0, 6), corners[4]);
    EXPECT_EQ(Vector3f(2, 4, 6), corners[7]);
    // An empty box starts inverted, with minimum at +infinity and maximum at -infinity, so the
    // first encapsulated point replaces both.
    MinMaxBox empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(INFINITY, empty.m_Min.x);
    EXPECT_EQ(-INFINITY, empty.m_Max.z);
}

TEST(AABB, TransformedBoxesContainTheTransformedCorners)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1.0f, 2.0f));
    const Matrix4x4f m = SomeTransform();
    const AABB byRows = TransformBox(box, m);
    const AABB byCorners = TransformBoxByCorners(box, m);
    const MinMaxBox minMax = TransformMinMaxBox(MinMaxBox(box), m);
    Vector3f corners[8];
    box.GetCorners(corners);
    // Relies on the inverted empty state: growing it by the transformed corners yields their tight
    // bound without a special first point.
    MinMaxBox expected;
    for (const Vector3f& c : corners)
        expected.Encapsulate(m.MultiplyPoint3(c));
    for (int i = 0; i < 3; ++i)
    {
        // For an affine transform all three forms give the same tight box.
        EXPECT_NEAR(expected.m_Min[i], byRows.GetMin()[i], 1e-4f);
        EXPECT_NEAR(expected.m_Max[i], byRows.GetMax()[i], 1e-4f);
        EXPECT_NEAR(expected.m_Min[i], byCorners.GetMin()[i], 1e-4f);
        // This form must match the corner bound bit for bit, whereas the centre and extent forms
        // above are allowed rounding error.
        EXPECT_EQ(expected.m_Min[i], minMax.m_Min[i]);
        EXPECT_EQ(expected.m_Max[i], minMax.m_Max[i]);
    }
    EXPECT_EQ(m.MultiplyPoint3(box.m_Center), byRows.m_Center);
}

TEST(AABB, ClosestPointAndSquaredDistance)
{
    struct Case { Vector3f point; Vector3f closest; float sqrDistance; };
    // The closest point is the query clamped to the box. For (-2, 3, 1) that is (-1, 1, 1),
    // leaving offsets 1, 2 and 0 and a squared distance of 1 + 4 = 5. A point inside is its own
    // closest point at distance 0.
    const Case cases[] = {
        {Vector3f(0.5f, -0.5f, 0.2f), Vector3f(0.5f, -0.5f, 0.2f), 0.0f},
        {Vector3f(3, 0, 0), Vector3f(1, 0, 0), 4.0f},
        {Vector3f(-2, 3, 1), Vector3f(-1, 1, 1), 5.0f},
        {Vector3f(2, 2, -3), Vector3f(1, 1, -1), 6.0f},
    };
    for (const Case& c : cases)
    {
        Vector3f closest;
        // A negative start value cannot pass for a result if the call leaves it unwritten.
        float sqrDistance = -1.0f;
        ClosestPointInBox(c.point, kUnit, closest, sqrDistance);
        EXPECT_EQ(c.closest, closest);
        EXPECT_EQ(c.sqrDistance, sqrDistance);
        EXPECT_EQ(c.sqrDistance, PointBoxSqrDistance(c.point, kUnit));
    }
}

TEST(AABB, OverlapTestsTreatTouchingFacesAsSpecified)
{
    // Shares the plane x = 1 with the unit box, which separates the strict test from the inclusive
    // one.
    const AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    const AABB overlapping(Vector3f(1.5f, 0.5f, 0), Vector3f(1, 1, 1));
    const AABB apart(Vector3f(0, 2.5f, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(BoxesOverlap(kUnit, touching));
    EXPECT_TRUE(BoxesOverlapInclusive(kUnit, touching));
    EXPECT_TRUE(BoxesOverlap(kUnit, overlapping));
    EXPECT_FALSE(BoxesOverlapInclusive(kUnit, apart));

    // The min/max form counts shared faces as overlap, unlike BoxesOverlap.
    EXPECT_TRUE(MinMaxBoxesOverlap(MinMaxBox(kUnit), MinMaxBox(touching)));
    EXPECT_FALSE(MinMaxBoxesOverlap(MinMaxBox(kUnit), MinMaxBox(apart)));
    MinMaxBox region;
    ASSERT_TRUE(MinMaxBoxOverlapRegion(MinMaxBox(kUnit), MinMaxBox(overlapping), region));
    // The second box spans (0.5, -0.5, -1) to (2.5, 1.5, 1); the region takes the larger minimum
    // and the smaller maximum per axis.
    EXPECT_EQ(Vector3f(0.5f, -0.5f, -1), region.m_Min);
    EXPECT_EQ(Vector3f(1, 1, 1), region.m_Max);
    EXPECT_FALSE(MinMaxBoxOverlapRegion(MinMaxBox(kUnit), MinMaxBox(apart), region));

    EXPECT_TRUE(BoxInsideBox(AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 1)), kUnit));  // shares faces
    EXPECT_FALSE(BoxInsideBox(overlapping, kUnit));
}

TEST(SphereBoxOverlap, AxisAlignedBox)
{
    EXPECT_TRUE(SphereOverlapsBox(kUnit, Sphere(Vector3f(0, 0, 0), 0.1f)));
    // The nearest face is at x = 1, so the distance is 1: radius 1.01 reaches it and 1.0 only
    // touches.
    EXPECT_TRUE(SphereOverlapsBox(kUnit, Sphere(Vector3f(2, 0, 0), 1.01f)));
    EXPECT_FALSE(SphereOverlapsBox(kUnit, Sphere(Vector3f(2, 0, 0), 1.0f)));  // touching is not overlapping
    // The nearest point is (1, 1, 0) at about 1.414. Each single axis has a gap of only 1, so a
    // test per axis would wrongly accept this sphere.
    EXPECT_FALSE(SphereOverlapsBox(kUnit, Sphere(Vector3f(2, 2, 0), 1.4f)));  // beyond the edge
}

TEST(SphereBoxOverlap, TransformedBoxAgreesWithAWorldSpaceReference)
{
    // Reference: the distance from the sphere centre to the transformed box, found by sampling
    // the box densely; spheres well inside or outside the margin must agree.
    struct Transform { Vector3f x, y, z; int flags; bool exact; };
    const Quaternionf q = EulerToQuaternion(Vector3f(0.5f, -0.3f, 1.1f), kOrderZXY);
    const Vector3f rx = RotateVectorByQuat(q, Vector3f::xAxis), ry = RotateVectorByQuat(q, Vector3f::yAxis),
                   rz = RotateVectorByQuat(q, Vector3f::zAxis);
    // The first two entries take the local-space path, the third the orthogonal world-space path
    // and the last the face-normal path.
    const Transform transforms[] = {
        {rx, ry, rz, 0, true},  // rotation only
        {rx * 2.0f, ry * 2.0f, rz * 2.0f, kTransformUniformScale, true},
        {rx * 3.0f, ry * 0.5f, rz * 1.5f, kTransformNonUniformScale, true},
        // Sheared: a separating-axis bound, allowed to report overlap near the edges.
        {rx * 2.0f, ry + rx * 0.8f, rz, kTransformNonUniformScale, false},
    };
    const AABB local(Vector3f(0.5f, 0, -0.25f), Vector3f(1, 0.5f, 0.75f));
    const Vector3f position(3, -1, 2);
    // The fixed seed makes the generator deliver the same sequence on each run.
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> around(-4.0f, 4.0f);
    std::uniform_real_distribution<float> radius(0.1f, 2.0f);
    for (const Transform& t : transforms)
    {
        int decided = 0;
        for (int i = 0; i < 300; ++i)
        {
            const Sphere s(position + Vector3f(around(rng), around(rng), around(rng)), radius(rng));
            float best = INFINITY;
            // 25 points per axis, both faces included, give 15625 samples for each sphere.
            const int n = 24;
            for (int a = 0; a <= n; ++a)
                for (int b = 0; b <= n; ++b)
                    for (int c = 0; c <= n; ++c)
                    {
                        // Maps the grid indices to fractions 0 to 1 of the full box size, starting
                        // from the minimum corner.
                        const Vector3f l = local.GetMin() + Scale(local.m_Extent * 2.0f, Vector3f(a, b, c) / float(n));
                        const Vector3f w = position + t.x * l.x + t.y * l.y + t.z * l.z;
                        best = std::fmin(best, Magnitude(w - s.m_Center));
                    }
            const bool result = SphereOverlapsTransformedBox(local, t.x, t.y, t.z, position, t.flags, s);
            // Samples lie on the box, so best can only overstate the true distance; being below
            // the radius proves overlap. On the other side the 0.2 margin has to absorb the grid
            // spacing, at most 6 / 24 = 0.25 along an edge and thus roughly half that to the
            // nearest sample.
            if (best < s.m_Radius - 0.2f)
            {
                EXPECT_TRUE(result) << "flags " << t.flags << " distance " << best << " radius " << s.m_Radius;
                ++decided;
            }
            else if (best > s.m_Radius + (t.exact ? 0.2f : 1.5f))
            {
                EXPECT_FALSE(result) << "flags " << t.flags << " distance " << best << " radius " << s.m_Radius;
                ++decided;
            }
        }
        // Spheres near the boundary are skipped, so this makes sure enough were really checked for
        // the loop to mean something.
        EXPECT_GT(decided, 30);
    }
}
